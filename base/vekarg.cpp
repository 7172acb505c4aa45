#include "base/vekarg.h"

#include "base/datatypeprinter.h"
#include "base/modelrevision.h"
#include "base/moxmissarginfo.h"
#include "base/scriptingname.h"
#include "base/vekdiagnostics.h"
#include "bindings/vekargcos.h"

#include <hesk/embeddedtypeclasses.h>
#include <hesk/embeddedtypevalues.h>
#include <ivra/objectarray.h>
#include <ivra/typedenumstringtype.h>
#include <kadtools/md5checksummodendian.h>
#include <kadtools/type.h>
#include <libqv/qvarray.h>

#include <algorithm>
#include <cstring>
#include <exception>

namespace ZMK_CORE {

using EmbeddedTypeSystem::Type;

namespace {

struct EnumValueName {
    std::int32_t value;
    const char* name;
};

constexpr const char kPassByTypeEnumName[] = "ZmkArgPassByTypeEnum";
constexpr EnumValueName kPassByTypeNames[] = {
    {VekArg::ZMK_PASSBY_AUTO, "ZMK_PASSBY_AUTO"},
    {VekArg::ZMK_PASSBY_POINTER, "ZMK_PASSBY_POINTER"},
    {VekArg::ZMK_PASSBY_VOID_POINTER, "ZMK_PASSBY_VOID_POINTER"},
    {VekArg::ZMK_PASSBY_BASE_POINTER, "ZMK_PASSBY_BASE_POINTER"},
};

constexpr const char kTypeModeEnumName[] = "ZmkVekArgTypeModeEnum";
constexpr EnumValueName kTypeModeNames[] = {
    {Argument::ZMK_TYPEMODE_SIZED, "ZMK_TYPEMODE_SIZED"},
    {Argument::ZMK_TYPEMODE_UNSIZED_INT, "ZMK_TYPEMODE_UNSIZED_INT"},
    {Argument::ZMK_TYPEMODE_UNSIZED_SIZET, "ZMK_TYPEMODE_UNSIZED_SIZET"},
    {Argument::ZMK_TYPEMODE_UNSIZED_LONG, "ZMK_TYPEMODE_UNSIZED_LONG"},
    {Argument::ZMK_TYPEMODE_UNSIZED_LONGLONG, "ZMK_TYPEMODE_UNSIZED_LONGLONG"},
};

template <std::size_t N>
ivra::COSDataTypePtr findOrRegisterEnum(const char* name, const EnumValueName (&values)[N]) {
    if (ivra::COSDataTypePtr type = ivra::COSTypeRepository::getType(name)) {
        return type;
    }
    auto type = ivra::TypedEnumStringType::createInstance(
        ivra::COSTypeRepository::getType("uint32 scalar"), name);
    for (const EnumValueName& entry : values) {
        type->addValue(entry.value, entry.name);
    }
    return type;
}

const char* textOrEmpty(const char* text) {
    return text != nullptr ? text : "";
}

HKInterface* interfaceOf(Type& type) {
    if (HKInterface* hki = type.peekHKI()) {
        return hki;
    }
    return EmbeddedTypeHKClass::createInterface(type);
}

void eraseAll(std::string& text, const std::string& piece) {
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at)) {
        text.erase(at, piece.size());
    }
}

// A field path names a structure and at least one member: a.b, a.b.c.
bool isValidStructFieldPath(const std::string& path) {
    return path.find('.') != std::string::npos && path.front() != '.' && path.back() != '.' &&
           path.find("..") == std::string::npos;
}

} // namespace

VekArg::VekArg() : VekArg(nullptr, ZMK_IO_INPUT) {}

VekArg::VekArg(char const* name, IOType io) : Argument(name, io) {
    adoptCOSI(VekArgCOS::createPeer(this));
}

VekArg::VekArg(const VekArg& other)
    : Argument(other), m_passByType(other.m_passByType), m_checkType(other.m_checkType),
      m_argOp(other.m_argOp), m_argumentForInPlaceUse(other.m_argumentForInPlaceUse),
      m_persistData(other.m_persistData), m_referenceStructField(other.m_referenceStructField) {
    adoptCOSI(VekArgCOS::createPeer(this));
    if (other.m_metaData != nullptr) {
        m_metaData = qvDuplicateArray(other.m_metaData);
    }
    // The clone keeps the read-only and volatile flags of the structure type
    // it was cloned from.
    if (Type* structType = other.getReferenceStructType()) {
        setReferenceStructType(structType->clone());
    }
}

