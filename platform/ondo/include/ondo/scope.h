// A scope: an ordered chain of symbols (function constants, named constants,
// variables) with a parent. Module scopes hold a program's functions; every
// function has a local scope and a scope of its inputs and outputs.
#pragma once

#include <ondo/cgobj.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct CG_Ctx;

namespace CG {

class Fcn;
class Var;
class Const;

enum class ScopeKind { Global, Module, CLibrary, Implementation, Intrinsic, Local, InputOutput };

class Scope : public CG_Obj {
public:
    Scope(CG_Ctx* ctx, ScopeKind kind, const char* name, Scope* parent);
    ~Scope() override;

    virtual CG_Ctx* ctx() const { return m_ctx; }
    ScopeKind kind() const { return m_kind; }
    const char* name() const { return m_name; }
    Scope* parent() const { return m_parent; }

    // The symbol chain in declaration order.
    CG_Obj* firstSymbol() const;
    // The symbol after the given one, or null.
    CG_Obj* nextSymbol(const CG_Obj* symbol) const;
    const std::vector<CG_Obj*>& symbols() const { return m_order; }
    // The functions of the chain, in order.
    std::vector<Fcn*> functions() const;

    // The first symbol with the name (interned or not) and object kind.
    CG_Obj* lookup(const char* name, CG_ObjKind kind) const;
    Var* lookupVar(const char* name) const;
    Fcn* lookupFcn(const char* name) const;

    // Takes ownership and appends to the chain.
    CG_Obj* addSymbol(std::unique_ptr<CG_Obj> symbol);
    // Room for that many more symbols (a maker that knows the count).
    void reserveSymbols(std::size_t count) {
        m_owned.reserve(m_owned.size() + count);
        m_order.reserve(m_order.size() + count);
    }
    // Removes and destroys a symbol of this scope.
    void destroySymbol(CG_Obj* symbol);

    // The replacement flags of the scope (VekFacade::ScopedMoxFlagsSetter).
    std::uint32_t moxFlags() const { return m_moxFlags; }
    void setMoxFlags(std::uint32_t flags) { m_moxFlags = flags; }

private:
    CG_Ctx* m_ctx;
    ScopeKind m_kind;
    const char* m_name;
    Scope* m_parent;
    std::vector<std::unique_ptr<CG_Obj>> m_owned;
    std::vector<CG_Obj*> m_order;
    std::uint32_t m_moxFlags = 0;
};

} // namespace CG
