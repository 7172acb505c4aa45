/*
 * Walks the functions of a scope and swaps their casts for calls of table entries, with one walker
 * for core graphs and one for classic graphs. Each walker first asks its facade whether casts are
 * replaceable at all, then visits the nodes one by one. The boolean result steers the scope walk
 * and does not tell whether a cast was replaced: true goes on to the next function, false stops. A
 * graph is compacted once, after its loop, and only if something was replaced.
 */
#include "xform/cg_target_cast_replacement.h"

#include "facade/classicvekfacade.h"
#include "facade/corevekfacade.h"
#include "xform/passtools.h"

#include <ondo/cfg.h>
#include <ondo/classicnode.h>
#include <ondo/const.h>
#include <ondo/ctx.h>
#include <ondo/expr.h>
#include <ondo/fcn.h>
#include <ondo/scope.h>
#include <ondo/sourcelocation.h>
#include <ondo/type.h>
#include <ondo/vekfacade.h>

namespace CG {

namespace {

constexpr const char* kSourcePath = "xform/cg_target_cast_replacement";
constexpr const char* kProfileName = "CG::castReplaceModuleScope";
// The replacement flags the walk holds on the scope.
constexpr std::uint32_t kCastReplacementFlags = 3;

// A cast of a function is no conversion of a value an entry could compute.
bool isReplaceableCast(const Expr* cast) {
    return !FcnType::isa(cast->inDataType(0));
}

} // namespace

bool replaceCastsInCoreGraph(CoreCastReplacement& run) {
    Cfg* cfg = run.fcn->cfg();
    if (cfg == nullptr) {
        // A function without a graph says nothing about the tables, so the walk goes on.
        return true;
    }
    CoreVekFacade facade(cfg, nullptr);
    static const VekFacade::Intrinsic castKey = VekFacade::Intrinsic::fromString("ZMK_OP_CAST");
    if (!facade.keyIsReplaceable(castKey)) {
        return false;
    }
    Scope* implScope = cg_c_vek_impl(run.ctx);
    for (Node* node : cfg->nodes()) {
        CastExpr* cast = CastExpr::cast(node);
        if (cast == nullptr || !isReplaceableCast(cast)) {
            continue;
        }
        TagCreatorSourceLocationPropagator location(cast);
        if (facade.swap(cast, implScope, nullptr) != nullptr) {
            ++run.count;
        }
    }
    // Compacting waits for the end of the loop, which is still walking the node list.
    if (run.count > 0) {
        cfg->makeCompact();
    }
    return true;
}

bool replaceCastsInClassicGraph(Const* fcnConst) {
    Fcn* fcn = Fcn::cast(fcnConst);
    Cfg* cfg = fcn != nullptr ? fcn->cfg() : nullptr;
    if (cfg == nullptr) {
        return true;
    }
    ClassicVekFacade facade(cfg, nullptr);
    const bool answer = facade.opIsReplaceable(OP::CAST);
    if (!answer) {
        return false;
    }
    int count = 0;
    for (Node* node : cfg->nodes()) {
        ClassicNode* classic = ClassicNode::cast(node);
        // A node marked for deletion can still be in the list, so it is filtered out before the
        // replacement is tried.
        if (classic != nullptr && classic->def().code() == OP::CAST &&
            !classic->markedForDeletion() && facade.replaceOp(classic, OP::CAST, fcnConst)) {
            ++count;
        }
    }
    if (count > 0) {
        cg_cfg_make_compact(cfg);
    }
    return answer;
}

void castReplaceModuleScope(Scope* scope) {
    lowering::ScopedProfileRecord profile(kProfileName, kSourcePath, __LINE__);
    if (scope == nullptr) {
        return;
    }
    // Kept in a local so that the flags hold for the whole walk below.
    VekFacade::ScopedMoxFlagsSetter flags(scope, kCastReplacementFlags);
    lowering::visitScopeFunctions(scope, [](Fcn* fcn) {
        Cfg* cfg = fcn->cfg();
        if (cfg == nullptr) {
            return true;
        }
        if (cfg->isCore()) {
            // The count starts at zero for each function, so the choice to compact is made per
            // graph.
            CoreCastReplacement run{fcn->ctx(), fcn, 0};
            return replaceCastsInCoreGraph(run);
        }
        return replaceCastsInClassicGraph(cg_const(fcn));
    });
}

} // namespace CG

void cg_target_cast_replacement(CG::Scope* scope) {
    CG::castReplaceModuleScope(scope);
}
