#include "base/vekargmatrix.h"

#include "base/datatypeprinter.h"
#include "base/moxmissarginfo.h"
#include "base/scriptingname.h"
#include "base/vekargnumeric.h"
#include "base/vekdiagnostics.h"
#include "base/vektypenamecreators.h"
#include "bindings/vekargmatrixcos.h"
#include <ondo_vek/base/peerref.h>

#include <hesk/embeddedtypevalues.h>
#include <kadtools/complextype.h>
#include <kadtools/matrixtype.h>
#include <kadtools/md5checksummodendian.h>
#include <kadtools/numerictype.h>
#include <libqv/qvarray.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sstream>

namespace ZMK_CORE {

using EmbeddedTypeSystem::MatrixType;
using EmbeddedTypeSystem::NumericType;
using EmbeddedTypeSystem::Type;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Beyond this a double no longer holds every whole number.
constexpr double kLargestExactWhole = 9007199254740992.0;

qvArray* newRange(std::size_t columns, const std::vector<double>& columnMajor) {
    return qvCreateArray(qvArray::doubleMatrix(2, columns, columnMajor));
}

const double* rangeValues(const qvArray* range) {
    return static_cast<const double*>(range->data());
}

double roundHalfUp(double value) {
    return std::floor(value + 0.5);
}

// Dimension sizes are counts: NaN and negative numbers are none (Inf is).
bool areSizes(const double* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (std::isnan(values[i]) || values[i] < 0) {
            return false;
        }
    }
    return true;
}

// Sizes are whole numbers, written in full; anything else (Inf, NaN) in the
// stream's default form, with "Inf" as scripts write it.
std::string dimensionText(double value) {
    if (std::isfinite(value) && value == std::floor(value) &&
        std::fabs(value) < kLargestExactWhole) {
        char text[32];
        std::snprintf(text, sizeof text, "%.0f", value + 0.0);
        return text;
    }
    std::ostringstream stream;
    stream << value;
    std::string text = stream.str();
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text.find("inf") != std::string::npos ? "Inf" : text;
}

const Type* elementOf(const Type* type) {
    const auto* matrix = dynamic_cast<const MatrixType*>(type);
    return matrix != nullptr ? matrix->getBaseType() : nullptr;
}

bool isNumericOrComplex(const Type* type) {
    return type != nullptr && (type->isNumeric() || type->isComplex());
}

} // namespace

void VekArgMatrix::ArrayDeleter::operator()(qvArray* array) const {
    qvDestroyArray(array);
}

VekArgMatrix::VekArgMatrix() : VekArg(nullptr, ZMK_IO_INPUT), m_dimRange(newRange(1, {1, kInf})) {
    adoptCOSI(VekArgMatrixCOS::createPeer(this));
    setType(new MatrixType(true));
}

VekArgMatrix::VekArgMatrix(char const* name, IOType io, Type* type)
    : VekArg(name, io), m_dimRange(newRange(1, {0, 0})) {
    adoptCOSI(VekArgMatrixCOS::createPeer(this));
    if (type == nullptr || !type->isMatrix()) {
        throwDiagnostic("VekArgMatrixConstrInvalidParamType");
    }
    setType(type);
}

VekArgMatrix::VekArgMatrix(char const* name, IOType io, char const* elementTypeText)
    : VekArgMatrix() {
    setName(name);
    setIOType(io);
    WildCardMode wildCards = ZMK_WILDCARD_NONE;
    TypeFromText element =
        elementTypeFromText(elementTypeText, name, "VekArgMatrixConstUnknownBaseType", wildCards);
    static_cast<MatrixType*>(getType())->setBaseType(element.type.release());
    m_baseTypeMode = element.typeMode;
    setWildCardMode(wildCards);
}

VekArgMatrix::VekArgMatrix(const VekArgMatrix& other)
    : VekArg(other), m_baseTypeMode(other.m_baseTypeMode),
      m_dimRange(qvDuplicateArray(other.m_dimRange.get())), m_checkSlope(other.m_checkSlope),
      m_checkBias(other.m_checkBias), m_symbolicDimensions(other.m_symbolicDimensions) {
    adoptCOSI(VekArgMatrixCOS::createPeer(this));
}

VekArgMatrix::~VekArgMatrix() = default;

void VekArgMatrix::setTypeProp(qvArray* value) {
    const HKInterfacePtr held =
        typeFromHostValue(value, "embedded.matrixtype", "VekArgMatrixTypePropInvalidParamType");
    setType(hesktEmbeddedTypeOf(held.get()));
}

std::string VekArgMatrix::elementText() const {
    EmbeddedTypeSystem::DataTypePrinter printer;
    return printer.print(elementOf(getType()), m_baseTypeMode, m_checkSlope, m_checkBias);
}

const char* VekArgMatrix::toString(bool full) const {
    static std::string buffer;
    buffer = getType() != nullptr && (getCheckType() || full) ? elementText() : "matrix";
    buffer += getDimStr();
    return buffer.c_str();
}

