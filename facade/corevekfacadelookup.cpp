#include "base/vekassert.h"
#include "base/vekcontrolimpl.h"
#include "base/vektable.h"
#include "facade/corevekfacade.h"
#include "facade/corevekfacadeassert.h"

#include "vek_utils/vekcastchain.h"
#include "vek_utils/vektools.h"

#include <ondo_vek/base/implementation.h>
#include <ondo_vek/base/vekentry.h>

#include <ondo/algorithmvekinfo.h>
#include <ondo/expr.h>
#include <ondo/fcn.h>
#include <ondo/mempool.h>
#include <ondo/moxtags.h>
#include <ondo/type.h>
#include <ondo/typetools.h>
#include <ondo/var.h>

#include <tv_types/fxpmodes.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace CG {

namespace {

using corevekfacade::kAssertPath;

using ZMK_CORE::VekEntry;
using ZMK_CORE::VekTools;

bool takesFreshAlgorithmInfo(const VekFacade::Intrinsic& key) {
    return CoreVekFacadeLookupMemo::takesFreshAlgorithmInfo(key);
}

// Floating-point inputs only, at least one of them a matrix or complex.
bool takesFloatingPointAggregates(const Fcn& callee) {
    bool aggregate = false;
    for (Var* input : callee.inputs()) {
        const Type* base = TypeTools::innermostBase(input->type());
        if (base == nullptr || !base->isFloatingPoint()) {
            return false;
        }
        aggregate = aggregate || MatrixType::isa(input->type()) || ComplexType::isa(input->type());
    }
    return aggregate;
}

// Holds the control's skip-alignment-check switch on for one lookup.
class ScopedSkipAlignmentCheck {
public:
    explicit ScopedSkipAlignmentCheck(ZMK_CORE::VekControl& control)
        : m_control(control), m_saved(control.skipAlignmentCheck()) {
        control.skipAlignmentCheck(true);
    }
    ~ScopedSkipAlignmentCheck() { m_control.skipAlignmentCheck(m_saved); }
    ScopedSkipAlignmentCheck(const ScopedSkipAlignmentCheck&) = delete;
    ScopedSkipAlignmentCheck& operator=(const ScopedSkipAlignmentCheck&) = delete;

private:
    ZMK_CORE::VekControl& m_control;
    bool m_saved;
};

AlgorithmVekInfo* ownAlgorithmInfo(const Fcn* callee) {
    switch (callee->fcnClass()) {
    case FcnKind::Intrinsic:
        return static_cast<const IntrinsicFcn*>(callee)->algorithmInfo();
    case FcnKind::Library:
        return static_cast<const LibraryFcn*>(callee)->algorithmInfo();
    default:
        return nullptr;
    }
}

// The input and output type lists of one call lookup. A hit must not cost
// pool blocks, so the outermost lookup of a facade reuses the facade's lists
// (emptied each time, so nothing carries over); a lookup that starts while
// they are taken gets lists of its own. The lists are only valid until the
// lookup returns: the call-site cache copies the types of a new signature
// into its own lists.
class CallTypeLists {
public:
    using TypeList = Array<Type*>;

    CallTypeLists(MemPool* pool, std::optional<TypeList>& inTypes,
                  std::optional<TypeList>& outTypes, bool& taken) {
        if (taken) {
            m_own.emplace(pool);
            m_inTypes = &m_own->inTypes;
            m_outTypes = &m_own->outTypes;
            return;
        }
        if (!inTypes) {
            inTypes.emplace(pool);
            outTypes.emplace(pool);
        }
        inTypes->clear();
        outTypes->clear();
        taken = true;
        m_taken = &taken;
        m_inTypes = &*inTypes;
        m_outTypes = &*outTypes;
    }
    ~CallTypeLists() {
        if (m_taken != nullptr) {
            *m_taken = false;
        }
    }
    CallTypeLists(const CallTypeLists&) = delete;
    CallTypeLists& operator=(const CallTypeLists&) = delete;

    TypeList* inTypes() const { return m_inTypes; }
    TypeList* outTypes() const { return m_outTypes; }

private:
    struct Lists {
        explicit Lists(MemPool* pool) : inTypes(pool), outTypes(pool) {}
        TypeList inTypes;
        TypeList outTypes;
    };

