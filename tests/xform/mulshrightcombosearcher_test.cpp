#include "xform/mulshrightcombosearcher.h"

#include "xform/moxopreplacement.h"
#include "xform/opreplacementtestsupport.h"

namespace {

using namespace opreplacement_test;

class MulShRightTest : public OpReplacementTest {
protected:
    // y = (int32(a) * int32(b)) >> 3 with the product's operands of the
    // types, the shift amount an unsigned 8-bit constant.
    CG::Expr* shiftedProduct(CG::Fcn* f, CG::Type* product, CG::Type* amountType,
                             CG::OverflowMode overflow = CG::OVERFLOW_WRAP) {
        CG::NodeFactory& n = nodes(f);
        CG::Expr* m =
            n.multiplyExpr(n.castExpr(in(f, 0), product), n.castExpr(in(f, 1), product), product);
        CG::Expr* shift =
            n.binaryExpr(CG::OP::SHIFT_RIGHT_ARITHMETIC, m, n.numericConstExpr(3, amountType),
                         product, modes(overflow, CG::ROUND_FLOOR));
        assign(f, shift);
        return shift;
    }
    // The pass walks the shifts only when the tables hold shifts: an entry
    // for shifts of doubles, which no shift here matches.
    void run() { CG::MOXOpReplacement(module, {CG::OP::SHIFT_RIGHT_ARITHMETIC}).run(); }
    void useControl() {
        addOperation("ZMK_OP_SRA", {real, real}, real);
        OpReplacementTest::useControl();
    }
};

TEST_F(MulShRightTest, AProductShiftedRightBecomesOneCallOfItsNarrowOperands) {
    // The operands are widened bytes: the entry takes the bytes.
    VekEntry* entry = addOperation("ZMK_OP_MUL_SRA", {s(8), s(8), u(8)}, s(32), CG::OVERFLOW_WRAP,
                                   {FXP_ROUND_FLOOR}, "my_mulsra");
    useControl();
    CG::ScopedFeatureValue ranges(TVFEAT_MoxRangeAnalysis, 1);
    CG::Fcn* f = model({s(8), s(8)}, s(32));
    shiftedProduct(f, s(32), u(8));
    run();
    EXPECT_EQ(body(f), "y = my_mulsra(a, b, 3);\n");
    EXPECT_EQ(entry->getUsageCount(), 1);
    EXPECT_EQ(count(cg_c_vek_impl(ctx), "mulshright"), 1);
}

TEST_F(MulShRightTest, ATightenedRangeLetsASmallerEntryMatch) {
    // (int32(a) + int32(b)) of unsigned bytes lies in [0, 510]: 9 bits, so
    // the product is looked up with 16-bit unsigned operands.
    VekEntry* entry = addOperation("ZMK_OP_MUL_SRA", {u(16), u(16), u(8)}, s(32), CG::OVERFLOW_WRAP,
                                   {FXP_ROUND_FLOOR}, "my_mulsra16");
    useControl();
    CG::ScopedFeatureValue ranges(TVFEAT_MoxRangeAnalysis, 1);
    CG::Fcn* f = model({u(8), u(8)}, s(32));
    CG::NodeFactory& n = nodes(f);
    auto sum = [&] {
        return n.addExpr(n.castExpr(in(f, 0), s(32)), n.castExpr(in(f, 1), s(32)), s(32));
    };
    CG::Expr* m = n.multiplyExpr(sum(), sum(), s(32));
    assign(f, n.binaryExpr(CG::OP::SHIFT_RIGHT_ARITHMETIC, m, n.numericConstExpr(3, u(8)), s(32)));
    run();
    EXPECT_EQ(entry->getUsageCount(), 1) << body(f);
    EXPECT_NE(body(f).find("my_mulsra16("), std::string::npos) << body(f);
}

TEST_F(MulShRightTest, AKnownShiftIsLookedUpWithTheModesOfADivisionByEight) {
    // A product of bytes shifted by 3 never saturates an int32: a saturating
    // shift is looked up as wrapping, and its floor as every mode that floors
    // a division by 8 alike.
    VekEntry* wrapping = addOperation("ZMK_OP_MUL_SRA", {s(8), s(8), u(8)}, s(32),
                                      CG::OVERFLOW_WRAP, {FXP_ROUND_SIMPLEST}, "my_mulsra");
    useControl();
    CG::ScopedFeatureValue ranges(TVFEAT_MoxRangeAnalysis, 1);
    CG::Fcn* f = model({s(8), s(8)}, s(32));
    CG::Expr* shift = shiftedProduct(f, s(32), u(8), CG::OVERFLOW_SATURATE);
    CG::MulShRightComboSearcher probe(nullptr, ctx);
    probe.setExpr(shift);
    // Before a preparation nothing is known: the modes stay as given.
    CG::MulShRightComboSearcher::Modes given =
        probe.equivalentModes(s(32), CG::ROUND_FLOOR, CG::OVERFLOW_SATURATE);
    EXPECT_EQ(given.overflow, CG::OVERFLOW_SATURATE);
    EXPECT_EQ(given.roundings, std::vector<fxpModeRounding>{FXP_ROUND_FLOOR});
    run();
    EXPECT_EQ(wrapping->getUsageCount(), 1) << body(f);
}

TEST_F(MulShRightTest, ASignedOrScaledShiftAmountStopsTheSearcher) {
    VekEntry* entry = addOperation("ZMK_OP_MUL_SRA", {s(8), s(8), s(8)}, s(32), CG::OVERFLOW_WRAP,
                                   {FXP_ROUND_FLOOR}, "my_mulsra_signed");
    addOperation("ZMK_OP_MUL_SRA", {s(8), s(8), fix(false, 8, -1)}, s(32), CG::OVERFLOW_WRAP,
                 {FXP_ROUND_FLOOR}, "my_mulsra_scaled");
    useControl();
    // Without a range the amount's own type decides.
    CG::ScopedFeatureValue ranges(TVFEAT_MoxRangeAnalysis, 0);
    CG::Fcn* f = model({s(8), s(8)}, s(32));
    shiftedProduct(f, s(32), s(8));
    CG::Fcn* g = model({s(8), s(8)}, s(32), "g");
    shiftedProduct(g, s(32), fix(false, 8, -1));
    run();
    EXPECT_EQ(entry->getUsageCount(), 0);
    EXPECT_EQ(body(f).find("mulshright"), std::string::npos);
    EXPECT_EQ(count(cg_c_vek_impl(ctx), "mulshright"), 0);
}

TEST_F(MulShRightTest, AnInexactMultiplyStopsTheSearcher) {
    // sfix8_En2 * sfix8_En2 in sfix32_En2 rounds the product's fraction.
    CG::Type* q = fix(true, 8, -2);
    CG::Type* m = fix(true, 32, -2);
    addOperation("ZMK_OP_MUL_SRA", {q, q, u(8)}, m);
    useControl();
    CG::Fcn* f = model({q, q}, m);
    CG::NodeFactory& n = nodes(f);
    assign(f, n.binaryExpr(CG::OP::SHIFT_RIGHT_ARITHMETIC, n.multiplyExpr(in(f, 0), in(f, 1), m),
                           n.numericConstExpr(3, u(8)), m));
    run();
    EXPECT_EQ(count(cg_c_vek_impl(ctx), "mulshright"), 0);
}

TEST_F(MulShRightTest, WithTheSwitchOffNothingIsReplaced) {
    VekEntry* entry = addOperation("ZMK_OP_MUL_SRA", {s(8), s(8), u(8)}, s(32));
    useControl();
    CG::ScopedFeatureValue off(TVFEAT_MoxMulShRight, 0);
    CG::Fcn* f = model({s(8), s(8)}, s(32));
    shiftedProduct(f, s(32), u(8));
    run();
    EXPECT_EQ(entry->getUsageCount(), 0);
}

} // namespace
