// A variable: a named, typed storage place of a scope, and the factory that
// makes variables.
#pragma once

#include <ondo/cgobj.h>

namespace CG {

class Scope;
class Type;

class Var : public CG_Obj {
public:
    Var(Scope* scope, const char* name, Type* type);

    static bool isa(const CG_Obj* obj) { return obj != nullptr && obj->id() == CG_VAR; }
    static Var* cast(const CG_Obj* obj) {
        return isa(obj) ? static_cast<Var*>(const_cast<CG_Obj*>(obj)) : nullptr;
    }

    Scope* scope() const { return m_scope; }
    // Interned in the scope's context.
    const char* name() const { return m_name; }
    void setName(const char* name);
    Type* type() const { return m_type; }
    void setType(Type* type) { m_type = type; }
    // Read-only variables (inputs of side-effect-free functions).
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // The alignment demanded of the variable's data; -1 when none.
    int alignment() const { return m_alignment; }
    void setAlignment(int alignment) { m_alignment = alignment; }
    // Whether generated code takes the variable's address.
    bool isAddressed() const { return m_addressed; }
    void setAddressed(bool addressed) { m_addressed = addressed; }

private:
    Scope* m_scope;
    const char* m_name;
    Type* m_type;
    bool m_readOnly = false;
    int m_alignment = -1;
    bool m_addressed = false;
};

// Makes variables in a scope. A name that is taken gets a numbered suffix
// ("tempVar", "tempVar_1", ...), so temporaries never collide.
class VarFactory {
public:
    explicit VarFactory(Scope* scope) : m_scope(scope) {}
    Var* createVar(Type* type, const char* name);
    // Exactly the given name, also when it is taken.
    Var* createVarWithExactName(Type* type, const char* name);
    Scope* scope() const { return m_scope; }

private:
    Scope* m_scope;
};

} // namespace CG
