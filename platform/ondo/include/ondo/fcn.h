// Functions: a function is a constant of function type, declared in a scope,
// with input and output variables, a local scope and, when it has a body, a
// control-flow graph. IntrinsicFcn and LibraryFcn are the IR's own functions.
#pragma once

#include <ondo/const.h>
#include <ondo/irintrinsic.h>
#include <ondo/mathmodes.h>
#include <ondo/var.h>

#include <memory>
#include <vector>

class MemPool;

namespace CG {

class Scope;
class Var;
class Cfg;
class Type;
class AlgorithmVekInfo;

enum class FcnKind { Plain, Intrinsic, Library };

class Fcn : public Const {
public:
    Fcn(Scope* scope, const char* name, int fcnKind, bool variadic, bool external);
    ~Fcn() override;

    // The function of a function constant, or null.
    static Fcn* cast(const CG_Obj* obj) {
        const Const* value = Const::cast(obj);
        if (value == nullptr || !value->isFunction()) {
            return nullptr;
        }
        return static_cast<Fcn*>(const_cast<Const*>(value));
    }
    static bool isa(const CG_Obj* obj) { return cast(obj) != nullptr; }

    FcnKind fcnClass() const { return m_class; }
    Scope* scope() const { return m_scope; }
    CG_Ctx* ctx() const;
    // Interned; identity may be compared.
    const char* name() const { return m_name; }
    void setName(const char* name);
    int fcnKind() const { return m_fcnKind; }
    bool isVariadic() const { return m_variadic; }
    bool isExternal() const { return m_external; }

    // Inputs and outputs live in the input/output scope, inputs first.
    Scope* ioScope() const { return m_ioScope.get(); }
    Scope* localScope() const { return m_localScope.get(); }
    const std::vector<Var*>& inputs() const { return m_inputs; }
    const std::vector<Var*>& outputs() const { return m_outputs; }
    int numInputs() const { return static_cast<int>(m_inputs.size()); }
    int numOutputs() const { return static_cast<int>(m_outputs.size()); }
    Type* inputType(int index) const {
        if (static_cast<std::size_t>(index) >= m_inputs.size()) {
            failIndex(__LINE__, "index >= 0 && index < numInputs()");
        }
        return m_inputs[static_cast<std::size_t>(index)]->type();
    }
    Type* outputType(int index) const {
        if (static_cast<std::size_t>(index) >= m_outputs.size()) {
            failIndex(__LINE__, "index >= 0 && index < numOutputs()");
        }
        return m_outputs[static_cast<std::size_t>(index)]->type();
    }
    // The first output's type, or void.
    Type* firstOutputType() const {
        return m_outputs.empty() ? voidType() : m_outputs.front()->type();
    }
    Var* addInput(Type* type, const char* name);
    Var* addOutput(Type* type, const char* name);
    // Refreshes the function type after the inputs or outputs changed.
    void updateType();

    // The body; null when the function has none.
    Cfg* cfg() const { return m_cfg.get(); }
    // Gives the function an empty body (a start and an end statement).
    Cfg* createCfg();
    // Gives the function an empty body of the classic form (a start and an
    // end node joined by an edge).
    Cfg* createClassicCfg();
    void removeCfg();

    // Attributes of the replacement and of code generation.
    bool isImported() const { return m_imported; }
    void setIsImported(bool value) { m_imported = value; }
    bool isExported() const { return m_exported; }
    void setIsExported(bool value) { m_exported = value; }
    bool isFoldingSuppressed() const { return m_foldingSuppressed; }
    void setFoldingSuppressed(bool value) { m_foldingSuppressed = value; }
    bool storesAddress() const { return m_storesAddress; }
    void setStoresAddress(bool value) { m_storesAddress = value; }
    bool isGlobalIndependent() const { return m_globalIndependent; }
    void setGlobalIndependent(bool value) { m_globalIndependent = value; }
    bool isCoderEntryPointFcn() const { return m_entryPoint; }
    void setIsCoderEntryPointFcn(bool value) { m_entryPoint = value; }
    // Whether the host lets the replacement look the function up as a whole.
    bool allowMoxLookup() const { return m_allowMoxLookup; }
    void setAllowMoxLookup(bool value) { m_allowMoxLookup = value; }
    // Whether outputs are passed in place through input pointers; the map gives,
    // per output index, the input that carries it (-1: none).
    bool isMoxFcnInPlace() const { return m_inPlace; }
    void setIsMoxFcnInPlace(bool value) { m_inPlace = value; }
    const std::vector<int>& getRefParamMap() const { return m_refParamMap; }
    void setRefParamMap(std::vector<int> map) { m_refParamMap = std::move(map); }

    // Effects: the classic effect level and the status of all effects.
    int classicEffectLevel() const { return m_effectLevel; }
    void setClassicEffectLevel(int level) { m_effectLevel = level; }
    int effectStatus() const { return m_effectStatus; }
    void setEffectStatus(int status) { m_effectStatus = status; }

    // Takes the flags, tags and replacement attributes of another function.
    void copyObjectAttributes(const Fcn& other);

protected:
    Fcn(FcnKind fcnClass, Scope* scope, const char* name);

private:
    friend class FcnBuilder;
    // A function whose type is not set yet: its maker adds the arguments and
    // then sets the type once (each update interns a function type).
    struct Untyped {};
    Fcn(Untyped, FcnKind fcnClass, Scope* scope, const char* name);
    Fcn(Untyped, Scope* scope, const char* name, int fcnKind, bool variadic, bool external);
    Var* addArgument(std::vector<Var*>& arguments, Type* type, const char* name);

