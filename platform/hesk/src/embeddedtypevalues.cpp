#include "hkobjectvalue.h"

#include <hesk/embeddedtypeclasses.h>
#include <hesk/embeddedtypevalues.h>
#include <hesk/erroridexception.h>
#include <hesk/heskinitialize.h>
#include <hesk/hkinterface.h>
#include <hesk/hktyperepository.h>

#include <kadtools/type.h>

#include <libqv/qvarray.h>

#include <string>

using EmbeddedTypeSystem::Type;

EmbeddedTypeDataType::EmbeddedTypeDataType(const char* name, const EmbeddedTypeHKClass* hkClass)
    : HKDataType(name), m_class(hkClass) {}

const std::vector<const EmbeddedTypeDataType*>& EmbeddedTypeDataType::all() {
    static const auto* types = [] {
        auto* made = new std::vector<const EmbeddedTypeDataType*>();
        auto add = [made](const EmbeddedTypeHKClass* hkClass) {
            const std::string name = hkClass->getFullName();
            made->push_back(new EmbeddedTypeDataType(name.c_str(), hkClass));
        };
        add(EmbeddedTypeHKClass::getTypeClass());
        for (const EmbeddedTypeHKClass* hkClass : EmbeddedTypeHKClass::getKindClasses()) {
            add(hkClass);
        }
        return made;
    }();
    return *types;
}

const EmbeddedTypeDataType* EmbeddedTypeDataType::forClass(const EmbeddedTypeHKClass* hkClass) {
    for (const EmbeddedTypeDataType* type : all()) {
        if (type->m_class == hkClass) {
            return type;
        }
    }
    return nullptr;
}

qvArray* EmbeddedTypeDataType::toKorlan(const void* value) const {
    if (value == nullptr) {
        return nullptr;
    }
    auto* hki = static_cast<HKInterface*>(const_cast<void*>(value));
    const HKClass* hkClass = hki->getDatabaseClass();
    if (hkClass == nullptr || !hkClass->isA(m_class)) {
        hesk::throwError(hesk::messages::ExpectedClass, getName());
    }
    if (EmbeddedTypeHKClass::typeOf(hki) == nullptr) {
        hesk::throwError(hesk::messages::DeletedObject);
    }
    return HKObjectValue::scalarOf(hki);
}

void* EmbeddedTypeDataType::fromKorlan(const qvArray* value) const {
    if (value == nullptr || value->isEmpty()) {
        return nullptr;
    }
    HKInterface* hki = HKObjectValue::interfaceOf(value);
    const HKClass* hkClass = hki != nullptr ? hki->getDatabaseClass() : nullptr;
    if (hkClass == nullptr || !hkClass->isA(m_class)) {
        hesk::throwError(hesk::messages::ExpectedClass, getName());
    }
    if (EmbeddedTypeHKClass::typeOf(hki) == nullptr) {
        hesk::throwError(hesk::messages::DeletedObject);
    }
    hki->getReference();
    return hki;
}

void EmbeddedTypeDataType::releaseValue(void* value) const {
    if (value != nullptr) {
        static_cast<HKInterface*>(value)->freeReference();
    }
}

void* EmbeddedTypeDataType::copyValue(const void* value) const {
    if (value == nullptr) {
        return nullptr;
    }
    auto* hki = static_cast<HKInterface*>(const_cast<void*>(value));
    hki->getReference();
    return hki;
}

qvArray* hesktEmbeddedTypeToKorlan(Type* type) {
    if (type == nullptr) {
        return nullptr;
    }
    hesk::initialize();
    HKInterface* hki = type->getHKI();
    if (hki == nullptr) {
        // The hooks were removed: make the interface the way they would.
        hki = EmbeddedTypeHKClass::createInterface(*type);
    }
    return EmbeddedTypeDataType::forClass(EmbeddedTypeHKClass::getTypeClass())->toKorlan(hki);
}

HKInterfacePtr hesktEmbeddedTypeFromKorlan(const qvArray* value, const char* className) {
    const auto* type =
        dynamic_cast<const EmbeddedTypeDataType*>(HKTypeRepository::getType(className));
    if (type == nullptr) {
        hesk::throwError(hesk::messages::UnknownType, className != nullptr ? className : "");
    }
    return HKInterfacePtr::adopt(static_cast<HKInterface*>(type->fromKorlan(value)));
}

Type* hesktEmbeddedTypeOf(const HKInterface* hki) {
    return EmbeddedTypeHKClass::typeOf(hki);
}
