// The code-generation context: client services, target word lengths, the host
// object that hands out the replacement control, the library scopes, built-in
// types, property maps, tag registries, pools and interned strings. Everything
// the context makes lives until cg_ctx_destroy.
#pragma once

#include <ondo/assert.h>
#include <ondo/idmap.h>
#include <ondo/wordlengths.h>

#include <cstdarg>
#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

class MemPool;

namespace ZMK_CORE {
class VekEntry;
} // namespace ZMK_CORE

namespace CG {
class Scope;
class Type;
class Fcn;
class Const;
class TypeTable;
class VekControlHost;
class Node;
enum class TagKind : int;
} // namespace CG

// What the client gives the context: memory, the end of the process on a fatal
// error, and printing. A null service falls back to the C library (the fatal
// exit then aborts).
struct CG_ClientServices {
    void* (*allocate)(std::size_t size) = nullptr;
    void (*release)(void* block) = nullptr;
    // Must not return.
    void (*fatalExit)(int status, void* userData) = nullptr;
    void (*print)(void* userData, const char* format, std::va_list args) = nullptr;
};

struct CG_Ctx {
public:
    CG_Ctx(const CG_ClientServices& services, void* userData, const CG::WordLengths& embedded,
           const CG::WordLengths& current);
    ~CG_Ctx();
    CG_Ctx(const CG_Ctx&) = delete;
    CG_Ctx& operator=(const CG_Ctx&) = delete;

    // Client services.
    void* clientAllocate(std::size_t size);
    void clientFree(void* block);
    [[noreturn]] void fatalExit(int status);
    void printf(const char* format, ...);
    void* userData() const { return m_userData; }

    // Target word lengths: the embedded (target) ones and the current ones.
    const CG::WordLengths& getEmbeddedHWWordLengths() const { return m_embedded; }
    const CG::WordLengths& getCurrentHWWordLengths() const { return m_current; }
    void setEmbeddedHWWordLengths(const CG::WordLengths& lengths) { m_embedded = lengths; }
    void setCurrentHWWordLengths(const CG::WordLengths& lengths) { m_current = lengths; }
    // Back to the word lengths the context was created with.
    void resetHWWordLengths();

    // The host object; not owned. Null when the host installed none.
    CG::VekControlHost* vekControlHost() const { return m_host; }
    void setVekControlHost(CG::VekControlHost* host) { m_host = host; }

    // Interned strings: equal texts give the same pointer. Null gives null.
    const char* cgString(const char* text);

    // Scopes. The global scope holds the program's globals; module scopes are
    // made by the host; the library scopes are created on first use.
    CG::Scope* globalScope() const { return m_globalScope.get(); }
    CG::Scope* createModuleScope(const char* name);
    // The scope of the C library's functions and of conceptual functions.
    CG::Scope* cVekScope() {
        return m_cVekScope ? m_cVekScope.get() : libraryScope(m_cVekScope, "cg_c_vek");
    }
    // The scope in which implementation functions are declared.
    CG::Scope* cVekImplScope() {
        return m_cVekImplScope ? m_cVekImplScope.get()
                               : libraryScope(m_cVekImplScope, "cg_c_vek_impl");
    }
    // The scope that holds the IR's own intrinsic and library functions.
    CG::Scope* intrinsicScope() {
        return m_intrinsicScope ? m_intrinsicScope.get()
                                : libraryScope(m_intrinsicScope, "cg_intrinsics");
    }

    // The built-in type of a number (builtintypes.def); null for other numbers.
    CG::Type* builtinType(int number);

    // Property maps of the replacement.
    CG::Map<CG::Fcn*, CG::Fcn*>* conceptToImplFcnMap() { return &m_conceptToImpl; }
    CG::Map<CG::Fcn*, const char*>* vekFcnToKeyNameMap() { return &m_fcnToKeyName; }
    CG::Map<const char*, CG::Fcn*>* constantNameToImplFcnMap() { return &m_constantNameToImpl; }
    // The implementation function to entry map exists only when enabled.
    CG::Map<CG::Fcn*, ZMK_CORE::VekEntry*>* implFcnEntryMap() { return m_implFcnEntry.get(); }
    void enableImplFcnEntryMap();

    // Tag categories that facades register before they tag.
    bool isTagCategoryRegistered(CG::TagKind kind) const;
    void registerTagCategory(CG::TagKind kind);
    // Tag handlers by number; handler 13 keeps target-function data and is
    // present unless removed.
    static constexpr int targetFunctionDataHandler = 13;
    bool hasTagHandler(int number) const { return m_tagHandlers.count(number) != 0; }
    void setTagHandler(int number, bool present);

    // Pools made through the context; those still alive go with the context.
    MemPool* createPool(const char* sourcePath, int line);
    void destroyPool(MemPool* pool);
    // The context's own pool.
    MemPool* pool();

    // Whether divisions may be rewritten without their output cast.
    bool divideRewrite() const { return m_divideRewrite; }
    void setDivideRewrite(bool on) { m_divideRewrite = on; }

