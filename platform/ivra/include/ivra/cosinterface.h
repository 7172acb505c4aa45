// Scripting instances. An instance belongs to a class, counts references and
// carries the C++ objects that bindings attach to it. When its last reference
// goes it hands every attached object to the class description that attached
// it (destroyBoundObject) and then goes away itself.
#pragma once

#include <libqv/qvarray.h>
#include <libqv/qvobject.h>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ivra {

class COSClass;
// A class's type identifier: what objects are bound under.
using COSTypeId = const COSClass*;

class COSInterface : public qvObject {
public:
    COSInterface(const COSInterface&) = delete;
    COSInterface& operator=(const COSInterface&) = delete;

    COSClass* getClass() const { return m_class; }

    // The object bound under `typeId`, or under a subclass of that type's
    // class; null when there is none.
    void* getBoundObject(COSTypeId typeId) const;
    // The same by full class name ("ZMK.Argument").
    void* getBoundObject(const char* className) const;
    // The object bound under a class or a subclass, with the type identifier
    // it is bound under (whose class description bound it); null when none.
    std::pair<void*, COSTypeId> findBinding(const char* className) const;
    // Binds `object` under `typeId`, replacing what was bound there; null
    // unbinds. The instance never destroys an object that is unbound.
    void setBoundObject(COSTypeId typeId, void* object);
    // Unbinds every object.
    void clearBoundObjects();
    bool hasBoundObjects() const { return m_first.first != nullptr; }

    void addReference();
    // The last release destroys the instance and its bound objects.
    void releaseReference();
    long getReferenceCount() const { return m_referenceCount; }
    // True while the last release is destroying the instance, so that an
    // object being destroyed can tell that its peer is already going.
    bool isBeingDestroyed() const { return m_beingDestroyed; }

    // Stored values of properties that script classes declare.
    const qvArray* getStoredValue(const std::string& name) const;
    void setStoredValue(const std::string& name, const qvArray& value);

    // qvObject: instances travel in object arrays, which hold references.
    const char* className() const override;
    std::vector<std::string> ancestorClassNames() const override;
    bool isA(const char* name) const override;
    void qvRetain() override { addReference(); }
    void qvRelease() override { releaseReference(); }

    // Instances alive in the process, for leak checks in tests.
    static long getLiveInstanceCount();

private:
    friend class COSClass;
    explicit COSInterface(COSClass* cls);
    ~COSInterface() override;

    using Binding = std::pair<COSTypeId, void*>;
    using StoredValues = std::vector<std::pair<std::string, qvArray>>;

    // The bindings in binding order: the first in place (nearly every
    // instance has exactly one), the others after it. An instance costs no
    // allocation beyond itself until it has a second binding or a stored value.
    std::size_t numBindings() const { return m_first.first == nullptr ? 0 : 1 + m_more.size(); }
    Binding& binding(std::size_t i) { return i == 0 ? m_first : m_more[i - 1]; }
    const Binding& binding(std::size_t i) const { return i == 0 ? m_first : m_more[i - 1]; }
    void eraseBinding(std::size_t i);

    COSClass* m_class;
    long m_referenceCount = 0;
    bool m_beingDestroyed = false;
    Binding m_first{nullptr, nullptr};
    std::vector<Binding> m_more;
    std::unique_ptr<StoredValues> m_storedValues;
};

// Holds one reference on an instance. reset() takes the new reference before
// releasing the old one, so resetting to the held instance is safe.
class COSInterfacePtr {
public:
    COSInterfacePtr() noexcept = default;
    explicit COSInterfacePtr(COSInterface* instance);
    COSInterfacePtr(const COSInterfacePtr& other);
    COSInterfacePtr(COSInterfacePtr&& other) noexcept;
    COSInterfacePtr& operator=(const COSInterfacePtr& other);
    COSInterfacePtr& operator=(COSInterfacePtr&& other) noexcept;
    ~COSInterfacePtr();

    // Takes over a reference that the caller already holds.
    static COSInterfacePtr adopt(COSInterface* instance) noexcept;

    void reset(COSInterface* instance = nullptr);
    // Hands the held reference to the caller.
    COSInterface* release() noexcept;

    COSInterface* get() const noexcept { return m_instance; }
    COSInterface* operator->() const noexcept { return m_instance; }
    explicit operator bool() const noexcept { return m_instance != nullptr; }

private:
    COSInterface* m_instance = nullptr;
};

} // namespace ivra
