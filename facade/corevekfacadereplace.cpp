/*
 * Turns expressions, calls and intrinsic keys into functions or expressions described by a
 * VekEntry. For a direct replacement, the entry's C implementation is declared as a Fcn, a leased
 * MoxReplExprBuilder builds the new expression from it, and the result takes the old expression's
 * place in a graph that is then marked as changed. For a conceptual function, a declaration with
 * the caller's types goes into one scope, its implementation into another, and maps on the context
 * link the two; the constant functions read that link back. Customization entries yield no
 * replacement and only adjust the caller's AlgorithmVekInfo. The replacement paths share the one
 * builder kept in m_impl, so a nested replacement has to work with a builder of its own.
 */
#include "base/vekassert.h"
#include "facade/corevekfacade.h"
#include "facade/corevekfacadeassert.h"

#include "base/vekarg.h"
#include "base/vekcustomization.h"
#include "c/cimplementation.h"
#include "vek_utils/moxreplexprbuilder.h"
#include "vek_utils/vektools.h"

#include <ondo_vek/base/implementation.h>
#include <ondo_vek/base/vekentry.h>

#include <kadtools/type.h>
#include <ondo/algorithmvekinfo.h>
#include <ondo/callexprbuilder.h>
#include <ondo/cfg.h>
#include <ondo/ctx.h>
#include <ondo/expr.h>
#include <ondo/fcn.h>
#include <ondo/irintrinsic.h>
#include <ondo/mathmodes.h>
#include <ondo/mempool.h>
#include <ondo/moxtags.h>
#include <ondo/nodefactory.h>
#include <ondo/scope.h>
#include <ondo/type.h>
#include <ondo/typefactory.h>
#include <ondo/typetools.h>
#include <ondo/var.h>

#include <list>
#include <optional>
#include <typeinfo>
#include <vector>

