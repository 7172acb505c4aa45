#include "base/impltestsupport.h"

#include "base/vekarg.h"
#include "base/vekcustomization.h"
#include "base/vektable.h"
#include "bindings/vekargcos.h"
#include "bindings/vektablecos.h"
#include "c/cimplementation.h"
#include "c/cppimplementation.h"
#include "c/vekcfunctionentry.h"

#include <hesk/vector.h>
#include <ivra/objectarray.h>
#include <kadtools/md5checksummodendian.h>
#include <kadtools/pointertype.h>
#include <kadtools/type.h>
#include <libqv/qvarray.h>
#include <ondo/assert.h>
#include <ondo_vek/base/vekentry.h>
#include <tv_services/hostfunctions.h>

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ZMK_CORE::Argument;
using ZMK_CORE::CImplementation;
using ZMK_CORE::PeerRef;
using ZMK_CORE::TestArgs_tag;
using ZMK_CORE::VekArg;
using ZMK_CORE::VekCEntry;
using ZMK_CORE::VekCFunctionEntry;
using ZMK_CORE::VekCustomization;
using ZMK_CORE::VekEntry;
using ZMK_CORE::VekTable;

using Table = PeerRef<VekTable>;
using Entry = PeerRef<VekEntry>;
using Raised = std::vector<std::string>;

// The message name (without "Ferrovane:vek:") and the arguments of what a
// statement raises; empty when it raises nothing.
Raised raisedBy(const std::function<void()>& statement) {
    impl_test::Raised const raised = impl_test::raisedBy(statement);
    if (raised.identifier.empty()) {
        return {};
    }
    std::string const prefix = "Ferrovane:vek:";
    Raised result{raised.identifier.substr(
        raised.identifier.compare(0, prefix.size(), prefix) == 0 ? prefix.size() : 0)};
    result.insert(result.end(), raised.arguments.begin(), raised.arguments.end());
    return result;
}

struct ArrayDeleter {
    void operator()(qvArray* array) const { qvDestroyArray(array); }
};
using Array = std::unique_ptr<qvArray, ArrayDeleter>;

std::vector<std::string> names(const std::vector<VekArg*>& args) {
    std::vector<std::string> result;
    for (const VekArg* argument : args) {
        result.push_back(argument->getName() != nullptr ? argument->getName() : "");
    }
    return result;
}
std::vector<std::string> names(const std::vector<Argument*>& args) {
    std::vector<std::string> result;
    for (const Argument* argument : args) {
        result.push_back(argument->getName() != nullptr ? argument->getName() : "");
    }
    return result;
}

class VekTableTest : public impl_test::NoLeakedPeers {
protected:
    void TearDown() override {
        m_table.reset();
        NoLeakedPeers::TearDown();
    }

    Table newTable(const char* name = "T") {
        m_table = Table::adopt(new VekTable(name));
        return m_table;
    }
    // A valid function entry "y1 = cos(u1)" over double, in the table.
    VekEntry* registerCos(VekTable& table, int priority = 100, const char* key = "cos",
                          const char* implName = "myCos") {
        return table.registerCFunctionEntry(priority, 1, key, "double", implName, "double",
                                            "mycos.h", nullptr, nullptr);
    }

    Table m_table;
};

// --- Construction and attributes -----------------------------------------------------------

TEST_F(VekTableTest, NewTableHasTheDefaults) {
    Table table = newTable(nullptr);
    EXPECT_STREQ(table->getVersionNumberString(), "1.0");
    EXPECT_TRUE(table->doTrace());
    EXPECT_FALSE(table->getInhouse());
    EXPECT_EQ(table->getOS(), nullptr);
    EXPECT_EQ(table->getName(), nullptr);
    EXPECT_TRUE(table->okToUse());
    EXPECT_FALSE(table->isCache());
    EXPECT_EQ(table->getNumEntries(), 0U);
    EXPECT_STREQ(VekTable::getKorlanPackageClassName(), "ZMK.VekTable");
    EXPECT_NE(table->getCOSI(), nullptr);
}

