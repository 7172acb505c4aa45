#include "xform/addminusclassifieradapter.h"

#include "platform/ondo/irfixture.h"

#include <ondo/typetools.h>
#include <tv_types/fxpdatatypeprop.h>

#include <string>
#include <vector>

namespace {

using CG::AddMinusClassifierAdapter;
using CG::AlgoClassifierAdapter;
using CG::Expr;
using CG::Type;

class AddMinusClassifierAdapterTest : public ondo_test::IrTest {
protected:
    Type* fixpt(bool isSigned, int wordLength, int exponent) {
        return types->fixptTypeBinptScaling(isSigned, wordLength, exponent);
    }
    Expr* read(Type* type, const char* name) {
        return nodes->varExpr(CG::VarFactory(f->localScope()).createVarWithExactName(type, name));
    }
    CG::MathModes modes(CG::OverflowMode overflow, CG::RoundingMode rounding = CG::ROUND_FLOOR) {
        CG::MathModes m;
        m.overflow = overflow;
        m.rounding = rounding;
        return m;
    }
    // Hangs the expression into "r = e;" (r of its own type) so that the
    // output walk ends at an assignment.
    void assignToY(Expr* e) {
        appendAssign(CG::VarFactory(f->localScope()).createVarWithExactName(e->type(), "r"), e);
    }

    struct Seen {
        uint32_t castCount;
        std::string input0;
        std::string input1;
        std::string output;
    };
    // The groups in the order the adapter hands them out.
    static std::vector<Seen> walk(AlgoClassifierAdapter& adapter) {
        std::vector<Seen> seen;
        while (adapter.hasNextGroup()) {
            adapter.nextGroup();
            adapter.classify();
            seen.push_back({adapter.getGroupCastCount(), text(adapter.getGroupInput(0)),
                            text(adapter.getGroupInput(1)), text(adapter.getGroupOutput())});
        }
        return seen;
    }
    static std::string text(const CG::Node* node) {
        return node != nullptr ? CG::IRPrinter::toString(node) : "null";
    }
    static std::string typeText(const Type* type) {
        fxpDataTypeProp p;
        if (type == nullptr || !CG::FixptType::tryCreateFxpDtpProp(type, p)) {
            return "none";
        }
        return std::string(p.isSigned ? "s" : "u") + std::to_string(p.wordLength) + "E" +
               std::to_string(p.fixedExponent);
    }
};

TEST_F(AddMinusClassifierAdapterTest, AdditionWithoutCastsCollapsesIntoTheCastFreeGroup) {
    Type* s16 = fixpt(true, 16, -4);
    Expr* sum = nodes->binaryExpr(CG::OP::ADD, read(s16, "a"), read(s16, "b"), s16,
                                  modes(CG::OVERFLOW_SATURATE));
    assignToY(sum);
    AddMinusClassifierAdapter adapter(sum, true, true);
    ASSERT_TRUE(adapter.hasNextGroup());
    adapter.nextGroup();
    EXPECT_EQ(adapter.getGroupCastCount(), 0u);
    // Adding in the output type is cast-before-op; the sum is not exact.
    EXPECT_EQ(adapter.classify(), AlgoClassifierAdapter::CODE_CBO);
    EXPECT_EQ(adapter.getFailCode(AlgoClassifierAdapter::KIND_CAO), 2u);
    EXPECT_EQ(typeText(adapter.getResultInputType(0)), "s16E-4");
    EXPECT_EQ(typeText(adapter.getResultOutputType()), "s16E-4");
    EXPECT_EQ(adapter.getResultOverflowMode(), CG::OVERFLOW_SATURATE);
    EXPECT_EQ(text(adapter.getGroupInput(0)), "a");
    EXPECT_EQ(adapter.getGroupOutput(), sum) << "the assignment above ends the walk";
    EXPECT_FALSE(adapter.hasNextGroup()) << "all eight groups were one";
}

TEST_F(AddMinusClassifierAdapterTest, NoRequestedKindMeansNoGroups) {
    Type* s16 = fixpt(true, 16, 0);
    Expr* sum = nodes->binaryExpr(CG::OP::ADD, read(s16, "a"), read(s16, "b"), s16);
    assignToY(sum);
    AddMinusClassifierAdapter adapter(sum, false, false);
    EXPECT_FALSE(adapter.hasNextGroup());
    EXPECT_EQ(adapter.classify(), AlgoClassifierAdapter::CODE_NONE);
}

TEST_F(AddMinusClassifierAdapterTest, DifferentlyScaledSumIsCastAfterOpOverTheWholeChain) {
    // (sfix32_En6)a + (sfix32_En6)b, cast down to sfix16_En4 with saturation.
    Type* wide = fixpt(true, 32, -6);
    Expr* sum =
        nodes->binaryExpr(CG::OP::ADD, nodes->castExpr(read(fixpt(true, 16, -4), "a"), wide),
                          nodes->castExpr(read(fixpt(true, 16, -6), "b"), wide), wide);
    Expr* out = nodes->castExpr(sum, fixpt(true, 16, -4), modes(CG::OVERFLOW_SATURATE));
    assignToY(out);
    AddMinusClassifierAdapter adapter(sum, true, true);
    ASSERT_TRUE(adapter.hasNextGroup());
    adapter.nextGroup();
    EXPECT_EQ(adapter.getGroupCastCount(), 3u);
    EXPECT_EQ(adapter.classify(), AlgoClassifierAdapter::CODE_CAO);
    // Looked up as sfix16_En4 + sfix16_En6 -> sfix16_En4.
    EXPECT_EQ(typeText(adapter.getResultInputType(0)), "s16E-4");
    EXPECT_EQ(typeText(adapter.getResultInputType(1)), "s16E-6");
    EXPECT_EQ(typeText(adapter.getResultOutputType()), "s16E-4");
    EXPECT_EQ(adapter.getResultOverflowMode(), CG::OVERFLOW_SATURATE);
    EXPECT_EQ(adapter.getResultRoundingModes(),
              (std::vector<fxpModeRounding_tag>{FXP_ROUND_SIMPLEST, FXP_ROUND_FLOOR}));
    EXPECT_EQ(text(adapter.getGroupInput(0)), "a");
    EXPECT_EQ(text(adapter.getGroupInput(1)), "b");
    EXPECT_EQ(adapter.getGroupOutput(), out);
    EXPECT_NE(adapter.getFailCode(AlgoClassifierAdapter::KIND_CBO), 7u);
}

TEST_F(AddMinusClassifierAdapterTest, GroupsOfEqualCastCountsMergeAcrossRepeatedNeighbours) {
    // Only an output cast: the four groups that take it are one, and the four
    // that do not are the cast-free group, which keeps both kinds.
    Type* s16 = fixpt(true, 16, 0);
    Expr* sum = nodes->binaryExpr(CG::OP::ADD, read(s16, "a"), read(s16, "b"), s16);
    assignToY(nodes->castExpr(sum, fixpt(true, 32, 0)));
    AddMinusClassifierAdapter adapter(sum, true, true);
    const std::vector<Seen> seen = walk(adapter);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].castCount, 1u);
    EXPECT_EQ(seen[1].castCount, 0u);
    EXPECT_EQ(seen[1].output, text(sum));
}

