// The generic binding of a data-model class T to a scripting class of package
// "ZMK". A binding class derives from COSBinding and gives its description
// and member table; its class name is its row's in the class table
// (base/packageclasses.def). Everything else (the class-info singleton,
// addToPackage, createPeer, findOrCreateBoundObject, destroyBoundObject) is
// here:
//
//   class ArgumentCOS : public COSBinding<ArgumentCOS, Argument> {
//   public:
//       static constexpr const char* kDescription = "...";
//       void defineMembers(ivra::COSClassBuilder& builder) override {
//           members(builder)
//               .enumeration(&Argument::getIOTypeEnum)
//               .superclass(qvHeterogeneousMixinClassName)
//               .property("Name", &Argument::getName, &Argument::setName)
//               .constructor<>([] { return new Argument(nullptr, Argument::ZMK_IO_INPUT); });
//       }
//   };
//
// A subclass binding names its superclass's binding as the third parameter;
// objects of one hierarchy are then bound as pointers to its root, so that a
// lookup under any class of the chain gives a correctly adjusted pointer.
// T provides setCOSI (scripting constructors) and getCOSI (objects handed to
// scripts); its source registers the binding for the package's class list
// with ZMK_REGISTER_PACKAGE_CLASS (packageclassregistry.h).
#pragma once

#include "base/scriptingname.h"
#include "bindings/cosadapters.h"
#include "bindings/cosconstructor.h"
#include "bindings/heskpackage.h"

#include <ivra/cosclass.h>
#include <ivra/cosclassbuilder.h>
#include <ivra/cospackage.h>
#include <ivra/handleclassinfo.h>
#include <ivra/typedenumstringtype.h>
#include <libqv/qvobject.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace ZMK_CORE {

// The row of the class table that names a binding class.
template <class Binding> struct PackageClassOf;
#define ZMK_PACKAGE_CLASS(binding, name)                                                           \
    class binding;                                                                                 \
    template <> struct PackageClassOf<binding> {                                                   \
        static constexpr ScriptingClass value = ScriptingClass::name;                              \
    };
#include "base/packageclasses.def"
#undef ZMK_PACKAGE_CLASS

// Marks a binding whose class has no bound superclass.
struct NoSuperclassBinding {};

namespace cos {

// A binding's class name: its row's in the class table, or, for a binding
// outside the table (a test's), the kClassName it gives.
template <class Binding, class = void> struct ClassNameOf {
    static constexpr const char* value = scriptingClassName(PackageClassOf<Binding>::value);
};
template <class Binding> struct ClassNameOf<Binding, std::void_t<decltype(Binding::kClassName)>> {
    static constexpr const char* value = Binding::kClassName;
};

template <class T, class SuperclassBinding> struct StorageRoot {
    using type = typename SuperclassBinding::Root;
    static_assert(std::is_base_of_v<typename SuperclassBinding::Bound, T>,
                  "the bound class must derive from its superclass binding's bound class");
};
template <class T> struct StorageRoot<T, NoSuperclassBinding> { using type = T; };

// What every binding tells about the pointers it binds: the hierarchy root
// they point to.
class BindingRoot {
public:
    virtual ~BindingRoot() = default;
    virtual const std::type_info& rootType() const = 0;
};

// Refuses an object that a binding of another hierarchy bound: its pointer
// could not be read as this hierarchy's root.
void checkBindingRoot(ivra::COSTypeId binder, const std::type_info& root, const char* className);

} // namespace cos

template <class Self> class MemberTable;

// Property attribute words as the class object system takes them; a member
// table names them, never the numbers.
struct PropertyAttribute {
    static constexpr std::uint32_t None = 0;
    // Left out of the class's property lists; still read and written.
    static constexpr std::uint32_t Hidden = 0x800;
    // Handed to the class object system, which decides what it means.
    static constexpr std::uint32_t PassedOn = 0x800000;
    static constexpr std::uint32_t HiddenPassedOn = Hidden | PassedOn;
    // The other word handed on unchanged (an entry's trace manager and uid).
    static constexpr std::uint32_t PassedOnLow = 0x20;
};

