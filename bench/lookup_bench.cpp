// Benchmarks 1 and 2: the lookup road of one call site.
//
// 1. Hit path: one call site looked up again and again through the facade
//    (CoreVekFacade::doVekLookup: types of the call, call-site cache, then
//    the control's hit index), against a baseline in the same binary: one
//    probe of a std::unordered_map from a signature text, made of the same
//    types, to an entry.
// 2. Table search: the first lookup of a signature through the control (a
//    new query object, so hit index and miss set are cold; building the query
//    is not timed) on tables of 10, 1,000 and 100,000 entries spread
//    over 100 keys, with 1, 8 and 64 candidates under the query's key. The
//    query's key is either an intrinsic ("exp"), whose candidates the tables
//    file apart, or a named library function, which the tables file with all
//    other named functions under the intrinsic "none" and by its key text.
//    Named keys run with the options' tracing off (the search tries the
//    entries of the key) and on (the search walks every named entry, since
//    each tried entry keeps a miss record for the query).

#include "benchsupport.h"

#include <ondo/moxlookupmode.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace bench {

namespace {

constexpr CG::MoxLookupMode::Mode kCounted = CG::MoxLookupMode::Normal;
constexpr int kKeys = 100;
constexpr std::size_t kHitTableSize = 1000;

// A new facade every so many lookups, as the passes make one per function:
// whatever a facade's pool keeps stays out of the figures (and out of memory).
constexpr int kBlock = 256;
constexpr int kBlocksPerFacade = 64;

// The signature text of a call of `key` with one input and one output of the
// type.
std::string signatureText(const std::string& key, const CG::Type* type) {
    return key + "(" + type->toString() + ")->" + type->toString();
}

double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Each iteration times a block of kBlock lookups of the hit path and then a
// block of kBlock baseline probes, so that both see the same machine; the
// figures are the medians over the blocks of ns per lookup (per probe).
void hitPath(benchmark::State& state) {
    std::unique_ptr<VekControl> control = makeControl();
    PeerRef<VekTable> table = makeSpreadTable("T", kHitTableSize, kKeys, "exp", 1);
    control->registerTable(table.get());
    control->resetUsageCounts();
    Model model(control.get());
    CG::CallExpr* call = model.call(model.libraryFcn("exp", model.real));

    auto facade = std::make_unique<CG::CoreVekFacade>(model.cfg, nullptr);
    VekEntry* const expected = facade->doVekLookup(call, false, kCounted);
    if (expected == nullptr) {
        state.SkipWithError("the call site found no entry");
        return;
    }

    // The baseline: one signature per key of the table, each to an entry; the
    // probed one is the hit path's.
    std::unordered_map<std::string, VekEntry*> map;
    map.emplace(signatureText("exp", model.real), expected);
    for (int k = 1; k < kKeys; ++k) {
        map.emplace(signatureText(namedKey(k), model.real), expected);
    }
    const std::string probe = signatureText("exp", model.real);

    Samples hit;
    Samples base;
    int blocks = 0;
    for (auto _ : state) {
        if (++blocks == kBlocksPerFacade) {
            facade = std::make_unique<CG::CoreVekFacade>(model.cfg, nullptr);
            blocks = 0;
        }
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kBlock; ++i) {
            VekEntry* entry = facade->doVekLookup(call, false, kCounted);
            benchmark::DoNotOptimize(entry);
        }
        auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < kBlock; ++i) {
            auto found = map.find(probe);
            benchmark::DoNotOptimize(found);
        }
        auto t2 = std::chrono::steady_clock::now();
        hit.add(seconds(t1 - t0) * 1e9 / kBlock);
        base.add(seconds(t2 - t1) * 1e9 / kBlock);
        state.SetIterationTime(seconds(t2 - t0));
    }
    if (facade->doVekLookup(call, false, kCounted) != expected) {
        state.SkipWithError("the hit path changed its answer");
    }
    state.counters["hit_ns"] = hit.median();
    state.counters["baseline_ns"] = base.median();
}

enum class KeyKind { Intrinsic, Named, NamedTraced };

const char* kindName(KeyKind kind) {
    switch (kind) {
    case KeyKind::Intrinsic:
        return "intrinsic_key";
    case KeyKind::Named:
        return "named_key";
    case KeyKind::NamedTraced:
        return "named_key_traced";
    }
    return "";
}

// The table sizes; a smoke run stops at 10,000 entries.
std::vector<std::size_t> tableSizes() {
    if (smoke()) {
        return {10, 1000, 10000};
    }
    return {10, 1000, 100000};
}

