#include <ondo/var.h>

#include <ondo/assert.h>
#include <ondo/ctx.h>
#include <ondo/scope.h>

#include <string>

namespace CG {

Var::Var(Scope* scope, const char* name, Type* type)
    : CG_Obj(CG_VAR), m_scope(scope), m_name(scope->ctx()->cgString(name ? name : "")),
      m_type(type) {}

void Var::setName(const char* name) {
    m_name = m_scope->ctx()->cgString(name ? name : "");
}

Var* VarFactory::createVar(Type* type, const char* name) {
    CG_ASSERT_AT("ondo/var", m_scope != nullptr);
    std::string base = name ? name : "";
    std::string candidate = base;
    for (int suffix = 1; !candidate.empty() && m_scope->lookupVar(candidate.c_str()); ++suffix) {
        candidate = base + "_" + std::to_string(suffix);
    }
    return createVarWithExactName(type, candidate.c_str());
}

Var* VarFactory::createVarWithExactName(Type* type, const char* name) {
    CG_ASSERT_AT("ondo/var", m_scope != nullptr);
    return static_cast<Var*>(m_scope->addSymbol(std::make_unique<Var>(m_scope, name, type)));
}

} // namespace CG