    bool* m_taken = nullptr;
    std::optional<Lists> m_own;
    TypeList* m_inTypes = nullptr;
    TypeList* m_outTypes = nullptr;
};

// The memo's signature of a function query of the call with the types (the
// modes the call-site cache takes from the call); false when there are too
// many types to remember.
bool remembersSignature(const AbstractCallExpr& call, std::uint32_t nameId,
                        const Array<Type*>& inTypes, const Array<Type*>& outTypes,
                        CoreVekFacadeLookupMemo::Signature& signature) {
    if (inTypes.size() + outTypes.size() > CoreVekFacadeLookupMemo::kMaxTypes) {
        return false;
    }
    signature.nameId = nameId;
    signature.numInputs = static_cast<std::uint16_t>(inTypes.size());
    signature.numOutputs = static_cast<std::uint16_t>(outTypes.size());
    signature.overflow = static_cast<int>(call.overflowMode());
    signature.rounding = static_cast<int>(call.rndMode());
    int next = 0;
    for (Type* type : outTypes) {
        signature.types[next++] = type;
    }
    for (Type* type : inTypes) {
        signature.types[next++] = type;
    }
    return true;
}

// A declared type when it is known and types are not to be derived, else the
// fallback under the same rule.
Type* knownType(Type* type, bool deriveTypes) {
    return !deriveTypes && type != nullptr && !UnknownType::isa(type) ? type : nullptr;
}

// Visits the types of the memo's signature of the call, outputs first: the
// declared types, or the call site's where a declared one is unknown (the
// type lists' first two rules); false where neither is known or a visit
// answers false.
template <class Visit>
bool visitKnownTypes(const AbstractCallExpr& call, const Fcn& callee, bool deriveTypes,
                     Visit visit) {
    int next = 0;
    for (int i = 0; i < callee.numOutputs(); ++i) {
        Type* type = knownType(callee.outputType(i), deriveTypes);
        if (type == nullptr) {
            type = knownType(call.type(), deriveTypes);
        }
        if (type == nullptr || !visit(next++, type)) {
            return false;
        }
    }
    for (int i = 0; i < callee.numInputs(); ++i) {
        VEK_ASSERT(call.inData(i + 1) != 0, "expr->inData(i+1) != 0");
        Type* type = knownType(callee.inputType(i), deriveTypes);
        if (type == nullptr) {
            type = knownType(call.inDataType(i + 1), deriveTypes);
        }
        if (type == nullptr || !visit(next++, type)) {
            return false;
        }
    }
    return true;
}

// The memo's signature of the call from the known types; false where one
// is not known or the types are too many.
bool knownTypesSignature(const AbstractCallExpr& call, const Fcn& callee, bool deriveTypes,
                         std::uint32_t nameId, CoreVekFacadeLookupMemo::Signature& signature) {
    const int numOutputs = callee.numOutputs();
    const int numInputs = callee.numInputs();
    if (numOutputs + numInputs > CoreVekFacadeLookupMemo::kMaxTypes) {
        return false;
    }
    const bool known = visitKnownTypes(call, callee, deriveTypes, [&](int index, Type* type) {
        signature.types[index] = type;
        return true;
    });
    if (!known) {
        return false;
    }
    signature.nameId = nameId;
    signature.numInputs = static_cast<std::uint16_t>(numInputs);
    signature.numOutputs = static_cast<std::uint16_t>(numOutputs);
    signature.overflow = static_cast<int>(call.overflowMode());
    signature.rounding = static_cast<int>(call.rndMode());
    return true;
}

// Whether knownTypesSignature gives the signature, compared in place.
bool hasKnownTypesSignature(const AbstractCallExpr& call, const Fcn& callee, bool deriveTypes,
                            std::uint32_t nameId,
                            const CoreVekFacadeLookupMemo::Signature& signature) {
    return signature.nameId == nameId && signature.numOutputs == callee.numOutputs() &&
           signature.numInputs == callee.numInputs() &&
           signature.overflow == static_cast<int>(call.overflowMode()) &&
           signature.rounding == static_cast<int>(call.rndMode()) &&
           visitKnownTypes(call, callee, deriveTypes,
                           [&](int index, Type* type) { return signature.types[index] == type; });
}

} // namespace

