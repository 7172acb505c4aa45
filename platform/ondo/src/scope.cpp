/*
 * Keeps a scope's symbols in two lists: m_order holds plain pointers for walking and lookup,
 * m_owned holds the ownership. addSymbol and destroySymbol change both together, so they must stay
 * in step.
 */
#include <ondo/scope.h>

#include <ondo/assert.h>
#include <ondo/const.h>
#include <ondo/fcn.h>
#include <ondo/var.h>

#include <algorithm>
#include <cstring>

namespace CG {
namespace {

// Symbols that are neither Var nor Fcn have no name here, and lookup skips them.
const char* symbolName(const CG_Obj* symbol) {
    if (const Var* var = Var::cast(symbol)) {
        return var->name();
    }
    if (const Fcn* fcn = Fcn::cast(symbol)) {
        return fcn->name();
    }
    return nullptr;
}

} // namespace

Scope::Scope(CG_Ctx* ctx, ScopeKind kind, const char* name, Scope* parent)
    : CG_Obj(CG_SCOPE), m_ctx(ctx), m_kind(kind), m_name(name), m_parent(parent) {}

Scope::~Scope() {
    // Newest first: later symbols may refer to earlier ones.
    while (!m_owned.empty()) {
        m_owned.pop_back();
    }
}

CG_Obj* Scope::firstSymbol() const {
    return m_order.empty() ? nullptr : m_order.front();
}

// Searches from the front on each call. Fetch the next symbol before destroying the current one,
// since an unknown symbol gives nullptr.
CG_Obj* Scope::nextSymbol(const CG_Obj* symbol) const {
    auto found = std::find(m_order.begin(), m_order.end(), symbol);
    if (found == m_order.end() || ++found == m_order.end()) {
        return nullptr;
    }
    return *found;
}

std::vector<Fcn*> Scope::functions() const {
    std::vector<Fcn*> result;
    for (CG_Obj* symbol : m_order) {
        if (Fcn* fcn = Fcn::cast(symbol)) {
            result.push_back(fcn);
        }
    }
    return result;
}

// Among symbols of the same kind and name the one added first wins; addSymbol does not reject
// duplicates.
CG_Obj* Scope::lookup(const char* name, CG_ObjKind kind) const {
    if (name == nullptr) {
        return nullptr;
    }
    for (CG_Obj* symbol : m_order) {
        const char* own = symbolName(symbol);
        if (symbol->id() == kind && own != nullptr && std::strcmp(own, name) == 0) {
            return symbol;
        }
    }
    return nullptr;
}

Var* Scope::lookupVar(const char* name) const {
    return Var::cast(lookup(name, CG_VAR));
}

Fcn* Scope::lookupFcn(const char* name) const {
    // Functions are found under CG_CONST; other constants cannot match, as symbolName gives them
    // no name.
    return Fcn::cast(lookup(name, CG_CONST));
}

CG_Obj* Scope::addSymbol(std::unique_ptr<CG_Obj> symbol) {
    CG_ASSERT_AT("ondo/scope", symbol != nullptr);
    // The raw pointer must be taken before the move empties symbol.
    m_order.push_back(symbol.get());
    m_owned.push_back(std::move(symbol));
    return m_order.back();
}

void Scope::destroySymbol(CG_Obj* symbol) {
    auto inOrder = std::find(m_order.begin(), m_order.end(), symbol);
    CG_ASSERT_AT("ondo/scope", inOrder != m_order.end());
    m_order.erase(inOrder);
    auto owned =
        std::find_if(m_owned.begin(), m_owned.end(),
                     [symbol](const std::unique_ptr<CG_Obj>& o) { return o.get() == symbol; });
    // Destroys the object, so pointers to it dangle from here on.
    m_owned.erase(owned);
}

} // namespace CG
