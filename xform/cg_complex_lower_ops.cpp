/*
 * Replaces operators on complex values, function by function, through the facade and two pattern
 * searchers. cg_complex_lower_ops_scope leaves early when no suitable table entry exists;
 * lowerFunction collects the candidates of one graph, then passes them to FunctionRun::handle,
 * which picks the add/minus searcher, the multiply/divide searcher or a direct swap. The handled
 * set is shared by these steps, so an operator already taken through its cast isn't taken twice,
 * and the graph is compacted only after a replacement.
 */
#include "xform/cg_complex_lower_ops.h"

#include "facade/corevekfacade.h"
#include "xform/moxaddminusopsearcher.h"
#include "xform/moxmuldivsearcher.h"
#include "xform/passtools.h"

#include <ondo/cfg.h>
#include <ondo/const.h>
#include <ondo/ctx.h>
#include <ondo/expr.h>
#include <ondo/fcn.h>
#include <ondo/mempool.h>
#include <ondo/prof.h>
#include <ondo/scope.h>
#include <ondo/sourcelocation.h>
#include <ondo/type.h>

#include <unordered_set>
#include <vector>

namespace CG {

namespace {

const char* const kSource = "xform/cg_complex_lower_ops";
constexpr const char* kProfileName = "CG::cg_complex_lower_ops_scope";
constexpr int kProfileLine = 200;

bool isCandidateOp(OP::Code op) {
    return op == OP::ADD || op == OP::MINUS || op == OP::MULTIPLY || op == OP::DIVIDE ||
           op == OP::CAST || op == OP::COMPLEX_CONJUGATE;
}

// An operator of the list with a non-matrix result and a complex input that
// is not a matrix.
bool isCandidate(const Expr* e) {
    if (!isCandidateOp(e->op()) || MatrixType::isa(e->type()) || e->numInData() < 1) {
        return false;
    }
    for (int i = 0; i < e->numInData(); ++i) {
        const Type* t = e->inDataType(i);
        if (t != nullptr && !MatrixType::isa(t) && ComplexType::isa(t)) {
            return true;
        }
    }
    return false;
}

// Per function: the facade, the two searchers and what was handled. The pass
// keeps its own record of handled nodes, so that no mark left by an earlier
// walk decides what is handled here.
struct FunctionRun {
    // Members are built in declaration order: the facade comes first because both searchers are
    // given its address.
    FunctionRun(Cfg* cfg, CG_Ctx* ctx, MemPool* pool)
        : facade(cfg, pool), addMinus(&facade, ctx), mulDiv(&facade, ctx), ctx(ctx) {}

    CoreVekFacade facade;
    MOXAddMinusOpSearcher addMinus;
    MOXMulDivSearcher mulDiv;
    CG_Ctx* ctx;
    std::unordered_set<const Node*> handled;
    bool replaced = false;

    bool isHandled(const Expr* e) const { return handled.count(e) != 0; }
    void markHandled(Expr* e) {
        handled.insert(e);
        e->markVisited();
    }
    void replaceWith(MOXOpPatternSearcher& searcher, Expr* e) {
        TagCreatorSourceLocationPropagator location(e);
        Expr* result = nullptr;
        // The searcher is used only if the facade finds the expression replaceable as it stands;
        // otherwise a swap is tried, and a null result leaves replaced as it was.
        if (facade.exprIsReplaceable(e, VekFacade::Intrinsic())) {
            searcher.setExpr(e);
            result = searcher.search(nullptr);
        } else {
            result = facade.swap(e, cg_c_vek_impl(ctx), nullptr);
        }
        replaced = replaced || result != nullptr;
    }
    void swapDirectly(Expr* e) {
        TagCreatorSourceLocationPropagator location(e);
        // The swap stands to the left of || so that an earlier success can't short-circuit it
        // away.
        replaced = facade.swap(e, cg_c_vek_impl(ctx), nullptr) != nullptr || replaced;
    }
    // The add/minus or multiply/divide below a cast goes first.
    void handleBelowCast(Expr* cast) {
        // If the operator found here is also a candidate, marking it handled keeps its own later
        // turn from replacing it again.
        if (Expr* sum = CoreVekFacade::findAddMinusCandidateExpr(*cast)) {
            if (!isHandled(sum)) {
                replaceWith(addMinus, sum);
                markHandled(sum);
            }
        } else if (Expr* product = CoreVekFacade::findMulDivCandidateExpr(cast)) {
            if (!isHandled(product)) {
                replaceWith(mulDiv, product);
                markHandled(product);
            }
        }
    }
    void handle(Expr* e) {
        // The candidate list is fixed beforehand, so an earlier replacement may have handled or
        // deleted this node.
        if (isHandled(e) || e->markedForDeletion()) {
            return;
        }
        if (e->op() == OP::CAST) {
            handleBelowCast(e);
        }
        // Replacing the operator below may have taken the cast along, and then nothing is left to
        // swap.
        if (e->markedForDeletion()) {
            markHandled(e);
            return;
        }
        const OP::Code op = e->op();
        if (op == OP::ADD || op == OP::MINUS) {
            replaceWith(addMinus, e);
        } else if (op == OP::MULTIPLY || op == OP::DIVIDE) {
            replaceWith(mulDiv, e);
        } else {
            swapDirectly(e);
        }
        markHandled(e);
    }
};

void lowerFunction(Cfg* cfg, CG_Ctx* ctx) {
    if (cfg == nullptr) {
        return;
    }
    MemPool pool(ctx, kSource, 81);
    std::vector<Expr*> candidates;
    // Candidates are gathered before any replacement, since replacing changes the graph this loop
    // walks.
    for (Node* node : cfg->nodes()) {
        Expr* e = Expr::cast(node);
        if (e != nullptr && isCandidate(e)) {
            e->markNotVisited();
            candidates.push_back(e);
        }
    }
    if (candidates.empty()) {
        return;
    }
    FunctionRun run(cfg, ctx, &pool);
    for (Expr* e : candidates) {
        run.handle(e);
    }
    if (run.replaced) {
        cg_cfg_make_compact(cfg);
    }
}

} // namespace

void cg_complex_lower_ops_scope(Scope* scope) {
    if (scope == nullptr) {
        return;
    }
    lowering::ScopedProfileRecord profile(kProfileName, kSource, kProfileLine);
    CG_Ctx* ctx = scope->ctx();
    if (!CoreVekFacade::entryWithGivenTypeExists(ctx, ZMK_CORE::VekControl::COMPLEX_TYPE_CHECK,
                                                 ZMK_CORE::VekControl::OPERATION_ENTRY)) {
        return;
    }
    for (CG_Obj* symbol = scope->firstSymbol(); symbol != nullptr;
         symbol = scope->nextSymbol(symbol)) {
        const Const* value = Const::cast(symbol);
        // Only constants that are functions carry a graph to lower; a function whose cfg is null
        // is passed over in lowerFunction.
        if (value != nullptr && cg_const_is_function(value)) {
            lowerFunction(Fcn::cast(symbol)->cfg(), ctx);
        }
    }
}

} // namespace CG
