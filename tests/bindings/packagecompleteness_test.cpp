// The whole class list of package "ZMK": every class is registered through
// its binding with as many own properties, methods,
// constructors and name-only methods as its member table lists (the tables
// themselves are checked class by class in the *tables_test files).
#include "classtable.h"

#include "bindings/heskpackage.h"
#include "bindings/packageclassregistry.h"

#include <ivra/cosclass.h>

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <string>

namespace {

using namespace class_table;

// Expected numbers for one class, without what it inherits. ZMK.MoxMissArgInfo has 3 properties
// and 0 methods although its objects also answer ID, toString and idIndex; those are counted in
// the row of its root, ZMK.MoxMissInfo, as 1 property and 2 methods.
struct Counts {
    const char* scriptingClass;
    std::size_t properties;
    std::size_t methods; // registrations: overloads count one each
    std::size_t constructors;
    std::size_t methodNames;
};

// In the package's list order.
constexpr Counts kCounts[] = {
    {"ZMK.Argument", 4, 2, 3, 0},
    {"ZMK.VekArg", 3, 1, 3, 0},
    {"ZMK.VekArgChar", 2, 0, 5, 0},
    {"ZMK.VekArgComplex", 8, 0, 4, 0},
    {"ZMK.VekArgNumeric", 8, 0, 4, 0},
    {"ZMK.VekArgPointer", 8, 0, 4, 0},
    {"ZMK.VekArgVoid", 0, 0, 3, 0},
    {"ZMK.VekArgStruct", 0, 0, 4, 0},
    {"ZMK.VekArgMatrix", 7, 1, 2, 0},
    {"ZMK.VekArgDWork", 5, 0, 3, 0},
    {"ZMK.VekArgConstant", 1, 0, 3, 0},
    {"ZMK.VekArgCharConstant", 1, 0, 3, 0},
    {"ZMK.VekArgComplexConstant", 6, 0, 3, 0},
    {"ZMK.VekArgNumericConstant", 5, 0, 5, 0},
    {"ZMK.ArgumentDescriptor", 1, 0, 1, 0},
    {"ZMK.AlignmentSpecification", 4, 0, 1, 0},
    {"ZMK.DataAlignment", 3, 2, 1, 0},
    {"ZMK.TargetCharacteristics", 2, 1, 1, 1},
    {"ZMK.Implementation", 8, 2, 1, 0},
    {"ZMK.CImplementation", 6, 1, 1, 0},
    {"ZMK.CPPImplementation", 1, 0, 1, 0},
    {"ZMK.VekEntry", 24, 15, 1, 5},
    {"ZMK.VekCEntry", 11, 11, 1, 1},
    {"ZMK.VekCFunctionEntry", 4, 1, 2, 5},
    {"ZMK.VekCOperationEntry", 1, 0, 2, 1},
    {"ZMK.VekCOperationEntryGenerator", 5, 0, 1, 0},
    {"ZMK.VekCOperationEntryQZ", 0, 0, 1, 1},
    {"ZMK.VekCFunctionEntryGenerator", 0, 0, 1, 0},
    {"ZMK.VekIPPBlasEntryGenerator", 0, 0, 1, 0},
    {"ZMK.VekCFunctionEntryQZ", 0, 0, 1, 1},
    {"ZMK.VekBlasEntryGenerator", 0, 0, 1, 0},
    {"ZMK.VekCBlasEntryGenerator", 0, 0, 1, 0},
    {"ZMK.VekCSemaphoreEntry", 4, 1, 2, 1},
    {"ZMK.VekCSemaphoreEntryQZ", 0, 0, 1, 1},
    {"ZMK.VekCOperationEntryGenerator_NetSlope", 7, 0, 1, 0},
    {"ZMK.VekCOperationEntryGenerator_Range", 2, 0, 1, 0},
    {"ZMK.VekCOperationEntryGenerator_Range_FixedExp", 0, 0, 1, 0},
    {"ZMK.VekPromotableMacroEntryGenerator", 0, 0, 1, 0},
    {"ZMK.VekTable", 15, 25, 1, 1},
    {"ZMK.VekCustomization", 5, 0, 1, 1},
    {"ZMK.VekEntryInfo", 0, 0, 1, 0},
    {"ZMK.VekEntrySineInfo", 1, 0, 1, 0},
    {"ZMK.VekEntryLUTInfo", 1, 0, 1, 0},
    {"ZMK.VekEntryBLASInfo", 1, 0, 1, 0},
    {"ZMK.VekEntryLookupNDParamInfo", 2, 0, 1, 0},
    {"ZMK.VekEntryUXEngineInfo", 1, 0, 1, 0},
    {"ZMK.VekEntryZCFCNInfo", 1, 0, 1, 0},
    {"ZMK.VekEntryRsqrtInfo", 1, 0, 1, 0},
    {"ZMK.VekEntryRecipInfo", 1, 0, 1, 0},
    {"ZMK.VekEntryRandStreamInfo", 1, 0, 1, 0},
    {"ZMK.VekEntryRandomDistributionInfo", 1, 0, 1, 0},
    {"ZMK.VekEntryTimerInfo", 2, 0, 1, 0},
    {"ZMK.VekEntryFir2dInfo", 8, 0, 1, 0},
    {"ZMK.VekEntryConvCorrInfo", 3, 0, 1, 0},
    {"ZMK.VekEntryLookupInfo", 3, 0, 1, 0},
    {"ZMK.VekEntryAddMinusInfo", 1, 0, 1, 0},
    {"ZMK.VekTraceManager", 2, 0, 1, 0},
    {"ZMK.VekBlockEntry", 5, 4, 1, 0},
    {"ZMK.VekBlockEntryQZ", 0, 0, 1, 1},
    {"ZMK.BlockProperty", 3, 0, 2, 0},
    {"ZMK.VekEntryTVMessagesInfo", 1, 0, 1, 0},
    {"ZMK.MoxMissInfo", 1, 2, 1, 0},
    {"ZMK.MoxMissArgInfo", 3, 0, 2, 0},
    {"ZMK.MoxMissAlgoInfo", 3, 0, 2, 0},
    {"ZMK.MoxMissWithMsgInfo", 1, 0, 2, 0},
};

// Walks the expected counts and the package's own class list side by side, so a class that is
// added, removed or moved in one has to be changed in the other at the same position.
TEST(PackageCompleteness, EveryListedClassIsRegisteredWithItsWholeMemberTable) {
    // Has to come first: the class lookups in the loop find what this call registers.
    ondo_vek_getIVRA_ZMKPackage();
    // Stops the test on unequal lengths because the loop uses one index for both arrays and would
    // otherwise read past the end of a shorter class list.
    ASSERT_EQ(std::size(kCounts), std::size(ZMK_CORE::kPackageClassRows));
    for (std::size_t i = 0; i < std::size(kCounts); ++i) {
        const Counts& expected = kCounts[i];
        const char* name = ZMK_CORE::kPackageClassRows[i].scriptingClass;
        // Ends the test at the first row whose names differ. If two rows were swapped, going on
        // would compare one class's counts with the other's members and bury the real cause under
        // misleading mismatches.
        ASSERT_STREQ(expected.scriptingClass, name) << "row " << i;

        const ivra::COSClass* cls = ivra::COSClass::getClass(name);
        // Two separate stages are told apart: a class can be unknown altogether, or known but
        // without a description from a binding. Both pointers are needed below, so either failure
        // ends the test.
        ASSERT_NE(cls, nullptr) << name << " is not registered";
        ASSERT_NE(cls->getClassInfo(), nullptr) << name << " has no binding";
        std::vector<Member> const own = ownMembers(*cls);
        // Both arrays keep the order properties, methods, constructors, name-only methods, since
        // they are compared by index. For ZMK.VekEntry the wanted values are 24, 15, 1 and 5;
        // changing the order in one array alone would pair 24 with the wrong kind.
        std::size_t const counts[] = {
            ofKind(own, Member::Property).size(), ofKind(own, Member::Method).size(),
            ofKind(own, Member::Constructor).size(), ofKind(own, Member::MethodName).size()};
        std::size_t const wanted[] = {expected.properties, expected.methods, expected.constructors,
                                      expected.methodNames};
        // These four checks do not stop the test, so one run reports each kind that is off for a
        // class and then goes on to the remaining classes.
        EXPECT_EQ(counts[0], wanted[0]) << name << " properties";
        EXPECT_EQ(counts[1], wanted[1]) << name << " methods";
        EXPECT_EQ(counts[2], wanted[2]) << name << " constructors";
        EXPECT_EQ(counts[3], wanted[3]) << name << " name-only methods";
    }
}

} // namespace
