#include "base/alignmentspecification.h"

#include "base/impltestsupport.h"

#include <kadtools/md5checksummodendian.h>
#include <libqv/qvarray.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using impl_test::raisedBy;
using Spec = ZMK_CORE::AlignmentSpecification;

using Owned = std::unique_ptr<qvArray, void (*)(qvArray*)>;
Owned own(qvArray* array) {
    return Owned(array, qvDestroyArray);
}

struct Release {
    void operator()(Spec* spec) const { spec->freeReference(); }
};
using SpecPtr = std::unique_ptr<Spec, Release>;

qvArray texts(const std::vector<const char*>& values) {
    std::vector<qvArray> elements;
    for (const char* value : values) {
        elements.push_back(qvArray::string(value));
    }
    return qvArray::cellColumn(std::move(elements));
}

SpecPtr makeSpec(Spec::AlignmentPosition position, const char* syntaxTemplate,
                 const std::vector<const char*>& types) {
    SpecPtr spec(new Spec("spec"));
    spec->setAlignmentPosition(position);
    spec->setAlignmentSyntaxTemplate(syntaxTemplate);
    qvArray typeNames = texts(types);
    spec->setAlignmentTypes(&typeNames);
    return spec;
}

class AlignmentSpecificationTest : public impl_test::NoLeakedPeers {};

TEST_F(AlignmentSpecificationTest, ValidationFailures) {
    struct Case {
        const char* what;
        Spec::AlignmentPosition position;
        const char* syntaxTemplate;
        std::vector<const char*> types;
        const char* identifier;
        std::vector<std::string> arguments;
    } const cases[] = {
        {"statement ending in ; and blanks",
         Spec::DATA_ALIGNMENT_PRECEDING_STATEMENT,
         "#pragma align(%<ALIGN>);   ",
         {"DATA_ALIGNMENT_LOCAL_VAR"},
         "",
         {}},
        {"statement without ;",
         Spec::DATA_ALIGNMENT_PRECEDING_STATEMENT,
         "#pragma align(8)  ",
         {"DATA_ALIGNMENT_LOCAL_VAR"},
         "Ferrovane:vek:DataAlignInvalidAlignmentSpec",
         {}},
        {"; then a tab",
         Spec::DATA_ALIGNMENT_PRECEDING_STATEMENT,
         "x;\t",
         {"DATA_ALIGNMENT_LOCAL_VAR"},
         "Ferrovane:vek:DataAlignInvalidAlignmentSpec",
         {}},
        {"; then a newline",
         Spec::DATA_ALIGNMENT_PRECEDING_STATEMENT,
         "x;\n",
         {"DATA_ALIGNMENT_LOCAL_VAR"},
         "Ferrovane:vek:DataAlignInvalidAlignmentSpec",
         {}},
        {"empty statement",
         Spec::DATA_ALIGNMENT_FOLLOWING_STATEMENT,
         "",
         {"DATA_ALIGNMENT_WHOLE_STRUCT"},
         "Ferrovane:vek:DataAlignInvalidAlignmentSpec",
         {}},
        {"blank statement",
         Spec::DATA_ALIGNMENT_FOLLOWING_STATEMENT,
         "   ",
         {"DATA_ALIGNMENT_WHOLE_STRUCT"},
         "Ferrovane:vek:DataAlignInvalidAlignmentSpec",
         {}},
        {"post directive, two kinds",
         Spec::DATA_ALIGNMENT_POSTDIRECTIVE,
         "__attribute__",
         {"DATA_ALIGNMENT_GLOBAL_VAR", "DATA_ALIGNMENT_LOCAL_VAR"},
         "Ferrovane:vek:UnsupportedAlignmentPosition",
         {"DATA_ALIGNMENT_POSTDIRECTIVE", "local variable and global variable"}},
        {"post directive, three kinds",
         Spec::DATA_ALIGNMENT_POSTDIRECTIVE,
         "x",
         {"DATA_ALIGNMENT_STRUCT_FIELD", "DATA_ALIGNMENT_WHOLE_STRUCT", "DATA_ALIGNMENT_LOCAL_VAR",
          "DATA_ALIGNMENT_GLOBAL_VAR"},
         "Ferrovane:vek:UnsupportedAlignmentPosition",
         {"DATA_ALIGNMENT_POSTDIRECTIVE", "local variable, global variable and structure field"}},
        {"following statement, one kind",
         Spec::DATA_ALIGNMENT_FOLLOWING_STATEMENT,
         "x;",
         {"DATA_ALIGNMENT_STRUCT_FIELD"},
         "Ferrovane:vek:UnsupportedAlignmentPosition",
         {"DATA_ALIGNMENT_FOLLOWING_STATEMENT", "structure field"}},
        {"post directive, whole structures",
         Spec::DATA_ALIGNMENT_POSTDIRECTIVE,
         "x",
         {"DATA_ALIGNMENT_WHOLE_STRUCT"},
         "",
         {}},
        {"pre directive, any kind",
         Spec::DATA_ALIGNMENT_PREDIRECTIVE,
         "",
         {"DATA_ALIGNMENT_LOCAL_VAR", "DATA_ALIGNMENT_STRUCT_FIELD"},
         "",
         {}},
    };
    for (const Case& c : cases) {
        SpecPtr const spec = makeSpec(c.position, c.syntaxTemplate, c.types);
        impl_test::Raised const raised = raisedBy([&] { EXPECT_TRUE(spec->validate()); });
        EXPECT_EQ(raised.identifier, c.identifier) << c.what;
        EXPECT_EQ(raised.arguments, c.arguments) << c.what;
    }
}