// The reference structure type goes with its interface's reference.
VekArg::~VekArg() {
    qvDestroyArray(m_metaData);
}

void VekArg::setIOType(IOType io) {
    if (!m_argumentForInPlaceUse.empty() && io != ZMK_IO_INPUT_OUTPUT) {
        const char* name = getName();
        if (name == nullptr || *name == '\0') {
            reportWarning("InvalidNoNameInPlaceArgIOTypeWarn");
        } else {
            reportWarning("InvalidInPlaceArgIOTypeWarn", {name});
        }
        return;
    }
    Argument::setIOType(io);
}

const char* VekArg::toFullString() const {
    static std::string buffer;
    buffer = textOrEmpty(toString(false));
    buffer += ' ';
    buffer += textOrEmpty(getName());
    return buffer.c_str();
}

VekArg* VekArg::getCopy() const {
    return nullptr;
}

void VekArg::addCheckSum(MD5CheckSumModEndian& md5) const {
    const char* className = getKorlanClassName();
    md5.addn(className, std::strlen(className));
    md5.addInt32(m_passByType);
    md5.addInt32(m_checkType);
    md5.addInt32(m_argOp);
    md5.addInt32(m_persistData);
    if (!m_argumentForInPlaceUse.empty()) {
        md5.addn(m_argumentForInPlaceUse.data(), m_argumentForInPlaceUse.size());
    }
    if (!m_referenceStructField.empty()) {
        md5.addn(m_referenceStructField.data(), m_referenceStructField.size());
    }
    if (Type* structType = getReferenceStructType()) {
        structType->addCheckSum(md5);
    }
    Argument::addCheckSum(md5);
}

const char* VekArg::getKorlanPackageClassNameForDisplay() const {
    return getKorlanPackageClassName();
}

void VekArg::setWildCardMode(WildCardMode /*mode*/) {}

bool VekArg::match(VekArg* actual, const VekControlOptions& opts, MissList* misses) {
    if (actual == nullptr) {
        return false;
    }
    // A different name is a different position, not a reason worth a record.
    if (std::strcmp(textOrEmpty(getName()), textOrEmpty(actual->getName())) != 0) {
        return false;
    }
    const bool recording = isRecording(opts, misses);
    bool result = true;
    const bool ioCompatible =
        (isOutput() && actual->isOutput()) || (isInput() && actual->isInput());
    if (!ioCompatible) {
        if (!recording) {
            return false;
        }
        result = false;
        misses->push_back(new MoxMissArgInfo(MoxMissInfo::MismatchedIOtype, getName(),
                                             actual->getIOTypeAsString(), getIOTypeAsString()));
    }
    if (m_argOp == ZMK_ARGOP_ANY || m_argOp == actual->m_argOp) {
        return result;
    }
    if (recording) {
        misses->push_back(new MoxMissArgInfo(MoxMissInfo::MismatchedArgOp, getName(),
                                             argOpText(actual->m_argOp), argOpText(m_argOp)));
    }
    return false;
}

bool VekArg::matchMethod(qvArray* actual, short charBits, short shortBits, short intBits,
                         short longBits, short longLongBits) {
    if (actual == nullptr || !actual->isA(getKorlanPackageClassName())) {
        throwDiagnostic("VekArgMatchInvalidParamType");
    }
    VekControlOptions opts;
    opts.charBits = charBits;
    opts.shortBits = shortBits;
    opts.intBits = intBits;
    opts.longBits = longBits;
    opts.longLongBits = longLongBits;
    // An empty array holds no argument to compare with.
    VekArg* bound = VekArgCOS::findBoundObject(ivra::omGetArrayElement(actual, 0));
    if (bound == nullptr) {
        return false;
    }
    return match(bound, opts, nullptr);
}

EmbeddedTypeSystem::NumericType* VekArg::getNumericType() const {
    return nullptr;
}

bool VekArg::computeDistance(VekArg* /*actual*/, unsigned int* /*distance*/,
                             const VekControlOptions& /*opts*/, bool /*allowBiggerThanInt*/) {
    return false;
}

bool VekArg::biggerThanTargetInt(int /*bits*/) const {
    return false;
}

void VekArg::serializeArgCreationFromString(std::string& out) const {
    serializeCreationFromString(out, std::string());
}

void VekArg::serializeCreationFromString(std::string& out, const std::string& values) const {
    out += "arg = hEnt.getVekArgFromString('";
    out += textOrEmpty(getName());
    out += "','";
    out += getFormattedDataTypeStr(toString(true));
    out += "'";
    if (!values.empty()) {
        out += ",";
        out += values;
    }
    out += ");\n";
}

