/*
 * Takes a VekControl through loading a library, registering tables, clearing them and setting
 * target data, while a HostLibrary plays the host and records the calls it gets. The loading tests
 * add files to the host, call loadLibrary and then compare the tables, the host's folder and the
 * recorded calls. The later groups skip the host and hand tables over with registerTable,
 * appendVekTable or the table property. Tables, entries and characteristics are reference counted,
 * so several tests turn on who still holds an object once its creator has let go.
 */
#include "base/vekcontroltestsupport.h"

#include "base/targetcharacteristics.h"
#include "base/vekentryaddminusinfo.h"
#include "base/vekmisstracing.h"
#include "base/vektracemanager.h"
#include "c/vekcfunctionentry.h"

#include <tv_services/exception.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace control_test;
using ZMK_CORE::TargetCharacteristics;
using ZMK_CORE::VekEntryAddMinusInfo;

// Returns a producer instead of a finished value, so the table is built only when the producer is
// called. The pointers are captured as they are, so key and impl must outlive the producer; the
// string literals passed by the tests do.
std::function<qvArray()> tableWith(const char* key, const char* impl) {
    return [key, impl] {
        return HostLibrary::tableValue(
            [key, impl](VekTable& table) { addFunction(table, key, "double", impl, "lib.h"); });
    };
}

// Produces a proper table value that has no entries. The failing list uses it so that a refusal
// comes from the file's extension or the answer of exist, not from the value.
std::function<qvArray()> emptyTable() {
    return [] { return HostLibrary::tableValue([](VekTable&) {}); };
}

class VekControlLoadTest : public ControlTest {
protected:
    // The control goes first, then the host, and the base teardown runs last, when neither of them
    // holds anything any more. Tests may have reset the control themselves; a second reset does
    // nothing.
    void TearDown() override {
        control.reset();
        m_host.reset();
        ControlTest::TearDown();
    }

    HostLibrary& host() { return *m_host; }
    // Lists the names in the order in which the control holds its tables, so comparisons also
    // check that order. A null name is replaced because a std::string must not be built from a
    // null pointer.
    std::vector<std::string> tableNames() const {
        std::vector<std::string> names;
        for (VekTable* table : control->impl()->getVekTables()) {
            names.push_back(table->getName() != nullptr ? table->getName() : "<none>");
        }
        return names;
    }

    // Initialised with the fixture object and therefore ready before SetUp runs. Every test starts
    // with a host of its own.
    std::unique_ptr<HostLibrary> m_host = std::make_unique<HostLibrary>();
};

// --- loadLibrary -------------------------------------------------------------------------------

TEST_F(VekControlLoadTest, AScriptInAFolderIsCalledThereAndNamedByItsName) {
    // The path is split: the load enters /libs/tables and calls the script as libTable, without
    // folder and extension. That short name is also the one the table gets.
    host().addFile("Lib", "/libs/tables/libTable.m", tableWith("sin", "lib_sin"));
    EXPECT_TRUE(control->loadLibrary("Lib"));
    EXPECT_EQ(tableNames(), std::vector<std::string>{"libTable"});
    // Into the table's folder and back to where the host was.
    EXPECT_EQ(host().folders, (std::vector<std::string>{"/libs/tables", "/work"}));
    EXPECT_EQ(host().currentFolder, "/work");
    // The whole sequence is compared, so an added, dropped or reordered host call fails the test.
    // The script, which and dir all run between the two cd calls, while the host is still in the
    // table's folder.
    EXPECT_EQ(host().calls, (std::vector<std::string>{
                                "ZMK.TargetRegistry.getInstance", "getVekTableList", "fileparts",
                                "cd", "exist", "libTable", "which", "dir", "cd",
                                "ZMK.TargetRegistry.getInstance", "getTargetCharacteristics"}));
    EXPECT_STREQ(control->getLoadedLibrary(), "Lib");
}

