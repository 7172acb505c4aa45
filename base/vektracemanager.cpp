/*
 * Keeps, for one table entry, the source locations where it was used and the reasons why it was
 * refused for particular queries. Each refused query has one miss record with its reasons, its
 * locations and the query as call site; the first request for a miss list creates it and later
 * ones return the same list. The number of live records is limited across the process, so callers
 * must expect a null list. Records give their share of that limit back when destroyed. Hits and
 * misses are handed to scripts as host cell arrays.
 */
#include "base/vektracemanager.h"

#include "base/moxmissinfo.h"
#include "base/scriptingname.h"
#include "base/vekassert.h"
#include "base/vekdiagnostics.h"
#include "base/vekmisstracing.h"
#include "bindings/vekentrycos.h"
#include "bindings/vektracemanagercos.h"

#include <ivra/objectarray.h>
#include <libqv/qvarray.h>
#include <ondo/expr.h>
#include <ondo/sourcelocation.h>
#include <ondo_vek/base/vekentry.h>

#include <boost/make_shared.hpp>

#include <algorithm>

namespace ZMK_CORE {

namespace {

constexpr const char kAssertPath[] = "base/vektracemanager";

// Copied records that the process-wide count could not take because it was
// at its cap; they count all the same.
std::size_t gRecordsBeyondCap = 0;

// A host object scalar of a peer, an empty array without one.
qvArray objectValue(ivra::COSInterface* peer) {
    if (peer == nullptr) {
        return qvArray();
    }
    return qvArray::objectScalar(qvObjectRef(peer));
}

} // namespace

VekTraceManager::CsoMissMapElement::~CsoMissMapElement() {
    // A reason list is the sign that this record has been counted, so a record without one gives
    // nothing back.
    if (missInfos) {
        for (auto it = missInfos->rbegin(); it != missInfos->rend(); ++it) {
            if (*it != nullptr) {
                (*it)->freeReference();
            }
        }
        missInfos.reset();
        // The record must return its share to the counter that took it. Mixing them up would let
        // one count drift and the other drop too low.
        if (countedBeyondCap) {
            --gRecordsBeyondCap;
        } else {
            releaseMissRecord();
        }
    }
}

// The script peer is created here and in the copy constructor, so a copied manager gets a peer of
// its own.
VekTraceManager::VekTraceManager() : m_missMap(std::make_unique<MissMap>()) {
    m_peer.adopt(VekTraceManagerCOS::createPeer(this));
}

// Copies the hits and makes new records with their own copies of the reasons, so both managers can
// free theirs independently. The keys stay the same query pointers, so looking up a query gives
// matching records in either manager.
VekTraceManager::VekTraceManager(const VekTraceManager& other)
    : m_hitLocations(other.m_hitLocations), m_missMap(std::make_unique<MissMap>()) {
    m_peer.adopt(VekTraceManagerCOS::createPeer(this));
    for (const auto& [query, source] : *other.m_missMap) {
        auto record = boost::make_shared<CsoMissMapElement>();
        record->TVIDs = std::make_unique<std::set<tvsvString>>(*source->TVIDs);
        record->callSite = source->callSite;
        auto reasons = std::make_unique<MissList>();
        reasons->reserve(source->missInfos ? source->missInfos->size() : 0);
        if (source->missInfos) {
            for (const MoxMissInfo* reason : *source->missInfos) {
                if (reason != nullptr) {
                    reasons->push_back(reason->getCopy());
                }
            }
        }
        // Copies count even beyond the cap: a copied entry keeps its history.
        record->countedBeyondCap = !reserveMissRecord();
        if (record->countedBeyondCap) {
            ++gRecordsBeyondCap;
        }
        // Set after the record has been counted, because the destructor takes a non-null list to
        // mean that there is a count to give back.
        record->missInfos = std::move(reasons);
        (*m_missMap)[query] = std::move(record);
    }
}

VekTraceManager::~VekTraceManager() {
    m_hitLocations.clear();
    clearMissRecords();
}

void VekTraceManager::reset() {
    m_hitLocations.clear();
    clearMissRecords();
}

void VekTraceManager::clearMissRecords() {
    // Each record releases its reasons and its live count as it goes.
    m_missMap->clear();
}

// Turns a node into a location text, with the unknown marker for a null node or one without a
// nearby tag. The flag settles what happens when a tag writes an empty text: misses pass true and
// get the marker, hits pass false and keep the empty text.
std::string VekTraceManager::tvidOf(const CG::Node* node, bool emptyIsUnknown) {
    std::string tvid = kUnknownTVID;
    if (node == nullptr) {
        return tvid;
    }
    if (const CG::TagSourceLocation* tag = CG::getNearbyTagNoDummy(node)) {
        std::string text;
        tag->writeTo(text);
        if (!text.empty() || !emptyIsUnknown) {
            tvid = std::move(text);
        }
    }
    return tvid;
}

VekTraceManager::MissList* VekTraceManager::getMissList(VekEntry* query, const CG::Node* node) {
    // A known query gets its list back without the node being looked at. A further location is
    // added by updateMissSourceLocation instead.
    auto const found = m_missMap->find(query);
    if (found != m_missMap->end()) {
        return found->second->missInfos.get();
    }
    return getMissListByTVID(query, tvsvString(tvidOf(node, true)));
}

VekTraceManager::MissList* VekTraceManager::getMissList(VekEntry* query, const CG::Expr* expr) {
    return getMissList(query, static_cast<const CG::Node*>(expr));
}

// Returns the query's list, creating the record if there is none. The location is used only for a
// new record. Callers must handle null, which means the limit on live records has been reached.
VekTraceManager::MissList* VekTraceManager::getMissListByTVID(VekEntry* query,
                                                              const tvsvString& tvid) {
    auto const found = m_missMap->find(query);
    if (found != m_missMap->end()) {
        return found->second->missInfos.get();
    }
    // The check includes copied records beyond the cap, which the reservation does not see. With 3
    // of those and a process-wide count 2 below the cap, the total is 1 above it, so no record is
    // made although a reservation would still succeed.
    if (liveMissRecordCount() >= kMaxLiveMissRecords || !reserveMissRecord()) {
        return nullptr;
    }
    auto record = boost::make_shared<CsoMissMapElement>();
    record->missInfos = std::make_unique<MissList>();
    record->TVIDs = std::make_unique<std::set<tvsvString>>();
    record->TVIDs->insert(tvid);
    record->callSite = query;
    // Taken before the record is moved into the map. The list lives on the heap, so the pointer
    // stays good until the record is destroyed.
    MissList* list = record->missInfos.get();
    (*m_missMap)[query] = std::move(record);
    return list;
}

std::size_t VekTraceManager::liveMissRecordCount() {
    return ZMK_CORE::liveMissRecordCount() + gRecordsBeyondCap;
}

// Adds a location to an existing record only. A query without a record gets none here, so this
// call uses up nothing of the limit. The locations form a set, so repeating one changes nothing.
void VekTraceManager::updateMissSourceLocation(VekEntry* query, const CG::Node* node) {
    auto const found = m_missMap->find(query);
    if (found == m_missMap->end()) {
        return;
    }
    found->second->TVIDs->insert(tvsvString(tvidOf(node, true)));
}

void VekTraceManager::updateMissSourceLocation(VekEntry* query, const CG::Expr* expr) {
    updateMissSourceLocation(query, static_cast<const CG::Node*>(expr));
}

const VekTraceManager::CsoMissMapElement*
VekTraceManager::findMissRecord(const VekEntry* query) const {
    // The map is keyed by non-const pointers. The cast serves the lookup alone, and the query is
    // not changed.
    auto const found = m_missMap->find(const_cast<VekEntry*>(query));
    return found == m_missMap->end() ? nullptr : found->second.get();
}

void VekTraceManager::recordHitSourceLocation(const CG::Node* node) {
    if (node == nullptr) {
        return;
    }
    m_hitLocations.insert(tvidOf(node, false));
}

void VekTraceManager::recordHitSourceLocation(const CG::Expr* expr) {
    recordHitSourceLocation(static_cast<const CG::Node*>(expr));
}

void VekTraceManager::removeHitSourceLocation(const CG::Expr* aCallExpr) {
    VEK_ASSERT(aCallExpr != 0 && CG::CallExpr::isa(aCallExpr),
               "aCallExpr != 0 && CG::CallExpr::isa(aCallExpr)");
    // Must build the text with the same flag as recordHitSourceLocation, or a hit stored with an
    // empty text would not be found.
    m_hitLocations.erase(tvidOf(aCallExpr, false));
}

qvArray* VekTraceManager::getHitSourceLocations() const {
    // No hits gives null, not an empty cell.
    if (m_hitLocations.empty()) {
        return nullptr;
    }
    std::vector<qvArray> cells;
    cells.reserve(m_hitLocations.size());
    for (const std::string& tvid : m_hitLocations) {
        cells.push_back(qvArray::string(tvid));
    }
    return qvCreateArray(qvArray::cellColumn(std::move(cells)));
}

// Replaces the recorded hits with the texts of a cell array. Null or an empty value clears them,
// empty cells are skipped, and anything else that is not a non-empty char text raises a
// diagnostic.
void VekTraceManager::setHitSourceLocations(qvArray* value) {
    if (value == nullptr || value->isEmpty()) {
        m_hitLocations.clear();
        return;
    }
    if (!value->isCell()) {
        throwDiagnostic("hitCacheCellExpected");
    }
    m_hitLocations.clear();
    for (std::size_t i = 0; i < value->numel(); ++i) {
        const qvArray& cell = value->cellAt(i);
        if (cell.isEmpty()) {
            continue;
        }
        std::string text;
        if (!cell.isChar() || !cell.tryGetText(text) || text.empty()) {
            throwDiagnostic("hitCacheCellExpected");
        }
        m_hitLocations.insert(text);
    }
}

// Builds one structure per miss record that has reasons, or returns null if there is none. Records
// whose list was requested but not filled are left out.
qvArray* VekTraceManager::getMissSourceLocations() const {
    std::vector<const CsoMissMapElement*> records;
    for (const auto& [query, record] : *m_missMap) {
        if (record->missInfos && !record->missInfos->empty()) {
            records.push_back(record.get());
        }
    }
    if (records.empty()) {
        return nullptr;
    }
    // Records with the fewest reasons come first, and among equals those with more locations.
    // Given as reasons and locations, (2, 1), (1, 1) and (1, 3) come out as (1, 3), (1, 1), (2,
    // 1).
    std::stable_sort(records.begin(), records.end(),
                     [](const CsoMissMapElement* a, const CsoMissMapElement* b) {
                         if (a->missInfos->size() != b->missInfos->size()) {
                             return a->missInfos->size() < b->missInfos->size();
                         }
                         return a->TVIDs->size() > b->TVIDs->size();
                     });
    std::vector<qvArray> cells;
    cells.reserve(records.size());
    for (const CsoMissMapElement* record : records) {
        qvArray entry = qvArray::structScalar({"CSOID", "MissInfos", "TVIDs", "CSO"});
        entry.setField(0, "CSOID",
                       qvArray::string(record->callSite != nullptr
                                           ? record->callSite->getConceptualPreview().str()
                                           : std::u16string()));
        // Sorts a copy of the pointers, so the record keeps its reasons in the order they were
        // added. The copy owns nothing.
        std::vector<MoxMissInfo*> reasons = *record->missInfos;
        // Orders by record kind first and by ID within a kind. The stable sort keeps reasons that
        // agree in both in the order they were recorded.
        std::stable_sort(reasons.begin(), reasons.end(),
                         [](const MoxMissInfo* a, const MoxMissInfo* b) {
                             auto const kindA = static_cast<std::int32_t>(a->getRecordKind());
                             auto const kindB = static_cast<std::int32_t>(b->getRecordKind());
                             if (kindA != kindB) {
                                 return kindA < kindB;
                             }
                             return static_cast<std::int32_t>(a->getID()) <
                                    static_cast<std::int32_t>(b->getID());
                         });
        std::vector<qvArray> reasonCells;
        reasonCells.reserve(reasons.size());
        for (const MoxMissInfo* reason : reasons) {
            reasonCells.push_back(objectValue(reason->getCOSI()));
        }
        entry.setField(0, "MissInfos", qvArray::cellColumn(std::move(reasonCells)));
        std::vector<qvArray> tvidCells;
        tvidCells.reserve(record->TVIDs->size());
        for (const tvsvString& tvid : *record->TVIDs) {
            tvidCells.push_back(qvArray::string(tvid.str()));
        }
        entry.setField(0, "TVIDs", qvArray::cellColumn(std::move(tvidCells)));
        // The field is set even without a call site or peer object, and then holds an empty array,
        // so each structure has the same four fields filled.
        entry.setField(
            0, "CSO",
            objectValue(record->callSite != nullptr ? record->callSite->getCOSI() : nullptr));
        cells.push_back(std::move(entry));
    }
    return qvCreateArray(qvArray::cellColumn(std::move(cells)));
}

void VekTraceManager::setMissSourceLocations(qvArray* value) {
    if (value == nullptr || value->isEmpty()) {
        clearMissRecords();
    }
}

const char* VekTraceManager::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::VekTraceManager);
}

const char* VekTraceManager::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekTraceManager);
}

} // namespace ZMK_CORE
