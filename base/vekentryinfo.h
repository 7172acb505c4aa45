// The algorithm parameters of a replacement entry (the sine algorithm, the
// lookup methods, the random-number call, ...): the base of the sixteen
// information kinds. A table entry's information decides whether it accepts
// a query's, and contributes to the entry's checksum and script text. The
// object lives as long as its scripting peer holds it.
//
// For derived kinds: each constructor (the copy constructor too) replaces the
// base's peer by one of its own class: adoptCOSI(<Kind>COS::createPeer(this)).
#pragma once

#include <ondo_vek/base/misslist.h>
#include <ondo_vek/base/scriptpeer.h>

#include <cstdint>
#include <string>
#include <vector>

class MD5CheckSumModEndian;

namespace CG {
class Node;
}

namespace ivra {
class COSInterface;
}

namespace ZMK_CORE {

class MoxMissInfo;

class VekEntryInfo {
public:
    using MissList = ZMK_CORE::MissList;

    // The factory's numbering of the kinds; see vekentryinfokinds.def for the
    // numbers that constructors stamp.
    enum InfoId : std::int32_t {
#define ZMK_ENTRY_INFO_KIND(kind, infoId, stampedId) kind = infoId,
#include "base/vekentryinfokinds.def"
#undef ZMK_ENTRY_INFO_KIND
        // One past the last kind: what a script's plain "ZMK.VekEntryInfo"
        // carries. No intrinsic selects it.
        NumInfoIds = 16,
    };

    // The number that the constructors of a kind stamp.
    static constexpr InfoId stampedInfoId(InfoId kind) {
        switch (kind) {
#define ZMK_ENTRY_INFO_KIND(kind, infoId, stampedId)                                               \
    case kind:                                                                                     \
        return static_cast<InfoId>(stampedId);
#include "base/vekentryinfokinds.def"
#undef ZMK_ENTRY_INFO_KIND
        default:
            return kind;
        }
    }

    // No miss list, no call site, a new peer of "ZMK.VekEntryInfo".
    explicit VekEntryInfo(InfoId id);
    // Copies the InfoId and the miss list (the copy records into the same
    // list); the call site is cleared and the copy has its own peer.
    VekEntryInfo(const VekEntryInfo& other);
    // The same fields as the copy constructor; the peer stays.
    VekEntryInfo& operator=(const VekEntryInfo& other);

    // Virtual operations, in this order.
    virtual ~VekEntryInfo();
    // A new object of the same kind and values, holding its creator's
    // reference.
    virtual VekEntryInfo* getCopy() const;
    // Whether this (table-side) information accepts `other` (the query's);
    // rejected fields are recorded in the miss list when one is set. The base
    // compares the InfoIds.
    virtual bool operator==(const VekEntryInfo& other) const;
    // Appends the "hEnt.EntryInfo.<property> = ..." lines; the base has none.
    virtual void serialize(std::string& out) const;
    // Adds the information's share of an entry checksum: the base the InfoId.
    // `withClassNames` is passed through by entries and not used here.
    virtual void addCheckSum(MD5CheckSumModEndian& md5, bool withClassNames) const;

    // --- Peer and lifetime ----------------------------------------------
    ivra::COSInterface* getCOSI() const {
        return m_peer.get();
    }
    // Records a script's instance as the peer (taking no reference); a
    // different previous peer is unbound and, when it held the creator's
    // reference, released. The same peer changes nothing.
    void setCOSI(ivra::COSInterface* instance);
    // The last freeReference destroys the information with its peer.
    void getReference() const;
    void freeReference() const;

    // --- Comparison context (not owned; set by the entry before comparing) -
    void setMissInfoList(MissList* misses) {
        m_missList = misses;
    }
    MissList* getMissInfoList() const {
        return m_missList;
    }
    void setCSO(CG::Node* callSite) {
        m_callSite = callSite;
    }
    CG::Node* getCSO() const {
        return m_callSite;
    }

    // The number the kind's constructor stamped.
    InfoId getInfoId() const {
        return m_infoId;
    }

    // --- Class names --------------------------------------------------------
    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName();

protected:
    // Replaces the peer by one that createPeer just made for this object.
    void adoptCOSI(ivra::COSInterface* created) {
        m_peer.adopt(created);
    }

    // Appends MoxMissAlgoInfo(MismatchedAlgorithmProperty, property, query's
    // text, table's text) when a miss list is set.
    void recordPropertyMiss(const char* property, const std::string& queryValue,
                            const std::string& tableValue) const;
    // Appends a plain record when a miss list is set.
    void recordMiss(std::int32_t missId) const;

private:
    ScriptPeer m_peer{getKorlanPackageClassName()};
    MissList* m_missList = nullptr;
    InfoId m_infoId;
    CG::Node* m_callSite = nullptr;
};

} // namespace ZMK_CORE
