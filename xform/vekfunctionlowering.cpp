#include "xform/vekfunctionlowering.h"

#include "c/vekcentry.h"
#include "facade/corevekfacade.h"
#include "vek_utils/vekcginterface.h"
#include "vek_utils/vektools.h"
#include "xform/passtools.h"
#include "xform/vekmemset2zero.h"

#include <ondo_vek/base/vekentry.h>

#include <ondo/assert.h>
#include <ondo/callexprbuilder.h>
#include <ondo/cfg.h>
#include <ondo/ctx.h>
#include <ondo/expr.h>
#include <ondo/exprtools.h>
#include <ondo/fcn.h>
#include <ondo/irintrinsic.h>
#include <ondo/mempool.h>
#include <ondo/moxlookupmode.h>
#include <ondo/moxtags.h>
#include <ondo/nodefactory.h>
#include <ondo/scope.h>
#include <ondo/sourcelocation.h>
#include <ondo/type.h>
#include <ondo/typetools.h>
#include <ondo/var.h>
#include <ondo/vekcontrolhost.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace CG {
namespace lowering {

namespace {

using ZMK_CORE::VekControl;
using ZMK_CORE::VekEntry;

constexpr const char* kSourcePath = "xform/vekfunctionlowering";
constexpr const char* kProfileName = "CG::lowering::cg_transform_target_fcns";

// Callee expressions of these IR codes are never lowered in the matrix mode.
constexpr std::int32_t kExcludedMatrixCalleeCodes[] = {1081, 1082};
// The context's built-in type to which single-precision intrinsics go.
constexpr int kPromotedTypeNumber = 3;

// The run's mode and the lookup mode of the next lookup; process-wide.
std::int32_t gLoweringMode = VEK_LOWER_ALL;
MoxLookupMode::Mode gLookupMode = MoxLookupMode::Normal;

void assertHolds(bool holds, const char* text, int line) {
    assertAt(holds, kSourcePath, line, text);
}

// The single-precision intrinsics that have a double form to go to.
bool isPromotableIntrinsic(int intrinsic) {
    switch (intrinsic) {
    case Intrinsic::SIN:
    case Intrinsic::COS:
    case Intrinsic::TAN:
    case Intrinsic::ASIN:
    case Intrinsic::ACOS:
    case Intrinsic::ATAN:
    case Intrinsic::ATAN2:
    case Intrinsic::SINH:
    case Intrinsic::COSH:
    case Intrinsic::TANH:
    case Intrinsic::EXP:
    case Intrinsic::LOG:
    case Intrinsic::LOG10:
    case Intrinsic::SQRT:
    case Intrinsic::POW:
    case Intrinsic::FLOOR:
    case Intrinsic::CEIL:
    case Intrinsic::ROUND:
    case Intrinsic::FIX:
    case Intrinsic::HYPOT:
    case Intrinsic::FMOD:
    case Intrinsic::REM:
    case Intrinsic::ASINH:
    case Intrinsic::ACOSH:
        return true;
    default:
        return false;
    }
}

bool hasPointerType(const Var* var) {
    return var->type() != nullptr && cg_type_is_pointer(var->type());
}

bool sameName(const char* a, const char* b) {
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

// A pointer to a matrix becomes the matrix.
Type* withoutPointerToMatrix(Type* type) {
    if (type != nullptr && PointerType::isa(type)) {
        Type* base = static_cast<PointerType*>(type)->base();
        if (base != nullptr && MatrixType::isa(base)) {
            return base;
        }
    }
    return type;
}

Type* withoutOnePointer(Type* type) {
    return type != nullptr && PointerType::isa(type) ? static_cast<PointerType*>(type)->base()
                                                     : type;
}

bool fcnHasComplexIO(const Fcn* fcn) {
    for (int i = 0; i < fcn->numInputs(); ++i) {
        if (cg_type_contains_complex_type(fcn->inputType(i))) {
            return true;
        }
    }
    for (int i = 0; i < fcn->numOutputs(); ++i) {
        if (cg_type_contains_complex_type(fcn->outputType(i))) {
            return true;
        }
    }
    return false;
}

// The lookup record of one matched entry for one run.
struct LoweredEntryRecord {
    Fcn* conceptualFcn = nullptr;
    // Made when first needed.
    Fcn* implFcn = nullptr;
    VekEntry* entry = nullptr;
    VekEntry* queryEntry = nullptr;
    // The first header of the entry's C implementation, or null.
    const char* headerName = nullptr;
};

// The records of a run by entry.
class EntryRecordCache {
public:
    EntryRecordCache(CG_Ctx* ctx, MemPool* pool, const char* name)
        : m_ctx(ctx), m_pool(pool), m_name(name),
          m_map(cg_prop_create_1_to_n_ptr_map(pool, nullptr)) {}
    ~EntryRecordCache() { m_pool->destroy(m_map); }
    EntryRecordCache(const EntryRecordCache&) = delete;
    EntryRecordCache& operator=(const EntryRecordCache&) = delete;

    LoweredEntryRecord* find(const VekEntry* entry) const {
        const std::vector<const void*>* values = m_map->values(entry);
        return values != nullptr && !values->empty()
                   ? static_cast<LoweredEntryRecord*>(const_cast<void*>(values->front()))
                   : nullptr;
    }
    LoweredEntryRecord* add(const LoweredEntryRecord& record) {
        auto* stored = m_pool->make<LoweredEntryRecord>(record);
        m_map->add(record.entry, stored);
        return stored;
    }

private:
    CG_Ctx* m_ctx;
    MemPool* m_pool;
    const char* m_name;
    OneToManyPtrMap* m_map;
};

// The state of one run.
class FcnLoweringContext {
public:
    FcnLoweringContext(Scope* scope, MemPool* pool, const char* name, bool replace,
                       VekFcnLoweringMode mode, TargetFcnsUsage* usage)
        : m_cache(scope->ctx(), pool, name), m_replace(replace), m_name(name), m_ctx(scope->ctx()),
          m_pool(pool), m_scope(scope), m_usage(usage), m_mode(mode) {
        gLoweringMode = mode;
        if (VekControl* control = ZMK_CORE::VekTools::getVekControl(m_ctx)) {
            m_cgInterface = control->getCGInterface();
        }
    }
    ~FcnLoweringContext() { m_cgInterface = nullptr; }
    FcnLoweringContext(const FcnLoweringContext&) = delete;
    FcnLoweringContext& operator=(const FcnLoweringContext&) = delete;

    void run();

private:
    // --- Predicates -------------------------------------------------------------
    bool isOfModeKind(const Type* type) const;
    bool hasIOOfModeKind(const Fcn* fcn) const;
    bool outputsMovedToInputs(const Fcn* fcn) const;
    bool isWholeFcnCandidate(const Fcn* fcn) const;
    bool isCandidateCall(const AbstractCallExpr* call) const;
    bool refersToGroundConnector(Expr* input) const;
    bool hasHostObject() const { return m_ctx->vekControlHost() != nullptr; }
    bool korlanCoder() const;
    // Whether F passes the output of the index through one of its inputs.
    static bool passesOutputByRef(const Fcn* fcn, int output);

    // --- Call lowering ----------------------------------------------------------
    void lowerCalls(Cfg* cfg);
    void lowerCall(CoreVekFacade& facade, AbstractCallExpr* call);
    void promoteSinglePrecisionCall(AbstractCallExpr* call);
    AbstractCallExpr* buildWrapperCall(AbstractCallExpr* call, Fcn* callee);

    // --- Whole-function lowering ------------------------------------------------
    void lowerWholeFcn(Fcn* fcn);
    void collectMissingOutputs(Fcn* fcn, Fcn* templateFcn, std::vector<Var*>& missing,
                               std::vector<Var*>& created) const;
    AbstractCallExpr* buildConceptualCall(NodeFactory& nodes, Fcn* fcn, Fcn* callee,
                                          const std::vector<Var*>& missing) const;
    ExprStmt* buildConceptualStmt(NodeFactory& nodes, Fcn* fcn, Fcn* callee, AbstractCallExpr* call,
                                  const std::vector<Var*>& missing) const;
    bool inPlacePairsAgree(const Fcn* fcn, const Fcn* templateFcn, const VekEntry* entry) const;

    // --- Lookups and records ------------------------------------------------------
    void lookUp(CoreVekFacade& facade, AbstractCallExpr* call, Fcn* callee);
    LoweredEntryRecord* findEntryRecord(CoreVekFacade& facade, AbstractCallExpr* call, Fcn* callee);
    Fcn* implementationFcn(CoreVekFacade& facade, LoweredEntryRecord* record);
    void findHeaderName(LoweredEntryRecord& record) const;
    void recordUse(Fcn* targetFcn);

    EntryRecordCache m_cache;
    bool m_replace;
    const char* m_name;
    CG_Ctx* m_ctx;
    MemPool* m_pool;
    Scope* m_scope;
    TargetFcnsUsage* m_usage;
    LoweredEntryRecord* m_current = nullptr;
    // The query of the latest lookup.
    VekEntry* m_currentQuery = nullptr;
    Fcn* m_currentFcn = nullptr;
    VekFcnLoweringMode m_mode;
    ZMKCG::VekCGInterface* m_cgInterface = nullptr;
};

// --- The walk -------------------------------------------------------------------

void FcnLoweringContext::run() {
    if (m_mode == VEK_LOWER_COMPLEX || m_mode == VEK_LOWER_MATRIX ||
        m_mode == VEK_LOWER_MATRIX_WRAPPER) {
        const VekControl::TypeEntryCheck check = m_mode == VEK_LOWER_COMPLEX
                                                     ? VekControl::COMPLEX_TYPE_CHECK
                                                     : VekControl::MATRIX_TYPE_CHECK;
        if (!CoreVekFacade::entryWithGivenTypeExists(m_ctx, check, VekControl::FUNCTION_ENTRY)) {
            return;
        }
    }
    IdLinkedList<Fcn*>* fcns = collectScopeFunctions(m_scope, m_pool);
    for (auto* link = fcns->first(); link != nullptr; link = link->next) {
        Fcn* fcn = link->value;
        m_currentFcn = fcn;
        if (isWholeFcnCandidate(fcn) && hasIOOfModeKind(fcn)) {
            continue;
        }
        if (Cfg* cfg = fcn->cfg()) {
            lowerCalls(cfg);
            cfg->makeCompact();
        }
    }
    for (auto* link = fcns->first(); link != nullptr; link = link->next) {
        Fcn* fcn = link->value;
        m_currentFcn = fcn;
        lowerWholeFcn(fcn);
        if (m_mode == VEK_LOWER_ALL && fcn->allowMoxLookup() && !TagMoxLookup::isVisited(fcn)) {
            EffectTools::raiseClassicFcnLevel(fcn, 2);
            fcn->setIsExported(false);
            TagMoxLookup::clearTag(fcn);
        }
    }
    m_pool->destroy(fcns);
}

// --- Predicates -----------------------------------------------------------------

bool FcnLoweringContext::isOfModeKind(const Type* type) const {
    switch (m_mode) {
    case VEK_LOWER_ALL:
        return true;
    case VEK_LOWER_COMPLEX:
        return type != nullptr && cg_type_contains_complex_type(type);
    case VEK_LOWER_FIXED_POINT:
        return type != nullptr && cg_type_contains_fixed_point_type(type);
    case VEK_LOWER_MATRIX:
    case VEK_LOWER_MATRIX_WRAPPER:
        return type != nullptr && cg_type_contains_matrix_type(type);
    }
    return false;
}

bool FcnLoweringContext::hasIOOfModeKind(const Fcn* fcn) const {
    if (fcn->ioScope() == nullptr) {
        return false;
    }
    for (const Var* input : fcn->inputs()) {
        if (isOfModeKind(input->type())) {
            return true;
        }
    }
    for (const Var* output : fcn->outputs()) {
        if (isOfModeKind(output->type())) {
            return true;
        }
    }
    return false;
}

bool FcnLoweringContext::outputsMovedToInputs(const Fcn* fcn) const {
    const Fcn* templateFcn = TagMoxLookup::getTemplateFcn(fcn);
    return m_replace && fcn->allowMoxLookup() && templateFcn != nullptr && hasIOOfModeKind(fcn) &&
           fcn->numOutputs() < templateFcn->numOutputs();
}

bool FcnLoweringContext::korlanCoder() const {
    VekControl* control = ZMK_CORE::VekTools::getVekControl(m_ctx);
    return !hasHostObject() || (control != nullptr && control->korlanCoder());
}

bool FcnLoweringContext::isWholeFcnCandidate(const Fcn* fcn) const {
    return m_replace && fcn->allowMoxLookup() &&
           ((fcn->isCoderEntryPointFcn() && korlanCoder()) || outputsMovedToInputs(fcn));
}

bool FcnLoweringContext::passesOutputByRef(const Fcn* fcn, int output) {
    const std::vector<int>& refMap = fcn->getRefParamMap();
    if (!fcn->isMoxFcnInPlace() || output < 0 || output >= static_cast<int>(refMap.size())) {
        return false;
    }
    const int input = refMap[static_cast<std::size_t>(output)];
    return input >= 0 && input < fcn->numInputs() && hasPointerType(fcn->inputs()[input]);
}

bool FcnLoweringContext::refersToGroundConnector(Expr* input) const {
    if (input == nullptr || ExprTools::getPartiallyReferencedVar(input) == nullptr) {
        return false;
    }
    for (Expr* e = input; e != nullptr; e = DerefExpr::isa(e) ? e->inData(0) : nullptr) {
        if (m_cgInterface->hasGroundDataConnectorVar(e)) {
            return true;
        }
    }
    return false;
}

bool FcnLoweringContext::isCandidateCall(const AbstractCallExpr* call) const {
    const Fcn* callee = call->calleeFcnOrNull();
    // A call through a pointer has no function to look up.
    if (callee == nullptr) {
        return false;
    }
    if (m_mode == VEK_LOWER_MATRIX) {
        const Expr* calleeExpr = call->inData(0);
        for (std::int32_t code : kExcludedMatrixCalleeCodes) {
            if (calleeExpr != nullptr && calleeExpr->op() == code) {
                return false;
            }
        }
    }
    if (m_mode == VEK_LOWER_MATRIX_WRAPPER &&
        (!(IntrinsicFcn::isa(callee) || LibraryFcn::isa(callee)) ||
         callee->scope() != m_ctx->intrinsicScope() || !cg_fcn_is_lowerable_intrinsic(callee))) {
        return false;
    }
    bool ofKind = false;
    for (int i = 1; i < call->numInData() && !ofKind; ++i) {
        ofKind = isOfModeKind(call->inDataType(i));
    }
    if (!ofKind) {
        if (const MultiOutputCallExpr* multi = MultiOutputCallExpr::cast(call)) {
            for (int i = 0; i < multi->numOutputs() && !ofKind; ++i) {
                ofKind = multi->output(i) != nullptr && isOfModeKind(multi->output(i)->type());
            }
        } else {
            ofKind = isOfModeKind(call->type());
        }
    }
    if (!ofKind) {
        return false;
    }
    if (m_cgInterface != nullptr) {
        for (int i = 0; i < call->numInputs(); ++i) {
            if (refersToGroundConnector(call->input(i))) {
                return false;
            }
        }
    }
    return true;
}

// --- Call lowering --------------------------------------------------------------

void FcnLoweringContext::lowerCalls(Cfg* cfg) {
    CoreVekFacade facade(cfg, m_pool);
    std::vector<AbstractCallExpr*> calls;
    for (Node* node : cfg->nodes()) {
        AbstractCallExpr* call = AbstractCallExpr::cast(node);
        if (call != nullptr && isCandidateCall(call)) {
            calls.push_back(call);
        }
    }
    for (AbstractCallExpr* call : calls) {
        // An earlier rewrite may have taken the call out of the graph.
        if (!call->isLive()) {
            continue;
        }
        TagCreatorSourceLocationPropagator location(call);
        gLookupMode = MoxLookupMode::Normal;
        lowerCall(facade, call);
    }
}

void FcnLoweringContext::lowerCall(CoreVekFacade& facade, AbstractCallExpr* call) {
    if (!m_replace && !hasHostObject()) {
        promoteSinglePrecisionCall(call);
        return;
    }
    Fcn* callee = call->calleeFcn();
    if (isWholeFcnCandidate(callee) || callee->isMoxFcnInPlace()) {
        return;
    }
    ScopedFcnName calleeName(callee);
    lookUp(facade, call, callee);
    LoweredEntryRecord* record = m_current;
    if (record == nullptr || record->entry->isCustomization()) {
        TagMoxLookup::isVisited(callee, true);
        return;
    }
    if (m_mode == VEK_LOWER_ALL && record->implFcn != nullptr && fcnHasComplexIO(record->implFcn)) {
        return;
    }
    Fcn* implFcn = implementationFcn(facade, record);
    if (implFcn == nullptr) {
        return;
    }
    if (callee->allowMoxLookup()) {
        EffectTools::raiseClassicFcnLevel(callee, 2);
    }
    AbstractCallExpr* target = call;
    if (m_mode == VEK_LOWER_MATRIX_WRAPPER) {
        target = buildWrapperCall(call, callee);
        call->markAndReplaceWith(target);
        moveCallSite({m_currentQuery, record->entry}, call, target);
    }
    CallPlace place(target);
    facade.lowerCallExpr(target, implFcn, record->entry);
    calleeName.restore();
    if (place.rewritten()) {
        moveCallSite({m_currentQuery, record->entry}, call, place.current());
        recordUse(implFcn);
    }
}

void FcnLoweringContext::promoteSinglePrecisionCall(AbstractCallExpr* call) {
    IntrinsicFcn* callee = IntrinsicFcn::cast(call->calleeFcnOrNull());
    if (callee == nullptr || callee->numInputs() == 0 || !SingleType::isa(callee->inputType(0))) {
        return;
    }
    // Any other single-precision intrinsic is left as it is.
    if (!isPromotableIntrinsic(callee->intrinsic())) {
        return;
    }
    IntrinsicFcn* promoted =
        IntrinsicFcn::lookup(m_ctx, callee->intrinsic(), cg_ctx_type(m_ctx, kPromotedTypeNumber));
    if (promoted == nullptr || promoted == callee || promoted->numInputs() != call->numInputs()) {
        return;
    }
    std::vector<Expr*> inputs;
    for (int i = 0; i < call->numInputs(); ++i) {
        if (call->input(i) == nullptr) {
            return;
        }
        inputs.push_back(call->input(i));
    }
    NodeFactory nodes(call->cfg());
    CallExprBuilder builder(m_pool, &nodes);
    builder.setCallee(promoted);
    for (int i = 0; i < static_cast<int>(inputs.size()); ++i) {
        Type* inputType = promoted->inputType(i);
        Expr* input = inputs[static_cast<std::size_t>(i)];
        builder.addInput(input->type() != nullptr && input->type()->equals(inputType, 0, 0, 0, 0, 0)
                             ? input
                             : nodes.castExpr(input, inputType));
    }
    builder.setType(promoted->firstOutputType());
    Expr* promotedCall = builder.create();
    Expr* result = nodes.castExpr(promotedCall, call->type());
    call->swap(result);
}

AbstractCallExpr* FcnLoweringContext::buildWrapperCall(AbstractCallExpr* call, Fcn* callee) {
    FcnBuilder wrapper(cg_c_vek(m_ctx), callee->name(), m_pool, 1, false, true);
    for (int i = 0; i < call->numInputs(); ++i) {
        wrapper.addInput(withoutPointerToMatrix(call->inDataType(i + 1)));
    }
    MultiOutputCallExpr* multi = MultiOutputCallExpr::cast(call);
    if (multi != nullptr) {
        for (int i = 0; i < multi->numOutputs(); ++i) {
            wrapper.addOutput(withoutPointerToMatrix(multi->output(i)->type()));
        }
    } else {
        Type* outputType = call->type();
        const Node* consumer = call->outData();
        if (consumer != nullptr && AssignExpr::isa(consumer) && call->outDataDstIndex() == 1 &&
            consumer->inData(0) != nullptr) {
            outputType = withoutOnePointer(consumer->inData(0)->type());
        }
        wrapper.addOutput(withoutPointerToMatrix(outputType));
    }
    Fcn* wrapperFcn = wrapper.create();

    std::vector<Expr*> inputs;
    for (int i = 0; i < call->numInputs(); ++i) {
        inputs.push_back(call->input(i));
    }
    NodeFactory nodes(call->cfg());
    AbstractCallExpr* wrapperCall = nullptr;
    if (multi != nullptr) {
        std::vector<Expr*> outputs;
        for (int i = 0; i < multi->numOutputs(); ++i) {
            outputs.push_back(multi->output(i));
        }
        MultiOutputCallExprBuilder builder(m_pool, &nodes);
        builder.setCalleeExpr(nodes.fcnExpr(wrapperFcn));
        for (Expr* input : inputs) {
            builder.addInput(input);
        }
        for (Expr* output : outputs) {
            builder.addOutput(output);
        }
        wrapperCall = builder.create();
    } else {
        CallExprBuilder builder(m_pool, &nodes);
        builder.setCallee(wrapperFcn).setType(call->type());
        for (Expr* input : inputs) {
            builder.addInput(input);
        }
        wrapperCall = builder.create();
    }
    wrapperCall->derivedFrom(call);
    return wrapperCall;
}

// --- Whole-function lowering ------------------------------------------------------

void FcnLoweringContext::lowerWholeFcn(Fcn* fcn) {
    if (TagMoxLookup::isVisited(fcn) || !isWholeFcnCandidate(fcn) || !hasIOOfModeKind(fcn) ||
        m_mode == VEK_LOWER_MATRIX_WRAPPER) {
        return;
    }
    Cfg* cfg = fcn->cfg();
    if (cfg == nullptr) {
        return;
    }
    CoreVekFacade facade(cfg, m_pool);
    Fcn* templateFcn = TagMoxLookup::getTemplateFcn(fcn);
    Fcn* callee = nullptr;
    std::vector<Var*> missing;
    // The locals made here; the other collected variables are F's own inputs.
    std::vector<Var*> created;
    if (outputsMovedToInputs(fcn)) {
        if (m_mode != VEK_LOWER_ALL) {
            return;
        }
        facade.setFlags(1);
        callee = templateFcn;
        collectMissingOutputs(fcn, templateFcn, missing, created);
    } else {
        FcnBuilder builder(cg_c_vek(m_ctx), fcn->name(), m_pool, 1, false, true);
        for (const Var* input : fcn->inputs()) {
            builder.addInput(input->type(), input->name());
        }
        for (const Var* output : fcn->outputs()) {
            builder.addOutput(output->type(), output->name());
        }
        callee = builder.create();
        templateFcn = templateFcn != nullptr ? templateFcn : callee;
    }

    NodeFactory nodes(cfg);
    AbstractCallExpr* call = buildConceptualCall(nodes, fcn, callee, missing);
    ExprStmt* stmt =
        call != nullptr ? buildConceptualStmt(nodes, fcn, callee, call, missing) : nullptr;
    TagMoxLookup::isVisited(fcn, true);
    if (stmt == nullptr) {
        // F's shape gives no call of its template: as after a miss, F keeps
        // its body and only its calls are lowered.
        lowerCalls(cfg);
        cfg->makeCompact();
        for (Var* var : created) {
            fcn->localScope()->destroySymbol(var);
        }
        return;
    }
    ScopedFcnName fcnName(fcn);
    // The old body, cut off only once the call has been lowered.
    const std::vector<Stmt*> oldBody = [&] {
        std::vector<Stmt*> body;
        for (Stmt* s = cfg->start()->next(); s != nullptr && s != cfg->end(); s = s->next()) {
            body.push_back(s);
        }
        return body;
    }();
    cfg->insertStmt(cfg->start()->outEdge(), stmt);

    gLookupMode = fcn->allowMoxLookup() ? MoxLookupMode::QueryOnly : MoxLookupMode::Normal;
    bool replaced = false;
    {
        ScopedFcnName calleeName(callee);
        lookUp(facade, call, callee);
        LoweredEntryRecord* record = m_current;
        VekEntry* query = m_currentQuery;
        if (record != nullptr && !record->entry->isCustomization()) {
            if (inPlacePairsAgree(fcn, templateFcn, record->entry)) {
                Fcn* implFcn = implementationFcn(facade, record);
                CallPlace place(call);
                if (implFcn != nullptr) {
                    facade.lowerCallExpr(call, implFcn, record->entry);
                    replaced = place.rewritten();
                }
                if (replaced) {
                    for (Stmt* s : oldBody) {
                        if (s->isLinked()) {
                            cfg->removeStmt(s);
                        }
                    }
                    Expr* lowered = place.current();
                    moveCallSite({query, record->entry}, call, lowered);
                    TagMoxLookup::clearTag(fcn);
                    lowered->derivedFrom(fcn);
                    if (gLookupMode == MoxLookupMode::QueryOnly) {
                        facade.add2HitCache(record->entry, lowered, "");
                    }
                    // F's body now calls the target function: its header is needed too.
                    recordUse(implFcn);
                }
            } else if (query != nullptr) {
                query->setCGExpr(call);
                record->entry->instanceSpecificFailureForCSO_IP(query);
            }
        }
        if (!replaced) {
            // The call leaves the IR: no query or entry may keep it as a call site.
            moveCallSite({query, record != nullptr ? record->entry : nullptr}, call, nullptr);
        }
    }
    if (!replaced) {
        cfg->removeStmt(stmt);
        lowerCalls(cfg);
    }
    fcnName.restore();
    cfg->makeCompact();
    // Only now that no node of the graph reads them.
    if (!replaced) {
        for (Var* var : created) {
            fcn->localScope()->destroySymbol(var);
        }
    }
}

void FcnLoweringContext::collectMissingOutputs(Fcn* fcn, Fcn* templateFcn,
                                               std::vector<Var*>& missing,
                                               std::vector<Var*>& created) const {
    const int extraInputs = fcn->numInputs() > templateFcn->numInputs() && fcn->numOutputs() == 0
                                ? fcn->numInputs() - templateFcn->numInputs()
                                : 0;
    if (fcn->numOutputs() + extraInputs == templateFcn->numOutputs()) {
        return;
    }
    VarFactory locals(fcn->localScope());
    for (int j = 0; j < templateFcn->numOutputs(); ++j) {
        const Var* output = templateFcn->outputs()[static_cast<std::size_t>(j)];
        if (passesOutputByRef(fcn, j)) {
            missing.push_back(fcn->inputs()[fcn->getRefParamMap()[static_cast<std::size_t>(j)]]);
            continue;
        }
        bool present = false;
        if (extraInputs == 0) {
            for (const Var* own : fcn->outputs()) {
                present = present || own->name() == output->name();
            }
        } else {
            for (int i = fcn->numInputs() - extraInputs; i < fcn->numInputs(); ++i) {
                present =
                    present || fcn->inputs()[static_cast<std::size_t>(i)]->name() == output->name();
            }
        }
        if (present) {
            continue;
        }
        Var* local = locals.createVar(CoreVekFacade::createLoweredType(output->type(), m_ctx),
                                      output->name());
        missing.push_back(local);
        created.push_back(local);
    }
}

// A variable as the place an output goes: through the pointer when it is one.
Expr* outputPlace(NodeFactory& nodes, Var* var) {
    VarExpr* read = nodes.varExpr(var);
    return hasPointerType(var) ? static_cast<Expr*>(nodes.derefExpr(read)) : read;
}

AbstractCallExpr* FcnLoweringContext::buildConceptualCall(NodeFactory& nodes, Fcn* fcn, Fcn* callee,
                                                          const std::vector<Var*>& missing) const {
    if (callee->numInputs() > fcn->numInputs()) {
        return nullptr;
    }
    std::vector<Expr*> inputs;
    for (int i = 0; i < callee->numInputs(); ++i) {
        inputs.push_back(nodes.varExpr(fcn->inputs()[static_cast<std::size_t>(i)]));
    }
    if (callee->numOutputs() < 2) {
        CallExprBuilder builder(m_pool, &nodes);
        builder.setCallee(callee);
        for (Expr* input : inputs) {
            builder.addInput(input);
        }
        return builder.create();
    }
    std::vector<Expr*> outputs;
    if (fcn->numInputs() == callee->numInputs()) {
        for (int k = 0; k < fcn->numOutputs(); ++k) {
            Var* place = passesOutputByRef(fcn, k)
                             ? fcn->inputs()[fcn->getRefParamMap()[static_cast<std::size_t>(k)]]
                             : fcn->outputs()[static_cast<std::size_t>(k)];
            outputs.push_back(outputPlace(nodes, place));
        }
    } else {
        for (int i = callee->numInputs(); i < fcn->numInputs(); ++i) {
            outputs.push_back(outputPlace(nodes, fcn->inputs()[static_cast<std::size_t>(i)]));
        }
    }
    for (Var* var : missing) {
        if (static_cast<int>(outputs.size()) >= callee->numOutputs()) {
            break;
        }
        outputs.push_back(outputPlace(nodes, var));
    }
    if (static_cast<int>(outputs.size()) != callee->numOutputs()) {
        return nullptr;
    }
    MultiOutputCallExprBuilder builder(m_pool, &nodes);
    builder.setCalleeExpr(nodes.fcnExpr(callee));
    for (Expr* input : inputs) {
        builder.addInput(input);
    }
    for (Expr* output : outputs) {
        builder.addOutput(output);
    }
    return builder.create();
}

ExprStmt* FcnLoweringContext::buildConceptualStmt(NodeFactory& nodes, Fcn* fcn, Fcn* callee,
                                                  AbstractCallExpr* call,
                                                  const std::vector<Var*>& missing) const {
    Expr* root = call;
    if (callee->numOutputs() == 1 && !passesOutputByRef(fcn, 0)) {
        Expr* lhs = nullptr;
        if (fcn->numOutputs() > 0) {
            lhs = nodes.varExpr(fcn->outputs()[0]);
        } else if (!missing.empty()) {
            lhs = outputPlace(nodes, missing.front());
        } else if (fcn->numInputs() > callee->numInputs()) {
            // The output was moved into F's first input beyond the template's.
            lhs = outputPlace(nodes, fcn->inputs()[static_cast<std::size_t>(callee->numInputs())]);
        }
        assertHolds(lhs != nullptr, "missingOutputVarList.size() > 0", __LINE__);
        Type* type = call->type();
        root = nodes.assignExpr(lhs, call, type);
        root->derivedFrom(call);
    }
    ExprStmt* stmt = nodes.exprStmt(root);
    nodes.cfg()->markDirty();
    return stmt;
}

bool FcnLoweringContext::inPlacePairsAgree(const Fcn* fcn, const Fcn* templateFcn,
                                           const VekEntry* entry) const {
    if (!fcn->isMoxFcnInPlace()) {
        return true;
    }
    std::map<int, int> pairs;
    entry->getInPlaceImplInfo(&pairs);
    const std::vector<int>& refMap = fcn->getRefParamMap();
    for (const auto& [input, output] : pairs) {
        const bool agrees =
            output >= 0 && output < static_cast<int>(refMap.size()) &&
            refMap[static_cast<std::size_t>(output)] == input && input >= 0 &&
            input < fcn->numInputs() && output < templateFcn->numOutputs() &&
            sameName(fcn->inputs()[static_cast<std::size_t>(input)]->name(),
                     templateFcn->outputs()[static_cast<std::size_t>(output)]->name()) &&
            hasPointerType(fcn->inputs()[static_cast<std::size_t>(input)]);
        if (!agrees) {
            return false;
        }
    }
    return true;
}

// --- Lookups and records ------------------------------------------------------------

void FcnLoweringContext::lookUp(CoreVekFacade& facade, AbstractCallExpr* call, Fcn* callee) {
    m_current = nullptr;
    m_currentQuery = nullptr;
    if (outputsMovedToInputs(callee)) {
        return;
    }
    const Fcn* templateFcn = TagMoxLookup::getTemplateFcn(callee);
    const char* key = templateFcn != nullptr && templateFcn->name() != nullptr ? templateFcn->name()
                                                                               : callee->name();
    // The caller gives the callee its own name back.
    callee->setName(key);
    if (key != nullptr && key[0] != '\0' && facade.keyIsReplaceable(key)) {
        m_current = findEntryRecord(facade, call, callee);
    }
}

LoweredEntryRecord* FcnLoweringContext::findEntryRecord(CoreVekFacade& facade,
                                                        AbstractCallExpr* call, Fcn* callee) {
    if (callee->scope() != cg_c_vek(m_ctx) && !IntrinsicFcn::isa(callee) &&
        !LibraryFcn::isa(callee) && !callee->allowMoxLookup() &&
        gLoweringMode != VEK_LOWER_MATRIX_WRAPPER) {
        return nullptr;
    }
    Fcn* aFcn = callee;
    assertHolds(aFcn != 0, "aFcn != 0", __LINE__);
    VekEntry* query = nullptr;
    VekEntry* entry =
        facade.doVekLookup(call, gLoweringMode == VEK_LOWER_MATRIX_WRAPPER, gLookupMode, &query);
    m_currentQuery = query;
    if (entry == nullptr || entry->isCustomization()) {
        return nullptr;
    }
    if (LoweredEntryRecord* existing = m_cache.find(entry)) {
        return existing;
    }
    assertHolds(entry != nullptr, "entry->valid()", __LINE__);
    LoweredEntryRecord fresh;
    fresh.conceptualFcn = callee;
    fresh.entry = entry;
    fresh.queryEntry = query;
    if (entry->getSideEffects()) {
        EffectTools::lowerClassicFcnLevel(callee, 1);
    } else {
        EffectTools::markAllEffects(callee, 1);
    }
    if (!entry->getAcceptExprInput()) {
        callee->setFoldingSuppressed(true);
    }
    findHeaderName(fresh);
    return m_cache.add(fresh);
}

void FcnLoweringContext::findHeaderName(LoweredEntryRecord& record) const {
    if (record.headerName != nullptr || !record.entry->isC()) {
        return;
    }
    VekControl* control = ZMK_CORE::VekTools::getVekControl(m_ctx);
    std::set<std::string> headers;
    static_cast<const ZMK_CORE::VekCEntry*>(record.entry)
        ->getHeaders(&headers, control != nullptr && control->getInlineUtil());
    if (!headers.empty()) {
        record.headerName = cg_string_create(m_ctx, headers.begin()->c_str());
    }
}

Fcn* FcnLoweringContext::implementationFcn(CoreVekFacade& facade, LoweredEntryRecord* record) {
    if (record->implFcn == nullptr && !record->entry->isCustomization()) {
        if (Fcn* implFcn = facade.getImplementationFcn(record->entry, cg_c_vek_impl(m_ctx))) {
            implFcn->setIsImported(true);
            record->implFcn = implFcn;
        }
    }
    return record->implFcn;
}

void FcnLoweringContext::recordUse(Fcn* targetFcn) {
    if (m_usage == nullptr) {
        return;
    }
    Const* fcnConst = cg_const(targetFcn);
    const char* keyword = targetFcn->name();
    const char* header = nullptr;
    if (m_current != nullptr) {
        // An entry found by an uncounted lookup lists its headers only once
        // its hit is counted.
        findHeaderName(*m_current);
        header = m_current->headerName;
    }
    if (m_currentFcn != nullptr && m_usage->fcn_is_shared(cg_const(m_currentFcn))) {
        m_usage->register_used_fcn(keyword, fcnConst, cg_const(m_currentFcn), header);
    } else {
        m_usage->register_used_fcn(keyword, fcnConst, header);
    }
}

} // namespace

IdLinkedList<Fcn*>* collectScopeFunctions(Scope* scope, MemPool* pool) {
    auto* list = pool->make<IdLinkedList<Fcn*>>(pool);
    for (CG_Obj* symbol = scope->firstSymbol(); symbol != nullptr;
         symbol = scope->nextSymbol(symbol)) {
        const Const* value = Const::cast(symbol);
        if (value != nullptr && cg_const_is_function(value)) {
            list->append(Fcn::cast(symbol));
        }
    }
    return list;
}

void cg_transform_target_fcns(Scope* scope, MemPool* pool, const char* name, bool replace,
                              VekFcnLoweringMode mode, TargetFcnsUsage* usage) {
    if (mode == VEK_LOWER_ALL) {
        cg_transform_memset_to_zero(scope, pool, usage);
    }
    ScopedProfileRecord profile(kProfileName, kSourcePath, __LINE__);
    FcnLoweringContext context(scope, pool, name, replace, mode, usage);
    context.run();
}

void cg_mox_transform_memset(Scope* scope, MemPool* pool) {
    VekFacade::ScopedMoxFlagsSetter flags(scope, 2);
    cg_transform_target_fcns(scope, pool, nullptr, true, VEK_LOWER_ALL, nullptr);
}

} // namespace lowering
} // namespace CG
