#include "base/vektypename.h"

#include <hesk/embeddedtypevalues.h>
#include <kadtools/chartype.h>
#include <kadtools/complextype.h>
#include <kadtools/numerictype.h>
#include <kadtools/pointertype.h>
#include <kadtools/structtype.h>
#include <kadtools/voidtype.h>
#include <libqv/qvarray.h>
#include <tv_services/feval.h>

#include <cstring>
#include <exception>

namespace ZMK_CORE {

using EmbeddedTypeSystem::NumericType;
using EmbeddedTypeSystem::Type;

namespace {

constexpr const char kUnsupportedTypeText[] = "unsupportedType";

NumericType* makeBinaryPoint(bool isSigned, int wordLength, int fixedExponent,
                             const char* aliasName = nullptr) {
    return new NumericType(NumericType::DTMODE_FIXPT_BINARY_POINT,
                           isSigned ? NumericType::SIGNEDNESS_SIGNED
                                    : NumericType::SIGNEDNESS_UNSIGNED,
                           wordLength, 1.0, fixedExponent, 0.0, aliasName);
}

// The span of the first parameter list: from the first '(' through the ')'
// that closes it (nested parentheses such as 2^(-4) stay inside). npos for
// `open` when there is no complete list.
struct ParameterList {
    std::size_t open = std::string::npos;
    std::size_t close = std::string::npos;
};

ParameterList findParameterList(const std::string& text) {
    ParameterList list;
    const std::size_t open = text.find('(');
    if (open == std::string::npos) {
        return list;
    }
    int depth = 0;
    for (std::size_t at = open; at < text.size(); ++at) {
        if (text[at] == '(') {
            ++depth;
        } else if (text[at] == ')' && --depth == 0) {
            list.open = open;
            list.close = at;
            return list;
        }
    }
    return list;
}

template <bool Signed, int Bits> Type* makeInteger(const std::string& /*text*/) {
    return makeBinaryPoint(Signed, Bits, 0);
}

// Floating and boolean types start as a 16-bit integer and take their class
// afterwards, which fixes their own fields.
template <NumericType::DataTypeEnum DataType> Type* makeFloatingOrBoolean(const std::string&) {
    NumericType* type = makeBinaryPoint(true, 16, -15);
    type->setDataType(DataType);
    return type;
}
constexpr auto makeSingle = makeFloatingOrBoolean<NumericType::DATATYPE_SINGLE>;
constexpr auto makeDouble = makeFloatingOrBoolean<NumericType::DATATYPE_DOUBLE>;
constexpr auto makeBoolean = makeFloatingOrBoolean<NumericType::DATATYPE_BOOLEAN>;

// The word length of an unsized type is the target's; 16 bits only holds
// the place.
Type* makeUnsizedSigned(const std::string&) {
    return makeBinaryPoint(true, 16, 0);
}
Type* makeUnsizedUnsigned(const std::string&) {
    return makeBinaryPoint(false, 16, 0);
}

Type* makePtrdiff(const std::string&) {
    return makeBinaryPoint(true, 64, 0, "ptrdiff_t");
}

// fixdt(...) is evaluated by the host as numerictype(...). A text the host
// cannot evaluate, or whose value is not a numeric type, gives null; the
// host's diagnostic is dropped, the caller reports what it needs to.
Type* makeFixdt(const std::string& text) {
    const ParameterList list = findParameterList(text);
    if (list.open == std::string::npos) {
        return nullptr;
    }
    const std::string expression =
        "numerictype" + text.substr(list.open, list.close - list.open + 1);
    const tvsvFevalResult result = tvsvFEVAL_NoThrow("eval", 1, {qvArray::string(expression)});
    if (!result.succeeded() || result.outputs.empty()) {
        return nullptr;
    }
    const qvArray& value = result.outputs.front();
    if (value.isEmpty() || !value.isA("embedded.numerictype")) {
        return nullptr;
    }
    try {
        const HKInterfacePtr converted =
            hesktEmbeddedTypeFromKorlan(&value, "embedded.numerictype");
        const Type* type = hesktEmbeddedTypeOf(converted.get());
        if (type == nullptr || !type->isNumeric()) {
            return nullptr;
        }
        return new NumericType(static_cast<const NumericType&>(*type));
    } catch (const std::exception&) {
        return nullptr;
    }
}

template <Type* (*Base)(const std::string&)> Type* makeComplex(const std::string& text) {
    Type* base = Base(text);
    return base != nullptr ? new EmbeddedTypeSystem::ComplexType(base) : nullptr;
}

template <Type* (*Base)(const std::string&)> Type* makePointer(const std::string& text) {
    Type* base = Base(text);
    return base != nullptr ? new EmbeddedTypeSystem::PointerType(base) : nullptr;
}

Type* makeUntypedPointer(const std::string&) {
    return new EmbeddedTypeSystem::PointerType();
}
Type* makeChar(const std::string&) {
    return new EmbeddedTypeSystem::CharType();
}
Type* makeVoid(const std::string&) {
    return new EmbeddedTypeSystem::VoidType();
}
Type* makeStruct(const std::string&) {
    return new EmbeddedTypeSystem::StructType();
}

TypeNameEntry makeEntry(const char* text, TypeNameFactory factory, std::int32_t kind,
                        Argument::TypeMode typeMode) {
    TypeNameEntry entry{};
    std::strncpy(entry.text, text, TypeNameEntry::kTextSize - 1);
    entry.factory = factory;
    entry.kind = kind;
    entry.typeMode = typeMode;
    return entry;
}

} // namespace

TypeNameMap& getTypeNameMap() {
    static TypeNameMap map;
    return map;
}

void initTypeNameMap(TypeNameMap& map) {
#define ZMK_TYPE_NAME(text, kind, typeMode, factory)                                               \
    map.emplace(text, makeEntry(text, factory, TypeNameEntry::kind, Argument::typeMode));
#include "base/vektypenames.def"
#undef ZMK_TYPE_NAME
}

TypeNameEntry lookupVekTypeName(std::string text) {
    TypeNameMap& map = getTypeNameMap();
    if (map.empty()) {
        initTypeNameMap(map);
    }
    // Fixed-point texts are found by their name alone: the prefix "c" and the
    // suffix "*" stay, the parameter list goes.
    bool found = true;
    if (text.find("fixdt") != std::string::npos) {
        const ParameterList list = findParameterList(text);
        if (list.open == std::string::npos) {
            found = false;
        } else {
            text.erase(list.open, list.close - list.open + 1);
        }
    }
    if (found) {
        const auto row = map.find(text);
        if (row != map.end()) {
            return row->second;
        }
    }
    return makeEntry(kUnsupportedTypeText, nullptr, TypeNameEntry::Unsupported,
                     Argument::ZMK_TYPEMODE_SIZED);
}

} // namespace ZMK_CORE
