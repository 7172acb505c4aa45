/*
 * Supplies what the benchmarks run on and measures the heap they use. While a HeapWatch lives, the
 * allocation hooks add and subtract block sizes in file-wide totals, and grown and peak read those
 * totals against the values noted when the watch started. makeSpreadTable fills a table meant to
 * be registered in a control from makeControl, and a Model built on that control holds the
 * function whose graph receives the calls. Callees come from libraryFcn and are placed by call.
 * The totals are plain variables without locks.
 */
#include "benchsupport.h"

#include <tv_types/fxpmodes.h>

#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__GLIBC__) && !defined(ZMK_BENCH_NO_HEAP_COUNT)
#define ZMK_BENCH_HEAP_COUNT 1
#include <malloc.h>
#endif

// --- Heap accounting ------------------------------------------------------------------
// The executable's malloc family stands in front of glibc's (the shared
// libraries' calls bind to the executable's definitions), so that the IR's
// pools, the tables and the standard library's containers are all counted.
// One thread: the benchmarks run single-threaded.

namespace {

bool g_counting = false;
// Signed, because a block allocated before counting began and freed during it subtracts bytes that
// were never added, which can take the total below zero.
std::int64_t g_live = 0;
std::int64_t g_peak = 0;

#ifdef ZMK_BENCH_HEAP_COUNT
inline void counted(void* block) {
    if (g_counting && block != nullptr) {
        // The block's usable size, not the requested one, is added, so that uncounted can later
        // subtract the same figure from the pointer alone.
        g_live += static_cast<std::int64_t>(malloc_usable_size(block));
        if (g_live > g_peak) {
            g_peak = g_live;
        }
    }
}
inline void uncounted(void* block) {
    if (g_counting && block != nullptr) {
        g_live -= static_cast<std::int64_t>(malloc_usable_size(block));
    }
}
#endif

} // namespace

#ifdef ZMK_BENCH_HEAP_COUNT
extern "C" {
// The glibc entry points under their internal names; calling malloc from within the hook would
// only call the hook again.
void* __libc_malloc(std::size_t);
void __libc_free(void*);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);

void* malloc(std::size_t size) {
    void* block = __libc_malloc(size);
    counted(block);
    return block;
}
void free(void* block) {
    // Must come before the release: the size of a freed block can no longer be read.
    uncounted(block);
    __libc_free(block);
}
void* calloc(std::size_t count, std::size_t size) {
    void* block = __libc_calloc(count, size);
    counted(block);
    return block;
}
void* realloc(void* block, std::size_t size) {
    uncounted(block);
    void* moved = __libc_realloc(block, size);
    // A moved or resized block is counted at its new size. On failure with a non-zero size the old
    // block is still held, so it is added back; a null result for size 0 means it was freed, and
    // nothing is added.
    counted(moved != nullptr ? moved : (size == 0 ? nullptr : block));
    return moved;
}
void* memalign(std::size_t alignment, std::size_t size) {
    void* block = __libc_memalign(alignment, size);
    counted(block);
    return block;
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    return memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    void* block = memalign(alignment, size);
    if (block == nullptr) {
        return ENOMEM;
    }
    *out = block;
    return 0;
}
} // extern "C"
#endif