    // Source locations handed to new nodes (TagCreatorSourceLocationPropagator).
    void pushLocationSource(const CG::Node* node) { m_locationSources.push_back(node); }
    void popLocationSource() { m_locationSources.pop_back(); }
    const CG::Node* currentLocationSource() const {
        return m_locationSources.empty() ? nullptr : m_locationSources.back();
    }

    // A fresh visitation number (CG::VisitationManager).
    unsigned nextVisitation() { return ++m_visitation; }

    // The types of the context, interned (TypeFactory's store).
    CG::TypeTable& typeTable() { return *m_types; }
    // Constants that are values (numbers, structures, matrices): owned here.
    CG::Const* adoptConst(std::unique_ptr<CG::Const> value);

private:
    CG::Scope* libraryScope(std::unique_ptr<CG::Scope>& slot, const char* name);

    CG_ClientServices m_services;
    void* m_userData;
    CG::WordLengths m_embedded;
    CG::WordLengths m_current;
    CG::WordLengths m_createdEmbedded;
    CG::WordLengths m_createdCurrent;
    CG::VekControlHost* m_host = nullptr;
    std::unordered_set<std::string> m_strings;
    // The texts of m_strings by address: a text that is already interned is
    // answered without building and hashing a string.
    std::unordered_set<const char*> m_internedTexts;
    std::unique_ptr<CG::TypeTable> m_types;
    std::unique_ptr<CG::Scope> m_globalScope;
    std::unique_ptr<CG::Scope> m_cVekScope;
    std::unique_ptr<CG::Scope> m_cVekImplScope;
    std::unique_ptr<CG::Scope> m_intrinsicScope;
    std::vector<std::unique_ptr<CG::Scope>> m_moduleScopes;
    std::vector<std::unique_ptr<CG::Const>> m_constants;
    CG::Map<CG::Fcn*, CG::Fcn*> m_conceptToImpl;
    CG::Map<CG::Fcn*, const char*> m_fcnToKeyName;
    CG::Map<const char*, CG::Fcn*> m_constantNameToImpl;
    std::unique_ptr<CG::Map<CG::Fcn*, ZMK_CORE::VekEntry*>> m_implFcnEntry;
    std::set<int> m_tagCategories;
    std::set<int> m_tagHandlers;
    std::vector<MemPool*> m_pools;
    MemPool* m_ownPool = nullptr;
    bool m_divideRewrite = false;
    std::vector<const CG::Node*> m_locationSources;
    unsigned m_visitation = 0;
    CG::AssertionHandler m_previousAssertionHandler = nullptr;
    bool m_installedAssertionHandler = false;

    friend CG_Ctx* cg_ctx_create(const CG_ClientServices*, CG::AssertionHandler, void*,
                                 const CG::WordLengths&, const CG::WordLengths&);
    friend void cg_ctx_destroy(CG_Ctx*);
};

// Creates a context. A non-null assertion handler is installed for the
// context's lifetime (the previous one comes back at destruction).
CG_Ctx* cg_ctx_create(const CG_ClientServices* services, CG::AssertionHandler assertionHandler,
                      void* userData, const CG::WordLengths& embedded,
                      const CG::WordLengths& current);
void cg_ctx_destroy(CG_Ctx* ctx);

CG::Type* cg_ctx_type(CG_Ctx* ctx, int number);
CG::Scope* cg_c_vek(CG_Ctx* ctx);
CG::Scope* cg_c_vek_impl(CG_Ctx* ctx);
const char* cg_string_create(CG_Ctx* ctx, const char* text);
MemPool* cg_pool_create_(CG_Ctx* ctx, const char* sourcePath, int line);
void cg_pool_destroy(CG_Ctx* ctx, MemPool* pool);

// Formats like vsnprintf into the buffer (always terminated); returns the
// length of the full text.
int v_errbuf_createf(char* buffer, std::size_t size, const char* format, std::va_list args);

namespace CG {

// The target's integer widths as C code sees them (the current word lengths).
class CDatatypeInfo {
public:
    explicit CDatatypeInfo(const CG_Ctx* ctx) : m_lengths(ctx->getCurrentHWWordLengths()) {}
    int bitsPerChar() const { return m_lengths.charBits; }
    int bitsPerShort() const { return m_lengths.shortBits; }
    int bitsPerInt() const { return m_lengths.intBits; }
    int bitsPerLong() const { return m_lengths.longBits; }
    int bitsPerLongLong() const { return m_lengths.longLongBits; }

private:
    WordLengths m_lengths;
};

// The widest integer of the current target.
int getCurrentTargetLargestInteger(const CG_Ctx* ctx);

// The integer types from which a container of stored integers is chosen.
enum TargetContainerKind : int {
    // char, short, int, long and long long.
    TARGET_CONTAINER_ANY_INTEGER = 0,
    // int, long and long long: the types C arithmetic computes in.
    TARGET_CONTAINER_PROMOTED_INTEGER = 1,
};

// The narrowest integer of the kind on the current target that holds the word
// length; beyond the widest, the smallest multiple of the widest. 0 for a word
// length below 1. A kind other than the promoted one counts as any integer.
int getCurrentTargetContainerWordLength(const CG_Ctx* ctx, int wordLength, int containerKind);

} // namespace CG
