/*
 * Stores a mode and two row counts as numbered fields of the table-driven base, and gives typed
 * access to them. The constant tables at the top drive the behaviour: kFields lists the values
 * with their defaults, kComparisons picks the one that is matched, and kKind passes both to the
 * base constructor. The accessors add only the field index and, for the mode, a cast.
 */
#include "base/vekentryconvcorrinfo.h"

#include "base/scriptingname.h"
#include "bindings/vekentryconvcorrinfocos.h"

namespace ZMK_CORE {

namespace {

constexpr EntryInfoEnumeration::Value kAlgorithmIdValues[] = {
    ZMK_ENTRY_INFO_CONVCORR_ALGO(ZMK_ENTRY_INFO_ENUM_VALUE)};
constexpr EntryInfoEnumeration kAlgorithmIdEnum(ZMK_ENTRY_INFO_CONVCORR_ALGO_NAME,
                                                kAlgorithmIdValues);

// These are row positions in kFields: kNumIn2RowsField is 2 and the NumIn2Rows row is the third.
// Insert or move a row in both places, or the accessors will reach the wrong value.
enum Field : std::size_t { kAlgorithmField, kNumIn1RowsField, kNumIn2RowsField };

constexpr EntryInfoField kFields[] = {
    {"Algorithm", &kAlgorithmIdEnum, VekEntryConvCorrInfo::ZMK_CONVCORR1D_UNSPECIFIED, true},
    {"NumIn1Rows", nullptr, 0, true},
    {"NumIn2Rows", nullptr, 0, true},
};

// A row count has no entry here, so a table object with NumIn1Rows 4 can still accept a query with
// 8 if the modes agree.
constexpr EntryInfoComparison kComparisons[] = {
    {kAlgorithmField, EntryInfoComparison::Wildcard,
     VekEntryConvCorrInfo::ZMK_CONVCORR1D_UNSPECIFIED, "AlgorithmID"},
};

constexpr EntryInfoKindDescription kKind{VekEntryInfo::stampedInfoId(VekEntryInfo::ConvCorr),
                                         kFields, kComparisons};

} // namespace

VekEntryConvCorrInfo::VekEntryConvCorrInfo() : TableDrivenEntryInfo(kKind) {
    adoptCOSI(VekEntryConvCorrInfoCOS::createPeer(this));
}

VekEntryConvCorrInfo::VekEntryConvCorrInfo(const VekEntryConvCorrInfo& other)
    : TableDrivenEntryInfo(other) {
    adoptCOSI(VekEntryConvCorrInfoCOS::createPeer(this));
}

VekEntryConvCorrInfo::~VekEntryConvCorrInfo() = default;

VekEntryConvCorrInfo* VekEntryConvCorrInfo::getCopy() const {
    // Goes through the copy constructor, so the new object has a peer of its own and shares the
    // miss list of the source.
    return new VekEntryConvCorrInfo(*this);
}

VekEntryConvCorrInfo::AlgorithmId VekEntryConvCorrInfo::getAlgoId() const {
    return static_cast<AlgorithmId>(field(kAlgorithmField));
}

void VekEntryConvCorrInfo::setAlgoId(AlgorithmId value) {
    setField(kAlgorithmField, value);
}

int VekEntryConvCorrInfo::getNumIn1Rows() const {
    return field(kNumIn1RowsField);
}

void VekEntryConvCorrInfo::setNumIn1Rows(int value) {
    setField(kNumIn1RowsField, value);
}

int VekEntryConvCorrInfo::getNumIn2Rows() const {
    return field(kNumIn2RowsField);
}

void VekEntryConvCorrInfo::setNumIn2Rows(int value) {
    setField(kNumIn2RowsField, value);
}

ivra::COSDataTypePtr VekEntryConvCorrInfo::getVekEntryConvCorrInfoAlgoEnum() {
    return kAlgorithmIdEnum.registerType();
}

std::string VekEntryConvCorrInfo::getVekEntryConvCorrInfoAlgoEnumAsString() const {
    return kAlgorithmIdEnum.nameOf(getAlgoId());
}

const char* VekEntryConvCorrInfo::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::VekEntryConvCorrInfo);
}

const char* VekEntryConvCorrInfo::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekEntryConvCorrInfo);
}

const char* VekEntryConvCorrInfo::getFullyQualifiedIvraTypeName() {
    return getKorlanPackageClassName();
}

} // namespace ZMK_CORE
