// Script objects as host arrays see them. The object systems implement
// qvObject for their instances; object arrays hold them through qvObjectRef,
// which keeps one reference per element for as long as the array lives.
#pragma once

#include <string>
#include <vector>

// Name of the host mixin that lets objects of different classes share one
// array; "vertcat" of mixed classes requires it.
extern const char* const qvHeterogeneousMixinClassName;

class qvObject {
public:
    virtual ~qvObject();

    // Full class name, e.g. "ZMK.VekEntry" or "embedded.numerictype".
    virtual const char* className() const = 0;

    // Every class this object's class derives from, nearest first, without
    // the class itself. The default has none.
    virtual std::vector<std::string> ancestorClassNames() const;

    // True when the object's class is `name` or derives from it. The default
    // compares against className() and ancestorClassNames().
    virtual bool isA(const char* name) const;

    // Reference counting, as the owning object system defines it. qvRelease of
    // the last reference may destroy the object.
    virtual void qvRetain() = 0;
    virtual void qvRelease() = 0;
};

// A qvObject that counts its own references and deletes itself when the last
// one goes. A new object has no reference: the first qvObjectRef takes it.
class qvCountedObject : public qvObject {
public:
    void qvRetain() override;
    void qvRelease() override;
    long referenceCount() const { return m_referenceCount; }

protected:
    qvCountedObject() = default;
    qvCountedObject(const qvCountedObject&) : m_referenceCount(0) {}
    qvCountedObject& operator=(const qvCountedObject&) { return *this; }

private:
    long m_referenceCount = 0;
};

// Holds one reference on a qvObject. reset() takes the new reference before
// releasing the old one, so resetting to the held object is safe.
class qvObjectRef {
public:
    qvObjectRef() noexcept = default;
    explicit qvObjectRef(qvObject* object);
    qvObjectRef(const qvObjectRef& other);
    qvObjectRef(qvObjectRef&& other) noexcept;
    qvObjectRef& operator=(const qvObjectRef& other);
    qvObjectRef& operator=(qvObjectRef&& other) noexcept;
    ~qvObjectRef();

    // Takes over a reference the caller already holds (no qvRetain).
    static qvObjectRef adopt(qvObject* object) noexcept;

    void reset(qvObject* object = nullptr);
    // Gives up the held reference to the caller (no qvRelease).
    qvObject* release() noexcept;

    qvObject* get() const noexcept { return m_object; }
    qvObject* operator->() const noexcept { return m_object; }
    qvObject& operator*() const noexcept { return *m_object; }
    explicit operator bool() const noexcept { return m_object != nullptr; }

    friend bool operator==(const qvObjectRef& a, const qvObjectRef& b) {
        return a.m_object == b.m_object;
    }
    friend bool operator!=(const qvObjectRef& a, const qvObjectRef& b) {
        return a.m_object != b.m_object;
    }

private:
    qvObject* m_object = nullptr;
};