TEST_F(VekTableTest, TextsAreKeptOnlyFromOneTo1024Characters) {
    Table table = newTable();
    struct Case {
        std::string text;
        bool kept;
    };
    for (const Case& c : {Case{"", false}, Case{"a", true}, Case{std::string(1024, 'n'), true},
                          Case{std::string(1025, 'n'), false}}) {
        table->setName("old");
        table->setName(c.text.c_str());
        if (c.kept) {
            EXPECT_EQ(std::string(table->getName()), c.text);
        } else {
            EXPECT_EQ(table->getName(), nullptr) << c.text.size();
        }
    }
    table->setOS(std::string(1025, 'x').c_str());
    EXPECT_EQ(table->getOS(), nullptr);
}

struct VersionCase {
    const char* text;
    bool raises;
    int major;
    int minor;
};

class VersionTest : public VekTableTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionTest, ReadsNumberCharacterNumber) {
    Table table = newTable();
    VersionCase const& c = GetParam();
    Raised const raised = raisedBy([&] { table->setVersionNumber(c.text); });
    EXPECT_EQ(raised, c.raises ? Raised{"BadVersionNumber"} : Raised{});
    EXPECT_EQ(table->getMajorVersion(), c.major);
    EXPECT_EQ(table->getMinorVersion(), c.minor);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, VersionTest,
    ::testing::Values(VersionCase{"2.5", false, 2, 5}, VersionCase{"2x5", false, 2, 5},
                      VersionCase{" 3 . 7 tail", false, 3, 7}, VersionCase{"v2", true, 1, 0},
                      VersionCase{"4", true, 4, 0}, VersionCase{"4.", true, 4, 0},
                      VersionCase{"", true, 1, 0}, VersionCase{"40000.1", true, 1, 0}));

TEST_F(VekTableTest, VersionTextIsMajorDotMinor) {
    Table table = newTable();
    table->setVersionNumber("12.34");
    EXPECT_STREQ(table->getVersionNumberString(), "12.34");
}

// --- Entries and uids --------------------------------------------------------------------------

TEST_F(VekTableTest, GeneratedUidsAreNameColonCounter) {
    Table named = newTable("T");
    EXPECT_EQ(registerCos(*named)->getUid(), "T:0");
    EXPECT_EQ(registerCos(*named)->getUid(), "T:1");

    Table unnamed = Table::adopt(new VekTable());
    EXPECT_EQ(registerCos(*unnamed)->getUid(), "0");
    EXPECT_EQ(registerCos(*unnamed)->getUid(), "1");
}

TEST_F(VekTableTest, AddingTheSameEntryTwiceChangesNothing) {
    Table table = newTable();
    Entry entry = Entry::adopt(new VekCFunctionEntry());
    table->addEntry(entry.get(), true);
    table->addEntry(entry.get(), true);
    EXPECT_EQ(table->getNumEntries(), 1U);
    EXPECT_EQ(table->getUidCounter(), 1U);
    EXPECT_EQ(entry->getUid(), "T:0");
    EXPECT_TRUE(table->contains(entry.get()));
    // One reference each: the test's and the table's.
    table.reset();
    m_table.reset();
    EXPECT_EQ(entry->getUid(), "T:0");
}

TEST_F(VekTableTest, AddingWithoutUidKeepsTheEntrysUid) {
    Table table = newTable();
    Entry entry = Entry::adopt(new VekCFunctionEntry());
    entry->setUid("mine");
    table->addEntry(entry.get(), false);
    EXPECT_EQ(entry->getUid(), "mine");
    EXPECT_EQ(table->getUidCounter(), 0U);
}

TEST_F(VekTableTest, NullEntryRaisesAddEntryInvalidType) {
    Table table = newTable();
    EXPECT_EQ(raisedBy([&] { table->addEntry(nullptr, true); }), Raised{"AddEntryInvalidType"});
}

TEST_F(VekTableTest, ContainsIsIdentityUnderTheCurrentKey) {
    Table table = newTable();
    VekEntry* entry = registerCos(*table);
    Entry twin = Entry::adopt(entry->getCopy());
    EXPECT_TRUE(table->contains(entry));
    EXPECT_FALSE(table->contains(twin.get()));
    EXPECT_FALSE(table->contains(nullptr));
    // Rekeyed after it was added, it no longer stands under its key.
    entry->setKeyAndUpdateEntryInfo("exp");
    EXPECT_FALSE(table->contains(entry));
}