    // Reports an argument index out of range (an assertion of "ondo/fcn").
    [[noreturn]] static void failIndex(int line, const char* expression);
    Type* voidType() const;

    FcnKind m_class;
    Scope* m_scope;
    const char* m_name;
    int m_fcnKind = 1;
    bool m_variadic = false;
    bool m_external = false;
    std::unique_ptr<Scope> m_ioScope;
    std::unique_ptr<Scope> m_localScope;
    std::vector<Var*> m_inputs;
    std::vector<Var*> m_outputs;
    std::unique_ptr<Cfg> m_cfg;
    bool m_imported = false;
    bool m_exported = false;
    bool m_foldingSuppressed = false;
    bool m_storesAddress = true;
    bool m_globalIndependent = false;
    bool m_entryPoint = false;
    bool m_allowMoxLookup = false;
    bool m_inPlace = false;
    std::vector<int> m_refParamMap;
    int m_effectLevel = 2;
    int m_effectStatus = 0;
};

// An intrinsic function of the IR (sin, sqrt, ...) for one type.
class IntrinsicFcn : public Fcn {
public:
    IntrinsicFcn(Scope* scope, Intrinsic::Id intrinsic, Type* type);

    static IntrinsicFcn* cast(const CG_Obj* obj);
    static bool isa(const CG_Obj* obj) { return cast(obj) != nullptr; }

    Intrinsic::Id intrinsic() const { return m_intrinsic; }
    // The algorithm information that calls of the function carry, or null.
    AlgorithmVekInfo* algorithmInfo() const { return m_algorithmInfo; }
    void setAlgorithmInfo(AlgorithmVekInfo* info) { m_algorithmInfo = info; }

    // The IR's function of the intrinsic for a type: every input and the
    // output of that type. Made once per context, intrinsic and type in the
    // context's intrinsic scope. Null when the intrinsic does not exist for
    // the type (floating intrinsics need double or single, the others a
    // quasi-numeric type) or is a library function.
    static IntrinsicFcn* lookup(CG_Ctx* ctx, int intrinsic, Type* type);
    // The form with explicit types and math modes: the types must all be the
    // same (counts as the intrinsic has); the modes do not change the answer.
    static IntrinsicFcn* lookup(CG_Ctx* ctx, int intrinsic, const std::vector<Type*>& inputTypes,
                                const std::vector<Type*>& outputTypes, const MathModes& modes);

private:
    Intrinsic::Id m_intrinsic;
    AlgorithmVekInfo* m_algorithmInfo = nullptr;
};

// A library function of the IR (the linear-algebra intrinsics 42 to 45).
class LibraryFcn : public Fcn {
public:
    LibraryFcn(Scope* scope, Intrinsic::Id intrinsic, const std::vector<Type*>& inputTypes,
               Type* outputType);

    static LibraryFcn* cast(const CG_Obj* obj);
    static bool isa(const CG_Obj* obj) { return cast(obj) != nullptr; }

    Intrinsic::Id intrinsic() const { return m_intrinsic; }
    AlgorithmVekInfo* algorithmInfo() const { return m_algorithmInfo; }
    void setAlgorithmInfo(AlgorithmVekInfo* info) { m_algorithmInfo = info; }
    // Whether the library-call stage may lower calls of the function: its
    // inputs are floating point (through matrices and complex numbers).
    bool isLowerable() const;

    // Made once per context and signature in the intrinsic scope; null for an
    // intrinsic that is no library function.
    static LibraryFcn* lookup(CG_Ctx* ctx, int intrinsic, const std::vector<Type*>& inputTypes,
                              Type* outputType);

private:
    Intrinsic::Id m_intrinsic;
    AlgorithmVekInfo* m_algorithmInfo = nullptr;
};

// Builds a function and declares it in a scope. It holds the names it is
// given, not copies, until create interns them: they must outlive it.
class FcnBuilder {
public:
    FcnBuilder(Scope* scope, const char* name, MemPool* pool, int fcnKind, bool variadic,
               bool external);
    FcnBuilder& addInput(Type* type, const char* name = "");
    FcnBuilder& addOutput(Type* type, const char* name = "");
    // Declares the function (a second create declares another one).
    Fcn* create();

private:
    struct Arg {
        Type* type;
        const char* name;
    };
    Scope* m_scope;
    const char* m_name;
    int m_fcnKind;
    bool m_variadic;
    bool m_external;
    std::vector<Arg> m_inputs;
    std::vector<Arg> m_outputs;
};

struct EffectTools {
    static void raiseClassicFcnLevel(Fcn* fcn, int level);
    static void lowerClassicFcnLevel(Fcn* fcn, int level);
    static void markAllEffects(Fcn* fcn, int status);
};

} // namespace CG

CG::Const* cg_const(CG::Fcn* fcn);
CG::Cfg* cg_fcn_cfg(const CG::Const* function);
// Whether the replacement may lower calls of one of the IR's own intrinsic or
// library functions: its inputs are floating point (through matrices and
// complex numbers). False for every other function.
bool cg_fcn_is_lowerable_intrinsic(const CG::Fcn* fcn);
