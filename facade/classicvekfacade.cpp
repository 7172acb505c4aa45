/*
 * Answers whether operators, sum blocks and named calls of a classic control flow graph have a
 * replacement, and builds the replacing node if they do. A request is turned into a query entry,
 * looked up through the control held in the shared State, and a hit goes to buildReplacementNode.
 * Operators pass through intrinsicOfOp first, since an operator without a key cannot be looked up.
 * The control can be null, in which case lookups report no replacement. isNonReplaceable gives
 * useful answers only after computeSetOfNonReplacableOperationNodes has run.
 */
#include "facade/classicvekfacade.h"
#include "base/vekassert.h"
#include "facade/classicvekfacadeassert.h"

#include "base/vekcontrol.h"
#include "base/vekentryaddminusinfo.h"
#include "base/vekfeatureswitches.h"
#include "base/vekmisstracing.h"
#include "vek_utils/sumblkclassifier.h"
#include "vek_utils/vektools.h"

#include <ondo_vek/base/vekentry.h>

#include <ondo/algorithmvekinfo.h>
#include <ondo/cfg.h>
#include <ondo/classicnode.h>
#include <ondo/classicnodefactory.h>
#include <ondo/ctx.h>
#include <ondo/expr.h>
#include <ondo/fcn.h>
#include <ondo/features.h>
#include <ondo/mempool.h>
#include <ondo/var.h>
#include <tv_services/tvfeature.h>

#include <unordered_set>

