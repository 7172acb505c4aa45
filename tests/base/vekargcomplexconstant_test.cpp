/*
 * Covers constants made of a real and an imaginary value over a complex type. The script tests pin
 * down how doubles are printed, including the switch to another format when the usual one would
 * lose the value. The others check that values and base type mode enter the checksum and survive
 * copying, that types which are not complex are refused, and that the unsized flags do not disturb
 * one another.
 */
#include "base/vekargcomplexconstant.h"

#include "argkindtestsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace argkind_test;
using ZMK_CORE::VekArgComplexConstant;

namespace {

class VekArgComplexConstantTest : public ArgKindTest {};

TEST_F(VekArgComplexConstantTest, ScriptWritesBothValues) {
    // Both values are exact in binary, so the usual form with fifteen decimals shows them without
    // rounding.
    auto constant = make<VekArgComplexConstant>("z", kIn, complexOf(int16()), 0.5, -2.0);
    EXPECT_EQ(
        serialized(*constant),
        "arg = hEnt.getVekArgFromString('z','cint16',0.500000000000000,-2.000000000000000);\n");
}

TEST_F(VekArgComplexConstantTest, ScriptKeepsValuesThatFifteenDecimalsWouldLose) {
    // 1e-20 would be written as 0.000000000000000; 0.1 reads back from the
    // usual form.
    auto constant = make<VekArgComplexConstant>("z", kIn, complexOf(doubleType()), 1e-20, 0.1);
    const std::string text = serialized(*constant);
    EXPECT_EQ(text, "arg = hEnt.getVekArgFromString('z','cdouble',9.9999999999999995e-21,"
                    "0.100000000000000);\n");
    // The longer form has 17 significant digits, which is enough to identify any double, so
    // reading it back has to give exactly 1e-20.
    EXPECT_EQ(std::strtod("9.9999999999999995e-21", nullptr), 1e-20);
}

TEST_F(VekArgComplexConstantTest, ValuesAndBaseTypeModeArePartOfTheChecksum) {
    auto reference = make<VekArgComplexConstant>("z", kIn, 1.0, 2.0);
    auto otherRe = make<VekArgComplexConstant>("z", kIn, 1.5, 2.0);
    auto otherIm = make<VekArgComplexConstant>("z", kIn, 1.0, 2.5);
    auto otherMode = make<VekArgComplexConstant>("z", kIn, 1.0, 2.0);
    otherMode->setBaseTypeMode(kInt);
    // The list holds pointers to the references, hence the double dereference. Each variant
    // differs from the reference in one respect, so a failure shows which part the checksum
    // ignores.
    for (const auto* other : {&otherRe, &otherIm, &otherMode}) {
        EXPECT_NE(checksumOf(**other), checksumOf(*reference));
    }
    auto copy = Ref<VekArgComplexConstant>::adopt(otherMode->getCopy());
    EXPECT_EQ(checksumOf(*copy), checksumOf(*otherMode));
    EXPECT_EQ(copy->getBaseTypeMode(), kInt);
    EXPECT_TRUE(copy->getIsUnsized());
}

TEST_F(VekArgComplexConstantTest, TypeMustBeAComplexType) {
    TypePtr refused(int16());
    EXPECT_EQ(raisedBy([&] { VekArgComplexConstant("z", kIn, refused.get(), 1, 2); }).identifier,
              "Ferrovane:vek:VekArgCplxConstConstrInvalidParamType");
    auto constant = make<VekArgComplexConstant>();
    HostValue numeric = hostValueOf(int16());
    EXPECT_EQ(raisedBy([&] { constant->setTypeProp(numeric.get()); }).identifier,
              "Ferrovane:vek:VekArgCplxConstTypePropInvalidParamType");
}

TEST_F(VekArgComplexConstantTest, UnsizedPropertiesLeaveOtherModesAlone) {
    auto constant = make<VekArgComplexConstant>();
    constant->setBaseIsUnsizedLongProp(true);
    // The long mode is current, so clearing the int flag must not touch it. Clearing the long flag
    // further down does return to the sized mode.
    constant->setBaseIsUnsizedIntProp(false);
    EXPECT_TRUE(constant->getBaseIsUnsizedLong());
    constant->setBaseIsUnsizedLongProp(false);
    EXPECT_EQ(constant->getBaseTypeMode(), kSized);
}

} // namespace
