#include <ivra/cosscript.h>

#include "cosraise.h"

#include <ivra/cosclass.h>
#include <ivra/coserrors.h>
#include <ivra/cosmethodinfo.h>
#include <ivra/cosmethodsignature.h>
#include <ivra/cospropertyinfo.h>
#include <ivra/objectarray.h>

#include <algorithm>
#include <memory>

namespace ivra {

namespace {

struct ArrayDeleter {
    void operator()(qvArray* array) const { qvDestroyArray(array); }
};
using OwnedArray = std::unique_ptr<qvArray, ArrayDeleter>;

COSInterface* scalarInstance(const qvArray& object) {
    if (!object.isObject()) {
        raise(errors::NotAnObject, {object.className()});
    }
    if (!object.isScalar()) {
        raise(errors::NotScalarObject, {object.numel()});
    }
    COSInterface* instance = omGetArrayElement(&object, 0);
    if (instance == nullptr) {
        raise(errors::NotAnObject, {object.className()});
    }
    return instance;
}

// Runs one method form with copies of the inputs (the method may hold on to
// none of them) and collects what it produced.
std::vector<qvArray> invoke(COSMethodInfo& method, const std::vector<qvArray>& inputs, int nargout,
                            qvArray* firstOutput = nullptr) {
    if (const COSMethodSignature* signature = method.getSignature()) {
        std::size_t const outputs = signature->getOutputs().size();
        if (nargout > 1 && static_cast<std::size_t>(nargout) > outputs) {
            raise(errors::TooManyOutputs, {method.getName(), outputs, nargout});
        }
    }
    std::vector<qvArray> arguments(inputs);
    std::vector<qvArray*> prhs;
    for (qvArray& argument : arguments) {
        prhs.push_back(&argument);
    }
    int nlhs = nargout;
    std::vector<qvArray*> plhs(static_cast<std::size_t>(std::max(nargout, 1)), nullptr);
    plhs[0] = firstOutput;
    auto destroyOutputs = [&plhs, firstOutput] {
        for (qvArray* output : plhs) {
            if (output != firstOutput) {
                qvDestroyArray(output);
            }
        }
    };
    try {
        method.invoke(nlhs, plhs.data(), static_cast<int>(prhs.size()), prhs.data());
    } catch (...) {
        destroyOutputs();
        throw;
    }
    std::vector<qvArray> results;
    int const produced = std::min(nlhs, static_cast<int>(plhs.size()));
    // A method without a result leaves its outputs empty.
    for (int i = 0; i < produced && plhs[i] != nullptr; ++i) {
        results.push_back(*plhs[i]);
    }
    destroyOutputs();
    return results;
}

// The first form whose inputs fit, or the diagnostic of the best miss.
COSMethodInfo* choose(const std::vector<COSMethodInfo*>& forms, const char* name,
                      const std::vector<qvArray>& inputs) {
    std::vector<qvArray> arguments(inputs);
    std::vector<qvArray*> prhs;
    for (qvArray& argument : arguments) {
        prhs.push_back(&argument);
    }
    int const nrhs = static_cast<int>(prhs.size());
    std::string why;
    bool countFits = false;
    for (COSMethodInfo* form : forms) {
        const COSMethodSignature* signature = form->getSignature();
        if (signature == nullptr) {
            return form;
        }
        std::string formWhy;
        if (signature->acceptsInputs(nrhs, prhs.data(), &formWhy)) {
            return form;
        }
        if (nrhs == static_cast<int>(signature->getInputs().size())) {
            if (!countFits) {
                why = formWhy;
            }
            countFits = true;
        }
    }
    if (!countFits) {
        raise(errors::WrongNumberOfInputs, {name, nrhs});
    }
    raise(errors::WrongInputClass, {name, why});
}

} // namespace

qvArray createObject(const char* className, const std::vector<qvArray>& inputs) {
    COSClass* cls = COSClass::getClass(className);
    if (cls == nullptr) {
        raise(errors::UnknownClass, {className ? className : ""});
    }
    std::vector<COSMethodInfo*> const constructors = cls->findConstructors();
    COSMethodInfo* constructor = nullptr;
    if (!constructors.empty()) {
        constructor = choose(constructors, cls->getShortName(), inputs);
    } else if (!inputs.empty()) {
        raise(errors::WrongNumberOfInputs, {cls->getShortName(), inputs.size()});
    }

    OwnedArray object;
    {
        COSInterfacePtr instance = cls->createInstance();
        cls->initializeNewInstance(instance.get());
        object.reset(omCreateIVRAScalar(instance.get()));
    } // from here the array holds the only reference
    if (constructor != nullptr) {
        // A constructor that fails leaves no instance: releasing the array
        // destroys it with whatever the constructor had bound.
        invoke(*constructor, inputs, 1, object.get());
    }
    return *object;
}

qvArray getProperty(COSInterface* instance, const char* name) {
    if (instance == nullptr) {
        raise(errors::NotAnObject, {"none"});
    }
    const COSPropertyInfo* property = instance->getClass()->findProperty(name);
    if (property == nullptr) {
        raise(errors::UnknownProperty, {instance->getClass()->getName(), name ? name : ""});
    }
    TypedValue value = property->getValue(instance);
    OwnedArray host;
    try {
        host.reset(value.toHostArray());
    } catch (...) {
        property->releaseValue(value);
        throw;
    }
    property->releaseValue(value);
    return host != nullptr ? *host : qvArray();
}

void setProperty(COSInterface* instance, const char* name, const qvArray& value) {
    if (instance == nullptr) {
        raise(errors::NotAnObject, {"none"});
    }
    const COSPropertyInfo* property = instance->getClass()->findProperty(name);
    if (property == nullptr) {
        raise(errors::UnknownProperty, {instance->getClass()->getName(), name ? name : ""});
    }
    if (property->isReadOnly()) {
        raise(errors::ReadOnlyProperty, {instance->getClass()->getName(), name});
    }
    qvArray argument(value);
    property->setValue(instance, &argument);
}

qvArray getProperty(const qvArray& object, const char* name) {
    return getProperty(scalarInstance(object), name);
}

void setProperty(const qvArray& object, const char* name, const qvArray& value) {
    setProperty(scalarInstance(object), name, value);
}

std::vector<qvArray> callMethod(const char* name, const std::vector<qvArray>& inputs, int nargout) {
    if (name == nullptr) {
        raise(errors::UnknownMethod, {"none", ""});
    }
    if (inputs.empty() || !inputs.front().isObject()) {
        raise(errors::UnknownMethod,
              {inputs.empty() ? std::string("none") : inputs.front().className(), name});
    }
    COSClass* cls = COSClass::getClass(inputs.front().className().c_str());
    if (cls == nullptr) {
        raise(errors::UnknownClass, {inputs.front().className()});
    }
    std::vector<COSMethodInfo*> forms;
    for (COSMethodInfo* method : cls->findMethods(name)) {
        if (method->isFirstArgDispatch() && !method->isStatic()) {
            forms.push_back(method);
        }
    }
    if (forms.empty()) {
        if (cls->hasMethodName(name)) {
            raise(errors::NoImplementation, {cls->getName(), name});
        }
        raise(errors::UnknownMethod, {cls->getName(), name});
    }
    return invoke(*choose(forms, name, inputs), inputs, nargout);
}

std::vector<qvArray> callStaticMethod(const char* className, const char* name,
                                      const std::vector<qvArray>& inputs, int nargout) {
    COSClass* cls = COSClass::getClass(className);
    if (cls == nullptr) {
        raise(errors::UnknownClass, {className ? className : ""});
    }
    std::vector<COSMethodInfo*> forms;
    for (COSMethodInfo* method : cls->findMethods(name)) {
        if (method->isStatic()) {
            forms.push_back(method);
        }
    }
    if (forms.empty()) {
        raise(errors::UnknownMethod, {cls->getName(), name ? name : ""});
    }
    return invoke(*choose(forms, name, inputs), inputs, nargout);
}

} // namespace ivra
