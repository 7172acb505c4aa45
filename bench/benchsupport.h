// The world of the benchmarks: a control with the target widths of a 32-bit-int
// host, tables of C function entries made the way table scripts make them, the
// host's IR of a model function with calls of library functions, and a
// counter of the heap bytes that the process holds.
//
// Kept apart from the test support on purpose: no GoogleTest here, and the
// benchmarks build their worlds at sizes the tests never use.
#pragma once

#include "base/vekcontrolimpl.h"
#include "base/vektable.h"
#include "c/vekcentry.h"
#include "facade/corevekfacade.h"

#include <ondo_vek/base/vekentry.h>

#include <ondo/array.h>
#include <ondo/callexprbuilder.h>
#include <ondo/cfg.h>
#include <ondo/ctx.h>
#include <ondo/fcn.h>
#include <ondo/nodefactory.h>
#include <ondo/scope.h>
#include <ondo/type.h>
#include <ondo/typefactory.h>
#include <ondo/vekcontrolhost.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bench {

using ZMK_CORE::PeerRef;
using ZMK_CORE::VekControl;
using ZMK_CORE::VekEntry;
using ZMK_CORE::VekTable;

// True when the run is a smoke run (bench/run --smoke): every benchmark once,
// with the fewest iterations that still exercise it.
bool smoke();
// Iterations of a benchmark whose iterations each need untimed preparation:
// `full` in a measuring run, 1 in a smoke run.
inline std::int64_t fixedIterations(std::int64_t full) {
    return smoke() ? 1 : full;
}
// Repetitions of a measuring run (the reported figure is their median).
int repetitions();

// The benchmark families, registered by main.
void registerLookupBenchmarks();
void registerTableBenchmarks();
void registerPassBenchmarks();
void registerOperatorPassBenchmarks();

// Timings of one kind within one run; the median resists the preemptions of
// a loaded machine.
class Samples {
public:
    void add(double value) { m_values.push_back(value); }
    double median() const {
        if (m_values.empty()) {
            return 0;
        }
        std::vector<double> sorted = m_values;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        return sorted[sorted.size() / 2];
    }

private:
    std::vector<double> m_values;
};

// --- Heap accounting ------------------------------------------------------------------
// Bytes of heap (malloc and everything built on it, the IR pools included)
// held by the process, counted only while a HeapWatch is alive. Without the
// counting allocator (sanitizer builds) every figure is 0.
class HeapWatch {
public:
    HeapWatch();
    ~HeapWatch();
    HeapWatch(const HeapWatch&) = delete;
    HeapWatch& operator=(const HeapWatch&) = delete;
    // Held now, and at most, more than when the watch started.
    std::int64_t grown() const;
    std::int64_t peak() const;
    static bool available();
};

// --- Tables -----------------------------------------------------------------------------

inline PeerRef<VekTable> makeTable(const char* name) {
    return PeerRef<VekTable>::adopt(new VekTable(name));
}

// A C function entry of one input and one output of the type, declared in the
// header, as a table script registers it.
inline VekEntry* addFunction(VekTable& table, const char* key, const char* type,
                             const char* implName, const char* header, int priority = 100) {
    return table.registerCFunctionEntry(priority, 1, key, type, implName, type, header, nullptr,
                                        nullptr);
}

// The key of a table of named (non-intrinsic) library functions.
inline std::string namedKey(int i) {
    return "zmk_fcn_" + std::to_string(i);
}

// A table of `size` function entries over `keys` keys: `candidates` entries of
// type double under `queryKey` (priorities 100 down, so that every one of them
// matches a double query and the later ones win), the rest spread round-robin
// over the keys namedKey(1) .. namedKey(keys - 1), of type double.
// When `candidates` exceeds `size` the table holds just the candidates.
PeerRef<VekTable> makeSpreadTable(const char* name, std::size_t size, int keys,
                                  const std::string& queryKey, int candidates);

// A control with the widths of the tests' host (char 8, short 16, int 32,
// long 64, long long 64 unsupported).
std::unique_ptr<VekControl> makeControl();

// --- The host's IR ------------------------------------------------------------------------
// A context with the control installed as its replacement host, a module
// scope, and a model function f(x) -> y to put calls in.
class Model {
public:
    explicit Model(VekControl* control);
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // A new library function `name` of one input and one output of the type
    // (in the context's conceptual scope), as the host declares the functions
    // a model calls.
    CG::Fcn* libraryFcn(const char* name, CG::Type* type);
    // A call of the callee with f's input, appended to f's graph.
    CG::CallExpr* call(CG::Fcn* callee);

    CG_Ctx* ctx = nullptr;
    std::unique_ptr<CG::TypeFactory> types;
    CG::Type* real = nullptr;
    CG::Scope* module = nullptr;
    CG::Fcn* f = nullptr;
    CG::Cfg* cfg = nullptr;
    std::unique_ptr<CG::NodeFactory> nodes;

private:
    std::unique_ptr<CG::SimpleVekControlHost> m_host;
};

} // namespace bench