TEST_F(AddMinusClassifierAdapterTest, WidenedInputsGiveGroupsByDecreasingCastCount) {
    Type* s16 = fixpt(true, 16, 0);
    Expr* sum = nodes->binaryExpr(CG::OP::MINUS, nodes->castExpr(read(fixpt(true, 8, 0), "a"), s16),
                                  nodes->castExpr(read(fixpt(true, 8, 0), "b"), s16), s16);
    assignToY(sum);
    AddMinusClassifierAdapter adapter(sum, true, true);
    ASSERT_TRUE(adapter.hasNextGroup());
    adapter.nextGroup();
    // The widened difference is exact; the group of every cast allows only
    // cast-after-op.
    EXPECT_EQ(adapter.classify(), AlgoClassifierAdapter::CODE_CAO);
    EXPECT_EQ(typeText(adapter.getResultInputType(0)), "s8E0");
    EXPECT_EQ(adapter.getGroupCastCount(), 2u);
    std::vector<uint32_t> counts{adapter.getGroupCastCount()};
    for (const Seen& s : walk(adapter)) {
        counts.push_back(s.castCount);
    }
    // Equal neighbours merged; two one-cast groups that are not neighbours
    // after the stable sort stay apart.
    for (size_t i = 1; i < counts.size(); ++i) {
        EXPECT_GE(counts[i - 1], counts[i]) << i;
    }
    EXPECT_EQ(counts.back(), 0u);
}

