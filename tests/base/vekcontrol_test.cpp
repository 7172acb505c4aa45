/*
 * Tests VekControl as an object with state: its defaults, options, marking for the target,
 * per-build reset and copies. Lookups go through query objects that the control hands out and
 * reuses, and their hits and misses are remembered until a reset or a change of the target drops
 * them. Marking of the entries becomes stale when a table is registered or the target changes, and
 * resetUsageCounts brings it up to date. Many tests therefore register tables, reset, look
 * something up and then watch what one further step throws away.
 */
#include "base/vekcontroltestsupport.h"

#include "base/csocache.h"
#include "base/dataalignment.h"
#include "base/targetcharacteristics.h"
#include "base/vekmisstracing.h"
#include "base/vektracemanager.h"

#include <libquor/diag.h>
#include <libvox/vox.h>
#include <ondo/ctx.h>

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

namespace {

using namespace control_test;
using ZMK_CORE::DataAlignment;
using ZMK_CORE::TargetCharacteristics;

class VekControlStateTest : public ControlTest {};

// --- A new control ------------------------------------------------------------------------

TEST(VekControlNew, StartsEmptyWithTheControlDefaults) {
    // No widths are set yet, so they print as zeros. With no tables to mark either, the control
    // already counts as marked for its target.
    VekControl fresh;
    EXPECT_STREQ(fresh.getTargetHWWordLengths(), "0,0,0,0");
    EXPECT_TRUE(fresh.getSupportNonFinite());
    EXPECT_STREQ(fresh.getTargetLangStdVek(), "ANSI_C");
    EXPECT_EQ(fresh.getOptions().language, "c");
    EXPECT_STREQ(fresh.getCurrentHWDevice(), "");
    EXPECT_EQ(fresh.getLoadedLibrary(), nullptr);
    EXPECT_TRUE(fresh.getWSPSupported());
    EXPECT_FALSE(fresh.getRecording());
    EXPECT_TRUE(fresh.requiresCAOSearch());
    EXPECT_TRUE(fresh.requiresCBOSearch());
    EXPECT_FALSE(fresh.requiresAlignment());
    EXPECT_EQ(fresh.getTargetCharacteristics(), nullptr);
    EXPECT_EQ(fresh.getTargetCharacteristicsProp(), nullptr);
    EXPECT_TRUE(fresh.fcnXformNotSupported("strcpy"));
    EXPECT_FALSE(fresh.fcnXformNotSupported("memcpy"));
    EXPECT_TRUE(fresh.entriesHaveBeenMarkedForTgtCompatibility());
}

TEST(VekControlNew, OwnsAContextWithTheLibraryWidthsAndACallSiteCache) {
    VekControl fresh;
    CG_Ctx* ctx = fresh.impl()->getCGCtx();
    ASSERT_NE(ctx, nullptr);
    // The context does not start from the zero widths of the control's options but with usable
    // ones of its own, for both the embedded and the current hardware.
    EXPECT_EQ(ctx->getEmbeddedHWWordLengths(), (CG::WordLengths{8, 16, 32, 64, 64}));
    EXPECT_EQ(ctx->getCurrentHWWordLengths(), (CG::WordLengths{8, 16, 32, 64, 64}));
    EXPECT_NE(fresh.impl()->getCsoCache(), nullptr);
}

TEST(VekControlNew, ItsContextPrintsThroughTheHostAndEndsOnAFatalError) {
    VekControl fresh;
    CG_Ctx* ctx = fresh.impl()->getCGCtx();
    {
        // The capture is limited to this block, so that it is gone before the fatal exit is tried.
        voxPrintCapture printed;
        ctx->printf("%s %d", "widths", 8);
        EXPECT_EQ(printed.text(), "widths 8");
    }
    // Turns the end of the process into an exception that the test can catch. Without it,
    // fatalExit would take the whole test run down.
    quor::diag::ScopedTerminateHandler throwing;
    try {
        ctx->fatalExit(7);
        FAIL() << "the fatal exit returned";
    } catch (const quor::diag::TerminateCalled& ended) {
        EXPECT_EQ(ended.text(), "Fatal error, status = 7");
    }
}

TEST(VekControlNew, HasAnInterfaceOverItselfThatGoesWithIt) {
    // The class of the interfaces exists from the first control on.
    delete new VekControl();
    // The count is shared by all controls, so the checks below compare with this value and do not
    // expect zero.
    const std::size_t before = HKInterface::getLiveCount();
    {
        VekControl fresh;
        ASSERT_NE(fresh.getHKI(), nullptr);
        EXPECT_EQ(fresh.getHKI()->getObject(), &fresh);
        EXPECT_EQ(HKInterface::getLiveCount(), before + 1);
    }
    EXPECT_EQ(HKInterface::getLiveCount(), before);
}

// Giving back the host's only reference must not destroy the control, which is a local object here
// and would then be destroyed twice.
TEST(VekControlNew, TheHostsReferencesLeaveTheControlToItsOwner) {
    VekControl fresh;
    HKInterface* hki = fresh.getHKI();
    hki->getReference();
    hki->freeReference();
    EXPECT_EQ(fresh.getHKI()->getObject(), &fresh);
}

TEST(VekControlNew, AnInterfaceHeldByTheHostForgetsTheControlThatWent) {
    HKInterface* hki = nullptr;
    {
        VekControl fresh;
        hki = fresh.getHKI();
        // This reference keeps the interface alive beyond the control. After the block it must
        // answer null instead of pointing to the dead control, and it lives until the reference is
        // given back at the end.
        hki->getReference();
    }
    EXPECT_EQ(hki->getObject(), nullptr);
    hki->freeReference();
}

TEST(VekControlNew, TheBindingsMayMakeTheInterface) {
    // Being static, the variable can be used in the lambda without a capture, so the lambda still
    // converts to a plain function pointer.
    static VekControl* seen = nullptr;
    VekControl::HKIFactory previous = VekControl::setHKIFactory([](VekControl* control) {
        seen = control;
        return new HKInterface(control, nullptr);
    });
    {
        VekControl fresh;
        EXPECT_EQ(seen, &fresh);
        EXPECT_EQ(fresh.getHKI()->getDatabaseClass(), nullptr);
    }
    // Puts the earlier factory back for the tests that follow. The setter returns the factory it
    // replaces, here the one from this test, hence the check against null.
    EXPECT_NE(VekControl::setHKIFactory(previous), nullptr);
}

TEST(VekControlNames, VersionAndClassNames) {
    EXPECT_STREQ(VekControl::getVersionNumberString(), "1.0");
    EXPECT_STREQ(VekControl::getKorlanClassName(), "VekControl");
    EXPECT_STREQ(VekControl::getKorlanPackageClassName(), "ZMK.VekControl");
    EXPECT_EQ(VekControl::vekIntrinsicFromString("sin").value(), 146);
    // An unknown key gives an empty result and not an error, so callers have to check before they
    // take the value.
    EXPECT_TRUE(VekControl::vekIntrinsicFromString("no such key").isNone());
}

// --- Word-length text -----------------------------------------------------------------------

struct WordLengthCase {
    // The last width is the one of long long. It appears in the text only if long long is
    // supported: 8, 16, 32, 32, 64 prints as "8,16,32,32,64" with it and as "8,16,32,32" without.
    int widths[5];
    bool longLong;
    const char* text;
};

// Prints the fields, not the bytes (whose padding is never set).
void PrintTo(const WordLengthCase& c, std::ostream* os) {
    *os << "{widths " << ::testing::PrintToString(c.widths) << ", long long " << c.longLong
        << ", text " << ::testing::PrintToString(c.text) << "}";
}

class WordLengthTextTest : public ControlTest,
                           public ::testing::WithParamInterface<WordLengthCase> {};

TEST_P(WordLengthTextTest, JoinsTheWidthsAndLongLongOnlyWhenSupported) {
    const WordLengthCase& c = GetParam();
    setWidths(*control, c.widths[0], c.widths[1], c.widths[2], c.widths[3], c.widths[4],
              c.longLong);
    EXPECT_STREQ(control->getTargetHWWordLengths(), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, WordLengthTextTest,
    ::testing::Values(WordLengthCase{{8, 16, 32, 32, 64}, true, "8,16,32,32,64"},
                      WordLengthCase{{8, 16, 32, 32, 64}, false, "8,16,32,32"},
                      WordLengthCase{{8, 16, 32, 64, 64}, false, "8,16,32,64"},
                      WordLengthCase{{16, 16, 16, 32, 64}, true, "16,16,16,32,64"},
                      WordLengthCase{{0, 0, 0, 0, 0}, true, "0,0,0,0,0"}));

// --- Options ----------------------------------------------------------------------------------

// Which fields count as a change of the target: a change drops the
// canonical query objects, any other field is only stored.
struct OptionChangeCase {
    const char* field;
    // A plain function pointer, so the lambdas in the table must not capture anything. Each
    // changes one field, which ties the outcome to that field alone.
    void (*change)(VekControl::Options_tag&);
    bool targetChanges;
};

class OptionChangeTest : public ControlTest,
                         public ::testing::WithParamInterface<OptionChangeCase> {};

TEST_P(OptionChangeTest, OnlyWidthsLongLongAndNonFiniteChangeTheTarget) {
    // Brings the control into the marked state, so that a lost mark further down can only come
    // from the change of options.
    control->resetUsageCounts();
    // The reference has to be held until the comparison. If the first query were freed, a new one
    // could be given the same address and would look like the old one.
    PeerRef<VekEntry> before = query("sin", "double");
    ASSERT_TRUE(control->entriesHaveBeenMarkedForTgtCompatibility());

    // Starts from the current options, so all the other fields stay equal and do not count as a
    // change.
    VekControl::Options_tag options = control->getOptions();
    GetParam().change(options);
    control->setOptions(options);

    PeerRef<VekEntry> after = query("sin", "double");
    // For an unchanged target, the same name and type give back the same object. Once the target
    // changes, a new object is built and the marking is stale as well.
    EXPECT_EQ(after.get() != before.get(), GetParam().targetChanges) << GetParam().field;
    EXPECT_EQ(control->entriesHaveBeenMarkedForTgtCompatibility(), !GetParam().targetChanges)
        << GetParam().field;
}

INSTANTIATE_TEST_SUITE_P(
    Fields, OptionChangeTest,
    ::testing::Values(
        OptionChangeCase{"char", [](VekControl::Options_tag& o) { o.charBits = 16; }, true},
        OptionChangeCase{"short", [](VekControl::Options_tag& o) { o.shortBits = 32; }, true},
        OptionChangeCase{"int", [](VekControl::Options_tag& o) { o.intBits = 16; }, true},
        OptionChangeCase{"long", [](VekControl::Options_tag& o) { o.longBits = 32; }, true},
        OptionChangeCase{"long long", [](VekControl::Options_tag& o) { o.longLongBits = 32; },
                         true},
        OptionChangeCase{"long long supported",
                         [](VekControl::Options_tag& o) { o.longLongSupported = true; }, true},
        OptionChangeCase{"non-finite",
                         [](VekControl::Options_tag& o) { o.supportNonFinite = false; }, true},
        OptionChangeCase{"language", [](VekControl::Options_tag& o) { o.language = "c++"; }, false},
        OptionChangeCase{"standard",
                         [](VekControl::Options_tag& o) { o.languageStandard = "ISO_C"; }, false},
        OptionChangeCase{"trace", [](VekControl::Options_tag& o) { o.trace = true; }, false},
        OptionChangeCase{"device", [](VekControl::Options_tag& o) { o.currentHWDevice = "ARM"; },
                         false},
        OptionChangeCase{"further width 1", [](VekControl::Options_tag& o) { o.furtherWidth1 = 8; },
                         false},
        OptionChangeCase{"further width 2", [](VekControl::Options_tag& o) { o.furtherWidth2 = 8; },
                         false},
        OptionChangeCase{"further flag", [](VekControl::Options_tag& o) { o.furtherFlag = true; },
                         false}));

TEST_F(VekControlStateTest, NewWidthsRenewTheWordLengthsOfTheOwnContext) {
    // One call has to update both sets of widths in the control's own context, not just the stored
    // options.
    setWidths(*control, 16, 16, 16, 32, 32);
    CG_Ctx* ctx = impl().getCGCtx();
    EXPECT_EQ(ctx->getEmbeddedHWWordLengths(), (CG::WordLengths{16, 16, 16, 32, 32}));
    EXPECT_EQ(ctx->getCurrentHWWordLengths(), (CG::WordLengths{16, 16, 16, 32, 32}));
}

TEST_F(VekControlStateTest, SetOptionsStoresEveryField) {
    VekControl::Options_tag options = control->getOptions();
    options.language = "c++";
    options.languageStandard = "ISO_C++";
    options.currentHWDevice = "Intel->x86-64";
    options.recordHitSourceLocations = true;
    options.korlanCoder = true;
    control->setOptions(options);
    EXPECT_EQ(control->getOptions().language, "c++");
    EXPECT_STREQ(control->getTargetLangStdVek(), "ISO_C++");
    EXPECT_STREQ(control->getCurrentHWDevice(), "Intel->x86-64");
    EXPECT_TRUE(control->getOptions().recordHitSourceLocations);
    EXPECT_TRUE(control->korlanCoder());
    // The caller's candidate list never reaches the control.
    VekControl::ImplicitCandidateList list;
    options.implicitCandidates = &list;
    control->setOptions(options);
    // The list is a local object of the caller, so a stored pointer to it would dangle after the
    // caller returns. The control keeps null in its place.
    EXPECT_EQ(control->getOptions().implicitCandidates, nullptr);
}

TEST_F(VekControlStateTest, TheNonFiniteSwitchTakesPartInTheChangeRule) {
    control->resetUsageCounts();
    PeerRef<VekEntry> before = query("sin", "double");
    // The separate setter must have the same effects as a change through setOptions: the marking
    // becomes stale and the old query objects are dropped.
    control->setSupportNonFinite(false);
    EXPECT_FALSE(control->getSupportNonFinite());
    EXPECT_FALSE(control->entriesHaveBeenMarkedForTgtCompatibility());
    EXPECT_NE(query("sin", "double").get(), before.get());
}

TEST_F(VekControlStateTest, FlagsAreStored) {
    control->trace(true);
    EXPECT_TRUE(control->trace());
    control->korlanCoder(true);
    EXPECT_TRUE(control->korlanCoder());
    control->setInlineUtil(true);
    EXPECT_TRUE(control->getInlineUtil());
    control->setOverrideInline(true);
    EXPECT_TRUE(control->getOverrideInline());
    control->skipAlignmentCheck(true);
    EXPECT_TRUE(control->skipAlignmentCheck());
    control->setWSPSupported(false);
    EXPECT_FALSE(control->getWSPSupported());
    control->setTargetLangStdVek("ISO_C");
    EXPECT_STREQ(control->getTargetLangStdVek(), "ISO_C");
    // Null is stored as an empty text for the language standard, but stays null for the loaded
    // library. Callers can thus tell that no library is loaded, and have to check for null.
    control->setTargetLangStdVek(nullptr);
    EXPECT_STREQ(control->getTargetLangStdVek(), "");
    control->setLoadedLibrary("Lib");
    EXPECT_STREQ(control->getLoadedLibrary(), "Lib");
    control->setLoadedLibrary(nullptr);
    EXPECT_EQ(control->getLoadedLibrary(), nullptr);
}

TEST_F(VekControlStateTest, SwitchingRecordingOnResetsTheRecordedCountsOnlyTheFirstTime) {
    PeerRef<VekTable> table = makeTable("T");
    VekEntry* sine = addFunction(*table, "sin", "double", "my_sin", "my_sin.h");
    control->registerTable(table.get());
    control->resetUsageCounts();
    lookup("sin", "double");

    // The 5 is planted by hand, so it shows clearly whether the next call has cleared the count.
    sine->setRecordedUsageCount(5);
    control->setRecording(true);
    EXPECT_TRUE(control->getRecording());
    EXPECT_EQ(sine->getRecordedUsageCount(), 0);

    // Recording is already on, so this call must not wipe counts that are being collected. The
    // planted 5 survives.
    sine->setRecordedUsageCount(5);
    control->setRecording(true);
    EXPECT_EQ(sine->getRecordedUsageCount(), 5);

    // Going through off starts a new recording, and the switch back on clears the count again.
    control->setRecording(false);
    control->setRecording(true);
    EXPECT_EQ(sine->getRecordedUsageCount(), 0);
}

// --- Marking for the target -----------------------------------------------------------------

TEST_F(VekControlStateTest, MarkingFollowsTablesWidthsAndResets) {
    // This reset gives a known marked state before the table arrives, so the table alone is what
    // makes the marking stale.
    control->resetUsageCounts();
    EXPECT_TRUE(control->entriesHaveBeenMarkedForTgtCompatibility());

    PeerRef<VekTable> table = makeTable("T");
    addFunction(*table, "sin", "double", "my_sin", "my_sin.h");
    control->registerTable(table.get());
    EXPECT_FALSE(control->entriesHaveBeenMarkedForTgtCompatibility());

    control->resetUsageCounts();
    EXPECT_TRUE(control->entriesHaveBeenMarkedForTgtCompatibility());

    // Only int differs here, 16 bits in place of 32, and that is enough to make the marking stale.
    setWidths(*control, 8, 16, 16, 32, 64);
    EXPECT_FALSE(control->entriesHaveBeenMarkedForTgtCompatibility());
    // Back to the widths it was marked for.
    setWidths(*control, 8, 16, 32, 64, 64);
    // The control compares with the widths of the last marking and does not just keep a flag.
    // Returning to 8, 16, 32, 64, 64 makes the old marks valid again without another reset.
    EXPECT_TRUE(control->entriesHaveBeenMarkedForTgtCompatibility());
}

TEST_F(VekControlStateTest, TheResetMarksEntriesThatNeedLongLongAsUnusable) {
    PeerRef<VekTable> table = makeTable("T");
    VekEntry* wide = addFunction(*table, "abs", "int64", "abs64", "abs64.h");
    control->registerTable(table.get());
    // With long at 32 bits and long long not supported, this target has no 64-bit integer, so an
    // entry for int64 cannot be called.
    setWidths(*control, 8, 16, 32, 32, 64, false);
    control->resetUsageCounts();
    EXPECT_TRUE(wide->getDoNotUse());
    setWidths(*control, 8, 16, 32, 32, 64, true);
    // The flag is worked out anew at each marking and can be cleared again. With long long
    // supported at 64 bits, the same entry becomes usable.
    control->resetUsageCounts();
    EXPECT_FALSE(wide->getDoNotUse());
}

TEST_F(VekControlStateTest, TheResetRebuildsComplexAlignmentsWhenMarking) {
    PeerRef<TargetCharacteristics> characteristics =
        PeerRef<TargetCharacteristics>::adopt(new TargetCharacteristics());
    PeerRef<DataAlignment> alignment = PeerRef<DataAlignment>::adopt(new DataAlignment());
    // The alignment is given for the unsized complex integer, whose real size depends on the
    // target.
    alignment->addComplexTypeAlignment("cinteger", 8);
    characteristics->setDataAlignment(alignment.get());
    control->setTargetCharacteristics(characteristics.get());
    setWidths(*control, 8, 16, 32, 64, 64);
    PeerRef<VekTable> table = makeTable("T");
    // Registering a table, even an empty one, makes the marking stale, so the reset below has
    // marking to do.
    control->registerTable(table.get());
    // Until the marking has run, the sized name is unknown and yields -1. Afterwards int32 shares
    // the value 8, because int has 32 bits on this target.
    EXPECT_EQ(control->getComplexTypeAlignment("int32"), -1);
    control->resetUsageCounts();
    // The unsized name is linked to the sized one of the target's int.
    EXPECT_EQ(control->getComplexTypeAlignment("integer"), 8);
    EXPECT_EQ(control->getComplexTypeAlignment("int32"), 8);
}

// --- The per-build reset --------------------------------------------------------------------

TEST_F(VekControlStateTest, TheResetOfAControlWithoutTablesEmptiesEverything) {
    control->addAdditionalHeaderFile("extra.h");
    auto* someInterface = reinterpret_cast<ZMKCG::VekCGInterface*>(&impl());
    control->setCGInterface(someInterface);
    EXPECT_EQ(control->getCGInterface(), someInterface);
    // Key and value are used only for their addresses.
    int key = 0;
    int value = 0;
    control->cacheBlockReplacement(&key, &value);
    // Makes the marking stale first, since a control without tables would otherwise already count
    // as marked and the last check would prove nothing.
    setWidths(*control, 8, 16, 16, 32, 64);
    ASSERT_FALSE(control->entriesHaveBeenMarkedForTgtCompatibility());

    control->resetUsageCounts();

    EXPECT_TRUE(listOf(*control, &VekControl::getAdditionalHeaderFiles).empty());
    EXPECT_EQ(control->getCGInterface(), nullptr);
    EXPECT_TRUE(control->getBlockReplaceMap().empty());
    EXPECT_TRUE(control->entriesHaveBeenMarkedForTgtCompatibility());
}

TEST_F(VekControlStateTest, TheResetStartsANewBuild) {
    PeerRef<VekTable> table = makeTable("T");
    VekEntry* sine = addFunction(*table, "sin", "double", "my_sin", "my_sin.h");
    control->registerTable(table.get());
    control->resetUsageCounts();

    // Both queries are held across the reset, so that they can still serve as keys when the index
    // and the miss set are checked afterwards.
    PeerRef<VekEntry> hitQuery = query("sin", "double");
    PeerRef<VekEntry> missQuery = query("cos", "double");
    ASSERT_EQ(control->getImplementation(hitQuery.get(), kCounted), sine);
    ASSERT_EQ(control->getImplementation(missQuery.get(), kCounted), nullptr);
    // The used headers combine files added by hand with those of entries that were hit. The reset
    // has to empty both sources.
    control->addAdditionalHeaderFile("extra.h");
    ASSERT_EQ(sine->getUsageCount(), 1);
    ASSERT_EQ(listOf(*control, &VekControl::getUsedHeaders),
              (std::vector<std::string>{"extra.h", "my_sin.h"}));

    control->resetUsageCounts();

    EXPECT_EQ(sine->getUsageCount(), 0);
    // The index and the miss set are asked with the old query objects, which stay alive but must
    // not be known to the control any more.
    EXPECT_TRUE(impl().getHitIndexEntries(hitQuery.get()).empty());
    EXPECT_FALSE(impl().isInMissSet(missQuery.get()));
    EXPECT_EQ(impl().getHitCache()->getNumEntries(), 0u);
    EXPECT_EQ(impl().getMissCache()->getNumEntries(), 0u);
    EXPECT_TRUE(listOf(*control, &VekControl::getUsedHeaders).empty());
    // New query objects: the call-site cache starts again.
    EXPECT_NE(query("sin", "double").get(), hitQuery.get());
    // And the tables answer again.
    EXPECT_EQ(lookup("sin", "double"), sine);
    // The count is 1 and not 2: the reset took away the first hit, and the lookup just made counts
    // as the first of the new build.
    EXPECT_EQ(sine->getUsageCount(), 1);
}

TEST_F(VekControlStateTest, TheHandleClearsTheBlockReplacementCacheAndKeepsFirstValues) {
    int key = 0;
    int first = 1;
    int second = 2;
    control->cacheBlockReplacement(&key, &first);
    // The second value for the same key is ignored and does not replace the first, so the map
    // still has one element, and it points to first.
    control->cacheBlockReplacement(&key, &second);
    ASSERT_EQ(control->getBlockReplaceMap().size(), 1u);
    EXPECT_EQ(control->getBlockReplaceMap().at(&key), &first);
    control->resetUsageCounts();
    EXPECT_TRUE(control->getBlockReplaceMap().empty());
}

TEST_F(VekControlStateTest, ANewWidthDropsTheHistoryThatWasKeyedByOldQueries) {
    PeerRef<VekTable> table = makeTable("T");
    VekEntry* sine = addFunction(*table, "sin", "double", "my_sin", "my_sin.h");
    control->registerTable(table.get());
    control->resetUsageCounts();
    control->trace(true);
    PeerRef<VekEntry> hitQuery = query("sin", "double");
    // The table has sin for double only, so the query for single is a miss and ends up in the miss
    // set.
    PeerRef<VekEntry> missQuery = query("sin", "single");
    ASSERT_EQ(control->getImplementation(hitQuery.get(), kCounted), sine);
    ASSERT_EQ(control->getImplementation(missQuery.get(), kCounted), nullptr);
    // Tracing is on for this one lookup, so that the entry's trace manager gets a miss record
    // keyed by the int8 query.
    ZMK_CORE::setMissTracing(true);
    PeerRef<VekEntry> tracedMiss = query("sin", "int8");
    ASSERT_EQ(control->getImplementation(tracedMiss.get(), kCounted), nullptr);
    ZMK_CORE::setMissTracing(false);
    ASSERT_NE(sine->traceManager()->findMissRecord(tracedMiss.get()), nullptr);

    // Changing int from 32 to 16 bits drops the query objects, and with them everything keyed by
    // their addresses: hits, misses, both caches and the miss records held by the entries. A
    // leftover key could otherwise stand for a different query later.
    setWidths(*control, 8, 16, 16, 32, 64);

    EXPECT_TRUE(impl().getHitIndexEntries(hitQuery.get()).empty());
    EXPECT_FALSE(impl().isInMissSet(missQuery.get()));
    EXPECT_EQ(impl().getHitCache()->getNumEntries(), 0u);
    EXPECT_EQ(impl().getMissCache()->getNumEntries(), 0u);
    EXPECT_EQ(sine->traceManager()->getNumMissRecords(), 0u);
    // The queries live on for their holders; new lookups build new ones.
    EXPECT_NE(query("sin", "double").get(), hitQuery.get());
}

// --- Copies
// ----------------------------------------------------------------------------------------

TEST_F(VekControlStateTest, ACopyAnswersFromItsOwnTablesWithoutHistory) {
    PeerRef<VekTable> table = makeTable("T");
    VekEntry* sine = addFunction(*table, "sin", "double", "my_sin", "my_sin.h");
    control->registerTable(table.get());
    control->setLoadedLibrary("Lib");
    control->setWSPSupported(false);
    control->setRecording(false);
    // Marks the entries before the copy is made, and the copy is expected to be marked without a
    // reset of its own.
    control->resetUsageCounts();
    PeerRef<VekEntry> original = query("sin", "double");
    // Gives the original a hit, so that an empty index in the copy shows that history is not
    // carried over.
    ASSERT_EQ(control->getImplementation(original.get(), kCounted), sine);

    std::unique_ptr<VekControl> copy(control->getCopy());

    EXPECT_NE(copy->getHKI(), control->getHKI());
    EXPECT_EQ(copy->getHKI()->getObject(), copy.get());
    EXPECT_NE(copy->impl()->getCGCtx(), impl().getCGCtx());
    EXPECT_STREQ(copy->getLoadedLibrary(), "Lib");
    EXPECT_FALSE(copy->getWSPSupported());
    EXPECT_STREQ(copy->getTargetHWWordLengths(), "8,16,32,64");
    EXPECT_TRUE(copy->entriesHaveBeenMarkedForTgtCompatibility());
    // The table is copied as an object: the name is the same but the address is not, so later
    // changes to one control's table leave the other alone.
    const std::vector<VekTable*> tables = copy->impl()->getVekTables();
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_NE(tables[0], table.get());
    EXPECT_STREQ(tables[0]->getName(), "T");

    // Query objects belong to the control that made them, so the copy has to be asked through one
    // of its own.
    PeerRef<VekEntry> copied = PeerRef<VekEntry>::adopt(copy->createQueryFcnEntry("sin", "double"));
    EXPECT_NE(copied.get(), original.get());
    EXPECT_TRUE(copy->impl()->getHitIndexEntries(copied.get()).empty());
    VekEntry* answer = copy->getImplementation(copied.get(), kCounted);
    ASSERT_NE(answer, nullptr);
    EXPECT_NE(answer, sine);
    EXPECT_TRUE(tables[0]->contains(answer));
    // The copy counted its hit on its own entry, so the original still stands at the 1 from its
    // own lookup. The shared uid below is what links the two entries.
    EXPECT_EQ(sine->getUsageCount(), 1);
    EXPECT_STREQ(answer->getUid().c_str(), sine->getUid().c_str());
}

// The state is copied as it stands, in both directions: a copy made before the reset still needs
// marking, and one made after it does not.
TEST_F(VekControlStateTest, ACopyKeepsTheMarkingStateOfTheOriginal) {
    PeerRef<VekTable> table = makeTable("T");
    control->registerTable(table.get());
    ASSERT_FALSE(control->entriesHaveBeenMarkedForTgtCompatibility());
    std::unique_ptr<VekControl> pending(control->getCopy());
    EXPECT_FALSE(pending->entriesHaveBeenMarkedForTgtCompatibility());

    control->resetUsageCounts();
    std::unique_ptr<VekControl> marked(control->getCopy());
    EXPECT_TRUE(marked->entriesHaveBeenMarkedForTgtCompatibility());
}

TEST_F(VekControlStateTest, ACopyHasItsOwnTargetCharacteristics) {
    PeerRef<TargetCharacteristics> characteristics =
        PeerRef<TargetCharacteristics>::adopt(new TargetCharacteristics());
    characteristics->setRelaxedCBOMatch(true);
    control->setTargetCharacteristics(characteristics.get());
    // Uses the copy constructor directly, which must copy the characteristics as deeply as getCopy
    // does. The setting is carried over, but the object is a new one.
    VekControl copy(*control);
    ASSERT_NE(copy.getTargetCharacteristics(), nullptr);
    EXPECT_NE(copy.getTargetCharacteristics(), characteristics.get());
    EXPECT_TRUE(copy.getTargetCharacteristics()->enableRelaxedCBOMatch());
}

TEST_F(VekControlStateTest, AssignmentGivesEachControlItsOwnImplementation) {
    PeerRef<VekTable> table = makeTable("T");
    addFunction(*table, "sin", "double", "my_sin", "my_sin.h");
    control->registerTable(table.get());
    control->setLoadedLibrary("Lib");
    VekControl other;
    // The interface is tied to the object and not to its contents. Assignment must therefore keep
    // it, while the implementation behind the control is replaced by a copy of the source's.
    HKInterface* ownInterface = other.getHKI();
    other = *control;
    EXPECT_NE(other.impl(), control->impl());
    EXPECT_EQ(other.getHKI(), ownInterface);
    EXPECT_STREQ(other.getLoadedLibrary(), "Lib");
    EXPECT_EQ(other.impl()->getVekTables().size(), 1u);
}

TEST_F(VekControlStateTest, TheEntryClassesOfTheTypeQuestions) {
    EXPECT_STREQ(impl().entryClassName(VekControl::OPERATION_ENTRY), "VekCOperationEntry");
    EXPECT_STREQ(impl().entryClassName(VekControl::FUNCTION_ENTRY), "VekCFunctionEntry");
    // Asking for the class of no entry type breaks an invariant. The handler turns the failed
    // assertion into an exception that the test can check.
    CG::ScopedThrowingAssertionHandler throwing;
    EXPECT_THROW(impl().entryClassName(VekControl::NO_TYPE_ENTRY), CG::AssertionFailure);
}

} // namespace
