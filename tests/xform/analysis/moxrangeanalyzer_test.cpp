#include "xform/analysis/moxrangeanalyzer.h"

#include "platform/ondo/brokeninvariant.h"
#include "xform/analysis/rangetestsupport.h"

#include <ondo/assert.h>
#include <ondo/const.h>

#include <cmath>
#include <limits>

namespace {

using CG::Range;
using range_test::RangeTest;

void expectRange(const Range& r, double lower, double upper) {
    EXPECT_FALSE(r.contains_no_value());
    EXPECT_EQ(r.lower(), lower);
    EXPECT_EQ(r.upper(), upper);
}

TEST_F(RangeTest, LeavesHaveTheRangeOfTheirType) {
    inputs({s(16), real});
    EXPECT_TRUE(CG::computeRange(nullptr).equals(Range::unknown()));
    expectRange(CG::computeRange(read(0)), -32768, 32767);
    EXPECT_TRUE(CG::computeRange(read(0)).is_integral());
    EXPECT_FALSE(CG::computeRange(read(1)).is_finite());
    // The test entry answers what the analysis answers.
    CG::Expr* a = read(0);
    EXPECT_TRUE(CG::MoxTest::callComputeRange(a).equals(CG::computeRange(a)));
}

TEST_F(RangeTest, ASumOfBytesFitsAWideResultOrTakesTheNarrowTypeWhole) {
    inputs({u(8), u(8)});
    expectRange(CG::computeRange(gnodes->addExpr(read(0), read(1), u(16))), 0, 510);
    // The sum does not fit 8 bits: wrapping may give any value of the type.
    expectRange(CG::computeRange(gnodes->addExpr(read(0), read(1), u(8))), 0, 255);
    // Saturation intersects.
    expectRange(CG::computeRange(gnodes->addExpr(read(0), read(1), u(8), saturating())), 0, 255);
    expectRange(CG::computeRange(gnodes->minusExpr(read(0), read(1), s(16))), -255, 255);
}

TEST_F(RangeTest, SaturationPinsARangeAboveTheTypeToItsUpperBound) {
    EXPECT_TRUE(
        CG::clampRangeToType(Range(300, 400, true), Range(0, 255, true), CG::OVERFLOW_SATURATE)
            .equals(Range(255.0)));
    EXPECT_TRUE(
        CG::clampRangeToType(Range(-9, -5, true), Range(0, 255, true), CG::OVERFLOW_SATURATE)
            .equals(Range(0.0)));
    // A range that is not whole numbers says nothing about an integer type.
    EXPECT_TRUE(CG::clampRangeToType(Range(0.5, 1.5), Range(0, 255, true), CG::OVERFLOW_WRAP)
                    .equals(Range(0, 255, true)));
}

TEST_F(RangeTest, ProductsAndQuotients) {
    inputs({u(8), s(8), types->complexType(s(16))});
    expectRange(CG::computeRange(gnodes->multiplyExpr(read(0), read(1), s(32))), -32640, 32385);
    // A complex operand: the range of the product's type.
    expectRange(CG::computeRange(gnodes->multiplyExpr(read(2), read(1), s(16))), -32768, 32767);
    CG::MathModes floor;
    floor.rounding = CG::ROUND_FLOOR;
    expectRange(CG::computeRange(
                    gnodes->divideExpr(read(0), gnodes->numericConstExpr(4, u(8)), u(8), floor)),
                0, 64);
    CG::MathModes nearest;
    nearest.rounding = CG::ROUND_NEAREST;
    expectRange(CG::computeRange(
                    gnodes->divideExpr(read(0), gnodes->numericConstExpr(4, u(8)), u(16), nearest)),
                0, 65535);
}

TEST_F(RangeTest, CastsClampAndConstantsArePoints) {
    inputs({u(8)});
    expectRange(CG::computeRange(gnodes->castExpr(read(0), s(32))), 0, 255);
    expectRange(CG::computeRange(gnodes->numericConstExpr(7, s(16))), 7, 7);
}

TEST_F(RangeTest, AConstantOfAnotherTypeThanItsValueIsABrokenInvariant) {
    inputs({u(8)});
    CG::ConstExpr* c = gnodes->numericConstExpr(7, s(16));
    c->setType(u(8));
    EXPECT_EQ(
        ondo_test::brokenInvariant("xform/analysis/moxrangeanalyzer", [&] { CG::computeRange(c); }),
        "aExpr->type()->equals(aExpr->value()->type())");
}

struct TightenCase {
    double lower;
    // The range is [lower, lower + 2^offsetBits - 1]; 0 makes it a point.
    int offsetBits;
    int bits;
    bool isSigned;
};

class TightenedTypeTest : public RangeTest, public ::testing::WithParamInterface<TightenCase> {};

TEST_P(TightenedTypeTest, TheRangeSizesTheInteger) {
    const TightenCase c = GetParam();
    inputs({u(c.offsetBits > 0 ? c.offsetBits : 1)});
    CG::Expr* e = gnodes->numericConstExpr(c.lower, s(32));
    if (c.offsetBits > 0) {
        e = gnodes->addExpr(e, gnodes->castExpr(read(0), s(32)), s(32));
    }
    CG::ScopedFeatureValue on(TVFEAT_MoxRangeAnalysis, 1);
    std::optional<Range> out;
    CG::Type* t = CG::getRangeTightenedType(e, &out);
    EXPECT_EQ(t, types->integerType(c.bits, c.isSigned)) << t->toString();
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->lower(), c.lower);
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, TightenedTypeTest,
    ::testing::Values(TightenCase{0, 0, 1, false}, TightenCase{200, 0, 8, false},
                      TightenCase{-128, 0, 9, true}, TightenCase{0, 8, 8, false},
                      TightenCase{-128, 8, 9, true}, TightenCase{-3, 16, 17, true},
                      TightenCase{1, 16, 17, false}));