template <class Self, class T, class SuperclassBinding = NoSuperclassBinding>
class COSBinding
    : public ivra::factory::HandleClassInfo<typename cos::StorageRoot<T, SuperclassBinding>::type,
                                            0>,
      public cos::BindingRoot {
public:
    using Bound = T;
    using Root = typename cos::StorageRoot<T, SuperclassBinding>::type;
    using Superclass = SuperclassBinding;

    ~COSBinding() override {
        for (const std::string& name : m_ownedEnumerations) {
            ivra::TypedEnumStringType::destroyInstance(name.c_str());
        }
    }

    // The class-info singleton: made on first use and kept for the process.
    static Self& instance() {
        static Self* const singleton = new Self();
        return *singleton;
    }

    // "ZMK." and the class name.
    static const char* scriptingName() {
        static const std::string name =
            std::string(kScriptingPackage) + "." + cos::ClassNameOf<Self>::value;
        return name.c_str();
    }

    static bool addToPackage(ivra::COSPackageBuilder& builder) {
        return builder.addClass(&instance());
    }

    // The class, registered on demand when the package has not been loaded
    // yet: the whole package, so that its classes stand in the list's order
    // rather than in the order of first use; a class outside the list alone
    // (with its superclass bindings).
    static ivra::COSClass* ensureClass() {
        // Every peer asks: the class is looked up by name once. Only the
        // class of this description is kept (classes of descriptions are
        // never removed); a script class under the name is asked anew.
        static ivra::COSClass* known = nullptr;
        if (known != nullptr) {
            return known;
        }
        ivra::COSClass* cls = findOrRegisterClass();
        if (cls->getClassInfo() == &instance()) {
            known = cls;
        }
        return cls;
    }

    // A new instance of the class for an object that the data model made; the
    // instance holds one reference for the object's creator.
    static ivra::COSInterface* createPeer(T* object) { return createPeerAs(object, nullptr); }

    // The same, with an instance of `className` (a subclass written in the
    // scripting language, say); the object is bound under this class.
    static ivra::COSInterface* createPeerAs(T* object, const char* className) {
        ivra::COSClass* cls = ensureClass();
        ivra::COSClass* instanceClass = cls;
        if (className != nullptr && cls->getName() != std::string(className)) {
            instanceClass = ivra::COSClass::getClass(className);
            if (instanceClass == nullptr || !instanceClass->isA(cls)) {
                ivra::raiseError(ivra::errors::UnknownClass, {className});
            }
        }
        return makeBoundInstance(instanceClass, cls, toStorage(object));
    }

    // The same for an object whose base-class constructor is running: the
    // base makes the peer of the class being constructed at once, instead of
    // one of its own that each derived constructor replaces.
    static ivra::COSInterface* createPeerForRoot(Root* object) {
        ivra::COSClass* cls = ensureClass();
        return makeBoundInstance(cls, cls, object);
    }

private:
    static ivra::COSInterface* makeBoundInstance(ivra::COSClass* instanceClass, ivra::COSClass* cls,
                                                 void* stored) {
        ivra::COSInterfacePtr peer = instanceClass->createInstance();
        instanceClass->initializeNewInstance(peer.get());
        peer->setBoundObject(cls->getTypeId(), stored);
        peer->addReference(); // the creator's, kept after `peer` gives its own back
        return peer.get();
    }

    static ivra::COSClass* findOrRegisterClass() {
        if (ivra::COSClass* cls = ivra::COSClass::getClass(scriptingName())) {
            return cls;
        }
        heskpackage::getIVRA_ZMKPackage();
        if (ivra::COSClass* cls = ivra::COSClass::getClass(scriptingName())) {
            return cls;
        }
        if constexpr (!std::is_same_v<SuperclassBinding, NoSuperclassBinding>) {
            SuperclassBinding::ensureClass();
        }
        ivra::COSPackage::addClass(kScriptingPackage, &instance());
        ivra::COSClass* cls = ivra::COSClass::getClass(scriptingName());
        if (cls == nullptr) {
            ivra::raiseError(ivra::errors::UnknownClass, {scriptingName()});
        }
        return cls;
    }

public:
    // The object bound to the instance under this class (or a subclass); an
    // instance without one gets it from its class's constructor without inputs.
    static T* findOrCreateBoundObject(ivra::COSInterface* instance) {
        if (instance == nullptr) {
            return nullptr;
        }
        if (T* object = findBoundObject(instance)) {
            return object;
        }
        instance->getClass()->construct(instance);
        return findBoundObject(instance);
    }

    static T* findBoundObject(ivra::COSInterface* instance) {
        if (instance == nullptr) {
            return nullptr;
        }
        auto const [stored, binder] = instance->findBinding(scriptingName());
        if (stored != nullptr) {
            cos::checkBindingRoot(binder, typeid(Root), scriptingName());
        }
        return fromStorage(stored);
    }

    static void* toStorage(T* object) { return static_cast<Root*>(object); }
    static T* fromStorage(void* stored) {
        return stored == nullptr ? nullptr : static_cast<T*>(static_cast<Root*>(stored));
    }

    // Deletes the object as a T: through its virtual destructor when it has
    // one, through T's plain destructor otherwise.
    void destroyBoundObject(void* object) override { delete fromStorage(object); }

    const std::type_info& rootType() const override { return typeid(Root); }

protected:
    COSBinding()
        : ivra::factory::HandleClassInfo<Root, 0>(cos::ClassNameOf<Self>::value,
                                                  Self::kDescription) {}

    MemberTable<Self> members(ivra::COSClassBuilder& builder) {
        return MemberTable<Self>(builder, m_ownedEnumerations);
    }

private:
    std::vector<std::string> m_ownedEnumerations;
};

