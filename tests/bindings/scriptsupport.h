// What tests that play a script read from host values: texts, numbers,
// flags and enumeration value names, and the bound argument of an object.
#pragma once

#include "base/impltestsupport.h"
#include "bindings/argumentcos.h"
#include "bindings/heskpackage.h"

#include <hesk/embeddedtypevalues.h>
#include <ivra/cosscript.h>
#include <ivra/enumerationvalue.h>
#include <ivra/objectarray.h>
#include <kadtools/numerictype.h>
#include <kadtools/structtype.h>
#include <libqv/qvarray.h>

#include <memory>
#include <string>

namespace script_test {

using impl_test::raisedBy;

inline qvArray text(const char* value) {
    return qvArray::string(value);
}
inline qvArray number(double value) {
    return qvArray::doubleScalar(value);
}
inline qvArray logical(bool value) {
    return qvArray::logicalScalar(value);
}

inline std::string enumName(const qvArray& value) {
    const ivra::EnumerationValue* enumValue = ivra::getEnumerationValue(&value);
    return enumValue != nullptr ? enumValue->getName() : "<not an enumeration value>";
}

struct HostValueDeleter {
    void operator()(qvArray* value) const { qvDestroyArray(value); }
};
using HostValue = std::unique_ptr<qvArray, HostValueDeleter>;

// The host value of an embedded type, which the value then holds.
inline qvArray typeValue(EmbeddedTypeSystem::Type* type) {
    HostValue const value(hesktEmbeddedTypeToKorlan(type));
    return *value;
}

inline qvArray numericTypeValue(bool isSigned, int wordLength) {
    return typeValue(new EmbeddedTypeSystem::NumericType(isSigned, wordLength, 0));
}
// A structure "Point" of one int16 "x".
inline qvArray pointTypeValue() {
    auto* type = new EmbeddedTypeSystem::StructType("Point");
    type->addElement("x", new EmbeddedTypeSystem::NumericType(true, 16, 0));
    return typeValue(type);
}

// The data-model object bound to the instance a 1x1 object array holds.
template <class Binding> typename Binding::Bound* boundOf(const qvArray& object) {
    return Binding::findBoundObject(ivra::omGetArrayElement(&object, 0));
}
template <class Kind> Kind* argumentOf(const qvArray& object) {
    return dynamic_cast<Kind*>(boundOf<ZMK_CORE::ArgumentCOS>(object));
}

// A script's view of the package; every test leaves no instance alive.
class ScriptTest : public impl_test::NoLeakedPeers {
protected:
    void SetUp() override {
        ondo_vek_getIVRA_ZMKPackage();
        impl_test::NoLeakedPeers::SetUp();
    }

    static std::string textOf(const qvArray& object, const char* property) {
        return ivra::getProperty(object, property).toString();
    }
    static bool flagOf(const qvArray& object, const char* property) {
        return ivra::getProperty(object, property).firstLogical();
    }
    static double numberOf(const qvArray& object, const char* property) {
        return ivra::getProperty(object, property).numberAt(0);
    }
    static std::string enumOf(const qvArray& object, const char* property) {
        return enumName(ivra::getProperty(object, property));
    }
};

} // namespace script_test