TEST_F(AlignmentSpecificationTest, TypesAreValueNamesOfTheirEnumeration) {
    SpecPtr const spec(new Spec());
    qvArray good = texts({"DATA_ALIGNMENT_GLOBAL_VAR", "DATA_ALIGNMENT_LOCAL_VAR"});
    spec->setAlignmentTypes(&good);
    EXPECT_EQ(spec->getAlignmentTypesVector(),
              (std::vector<Spec::AlignmentType>{Spec::DATA_ALIGNMENT_GLOBAL_VAR,
                                                Spec::DATA_ALIGNMENT_LOCAL_VAR}));

    qvArray bad = texts({"DATA_ALIGNMENT_LOCAL_VAR", "DATA_ALIGNMENT_SOMEWHERE"});
    impl_test::Raised const raised = raisedBy([&] { spec->setAlignmentTypes(&bad); });
    EXPECT_EQ(raised.identifier, "Ferrovane:vek:InvalidAlignmentType");
    EXPECT_EQ(raised.arguments, std::vector<std::string>{"DATA_ALIGNMENT_SOMEWHERE"});
    EXPECT_EQ(spec->getAlignmentTypesVector(),
              std::vector<Spec::AlignmentType>{Spec::DATA_ALIGNMENT_LOCAL_VAR});

    qvArray number = qvArray::doubleScalar(1);
    EXPECT_EQ(raisedBy([&] { spec->setAlignmentTypes(&number); }).identifier,
              "Ferrovane:vek:InvalidPropertyValue");

    // One type reads back as a one-element cell.
    Owned const read = own(spec->getAlignmentTypes());
    EXPECT_TRUE(read->isIdentical(texts({"DATA_ALIGNMENT_LOCAL_VAR"})));
    spec->setAlignmentTypes(nullptr);
    EXPECT_EQ(spec->getAlignmentTypes(), nullptr);
}

TEST_F(AlignmentSpecificationTest, LanguagesAreStoredInLowerCase) {
    SpecPtr const spec(new Spec());
    qvArray three = texts({"C", "C++", "Fortran"});
    spec->setSupportedLanguages(&three);
    EXPECT_EQ(spec->getSupportedLanguagesVector(),
              (std::vector<std::string>{"c", "c++", "Fortran"}));
    EXPECT_TRUE(spec->supportThisLanguage("c"));
    EXPECT_FALSE(spec->supportThisLanguage("C"));

    qvArray withNumber = qvArray::cellRow({qvArray::string("C"), qvArray::doubleScalar(1)});
    spec->setSupportedLanguages(&withNumber); // not all texts: unchanged
    EXPECT_EQ(spec->getSupportedLanguagesVector().size(), 3u);

    qvArray one = texts({"C"});
    spec->setSupportedLanguages(&one);
    Owned const read = own(spec->getSupportedLanguages());
    EXPECT_TRUE(read->isIdentical(qvArray::string("c"))); // one language: a plain text
    // ... which can be written back.
    spec->setSupportedLanguages(read.get());
    EXPECT_EQ(spec->getSupportedLanguagesVector(), std::vector<std::string>{"c"});

    spec->setSupportedLanguages(nullptr);
    EXPECT_EQ(spec->getSupportedLanguages(), nullptr);
}

TEST_F(AlignmentSpecificationTest, CopiesAndAssignmentsKeepTheirOwnPeers) {
    SpecPtr const original =
        makeSpec(Spec::DATA_ALIGNMENT_PRECEDING_STATEMENT, "x;", {"DATA_ALIGNMENT_LOCAL_VAR"});
    SpecPtr const copy(original->getCopy());
    EXPECT_NE(copy->getCOSI(), original->getCOSI());
    EXPECT_STREQ(copy->getName(), "spec");
    EXPECT_NE(copy->getName(), original->getName());
    EXPECT_STREQ(copy->getAlignmentSyntaxTemplate(), "x;");

    SpecPtr const target(new Spec());
    ivra::COSInterface* const peer = target->getCOSI();
    *target = *original;
    EXPECT_EQ(target->getCOSI(), peer);
    EXPECT_EQ(target->getAlignmentPosition(), Spec::DATA_ALIGNMENT_PRECEDING_STATEMENT);
    EXPECT_TRUE(target->supportThisAlignmentType(Spec::DATA_ALIGNMENT_LOCAL_VAR));
}

TEST_F(AlignmentSpecificationTest, ChecksumIgnoresTheName) {
    auto digest = [](const Spec& spec) {
        MD5CheckSumModEndian md5;
        spec.addCheckSum(md5);
        return md5.finish();
    };
    SpecPtr const a =
        makeSpec(Spec::DATA_ALIGNMENT_PREDIRECTIVE, "t", {"DATA_ALIGNMENT_LOCAL_VAR"});
    SpecPtr const b =
        makeSpec(Spec::DATA_ALIGNMENT_PREDIRECTIVE, "t", {"DATA_ALIGNMENT_LOCAL_VAR"});
    b->setName("other");
    EXPECT_EQ(digest(*a), digest(*b));
    b->setAlignmentPosition(Spec::DATA_ALIGNMENT_POSTDIRECTIVE);
    EXPECT_NE(digest(*a), digest(*b));
}

} // namespace
