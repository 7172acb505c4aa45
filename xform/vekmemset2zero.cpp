/*
 * Rewrites C library memset calls whose fill value is the constant zero into calls of a
 * replacement function found in the tables. For each function that has a graph, the worker first
 * gathers the matching calls and then transforms them one by one: lookup, lowering, call site
 * update, usage record. A call that fails a test on the way is left out of the count, and a graph
 * is compacted only if at least one of its calls was replaced.
 */
#include "xform/vekmemset2zero.h"

#include "base/vekassert.h"
#include "facade/corevekfacade.h"
#include "xform/passtools.h"
#include "xform/targetfcnsusage.h"
#include "xform/vekfunctionlowering.h"

#include <ondo_vek/base/implementation.h>
#include <ondo_vek/base/vekentry.h>

#include <ondo/cfg.h>
#include <ondo/ctx.h>
#include <ondo/exprtools.h>
#include <ondo/fcn.h>
#include <ondo/idlinkedlist.h>
#include <ondo/mempool.h>
#include <ondo/scope.h>
#include <ondo/sourcelocation.h>
#include <ondo/vekintrinsic.h>

#include <cstring>

namespace CG {
namespace lowering {

namespace {

constexpr const char* kAssertPath = "xform/vekmemset2zero";
constexpr const char* kProfileName = "CG::lowering::cg_transform_memset_to_zero";
constexpr int kProfileLine = 218;
// The intrinsic of the key "memset2zero".
constexpr int kMemset2ZeroKey = 63;

class Memset2ZeroWorker {
public:
    Memset2ZeroWorker(Scope* scope, MemPool* pool, TargetFcnsUsage* usage)
        : m_scope(scope), m_pool(pool), m_usage(usage), m_ctx(scope->ctx()) {}

    void run() {
        IdLinkedList<Fcn*>* fcns = collectScopeFunctions(m_scope, m_pool);
        for (auto* link = fcns->first(); link != nullptr; link = link->next) {
            Fcn* fcn = link->value;
            Cfg* cfg = fcn->cfg();
            // A function without a graph has no calls to visit and is skipped.
            if (cfg != nullptr && transformCfg(fcn, cfg)) {
                cfg->makeCompact();
            }
        }
        m_pool->destroy(fcns);
    }

private:
    // Whether a call was replaced.
    bool transformCfg(Fcn* fcn, Cfg* cfg) {
        CoreVekFacade facade(cfg, m_pool);
        // Asked once per function before the nodes are walked, so a graph for which the tables
        // have no such entry costs no traversal.
        if (!facade.keyIsReplaceable(VekFacade::Intrinsic(kMemset2ZeroKey))) {
            return false;
        }
        // The calls are collected first because lowering rewrites the graph, which must not happen
        // while cfg->nodes() is being iterated.
        IdLinkedList<AbstractCallExpr*> calls(m_pool);
        for (Node* node : cfg->nodes()) {
            AbstractCallExpr* call = AbstractCallExpr::cast(node);
            if (call != nullptr && isMemsetCall(call)) {
                calls.append(call);
            }
        }
        int replaced = 0;
        for (auto* link = calls.first(); link != nullptr; link = link->next) {
            TagCreatorSourceLocationPropagator location(link->value);
            if (transformCall(facade, fcn, link->value)) {
                ++replaced;
            }
        }
        calls.recycle();
        return replaced != 0;
    }

    // A call of the C library's memset. One whose argument count differs
    // from memset's own is no call of it and stays as it is.
    bool isMemsetCall(const AbstractCallExpr* call) const {
        // The scope test keeps out a function that is merely named memset elsewhere. The null
        // tests come first, as a call may have no known callee and strcmp needs a real string.
        const Fcn* callee = call->calleeFcnOrNull();
        return callee != nullptr && callee->scope() == cg_c_vek(m_ctx) &&
               callee->name() != nullptr && std::strcmp(callee->name(), "memset") == 0 &&
               call->numInputs() == 3;
    }

    bool transformCall(CoreVekFacade& facade, Fcn* fcn, AbstractCallExpr* aCallExpr) {
        VEK_ASSERT(aCallExpr != 0, "aCallExpr!=0", 87);
        VEK_ASSERT(aCallExpr->numInputs() == 3, "aCallExpr->numInputs()==3", 88);
        // Input 1 is the fill value: memset(p, 0, 64) goes on, while memset(p, 255, 64) or a fill
        // value not known to be zero returns false. The length, input 2, is not examined.
        if (!ExprTools::representsSameNumber(aCallExpr->input(1), 0.0)) {
            return false;
        }
        Fcn* callee = aCallExpr->calleeFcn();
        // This object lives until the method returns, so it spans the lookup and also the lowering
        // below.
        ScopedFcnName lookupName(callee, cg_string_create(m_ctx, "memset2zero"));
        // The query is taken so that it does not keep a replaced call.
        ZMK_CORE::VekEntry* query = nullptr;
        ZMK_CORE::VekEntry* entry =
            facade.doVekLookup(aCallExpr, false, MoxLookupMode::Normal, &query);
        if (entry == nullptr || entry->isCustomization()) {
            return false;
        }
        Fcn* implFcn = facade.getImplementationFcn(entry, cg_c_vek_impl(m_ctx));
        VEK_ASSERT(implFcn != 0, "implFcn!=0", 106);
        // Must be made before lowerCallExpr, since it is what tells afterwards whether the call
        // was rewritten and which expression now stands in its place.
        CallPlace place(aCallExpr);
        facade.lowerCallExpr(aCallExpr, implFcn, entry);
        if (!place.rewritten()) {
            return false;
        }
        moveCallSite({query, entry}, aCallExpr, place.current());
        record(fcn, entry, implFcn);
        return true;
    }

    // The implementation function is what the rewritten call now calls, so
    // it is the one recorded, under the implementation's name.
    void record(Fcn* user, ZMK_CORE::VekEntry* entry, Fcn* implFcn) {
        const ZMK_CORE::Implementation* impl = entry->getImplementation();
        // Recording is optional: without a usage record or an implementation nothing is noted, yet
        // the call still counts as replaced.
        if (m_usage == nullptr || impl == nullptr) {
            return;
        }
        const char* header = cg_string_create(m_ctx, impl->getDeclarationFile());
        const char* name = cg_string_create(m_ctx, impl->getName());
        m_usage->registerUseBy(cg_const(user), name, cg_const(implFcn), header);
    }

    Scope* m_scope;
    MemPool* m_pool;
    TargetFcnsUsage* m_usage;
    CG_Ctx* m_ctx;
};

} // namespace

void cg_transform_memset_to_zero(Scope* scope, MemPool* pool, TargetFcnsUsage* usage) {
    ScopedProfileRecord profile(kProfileName, kAssertPath, kProfileLine);
    Memset2ZeroWorker(scope, pool, usage).run();
}

} // namespace lowering
} // namespace CG