TEST_F(RangeTest, TightenedTypesOfTheWorkedExamples) {
    inputs({u(8), s(8)});
    CG::ScopedFeatureValue on(TVFEAT_MoxRangeAnalysis, 1);
    // [0, 200] is unsigned 8 bits; [-3, 100] signed 8; [-128, 127] signed 9.
    CG::Expr* small = gnodes->addExpr(
        gnodes->numericConstExpr(-3, s(32)),
        gnodes->castExpr(gnodes->divideExpr(read(0), gnodes->numericConstExpr(2, u(8)), u(8)),
                         s(32)),
        s(32));
    // 255 / 2 floors to 127; -3 + [0, 127] = [-3, 124].
    EXPECT_EQ(CG::getRangeTightenedType(small), s(8));
    CG::Expr* wide = gnodes->castExpr(read(1), s(32));
    EXPECT_EQ(CG::getRangeTightenedType(wide), s(9));
    ASSERT_TRUE(CG::getRangeTightenedFxpDataType(wide).has_value());
    EXPECT_EQ(CG::getRangeTightenedFxpDataType(wide)->wordLength(), 9);
    // The range of its own type: nothing narrower.
    CG::Expr* own = read(1);
    EXPECT_EQ(CG::getRangeTightenedType(own), s(8));
    EXPECT_FALSE(CG::getRangeTightenedFxpDataType(own).has_value());
    EXPECT_EQ(CG::getRangeTightenedType(nullptr), nullptr);
}

TEST_F(RangeTest, WithTheSwitchOffTheOwnTypeAndNoRange) {
    inputs({s(8)});
    CG::Expr* wide = gnodes->castExpr(read(0), s(32));
    CG::ScopedFeatureValue off(TVFEAT_MoxRangeAnalysis, 0);
    const int uses = TVFEAT_MoxRangeAnalysis->useCount();
    std::optional<Range> out = Range(1.0);
    EXPECT_EQ(CG::getRangeTightenedType(wide, &out), s(32));
    EXPECT_FALSE(out.has_value());
    EXPECT_EQ(TVFEAT_MoxRangeAnalysis->useCount(), uses + 1);
}

TEST_F(RangeTest, AFractionalBoundKeepsTheOwnType) {
    inputs({fix(true, 16, -4)});
    CG::ScopedFeatureValue on(TVFEAT_MoxRangeAnalysis, 1);
    CG::Expr* e = gnodes->castExpr(read(0), fix(true, 32, -4));
    EXPECT_EQ(CG::getRangeTightenedType(e), fix(true, 32, -4));
}

TEST(RangeValues, PointsAndMagnitudes) {
    EXPECT_EQ(CG::getPointRangeValue(Range(5.0)), 5);
    EXPECT_FALSE(CG::getPointRangeValue(Range(5, 6, true)).has_value());
    EXPECT_EQ(CG::getPointRangeValue(Range(2.7)), 2);
    EXPECT_EQ(CG::getPointRangeValue(Range(-2.7)), -2);
    EXPECT_FALSE(CG::getPointRangeValue(std::nullopt).has_value());
    EXPECT_FALSE(CG::getPointRangeValue(Range::unknown()).has_value());
    EXPECT_FALSE(CG::getPointRangeValue(Range(1e30)).has_value());

    EXPECT_EQ(CG::integerBitsForMagnitude(0), 1);
    EXPECT_EQ(CG::integerBitsForMagnitude(1), 1);
    EXPECT_EQ(CG::integerBitsForMagnitude(3), 2);
    EXPECT_EQ(CG::integerBitsForMagnitude(-4), 3);
    EXPECT_EQ(CG::integerBitsForMagnitude(0.5), std::nullopt);
    EXPECT_EQ(CG::integerBitsForMagnitude(std::numeric_limits<double>::infinity()), std::nullopt);
    EXPECT_EQ(CG::integerBitsForMagnitude(std::nan("")), std::nullopt);
    EXPECT_EQ(CG::integerBitsForMagnitude(std::ldexp(0.75, 1024)), 1024);
}

} // namespace