TEST_F(AddMinusClassifierAdapterTest, OnlyCastBeforeOpRequestedFallsBackToTheRelaxedOperation) {
    // a + b in sfix16_En4 with b of sfix16_En6: converting b first drops bits.
    Type* out = fixpt(true, 16, -4);
    Expr* a = read(out, "a");
    Expr* b = read(fixpt(true, 16, -6), "b");
    Expr* sum = nodes->binaryExpr(CG::OP::ADD, a, b, out, modes(CG::OVERFLOW_WRAP, CG::ROUND_ZERO));
    assignToY(sum);
    AddMinusClassifierAdapter adapter(sum, false, true);
    ASSERT_TRUE(adapter.hasNextGroup());
    adapter.nextGroup();
    EXPECT_EQ(adapter.classify(), AlgoClassifierAdapter::CODE_RELAXED_CBO);
    EXPECT_EQ(adapter.getResultInputType(1), b->type());
    EXPECT_EQ(adapter.getResultOutputType(), sum->type());
    EXPECT_EQ(adapter.getResultRoundingModes(), (std::vector<fxpModeRounding_tag>{FXP_ROUND_ZERO}));
    EXPECT_EQ(adapter.getGroupInput(1), b);
    EXPECT_EQ(adapter.getGroupOutput(), sum);
    EXPECT_NE(adapter.getFailCode(AlgoClassifierAdapter::KIND_CBO), 7u);
    EXPECT_FALSE(adapter.hasNextGroup());
}

TEST_F(AddMinusClassifierAdapterTest, OperandWithoutPropertiesLeavesOnlyTheCastFreeGroup) {
    // A pointer operand has no fixed-point properties: no classifier is ever
    // built; the group without casts still yields the relaxed code.
    Type* s16 = fixpt(true, 16, 0);
    Expr* p = read(types->pointerType(s16), "p");
    Expr* sum =
        nodes->binaryExpr(CG::OP::ADD, nodes->castExpr(read(fixpt(true, 8, 0), "a"), s16), p, s16);
    assignToY(sum);
    AddMinusClassifierAdapter adapter(sum, true, true);
    const std::vector<Seen> seen = walk(adapter);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].castCount, 0u);
    AddMinusClassifierAdapter again(sum, true, true);
    ASSERT_TRUE(again.hasNextGroup());
    again.nextGroup();
    EXPECT_EQ(again.classify(), AlgoClassifierAdapter::CODE_RELAXED_CBO);
    EXPECT_EQ(again.getFailCode(AlgoClassifierAdapter::KIND_CAO), 6u) << "nothing recorded";
}

TEST_F(AddMinusClassifierAdapterTest, LossyInputCastPrunesTheGroupsThatKeepIt) {
    // a is narrowed to sfix16_En4 right below the sum: every group that walks
    // that cast fails; the groups that stop above it are still tried.
    Type* s = fixpt(true, 32, -4);
    Expr* lossy = nodes->castExpr(read(fixpt(true, 16, -8), "a"), fixpt(true, 16, -4));
    Expr* sum = nodes->binaryExpr(CG::OP::ADD, lossy,
                                  nodes->castExpr(read(fixpt(true, 16, -4), "b"), s), s);
    assignToY(sum);
    AddMinusClassifierAdapter adapter(sum, true, false);
    ASSERT_TRUE(adapter.hasNextGroup());
    adapter.nextGroup();
    EXPECT_EQ(adapter.getGroupCastCount(), 2u);
    EXPECT_EQ(adapter.classify(), AlgoClassifierAdapter::CODE_NONE);
    EXPECT_EQ(adapter.getFailCode(AlgoClassifierAdapter::KIND_CAO), 0u);
    std::vector<Seen> rest;
    int32_t code = AlgoClassifierAdapter::CODE_NONE;
    while (code == AlgoClassifierAdapter::CODE_NONE && adapter.hasNextGroup()) {
        adapter.nextGroup();
        code = adapter.classify();
        rest.push_back({adapter.getGroupCastCount(), text(adapter.getGroupInput(0)), "", ""});
    }
    ASSERT_FALSE(rest.empty());
    for (const Seen& s : rest) {
        EXPECT_NE(s.input0, "a") << "a group through the lossy cast was tried again";
    }
    EXPECT_EQ(code, AlgoClassifierAdapter::CODE_CAO);
    EXPECT_EQ(rest.back().castCount, 1u) << "only the cast below b is taken";
}

} // namespace
