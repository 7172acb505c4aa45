// Scripting constructors: when a script creates an instance, the class object
// system hands the constructor the new instance (in output 1) and the inputs.
// The constructor creates the bound object from the converted inputs, unless
// the instance already carries one, binds it and makes the instance the
// object's scripting peer (setCOSI). ConstructorN takes N inputs "p1".."pN".
#pragma once

#include "bindings/cosadapters.h"

#include <ivra/cosclassbuilder.h>
#include <ivra/cosmethodinfo.h>
#include <ivra/cosmethodsignature.h>

#include <functional>
#include <memory>
#include <string>

namespace ZMK_CORE {

template <class T, class... Args> class Constructor : public ivra::COSMethodInfo {
    using Values = cos::TypeList<Args...>;

public:
    using Factory = std::function<T*(Args...)>;
    using ToStorage = void* (*)(T*);
    using FindBound = T* (*)(ivra::COSInterface*);

    // Keeps what it needs of the builder (the class's names and type
    // identifier); the builder itself lives only while members are declared.
    Constructor(const ivra::COSClassBuilder& builder, Factory factory, ToStorage toStorage,
                FindBound findBound)
        : m_className(builder.getClassName()), m_fullClassName(builder.getFullClassName()),
          m_typeId(builder.getTypeId()), m_factory(std::move(factory)), m_toStorage(toStorage),
          m_findBound(findBound) {
        static_assert(sizeof...(Args) <= 4, "constructors take at most four inputs");
    }

    // Called like the class.
    const char* getName() const override { return m_className.c_str(); }
    bool isSealed() const override { return true; }

    const ivra::COSMethodSignature* getSignature() const override {
        if (m_signature == nullptr) {
            m_signature = ivra::COSMethodSignature::createMethodSignature();
            std::vector<std::string> const types = cos::TypeNames<Values>::get();
            for (std::size_t i = 0; i < types.size(); ++i) {
                m_signature->addInput(types[i].c_str(), ("p" + std::to_string(i + 1)).c_str());
            }
            m_signature->addOutput(m_fullClassName.c_str(), "obj");
        }
        return m_signature.get();
    }

    void invoke(int& nlhs, qvArray** plhs, int nrhs, qvArray* const* prhs) override {
        if (nrhs != static_cast<int>(sizeof...(Args))) {
            cos::raiseWrongNumberOfInputs(m_className.c_str(), nrhs);
        }
        std::optional<typename cos::Holders<Values>::Tuple> holders;
        cos::Holders<Values>::template convert<0>(holders, prhs);
        nlhs = 1;
        ivra::COSInterface* instance = ivra::omGetArrayElement(plhs[0], 0);
        if (instance == nullptr) {
            ivra::raiseError(ivra::errors::NotAnObject,
                             {plhs[0] != nullptr ? plhs[0]->className() : std::string("none")});
        }
        cos::checkConstructedClass(instance, m_typeId, m_fullClassName.c_str());
        if (T* existing = m_findBound(instance)) {
            // Constructed before: the object stays and the inputs are ignored.
            existing->setCOSI(instance);
            return;
        }
        std::unique_ptr<T> created(cos::Holders<Values>::apply(*holders, m_factory));
        instance->setBoundObject(m_typeId, m_toStorage(created.get()));
        T* object = created.release(); // the instance owns it from here
        object->setCOSI(instance);
    }

private:
    std::string m_className;
    std::string m_fullClassName;
    ivra::COSTypeId m_typeId;
    Factory m_factory;
    ToStorage m_toStorage;
    FindBound m_findBound;
    mutable std::unique_ptr<ivra::COSMethodSignature> m_signature;
};

template <class T> using Constructor0 = Constructor<T>;
template <class T, class A1> using Constructor1 = Constructor<T, A1>;
template <class T, class A1, class A2> using Constructor2 = Constructor<T, A1, A2>;
template <class T, class A1, class A2, class A3> using Constructor3 = Constructor<T, A1, A2, A3>;
template <class T, class A1, class A2, class A3, class A4>
using Constructor4 = Constructor<T, A1, A2, A3, A4>;

} // namespace ZMK_CORE
