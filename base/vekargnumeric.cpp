#include "base/vekargnumeric.h"

#include "base/datatypeprinter.h"
#include "base/scriptingname.h"
#include "base/vekdiagnostics.h"
#include "bindings/vekargnumericcos.h"
#include <ondo_vek/base/peerref.h>

#include <hesk/embeddedtypevalues.h>
#include <kadtools/md5checksummodendian.h>
#include <kadtools/numerictype.h>
#include <libnumra/fxpsupersets.h>
#include <libqv/qvarray.h>
#include <libzent/floatcompare.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace ZMK_CORE {

using EmbeddedTypeSystem::NumericType;

namespace {

int signednessOf(bool isSigned) {
    return isSigned ? NumericType::SIGNEDNESS_SIGNED : NumericType::SIGNEDNESS_UNSIGNED;
}

// The target's width that an unsized TypeMode stands for; size_t takes the
// int width.
int targetWidth(Argument::TypeMode mode, const VekControlOptions& opts, int sizedWidth) {
    switch (mode) {
    case Argument::ZMK_TYPEMODE_UNSIZED_INT:
    case Argument::ZMK_TYPEMODE_UNSIZED_SIZET:
        return opts.intBits;
    case Argument::ZMK_TYPEMODE_UNSIZED_LONG:
        return opts.longBits;
    case Argument::ZMK_TYPEMODE_UNSIZED_LONGLONG:
        return opts.longLongBits;
    default:
        return sizedWidth;
    }
}

fxpDataTypeMode fxpModeOf(NumericType::DataTypeEnum dataType) {
    switch (dataType) {
    case NumericType::DATATYPE_SCALED_DOUBLE:
        return FXP_DT_SCALED_DOUBLE;
    case NumericType::DATATYPE_DOUBLE:
        return FXP_DT_DOUBLE;
    case NumericType::DATATYPE_SINGLE:
        return FXP_DT_SINGLE;
    default:
        // Booleans are one-bit unsigned integers to the fixed-point library.
        return FXP_DT_FIXPT;
    }
}

fxpDataTypeProp fxpPropOf(const NumericType& type, Argument::TypeMode mode,
                          const VekControlOptions& opts) {
    return fxpDataTypeProp(fxpModeOf(type.getDataType()), type.isSigned(),
                           targetWidth(mode, opts, type.getWordLength()), type.getFixedExponent(),
                           type.getSlopeAdjustment(), type.getBias());
}

int bytesOf(int bits) {
    return (bits + 7) / 8;
}

} // namespace

VekArgNumeric::VekArgNumeric(char const* name, IOType io, qvArray* typeValue)
    : VekArg(name, io, &VekArgNumericCOS::createPeerForRoot), m_checkSlope(true), m_checkBias(true),
      m_typeMode(ZMK_TYPEMODE_SIZED) {
    setTypeProp(typeValue);
}

VekArgNumeric::VekArgNumeric(char const* name, IOType io, EmbeddedTypeSystem::Type* type)
    : VekArg(name, io, &VekArgNumericCOS::createPeerForRoot), m_checkSlope(true), m_checkBias(true),
      m_typeMode(ZMK_TYPEMODE_SIZED) {
    setType(type);
}

VekArgNumeric::VekArgNumeric(char const* name, IOType io, bool checkSlope, bool checkBias,
                             bool isSigned, int wordLength, int fractionLength, TypeMode typeMode)
    : VekArg(name, io, &VekArgNumericCOS::createPeerForRoot), m_checkSlope(checkSlope),
      m_checkBias(checkBias), m_typeMode(typeMode) {
    setType(new NumericType(isSigned, wordLength, fractionLength));
}

VekArgNumeric::VekArgNumeric(char const* name, IOType io, bool checkSlope, bool checkBias,
                             DataTypeEnum dataType, ScalingEnum scaling, bool isSigned,
                             int wordLength, double slopeAdjustment, int fixedExponent, double bias,
                             TypeMode typeMode)
    : VekArg(name, io, &VekArgNumericCOS::createPeerForRoot), m_checkSlope(checkSlope),
      m_checkBias(checkBias), m_typeMode(typeMode) {
    setType(new NumericType(dataType, scaling, signednessOf(isSigned), wordLength, slopeAdjustment,
                            fixedExponent, bias));
}