const char* VekArgMatrix::toFullString() const {
    static std::string buffer;
    buffer.clear();
    if (getType() != nullptr && getCheckType()) {
        const char* name = getName();
        buffer = elementText() + " " + (name != nullptr ? name : "") + getDimStr();
    }
    return buffer.c_str();
}

VekArgMatrix* VekArgMatrix::getCopy() const {
    return new VekArgMatrix(*this);
}

void VekArgMatrix::addCheckSum(MD5CheckSumModEndian& md5) const {
    const char* className = getKorlanClassName();
    md5.addn(className, std::strlen(className));
    md5.addInt32(m_baseTypeMode);
    const double* values = rangeValues(m_dimRange.get());
    for (std::size_t i = 0; i < qvGetNumberOfElements(m_dimRange.get()); ++i) {
        md5.addReal64(values[i]);
    }
    VekArg::addCheckSum(md5);
}

void VekArgMatrix::serializeArg(std::string& out) const {
    const auto defaults = PeerRef<VekArgMatrix>::adopt(new VekArgMatrix());
    const std::string text = toString(true);
    const char* name = getName();
    out += "arg = ZMK.VekArgMatrix('";
    out += name != nullptr ? name : "";
    out += "', '";
    out += getIOTypeAsString();
    out += "',  '";
    out += getFormattedDataTypeStr(text.c_str());
    out += "');\n";
    const std::size_t open = text.find('[');
    const std::size_t close = text.find(']', open);
    out += "arg.DimRange = ";
    if (open != std::string::npos && close != std::string::npos) {
        out += text.substr(open, close - open + 1);
    }
    out += ";\n";
    if (getCheckType()) {
        if (!defaults->getCheckType()) {
            out += "arg.CheckType = true;\n";
        }
        serializeScalingChecks(out, *defaults);
    } else if (defaults->getCheckType()) {
        out += "arg.CheckType = false;\n";
    }
}

const char* VekArgMatrix::getKorlanPackageClassNameForDisplay() const {
    return getKorlanPackageClassName();
}

void VekArgMatrix::setWildCardMode(WildCardMode mode) {
    applyWildCardMode(mode, m_checkSlope, m_checkBias);
}

bool VekArgMatrix::match(VekArg* actual, const VekControlOptions& opts, MissList* misses) {
    if (actual == nullptr) {
        return false;
    }
    const bool recording = isRecording(opts, misses);
    auto* actualMatrix = actual->isMatrix() ? dynamic_cast<VekArgMatrix*>(actual) : nullptr;
    const bool kindMatches = actualMatrix != nullptr;
    if (!kindMatches) {
        if (!recording) {
            return false;
        }
        misses->push_back(new MoxMissArgInfo(MoxMissInfo::MismatchedDataType, getName(),
                                             actual->getKorlanPackageClassNameForDisplay(),
                                             getKorlanPackageClassNameForDisplay()));
    }
    bool result = VekArg::match(actual, opts, misses) && kindMatches;
    if (!result && !recording) {
        return false;
    }
    if (kindMatches && !matchDimRange(actualMatrix->getDimRange(), getDimRange(),
                                      actualMatrix->containsSymbolicDimensions())) {
        result = false;
        if (recording) {
            recordDataTypeMiss(*actual, *misses);
        }
    }
    if (!getCheckType()) {
        return result;
    }
    if ((!result && !recording) || !kindMatches) {
        return result;
    }
    const Type* actualElement = elementOf(actual->getType());
    const Type* entryElement = elementOf(getType());
    const bool actualComplex = actualElement != nullptr && actualElement->isComplex();
    const bool entryComplex = entryElement != nullptr && entryElement->isComplex();
    bool equal = false;
    if (actualComplex != entryComplex) {
        equal = false;
    } else if (isNumericOrComplex(actualElement) && isNumericOrComplex(entryElement)) {
        equal = VekArgNumeric::numericTypesAreEqual(
            actual->getNumericType(), getNumericType(), opts.charBits, opts.shortBits, opts.intBits,
            opts.longBits, opts.longLongBits, m_checkSlope, m_checkBias, actual->getBaseTypeMode(),
            m_baseTypeMode);
    } else {
        // Other element types (characters, structures) are compared whole.
        equal = actualElement == nullptr || entryElement == nullptr
                    ? actualElement == entryElement
                    : *actualElement == *entryElement;
    }
    if (equal) {
        return result;
    }
    if (recording) {
        recordDataTypeMiss(*actual, *misses);
    }
    return false;
}

NumericType* VekArgMatrix::getNumericType() const {
    Type* element = const_cast<Type*>(elementOf(getType()));
    if (element != nullptr && element->isComplex()) {
        element = static_cast<EmbeddedTypeSystem::ComplexType*>(element)->getBaseType();
    }
    return element != nullptr && element->isNumeric() ? static_cast<NumericType*>(element)
                                                      : nullptr;
}

