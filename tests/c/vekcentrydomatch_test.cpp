/*
 * Checks how a C entry asks the host function do_match for a match and what it makes of the
 * answer. The fixture holds an entry and a query, registers a do_match whose answer the test
 * chooses, and notes in `seen` what the call received. callDoMatchInKORLAN turns the answer into
 * null, the entry itself or a generated entry, or throws the failure that validation found. The
 * miss reasons recorded for the query are compared as well, and TearDown checks the host state
 * after the test body.
 */
#include "c/vekcentry.h"

#include "base/moxmissinfo.h"
#include "base/vekargmatrix.h"
#include "base/vekmisstracing.h"
#include "base/vektracemanager.h"
#include "bindings/vekcentrycos.h"
#include "c/vekcentrytestsupport.h"

#include <ivra/cosinterface.h>
#include <ivra/objectarray.h>
#include <libqv/qvarray.h>
#include <tv_services/exception.h>
#include <tv_services/hostfunctions.h>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace centry_test;
using ZMK_CORE::MoxMissInfo;
using ZMK_CORE::ScopedMissTracing;
using ZMK_CORE::VekCEntryCOS;

// An entry kind written in the scripting language: its match is "do_match".
class ScriptedEntry : public VekCEntry {
public:
    using VekCEntry::callDoMatchInKORLAN;
    using VekCEntry::VekCEntry;

    // Fixes the five widths for tests that do not look at them. The last two are equal here, so
    // the test of the widths calls callDoMatchInKORLAN directly with distinct numbers.
    VekCEntry* doMatch(VekCEntry* query) { return callDoMatchInKORLAN(query, 8, 16, 32, 64, 64); }

    bool allowNonConst = false;

protected:
    bool allowNonConstImplArg() const override { return allowNonConst; }
};

// What "do_match" saw of its call.
struct Seen {
    int calls = 0;
    // Starts at -1, like the mode and the depths, so a call that never happened cannot pass for
    // one that saw zero.
    int nargout = -1;
    std::vector<ivra::COSInterface*> objects;
    std::vector<std::int64_t> widths;
    int errorMode = -1;
    int allocationDepth = -1;
    int arrayDepth = -1;
};

class DoMatch : public impl_test::NoLeakedPeers {
protected:
    void SetUp() override {
        NoLeakedPeers::SetUp();
        m_errorMode = qvGetErrorMode();
        // Differs from 0, the mode do_match is expected to see, so both the switch for the call
        // and the switch back can be told from no change.
        qvSetErrorMode(5);
        m_allocationDepth = qvAllocationListContextDepth();
        m_arrayDepth = qvArrayListContextDepth();
        entry = Ptr<ScriptedEntry>(new ScriptedEntry(VekCEntry::FCN_IMPL_FUNCT, 100, "fcn"));
        query = Ptr<VekCEntry>(new VekCEntry(VekCEntry::FCN_IMPL_FUNCT, 100, "fcn"));
    }

    void TearDown() override {
        // The host's state is back after every call, whatever happened.
        EXPECT_EQ(qvGetErrorMode(), 5);
        EXPECT_EQ(qvAllocationListContextDepth(), m_allocationDepth);
        EXPECT_EQ(qvArrayListContextDepth(), m_arrayDepth);
        qvSetErrorMode(m_errorMode);
        // The members would otherwise live until the fixture is destroyed, which is after the base
        // TearDown has run. The host function goes first, since its answer may refer to the
        // entries.
        registration.reset();
        query.reset();
        entry.reset();
        NoLeakedPeers::TearDown();
    }

