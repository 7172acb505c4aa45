#include <hesk/stringvector.h>
#include <hesk/stringvectortype.h>

#include <libqv/qvarray.h>

StringVectorType::StringVectorType() : HKDataType("StringVector") {}

const StringVectorType* StringVectorType::getType() {
    static const auto* type = new StringVectorType();
    return type;
}

qvArray* StringVectorType::toKorlan(const void* value) const {
    return value != nullptr ? static_cast<const StringVector*>(value)->toKorlan() : nullptr;
}

void* StringVectorType::fromKorlan(const qvArray* value) const {
    if (value == nullptr) {
        return nullptr;
    }
    return new StringVector(StringVector::fromKorlan(*value));
}

void StringVectorType::releaseValue(void* value) const {
    delete static_cast<StringVector*>(value);
}

void* StringVectorType::copyValue(const void* value) const {
    return value != nullptr ? new StringVector(*static_cast<const StringVector*>(value)) : nullptr;
}
