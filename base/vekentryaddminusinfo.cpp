/*
 * Holds one algorithm number in the field store of the table-driven base and two classifier fail
 * codes in its own members. Matching runs in operator==, called on the table side with the query
 * as argument: it compares the numbers and, on a mismatch, reports through recordPropertyMiss and
 * recordMiss, which do nothing unless a miss list was set beforehand. Both constructors end by
 * installing a peer of this class in place of the base's.
 */
#include "base/vekentryaddminusinfo.h"

#include "base/moxmissinfo.h"
#include "base/scriptingname.h"
#include "bindings/vekentryaddminusinfocos.h"

#include <iterator>

namespace ZMK_CORE {

namespace {

constexpr EntryInfoEnumeration::Value kAlgorithmIdValues[] = {
    ZMK_ENTRY_INFO_ADD_MINUS_ALGO(ZMK_ENTRY_INFO_ENUM_VALUE)};
constexpr EntryInfoEnumeration kAlgorithmIdEnum(ZMK_ENTRY_INFO_ADD_MINUS_ALGO_NAME,
                                                kAlgorithmIdValues);

enum Field : std::size_t { kAlgorithmField };

constexpr EntryInfoField kFields[] = {
    {"Algorithm", &kAlgorithmIdEnum, VekEntryAddMinusInfo::ZMK_CAST_BEFORE_OP, true},
};

// The comparison is the kind's own (operator==).
constexpr EntryInfoKindDescription kKind{
    VekEntryInfo::stampedInfoId(VekEntryInfo::AddMinus), kFields, {}};

// Has no row in kAlgorithmIdValues, so it is compared as a plain number and has no registered
// name.
constexpr std::uint32_t kBothAlgorithms = 2;

// The miss-record text of an algorithm value.
const char* algorithmText(std::uint32_t value) {
    switch (value) {
    case VekEntryAddMinusInfo::ZMK_CAST_BEFORE_OP:
        return "ZMK_CAST_BEFORE_OP";
    case VekEntryAddMinusInfo::ZMK_CAST_AFTER_OP:
        return "ZMK_CAST_AFTER_OP";
    case kBothAlgorithms:
        return "CBO and CAO";
    // The classifier's codes 3 and 4 end here, as does a negative number, which the cast to
    // unsigned has made large.
    default:
        return "UNKNOWN";
    }
}

// The miss reasons of the classifier's fail codes 0 to 5.
constexpr MoxMissInfo::MissID kFailCodeReasons[] = {
    MoxMissInfo::ClassifierFailedInputCC1,        MoxMissInfo::ClassifierFailedInputCC2,
    MoxMissInfo::ClassifierFailedIdealAccum,      MoxMissInfo::ClassifierFailedOutputCC,
    MoxMissInfo::ClassifierFailedNonUnitNetSlope, MoxMissInfo::ClassifierFailedNonZeroNetBias,
};

bool isSingleAlgorithm(std::uint32_t value) {
    return value == VekEntryAddMinusInfo::ZMK_CAST_BEFORE_OP ||
           value == VekEntryAddMinusInfo::ZMK_CAST_AFTER_OP;
}

} // namespace

VekEntryAddMinusInfo::VekEntryAddMinusInfo() : TableDrivenEntryInfo(kKind) {
    adoptCOSI(VekEntryAddMinusInfoCOS::createPeer(this));
}

// The fail codes are listed by hand because a written-out copy constructor copies no member on its
// own; one left out would start at kNoFailCode in the copy.
VekEntryAddMinusInfo::VekEntryAddMinusInfo(const VekEntryAddMinusInfo& other)
    : TableDrivenEntryInfo(other), m_castAfterOpFailCode(other.m_castAfterOpFailCode),
      m_castBeforeOpFailCode(other.m_castBeforeOpFailCode) {
    adoptCOSI(VekEntryAddMinusInfoCOS::createPeer(this));
}

VekEntryAddMinusInfo::~VekEntryAddMinusInfo() = default;

VekEntryAddMinusInfo* VekEntryAddMinusInfo::getCopy() const {
    return new VekEntryAddMinusInfo(*this);
}

bool VekEntryAddMinusInfo::operator==(const VekEntryInfo& other) const {
    if (getInfoId() != other.getInfoId()) {
        return false;
    }
    // The id is only a stamped number and does not prove the type, while the fail codes read below
    // need the real class.
    auto const* query = dynamic_cast<const VekEntryAddMinusInfo*>(&other);
    if (query == nullptr) {
        return false;
    }
    auto const tableValue = static_cast<std::uint32_t>(getAlgoId());
    auto const queryValue = static_cast<std::uint32_t>(query->getAlgoId());
    // Table 2 and query 1 match. Table 2 and query 3 do not, because 3 is no single algorithm, yet
    // 3 and 3 pass as equal.
    if (tableValue == queryValue ||
        (tableValue == kBothAlgorithms && isSingleAlgorithm(queryValue)) ||
        (queryValue == kBothAlgorithms && isSingleAlgorithm(tableValue))) {
        return true;
    }
    recordPropertyMiss("AlgorithmID", algorithmText(queryValue), algorithmText(tableValue));
    for (std::int32_t code : {query->m_castAfterOpFailCode, query->m_castBeforeOpFailCode}) {
        // Keeps the index inside the six-entry table; kNoFailCode is 6 and so is skipped. With
        // cast-after code 3 and cast-before code 6, only ClassifierFailedOutputCC is recorded.
        if (code >= 0 && code < static_cast<std::int32_t>(std::size(kFailCodeReasons))) {
            recordMiss(kFailCodeReasons[code]);
        }
    }
    return false;
}

VekEntryAddMinusInfo::AlgorithmId VekEntryAddMinusInfo::getAlgoId() const {
    return static_cast<AlgorithmId>(field(kAlgorithmField));
}

void VekEntryAddMinusInfo::setAlgoId(AlgorithmId value) {
    setField(kAlgorithmField, value);
}

ivra::COSDataTypePtr VekEntryAddMinusInfo::getVekEntryAddMinusInfoAlgoEnum() {
    return kAlgorithmIdEnum.registerType();
}

std::string VekEntryAddMinusInfo::getVekEntryAddMinusInfoAlgoEnumAsString() const {
    return kAlgorithmIdEnum.nameOf(getAlgoId());
}

const char* VekEntryAddMinusInfo::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::VekEntryAddMinusInfo);
}

const char* VekEntryAddMinusInfo::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekEntryAddMinusInfo);
}

const char* VekEntryAddMinusInfo::getFullyQualifiedIvraTypeName() {
    return getKorlanPackageClassName();
}

} // namespace ZMK_CORE
