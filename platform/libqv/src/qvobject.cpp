#include <libqv/qvobject.h>

#include <cstring>
#include <utility>

const char* const qvHeterogeneousMixinClassName = "korlan.mixin.Heterogeneous";

qvObject::~qvObject() = default;

std::vector<std::string> qvObject::ancestorClassNames() const {
    return {};
}

bool qvObject::isA(const char* name) const {
    if (name == nullptr) {
        return false;
    }
    const char* own = className();
    if (own != nullptr && std::strcmp(own, name) == 0) {
        return true;
    }
    for (const std::string& ancestor : ancestorClassNames()) {
        if (ancestor == name) {
            return true;
        }
    }
    return false;
}

void qvCountedObject::qvRetain() {
    ++m_referenceCount;
}

void qvCountedObject::qvRelease() {
    if (--m_referenceCount == 0) {
        delete this;
    }
}

qvObjectRef::qvObjectRef(qvObject* object) : m_object(object) {
    if (m_object != nullptr) {
        m_object->qvRetain();
    }
}

qvObjectRef::qvObjectRef(const qvObjectRef& other) : qvObjectRef(other.m_object) {}

qvObjectRef::qvObjectRef(qvObjectRef&& other) noexcept : m_object(other.m_object) {
    other.m_object = nullptr;
}

qvObjectRef& qvObjectRef::operator=(const qvObjectRef& other) {
    reset(other.m_object);
    return *this;
}

qvObjectRef& qvObjectRef::operator=(qvObjectRef&& other) noexcept {
    if (this != &other) {
        qvObject* old = m_object;
        m_object = other.m_object;
        other.m_object = nullptr;
        if (old != nullptr) {
            old->qvRelease();
        }
    }
    return *this;
}

qvObjectRef::~qvObjectRef() {
    if (m_object != nullptr) {
        m_object->qvRelease();
    }
}

qvObjectRef qvObjectRef::adopt(qvObject* object) noexcept {
    qvObjectRef ref;
    ref.m_object = object;
    return ref;
}

void qvObjectRef::reset(qvObject* object) {
    if (object != nullptr) {
        object->qvRetain();
    }
    qvObject* old = m_object;
    m_object = object;
    if (old != nullptr) {
        old->qvRelease();
    }
}

qvObject* qvObjectRef::release() noexcept {
    qvObject* object = m_object;
    m_object = nullptr;
    return object;
}
