#include "base/vekentrylutinfo.h"

#include "base/scriptingname.h"
#include "bindings/vekentrylutinfocos.h"

#include <kadtools/md5checksummodendian.h>

namespace ZMK_CORE {

namespace {

// A text inside a single-quoted script literal: each quote is doubled, so
// that the script reads back the same text.
std::string quotedForScript(const std::string& text) {
    std::string quoted;
    quoted.reserve(text.size());
    for (char c : text) {
        quoted += c;
        if (c == '\'') {
            quoted += '\'';
        }
    }
    return quoted;
}

} // namespace

VekEntryLUTInfo::VekEntryLUTInfo() : VekEntryInfo(stampedInfoId(LUT)) {
    adoptCOSI(VekEntryLUTInfoCOS::createPeer(this));
}

VekEntryLUTInfo::VekEntryLUTInfo(const VekEntryLUTInfo& other)
    : VekEntryInfo(other), m_objectName(other.m_objectName) {
    adoptCOSI(VekEntryLUTInfoCOS::createPeer(this));
}

VekEntryLUTInfo::~VekEntryLUTInfo() = default;

VekEntryLUTInfo* VekEntryLUTInfo::getCopy() const {
    return new VekEntryLUTInfo(*this);
}

bool VekEntryLUTInfo::operator==(const VekEntryInfo& other) const {
    if (getInfoId() != other.getInfoId()) {
        return false;
    }
    auto const* query = dynamic_cast<const VekEntryLUTInfo*>(&other);
    if (query == nullptr) {
        return false;
    }
    return m_objectName.empty() || m_objectName == query->m_objectName;
}

void VekEntryLUTInfo::serialize(std::string& out) const {
    out += "hEnt.EntryInfo.ObjectName = '" + quotedForScript(m_objectName) + "';\n";
}

void VekEntryLUTInfo::addCheckSum(MD5CheckSumModEndian& md5, bool withClassNames) const {
    VekEntryInfo::addCheckSum(md5, withClassNames);
    if (!m_objectName.empty()) {
        md5.addn(m_objectName.data(), m_objectName.size());
    }
}

const char* VekEntryLUTInfo::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::VekEntryLUTInfo);
}

const char* VekEntryLUTInfo::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekEntryLUTInfo);
}

const char* VekEntryLUTInfo::getFullyQualifiedIvraTypeName() {
    return getKorlanPackageClassName();
}

} // namespace ZMK_CORE
