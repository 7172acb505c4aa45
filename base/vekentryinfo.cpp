/*
 * Supplies the behaviour that an information kind falls back on when it overrides nothing:
 * matching by id, a checksum share of the id, and no script text. It also ties each object to a
 * scripting peer, which carries the reference count, and offers derived kinds two helpers that
 * write miss records.
 */
#include "base/vekentryinfo.h"

#include "base/moxmissalgoinfo.h"
#include "base/moxmissinfo.h"
#include "base/scriptingname.h"
#include "bindings/vekentryinfocos.h"

#include <kadtools/md5checksummodendian.h>

namespace ZMK_CORE {

VekEntryInfo::VekEntryInfo(InfoId id) : m_infoId(id) {
    m_peer.adopt(VekEntryInfoCOS::createPeer(this));
}

// The call site is left out of the list and so starts as null; the miss list is shared, not
// duplicated.
VekEntryInfo::VekEntryInfo(const VekEntryInfo& other)
    : m_missList(other.m_missList), m_infoId(other.m_infoId) {
    m_peer.adopt(VekEntryInfoCOS::createPeer(this));
}

VekEntryInfo& VekEntryInfo::operator=(const VekEntryInfo& other) {
    m_missList = other.m_missList;
    m_infoId = other.m_infoId;
    // A call site belongs to one comparison, so it is dropped even on self-assignment. m_peer is
    // left alone because it is bound to this object.
    m_callSite = nullptr;
    return *this;
}

VekEntryInfo::~VekEntryInfo() = default;

VekEntryInfo* VekEntryInfo::getCopy() const {
    return new VekEntryInfo(*this);
}

bool VekEntryInfo::operator==(const VekEntryInfo& other) const {
    // A mismatch here leaves no miss record.
    return m_infoId == other.m_infoId;
}

void VekEntryInfo::serialize(std::string& /*out*/) const {}

void VekEntryInfo::addCheckSum(MD5CheckSumModEndian& md5, bool /*withClassNames*/) const {
    md5.addInt32(m_infoId);
}

void VekEntryInfo::setCOSI(ivra::COSInterface* instance) {
    m_peer.set(instance);
}

void VekEntryInfo::getReference() const {
    m_peer.addReference();
}

void VekEntryInfo::freeReference() const {
    m_peer.releaseReference();
}

const char* VekEntryInfo::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::VekEntryInfo);
}

const char* VekEntryInfo::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekEntryInfo);
}

const char* VekEntryInfo::getFullyQualifiedIvraTypeName() {
    return getKorlanPackageClassName();
}

void VekEntryInfo::recordPropertyMiss(const char* property, const std::string& queryValue,
                                      const std::string& tableValue) const {
    // Works in a const method because only the list pointed to changes. Without a list no record
    // is allocated.
    if (m_missList != nullptr) {
        m_missList->push_back(new MoxMissAlgoInfo(MoxMissInfo::MismatchedAlgorithmProperty,
                                                  property, queryValue.c_str(),
                                                  tableValue.c_str()));
    }
}

// Takes a plain integer because the header only forward-declares MoxMissInfo and cannot name its
// nested MissID.
void VekEntryInfo::recordMiss(std::int32_t missId) const {
    if (m_missList != nullptr) {
        m_missList->push_back(new MoxMissInfo(static_cast<MoxMissInfo::MissID>(missId)));
    }
}

} // namespace ZMK_CORE