TEST_F(VekControlLoadTest, ADataFileWithoutFolderIsLoadedAndNamedWithItsExtension) {
    host().addFile("Lib", "libData.mat", tableWith("sin", "lib_sin"));
    EXPECT_TRUE(control->loadLibrary("Lib"));
    EXPECT_EQ(tableNames(), std::vector<std::string>{"libData.mat"});
    EXPECT_TRUE(host().folders.empty());
    // The full name is not the text given to addFile: libData.mat was added without a folder, yet
    // a path under /tables comes back from the host.
    EXPECT_STREQ(control->impl()->getVekTables()[0]->getFullName(), "/tables/libData.mat");
}

TEST_F(VekControlLoadTest, ALoadedControlAsksTheHostNothing) {
    host().addFile("Lib", "libTable.m", tableWith("sin", "lib_sin"));
    ASSERT_TRUE(control->loadLibrary("Lib"));
    // Forgets the calls of the first load, so that the check below speaks of the second one alone.
    host().calls.clear();
    // No file was ever added for this name, and the answer is still true: a control that has a
    // library does not look at the name it is given. It goes on reporting Lib.
    EXPECT_TRUE(control->loadLibrary("Other"));
    EXPECT_TRUE(host().calls.empty());
    EXPECT_STREQ(control->getLoadedLibrary(), "Lib");
}

TEST_F(VekControlLoadTest, OfTwoTablesWithTheSameNameOnlyTheFirstIsRegistered) {
    host().addFile("Lib", "/a/same.m", tableWith("sin", "first_sin"));
    // Folder and extension do not count for the name, so both files end up as "same". The second
    // is dropped quietly and the load still succeeds.
    host().addFile("Lib", "/b/same.m", tableWith("sin", "second_sin"));
    EXPECT_TRUE(control->loadLibrary("Lib"));
    EXPECT_EQ(tableNames(), std::vector<std::string>{"same"});
}

// One bad second file. The name labels the case but also steers the test: "no table" makes it swap
// the producer. The existKind is what the host's exist answers for that file.
struct FailingListCase {
    const char* name;
    const char* secondFile;
    double existKind;
};

class FailingListTest : public VekControlLoadTest,
                        public ::testing::WithParamInterface<FailingListCase> {};

TEST_P(FailingListTest, AFileThatGivesNoTableMakesTheLibraryEmpty) {
    // The good file comes first, so the failure arrives when one table has already been read. This
    // shows that a library is taken whole or not at all.
    host().addFile("Lib", "/a/good.m", tableWith("sin", "lib_sin"));
    HostLibrary::File& second = host().addFile("Lib", GetParam().secondFile, emptyTable());
    second.existKind = GetParam().existKind;
    // Compared as a std::string, because comparing two const char pointers would compare
    // addresses.
    if (std::string(GetParam().name) == "no table") {
        // Extension and exist answer are fine in this case, so the number returned in place of a
        // table is the only ground for refusal.
        second.produce = [] { return qvArray::doubleScalar(3); };
    }
    // An unusable file is answered with false. Failures inside the host, tested further down, are
    // raised as exceptions instead.
    EXPECT_FALSE(control->loadLibrary("Lib"));
    EXPECT_TRUE(control->impl()->getVekTables().empty());
    EXPECT_EQ(control->getLoadedLibrary(), nullptr);
    EXPECT_EQ(host().currentFolder, "/work");
    // The first table is released again: the leak check of the test sees it.
}

INSTANTIATE_TEST_SUITE_P(Files, FailingListTest,
                         ::testing::Values(FailingListCase{"other extension", "/b/bad.txt", 2},
                                           FailingListCase{"missing file", "/b/gone.m", 0},
                                           FailingListCase{"a folder", "/b/folder.m", 7},
                                           FailingListCase{"no table", "/b/notable.m", 2}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so "other
                             // extension" becomes "other_extension".
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 c = c == ' ' ? '_' : c;
                             }
                             return name;
                         });

