/*
 * Connects the host's block replacement to the control object that owns lookup and caching, and
 * supplies the small helpers that statement generation shares. A lookup goes from block name to
 * query to entry, and the latest query is remembered in m_lastQuery. Methods that need the control
 * object fetch it for each call and treat its absence as "nothing registered" or "nothing found".
 * The helpers work on the instance information given at construction, which is held by plain
 * pointer and must outlive its use here.
 */
#include "facade/blockvekfacade.h"
#include "base/vekassert.h"
#include "facade/blockvekfacadeassert.h"

#include "base/moxmisswithmsginfo.h"
#include "base/vekcontrol.h"
#include "base/vekmisstracing.h"
#include "base/vektracemanager.h"
#include "c/vekblockentry.h"
#include "vek_utils/vektools.h"

#include <ondo_vek/base/vekentry.h>

#include <ondo/ctx.h>
#include <ondo/expr.h>
#include <ondo/nodefactory.h>
#include <ondo/var.h>
#include <tv_services/diagnostic.h>
#include <tv_services/tvsvstring.h>

namespace CG {

using blockvekfacade::kAssertPath;
using ZMK_CORE::VekEntry;

BlockVekFacade::BlockVekFacade(CG_Ctx* aCtx, BlockInstanceInfo* info)
    : CoreVekFacade(aCtx), m_blockInfo(info), m_ctx(aCtx), m_pool(aCtx->pool()) {}

BlockVekFacade::~BlockVekFacade() {
    m_allData.clear();
    m_derivedLevels.clear();
}

bool BlockVekFacade::IsBlockKeyRegistered(const char* blockName) const {
    ZMK_CORE::VekControl* control = getVekControl();
    return control != nullptr && control->IsBlockKeyRegistered(blockName);
}

bool BlockVekFacade::hasBlockReplacementEntry() const {
    ZMK_CORE::VekControl* control = getVekControl();
    return control != nullptr && control->hasBlockReplacementEntry();
}

VekEntry* BlockVekFacade::doVekBlockLookup(const char* blockName,
                                           const std::map<std::string, qvArray*>& values,
                                           const std::map<std::string, bool>& flags,
                                           TypeArray& inTypes, TypeArray& outTypes,
                                           VekEntry** queryOut) {
    ZMK_CORE::VekControl* control = getVekControl();
    // An unregistered name stops here, before a query is built and before queryOut is written.
    if (control == nullptr || !control->IsBlockKeyRegistered(blockName)) {
        return nullptr;
    }
    // The builder hands this lookup one reference, released here; the
    // call-site cache keeps its own.
    VekEntry* query = control->createVekBlockEntry(blockName, &inTypes, &outTypes, values, flags);
    // Written ahead of the null test, so a caller also sees null when the builder yields no query.
    if (queryOut != nullptr) {
        *queryOut = query;
    }
    if (query == nullptr) {
        return nullptr;
    }
    VekEntry* entry = doVekBlockLookup(query);
    // Released only after the lookup has finished reading the query.
    query->freeReference();
    return entry;
}

VekEntry* BlockVekFacade::doVekBlockLookup(VekEntry* query) {
    ZMK_CORE::VekControl* control = getVekControl();
    if (control == nullptr || query == nullptr) {
        return nullptr;
    }
    // Set before the lookup, so a query that finds no entry is remembered too. A null query or a
    // missing control leaves the earlier one in place.
    m_lastQuery = query;
    return control->getImplementation(query, MoxLookupMode::QueryOnly);
}

void BlockVekFacade::addMissReason(VekEntry* entry, VekEntry* callSiteEntry, std::string tvid,
                                   tvsvDiagnosticImpl* diagnostic) const {
    // Tracing is tested before the message text is fetched, so a disabled trace costs no string
    // work.
    if (diagnostic == nullptr || entry == nullptr || !ZMK_CORE::isMissTracingOn()) {
        return;
    }
    const tvsvString message(tvsvGetMessageFromDiagnosticItem(diagnostic, 0));
    const tvsvString blockId(tvid.empty() ? std::string(ZMK_CORE::VekTraceManager::kUnknownTVID)
                                          : tvid);
    ZMK_CORE::VekTraceManager* manager = entry->traceManager();
    if (manager == nullptr) {
        return;
    }
    // A null list means there is nowhere to file the miss, and no record is allocated.
    if (ZMK_CORE::VekTraceManager::MissList* list =
            manager->getMissListByTVID(callSiteEntry, blockId)) {
        list->push_back(new ZMK_CORE::MoxMissWithMsgInfo(
            ZMK_CORE::MoxMissInfo::BlockReplacementFailure, message));
    }
}

const std::vector<std::string>* BlockVekFacade::getNonTunableParams(VekEntry* entry) const {
    // The cast is unchecked, and the result points at the vector the entry hands out by reference,
    // not at a copy.
    return &static_cast<ZMK_CORE::VekBlockEntry*>(entry)->getNonTunableParams();
}

void BlockVekFacade::cacheBlockReplacement(void* key, void* value) {
    if (ZMK_CORE::VekControl* control = getVekControl()) {
        control->cacheBlockReplacement(key, value);
    }
}

Const* BlockVekFacade::createConstFromQvArray(const qvArray* value, Scope* scope) {
    return ZMK_CORE::VekTools::hostArrayToConst(const_cast<qvArray*>(value), m_ctx, scope);
}

NodeFactory& BlockVekFacade::nodes() {
    VEK_ASSERT(m_blockInfo->m_cfg != 0, "m_blockInfo->m_cfg != 0");
    // The factory is bound to one graph. It is rebuilt when the host has set another m_cfg, so a
    // reference obtained earlier must not be kept across such a change.
    if (!m_nodes || m_nodes->cfg() != m_blockInfo->m_cfg) {
        m_nodes = std::make_unique<NodeFactory>(m_blockInfo->m_cfg);
    }
    return *m_nodes;
}

CG_Obj* BlockVekFacade::dataObject(const std::string& name) const {
    auto found = m_allData.find(name);
    return found != m_allData.end() ? found->second : nullptr;
}

void BlockVekFacade::recordImplFcnEntry(Fcn* fcn) {
    // A context without this map simply records nothing.
    if (auto* map = m_ctx->implFcnEntryMap()) {
        map->set(fcn, m_blockInfo->fEntry);
    }
}

// Tries the cheapest answer first: the object may itself be a variable. Otherwise it must be an
// expression, and the search depends on the kind of graph the expression belongs to.
Var* BlockVekFacade::variableBehind(const CG_Obj* object) {
    if (Var* var = Var::cast(object)) {
        return var;
    }
    const Expr* expr = Expr::cast(object);
    if (expr == nullptr) {
        return nullptr;
    }
    Var* var = nullptr;
    // The IR's core graphs answer through their own addressability rules.
    if (cg_cfg_marked_as_core(expr->cfg())) {
        return ZMK_CORE::VekTools::findVarOfExpr(const_cast<Expr*>(expr), var, true) ? var
                                                                                     : nullptr;
    }
    return ZMK_CORE::VekTools::findUnderlyingVar(expr, var) ? var : nullptr;
}

} // namespace CG
