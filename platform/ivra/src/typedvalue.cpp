#include <ivra/typedvalue.h>

#include <libqv/qvarray.h>

namespace ivra {

TypedValue TypedValue::ofArray(qvArray* array) {
    TypedValue value;
    value.m_array = array;
    return value;
}

TypedValue TypedValue::ofNumber(COSDataTypePtr type, double number) {
    TypedValue value;
    value.m_isArray = false;
    value.m_type = std::move(type);
    value.m_number = number;
    return value;
}

qvArray* TypedValue::toHostArray() const {
    if (m_isArray) {
        return m_array == nullptr ? nullptr : qvCreateSharedDataCopy(m_array);
    }
    return m_type == nullptr ? nullptr : m_type->createHostValue(m_number);
}

} // namespace ivra