TEST_F(VekTableTest, EqualKeysKeepInsertionOrderAndBucketsFollowClassAndKey) {
    Table table = newTable();
    VekEntry* first = registerCos(*table, 100, "exp");
    VekEntry* second = registerCos(*table, 100, "cos");
    VekEntry* third = registerCos(*table, 100, "exp");
    VekEntry* customization =
        table->registerCustomizationEntry(10, 1, "cos", "double", "double", false, "ENABLE", true);
    std::vector<VekEntry*> order;
    table->forEachEntry([&order](VekEntry* entry) { order.push_back(entry); });
    // One bucket ("VekCFunctionEntry"); intrinsics ascending (cos 16, exp
    // 15... by number), insertion order within a key.
    auto const cosId = CG::VekFacade::Intrinsic::fromString("cos").value();
    auto const expId = CG::VekFacade::Intrinsic::fromString("exp").value();
    std::vector<VekEntry*> const expected =
        expId < cosId ? std::vector<VekEntry*>{first, third, second, customization}
                      : std::vector<VekEntry*>{second, customization, first, third};
    EXPECT_EQ(order, expected);
}

TEST_F(VekTableTest, InhouseIsCopiedIntoEntriesExceptInCaches) {
    Table table = newTable();
    table->setInhouse(true);
    VekEntry* entry = registerCos(*table);
    EXPECT_TRUE(entry->hasInhouse());
    EXPECT_TRUE(entry->getInhouse());
    table->setInhouse(false);
    EXPECT_FALSE(entry->getInhouse());

    Table cache = Table::adopt(new VekTable("cache"));
    cache->setIsHitCache(true);
    Entry fresh = Entry::adopt(new VekCFunctionEntry());
    cache->addEntry(fresh.get(), false);
    EXPECT_FALSE(fresh->hasInhouse());
}

TEST_F(VekTableTest, ClearingReleasesEntriesAndKeepsTheCounter) {
    Table table = newTable();
    registerCos(*table);
    registerCos(*table);
    table->clearTable();
    EXPECT_EQ(table->getNumEntries(), 0U);
    EXPECT_EQ(registerCos(*table)->getUid(), "T:2");
}

TEST_F(VekTableTest, AddEntryMethodTakesEntryObjects) {
    Table table = newTable();
    Entry entry = Entry::adopt(new VekCFunctionEntry());
    Array value(ivra::omCreateIVRAScalar(entry->getCOSI()));
    // An empty function entry is not valid.
    EXPECT_FALSE(raisedBy([&] { table->addEntryMethod(value.get()); }).empty());
    EXPECT_EQ(table->getNumEntries(), 0U);
    table->addEntryMethod(value.get(), false);
    EXPECT_TRUE(table->contains(entry.get()));
    EXPECT_EQ(entry->getUid(), "T:0");

    Array text(qvCreateString("cos"));
    EXPECT_EQ(raisedBy([&] { table->addEntryMethod(text.get()); }), Raised{"AddEntryInvalidType"});
}

// --- AllEntries and entry lists ---------------------------------------------------------------

TEST_F(VekTableTest, EntryListsAreHandleScalarOrConcatenation) {
    Table table = newTable();
    Array none(table->getAllEntriesProp());
    EXPECT_TRUE(none->isA("handle"));
    EXPECT_EQ(none->rows(), 0U);
    EXPECT_EQ(none->cols(), 1U);

    VekEntry* first = registerCos(*table);
    Array one(table->getAllEntriesProp());
    EXPECT_EQ(one->numel(), 1U);
    EXPECT_EQ(ivra::omGetArrayElement(one.get(), 0), first->getCOSI());

    VekEntry* second = registerCos(*table);
    Array two(table->getAllEntriesProp());
    ASSERT_EQ(two->numel(), 2U);
    EXPECT_EQ(ivra::omGetArrayElement(two.get(), 0), first->getCOSI());
    EXPECT_EQ(ivra::omGetArrayElement(two.get(), 1), second->getCOSI());
}

TEST_F(VekTableTest, EntryListsTheHostCannotJoinRaiseVertcatFailed) {
    Table table = newTable();
    registerCos(*table);
    registerCos(*table);
    Table single = newTable();
    registerCos(*single);
    const tvsvScopedHostFunction failing(
        "vertcat", [](int, const std::vector<qvArray>&) -> std::vector<qvArray> {
            throw std::runtime_error("cannot join");
        });
    EXPECT_EQ(raisedBy([&] { Array(table->getAllEntriesProp()); }), Raised{"vertcatFailed"});
    // One entry needs no joining.
    Array one(single->getAllEntriesProp());
    EXPECT_EQ(one->numel(), 1U);
}

