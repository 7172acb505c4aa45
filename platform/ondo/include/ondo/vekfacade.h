// The base of the replacement facades: the context or graph a facade works on,
// its option flags, and the replacement key type. The facades of the
// replacement library derive from it and add their lookups.
#pragma once

#include <ondo/vekintrinsic.h>

#include <cstdint>

struct CG_Ctx;
class MemPool;

namespace CG {

class Cfg;
class Scope;

class VekFacade {
public:
    using Intrinsic = VekIntrinsic;

    // Holds a scope's replacement flags at a value and restores them when it
    // ends. Facades built on a graph of that scope start with these flags.
    class ScopedMoxFlagsSetter {
    public:
        ScopedMoxFlagsSetter(Scope* scope, std::uint32_t value);
        ~ScopedMoxFlagsSetter();
        ScopedMoxFlagsSetter(const ScopedMoxFlagsSetter&) = delete;
        ScopedMoxFlagsSetter& operator=(const ScopedMoxFlagsSetter&) = delete;

    private:
        Scope* m_scope;
        std::uint32_t m_previous;
    };

    explicit VekFacade(CG_Ctx* ctx);
    // The flags start as the replacement flags of the scope that declares the
    // graph's function; the pool may be null (the derived facade decides).
    VekFacade(Cfg* cfg, MemPool* pool);
    VekFacade(const VekFacade&) = default;
    VekFacade& operator=(const VekFacade&) = default;
    virtual ~VekFacade();

    virtual CG_Ctx* getCGCtx() const { return m_ctx; }
    virtual bool isCoreVekFacade() const { return false; }

    bool testFlags(std::uint32_t mask) const { return (m_flags & mask) != 0; }
    void setFlags(std::uint32_t flags) { m_flags = flags; }
    std::uint32_t flags() const { return m_flags; }

    static bool isOperationIntrinsic(const Intrinsic& intrinsic) { return intrinsic.isOperation(); }

protected:
    CG_Ctx* baseCtx() const { return m_ctx; }
    Cfg* baseCfg() const { return m_cfg; }
    MemPool* basePool() const { return m_pool; }

private:
    CG_Ctx* m_ctx = nullptr;
    Cfg* m_cfg = nullptr;
    MemPool* m_pool = nullptr;
    std::uint32_t m_flags = 0;
};

} // namespace CG