namespace CG {

namespace {

using corevekfacade::kAssertPath;

using ZMK_CORE::Argument;
using ZMK_CORE::CImplementation;
using ZMK_CORE::VekArg;
using ZMK_CORE::VekCustomization;
using ZMK_CORE::VekEntry;
using ZMK_CORE::VekTools;

// Graph flag that marks a graph in which a replacement was made.
constexpr std::uint32_t kReplacedFlag = 0x4000;
// Object flags of the variable that stands for a replaced constant.
constexpr std::uint32_t kConstantVarFlags = 0x600;

// Callers run this after the new expression is in place and skip it when nothing was replaced, so
// the change count moves only for a real change. A null graph is accepted because doReplacement
// does not check m_cfg beforehand.
void markGraphRewritten(Cfg* cfg) {
    if (cfg != nullptr) {
        cfg->incrementChangeCount();
        cfg->setFlags(kReplacedFlag);
    }
}

// Whether the context's current control asks that nothing be inlined.
bool inliningOverridden(CG_Ctx* ctx) {
    // Without a control nothing is overridden, so the inline setting of the customization or entry
    // stands.
    ZMK_CORE::VekControl* control = VekTools::getVekControl(ctx);
    return control != nullptr && control->getOverrideInline();
}

// An add/minus information describes an operation: a function query cannot
// carry it.
AlgorithmVekInfo* functionQueryInfo(AlgorithmVekInfo* info) {
    // Only the query loses the information. The caller keeps its own pointer and can still write
    // settings into it afterwards.
    return info != nullptr && info->kind() == AlgorithmVekInfo::ADD_MINUS ? nullptr : info;
}

// Any other I/O type counts as an input when getConceptualFcn divides an entry's arguments between
// inputs and outputs.
bool isOutputArg(const VekArg* arg) {
    return arg->getIOType() == Argument::ZMK_IO_OUTPUT;
}

// A customization changes how a call is treated rather than what replaces it.
// A conceptual function takes every setting, a replacement expression only
// the inlining and the non-finite support.
void applyCustomization(const VekCustomization& customization, AlgorithmVekInfo* info, CG_Ctx* ctx,
                        bool allSettings) {
    // With no information object there is nowhere to record the settings, and the customization
    // leaves no trace.
    if (info == nullptr) {
        return;
    }
    // The customization can ask for inlining but the control has the last word: a request of true
    // under an override gives false.
    info->setInline(customization.getInline() && !inliningOverridden(ctx));
    if (allSettings) {
        info->setPrecise(customization.getPrecise());
    }
    info->setNonFiniteSupport(static_cast<int>(customization.getSupportNonFinite()));
    // A customization without a callback leaves the name already stored in the information
    // untouched.
    if (allSettings && customization.getImplCallback() != nullptr) {
        info->setImplCallbackName(customization.getImplCallback());
    }
}

// A conceptual function made earlier for the same name, signature and
// algorithm information.
Fcn* findConceptualFcn(Scope* scope, const char* name, const CoreVekFacade::TypeList* inputTypes,
                       const CoreVekFacade::TypeList* outputTypes, const AlgorithmVekInfo* info,
                       CG_Ctx* ctx) {
    VEK_ASSERT(inputTypes != 0, "inputTypes!=0");
    VEK_ASSERT(outputTypes != 0, "outputTypes!=0");
    VEK_ASSERT(name != 0, "name!=0");
    VEK_ASSERT(scope != 0, "scope != 0");
    // The algorithm information of a conceptual function is kept in a tag that getConceptualFcn
    // writes only when this handler exists. Without it, functions made for different information
    // could not be told apart, so none is reused.
    if (!ctx->hasTagHandler(CG_Ctx::targetFunctionDataHandler)) {
        return nullptr;
    }
    // Names are compared by pointer below. That works because getConceptualFcn also names its
    // functions through cgString; comparing against the raw argument would miss equal names stored
    // elsewhere.
    const char* interned = ctx->cgString(name);
    for (CG_Obj* symbol : scope->symbols()) {
        Fcn* fcn = Fcn::cast(symbol);
        // The counts are compared before the types, which keeps the indices of both loops below
        // within the function's own inputs and outputs.
        if (fcn == nullptr || fcn->name() != interned || fcn->numInputs() != inputTypes->size() ||
            fcn->numOutputs() != outputTypes->size()) {
            continue;
        }
        // Types match by structure, so two distinct type objects of the same shape are equal here.
        // The first mismatch ends both loops, since each tests sameTypes before going on.
        bool sameTypes = true;
        for (int i = 0; sameTypes && i < inputTypes->size(); ++i) {
            sameTypes = cg_type_equals_type_structural(fcn->inputType(i), (*inputTypes)[i]);
        }
        for (int i = 0; sameTypes && i < outputTypes->size(); ++i) {
            sameTypes = cg_type_equals_type_structural(fcn->outputType(i), (*outputTypes)[i]);
        }
        if (!sameTypes) {
            continue;
        }
        const TagTargetFunctionData* data = TagTargetFunctionData::getTag(fcn);
        const AlgorithmVekInfo* made = data != nullptr ? data->info() : nullptr;
        if (data == nullptr || (made == nullptr && info == nullptr) ||
            (made != nullptr && info != nullptr && made->equals(*info))) {
            return fcn;
        }
    }
    return nullptr;
}

// The argument as a table argument, or null; the test is the argument's own,
// with no search of the class graph.
const VekArg* asVekArg(const Argument* argument) {
    return argument != nullptr && argument->isVekArg() ? static_cast<const VekArg*>(argument)
                                                       : nullptr;
}

// The exact class needs no search of the class graph.
CImplementation* cImplementationOf(ZMK_CORE::Implementation* implementation) {
    // The pointer must not be null, because typeid on a dereferenced null pointer throws. A class
    // derived from CImplementation fails the exact test and is still accepted by the dynamic_cast;
    // an unrelated class gives null.
    return typeid(*implementation) == typeid(CImplementation)
               ? static_cast<CImplementation*>(implementation)
               : dynamic_cast<CImplementation*>(implementation);
}

} // namespace

// A builder for the graph; its target interface is the one of the control
// that the context hands out (none without a control). The facade's kept
// builder serves while nothing it was made for has changed.
class CoreVekFacade::BuilderLease {
public:
    // Picks between the kept builder and a private one. Either way the lease sets the asked
    // control on entry and clears it on exit, so the builder must not be used beyond the lease's
    // lifetime.
    BuilderLease(CoreVekFacade& facade, Cfg* cfg, CG_Ctx* ctx, MemPool* pool)
        : m_state(*facade.m_impl) {
        ZMK_CORE::VekControl* control = ctx != nullptr ? VekTools::getVekControl(ctx) : nullptr;
        ZMKCG::VekCGInterface* targetInterface =
            control != nullptr ? control->getCGInterface() : nullptr;
        // An outer lease is still working with the kept builder. Resetting or reusing it here
        // would disturb that replacement, so the nested lease builds its own, which is destroyed
        // together with the lease.
        if (m_state.builderBusy) {
            m_own.emplace(&facade, cfg, ctx, pool, targetInterface);
            m_builder = &*m_own;
            m_builder->setAskedControl(control);
            return;
        }
        const std::uint32_t flags = facade.flags();
        // The kept builder was constructed from these values, so a difference in a single one, for
        // instance the same graph with changed facade flags, forces a new builder. A new
        // constructor argument would have to be compared here too.
        if (!m_state.builder || m_state.builderCfg != cfg || m_state.builderCtx != ctx ||
            m_state.builderPool != pool || m_state.builderInterface != targetInterface ||
            m_state.builderFlags != flags) {
            m_state.builder.reset();
            m_state.builder.emplace(&facade, cfg, ctx, pool, targetInterface);
            m_state.builderCfg = cfg;
            m_state.builderCtx = ctx;
            m_state.builderPool = pool;
            m_state.builderInterface = targetInterface;
            m_state.builderFlags = flags;
        }
        // Set only once the builder exists. If its construction threw, the lease's destructor
        // would not run, and a flag set earlier would stay set for good.
        m_state.builderBusy = true;
        m_builder = &*m_state.builder;
        // The control itself is not among the compared values, only its interface is, so a reused
        // builder has to be given the current control each time.
        m_builder->setAskedControl(control);
    }
    // Clearing the control keeps the long-lived builder from holding a pointer past the lease.
    // Only the lease that took the kept builder releases the busy flag; a nested one must leave it
    // set for the outer lease.
    ~BuilderLease() {
        m_builder->setAskedControl(nullptr);
        if (!m_own) {
            m_state.builderBusy = false;
        }
    }
    // A copy would release the busy flag a second time, and its m_builder could still point into
    // the m_own of the first lease.
    BuilderLease(const BuilderLease&) = delete;
    BuilderLease& operator=(const BuilderLease&) = delete;

