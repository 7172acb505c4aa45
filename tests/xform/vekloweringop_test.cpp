/*
 * Checks which pattern searchers a CG::VekLoweringOp hands out for an expression, and when it
 * declines to lower one. Tests that expect searchers fill the table, switch the control on, model
 * a function and call reinitializeInNewFunction before asking. Others leave out or undo one of
 * these steps to show whether the driver then gives an empty answer or breaks an invariant. The
 * search for a shift above a multiply is also called directly, without a driver.
 */
#include "xform/vekloweringop.h"

#include "xform/moxgenericopsearcher.h"
#include "xform/mulshrightcombosearcher.h"
#include "xform/opreplacementtestsupport.h"

#include <ondo/callexprbuilder.h>

namespace {

using namespace opreplacement_test;

// What lower and lowerFixptOp return when they leave an expression alone. The pair is compared as
// a whole, so a null expression with a true flag would not match.
const std::pair<CG::Expr*, bool> kNothing(nullptr, false);

// Keeps the multiply beside the returned shift, so that a test can begin a search from either end
// of the pattern.
class LoweringOpTest : public OpReplacementTest {
protected:
    // y = (a * b) >> c on unsigned 16-bit values, the shift of the code.
    CG::Expr* shiftOfProduct(CG::Fcn* f, CG::OP::Code code) {
        CG::NodeFactory& n = nodes(f);
        // The result is twice as wide as the factors, so no product is cut off: 65535 * 65535 =
        // 4294836225 still fits in 32 unsigned bits. Input 2 is the shift count, so f needs at
        // least three inputs.
        product = n.multiplyExpr(in(f, 0), in(f, 1), u(32));
        CG::Expr* shift = n.binaryExpr(code, product, in(f, 2), u(32));
        assign(f, shift);
        return shift;
    }
    // Null until shiftOfProduct has run; a further call overwrites it.
    CG::Expr* product = nullptr;
};

class ShiftRowTest : public LoweringOpTest, public ::testing::WithParamInterface<CG::OP::Code> {};

// Every right shift of an unsigned product is offered to the
// multiply-shift-right searcher first, then to the generic one.
TEST_P(ShiftRowTest, ARightShiftOfAProductTriesTheComboFirst) {
    addOperation("ZMK_OP_MUL", {u(16), u(16)}, u(32));
    useControl();
    CG::Fcn* f = model({u(16), u(16), u(8)}, u(32));
    CG::Expr* shift = shiftOfProduct(f, GetParam());
    CG::VekLoweringOp driver(module);
    driver.reinitializeInNewFunction(f);
    std::vector<CG::MOXOpPatternSearcher*> list = driver.getReplSearchers(shift);
    // An assertion that ends the test, because the lines below index list[0] and list[1] and a
    // shorter list would be read past its end.
    ASSERT_EQ(list.size(), 2u);
    // dynamic_cast gives null for another class, so these checks pin the position of each searcher
    // as well as its presence.
    EXPECT_NE(dynamic_cast<CG::MulShRightComboSearcher*>(list[0]), nullptr);
    EXPECT_EQ(list[0]->candidate(), shift);
    EXPECT_NE(dynamic_cast<CG::MOXGenericOpSearcher*>(list[1]), nullptr);
    // From the multiply the search starts at its consumer and finds the shift.
    EXPECT_EQ(CG::MulShRightComboSearcher::findMulShRightCandidateExpr(product), shift);
    EXPECT_EQ(driver.getReplSearchers(product).size(), 2u);
}

// With unsigned operands all three codes are expected to qualify, the arithmetic one included; the
// signed case below treats the logical code differently.
INSTANTIATE_TEST_SUITE_P(Codes, ShiftRowTest,
                         ::testing::Values(CG::OP::SHIFT_RIGHT, CG::OP::SHIFT_RIGHT_LOGICAL,
                                           CG::OP::SHIFT_RIGHT_ARITHMETIC));

// Two separate reasons for a null candidate: first the logical shift of a signed product, then the
// feature being switched off.
TEST_F(LoweringOpTest, ALogicalShiftOfASignedTypeIsNoCandidate) {
    CG::Fcn* f = model({s(16), s(16), u(8)}, s(32));
    CG::NodeFactory& n = nodes(f);
    CG::Expr* m = n.multiplyExpr(in(f, 0), in(f, 1), s(32));
    CG::Expr* logical = n.binaryExpr(CG::OP::SHIFT_RIGHT_LOGICAL, m, in(f, 2), s(32));
    assign(f, logical);
    EXPECT_EQ(CG::MulShRightComboSearcher::findMulShRightCandidateExpr(m), nullptr);
    // Set after the first check, so that the null above cannot come from the switch. It holds to
    // the end of the test, and the arithmetic code used below keeps the logical shift from being
    // the cause there.
    CG::ScopedFeatureValue off(TVFEAT_MoxMulShRight, 0);
    CG::Fcn* g = model({s(16), s(16), u(8)}, s(32), "g");
    CG::Expr* m2 = nodes(g).multiplyExpr(in(g, 0), in(g, 1), s(32));
    assign(g, nodes(g).binaryExpr(CG::OP::SHIFT_RIGHT_ARITHMETIC, m2, in(g, 2), s(32)));
    EXPECT_EQ(CG::MulShRightComboSearcher::findMulShRightCandidateExpr(m2), nullptr);
}

TEST_F(LoweringOpTest, SearchersOfAnEarlierFacadeAreNeverKept) {
    addOperation("ZMK_OP_MUL", {u(16), u(16)}, u(32));
    useControl();
    CG::Fcn* f = model({u(16), u(16), u(8)}, u(32));
    CG::Expr* shift = shiftOfProduct(f, CG::OP::SHIFT_RIGHT);
    CG::VekLoweringOp driver(module);
    driver.reinitializeInNewFunction(f);
    // Shows that searchers existed before the control goes away; otherwise their absence later
    // would prove nothing.
    EXPECT_EQ(driver.getReplSearchers(shift).size(), 2u);
    ctx->setVekControlHost(nullptr);
    // The same driver and function are used again, so the control is the one thing that differs
    // from the first half.
    driver.reinitializeInNewFunction(f);
    // Without a control nothing is lowered and no searcher survives.
    EXPECT_EQ(driver.lower(f, shift, nullptr), kNothing);
    // lower answers quietly without a facade, but getReplSearchers has an entry in m_searchers as
    // its precondition and breaks an invariant instead.
    EXPECT_EQ(brokenInvariant("xform/vekloweringop", [&] { driver.getReplSearchers(shift); }),
              "itr != m_searchers.end()");
}

TEST_F(LoweringOpTest, LowerNeedsAFunctionAndAnExpressionAndAFacade) {
    CG::Fcn* f = model({u(16), u(16), u(8)}, u(32));
    CG::Expr* shift = shiftOfProduct(f, CG::OP::SHIFT_RIGHT);
    CG::VekLoweringOp driver(module);
    EXPECT_EQ(brokenInvariant([&] { driver.lower(f, shift, nullptr); }),
              "CG::VekLoweringOp::lower must only be called after "
              "CG::VekLoweringOp::reinitializeInNewFunction has been called");
    // The driver has still not been reinitialized, yet the message is about the argument: lower
    // checks its arguments before it checks for the facade.
    EXPECT_EQ(brokenInvariant([&] { driver.lower(nullptr, shift, nullptr); }), "aFcn != 0");
    EXPECT_EQ(brokenInvariant([&] { driver.lower(f, nullptr, nullptr); }), "aE != 0");
}

TEST_F(LoweringOpTest, FixedPointFormsOfTheOperatorsGetTheGenericSearcherOnly) {
    addOperation("ZMK_OP_MUL", {u(16), u(16)}, u(32));
    useControl();
    CG::Fcn* f = model({u(16), u(16)}, u(32));
    CG::VekLoweringOp driver(module);
    driver.reinitializeInNewFunction(f);
    for (CG::OP::Code code : {CG::OP::MULTIPLY_FIXPT, CG::OP::DIVIDE_FIXPT}) {
        // The expression is queried without being assigned to f. The table was given a
        // multiplication and no division, yet both codes get a searcher, so having one does not
        // promise a match.
        CG::Expr* e = nodes(f).binaryExpr(code, in(f, 0), in(f, 1), u(32));
        std::vector<CG::MOXOpPatternSearcher*> list = driver.getReplSearchers(e);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_NE(dynamic_cast<CG::MOXGenericOpSearcher*>(list[0]), nullptr);
        EXPECT_TRUE(driver.isFixptOp(code));
    }
    CG::Expr* cast = nodes(f).fixptCastExpr(in(f, 0), u(32));
    EXPECT_EQ(driver.getReplSearchers(cast).size(), 1u);
    // An operation outside the fixed-point set is not lowered as one.
    CG::Expr* bits = nodes(f).binaryExpr(CG::OP::BIT_AND, in(f, 0), in(f, 1), u(16));
    // lowerFixptOp can be called with an operator that is not fixed-point: it returns the empty
    // result and breaks no invariant.
    EXPECT_EQ(driver.lowerFixptOp(f, bits, nullptr), kNothing);
}

TEST_F(LoweringOpTest, AnOpaqueCallWithoutAddMinusHasNoSearcher) {
    // Table and control are set up although no multiply occurs, so that the empty list below is
    // due to the call and not to a lacking facade.
    addOperation("ZMK_OP_MUL", {u(16), u(16)}, u(32));
    useControl();
    CG::Fcn* f = model({real}, real);
    CG::CallExprBuilder builder(f->cfg()->pool(), &nodes(f));
    builder.setCallee(libraryFcn("sin", real)).addInput(in(f, 0)).setOpaque(true);
    CG::CallExpr* opaque = builder.create();
    assign(f, opaque);
    // Makes sure the builder produced an opaque node; for an ordinary call the checks below would
    // test something else.
    ASSERT_EQ(opaque->op(), CG::OP::OPAQUE_CALL);
    CG::VekLoweringOp driver(module);
    driver.reinitializeInNewFunction(f);
    // An empty list is a valid answer here, and lower turns it into kNothing.
    EXPECT_TRUE(driver.getReplSearchers(opaque).empty());
    EXPECT_EQ(driver.lower(f, opaque, nullptr), kNothing);
}

TEST_F(LoweringOpTest, ASecondQuestionAboutAnOperatorIsAnsweredFromTheCache) {
    addOperation("ZMK_OP_MUL", {u(16), u(16)}, u(32));
    useControl();
    CG::Fcn* f = model({u(16), u(16)}, u(32));
    CG::VekLoweringOp driver(module);
    driver.reinitializeInNewFunction(f);
    // Both answers are asked for while the control is present, which puts a yes and a no into the
    // cache.
    EXPECT_TRUE(driver.op_is_supported(CG::OP::MULTIPLY));
    EXPECT_FALSE(driver.op_is_supported(CG::OP::DIVIDE));
    // The tables are gone, the answers stay for the driver's lifetime.
    ctx->setVekControlHost(nullptr);
    driver.reinitializeInNewFunction(f);
    // The yes is the telling answer, since the table it came from can no longer be reached through
    // the control.
    EXPECT_TRUE(driver.op_is_supported(CG::OP::MULTIPLY));
    EXPECT_FALSE(driver.op_is_supported(CG::OP::DIVIDE));
    CG::VekLoweringOp copy(driver);
    EXPECT_EQ(copy.facade(), driver.facade());
}

} // namespace