// The member table of a binding, declared in the order in which scripts see
// the members. Accessors are member function pointers or lambdas taking the
// bound object by reference; `Lookup` chooses the binding whose lookup finds
// the object (the class's own by default).
template <class Self> class MemberTable {
    using T = typename Self::Bound;

public:
    MemberTable(ivra::COSClassBuilder& builder, std::vector<std::string>& ownedEnumerations)
        : m_builder(builder), m_ownedEnumerations(ownedEnumerations) {}

    // Registers an enumeration type through the data model's getter; the
    // binding destroys the type when it goes. A getter that answers nothing
    // names its type.
    template <class Register> MemberTable& enumeration(Register registerType) {
        if constexpr (std::is_void_v<decltype(registerType())>) {
            registerType();
        } else {
            auto const type = registerType();
            if (type != nullptr) {
                m_ownedEnumerations.push_back(type->getName());
            }
        }
        return *this;
    }
    template <class Register> MemberTable& enumeration(Register registerType, const char* name) {
        registerType();
        m_ownedEnumerations.push_back(name);
        return *this;
    }

    // A host superclass ("korlan.mixin.Heterogeneous") or any class by name.
    MemberTable& superclass(const char* fullName) {
        m_builder.addSuperclass(fullName, true, false, true);
        return *this;
    }
    // The class of the binding's superclass binding.
    MemberTable& superclass() {
        static_assert(!std::is_same_v<typename Self::Superclass, NoSuperclassBinding>,
                      "the binding names no superclass binding");
        return superclass(Self::Superclass::scriptingName());
    }

    template <class Lookup = Self, class Get, class Set>
    MemberTable& property(const char* name, Get getter, Set setter,
                          std::uint32_t attributes = PropertyAttribute::None) {
        m_builder.addProperty(new ivra::factory::impl::PropertyImpl(
            name, new cos::AccessorGetter<Lookup, Get>(std::move(getter)),
            new cos::AccessorSetter<Lookup, Set>(std::move(setter)), attributes));
        return *this;
    }

    template <class Lookup = Self, class Get>
    MemberTable& readOnlyProperty(const char* name, Get getter,
                                  std::uint32_t attributes = PropertyAttribute::None) {
        m_builder.addProperty(new ivra::factory::impl::PropertyImpl(
            name, new cos::AccessorGetter<Lookup, Get>(std::move(getter)), nullptr, attributes));
        return *this;
    }

    // A method on the object; the first input of its signature is the class
    // whose lookup finds the object (a base class for members that the base's
    // data model provides), so the membership attribute is taken off.
    template <class Lookup = Self, class F>
    MemberTable& method(const char* name, F function,
                        ivra::factory::MethodAttributes attributes = {}) {
        using Traits = cos::Signature<F>;
        using Values = typename cos::SplitObject<typename Traits::Params>::Rest;
        std::vector<std::string> inputs{Lookup::scriptingName()};
        for (const std::string& type : cos::TypeNames<Values>::get()) {
            inputs.push_back(type);
        }
        addMethod(name, attributes - ivra::factory::ForceMembership,
                  cos::resultTypeName<typename Traits::Result>(), inputs, true,
                  std::make_unique<cos::MethodInvoker<Lookup, F>>(name, std::move(function)));
        return *this;
    }

    // A method of the class without an object: all inputs are ordinary values.
    template <class F>
    MemberTable& staticMethod(const char* name, F function,
                              ivra::factory::MethodAttributes attributes = {}) {
        using Traits = cos::Signature<F>;
        addMethod(name, attributes + ivra::factory::Static,
                  cos::resultTypeName<typename Traits::Result>(),
                  cos::TypeNames<typename Traits::Params>::get(), false,
                  std::make_unique<cos::StaticInvoker<F>>(name, std::move(function)));
        return *this;
    }

    // A constructor creating `new T(inputs...)`, or with a factory that gets
    // the converted inputs and answers the new object.
    template <class... Args> MemberTable& constructor() {
        return constructor<Args...>([](Args... inputs) { return new T(inputs...); });
    }
    template <class... Args, class Factory> MemberTable& constructor(Factory factory) {
        m_builder.addMethod(new Constructor<T, Args...>(m_builder, std::move(factory),
                                                        &Self::toStorage, &Self::findBoundObject));
        return *this;
    }

    // A method whose body the host supplies in the scripting language.
    MemberTable& methodName(const char* name) {
        m_builder.addMethodName(name, 0, 0);
        return *this;
    }

private:
    void addMethod(const char* name, ivra::factory::MethodAttributes attributes,
                   const char* resultType, const std::vector<std::string>& inputs,
                   bool firstIsObject, std::unique_ptr<ivra::factory::impl::Invoker> invoker) {
        auto* method = new ivra::factory::impl::MethodImpl(name, attributes, "");
        m_builder.addMethod(method);
        method->setSignature(
            ivra::factory::impl::Invoker::createSignature("", resultType, inputs, firstIsObject));
        method->setInvoker(std::move(invoker));
    }

    ivra::COSClassBuilder& m_builder;
    std::vector<std::string>& m_ownedEnumerations;
};

} // namespace ZMK_CORE