TEST_F(VekControlLoadTest, ExistMayAlsoAnswerSix) {
    // The failing list above refuses 0 and 7; here 6 is accepted, together with the extension .p.
    host().addFile("Lib", "compiled.p", tableWith("sin", "lib_sin")).existKind = 6;
    EXPECT_TRUE(control->loadLibrary("Lib"));
}

TEST_F(VekControlLoadTest, ALibraryWithoutFilesLoadsNothing) {
    // An unknown library is no error: nothing is raised, and no library counts as loaded
    // afterwards.
    EXPECT_FALSE(control->loadLibrary("Unknown"));
    EXPECT_EQ(control->getLoadedLibrary(), nullptr);
}

TEST_F(VekControlLoadTest, TheRegistryIsAskedWithTheStandardOrTheCoderOption) {
    host().addFile("Lib", "libTable.m", tableWith("sin", "lib_sin"));
    // Must come before the load, since the registry is asked during loadLibrary.
    control->korlanCoder(true);
    ASSERT_TRUE(control->loadLibrary("Lib"));
    ASSERT_EQ(host().registryArgs.size(), 1u);
    EXPECT_EQ(host().registryArgs[0].toString(), "coder");
    // The library travels as a cell of name and language standard. Using at() turns a missing
    // argument into an exception instead of undefined behaviour.
    const qvArray& library = host().tableListArgs.at(1);
    ASSERT_TRUE(library.isCell());
    EXPECT_EQ(library.cellAt(0).toString(), "Lib");
    EXPECT_EQ(library.cellAt(1).toString(), "ANSI_C");
    EXPECT_TRUE(host().tableListArgs.at(2).firstLogical());
    // While a standard is set, the characteristics are asked for with a cell as well; the next
    // test shows the other form.
    EXPECT_TRUE(host().characteristicsArgs.at(1).isCell());
}

TEST_F(VekControlLoadTest, APositiveSecondOutputEmptiesTheStandard) {
    host().addFile("Lib", "libTable.m", tableWith("sin", "lib_sin"));
    host().clearsStandard = true;
    ASSERT_TRUE(control->loadLibrary("Lib"));
    EXPECT_STREQ(control->getTargetLangStdVek(), "");
    // With the standard emptied there is nothing to pair with the name, so the argument is the
    // plain text Lib and no longer a cell.
    EXPECT_EQ(host().characteristicsArgs.at(1).toString(), "Lib");
}

TEST_F(VekControlLoadTest, TheLibrarysTargetCharacteristicsAreTaken) {
    host().addFile("Lib", "libTable.m", tableWith("sin", "lib_sin"));
    // Builds a fresh object for each call and gives it away inside a host value.
    host().characteristics = [] {
        TargetCharacteristics* characteristics = new TargetCharacteristics();
        characteristics->setRelaxedCBOMatch(true);
        qvArray* scalar = ivra::omCreateIVRAScalar(characteristics->getCOSI());
        // The value made above keeps the object alive, so the creator's reference can go.
        // Releasing it before that value exists would destroy the object.
        characteristics->freeReference();
        // The copy is taken before the array is destroyed, since scalar is a raw pointer that this
        // lambda has to free.
        qvArray value = *scalar;
        qvDestroyArray(scalar);
        return value;
    };
    ASSERT_TRUE(control->loadLibrary("Lib"));
    ASSERT_NE(control->getTargetCharacteristics(), nullptr);
    // The flag was switched on in the host's object, so finding it here shows that this object
    // arrived and not a newly made default one.
    EXPECT_TRUE(control->getTargetCharacteristics()->enableRelaxedCBOMatch());
    qvArray* prop = control->getTargetCharacteristicsProp();
    ASSERT_NE(prop, nullptr);
    EXPECT_TRUE(prop->isA("ZMK.TargetCharacteristics"));
    // The property hands out an array that belongs to the caller, so each test destroys what it
    // gets.
    qvDestroyArray(prop);
}

