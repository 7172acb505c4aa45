/*
 * Covers the table entry from its data model to its scripting properties, with matching at the
 * centre. A match compares a table entry with a query: key, entry information, saturation and
 * rounding modes, argument count and argument types all have a say, and each failure may leave a
 * reason in the table entry's trace manager. Most matching tests are tables of cases that change a
 * common pair of entries and then check both the result and the recorded reasons. Recording
 * depends on switches, one of them process-wide, so the fixture turns that one off around each
 * test. Other groups cover copies, checksums, script text and errors raised to scripts.
 */
#include "base/argkindtestsupport.h"

#include "base/moxmissalgoinfo.h"
#include "base/vekargchar.h"
#include "base/vekargcomplex.h"
#include "base/vekargmatrix.h"
#include "base/vekargnumeric.h"
#include "base/vekargpointer.h"
#include "base/vekentryaddminusinfo.h"
#include "base/vekentryinfo.h"
#include "base/vekentrysineinfo.h"
#include "base/vekmisstracing.h"
#include "base/vektracemanager.h"
#include "bindings/vekentrycos.h"
#include "c/cimplementation.h"

#include <hesk/stringvector.h>
#include <ivra/cosscript.h>
#include <ivra/objectarray.h>
#include <ondo/assert.h>
#include <ondo/features.h>
#include <ondo_vek/base/vekentry.h>
#include <tv_services/hostfunctions.h>

#include <array>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace argkind_test;
using ZMK_CORE::CImplementation;
using ZMK_CORE::MoxMissAlgoInfo;
using ZMK_CORE::VekArgChar;
using ZMK_CORE::VekArgComplex;
using ZMK_CORE::VekArgMatrix;
using ZMK_CORE::VekArgNumeric;
using ZMK_CORE::VekEntry;
using ZMK_CORE::VekEntryAddMinusInfo;
using ZMK_CORE::VekEntryInfo;
using ZMK_CORE::VekEntrySineInfo;
using ZMK_CORE::VekTraceManager;

using Entry = Ref<VekEntry>;
using Modes = std::vector<VekEntry::RoundingMode>;

constexpr VekEntry::RoundingMode kUnspecified = VekEntry::ZMK_ROUND_UNSPECIFIED;
constexpr VekEntry::RoundingMode kFloor = VekEntry::ZMK_ROUND_FLOOR;
constexpr VekEntry::RoundingMode kCeiling = VekEntry::ZMK_ROUND_CEILING;
constexpr VekEntry::RoundingMode kZero = VekEntry::ZMK_ROUND_ZERO;
constexpr VekEntry::RoundingMode kNearest = VekEntry::ZMK_ROUND_NEAREST;

// The key may be null or empty. The third constructor argument is the generation callback, which
// the callback test fills with "myGen"; entries made here have none.
Entry newEntry(const char* key, int priority = 100) {
    return Entry::adopt(new VekEntry(priority, key, nullptr, nullptr));
}

// Adds an argument that the entry then holds alone.
void add(VekEntry& entry, Ref<VekArg> argument) {
    entry.addConceptualArg(argument.get());
}

EmbeddedTypeSystem::NumericType* singleType() {
    return new EmbeddedTypeSystem::NumericType(EmbeddedTypeSystem::NumericType::DTMODE_SINGLE, 1,
                                               32, 1.0, 0, 0.0);
}

Ref<VekArg> numeric(const char* name, Argument::IOType io, Type* type) {
    return arg<VekArgNumeric>(name, io, type);
}

// y1 = f(u1) over int16.
void addInt16Signature(VekEntry& entry) {
    add(entry, numeric("y1", kOut, int16()));
    add(entry, numeric("u1", kIn, int16()));
}

// Callers may pass the result straight to setInfo() as a temporary, because that helper stores a
// copy and keeps nothing of this object.
Ref<VekEntrySineInfo> sineInfo(VekEntrySineInfo::AlgorithmId algorithm) {
    auto info = Ref<VekEntrySineInfo>::adopt(new VekEntrySineInfo());
    info->setAlgoId(algorithm);
    return info;
}

// Gives the entry its own copy of the information.
void setInfo(VekEntry& entry, const VekEntryInfo& info) {
    entry.setEntryInfo(info.getCopy());
}

// The names of the reasons that the table entry recorded for the query.
std::vector<std::string> recorded(const VekEntry& table, const VekEntry& query) {
    std::vector<std::string> names;
    const VekTraceManager::CsoMissMapElement* record = table.traceManager()->findMissRecord(&query);
    // A query without a record gives an empty list, so the tests do not tell "no record" from a
    // record without reasons.
    if (record == nullptr) {
        return names;
    }
    for (const MoxMissInfo* reason : *record->missInfos) {
        const char* name = MoxMissInfo::getMissIDName(reason->getID());
        // The text is optional. With one the result reads "Name: text", as in "WrongNumConcepArgs:
        // NumberConceptualArgs, 0, 2"; without one only the name is kept, as in
        // "InPlaceNotSupported".
        const char* text = reason->toString();
        names.push_back(std::string(name) + (text != nullptr ? std::string(": ") + text : ""));
    }
    return names;
}

// Miss tracing is a process-wide switch, so the fixture turns it off before and after each test. A
// test that left it on would otherwise make later tests record reasons they expect to be absent.
class EntryTest : public ArgKindTest {
protected:
    void SetUp() override {
        ArgKindTest::SetUp();
        ZMK_CORE::setMissTracing(false);
    }
    void TearDown() override {
        ZMK_CORE::setMissTracing(false);
        ArgKindTest::TearDown();
    }
};

// --- Data model -------------------------------------------------------------------

TEST_F(EntryTest, NewEntryHasItsDefaults) {
    Entry entry = newEntry("myfcn");
    EXPECT_STREQ(entry->getKey(), "myfcn");
    EXPECT_EQ(entry->getPriority(), 100);
    EXPECT_EQ(entry->getUid(), "None");
    EXPECT_TRUE(entry->excludeFromBuild());
    EXPECT_TRUE(entry->doTrace());
    EXPECT_TRUE(entry->getAcceptExprInput());
    EXPECT_EQ(entry->getRoundingModes(), Modes{kUnspecified});
    EXPECT_TRUE(entry->getIntrinsic().isNone());
    EXPECT_EQ(entry->getEntryInfo(), nullptr);
    ASSERT_NE(entry->traceManager(), nullptr);
    EXPECT_EQ(entry->getCOSI()->getClass()->getName(), std::string("ZMK.VekEntry"));
    // The method form gives -1 while the flag has not been set. Asking getInhouse() in that state
    // is a different matter: without an implementation it ends in an assertion.
    EXPECT_EQ(entry->getInhouseMethod(), -1);
}

TEST_F(EntryTest, KeySettersRenewTheInformationAsTheIntrinsicChanges) {
    // The key goes to the constructor here, not to the setter, and still yields information, so
    // the constructor derives it from the key as well.
    Entry entry = newEntry("cexp");
    ASSERT_NE(entry->getEntryInfo(), nullptr);
    EXPECT_EQ(entry->getEntryInfo()->getInfoId(), VekEntryInfo::Sine);
    // The kind of information follows the new key: the sine information is replaced, not kept
    // beside the new one.
    entry->setKeyAndUpdateEntryInfo("lookup");
    ASSERT_NE(entry->getEntryInfo(), nullptr);
    EXPECT_EQ(entry->getEntryInfo()->getInfoId(), 3); // the lookup kind stamps 3
    // A text that names no intrinsic keeps the information...
    entry->setKeyAndUpdateEntryInfo("myfcn");
    EXPECT_TRUE(entry->getIntrinsic().isNone());
    EXPECT_NE(entry->getEntryInfo(), nullptr);
    // ... the intrinsic form drops it.
    entry->setKeyAndUpdateEntryInfo("sin");
    // Setting "sin" just before puts information back in place, so the null below is the work of
    // this overload. The overload taking a text kept the information for a key that names no
    // intrinsic.
    entry->setKeyAndUpdateEntryInfo(CG::VekFacade::Intrinsic(0));
    EXPECT_EQ(entry->getEntryInfo(), nullptr);
}

TEST_F(EntryTest, OwnedTextsAreBounded) {
    Entry entry = newEntry("");
    // An empty key is stored as null, so readers of getKey() must be ready for a null pointer even
    // when a text was passed.
    EXPECT_EQ(entry->getKey(), nullptr);
    // The limit is 1024 characters. A longer text is not cut: 1025 characters leave the
    // description null, while 1024 for the callback below come back whole.
    entry->setDescription(std::string(1025, 'd').c_str());
    EXPECT_EQ(entry->getDescription(), nullptr);
    entry->setGenCallback(std::string(1024, 'g').c_str());
    ASSERT_NE(entry->getGenCallback(), nullptr);
    EXPECT_EQ(std::string(entry->getGenCallback()).size(), 1024u);
}

TEST_F(EntryTest, ArgumentsWithoutPeerAreRefused) {
    Entry entry = newEntry("myfcn");
    // A null argument raises an error with an identifier that a script can see, not an assertion,
    // and both argument lists answer alike.
    auto raised = raisedBy([&] { entry->addConceptualArg(nullptr); });
    EXPECT_EQ(raised.identifier, "Ferrovane:vek:EntryInvalidHKI");
    raised = raisedBy([&] { entry->addDWorkArg(nullptr); });
    EXPECT_EQ(raised.identifier, "Ferrovane:vek:EntryInvalidHKI");
}

