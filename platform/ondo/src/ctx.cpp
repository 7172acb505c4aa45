/*
 * Implements the context, which owns what the graphs share: types, scopes, constants, interned
 * strings and memory pools. Client callbacks replace the default allocation, printing and fatal
 * exit where they are given. Library scopes and the context's own pool are created on first use.
 * Teardown follows a fixed order, since objects in scopes still need the pools. The free functions
 * at the end wrap the context for callers; some accept a null context and others assert.
 */
#include <ondo/ctx.h>

#include "typetable.h"

#include <ondo/const.h>
#include <ondo/mempool.h>
#include <ondo/scope.h>
#include <ondo/tag.h>
#include <ondo/typefactory.h>

#include <libnumracore/microintegerwordlengths.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

CG_Ctx::CG_Ctx(const CG_ClientServices& services, void* userData, const CG::WordLengths& embedded,
               const CG::WordLengths& current)
    : m_services(services), m_userData(userData), m_embedded(embedded), m_current(current),
      m_createdEmbedded(embedded), m_createdCurrent(current),
      m_types(std::make_unique<CG::TypeTable>()) {
    // The name is interned by this same object, so the string tables have to be constructed before
    // the body runs.
    m_globalScope =
        std::make_unique<CG::Scope>(this, CG::ScopeKind::Global, cgString("global"), nullptr);
    m_tagHandlers.insert(targetFunctionDataHandler);
}

CG_Ctx::~CG_Ctx() {
    // Functions own graphs whose pools are the context's: scopes go first.
    m_moduleScopes.clear();
    m_cVekScope.reset();
    m_cVekImplScope.reset();
    m_intrinsicScope.reset();
    m_globalScope.reset();
    m_constants.clear();
    // destroyPool takes the pool out of m_pools, which ends the loop. The newest pool goes first.
    while (!m_pools.empty()) {
        destroyPool(m_pools.back());
    }
}

void* CG_Ctx::clientAllocate(std::size_t size) {
    return m_services.allocate ? m_services.allocate(size) : std::malloc(size);
}

void CG_Ctx::clientFree(void* block) {
    if (m_services.release) {
        m_services.release(block);
    } else {
        std::free(block);
    }
}

void CG_Ctx::fatalExit(int status) {
    if (m_services.fatalExit) {
        m_services.fatalExit(status, m_userData);
    }
    // Reached without a client callback and also when the callback returns, so this method does
    // not return to its caller.
    std::fprintf(stderr, "Fatal error, status = %d\n", status);
    std::abort();
}

void CG_Ctx::printf(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    if (m_services.print) {
        m_services.print(m_userData, format, args);
    } else {
        std::vfprintf(stdout, format, args);
    }
    va_end(args);
}

// Returns to the lengths given at creation, which are kept apart from the current ones for this
// purpose.
void CG_Ctx::resetHWWordLengths() {
    m_embedded = m_createdEmbedded;
    m_current = m_createdCurrent;
}

const char* CG_Ctx::cgString(const char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    // Text that came from this method is returned as it is, so interning twice is harmless.
    if (m_internedTexts.count(text) != 0) {
        return text;
    }
    const char* interned = m_strings.insert(text).first->c_str();
    m_internedTexts.insert(interned);
    return interned;
}

CG::Scope* CG_Ctx::createModuleScope(const char* name) {
    m_moduleScopes.push_back(std::make_unique<CG::Scope>(this, CG::ScopeKind::Module,
                                                         cgString(name), m_globalScope.get()));
    return m_moduleScopes.back().get();
}

// The kind follows from which member the slot refers to, so callers must pass the context's own
// member and not another pointer. The scope is made on the first call; later calls return it and
// ignore the name.
CG::Scope* CG_Ctx::libraryScope(std::unique_ptr<CG::Scope>& slot, const char* name) {
    if (!slot) {
        CG::ScopeKind kind = CG::ScopeKind::CLibrary;
        if (&slot == &m_cVekImplScope) {
            kind = CG::ScopeKind::Implementation;
        } else if (&slot == &m_intrinsicScope) {
            kind = CG::ScopeKind::Intrinsic;
        }
        slot = std::make_unique<CG::Scope>(this, kind, cgString(name), m_globalScope.get());
    }
    return slot.get();
}

CG::Type* CG_Ctx::builtinType(int number) {
    CG::TypeFactory f(this);
    switch (number) {
// The included list expands to one case for an entry, so a number listed there builds its type
// through f and other numbers give null.
#define BUILTIN_TYPE(n, call)                                                                      \
    case n:                                                                                        \
        return call;
#include <ondo/builtintypes.def>
#undef BUILTIN_TYPE
    default:
        return nullptr;
    }
}

void CG_Ctx::enableImplFcnEntryMap() {
    // A second call keeps the existing map and its entries.
    if (!m_implFcnEntry) {
        m_implFcnEntry = std::make_unique<CG::Map<CG::Fcn*, ZMK_CORE::VekEntry*>>();
    }
}

bool CG_Ctx::isTagCategoryRegistered(CG::TagKind kind) const {
    return m_tagCategories.count(static_cast<int>(kind)) != 0;
}

void CG_Ctx::registerTagCategory(CG::TagKind kind) {
    m_tagCategories.insert(static_cast<int>(kind));
}

