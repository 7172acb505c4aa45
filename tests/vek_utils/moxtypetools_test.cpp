/*
 * Exercises the MoxTypeTools helpers that find the fixed-point data type behind a type, compare
 * scalings, widen a word length to its container and pick numeric base types. The tests build
 * types with the factories inherited from IrTest, call the static helpers and compare the answers
 * with fixed values or with what VekTools returns. Optional results are checked for being filled
 * before they are dereferenced. One test also replaces the hardware word lengths in ctx, so its
 * expectations for the default target have to come first.
 */
#include "vek_utils/moxtypetools.h"

#include "platform/ondo/irfixture.h"
#include "vek_utils/vektools.h"

namespace {

using CG::MoxTypeTools;
using CG::Type;
using ondo_test::IrTest;

class MoxTypeToolsTest : public IrTest {
protected:
    // The exponent -4 means a step of 1/16, hence four fraction bits: a stored 24 reads as 1.5.
    Type* fraction4(int wordLength) { return types->fixptTypeBinptScaling(true, wordLength, -4); }
};

TEST_F(MoxTypeToolsTest, OnlyFixedPointTypesHaveADataType) {
    MoxTypeTools::OptionalDataType dataType;
    EXPECT_FALSE(MoxTypeTools::optionalFxpDataType(real));
    EXPECT_FALSE(MoxTypeTools::getFxpDataType(real, dataType));
    EXPECT_FALSE(dataType);
    // The lookup goes through the matrix to its element type. ASSERT is needed here because the
    // next lines dereference dataType, which would be empty after a failure.
    ASSERT_TRUE(
        MoxTypeTools::getFxpDataType(types->staticMatrixType(fraction4(16), {3}), dataType));
    EXPECT_EQ(dataType->fractionLength(), 4);
    EXPECT_TRUE(dataType->isTrueFixpt());
}

TEST_F(MoxTypeToolsTest, BothTypesOrNothing) {
    MoxTypeTools::OptionalDataType a, b;
    EXPECT_TRUE(MoxTypeTools::getFxpDataTypes(fraction4(16), a, fraction4(32), b));
    EXPECT_EQ(a->wordLength(), 16);
    EXPECT_EQ(b->wordLength(), 32);
    // The second type is not looked at when the first has no data type.
    MoxTypeTools::OptionalDataType untouched = FXP::DataType::integerT(true, 8);
    // Going in, a still holds the 16-bit type from the successful call above, so finding it empty
    // afterwards shows that a failed lookup clears its output.
    EXPECT_FALSE(MoxTypeTools::getFxpDataTypes(real, a, fraction4(16), untouched));
    EXPECT_FALSE(a);
    ASSERT_TRUE(untouched);
    EXPECT_EQ(untouched->wordLength(), 8);
    // The mirrored case: the first lookup succeeds, the second does not, and the pair as a whole
    // still fails.
    EXPECT_FALSE(MoxTypeTools::getFxpDataTypes(fraction4(16), a, real, b));
}

TEST_F(MoxTypeToolsTest, ScalingAndSupersets) {
    // binaryPointT takes a fraction length, so 4 here is the same scaling as the exponent -4 used
    // by fraction4.
    const FXP::DataType s16 = FXP::DataType::binaryPointT(true, 16, 4);
    const FXP::DataType s32 = FXP::DataType::binaryPointT(true, 32, 4);
    // Scaling covers slope adjustment, exponent and bias, but neither sign nor word length. The
    // superset question has a direction: a must hold every value of b. That is why ufix32_En4 over
    // sfix16_En4 shares the scaling yet fails as a superset, since it cannot hold -1.
    struct Case {
        const char* what;
        FXP::DataType a, b;
        bool sameScaling, sameScalingAndSupersets;
    } const cases[] = {
        {"32 over 16 bits", s32, s16, true, true},
        {"16 over 32 bits", s16, s32, true, false},
        {"equal", s16, s16, true, true},
        {"other exponent", FXP::DataType::binaryPointT(true, 32, 3), s16, false, false},
        {"other slope adjustment", FXP::DataType::fixptT(true, 32, 1.5, -4, 0.0), s16, false,
         false},
        {"other bias", FXP::DataType::fixptT(true, 32, 1.0, -4, 1.0), s16, false, false},
        {"unsigned over signed", FXP::DataType::binaryPointT(false, 32, 4), s16, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MoxTypeTools::hasSameScaling(c.a, c.b), c.sameScaling) << c.what;
        // The overloads for DataType and for its prop() must agree on each row.
        EXPECT_EQ(MoxTypeTools::hasSameScaling(c.a.prop(), c.b.prop()), c.sameScaling) << c.what;
        EXPECT_EQ(MoxTypeTools::hasSameScalingAndSupersets(c.a, c.b), c.sameScalingAndSupersets)
            << c.what;
        EXPECT_EQ(MoxTypeTools::hasSameScalingAndSupersets(c.a.prop(), c.b.prop()),
                  c.sameScalingAndSupersets)
            << c.what;
    }
}

TEST_F(MoxTypeToolsTest, TypesWithTheSameScaling) {
    EXPECT_TRUE(MoxTypeTools::typesHaveSameScaling(fraction4(16), fraction4(32)));
    // Plain integers count as fixed point with exponent 0, so sign and width may differ freely.
    EXPECT_TRUE(MoxTypeTools::typesHaveSameScaling(types->integerType(8, false),
                                                   types->integerType(32, true)));
    EXPECT_FALSE(MoxTypeTools::typesHaveSameScaling(fraction4(16),
                                                    types->fixptTypeBinptScaling(true, 16, -3)));
    // Even a type compared with itself fails when it has no fixed-point data type.
    EXPECT_FALSE(MoxTypeTools::typesHaveSameScaling(real, real));
    EXPECT_FALSE(MoxTypeTools::typesHaveSameScaling(fraction4(16), nullptr));
}

TEST_F(MoxTypeToolsTest, OptionalSupersetsNeedBothSides) {
    const MoxTypeTools::OptionalDataType s16 = FXP::DataType::binaryPointT(true, 16, 4);
    const MoxTypeTools::OptionalDataType s32 = FXP::DataType::binaryPointT(true, 32, 4);
    EXPECT_TRUE(MoxTypeTools::optionalSupersets(s32, s16));
    EXPECT_FALSE(MoxTypeTools::optionalSupersets(s16, s32));
    EXPECT_FALSE(MoxTypeTools::optionalSupersets(s32, boost::none));
    EXPECT_FALSE(MoxTypeTools::optionalSupersets(boost::none, s16));
    // Two empty sides do not count as equal: an empty optional on either side means false.
    EXPECT_FALSE(MoxTypeTools::optionalSupersets(boost::none, boost::none));
}

TEST_F(MoxTypeToolsTest, WideningChangesOnlyTheWordLength) {
    // The slope adjustment 1.25 and bias 0.5 are unusual on purpose of the check: a helper that
    // rebuilt the type from sign, length and exponent alone would lose them.
    const fxpDataTypeProp twelve(FXP_DT_FIXPT, true, 12, -3, 1.25, 0.5);
    fxpDataTypeProp widened = MoxTypeTools::withContainerWordLength(twelve, ctx);
    EXPECT_EQ(widened.wordLength, CG::getCurrentTargetContainerWordLength(ctx, 12, false));
    EXPECT_EQ(widened.wordLength, 16);
    fxpDataTypeProp back = widened;
    // Undoing the length must restore the whole property set, which proves that sign, exponent,
    // slope adjustment and bias were untouched.
    back.setWordLength(12);
    EXPECT_EQ(back, twelve);

    // A target whose narrowest integer is 16 bits wide.
    CG::WordLengths dsp;
    dsp.charBits = 16;
    dsp.shortBits = 16;
    dsp.intBits = 16;
    dsp.longBits = 32;
    dsp.longLongBits = 32;
    ctx->setCurrentHWWordLengths(dsp);
    // 7 bits would fit an 8-bit container, but no integer of this target is narrower than 16.
    EXPECT_EQ(MoxTypeTools::withContainerWordLength(fxpDataTypeProp(false, 7, 0), ctx).wordLength,
              16);
    // 40 bits exceed even the widest integer of 32 bits. The expected container is 64, twice that
    // width.
    EXPECT_EQ(MoxTypeTools::withContainerWordLength(fxpDataTypeProp(false, 40, 0), ctx).wordLength,
              64);

    // Within this scope a failed assertion arrives as an AssertionFailure exception, so the null
    // context can be tested and the failed condition inspected.
    CG::ScopedThrowingAssertionHandler throwing;
    try {
        MoxTypeTools::withContainerWordLength(twelve, nullptr);
        FAIL() << "no assertion";
    } catch (const CG::AssertionFailure& failure) {
        EXPECT_EQ(failure.sourcePath(), "vek_utils/moxtypetools");
        EXPECT_EQ(failure.expression(), "aCtx!=nullptr");
    }
}

TEST_F(MoxTypeToolsTest, NumericBaseTypesAreThoseOfVekTools) {
    Type* const cases[] = {real, types->staticMatrixType(types->complexType(real), {3}),
                           types->staticMatrixType(real, {CG::Size64::unknown()}),
                           types->pointerType(real), nullptr};
    // The VekTools functions serve as the reference, so this loop pins agreement between the two,
    // including for null, and not particular base types.
    for (Type* type : cases) {
        EXPECT_EQ(MoxTypeTools::numericBaseType(type), ZMK_CORE::VekTools::numericBaseType(type));
        for (int mode : {0, 1, 2}) {
            EXPECT_EQ(MoxTypeTools::baseTypeByMode(type, mode),
                      ZMK_CORE::VekTools::baseTypeByMode(type, mode));
        }
    }
    CG::Expr* read = nodes->varExpr(x);
    EXPECT_EQ(MoxTypeTools::numericBaseTypeOfExpr(read), real);
    // A null expression gives a null type instead of an assertion.
    EXPECT_EQ(MoxTypeTools::numericBaseTypeOfExpr(nullptr), nullptr);
}

} // namespace