VekArgNumeric::VekArgNumeric(char const* name, IOType io, bool checkSlope, bool checkBias,
                             DataTypeModeEnum mode, bool isSigned, int wordLength,
                             double slopeAdjustment, int fixedExponent, double bias,
                             TypeMode typeMode)
    : VekArg(name, io, &VekArgNumericCOS::createPeerForRoot), m_checkSlope(checkSlope),
      m_checkBias(checkBias), m_typeMode(typeMode) {
    setType(new NumericType(mode, signednessOf(isSigned), wordLength, slopeAdjustment,
                            fixedExponent, bias, nullptr));
}

VekArgNumeric::VekArgNumeric(char const* name, IOType io, bool checkSlope, bool checkBias,
                             TypeMode typeMode, NumericType* type)
    : VekArg(name, io, &VekArgNumericCOS::createPeerForRoot), m_checkSlope(checkSlope),
      m_checkBias(checkBias), m_typeMode(typeMode) {
    setType(type);
}

VekArgNumeric::VekArgNumeric(const VekArgNumeric& other)
    : VekArg(other), m_checkSlope(other.m_checkSlope), m_checkBias(other.m_checkBias),
      m_typeMode(other.m_typeMode) {
    adoptCOSI(VekArgNumericCOS::createPeer(this));
}

VekArgNumeric::~VekArgNumeric() = default;

void VekArgNumeric::setTypeProp(qvArray* value) {
    if (value == nullptr || !qvIsA(value, "embedded.numerictype")) {
        throwDiagnostic("VekArgNumericTypePropInvalidParamType");
    }
    HKInterfacePtr converted;
    try {
        converted = hesktEmbeddedTypeFromKorlan(value, "embedded.numerictype");
    } catch (const std::exception& failure) {
        throwInvalidPropertyValue(failure.what());
    }
    if (!converted) {
        throwDiagnostic("VekArgNumericTypePropInvalidParamType");
    }
    setType(hesktEmbeddedTypeOf(converted.get()));
}

const char* VekArgNumeric::toString(bool full) const {
    static std::string buffer;
    return kindOrTypeText(buffer, "numeric", full, m_typeMode, m_checkSlope, m_checkBias);
}

VekArgNumeric* VekArgNumeric::getCopy() const {
    return new VekArgNumeric(*this);
}

void VekArgNumeric::addCheckSum(MD5CheckSumModEndian& md5) const {
    const char* className = getKorlanClassName();
    md5.addn(className, std::strlen(className));
    md5.addInt32(m_checkSlope);
    md5.addInt32(m_checkBias);
    md5.addInt32(m_typeMode);
    VekArg::addCheckSum(md5);
}

void VekArgNumeric::serializeArg(std::string& out) const {
    const auto defaults = PeerRef<VekArgNumeric>::adopt(new VekArgNumeric());
    serializeArgCreationFromString(out);
    serializeCommonProps(out, *defaults);
    if (!getCheckType()) {
        return;
    }
    serializeScalingChecks(out, *defaults);
}

const char* VekArgNumeric::getKorlanPackageClassNameForDisplay() const {
    return getKorlanPackageClassName();
}

void VekArgNumeric::setWildCardMode(WildCardMode mode) {
    applyWildCardMode(mode, m_checkSlope, m_checkBias);
}

bool VekArgNumeric::match(VekArg* actual, const VekControlOptions& opts, MissList* misses) {
    if (actual == nullptr) {
        return false;
    }
    const bool sameKind = actual->isNumeric();
    const auto [recording, result] = matchKindAndBase(actual, sameKind, opts, misses);
    if (!getCheckType()) {
        return result;
    }
    if ((!result && !recording) || !sameKind) {
        return result;
    }
    const bool equal =
        numericTypesAreEqual(actual->getNumericType(), getNumericType(), opts.charBits,
                             opts.shortBits, opts.intBits, opts.longBits, opts.longLongBits,
                             m_checkSlope, m_checkBias, actual->getBaseTypeMode(), m_typeMode);
    if (!equal && recording) {
        recordDataTypeMiss(*actual, *misses);
    }
    return result && equal;
}

NumericType* VekArgNumeric::getNumericType() const {
    EmbeddedTypeSystem::Type* type = getType();
    return type != nullptr && type->isNumeric() ? static_cast<NumericType*>(type) : nullptr;
}

