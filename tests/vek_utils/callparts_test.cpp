#include "vek_utils/callparts.h"

#include <ondo/ctx.h>
#include <ondo/expr.h>
#include <ondo/fcn.h>
#include <ondo/nodefactory.h>
#include <ondo/printer.h>
#include <ondo/scope.h>
#include <ondo/typefactory.h>
#include <ondo/var.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A function g(x) -> y of doubles with a graph, and a callee f to call.
class CallPartsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ctx = cg_ctx_create(nullptr, nullptr, nullptr, CG::WordLengths(), CG::WordLengths());
        types = std::make_unique<CG::TypeFactory>(ctx);
        dbl = types->doubleType();
        module = ctx->createModuleScope("model");
        g = CG::FcnBuilder(module, "g", nullptr, 1, false, false)
                .addInput(dbl, "x")
                .addOutput(dbl, "y")
                .create();
        cfg = g->createCfg();
        nodes = std::make_unique<CG::NodeFactory>(cfg);
    }
    void TearDown() override {
        nodes.reset();
        types.reset();
        cg_ctx_destroy(ctx);
    }
    CG::Fcn* callee(int numOutputs) {
        CG::FcnBuilder builder(module, "f", nullptr, 1, false, true);
        builder.addInput(dbl, "u");
        for (int i = 0; i < numOutputs; ++i) {
            builder.addOutput(i == 0 ? types->intType() : dbl);
        }
        return builder.create();
    }
    CG::Expr* x() { return nodes->varExpr(g->inputs()[0]); }
    CG::Expr* y() { return nodes->varExpr(g->outputs()[0]); }

    CG_Ctx* ctx = nullptr;
    std::unique_ptr<CG::TypeFactory> types;
    CG::Type* dbl = nullptr;
    CG::Scope* module = nullptr;
    CG::Fcn* g = nullptr;
    CG::Cfg* cfg = nullptr;
    std::unique_ptr<CG::NodeFactory> nodes;
};

TEST_F(CallPartsTest, PlainCallWithoutTypeTakesTheCalleesFirstOutputType) {
    CG::CallParts parts;
    parts.callee = callee(1);
    parts.inputs = {x()};
    CG::AbstractCallExpr* call = CG::buildCall(*nodes, cfg->pool(), parts);
    ASSERT_TRUE(CG::CallExpr::isa(call));
    EXPECT_EQ(call->type(), parts.callee->firstOutputType());
    EXPECT_EQ(CG::IRPrinter::toString(call), "f(x)");
}

TEST_F(CallPartsTest, PlainCallTakesTheTypeItIsGiven) {
    CG::CallParts parts;
    parts.callee = callee(1);
    parts.inputs = {x()};
    parts.type = dbl;
    EXPECT_EQ(CG::buildCall(*nodes, cfg->pool(), parts)->type(), dbl);
}

TEST_F(CallPartsTest, MultiOutputCallWritesItsTargetsInOrder) {
    CG::CallParts parts;
    parts.callee = callee(2);
    parts.inputs = {x()};
    parts.multiOutput = true;
    parts.outputs = {y(), y()};
    CG::AbstractCallExpr* call = CG::buildCall(*nodes, cfg->pool(), parts);
    const CG::MultiOutputCallExpr* multi = CG::MultiOutputCallExpr::cast(call);
    ASSERT_NE(multi, nullptr);
    EXPECT_EQ(multi->numOutputs(), 2);
    EXPECT_EQ(multi->output(1), parts.outputs[1]);
    EXPECT_EQ(call->numInputs(), 1);
}

} // namespace