namespace CG {

using classicvekfacade::kAssertPath;
using classicvekfacade::kSourcePath;
using ZMK_CORE::VekControl;
using ZMK_CORE::VekEntry;
using ZMK_CORE::VekTools;

// Holds what the facade works with. The graph, pool, function and control are plain pointers that
// State does not delete, so they must outlive their use here.
struct ClassicVekFacade::State {
    Cfg* cfg = nullptr;
    MemPool* pool = nullptr;
    // Null until computeSetOfNonReplacableOperationNodes runs.
    std::unique_ptr<std::unordered_set<const Node*>> nonReplaceable;
    Fcn* currentFunction = nullptr;
    VekControl* control = nullptr;
    ConstVarCache constVars;
};

namespace classicvekfacade {

// Each CLASSIC_OP line of the included table becomes one case, so listing the same code twice does
// not compile. A code that is not in the table gives an empty intrinsic, which callers detect with
// isNone.
VekFacade::Intrinsic intrinsicOfOp(OP::Code op) {
    switch (op) {
#define CLASSIC_OP(code, intrinsic)                                                                \
    case OP::code:                                                                                 \
        return VekFacade::Intrinsic(intrinsic);
#include "facade/classicvekops.def"
#undef CLASSIC_OP
    default:
        return VekFacade::Intrinsic();
    }
}

bool isSumOp(OP::Code op) {
    return op == OP::ADD || op == OP::MINUS || op == OP::ADD_FIXPT || op == OP::MINUS_FIXPT;
}

} // namespace classicvekfacade

namespace {

using classicvekfacade::intrinsicOfOp;

// The variable a data object stands for: itself, or the one a read,
// conversion or reinterpretation of it reaches.
Var* varBehind(CG_Obj* object) {
    // Follows the first input at each step: a CAST of a DEREF of x reaches x in the third round.
    // The bound ends the walk on very long or circular chains; with 64 rounds, at most 63 nodes
    // may stand before the variable.
    for (int depth = 0; object != nullptr && depth < 64; ++depth) {
        if (Var* var = Var::cast(object)) {
            return var;
        }
        ClassicNode* node = ClassicNode::cast(object);
        if (node == nullptr || node->numInDataClassic() < 1) {
            return nullptr;
        }
        switch (node->def().code()) {
        case OP::DEREF:
        case OP::CAST:
        case OP::CAST_FIXPT:
        case OP::STRIP:
            object = node->inDataClassic(0);
            break;
        // Any other operation computes a new value, so no single variable stands for the result.
        default:
            return nullptr;
        }
    }
    return nullptr;
}

} // namespace

// The initializers run before the assertions in the body, which is why the context is read behind
// a null check of its own.
ClassicVekFacade::ClassicVekFacade(Cfg* aCfg, MemPool* pool)
    : m_state(std::make_shared<State>()), m_ctx(aCfg != nullptr ? aCfg->ctx() : nullptr) {
    VEK_ASSERT(aCfg != 0, "cfg() != 0");
    VEK_ASSERT(m_ctx != 0, "ctx() != 0");
    m_state->cfg = aCfg;
    // Without a pool from the caller, the context's pool is used.
    m_state->pool = pool != nullptr ? pool : m_ctx->pool();
    m_state->currentFunction = aCfg->fcn();
    m_state->control = VekTools::getVekControl(m_ctx);
}

ClassicVekFacade::~ClassicVekFacade() = default;

CG_Ctx* ClassicVekFacade::getCGCtx() const {
    return m_ctx;
}

Cfg* ClassicVekFacade::cfg() const {
    return m_state->cfg;
}

MemPool* ClassicVekFacade::pool() const {
    return m_state->pool;
}

VekControl* ClassicVekFacade::getVekControl() const {
    return m_state->control;
}

Fcn* ClassicVekFacade::currentFunction() const {
    return m_state->currentFunction;
}

// Until the set has been computed, every node counts as replaceable.
bool ClassicVekFacade::isNonReplaceable(const Node* node) const {
    const auto& set = m_state->nonReplaceable;
    return set != nullptr && set->count(node) != 0;
}

const ClassicVekFacade::ConstVarCache& ClassicVekFacade::constVarCache() const {
    return m_state->constVars;
}

ClassicVekFacade::ConstVarCache& ClassicVekFacade::constVars() {
    return m_state->constVars;
}

// Changes only the recorded function; the graph returned by cfg stays the one given to the
// constructor.
void ClassicVekFacade::setCurrentFunction(Fcn* fcn) {
    m_state->currentFunction = fcn;
}

// --- Replaceability ----------------------------------------------------------------------

bool ClassicVekFacade::opIsReplaceable(CG_Ctx* aCtx, OP::Code op) {
    VekControl* control = VekTools::getVekControl(aCtx);
    if (control == nullptr) {
        return false;
    }
    const VekFacade::Intrinsic key = intrinsicOfOp(op);
    // Tracing records misses of every code that has a replacement rule; a
    // code without one could never be looked up.
    if (ZMK_CORE::isMissTracingOn()) {
        return !key.isNone();
    }
    if (key.isNone()) {
        // Outside tracing, these two operators are expected to have a key, so a missing one points
        // to the operator table.
        VEK_ASSERT(op != OP::MATRIX_TRANSPOSE, "curOp != CG_NODEDEF_MATRIX_TRANSPOSE");
        VEK_ASSERT(op != OP::COMPLEX_CONJUGATE, "curOp != CG_NODEDEF_CONJUGATE");
        return false;
    }
    // With tracing off, a key counts only if something is registered under it, which saves
    // building a query that could not hit.
    return control->keyNameIsRegistered(key);
}

bool ClassicVekFacade::opIsReplaceable(OP::Code op) const {
    return opIsReplaceable(m_ctx, op);
}

// Dereferences the control without a check and does not accept an operator without a key, so
// callers test both beforehand. The callers here release the returned query with freeReference.
VekEntry* ClassicVekFacade::createOperatorQuery(OP::Code op, TypeList* inTypes, TypeList* outTypes,
                                                fxpModeRounding_tag rounding,
                                                OverflowMode overflow) {
    const VekFacade::Intrinsic key = intrinsicOfOp(op);
    if (key.isNone()) {
        CG_UNREACHABLE_AT(kSourcePath);
    }
    return m_state->control->createVekOpEntry(key, inTypes, outTypes, overflow, {rounding}, nullptr,
                                              nullptr);
}

bool ClassicVekFacade::opReplacementExists(OP::Code op, TypeList* inTypes, TypeList* outTypes,
                                           fxpModeRounding_tag rounding, OverflowMode overflow) {
    if (m_state->control == nullptr || !opIsReplaceable(op)) {
        return false;
    }
    VekEntry* query = createOperatorQuery(op, inTypes, outTypes, rounding, overflow);
    if (query == nullptr) {
        return false;
    }
    const bool found = m_state->control->hasImplementation(query);
    // The query served only for this lookup, so its reference is given back before the answer is
    // returned.
    query->freeReference();
    return found;
}

// Marks the arithmetic nodes that feed a matrix subscript, directly or through other nodes. In A[i
// + 1] the ADD is marked. The set is a snapshot: nodes created later are missing until this runs
// again.
void ClassicVekFacade::computeSetOfNonReplacableOperationNodes() {
    VEK_ASSERT(cfg() != 0, "cfg() != 0");
    VEK_ASSERT(getCGCtx() != 0, "ctx() != 0");
    if (m_state->control == nullptr) {
        return;
    }
    auto set = std::make_unique<std::unordered_set<const Node*>>();
    std::unordered_set<const Node*> visited;
    std::vector<ClassicNode*> pending;
    for (Node* root : m_state->cfg->nodes()) {
        ClassicNode* node = ClassicNode::cast(root);
        if (node == nullptr ||
            (node->def().code() != OP::MATRIX_SUB && node->def().code() != OP::MATRIX_SUB_PTR)) {
            continue;
        }
        pending.push_back(node);
        while (!pending.empty()) {
            ClassicNode* current = pending.back();
            pending.pop_back();
            // The visited set is shared by all roots, so a subexpression used by several
            // subscripts is walked once. It also ends the walk if the inputs form a cycle.
            if (!visited.insert(current).second) {
                continue;
            }
            // Inputs in order, depth first.
            for (int i = current->numInDataClassic() - 1; i >= 0; --i) {
                CG_Obj* input = current->inDataClassic(i);
                VEK_ASSERT(input != 0, "inObj != 0");
                if (ClassicNode* operand = ClassicNode::cast(input)) {
                    if (ZMK_CORE::VekTools::isArithmeticOp(operand->def().code())) {
                        set->insert(operand);
                    }
                    pending.push_back(operand);
                }
            }
        }
    }
    // The finished set replaces the earlier one in a single step; results of a previous run are
    // not merged in.
    m_state->nonReplaceable = std::move(set);
}

// --- Sum blocks -----------------------------------------------------------------------

VekEntry* ClassicVekFacade::getSumBlkReplEntry(bool isAdd, TypeList* inTypes, Type* accumType,
                                               TypeList* outTypes, fxpModeRounding_tag rounding,
                                               OverflowMode overflow, ObjList* inData,
                                               CG_Obj* outObj) {
    VekControl* control = m_state->control;
    if (control == nullptr) {
        return nullptr;
    }
    const OP::Code op = isAdd ? OP::ADD : OP::MINUS;
    if (!opIsReplaceable(op)) {
        return nullptr;
    }
    VEK_ASSERT(inTypes != 0 && inTypes->size() == 2, "inTypes->size() == 2");
    VEK_ASSERT(outTypes != 0 && outTypes->size() == 1, "outTypes->size() == 1");
    VekEntry* query = nullptr;
    // The classifier looks at the accumulator between the inputs and the output. With the feature
    // off or the legacy switch on, a plain operator query is made from the types alone.
    if (TVFEAT_MoxAlgoClassification->value() == 1 && !TVFEAT_LegacyVEKSumBlock->isOn()) {
        SumBlkClassifier classifier(
            isAdd, (*inTypes)[0], (*inTypes)[1], accumType, (*outTypes)[0], rounding,
            overflow == OVERFLOW_SATURATE ? FXP_OVERFLOW_SATURATE : FXP_OVERFLOW_WRAP,
            control->requiresCAOSearch(), control->requiresCBOSearch());
        int32_t code = classifier.classify();
        if (!AlgoClassifierAdapter::acceptClassification(code,
                                                         control->getTargetCharacteristics())) {
            // A classification that is not accepted ends the search before any query is made.
            return nullptr;
        }
        // Accepted codes lie between 0 and 4; a value such as 5 must not reach the query below.
        if (code < 0 || code > 4) {
            CG_UNREACHABLE_AT(kSourcePath);
        }
        AlgorithmVekInfoAddMinus info(code);
        // The overflow and rounding modes come from the classifier, not from the caller's
        // arguments, because the classifier may settle on other modes for the block.
        query = control->createVekOpEntry(intrinsicOfOp(op), inTypes, outTypes,
                                          classifier.getResultOverflowMode(),
                                          classifier.getResultRoundingModes(), &info, nullptr);
        if (query != nullptr) {
            if (auto* addMinus =
                    dynamic_cast<ZMK_CORE::VekEntryAddMinusInfo*>(query->getEntryInfo())) {
                // The reasons why each cast placement failed travel with the query. Entry info of
                // another type fails the dynamic_cast and is left unchanged.
                addMinus->setCastAfterOpFailCode(
                    static_cast<int32_t>(classifier.getFailCode(AlgoClassifierAdapter::KIND_CAO)));
                addMinus->setCastBeforeOpFailCode(
                    static_cast<int32_t>(classifier.getFailCode(AlgoClassifierAdapter::KIND_CBO)));
            }
        }
    } else {
        query = createOperatorQuery(op, inTypes, outTypes, rounding, overflow);
    }
    if (query == nullptr) {
        return nullptr;
    }
    if (inData != nullptr) {
        // The expression is attached before the lookup, so that it is available while hits and
        // misses are recorded.
        query->setCGExpr(createSumBlkExpr(isAdd, inData, outObj));
    }
    VekEntry* hit = control->getImplementation(query, MoxLookupMode::Normal);
    query->freeReference();
    return hit;
}

Node* ClassicVekFacade::getSumBlkReplacementNode(bool isAdd, TypeList* inTypes, ObjList* inData,
                                                 Type* accumType, TypeList* outTypes,
                                                 fxpModeRounding_tag rounding,
                                                 OverflowMode overflow, int* outputIndex,
                                                 CG_Obj* outObj) {
    // Searches first and builds only on a hit. The accumulator's type and modes go along to
    // buildReplacementNode, so the type is required from here on.
    VekEntry* entry =
        getSumBlkReplEntry(isAdd, inTypes, accumType, outTypes, rounding, overflow, inData, outObj);
    if (entry == nullptr) {
        return nullptr;
    }
    VEK_ASSERT(accumType != 0, "accumType!= 0");
    Accumulator accumulator;
    accumulator.type = accumType;
    accumulator.rounding = rounding;
    accumulator.overflow = overflow;
    return buildReplacementNode(entry, inTypes, inData, outTypes, outputIndex, outObj,
                                &accumulator);
}

// Takes an entry that the caller has already found, so no lookup happens and no accumulator is
// passed on. The expression and the hit location are recorded only if input data is given.
Node* ClassicVekFacade::getSumBlkReplacementNode(bool isAdd, VekEntry& entry, TypeList* inTypes,
                                                 ObjList* inData, TypeList* outTypes,
                                                 int* outputIndex, CG_Obj* outObj) {
    VEK_ASSERT(m_state->control != 0, "vek()!=0");
    if (inData != nullptr) {
        entry.setCGExpr(createSumBlkExpr(isAdd, inData, outObj));
        if (m_state->control->getOptions().recordHitSourceLocations) {
            entry.recordHitSourceLocation();
        }
    }
    return buildReplacementNode(&entry, inTypes, inData, outTypes, outputIndex, outObj, nullptr);
}

Expr* ClassicVekFacade::createSumBlkExpr(bool isAdd, ObjList* inData, CG_Obj* outObj) {
    VEK_ASSERT(inData != 0 && inData->size() == 2, "inData.size() == 2");
    // Off the chain: it stands for the block in hit and miss records only,
    // and compaction drops it.
    ClassicNodeFactory nodes(m_state->cfg);
    CG_Obj* operands[2] = {nullptr, nullptr};
    Type* type = nullptr;
    // An operand with no variable behind it stays null. The type comes from the first operand that
    // has one, and the output's type overrides it: with int8 and int16 inputs and an int32 output
    // the sum is int32.
    for (std::size_t i = 0; i < 2; ++i) {
        if (Var* var = varBehind((*inData)[i])) {
            operands[i] = var;
            type = type != nullptr ? type : var->type();
        }
    }
    Var* output = varBehind(outObj);
    if (output != nullptr) {
        type = output->type();
    }
    ClassicNode* sum = nodes.binary(isAdd ? OP::ADD : OP::MINUS, operands[0], operands[1], type);
    if (output != nullptr) {
        nodes.assign(output, sum);
    }
    // Marks the graph as changed, since the sum and perhaps an assignment were just added to it.
    m_state->cfg->markDirty();
    return sum;
}

// --- Named calls ---------------------------------------------------------------------------

Node* ClassicVekFacade::getFcnReplacementNode(const char* name, TypeList* inTypes,
                                              TypeList* dworkTypes, ObjList* inData,
                                              TypeList* outTypes, int* outputIndex,
                                              CG_Obj* outObj) {
    VekControl* control = m_state->control;
    if (control == nullptr) {
        return nullptr;
    }
    const VekFacade::Intrinsic key = VekControl::vekIntrinsicFromString(name);
    // The lookup uses the input types only; work data types do not affect whether a call matches.
    VekEntry* query = control->createVekFcnEntry(key, name, inTypes, outTypes, nullptr, nullptr);
    if (query == nullptr) {
        return nullptr;
    }
    VekEntry* hit = control->getImplementation(query, MoxLookupMode::Normal);
    if (hit == nullptr) {
        query->freeReference();
        return nullptr;
    }
    // The wiring sees the work data after the inputs.
    TypeList all(m_state->pool);
    // With two inputs and one work datum the list holds the inputs at 0 and 1 and the work datum
    // at 2. Either list may be null and then adds nothing.
    if (inTypes != nullptr) {
        for (Type* type : *inTypes) {
            all.push_back(type);
        }
    }
    if (dworkTypes != nullptr) {
        for (Type* type : *dworkTypes) {
            all.push_back(type);
        }
    }
    Node* node = buildReplacementNode(hit, &all, inData, outTypes, outputIndex, outObj, nullptr);
    // The query is kept until the node is built. Each path after its creation releases it exactly
    // once.
    query->freeReference();
    return node;
}

// --- Usage ----------------------------------------------------------------------------------

void ClassicVekFacade::increaseUsageCount(VekEntry* entry) {
    if (m_state->control != nullptr) {
        m_state->control->increaseUsageCount(entry);
    }
}

// Returns null when there is no control, so callers must be ready for that.
const char* ClassicVekFacade::getCurrentHWDevice() const {
    return m_state->control != nullptr ? m_state->control->getCurrentHWDevice() : nullptr;
}

} // namespace CG