TEST_F(VekControlLoadTest, NoCharacteristicsFromTheLibraryDropsTheCurrentOnes) {
    // The test keeps its own reference until the end. The null found after the load therefore
    // means that the control let go, not that the object died.
    PeerRef<TargetCharacteristics> held =
        PeerRef<TargetCharacteristics>::adopt(new TargetCharacteristics());
    control->setTargetCharacteristics(held.get());
    host().addFile("Lib", "libTable.m", tableWith("sin", "lib_sin"));
    ASSERT_TRUE(control->loadLibrary("Lib"));
    EXPECT_EQ(control->getTargetCharacteristics(), nullptr);
}

TEST_F(VekControlLoadTest, AfterClearingTheSameLibraryLoadsAgain) {
    host().addFile("Lib", "libTable.m", tableWith("sin", "lib_sin"));
    ASSERT_TRUE(control->loadLibrary("Lib"));
    // Clearing also forgets which library was loaded. Without that, the second loadLibrary would
    // return at once, as it does for a loaded control, and leave the control without tables.
    control->clearAllVekTables();
    EXPECT_TRUE(control->impl()->getVekTables().empty());
    EXPECT_EQ(control->getLoadedLibrary(), nullptr);
    EXPECT_TRUE(control->loadLibrary("Lib"));
    EXPECT_EQ(tableNames(), std::vector<std::string>{"libTable"});
}

// Failures of the host are raised; the host's folder is entered again and
// the tables read so far are released (the leak check of the test).
TEST_F(VekControlLoadTest, AFailingScriptIsRaisedAndTheFolderRestored) {
    host().addFile("Lib", "/a/good.m", tableWith("sin", "lib_sin"));
    // The return type is written out because a lambda that only throws would be deduced to return
    // void and would not fit the producer.
    host().addFile("Lib", "/b/broken.m", []() -> qvArray { throw std::runtime_error("broken"); });
    EXPECT_THROW(control->loadLibrary("Lib"), tvsvIException);
    EXPECT_EQ(host().currentFolder, "/work");
    EXPECT_TRUE(control->impl()->getVekTables().empty());
}

TEST_F(VekControlLoadTest, ATableThatWhichCannotFindIsRaised) {
    host().addFile("Lib", "/a/good.m", tableWith("sin", "lib_sin"));
    // The script itself runs and gives a table; only the search for its file fails. The error
    // names the table by its short name, lost.
    host().addFile("Lib", "/b/lost.m", tableWith("cos", "lib_cos")).whichFails = true;
    const impl_test::Raised raised = impl_test::raisedBy([&] { control->loadLibrary("Lib"); });
    EXPECT_EQ(raised.identifier, "Ferrovane:vek:CannotFindVekTable");
    EXPECT_EQ(raised.arguments, std::vector<std::string>{"lost"});
    EXPECT_EQ(host().currentFolder, "/work");
    EXPECT_TRUE(control->impl()->getVekTables().empty());
}

TEST_F(VekControlLoadTest, ATableWithoutDateIsRaised) {
    // The host answers dir with a date that is not a number. This error names the full path of the
    // file, unlike the one for a failed which.
    host().addFile("Lib", "/b/undated.m", tableWith("cos", "lib_cos")).datenum = std::nan("");
    const impl_test::Raised raised = impl_test::raisedBy([&] { control->loadLibrary("Lib"); });
    EXPECT_EQ(raised.identifier, "Ferrovane:vek:DirFailed");
    EXPECT_EQ(raised.arguments, std::vector<std::string>{"/tables/undated.m"});
    EXPECT_EQ(host().currentFolder, "/work");
}

TEST_F(VekControlLoadTest, AFailingRegistryIsRaised) {
    // Replaces the host's function for as long as this object lives, so the load fails at the
    // registry, before any file is touched.
    tvsvScopedHostFunction failing("getVekTableList", [](int, const std::vector<qvArray>&) {
        throw std::runtime_error("no registry");
        // Never reached; it gives the lambda its return type, which would otherwise be deduced as
        // void.
        return std::vector<qvArray>{};
    });
    EXPECT_THROW(control->loadLibrary("Lib"), tvsvIException);
}

