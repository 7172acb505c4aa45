#include "xform/moxaddminusopsearcher.h"

#include "base/targetcharacteristics.h"
#include "base/vekcontrol.h"
#include "facade/corevekfacade.h"
#include "vek_utils/vektools.h"
#include "xform/addminusclassifieradapter.h"

#include <ondo/ctx.h>
#include <ondo/expr.h>
#include <ondo/features.h>
#include <ondo/type.h>

namespace CG {

using ZMK_CORE::VekTools;

MOXAddMinusOpSearcher::MOXAddMinusOpSearcher(CoreVekFacade* facade, CG_Ctx* ctx)
    : MOXOpPatternSearcher(facade, ctx), m_cache(facade, ctx) {}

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
    if (CallExpr::isa(m_candidate)) {
        intrinsic = VekTools::intrinsicFromOp(m_candidate->op(), m_matrix).value();
    }
    return facade()->exprIsReplaceable(m_candidate, VekFacade::Intrinsic(intrinsic));
}

bool MOXAddMinusOpSearcher::acceptClassification(int32_t& code,
                                                 const ZMK_CORE::VekControl* control) {
    return AlgoClassifierAdapter::acceptClassification(
        code, control != nullptr ? control->getTargetCharacteristics() : nullptr);
}

Expr* MOXAddMinusOpSearcher::replace(std::vector<Stmt*>* stmts) {
    if (!isAddMinus()) {
        return nullptr;
    }
    Run run;
    const bool classification = TVFEAT_MoxAlgoClassification->isOn();
    if (!classification) {
        return facade()->swap(m_candidate, cg_c_vek_impl(ctx()), stmts);
    }
    AddMinusClassifierAdapter adapter(m_candidate, m_caoSearch, m_cboSearch);
    while (adapter.hasNextGroup()) {
        adapter.nextGroup();
        if (run.threshold >= static_cast<int64_t>(adapter.getGroupCastCount())) {
            break;
        }
        run.entry = tryGroup(adapter);
        if (run.entry != nullptr) {
            break;
        }
    }
    if (run.entry == nullptr) {
        return nullptr;
    }
    rewriteByGroup(adapter);
    return facade()->doReplacement(m_candidate, run.entry, cg_c_vek_impl(ctx()), stmts);
}

// --- Match ---------------------------------------------------------------------------

bool MOXAddMinusOpSearcher::isAddMinus() const {
    const OP::Code op = m_candidate->op();
    return op == OP::ADD || op == OP::MINUS || op == OP::ADD_FIXPT || op == OP::MINUS_FIXPT;
}

ZMK_CORE::VekEntry* MOXAddMinusOpSearcher::tryGroup(AddMinusClassifierAdapter& adapter) {
    int32_t code = adapter.classify();
    if (!acceptClassification(code, facade()->getVekControl())) {
        return nullptr;
    }
    const std::vector<fxpModeRounding_tag> roundings = adapter.getResultRoundingModes();
    return m_cache.lookup(
        m_intrinsic, m_candidate, adapter.getResultInputType(0), adapter.getResultInputType(1),
        adapter.getResultOutputType(), adapter.getResultOverflowMode(),
        std::vector<fxpModeRounding>(roundings.begin(), roundings.end()), code,
        adapter.getFailCode(AlgoClassifierAdapter::KIND_CAO),
        adapter.getFailCode(AlgoClassifierAdapter::KIND_CBO), MoxLookupMode::Normal);
}

// --- Rewrite -------------------------------------------------------------------------

void MOXAddMinusOpSearcher::rewriteByGroup(AddMinusClassifierAdapter& adapter) {
    for (int i = 0; i < 2; ++i) {
        Expr* groupInput = Expr::cast(adapter.getGroupInput(i));
        Expr* own = m_candidate->inData(i);
        if (groupInput != nullptr && own != groupInput) {
            VekTools::replaceExpr(own, VekTools::reinterpretExprAsType(
                                           groupInput->clone(), adapter.getResultInputType(i)));
        }
    }
    if (Expr* output = Expr::cast(adapter.getGroupOutput())) {
        VekTools::retypeAndReplace(m_candidate, output, adapter.getResultOutputType());
    }
    m_candidate->setOverflowMode(adapter.getResultOverflowMode());
    const std::vector<fxpModeRounding_tag> roundings = adapter.getResultRoundingModes();
    if (!roundings.empty()) {
        m_candidate->setRndMode(static_cast<RoundingMode>(roundings.front()));
    }
}

} // namespace CG