TEST_F(VekTableTest, UsedAndUnusedEntries) {
    Table table = newTable();
    VekEntry* used = registerCos(*table);
    VekEntry* recorded = registerCos(*table);
    VekEntry* unused = registerCos(*table);
    used->setUsageCount(1);
    used->setExcludeFromBuild(false);
    recorded->setRecordedUsageCount(2);
    Vector usedList;
    table->getEntries(&usedList, true);
    EXPECT_EQ(std::vector<void*>(usedList.begin(), usedList.end()),
              (std::vector<void*>{used->getCOSI(), recorded->getCOSI()}));
    Array unusedArray(table->getUnusedEntries());
    ASSERT_EQ(unusedArray->numel(), 2U);
    EXPECT_EQ(ivra::omGetArrayElement(unusedArray.get(), 0), recorded->getCOSI());
    EXPECT_EQ(ivra::omGetArrayElement(unusedArray.get(), 1), unused->getCOSI());
    Array usedArray(table->getAllUsedEntries());
    EXPECT_EQ(usedArray->numel(), 2U);
}

TEST_F(VekTableTest, SetAllEntriesReplacesClearsOrRefuses) {
    Table table = newTable();
    VekEntry* old = registerCos(*table);
    Entry kept = Entry::adopt(old);
    old->getReference();
    Array entries(table->getAllEntriesProp());

    table->setAllEntriesProp(nullptr);
    EXPECT_EQ(table->getNumEntries(), 1U);

    Array text(qvCreateString("x"));
    EXPECT_EQ(raisedBy([&] { table->setAllEntriesProp(text.get()); }),
              Raised{"AllEntriesInvalidType"});
    EXPECT_EQ(table->getNumEntries(), 1U);

    Array empty(qvCreateDoubleMatrix(0, 0));
    table->setAllEntriesProp(empty.get());
    EXPECT_EQ(table->getNumEntries(), 0U);

    table->setAllEntriesProp(entries.get());
    EXPECT_TRUE(table->contains(old));
    EXPECT_EQ(old->getUid(), "T:0");
}

TEST_F(VekTableTest, SetAllEntriesThrowsAtTheFirstInvalidEntryKeepingThoseBefore) {
    Table source = newTable("S");
    VekEntry* valid = registerCos(*source);
    // Filed after the valid one (intrinsic order), and without arguments.
    Entry invalid = Entry::adopt(new VekCFunctionEntry(VekCEntry::FCN_IMPL_FUNCT, 100, "sqrt"));
    source->addEntry(invalid.get(), false);
    Array entries(source->getAllEntriesProp());
    ASSERT_EQ(entries->numel(), 2U);

    Table target = Table::adopt(new VekTable("X"));
    EXPECT_FALSE(raisedBy([&] { target->setAllEntriesProp(entries.get()); }).empty());
    EXPECT_EQ(target->getNumEntries(), 1U);
    EXPECT_TRUE(target->contains(valid));

    // A miss cache takes query entries without validating them.
    Table missCache = Table::adopt(new VekTable("M"));
    missCache->setIsMissCache(true);
    missCache->setAllEntriesProp(entries.get());
    EXPECT_EQ(missCache->getNumEntries(), 2U);
}

// --- Registration -------------------------------------------------------------------------------

TEST_F(VekTableTest, RegisterCFunctionEntryBuildsOutputsAndInputs) {
    Table table = newTable();
    VekEntry* entry = table->registerCFunctionEntry(50, 2, "cos", "double", "myCos", "single",
                                                    "mycos.h", nullptr, nullptr);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getPriority(), 50);
    EXPECT_STREQ(entry->getKey(), "cos");
    EXPECT_EQ(names(entry->getConceptualArgs()), (std::vector<std::string>{"y1", "u1", "u2"}));
    EXPECT_EQ(entry->getConceptualArgs()[0]->getIOType(), Argument::ZMK_IO_OUTPUT);
    EXPECT_EQ(entry->getConceptualArgs()[1]->getIOType(), Argument::ZMK_IO_INPUT);
    auto* impl = dynamic_cast<CImplementation*>(entry->getImplementation());
    ASSERT_NE(impl, nullptr);
    EXPECT_STREQ(impl->getName(), "myCos");
    EXPECT_STREQ(impl->getDeclarationFile(), "mycos.h");
    EXPECT_EQ(names(impl->getArgs()), (std::vector<std::string>{"u1", "u2"}));
    ASSERT_NE(impl->getReturn(), nullptr);
    EXPECT_EQ(impl->getReturn()->getIOType(), Argument::ZMK_IO_OUTPUT);
    EXPECT_TRUE(table->contains(entry));
    EXPECT_EQ(static_cast<VekCEntry*>(entry)->getImplType(), VekCEntry::FCN_IMPL_FUNCT);
}

