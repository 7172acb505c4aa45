#include <tv_services/diagnostic.h>
#include <tv_services/exception.h>
#include <tv_services/messagecatalog.h>
#include <tv_services/warnings.h>

#include <gtest/gtest.h>

namespace {

const tvsvMessageID kInvalidValue("Ferrovane:vek", "InvalidPropertyValue", {"abc", 3});

TEST(MessageID, IdentifierJoinsComponentAndName) {
    EXPECT_EQ(kInvalidValue.identifier(), "Ferrovane:vek:InvalidPropertyValue");
    const tvsvMessageID parsed = tvsvMessageID::fromIdentifier("Ferrovane:vek:EmptyKey");
    EXPECT_EQ(parsed.component(), "Ferrovane:vek");
    EXPECT_EQ(parsed.name(), "EmptyKey");
    EXPECT_EQ(tvsvMessageID::fromIdentifier("bare").identifier(), "bare");
}

TEST(MessageArgument, TextsIntegersAndDoubles) {
    EXPECT_EQ(tvsvMessageArgument("text").text(), "text");
    EXPECT_EQ(tvsvMessageArgument(static_cast<const char*>(nullptr)).text(), "");
    EXPECT_EQ(tvsvMessageArgument(-12).text(), "-12");
    EXPECT_EQ(tvsvMessageArgument(std::size_t{7}).text(), "7");
    EXPECT_EQ(tvsvMessageArgument(0.1).text(), "0.1");
    EXPECT_EQ(tvsvMessageArgument(0.0625).text(), "0.0625");
    EXPECT_EQ(tvsvMessageArgument(1.0 / 0.0).text(), "Inf");
    EXPECT_EQ(tvsvMessageArgument(tvsvString(u"w")).text(), "w");
    EXPECT_NE(tvsvMessageArgument(1), tvsvMessageArgument(1.0)); // the kind is kept
}

TEST(MessageCatalog, DefaultTextNamesIdentifierAndArguments) {
    const tvsvDiagnosticPtr d = tvsvCreateDiagnosticFromMessageID(kInvalidValue);
    EXPECT_EQ(d->text(), "Ferrovane:vek:InvalidPropertyValue: abc, 3");
    const tvsvDiagnosticPtr bare =
        tvsvCreateDiagnosticFromMessageID(tvsvMessageID("Ferrovane:vek", "EmptyKey"));
    EXPECT_EQ(bare->text(), "Ferrovane:vek:EmptyKey");
}

TEST(MessageCatalog, TemplatesFillArgumentsByIndex) {
    const tvsvScopedMessageTemplate registered("Ferrovane:vek:InvalidPropertyValue",
                                               "{1} is not a valid value for {0} ({2}, {x}, {})");
    const tvsvDiagnosticPtr d = tvsvCreateDiagnosticFromMessageID(kInvalidValue);
    EXPECT_EQ(d->text(), "3 is not a valid value for abc ({2}, {x}, {})");
    EXPECT_EQ(d->identifier(), "Ferrovane:vek:InvalidPropertyValue");
    ASSERT_EQ(d->arguments().size(), 2u);
    EXPECT_EQ(d->arguments()[0].text(), "abc");
}

TEST(MessageCatalog, ScopedTemplateRestoresThePreviousOne) {
    tvsvMessageCatalog& catalog = tvsvMessageCatalog::instance();
    {
        const tvsvScopedMessageTemplate outer("x:y", "outer");
        {
            const tvsvScopedMessageTemplate inner("x:y", "inner");
            EXPECT_EQ(*catalog.findTemplate("x:y"), "inner");
        }
        EXPECT_EQ(*catalog.findTemplate("x:y"), "outer");
    }
    EXPECT_EQ(catalog.findTemplate("x:y"), nullptr);
}

TEST(Diagnostic, ExplicitTextReplacesTheCatalogText) {
    EXPECT_EQ(tvsvCreateDiagnostic(kInvalidValue, "given")->text(), "given");
    EXPECT_EQ(tvsvCreateDiagnostic(kInvalidValue, "")->text(),
              "Ferrovane:vek:InvalidPropertyValue: abc, 3");
}

TEST(Diagnostic, ThrownExceptionExposesIdentifierArgumentsAndText) {
    try {
        tvsvThrowIExceptionFromDiagnostic(tvsvCreateDiagnosticFromMessageID(kInvalidValue));
        FAIL() << "no exception";
    } catch (const quor::except::IUserException& e) {
        EXPECT_EQ(e.getMessageID(), "Ferrovane:vek:InvalidPropertyValue");
        EXPECT_EQ(e.getMessageText(), "Ferrovane:vek:InvalidPropertyValue: abc, 3");
        const auto& host = dynamic_cast<const tvsvIException&>(e);
        EXPECT_EQ(host.arguments().size(), 2u);
        EXPECT_STREQ(host.what(), e.getMessageText().c_str());
    }
}

TEST(Diagnostic, NullDiagnosticStillThrowsAClearError) {
    try {
        tvsvThrowIExceptionFromDiagnostic(static_cast<tvsvDiagnosticImpl*>(nullptr));
    } catch (const tvsvIException& e) {
        EXPECT_EQ(e.identifier(), "tvsv:NullDiagnostic");
    }
}

TEST(Diagnostic, RawPointerIsTakenOver) {
    tvsvDiagnosticImpl* raw = tvsvCreateDiagnosticFromMessageID(kInvalidValue).release();
    EXPECT_THROW(tvsvThrowIExceptionFromDiagnostic(raw), tvsvIException); // no leak under ASan
}

TEST(Diagnostic, HESKExceptionIsAHostException) {
    EXPECT_THROW(tvsvThrowHESKException(tvsvCreateDiagnosticFromMessageID(kInvalidValue)),
                 tvsvHESKException);
    EXPECT_THROW(tvsvThrowHESKException(*tvsvCreateDiagnosticFromMessageID(kInvalidValue)),
                 tvsvIException);
}

TEST(Diagnostic, WrappingWithContextKeepsTheCauseText) {
    const tvsvIException cause(tvsvDiagnosticImpl(kInvalidValue, "the cause"));
    const tvsvIException wrapped =
        cause.withContext(tvsvMessageID("Ferrovane:vek", "fcnCallFailed", {"cb"}));
    EXPECT_EQ(wrapped.identifier(), "Ferrovane:vek:fcnCallFailed");
    EXPECT_NE(wrapped.getMessageText().find("Ferrovane:vek:fcnCallFailed: cb"), std::string::npos);
    EXPECT_NE(wrapped.getMessageText().find("the cause"), std::string::npos);
    ASSERT_EQ(wrapped.diagnostic().causes().size(), 1u);
    EXPECT_EQ(wrapped.diagnostic().causes()[0].identifier(), "Ferrovane:vek:InvalidPropertyValue");
    EXPECT_EQ(wrapped.diagnostic().messageItem(0), "Ferrovane:vek:fcnCallFailed: cb");
    EXPECT_EQ(wrapped.diagnostic().messageItem(1), "the cause");
    EXPECT_EQ(wrapped.diagnostic().messageItemCount(), 2u);
}

TEST(Diagnostic, FromIExceptionOfEitherKind) {
    const tvsvIException host(tvsvDiagnosticImpl(kInvalidValue, "own"));
    const tvsvIException wrapped = host.withContext(tvsvMessageID("a", "b"));
    EXPECT_EQ(tvsvCreateDiagnosticFromIException(wrapped, true)->causes().size(), 1u);
    EXPECT_TRUE(tvsvCreateDiagnosticFromIException(wrapped, false)->causes().empty());

    const quor::except::UserException user("ivra:enum:BadValue", "bad value");
    const tvsvDiagnosticPtr d = tvsvCreateDiagnosticFromIException(user, true);
    EXPECT_EQ(d->identifier(), "ivra:enum:BadValue");
    EXPECT_EQ(d->text(), "bad value");

    const quor::except::UserException anonymous("", "no id");
    EXPECT_EQ(tvsvCreateDiagnosticFromIException(anonymous, true)->identifier(),
              "tvsv:UnknownException");
}

TEST(Diagnostic, MessageItemOfNullOrPastTheEnd) {
    EXPECT_EQ(tvsvGetMessageFromDiagnosticItem(nullptr, 0), "");
    const tvsvDiagnosticPtr d = tvsvCreateDiagnostic(kInvalidValue, "only");
    EXPECT_EQ(tvsvGetMessageFromDiagnosticItem(d.get(), 0), "only");
    EXPECT_EQ(tvsvGetMessageFromDiagnosticItem(d.get(), 1), "");
}

TEST(Warnings, ReportingRecordsAndChangesNothingElse) {
    tvsvClearReportedWarnings();
    const tvsvDiagnosticPtr d = tvsvCreateDiagnostic(tvsvMessageID(
        "Ferrovane:vek", "DataAlignDuplicateCmplxAlignSpecificationWarn", {"cint32", "cint32_T"}));
    tvsvReportAsWarning(d.get());
    tvsvReportAsWarning(static_cast<const tvsvDiagnosticImpl*>(nullptr));
    ASSERT_EQ(tvsvReportedWarnings().size(), 1u);
    EXPECT_EQ(tvsvReportedWarnings()[0].identifier(),
              "Ferrovane:vek:DataAlignDuplicateCmplxAlignSpecificationWarn");
    EXPECT_EQ(d->text(), tvsvReportedWarnings()[0].text());
    tvsvClearReportedWarnings();
    EXPECT_TRUE(tvsvReportedWarnings().empty());
}

} // namespace
