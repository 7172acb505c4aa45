#include "xform/cg_target_vek_final.h"

#include "xform/callexpriterator.h"
#include "xform/passtools.h"

#include <ondo_vek/base/vekentry.h>

#include <ondo/cfg.h>
#include <ondo/ctx.h>
#include <ondo/expr.h>
#include <ondo/exprtools.h>
#include <ondo/fcn.h>
#include <ondo/idmap.h>
#include <ondo/nodefactory.h>
#include <ondo/scope.h>
#include <ondo/typechecker.h>
#include <ondo/typefactory.h>

namespace CG {

namespace {

constexpr const char* kSourcePath = "xform/cg_target_vek_final";
constexpr const char* kProfileName = "cg_target_vek_final";

using ImplFcnEntryMap = Map<Fcn*, ZMK_CORE::VekEntry*>;

// What a walk did.
enum class WalkResult {
    NothingHoisted,
    Hoisted,
    // The hoist left the call where it was: another walk would find it again.
    HoistDeclined,
};

// A call whose value an expression or a statement's condition takes. The
// call at the root of an expression statement gives its value to no one,
// and one already assigned (a hoisted one among them) needs no temporary.
bool valueNeedsTemporary(const AbstractCallExpr* call) {
    const Node* consumer = call->outData();
    return consumer != nullptr && consumer->op() != OP::EXPR_STMT && consumer->op() != OP::ASSIGN;
}

bool storesReturnInLocal(const AbstractCallExpr* call, ImplFcnEntryMap* entries) {
    ZMK_CORE::VekEntry* entry = entries->get(call->calleeFcn(), nullptr);
    return entry != nullptr && entry->getStoreFcnReturnInLocalVar() && !entry->getSideEffects();
}

// Moves the call into a temporary of its type; whether the temporary now
// takes it.
bool hoist(AbstractCallExpr* call, Cfg* cfg) {
    TypeFactory types(cfg->ctx());
    CoreDomainTypeChecker checker(cfg->ctx(), &types);
    NodeFactory factory(cfg, &checker);
    Type* type = call->type();
    Expr* read = ExprTools::hoistExpr(call, factory, nullptr, nullptr);
    if (read == nullptr || read == call) {
        return false;
    }
    read->setType(type);
    return call->outData() != nullptr && call->outData()->op() == OP::ASSIGN;
}

WalkResult hoistFirstCall(Cfg* cfg, ImplFcnEntryMap* entries) {
    for (CallExprIterator calls(cfg); calls.hasCurrent(); calls.advance()) {
        AbstractCallExpr* call = calls.current();
        if (!valueNeedsTemporary(call) || !storesReturnInLocal(call, entries)) {
            continue;
        }
        return hoist(call, cfg) ? WalkResult::Hoisted : WalkResult::HoistDeclined;
    }
    return WalkResult::NothingHoisted;
}

} // namespace

void hoistLocalReturnCalls(const LocalReturnHoist& run) {
    Cfg* cfg = run.fcn->cfg();
    ImplFcnEntryMap* entries = run.ctx != nullptr ? run.ctx->implFcnEntryMap() : nullptr;
    if (cfg == nullptr || entries == nullptr) {
        return;
    }
    // The graph changes with every hoist: each walk starts afresh.
    while (hoistFirstCall(cfg, entries) == WalkResult::Hoisted) {
    }
}

} // namespace CG

void cg_target_vek_final(CG::Scope* scope) {
    CG::lowering::ScopedProfileRecord profile(CG::kProfileName, CG::kSourcePath, __LINE__);
    if (scope == nullptr) {
        return;
    }
    CG::lowering::visitScopeFunctions(scope, [](CG::Fcn* fcn) {
        CG::hoistLocalReturnCalls({fcn->ctx(), fcn});
        return true;
    });
}
