#include <hesk/hkapplication.h>
#include <hesk/hkapplicationmanager.h>
#include <hesk/hkclass.h>
#include <hesk/hkinterface.h>

#include <stdexcept>

namespace {

// The interfaces alive, for the leak count.
std::size_t liveInterfaces = 0;

} // namespace

HKInterface::HKInterface(void* object, HKClass* hkClass, void* database, int subtype)
    : m_object(object), m_class(hkClass), m_database(database), m_subtype(subtype) {
    if (m_class != nullptr) {
        m_class->instanceCreated(*this);
    }
    ++liveInterfaces;
}

HKInterface::~HKInterface() {
    --liveInterfaces;
    if (m_class != nullptr) {
        m_class->instanceDestroyed(*this);
    }
}

void HKInterface::getReference() {
    ++m_referenceCount;
}

void HKInterface::freeReference() {
    if (m_referenceCount <= 0) {
        throw std::logic_error("HKInterface::freeReference: no reference is held");
    }
    if (--m_referenceCount == 0) {
        endIfUnreferenced();
    }
}

void HKInterface::endIfUnreferenced() {
    if (m_referenceCount > 0 || m_ending) {
        return;
    }
    if (m_object != nullptr && m_class != nullptr) {
        // An object that another object owns outlives its last reference;
        // its owner ends it, and objectDeleted then ends this interface.
        if (m_class->isInstanceHeldElsewhere(*this)) {
            return;
        }
        m_ending = true;
        try {
            m_class->destroyInstance(this);
        } catch (...) {
            delete this;
            throw;
        }
    }
    delete this;
}

void HKInterface::objectDeleted() {
    m_object = nullptr;
    // While the interface ends its own object, the object's goodbye changes
    // nothing else.
    if (!m_ending && m_referenceCount == 0) {
        delete this;
    }
}

bool HKInterface::isA(const char* applicationName, const char* className) const {
    if (m_class == nullptr || applicationName == nullptr || className == nullptr) {
        return false;
    }
    HKInterface* applicationInterface = HKApplicationManager::getApplication(applicationName);
    if (applicationInterface == nullptr || applicationInterface->getObject() == nullptr) {
        return false;
    }
    const auto* application = static_cast<const HKApplication*>(applicationInterface->getObject());
    const HKClass* named = application->findLocalClass(className);
    return named != nullptr && m_class->isA(named);
}

std::size_t HKInterface::getLiveCount() {
    return liveInterfaces;
}