bool VekArgNumeric::computeDistance(VekArg* actual, unsigned int* distance,
                                    const VekControlOptions& opts, bool allowBiggerThanInt) {
    if (actual == nullptr || distance == nullptr || !actual->isNumeric() ||
        !VekArg::match(actual, opts, nullptr)) {
        return false;
    }
    const NumericType* entryType = getNumericType();
    const NumericType* actualType = actual->getNumericType();
    if (entryType == nullptr || actualType == nullptr) {
        return false;
    }
    fxpDataTypeProp entry = fxpPropOf(*entryType, m_typeMode, opts);
    const fxpDataTypeProp found = fxpPropOf(*actualType, actual->getBaseTypeMode(), opts);
    if (entry.wordLength > opts.intBits && found.wordLength <= opts.intBits &&
        !allowBiggerThanInt) {
        return false;
    }
    if (entryType->getDataType() != actualType->getDataType()) {
        return false;
    }
    if (!m_checkSlope) {
        entry.fixedExponent = found.fixedExponent;
        entry.slopeAdjustmentFactor = found.slopeAdjustmentFactor;
    }
    if (!m_checkBias) {
        entry.bias = found.bias;
    }
    if (!fxpDataTypeSupersetsDataType(entry, found)) {
        return false;
    }
    *distance = 10u * static_cast<unsigned>(
                          std::abs(bytesOf(entry.wordLength) - bytesOf(found.wordLength))) +
                (entry.isSigned != found.isSigned ? 1u : 0u);
    return true;
}

bool VekArgNumeric::biggerThanTargetInt(int bits) const {
    const NumericType* type = getNumericType();
    return type != nullptr && type->getWordLength() > bits;
}

fxpDataTypeProp VekArgNumeric::getFxpDtProp(const VekControlOptions& opts) const {
    const NumericType* type = getNumericType();
    return type != nullptr ? fxpPropOf(*type, m_typeMode, opts) : fxpDataTypeProp();
}

bool VekArgNumeric::numericTypesAreEqual(const NumericType* a, const NumericType* b,
                                         short /*charBits*/, short /*shortBits*/, short intBits,
                                         short longBits, short longLongBits, bool checkSlope,
                                         bool checkBias, TypeMode modeA, TypeMode modeB) {
    if (a == nullptr || b == nullptr) {
        return false;
    }
    if (a->getDataType() != b->getDataType() || a->getSignedness() != b->getSignedness()) {
        return false;
    }
    const bool unsizedA = isUnsized(modeA);
    const bool unsizedB = isUnsized(modeB);
    if (!unsizedA && !unsizedB) {
        if (a->getWordLength() != b->getWordLength()) {
            return false;
        }
    } else if (unsizedA && unsizedB) {
        // The placeholders' word lengths mean nothing; only the C types count.
        if (isUnsizedIntOrSizeT(modeB) ? !isUnsizedIntOrSizeT(modeA) : modeA != modeB) {
            return false;
        }
    } else {
        // One side is sized: its word length must be the target's width of
        // the other side's C type.
        bool widthMatches;
        if (isUnsizedIntOrSizeT(modeB)) {
            widthMatches = a->getWordLength() == intBits;
        } else if (isUnsizedIntOrSizeT(modeA)) {
            widthMatches = b->getWordLength() == intBits;
        } else if (modeB == ZMK_TYPEMODE_UNSIZED_LONG) {
            widthMatches = a->getWordLength() == longBits;
        } else if (modeA == ZMK_TYPEMODE_UNSIZED_LONG) {
            widthMatches = b->getWordLength() == longBits;
        } else if (modeB == ZMK_TYPEMODE_UNSIZED_LONGLONG) {
            widthMatches = a->getWordLength() == longLongBits;
        } else {
            widthMatches = b->getWordLength() == longLongBits;
        }
        if (!widthMatches) {
            return false;
        }
    }
    switch (b->getDataType()) {
    case NumericType::DATATYPE_FIXED_POINT:
    case NumericType::DATATYPE_SCALED_DOUBLE:
        if (checkSlope &&
            !zentEqualWithinEps(std::ldexp(a->getSlopeAdjustment(), a->getFixedExponent()),
                                std::ldexp(b->getSlopeAdjustment(), b->getFixedExponent()))) {
            return false;
        }
        if (checkBias && !zentEqualWithinEps(a->getBias(), b->getBias())) {
            return false;
        }
        return true;
    case NumericType::DATATYPE_DOUBLE:
    case NumericType::DATATYPE_SINGLE:
    case NumericType::DATATYPE_BOOLEAN:
        return true;
    default:
        return false;
    }
}

const char* VekArgNumeric::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::VekArgNumeric);
}

const char* VekArgNumeric::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekArgNumeric);
}

} // namespace ZMK_CORE