bool VekArg::supportedByPBRSyntax() const {
    if (!m_checkType) {
        return false;
    }
    Type* type = getType();
    return type == nullptr || !type->isVolatile();
}

void VekArg::setmetaData(qvArray* value) {
    if (value == m_metaData) {
        return;
    }
    qvDestroyArray(m_metaData);
    m_metaData = value;
}

qvArray* VekArg::getmetaDataProp() const {
    return m_metaData != nullptr ? qvCreateSharedDataCopy(m_metaData) : nullptr;
}

void VekArg::setmetaDataProp(qvArray* value) {
    // Copied first, so that giving the held value again keeps it.
    qvArray* copy = value != nullptr ? qvCreateSharedDataCopy(value) : nullptr;
    qvDestroyArray(m_metaData);
    m_metaData = copy;
}

const char* VekArg::getArgForInPlaceUse() const {
    return m_argumentForInPlaceUse.empty() ? nullptr : m_argumentForInPlaceUse.c_str();
}

void VekArg::setArgForInPlaceUse(char const* name) {
    ModelRevision::advance();
    if (name == nullptr) {
        m_argumentForInPlaceUse.clear();
        return;
    }
    m_argumentForInPlaceUse = name;
    setIOType(ZMK_IO_INPUT_OUTPUT);
}

void VekArg::setReferenceStructFieldProp(char const* path) {
    if (path == nullptr || *path == '\0') {
        return;
    }
    std::string text(path);
    if (!isValidStructFieldPath(text)) {
        throwDiagnostic("InvalidRefStructField", {text});
    }
    m_referenceStructField = std::move(text);
}

Type* VekArg::getReferenceStructType() const {
    return EmbeddedTypeHKClass::typeOf(m_referenceStructTypeInterface.get());
}

void VekArg::setReferenceStructType(Type* type) {
    if (type == nullptr || !type->isStructure()) {
        throwDiagnostic("InvalidRefStructType");
    }
    if (type == getReferenceStructType()) {
        return;
    }
    m_referenceStructTypeInterface.reset(interfaceOf(*type));
}

qvArray* VekArg::getReferenceStructTypeProp() const {
    Type* type = getReferenceStructType();
    return type != nullptr ? hesktEmbeddedTypeToKorlan(type) : nullptr;
}

void VekArg::setReferenceStructTypeProp(qvArray* value) {
    if (qvIsEmpty(value)) {
        return;
    }
    if (!qvIsA(value, "embedded.structtype")) {
        throwDiagnostic("InvalidRefStructType");
    }
    HKInterfacePtr converted;
    try {
        converted = hesktEmbeddedTypeFromKorlan(value, "embedded.structtype");
    } catch (const std::exception& failure) {
        throwInvalidPropertyValue(failure.what());
    }
    setReferenceStructType(hesktEmbeddedTypeOf(converted.get()));
}

VekArg::WildCardMode VekArg::getFormattedFixDataTypeStr(std::string& text, char const* argName) {
    const std::size_t firstStar = text.find('*');
    if (text.find("fixdt") == std::string::npos || firstStar == std::string::npos ||
        firstStar + 1 == text.size() || text.find(',') == std::string::npos) {
        return ZMK_WILDCARD_NONE;
    }
    const auto commas = std::count(text.begin(), text.end(), ',');
    if (commas == 2) {
        // fixdt(S,WL,*): the slope is open, the bias is 0.
        if (text[firstStar + 1] != ')') {
            return ZMK_WILDCARD_NONE;
        }
        text.replace(firstStar, 1, "1,0");
        return ZMK_WILDCARD_SLOPE;
    }
    if (commas != 3 && commas != 4) {
        return ZMK_WILDCARD_NONE;
    }
    bool slope = false;
    bool bias = false;
    for (std::size_t at = firstStar; at != std::string::npos; at = text.find('*', at + 1)) {
        const char next = at + 1 < text.size() ? text[at + 1] : '\0';
        if (next == ',') {
            // With five parameters the slope is split in two, and one
            // wildcard cannot stand for both halves.
            if (commas == 4) {
                throwDiagnostic("InvalidInputDataTypeString", {text, textOrEmpty(argName)});
            }
            text[at] = '1';
            slope = true;
        } else if (next == ')') {
            text[at] = '0';
            bias = true;
        }
    }
    if (slope && bias) {
        return ZMK_WILDCARD_SLOPE_AND_BIAS;
    }
    return slope ? ZMK_WILDCARD_SLOPE : bias ? ZMK_WILDCARD_BIAS : ZMK_WILDCARD_NONE;
}

