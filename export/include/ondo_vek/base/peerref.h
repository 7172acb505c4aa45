// Holds one reference on a data-model object through its scripting peer
// (getReference / freeReference), for tables, lists and other holders.
// reset() takes the new reference before releasing the old one, so resetting
// to the held object is safe.
#pragma once

#include <utility>

namespace ZMK_CORE {

template <class T> class PeerRef {
public:
    PeerRef() noexcept = default;
    explicit PeerRef(T* object) : m_object(object) {
        if (m_object != nullptr) {
            m_object->getReference();
        }
    }
    PeerRef(const PeerRef& other) : PeerRef(other.m_object) {}
    PeerRef(PeerRef&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    PeerRef& operator=(const PeerRef& other) {
        reset(other.m_object);
        return *this;
    }
    PeerRef& operator=(PeerRef&& other) noexcept {
        if (this != &other) {
            T* old = std::exchange(m_object, std::exchange(other.m_object, nullptr));
            if (old != nullptr) {
                old->freeReference();
            }
        }
        return *this;
    }
    ~PeerRef() {
        if (m_object != nullptr) {
            m_object->freeReference();
        }
    }

    // Takes over a reference that the caller holds, such as the creator's
    // reference of a new object.
    static PeerRef adopt(T* object) noexcept {
        PeerRef ref;
        ref.m_object = object;
        return ref;
    }

    void reset(T* object = nullptr) {
        if (object != nullptr) {
            object->getReference();
        }
        T* old = std::exchange(m_object, object);
        if (old != nullptr) {
            old->freeReference();
        }
    }
    // Hands the held reference to the caller.
    T* release() noexcept { return std::exchange(m_object, nullptr); }

    T* get() const noexcept { return m_object; }
    T* operator->() const noexcept { return m_object; }
    T& operator*() const noexcept { return *m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};

} // namespace ZMK_CORE
