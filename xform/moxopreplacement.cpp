/*
 * Walks the functions of a scope and hands nodes of the requested operators to the lowering
 * driver. Both run methods first ask the driver which operators it supports, then go function by
 * function and compact a CFG only where something was lowered. The driver works on one function at
 * a time, so it is bound anew before each walk and also before the support query. m_registeredOps
 * carries the outcome of that query into the walk.
 */
#include "xform/moxopreplacement.h"

#include "base/vekassert.h"
#include "facade/corevekfacade.h"
#include "vek_utils/moxreplexprflags.h"
#include "vek_utils/vektools.h"
#include "xform/passtools.h"
#include "xform/vekfunctionlowering.h"

#include <ondo/cfg.h>
#include <ondo/const.h>
#include <ondo/ctx.h>
#include <ondo/expr.h>
#include <ondo/exprwalk.h>
#include <ondo/fcn.h>
#include <ondo/mempool.h>
#include <ondo/scope.h>

namespace CG {

namespace {

constexpr const char* kAssertPath = "xform/moxopreplacement";

// The deleter keeps ctx, so the context must outlive the last object that shares the pool.
std::shared_ptr<MemPool> createPool(CG_Ctx* ctx) {
    return std::shared_ptr<MemPool>(cg_pool_create_(ctx, kAssertPath, __LINE__),
                                    [ctx](MemPool* pool) { cg_pool_destroy(ctx, pool); });
}

} // namespace

// The functions of the scope in symbol order, collected before any is worked on.
std::vector<Fcn*> MOXOpReplacement::scopeFunctions() const {
    IdLinkedList<Fcn*>* list = lowering::collectScopeFunctions(m_scope, m_pool.get());
    std::vector<Fcn*> fcns;
    for (auto* link = list->first(); link != nullptr; link = link->next) {
        fcns.push_back(link->value);
    }
    m_pool->destroy(list);
    return fcns;
}

// m_pool is created from m_ctx, so the members must stay declared in this order.
MOXOpReplacement::MOXOpReplacement(Scope* scope, std::vector<OP::Code> ops)
    : m_scope(scope), m_ctx(scope->ctx()), m_pool(createPool(m_ctx)), m_driver(scope),
      m_requestedOps(std::move(ops)) {}

MOXOpReplacement::MOXOpReplacement(const MOXOpReplacement& other) = default;

MOXOpReplacement& MOXOpReplacement::operator=(const MOXOpReplacement& other) {
    if (this != &other) {
        m_scope = other.m_scope;
        m_ctx = other.m_ctx;
        // Dropping the old pool destroys it if no other copy still holds it.
        m_pool = other.m_pool;
        m_driver = other.m_driver;
        m_requestedOps = other.m_requestedOps;
        m_registeredOps = other.m_registeredOps;
    }
    return *this;
}

MOXOpReplacement::~MOXOpReplacement() = default;

void MOXOpReplacement::run() {
    lowering::ScopedProfileRecord profile("CG::MOXOpReplacement::run", kAssertPath, __LINE__);
    runOverFunctions(false);
}

void MOXOpReplacement::runWithCastAbsorption() {
    lowering::ScopedProfileRecord profile("CG::MOXOpReplacement::runWithCastAbsorption",
                                          kAssertPath, __LINE__);
    runOverFunctions(true);
}

// With no supported operator there is nothing to look for, and no function is walked.
void MOXOpReplacement::runOverFunctions(bool absorbCasts) {
    populateRegisteredOps();
    if (m_registeredOps.empty()) {
        return;
    }
    for (Fcn* fcn : scopeFunctions()) {
        const bool changed = absorbCasts ? replaceOpAndCastsInFcn(fcn) : replaceOpInFcn(fcn);
        if (changed) {
            fcn->cfg()->makeCompact();
        }
    }
}

void MOXOpReplacement::populateRegisteredOps() {
    if (m_scope == nullptr) {
        return;
    }
    // The support query needs a driver bound to a function, and the first one with a CFG serves.
    // If none has a CFG, nothing is registered.
    Fcn* first = nullptr;
    for (Fcn* fcn : scopeFunctions()) {
        if (fcn->cfg() != nullptr) {
            first = fcn;
            break;
        }
    }
    if (first == nullptr) {
        return;
    }
    m_driver.reinitializeInNewFunction(first);
    for (OP::Code op : m_requestedOps) {
        if (m_driver.op_is_supported(op)) {
            m_registeredOps[op] = true;
        }
    }
}

// A code met for the first time is entered as false, so the map also records operators that were
// seen but not replaced. An entry already set to true is left alone by emplace.
bool MOXOpReplacement::isRegistered(OP::Code op) {
    return m_registeredOps.emplace(op, false).first->second;
}

bool MOXOpReplacement::replaceOpInFcn(Fcn* fcn) {
    return walkFcn(fcn, false);
}

bool MOXOpReplacement::replaceOpAndCastsInFcn(Fcn* fcn) {
    return walkFcn(fcn, true);
}

// Returns whether the driver lowered at least one node. A function without a CFG counts as
// unchanged.
bool MOXOpReplacement::walkFcn(Fcn* fcn, bool absorbCasts) {
    Cfg* cfg = fcn->cfg();
    if (cfg == nullptr) {
        return false;
    }
    m_driver.reinitializeInNewFunction(fcn);
    VEK_ASSERT(!cfg->isChained(), "! cfg->isChained()");
    VEK_ASSERT(!cfg->isClassic(), "! cfg->isClassic()");
    bool replaced = false;
    for (StmtIterator stmts(cfg); stmts.hasCurrent(); stmts.advance()) {
        // The walk survives the rewrites: a replaced node is never visited again.
        for (ExprPostOrderIterator nodes(stmts.current()); nodes.hasCurrent(); nodes.advance()) {
            Expr* node = nodes.current();
            if (!isRegistered(node->op())) {
                continue;
            }
            if (absorbCasts) {
                // Casts are folded into a node only after the driver has accepted it, so operators
                // that will stay keep their casts.
                if (!m_driver.exprIsReplaceable(node)) {
                    continue;
                }
                ZMK_CORE::VekTools::absorbCastsIfReplaceable(node, m_pool.get(), m_driver.facade());
            }
            // The call to lower stands left of the || on purpose: in the other order, the first
            // success would short-circuit it and later nodes would be skipped.
            replaced = m_driver.lower(fcn, node, nullptr).second || replaced;
        }
    }
    return replaced;
}

void MOXReplaceRelOpsInModule(Scope* scope) {
    if (scope == nullptr) {
        return;
    }
    lowering::ScopedProfileRecord profile("CG::MOXReplaceRelOpsInModule", kAssertPath, __LINE__);
    // The setter lives until the function returns, so the flags hold for the whole run of the
    // temporary pass below.
    VekFacade::ScopedMoxFlagsSetter flags(scope, MoxReplExprFlags::kHoistWithoutVirtualAssign);
    MOXOpReplacement(scope, {OP::GREATER_THAN, OP::GREATER_THAN_OR_EQUAL, OP::LESS_THAN,
                             OP::LESS_THAN_OR_EQUAL, OP::EQUAL, OP::NOT_EQUAL})
        .runWithCastAbsorption();
}

} // namespace CG