// --- Registration ---------------------------------------------------------------------------

TEST_F(VekControlLoadTest, RegistrationPrefixesUidsAndRecordsFunctionKeys) {
    PeerRef<VekTable> table = makeTable("T");
    VekEntry* sine = addFunction(*table, "sin", "double", "my_sin", "my_sin.h");
    VekEntry* filter = addFunction(*table, "myFilter", "double", "my_filter", "my_filter.h");
    control->registerTable(table.get());
    // An entry's uid in its own table is T:0, and registration puts the table name in front once
    // more, giving T:T:0. The second entry goes from T:1 to T:T:1.
    EXPECT_EQ(sine->getUid(), "T:T:0");
    EXPECT_EQ(filter->getUid(), "T:T:1");
    EXPECT_TRUE(control->keyNameIsRegistered("myFilter"));
    // myFilter is recorded as a function key only, so the questions about block keys stay false.
    EXPECT_FALSE(control->hasBlockReplacementEntry());
    EXPECT_FALSE(control->IsBlockKeyRegistered("myFilter"));

    // Both calls are ignored without an error: a null table, and a different table whose name is
    // already taken. The list still holds just the first one.
    control->registerTable(nullptr);
    PeerRef<VekTable> sameName = makeTable("T");
    control->registerTable(sameName.get());
    EXPECT_EQ(control->impl()->getVekTables(), std::vector<VekTable*>{table.get()});
}

TEST_F(VekControlLoadTest, RegistrationRunsThePostLoadCallback) {
    std::vector<std::string> calledWith;
    tvsvScopedHostFunction callback("afterLoad", [&](int, const std::vector<qvArray>& args) {
        calledWith.push_back(args.at(0).className());
        return std::vector<qvArray>{};
    });
    PeerRef<VekTable> table = makeTable("T");
    // Set before registerTable, because that call is what runs the callback. The callback gets the
    // table as its first argument.
    table->setPostLoadCallback("afterLoad");
    control->registerTable(table.get());
    // One element also proves that the callback ran exactly once.
    EXPECT_EQ(calledWith, std::vector<std::string>{"ZMK.VekTable"});
}

// The algorithm number given to the entry and the two search flags expected from it.
struct SearchFlagCase {
    int algorithm;
    bool castAfter;
    bool castBefore;
};

class SearchFlagTest : public VekControlLoadTest,
                       public ::testing::WithParamInterface<SearchFlagCase> {};

TEST_P(SearchFlagTest, AddMinusEntriesSetTheSearchesTheyNeed) {
    const int algorithm = GetParam().algorithm;
    host().addFile("Lib", "addTable.m", [algorithm] {
        return HostLibrary::tableValue([algorithm](VekTable& table) {
            // The adopted reference ends with this scope, so the entry lives on only because
            // addEntry gives the table a hold of its own.
            PeerRef<VekEntry> add = PeerRef<VekEntry>::adopt(new ZMK_CORE::VekCFunctionEntry(
                ZMK_CORE::VekCEntry::FCN_IMPL_FUNCT, 100, "ZMK_OP_ADD"));
            // The cast relies on the key: an entry for ZMK_OP_ADD carries add-minus information,
            // and the algorithm can be set only there.
            auto* info = dynamic_cast<VekEntryAddMinusInfo*>(add->getEntryInfo());
            info->setAlgorithm(static_cast<VekEntryAddMinusInfo::AlgorithmId>(algorithm));
            table.addEntry(add.get(), true);
        });
    });
    ASSERT_TRUE(control->loadLibrary("Lib"));
    EXPECT_EQ(control->requiresCAOSearch(), GetParam().castAfter);
    EXPECT_EQ(control->requiresCBOSearch(), GetParam().castBefore);
}