TEST_F(VekTableTest, RegisterWithoutInputsGivesOnlyTheOutput) {
    Table table = newTable();
    VekEntry* entry = table->registerCFunctionEntry(100, 0, "cos", "double", "myCos", "double",
                                                    "mycos.h", nullptr, nullptr);
    EXPECT_EQ(names(entry->getConceptualArgs()), std::vector<std::string>{"y1"});
    EXPECT_TRUE(entry->getImplementation()->getArgs().empty());
}

TEST_F(VekTableTest, RegistrationKinds) {
    Table table = newTable();
    auto* macro = static_cast<VekCEntry*>(table->registerCMacroEntry(
        100, 1, "cos", "double", "MY_COS", "double", "mycos.h", nullptr, nullptr));
    EXPECT_EQ(macro->getImplType(), VekCEntry::FCN_IMPL_MACRO);

    auto* constant = static_cast<VekCEntry*>(table->registerCConstantEntry(
        100, "cos", "double", "MY_COS", "double", "mycos.h", nullptr, nullptr));
    EXPECT_EQ(constant->getImplType(), VekCEntry::FCN_IMPL_CONST);
    EXPECT_EQ(names(constant->getConceptualArgs()), (std::vector<std::string>{"y1", "u1"}));

    VekEntry* withSE = table->registerCFunctionEntryWithSE(100, 1, "cos", "double", "myCos",
                                                           "double", "mycos.h", nullptr, nullptr);
    EXPECT_TRUE(withSE->getSideEffectsProperty());

    VekEntry* cpp = table->registerCPPFunctionEntry(100, 1, "cos", "double", "myCos", "double",
                                                    "mycos.hpp", "ns", nullptr, nullptr);
    auto* cppImpl = dynamic_cast<ZMK_CORE::CPPImplementation*>(cpp->getImplementation());
    ASSERT_NE(cppImpl, nullptr);
    EXPECT_STREQ(cppImpl->getNameSpace(), "ns");

    VekEntry* promotable = table->registerCPromotableMacroEntry(
        70, 2, "plus", "int8", "MY_PLUS", "int8", "myplus.h", nullptr, nullptr);
    EXPECT_STREQ(promotable->getEntryClassName(), "VekPromotableMacroEntryGenerator");
    EXPECT_STREQ(promotable->getClassName(), "VekCFunctionEntry");
    EXPECT_EQ(static_cast<VekCEntry*>(promotable)->getImplType(), VekCEntry::FCN_IMPL_MACRO);
    EXPECT_EQ(promotable->getPriority(), 70);
    EXPECT_EQ(names(promotable->getConceptualArgs()), (std::vector<std::string>{"y1", "u1", "u2"}));
    EXPECT_EQ(table->getNumEntries(), 5U);
}

TEST_F(VekTableTest, UnsupportedTypeTextAddsNothingAndConsumesNoUid) {
    Table table = newTable();
    for (auto const& [argType, returnType, failing] :
         {std::tuple<const char*, const char*, const char*>{"double", "matrix", "matrix"},
          {"notatype", "double", "notatype"}}) {
        // Copied: a lambda may not capture a structured binding before C++20.
        EXPECT_EQ(raisedBy([&, argType = argType, returnType = returnType] {
                      table->registerCFunctionEntry(100, 1, "cos", argType, "myCos", returnType,
                                                    "mycos.h", nullptr, nullptr);
                  }),
                  (Raised{"UnsupportedDataType", failing}));
    }
    EXPECT_EQ(table->getNumEntries(), 0U);
    EXPECT_EQ(registerCos(*table)->getUid(), "T:0");
}

