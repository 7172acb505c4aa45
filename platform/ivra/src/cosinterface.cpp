#include <ivra/cosinterface.h>

#include <ivra/cosclass.h>
#include <ivra/cosclassinfo.h>

#include <algorithm>

namespace ivra {

namespace {

long liveInstances = 0;

} // namespace

COSInterface::COSInterface(COSClass* cls) : m_class(cls) {
    ++liveInstances;
}

COSInterface::~COSInterface() {
    --liveInstances;
}

long COSInterface::getLiveInstanceCount() {
    return liveInstances;
}

void* COSInterface::getBoundObject(COSTypeId typeId) const {
    if (typeId == nullptr) {
        return nullptr;
    }
    for (const auto& binding : m_bindings) {
        if (binding.first == typeId) {
            return binding.second;
        }
    }
    // An object bound for a subclass is also the object of its bases.
    for (const auto& binding : m_bindings) {
        if (binding.first->isA(typeId)) {
            return binding.second;
        }
    }
    return nullptr;
}

void* COSInterface::getBoundObject(const char* className) const {
    return findBinding(className).first;
}

std::pair<void*, COSTypeId> COSInterface::findBinding(const char* className) const {
    if (className != nullptr) {
        for (const auto& binding : m_bindings) {
            if (binding.first->isA(className)) {
                return {binding.second, binding.first};
            }
        }
    }
    return {nullptr, nullptr};
}

void COSInterface::setBoundObject(COSTypeId typeId, void* object) {
    if (typeId == nullptr) {
        return;
    }
    auto found = std::find_if(m_bindings.begin(), m_bindings.end(),
                              [typeId](const auto& binding) { return binding.first == typeId; });
    if (object == nullptr) {
        if (found != m_bindings.end()) {
            m_bindings.erase(found);
        }
    } else if (found != m_bindings.end()) {
        found->second = object;
    } else {
        m_bindings.emplace_back(typeId, object);
    }
}

void COSInterface::clearBoundObjects() {
    m_bindings.clear();
}

void COSInterface::addReference() {
    // A dying instance is not brought back by what its objects do.
    if (!m_beingDestroyed) {
        ++m_referenceCount;
    }
}

void COSInterface::releaseReference() {
    if (m_beingDestroyed || m_referenceCount <= 0) {
        return;
    }
    if (--m_referenceCount > 0) {
        return;
    }
    m_beingDestroyed = true;
    // Each object goes back to the description that bound it, latest first;
    // the instance stays readable while they are destroyed.
    auto bindings = std::move(m_bindings);
    m_bindings.clear();
    for (auto binding = bindings.rbegin(); binding != bindings.rend(); ++binding) {
        COSClassInfo* info = binding->first->getClassInfo();
        if (info != nullptr && info->ownsBoundObjects()) {
            try {
                info->destroyBoundObject(binding->second);
            } catch (...) {
                // A failing destructor must not keep the instance alive.
            }
        }
    }
    delete this;
}

const qvArray* COSInterface::getStoredValue(const std::string& name) const {
    for (const auto& stored : m_storedValues) {
        if (stored.first == name) {
            return &stored.second;
        }
    }
    return nullptr;
}

void COSInterface::setStoredValue(const std::string& name, const qvArray& value) {
    for (auto& stored : m_storedValues) {
        if (stored.first == name) {
            stored.second = value;
            return;
        }
    }
    m_storedValues.emplace_back(name, value);
}

const char* COSInterface::className() const {
    return m_class->getName();
}

std::vector<std::string> COSInterface::ancestorClassNames() const {
    return m_class->getAncestorNames();
}

bool COSInterface::isA(const char* name) const {
    return m_class->isA(name);
}

// --- COSInterfacePtr ----------------------------------------------------------

COSInterfacePtr::COSInterfacePtr(COSInterface* instance) : m_instance(instance) {
    if (m_instance != nullptr) {
        m_instance->addReference();
    }
}

COSInterfacePtr::COSInterfacePtr(const COSInterfacePtr& other)
    : COSInterfacePtr(other.m_instance) {}

COSInterfacePtr::COSInterfacePtr(COSInterfacePtr&& other) noexcept : m_instance(other.m_instance) {
    other.m_instance = nullptr;
}

COSInterfacePtr& COSInterfacePtr::operator=(const COSInterfacePtr& other) {
    reset(other.m_instance);
    return *this;
}

COSInterfacePtr& COSInterfacePtr::operator=(COSInterfacePtr&& other) noexcept {
    if (this != &other) {
        COSInterface* old = m_instance;
        m_instance = other.m_instance;
        other.m_instance = nullptr;
        if (old != nullptr) {
            old->releaseReference();
        }
    }
    return *this;
}

COSInterfacePtr::~COSInterfacePtr() {
    if (m_instance != nullptr) {
        m_instance->releaseReference();
    }
}

COSInterfacePtr COSInterfacePtr::adopt(COSInterface* instance) noexcept {
    COSInterfacePtr ptr;
    ptr.m_instance = instance;
    return ptr;
}

void COSInterfacePtr::reset(COSInterface* instance) {
    if (instance != nullptr) {
        instance->addReference();
    }
    COSInterface* old = m_instance;
    m_instance = instance;
    if (old != nullptr) {
        old->releaseReference();
    }
}

COSInterface* COSInterfacePtr::release() noexcept {
    COSInterface* instance = m_instance;
    m_instance = nullptr;
    return instance;
}

} // namespace ivra
