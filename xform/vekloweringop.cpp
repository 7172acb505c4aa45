/*
 * Lowers one operator expression by running pattern searchers in an order fixed by the
 * expression's operation. reinitializeInNewFunction must run first for each function: it builds
 * the facade on that function's graph and the searchers that point to it. lower then has
 * getReplSearchers give the chosen searchers their candidates and runs them in turn. The searchers
 * are shared between calls and hold the candidate themselves, so a returned list is good only
 * until the next getReplSearchers call.
 */
#include "xform/vekloweringop.h"

#include "base/vekassert.h"
#include "facade/corevekfacade.h"
#include "vek_utils/moxreplexprflags.h"
#include "xform/moxaddminusopsearcher.h"
#include "xform/moxcast2muldivcombosearcher.h"
#include "xform/moxgenericopsearcher.h"
#include "xform/moxmuldivcombosearcher.h"
#include "xform/moxmuldivsearcher.h"
#include "xform/mulshrightcombosearcher.h"

#include <ondo/expr.h>
#include <ondo/fcn.h>
#include <ondo/scope.h>

namespace CG {

namespace {

constexpr const char* kAssertPath = "xform/vekloweringop";

// The operations lowerFixptOp accepts.
constexpr OP::Code kFixptOps[] = {OP::OPAQUE_CALL,
                                  OP::SHIFT_LEFT,
                                  OP::SHIFT_RIGHT,
                                  OP::SHIFT_RIGHT_LOGICAL,
                                  OP::SHIFT_RIGHT_ARITHMETIC,
                                  OP::ADD,
                                  OP::MINUS,
                                  OP::MULTIPLY,
                                  OP::DIVIDE,
                                  OP::CAST,
                                  OP::ADD_FIXPT,
                                  OP::MINUS_FIXPT,
                                  OP::MULTIPLY_FIXPT,
                                  OP::DIVIDE_FIXPT,
                                  OP::CAST_FIXPT};

} // namespace

// m_facade starts null, and lower asserts on that until reinitializeInNewFunction has run.
VekLoweringOp::VekLoweringOp(Scope* scope)
    : m_ctx(scope->ctx()), m_fixptOps(std::begin(kFixptOps), std::end(kFixptOps)) {}

VekLoweringOp::~VekLoweringOp() = default;

void VekLoweringOp::reinitializeInNewFunction(Fcn* fcn) {
    m_facade = std::make_shared<CoreVekFacade>(fcn->cfg(), nullptr);
    m_facade->setFlags(MoxReplExprFlags::kLoweredTypes);
    // Searchers keep the facade they were made with: never reuse them.
    m_searchers.clear();
    // Without a control the map stays empty and searcher() could find no key; lower tests the same
    // condition before it asks for the list.
    if (m_facade->getVekControl() == nullptr) {
        return;
    }
    CoreVekFacade* f = m_facade.get();
    m_searchers[ADD_MINUS] = std::make_shared<MOXAddMinusOpSearcher>(f, m_ctx);
    m_searchers[MUL_DIV] = std::make_shared<MOXMulDivSearcher>(f, m_ctx);
    m_searchers[MUL_DIV_COMBO] = std::make_shared<MOXMulDivComboSearcher>(f, m_ctx);
    m_searchers[CAST_2_MUL_DIV_COMBO] = std::make_shared<MOXCast2MulDivComboSearcher>(f, m_ctx);
    m_searchers[MUL_SHIFT_RIGHT_COMBO] = std::make_shared<MulShRightComboSearcher>(f, m_ctx);
    m_searchers[GENERIC] = std::make_shared<MOXGenericOpSearcher>(f, m_ctx);
}

bool VekLoweringOp::op_is_supported(OP::Code op) {
    // Refusals are remembered as well as approvals, and reinitializeInNewFunction leaves both sets
    // alone, so an answer got in one function also serves the next.
    if (m_unsupportedOps.count(op) != 0) {
        return false;
    }
    if (m_supportedOps.count(op) != 0) {
        return true;
    }
    const bool supported = m_facade != nullptr && m_facade->opIsReplaceable(op, false);
    (supported ? m_supportedOps : m_unsupportedOps).insert(op);
    return supported;
}

bool VekLoweringOp::exprIsReplaceable(Expr* expr) const {
    return m_facade != nullptr && m_facade->exprIsReplaceable(expr, VekFacade::Intrinsic());
}

MOXOpPatternSearcher* VekLoweringOp::searcher(SearcherKey key) const {
    auto itr = m_searchers.find(key);
    VEK_ASSERT(itr != m_searchers.end(), "itr != m_searchers.end()");
    return itr->second.get();
}

// A null candidate adds nothing: the searcher's pattern is not there.
void VekLoweringOp::add(std::vector<MOXOpPatternSearcher*>& list, SearcherKey key,
                        Expr* candidate) const {
    if (candidate == nullptr) {
        return;
    }
    MOXOpPatternSearcher* s = searcher(key);
    s->setExpr(candidate);
    list.push_back(s);
}

// No path adds the same key twice, since a second setExpr on the same searcher would replace its
// first candidate. The order of the add calls is the order of the attempts: a MULTIPLY with both
// optional candidates present gives MUL_SHIFT_RIGHT_COMBO, MUL_DIV_COMBO, MUL_DIV; with neither,
// MUL_DIV alone.
std::vector<MOXOpPatternSearcher*> VekLoweringOp::getReplSearchers(Expr* e) {
    std::vector<MOXOpPatternSearcher*> list;
    switch (e->op()) {
    // There is no GENERIC fallback here: without a candidate the list is empty and lower returns
    // {nullptr, false}.
    case OP::OPAQUE_CALL:
        add(list, ADD_MINUS, CoreVekFacade::findAddMinusCandidateExpr(*e));
        break;
    case OP::SHIFT_RIGHT:
    case OP::SHIFT_RIGHT_LOGICAL:
    case OP::SHIFT_RIGHT_ARITHMETIC:
        add(list, MUL_SHIFT_RIGHT_COMBO, MulShRightComboSearcher::findMulShRightCandidateExpr(e));
        add(list, GENERIC, e);
        break;
    case OP::ADD:
    case OP::MINUS:
    case OP::ADD_FIXPT:
    case OP::MINUS_FIXPT:
        add(list, ADD_MINUS, e);
        break;
    case OP::MULTIPLY:
        add(list, MUL_SHIFT_RIGHT_COMBO, MulShRightComboSearcher::findMulShRightCandidateExpr(e));
        add(list, MUL_DIV_COMBO, CoreVekFacade::findMulDivComboCandidateExpr(e));
        add(list, MUL_DIV, e);
        break;
    case OP::DIVIDE:
        add(list, MUL_DIV_COMBO, e);
        add(list, MUL_DIV, e);
        break;
    case OP::CAST:
        // A candidate here shuts out the three multiply and divide searchers. The last two adds
        // happen either way, so a cast gives three searchers with this candidate and two to five
        // without it.
        if (Expr* addMinus = CoreVekFacade::findAddMinusCandidateExpr(*e)) {
            add(list, ADD_MINUS, addMinus);
        } else {
            add(list, MUL_SHIFT_RIGHT_COMBO,
                MulShRightComboSearcher::findMulShRightCandidateExpr(e));
            add(list, MUL_DIV_COMBO, CoreVekFacade::findMulDivComboCandidateExpr(e));
            add(list, MUL_DIV, CoreVekFacade::findMulDivCandidateExpr(e));
        }
        add(list, GENERIC, e);
        add(list, CAST_2_MUL_DIV_COMBO, e);
        break;
    // SHIFT_LEFT, MULTIPLY_FIXPT, DIVIDE_FIXPT and CAST_FIXPT pass lowerFixptOp's filter but have
    // no case of their own, so they get the generic searcher only.
    default:
        add(list, GENERIC, e);
        break;
    }
    return list;
}

std::pair<Expr*, bool> VekLoweringOp::lower(Fcn* fcn, Expr* e, std::vector<Stmt*>* stmts) {
    VEK_ASSERT(fcn != 0, "aFcn != 0");
    VEK_ASSERT(e != 0, "aE != 0");
    VEK_ASSERT(m_facade != nullptr, "CG::VekLoweringOp::lower must only be called after "
                                    "CG::VekLoweringOp::reinitializeInNewFunction has been called");
    if (m_facade->getVekControl() == nullptr) {
        return {nullptr, false};
    }
    Expr* replacement = nullptr;
    bool replaced = false;
    for (MOXOpPatternSearcher* s : getReplSearchers(e)) {
        Expr* result = s->search(stmts);
        if (result == nullptr) {
            continue;
        }
        replaced = true;
        replacement = result;
        // A result alone does not end the loop. While e is not marked, later searchers still run,
        // and a later non-null result takes the place of the earlier one in the returned pair.
        if (e->markedForDeletion()) {
            break;
        }
    }
    return {replacement, replaced};
}

// Unlike lower, accepts a null e: it is turned away here, before lower's assertions.
std::pair<Expr*, bool> VekLoweringOp::lowerFixptOp(Fcn* fcn, Expr* e, std::vector<Stmt*>* stmts) {
    if (e == nullptr || !isFixptOp(e->op())) {
        return {nullptr, false};
    }
    return lower(fcn, e, stmts);
}

} // namespace CG
