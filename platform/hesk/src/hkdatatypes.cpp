#include "hkobjectvalue.h"

#include <hesk/erroridexception.h>
#include <hesk/hkdatatypes.h>

#include <libqv/qvarray.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace {

// A null or empty host value stands for no value.
bool isNoValue(const qvArray* value) {
    return value == nullptr || value->isEmpty();
}

// The number of a real numeric or logical scalar; `message` otherwise.
double scalarNumber(const qvArray& value, const hesk::Message& message) {
    if (!value.isScalar() || !(value.isNumeric() || value.isLogical())) {
        hesk::throwError(message);
    }
    return value.numberAt(0);
}

char* copyText(const char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    const std::size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

} // namespace

// --- "string" ---------------------------------------------------------------

StringType::StringType() : HKDataType("string") {}

const StringType* StringType::getType() {
    static const auto* type = new StringType();
    return type;
}

qvArray* StringType::toKorlan(const void* value) const {
    return value != nullptr ? qvCreateString(static_cast<const char*>(value)) : nullptr;
}

void* StringType::fromKorlan(const qvArray* value) const {
    if (value == nullptr) {
        return nullptr;
    }
    if (!value->isChar()) {
        if (value->isEmpty()) {
            return nullptr;
        }
        hesk::throwError(hesk::messages::ExpectedString);
    }
    if (value->rows() > 1) {
        hesk::throwError(hesk::messages::ExpectedString);
    }
    return copyText(value->toString().c_str());
}

void StringType::releaseValue(void* value) const {
    delete[] static_cast<char*>(value);
}

void* StringType::copyValue(const void* value) const {
    return copyText(static_cast<const char*>(value));
}

// --- "double" ---------------------------------------------------------------

DoubleType::DoubleType() : HKDataType("double") {}

const DoubleType* DoubleType::getType() {
    static const auto* type = new DoubleType();
    return type;
}

qvArray* DoubleType::toKorlan(const void* value) const {
    return value != nullptr ? qvCreateDoubleScalar(*static_cast<const double*>(value)) : nullptr;
}

void* DoubleType::fromKorlan(const qvArray* value) const {
    if (isNoValue(value)) {
        return nullptr;
    }
    return new double(scalarNumber(*value, hesk::messages::ExpectedDouble));
}

void DoubleType::releaseValue(void* value) const {
    delete static_cast<double*>(value);
}

void* DoubleType::copyValue(const void* value) const {
    return value != nullptr ? new double(*static_cast<const double*>(value)) : nullptr;
}

// --- "int32" ----------------------------------------------------------------

Int32Type::Int32Type() : HKDataType("int32") {}

const Int32Type* Int32Type::getType() {
    static const auto* type = new Int32Type();
    return type;
}

qvArray* Int32Type::toKorlan(const void* value) const {
    return value != nullptr ? qvCreateInt32Scalar(*static_cast<const std::int32_t*>(value))
                            : nullptr;
}

void* Int32Type::fromKorlan(const qvArray* value) const {
    if (isNoValue(value)) {
        return nullptr;
    }
    const double number = scalarNumber(*value, hesk::messages::ExpectedInt32);
    if (!(number >= std::numeric_limits<std::int32_t>::min() &&
          number <= std::numeric_limits<std::int32_t>::max()) ||
        number != std::trunc(number)) {
        hesk::throwError(hesk::messages::ExpectedInt32);
    }
    return new std::int32_t(static_cast<std::int32_t>(number));
}

void Int32Type::releaseValue(void* value) const {
    delete static_cast<std::int32_t*>(value);
}

void* Int32Type::copyValue(const void* value) const {
    return value != nullptr ? new std::int32_t(*static_cast<const std::int32_t*>(value)) : nullptr;
}

// --- "bool" -----------------------------------------------------------------

BooleanDataType::BooleanDataType() : HKDataType("bool") {}

const BooleanDataType* BooleanDataType::getType() {
    static const auto* type = new BooleanDataType();
    return type;
}

qvArray* BooleanDataType::toKorlan(const void* value) const {
    return value != nullptr ? qvCreateLogicalScalar(*static_cast<const bool*>(value)) : nullptr;
}

void* BooleanDataType::fromKorlan(const qvArray* value) const {
    if (isNoValue(value)) {
        return nullptr;
    }
    const double number = scalarNumber(*value, hesk::messages::ExpectedLogical);
    if (std::isnan(number)) {
        hesk::throwError(hesk::messages::ExpectedLogical);
    }
    return new bool(number != 0.0);
}

void BooleanDataType::releaseValue(void* value) const {
    delete static_cast<bool*>(value);
}

void* BooleanDataType::copyValue(const void* value) const {
    return value != nullptr ? new bool(*static_cast<const bool*>(value)) : nullptr;
}

// --- "qvArray" and "KORLAN array" -------------------------------------------

QvArrayType::QvArrayType(const char* name) : HKDataType(name) {}

const QvArrayType* QvArrayType::getType() {
    static const auto* type = new QvArrayType("qvArray");
    return type;
}

const QvArrayType* QvArrayType::getKorlanArrayType() {
    static const auto* type = new QvArrayType("KORLAN array");
    return type;
}

qvArray* QvArrayType::toKorlan(const void* value) const {
    return qvCreateSharedDataCopy(static_cast<const qvArray*>(value));
}

void* QvArrayType::fromKorlan(const qvArray* value) const {
    return qvCreateSharedDataCopy(value);
}

void QvArrayType::releaseValue(void* value) const {
    qvDestroyArray(static_cast<qvArray*>(value));
}

void* QvArrayType::copyValue(const void* value) const {
    return qvCreateSharedDataCopy(static_cast<const qvArray*>(value));
}

// --- "handle" ---------------------------------------------------------------

HKInterfaceType::HKInterfaceType() : HKDataType("handle") {}

const HKInterfaceType* HKInterfaceType::getType() {
    static const auto* type = new HKInterfaceType();
    return type;
}

qvArray* HKInterfaceType::toKorlan(const void* value) const {
    if (value == nullptr) {
        return nullptr;
    }
    return HKObjectValue::scalarOf(static_cast<HKInterface*>(const_cast<void*>(value)));
}

void* HKInterfaceType::fromKorlan(const qvArray* value) const {
    if (isNoValue(value)) {
        return nullptr;
    }
    HKInterface* hki = HKObjectValue::interfaceOf(value);
    if (hki == nullptr) {
        hesk::throwError(hesk::messages::ExpectedObject);
    }
    return hki;
}

void HKInterfaceType::releaseValue(void* /*value*/) const {}

void* HKInterfaceType::copyValue(const void* value) const {
    return const_cast<void*>(value);
}