void CoreVekFacade::getEquivMathModes(const Intrinsic& key, TypeList* inTypes, TypeList* outTypes,
                                      OverflowMode& overflow,
                                      std::vector<fxpModeRounding>& roundings) const {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    VEK_ASSERT(inTypes != 0, "inTypes!=0");
    VEK_ASSERT(outTypes != 0, "outTypes!=0");
    m_impl->mathModes.widen(m_impl->ctx, key, *inTypes, *outTypes, overflow, roundings);
}

VekEntry* CoreVekFacade::createOpCSOVekEntry(const Intrinsic& key, Expr* expr, TypeList* inTypes,
                                             TypeList* outTypes, OverflowMode overflow,
                                             const std::vector<fxpModeRounding>& roundings,
                                             AlgorithmVekInfo* info) {
    if (m_impl->control == nullptr) {
        return nullptr;
    }
    OverflowMode overflowCopy = overflow;
    // Room for every mode at once: the widening may answer all of them.
    std::vector<fxpModeRounding> roundingCopy;
    roundingCopy.reserve(std::max<std::size_t>(roundings.size(), fxpModeRoundingCount));
    roundingCopy.assign(roundings.begin(), roundings.end());
    getEquivMathModes(key, inTypes, outTypes, overflowCopy, roundingCopy);
    return m_impl->control->createVekOpEntry(key, inTypes, outTypes, overflowCopy, roundingCopy,
                                             info, expr);
}

VekEntry* CoreVekFacade::answerAndRelease(VekEntry* query, MoxLookupMode::Mode mode) {
    if (query == nullptr || m_impl->control == nullptr) {
        return nullptr;
    }
    VekEntry* entry = m_impl->control->getImplementation(query, mode);
    query->freeReference();
    return entry;
}

// Asked on every lookup of a call: inline here, where every caller is.
inline bool CoreVekFacade::nameIsRegistered(const CoreVekFacadeLookupMemo::Name& known) const {
    // A name that is an intrinsic is registered as that intrinsic; the test
    // by text would convert the name again.
    // The memo follows the control's lookup generation (tables loaded or
    // unloaded, tracing); the tables' own changes move theirs.
    const std::uint64_t tables = ZMK_CORE::VekTable::registrationGeneration();
    if (!known.registrationKnownAt(tables)) {
        known.registeredAsKey = m_impl->control->keyNameIsRegistered(known.key);
        known.registeredAsKeyAt = tables;
        known.registeredAsKeyKnown = true;
    }
    return known.registered();
}

const CoreVekFacadeLookupMemo::Name* CoreVekFacade::replaceableName(const char* name) const {
    return replaceableNameOf(nullptr, name);
}

const CoreVekFacadeLookupMemo::Name* CoreVekFacade::replaceableName(const Fcn& callee) const {
    return replaceableNameOf(&callee, callee.name());
}

// Inline here, where both callers are.
inline const CoreVekFacadeLookupMemo::Name*
CoreVekFacade::replaceableNameOf(const Fcn* callee, const char* name) const {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    if (name == nullptr || m_impl->control == nullptr) {
        return nullptr;
    }
    CoreVekFacadeLookupMemo& memo = m_impl->lookupMemo;
    memo.follow(m_impl->control, m_impl->control->impl()->lookupGeneration());
    const CoreVekFacadeLookupMemo::Name* known =
        callee != nullptr ? memo.findNameOf(callee) : nullptr;
    if (known == nullptr) {
        known = &namedRecord(callee, name);
    }
    return !known->excluded && nameIsRegistered(*known) ? known : nullptr;
}

// The record of the name by its text, which the callee (when there is one)
// then keeps.
const CoreVekFacadeLookupMemo::Name& CoreVekFacade::namedRecord(const Fcn* callee,
                                                                const char* name) const {
    CoreVekFacadeLookupMemo& memo = m_impl->lookupMemo;
    const CoreVekFacadeLookupMemo::Name* known = memo.findName(name);
    if (known == nullptr) {
        known = &knownName(name);
    }
    if (callee != nullptr) {
        memo.rememberNameOf(callee, known);
    }
    return *known;
}

