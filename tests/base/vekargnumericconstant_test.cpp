/*
 * Tests a numeric constant argument: its checksum, its text and script, and the types it accepts.
 * Value and type mode are followed separately, since the value enters the checksum while the mode
 * shows in the printed type. The constructor keeps a type of another kind, whereas the type
 * property raises an error for one.
 */
#include "base/vekargnumericconstant.h"

#include "argkindtestsupport.h"

#include <gtest/gtest.h>

using namespace argkind_test;
using ZMK_CORE::VekArgNumericConstant;

namespace {

class VekArgNumericConstantTest : public ArgKindTest {};

TEST_F(VekArgNumericConstantTest, ChecksumHoldsTheValueButNotTheTypeMode) {
    auto reference = make<VekArgNumericConstant>("k", kIn, 3.0);
    auto otherMode = make<VekArgNumericConstant>("k", kIn, 3.0);
    otherMode->setTypeMode(kLong);
    auto otherValue = make<VekArgNumericConstant>("k", kIn, 4.0);
    EXPECT_EQ(checksumOf(*otherMode), checksumOf(*reference));
    EXPECT_NE(checksumOf(*otherValue), checksumOf(*reference));
}

TEST_F(VekArgNumericConstantTest, ScriptAndTextFollowTheTypeMode) {
    // With the sized mode, the arguments true, 8 and 0 come out as 'int8' in the script.
    auto constant = make<VekArgNumericConstant>("k", kIn, true, 8, 0, kSized, 3.0);
    EXPECT_EQ(serialized(*constant),
              "arg = hEnt.getVekArgFromString('k','int8',3.000000000000000);\n");
    constant->setIsUnsizedIntProp(true);
    EXPECT_STREQ(constant->toString(false), "integer");
    // Clearing a mode that is not the current one changes nothing, so the constant stays an
    // unsized int. Clearing the int mode itself takes it back to sized.
    constant->setIsUnsizedLongProp(false);
    EXPECT_TRUE(constant->getIsUnsizedInt());
    constant->setIsUnsizedIntProp(false);
    EXPECT_EQ(constant->getTypeMode(), kSized);
    constant->setPassByType(VekArg::ZMK_PASSBY_VOID_POINTER);
    EXPECT_NE(serialized(*constant).find("arg.PassByType = 'ZMK_PASSBY_VOID_POINTER';\n"),
              std::string::npos);
}

TEST_F(VekArgNumericConstantTest, ATypeOfAnotherKindIsKeptButNotReadAsNumeric) {
    auto constant = make<VekArgNumericConstant>("k", kIn, 1.0, kSized, charType());
    EXPECT_TRUE(constant->getType()->isChar());
    EXPECT_EQ(constant->getNumericType(), nullptr);
}

TEST_F(VekArgNumericConstantTest, TypePropertyTakesOnlyNumericTypes) {
    HostValue numeric = hostValueOf(doubleType());
    auto constant = make<VekArgNumericConstant>("k", kIn, 2.0, numeric.get());
    EXPECT_STREQ(constant->toString(false), "double");
    HostValue character = hostValueOf(charType());
    // The cast gives both elements the type qvArray*, without which the element type of the braced
    // list could not be deduced.
    for (qvArray* value : {character.get(), static_cast<qvArray*>(nullptr)}) {
        EXPECT_EQ(raisedBy([&] { constant->setTypeProp(value); }).identifier,
                  "Ferrovane:vek:VekArgNumericConstTypePropInvalidParamType");
    }
    // The refused calls must leave the earlier type in place, as the copy still prints double.
    auto copy = Ref<VekArgNumericConstant>::adopt(constant->getCopy());
    EXPECT_EQ(copy->getValue(), 2.0);
    EXPECT_STREQ(copy->toString(false), "double");
}

} // namespace
