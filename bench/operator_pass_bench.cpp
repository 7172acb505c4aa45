// Benchmark 5: the operator replacement pass (CG::MOXOpReplacement::run over
// the multiplies) over scopes of 1,000, 10,000 and 100,000 operators: one
// model function whose graph holds y = a * b of int16 values once per
// operator, each replaced by the one table entry of that multiply. The three
// sizes run side by side in each iteration (each on a scope built anew,
// untimed); the figure is the median of the time per operator.

#include "benchsupport.h"

#include "base/vekarg.h"
#include "c/cimplementation.h"
#include "c/vekcoperationentry.h"
#include "vek_utils/vektools.h"
#include "xform/moxopreplacement.h"

#include <kadtools/type.h>
#include <ondo/array.h>
#include <ondo/embeddedtypeconversion.h>
#include <ondo/mempool.h>
#include <ondo/vekintrinsic.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

namespace {

std::vector<std::size_t> operatorPassSizes() {
    // For a profiler: ZMK_BENCH_OPERATORS=N runs the one size.
    if (const char* operators = std::getenv("ZMK_BENCH_OPERATORS")) {
        return {static_cast<std::size_t>(std::atoll(operators))};
    }
    if (smoke()) {
        return {1000, 10000};
    }
    return {1000, 10000, 100000};
}

// The entry of int16 * int16 -> int16 that the model's multiplies match.
VekEntry* addMultiplyEntry(VekTable& table, CG_Ctx* ctx, CG::EmbeddedTypeConversionMap& map) {
    CG::TypeFactory types(ctx);
    CG::Type* int16 = types.integerType(16, true);
    MemPool* pool = ctx->createPool("bench/operator_pass_bench", __LINE__);
    VekEntry* filed = nullptr;
    {
        CG::Array<CG::Type*> in(pool, {int16, int16});
        CG::Array<CG::Type*> out(pool, {int16});
        PeerRef<ZMK_CORE::VekCOperationEntry> entry =
            PeerRef<ZMK_CORE::VekCOperationEntry>::adopt(ZMK_CORE::VekTools::createOpEntryKey(
                CG::VekIntrinsic::fromString("ZMK_OP_MUL"), &in, &out, CG::OVERFLOW_WRAP,
                {FXP_ROUND_FLOOR}, nullptr, &map, nullptr));
        auto* impl = dynamic_cast<ZMK_CORE::CImplementation*>(entry->getImplementation());
        impl->setName("tgt_mul16");
        impl->setDeclarationFile("tgt_fixpt.h");
        PeerRef<ZMK_CORE::VekArg> ret =
            PeerRef<ZMK_CORE::VekArg>::adopt(ZMK_CORE::VekTools::createArgForCGType(
                int16, "y1", ZMK_CORE::Argument::ZMK_IO_OUTPUT, &map));
        impl->setReturn(ret.get());
        for (const char* name : {"u1", "u2"}) {
            PeerRef<ZMK_CORE::VekArg> arg =
                PeerRef<ZMK_CORE::VekArg>::adopt(ZMK_CORE::VekTools::createArgForCGType(
                    int16, name, ZMK_CORE::Argument::ZMK_IO_INPUT, &map));
            impl->addArgument(arg.get());
        }
        table.addEntry(entry.get(), true);
        filed = entry.get();
    }
    ctx->destroyPool(pool);
    return filed;
}

struct OperatorRun {
    double ns = 0;
    int usage = 0;
};

// Builds a scope of `operators` multiplies (untimed) and replaces them (timed).
OperatorRun replaceOperators(VekControl* control, VekEntry* entry, std::size_t operators) {
    control->resetUsageCounts();
    Model model(control);
    CG::Type* int16 = model.types->integerType(16, true);
    CG::Fcn* g = CG::FcnBuilder(model.module, "g", nullptr, 1, false, false)
                     .addInput(int16, "a")
                     .addInput(int16, "b")
                     .addOutput(int16, "y")
                     .create();
    CG::Cfg* cfg = g->createCfg();
    CG::NodeFactory nodes(cfg);
    for (std::size_t i = 0; i < operators; ++i) {
        CG::Expr* product =
            nodes.multiplyExpr(nodes.varExpr(g->inputs()[0]), nodes.varExpr(g->inputs()[1]), int16);
        cfg->appendStmt(nodes.exprStmt(nodes.assignExpr(nodes.varExpr(g->outputs()[0]), product)));
    }
    OperatorRun run;
    const auto start = std::chrono::steady_clock::now();
    CG::MOXOpReplacement(model.module, {CG::OP::MULTIPLY}).run();
    const auto stop = std::chrono::steady_clock::now();
    run.ns = std::chrono::duration<double, std::nano>(stop - start).count();
    run.usage = entry->getUsageCount();
    return run;
}

void operatorPass(benchmark::State& state) {
    std::unique_ptr<VekControl> control = makeControl();
    PeerRef<VekTable> table = makeTable("T");
    // The entry's types live in a context of their own, as a loaded table's do.
    CG_Ctx* entryCtx = cg_ctx_create(nullptr, nullptr, nullptr, {}, {});
    CG::EmbeddedTypeConversionMap map;
    VekEntry* entry = addMultiplyEntry(*table, entryCtx, map);
    control->registerTable(table.get());

    const std::vector<std::size_t> sizes = operatorPassSizes();
    std::vector<Samples> perOperator(sizes.size());
    for (auto _ : state) {
        double total = 0;
        for (std::size_t s = 0; s < sizes.size(); ++s) {
            const OperatorRun run = replaceOperators(control.get(), entry, sizes[s]);
            if (run.usage != static_cast<int>(sizes[s])) {
                state.SkipWithError("the pass did not replace every multiply");
                return;
            }
            perOperator[s].add(run.ns / static_cast<double>(sizes[s]));
            total += run.ns;
        }
        state.SetIterationTime(total * 1e-9);
    }
    for (std::size_t s = 0; s < sizes.size(); ++s) {
        const std::string n = std::to_string(s);
        state.counters["ns_per_operator_" + n] = perOperator[s].median();
        state.counters["operators_" + n] = static_cast<double>(sizes[s]);
    }
    table.reset();
    control.reset();
    // The map owns the embedded types it converted.
    for (const auto& converted : map) {
        delete converted.second;
    }
    cg_ctx_destroy(entryCtx);
}

} // namespace

void registerOperatorPassBenchmarks() {
    benchmark::RegisterBenchmark("operator_pass", operatorPass)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(fixedIterations(5))
        ->Repetitions(repetitions());
}

} // namespace bench
