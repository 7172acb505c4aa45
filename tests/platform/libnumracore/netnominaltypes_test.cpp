/*
 * Checks that a cast between two scaled types is reduced to an equivalent one whose output is a
 * plain integer, with the whole difference in scaling moved to the input. The output type is the
 * first argument and the input type the second.
 */
#include <libnumracore/netnominaltypes.h>

#include <gtest/gtest.h>

namespace {

TEST(NetNominalTypes, BinaryPointCastCarriesTheExponentDifference) {
    fxpDataTypeProp netInput;
    fxpDataTypeProp netOutput;
    ASSERT_TRUE(fxpCastGetNetNominalDatatypes(fxpDataTypeProp(true, 16, -4),
                                              fxpDataTypeProp(false, 12, -8), netInput, netOutput));
    // The exponent is -8 - (-4) = -4, while signedness and word length stay with their own side.
    EXPECT_EQ(netInput, fxpDataTypeProp(false, 12, -4));
    EXPECT_EQ(netOutput, fxpDataTypeProp(true, 16, 0));
}

TEST(NetNominalTypes, SlopeAndBiasBecomeTheInputsScaling) {
    // Input slope 0.75 bias 3, output slope 0.5 bias 1: y = (0.75 k + 2) / 0.5
    // = 1.5 k + 4.
    fxpDataTypeProp netInput;
    fxpDataTypeProp netOutput;
    ASSERT_TRUE(fxpCastGetNetNominalDatatypes(fxpDataTypeProp(FXP_DT_FIXPT, true, 16, -1, 1.0, 1.0),
                                              fxpDataTypeProp(FXP_DT_FIXPT, true, 8, -2, 3.0, 3.0),
                                              netInput, netOutput));
    EXPECT_EQ(netInput.slope(), 1.5L);
    // The input's factor of 3 does not survive: the net slope is returned as 1.5 * 2^0.
    EXPECT_EQ(netInput.slopeAdjustmentFactor, 1.5);
    EXPECT_EQ(netInput.fixedExponent, 0);
    EXPECT_EQ(netInput.bias, 4.0);
    EXPECT_EQ(netInput.wordLength, 8);
    EXPECT_TRUE(netOutput.isInteger());
}

TEST(NetNominalTypes, RefusesFloatingTypesAndLeavesOutputsAlone) {
    // Unusual starting values show that a refused call has written nothing.
    fxpDataTypeProp netInput(false, 3, 7);
    fxpDataTypeProp netOutput(false, 3, 7);
    const fxpDataTypeProp dbl(FXP_DT_DOUBLE, true, 64, 0, 1.0, 0.0);
    EXPECT_FALSE(fxpCastGetNetNominalDatatypes(dbl, fxpDataTypeProp(), netInput, netOutput));
    EXPECT_FALSE(fxpCastGetNetNominalDatatypes(fxpDataTypeProp(),
                                               fxpDataTypeProp(FXP_DT_FIXPT, true, 8, 0, 0.0, 0.0),
                                               netInput, netOutput));
    EXPECT_EQ(netInput, fxpDataTypeProp(false, 3, 7));
    EXPECT_EQ(netOutput, fxpDataTypeProp(false, 3, 7));
}

} // namespace
