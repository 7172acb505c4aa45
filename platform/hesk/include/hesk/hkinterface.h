// An object of the older object system: a host object of a class that wraps
// a native object (an embedded type, a control, a class, an application).
//
// Interfaces count references. A new interface has none; the last
// freeReference ends it, and when it still wraps an object its class
// destroys that object first (HKClass::destroyInstance): an embedded type
// dies with the last reference to its interface. Releasing a reference is
// what the host's delete of an interface does; there is no public
// destructor, so an interface cannot be deleted past its references.
//
// An object that its owner destroys directly tells its interface through
// objectDeleted(): the interface forgets it, and goes away at once when no
// reference holds it (the holders otherwise see a null object).
#pragma once

#include <cstddef>

class HKClass;
class HKObjectValue;

class HKInterface {
public:
    // Wraps `object` as an instance of `hkClass` (either may be null). The
    // database and the subtype are the host's bookkeeping and only kept. The
    // class sees the new instance (HKClass::instanceCreated) and may refuse
    // it by throwing, in which case no interface is made; it must outlive
    // the interface.
    HKInterface(void* object, HKClass* hkClass, void* database = nullptr, int subtype = 1);
    HKInterface(const HKInterface&) = delete;
    HKInterface& operator=(const HKInterface&) = delete;

    void* getObject() const { return m_object; }
    HKClass* getDatabaseClass() const { return m_class; }
    void* getDatabase() const { return m_database; }
    int getSubtype() const { return m_subtype; }

    void getReference();
    // Releasing a reference that was never taken throws std::logic_error.
    void freeReference();
    long getReferenceCount() const { return m_referenceCount; }
    // True while the last reference ends the interface and its object.
    bool isEnding() const { return m_ending; }

    // The wrapped object is being destroyed by its owner.
    void objectDeleted();

    // Whether the interface's class is the class `className` of the
    // application `applicationName`, or a subclass of it. False for unknown
    // names.
    bool isA(const char* applicationName, const char* className) const;

    // The number of interfaces alive in the process (a leak check).
    static std::size_t getLiveCount();

private:
    friend class HKObjectValue;
    ~HKInterface();
    void endIfUnreferenced();

    void* m_object;
    HKClass* m_class;
    void* m_database;
    int m_subtype;
    long m_referenceCount = 0;
    bool m_ending = false;
    // The host value object that stands for this interface while one lives.
    HKObjectValue* m_hostObject = nullptr;
};