void VekArgMatrix::setDimRange(const qvArray* value) {
    if (value == nullptr || !qvIsDouble(value) || qvGetNumberOfDimensions(value) != 2) {
        throwDiagnostic("VekArgMatrixInvalidDimRange");
    }
    if (qvGetM(value) == 1) {
        setDim(value);
        return;
    }
    if (qvGetM(value) != 2) {
        throwDiagnostic("VekArgMatrixInvalidDimRange");
    }
    OwnedArray range(qvDuplicateArray(value));
    double* values = qvGetPr(range.get());
    if (!areSizes(values, 2 * qvGetN(range.get()))) {
        throwDiagnostic("VekArgMatrixInvalidDimRange");
    }
    for (std::size_t column = 0; column < qvGetN(range.get()); ++column) {
        const double a = values[2 * column];
        const double b = values[2 * column + 1];
        values[2 * column] = roundHalfUp(std::min(a, b));
        values[2 * column + 1] = roundHalfUp(std::max(a, b));
    }
    m_dimRange = std::move(range);
}

void VekArgMatrix::setDim(const qvArray* value) {
    if (value == nullptr || !value->hasNumbers()) {
        throwDiagnostic("VekArgMatrixInvalidDimRange");
    }
    const std::size_t columns = qvGetN(value);
    std::vector<double> sizes;
    sizes.reserve(2 * columns);
    for (std::size_t column = 0; column < columns; ++column) {
        const double size = column < value->numel() ? value->numberAt(column) : 0.0;
        sizes.push_back(size);
        sizes.push_back(size);
    }
    const OwnedArray exact(newRange(columns, sizes));
    setDimRange(exact.get());
}

void VekArgMatrix::setDimRange(std::size_t index, const qvArray* value) {
    if (index < 1 || index > getNumDims() || value == nullptr || !value->hasNumbers() ||
        value->numel() < 2) {
        throwDiagnostic("VekArgMatrixInvalidDimRange");
    }
    const double a = value->numberAt(0);
    const double b = value->numberAt(1);
    const double pair[2] = {a, b};
    if (!areSizes(pair, 2)) {
        throwDiagnostic("VekArgMatrixInvalidDimRange");
    }
    OwnedArray range(qvDuplicateArray(m_dimRange.get()));
    double* values = qvGetPr(range.get());
    values[2 * (index - 1)] = roundHalfUp(std::min(a, b));
    values[2 * (index - 1) + 1] = roundHalfUp(std::max(a, b));
    m_dimRange = std::move(range);
}

qvArray* VekArgMatrix::getDimRangeProp() const {
    return qvCreateSharedDataCopy(m_dimRange.get());
}

qvArray* VekArgMatrix::getDimRange(std::size_t index) const {
    if (index < 1 || index > getNumDims()) {
        return newRange(1, {0, 0});
    }
    const double* values = rangeValues(m_dimRange.get());
    return newRange(1, {values[2 * (index - 1)], values[2 * (index - 1) + 1]});
}

double VekArgMatrix::getDim(std::size_t index) const {
    if (index < 1 || index > getNumDims()) {
        return 0;
    }
    const double* values = rangeValues(m_dimRange.get());
    const double low = values[2 * (index - 1)];
    return low == values[2 * (index - 1) + 1] ? low : -1;
}

std::size_t VekArgMatrix::getNumDims() const {
    return qvGetN(m_dimRange.get());
}

const char* VekArgMatrix::getDimStr() const {
    static std::string buffer;
    const std::size_t columns = getNumDims();
    const double* values = rangeValues(m_dimRange.get());
    bool exact = true;
    buffer = "[";
    for (std::size_t column = 0; column < columns; ++column) {
        buffer += (column > 0 ? " " : "") + dimensionText(values[2 * column]);
        exact = exact && values[2 * column] == values[2 * column + 1];
    }
    if (!exact) {
        buffer += ";";
        for (std::size_t column = 0; column < columns; ++column) {
            buffer += " " + dimensionText(values[2 * column + 1]);
        }
    }
    buffer += "]";
    return buffer.c_str();
}

bool VekArgMatrix::matchDimRange(const qvArray* actualRange, const qvArray* entryRange,
                                 bool symbolic) {
    if (actualRange == nullptr || entryRange == nullptr) {
        return actualRange == entryRange;
    }
    const std::size_t columns = qvGetN(entryRange);
    if (qvGetN(actualRange) != columns) {
        return false;
    }
    const double* actual = rangeValues(actualRange);
    const double* entry = rangeValues(entryRange);
    for (std::size_t column = 0; column < columns; ++column) {
        const double entryLow = entry[2 * column];
        const double entryHigh = entry[2 * column + 1];
        if (symbolic) {
            if (entryLow != 1 || entryHigh != kInf) {
                return false;
            }
            continue;
        }
        // Written so that a NaN on either side never fails the test.
        if (actual[2 * column] < entryLow || actual[2 * column + 1] > entryHigh) {
            return false;
        }
    }
    return true;
}

const char* VekArgMatrix::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::VekArgMatrix);
}

const char* VekArgMatrix::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekArgMatrix);
}

} // namespace ZMK_CORE
