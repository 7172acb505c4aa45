// The host value object of an interface: what a host array holds for an
// object of the older object system. There is at most one per interface, so
// host values of the same object compare equal, and it holds one reference
// on the interface for as long as any host value holds it.
#pragma once

#include <libqv/qvobject.h>

#include <string>
#include <vector>

class HKInterface;
class qvArray;

class HKObjectValue final : public qvObject {
public:
    // The host value object of `hki`, made on first need. An interface
    // without a class has none ("hesk:convert:noHostValue").
    static qvObjectRef of(HKInterface* hki);
    // A new scalar host value of `hki`.
    static qvArray* scalarOf(HKInterface* hki);
    // The interface of a host value that is a scalar object of the older
    // object system; null for anything else.
    static HKInterface* interfaceOf(const qvArray* value);

    HKInterface* getInterface() const { return m_interface; }

    const char* className() const override { return m_className.c_str(); }
    std::vector<std::string> ancestorClassNames() const override { return m_ancestors; }
    void qvRetain() override;
    void qvRelease() override;

private:
    explicit HKObjectValue(HKInterface* hki);
    ~HKObjectValue() override;

    HKInterface* m_interface;
    std::string m_className;
    std::vector<std::string> m_ancestors;
    long m_referenceCount = 0;
};
