#include "xform/addminusstoredintop.h"

#include "vek_utils/algoclassifieradapter.h"
#include "xform/opreplacementtestsupport.h"

#include <ondo/cfg.h>

#include <memory>

namespace {

using namespace opreplacement_test;
using CG::AlgoClassifierAdapter;

class AddMinusStoredIntTest : public OpReplacementTest {
protected:
    // y = a op b with the types; the operation is returned.
    CG::Expr* sum(CG::Type* a, CG::Type* b, CG::Type* out, CG::OP::Code op = CG::OP::ADD) {
        f = model({a, b}, out);
        CG::Expr* e = nodes(f).binaryExpr(op, in(f, 0), in(f, 1), out);
        assign(f, e);
        return e;
    }
    std::unique_ptr<CG::AddMinusStoredIntOp>
    rewriteOf(CG::Expr* e, int32_t algorithm, CG::OverflowMode overflow = CG::OVERFLOW_WRAP) {
        return std::make_unique<CG::AddMinusStoredIntOp>(
            e->inDataType(0), e->inDataType(1), e->type(), algorithm, overflow, ctx, f->cfg());
    }
    struct Alternative {
        std::vector<std::string> inputs;
        std::string output;
        CG::OverflowMode overflow = CG::OVERFLOW_WRAP;
        std::vector<fxpModeRounding> roundings;
    };
    Alternative alternative(CG::Fixpt2StoredIntOp& op) {
        CG::Array<CG::Type*> inTypes(pool);
        CG::Array<CG::Type*> outTypes(pool);
        Alternative a;
        op.getAlternative(&inTypes, &outTypes, a.overflow, a.roundings);
        for (CG::Type* t : inTypes) {
            a.inputs.push_back(t->toString());
        }
        a.output = outTypes[0]->toString();
        return a;
    }
    CG::Fcn* f = nullptr;
};

struct NoAlternativeCase {
    const char* name;
    int exponent[3];
    int32_t algorithm;
};

class AddMinusNoAlternativeTest : public AddMinusStoredIntTest,
                                  public ::testing::WithParamInterface<NoAlternativeCase> {};

TEST_P(AddMinusNoAlternativeTest, TheSumHasNoIntegerForm) {
    const NoAlternativeCase c = GetParam();
    CG::Expr* e = sum(fix(true, 16, c.exponent[0]), fix(true, 16, c.exponent[1]),
                      fix(true, 16, c.exponent[2]));
    EXPECT_FALSE(rewriteOf(e, c.algorithm)->hasNextAlternative());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddMinusNoAlternativeTest,
    ::testing::Values(
        NoAlternativeCase{"pureIntegers", {0, 0, 0}, AlgoClassifierAdapter::CODE_CBO},
        // Cast after op keeps every input bit: a finer input
        // cannot be rounded to the output first.
        NoAlternativeCase{"finerInputAfterOp", {-6, -4, -4}, AlgoClassifierAdapter::CODE_CAO},
        NoAlternativeCase{"relaxed", {0, 0, -4}, AlgoClassifierAdapter::CODE_RELAXED_CBO},
        NoAlternativeCase{"none", {0, 0, -4}, AlgoClassifierAdapter::CODE_NONE},
        NoAlternativeCase{"hugeShift", {2147483647, 0, -4}, AlgoClassifierAdapter::CODE_CBO}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AddMinusStoredIntTest, TwoIntegersIntoAFractionAreShiftedIntoTheirContainers) {
    // d = 4 for each input: 20 bits, a 32-bit container on this target.
    CG::Expr* e = sum(s(16), s(16), fix(true, 16, -4));
    std::unique_ptr<CG::AddMinusStoredIntOp> op =
        rewriteOf(e, AlgoClassifierAdapter::CODE_CAO, CG::OVERFLOW_SATURATE);
    ASSERT_TRUE(op->hasNextAlternative());
    EXPECT_EQ(op->shift(0), 4);
    EXPECT_EQ(op->shift(1), 4);
    ASSERT_TRUE(op->nextAlternative());
    const Alternative a = alternative(*op);
    EXPECT_EQ(a.inputs, (std::vector<std::string>{"int32_T", "int32_T"}));
    EXPECT_EQ(a.output, "int16_T");
    EXPECT_EQ(a.overflow, CG::OVERFLOW_SATURATE) << "the mode it was made with";
    std::vector<fxpModeRounding> all;
    ZMK_CORE::VekTools::getAllRoundingModes(all);
    EXPECT_EQ(a.roundings, all);
    EXPECT_FALSE(op->hasNextAlternative());
}

TEST_F(AddMinusStoredIntTest, AnOddOutputKeepsItsOwnWordLength) {
    CG::Expr* e = sum(s(8), s(8), fix(true, 12, -2));
    std::unique_ptr<CG::AddMinusStoredIntOp> op = rewriteOf(e, AlgoClassifierAdapter::CODE_CBO);
    ASSERT_TRUE(op->nextAlternative());
    const Alternative a = alternative(*op);
    EXPECT_EQ(a.inputs, (std::vector<std::string>{"int16_T", "int16_T"}));
    EXPECT_EQ(a.output, "int12_T");
}

TEST_F(AddMinusStoredIntTest, AFinerInputIsDividedDownWithTheSumsRounding) {
    // Before op: a (E-6) is rounded to the output's E-4, b (E0) shifted by 4.
    CG::Expr* e = sum(fix(true, 16, -6), s(16), fix(true, 16, -4), CG::OP::MINUS);
    e->setRndMode(CG::ROUND_NEAREST);
    std::unique_ptr<CG::AddMinusStoredIntOp> op = rewriteOf(e, AlgoClassifierAdapter::CODE_CBO);
    ASSERT_TRUE(op->hasNextAlternative());
    EXPECT_EQ(op->shift(0), -2);
    EXPECT_EQ(op->shift(1), 4);
    ASSERT_TRUE(op->nextAlternative());
    EXPECT_EQ(alternative(*op).inputs, (std::vector<std::string>{"int16_T", "int32_T"}));
    EXPECT_EQ(op->applyAlternative(e), e) << "the sum is what the call replaces";
    EXPECT_FALSE(op->hasNextAlternative());
    EXPECT_EQ(body(f),
              "y = reinterpret<sfix16_En4>(reinterpret<int16_T>((sfix16_E2)reinterpret<"
              "int16_T>(a)) - reinterpret<int32_T>((sfix32_En4)reinterpret<int16_T>(b)));\n");
    // The cast that divides a's stored integer by 4 rounds as the sum did.
    const CG::Expr* divided = e->inData(0)->inData(0);
    ASSERT_EQ(divided->op(), CG::OP::CAST);
    EXPECT_EQ(divided->rndMode(), CG::ROUND_NEAREST);
    EXPECT_EQ(divided->overflowMode(), CG::OVERFLOW_WRAP);
}

TEST_F(AddMinusStoredIntTest, AWidthAboveTheTargetsLargestIntegerIsSkipped) {
    // 16 + 60 bits do not fit the target's largest integer of 64.
    CG::Expr* e = sum(fix(true, 16, 0), s(16), fix(true, 16, -60));
    std::unique_ptr<CG::AddMinusStoredIntOp> op = rewriteOf(e, AlgoClassifierAdapter::CODE_BOTH);
    ASSERT_TRUE(op->hasNextAlternative());
    EXPECT_FALSE(op->nextAlternative());
    EXPECT_FALSE(op->hasNextAlternative());
    const std::string before = body(f);
    op->applyAlternative(e);
    EXPECT_EQ(body(f), before) << "an alternative that is not valid rewrites nothing";
}

} // namespace
