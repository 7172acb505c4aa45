// Benchmark 3: the function lowering pass (cg_transform_target_fcns, replace
// flag on, mode 0) over scopes of 1,000, 10,000 and 100,000 calls with 10
// distinct signatures: one model function whose graph holds all the calls,
// each a call of one of 10 library functions of double, each of which a table
// entry replaces. The three sizes run side by side in each iteration (each on
// a scope built anew, untimed); the figures are the medians of the time per
// call and of the peak heap per call of the pass.

#include "benchsupport.h"

#include "xform/targetfcnsusage.h"
#include "xform/vekfunctionlowering.h"

#include <ondo/mempool.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

namespace {

const char* const kKeys[] = {"exp",  "log",  "sqrt", "floor", "ceil",
                             "tanh", "cosh", "sinh", "atan",  "cbrt"};

std::vector<std::size_t> passSizes() {
    // For a profiler: ZMK_BENCH_PASS_CALLS=N runs the one size.
    if (const char* calls = std::getenv("ZMK_BENCH_PASS_CALLS")) {
        return {static_cast<std::size_t>(std::atoll(calls))};
    }
    if (smoke()) {
        return {1000, 10000};
    }
    return {1000, 10000, 100000};
}

struct PassRun {
    double ns = 0;
    double peakBytes = 0;
    std::size_t usedFcns = 0;
};

// Builds a scope of `calls` calls (untimed) and lowers it (timed).
PassRun lowerScope(VekControl* control, std::size_t calls) {
    control->resetUsageCounts();
    Model model(control);
    std::vector<CG::Fcn*> callees;
    for (const char* key : kKeys) {
        callees.push_back(model.libraryFcn(key, model.real));
    }
    for (std::size_t i = 0; i < calls; ++i) {
        model.call(callees[i % callees.size()]);
    }
    MemPool* pool = model.ctx->createPool("bench/pass_bench", __LINE__);
    PassRun run;
    {
        HeapWatch heap;
        CG::lowering::TargetFcnsUsage usage(model.ctx, pool);
        const auto start = std::chrono::steady_clock::now();
        CG::lowering::cg_transform_target_fcns(model.module, pool, "bench", true,
                                               CG::lowering::VEK_LOWER_ALL, &usage);
        const auto stop = std::chrono::steady_clock::now();
        run.ns = std::chrono::duration<double, std::nano>(stop - start).count();
        run.peakBytes = static_cast<double>(heap.peak());
        run.usedFcns = usage.module_used_target_fcns() != nullptr
                           ? usage.module_used_target_fcns()->size()
                           : 0;
    }
    model.ctx->destroyPool(pool);
    return run;
}

void pass(benchmark::State& state) {
    std::unique_ptr<VekControl> control = makeControl();
    PeerRef<VekTable> table = makeTable("T");
    for (const char* key : kKeys) {
        addFunction(*table, key, "double", (std::string("tgt_") + key).c_str(), "tgt_math.h");
    }
    control->registerTable(table.get());

    const std::vector<std::size_t> sizes = passSizes();
    std::vector<Samples> perCall(sizes.size());
    std::vector<Samples> bytesPerCall(sizes.size());
    for (auto _ : state) {
        double total = 0;
        for (std::size_t s = 0; s < sizes.size(); ++s) {
            const PassRun run = lowerScope(control.get(), sizes[s]);
            if (run.usedFcns != std::size(kKeys)) {
                state.SkipWithError("the pass did not lower the calls to the 10 target functions");
                return;
            }
            perCall[s].add(run.ns / static_cast<double>(sizes[s]));
            bytesPerCall[s].add(run.peakBytes / static_cast<double>(sizes[s]));
            total += run.ns;
        }
        state.SetIterationTime(total * 1e-9);
    }
    for (std::size_t s = 0; s < sizes.size(); ++s) {
        const std::string n = std::to_string(s);
        state.counters["ns_per_call_" + n] = perCall[s].median();
        state.counters["peak_bytes_per_call_" + n] = bytesPerCall[s].median();
        state.counters["calls_" + n] = static_cast<double>(sizes[s]);
    }
}

} // namespace

void registerPassBenchmarks() {
    benchmark::RegisterBenchmark("pass", pass)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(fixedIterations(5))
        ->Repetitions(repetitions());
}

} // namespace bench