    // Registers a "do_match" that answers `answer()` and notes its call.
    void answerWith(std::function<qvArray()> answer) {
        // One registration at a time: a replaced one restores what it found.
        registration.reset();
        registration = std::make_unique<tvsvScopedHostFunction>(
            "do_match", [this, answer](int nargout, const std::vector<qvArray>& args) {
                ++seen.calls;
                seen.nargout = nargout;
                seen.objects.clear();
                seen.widths.clear();
                // The order is fixed: this entry, the query, then the widths as int32 scalars. The
                // lists were cleared above, so they describe the latest call only, while `calls`
                // keeps counting.
                for (std::size_t i = 0; i < args.size(); ++i) {
                    if (i < 2) {
                        seen.objects.push_back(ivra::omGetArrayElement(&args[i], 0));
                    } else {
                        EXPECT_EQ(args[i].classID(), qvINT32_CLASS);
                        seen.widths.push_back(args[i].integerAt(0));
                    }
                }
                // Read before answer() runs, because an answer may throw and the state would go
                // unrecorded.
                seen.errorMode = qvGetErrorMode();
                seen.allocationDepth = qvAllocationListContextDepth();
                seen.arrayDepth = qvArrayListContextDepth();
                return std::vector<qvArray>{answer()};
            });
    }

    // The reasons the entry recorded for the query.
    std::vector<int> misses() const {
        std::vector<int> ids;
        if (const auto* record = entry->traceManager()->findMissRecord(query.get())) {
            for (const MoxMissInfo* info : *record->missInfos) {
                ids.push_back(info->getID());
            }
        }
        return ids;
    }

    static qvArray objectOf(const VekCEntry& e) {
        qvArray* const made = ivra::omCreateIVRAScalar(e.getCOSI());
        qvArray value = *made;
        qvDestroyArray(made);
        return value;
    }

    // A new entry that passes validation.
    static qvArray newValidEntry() {
        // The handle gives up its reference on return, after the array has been built, so the
        // array alone keeps the entry alive.
        Ptr<VekCEntry> const made = validEntry();
        return objectOf(*made);
    }

    Ptr<ScriptedEntry> entry;
    Ptr<VekCEntry> query;
    Seen seen;
    std::unique_ptr<tvsvScopedHostFunction> registration;

private:
    int m_errorMode = 0;
    int m_allocationDepth = 0;
    int m_arrayDepth = 0;
};

TEST_F(DoMatch, PassesBothEntriesAndTheWidthsUnderAFreshHostState) {
    answerWith([] { return qvArray(); });
    // The fourth width is 40 rather than 64, so swapping the last two would show.
    EXPECT_EQ(entry->callDoMatchInKORLAN(query.get(), 8, 16, 32, 40, 64), nullptr);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.nargout, 1);
    EXPECT_EQ(seen.objects, (std::vector<ivra::COSInterface*>{entry->getCOSI(), query->getCOSI()}));
    EXPECT_EQ(seen.widths, (std::vector<std::int64_t>{8, 16, 32, 40, 64}));
    EXPECT_EQ(seen.errorMode, 0);
    // The handler saw one level more than there is now: the call opens a context in each list and
    // closes it before returning.
    EXPECT_EQ(seen.allocationDepth, qvAllocationListContextDepth() + 1);
    EXPECT_EQ(seen.arrayDepth, qvArrayListContextDepth() + 1);
}

TEST_F(DoMatch, AnEmptyAnswerIsNoMatchAndNoMissRecord) {
    ScopedMissTracing const tracing(true);
    answerWith([] { return qvArray(); });
    EXPECT_EQ(entry->doMatch(query.get()), nullptr);
    EXPECT_TRUE(misses().empty());
}

TEST_F(DoMatch, AnAnswerThatIsNoEntryRecordsAnInvalidEntry) {
    ScopedMissTracing const tracing(true);
    answerWith([] { return qvArray::doubleScalar(1); });
    EXPECT_EQ(entry->doMatch(query.get()), nullptr);
    EXPECT_EQ(misses(), (std::vector<int>{MoxMissInfo::DoMatchErrorInvalidEntry}));
}

