// Value kinds of the binding mechanism: how each C++ type that an accessor,
// method or constructor uses crosses to and from host values, and the type
// name that signatures and properties show for it.
//
// Enumerations and bound classes are made known once, at global scope, next
// to their binding:
//   ZMK_COS_ENUMERATION(ZMK_CORE::Argument::IOType, "ZmkArgIOTypeEnum")
//   ZMK_COS_BOUND_CLASS(ZMK_CORE::Argument, ZMK_CORE::ArgumentCOS)
#pragma once

#include "bindings/peerref.h"

#include <ivra/cosdatatype.h>
#include <ivra/cosinterface.h>
#include <ivra/typedvalue.h>
#include <libqv/qvarray.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace ZMK_CORE {

// The registered enumeration type of a C++ enumeration.
template <class E> struct COSEnumTraits;
// The binding class of a bound data-model class.
template <class T> struct COSBoundClassTraits;

namespace cos {

template <class T, class = void> struct IsBound : std::false_type {};
template <class T>
struct IsBound<T, std::void_t<typename COSBoundClassTraits<T>::Binding>> : std::true_type {};

template <class E, class = void> struct IsRegisteredEnum : std::false_type {};
template <class E>
struct IsRegisteredEnum<E, std::void_t<decltype(COSEnumTraits<E>::name)>> : std::true_type {};

template <class> inline constexpr bool kUnsupported = false;

// Raises the class object system's own conversion failure.
[[noreturn]] void raiseWrongValueClass(const char* typeName, const qvArray* value);
[[noreturn]] void raiseWrongObjectClass(const std::string& className, const qvArray* value);

// The registered type of a name; raises when there is none.
ivra::COSDataTypePtr requireType(const char* typeName);
// The number a host value stands for under a type (its conversion from "any").
double numberFromHost(const char* typeName, const qvArray* value);

// Texts and text lists.
char* textFromHost(const qvArray* value); // owned, qvFreeEx; null for empty non-text
std::vector<std::string> textListFromHost(const qvArray* value);
qvArray* textListToHost(const std::vector<std::string>& texts);
std::vector<double> numberListFromHost(const qvArray* value);

// Objects: the instances held by an object array of a class, or none for an
// empty (or null) value.
std::vector<ivra::COSInterface*> instancesFromHost(const std::string& className,
                                                   const qvArray* value);
// An object array of the class (0 x 0 for none, else one column) holding the
// instances, whichever subclass each one's own class is.
qvArray* instancesToHost(const std::string& className,
                         const std::vector<ivra::COSInterface*>& instances);

// Frees a qvArrayToString text when it goes out of scope, also on throws.
class OwnedText {
public:
    explicit OwnedText(char* text) : m_text(text) {}
    OwnedText(const OwnedText&) = delete;
    OwnedText& operator=(const OwnedText&) = delete;
    ~OwnedText();
    char* get() const { return m_text; }

private:
    char* m_text;
};

// Getter-side helpers: values that are new host arrays are destroyed by the
// release step.
ivra::TypedValue ownedArrayValue(qvArray* array);
void releaseOwnedArrayValue(ivra::TypedValue& value);

} // namespace cos

// The value kind of a C++ type V (decayed): typeName(), a Holder that
// converts a host value for the duration of a call, toTyped/release for
// property reads and toHost for method results (the caller owns the array).
template <class V, class = void> struct COSValueKind {
    static_assert(cos::kUnsupported<V>,
                  "no scripting value kind for this C++ type: register enumerations with "
                  "ZMK_COS_ENUMERATION and bound classes with ZMK_COS_BOUND_CLASS");
};

namespace cos {

template <class V> struct ScalarValueKind {
    static ivra::TypedValue toTyped(V value) {
        return ivra::TypedValue::ofNumber(requireType(COSValueKind<V>::typeName()),
                                          static_cast<double>(value));
    }
    static void release(ivra::TypedValue&) {}
    static qvArray* toHost(V value) {
        return requireType(COSValueKind<V>::typeName())
            ->createHostValue(static_cast<double>(value));
    }
    class Holder {
    public:
        explicit Holder(qvArray* value)
            : m_value(convert(numberFromHost(COSValueKind<V>::typeName(), value))) {}
        V get() const { return m_value; }

    private:
        static V convert(double number) {
            if constexpr (std::is_same_v<V, bool>) {
                return number != 0;
            } else {
                return static_cast<V>(number);
            }
        }
        V m_value;
    };
};

} // namespace cos

template <> struct COSValueKind<bool> : cos::ScalarValueKind<bool> {
    static const char* typeName() { return "logical scalar"; }
};
template <> struct COSValueKind<short> : cos::ScalarValueKind<short> {
    static const char* typeName() { return "int16 scalar"; }
};
template <> struct COSValueKind<int> : cos::ScalarValueKind<int> {
    static const char* typeName() { return "int32 scalar"; }
};
template <> struct COSValueKind<unsigned> : cos::ScalarValueKind<unsigned> {
    static const char* typeName() { return "uint32 scalar"; }
};
template <> struct COSValueKind<unsigned long> : cos::ScalarValueKind<unsigned long> {
    static const char* typeName() { return "uint64 scalar"; }
};
template <> struct COSValueKind<double> : cos::ScalarValueKind<double> {
    static const char* typeName() { return "double scalar"; }
};

