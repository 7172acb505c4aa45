#include <hesk/hkinterfaceptr.h>

#include <utility>

HKInterfacePtr::HKInterfacePtr(HKInterface* hki) : m_hki(hki) {
    if (m_hki != nullptr) {
        m_hki->getReference();
    }
}

HKInterfacePtr::HKInterfacePtr(const HKInterfacePtr& other) : HKInterfacePtr(other.m_hki) {}

HKInterfacePtr::HKInterfacePtr(HKInterfacePtr&& other) noexcept : m_hki(other.release()) {}

HKInterfacePtr& HKInterfacePtr::operator=(const HKInterfacePtr& other) {
    reset(other.m_hki);
    return *this;
}

HKInterfacePtr& HKInterfacePtr::operator=(HKInterfacePtr&& other) noexcept {
    if (this != &other) {
        HKInterface* old = m_hki;
        m_hki = other.release();
        if (old != nullptr) {
            old->freeReference();
        }
    }
    return *this;
}

HKInterfacePtr::~HKInterfacePtr() {
    if (m_hki != nullptr) {
        m_hki->freeReference();
    }
}

HKInterfacePtr HKInterfacePtr::adopt(HKInterface* hki) noexcept {
    HKInterfacePtr held;
    held.m_hki = hki;
    return held;
}

void HKInterfacePtr::reset(HKInterface* hki) {
    if (hki != nullptr) {
        hki->getReference();
    }
    HKInterface* old = std::exchange(m_hki, hki);
    if (old != nullptr) {
        old->freeReference();
    }
}

HKInterface* HKInterfacePtr::release() noexcept {
    return std::exchange(m_hki, nullptr);
}
