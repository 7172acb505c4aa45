#include "base/vekentrytimerinfo.h"

#include "base/scriptingname.h"
#include "bindings/vekentrytimerinfocos.h"

#include <kadtools/md5checksummodendian.h>

#include <cstdio>

namespace ZMK_CORE {

namespace {

constexpr EntryInfoEnumeration::Value kAlgorithmIdValues[] = {
    ZMK_ENTRY_INFO_TIMER_ALGO(ZMK_ENTRY_INFO_ENUM_VALUE)};
constexpr EntryInfoEnumeration kAlgorithmIdEnum(ZMK_ENTRY_INFO_TIMER_ALGO_NAME, kAlgorithmIdValues);

enum Field : std::size_t { kCountDirectionField };

constexpr EntryInfoField kFields[] = {
    {"CountDirection", &kAlgorithmIdEnum, VekEntryTimerInfo::ZMK_UNSPECIFIED, true},
};

// Nothing is compared (operator== accepts everything).
constexpr EntryInfoKindDescription kKind{
    VekEntryInfo::stampedInfoId(VekEntryInfo::Timer), kFields, {}};

} // namespace

VekEntryTimerInfo::VekEntryTimerInfo() : TableDrivenEntryInfo(kKind) {
    adoptCOSI(VekEntryTimerInfoCOS::createPeer(this));
}

VekEntryTimerInfo::VekEntryTimerInfo(const VekEntryTimerInfo& other)
    : TableDrivenEntryInfo(other), m_ticksPerSecond(other.m_ticksPerSecond) {
    adoptCOSI(VekEntryTimerInfoCOS::createPeer(this));
}

VekEntryTimerInfo::~VekEntryTimerInfo() = default;

VekEntryTimerInfo* VekEntryTimerInfo::getCopy() const {
    return new VekEntryTimerInfo(*this);
}

bool VekEntryTimerInfo::operator==(const VekEntryInfo& /*other*/) const {
    return true;
}

void VekEntryTimerInfo::serialize(std::string& out) const {
    TableDrivenEntryInfo::serialize(out);
    char number[64];
    std::snprintf(number, sizeof number, "%.21g;\n", m_ticksPerSecond);
    out += "hEnt.EntryInfo.TicksPerSecond = ";
    out += number;
}

void VekEntryTimerInfo::addCheckSum(MD5CheckSumModEndian& md5, bool withClassNames) const {
    TableDrivenEntryInfo::addCheckSum(md5, withClassNames);
    md5.addReal64(m_ticksPerSecond);
}

VekEntryTimerInfo::AlgorithmId VekEntryTimerInfo::getAlgoId() const {
    return static_cast<AlgorithmId>(field(kCountDirectionField));
}

void VekEntryTimerInfo::setAlgoId(AlgorithmId value) {
    setField(kCountDirectionField, value);
}

ivra::COSDataTypePtr VekEntryTimerInfo::getVekEntryTimerInfoAlgoEnum() {
    return kAlgorithmIdEnum.registerType();
}

std::string VekEntryTimerInfo::getVekEntryInfoAlgoEnumAsString() const {
    return kAlgorithmIdEnum.nameOf(getAlgoId());
}

const char* VekEntryTimerInfo::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::VekEntryTimerInfo);
}

const char* VekEntryTimerInfo::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekEntryTimerInfo);
}

const char* VekEntryTimerInfo::getFullyQualifiedIvraTypeName() {
    return getKorlanPackageClassName();
}

} // namespace ZMK_CORE
