// Benchmark 4: a table of 100,000 function entries (100 named keys, as a
// table script registers them): the heap bytes per entry of the table, the
// time of building it, and the time and bytes of loading it into a control
// (registerTable). The bytes per entry are split into the stand-in object
// systems' (the scripting instances and the older system's interfaces that
// the entries' objects hold: their number per entry times the bytes of one,
// measured apart) and the library's own (the rest).

#include "benchsupport.h"

#include <hesk/hkinterface.h>
#include <ivra/cosclass.h>
#include <ivra/cosinterface.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace bench {

namespace {

// The heap bytes of one scripting instance of the class with one bound
// object, and of one interface of the older object system, each the mean
// over a batch made under a heap watch.
constexpr int kBatch = 1000;

double bytesPerInstance(ivra::COSClass* cls) {
    int bound = 0;
    std::vector<ivra::COSInterfacePtr> instances;
    instances.reserve(kBatch);
    double bytes = 0;
    {
        HeapWatch heap;
        for (int i = 0; i < kBatch; ++i) {
            instances.push_back(cls->createInstance());
            cls->initializeNewInstance(instances.back().get());
            instances.back()->setBoundObject(cls->getTypeId(), &bound);
        }
        bytes = static_cast<double>(heap.grown()) / kBatch;
    }
    for (ivra::COSInterfacePtr& instance : instances) {
        // Nothing of ours to destroy: the instance goes alone.
        instance->clearBoundObjects();
    }
    return bytes;
}

double bytesPerInterface() {
    int object = 0;
    std::vector<HKInterface*> interfaces;
    interfaces.reserve(kBatch);
    double bytes = 0;
    {
        HeapWatch heap;
        for (int i = 0; i < kBatch; ++i) {
            interfaces.push_back(new HKInterface(&object, nullptr));
        }
        bytes = static_cast<double>(heap.grown()) / kBatch;
    }
    for (HKInterface* interface : interfaces) {
        // Without a class the last reference ends the interface alone.
        interface->getReference();
        interface->freeReference();
    }
    return bytes;
}

void tableLoad(benchmark::State& state) {
    // A smoke run builds a tenth of it.
    const std::size_t kEntries = smoke() ? 10000 : 100000;
    PeerRef<VekTable> table;
    double bytesPerEntry = 0;
    double buildNsPerEntry = 0;
    const long instancesBefore = ivra::COSInterface::getLiveInstanceCount();
    const std::size_t interfacesBefore = HKInterface::getLiveCount();
    {
        HeapWatch heap;
        const auto start = std::chrono::steady_clock::now();
        table = makeSpreadTable("T", kEntries, 100, namedKey(0), 1);
        const auto stop = std::chrono::steady_clock::now();
        bytesPerEntry = static_cast<double>(heap.grown()) / kEntries;
        buildNsPerEntry = std::chrono::duration<double, std::nano>(stop - start).count() / kEntries;
    }
    const double instancesPerEntry =
        static_cast<double>(ivra::COSInterface::getLiveInstanceCount() - instancesBefore) /
        kEntries;
    const double interfacesPerEntry =
        static_cast<double>(HKInterface::getLiveCount() - interfacesBefore) / kEntries;
    // The entries are instances of one class; each of their objects has a
    // class of its own, but an instance costs the same whatever its class.
    std::vector<VekEntry*> entries;
    table->forEachEntry([&entries](VekEntry* entry) { entries.push_back(entry); });
    const double standInBytes =
        instancesPerEntry * bytesPerInstance(entries.front()->getCOSI()->getClass()) +
        interfacesPerEntry * bytesPerInterface();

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
    state.counters["stand_in_bytes_per_entry"] = standInBytes;
    state.counters["own_bytes_per_entry"] = bytesPerEntry - standInBytes;
    state.counters["instances_per_entry"] = instancesPerEntry;
    state.counters["interfaces_per_entry"] = interfacesPerEntry;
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
