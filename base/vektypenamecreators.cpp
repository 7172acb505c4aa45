#include "base/vektypenamecreators.h"

#include "base/vekargchar.h"
#include "base/vekargcomplex.h"
#include "base/vekargcomplexconstant.h"
#include "base/vekargdwork.h"
#include "base/vekargnumeric.h"
#include "base/vekargnumericconstant.h"
#include "base/vekargpointer.h"
#include "base/vekargstruct.h"
#include "base/vekargvoid.h"
#include "base/vekdiagnostics.h"
#include "base/vektypename.h"

#include <hesk/embeddedtypeclasses.h>
#include <hesk/embeddedtypevalues.h>
#include <kadtools/numerictype.h>
#include <libqv/qvarray.h>

#include <exception>

namespace ZMK_CORE {

using EmbeddedTypeSystem::NumericType;
using EmbeddedTypeSystem::Type;

namespace {

// The creator's hold on a new type: the type's interface with one
// reference, so that the type goes on every path on which no argument
// takes it.
HKInterfacePtr holdNewType(Type& type) {
    return HKInterfacePtr(type.peekHKI() != nullptr ? type.peekHKI()
                                                    : EmbeddedTypeHKClass::createInterface(type));
}

VekArg* makeArgumentOfKind(const TypeFromText& built, const char* name, Type* type,
                           VekArg::WildCardMode wildCards) {
    const Argument::IOType input = Argument::ZMK_IO_INPUT;
    switch (built.kind) {
    case TypeNameEntry::Char:
        return new VekArgChar(name, input, type);
    case TypeNameEntry::Complex: {
        auto* argument = new VekArgComplex(name, input, type);
        argument->setBaseTypeMode(built.typeMode);
        argument->setWildCardMode(wildCards);
        return argument;
    }
    case TypeNameEntry::Numeric: {
        if (!type->isNumeric()) {
            return nullptr;
        }
        auto* argument = new VekArgNumeric(name, input, true, true, built.typeMode,
                                           static_cast<NumericType*>(type));
        argument->setWildCardMode(wildCards);
        return argument;
    }
    case TypeNameEntry::Pointer: {
        auto* argument = new VekArgPointer(name, input, type);
        argument->setBaseTypeMode(built.typeMode);
        return argument;
    }
    case TypeNameEntry::Void:
        return new VekArgVoid(name, input, type);
    case TypeNameEntry::Struct:
        return new VekArgStruct(name, input, type);
    default:
        return nullptr;
    }
}

VekArg* makeConstantOfKind(const TypeFromText& built, const char* name, Type* type, double real,
                           double imag) {
    switch (built.kind) {
    case TypeNameEntry::Complex: {
        auto* argument = new VekArgComplexConstant(name, Argument::ZMK_IO_INPUT, type, real, imag);
        argument->setBaseTypeMode(built.typeMode);
        return argument;
    }
    case TypeNameEntry::Numeric:
        return new VekArgNumericConstant(name, Argument::ZMK_IO_INPUT, real, built.typeMode, type);
    default:
        return nullptr;
    }
}

} // namespace

TypeFromText buildTypeFromText(const std::string& text) {
    TypeFromText built;
    const TypeNameEntry row = lookupVekTypeName(text);
    if (row.factory == nullptr) {
        return built;
    }
    built.type.reset(row.factory(text));
    built.kind = row.kind;
    built.typeMode = row.typeMode;
    return built;
}

VekArg* createVekArgFromTypeString(const std::string& name, const std::string& text) {
    std::string formatted = text;
    const VekArg::WildCardMode wildCards =
        VekArg::getFormattedFixDataTypeStr(formatted, name.c_str());
    TypeFromText built = buildTypeFromText(formatted);
    if (!built.type) {
        return nullptr;
    }
    const HKInterfacePtr hold = holdNewType(*built.type);
    return makeArgumentOfKind(built, name.c_str(), built.type.release(), wildCards);
}

TypeFromText elementTypeFromText(const char* text, const char* argName,
                                 const char* unknownTypeMessage, VekArg::WildCardMode& wildCards) {
    const std::string callerText = text != nullptr ? text : "";
    std::string formatted = callerText;
    wildCards = VekArg::getFormattedFixDataTypeStr(formatted, argName);
    TypeFromText element = buildTypeFromText(formatted);
    if (!element.type) {
        throwDiagnostic(unknownTypeMessage, {callerText});
    }
    return element;
}

VekArg* createVekConstantArgFromTypeString(const std::string& name, const std::string& text,
                                           double real, double imag) {
    TypeFromText built = buildTypeFromText(text);
    if (!built.type) {
        return nullptr;
    }
    const HKInterfacePtr hold = holdNewType(*built.type);
    return makeConstantOfKind(built, name.c_str(), built.type.release(), real, imag);
}

VekArgDWork* createVekDWorkArgFromTypeString(const std::string& name, const std::string& text) {
    TypeFromText built = buildTypeFromText(text);
    if (!built.type) {
        return nullptr;
    }
    const HKInterfacePtr hold = holdNewType(*built.type);
    auto* argument = new VekArgDWork(name.c_str(), Argument::ZMK_IO_INPUT, built.type.release());
    argument->setBaseTypeMode(built.typeMode);
    return argument;
}

HKInterfacePtr typeFromHostValue(const qvArray* value, const char* className,
                                 const char* messageName) {
    if (value == nullptr || !qvIsA(value, className)) {
        throwDiagnostic(messageName);
    }
    HKInterfacePtr converted;
    try {
        converted = hesktEmbeddedTypeFromKorlan(value, className);
    } catch (const std::exception& failure) {
        throwInvalidPropertyValue(failure.what());
    }
    if (hesktEmbeddedTypeOf(converted.get()) == nullptr) {
        throwDiagnostic(messageName);
    }
    return converted;
}

} // namespace ZMK_CORE