TEST_F(EntryTest, OutputsCountOnlyPlainOutputs) {
    Entry entry = newEntry("myfcn");
    add(*entry, numeric("y1", kOut, int16()));
    add(*entry, numeric("y2", Argument::ZMK_IO_INPUT_OUTPUT, int16()));
    add(*entry, numeric("u1", kIn, int16()));
    // Three arguments are present, but y2 is input and output at once and does not count, which
    // leaves only y1.
    EXPECT_EQ(entry->getNumOutputs(), 1u);
    // Valid indexes run from 0 to 2 here, so 3 is the first one past the end. It throws instead of
    // giving null.
    EXPECT_THROW(entry->getConceptualArgAtIndex(3), std::out_of_range);
}

TEST_F(EntryTest, GivenTypeChecksLookAtConceptualTypes) {
    struct Case {
        const char* name;
        std::function<Type*()> type;
        // The last slot holds the answer for check 7, not for check 3, so the loop below covers
        // only the first three and check 7 is asked separately.
        std::array<bool, 4> answers; // checks 0 (matrix), 1 (scalar), 2 (complex), 7
    };
    const std::vector<Case> cases = {
        {"int16", [] { return int16(); }, {false, true, false, true}},
        {"matrix", [] { return matrixOf(int16()); }, {true, false, false, true}},
        {"complex", [] { return complexOf(doubleType()); }, {false, false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entry entry = newEntry("myfcn");
        Type* type = c.type();
        // The class of the argument must suit its type, so it is chosen from the type before the
        // argument is built.
        if (type->isMatrix()) {
            add(*entry, arg<VekArgMatrix>("u1", kIn, type));
        } else if (type->isComplex()) {
            add(*entry, arg<VekArgComplex>("u1", kIn, type));
        } else {
            add(*entry, numeric("u1", kIn, type));
        }
        for (std::uint32_t check : {0u, 1u, 2u}) {
            EXPECT_EQ(entry->isGivenType(check), c.answers[check]) << "check " << check;
        }
        EXPECT_EQ(entry->isGivenType(7), c.answers[3]);
    }
    Entry empty = newEntry("myfcn");
    // With no arguments to look at, the matrix check fails, while check 7 holds here as it does
    // for each case above.
    EXPECT_FALSE(empty->isGivenType(0));
    EXPECT_TRUE(empty->isGivenType(7));
}

TEST_F(EntryTest, ValidationReportsTheFirstProblemInOrder) {
    Entry entry = newEntry(nullptr);
    // A null diagnostic stands for a valid entry and becomes an empty text, so the sequence below
    // can compare plain strings.
    auto identifier = [&] {
        tvsvDiagnosticPtr diagnostic = entry->isValid();
        return diagnostic ? diagnostic->identifier() : std::string();
    };
    // Each step mends only the problem just reported, which brings the next one forward. The order
    // is implementation, key, implementation name, argument list; a caller sees one problem at a
    // time even when several exist.
    EXPECT_EQ(identifier(), "Ferrovane:vek:NullImplementation");
    auto implementation = Ref<CImplementation>::adopt(new CImplementation());
    entry->setImplementation(implementation.get());
    EXPECT_EQ(identifier(), "Ferrovane:vek:EmptyKey");
    entry->setKeyAndUpdateEntryInfo("myfcn");
    EXPECT_EQ(identifier(), "Ferrovane:vek:EmptyImplName");
    // The name is set on the implementation after it was handed over, and the entry's answer
    // changes. The entry therefore refers to this object and does not hold a copy.
    implementation->setName("my_impl");
    EXPECT_EQ(identifier(), "Ferrovane:vek:EmptyConceptualArgList");
    addInt16Signature(*entry);
    EXPECT_EQ(identifier(), "");
    EXPECT_TRUE(entry->isValidMethod());
}

TEST_F(EntryTest, SettingTheHeldImplementationAgainKeepsIt) {
    Entry entry = newEntry("myfcn");
    auto implementation = Ref<CImplementation>::adopt(new CImplementation("impl"));
    entry->setImplementation(implementation.get());
    implementation.reset(); // the entry holds the only reference now
    ZMK_CORE::Implementation* held = entry->getImplementation();
    // The entry owns the last reference at this point. A setter that let go of the old
    // implementation before taking hold of the new one would free the very object it is about to
    // store.
    entry->setImplementation(held);
    ASSERT_EQ(entry->getImplementation(), held);
    EXPECT_STREQ(held->getName(), "impl");
    entry->setImplementation(nullptr);
    EXPECT_EQ(entry->getImplementation(), nullptr);
    // Without an implementation the two text getters give empty texts, not null pointers.
    EXPECT_STREQ(entry->getEmitNameMethod(), "");
    EXPECT_EQ(entry->getImplementationSpec(), "");
}

TEST_F(EntryTest, ArgumentMapsWithoutImplementationAreBrokenInvariants) {
    // While this handler is in place a broken invariant arrives as an exception, which lets the
    // test read the source path and the expression. Both are compared literally, so rewording the
    // condition in the entry also needs a change here.
    CG::ScopedThrowingAssertionHandler handler;
    Entry entry = newEntry("myfcn");
    try {
        entry->populateArgMapsIfNecessary();
        FAIL() << "no assertion";
    } catch (const CG::AssertionFailure& failure) {
        EXPECT_EQ(failure.sourcePath(), "base/vekentry");
        EXPECT_EQ(failure.expression(), "m_implementation!=0");
    }
    // With no value set and no implementation to turn to, the question cannot be answered. Setting
    // -1 leaves the state as it was, while 3 is a set value that reads as true.
    EXPECT_THROW(entry->getInhouse(), CG::AssertionFailure);
    entry->setInhouseMethod(-1);
    EXPECT_EQ(entry->getInhouseMethod(), -1);
    entry->setInhouseMethod(3);
    EXPECT_TRUE(entry->getInhouse());
}

TEST_F(EntryTest, UidPrefixes) {
    Entry entry = newEntry("myfcn");
    // The prefix goes in front with a colon, and the old text stays: "None" becomes "T:None". A
    // null prefix changes nothing.
    entry->updateUid("T");
    EXPECT_EQ(entry->getUid(), "T:None");
    entry->updateUid(nullptr);
    EXPECT_EQ(entry->getUid(), "T:None");
}

TEST_F(EntryTest, CopiesOwnTheirObjectsAndCompareEqual) {
    Entry entry = newEntry("sin");
    addInt16Signature(*entry);
    // The temporary reference ends with this statement, so the implementation survives only
    // because the entry takes a reference of its own.
    entry->setImplementation(Ref<CImplementation>::adopt(new CImplementation("impl")).get());
    entry->setUid("T:1");
    entry->setRoundingModes({kFloor, kZero});
    // A visit and the serialized flag are put in place so that the checks on the copy mean
    // something: both belong to the original's history and must not travel with it.
    entry->visited(entry.get());
    entry->setIsSerialized(true);

    Entry copy = Entry::adopt(entry->getCopy());
    EXPECT_TRUE(copy->compare(entry.get()));
    EXPECT_TRUE(entry->compare(copy.get()));
    EXPECT_EQ(copy->getUid(), "T:1");
    // Differing addresses for argument, implementation, information and trace manager show a deep
    // copy. Changing one of these through the copy leaves the original alone.
    EXPECT_NE(copy->getConceptualArgAtIndex(0), entry->getConceptualArgAtIndex(0));
    EXPECT_NE(copy->getImplementation(), entry->getImplementation());
    ASSERT_NE(copy->getEntryInfo(), nullptr);
    EXPECT_NE(copy->getEntryInfo(), entry->getEntryInfo());
    EXPECT_NE(copy->traceManager(), entry->traceManager());
    EXPECT_FALSE(copy->getIsSerialized());
    EXPECT_TRUE(copy->getVisited().empty());
    // The original can go first.
    entry.reset();
    EXPECT_STREQ(copy->getImplementation()->getName(), "impl");
}

// The manager is made when first asked for: a script, a copy and a reset see
// what an entry that always had one would show.
TEST_F(EntryTest, TraceManagerSeenLateShowsWhatAnEarlyOneWould) {
    const struct Case {
        const char* what;
        bool asked;
        std::set<std::string> hits;
    } cases[] = {
        {"never asked", false, {}},
        {"asked, nothing recorded", true, {}},
        {"a hit recorded", true, {"<S1>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Entry entry = newEntry("sin");
        if (c.asked) {
            for (const std::string& hit : c.hits) {
                entry->traceManager()->addHitSourceLocation(hit);
            }
        }
        Entry copy = Entry::adopt(entry->getCopy());
        ASSERT_NE(copy->traceManager(), nullptr);
        EXPECT_NE(copy->traceManager(), entry->traceManager());
        // Hits recorded on the original travel with the copy into a manager of its own. With
        // "<S1>" recorded, the copy reports exactly that one location.
        EXPECT_EQ(copy->traceManager()->getHitLocations(), c.hits);
        HostValue value(copy->getTraceManagerProp());
        ASSERT_NE(value, nullptr);
        ASSERT_TRUE(value->isA(VekTraceManager::getKorlanPackageClassName()));
        // The property hands out the scripting peer of the manager the entry really uses, so what
        // a script does to it acts on the entry.
        EXPECT_EQ(ivra::omGetArrayElement(value.get(), 0), copy->traceManager()->getCOSI());
        entry->reset();
        EXPECT_TRUE(entry->traceManager()->getHitLocations().empty());
    }
}

TEST_F(EntryTest, HybridCopyTakesTheQuerysOpenParts) {
    Entry table = newEntry("sin");
    addInt16Signature(*table);
    Entry query = newEntry("sin");
    add(*query, numeric("y1", kOut, integer(true, 32)));
    query->setRoundingModes({kNearest});
    query->setSaturation(VekEntry::ZMK_SATURATE_ON_OVERFLOW);
    setInfo(*query, *sineInfo(VekEntrySineInfo::ZMK_CORDIC));

    Entry hybrid = Entry::adopt(table->getHybridCopy(query.get()));
    // The table has two int16 arguments and the query a single 32-bit one. A count of 1 and a word
    // length of 32 can therefore come only from the query.
    ASSERT_EQ(hybrid->getConceptualArgs().size(), 1u);
    EXPECT_EQ(hybrid->getConceptualArgAtIndex(0)->getNumericType()->getWordLength(), 32);
    EXPECT_EQ(hybrid->getRoundingModes(), Modes{kNearest});
    EXPECT_EQ(hybrid->getSaturation(), VekEntry::ZMK_SATURATE_ON_OVERFLOW);
    EXPECT_EQ(static_cast<VekEntrySineInfo*>(hybrid->getEntryInfo())->getAlgoId(),
              VekEntrySineInfo::ZMK_CORDIC);

    // Without information on the query the copy keeps its own.
    Entry bare = newEntry("myfcn");
    // The key "myfcn" names no intrinsic, so this query carries no information, and the hybrid
    // keeps what "sin" gave the table entry.
    Entry kept = Entry::adopt(table->getHybridCopy(bare.get()));
    EXPECT_NE(kept->getEntryInfo(), nullptr);
}

TEST_F(EntryTest, ResetClearsUsageTracesAndVisits) {
    Entry entry = newEntry("myfcn");
    Entry query = newEntry("myfcn");
    entry->setUsageCount(3);
    entry->setRecordedUsageCount(2);
    entry->traceManager()->addHitSourceLocation("<S1>/Gain");
    // Asking for the list gives a non-null one even though this query was never matched. Together
    // with the hit and the visit this gives reset() something to clear in each place checked
    // below.
    ASSERT_NE(entry->traceManager()->getMissList(query.get(), nullptr), nullptr);
    entry->visited(query.get());
    entry->reset();
    EXPECT_EQ(entry->getUsageCount(), 0);
    EXPECT_EQ(entry->getRecordedUsageCount(), 0);
    EXPECT_TRUE(entry->traceManager()->getHitLocations().empty());
    EXPECT_EQ(entry->traceManager()->getNumMissRecords(), 0u);
    EXPECT_TRUE(entry->getVisited().empty());
}

TEST_F(EntryTest, HardwareSuitabilityFollowsLongLongSupport) {
    Entry entry = newEntry("myfcn");
    add(*entry, arg<VekArgNumeric>("u1", kIn, true, true, true, 64, 0,
                                   Argument::ZMK_TYPEMODE_UNSIZED_LONGLONG));
    Options opts;
    opts.longLongSupported = false;
    // The flag is worked out anew from the options on each call. The second call with long long
    // supported clears what the first one set, so one entry can be judged again for other
    // hardware.
    entry->setSuitableForHardware(opts);
    EXPECT_TRUE(entry->getDoNotUse());
    opts.longLongSupported = true;
    entry->setSuitableForHardware(opts);
    EXPECT_FALSE(entry->getDoNotUse());
}

TEST_F(EntryTest, GenCallbackRunsThroughTheHostUnlessItIsAWorkspaceFile) {
    int calls = 0;
    std::string text;
    // The host function exists for the lifetime of this object. It counts its calls and picks up
    // the second of its two inputs, which carries the text given to runFcnImpCallback().
    tvsvScopedHostFunction const callback(
        "myGen", [&](int, const std::vector<qvArray>& inputs) -> std::vector<qvArray> {
            ++calls;
            EXPECT_EQ(inputs.size(), 2u);
            inputs.at(1).tryGetText(text);
            return {};
        });
    Entry entry = Entry::adopt(new VekEntry(100, "myfcn", "myGen", nullptr));
    entry->runFcnImpCallback("hello");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(text, "hello");
    // A callback name ending in .wsp is not called as a function, so the count stays at 1.
    entry->setGenCallback("tables.wsp");
    entry->runFcnImpCallback("hello");
    EXPECT_EQ(calls, 1);
    entry->setGenCallback("noSuchFunction");
    auto raised = raisedBy([&] { entry->runFcnImpCallback("x"); });
    // The error names the function that could not be called, since its argument is the callback
    // name and not the text passed along.
    EXPECT_EQ(raised.identifier, "Ferrovane:vek:fcnCallFailed");
    EXPECT_EQ(raised.arguments, std::vector<std::string>{"noSuchFunction"});
}

// --- Matching -----------------------------------------------------------------------

// One case of the generic match: a table entry and a query built from the
// same int16 signature y1 = f(u1) and then changed by the case.
struct MatchCase {
    const char* name;
    // The change runs after both entries have received the int16 signature. A case that needs
    // other arguments must call clearArgs() first, or it would add to the two already there.
    std::function<void(VekEntry& table, VekEntry& query)> change;
    bool matches;
    // What the table entry records for the query with every tracing switch on.
    std::vector<std::string> traced;
};

// In these texts the query's value comes first and the table's second. Here the query wraps and
// the table saturates. The argument counts follow the same order: "0, 2" means none on the query
// and two on the table.
const char* const kSaturationMiss =
    "MismatchedAlgorithmProperty: SaturationMode, ZMK_WRAP_ON_OVERFLOW, ZMK_SATURATE_ON_OVERFLOW";
const char* const kRoundingMiss =
    "MismatchedAlgorithmProperty: RoundingMode, ZMK_ROUND_CEILING, ZMK_ROUND_FLOOR";

// The list is built once and shared by the tests that use it. One of them picks the saturation
// conflict by its index 2, so a new case must not go in front of it.
const std::vector<MatchCase>& matchCases() {
    static const std::vector<MatchCase> cases = {
        {"identical", [](VekEntry&, VekEntry&) {}, true, {}},
        {"different key without intrinsic",
         [](VekEntry&, VekEntry& q) { q.setKeyAndUpdateEntryInfo("otherfcn"); },
         false,
         {}},
        {"saturation modes conflict",
         [](VekEntry& t, VekEntry& q) {
             t.setSaturation(VekEntry::ZMK_SATURATE_ON_OVERFLOW);
             q.setSaturation(VekEntry::ZMK_WRAP_ON_OVERFLOW);
         },
         false,
         {kSaturationMiss}},
        {"unspecified saturation on the table",
         [](VekEntry&, VekEntry& q) { q.setSaturation(VekEntry::ZMK_WRAP_ON_OVERFLOW); },
         true,
         {}},
        {"unspecified saturation on the query",
         [](VekEntry& t, VekEntry&) { t.setSaturation(VekEntry::ZMK_WRAP_ON_OVERFLOW); },
         true,
         {}},
        {"equal saturation",
         [](VekEntry& t, VekEntry& q) {
             t.setSaturation(VekEntry::ZMK_WRAP_ON_OVERFLOW);
             q.setSaturation(VekEntry::ZMK_WRAP_ON_OVERFLOW);
         },
         true,
         {}},
        {"table rounding {0} takes any",
         [](VekEntry&, VekEntry& q) { q.setRoundingModes({kCeiling}); },
         true,
         {}},
        {"table rounding {1,4} takes {4}",
         [](VekEntry& t, VekEntry& q) {
             // A query mode is accepted when the table's list contains it. Mode 4 is one of {1,4}
             // and matches, while {1} refuses {2} further down.
             t.setRoundingModes({kFloor, kNearest});
             q.setRoundingModes({kNearest});
         },
         true,
         {}},
        {"table rounding {1,4} takes {0}",
         [](VekEntry& t, VekEntry&) {
             // The query keeps its default of unspecified, which a table entry accepts even though
             // its own list does not name that mode.
             t.setRoundingModes({kFloor, kNearest});
         },
         true,
         {}},
        {"rounding {1} refuses {2}",
         [](VekEntry& t, VekEntry& q) {
             t.setRoundingModes({kFloor});
             q.setRoundingModes({kCeiling});
         },
         false,
         {kRoundingMiss}},
        {"empty table rounding list agrees with nothing",
         [](VekEntry& t, VekEntry&) { t.setRoundingModes({}); },
         false,
         {"MismatchedAlgorithmProperty: RoundingMode, ZMK_ROUND_UNSPECIFIED"}},
        {"both modes conflict",
         [](VekEntry& t, VekEntry& q) {
             // A saturation conflict does not end the comparison when tracing is on: the rounding
             // conflict is recorded as well, and after it.
             t.setSaturation(VekEntry::ZMK_SATURATE_ON_OVERFLOW);
             q.setSaturation(VekEntry::ZMK_WRAP_ON_OVERFLOW);
             t.setRoundingModes({kFloor});
             q.setRoundingModes({kCeiling});
         },
         false,
         {kSaturationMiss, kRoundingMiss}},
        {"argument count differs",
         [](VekEntry&, VekEntry& q) { q.clearArgs(); },
         false,
         {"WrongNumConcepArgs: NumberConceptualArgs, 0, 2"}},
        {"input type differs",
         [](VekEntry&, VekEntry& q) {
             q.clearArgs();
             // The output stays int16 as in the table, so only u1 can fail and a single reason is
             // expected. In the next case both types differ and leave two.
             add(q, numeric("y1", kOut, int16()));
             add(q, numeric("u1", kIn, integer(true, 32)));
         },
         false,
         {"MismatchedDataType"}},
        {"every argument differs; tracing goes on after the first",
         [](VekEntry&, VekEntry& q) {
             q.clearArgs();
             add(q, numeric("y1", kOut, integer(true, 8)));
             add(q, numeric("u1", kIn, integer(true, 32)));
         },
         false,
         {"MismatchedDataType", "MismatchedDataType"}},
        {"information and modes fail; count and arguments are still recorded",
         [](VekEntry& t, VekEntry& q) {
             // The table gets information and the query has none. That alone fails the match but
             // leaves no reason of its own, so the record starts with the rounding modes.
             setInfo(t, *sineInfo(VekEntrySineInfo::ZMK_DEFAULT));
             t.setRoundingModes({kFloor});
             q.setRoundingModes({kCeiling});
             q.clearArgs();
             // The query now has one argument against two. Its int8 type also differs from the
             // table's int16, yet only the count is recorded: arguments are not compared one by
             // one when their numbers differ.
             add(q, numeric("y1", kOut, integer(true, 8)));
         },
         false,
         {kRoundingMiss, "WrongNumConcepArgs: NumberConceptualArgs, 1, 2"}},
        {"information and modes fail, arguments too",
         [](VekEntry& t, VekEntry& q) {
             // Both keys become "sin" so that the entries agree on the key and carry sine
             // information of the same kind. The algorithms then differ, and the reasons follow in
             // the order information, modes, arguments.
             t.setKeyAndUpdateEntryInfo("sin");
             q.setKeyAndUpdateEntryInfo("sin");
             setInfo(t, *sineInfo(VekEntrySineInfo::ZMK_DEFAULT));
             setInfo(q, *sineInfo(VekEntrySineInfo::ZMK_CORDIC));
             t.setRoundingModes({kFloor});
             q.setRoundingModes({kCeiling});
             q.clearArgs();
             add(q, numeric("y1", kOut, integer(true, 8)));
             add(q, numeric("u1", kIn, integer(true, 32)));
         },
         false,
         {"MismatchedAlgorithmProperty: AlgorithmID, ZMK_CORDIC, ZMK_DEFAULT", kRoundingMiss,
          "MismatchedDataType", "MismatchedDataType"}},
        {"table information without query information",
         [](VekEntry& t, VekEntry&) { setInfo(t, *sineInfo(VekEntrySineInfo::ZMK_DEFAULT)); },
         false,
         {}},
        {"query information without table information",
         [](VekEntry&, VekEntry& q) { setInfo(q, *sineInfo(VekEntrySineInfo::ZMK_DEFAULT)); },
         false,
         {}},
        {"unspecified table information takes a specific query",
         [](VekEntry& t, VekEntry& q) {
             // Unspecified on the table side acts as a wildcard. The query asks for a particular
             // algorithm and still matches, whereas two specified and different algorithms fail in
             // the cases around this one.
             setInfo(t, *sineInfo(VekEntrySineInfo::ZMK_UNSPECIFIED));
             setInfo(q, *sineInfo(VekEntrySineInfo::ZMK_CORDIC));
         },
         true,
         {}},
        {"no arguments on either side",
         [](VekEntry& t, VekEntry& q) {
             t.clearArgs();
             q.clearArgs();
         },
         true,
         {}},
        {"no arguments: the modes do not apply",
         [](VekEntry& t, VekEntry& q) {
             // Floor against ceiling fails for the int16 signature above. With no arguments on
             // either side the modes have nothing to apply to, and the same conflict is ignored.
             t.clearArgs();
             q.clearArgs();
             t.setRoundingModes({kFloor});
             q.setRoundingModes({kCeiling});
         },
         true,
         {}},
        {"no table arguments and the information fails",
         [](VekEntry& t, VekEntry& q) {
             // Only the table loses its arguments, so the recorded count reads "2, 0". The count
             // is still noted although the information has failed already.
             t.clearArgs();
             t.setKeyAndUpdateEntryInfo("sin");
             q.setKeyAndUpdateEntryInfo("sin");
             setInfo(t, *sineInfo(VekEntrySineInfo::ZMK_DEFAULT));
             setInfo(q, *sineInfo(VekEntrySineInfo::ZMK_CORDIC));
         },
         false,
         {"MismatchedAlgorithmProperty: AlgorithmID, ZMK_CORDIC, ZMK_DEFAULT",
          "WrongNumConcepArgs: NumberConceptualArgs, 2, 0"}},
        {"floating-point query ignores the modes",
         [](VekEntry& t, VekEntry& q) {
             t.clearArgs();
             q.clearArgs();
             // Each entry gets argument objects of its own; none is shared between table and
             // query.
             for (VekEntry* e : {&t, &q}) {
                 add(*e, numeric("y1", kOut, doubleType()));
                 add(*e, arg<VekArgComplex>("u1", kIn, complexOf(singleType())));
             }
             // Both pairs of modes conflict on purpose. The match holds only because the arguments
             // are all floating-point, the complex one by its single element type.
             t.setRoundingModes({kFloor});
             q.setRoundingModes({kCeiling});
             t.setSaturation(VekEntry::ZMK_SATURATE_ON_OVERFLOW);
             q.setSaturation(VekEntry::ZMK_WRAP_ON_OVERFLOW);
         },
         true,
         {}},
        {"a char argument makes the modes count",
         [](VekEntry& t, VekEntry& q) {
             t.clearArgs();
             q.clearArgs();
             for (VekEntry* e : {&t, &q}) {
                 add(*e, numeric("y1", kOut, doubleType()));
                 // One argument that is not floating-point is enough to bring the modes back. With
                 // the char beside the double, floor against ceiling fails again.
                 add(*e, arg<VekArgChar>("u1", kIn, charType()));
             }
             t.setRoundingModes({kFloor});
             q.setRoundingModes({kCeiling});
         },
         false,
         {kRoundingMiss}},
        {"symbolic dimensions need the entry's support",
         [](VekEntry& t, VekEntry& q) {
             t.clearArgs();
             q.clearArgs();
             add(t, arg<VekArgMatrix>("u1", kIn, matrixOf(int16())));
             auto symbolic = make<VekArgMatrix>("u1", kIn, matrixOf(int16()));
             // Both sides have the same matrix type, so the symbolic mark is the only thing that
             // can fail here. It leaves no reason behind, even with tracing on.
             symbolic->containsSymbolicDimensions(true);
             q.addConceptualArg(symbolic.get());
         },
         false,
         {}},
    };
    return cases;
}

// Builds the case's world afresh for each run.
struct MatchWorld {
    Entry table = newEntry("myfcn");
    Entry query = newEntry("myfcn");
    // Both entries exist by the time this body runs, because their member initializers come first.
    // The signatures go in before the change, which may rely on them.
    explicit MatchWorld(const MatchCase& c) {
        addInt16Signature(*table);
        addInt16Signature(*query);
        c.change(*table, *query);
    }
};

TEST_F(EntryTest, MatchCasesGiveTheSameResultWithAndWithoutTracing) {
    for (const MatchCase& c : matchCases()) {
        SCOPED_TRACE(c.name);
        bool untracedResult = false;
        {
            // Each run gets a world of its own. A match can leave records and flags on the table
            // entry, and these must not reach from the untraced run into the traced one.
            MatchWorld world(c);
            Options opts;
            VekEntry* result = world.table->match(world.query.get(), opts);
            untracedResult = result != nullptr;
            EXPECT_EQ(world.table->traceManager()->getNumMissRecords(), 0u)
                << "records while tracing is off";
            if (result != nullptr) {
                // On success the table entry itself is returned, not a copy of it.
                EXPECT_EQ(result, world.table.get());
            }
        }
        EXPECT_EQ(untracedResult, c.matches);
        {
            MatchWorld world(c);
            Options opts;
            opts.trace = true;
            // Recording is at its fullest with both switches on, the one in the options and the
            // process-wide one, and that is the setting the expected reasons assume.
            ZMK_CORE::ScopedMissTracing const tracing(true);
            bool const traced = world.table->match(world.query.get(), opts) != nullptr;
            EXPECT_EQ(traced, untracedResult) << "tracing changed the result";
            std::vector<std::string> names = recorded(*world.table, *world.query);
            // Argument records are compared by reason only.
            for (std::string& name : names) {
                // A search limited to position 0 asks whether the name starts with this word. What
                // follows it describes the types, and it is cut off before comparing.
                if (name.rfind("MismatchedDataType", 0) == 0) {
                    name = "MismatchedDataType";
                }
            }
            EXPECT_EQ(names, c.traced);
        }
    }
}

TEST_F(EntryTest, EntryWithoutDoTraceRecordsNothing) {
    const MatchCase& c = matchCases()[2]; // saturation conflict
    MatchWorld world(c);
    // The entry's own flag outranks both tracing switches: they are on below, the match fails on
    // saturation, and still nothing is recorded.
    world.table->setDoTrace(false);
    Options opts;
    opts.trace = true;
    ZMK_CORE::ScopedMissTracing const tracing(true);
    EXPECT_EQ(world.table->match(world.query.get(), opts), nullptr);
    EXPECT_EQ(world.table->traceManager()->getNumMissRecords(), 0u);
}

TEST_F(EntryTest, InformationRecordsNeedTheProcessWideSwitch) {
    Entry table = newEntry("sin");
    Entry query = newEntry("sin");
    setInfo(*table, *sineInfo(VekEntrySineInfo::ZMK_DEFAULT));
    setInfo(*query, *sineInfo(VekEntrySineInfo::ZMK_CORDIC));
    Options opts;
    // The same conflict of algorithms is recorded in the match cases, where the process-wide
    // switch is on too. With this one alone the match fails without a trace.
    opts.trace = true; // the options' switch alone
    EXPECT_EQ(table->match(query.get(), opts), nullptr);
    EXPECT_TRUE(recorded(*table, *query).empty());
}

TEST_F(EntryTest, AddMinusInformationIsNotComparedWhileClassificationIsOff) {
    Entry table = newEntry("ZMK_OP_ADD");
    Entry query = newEntry("ZMK_OP_ADD");
    ASSERT_NE(table->getEntryInfo(), nullptr);
    // The cast relies on the key having produced information of the add and minus kind. The two
    // entries get the different ids 0 and 1, so the information is the only point where they
    // disagree.
    static_cast<VekEntryAddMinusInfo*>(table->getEntryInfo())
        ->setAlgoId(static_cast<VekEntryAddMinusInfo::AlgorithmId>(0));
    static_cast<VekEntryAddMinusInfo*>(query->getEntryInfo())
        ->setAlgoId(static_cast<VekEntryAddMinusInfo::AlgorithmId>(1));
    Options opts;
    // Neither entry has arguments, so modes and types cannot decide the result. It depends on the
    // information alone, and switching the feature off turns this same pair into a match.
    EXPECT_EQ(table->match(query.get(), opts), nullptr);
    {
        CG::ScopedFeatureValue const off(TVFEAT_MoxAlgoClassification, 0);
        EXPECT_EQ(table->match(query.get(), opts), table.get());
    }
}

TEST_F(EntryTest, InformationKeepsNoMissListAfterAComparison) {
    Entry table = newEntry("sin");
    Entry query = newEntry("sin");
    ZMK_CORE::ScopedMissTracing const tracing(true);
    EXPECT_TRUE(table->isMatchEntryInfo(query.get()));
    // The comparison runs with tracing on and may gather reasons. Afterwards the information must
    // refer to no list, so nothing from this query can reach into a later comparison.
    EXPECT_EQ(table->getEntryInfo()->getMissInfoList(), nullptr);
}

TEST_F(EntryTest, OpenArgumentTypesAreNotedOnAMatch) {
    Entry table = newEntry("myfcn");
    Entry query = newEntry("myfcn");
    addInt16Signature(*table);
    addInt16Signature(*query);
    table->getConceptualArgAtIndex(1)->setCheckType(false);
    // Turning the type check off does not set the flag; the successful match does. Code that reads
    // the flag must therefore run after match().
    EXPECT_FALSE(table->hasCArgWithOpenType());
    EXPECT_EQ(table->match(query.get(), Options()), table.get());
    EXPECT_TRUE(table->hasCArgWithOpenType());
}

// --- Implicit-conversion candidates -------------------------------------------------

struct ImplicitCase {
    const char* name;
    const char* key;
    VekEntry::TypeConversionMode mode;
    // The query's argument types (the table's are y1 int16 out, u1 int16 in).
    std::function<Type*()> output;
    std::function<Type*()> input;
    VekEntry::SaturationMode querySaturation;
    bool candidate;
    // The cost is compared only for cases that expect a candidate; the others carry 0 as a filler.
    std::uint32_t cost;
};

TEST_F(EntryTest, ImplicitCandidatesComeOnlyFromFailedArguments) {
    // These are functions and not ready types, so every argument gets a new type object.
    auto i8 = [] { return integer(true, 8); };
    auto i12 = [] { return integer(true, 12); };
    auto i16 = [] { return int16(); };
    auto u8 = [] { return integer(false, 8); };
    const VekEntry::SaturationMode none = VekEntry::ZMK_SATURATE_UNSPECIFIED;
    const VekEntry::SaturationMode saturate = VekEntry::ZMK_SATURATE_ON_OVERFLOW;
    const VekEntry::TypeConversionMode explicitOnly = VekEntry::ZMK_EXPLICIT_CONVERSION;
    const VekEntry::TypeConversionMode implicit = VekEntry::ZMK_IMPLICIT_CONVERSION;
    const VekEntry::TypeConversionMode always = VekEntry::ZMK_IMPLICIT_CONVERSION_ALWAYS_ALLOW;
    // The cost measures how far the types lie apart. An int8 for an int16 costs 10, a uint8 costs
    // 11 because the sign differs too, and a 12-bit integer costs 0. Zero is thus a valid cost and
    // must not be read as "no candidate". A failing output is tolerated only for the key rt_zcFcn
    // under the always-allow mode.
    const std::vector<ImplicitCase> cases = {
        {"explicit conversion only", "myfcn", explicitOnly, i16, i8, none, false, 0},
        {"an input one byte narrower", "myfcn", implicit, i16, i8, none, true, 10},
        {"an input of other signedness", "myfcn", implicit, i16, u8, none, true, 11},
        {"distance 0 still is a candidate", "myfcn", implicit, i16, i12, none, true, 0},
        {"an output fails in mode 1", "myfcn", implicit, i8, i16, none, false, 0},
        {"an output fails in mode 2", "myfcn", always, i8, i16, none, false, 0},
        {"rt_zcFcn keeps an output in mode 2", "rt_zcFcn", always, i8, i16, none, true, 10},
        {"never while the query saturates", "rt_zcFcn", always, i8, i16, saturate, false, 0},
    };
    for (const ImplicitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A traced match must offer the same candidates at the same cost as an untraced one, so
        // every case runs both ways.
        for (bool traced : {false, true}) {
            Entry table = newEntry(c.key);
            addInt16Signature(*table);
            table->setTypeConversionMode(c.mode);
            Entry query = newEntry(c.key);
            add(*query, numeric("y1", kOut, c.output()));
            add(*query, numeric("u1", kIn, c.input()));
            // The last two cases differ only in this setting. With saturation on overflow the
            // query loses the candidate that otherwise costs 10.
            query->setSaturation(c.querySaturation);
            ZMK_CORE::VekControl::ImplicitCandidateList candidates;
            Options opts;
            opts.trace = traced;
            opts.implicitCandidates = &candidates;
            // A candidate is not a match: the result is null either way, and the caller learns of
            // the candidate only through the list in the options.
            EXPECT_EQ(table->match(query.get(), opts), nullptr);
            // This check must stop the test, because front() on an empty list is undefined.
            ASSERT_EQ(candidates.size(), c.candidate ? 1u : 0u) << "traced " << traced;
            if (c.candidate) {
                EXPECT_EQ(candidates.front().first, c.cost);
                EXPECT_EQ(candidates.front().second, table.get());
            }
        }
    }
}

TEST_F(EntryTest, NoImplicitCandidateWhenMoreThanArgumentsFail) {
    // The cases reuse the match structure, but only name and change are read here; the expected
    // result and the reasons are fillers.
    const std::vector<MatchCase> cases = {
        {"argument count",
         [](VekEntry&, VekEntry& q) {
             q.clearArgs();
             add(q, numeric("y1", kOut, int16()));
         },
         false,
         {}},
        {"modes",
         [](VekEntry& t, VekEntry& q) {
             // The int8 input alone would be a candidate at cost 10, as in the test above. The
             // rounding conflict rules it out, since a conversion cannot settle the modes.
             t.setRoundingModes({kFloor});
             q.setRoundingModes({kCeiling});
             q.clearArgs();
             add(q, numeric("y1", kOut, int16()));
             add(q, numeric("u1", kIn, integer(true, 8)));
         },
         false,
         {}},
        {"symbolic dimensions",
         [](VekEntry& t, VekEntry& q) {
             t.clearArgs();
             q.clearArgs();
             add(t, arg<VekArgMatrix>("u1", kIn, matrixOf(int16())));
             auto symbolic = make<VekArgMatrix>("u1", kIn, matrixOf(int16()));
             symbolic->containsSymbolicDimensions(true);
             q.addConceptualArg(symbolic.get());
         },
         false,
         {}},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        MatchWorld world(c);
        // This is the mode that tolerates most in the candidate test, so an empty list below
        // cannot be put down to conversion being forbidden.
        world.table->setTypeConversionMode(VekEntry::ZMK_IMPLICIT_CONVERSION_ALWAYS_ALLOW);
        ZMK_CORE::VekControl::ImplicitCandidateList candidates;
        Options opts;
        opts.implicitCandidates = &candidates;
        EXPECT_EQ(world.table->match(world.query.get(), opts), nullptr);
        EXPECT_TRUE(candidates.empty());
    }
}

// --- Instance-specific checks and their records ------------------------------------

class CallSiteChecksTest : public EntryTest {
protected:
    void TearDown() override {
        VekEntry::setCallSiteChecks(m_saved);
        EntryTest::TearDown();
    }
    // The installed functions capture nothing and read the two static members when they are
    // called. The answers in force are therefore those of the latest call to install().
    void install(bool multiOutput, bool alignment) {
        s_multiOutput = multiOutput;
        s_alignment = alignment;
        VekEntry::CallSiteChecks checks;
        checks.multiOutputCompatible = [](VekEntry*, VekEntry*) { return s_multiOutput; };
        checks.dataAlignmentSatisfied = [](VekEntry*, VekEntry*, ZMK_CORE::VekControlImpl*) {
            return s_alignment;
        };
        m_saved = VekEntry::setCallSiteChecks(checks);
    }

    static inline bool s_multiOutput = true;
    static inline bool s_alignment = true;

private:
    VekEntry::CallSiteChecks m_saved;
};

TEST_F(CallSiteChecksTest, AlignmentIsCheckedOnlyWhenRequired) {
    // The alignment check is set to fail. The match still succeeds because a plain entry does not
    // require alignment, and the empty record, with tracing on, shows that no failure was noted.
    install(true, false);
    Entry table = newEntry("myfcn");
    Entry query = newEntry("myfcn");
    ZMK_CORE::ScopedMissTracing const tracing(true);
    EXPECT_TRUE(table->instanceSpecificMatch(query.get(), Options(), nullptr));
    EXPECT_TRUE(recorded(*table, *query).empty());
}

TEST_F(CallSiteChecksTest, AlignmentFailureIsRecorded) {
    // The validation of derived kinds sets the flag; a small derived entry
    // stands in for them.
    struct AligningEntry : VekEntry {
        AligningEntry() : VekEntry(100, "myfcn", nullptr, nullptr) { setRequiresAlignment(true); }
    };
    install(true, false);
    auto table = Ref<AligningEntry>::adopt(new AligningEntry());
    Entry query = newEntry("myfcn");
    // The failure itself does not depend on tracing, only its record does. The same call is
    // therefore made twice, and the reason appears after the second, with the switch on.
    EXPECT_FALSE(table->instanceSpecificMatch(query.get(), Options(), nullptr));
    EXPECT_TRUE(recorded(*table, *query).empty()) << "recorded without miss tracing";
    ZMK_CORE::ScopedMissTracing const tracing(true);
    EXPECT_FALSE(table->instanceSpecificMatch(query.get(), Options(), nullptr));
    EXPECT_EQ(recorded(*table, *query),
              std::vector<std::string>{"InstanceSpecificCannotAlignInput"});
    // Only the answer of the alignment check changes here. The entry still requires alignment, so
    // this shows that the requirement can be met.
    install(true, true);
    EXPECT_TRUE(table->instanceSpecificMatch(query.get(), Options(), nullptr));
}

TEST_F(CallSiteChecksTest, AlignmentReasonsMapToTheirRecords) {
    // Reasons 1 to 11 have a record each, and 3 and 5 share the same one. The values 0 and 12 lie
    // just outside that range and must record nothing.
    const std::vector<std::pair<int, const char*>> cases = {
        {1, "AlignmentOfCSCNotSupported"},
        {2, "AlignmentOfScalarIO"},
        {3, "AlignmentOfLocalNotSpecified"},
        {4, "AlignmentConflictsWithPresetVal"},
        {5, "AlignmentOfLocalNotSpecified"},
        {6, "AlignmentGreaterThanMalloc"},
        {7, "AlignmentOfStructFieldNotSpecified"},
        {8, "LowerComplexTypeAlignment"},
        {9, "AlignmentOfRootIOWithFPCNotSupported"},
        {10, "AlignmentOfRootIOWithOutSampleMain"},
        {11, "AlignmentOfAUTOSARAccessFcnVars"},
        {0, nullptr},
        {12, nullptr},
    };
    ZMK_CORE::ScopedMissTracing const tracing(true);
    for (const auto& [reason, name] : cases) {
        SCOPED_TRACE(reason);
        // A new pair for each reason keeps the records apart; on a shared pair they would pile up
        // in one list.
        Entry table = newEntry("myfcn");
        Entry query = newEntry("myfcn");
        table->reportAlignmentFailure(query.get(), reason, nullptr);
        std::vector<std::string> const expected =
            name != nullptr ? std::vector<std::string>{name} : std::vector<std::string>{};
        EXPECT_EQ(recorded(*table, *query), expected);
    }
}

TEST_F(CallSiteChecksTest, InPlaceAndOutputFailuresAreRecordedUnderMissTracing) {
    Entry table = newEntry("myfcn");
    Entry query = newEntry("myfcn");
    // With tracing off this call leaves nothing. The two calls after it, made with tracing on, add
    // to the same query's list in the order they were made.
    table->instanceSpecificFailureForCSO_IP(query.get());
    EXPECT_TRUE(recorded(*table, *query).empty());
    ZMK_CORE::ScopedMissTracing const tracing(true);
    table->instanceSpecificFailureForCSO_IP(query.get());
    table->instanceSpecificFailureForCSO_MO(query.get());
    EXPECT_EQ(
        recorded(*table, *query),
        (std::vector<std::string>{"InPlaceNotSupported", "InstanceSpecificCannotRemapOutput"}));
}

// --- Checksums and comparison ---------------------------------------------------------

// One change to an entry and whether the digest sees it.
struct ChecksumCase {
    const char* name;
    std::function<void(VekEntry&)> change;
    bool equal;
};

TEST_F(EntryTest, ChecksumSeesOnlyTheDefiningFields) {
    const std::vector<ChecksumCase> cases = {
        {"uid", [](VekEntry& e) { e.setUid("T:7"); }, true},
        {"description", [](VekEntry& e) { e.setDescription("words"); }, true},
        {"usage counts",
         [](VekEntry& e) {
             e.setUsageCount(4);
             e.setRecordedUsageCount(2);
         },
         true},
        {"trace state",
         [](VekEntry& e) {
             e.traceManager()->addHitSourceLocation("<S1>");
             e.setDoTrace(false);
         },
         true},
        {"build and hardware flags",
         [](VekEntry& e) {
             // None of these flags enters the digest, so two entries that differ only here compare
             // equal. Code that cares about them has to look at them directly.
             e.setExcludeFromBuild(false);
             e.setDoNotUse(true);
             e.setStoreFcnReturnInLocalVar(true);
             e.setInlineKorlanFcn(true);
             e.setSupportSymbolicDims(true);
             e.setKorlanCallback("cb");
             e.setInhouse(true);
         },
         true},
        {"priority", [](VekEntry& e) { e.setPriority(99); }, false},
        {"rounding order",
         [](VekEntry& e) {
             // The original holds floor and then zero. The same two modes swapped give another
             // digest, so the order of the list counts.
             e.setRoundingModes({kZero, kFloor});
         },
         false},
        {"saturation", [](VekEntry& e) { e.setSaturation(VekEntry::ZMK_WRAP_ON_OVERFLOW); }, false},
        {"AcceptExprInput", [](VekEntry& e) { e.setAcceptExprInput(false); }, false},
        {"SideEffects", [](VekEntry& e) { e.setSideEffects(true); }, false},
        {"isGenerated", [](VekEntry& e) { e.setIsGenerated(true); }, false},
        {"TypeConversionMode",
         [](VekEntry& e) { e.setTypeConversionMode(VekEntry::ZMK_IMPLICIT_CONVERSION); }, false},
        {"key", [](VekEntry& e) { e.setKeyAndUpdateEntryInfo("otherfcn"); }, false},
        {"gen callback", [](VekEntry& e) { e.setGenCallback("gen"); }, false},
        {"gen file name", [](VekEntry& e) { e.setGenFileName("gen.c"); }, false},
        {"argument type",
         [](VekEntry& e) {
             e.clearArgs();
             add(e, numeric("y1", kOut, int16()));
             // The list is rebuilt with the same names and directions, which leaves the width of
             // u1 as the only difference.
             add(e, numeric("u1", kIn, integer(true, 32)));
         },
         false},
        {"DWork argument", [](VekEntry& e) { e.addDWorkArg(numeric("w1", kIn, int16()).get()); },
         false},
        {"derived argument", [](VekEntry& e) { e.addDerivedArg("u1 + 1"); }, false},
        {"empty derived argument", [](VekEntry& e) { e.addDerivedArg(""); }, true},
        {"implementation",
         [](VekEntry& e) {
             e.setImplementation(Ref<CImplementation>::adopt(new CImplementation("impl")).get());
         },
         false},
    };
    for (const ChecksumCase& c : cases) {
        SCOPED_TRACE(c.name);
        Entry original = newEntry("myfcn");
        addInt16Signature(*original);
        original->setRoundingModes({kFloor, kZero});
        // The changed entry starts as a copy, which compares equal, so any difference found below
        // comes from the case's single change.
        Entry changed = Entry::adopt(original->getCopy());
        c.change(*changed);
        EXPECT_EQ(original->compare(changed.get()), c.equal);
        // The comparison is asked from both sides and must give the same answer.
        EXPECT_EQ(changed->compare(original.get()), c.equal);
    }
}

TEST_F(EntryTest, EmptyAndAbsentKeysGiveTheSameDigest) {
    Entry empty = newEntry("");
    Entry absent = newEntry(nullptr);
    EXPECT_TRUE(empty->compare(absent.get()));
    // The digest fills four 32-bit words.
    std::uint32_t a[4] = {};
    std::uint32_t b[4] = {};
    empty->calculateCheckSum(a);
    absent->calculateCheckSum(b);
    EXPECT_TRUE(std::equal(a, a + 4, b));
    Entry named = newEntry("myfcn");
    // The named entry overwrites the second digest and must differ from the first. Otherwise the
    // equality above could simply mean that keys are not counted.
    named->calculateCheckSum(b);
    EXPECT_FALSE(std::equal(a, a + 4, b));
}

TEST_F(EntryTest, EntryInformationTakesPartInTheDigest) {
    Entry defaultSine = newEntry("sin");
    Entry cordic = newEntry("sin");
    // Both entries have the key "sin" and the information that comes with it. Only the algorithm
    // is changed here, so the digest must look inside the information.
    setInfo(*cordic, *sineInfo(VekEntrySineInfo::ZMK_CORDIC));
    EXPECT_FALSE(defaultSine->compare(cordic.get()));
}

TEST_F(EntryTest, CompareWithNullIsABrokenInvariant) {
    CG::ScopedThrowingAssertionHandler handler;
    Entry entry = newEntry("myfcn");
    try {
        // A null entry counts as a programming error and ends in an assertion. It is not an error
        // with an identifier like those raised for bad script values.
        entry->compare(nullptr);
        FAIL() << "no assertion";
    } catch (const CG::AssertionFailure& failure) {
        EXPECT_EQ(failure.sourcePath(), "base/vekentry");
        EXPECT_EQ(failure.expression(), "e != 0");
    }
}

// --- Script text writers -------------------------------------------------------------------

TEST_F(EntryTest, RoundingModesAreWrittenInBraceForm) {
    struct Case {
        Modes modes;
        const char* text;
    };
    // The first mode decides. A list that starts with unspecified writes nothing, even with floor
    // after it, while floor followed by unspecified is written in full.
    const std::vector<Case> cases = {
        {{}, ""},
        {{kUnspecified}, ""},
        {{kUnspecified, kFloor}, ""},
        {{kFloor}, "{ ...\n                'ZMK_ROUND_FLOOR'}"},
        {{kFloor, kZero},
         "{ ...\n                'ZMK_ROUND_FLOOR', ...\n                'ZMK_ROUND_ZERO'}"},
        {{kFloor, kUnspecified},
         "{ ...\n                'ZMK_ROUND_FLOOR', ...\n                'ZMK_ROUND_UNSPECIFIED'}"},
    };
    for (const Case& c : cases) {
        Entry entry = newEntry("myfcn");
        entry->setRoundingModes(c.modes);
        std::string out;
        entry->serializeRoundingModes(out);
        EXPECT_EQ(out, c.text);
    }
    Entry entry = newEntry("myfcn");
    entry->setRoundingModes({kFloor, kNearest});
    // This form is a plain list joined by commas, without the braces and quotes of the script
    // form.
    EXPECT_EQ(entry->getRoundingAsString(), "ZMK_ROUND_FLOOR, ZMK_ROUND_NEAREST");
}

TEST_F(EntryTest, TextListsAreWrittenInBraceFormWithQuotesDoubled) {
    StringVector texts;
    texts.addElement("a.h");
    texts.addElement("it's.h");
    std::string out;
    VekEntry::serializeStringVector(out, &texts);
    EXPECT_EQ(out, "{ ...\n                'a.h', ...\n                'it''s.h'}");
    // The writers append to the text they are given, which is why it is emptied here and why the
    // two booleans below run together.
    out.clear();
    VekEntry::serializeBoolean(out, true);
    VekEntry::serializeBoolean(out, false);
    EXPECT_EQ(out, "truefalse");
}

TEST_F(EntryTest, BaseEntryWritesNoScriptOfItsOwn) {
    Entry entry = newEntry("myfcn");
    // A plain entry gives a null pointer, not an empty text, so callers must check before building
    // a string from the result. Derived kinds such as customizations do return a script.
    EXPECT_EQ(entry->serialize(), nullptr);
    std::string out;
    entry->serializeProperties(out);
    entry->serializeDerivedProperties(out);
    entry->serializeEntryName(out);
    EXPECT_EQ(out, "");
    EXPECT_EQ(entry->getConceptualSpec(true), "");
    EXPECT_TRUE(entry->getConceptualPreview().empty());
}

// --- Scripting properties -------------------------------------------------------------------

TEST_F(EntryTest, RoundingModesPropertyKeepsTheListOnAFailedSet) {
    Entry entry = newEntry("myfcn");
    entry->setRoundingModes({kFloor});
    auto raised = raisedBy([&] {
        HostValue notCell(qvCreateDoubleScalar(1));
        entry->setRoundingModesProp(notCell.get());
    });
    EXPECT_EQ(raised.identifier, "Ferrovane:vek:RoundingModesUsage");
    raised = raisedBy([&] {
        // The first name is valid and the second is not. If the setter stored modes as it
        // converted them, zero would already have replaced floor; the check below shows that the
        // list is exchanged only when all names are good.
        HostValue bad(qvCreateArray(
            qvArray::cellRow({qvArray::string("ZMK_ROUND_ZERO"), qvArray::string("NOPE")})));
        entry->setRoundingModesProp(bad.get());
    });
    EXPECT_EQ(raised.identifier, "Ferrovane:vek:InvalidPropertyValue");
    EXPECT_EQ(entry->getRoundingModes(), Modes{kFloor});

    HostValue good(qvCreateArray(
        qvArray::cellRow({qvArray::string("ZMK_ROUND_ZERO"), qvArray::string("ZMK_ROUND_CONV")})));
    entry->setRoundingModesProp(good.get());
    EXPECT_EQ(entry->getRoundingModes(), (Modes{kZero, VekEntry::ZMK_ROUND_CONV}));
    HostValue back(entry->getRoundingModesProp());
    ASSERT_TRUE(back->isCell());
    EXPECT_EQ(back->numel(), 2u);
}

TEST_F(EntryTest, SetAndGetGoThroughTheScriptingClass) {
    Entry entry = newEntry("myfcn");
    HostValue priority(qvCreateDoubleScalar(42));
    entry->set("Priority", priority.get());
    EXPECT_EQ(entry->getPriority(), 42);
    HostValue read(entry->get("Priority"));
    EXPECT_EQ(qvGetScalar(read.get()), 42);
    EXPECT_TRUE(entry->isValidProperty("Key"));
    EXPECT_FALSE(entry->isValidProperty("NoSuchProp"));
    // The error carries the unknown name as its argument, so a script learns which property was
    // meant.
    auto raised = raisedBy([&] { entry->set("NoSuchProp", priority.get()); });
    EXPECT_EQ(raised.identifier, "Ferrovane:vek:VekInvalidProperty");
    EXPECT_EQ(raised.arguments, std::vector<std::string>{"NoSuchProp"});
    raised = raisedBy([&] { HostValue(entry->get("NoSuchProp")); });
    EXPECT_EQ(raised.identifier, "Ferrovane:vek:VekInvalidProperty");
    // A user error on the way comes back as an invalid property value.
    HostValue notCell(qvCreateDoubleScalar(1));
    // Called directly, the property setter reports RoundingModesUsage for this same value. Going
    // through set() replaces that identifier with the general one.
    raised = raisedBy([&] { entry->set("RoundingModes", notCell.get()); });
    EXPECT_EQ(raised.identifier, "Ferrovane:vek:InvalidPropertyValue");
    HostValue key(qvCreateString("cexp"));
    // Setting the key by property name also renews the information: the entry began with a key
    // that had none and now has some.
    entry->set("Key", key.get());
    EXPECT_STREQ(entry->getKey(), "cexp");
    EXPECT_NE(entry->getEntryInfo(), nullptr);
}

TEST_F(EntryTest, EntryInfoPropertyTakesItsOwnReference) {
    Entry entry = newEntry("sin");
    VekEntryInfo* held = entry->getEntryInfo();
    ASSERT_NE(held, nullptr);
    // Setting the held information again must not free it.
    HostValue same(entry->getEntryInfoProp());
    // The value wraps the object the entry already holds. The setter must take its reference
    // before dropping the old one, and after the reset below the information has to live on
    // through the entry.
    entry->setEntryInfoProp(same.get());
    same.reset();
    ASSERT_EQ(entry->getEntryInfo(), held);
    EXPECT_EQ(held->getInfoId(), VekEntryInfo::Sine);
    HostValue empty(qvCreateDoubleMatrix(0, 0));
    // An empty array is accepted but changes nothing, so it is no way to clear the information.
    entry->setEntryInfoProp(empty.get());
    EXPECT_EQ(entry->getEntryInfo(), held);
    HostValue wrong(qvCreateDoubleScalar(1));
    auto raised = raisedBy([&] { entry->setEntryInfoProp(wrong.get()); });
    EXPECT_EQ(raised.identifier, "Ferrovane:vek:InvalidParamInfoType");
}

TEST_F(EntryTest, TraceManagerPropertyHoldsTheNewManager) {
    Entry entry = newEntry("myfcn");
    auto manager = Ref<VekTraceManager>::adopt(new VekTraceManager());
    HostValue value(ivra::omCreateIVRAScalar(manager->getCOSI()));
    entry->setTraceManagerProp(value.get());
    // With the script value and the local reference both gone, only the entry can keep the manager
    // alive for the call below.
    value.reset();
    manager.reset();
    ASSERT_NE(entry->traceManager(), nullptr);
    entry->traceManager()->addHitSourceLocation("<S2>");
    HostValue wrong(qvCreateDoubleScalar(1));
    auto raised = raisedBy([&] { entry->setTraceManagerProp(wrong.get()); });
    EXPECT_EQ(raised.identifier, "Ferrovane:vek:EntryInvalidParameterTraceMgrType");
}

TEST_F(EntryTest, ConceptualArgsPropertyReplacesTheList) {
    Entry source = newEntry("myfcn");
    addInt16Signature(*source);
    HostValue args(source->getConceptualArgsProp());
    ASSERT_NE(args, nullptr);
    EXPECT_EQ(args->numel(), 2u);
    Entry target = newEntry("myfcn");
    target->setConceptualArgsProp(args.get());
    ASSERT_EQ(target->getConceptualArgs().size(), 2u);
    // The addresses are equal: the property shares the argument objects between the two entries. A
    // change made through one entry shows in the other, unlike after getCopy().
    EXPECT_EQ(target->getConceptualArgAtIndex(0), source->getConceptualArgAtIndex(0));
    HostValue wrong(qvCreateDoubleScalar(1));
    auto raised = raisedBy([&] { target->setConceptualArgsProp(wrong.get()); });
    EXPECT_EQ(raised.identifier, "Ferrovane:vek:EntryInvalidParameterArgType");
    // The refused value leaves both earlier arguments in place, so the type is checked before the
    // list is replaced.
    EXPECT_EQ(target->getConceptualArgs().size(), 2u);
}

TEST_F(EntryTest, ArgumentListsTheHostCannotJoinRaiseVertcatFailed) {
    Entry entry = newEntry("myfcn");
    addInt16Signature(*entry);
    Entry single = newEntry("myfcn");
    add(*single, numeric("u1", kIn, int16()));
    const tvsvScopedHostFunction failing(
        "vertcat", [](int, const std::vector<qvArray>&) -> std::vector<qvArray> {
            throw std::runtime_error("cannot join");
        });
    auto raised = raisedBy([&] { HostValue(entry->getConceptualArgsProp()); });
    EXPECT_EQ(raised.identifier, "Ferrovane:vek:vertcatFailed");
    // One argument needs no joining.
    HostValue one(single->getConceptualArgsProp());
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->numel(), 1u);
}

TEST_F(EntryTest, ImplementationPropertyTakesOnlyImplementations) {
    Entry entry = newEntry("myfcn");
    auto implementation = Ref<CImplementation>::adopt(new CImplementation("my_fcn"));
    HostValue value(ivra::omCreateIVRAScalar(implementation->getCOSI()));
    entry->setImplementationProp(value.get());
    ASSERT_EQ(entry->getImplementation(), implementation.get());

    // A trace manager is a genuine scripting object, just of another class. It shows that the
    // setter checks the class and does not stop at "is an object".
    auto manager = Ref<VekTraceManager>::adopt(new VekTraceManager());
    HostValue otherObject(ivra::omCreateIVRAScalar(manager->getCOSI()));
    HostValue number(qvCreateDoubleScalar(1));
    HostValue text(qvCreateString("my_fcn"));
    struct Case {
        const char* what;
        qvArray* value;
    } const cases[] = {
        {"no value", nullptr},
        {"a number", number.get()},
        {"a text", text.get()},
        {"an object of another class", otherObject.get()},
    };
    for (const Case& c : cases) {
        auto raised = raisedBy([&] { entry->setImplementationProp(c.value); });
        EXPECT_EQ(raised.identifier, "Ferrovane:vek:EntryInvalidParameterImplType") << c.what;
        // Every refusal, the null value included, must leave the earlier implementation in place.
        EXPECT_EQ(entry->getImplementation(), implementation.get()) << c.what;
    }
}

TEST_F(EntryTest, ImplementationArgumentsAreRegisteredByNameAndNeedAType) {
    Entry entry = newEntry("myfcn");
    auto implementation = Ref<CImplementation>::adopt(new CImplementation("my_fcn"));
    Ref<VekArg> named = numeric("u1", kIn, int16());
    implementation->addArgument(named.get());
    entry->addImplArgsInfo(implementation.get());
    // The entry registers the implementation's own argument and not a copy. A name that was never
    // registered gives null.
    EXPECT_EQ(entry->getImplArgsInfo("u1"), named.get());
    EXPECT_EQ(entry->getImplArgsInfo("u2"), nullptr);

    struct Case {
        const char* what;
        const char* name;
        bool typed;
        const char* raised;
    } const cases[] = {
        {"no name", nullptr, true, "Ferrovane:vek:EmptyImplArgName"},
        {"no type", "u2", false, "Ferrovane:vek:NULLVekArgBaseType"},
        {"neither: the name is asked first", nullptr, false, "Ferrovane:vek:EmptyImplArgName"},
    };
    for (const Case& c : cases) {
        auto faulty = Ref<CImplementation>::adopt(new CImplementation("my_fcn"));
        Ref<VekArg> argument =
            numeric(c.name, kIn, c.typed ? int16() : static_cast<Type*>(nullptr));
        // Confirms that the helper built an argument with or without a type as the case asks, so
        // the identifier below can be traced to the intended gap.
        ASSERT_EQ(argument->getType() != nullptr, c.typed) << c.what;
        faulty->addArgument(argument.get());
        auto raised = raisedBy([&] { entry->addImplArgsInfo(faulty.get()); });
        EXPECT_EQ(raised.identifier, c.raised) << c.what;
    }
}

TEST_F(EntryTest, DerivedArgumentsTakeTextsOnly) {
    Entry entry = newEntry("myfcn");
    HostValue one(qvCreateString("u1*2"));
    entry->addDerivedArgMethod(one.get());
    HostValue cell(qvCreateArray(qvArray::cellRow({qvArray::string("a"), qvArray::string("b")})));
    // A cell adds each of its texts in order behind those already there, which gives three in all.
    entry->addDerivedArgMethod(cell.get());
    EXPECT_EQ(entry->getDerivedArgs(), (std::vector<std::string>{"u1*2", "a", "b"}));
    HostValue number(qvCreateDoubleScalar(1));
    EXPECT_EQ(raisedBy([&] { entry->addDerivedArgMethod(number.get()); }).identifier,
              "Ferrovane:vek:InvalidDerivedParamExpr");
    // For the same number the property setter raises an identifier of its own, which separates
    // "not a cell" from "not a text".
    EXPECT_EQ(raisedBy([&] { entry->setDerivedArgsProp(number.get()); }).identifier,
              "Ferrovane:vek:InvalidDerivedParamExprCell");
    // The first element is fine and the second is a number. The whole cell is refused, and the
    // three arguments from before remain.
    HostValue mixed(
        qvCreateArray(qvArray::cellRow({qvArray::string("a"), qvArray::doubleScalar(1)})));
    EXPECT_EQ(raisedBy([&] { entry->setDerivedArgsProp(mixed.get()); }).identifier,
              "Ferrovane:vek:InvalidDerivedParamExpr");
    EXPECT_EQ(entry->getDerivedArgs().size(), 3u);
}

TEST_F(EntryTest, CopyMethodHandsTheCopyToTheScript) {
    Entry entry = newEntry("myfcn");
    addInt16Signature(*entry);
    HostValue copy(entry->getCopyMethod());
    ASSERT_NE(copy, nullptr);
    ivra::COSInterface* peer = ivra::omGetArrayElement(copy.get(), 0);
    ASSERT_NE(peer, nullptr);
    // The script value must be the sole owner. A count of 2 would mean that the reference from
    // creating the copy was never given up, and the copy would outlive the script's value.
    EXPECT_EQ(peer->getReferenceCount(), 1); // the array's alone
    EXPECT_TRUE(entry->compareMethod(copy.get()));
}

TEST_F(EntryTest, MissRecordsFromScriptsJoinTheQuerysList) {
    Entry entry = newEntry("myfcn");
    Entry query = newEntry("myfcn");
    auto reason = Ref<MoxMissInfo>::adopt(new MoxMissInfo(MoxMissInfo::Custom));
    HostValue queryValue(ivra::omCreateIVRAScalar(query->getCOSI()));
    HostValue reasonValue(ivra::omCreateIVRAScalar(reason->getCOSI()));
    entry->addToMissTraceMethod(queryValue.get(), reasonValue.get());
    // The fixture has miss tracing switched off, and the record is made all the same: reasons
    // added by a script do not depend on that switch.
    EXPECT_EQ(recorded(*entry, *query), std::vector<std::string>{"Custom"});
    EXPECT_EQ(raisedBy([&] {
                  // The reason is passed where the query belongs. The first value must hold an
                  // entry, and any scripting object will not do.
                  entry->addToMissTraceMethod(reasonValue.get(), reasonValue.get());
              }).identifier,
              "Ferrovane:vek:EntryInvalidParameterArgType");
}

TEST_F(EntryTest, CustomClassPropertiesFollowTheOtherEntrysObject) {
    // The script class below names ZMK.VekEntry as its superclass, so that class has to exist
    // first.
    ZMK_CORE::VekEntryCOS::ensureClass();
    ivra::ScriptClassDefinition definition;
    definition.name = "TestScript.MyEntry";
    definition.superclasses = {"ZMK.VekEntry"};
    definition.properties = {{"Note", qvArray::string("fresh")}};
    ivra::defineScriptClass(definition);
    {
        // Both objects live in the inner block, so they are gone before the class is removed at
        // the end.
        qvArray const from = ivra::createObject("TestScript.MyEntry");
        qvArray const to = ivra::createObject("TestScript.MyEntry");
        ivra::setProperty(from, "Note", qvArray::string("used"));
        VekEntry* source =
            ZMK_CORE::VekEntryCOS::findBoundObject(ivra::omGetArrayElement(&from, 0));
        VekEntry* target = ZMK_CORE::VekEntryCOS::findBoundObject(ivra::omGetArrayElement(&to, 0));
        ASSERT_NE(source, nullptr);
        ASSERT_NE(target, nullptr);
        source->setPriority(7);
        // Only properties that the script class adds are carried over: Note changes from "fresh"
        // to "used", while the priority of 7 stays with the source.
        target->setCustomClassProps(*source);
        EXPECT_EQ(ivra::getProperty(to, "Note").toString(), "used");
        EXPECT_EQ(target->getPriority(), 100); // bound properties are the entry's own
    }
    ivra::removeScriptClass("TestScript.MyEntry");
}

TEST_F(EntryTest, PointerOutputsOfACImplementationHaveSideEffects) {
    Entry entry = newEntry("myfcn");
    auto implementation = Ref<CImplementation>::adopt(new CImplementation("impl"));
    implementation->addArgument(make<VekArgNumeric>("u1", kIn, int16()).get());
    entry->setImplementation(implementation.get());
    EXPECT_FALSE(entry->getSideEffects());
    // The argument is added after the entry has received the implementation, and the next answer
    // changes with it. The side effects are therefore worked out on each call and not fixed when
    // the implementation is set.
    implementation->addArgument(
        make<ZMK_CORE::VekArgPointer>("y1", kOut, pointerTo(int16())).get());
    EXPECT_TRUE(entry->getSideEffects());
    // The stored property stays false, so the worked-out answer is not written back. Code that
    // needs the effective value must call getSideEffects().
    EXPECT_FALSE(entry->getSideEffectsProperty());
}

} // namespace
