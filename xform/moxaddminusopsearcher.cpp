#include "xform/moxaddminusopsearcher.h"

#include "base/targetcharacteristics.h"
#include "base/vekcontrol.h"
#include "facade/corevekfacade.h"
#include "vek_utils/sumblkclassifier.h"
#include "vek_utils/vektools.h"
#include "xform/addminuscallanalyzer.h"
#include "xform/addminusclassifieradapter.h"
#include "xform/addminusstoredintop.h"

#include <ondo/ctx.h>
#include <ondo/expr.h>
#include <ondo/fcn.h>
#include <ondo/features.h>
#include <ondo/moxtags.h>
#include <ondo/type.h>

namespace CG {

using ZMK_CORE::VekTools;

namespace {

bool isCast(const Node* node) {
    return node->op() == OP::CAST || node->op() == OP::CAST_FIXPT;
}

// The casts on the way from `from` down to `to` (`to` not counted).
int64_t castsDownTo(Node* from, const Node* to) {
    int64_t casts = 0;
    for (Node* n = from; n != nullptr && n != to; n = n->numInData() > 0 ? n->inData(0) : nullptr) {
        casts += isCast(n) ? 1 : 0;
    }
    return casts;
}

// The casts on the way from above `from` up to `to` (`to` counted).
int64_t castsUpTo(const Node* from, Node* to) {
    int64_t casts = 0;
    for (Node* n = from->outData(); n != nullptr; n = n->outData()) {
        casts += isCast(n) ? 1 : 0;
        if (n == to) {
            break;
        }
    }
    return casts;
}

bool isScaledDouble(const Type* type) {
    const FixptType* fixpt = FixptType::cast(VekTools::numericBaseType(type));
    return fixpt != nullptr && fixpt->isScaledDouble();
}

Node* skipStripsDown(Node* node) {
    while (node != nullptr && node->op() == OP::STRIP && node->numInData() > 0) {
        node = node->inData(0);
    }
    return node;
}

Node* skipStripsUp(Node* node) {
    while (node != nullptr && node->op() == OP::STRIP) {
        node = node->outData();
    }
    return node;
}

std::vector<fxpModeRounding> asRoundings(const std::vector<fxpModeRounding_tag>& modes) {
    return std::vector<fxpModeRounding>(modes.begin(), modes.end());
}

} // namespace

MOXAddMinusOpSearcher::MOXAddMinusOpSearcher(CoreVekFacade* facade, CG_Ctx* ctx)
    : MOXOpPatternSearcher(facade, ctx), m_integerTypes{typeFactory().integerType(8, true),
                                                        typeFactory().integerType(8, false),
                                                        typeFactory().integerType(16, true),
                                                        typeFactory().integerType(16, false),
                                                        typeFactory().integerType(32, true),
                                                        typeFactory().integerType(32, false)},
      m_storedIntReplacement(TVFEAT_MoxAddStoredIntRepl->isOn()), m_cache(facade, ctx) {}

MOXAddMinusOpSearcher::~MOXAddMinusOpSearcher() = default;

void MOXAddMinusOpSearcher::setExpr(Expr* candidate) {
    if (ZMK_CORE::VekControl* control = facade()->getVekControl()) {
        m_caoSearch = control->requiresCAOSearch();
        m_cboSearch = control->requiresCBOSearch();
    }
    MOXOpPatternSearcher::setExpr(candidate);
    m_matrix = candidate != nullptr && MatrixType::isa(candidate->type());
    m_intrinsic =
        candidate != nullptr ? VekTools::intrinsicFromOp(candidate->op(), m_matrix).value() : 0;
}

bool MOXAddMinusOpSearcher::isCandidate() {
    int32_t intrinsic = 0;
    if (const CallExpr* call = CallExpr::cast(m_candidate)) {
        // An opaque add/minus stands for the operation it replaced.
        const TagMOXAddMinusOpaqueInfoWrapper* info =
            TagMOXAddMinusOpaqueInfoWrapper::getTag(call->calleeFcnOrNull());
        const OP::Code op = info != nullptr ? static_cast<OP::Code>(info->operation()) : call->op();
        intrinsic = VekTools::intrinsicFromOp(op, m_matrix).value();
    }
    return facade()->exprIsReplaceable(m_candidate, VekFacade::Intrinsic(intrinsic));
}

bool MOXAddMinusOpSearcher::acceptClassification(int32_t& code,
                                                 const ZMK_CORE::VekControl* control) {
    return AlgoClassifierAdapter::acceptClassification(
        code, control != nullptr ? control->getTargetCharacteristics() : nullptr);
}

Expr* MOXAddMinusOpSearcher::replace(std::vector<Stmt*>* stmts) {
    std::unique_ptr<AddMinusCallAnalyzer> analyzer;
    // Casts a hit must take to beat what was found before (-1: none).
    int64_t threshold = -1;
    if (m_candidate->op() == OP::OPAQUE_CALL) {
        if (!castsAroundCall()) {
            return nullptr;
        }
        analyzer = AddMinusCallAnalyzer::create(CallExpr::cast(m_candidate));
        if (!analyzer) {
            return nullptr;
        }
        m_candidate = analyzer->buildEquivalentExpr();
        m_intrinsic = VekTools::intrinsicFromOp(m_candidate->op(), m_matrix).value();
        threshold = analyzer->equivalentsBuilt();
    } else if (!isAddMinus()) {
        return nullptr;
    }
    const bool classification = TVFEAT_MoxAlgoClassification->isOn();
    AccumulatorRecord record;
    Hit accumulator;
    if (!m_matrix) {
        accumulator = tryAccumulatorTypes(threshold, record);
    }
    Hit hit;
    std::unique_ptr<AddMinusClassifierAdapter> adapter;
    if (classification) {
        adapter =
            std::make_unique<AddMinusClassifierAdapter>(m_candidate, m_caoSearch, m_cboSearch);
        hit = tryGroups(*adapter, threshold);
    }
    const bool byGroup = hit.entry != nullptr;
    if (!byGroup) {
        hit = std::move(accumulator);
    }
    if (hit.entry == nullptr) {
        if (analyzer) {
            m_candidate = analyzer->restoreOriginal();
            return nullptr;
        }
        return classification ? nullptr : facade()->swap(m_candidate, cg_c_vek_impl(ctx()), stmts);
    }
    if (analyzer) {
        analyzer->commit(facade()->getVekControl());
    }
    if (byGroup) {
        rewriteByGroup(*adapter);
    } else {
        rewriteByAccumulator(record, hit.entry);
    }
    if (hit.storedInt) {
        m_candidate = hit.storedInt->applyAlternative(m_candidate);
    }
    return facade()->doReplacement(m_candidate, hit.entry, cg_c_vek_impl(ctx()), stmts);
}

// --- Match ---------------------------------------------------------------------------

bool MOXAddMinusOpSearcher::isAddMinus() const {
    const OP::Code op = m_candidate->op();
    return op == OP::ADD || op == OP::MINUS || op == OP::ADD_FIXPT || op == OP::MINUS_FIXPT;
}

// Only a call with a cast below an input or above its result can take more
// casts than its own replacement did.
bool MOXAddMinusOpSearcher::castsAroundCall() const {
    const CallExpr* call = CallExpr::cast(m_candidate);
    if (call == nullptr) {
        return false;
    }
    for (int i = 0; i < call->numInputs(); ++i) {
        const Node* input = skipStripsDown(call->input(i));
        if (input != nullptr && isCast(input)) {
            return true;
        }
    }
    const Node* consumer = skipStripsUp(call->outData());
    return consumer != nullptr && isCast(consumer);
}

MOXAddMinusOpSearcher::Hit MOXAddMinusOpSearcher::tryAccumulatorTypes(int64_t& threshold,
                                                                      AccumulatorRecord& record) {
    const OP::Code op = m_candidate->op();
    const bool isAdd = op == OP::ADD || op == OP::ADD_FIXPT;
    for (Type* integer : m_integerTypes) {
        AccumulatorRecord found;
        Lookup lookup;
        int64_t casts = 0;
        if (!prepareAccumulator(integer, found, lookup, casts) || casts <= threshold) {
            continue;
        }
        SumBlkClassifier classifier(
            isAdd, lookup.inputs[0], lookup.inputs[1], m_candidate->type(), lookup.output,
            static_cast<fxpModeRounding_tag>(m_candidate->rndMode()),
            found.overflow == OVERFLOW_SATURATE ? FXP_OVERFLOW_SATURATE : FXP_OVERFLOW_WRAP,
            m_caoSearch, m_cboSearch);
        lookup.algorithm = classifier.classify();
        if (!acceptClassification(lookup.algorithm, facade()->getVekControl())) {
            continue;
        }
        found.overflow = classifier.getResultOverflowMode();
        found.roundings = classifier.getResultRoundingModes();
        lookup.overflow = found.overflow;
        lookup.roundings = asRoundings(found.roundings);
        lookup.caoFailCode = classifier.getFailCode(AlgoClassifierAdapter::KIND_CAO);
        lookup.cboFailCode = classifier.getFailCode(AlgoClassifierAdapter::KIND_CBO);
        Hit hit = lookUp(lookup, MoxLookupMode::NoEffect);
        if (hit.entry != nullptr) {
            threshold = casts;
            record = std::move(found);
            return hit;
        }
    }
    return Hit();
}

bool MOXAddMinusOpSearcher::prepareAccumulator(Type* integer, AccumulatorRecord& record,
                                               Lookup& lookup, int64_t& casts) const {
    OverflowMode overflow = m_candidate->overflowMode();
    fxpDataTypeProp properties;
    if (!AlgoClassifierAdapter::numericBaseProps(integer, properties)) {
        return false;
    }
    casts = 0;
    for (int i = 0; i < 2; ++i) {
        Node* input = m_candidate->inData(i);
        Node* found = VekTools::findCastToType(input, integer, true);
        if (found == nullptr || isScaledDouble(found->type())) {
            return false;
        }
        lookup.inputs[i] = found->type();
        record.inputs[i] = found;
        casts += castsDownTo(input, found);
    }
    Node* output = VekTools::findCastToType(m_candidate, integer, false);
    if (output == nullptr || isScaledDouble(output->type())) {
        return false;
    }
    record.output = output;
    lookup.output = output->type();
    if (output != m_candidate) {
        casts += castsUpTo(m_candidate, output);
        const Expr* consumer = Expr::cast(output);
        const bool saturates =
            m_candidate->overflowMode() == OVERFLOW_SATURATE ||
            (consumer != nullptr && consumer->overflowMode() == OVERFLOW_SATURATE);
        overflow = saturates ? OVERFLOW_SATURATE : OVERFLOW_WRAP;
    }
    record.overflow = overflow;
    return true;
}

// The groups that take more casts than the threshold, most casts first.
MOXAddMinusOpSearcher::Hit MOXAddMinusOpSearcher::tryGroups(AddMinusClassifierAdapter& adapter,
                                                            int64_t threshold) {
    while (adapter.hasNextGroup()) {
        adapter.nextGroup();
        if (threshold >= static_cast<int64_t>(adapter.getGroupCastCount())) {
            break;
        }
        Hit hit = tryGroup(adapter);
        if (hit.entry != nullptr) {
            return hit;
        }
    }
    return Hit();
}

MOXAddMinusOpSearcher::Hit MOXAddMinusOpSearcher::tryGroup(AddMinusClassifierAdapter& adapter) {
    Lookup lookup;
    lookup.algorithm = adapter.classify();
    if (!acceptClassification(lookup.algorithm, facade()->getVekControl())) {
        return Hit();
    }
    lookup.inputs[0] = adapter.getResultInputType(0);
    lookup.inputs[1] = adapter.getResultInputType(1);
    lookup.output = adapter.getResultOutputType();
    lookup.overflow = adapter.getResultOverflowMode();
    lookup.roundings = asRoundings(adapter.getResultRoundingModes());
    lookup.caoFailCode = adapter.getFailCode(AlgoClassifierAdapter::KIND_CAO);
    lookup.cboFailCode = adapter.getFailCode(AlgoClassifierAdapter::KIND_CBO);
    return lookUp(lookup, MoxLookupMode::Normal);
}

// The types as they are, then, where they find nothing, their stored integers.
MOXAddMinusOpSearcher::Hit MOXAddMinusOpSearcher::lookUp(const Lookup& lookup,
                                                         MoxLookupMode::Mode mode) {
    Hit hit;
    hit.entry = m_cache.lookup(m_intrinsic, m_candidate, lookup.inputs[0], lookup.inputs[1],
                               lookup.output, lookup.overflow, lookup.roundings, lookup.algorithm,
                               lookup.caoFailCode, lookup.cboFailCode, mode);
    if (hit.entry != nullptr || !m_storedIntReplacement) {
        return hit;
    }
    auto storedInt = std::make_unique<AddMinusStoredIntOp>(
        lookup.inputs[0], lookup.inputs[1], lookup.output, lookup.algorithm, lookup.overflow, ctx(),
        m_candidate->cfg());
    while (storedInt->hasNextAlternative()) {
        if (!storedInt->nextAlternative()) {
            continue;
        }
        Array<Type*> inputs(pool());
        Array<Type*> outputs(pool());
        OverflowMode overflow = OVERFLOW_WRAP;
        std::vector<fxpModeRounding> roundings;
        storedInt->getAlternative(&inputs, &outputs, overflow, roundings);
        hit.entry = m_cache.lookup(m_intrinsic, m_candidate, &inputs, &outputs, overflow, roundings,
                                   lookup.algorithm, lookup.caoFailCode, lookup.cboFailCode, mode);
        if (hit.entry != nullptr) {
            hit.storedInt = std::move(storedInt);
            return hit;
        }
    }
    return hit;
}

// --- Rewrite -------------------------------------------------------------------------

void MOXAddMinusOpSearcher::rewriteByGroup(AddMinusClassifierAdapter& adapter) {
    Node* const inputs[2] = {adapter.getGroupInput(0), adapter.getGroupInput(1)};
    Type* const inputTypes[2] = {adapter.getResultInputType(0), adapter.getResultInputType(1)};
    rewriteInputsAndOutput(inputs, inputTypes, adapter.getGroupOutput(),
                           adapter.getResultOutputType(), adapter.getResultOverflowMode(),
                           adapter.getResultRoundingModes());
}

void MOXAddMinusOpSearcher::rewriteByAccumulator(const AccumulatorRecord& record,
                                                 ZMK_CORE::VekEntry* entry) {
    // The lookup left no trace; the hit is recorded now that it is used.
    if (ZMK_CORE::VekControl* control = facade()->getVekControl()) {
        control->add2HitCache(entry);
    }
    Type* const inputTypes[2] = {record.inputs[0]->type(), record.inputs[1]->type()};
    rewriteInputsAndOutput(record.inputs, inputTypes, record.output, record.output->type(),
                           record.overflow, record.roundings);
}

void MOXAddMinusOpSearcher::rewriteInputsAndOutput(
    Node* const inputs[2], Type* const inputTypes[2], Node* output, Type* outputType,
    OverflowMode overflow, const std::vector<fxpModeRounding_tag>& roundings) {
    for (int i = 0; i < 2; ++i) {
        Expr* input = Expr::cast(inputs[i]);
        Expr* own = m_candidate->inData(i);
        if (input != nullptr && own != input) {
            VekTools::replaceExpr(own,
                                  VekTools::reinterpretExprAsType(input->clone(), inputTypes[i]));
        }
    }
    if (Expr* replaced = Expr::cast(output)) {
        VekTools::retypeAndReplace(m_candidate, replaced, outputType);
    }
    m_candidate->setOverflowMode(overflow);
    if (!roundings.empty()) {
        m_candidate->setRndMode(static_cast<RoundingMode>(roundings.front()));
    }
}

} // namespace CG