// Enumerations: read as a value of the registered type; a written number that
// is not a value of the type becomes 0, an unknown value name is an error.
template <class E> struct COSValueKind<E, std::enable_if_t<std::is_enum_v<E>>> {
    static_assert(cos::IsRegisteredEnum<E>::value,
                  "register the enumeration with ZMK_COS_ENUMERATION(Type, \"TypeName\")");
    static const char* typeName() { return COSEnumTraits<E>::name; }
    static ivra::TypedValue toTyped(E value) {
        return ivra::TypedValue::ofNumber(cos::requireType(typeName()), static_cast<double>(value));
    }
    static void release(ivra::TypedValue&) {}
    static qvArray* toHost(E value) {
        return cos::requireType(typeName())->createHostValue(static_cast<double>(value));
    }
    class Holder {
    public:
        explicit Holder(qvArray* value) {
            ivra::COSDataTypePtr const type = cos::requireType(typeName());
            double const number = type->convertFromAny(value);
            m_value = static_cast<E>(type->isValidValue(number) ? number : 0);
        }
        E get() const { return m_value; }

    private:
        E m_value;
    };
};

// Texts: a new host string on reads (null reads as ""); on writes the array's
// text, freed when the call returns. An empty array of another class gives
// null.
template <class C>
struct COSValueKind<C*, std::enable_if_t<std::is_same_v<std::remove_const_t<C>, char>>> {
    static const char* typeName() { return "char"; }
    static ivra::TypedValue toTyped(const char* value) {
        return cos::ownedArrayValue(qvCreateString(value));
    }
    static void release(ivra::TypedValue& value) { cos::releaseOwnedArrayValue(value); }
    static qvArray* toHost(const char* value) { return qvCreateString(value); }
    class Holder {
    public:
        explicit Holder(qvArray* value) : m_text(cos::textFromHost(value)) {}
        C* get() const { return m_text.get(); }

    private:
        cos::OwnedText m_text;
    };
};

template <> struct COSValueKind<std::string> {
    static const char* typeName() { return "char"; }
    static ivra::TypedValue toTyped(const std::string& value) {
        return cos::ownedArrayValue(qvCreateString(value.c_str()));
    }
    static void release(ivra::TypedValue& value) { cos::releaseOwnedArrayValue(value); }
    static qvArray* toHost(const std::string& value) { return qvCreateString(value.c_str()); }
    class Holder {
    public:
        explicit Holder(qvArray* value) {
            cos::OwnedText const text(cos::textFromHost(value));
            if (text.get() != nullptr) {
                m_text = text.get();
            }
        }
        const std::string& get() const { return m_text; }

    private:
        std::string m_text;
    };
};

// One character: the character 0 reads as the empty text; writes take the
// first character of the text, 0 for the empty text.
template <> struct COSValueKind<char> {
    static const char* typeName() { return "char"; }
    static ivra::TypedValue toTyped(char value) { return cos::ownedArrayValue(toHost(value)); }
    static void release(ivra::TypedValue& value) { cos::releaseOwnedArrayValue(value); }
    static qvArray* toHost(char value) {
        char const text[2] = {value, '\0'};
        return qvCreateString(text);
    }
    class Holder {
    public:
        explicit Holder(qvArray* value) {
            cos::OwnedText const text(cos::textFromHost(value));
            m_value = text.get() != nullptr ? text.get()[0] : '\0';
        }
        char get() const { return m_value; }

    private:
        char m_value = '\0';
    };
};

// Host arrays ("any"): passed unchanged. An accessor's result becomes the
// caller's: the release step destroys what a getter returned.
template <> struct COSValueKind<qvArray*> {
    static const char* typeName() { return "any"; }
    static ivra::TypedValue toTyped(qvArray* value) { return cos::ownedArrayValue(value); }
    static void release(ivra::TypedValue& value) { cos::releaseOwnedArrayValue(value); }
    static qvArray* toHost(qvArray* value) { return value; }
    class Holder {
    public:
        explicit Holder(qvArray* value) : m_value(value) {}
        qvArray* get() const { return m_value; }

    private:
        qvArray* m_value;
    };
};

// Read-only host arrays, for mutators that copy what they keep.
template <> struct COSValueKind<const qvArray*> {
    static const char* typeName() { return "any"; }
    class Holder {
    public:
        explicit Holder(const qvArray* value) : m_value(value) {}
        const qvArray* get() const { return m_value; }

    private:
        const qvArray* m_value;
    };
};

