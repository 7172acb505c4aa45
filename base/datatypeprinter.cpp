#include "base/datatypeprinter.h"

#include "base/vekdiagnostics.h"

#include <kadtools/chartype.h>
#include <kadtools/complextype.h>
#include <kadtools/matrixtype.h>
#include <kadtools/numerictype.h>
#include <kadtools/pointertype.h>
#include <kadtools/structtype.h>
#include <kadtools/voidtype.h>

#include <locale>

namespace EmbeddedTypeSystem {

using ZMK_CORE::Argument;

namespace {

std::string trimmed(const std::string& text) {
    const std::locale& classic = std::locale::classic();
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(text[begin], classic)) {
        ++begin;
    }
    while (end > begin && std::isspace(text[end - 1], classic)) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// The shape of a built-in integer whatever its signedness, so that an
// integer of unspecified sign is caught where an unsized C type is printed.
bool hasIntegerShape(const NumericType& type) {
    const int bits = type.getWordLength();
    return type.getDataType() == NumericType::DATATYPE_FIXED_POINT &&
           type.getSlopeAdjustment() == 1.0 && type.getFixedExponent() == 0 &&
           type.getBias() == 0.0 && (bits == 8 || bits == 16 || bits == 32 || bits == 64);
}

} // namespace

std::string DataTypePrinter::print(const Type* type, Argument::TypeMode typeMode, bool checkSlope,
                                   bool checkBias) {
    m_text.clear();
    if (type != nullptr) {
        m_typeMode = typeMode;
        m_checkSlope = checkSlope;
        m_checkBias = checkBias;
        type->accept(*this);
    }
    return trimmed(m_text);
}

void DataTypePrinter::prependQualifiers(const Type& type) {
    if (type.isReadOnly()) {
        prepend("const ");
    }
    if (type.isVolatile()) {
        prepend("volatile ");
    }
}

void DataTypePrinter::visit(const StructType& /*type*/) {
    prepend("struct");
}

void DataTypePrinter::visit(const PointerType& type) {
    prependQualifiers(type);
    const bool separate = !m_text.empty() && m_text.front() != ' ' && m_text.front() != '*';
    m_text = (separate ? "* " : "*") + m_text;
    const Type* pointee = type.getBaseType();
    if (pointee != nullptr && pointee->isMatrix()) {
        m_text = "(" + m_text + ")";
    }
    if (pointee != nullptr) {
        pointee->accept(*this);
    }
}

void DataTypePrinter::visit(const MatrixType& /*type*/) {
    prepend("matrix???");
}

void DataTypePrinter::visit(const ComplexType& type) {
    const Type* base = type.getBaseType();
    if (base != nullptr && base->isNumeric() && !base->isReadOnly() && !base->isVolatile()) {
        base->accept(*this);
        prepend("c");
    } else {
        prepend("complex???");
    }
    prependQualifiers(type);
}

void DataTypePrinter::visit(const CharType& type) {
    prepend("char");
    prependQualifiers(type);
}

void DataTypePrinter::visit(const VoidType& type) {
    // Void alone is just "void"; only what points at it shows qualifiers.
    if (m_text.empty()) {
        m_text = "void";
        return;
    }
    prepend("void");
    prependQualifiers(type);
}

void DataTypePrinter::visit(const NumericType& type) {
    prepend(numericText(type));
    prependQualifiers(type);
}

std::string DataTypePrinter::numericText(const NumericType& type) const {
    switch (type.getDataType()) {
    case NumericType::DATATYPE_DOUBLE:
    case NumericType::DATATYPE_SINGLE:
        return type.getEquivalentKorlanClassName();
    case NumericType::DATATYPE_BOOLEAN:
        return "boolean";
    default:
        break;
    }
    const std::string integerName = type.getEquivalentKorlanClassName();
    if (m_typeMode != Argument::ZMK_TYPEMODE_SIZED &&
        (!integerName.empty() || hasIntegerShape(type))) {
        return unsizedIntegerText(type);
    }
    if (!integerName.empty() && m_checkSlope && m_checkBias) {
        return integerName;
    }
    return fixedPointText(type, !integerName.empty());
}

std::string DataTypePrinter::unsizedIntegerText(const NumericType& type) const {
    if (type.isUnspecifiedSign()) {
        ZMK_CORE::throwDiagnostic("UnspecifiedSign");
    }
    const std::string prefix = type.isSigned() ? "" : "u";
    switch (m_typeMode) {
    case Argument::ZMK_TYPEMODE_UNSIZED_LONG:
        return prefix + "long";
    case Argument::ZMK_TYPEMODE_UNSIZED_LONGLONG:
        return prefix + "long_long";
    case Argument::ZMK_TYPEMODE_UNSIZED_INT:
        return type.isSigned() ? "integer" : "uinteger";
    case Argument::ZMK_TYPEMODE_UNSIZED_SIZET:
        return type.isSigned() ? "integer" : "size_t";
    default:
        return "";
    }
}

std::string DataTypePrinter::fixedPointText(const NumericType& type, bool integerEquivalent) const {
    std::string text = "fixdt(" + type.getIsSignedString() + "," + type.GetWordLengthString();
    if (integerEquivalent) {
        text += m_checkSlope ? ",1" : ",*";
        text += m_checkBias ? ",0" : ",*";
    } else if (type.getScaling() == NumericType::SCALING_BINARY_POINT) {
        if (m_checkSlope && m_checkBias) {
            text += "," + type.GetFractionLengthString();
        } else if (m_checkSlope) {
            text += ",1," + type.getFixedExponentString() + ",*";
        } else if (m_checkBias) {
            text += ",*,0";
        } else {
            text += ",*,*";
        }
    } else if (type.getScaling() == NumericType::SCALING_SLOPE_BIAS) {
        text += m_checkSlope ? "," + type.GetSlopeString() : std::string(",*");
        text += m_checkBias ? "," + type.GetBiasString() : std::string(",*");
    }
    return text + ")";
}

} // namespace EmbeddedTypeSystem
