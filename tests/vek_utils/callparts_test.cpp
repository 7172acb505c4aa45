/*
 * Builds calls with CG::buildCall from a filled CG::CallParts and checks the node that comes back.
 * With multiOutput left alone the result is a plain CallExpr whose type is the given one, or else
 * the callee's first output type. With multiOutput set it is a MultiOutputCallExpr that holds the
 * target expressions.
 */
#include "vek_utils/callparts.h"

#include "tests/platform/ondo/irfixture.h"

#include <ondo/expr.h>

namespace {

// Calls in f's graph of a callee g(real_T u) -> int, or of g with two outputs.
class CallPartsTest : public ondo_test::IrTest {
protected:
    CG::Fcn* callee(int numOutputs) {
        CG::FcnBuilder builder(module, "g", nullptr, 1, false, true);
        builder.addInput(real, "u");
        // callee(2) yields an int and then a real, so the two outputs can be told apart by type.
        for (int i = 0; i < numOutputs; ++i) {
            builder.addOutput(i == 0 ? types->intType() : real);
        }
        return builder.create();
    }
    CG::CallParts plainParts() {
        CG::CallParts parts;
        parts.callee = callee(1);
        parts.inputs = {nodes->varExpr(x)};
        return parts;
    }
};

TEST_F(CallPartsTest, PlainCallWithoutTypeTakesTheCalleesFirstOutputType) {
    const CG::CallParts parts = plainParts();
    CG::AbstractCallExpr* call = CG::buildCall(*nodes, cfg->pool(), parts);
    ASSERT_TRUE(CG::CallExpr::isa(call));
    EXPECT_EQ(call->type(), parts.callee->firstOutputType());
    EXPECT_EQ(CG::IRPrinter::toString(call), "g(x)");
}

TEST_F(CallPartsTest, PlainCallTakesTheTypeItIsGiven) {
    CG::CallParts parts = plainParts();
    // real differs from g's int output, so a call that ignored the given type would fail here.
    parts.type = real;
    EXPECT_EQ(CG::buildCall(*nodes, cfg->pool(), parts)->type(), real);
}

TEST_F(CallPartsTest, MultiOutputCallWritesItsTargetsInOrder) {
    CG::CallParts parts;
    parts.callee = callee(2);
    parts.inputs = {nodes->varExpr(x)};
    parts.multiOutput = true;
    parts.outputs = {nodes->varExpr(y), nodes->varExpr(y)};
    CG::AbstractCallExpr* call = CG::buildCall(*nodes, cfg->pool(), parts);
    const CG::MultiOutputCallExpr* multi = CG::MultiOutputCallExpr::cast(call);
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(multi->numOutputs(), 2);
    // Compared by node address, since both targets are reads of y.
    EXPECT_EQ(multi->output(1), parts.outputs[1]);
    EXPECT_EQ(call->numInputs(), 1);
}

} // namespace