TEST_F(DoMatch, NothingIsRecordedWhileTracingIsOff) {
    // Two switches are tried with the same wrong answer: first the scoped one is off, then it is
    // on and the entry's own is off. Either one keeps the record empty.
    ScopedMissTracing const tracing(false);
    answerWith([] { return qvArray::doubleScalar(1); });
    EXPECT_EQ(entry->doMatch(query.get()), nullptr);
    EXPECT_TRUE(misses().empty());

    ScopedMissTracing const on(true);
    entry->setDoTrace(false);
    EXPECT_EQ(entry->doMatch(query.get()), nullptr);
    EXPECT_TRUE(misses().empty());
}

TEST_F(DoMatch, AHostErrorIsContainedAndIsNoMatch) {
    ScopedMissTracing const tracing(true);
    // The return type is spelled out because a body that only throws would be deduced as void,
    // which does not convert to the answer's function type.
    answerWith([]() -> qvArray { throw std::runtime_error("do_match failed"); });
    EXPECT_EQ(thrownBy([&] { EXPECT_EQ(entry->doMatch(query.get()), nullptr); }), Described{});
    EXPECT_EQ(seen.calls, 1);
    EXPECT_TRUE(misses().empty());
}

TEST_F(DoMatch, AHostThatDefinesNoDoMatchGivesNoMatch) {
    EXPECT_EQ(entry->doMatch(query.get()), nullptr);
}

TEST_F(DoMatch, TheEntryItselfIsAnsweredAsItIs) {
    // The entry has no implementation name, which validation would refuse as EmptyImplName. It
    // still matches, because an entry that answers with itself is not validated.
    addConceptual(*entry, {"y1:int16:out", "u1"});
    addImplArgs(*entry, {"u1"});
    answerWith([this] { return objectOf(*entry); });
    long const references = entry->getCOSI()->getReferenceCount();
    // No handle takes this result: the match adds no reference when it returns the entry itself,
    // as the equal counts show, so there is none to release.
    EXPECT_EQ(entry->doMatch(query.get()), entry.get());
    EXPECT_EQ(entry->getCOSI()->getReferenceCount(), references);
    EXPECT_FALSE(entry->isGenerated());
}

TEST_F(DoMatch, ANewValidEntryIsGeneratedAndHeldForTheCaller) {
    answerWith(newValidEntry);
    Ptr<VekCEntry> const generated(entry->doMatch(query.get()));
    ASSERT_NE(generated, nullptr);
    EXPECT_NE(generated.get(), entry.get());
    EXPECT_TRUE(generated->isGenerated());
    EXPECT_TRUE(generated->isArgMapsInitialized());
    // The answer array has gone: only the caller's reference is left.
    EXPECT_EQ(generated->getCOSI()->getReferenceCount(), 1);
}

TEST_F(DoMatch, ANewInvalidEntryIsReleasedRecordedAndItsFailureThrown) {
    ScopedMissTracing const tracing(true);
    answerWith([] {
        Ptr<VekCEntry> const made(new VekCEntry(VekCEntry::FCN_IMPL_FUNCT, 100, "fcn"));
        return objectOf(*made);
    });
    // Preset to a non-null pointer, so the check below can tell an assigned null from no
    // assignment.
    VekCEntry* result = entry.get();
    EXPECT_EQ(thrownBy([&] { result = entry->doMatch(query.get()); }),
              (Described{"EmptyImplName"}));
    EXPECT_EQ(result, entry.get()) << "nothing was returned";
    EXPECT_EQ(misses(), (std::vector<int>{MoxMissInfo::DoMatchErrorInvalidEntry}));
}

