#include "xform/analysis/moxmultiplytypeanalyzer.h"

#include "xform/analysis/rangetestsupport.h"

namespace {

using range_test::RangeTest;

TEST_F(RangeTest, AByteProductFitsSixteenBitsButNotEight) {
    inputs({s(8), s(8)});
    CG::MultiplyOperandInfo first, second;
    CG::Expr* wide = gnodes->multiplyExpr(read(0), read(1), s(16));
    std::optional<fxpDataTypeProp> product = CG::computeIdealMultiplyType(wide, &first, &second);
    ASSERT_TRUE(product.has_value());
    EXPECT_EQ(product->wordLength, 16);
    EXPECT_TRUE(product->isSigned);
    EXPECT_EQ(first.source, wide->inData(0));
    EXPECT_EQ(second.type->wordLength, 8);
    EXPECT_FALSE(
        CG::computeIdealMultiplyType(gnodes->multiplyExpr(read(0), read(1), s(8)), nullptr, nullptr)
            .has_value());
}

TEST_F(RangeTest, AWidenedOperandIsTakenAtItsSource) {
    inputs({u(8), s(8)});
    CG::ScopedFeatureValue on(TVFEAT_MoxRangeAnalysis, 1);
    CG::Expr* a = read(0);
    CG::Expr* m =
        gnodes->multiplyExpr(gnodes->castExpr(a, s(32)), gnodes->castExpr(read(1), s(32)), s(32));
    CG::MultiplyOperandInfo first, second;
    std::optional<fxpDataTypeProp> product = CG::computeIdealMultiplyType(m, &first, &second);
    ASSERT_TRUE(product.has_value());
    EXPECT_EQ(first.source, a);
    EXPECT_FALSE(first.type->isSigned);
    EXPECT_EQ(first.type->wordLength, 8);
    EXPECT_EQ(product->wordLength, 16);
}

TEST_F(RangeTest, BiasOrFloatingPointGivesNoProductType) {
    fxpDataTypeProp biased(true, 16, 0);
    biased.bias = 1.0;
    EXPECT_FALSE(CG::fxpIdealProductType(biased, fxpDataTypeProp(true, 8, 0)).has_value());
    inputs({real, s(8)});
    CG::MultiplyOperandInfo first;
    first.source = read(1);
    EXPECT_FALSE(
        CG::computeIdealMultiplyType(gnodes->multiplyExpr(read(0), read(1), real), &first, nullptr)
            .has_value());
    EXPECT_EQ(first.source, nullptr);
    EXPECT_FALSE(CG::computeIdealMultiplyType(nullptr, &first, nullptr).has_value());
}

TEST_F(RangeTest, TheMultiplyIsFoundThroughCastsThatKeepItsValue) {
    inputs({s(8), s(8)});
    CG::MultiplyExpr* m = gnodes->multiplyExpr(read(0), read(1), s(16));
    CG::Expr* kept = gnodes->castExpr(m, s(32));
    std::optional<fxpDataTypeProp> product;
    EXPECT_EQ(CG::findIdealTypeMultiply(kept, &product, nullptr, nullptr), m);
    ASSERT_TRUE(product.has_value());
    EXPECT_EQ(product->wordLength, 16);
    // A narrowing cast changes the product's value.
    CG::MultiplyExpr* m2 = gnodes->multiplyExpr(read(0)->clone(), read(1)->clone(), s(16));
    CG::Expr* narrowed = gnodes->castExpr(m2, s(8));
    EXPECT_EQ(CG::findIdealTypeMultiply(narrowed, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(CG::findIdealTypeMultiply(read(0), nullptr, nullptr, nullptr), nullptr);
}

} // namespace
