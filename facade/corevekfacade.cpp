/*
 * Holds the facade's state and answers whether names, operators and expressions may be replaced.
 * Both constructors fill in the context and finish in finishState, which supplies a pool if
 * needed, registers tag categories and picks up the context's control. The queries pass through
 * that control and answer negatively when there is none. computeSetOfNonReplacableOperationNodes
 * records nodes that exprIsSupported then refuses, and add2HitCache reports a hit to the control
 * and to the entry's trace.
 */
#include "facade/corevekfacade.h"
#include "base/vekassert.h"
#include "facade/corevekfacadeassert.h"

#include "base/vektracemanager.h"
#include "vek_utils/vektools.h"

#include <ondo_vek/base/vekentry.h>

#include <ondo/cfg.h>
#include <ondo/ctx.h>
#include <ondo/expr.h>
#include <ondo/mempool.h>
#include <ondo/node.h>
#include <ondo/tagbase.h>
#include <ondo/type.h>
#include <ondo/vekcontrolhost.h>

#include <vector>

namespace CG {

namespace {

using corevekfacade::kAssertPath;
using corevekfacade::kSourcePath;

bool isMatrixType(const Type* type) {
    return type != nullptr && MatrixType::isa(type);
}

} // namespace

CoreVekFacade::InjConstMap& CoreVekFacade::injConstMap() {
    // Built on the first call and kept until the process ends.
    static InjConstMap map;
    return map;
}

// No graph is set here, so cfg() is null until setCfg is called, and the pool is one the facade
// creates itself.
CoreVekFacade::CoreVekFacade(CG_Ctx* aCtx) : VekFacade(aCtx), m_impl(std::make_unique<Impl>()) {
    VEK_ASSERT(aCtx != 0, "aCtx!=0");
    m_impl->facade = this;
    m_impl->ctx = aCtx;
    finishState();
}

CoreVekFacade::CoreVekFacade(Cfg* aCfg, MemPool* pool)
    : VekFacade(aCfg, pool), m_impl(std::make_unique<Impl>()) {
    VEK_ASSERT(aCfg != 0, "aCfg!=0");
    m_impl->facade = this;
    m_impl->m_cfg = aCfg;
    m_impl->ctx = aCfg->ctx();
    m_impl->pool = pool;
    // The map is shared, so this also drops what other living facades have put into it.
    injConstMap().clear();
    finishState();
}

// Runs last in both constructors because it reads the context and the pool they have stored.
void CoreVekFacade::finishState() {
    VEK_ASSERT(getCGCtx() != 0, "ctx()!=0");
    CG_Ctx* ctx = m_impl->ctx;
    if (m_impl->pool == nullptr) {
        // ownsPool is what later tells the destructor to destroy this pool; one handed in by the
        // caller stays alive.
        m_impl->pool = ctx->createPool(kSourcePath, __LINE__);
        m_impl->ownsPool = true;
    }
    for (TagKind kind : {TagKind::MoxLookup, TagKind::MoxMoveOutToIn, TagKind::NonAddressableVar}) {
        // Several facades can be made on one context, and the categories may be registered
        // already.
        if (!ctx->isTagCategoryRegistered(kind)) {
            ctx->registerTagCategory(kind);
        }
    }
    VekControlHost* host = ctx->vekControlHost();
    // Without a control the pointer stays null, a valid state that the queries below test for.
    if (host != nullptr && host->hasVekControl()) {
        m_impl->control = host->getVekControl();
    }
}

CoreVekFacade::~CoreVekFacade() {
    m_impl->nonReplaceable.reset();
    // Their storage is the pool's.
    m_impl->lookupInTypes.reset();
    m_impl->lookupOutTypes.reset();
    // The builder, like the type lists, must be gone before the pool is destroyed; otherwise its
    // release would touch freed storage.
    m_impl->builder.reset();
    if (m_impl->ownsPool) {
        m_impl->ctx->destroyPool(m_impl->pool);
    }
}

CG_Ctx* CoreVekFacade::getCGCtx() const {
    // Accepts a missing state, unlike the accessors below, which assert it.
    return m_impl ? m_impl->ctx : nullptr;
}

Cfg* CoreVekFacade::cfg() const {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    return m_impl->m_cfg;
}

void CoreVekFacade::setCfg(Cfg* aCfg) {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    // Changes the graph alone: context and pool stay, and the set of non-replaceable nodes still
    // describes the earlier graph until it is computed again.
    m_impl->m_cfg = aCfg;
}

MemPool* CoreVekFacade::pool() const {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    return m_impl->pool;
}

ZMK_CORE::VekControl* CoreVekFacade::getVekControl() const {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    return m_impl->control;
}

void CoreVekFacade::setVekControl(ZMK_CORE::VekControl* control) {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    m_impl->control = control;
    // A new control may stand where a freed one stood: its address and
    // generation tell nothing.
    m_impl->lookupMemo.clear();
    m_impl->replaceMemo.clear();
}

bool CoreVekFacade::entryWithGivenTypeExists(CG_Ctx* aCtx,
                                             ZMK_CORE::VekControl::TypeEntryCheck check,
                                             const ZMK_CORE::VekControl::TypeEntry& type) {
    // Asks the context rather than a facade, so a control given to one facade by setVekControl is
    // not consulted here.
    ZMK_CORE::VekControl* control = ZMK_CORE::VekTools::getVekControl(aCtx);
    return control != nullptr && control->vekEntryExistsForType(check, type);
}

void CoreVekFacade::overrideInline(CG_Ctx* aCtx, bool on) {
    if (ZMK_CORE::VekControl* control = ZMK_CORE::VekTools::getVekControl(aCtx)) {
        control->setOverrideInline(on);
    }
}

bool CoreVekFacade::keyIsReplaceable(const Intrinsic& key) const {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    return m_impl->control != nullptr && m_impl->control->keyNameIsRegistered(key);
}

bool CoreVekFacade::keyIsReplaceable(const Intrinsic& key,
                                     ZMK_CORE::VekControl::TypeEntryCheck check) const {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    return m_impl->control != nullptr && m_impl->control->keyNameIsRegistered(key, check);
}

bool CoreVekFacade::keyIsReplaceable(const char* name) const {
    return replaceableName(name) != nullptr;
}

bool CoreVekFacade::opIsReplaceable(OP::Code op, bool matrix) const {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    Intrinsic key = ZMK_CORE::VekTools::intrinsicFromOp(op, matrix);
    // An operator without an intrinsic gives an empty key and is refused before the control is
    // asked.
    return !key.isNone() && m_impl->control != nullptr && m_impl->control->keyNameIsRegistered(key);
}

bool CoreVekFacade::exprIsReplaceable(Expr* expr, Intrinsic key) const {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    if (!exprIsSupported(expr)) {
        return false;
    }
    // A key passed in is used as it stands; only an empty one is derived, with matrix and scalar
    // forms of an operator kept apart.
    if (key.isNone()) {
        key = ZMK_CORE::VekTools::intrinsicFromOp(expr->op(), isMatrixType(expr->type()));
        if (key.isNone()) {
            return false;
        }
    }
    return m_impl->control != nullptr && m_impl->control->keyNameIsRegistered(key);
}

bool CoreVekFacade::exprIsSupported(Expr* expr) const {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    const auto& set = m_impl->nonReplaceable;
    // Until the set has been computed, each expression counts as supported.
    return set == nullptr || set->count(expr) == 0;
}

void CoreVekFacade::computeSetOfNonReplacableOperationNodes() {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    VEK_ASSERT(cfg() != 0, "cfg() != 0");
    VEK_ASSERT(getCGCtx() != 0, "ctx() != 0");
    // Leaves an earlier set in place, if there is one.
    if (m_impl->control == nullptr) {
        return;
    }
    // Filled apart and moved in at the end, so a new run replaces the old set instead of adding to
    // it.
    auto set = std::make_unique<std::unordered_set<const Node*>>();
    // Shared over the whole walk so that each node below a submatrix is
    // visited once even when several submatrices reach it.
    std::unordered_set<const Node*> visited;
    for (Node* node : m_impl->m_cfg->nodes()) {
        if (node->op() == OP::CAST) {
            Type* operandType = node->numInData() > 0 ? node->inDataType(0) : nullptr;
            if (operandType != nullptr && FcnType::isa(operandType)) {
                // The cast itself is recorded; nodes below it are not walked from here.
                set->insert(node);
            }
            continue;
        }
        if (!MatrixSubExpr::isa(node)) {
            continue;
        }
        // An explicit stack instead of recursion, so deep expressions do not use up the call
        // stack. The submatrix starts the walk but is not marked by it.
        std::vector<const Node*> pending{node};
        while (!pending.empty()) {
            const Node* current = pending.back();
            pending.pop_back();
            for (int i = 0; i < current->numInData(); ++i) {
                const Node* inObj = current->inData(i);
                VEK_ASSERT(inObj != 0, "inObj != 0");
                // If submatrix S1 reads S2 and S2 reads A, the walk from S1 handles A; the later
                // walk from S2 finds A visited and stops.
                if (!visited.insert(inObj).second) {
                    continue;
                }
                if (ZMK_CORE::VekTools::isArithmeticOp(inObj->op())) {
                    set->insert(inObj);
                }
                // Nodes that are not arithmetic are walked through as well, since arithmetic may
                // lie beneath them.
                pending.push_back(inObj);
            }
        }
    }
    m_impl->nonReplaceable = std::move(set);
}

void CoreVekFacade::increaseUsageCount(ZMK_CORE::VekEntry* entry) {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    if (m_impl->control != nullptr) {
        m_impl->control->increaseUsageCount(entry);
    }
}

void CoreVekFacade::add2HitCache(ZMK_CORE::VekEntry* entry, Expr* expr, std::string callerText) {
    VEK_ASSERT(m_impl != 0, "m_impl != 0");
    if (entry == nullptr) {
        return;
    }
    if (m_impl->control != nullptr) {
        m_impl->control->add2HitCache(entry);
    }
    // Independent of the control: the location is recorded even when no control is set.
    if (ZMK_CORE::VekTraceManager* trace = entry->traceManager()) {
        if (expr != nullptr) {
            trace->recordHitSourceLocation(expr);
        } else {
            // The caller's text counts only without an expression, and an empty text is recorded
            // as "Unknown".
            trace->addHitSourceLocation(callerText.empty() ? std::string("Unknown") : callerText);
        }
    }
    // From now on the entry's build information is reported.
    entry->setExcludeFromBuild(false);
}

const char* CoreVekFacade::getCurrentHWDevice() const {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    // Null means that there is no control to ask, so callers have to test the name before using
    // it.
    return m_impl->control != nullptr ? m_impl->control->getCurrentHWDevice() : nullptr;
}

} // namespace CG