TEST_F(DoMatch, AFailureThrownByValidationIsThrownAfterTheHostStateIsBack) {
    ScopedMissTracing const tracing(true);
    answerWith([] {
        // A conceptual matrix passed by value: the pair check throws.
        Ptr<VekCEntry> const made(new VekCEntry(VekCEntry::FCN_IMPL_FUNCT, 100, "fcn"));
        cImpl(*made).setName("fcn");
        setReturn(*made, "y1:int16:out");
        addConceptual(*made, {"y1:int16:out"});
        // u1 is a matrix here and a plain int16 in the implementation, which validation reports as
        // WrongImplArgType.
        made->addConceptualArg(
            adopt(new ZMK_CORE::VekArgMatrix("u1", Argument::ZMK_IO_INPUT, "int16")).get());
        addImplArgs(*made, {"u1"});
        return objectOf(*made);
    });
    EXPECT_EQ(thrownBy([&] { entry->doMatch(query.get()); }),
              (Described{"WrongImplArgType", "u1"}));
    EXPECT_EQ(misses(), (std::vector<int>{MoxMissInfo::DoMatchErrorInvalidEntry}));
}

TEST_F(DoMatch, AnObjectOfAnotherClassIsNoEntry) {
    ScopedMissTracing const tracing(true);
    answerWith([] {
        // A VekEntry is an object too, so the match has to look at its class and not only for an
        // object.
        Ptr<ZMK_CORE::VekEntry> const plain(new ZMK_CORE::VekEntry(100, "fcn"));
        qvArray* const made = ivra::omCreateIVRAScalar(plain->getCOSI());
        qvArray value = *made;
        qvDestroyArray(made);
        return value;
    });
    EXPECT_EQ(entry->doMatch(query.get()), nullptr);
    EXPECT_EQ(misses(), (std::vector<int>{MoxMissInfo::DoMatchErrorInvalidEntry}));
}

TEST_F(DoMatch, AnArgumentThatOnlyTheEntryCanSupplyMustBeAConstant) {
    ScopedMissTracing const tracing(true);
    // The kind lets validation pass such an argument; the match does not.
    answerWith([] {
        Ptr<ScriptedEntry> const made(new ScriptedEntry(VekCEntry::FCN_IMPL_FUNCT, 100, "fcn"));
        made->allowNonConst = true;
        addConceptual(*made, {"y1:int16:out", "u1"});
        cImpl(*made).setName("fcn");
        setReturn(*made, "y1:int16:out");
        // k has no conceptual argument of its name and is not a constant. Validation passes it
        // because of allowNonConst; the match then refuses the entry with DoMatchErrorNonConstArg.
        addImplArgs(*made, {"u1", "k"});
        return objectOf(*made);
    });
    EXPECT_EQ(entry->doMatch(query.get()), nullptr);
    EXPECT_EQ(misses(), (std::vector<int>{MoxMissInfo::DoMatchErrorNonConstArg}));

    // This entry itself is not validated, and is not released either.
    addConceptual(*entry, {"y1:int16:out", "u1"});
    addImplArgs(*entry, {"u1", "k"});
    answerWith([this] { return objectOf(*entry); });
    long const references = entry->getCOSI()->getReferenceCount();
    int const calls = seen.calls;
    EXPECT_EQ(entry->doMatch(query.get()), nullptr);
    EXPECT_EQ(seen.calls, calls + 1);
    EXPECT_EQ(entry->getCOSI()->getReferenceCount(), references);
    // Reasons add up for one query: the first from the new entry, the second from this one.
    EXPECT_EQ(misses(), (std::vector<int>{MoxMissInfo::DoMatchErrorNonConstArg,
                                          MoxMissInfo::DoMatchErrorNonConstArg}));

    // A constant is what the entry supplies.
    Ptr<VekCEntry> const constant = validEntry();
    cImpl(*constant).addArgument(arg("k:const").get());
    // Captures the local by reference, so this do_match must not run once the test body has ended.
    answerWith([&constant] { return objectOf(*constant); });
    // The match adds a reference for the caller although `constant` still holds its own, hence two
    // handles on one object.
    Ptr<VekCEntry> const generated(entry->doMatch(query.get()));
    EXPECT_EQ(generated.get(), constant.get());
}

} // namespace
