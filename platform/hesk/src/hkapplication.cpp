#include <hesk/erroridexception.h>
#include <hesk/hkapplication.h>
#include <hesk/hkapplicationmanager.h>
#include <hesk/hkclass.h>
#include <hesk/hkinterface.h>

HKApplication::HKApplication(const char* name, bool registerApplication)
    : m_name(name != nullptr ? name : ""), m_registered(false), m_interface(nullptr) {
    if (registerApplication) {
        HKApplicationManager::add(this);
        m_registered = true;
    }
    // The application holds its own interface for as long as it lives.
    m_interface = new HKInterface(this, nullptr);
    m_interface->getReference();
}

HKApplication::~HKApplication() {
    for (auto& entry : m_classes) {
        entry.second->m_application = nullptr;
    }
    if (m_registered) {
        HKApplicationManager::remove(this);
    }
    m_interface->objectDeleted();
    m_interface->freeReference();
}

void HKApplication::addLocalClass(HKClass* hkClass) {
    if (hkClass == nullptr) {
        return;
    }
    if (hkClass->m_application == this) {
        return;
    }
    if (hkClass->m_name.empty()) {
        hesk::throwError(hesk::messages::UnnamedClass);
    }
    if (hkClass->m_application != nullptr || m_classes.count(hkClass->m_name) != 0) {
        hesk::throwError(hesk::messages::DuplicateClass, m_name.c_str(), hkClass->getName());
    }
    m_classes.emplace(hkClass->m_name, hkClass);
    hkClass->m_application = this;
}

HKInterface* HKApplication::getLocalClass(const char* name) const {
    HKClass* hkClass = findLocalClass(name);
    return hkClass != nullptr ? hkClass->getInterface() : nullptr;
}

HKClass* HKApplication::findLocalClass(const char* name) const {
    if (name == nullptr) {
        return nullptr;
    }
    auto found = m_classes.find(name);
    return found != m_classes.end() ? found->second : nullptr;
}

void HKApplication::forgetClass(HKClass* hkClass) {
    for (auto entry = m_classes.begin(); entry != m_classes.end(); ++entry) {
        if (entry->second == hkClass) {
            m_classes.erase(entry);
            return;
        }
    }
}
