/*
 * Creates functions with their scopes, arguments and function type, and finds or creates the
 * intrinsic and library functions kept in the context's intrinsic scope. The function type is
 * derived from the two argument lists, so it has to be recomputed by updateType after they change;
 * addInput and addOutput do this at once, while FcnBuilder does it after the last argument. The
 * lookup methods search the scope before adding to it, so repeated requests for one signature
 * return the same function.
 */
#include <ondo/fcn.h>

#include <ondo/assert.h>
#include <ondo/cfg.h>
#include <ondo/ctx.h>
#include <ondo/scope.h>
#include <ondo/typefactory.h>
#include <ondo/typetools.h>
#include <ondo/var.h>

#include <algorithm>
#include <cstring>

namespace CG {

Fcn::Fcn(Scope* scope, const char* name, int fcnKind, bool variadic, bool external)
    : Fcn(Untyped{}, scope, name, fcnKind, variadic, external) {
    updateType();
}

// The Untyped constructors do not set the function type. Whoever uses one must call updateType
// before the type is read.
Fcn::Fcn(Untyped, Scope* scope, const char* name, int fcnKind, bool variadic, bool external)
    : Fcn(Untyped{}, FcnKind::Plain, scope, name) {
    m_fcnKind = fcnKind;
    m_variadic = variadic;
    m_external = external;
}

Fcn::Fcn(FcnKind fcnClass, Scope* scope, const char* name) : Fcn(Untyped{}, fcnClass, scope, name) {
    updateType();
}

Fcn::Fcn(Untyped, FcnKind fcnClass, Scope* scope, const char* name)
    : Const(nullptr), m_class(fcnClass), m_scope(scope) {
    CG_ASSERT_AT("ondo/fcn", scope != nullptr);
    CG_Ctx* context = scope->ctx();
    // A null name is stored as the empty text. The context supplies the stored string, so the
    // caller's buffer need not outlive the call.
    m_name = context->cgString(name ? name : "");
    // The scopes nest: the local scope lies in the argument scope, which lies in the given one.
    // The argument scope must be made first because the local one takes a pointer to it.
    m_ioScope = std::make_unique<Scope>(context, ScopeKind::InputOutput, m_name, scope);
    m_localScope = std::make_unique<Scope>(context, ScopeKind::Local, m_name, m_ioScope.get());
}

// Members are destroyed after this body has run, so the reset puts the cfg ahead of the scopes
// whatever the order of their declarations.
Fcn::~Fcn() {
    // The body refers to the variables: it goes first.
    m_cfg.reset();
}

CG_Ctx* Fcn::ctx() const {
    return m_scope->ctx();
}

void Fcn::setName(const char* name) {
    const char* text = name ? name : "";
    // A scoped rename to the current name (the lowering's, per call) changes
    // nothing: the interned text would be the same.
    if (m_name == text || (m_name != nullptr && std::strcmp(m_name, text) == 0)) {
        return;
    }
    m_name = ctx()->cgString(text);
}

void Fcn::failIndex(int line, const char* expression) {
    client_assertion_failed("ondo/fcn", line, expression);
}

Type* Fcn::voidType() const {
    return TypeFactory(ctx()).voidType();
}

// Leaves the function type out of date; the caller must run updateType once its arguments are in.
// The variable is made in the argument scope, and the list holds a plain pointer to it.
Var* Fcn::addArgument(std::vector<Var*>& arguments, Type* type, const char* name) {
    Var* var = VarFactory(m_ioScope.get()).createVarWithExactName(type, name);
    arguments.push_back(var);
    return var;
}

Var* Fcn::addInput(Type* type, const char* name) {
    Var* var = addArgument(m_inputs, type, name);
    updateType();
    return var;
}

Var* Fcn::addOutput(Type* type, const char* name) {
    Var* var = addArgument(m_outputs, type, name);
    updateType();
    return var;
}

// Inputs and outputs share one array, inputs first. With 2 inputs and 1 output, the inputs fill
// entries 0 and 1, the output fills entry 2, and the output list passed on starts at types + 2.
void Fcn::updateType() {
    // The argument types of most functions fit on the stack: a known
    // signature then costs no heap block.
    constexpr std::size_t kFewTypes = 8;
    Type* fewTypes[kFewTypes];
    std::vector<Type*> moreTypes;
    const std::size_t numInputs = m_inputs.size();
    const std::size_t count = numInputs + m_outputs.size();
    Type** types = fewTypes;
    // Eight arguments still fit in the array on the stack; the ninth moves all of them to the
    // vector.
    if (count > kFewTypes) {
        moreTypes.resize(count);
        types = moreTypes.data();
    }
    for (std::size_t i = 0; i < numInputs; ++i) {
        types[i] = m_inputs[i]->type();
    }
    for (std::size_t i = 0; i < m_outputs.size(); ++i) {
        types[numInputs + i] = m_outputs[i]->type();
    }
    setType(TypeFactory(ctx()).fcnType(types, numInputs, types + numInputs, m_outputs.size()));
}

// Returns the existing cfg if there is one, so repeated calls do not discard a body.
Cfg* Fcn::createCfg() {
    if (!m_cfg) {
        m_cfg = std::make_unique<Cfg>(this);
    }
    return m_cfg.get();
}

// The classic form applies only when the cfg is created here. A function that already has one gets
// it back in whatever form it was made.
Cfg* Fcn::createClassicCfg() {
    if (!m_cfg) {
        m_cfg = std::make_unique<Cfg>(this, CfgForm::Classic);
    }
    return m_cfg.get();
}

// Pointers into the old body are invalid after this; a later create call starts with a new cfg.
void Fcn::removeCfg() {
    m_cfg.reset();
}

// The fields assigned here are flags and effect values. The argument lists and the cfg are not
// among them.
void Fcn::copyObjectAttributes(const Fcn& other) {
    copyAttributesFrom(other);
    m_imported = other.m_imported;
    m_exported = other.m_exported;
    m_foldingSuppressed = other.m_foldingSuppressed;
    m_storesAddress = other.m_storesAddress;
    m_globalIndependent = other.m_globalIndependent;
    m_effectLevel = other.m_effectLevel;
    m_effectStatus = other.m_effectStatus;
}

IntrinsicFcn::IntrinsicFcn(Scope* scope, Intrinsic::Id intrinsic, Type* type)
    : Fcn(FcnKind::Intrinsic, scope, Intrinsic::name(intrinsic)), m_intrinsic(intrinsic) {
    // All inputs and the output have the one given type. An intrinsic with two inputs gets u1, u2
    // and y1.
    for (int i = 0; i < Intrinsic::numInputs(intrinsic); ++i) {
        addInput(type, ("u" + std::to_string(i + 1)).c_str());
    }
    addOutput(type, "y1");
    setIsImported(true);
}

IntrinsicFcn* IntrinsicFcn::cast(const CG_Obj* obj) {
    Fcn* fcn = Fcn::cast(obj);
    // The class tag is what makes the static_cast valid, so it must agree with the class actually
    // constructed.
    return fcn && fcn->fcnClass() == FcnKind::Intrinsic ? static_cast<IntrinsicFcn*>(fcn) : nullptr;
}

IntrinsicFcn* IntrinsicFcn::lookup(CG_Ctx* ctx, int intrinsic, Type* type) {
    CG_ASSERT_AT("ondo/fcn", ctx != nullptr);
    // The identifier arrives as a plain int, and one without a name is refused before it is cast
    // to the enumeration. Library functions are refused as well; LibraryFcn::lookup handles those.
    if (type == nullptr || Intrinsic::name(intrinsic) == nullptr ||
        Intrinsic::isLibrary(intrinsic)) {
        return nullptr;
    }
    // Floating intrinsics need a floating-point type; the others accept any quasi-numeric one.
    if (Intrinsic::isFloating(intrinsic) ? !type->isFloatingPoint() : !type->isQuasiNumeric()) {
        return nullptr;
    }
    Scope* scope = ctx->intrinsicScope();
    for (Fcn* fcn : scope->functions()) {
        IntrinsicFcn* existing = IntrinsicFcn::cast(fcn);
        // Types are compared by pointer. Checking the output is enough, since the constructor
        // gives the inputs the same type.
        if (existing && existing->intrinsic() == intrinsic && existing->outputType(0) == type) {
            return existing;
        }
    }
    return static_cast<IntrinsicFcn*>(scope->addSymbol(
        std::make_unique<IntrinsicFcn>(scope, static_cast<Intrinsic::Id>(intrinsic), type)));
}

IntrinsicFcn* IntrinsicFcn::lookup(CG_Ctx* ctx, int intrinsic, const std::vector<Type*>& inputTypes,
                                   const std::vector<Type*>& outputTypes, const MathModes&) {
    // The size check has to come first: front on an empty vector is undefined.
    if (static_cast<int>(inputTypes.size()) != Intrinsic::numInputs(intrinsic) ||
        outputTypes.size() != 1) {
        return nullptr;
    }
    Type* type = outputTypes.front();
    // The inputs must be the very type of the output. Two doubles giving a double go on to the
    // other lookup, while a single and a double giving a double return null.
    for (Type* input : inputTypes) {
        if (input != type) {
            return nullptr;
        }
    }
    return lookup(ctx, intrinsic, type);
}

LibraryFcn::LibraryFcn(Scope* scope, Intrinsic::Id intrinsic, const std::vector<Type*>& inputTypes,
                       Type* outputType)
    : Fcn(FcnKind::Library, scope, Intrinsic::name(intrinsic)), m_intrinsic(intrinsic) {
    // Unlike an intrinsic's, these inputs may differ in type from one another and from the output.
    for (std::size_t i = 0; i < inputTypes.size(); ++i) {
        addInput(inputTypes[i], ("u" + std::to_string(i + 1)).c_str());
    }
    addOutput(outputType, "y1");
    setIsImported(true);
}

LibraryFcn* LibraryFcn::cast(const CG_Obj* obj) {
    Fcn* fcn = Fcn::cast(obj);
    return fcn && fcn->fcnClass() == FcnKind::Library ? static_cast<LibraryFcn*>(fcn) : nullptr;
}

// The output type plays no part, and a function without inputs counts as lowerable.
bool LibraryFcn::isLowerable() const {
    for (Var* input : inputs()) {
        if (!TypeTools::stripMatrixAndComplex(input->type())->isFloatingPoint()) {
            return false;
        }
    }
    return true;
}

LibraryFcn* LibraryFcn::lookup(CG_Ctx* ctx, int intrinsic, const std::vector<Type*>& inputTypes,
                               Type* outputType) {
    CG_ASSERT_AT("ondo/fcn", ctx != nullptr);
    if (!Intrinsic::isLibrary(intrinsic) ||
        static_cast<int>(inputTypes.size()) != Intrinsic::numInputs(intrinsic) ||
        outputType == nullptr) {
        return nullptr;
    }
    Scope* scope = ctx->intrinsicScope();
    for (Fcn* fcn : scope->functions()) {
        LibraryFcn* existing = LibraryFcn::cast(fcn);
        if (existing == nullptr || existing->intrinsic() != intrinsic ||
            existing->outputType(0) != outputType) {
            continue;
        }
        bool same = true;
        // The index stays in range for both lists: the earlier check fixed the number of requested
        // inputs for this intrinsic, and an existing function with the same identifier was made
        // through the same check.
        for (std::size_t i = 0; i < inputTypes.size(); ++i) {
            same = same && existing->inputType(static_cast<int>(i)) == inputTypes[i];
        }
        if (same) {
            return existing;
        }
    }
    // The scope takes ownership, and the caller receives a plain pointer. The static_cast back is
    // valid because the object was created as a LibraryFcn on this line.
    return static_cast<LibraryFcn*>(scope->addSymbol(std::make_unique<LibraryFcn>(
        scope, static_cast<Intrinsic::Id>(intrinsic), inputTypes, outputType)));
}

FcnBuilder::FcnBuilder(Scope* scope, const char* name, MemPool*, int fcnKind, bool variadic,
                       bool external)
    : m_scope(scope), m_name(name), m_fcnKind(fcnKind), m_variadic(variadic), m_external(external) {
    CG_ASSERT_AT("ondo/fcnbuilder", scope != nullptr);
}

// Returns the builder so that calls can be chained. Nothing is added to a function before create,
// and the order of the calls sets the order of the inputs.
FcnBuilder& FcnBuilder::addInput(Type* type, const char* name) {
    CG_ASSERT_AT("ondo/fcnbuilder", type != nullptr);
    m_inputs.push_back({type, name});
    return *this;
}

FcnBuilder& FcnBuilder::addOutput(Type* type, const char* name) {
    CG_ASSERT_AT("ondo/fcnbuilder", type != nullptr);
    m_outputs.push_back({type, name});
    return *this;
}

Fcn* FcnBuilder::create() {
    // As the public constructor and addInput/addOutput would make it, with
    // the type set once at the end.
    std::unique_ptr<Fcn> fcn(
        new Fcn(Fcn::Untyped{}, m_scope, m_name, m_fcnKind, m_variadic, m_external));
    // The final numbers are known here, so room is made once before the arguments are added.
    fcn->m_ioScope->reserveSymbols(m_inputs.size() + m_outputs.size());
    fcn->m_inputs.reserve(m_inputs.size());
    fcn->m_outputs.reserve(m_outputs.size());
    // Inputs enter the scope before outputs, even if the caller added them to the builder in mixed
    // order.
    for (const Arg& arg : m_inputs) {
        fcn->addArgument(fcn->m_inputs, arg.type, arg.name);
    }
    for (const Arg& arg : m_outputs) {
        fcn->addArgument(fcn->m_outputs, arg.type, arg.name);
    }
    // Must follow both loops, since the type is computed from the complete lists.
    fcn->updateType();
    return static_cast<Fcn*>(m_scope->addSymbol(std::move(fcn)));
}

// The level can only go up here: raising 1 to 2 gives 2, while raising 2 to 1 leaves 2.
void EffectTools::raiseClassicFcnLevel(Fcn* fcn, int level) {
    fcn->setClassicEffectLevel(std::max(fcn->classicEffectLevel(), level));
}

// The counterpart can only go down: lowering 2 to 1 gives 1, while lowering 2 to 3 leaves 2.
void EffectTools::lowerClassicFcnLevel(Fcn* fcn, int level) {
    fcn->setClassicEffectLevel(std::min(fcn->classicEffectLevel(), level));
}

void EffectTools::markAllEffects(Fcn* fcn, int status) {
    fcn->setEffectStatus(status);
}

} // namespace CG

CG::Const* cg_const(CG::Fcn* fcn) {
    return fcn;
}

// A constant that is not a function gives null.
CG::Cfg* cg_fcn_cfg(const CG::Const* function) {
    CG::Fcn* fcn = CG::Fcn::cast(function);
    return fcn ? fcn->cfg() : nullptr;
}

// Covers both intrinsic and library functions, and gives false for null or for a function of
// another class. Matrix and complex layers are removed first, so a complex double matrix passes
// and an integer input fails. As in isLowerable, having no inputs gives true.
bool cg_fcn_is_lowerable_intrinsic(const CG::Fcn* fcn) {
    if (fcn == nullptr ||
        (fcn->fcnClass() != CG::FcnKind::Intrinsic && fcn->fcnClass() != CG::FcnKind::Library)) {
        return false;
    }
    for (CG::Var* input : fcn->inputs()) {
        const CG::Type* base = CG::TypeTools::stripMatrixAndComplex(input->type());
        if (base == nullptr || !base->isFloatingPoint()) {
            return false;
        }
    }
    return true;
}
