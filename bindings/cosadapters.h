// The adapters that the member tables of bindings create: property getters
// and setters over data-model accessors, and invokers of methods. Each finds
// the bound object of the instance through a binding's lookup, converts the
// values by their kinds (cosvaluekind.h) and calls the accessor. Calls through
// member function pointers dispatch virtually, so a write reaches the most
// derived override.
#pragma once

#include "base/vekdiagnostics.h"
#include "bindings/cosvaluekind.h"

#include <ivra/coserrors.h>
#include <ivra/ivramethod.h>
#include <ivra/objectarray.h>
#include <ivra/propertyimpl.h>

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace ZMK_CORE::cos {

template <class... A> struct TypeList { static constexpr std::size_t size = sizeof...(A); };

// The result and parameters of a callable: member function pointers take
// their object as the first parameter; lambdas and function pointers list
// theirs as written.
template <class F, class = void> struct Signature;

template <class R, class... A> struct FreeSignature {
    using Result = R;
    using Params = TypeList<A...>;
};

template <class R, class C, class... A>
struct Signature<R (C::*)(A...)> : FreeSignature<R, C&, A...> {};
template <class R, class C, class... A>
struct Signature<R (C::*)(A...) const> : FreeSignature<R, const C&, A...> {};
template <class R, class C, class... A>
struct Signature<R (C::*)(A...) noexcept> : FreeSignature<R, C&, A...> {};
template <class R, class C, class... A>
struct Signature<R (C::*)(A...) const noexcept> : FreeSignature<R, const C&, A...> {};
template <class R, class... A> struct Signature<R (*)(A...)> : FreeSignature<R, A...> {};
template <class R, class... A> struct Signature<R (*)(A...) noexcept> : FreeSignature<R, A...> {};

template <class M> struct ClosureSignature;
template <class R, class L, class... A>
struct ClosureSignature<R (L::*)(A...) const> : FreeSignature<R, A...> {};
template <class R, class L, class... A>
struct ClosureSignature<R (L::*)(A...)> : FreeSignature<R, A...> {};
template <class R, class L, class... A>
struct ClosureSignature<R (L::*)(A...) const noexcept> : FreeSignature<R, A...> {};
template <class R, class L, class... A>
struct ClosureSignature<R (L::*)(A...) noexcept> : FreeSignature<R, A...> {};
template <class L>
struct Signature<L, std::void_t<decltype(&L::operator())>>
    : ClosureSignature<decltype(&L::operator())> {};

template <class List> struct SplitObject;
template <class O, class... A> struct SplitObject<TypeList<O, A...>> {
    using Object = O;
    using Rest = TypeList<A...>;
};

// Checks that an accessor's object parameter is a reference to the bound
// class or one of its bases.
template <class Bound, class O> constexpr void checkObjectParameter() {
    static_assert(std::is_reference_v<O>,
                  "an accessor takes the bound object by reference as its first parameter");
    static_assert(std::is_base_of_v<std::remove_cv_t<std::remove_reference_t<O>>, Bound>,
                  "the accessor belongs to a class that the bound class does not derive from");
}

// Runs a conversion; what fails in it is raised again under the library's
// "InvalidPropertyValue" with the failure's message text.
template <class Convert> void convertOrRaise(Convert&& convert) {
    try {
        convert();
    } catch (const std::exception& failure) {
        throwInvalidPropertyValue(failure.what());
    }
}

[[noreturn]] void raiseWrongNumberOfInputs(const char* name, int given);

// Refuses to construct an instance whose nearest bound class is another one:
// a class that declares no constructors of its own would otherwise run its
// superclass's and bind an object of the base class. Classes written in the
// scripting language are passed over, so they keep their superclass's
// constructors.
void checkConstructedClass(ivra::COSInterface* instance, ivra::COSTypeId constructedClass,
                           const char* constructedClassName);

// The converted values of inputs [Offset, Offset + N) of a call; texts live
// until the holders go, which frees them also when the call throws.
template <class List> struct Holders;
template <class... A> struct Holders<TypeList<A...>> {
    using Tuple = std::tuple<typename COSValueKindOf<A>::Holder...>;

    template <std::size_t Offset>
    static void convert(std::optional<Tuple>& holders, qvArray* const* prhs) {
        convertOrRaise([&] { emplace<Offset>(holders, prhs, std::index_sequence_for<A...>()); });
    }

    template <std::size_t Offset, std::size_t... I>
    static void emplace(std::optional<Tuple>& holders, qvArray* const* prhs,
                        std::index_sequence<I...>) {
        (void)prhs;
        holders.emplace(prhs[Offset + I]...);
    }

    template <class Call> static decltype(auto) apply(Tuple& holders, Call&& call) {
        return std::apply(
            [&call](auto&... holder) -> decltype(auto) {
                return call(static_cast<A>(holder.get())...);
            },
            holders);
    }
};

// The object of a call's first input: element 0 through the lookup, null for
// an empty array.
template <class Lookup> typename Lookup::Bound* objectOfInput(const qvArray* input) {
    ivra::COSInterface* instance = ivra::omGetArrayElement(input, 0);
    return instance == nullptr ? nullptr : Lookup::findOrCreateBoundObject(instance);
}

// Hands a result to the caller as output 1.
template <class R> void setResult(int& nlhs, qvArray** plhs, R&& result) {
    plhs[0] = COSValueKindOf<R>::toHost(std::forward<R>(result));
    if (nlhs < 1) {
        nlhs = 1;
    }
}

template <class Lookup, class F> class AccessorGetter : public ivra::factory::impl::Getter {
    using Traits = Signature<F>;
    using Kind = COSValueKindOf<typename Traits::Result>;

public:
    explicit AccessorGetter(F accessor) : m_accessor(std::move(accessor)) {
        static_assert(Traits::Params::size == 1, "a getter takes no value");
        checkObjectParameter<typename Lookup::Bound,
                             typename SplitObject<typename Traits::Params>::Object>();
    }

    const char* getTypeName() const override { return Kind::typeName(); }

    ivra::TypedValue getValue(ivra::COSInterface* self) const override {
        auto* object = Lookup::findOrCreateBoundObject(self);
        ivra::factory::impl::validateSelfPointer(object);
        return Kind::toTyped(std::invoke(m_accessor, *object));
    }

    void releaseValue(ivra::TypedValue& value) const override { Kind::release(value); }

    ivra::Enumeration<ivra::COSInterface*>
    interfacesOfValue(const ivra::TypedValue& value) const override {
        return ivra::factory::impl::interfacesOfValue(value);
    }

private:
    F m_accessor;
};

template <class Lookup, class F> class AccessorSetter : public ivra::factory::impl::Setter {
    using Split = SplitObject<typename Signature<F>::Params>;
    using Values = typename Split::Rest;

public:
    explicit AccessorSetter(F mutator) : m_mutator(std::move(mutator)) {
        static_assert(Values::size == 1, "a setter takes exactly one value");
        checkObjectParameter<typename Lookup::Bound, typename Split::Object>();
    }

    const char* getTypeName() const override { return COSValueKindOf<Value>::typeName(); }

    void setValue(ivra::COSInterface* self, qvArray* value) const override {
        auto* object = Lookup::findOrCreateBoundObject(self);
        ivra::factory::impl::validateSelfPointer(object);
        std::optional<typename Holders<Values>::Tuple> holders;
        qvArray* const inputs[1] = {value};
        Holders<Values>::template convert<0>(holders, inputs);
        Holders<Values>::apply(*holders, [this, object](auto&&... values) {
            std::invoke(m_mutator, *object, std::forward<decltype(values)>(values)...);
        });
    }

private:
    using Value = typename SplitObject<Values>::Object;

    F m_mutator;
};

// Calls of a method on the bound object: input 1 is the object, the others
// are converted by their kinds.
template <class Lookup, class F> class MethodInvoker : public ivra::factory::impl::Invoker {
    using Traits = Signature<F>;
    using Split = SplitObject<typename Traits::Params>;
    using Values = typename Split::Rest;

public:
    MethodInvoker(std::string name, F method)
        : m_name(std::move(name)), m_method(std::move(method)) {
        checkObjectParameter<typename Lookup::Bound, typename Split::Object>();
    }

    void invoke(int& nlhs, qvArray** plhs, int nrhs, qvArray* const* prhs) override {
        if (nrhs != static_cast<int>(1 + Values::size)) {
            raiseWrongNumberOfInputs(m_name.c_str(), nrhs);
        }
        auto* object = objectOfInput<Lookup>(prhs[0]);
        std::optional<typename Holders<Values>::Tuple> holders;
        Holders<Values>::template convert<1>(holders, prhs);
        ivra::factory::impl::validateSelfPointer(object);
        auto call = [this, object](auto&&... values) -> decltype(auto) {
            return std::invoke(m_method, *object, std::forward<decltype(values)>(values)...);
        };
        if constexpr (std::is_void_v<typename Traits::Result>) {
            Holders<Values>::apply(*holders, call);
        } else {
            setResult(nlhs, plhs, Holders<Values>::apply(*holders, call));
        }
    }

private:
    std::string m_name;
    F m_method;
};

// Calls of a static method: every input is an ordinary value.
template <class F> class StaticInvoker : public ivra::factory::impl::Invoker {
    using Traits = Signature<F>;
    using Values = typename Traits::Params;

public:
    StaticInvoker(std::string name, F function)
        : m_name(std::move(name)), m_function(std::move(function)) {}

    void invoke(int& nlhs, qvArray** plhs, int nrhs, qvArray* const* prhs) override {
        if (nrhs != static_cast<int>(Values::size)) {
            raiseWrongNumberOfInputs(m_name.c_str(), nrhs);
        }
        std::optional<typename Holders<Values>::Tuple> holders;
        Holders<Values>::template convert<0>(holders, prhs);
        auto call = [this](auto&&... values) -> decltype(auto) {
            return std::invoke(m_function, std::forward<decltype(values)>(values)...);
        };
        if constexpr (std::is_void_v<typename Traits::Result>) {
            Holders<Values>::apply(*holders, call);
        } else {
            setResult(nlhs, plhs, Holders<Values>::apply(*holders, call));
        }
    }

private:
    std::string m_name;
    F m_function;
};

// The type names of a parameter list, for signatures.
template <class List> struct TypeNames;
template <class... A> struct TypeNames<TypeList<A...>> {
    static std::vector<std::string> get() { return {COSValueKindOf<A>::typeName()...}; }
};

template <class R> const char* resultTypeName() {
    if constexpr (std::is_void_v<R>) {
        return "void";
    } else {
        return COSValueKindOf<R>::typeName();
    }
}

} // namespace ZMK_CORE::cos
