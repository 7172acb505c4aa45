#include <hesk/erroridexception.h>
#include <hesk/hkapplication.h>
#include <hesk/hkclass.h>
#include <hesk/hkinterface.h>
#include <hesk/hkmethodinfo.h>
#include <hesk/hkmethodsignature.h>
#include <hesk/hkpropinfo.h>

#include <cstring>
#include <stdexcept>

HKClass::HKClass() : m_interface(new HKInterface(this, nullptr)) {
    // The class holds its own interface for as long as it lives.
    m_interface->getReference();
}

HKClass::~HKClass() {
    if (m_application != nullptr) {
        m_application->forgetClass(this);
    }
    m_interface->objectDeleted();
    m_interface->freeReference();
}

void HKClass::setName(const char* name, bool /*copyName*/) {
    m_name = name != nullptr ? name : "";
}

std::string HKClass::getFullName() const {
    if (m_application == nullptr) {
        return m_name;
    }
    return std::string(m_application->getName()) + "." + m_name;
}

void HKClass::setSuperClass(HKClass* superClass) {
    for (const HKClass* ancestor = superClass; ancestor != nullptr;
         ancestor = ancestor->m_superClass) {
        if (ancestor == this) {
            throw std::invalid_argument(
                "HKClass::setSuperClass: the class would derive from itself");
        }
    }
    m_superClass = superClass;
}

bool HKClass::isA(const HKClass* other) const {
    if (other == nullptr) {
        return false;
    }
    for (const HKClass* current = this; current != nullptr; current = current->m_superClass) {
        if (current == other) {
            return true;
        }
    }
    return false;
}

void HKClass::addConstructorSignature(HKMethodSignature* signature) {
    if (signature != nullptr) {
        m_constructorSignatures.emplace_back(signature);
    }
}

void HKClass::addProperty(HKPropInfo* property) {
    if (property != nullptr) {
        m_properties.emplace_back(property);
        property->m_class = this;
    }
}

void HKClass::addMethod(HKMethodInfo* method) {
    if (method != nullptr) {
        m_methods.emplace_back(method);
        method->m_class = this;
    }
}

HKMethodInfo* HKClass::findMethod(const char* name) const {
    if (name == nullptr) {
        return nullptr;
    }
    for (const HKClass* current = this; current != nullptr; current = current->m_superClass) {
        for (const auto& method : current->m_methods) {
            if (std::strcmp(method->getName(), name) == 0) {
                return method.get();
            }
        }
    }
    return nullptr;
}

HKPropInfo* HKClass::findProperty(const char* name) const {
    if (name == nullptr) {
        return nullptr;
    }
    for (const HKClass* current = this; current != nullptr; current = current->m_superClass) {
        for (const auto& property : current->m_properties) {
            if (std::strcmp(property->getName(), name) == 0) {
                return property.get();
            }
        }
    }
    return nullptr;
}

HKInterface* HKClass::createInstance(int nargin, qvArray* const* /*inputs*/) {
    if (nargin != 0) {
        const std::string name = getFullName();
        hesk::throwError(hesk::messages::NoMatchingConstructor, name.c_str(), nargin);
    }
    return createInstance();
}

HKInterface* HKClass::createInstance() {
    const std::string name = getFullName();
    hesk::throwError(hesk::messages::CannotConstruct, name.c_str());
}

void HKClass::destroyInstance(HKInterface* /*instance*/) {}

bool HKClass::isInstanceHeldElsewhere(const HKInterface& /*instance*/) const {
    return false;
}

void HKClass::instanceCreated(HKInterface& /*instance*/) {}

void HKClass::instanceDestroyed(HKInterface& /*instance*/) {}