void CG_Ctx::setTagHandler(int number, bool present) {
    if (present) {
        m_tagHandlers.insert(number);
    } else {
        m_tagHandlers.erase(number);
    }
}

MemPool* CG_Ctx::createPool(const char* sourcePath, int line) {
    MemPool* pool = new MemPool(this, sourcePath, line);
    m_pools.push_back(pool);
    return pool;
}

// The pool must belong to this context, and null is ignored. If it is the context's own pool, that
// pointer is cleared, so the next pool() call creates a new one instead of returning freed memory.
void CG_Ctx::destroyPool(MemPool* pool) {
    if (pool == nullptr) {
        return;
    }
    auto found = std::find(m_pools.begin(), m_pools.end(), pool);
    CG_ASSERT_AT("ondo/ctx", found != m_pools.end());
    m_pools.erase(found);
    if (pool == m_ownPool) {
        m_ownPool = nullptr;
    }
    delete pool;
}

MemPool* CG_Ctx::pool() {
    if (m_ownPool == nullptr) {
        m_ownPool = createPool("ondo/ctx", __LINE__);
    }
    return m_ownPool;
}

CG::Const* CG_Ctx::adoptConst(std::unique_ptr<CG::Const> value) {
    m_constants.push_back(std::move(value));
    return m_constants.back().get();
}

CG_Ctx* cg_ctx_create(const CG_ClientServices* services, CG::AssertionHandler assertionHandler,
                      void* userData, const CG::WordLengths& embedded,
                      const CG::WordLengths& current) {
    // Null services give a default-constructed set of callbacks.
    CG_ClientServices given = services ? *services : CG_ClientServices();
    CG_Ctx* ctx = new CG_Ctx(given, userData, embedded, current);
    if (assertionHandler != nullptr) {
        // The handler in place before is kept so that cg_ctx_destroy can put it back.
        ctx->m_previousAssertionHandler = CG::setAssertionHandler(assertionHandler);
        ctx->m_installedAssertionHandler = true;
    }
    return ctx;
}

void cg_ctx_destroy(CG_Ctx* ctx) {
    if (ctx == nullptr) {
        return;
    }
    if (ctx->m_installedAssertionHandler) {
        // Restored before the delete, so an assertion that fails during teardown reaches the
        // earlier handler.
        CG::setAssertionHandler(ctx->m_previousAssertionHandler);
    }
    delete ctx;
}

CG::Type* cg_ctx_type(CG_Ctx* ctx, int number) {
    CG_ASSERT_AT("ondo/ctx", ctx != nullptr);
    return ctx->builtinType(number);
}

CG::Scope* cg_c_vek(CG_Ctx* ctx) {
    return ctx ? ctx->cVekScope() : nullptr;
}
CG::Scope* cg_c_vek_impl(CG_Ctx* ctx) {
    return ctx ? ctx->cVekImplScope() : nullptr;
}

const char* cg_string_create(CG_Ctx* ctx, const char* text) {
    CG_ASSERT_AT("ondo/ctx", ctx != nullptr);
    return ctx->cgString(text);
}

MemPool* cg_pool_create_(CG_Ctx* ctx, const char* sourcePath, int line) {
    CG_ASSERT_AT("ondo/ctx", ctx != nullptr);
    return ctx->createPool(sourcePath, line);
}

void cg_pool_destroy(CG_Ctx* ctx, MemPool* pool) {
    CG_ASSERT_AT("ondo/ctx", ctx != nullptr);
    ctx->destroyPool(pool);
}

// Returns the length the full text would have, as vsnprintf does, so a result of size or more
// means the text was cut. With size 8 and a text of 10 characters, the buffer holds 7 and the
// result is 10. Without a buffer nothing is written and the result is 0.
int v_errbuf_createf(char* buffer, std::size_t size, const char* format, std::va_list args) {
    if (buffer == nullptr || size == 0) {
        return 0;
    }
    int length = std::vsnprintf(buffer, size, format, args);
    buffer[size - 1] = '\0';
    return length;
}

namespace CG {

int getCurrentTargetLargestInteger(const CG_Ctx* ctx) {
    const WordLengths& lengths = ctx->getCurrentHWWordLengths();
    return std::max(lengths.longBits, lengths.longLongBits);
}

int getCurrentTargetContainerWordLength(const CG_Ctx* ctx, int wordLength, int containerKind) {
    CG_ASSERT_AT("ondo/ctx", ctx != nullptr);
    const WordLengths& lengths = ctx->getCurrentHWWordLengths();
    // A local copy, so the promotion below leaves the context's lengths alone.
    MicroIntegerWordLengths target(lengths.charBits, lengths.shortBits, lengths.intBits,
                                   lengths.longBits, lengths.longLongBits);
    // With char 8, short 16 and int 32, the lookup then sees 32 for all three, and a word of 8
    // bits cannot be given a container of 8 or 16.
    if (containerKind == TARGET_CONTAINER_PROMOTED_INTEGER) {
        // Below int nothing is computed: char and short stand for int.
        target.charBits = lengths.intBits;
        target.shortBits = lengths.intBits;
    }
    return target.containerWordLength(wordLength);
}

} // namespace CG
