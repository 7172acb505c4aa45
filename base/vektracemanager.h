// The hit and miss records of one replacement entry: the block identifiers
// (TVIDs) of the call sites where the entry was used, and per call-site query
// entry the reasons why it did not match there with the TVIDs of the call
// sites that share that query. Hit and miss reports are built from them.
#pragma once

#include <ondo_vek/base/misslist.h>
#include <ondo_vek/base/scriptpeer.h>

#include <tv_services/tvsvstring.h>

#include <boost/shared_ptr.hpp>

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class qvArray;

namespace CG {
class Expr;
class Node;
} // namespace CG

namespace ZMK_CORE {

class MoxMissInfo;
class VekEntry;

class VekTraceManager {
public:
    using MissList = ZMK_CORE::MissList;

    // The miss record of one call-site query entry. Every record counts as
    // one live record of the process while it exists.
    struct CsoMissMapElement {
        // Each reason is held through one reference on its peer.
        std::unique_ptr<MissList> missInfos;
        std::unique_ptr<std::set<tvsvString>> TVIDs;
        // Not owned: the call-site cache keeps query entries alive.
        VekEntry* callSite = nullptr;
        // A copy made while the process-wide count stood at its cap.
        bool countedBeyondCap = false;

        CsoMissMapElement() = default;
        CsoMissMapElement(const CsoMissMapElement&) = delete;
        CsoMissMapElement& operator=(const CsoMissMapElement&) = delete;
        // Releases the reasons, the last first, and counts one live record
        // fewer.
        ~CsoMissMapElement();
    };
    using MissMap = std::map<VekEntry*, boost::shared_ptr<CsoMissMapElement>>;

    // The TVID of nodes without a source location.
    static constexpr const char* kUnknownTVID = "Unknown";

    VekTraceManager();
    // Copies the hit locations and every miss record (each reason cloned);
    // the copies count as live records even beyond the cap.
    VekTraceManager(const VekTraceManager& other);
    VekTraceManager& operator=(const VekTraceManager&) = delete;
    ~VekTraceManager();

    // Clears the hit locations and every miss record.
    void reset();

    // The query's reason list, its record made (with the node's TVID) on the
    // first request; null when the process holds as many live records as
    // it may.
    MissList* getMissList(VekEntry* query, const CG::Node* node);
    // The same for a call-site expression (callers need not see that it is
    // a node).
    MissList* getMissList(VekEntry* query, const CG::Expr* expr);
    MissList* getMissList(VekEntry* query, std::nullptr_t) {
        return getMissList(query, static_cast<const CG::Node*>(nullptr));
    }
    // The same with the TVID given; an existing record does not take it.
    MissList* getMissListByTVID(VekEntry* query, const tvsvString& tvid);
    // Adds the node's TVID to the query's record; nothing without a record.
    void updateMissSourceLocation(VekEntry* query, const CG::Node* node);
    void updateMissSourceLocation(VekEntry* query, const CG::Expr* expr);
    // The query's record, or null.
    const CsoMissMapElement* findMissRecord(const VekEntry* query) const;
    std::size_t getNumMissRecords() const { return m_missMap->size(); }
    // Every call-site record, by query.
    const MissMap& getMissRecords() const { return *m_missMap; }

    // Null does nothing; a node without tag gives "Unknown", a tag its text.
    void recordHitSourceLocation(const CG::Node* node);
    void recordHitSourceLocation(const CG::Expr* expr);
    void addHitSourceLocation(const std::string& tvid) { m_hitLocations.insert(tvid); }
    // The node must be a call expression (else a broken invariant).
    void removeHitSourceLocation(const CG::Expr* callExpr);
    const std::set<std::string>& getHitLocations() const { return m_hitLocations; }

    // --- Scripting properties --------------------------------------------------
    // Null for no hits, else an N x 1 cell array of the TVIDs; the caller
    // owns it.
    qvArray* getHitSourceLocations() const;
    // Null or empty clears; a cell array of texts (empty cells skipped)
    // replaces the set; anything else throws "hitCacheCellExpected".
    void setHitSourceLocations(qvArray* value);
    // Null when no record has reasons, else an N x 1 cell array of
    // structures "CSOID", "MissInfos", "TVIDs", "CSO": fewer reasons first,
    // then more TVIDs first; reasons by record kind, then by MissID.
    qvArray* getMissSourceLocations() const;
    // Null or empty clears the miss records; other values are ignored.
    void setMissSourceLocations(qvArray* value);

    // --- Peer and lifetime -----------------------------------------------------
    ivra::COSInterface* getCOSI() const { return m_peer.get(); }
    void setCOSI(ivra::COSInterface* instance) { m_peer.set(instance); }
    void getReference() const { m_peer.addReference(); }
    void freeReference() const { m_peer.releaseReference(); }

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();

    // The miss records alive in the process, copies beyond the cap
    // included; new records are refused from the cap on.
    static std::size_t liveMissRecordCount();

    // The TVID of a node: its nearest source location's text, "Unknown"
    // without node or location (or, when `emptyIsUnknown`, with an empty
    // text).
    static std::string tvidOf(const CG::Node* node, bool emptyIsUnknown);

private:
    void clearMissRecords();

    ScriptPeer m_peer{getKorlanPackageClassName()};
    std::set<std::string> m_hitLocations;
    std::unique_ptr<MissMap> m_missMap;
};

} // namespace ZMK_CORE