const CoreVekFacadeLookupMemo::Name& CoreVekFacade::knownName(const char* name) const {
    CoreVekFacadeLookupMemo& memo = m_impl->lookupMemo;
    ZMK_CORE::VekControl* control = m_impl->control;
    memo.follow(control);
    if (const CoreVekFacadeLookupMemo::Name* known = memo.findName(name)) {
        return *known;
    }
    const Intrinsic key = ZMK_CORE::VekControl::vekIntrinsicFromString(name);
    const bool excluded = control != nullptr && control->fcnXformNotSupported(name);
    const bool registeredByText =
        control != nullptr && key.isNone() && control->keyNameIsRegistered(name);
    return *memo.addName(name, key, excluded, registeredByText);
}

// Every lookup of a call comes this way: inline here, where every caller is.
inline VekEntry* CoreVekFacade::lookupCall(Expr* expr, bool deriveTypes, MoxLookupMode::Mode mode,
                                           AlgorithmVekInfo* info, VekEntry** queryOut) {
    auto* call = AbstractCallExpr::cast(expr);
    Fcn* callee = call->calleeFcnOrNull();
    if (callee == nullptr) {
        return nullptr;
    }
    return lookupNamedCall(call, callee, nullptr, deriveTypes, mode, info, queryOut);
}

VekEntry* CoreVekFacade::doVekLookup(Expr* expr, bool deriveTypes, MoxLookupMode::Mode mode,
                                     VekEntry** queryOut) {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    VEK_ASSERT(expr != 0, "expr!=0");
    VEK_ASSERT(getCGCtx() != 0, "ctx()!=0");
    if (!AbstractCallExpr::isa(expr)) {
        return lookupOperator(expr);
    }
    return lookupCall(expr, deriveTypes, mode, nullptr, queryOut);
}

VekEntry* CoreVekFacade::lookupNamedCall(AbstractCallExpr* call, Fcn* callee,
                                         const CoreVekFacadeLookupMemo::Name* known,
                                         bool deriveTypes, MoxLookupMode::Mode mode,
                                         AlgorithmVekInfo* info, VekEntry** queryOut) {
    Expr* expr = call;
    ZMK_CORE::VekControl* control = m_impl->control;
    CoreVekFacadeLookupMemo& memo = m_impl->lookupMemo;
    if (known == nullptr) {
        // The name's intrinsic, converted once per name and facade for the
        // tag, the registration test and the keys, with the control's
        // exclusion.
        if (const char* name = callee->name()) {
            // The memo's own probes first: a known name costs no call.
            memo.follow(control);
            known = memo.findNameOf(callee);
            if (known == nullptr) {
                known = &namedRecord(callee, name);
            }
        }
    }
    const Intrinsic nameKey = known != nullptr ? known->key : Intrinsic();
    if (info == nullptr && known != nullptr && known->freshAlgorithmInfo &&
        TagMoxLookup::getTag(callee) != nullptr) {
        info = AlgorithmVekInfo::getVekAlgInfo(nameKey, m_impl->pool);
        if (info != nullptr) {
            info->setOpKey(0);
        }
    }
    if (info == nullptr) {
        info = ownAlgorithmInfo(callee);
    }
    if (known == nullptr || control == nullptr || known->excluded || !nameIsRegistered(*known)) {
        return nullptr;
    }
    const std::uint32_t nameId = known->id;

    // The usual call: one function query of the name's own, without algorithm
    // information. Its signature from the known types, when the memo has its
    // query, spares the type lists.
    const bool usual = info == nullptr && !known->operation;
    if (usual) {
        // The callee's last signature is compared in place; another is made.
        const CoreVekFacadeLookupMemo::Signature* last = nullptr;
        CoreVekFacadeLookupMemo::RememberedQuery* remembered = memo.lastQueryOf(callee, &last);
        if (remembered == nullptr ||
            !hasKnownTypesSignature(*call, *callee, deriveTypes, nameId, *last)) {
            CoreVekFacadeLookupMemo::Signature signature;
            remembered = knownTypesSignature(*call, *callee, deriveTypes, nameId, signature)
                             ? memo.findRememberedOf(callee, signature)
                             : nullptr;
        }
        if (remembered != nullptr) {
            // What the call-site cache does for a known signature.
            VekEntry* query = remembered->query;
            query->setCGExpr(expr);
            if (queryOut != nullptr) {
                *queryOut = query;
            }
            return control->impl()->getImplementation(query, mode, remembered->hint);
        }
    }

    return lookupNewSignature(call, callee, *known, nameKey, info, usual, deriveTypes, mode,
                              queryOut);
}