// Bound objects: element 0 of an object array of the class (or a subclass)
// through the binding's lookup; an empty array gives null. Results are the
// object's scripting instance, or an empty array of the class for null.
template <class U> struct COSValueKind<U*, std::enable_if_t<cos::IsBound<U>::value>> {
    using Binding = typename COSBoundClassTraits<U>::Binding;
    static const char* typeName() { return Binding::scriptingName(); }
    static qvArray* toHost(U* value) {
        std::vector<ivra::COSInterface*> instances;
        if (value != nullptr && value->getCOSI() != nullptr) {
            instances.push_back(value->getCOSI());
        }
        return cos::instancesToHost(typeName(), instances);
    }
    static ivra::TypedValue toTyped(U* value) { return cos::ownedArrayValue(toHost(value)); }
    static void release(ivra::TypedValue& value) { cos::releaseOwnedArrayValue(value); }
    class Holder {
    public:
        explicit Holder(qvArray* value) {
            std::vector<ivra::COSInterface*> const instances =
                cos::instancesFromHost(typeName(), value);
            m_value =
                instances.empty() ? nullptr : Binding::findOrCreateBoundObject(instances.front());
        }
        U* get() const { return m_value; }

    private:
        U* m_value = nullptr;
    };
};

// A new object handed to the caller with its creation reference: the result
// array holds the object, and the reference goes when the PeerRef does.
template <class U> struct COSValueKind<PeerRef<U>, std::enable_if_t<cos::IsBound<U>::value>> {
    static const char* typeName() { return COSValueKind<U*>::typeName(); }
    static qvArray* toHost(const PeerRef<U>& value) {
        return COSValueKind<U*>::toHost(value.get());
    }
    static ivra::TypedValue toTyped(const PeerRef<U>& value) {
        return cos::ownedArrayValue(toHost(value));
    }
    static void release(ivra::TypedValue& value) { cos::releaseOwnedArrayValue(value); }
};

// Lists travel as "any": texts as a column cell array of strings, numbers as
// a double row, bound objects as a column object array of their class.
template <> struct COSValueKind<std::vector<std::string>> {
    static const char* typeName() { return "any"; }
    static qvArray* toHost(const std::vector<std::string>& value) {
        return cos::textListToHost(value);
    }
    static ivra::TypedValue toTyped(const std::vector<std::string>& value) {
        return cos::ownedArrayValue(toHost(value));
    }
    static void release(ivra::TypedValue& value) { cos::releaseOwnedArrayValue(value); }
    class Holder {
    public:
        explicit Holder(qvArray* value) : m_value(cos::textListFromHost(value)) {}
        const std::vector<std::string>& get() const { return m_value; }

    private:
        std::vector<std::string> m_value;
    };
};

template <> struct COSValueKind<std::vector<double>> {
    static const char* typeName() { return "any"; }
    static qvArray* toHost(const std::vector<double>& value) {
        return qvCreateArray(qvArray::doubleRow(value));
    }
    static ivra::TypedValue toTyped(const std::vector<double>& value) {
        return cos::ownedArrayValue(toHost(value));
    }
    static void release(ivra::TypedValue& value) { cos::releaseOwnedArrayValue(value); }
    class Holder {
    public:
        explicit Holder(qvArray* value) : m_value(cos::numberListFromHost(value)) {}
        const std::vector<double>& get() const { return m_value; }

    private:
        std::vector<double> m_value;
    };
};

template <class U> struct COSValueKind<std::vector<U*>, std::enable_if_t<cos::IsBound<U>::value>> {
    using Binding = typename COSBoundClassTraits<U>::Binding;
    static const char* typeName() { return "any"; }
    static qvArray* toHost(const std::vector<U*>& value) {
        std::vector<ivra::COSInterface*> instances;
        for (U* object : value) {
            if (object != nullptr && object->getCOSI() != nullptr) {
                instances.push_back(object->getCOSI());
            }
        }
        return cos::instancesToHost(Binding::scriptingName(), instances);
    }
    static ivra::TypedValue toTyped(const std::vector<U*>& value) {
        return cos::ownedArrayValue(toHost(value));
    }
    static void release(ivra::TypedValue& value) { cos::releaseOwnedArrayValue(value); }
    class Holder {
    public:
        explicit Holder(qvArray* value) {
            for (ivra::COSInterface* instance :
                 cos::instancesFromHost(Binding::scriptingName(), value)) {
                m_value.push_back(Binding::findOrCreateBoundObject(instance));
            }
        }
        const std::vector<U*>& get() const { return m_value; }

    private:
        std::vector<U*> m_value;
    };
};

// The value kind of a parameter or result type as written in C++.
template <class V>
using COSValueKindOf = COSValueKind<std::remove_cv_t<std::remove_reference_t<V>>>;

} // namespace ZMK_CORE

// Use at global scope, after the enumeration or binding class is declared.
#define ZMK_COS_ENUMERATION(EnumType, typeNameText)                                                \
    template <> struct ZMK_CORE::COSEnumTraits<EnumType> {                                         \
        static constexpr const char* name = typeNameText;                                          \
    }
#define ZMK_COS_BOUND_CLASS(BoundType, BindingType)                                                \
    template <> struct ZMK_CORE::COSBoundClassTraits<BoundType> { using Binding = BindingType; }
