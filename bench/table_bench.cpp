// Benchmark 4: a table of 100,000 function entries (100 named keys, as a
// table script registers them): the heap bytes per entry of the table, the
// time of building it, and the time and bytes of loading it into a control
// (registerTable).

#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace bench {

namespace {

void tableLoad(benchmark::State& state) {
    // A smoke run builds a tenth of it.
    const std::size_t kEntries = smoke() ? 10000 : 100000;
    PeerRef<VekTable> table;
    double bytesPerEntry = 0;
    double buildNsPerEntry = 0;
    {
        HeapWatch heap;
        const auto start = std::chrono::steady_clock::now();
        table = makeSpreadTable("T", kEntries, 100, namedKey(0), 1);
        const auto stop = std::chrono::steady_clock::now();
        bytesPerEntry = static_cast<double>(heap.grown()) / kEntries;
        buildNsPerEntry = std::chrono::duration<double, std::nano>(stop - start).count() / kEntries;
    }

    double loadBytesPerEntry = 0;
    for (auto _ : state) {
        std::unique_ptr<VekControl> control = makeControl();
        HeapWatch heap;
        const auto start = std::chrono::steady_clock::now();
        control->registerTable(table.get());
        const auto stop = std::chrono::steady_clock::now();
        loadBytesPerEntry = static_cast<double>(heap.grown()) / kEntries;
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        control.reset();
    }
    state.counters["entries"] = static_cast<double>(table->getNumEntries());
    state.counters["bytes_per_entry"] = bytesPerEntry;
    state.counters["build_ns_per_entry"] = buildNsPerEntry;
    state.counters["load_bytes_per_entry"] = loadBytesPerEntry;
}

} // namespace

void registerTableBenchmarks() {
    benchmark::RegisterBenchmark("table_load", tableLoad)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(fixedIterations(10))
        ->Repetitions(repetitions());
}

} // namespace bench