// A call whose signature the memo does not know yet, or not usual.
VekEntry* CoreVekFacade::lookupNewSignature(AbstractCallExpr* call, Fcn* callee,
                                            const CoreVekFacadeLookupMemo::Name& known,
                                            Intrinsic nameKey, AlgorithmVekInfo* info, bool usual,
                                            bool deriveTypes, MoxLookupMode::Mode mode,
                                            VekEntry** queryOut) {
    Expr* expr = call;
    const char* name = callee->name();
    ZMK_CORE::VekControl* control = m_impl->control;
    CoreVekFacadeLookupMemo& memo = m_impl->lookupMemo;
    const std::uint32_t nameId = known.id;
    CoreVekFacadeLookupMemo::Signature signature;
    CG_Ctx* ctx = m_impl->ctx;
    const CallTypeLists lists(m_impl->pool, m_impl->lookupInTypes, m_impl->lookupOutTypes,
                              m_impl->lookupTypesTaken);
    TypeList* outTypes = lists.outTypes();
    TypeList* inTypes = lists.inTypes();
    for (int i = 0; i < callee->numOutputs(); ++i) {
        Type* type = knownType(callee->outputType(i), deriveTypes);
        if (type == nullptr) {
            type = knownType(call->type(), deriveTypes);
        }
        if (type == nullptr) {
            type = VekTools::argTypeFromTypeName(ctx, call, true, i);
        }
        if (type == nullptr) {
            // No type to match against: the call cannot be looked up.
            return nullptr;
        }
        outTypes->append(type);
    }
    for (int i = 0; i < callee->numInputs(); ++i) {
        VEK_ASSERT(expr->inData(i + 1) != 0, "expr->inData(i+1) != 0");
        Type* type = knownType(callee->inputType(i), deriveTypes);
        if (type == nullptr) {
            type = knownType(call->inDataType(i + 1), deriveTypes);
        }
        if (type == nullptr) {
            type = VekTools::argTypeFromTypeName(ctx, call, false, i);
        }
        if (type == nullptr) {
            return nullptr;
        }
        inTypes->append(type);
    }

    // At most two keys: the operation of an add/minus information, then the
    // callee's name.
    Intrinsic keys[2];
    int numKeys = 0;
    if (info != nullptr && info->kind() == AlgorithmVekInfo::ADD_MINUS && info->opKey() != 0) {
        keys[numKeys++] = Intrinsic(info->opKey());
    }
    keys[numKeys++] = nameKey;

    // A usual call new to the memo: the call-site cache's query is
    // remembered.
    if (usual && remembersSignature(*call, nameId, *inTypes, *outTypes, signature)) {
        VekEntry* query =
            control->createVekFcnEntry(nameKey, name, inTypes, outTypes, nullptr, expr);
        memo.addQuery(signature, query);
        if (queryOut != nullptr) {
            *queryOut = query;
        }
        return answerAndRelease(query, mode);
    }

    for (int k = 0; k < numKeys; ++k) {
        const Intrinsic& key = keys[k];
        VekEntry* query = nullptr;
        if (isOperationIntrinsic(key)) {
            // Without algorithm information the call site's own modes stand.
            OverflowMode overflow = info != nullptr ? info->overflowMode() : call->overflowMode();
            RoundingMode rounding = info != nullptr ? info->roundingMode() : call->rndMode();
            std::vector<fxpModeRounding> roundings{static_cast<fxpModeRounding>(rounding)};
            query = createOpCSOVekEntry(key, expr, inTypes, outTypes, overflow, roundings, info);
        } else {
            // An add/minus information describes the operation; the function
            // query builder rejects it as a broken invariant.
            AlgorithmVekInfo* fcnInfo =
                info != nullptr && info->kind() == AlgorithmVekInfo::ADD_MINUS ? nullptr : info;
            query = control->createVekFcnEntry(key, name, inTypes, outTypes, fcnInfo, expr);
            if (queryOut != nullptr) {
                *queryOut = query;
            }
        }
        if (VekEntry* entry = answerAndRelease(query, mode)) {
            return entry;
        }
    }
    return nullptr;
}