    MoxReplExprBuilder* operator->() const { return m_builder; }
    // Whether the facade's own builder is lent: no other replacement of the
    // facade runs meanwhile.
    bool isKept() const { return !m_own.has_value(); }

private:
    // A reference into the facade's state, so the facade has to outlive the lease.
    Impl& m_state;
    std::optional<MoxReplExprBuilder> m_own;
    // Points either into m_own or at the kept builder; the constructor sets it on both of its
    // paths.
    MoxReplExprBuilder* m_builder = nullptr;
};

// Supplies the pool and takes from the facade flags whether argument types are lowered. The
// declaration itself reads nothing from m_impl.
Fcn* CoreVekFacade::getImplementationFcn(VekEntry* entry, Scope* scope) {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    VEK_ASSERT(getCGCtx() != 0, "ctx()!=0");
    return declareImplementationFcn(entry, scope, m_impl->pool,
                                    MoxReplExprFlags(flags()).loweredTypes());
}

// Declares one input for each C argument with a non-void type, in the order of the C argument
// list, and at most one output for the return value. No earlier declaration is searched for, so
// callers that want to share one must keep it.
Fcn* CoreVekFacade::declareImplementationFcn(VekEntry* entry, Scope* scope, MemPool* pool,
                                             bool lowered) {
    VEK_ASSERT(entry != 0, "entry != 0");
    VEK_ASSERT(!entry->isCustomization(), "!entry->isCustomization()");
    ZMK_CORE::Implementation* implementation = entry->getImplementation();
    CImplementation* impl = implementation != nullptr && implementation->isC()
                                ? cImplementationOf(implementation)
                                : nullptr;
    VEK_ASSERT(impl != 0, "impl != 0");
    const std::vector<Argument*>* args = &impl->getArgs();
    VEK_ASSERT(args != 0, "args != 0");
    // Entries handed over directly (not through a lookup) may not have
    // their argument maps yet.
    entry->populateArgMapsIfNecessary();

    VEK_ASSERT(scope != 0, "scope != 0");
    CG_Ctx* ctx = scope->ctx();
    const char* name = ctx->cgString(impl->getEmitName());
    FcnBuilder builder(scope, name, pool, 1, false, true);
    TypeFactory types(ctx);
    for (std::size_t j = 0; j < args->size(); ++j) {
        const VekArg* arg = asVekArg((*args)[j]);
        Type* cgT = VekTools::createCGTypeForArg(ctx, arg, false, false, nullptr, lowered);
        // A skipped argument gets no input, yet j still counts it, because the conceptual index
        // lists go by position in the C argument list. With a void argument at position 0,
        // position 1 becomes input 0.
        if (cgT == nullptr || VoidType::isa(cgT)) {
            continue;
        }
        const std::list<int>& conceptual = entry->getConceptualArgIndexList(j);
        // The matrix form applies only where the C argument stands for exactly one conceptual
        // argument. A list of {2} inspects conceptual argument 2, while {}, {0, 1} and {-1} keep
        // the type as created. The sign test also has to come before the cast, which would turn -1
        // into a huge index.
        if (conceptual.size() == 1 && conceptual.front() >= 0) {
            const VekArg* conceptualArg =
                entry->getConceptualArgAtIndex(static_cast<std::size_t>(conceptual.front()));
            const EmbeddedTypeSystem::Type* type =
                conceptualArg != nullptr ? conceptualArg->getType() : nullptr;
            if (type != nullptr && type->isMatrix()) {
                // The implementation sees a matrix of any length, not a bare
                // pointer, so that the call passes the matrix as it is.
                VEK_ASSERT(PointerType::isa(cgT), "CG::PointerType::isa(cgT)");
                // The element type comes from the pointer's base, hence the assertion above; the
                // single dimension stays unknown.
                cgT = types.staticMatrixType(PointerType::cast(cgT)->base(),
                                             std::vector<Size64>{Size64::unknown()});
            }
        }
        builder.addInput(cgT, arg->getName());
    }
    // A missing or void return value simply leaves the function without outputs.
    if (const VekArg* ret = asVekArg(impl->getReturn())) {
        Type* cgT = VekTools::createCGTypeForArg(ctx, ret, false, false, nullptr, lowered);
        if (cgT != nullptr && !VoidType::isa(cgT)) {
            builder.addOutput(cgT, ret->getName());
        }
    }
    Fcn* fcn = builder.create();
    VekTools::markFcnAsImported(fcn, entry);
    // The map is optional on the context; when present, it leads from the declared function back
    // to the entry it came from.
    if (auto* entries = ctx->implFcnEntryMap()) {
        entries->set(fcn, entry);
    }
    return fcn;
}

// Declares the implementation, builds the new expression and swaps it in. If the builder gives
// null, expr stays in place and the graph is not marked as changed. Customization entries must be
// filtered out by the caller.
Expr* CoreVekFacade::doReplacement(Expr* expr, VekEntry* entry, Scope* scope,
                                   std::vector<Stmt*>* stmts) {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    VEK_ASSERT(entry != 0, "entry != 0");
    VEK_ASSERT(!entry->isCustomization(), "!entry->isCustomization()");
    Fcn* implFcn = getImplementationFcn(entry, scope);
    VEK_ASSERT(implFcn != 0, "implFcn != 0");
    BuilderLease builder(*this, m_impl->m_cfg, m_impl->ctx, m_impl->pool);
    Expr* toReplace = expr;
    Expr* replacement =
        builder->buildReplacement(toReplace, implFcn, entry, m_impl->injConsts, stmts);
    if (replacement == nullptr) {
        return nullptr;
    }
    // The consumer and the slot have to be read before the swap, since afterwards toReplace no
    // longer occupies that slot.
    Node* consumer = toReplace->outData();
    const int index = toReplace->outDataDstIndex();
    toReplace->markAndReplaceWith(replacement);
    markGraphRewritten(m_impl->m_cfg);
    // The result is whatever the consumer now holds in that slot; only an expression without a
    // consumer returns the replacement directly.
    return consumer != nullptr ? consumer->child(index) : replacement;
}

// Like doReplacement, but the caller has already declared the implementation and no statement list
// is offered to the builder. If the builder gives null, the call is left as it was.
void CoreVekFacade::lowerCallExpr(AbstractCallExpr* call, Fcn* implFcn, VekEntry* entry) {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    VEK_ASSERT(entry != 0, "entry != 0");
    VEK_ASSERT(m_impl->m_cfg != 0, "cfg() != 0");
    BuilderLease builder(*this, m_impl->m_cfg, m_impl->ctx, m_impl->pool);
    Expr* toReplace = call;
    // The facts are remembered across calls only by the outermost replacement.
    CoreVekFacadeReplaceMemo::Facts* facts =
        builder.isKept() ? &m_impl->replaceMemo.factsOf(m_impl->control, entry, implFcn) : nullptr;
    Expr* replacement =
        builder->buildReplacement(toReplace, implFcn, entry, m_impl->injConsts, nullptr, facts);
    if (replacement == nullptr) {
        return;
    }
    // The copy's argument indices describe the lowered call; they follow it
    // to its replacement.
    MemcpyCompleteCopyTag* copy = MemcpyCompleteCopyTag::getTag(replacement);
    if (copy == nullptr) {
        if (const MemcpyCompleteCopyTag* original = MemcpyCompleteCopyTag::getTag(call)) {
            copy = static_cast<MemcpyCompleteCopyTag*>(replacement->addTag(original->clone()));
        }
    }
    toReplace->markAndReplaceWith(replacement);
    markGraphRewritten(m_impl->m_cfg);
    if (copy != nullptr) {
        // The entry counts outputs ahead of inputs, so input indices are shifted by the number of
        // outputs. With one output, a destination index of 0 and a source index of 1 are looked up
        // as 1 and 2. Both old indices are read before setArgIndex overwrites them.
        const std::size_t numOutputs = static_cast<std::size_t>(implFcn->numOutputs());
        const int newDstIndex =
            entry->getImplInputArgIndex(numOutputs + static_cast<std::size_t>(copy->dstIndex()));
        const int newSrcIndex =
            entry->getImplInputArgIndex(numOutputs + static_cast<std::size_t>(copy->srcIndex()));
        VEK_ASSERT(newDstIndex != newSrcIndex, "newDstIndex != newSrcIndex");
        copy->setArgIndex(newDstIndex, newSrcIndex);
    }
}

// Looks up an entry for the expression and replaces it in one step. Null means either that no
// entry was found or that the builder could not use it. The entry must not be a customization, as
// doReplacement asserts.
Expr* CoreVekFacade::swap(Expr* expr, Scope* scope, std::vector<Stmt*>* stmts) {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    VEK_ASSERT(m_impl->m_cfg != 0, "m_cfg!=0");
    VekEntry* entry = doVekLookup(expr, false, MoxLookupMode::Normal, nullptr);
    if (entry == nullptr) {
        return nullptr;
    }
    return doReplacement(expr, entry, scope, stmts);
}

Expr* CoreVekFacade::moveOutToIn(AbstractCallExpr* call, TagMoxMoveOutToIn* tag) {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    // The facade may have been set up without a graph, in which case the call's own graph is used.
    // Context and pool then come from that same graph rather than from m_impl, so the three belong
    // together.
    Cfg* acfg =
        m_impl->m_cfg != nullptr ? m_impl->m_cfg : (call != nullptr ? call->cfg() : nullptr);
    VEK_ASSERT(acfg != 0, "acfg!=0");
    BuilderLease builder(*this, acfg, acfg->ctx(), acfg->pool());
    Expr* toReplace = call;
    Expr* result = builder->finishMoveOutToIn(toReplace, tag);
    // A call without outputs to move is final already.
    if (result != nullptr && result != toReplace) {
        toReplace->markAndReplaceWith(result);
        markGraphRewritten(acfg);
    }
    return result;
}

// Builds an expression from loose inputs and leaves inserting it to the caller, so no graph is
// marked here. Null can also mean that a customization was found; its inline and non-finite
// settings are then in info.
Expr* CoreVekFacade::getReplacementExpr(const Intrinsic& key, TypeList* inTypes, ExprList* inputs,
                                        TypeList* outTypes, ExprList* outputs,
                                        AlgorithmVekInfo* info) {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    ZMK_CORE::VekControl* control = m_impl->control;
    // An unregistered key cannot lead to an entry, so it returns before a query is created.
    if (control == nullptr || !control->keyNameIsRegistered(key)) {
        return nullptr;
    }
    VekEntry* query = control->createVekFcnEntry(key, nullptr, inTypes, outTypes,
                                                 functionQueryInfo(info), nullptr);
    VekEntry* entry = answerAndRelease(query, MoxLookupMode::Normal);
    if (entry == nullptr) {
        return nullptr;
    }
    if (!entry->isCustomization()) {
        Scope* aTargetScope = cg_c_vek_impl(m_impl->ctx);
        VEK_ASSERT(aTargetScope != 0, "aTargetScope != 0");
        Fcn* implFcn = getImplementationFcn(entry, aTargetScope);
        BuilderLease builder(*this, m_impl->m_cfg, m_impl->ctx, m_impl->pool);
        return builder->buildReplacementFromExprs(inputs, outTypes, outputs, implFcn, entry);
    }
    // The cast rests on the isCustomization test above, which has already returned for ordinary
    // entries.
    applyCustomization(static_cast<const VekCustomization&>(*entry), info, m_impl->ctx, false);
    return nullptr;
}

// Tries the candidate keys in order and returns the first function found. In modes with effects, a
// key is first matched against the IR intrinsics and the conceptual functions made earlier, and
// only then looked up in the table. A customization ends the search with null and leaves its
// settings in info.
Fcn* CoreVekFacade::getConceptualFcn(const Intrinsic& key, TypeList* inTypes, TypeList* outTypes,
                                     MoxLookupMode::Mode mode, AlgorithmVekInfo* info) {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    VEK_ASSERT(inTypes != 0, "inTypes!=0");
    VEK_ASSERT(outTypes != 0, "outTypes!=0");
    VEK_ASSERT(getCGCtx() != 0, "ctx()!=0");
    if (key.isNone()) {
        return nullptr;
    }
    CG_Ctx* ctx = m_impl->ctx;
    MemPool* pool = m_impl->pool;
    Scope* aTargetScope = cg_c_vek(ctx);
    VEK_ASSERT(aTargetScope != 0, "aTargetScope != 0");

    std::vector<Intrinsic> keys;
    // For an add/minus the operation key goes first and the given key follows as fallback, so a
    // nonzero opKey gives two candidates and a zero one leaves just the key. Such information is
    // accepted only in NoEffect mode.
    if (info != nullptr && info->kind() == AlgorithmVekInfo::ADD_MINUS) {
        const MoxLookupMode::Mode effectFree = mode;
        VEK_ASSERT(effectFree == CG::MoxLookupMode::NoEffect,
                   "effectFree == CG::MoxLookupMode::NoEffect");
        if (info->opKey() != 0) {
            keys.emplace_back(info->opKey());
        }
    }
    keys.push_back(key);

    const bool effectFree = mode == MoxLookupMode::NoEffect;
    ZMK_CORE::VekControl* control = m_impl->control;
    for (const Intrinsic& tried : keys) {
        const char* keyName = tried.toString();
        if (!effectFree) {
            const int irIntrinsic = CG::Intrinsic::fromName(keyName);
            // A name that is also an IR intrinsic is served by the intrinsic's own function under
            // default math modes. That function returns at once, without an entry in the context's
            // maps.
            if (irIntrinsic != CG::Intrinsic::NONE) {
                std::vector<Type*> inputs(inTypes->begin(), inTypes->end());
                std::vector<Type*> outputs(outTypes->begin(), outTypes->end());
                if (Fcn* own =
                        IntrinsicFcn::lookup(ctx, irIntrinsic, inputs, outputs, MathModes())) {
                    return own;
                }
            }
        }
        if (control == nullptr || !control->keyNameIsRegistered(key)) {
            continue;
        }
        if (!effectFree) {
            // Searching before the lookup keeps repeated requests from adding another function
            // with the same signature to the scope.
            if (Fcn* earlier =
                    findConceptualFcn(aTargetScope, keyName, inTypes, outTypes, info, ctx)) {
                return earlier;
            }
        }
        VekEntry* entry = nullptr;
        if (isOperationIntrinsic(tried)) {
            // Without information, the overflow and rounding of a default MathModes stand in, so
            // the lookup has definite values for both.
            const OverflowMode overflow =
                info != nullptr ? info->overflowMode() : MathModes().overflow;
            const RoundingMode rounding =
                info != nullptr ? info->roundingMode() : MathModes().rounding;
            entry =
                doVekOpLookup(tried, nullptr, inTypes, outTypes, overflow,
                              std::vector<fxpModeRounding>{static_cast<fxpModeRounding>(rounding)},
                              info, MoxLookupMode::Normal);
        } else {
            VekEntry* query = control->createVekFcnEntry(tried, nullptr, inTypes, outTypes,
                                                         functionQueryInfo(info), nullptr);
            entry = answerAndRelease(query, mode);
        }
        if (entry == nullptr) {
            continue;
        }
        // The search stops here even when another candidate key remains. The caller sees null and
        // finds the customization's effect in info, provided it passed one.
        if (entry->isCustomization()) {
            applyCustomization(static_cast<const VekCustomization&>(*entry), info, ctx, true);
            return nullptr;
        }

        FcnBuilder builder(aTargetScope, ctx->cgString(entry->getKey()), pool, 1, false, true);
        const std::vector<VekArg*>& conceptual = entry->getConceptualArgs();
        int nextInput = 0;
        int nextOutput = 0;
        // Void arguments get a type of their own and do not use up a caller type. For inputs x,
        // void, y and caller types {A, B}, x takes A and y takes B. An entry with more non-void
        // arguments than caller types runs into the assertion.
        const auto typeOf = [&](const VekArg* arg, TypeList* callerTypes, int& next) {
            Type* cgT = nullptr;
            if (arg->isVoid()) {
                cgT = VekTools::createCGTypeForArg(ctx, arg, true, false, nullptr, false);
            } else if (next < callerTypes->size()) {
                cgT = (*callerTypes)[next++];
            }
            VEK_ASSERT(cgT != 0, "cgT!=0");
            return cgT;
        };
        // Inputs and outputs are gathered in separate passes with separate counters, so it does
        // not matter how the entry interleaves them.
        for (const VekArg* arg : conceptual) {
            if (!isOutputArg(arg)) {
                builder.addInput(typeOf(arg, inTypes, nextInput), arg->getName());
            }
        }
        for (const VekArg* arg : conceptual) {
            if (isOutputArg(arg)) {
                builder.addOutput(typeOf(arg, outTypes, nextOutput), arg->getName());
            }
        }
        Fcn* aConceptualFcn = builder.create();
        VEK_ASSERT(aConceptualFcn != 0, "aConceptualFcn!=0");
        // Inputs may be marked read-only only if the entry declares no side effects.
        const bool readOnly = !entry->getSideEffects();
        for (Var* inputVar : aConceptualFcn->inputs()) {
            VEK_ASSERT(inputVar != 0, "inputVar!=0");
            inputVar->setReadOnly(readOnly);
        }
        VekTools::markFcnAsImported(aConceptualFcn, entry);
        // This tag is what findConceptualFcn later compares, which is why it depends on the same
        // handler.
        if (info != nullptr && ctx->hasTagHandler(CG_Ctx::targetFunctionDataHandler)) {
            TagTargetFunctionData::getOrCreateTag(aConceptualFcn)->setInfo(info);
        }

        const char* callback = entry->getKorlanCallback();
        // An empty callback name counts as no callback.
        const bool hasCallback = callback != nullptr && callback[0] != '\0';
        if (hasCallback) {
            if (info == nullptr) {
                info = AlgorithmVekInfo::getVekAlgInfo(key, pool);
            }
            VEK_ASSERT(info != 0, "info != 0");
            info->setImplCallbackName(callback);
            info->setInline(entry->getInlineKorlanFcn() && !inliningOverridden(ctx));
        }
        // A NoEffect request normally ends here, before an implementation is declared or the
        // context's maps are written. With a callback it has to continue, because info must also
        // receive the implementation function.
        if (effectFree && !hasCallback) {
            return aConceptualFcn;
        }

        auto* conceptToImplFcnMap = ctx->conceptToImplFcnMap();
        auto* vekFcnToKeyNameMap = ctx->vekFcnToKeyNameMap();
        VEK_ASSERT(conceptToImplFcnMap != 0, "conceptToImplFcnMap != 0");
        VEK_ASSERT(vekFcnToKeyNameMap != 0, "vekFcnToKeyNameMap != 0");
        Scope* implScope = cg_c_vek_impl(ctx);
        VEK_ASSERT(implScope != 0, "aTargetScope != 0");
        Fcn* aImplFcn = getImplementationFcn(entry, implScope);
        VEK_ASSERT(aImplFcn != 0, "aImplFcn!=0");
        // Both functions are recorded under their names, and the last map leads from the
        // conceptual function to its implementation. getConstantName depends on that link.
        vekFcnToKeyNameMap->set(aConceptualFcn, aConceptualFcn->name());
        vekFcnToKeyNameMap->set(aImplFcn, aImplFcn->name());
        conceptToImplFcnMap->set(aConceptualFcn, aImplFcn);
        if (auto* entries = ctx->implFcnEntryMap()) {
            entries->set(aImplFcn, entry);
        }
        if (hasCallback) {
            VEK_ASSERT(info != 0, "info != 0");
            info->setImplFcn(aImplFcn);
        }
        return aConceptualFcn;
    }
    // Reached when no candidate key led to an entry.
    return nullptr;
}

Fcn* CoreVekFacade::getConceptualFcn(const char* name, TypeList* inTypes, TypeList* outTypes,
                                     MoxLookupMode::Mode mode, AlgorithmVekInfo* info) {
    return getConceptualFcn(ZMK_CORE::VekControl::vekIntrinsicFromString(name), inTypes, outTypes,
                            mode, info);
}

// Builds a call to the conceptual function in the facade's graph, without inserting it or
// replacing the callee by its implementation. When inputs are given, there must be exactly as many
// as input types; without them the caller has to fill the nil placeholders.
Expr* CoreVekFacade::getConceptualExpr(const Intrinsic& key, TypeList* inTypes, ExprList* inputs,
                                       TypeList* outTypes, AlgorithmVekInfo* info) {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    VEK_ASSERT(cfg() != 0, "cfg()!=0");
    Fcn* fcn = getConceptualFcn(key, inTypes, outTypes, MoxLookupMode::Normal, info);
    if (fcn == nullptr) {
        return nullptr;
    }
    NodeFactory nodes(m_impl->m_cfg);
    CallExprBuilder call(m_impl->pool, &nodes);
    call.setCallee(fcn);
    const int numIn = inTypes->size();
    if (inputs != nullptr) {
        const ExprList* inputData = inputs;
        VEK_ASSERT(numIn == inputData->size(), "numIn == inputData->size()");
        for (int i = 0; i < numIn; ++i) {
            call.setInput(i, (*inputData)[i]);
        }
    } else {
        // Placeholders that the caller fills in.
        for (int i = 0; i < numIn; ++i) {
            call.setInput(i, nodes.nilExpr());
        }
    }
    const TypeList* outputTypes = outTypes;
    // A call expression has one type here, so exactly one output type is required, and it becomes
    // the type of the call.
    VEK_ASSERT(outputTypes->size() == 1, "outputTypes->size() == 1");
    call.setType((*outputTypes)[0]);
    return call.create();
}

// Treats a constant as a function with one input and one output of the same type, and returns the
// name of the implementation found for it. The name belongs to the implementation function, not to
// the key.
const char* CoreVekFacade::getConstantName(const Intrinsic& key, Type* type) {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    VEK_ASSERT(getCGCtx() != 0, "ctx()!=0");
    CG_Ctx* ctx = m_impl->ctx;
    MemPool* pool = m_impl->pool;
    auto* inTypes = pool->make<TypeList>(pool, std::initializer_list<Type*>{type});
    auto* outTypes = pool->make<TypeList>(pool, std::initializer_list<Type*>{type});
    Fcn* conceptual = getConceptualFcn(key, inTypes, outTypes, MoxLookupMode::Normal, nullptr);
    if (conceptual == nullptr) {
        return nullptr;
    }
    Fcn* implFcn = ctx->conceptToImplFcnMap()->get(conceptual, nullptr);
    // A conceptual function can lack an implementation in the map, as when getConceptualFcn
    // returned an IR intrinsic's own function. There is then no constant to name.
    if (implFcn == nullptr) {
        return nullptr;
    }
    const char* implFcnName = implFcn->name();
    VEK_ASSERT(implFcnName != 0, "implFcnName != 0");
    auto* constantNameToImplFcnMap = ctx->constantNameToImplFcnMap();
    VEK_ASSERT(constantNameToImplFcnMap != 0, "constantNameToImplFcnMap != 0");
    // Lets the implementation function be found again from the constant's name alone.
    constantNameToImplFcnMap->set(implFcnName, implFcn);
    return implFcnName;
}

// Unlike the overload taking an Intrinsic, which asserts, this one answers null when the facade
// has no state.
const char* CoreVekFacade::getConstantName(const char* name, Type* type) {
    if (!m_impl) {
        return nullptr;
    }
    return getConstantName(ZMK_CORE::VekControl::vekIntrinsicFromString(name), type);
}

// Gives the global variable that stands for the constant, creating it on the first request. Null
// means that no name could be determined for the key and type.
Var* CoreVekFacade::getConstantVar(const Intrinsic& key, Type* type) {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    const char* name = getConstantName(key, type);
    if (name == nullptr) {
        return nullptr;
    }
    Scope* global = m_impl->ctx->globalScope();
    // The lookup comes first so that repeated requests share one variable; flags and tag are set
    // only on creation.
    if (Var* existing = Var::cast(global->lookup(name, CG_VAR))) {
        return existing;
    }
    // The exact name: generated code reads the implementation's constant.
    Var* var = VarFactory(global).createVarWithExactName(type, name);
    var->setFlags(kConstantVarFlags);
    TagNonAddressableVar::getOrCreateTag(var);
    return var;
}

// Tolerates a facade without state, as the name-based getConstantName does.
Var* CoreVekFacade::getConstantVar(const char* name, Type* type) {
    if (!m_impl) {
        return nullptr;
    }
    return getConstantVar(ZMK_CORE::VekControl::vekIntrinsicFromString(name), type);
}

} // namespace CG
