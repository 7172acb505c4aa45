// The target's data-alignment description: the alignment specifications that
// say how its compiler aligns each kind of data per language, the alignment
// its memory allocator guarantees, and the alignment of complex numbers per
// base type (as the user gave it, and linked to the sized type names for the
// target's word lengths).
#pragma once

#include "base/alignmentspecification.h"
#include <ondo_vek/base/peerref.h>
#include <ondo_vek/base/scriptpeer.h>
#include <ondo_vek/base/vekcontroloptions.h>

#include <map>
#include <string>
#include <vector>

class MD5CheckSumModEndian;
class qvArray;

namespace ivra {
class COSInterface;
}

namespace ZMK_CORE {

class DataAlignment {
public:
    // Whether a kind of data can be aligned for a language, and where the
    // alignment text stands.
    struct AlignmentFlag {
        bool supported = false;
        AlignmentSpecification::AlignmentPosition position =
            AlignmentSpecification::DATA_ALIGNMENT_PREDIRECTIVE;
    };
    static constexpr int kNotSpecified = -1;

    DataAlignment();
    // Copies of the other's specifications (validated and checked again),
    // its malloc alignment and both maps; the copy has its own peer.
    DataAlignment(const DataAlignment& other);
    // As the copy constructor; the target keeps its own peer and, when the
    // copies fail validation, its own state.
    DataAlignment& operator=(const DataAlignment& other);

    // Virtual operations, in this order.
    virtual ~DataAlignment();
    virtual void addCheckSum(MD5CheckSumModEndian& md5) const;

    DataAlignment* getCopy() const;

    // Validates `spec` and refuses one whose language and type another
    // specification covers ("DataAlignDuplicateSpecification"); takes one
    // reference on it. Null does nothing.
    void addAlignmentSpecification(AlignmentSpecification* spec);
    std::vector<AlignmentSpecification*> getAlignmentSpecificationsVector() const;

    int getDefaultMallocAlignment() const { return m_defaultMallocAlignment; }
    void setDefaultMallocAlignment(int alignment) { m_defaultMallocAlignment = alignment; }

    // -1 or a power of two from 1 to 128 for one of the valid base types; a
    // leading "c" of the name is dropped ("cint16" is "int16").
    void addComplexTypeAlignment(const char* baseType, int alignment);
    // True when some given complex-type alignment is 0 or more.
    bool complexTypeAlignmentSpecified() const;
    // Rebuilds the effective map from the given one and the options' int,
    // long and long long widths.
    void initComplexTypeAlignmentMap(const VekControlOptions& opts);
    // The effective alignment of exactly that name, -1 when none.
    int getComplexTypeAlignment(const char* typeName) const;
    const std::map<std::string, int>& getComplexTypeAlignmentMap() const {
        return m_complexTypeAlignments;
    }

    // The first specification in insertion order that covers both.
    AlignmentFlag supportThisAlignWithLanguage(AlignmentSpecification::AlignmentType type,
                                               const char* language) const;

    // --- Scripting properties -------------------------------------------------
    // Null without specifications, else an N x 1 array of their objects; the
    // caller owns it.
    qvArray* getAlignmentSpecifications() const;
    // Specifications come only through addAlignmentSpecification.
    void setAlignmentSpecifications(qvArray*) {}
    // "c<base type>, <alignment>" per given entry, as a text list.
    qvArray* getComplexTypeAlignmentProp() const;
    void setComplexTypeAlignmentProp(qvArray*) {}

    // --- Peer and lifetime ----------------------------------------------------
    ivra::COSInterface* getCOSI() const { return m_peer.get(); }
    void setCOSI(ivra::COSInterface* instance) { m_peer.set(instance); }
    void getReference() const { m_peer.addReference(); }
    void freeReference() const { m_peer.releaseReference(); }

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName() { return getKorlanPackageClassName(); }
    // The base-type names that may carry a complex-type alignment, in order.
    static const std::vector<std::string>& getValidTVTypes();

private:
    void copySpecificationsOf(const DataAlignment& other);
    void releaseSpecifications();
    void updateComplexAlignment_sizedEntry(const std::string& name, const std::string& sizedName);

    ScriptPeer m_peer{getKorlanPackageClassName()};
    std::vector<PeerRef<AlignmentSpecification>> m_specifications;
    int m_defaultMallocAlignment = kNotSpecified;
    std::map<std::string, int> m_complexTypeAlignments;
    std::map<std::string, int> m_effectiveComplexTypeAlignments;
};

} // namespace ZMK_CORE
