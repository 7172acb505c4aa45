// What the build target supports beyond word lengths: its data-alignment
// rules, from which the control learns per language which kinds of data can
// be aligned and where the alignment text goes, and the switch that allows
// relaxed cast-before-operation matching.
#pragma once

#include "base/dataalignment.h"
#include <ondo_vek/base/peerref.h>
#include <ondo_vek/base/scriptpeer.h>

#include <vector>

class MD5CheckSumModEndian;
class qvArray;

namespace ivra {
class COSInterface;
}

namespace ZMK_CORE {

class TargetCharacteristics {
public:
    // The languages whose answers the target gives.
    static constexpr const char* kLanguages[] = {"c", "c++"};

    // No data alignment, relaxed matching off.
    TargetCharacteristics();
    // Gets its own copy of the other's data alignment; its own peer.
    TargetCharacteristics(const TargetCharacteristics& other);
    // As the copy constructor; the target keeps its own peer.
    TargetCharacteristics& operator=(const TargetCharacteristics& other);
    ~TargetCharacteristics();

    TargetCharacteristics* getCopy() const;
    // The scripting method "copy": a scalar object of a new copy, which then
    // lives by that value alone; the caller owns it.
    qvArray* getCopyMethod() const;

    DataAlignment* getDataAlignment() const { return m_dataAlignment.get(); }
    bool hasDASpecifications() const { return m_dataAlignment.get() != nullptr; }
    // Holds one reference on `dataAlignment` (null clears).
    void setDataAlignment(DataAlignment* dataAlignment);

    // The answers for one kind of data and language. They are asked of the
    // data alignment when needed, so they always follow its specifications,
    // also those added after it was set. {false, 0} without data alignment
    // and for languages other than "c" and "c++".
    DataAlignment::AlignmentFlag getAlignmentFlag(AlignmentSpecification::AlignmentType type,
                                                  const char* language) const;
    std::vector<DataAlignment::AlignmentFlag> getAlignmentFlags(const char* language) const;
    bool supportLocalVarAlignment(const char* language) const;
    bool supportGlobalVarAlignment(const char* language) const;
    bool supportStructFieldAlignment(const char* language) const;
    bool supportWholeStructAlignment(const char* language) const;
    // The data alignment's, -1 without one.
    int getDefaultMallocAlignment() const;

    bool enableRelaxedCBOMatch() const { return m_relaxedCBOMatch; }
    void setRelaxedCBOMatch(bool relaxed) { m_relaxedCBOMatch = relaxed; }

    // "TargetCharacteristics", the relaxed-matching flag and the data
    // alignment's checksum.
    void addCheckSum(MD5CheckSumModEndian& md5) const;

    // --- Scripting properties -------------------------------------------------
    // Null without data alignment, else a scalar of its object; the caller
    // owns it.
    qvArray* getDataAlignmentProp() const;
    // Null or empty clears; a "ZMK.DataAlignment" object sets its bound
    // object; anything else throws "TgtCharInvalidDataAlignment".
    void setDataAlignmentProp(qvArray* value);

    // --- Peer and lifetime ----------------------------------------------------
    ivra::COSInterface* getCOSI() const { return m_peer.get(); }
    void setCOSI(ivra::COSInterface* instance) { m_peer.set(instance); }
    void getReference() const { m_peer.addReference(); }
    void freeReference() const { m_peer.releaseReference(); }

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName() { return getKorlanPackageClassName(); }

private:
    void copyDataAlignmentOf(const TargetCharacteristics& other);

    ScriptPeer m_peer{getKorlanPackageClassName()};
    PeerRef<DataAlignment> m_dataAlignment;
    bool m_relaxedCBOMatch = false;
};

} // namespace ZMK_CORE
