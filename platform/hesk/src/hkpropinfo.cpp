#include <hesk/erroridexception.h>
#include <hesk/hkdatatype.h>
#include <hesk/hkpropinfo.h>

#include <stdexcept>

HKPropInfo::HKPropInfo(const char* name, const HKDataType* type, unsigned access)
    : m_name(name != nullptr ? name : ""), m_type(type), m_access(access) {
    if (m_type == nullptr) {
        throw std::invalid_argument("HKPropInfo: a property needs a data type");
    }
}

HKPropInfo::~HKPropInfo() = default;

void HKPropInfo::releaseValue(void* /*value*/) {}

bool HKPropInfo::canContainHKInterfaces() const {
    return m_type->canContainHKInterfaces();
}

qvArray* HKPropInfo::getValueE(HKInterface* object) {
    if ((m_access & AccessGet) == 0) {
        hesk::throwError(hesk::messages::NotGettable, m_name.c_str());
    }
    void* value = getValue(object);
    if (value == nullptr) {
        return nullptr;
    }
    qvArray* host = nullptr;
    try {
        host = m_type->toKorlan(value);
    } catch (...) {
        releaseValue(value);
        throw;
    }
    releaseValue(value);
    return host;
}

void HKPropInfo::setValueE(HKInterface* object, const qvArray* value) {
    if ((m_access & AccessSet) == 0) {
        hesk::throwError(hesk::messages::NotSettable, m_name.c_str());
    }
    void* converted = m_type->fromKorlan(value);
    try {
        setValue(object, converted);
    } catch (...) {
        if (converted != nullptr) {
            m_type->releaseValue(converted);
        }
        throw;
    }
    if (converted != nullptr) {
        m_type->releaseValue(converted);
    }
}

void* HKPropInfoTemplate::getValue(HKInterface* /*object*/) {
    return nullptr;
}

void HKPropInfoTemplate::setValue(HKInterface* /*object*/, void* /*value*/) {}