std::string VekArg::getFormattedDataTypeStr(char const* text) const {
    std::string formatted = textOrEmpty(text);
    getFormattedFixDataTypeStr(formatted, getName());
    eraseAll(formatted, "const");
    eraseAll(formatted, "volatile");
    eraseAll(formatted, " ");
    const std::size_t open = formatted.find('[');
    if (open != std::string::npos) {
        const std::size_t close = formatted.find(']', open);
        formatted.erase(open, close == std::string::npos ? std::string::npos : close - open + 1);
    }
    return formatted;
}

const char* VekArg::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::VekArg);
}

const char* VekArg::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekArg);
}

ivra::COSDataTypePtr VekArg::getPassByTypeEnum() {
    return findOrRegisterEnum(kPassByTypeEnumName, kPassByTypeNames);
}

void VekArg::initTypeModeEnum() {
    findOrRegisterEnum(kTypeModeEnumName, kTypeModeNames);
}

const char* VekArg::argOpText(ArgOp argOp) {
    switch (argOp) {
    case ZMK_ARGOP_NONE:
        return "None";
    case ZMK_ARGOP_TRANSPOSE:
        return "Transpose";
    default:
        return "Conjugate";
    }
}

void VekArg::recordDataTypeMiss(const VekArg& actual, MissList& misses) const {
    // Both texts may live in the same class buffer: keep the first before
    // asking for the second.
    const std::string actualText = textOrEmpty(actual.toString(false));
    misses.push_back(new MoxMissArgInfo(MoxMissInfo::MismatchedDataType, getName(),
                                        actualText.c_str(), toString(false)));
}

VekArg::KindAndBaseMatch VekArg::matchKindAndBase(VekArg* actual, bool kindMatches,
                                                  const VekControlOptions& opts, MissList* misses) {
    const bool recording = isRecording(opts, misses);
    if (!kindMatches) {
        if (!recording) {
            return {false, false};
        }
        recordDataTypeMiss(*actual, *misses);
    }
    const bool baseMatches = VekArg::match(actual, opts, misses);
    return {recording, baseMatches && kindMatches};
}

const char* VekArg::kindOrTypeText(std::string& buffer, const char* kindWord, bool full,
                                   TypeMode mode, bool checkSlope, bool checkBias) const {
    if (!getCheckType() && !full) {
        buffer = kindWord;
    } else {
        EmbeddedTypeSystem::DataTypePrinter printer;
        buffer = printer.print(getType(), mode, checkSlope, checkBias);
    }
    return buffer.c_str();
}

void VekArg::applyWildCardMode(WildCardMode mode, bool& checkSlope, bool& checkBias) {
    if (mode == ZMK_WILDCARD_SLOPE || mode == ZMK_WILDCARD_SLOPE_AND_BIAS) {
        checkSlope = false;
    }
    if (mode == ZMK_WILDCARD_BIAS || mode == ZMK_WILDCARD_SLOPE_AND_BIAS) {
        checkBias = false;
    }
}

void VekArg::serializeCommonProps(std::string& out, const VekArg& defaults) const {
    if (getIOType() != defaults.getIOType()) {
        out += "arg.IOType = '";
        out += getIOTypeAsString();
        out += "';\n";
    }
    if (!m_argumentForInPlaceUse.empty()) {
        out += "arg.ArgumentForInPlaceUse = '" + m_argumentForInPlaceUse + "';\n";
    }
    if (Type* type = getType()) {
        if (type->isReadOnly()) {
            out += "arg.Type.ReadOnly = true;\n";
        }
        if (type->isVolatile()) {
            out += "arg.Type.Volatile = true;\n";
        }
    }
    if (m_checkType != defaults.m_checkType) {
        out += "arg.CheckType = ";
        serializeBoolean(out, m_checkType);
        out += ";\n";
    }
}

void VekArg::serializeBoolean(std::string& out, bool value) {
    out += value ? "true" : "false";
}

void VekArg::serializeScalingChecks(std::string& out, const VekArg& defaults) const {
    if (getCheckSlope() != defaults.getCheckSlope()) {
        out += "arg.CheckSlope = ";
        serializeBoolean(out, getCheckSlope());
        out += ";\n";
    }
    if (getCheckBias() != defaults.getCheckBias()) {
        out += "arg.CheckBias = ";
        serializeBoolean(out, getCheckBias());
        out += ";\n";
    }
}

} // namespace ZMK_CORE
