/*
 * Describes a filter by two enumerated settings and six sizes, held as numbered fields of the
 * table-driven base. The Field numbers tie the parts together: the accessors use them to read and
 * write a value, and kComparisons uses them to name the fields that are matched. kKind passes the
 * tables to the base constructor, and each constructor then installs a scripting peer of this
 * class.
 */
#include "base/vekentryfir2dinfo.h"

#include "base/scriptingname.h"
#include "bindings/vekentryfir2dinfocos.h"

namespace ZMK_CORE {

namespace {

constexpr EntryInfoEnumeration::Value kAlgorithmIdValues[] = {
    ZMK_ENTRY_INFO_FIR2D_ALGO(ZMK_ENTRY_INFO_ENUM_VALUE)};
constexpr EntryInfoEnumeration kAlgorithmIdEnum(ZMK_ENTRY_INFO_FIR2D_ALGO_NAME, kAlgorithmIdValues);

constexpr EntryInfoEnumeration::Value kOutputModeValues[] = {
    ZMK_ENTRY_INFO_FIR2D_OUTPUT_MODE(ZMK_ENTRY_INFO_ENUM_VALUE)};
// A second enumeration with its own type name and table, since the same number means different
// things in the two: 2 is ZMK_FIR2D_UNSPECIFIED as an algorithm but ZMK_FIR2D_OUTPUT_FULL_MODE as
// an output mode.
constexpr EntryInfoEnumeration kOutputModeEnum(ZMK_ENTRY_INFO_FIR2D_OUTPUT_MODE_NAME,
                                               kOutputModeValues);

// The order must stay that of the rows in kFields. Swapping only kNumInRowsField and
// kNumInColsField, for instance, would still compile, because both are plain numbers, but rows and
// columns would change places.
enum Field : std::size_t {
    kAlgorithmField,
    kOutputModeField,
    kNumInRowsField,
    kNumInColsField,
    kNumOutRowsField,
    kNumOutColsField,
    kNumMaskRowsField,
    kNumMaskColsField
};

// A row with nullptr holds a plain number without registered names. The two enumerated rows need
// their defaults spelled out: 0 would mean ZMK_FIR2D_CONV_MODE and ZMK_FIR2D_OUTPUT_VALID_MODE,
// not unspecified.
constexpr EntryInfoField kFields[] = {
    {"Algorithm", &kAlgorithmIdEnum, VekEntryFir2dInfo::ZMK_FIR2D_UNSPECIFIED, true},
    {"OutputMode", &kOutputModeEnum, VekEntryFir2dInfo::ZMK_FIR2D_OUTPUT_UNSPECIFIED, true},
    {"NumInRows", nullptr, 0, true},
    {"NumInCols", nullptr, 0, true},
    {"NumOutRows", nullptr, 0, true},
    {"NumOutCols", nullptr, 0, true},
    {"NumMaskRows", nullptr, 0, true},
    {"NumMaskCols", nullptr, 0, true},
};

// Each setting has its own wildcard value, 2 for the algorithm and 5 for the output mode, so one
// can be left open while the other is fixed. Sizes have no row: a mask of 3 rows does not by
// itself reject a query with 5.
constexpr EntryInfoComparison kComparisons[] = {
    {kAlgorithmField, EntryInfoComparison::Wildcard, VekEntryFir2dInfo::ZMK_FIR2D_UNSPECIFIED,
     "AlgorithmID"},
    {kOutputModeField, EntryInfoComparison::Wildcard,
     VekEntryFir2dInfo::ZMK_FIR2D_OUTPUT_UNSPECIFIED, "OutputMode"},
};

constexpr EntryInfoKindDescription kKind{VekEntryInfo::stampedInfoId(VekEntryInfo::Fir2d), kFields,
                                         kComparisons};

} // namespace

VekEntryFir2dInfo::VekEntryFir2dInfo() : TableDrivenEntryInfo(kKind) {
    adoptCOSI(VekEntryFir2dInfoCOS::createPeer(this));
}

VekEntryFir2dInfo::VekEntryFir2dInfo(const VekEntryFir2dInfo& other) : TableDrivenEntryInfo(other) {
    // Must follow the base's copy, which leaves the object with a peer of the base class.
    adoptCOSI(VekEntryFir2dInfoCOS::createPeer(this));
}

VekEntryFir2dInfo::~VekEntryFir2dInfo() = default;

VekEntryFir2dInfo* VekEntryFir2dInfo::getCopy() const {
    return new VekEntryFir2dInfo(*this);
}

VekEntryFir2dInfo::AlgorithmId VekEntryFir2dInfo::getAlgoId() const {
    return static_cast<AlgorithmId>(field(kAlgorithmField));
}

void VekEntryFir2dInfo::setAlgoId(AlgorithmId value) {
    setField(kAlgorithmField, value);
}

VekEntryFir2dInfo::OutputMode VekEntryFir2dInfo::getOutputMode() const {
    // OutputMode has a fixed 32-bit type, so a stored number without an enumerator passes through
    // this cast unchanged.
    return static_cast<OutputMode>(field(kOutputModeField));
}

void VekEntryFir2dInfo::setOutputMode(OutputMode value) {
    setField(kOutputModeField, value);
}

int VekEntryFir2dInfo::getNumInRows() const {
    return field(kNumInRowsField);
}

void VekEntryFir2dInfo::setNumInRows(int value) {
    setField(kNumInRowsField, value);
}

int VekEntryFir2dInfo::getNumInCols() const {
    return field(kNumInColsField);
}

void VekEntryFir2dInfo::setNumInCols(int value) {
    setField(kNumInColsField, value);
}

int VekEntryFir2dInfo::getNumOutRows() const {
    return field(kNumOutRowsField);
}

void VekEntryFir2dInfo::setNumOutRows(int value) {
    setField(kNumOutRowsField, value);
}

int VekEntryFir2dInfo::getNumOutCols() const {
    return field(kNumOutColsField);
}

void VekEntryFir2dInfo::setNumOutCols(int value) {
    setField(kNumOutColsField, value);
}

int VekEntryFir2dInfo::getNumMaskRows() const {
    return field(kNumMaskRowsField);
}

void VekEntryFir2dInfo::setNumMaskRows(int value) {
    setField(kNumMaskRowsField, value);
}

int VekEntryFir2dInfo::getNumMaskCols() const {
    return field(kNumMaskColsField);
}

void VekEntryFir2dInfo::setNumMaskCols(int value) {
    setField(kNumMaskColsField, value);
}

ivra::COSDataTypePtr VekEntryFir2dInfo::getVekEntryFir2dInfoAlgoEnum() {
    return kAlgorithmIdEnum.registerType();
}

std::string VekEntryFir2dInfo::getVekEntryFir2dInfoAlgoEnumAsString() const {
    return kAlgorithmIdEnum.nameOf(getAlgoId());
}

ivra::COSDataTypePtr VekEntryFir2dInfo::getVekEntryFir2dInfoOutputModeEnum() {
    return kOutputModeEnum.registerType();
}

std::string VekEntryFir2dInfo::getVekEntryFir2dInfoOutputModeEnumAsString() const {
    // Looks the number up in the output mode's own table; using kAlgorithmIdEnum here would turn 1
    // into ZMK_FIR2D_CORR_MODE.
    return kOutputModeEnum.nameOf(getOutputMode());
}

const char* VekEntryFir2dInfo::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::VekEntryFir2dInfo);
}

const char* VekEntryFir2dInfo::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekEntryFir2dInfo);
}

const char* VekEntryFir2dInfo::getFullyQualifiedIvraTypeName() {
    return getKorlanPackageClassName();
}

} // namespace ZMK_CORE