TEST_F(VekTableTest, RegisterCustomizationEntry) {
    Table table = newTable();
    auto* entry = static_cast<VekCustomization*>(
        table->registerCustomizationEntry(7, 2, "cos", "single", "double", true, "DISABLE", false));
    EXPECT_TRUE(entry->isCustomization());
    EXPECT_EQ(entry->getPriority(), 7);
    EXPECT_TRUE(entry->getInline());
    EXPECT_FALSE(entry->getPrecise());
    EXPECT_EQ(entry->getSupportNonFinite(), VekEntry::DISABLE);
    EXPECT_EQ(names(entry->getConceptualArgs()), (std::vector<std::string>{"y1", "u1", "u2"}));
    EXPECT_EQ(entry->getImplementation(), nullptr);
}

struct NonFiniteCase {
    const char* text;
    Raised raised;
};

class CustomizationNonFiniteTest : public VekTableTest,
                                   public ::testing::WithParamInterface<NonFiniteCase> {};

TEST_P(CustomizationNonFiniteTest, ExactTextsOnly) {
    Table table = newTable();
    NonFiniteCase const& c = GetParam();
    EXPECT_EQ(raisedBy([&] {
                  table->registerCustomizationEntry(1, 1, "cos", "double", "double", false, c.text,
                                                    true);
              }),
              c.raised);
    EXPECT_EQ(table->getNumEntries(), c.raised.empty() ? 1U : 0U);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CustomizationNonFiniteTest,
    ::testing::Values(NonFiniteCase{"ENABLE", {}}, NonFiniteCase{"DISABLE", {}},
                      NonFiniteCase{"UNSPECIFIED", {}},
                      NonFiniteCase{"enable", {"InvalidPropertyValue", "enable"}},
                      NonFiniteCase{"ENABLED", {"InvalidPropertyValue", "ENABLED"}}));

TEST_F(VekTableTest, CustomizationWithUnsupportedOutputTypeNamesIt) {
    Table table = newTable();
    EXPECT_EQ(raisedBy([&] {
                  table->registerCustomizationEntry(1, 1, "cos", "double", "10^u", false, "ENABLE",
                                                    true);
              }),
              (Raised{"UnsupportedDataType", "10^u"}));
}

TEST_F(VekTableTest, RegistrationMethodFormsAnswerTheEntrysObject) {
    Table table = newTable();
    Array result(table->registerCFunctionEntryMethod(100, 1, "cos", "double", "myCos", "double",
                                                     "mycos.h", nullptr, nullptr));
    ASSERT_EQ(result->numel(), 1U);
    Vector entries;
    table->getEntries(&entries, false);
    EXPECT_EQ(ivra::omGetArrayElement(result.get(), 0), entries.elementAt(0));
}

TEST_F(VekTableTest, ArgumentsFromTypeText) {
    Array numeric(VekTable::getVekArgFromStringMethod("u1", "int8"));
    EXPECT_EQ(numeric->numel(), 1U);
    Array constant(VekTable::getVekArgFromStringMethod("u1", "int8", 3.0));
    EXPECT_EQ(constant->numel(), 1U);
    Array dwork(VekTable::getVekDWorkFromStringMethod("w", "double"));
    EXPECT_EQ(dwork->numel(), 1U);
    EXPECT_EQ(raisedBy([] { qvDestroyArray(VekTable::getVekArgFromStringMethod("u1", "bad")); }),
              (Raised{"UnsupportedDataType", "bad"}));
    EXPECT_EQ(raisedBy([] { qvDestroyArray(VekTable::getVekDWorkFromStringMethod("w", "bad")); }),
              (Raised{"UnsupportedDataType", "bad"}));
}

TEST_F(VekTableTest, ReadOnlyArgumentMarksThePointedToType) {
    for (const char* text : {"double", "double*"}) {
        Array value(VekTable::getReadOnlyVekArgFromStringMethod("u1", text));
        ivra::COSInterface* instance = ivra::omGetArrayElement(value.get(), 0);
        ASSERT_NE(instance, nullptr);
        VekArg* argument = ZMK_CORE::VekArgCOS::findBoundObject(instance);
        ASSERT_NE(argument, nullptr);
        EmbeddedTypeSystem::Type* type = argument->getType();
        if (type->isPointer()) {
            EXPECT_FALSE(type->isReadOnly()) << text;
            type = static_cast<EmbeddedTypeSystem::PointerType*>(type)->getBaseType();
        }
        EXPECT_TRUE(type->isReadOnly()) << text;
    }
}

