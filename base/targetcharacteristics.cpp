#include "base/targetcharacteristics.h"

#include "base/scriptingname.h"
#include "base/vekdiagnostics.h"
#include "bindings/dataalignmentcos.h"
#include "bindings/targetcharacteristicscos.h"

#include <ivra/objectarray.h>
#include <kadtools/md5checksummodendian.h>
#include <libqv/qvarray.h>

#include <cstring>

namespace ZMK_CORE {

namespace {

bool isTargetLanguage(const char* language) {
    if (language == nullptr) {
        return false;
    }
    for (const char* known : TargetCharacteristics::kLanguages) {
        if (std::strcmp(known, language) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

TargetCharacteristics::TargetCharacteristics() {
    m_peer.adopt(TargetCharacteristicsCOS::createPeer(this));
}

TargetCharacteristics::TargetCharacteristics(const TargetCharacteristics& other)
    : m_relaxedCBOMatch(other.m_relaxedCBOMatch) {
    copyDataAlignmentOf(other);
    m_peer.adopt(TargetCharacteristicsCOS::createPeer(this));
}

TargetCharacteristics& TargetCharacteristics::operator=(const TargetCharacteristics& other) {
    if (this != &other) {
        copyDataAlignmentOf(other);
        m_relaxedCBOMatch = other.m_relaxedCBOMatch;
    }
    return *this;
}

TargetCharacteristics::~TargetCharacteristics() = default;

void TargetCharacteristics::copyDataAlignmentOf(const TargetCharacteristics& other) {
    DataAlignment* const source = other.getDataAlignment();
    // The creation reference of the copy goes when `copy` does.
    auto const copy =
        PeerRef<DataAlignment>::adopt(source != nullptr ? source->getCopy() : nullptr);
    setDataAlignment(copy.get());
}

TargetCharacteristics* TargetCharacteristics::getCopy() const {
    return new TargetCharacteristics(*this);
}

qvArray* TargetCharacteristics::getCopyMethod() const {
    auto const copy = PeerRef<TargetCharacteristics>::adopt(getCopy());
    return ivra::omCreateIVRAScalar(copy->getCOSI());
}

void TargetCharacteristics::setDataAlignment(DataAlignment* dataAlignment) {
    m_dataAlignment.reset(dataAlignment);
}

DataAlignment::AlignmentFlag
TargetCharacteristics::getAlignmentFlag(AlignmentSpecification::AlignmentType type,
                                        const char* language) const {
    if (m_dataAlignment.get() == nullptr || !isTargetLanguage(language)) {
        return {};
    }
    return m_dataAlignment->supportThisAlignWithLanguage(type, language);
}

std::vector<DataAlignment::AlignmentFlag>
TargetCharacteristics::getAlignmentFlags(const char* language) const {
    std::vector<DataAlignment::AlignmentFlag> flags;
    for (int type = 0; type < AlignmentSpecification::kNumAlignmentTypes; ++type) {
        flags.push_back(
            getAlignmentFlag(static_cast<AlignmentSpecification::AlignmentType>(type), language));
    }
    return flags;
}

bool TargetCharacteristics::supportLocalVarAlignment(const char* language) const {
    return getAlignmentFlag(AlignmentSpecification::DATA_ALIGNMENT_LOCAL_VAR, language).supported;
}

bool TargetCharacteristics::supportGlobalVarAlignment(const char* language) const {
    return getAlignmentFlag(AlignmentSpecification::DATA_ALIGNMENT_GLOBAL_VAR, language).supported;
}

bool TargetCharacteristics::supportStructFieldAlignment(const char* language) const {
    return getAlignmentFlag(AlignmentSpecification::DATA_ALIGNMENT_STRUCT_FIELD, language)
        .supported;
}

bool TargetCharacteristics::supportWholeStructAlignment(const char* language) const {
    return getAlignmentFlag(AlignmentSpecification::DATA_ALIGNMENT_WHOLE_STRUCT, language)
        .supported;
}

int TargetCharacteristics::getDefaultMallocAlignment() const {
    return m_dataAlignment.get() != nullptr ? m_dataAlignment->getDefaultMallocAlignment()
                                            : DataAlignment::kNotSpecified;
}

void TargetCharacteristics::addCheckSum(MD5CheckSumModEndian& md5) const {
    static constexpr char kClassText[] = "TargetCharacteristics";
    md5.addn(kClassText, sizeof(kClassText) - 1);
    md5.addInt32(m_relaxedCBOMatch ? 1 : 0);
    if (m_dataAlignment.get() != nullptr) {
        m_dataAlignment->addCheckSum(md5);
    }
}

qvArray* TargetCharacteristics::getDataAlignmentProp() const {
    if (m_dataAlignment.get() == nullptr || m_dataAlignment->getCOSI() == nullptr) {
        return nullptr;
    }
    return ivra::omCreateIVRAScalar(m_dataAlignment->getCOSI());
}

void TargetCharacteristics::setDataAlignmentProp(qvArray* value) {
    if (value == nullptr || value->isEmpty()) {
        setDataAlignment(nullptr);
        return;
    }
    if (!value->isA(DataAlignment::getKorlanPackageClassName())) {
        throwDiagnostic("TgtCharInvalidDataAlignment");
    }
    setDataAlignment(DataAlignmentCOS::findOrCreateBoundObject(ivra::omGetArrayElement(value, 0)));
}

const char* TargetCharacteristics::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::TargetCharacteristics);
}

const char* TargetCharacteristics::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::TargetCharacteristics);
}

} // namespace ZMK_CORE