// Algorithm 1 asks for the cast-after search, 2 and 0 for the cast-before search. No case sets
// both.
INSTANTIATE_TEST_SUITE_P(Algorithms, SearchFlagTest,
                         ::testing::Values(SearchFlagCase{1, true, false},
                                           SearchFlagCase{2, false, true},
                                           SearchFlagCase{0, false, true}));

TEST_F(VekControlLoadTest, ALibraryWithoutAddMinusEntriesNeedsNeitherSearch) {
    host().addFile("Lib", "libTable.m", tableWith("sin", "lib_sin"));
    ASSERT_TRUE(control->loadLibrary("Lib"));
    EXPECT_FALSE(control->requiresCAOSearch());
    EXPECT_FALSE(control->requiresCBOSearch());
    EXPECT_FALSE(control->requiresAlignment());
}

// --- Unloading ------------------------------------------------------------------------------

TEST_F(VekControlLoadTest, ClearingAllTablesEmptiesTheCachesButKeepsTheKeySets) {
    PeerRef<VekTable> table = makeTable("T");
    VekEntry* sine = addFunction(*table, "sin", "double", "my_sin", "my_sin.h");
    addFunction(*table, "myFilter", "double", "my_filter", "my_filter.h");
    control->registerTable(table.get());
    control->resetUsageCounts();
    PeerRef<VekEntry> hit = query("sin", "double");
    PeerRef<VekEntry> miss = query("cos", "double");
    // One hit and one miss, so both caches and both lookup sets have something to lose when the
    // tables are cleared.
    ASSERT_EQ(control->getImplementation(hit.get(), kCounted), sine);
    control->getImplementation(miss.get(), kCounted);

    control->clearAllVekTables();

    EXPECT_TRUE(impl().getVekTables().empty());
    // The caches themselves survive and are only emptied, so the pointers can still be used.
    // Before a first lookup they are null.
    EXPECT_EQ(impl().getHitCache()->getNumEntries(), 0u);
    EXPECT_EQ(impl().getMissCache()->getNumEntries(), 0u);
    EXPECT_TRUE(impl().getHitIndexEntries(hit.get()).empty());
    EXPECT_FALSE(impl().isInMissSet(miss.get()));
    EXPECT_FALSE(control->keyNameIsRegistered("sin"));
    // Function keys stay until the next loadLibrary.
    EXPECT_TRUE(control->keyNameIsRegistered("myFilter"));
}

TEST_F(VekControlLoadTest, ClearingOneTableByName) {
    PeerRef<VekTable> first = makeTable("A");
    PeerRef<VekTable> second = makeTable("B");
    VekEntry* sineA = addFunction(*first, "sin", "double", "a_sin", "a.h");
    VekEntry* sineB = addFunction(*second, "sin", "double", "b_sin", "b.h");
    control->registerTable(first.get());
    control->registerTable(second.get());
    control->resetUsageCounts();
    // A is registered first and wins. This lookup also puts sineA into the hit index, which
    // clearing the table has to purge.
    ASSERT_EQ(lookup("sin", "double"), sineA);

    // A null name and a name that no table has change nothing.
    control->clearVekTable(nullptr);
    control->clearVekTable("C");
    EXPECT_EQ(impl().getVekTables().size(), 2u);
    control->clearVekTable("A");
    EXPECT_EQ(impl().getVekTables(), std::vector<VekTable*>{second.get()});
    // Earlier answers from the unloaded table are not given again.
    EXPECT_EQ(lookup("sin", "double"), sineB);
}

// --- The host's table property ------------------------------------------------------------------