VekEntry* CoreVekFacade::doVekLookup(AbstractCallExpr* call, Fcn* callee,
                                     const CoreVekFacadeLookupMemo::Name& known, bool deriveTypes,
                                     MoxLookupMode::Mode mode, VekEntry** queryOut) {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    VEK_ASSERT(call != 0, "expr!=0");
    // The record holds only while the memo stands and names this callee.
    ZMK_CORE::VekControl* control = m_impl->control;
    if (callee == nullptr || callee->name() != known.pointer || control == nullptr ||
        m_impl->lookupMemo.follow(control, control->impl()->lookupGeneration())) {
        return doVekLookup(call, deriveTypes, mode, queryOut);
    }
    return lookupNamedCall(call, callee, &known, deriveTypes, mode, nullptr, queryOut);
}

VekEntry* CoreVekFacade::lookupOperator(Expr* expr) {
    if (!exprIsReplaceable(expr, Intrinsic())) {
        return nullptr;
    }
    MemPool* pool = m_impl->pool;
    auto* inTypes = pool->make<TypeList>(pool);
    for (int i = 0; i < expr->numInData(); ++i) {
        inTypes->append(expr->inDataType(i));
    }
    auto* outTypes = pool->make<TypeList>(pool, std::initializer_list<Type*>{expr->type()});
    const bool matrix = expr->type() != nullptr && MatrixType::isa(expr->type());
    Intrinsic key = VekTools::intrinsicFromOp(expr->op(), matrix);
    std::vector<fxpModeRounding> roundings{static_cast<fxpModeRounding>(expr->rndMode())};
    VekEntry* query =
        createOpCSOVekEntry(key, expr, inTypes, outTypes, expr->overflowMode(), roundings, nullptr);
    // Operators always count their hits, whatever the caller's mode.
    return answerAndRelease(query, MoxLookupMode::Normal);
}

VekEntry* CoreVekFacade::doVekOpLookup(const Intrinsic& key, Expr* expr, TypeList* inTypes,
                                       TypeList* outTypes, OverflowMode overflow,
                                       fxpModeRounding rounding, AlgorithmVekInfo* info,
                                       MoxLookupMode::Mode mode) {
    return doVekOpLookup(key, expr, inTypes, outTypes, overflow,
                         std::vector<fxpModeRounding>{rounding}, info, mode);
}

VekEntry* CoreVekFacade::doVekOpLookup(const Intrinsic& key, Expr* expr, TypeList* inTypes,
                                       TypeList* outTypes, OverflowMode overflow,
                                       const std::vector<fxpModeRounding>& roundings,
                                       AlgorithmVekInfo* info, MoxLookupMode::Mode mode) {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    VekEntry* query = createOpCSOVekEntry(key, expr, inTypes, outTypes, overflow, roundings, info);
    return answerAndRelease(query, mode);
}

VekEntry* CoreVekFacade::getVekEntry(const Intrinsic& key, TypeList* inTypes, TypeList* outTypes,
                                     MoxLookupMode::Mode mode, AlgorithmVekInfo* info) {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    VEK_ASSERT(inTypes != 0, "inTypes!=0");
    VEK_ASSERT(outTypes != 0, "outTypes!=0");
    VEK_ASSERT(getCGCtx() != 0, "ctx()!=0");
    if (key.isNone() || m_impl->control == nullptr) {
        return nullptr;
    }
    VekEntry* query =
        m_impl->control->createVekFcnEntry(key, nullptr, inTypes, outTypes, info, nullptr);
    return answerAndRelease(query, mode);
}

