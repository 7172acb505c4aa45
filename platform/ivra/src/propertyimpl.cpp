#include <ivra/propertyimpl.h>

namespace ivra {

COSPropertyInfo::~COSPropertyInfo() = default;

namespace factory::impl {

Getter::~Getter() = default;

Setter::~Setter() = default;

Enumeration<COSInterface*> interfacesOfValue(const TypedValue&) {
    return {};
}

PropertyImpl::PropertyImpl(String name, Getter* getter, Setter* setter,
                           PropertyAttributes attributes)
    : m_name(std::move(name)), m_getter(getter), m_setter(setter), m_attributes(attributes) {}

TypedValue PropertyImpl::getValue(COSInterface* self) const {
    return m_getter->getValue(self);
}

void PropertyImpl::releaseValue(TypedValue& value) const {
    m_getter->releaseValue(value);
}

void PropertyImpl::setValue(COSInterface* self, qvArray* value) const {
    // The dispatcher refuses writes to read-only properties before this.
    if (m_setter != nullptr) {
        m_setter->setValue(self, value);
    }
}

} // namespace factory::impl
} // namespace ivra
