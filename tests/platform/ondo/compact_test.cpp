// Graph memory and compaction: node blocks that outlive their graph in the
// process-wide stock, and compaction that looks only at what changed.
#include "irfixture.h"

#include <ondo/stmt.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Graphs made and destroyed on two threads at once share the stock of
// released node blocks; every graph still holds exactly its own IR.
TEST(NodeBlockStock, GraphsOnTwoThreadsKeepTheirOwnNodes) {
    auto work = [](int seed, std::string* failure) {
        CG_Ctx* ctx = cg_ctx_create(nullptr, nullptr, nullptr, {}, {});
        CG::Scope* module = ctx->createModuleScope("model");
        CG::TypeFactory types(ctx);
        CG::Type* real = types.doubleType();
        CG::Fcn* sinFcn = CG::FcnBuilder(cg_c_vek(ctx), "sin", nullptr, 1, false, true)
                              .addInput(real)
                              .addOutput(real)
                              .create();
        for (int round = 0; round < 40 && failure->empty(); ++round) {
            const std::string name = "f" + std::to_string(seed) + "_" + std::to_string(round);
            CG::Fcn* f = CG::FcnBuilder(module, name.c_str(), nullptr, 1, false, false)
                             .addInput(real, "x")
                             .addOutput(real, "y")
                             .create();
            CG::Cfg* cfg = f->createCfg();
            CG::NodeFactory nodes(cfg);
            // Enough nodes for several blocks.
            const int calls = 200 + 37 * ((seed + round) % 5);
            for (int i = 0; i < calls; ++i) {
                CG::CallExprBuilder call(cfg->pool(), &nodes);
                call.setCallee(sinFcn).addInput(nodes.varExpr(f->inputs()[0]));
                cfg->appendStmt(nodes.exprStmt(
                    nodes.assignExpr(nodes.varExpr(f->outputs()[0]), call.create())));
            }
            std::string expected = "function " + name + "(real_T x) -> (real_T y)\n{\n";
            for (int i = 0; i < calls; ++i) {
                expected += "    y = sin(x);\n";
            }
            expected += "}\n";
            if (CG::IRPrinter::toString(f) != expected || cfg->numNodes() != 2 + 6 * calls) {
                *failure = "graph " + name + " lost its nodes";
            }
            f->removeCfg();
        }
        cg_ctx_destroy(ctx);
    };
    std::string first, second;
    std::thread a(work, 1, &first);
    std::thread b(work, 2, &second);
    a.join();
    b.join();
    EXPECT_EQ(first, "");
    EXPECT_EQ(second, "");
}

} // namespace