TEST_F(VekControlLoadTest, TheTablePropertyAppendsWithoutRegistering) {
    PeerRef<VekTable> table = makeTable("T");
    VekEntry* sine = addFunction(*table, "sin", "double", "my_sin", "my_sin.h");
    qvArray* value = ivra::omCreateIVRAScalar(table->getCOSI());
    impl().setVekTablesProp(value);
    // The property does not compare names, unlike registerTable, so the same table can be held
    // twice.
    impl().setVekTablesProp(value);
    qvDestroyArray(value);

    // Appended twice, each time without the registration's uid prefix.
    EXPECT_EQ(impl().getVekTables(), (std::vector<VekTable*>{table.get(), table.get()}));
    EXPECT_EQ(sine->getUid(), "T:0");
    qvArray* tables = impl().getVekTablesProp();
    ASSERT_NE(tables, nullptr);
    EXPECT_EQ(tables->rows(), 2u);
    EXPECT_EQ(tables->cols(), 1u);
    EXPECT_TRUE(tables->isA("ZMK.VekTable"));
    // Element 1 is the second one, as the index starts at zero. It is the same host object as the
    // first.
    EXPECT_EQ(ivra::omGetArrayElement(tables, 1), table->getCOSI());
    qvDestroyArray(tables);

    // Appended tables answer lookups just as registered ones do, even with the table in the list
    // twice.
    control->resetUsageCounts();
    EXPECT_EQ(lookup("sin", "double"), sine);
}

TEST_F(VekControlLoadTest, ATableHeldTwiceOrByTwoControlsLivesAsLongAsAHolder) {
    VekTable* table = new VekTable("Shared");
    VekEntry* sine = addFunction(*table, "sin", "double", "my_sin", "my_sin.h");
    auto other = std::make_unique<VekControl>();
    // Every append takes a reference of its own, also for a table that is already in the list.
    // With the creator's, there are four at this point.
    impl().appendVekTable(table);
    impl().appendVekTable(table);
    other->impl()->appendVekTable(table);
    // The creator lets go; the controls hold it.
    table->freeReference();

    // Clearing by name removes one occurrence, so the second append still keeps the table in this
    // control.
    control->clearVekTable("Shared");
    EXPECT_EQ(impl().getVekTables(), std::vector<VekTable*>{table});
    control.reset();
    // The other control still answers from it.
    setWidths(*other, 8, 16, 32, 64, 64);
    other->resetUsageCounts();
    PeerRef<VekEntry> q = PeerRef<VekEntry>::adopt(other->createQueryFcnEntry("sin", "double"));
    EXPECT_EQ(other->getImplementation(q.get(), kCounted), sine);
    q.reset();
    // The last holder goes: the fixture sees whether the table went too.
    other.reset();
}

TEST_F(VekControlLoadTest, AppendedTablesAreMarkedForTheTargetByTheNextReset) {
    PeerRef<VekTable> table = makeTable("T");
    VekEntry* wide = addFunction(*table, "abs", "int64", "abs64", "abs64.h");
    control->resetUsageCounts();
    setWidths(*control, 8, 16, 32, 32, 64, false);
    // This reset marks entries while the control has no table. Appending one withdraws the mark,
    // and the following reset finds that the int64 entry does not suit these widths.
    control->resetUsageCounts();
    ASSERT_TRUE(control->entriesHaveBeenMarkedForTgtCompatibility());
    impl().appendVekTable(table.get());
    EXPECT_FALSE(control->entriesHaveBeenMarkedForTgtCompatibility());
    control->resetUsageCounts();
    EXPECT_TRUE(wide->getDoNotUse());
}

TEST_F(VekControlLoadTest, ATableThatOutlivesTheControlKeepsNoRecordsOfItsQueries) {
    PeerRef<VekTable> table = makeTable("T");
    VekEntry* sine = addFunction(*table, "sin", "double", "my_sin", "my_sin.h");
    control->registerTable(table.get());
    control->resetUsageCounts();
    control->trace(true);
    // Miss tracing is switched by free functions and not by the control, so the old setting is put
    // back right after the lookup.
    const bool saved = ZMK_CORE::isMissTracingOn();
    ZMK_CORE::setMissTracing(true);
    lookup("sin", "single");
    ZMK_CORE::setMissTracing(saved);
    ASSERT_EQ(sine->traceManager()->getNumMissRecords(), 1u);
    // The record belongs to an entry that the test's table keeps alive, but it is about a query of
    // the control. The control has to take it away when it goes.
    control.reset();
    EXPECT_EQ(sine->traceManager()->getNumMissRecords(), 0u);
}