namespace bench {

namespace {
int g_watches = 0;
std::int64_t g_startLive = 0;
std::int64_t g_startPeak = 0;
} // namespace

HeapWatch::HeapWatch() {
    // One watch at a time; nested ones read the outer's figures.
    if (g_watches++ == 0) {
        g_live = 0;
        g_peak = 0;
        g_counting = true;
    }
    g_startLive = g_live;
    g_startPeak = g_live;
    g_peak = g_live;
}

HeapWatch::~HeapWatch() {
    if (--g_watches == 0) {
        g_counting = false;
    }
}

std::int64_t HeapWatch::grown() const {
    return g_live - g_startLive;
}

std::int64_t HeapWatch::peak() const {
    // With 0 at the start, a high of 500 and 200 held now, peak gives 500 and grown 200. If the
    // bytes held only fall, peak is 0 while grown is negative.
    return (g_peak > g_startPeak ? g_peak : g_startPeak) - g_startLive;
}

bool HeapWatch::available() {
#ifdef ZMK_BENCH_HEAP_COUNT
    return true;
#else
    return false;
#endif
}

// --- Tables -----------------------------------------------------------------------------

PeerRef<VekTable> makeSpreadTable(const char* name, std::size_t size, int keys,
                                  const std::string& queryKey, int candidates) {
    PeerRef<VekTable> table = makeTable(name);
    const std::string impl = queryKey + "_impl";
    for (int i = 0; i < candidates; ++i) {
        addFunction(*table, queryKey.c_str(), "double", (impl + std::to_string(i)).c_str(),
                    "zmk_query.h", 100 - i);
    }
    std::vector<std::string> others;
    for (int k = 1; k < keys; ++k) {
        others.push_back(namedKey(k));
    }
    // The sizes are unsigned, so the difference is clamped: 10 entries with 64 candidates leave 0
    // rather than a huge wrapped count.
    const std::size_t rest = size > static_cast<std::size_t>(candidates)
                                 ? size - static_cast<std::size_t>(candidates)
                                 : 0;
    // With 100 keys there are 99 others: i = 0 gives zmk_fcn_1_impl0 and i = 99 comes round to
    // zmk_fcn_1_impl1. Needs keys of at least 2 whenever entries remain, since the number of
    // others is the divisor.
    for (std::size_t i = 0; i < rest; ++i) {
        const std::string& key = others[i % others.size()];
        const std::string implName = key + "_impl" + std::to_string(i / others.size());
        addFunction(*table, key.c_str(), "double", implName.c_str(), "zmk_other.h");
    }
    return table;
}

std::unique_ptr<VekControl> makeControl() {
    auto control = std::make_unique<VekControl>();
    // Starts from the control's present options, so those not set below keep their values.
    VekControl::Options_tag options = control->getOptions();
    options.charBits = 8;
    options.shortBits = 16;
    options.intBits = 32;
    options.longBits = 64;
    options.longLongBits = 64;
    options.longLongSupported = false;
    control->setOptions(options);
    return control;
}

// --- The host's IR ------------------------------------------------------------------------

Model::Model(VekControl* control) {
    ctx = cg_ctx_create(nullptr, nullptr, nullptr, CG::WordLengths(), CG::WordLengths());
    types = std::make_unique<CG::TypeFactory>(ctx);
    real = types->doubleType();
    module = ctx->createModuleScope("model");
    f = CG::FcnBuilder(module, "f", nullptr, 1, false, false)
            .addInput(real, "x")
            .addOutput(real, "y")
            .create();
    cfg = f->createCfg();
    nodes = std::make_unique<CG::NodeFactory>(cfg);
    m_host = std::make_unique<CG::SimpleVekControlHost>(control);
    ctx->setVekControlHost(m_host.get());
}

Model::~Model() {
    // The host is unhooked first because m_host is destroyed only after this body; the factories
    // go before the context they were built on.
    ctx->setVekControlHost(nullptr);
    nodes.reset();
    types.reset();
    cg_ctx_destroy(ctx);
}

CG::Fcn* Model::libraryFcn(const char* name, CG::Type* type) {
    return CG::FcnBuilder(cg_c_vek(ctx), name, nullptr, 1, false, true)
        .addInput(type, "")
        .addOutput(type, "")
        .create();
}

CG::CallExpr* Model::call(CG::Fcn* callee) {
    CG::CallExprBuilder builder(cfg->pool(), nodes.get());
    builder.setCallee(callee).addInput(nodes->varExpr(f->inputs()[0]));
    CG::CallExpr* site = builder.create();
    cfg->appendStmt(nodes->exprStmt(site));
    return site;
}

} // namespace bench
