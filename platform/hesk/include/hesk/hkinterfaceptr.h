// Holds one reference on an HKInterface, so that taking and releasing stay
// paired on every path. reset() takes the new reference before releasing the
// old one, so resetting to the held interface is safe.
#pragma once

#include <hesk/hkinterface.h>

class HKInterfacePtr {
public:
    HKInterfacePtr() noexcept = default;
    // Takes a reference on `hki` (null holds nothing).
    explicit HKInterfacePtr(HKInterface* hki);
    HKInterfacePtr(const HKInterfacePtr& other);
    HKInterfacePtr(HKInterfacePtr&& other) noexcept;
    HKInterfacePtr& operator=(const HKInterfacePtr& other);
    HKInterfacePtr& operator=(HKInterfacePtr&& other) noexcept;
    ~HKInterfacePtr();

    // Takes over a reference the caller already holds.
    static HKInterfacePtr adopt(HKInterface* hki) noexcept;

    void reset(HKInterface* hki = nullptr);
    // Gives the held reference to the caller.
    HKInterface* release() noexcept;

    HKInterface* get() const noexcept { return m_hki; }
    HKInterface* operator->() const noexcept { return m_hki; }
    explicit operator bool() const noexcept { return m_hki != nullptr; }

private:
    HKInterface* m_hki = nullptr;
};