TEST_F(VekControlLoadTest, WithoutTablesThePropertyIsAnEmptyColumn) {
    qvArray* tables = impl().getVekTablesProp();
    ASSERT_NE(tables, nullptr);
    EXPECT_EQ(tables->rows(), 0u);
    EXPECT_EQ(tables->cols(), 1u);
    qvDestroyArray(tables);
}

TEST_F(VekControlLoadTest, ElementsWithoutATableAreSkipped) {
    // Two elements, neither of which was given a table. The null value passed afterwards is
    // ignored too.
    qvArray* empty = ivra::omCreateIVRAMatrix(2, 1, "ZMK.VekTable");
    impl().setVekTablesProp(empty);
    impl().setVekTablesProp(nullptr);
    qvDestroyArray(empty);
    EXPECT_TRUE(impl().getVekTables().empty());
}

// --- Target characteristics and the target OS ----------------------------------------------

TEST_F(VekControlLoadTest, TargetCharacteristicsAreHeldOnce) {
    TargetCharacteristics* characteristics = new TargetCharacteristics();
    control->setTargetCharacteristics(characteristics);
    // Setting the same object again must neither destroy it nor add a second hold. After the
    // creator lets go, one reference is left, and the null property below gives it up.
    control->setTargetCharacteristics(characteristics);
    characteristics->freeReference();
    EXPECT_EQ(control->getTargetCharacteristics(), characteristics);
    control->setTargetCharacteristicsProp(nullptr);
    EXPECT_EQ(control->getTargetCharacteristics(), nullptr);
}

TEST_F(VekControlLoadTest, TheCharacteristicsPropertyTakesOnlyTargetCharacteristics) {
    TargetCharacteristics* characteristics = new TargetCharacteristics();
    qvArray* value = ivra::omCreateIVRAScalar(characteristics->getCOSI());
    characteristics->freeReference();
    control->setTargetCharacteristicsProp(value);
    qvDestroyArray(value);
    // Both the creator's reference and the value are gone, so the control's own reference is what
    // keeps the pointer valid.
    EXPECT_EQ(control->getTargetCharacteristics(), characteristics);

    // An empty array counts as no characteristics, the same as a null pointer, while text is
    // raised as an error.
    qvArray empty;
    control->setTargetCharacteristicsProp(&empty);
    EXPECT_EQ(control->getTargetCharacteristics(), nullptr);

    qvArray text = qvArray::string("target");
    try {
        control->setTargetCharacteristicsProp(&text);
        FAIL() << "nothing was raised";
    } catch (const tvsvHESKException& raised) {
        EXPECT_EQ(raised.identifier(), "Ferrovane:vek:InvalidTgtChar");
    }
}

TEST_F(VekControlLoadTest, TheTargetOSGoesToEveryTable) {
    PeerRef<VekTable> first = makeTable("A");
    PeerRef<VekTable> second = makeTable("B");
    control->registerTable(first.get());
    control->registerTable(second.get());
    control->setTargetOS("Linux");
    EXPECT_STREQ(first->getTargetOS(), "Linux");
    EXPECT_STREQ(second->getTargetOS(), "Linux");
    // Clearing gives a null pointer and not an empty text. The accelerator mode set next is passed
    // on to the tables in the same way.
    control->clearTargetOS();
    EXPECT_EQ(first->getTargetOS(), nullptr);
    control->setCurrentModeIsAccel(true);
    EXPECT_TRUE(second->getCurrentModeIsAccel());
}

} // namespace
