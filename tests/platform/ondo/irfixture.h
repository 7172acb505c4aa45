// The smallest world for IR tests: a context with counting client services, a
// module scope, and a function f(real_T x) -> (real_T y) with an empty body.
#pragma once

#include <ondo/callexprbuilder.h>
#include <ondo/cfg.h>
#include <ondo/ctx.h>
#include <ondo/fcn.h>
#include <ondo/nodefactory.h>
#include <ondo/printer.h>
#include <ondo/scope.h>
#include <ondo/typefactory.h>
#include <ondo/var.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace ondo_test {

// Counts calls, not bytes: one allocation per call of the allocate hook and one release per call
// of the release hook.
struct ClientCounters {
    int allocations = 0;
    int releases = 0;
};

// The hooks are plain functions with no state of their own, so they reach the counts through this
// one static, which every test file of the program shares.
inline ClientCounters& counters() {
    static ClientCounters c;
    return c;
}

inline void* countingAllocate(std::size_t size) {
    ++counters().allocations;
    return std::malloc(size);
}

inline void countingRelease(void* block) {
    ++counters().releases;
    std::free(block);
}

class IrTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Zeroed before the context exists, so that blocks the context takes while being created
        // are counted too.
        counters() = ClientCounters();
        CG_ClientServices services;
        services.allocate = &countingAllocate;
        services.release = &countingRelease;
        ctx = cg_ctx_create(&services, nullptr, nullptr, CG::WordLengths(), CG::WordLengths());
        module = ctx->createModuleScope("model");
        types = std::make_unique<CG::TypeFactory>(ctx);
        real = types->doubleType();
        f = CG::FcnBuilder(module, "f", nullptr, 1, false, false)
                .addInput(real, "x")
                .addOutput(real, "y")
                .create();
        // Gives f its empty body. A function without this step prints as a declaration ending in a
        // semicolon.
        cfg = f->createCfg();
        nodes = std::make_unique<CG::NodeFactory>(cfg);
        x = f->inputs()[0];
        y = f->outputs()[0];
    }

    void TearDown() override {
        // Both factories were made from the context or its graph, so they go before the context
        // does.
        nodes.reset();
        types.reset();
        cg_ctx_destroy(ctx);
        // Compared only after the context is destroyed, because blocks it still holds until then
        // would look like a leak.
        EXPECT_EQ(counters().allocations, counters().releases) << "pool blocks leaked";
    }

    // A function of the C library scope, such as sin(real_T) -> real_T.
    CG::Fcn* libraryFcn(const char* name, int numInputs, CG::Type* type) {
        CG::FcnBuilder builder(cg_c_vek(ctx), name, nullptr, 1, false, true);
        for (int i = 0; i < numInputs; ++i) {
            builder.addInput(type, "");
        }
        builder.addOutput(type, "");
        return builder.create();
    }

    // Arguments fill the inputs in the order given. An expression that already sits in another
    // node is moved into the call, leaving its old place empty.
    CG::CallExpr* call(CG::Fcn* callee, std::initializer_list<CG::Expr*> args) {
        CG::CallExprBuilder builder(cfg->pool(), nodes.get());
        builder.setCallee(callee);
        for (CG::Expr* a : args) {
            builder.addInput(a);
        }
        return builder.create();
    }

    // Appends "lhs = rhs;" and returns the statement.
    CG::ExprStmt* appendAssign(CG::Var* lhs, CG::Expr* rhs) {
        // The left side is a new read of the variable each time, so one variable can be assigned
        // in many statements. The right side is taken from any earlier consumer.
        CG::ExprStmt* stmt = nodes->exprStmt(nodes->assignExpr(nodes->varExpr(lhs), rhs));
        cfg->appendStmt(stmt);
        return stmt;
    }

    std::string body() const { return CG::IRPrinter::toString(cfg); }

    // The raw pointers are borrowed and never deleted here; the two factories are held by
    // unique_ptr so that TearDown can end them first.
    CG_Ctx* ctx = nullptr;
    CG::Scope* module = nullptr;
    std::unique_ptr<CG::TypeFactory> types;
    CG::Type* real = nullptr;
    CG::Fcn* f = nullptr;
    CG::Cfg* cfg = nullptr;
    std::unique_ptr<CG::NodeFactory> nodes;
    CG::Var* x = nullptr;
    CG::Var* y = nullptr;
};

} // namespace ondo_test
