/*
 * Checks how a multiply or divide under a cast, a product that is then divided, and a fixed-point
 * cast become calls of registered replacement entries. A test registers its entries, calls
 * useControl, builds a function with one assignment in the shared module and runs
 * CG::MOXOpReplacement for one operator code. Results are read from the printed function body and
 * from the usage counts of the entries. A pass works on the whole module, so a function that an
 * earlier pass left alone is met again by a later one; two of the tests rely on this.
 */
#include "xform/moxmuldivsearcher.h"

#include "xform/moxopreplacement.h"
#include "xform/opreplacementtestsupport.h"

namespace {

using namespace opreplacement_test;

class MulDivSearcherTest : public OpReplacementTest {
protected:
    // y = int8(a op b) for 16-bit integer inputs and an int16 result: the
    // wrapping cast gives what the operation computed in 8 bits gives.
    CG::Expr* castOfOperation(CG::Fcn* f, CG::OP::Code op) {
        CG::NodeFactory& n = nodes(f);
        // The node itself has an int16 result. An entry that returns int8 can therefore match only
        // when the cast is taken together with the operation.
        CG::Expr* e = n.binaryExpr(op, in(f, 0), in(f, 1), s(16));
        assign(f, n.castExpr(e, s(8)));
        return e;
    }
};

TEST_F(MulDivSearcherTest, AMultiplyIsLookedUpWithItsCastFirstThenAlone) {
    VekEntry* withCast = addOperation("ZMK_OP_MUL", {s(16), s(16)}, s(8), CG::OVERFLOW_WRAP,
                                      {FXP_ROUND_FLOOR}, "my_mul8");
    useControl();
    CG::Fcn* f = model({s(16), s(16)}, s(8));
    castOfOperation(f, CG::OP::MULTIPLY);
    CG::MOXOpReplacement(module, {CG::OP::MULTIPLY}).run();
    // The cast is the output the entry was found for: it goes with the multiply.
    EXPECT_EQ(body(f), "y = my_mul8(a, b);\n");
    EXPECT_EQ(withCast->getUsageCount(), 1);
}

TEST_F(MulDivSearcherTest, WithoutTheSwitchTheMultiplyIsItsOwnOutput) {
    VekEntry* withCast = addOperation("ZMK_OP_MUL", {s(16), s(16)}, s(8), CG::OVERFLOW_WRAP,
                                      {FXP_ROUND_FLOOR}, "my_mul8");
    VekEntry* alone = addOperation("ZMK_OP_MUL", {s(16), s(16)}, s(16), CG::OVERFLOW_WRAP,
                                   {FXP_ROUND_FLOOR}, "my_mul16");
    useControl();
    // Set before the pass runs. Both entries are registered, so the usage counts show which of the
    // two output types, int8 or int16, was looked up.
    CG::ScopedFeatureValue off(TVFEAT_MoxMulWithOutCast, 0);
    CG::Fcn* f = model({s(16), s(16)}, s(8));
    castOfOperation(f, CG::OP::MULTIPLY);
    CG::MOXOpReplacement(module, {CG::OP::MULTIPLY}).run();
    EXPECT_EQ(body(f), "y = (int8_T)my_mul16(a, b);\n");
    EXPECT_EQ(withCast->getUsageCount(), 0);
    EXPECT_EQ(alone->getUsageCount(), 1);
}

TEST_F(MulDivSearcherTest, ADivideTakesItsCastOnlyWithTheDivideRewriteSetting) {
    VekEntry* withCast = addOperation("ZMK_OP_DIV", {s(16), s(16)}, s(8), CG::OVERFLOW_WRAP,
                                      {FXP_ROUND_FLOOR}, "my_div8");
    useControl();
    CG::Fcn* f = model({s(16), s(16)}, s(8));
    castOfOperation(f, CG::OP::DIVIDE);
    CG::MOXOpReplacement(module, {CG::OP::DIVIDE}).run();
    // This first pass must leave the divide and its cast in place, because the second pass below
    // works on the same function.
    EXPECT_EQ(withCast->getUsageCount(), 0);
    ctx->setDivideRewrite(true);
    CG::MOXOpReplacement(module, {CG::OP::DIVIDE}).run();
    // Switched back straight after the pass, so the setting covers just that one run.
    ctx->setDivideRewrite(false);
    EXPECT_EQ(body(f), "y = my_div8(a, b);\n");
    EXPECT_EQ(withCast->getUsageCount(), 1);
}

TEST_F(MulDivSearcherTest, AProductOfDividesIsAMulDivCall) {
    // (a * b) / c on exact integer types, one call of the multiply-divide entry.
    VekEntry* entry = addOperation("ZMK_OP_MULDIV", {s(16), s(16), s(16)}, s(32), CG::OVERFLOW_WRAP,
                                   {FXP_ROUND_FLOOR}, "my_muldiv");
    // An entry on real operands cannot serve this integer divide. It puts something under the
    // divide's own code, since a pass whose requested codes have no entries registers nothing to
    // walk.
    addOperation("ZMK_OP_DIV", {real, real}, real);
    useControl();
    CG::Fcn* f = model({s(16), s(16), s(16)}, s(32));
    CG::NodeFactory& n = nodes(f);
    // The int32 product is exact: the largest case, -32768 * -32768 = 2^30, still fits.
    assign(f, n.divideExpr(n.multiplyExpr(in(f, 0), in(f, 1), s(32)), in(f, 2), s(32)));
    CG::MOXOpReplacement(module, {CG::OP::DIVIDE}).run();
    EXPECT_EQ(body(f), "y = my_muldiv(a, b, c);\n");
    EXPECT_EQ(entry->getUsageCount(), 1);
    EXPECT_EQ(count(cg_c_vek_impl(ctx), "muldiv"), 1);
}

TEST_F(MulDivSearcherTest, UnitScalingOnlyWhenTheSwitchSaysTwo) {
    // The scalings cancel: 2^-8 for the product over 2^-4 for the divisor gives the 2^-4 of the
    // output, so stored integers need no extra shift. Stored 32, 48 and 16 are 2.0, 3.0 and 1.0;
    // 32 * 48 / 16 = 96, which is 6.0 in the output type.
    CG::Type* q = fix(true, 16, -4);
    CG::Type* p = fix(true, 32, -8);
    VekEntry* entry = addOperation("ZMK_OP_MULDIV", {q, q, q}, fix(true, 32, -4), CG::OVERFLOW_WRAP,
                                   {FXP_ROUND_FLOOR}, "my_muldiv_q");
    addOperation("ZMK_OP_DIV", {real, real}, real);
    useControl();
    // Each call adds another function to the same module, hence the separate names f and g.
    auto build = [&](const char* name) {
        CG::Fcn* f = model({q, q, q}, fix(true, 32, -4), name);
        CG::NodeFactory& n = nodes(f);
        assign(f, n.divideExpr(n.multiplyExpr(in(f, 0), in(f, 1), p), in(f, 2), fix(true, 32, -4)));
        return f;
    };
    {
        // The inner block ends this value before the next one is set. Function f stays unreplaced
        // here, which is why the later count is 2 and not 1.
        CG::ScopedFeatureValue unitOnly(TVFEAT_MoxMulDiv, 2);
        build("f");
        CG::MOXOpReplacement(module, {CG::OP::DIVIDE}).run();
        EXPECT_EQ(entry->getUsageCount(), 0);
    }
    CG::ScopedFeatureValue exact(TVFEAT_MoxMulDiv, 1);
    CG::Fcn* g = build("g");
    CG::MOXOpReplacement(module, {CG::OP::DIVIDE}).run();
    // Both divides now: the first function's too.
    EXPECT_EQ(entry->getUsageCount(), 2) << body(g);
}

TEST_F(MulDivSearcherTest, ACastByARationalFactorIsAMulDivOfConstants) {
    // Slope 3 to slope 2: the stored integer times 3 / 2.
    CG::Type* from = types->fixptType(fxpDataTypeProp(FXP_DT_FIXPT, true, 16, 1, 1.5, 0.0));
    CG::Type* to = types->fixptType(fxpDataTypeProp(FXP_DT_FIXPT, true, 16, 1, 1.0, 0.0));
    // The operands are the 16-bit stored integer and two constants small enough for uint8. Stored
    // 10 at slope 3 is 30, which at slope 2 is stored 15 = 10 * 3 / 2.
    VekEntry* entry = addOperation("ZMK_OP_MULDIV", {s(16), u(8), u(8)}, s(16), CG::OVERFLOW_WRAP,
                                   {FXP_ROUND_FLOOR}, "my_scale");
    addOperation("ZMK_OP_CAST", {real}, single);
    useControl();
    CG::Fcn* f = model({from}, to);
    assign(f, nodes(f).castExpr(in(f, 0), to));
    CG::MOXOpReplacement(module, {CG::OP::CAST}).run();
    EXPECT_EQ(entry->getUsageCount(), 1) << body(f);
    // Looks for the call alone; how the arguments are printed is left open.
    EXPECT_NE(body(f).find("my_scale("), std::string::npos) << body(f);
}

TEST_F(MulDivSearcherTest, ACastByAPowerOfTwoIsLeftToTheShifts) {
    // Same operand and result types as the entry in the rational-factor test, so the factor makes
    // the difference. Going from 2^-4 to 2^-2 divides the stored integer by 4: stored 64, the
    // value 4.0, becomes 16.
    VekEntry* entry = addOperation("ZMK_OP_MULDIV", {s(16), u(8), u(8)}, s(16));
    addOperation("ZMK_OP_CAST", {real}, single);
    useControl();
    CG::Fcn* f = model({fix(true, 16, -4)}, fix(true, 16, -2));
    assign(f, nodes(f).castExpr(in(f, 0), fix(true, 16, -2)));
    CG::MOXOpReplacement(module, {CG::OP::CAST}).run();
    EXPECT_EQ(entry->getUsageCount(), 0);
    EXPECT_EQ(count(cg_c_vek_impl(ctx), "muldiv"), 0);
}

} // namespace