// --- Copy ---------------------------------------------------------------------------------------

TEST_F(VekTableTest, CopyClonesEntriesKeepingUidsAndAttributes) {
    Table table = newTable("T");
    VekEntry* entry = registerCos(*table);
    table->setOS("win64");
    table->setVersionNumber("3.4");
    table->setDoTrace(false);
    table->setDatenum(700000);
    Table copy = Table::adopt(table->getCopy());
    EXPECT_STREQ(copy->getName(), "T");
    EXPECT_STREQ(copy->getOS(), "win64");
    EXPECT_STREQ(copy->getVersionNumberString(), "3.4");
    EXPECT_FALSE(copy->doTrace());
    EXPECT_EQ(copy->getDatenum(), 700000);
    EXPECT_EQ(copy->getUidCounter(), 1U);
    EXPECT_EQ(copy->getArgValue(), nullptr);
    ASSERT_EQ(copy->getNumEntries(), 1U);
    EXPECT_FALSE(copy->contains(entry));
    copy->forEachEntry([](VekEntry* clone) { EXPECT_EQ(clone->getUid(), "T:0"); });
    EXPECT_NE(copy->getCOSI(), table->getCOSI());
    EXPECT_TRUE(copy->compare(table.get()));
}

TEST_F(VekTableTest, CopyMethodHandsTheCopyToTheHostValue) {
    Table table = newTable("T");
    registerCos(*table);
    Array copy(table->getCopyMethod());
    EXPECT_EQ(copy->numel(), 1U);
    // Destroying the value destroys the copy (the fixture counts peers).
}

// --- Checksum and integrity ------------------------------------------------------------------

TEST_F(VekTableTest, CompareSeesEntryChanges) {
    Table table = newTable("T");
    VekEntry* entry = registerCos(*table);
    Table copy = Table::adopt(table->getCopy());
    EXPECT_TRUE(table->compare(copy.get()));
    entry->setPriority(99);
    EXPECT_FALSE(table->compare(copy.get()));
}

TEST_F(VekTableTest, CompareSeesReservedIdentifiersAndResolutionMap) {
    Table table = newTable("T");
    registerCos(*table);
    Table copy = Table::adopt(table->getCopy());
    Array map(qvCreateArray(qvArray::cellRow({qvArray::string("$A"), qvArray::string("x")})));
    copy->setStringResolutionMap(map.get());
    EXPECT_FALSE(table->compare(copy.get()));

    Table renamed = Table::adopt(table->getCopy());
    renamed->forEachEntry([](VekEntry* entry) { entry->getImplementation()->setName("otherCos"); });
    EXPECT_FALSE(table->compare(renamed.get()));
}

TEST_F(VekTableTest, CompareWithNullIsABrokenInvariant) {
    CG::ScopedThrowingAssertionHandler const handler;
    Table table = newTable();
    try {
        table->compare(nullptr);
        FAIL() << "no assertion";
    } catch (const CG::AssertionFailure& failure) {
        EXPECT_EQ(failure.sourcePath(), "base/vektable");
        EXPECT_EQ(failure.expression(), "t != 0");
    }
}

TEST_F(VekTableTest, ChecksumWithoutClassNamesDiffersFromOneWithThem) {
    Table table = newTable();
    registerCos(*table);
    auto digestOf = [&](bool withClassNames) {
        MD5CheckSumModEndian md5;
        table->unittest(TestArgs_tag{}, md5, withClassNames);
        return md5.finish();
    };
    EXPECT_NE(digestOf(true), digestOf(false));
    EXPECT_EQ(digestOf(true), digestOf(true));
}

TEST_F(VekTableTest, TestArgsAnswersOnlyTheIntegrityText) {
    Table table = newTable();
    registerCos(*table);
    EXPECT_EQ(table->testArgMethod("not the text"), nullptr);
    EXPECT_EQ(table->testArgMethod(nullptr), nullptr);

    Array result(table->testArgMethod(VekTable::kIntegrityText));
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(result->isStruct());
    EXPECT_EQ(result->numel(), 1U);
    EXPECT_EQ(result->fieldNames(), (std::vector<std::string>{"Arg_1", "Arg_2", "Arg_3", "Arg_4"}));

    // The fields are the words of the digest that the control's integrity
    // check computes: the integrity seed, then the content without class
    // names.
    MD5CheckSumModEndian md5;
    table->unittest(VekTable::integritySeed(), md5, false);
    std::uint32_t words[4];
    VekTable::digestToWords(md5.finish(), words);
    for (int i = 0; i < 4; ++i) {
        const qvArray* field = result->field(0, "Arg_" + std::to_string(i + 1));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->numberAt(0), static_cast<double>(words[i]));
    }
}