bool CoreVekFacade::opReplacementExists(Expr* expr, TypeList* inTypes, TypeList* outTypes,
                                        OverflowMode overflow, fxpModeRounding rounding) {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    VEK_ASSERT(expr != 0, "expr!=0");
    if (m_impl->control == nullptr) {
        return false;
    }
    const bool matrix = expr->type() != nullptr && MatrixType::isa(expr->type());
    Intrinsic key = VekTools::intrinsicFromOp(expr->op(), matrix);
    VekEntry* query = createOpCSOVekEntry(key, expr, inTypes, outTypes, overflow,
                                          std::vector<fxpModeRounding>{rounding}, nullptr);
    return answerAndRelease(query, MoxLookupMode::NoEffect) != nullptr;
}

bool CoreVekFacade::operatorReplacementExists(Expr* op, TypeList* inputTypes,
                                              TypeList* outputTypes) {
    return opReplacementExists(op, inputTypes, outputTypes, op->overflowMode(),
                               static_cast<fxpModeRounding>(op->rndMode()));
}

bool CoreVekFacade::validCoderReplaceEntryExists(Expr* expr, bool& sameName, bool& inPlace) {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    sameName = false;
    inPlace = false;
    ZMK_CORE::VekControl* control = m_impl->control;
    auto* call = AbstractCallExpr::cast(expr);
    Fcn* callee = call != nullptr ? call->calleeFcnOrNull() : nullptr;
    if (control == nullptr || callee == nullptr || callee->name() == nullptr) {
        return false;
    }
    Intrinsic const nameKey = ZMK_CORE::VekControl::vekIntrinsicFromString(callee->name());
    if (AlgorithmVekInfo::getVekAlgID(nameKey) != AlgorithmVekInfo::kCoderReplaceableAlgID &&
        !takesFloatingPointAggregates(*callee)) {
        return false;
    }
    VekEntry* entry = nullptr;
    {
        ScopedSkipAlignmentCheck skip(*control);
        AlgorithmVekInfo* info = nullptr;
        if (takesFreshAlgorithmInfo(nameKey)) {
            info = AlgorithmVekInfo::getVekAlgInfo(nameKey, m_impl->pool);
            if (info != nullptr) {
                info->setOpKey(0);
            }
        }
        entry = lookupCall(expr, false, MoxLookupMode::QueryOnly, info, nullptr);
    }
    if (entry == nullptr || entry->isCustomization()) {
        return false;
    }
    const char* key = entry->getKey();
    const char* implName =
        entry->getImplementation() != nullptr ? entry->getImplementation()->getName() : nullptr;
    sameName = std::strcmp(key != nullptr ? key : "", implName != nullptr ? implName : "") == 0;
    inPlace = entry->getInPlaceImplInfo(nullptr);
    return true;
}

Expr* CoreVekFacade::findMulDivCandidateExpr(Expr* expr) {
    Expr* reached = skipCastsAndStripsDown(expr);
    return MultiplyExpr::isa(reached) || DivideExpr::isa(reached) ? reached : nullptr;
}

Expr* CoreVekFacade::findMulDivComboCandidateExpr(Expr* expr) {
    if (expr == nullptr) {
        return nullptr;
    }
    Node* reached = nullptr;
    if (MultiplyExpr::isa(expr)) {
        Node* consumer = expr->outData();
        reached = consumer != nullptr ? skipCastsAndStripsUp(consumer) : nullptr;
    } else {
        reached = skipCastsAndStripsDown(expr);
    }
    return DivideExpr::isa(reached) ? static_cast<Expr*>(reached) : nullptr;
}

Expr* CoreVekFacade::findAddMinusCandidateExpr(Expr& expr) {
    Expr* reached = skipCastsAndStripsDown(&expr);
    if (reached == nullptr) {
        return nullptr;
    }
    if (OP::isAdd(reached->op()) || OP::isMinus(reached->op())) {
        return reached;
    }
    auto* call = CallExpr::cast(reached);
    Fcn* callee = call != nullptr ? call->calleeFcnOrNull() : nullptr;
    return callee != nullptr && TagMOXAddMinusOpaqueInfoWrapper::getTag(callee) != nullptr
               ? reached
               : nullptr;
}

} // namespace CG
