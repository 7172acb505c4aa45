#include "hkobjectvalue.h"

#include <hesk/erroridexception.h>
#include <hesk/hkclass.h>
#include <hesk/hkinterface.h>

#include <libqv/qvarray.h>

qvObjectRef HKObjectValue::of(HKInterface* hki) {
    if (hki->m_hostObject == nullptr) {
        if (hki->getDatabaseClass() == nullptr) {
            hesk::throwError(hesk::messages::NoHostValue, "");
        }
        hki->m_hostObject = new HKObjectValue(hki);
    }
    return qvObjectRef(hki->m_hostObject);
}

qvArray* HKObjectValue::scalarOf(HKInterface* hki) {
    return qvCreateArray(qvArray::objectScalar(of(hki)));
}

HKInterface* HKObjectValue::interfaceOf(const qvArray* value) {
    if (value == nullptr || !value->isObject() || value->numel() != 1) {
        return nullptr;
    }
    const auto* object = dynamic_cast<const HKObjectValue*>(value->objectAt(0));
    return object != nullptr ? object->m_interface : nullptr;
}

HKObjectValue::HKObjectValue(HKInterface* hki)
    : m_interface(hki), m_className(hki->getDatabaseClass()->getFullName()) {
    for (const HKClass* ancestor = hki->getDatabaseClass()->getSuperClass(); ancestor != nullptr;
         ancestor = ancestor->getSuperClass()) {
        m_ancestors.push_back(ancestor->getFullName());
    }
    m_interface->getReference();
}

HKObjectValue::~HKObjectValue() {
    m_interface->m_hostObject = nullptr;
    m_interface->freeReference();
}

void HKObjectValue::qvRetain() {
    ++m_referenceCount;
}

void HKObjectValue::qvRelease() {
    if (--m_referenceCount == 0) {
        delete this;
    }
}