TEST_F(VekTableTest, DigestWordsAreLittleEndian) {
    MD5CheckSumModEndian::Digest digest{};
    for (std::size_t i = 0; i < digest.size(); ++i) {
        digest[i] = static_cast<unsigned char>(i + 1);
    }
    std::uint32_t words[4];
    VekTable::digestToWords(digest, words);
    EXPECT_EQ(words[0], 0x04030201U);
    EXPECT_EQ(words[3], 0x100F0E0DU);
}

// --- Argument value
// --------------------------------------------------------------------------------

TEST_F(VekTableTest, ArgValueIsOwnedByTheTable) {
    Table table = newTable();
    table->setArgValue(qvCreateDoubleScalar(1));
    table->setArgValue(qvCreateDoubleScalar(2));
    EXPECT_EQ(table->getArgValue()->numberAt(0), 2.0);
    Array shared(table->getArgValueProp());
    EXPECT_EQ(shared->numberAt(0), 2.0);
    Array given(qvCreateDoubleScalar(3));
    table->setArgValueProp(given.get());
    EXPECT_NE(table->getArgValue(), given.get());
    EXPECT_EQ(table->getArgValue()->numberAt(0), 3.0);
    table->setArgValueProp(nullptr);
    EXPECT_EQ(table->getArgValue(), nullptr);
    EXPECT_EQ(table->getArgValueProp(), nullptr);
}

// --- Usage ---------------------------------------------------------------------------------------

TEST_F(VekTableTest, ResetUsageCountsResetsEntriesAndResolver) {
    Table table = newTable();
    VekEntry* entry = registerCos(*table);
    entry->setUsageCount(3);
    entry->setRecordedUsageCount(2);
    Array map(qvCreateArray(qvArray::cellRow({qvArray::string("$N"), qvArray::string("nf")})));
    table->setStringResolutionMap(map.get());
    table->supportNonFinite(false);
    EXPECT_FALSE(table->getStringResolver().symbolExpansionEnabled("$N"));
    table->resetUsageCounts();
    EXPECT_EQ(entry->getUsageCount(), 0);
    EXPECT_EQ(entry->getRecordedUsageCount(), 0);
    EXPECT_TRUE(table->getStringResolver().symbolExpansionEnabled("$N"));

    entry->setRecordedUsageCount(4);
    entry->setUsageCount(1);
    table->resetRecordedUsageCounts();
    EXPECT_EQ(entry->getRecordedUsageCount(), 0);
    EXPECT_EQ(entry->getUsageCount(), 1);
}

// --- Binding
// ----------------------------------------------------------------------------------------

TEST_F(VekTableTest, PeerIsBoundToTheTableAndDestroysItWithTheLastReference) {
    auto* table = new VekTable("B");
    EXPECT_EQ(ZMK_CORE::VekTableCOS::findBoundObject(table->getCOSI()), table);
    Entry entry = Entry::adopt(new VekCFunctionEntry());
    table->addEntry(entry.get(), false);
    table->freeReference();
    // The table's reference on the entry went with it: the test's is the
    // last, and the fixture sees no peer outlive the test.
}

// --- Scale --------------------------------------------------------------------------------------

TEST_F(VekTableTest, HundredThousandEntriesUnderOneKeyAddQuickly) {
    Table table = newTable("big");
    std::vector<Entry> entries;
    entries.reserve(100000);
    for (int i = 0; i < 100000; ++i) {
        entries.push_back(Entry::adopt(new VekEntry(100, "cos")));
    }
    for (const Entry& entry : entries) {
        table->addEntry(entry.get(), true);
    }
    EXPECT_EQ(table->getNumEntries(), 100000U);
    EXPECT_EQ(entries.back()->getUid(), "big:99999");
    for (const Entry& entry : entries) {
        table->addEntry(entry.get(), true);
    }
    EXPECT_EQ(table->getNumEntries(), 100000U);
    table.reset();
    m_table.reset();
}

} // namespace