// One world of the table search: a control with one table loaded, and the
// canonical query of the signature.
class SearchWorld {
public:
    SearchWorld(const std::string& key, std::size_t size, int candidates, bool trace)
        : m_control(makeControl()), m_table(makeSpreadTable("T", size, kKeys, key, candidates)),
          // Under tracing every tried entry keeps a record for each query:
          // forget them after each lookup, so that all lookups see the same.
          m_queriesPerReset(trace ? 1 : kQueriesPerReset) {
        if (trace) {
            VekControl::Options_tag options = m_control->getOptions();
            options.trace = true;
            m_control->setOptions(options);
        }
        m_control->registerTable(m_table.get());
        m_control->resetUsageCounts();
        m_canonical =
            PeerRef<VekEntry>::adopt(m_control->createQueryFcnEntry(key.c_str(), "double"));
        m_expected = m_control->getImplementation(m_canonical.get(), kCounted);
        m_queries.reserve(m_queriesPerReset);
    }
    ~SearchWorld() { forget(); }

    bool ok() const { return m_expected != nullptr; }

    // One first lookup: the control's caches are keyed by the query object,
    // so a new query object of the same signature (a copy of
    // the canonical one, made untimed) finds the hit index and the miss set
    // cold and walks the tables; only getImplementation is timed. Every
    // so many lookups the lookup history is emptied (untimed) and the
    // queries are released. Negative when the answer changed.
    double firstLookupNs() {
        if (m_queries.size() >= m_queriesPerReset) {
            forget();
        }
        m_queries.push_back(PeerRef<VekEntry>::adopt(m_canonical->getCopy()));
        VekEntry* const query = m_queries.back().get();
        const auto start = std::chrono::steady_clock::now();
        VekEntry* entry = m_control->getImplementation(query, kCounted);
        const auto stop = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(entry);
        return entry == m_expected ? seconds(stop - start) * 1e9 : -1;
    }

private:
    static constexpr std::size_t kQueriesPerReset = 500;

    void forget() {
        m_control->resetUsageCounts();
        m_queries.clear();
    }

    std::unique_ptr<VekControl> m_control;
    PeerRef<VekTable> m_table;
    std::size_t m_queriesPerReset;
    PeerRef<VekEntry> m_canonical;
    VekEntry* m_expected = nullptr;
    std::vector<PeerRef<VekEntry>> m_queries;
};

// The three table sizes side by side: each iteration makes kLookupsPerWorld
// first lookups in each world in turn, so that all three see the same
// machine; the figures are the medians of the lookups per size.
constexpr int kLookupsPerWorld = 5;

void tableSearch(benchmark::State& state, KeyKind kind, int candidates) {
    const std::string key = kind == KeyKind::Intrinsic ? "exp" : namedKey(0);
    std::vector<std::unique_ptr<SearchWorld>> worlds;
    const std::vector<std::size_t> sizes = tableSizes();
    for (std::size_t size : sizes) {
        worlds.push_back(
            std::make_unique<SearchWorld>(key, size, candidates, kind == KeyKind::NamedTraced));
        if (!worlds.back()->ok()) {
            state.SkipWithError("the query found no entry");
            return;
        }
    }
    std::vector<Samples> samples(worlds.size());
    for (auto _ : state) {
        double total = 0;
        for (std::size_t w = 0; w < worlds.size(); ++w) {
            // A run of lookups per world: the first after another world's
            // lookups finds the processor's caches filled by that world.
            for (int i = 0; i < kLookupsPerWorld; ++i) {
                const double ns = worlds[w]->firstLookupNs();
                if (ns < 0) {
                    state.SkipWithError("a first lookup gave another answer");
                    return;
                }
                samples[w].add(ns);
                total += ns;
            }
        }
        state.SetIterationTime(total * 1e-9);
    }
    for (std::size_t w = 0; w < worlds.size(); ++w) {
        state.counters["ns_" + std::to_string(w)] = samples[w].median();
        state.counters["entries_" + std::to_string(w)] = static_cast<double>(sizes[w]);
    }
}

} // namespace

void registerLookupBenchmarks() {
    benchmark::RegisterBenchmark("hit_path", hitPath)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(repetitions())
        ->Iterations(smoke() ? 2 : 4000);

    for (KeyKind kind : {KeyKind::Intrinsic, KeyKind::Named, KeyKind::NamedTraced}) {
        for (int candidates : {1, 8, 64}) {
            const std::string name = std::string("table_search/") + kindName(kind) +
                                     "/candidates:" + std::to_string(candidates);
            benchmark::RegisterBenchmark(name.c_str(), tableSearch, kind, candidates)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond)
                ->Iterations(fixedIterations(kind == KeyKind::NamedTraced ? 4 : 400))
                ->Repetitions(repetitions());
        }
    }
}

} // namespace bench
