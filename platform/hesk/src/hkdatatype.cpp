#include <hesk/erroridexception.h>
#include <hesk/hkdatatype.h>

HKDataType::HKDataType(const char* name) : m_name(name != nullptr ? name : "") {}

HKDataType::~HKDataType() = default;

void* hesktConvertFromKorlan(const qvArray* value, const HKDataType* type) {
    if (type == nullptr) {
        hesk::throwError(hesk::messages::UnknownType, "");
    }
    return type->fromKorlan(value);
}

qvArray* hesktConvertToKorlan(const void* value, const HKDataType* type) {
    if (type == nullptr) {
        hesk::throwError(hesk::messages::UnknownType, "");
    }
    return type->toKorlan(value);
}
