// The class object system hands the interpreter its operations when the
// library loads, so scripts reach classes, properties and methods by name
// without the interpreter knowing this library.
#include <ivra/cosclass.h>
#include <ivra/cosscript.h>

#include <lustrin/script.h>

namespace ivra {

namespace {

COSClass* classOf(const qvArray& object) {
    return object.isObject() ? COSClass::getClass(object.className().c_str()) : nullptr;
}

inObjectSystem interpreterOperations() {
    inObjectSystem operations;
    operations.isClass = [](const std::string& fullName) {
        return COSClass::getClass(fullName.c_str()) != nullptr;
    };
    operations.construct = [](const std::string& fullName, const std::vector<qvArray>& inputs) {
        return createObject(fullName.c_str(), inputs);
    };
    operations.hasProperty = [](const qvArray& object, const std::string& name) {
        COSClass* cls = classOf(object);
        return cls != nullptr && cls->findProperty(name.c_str()) != nullptr;
    };
    operations.hasMethod = [](const qvArray& object, const std::string& name) {
        COSClass* cls = classOf(object);
        // Methods with a body, and names declared for a body given later.
        return cls != nullptr &&
               (!cls->findMethods(name.c_str()).empty() || cls->hasMethodName(name.c_str()));
    };
    operations.getProperty = [](const qvArray& object, const std::string& name) {
        return getProperty(object, name.c_str());
    };
    operations.setProperty = [](const qvArray& object, const std::string& name,
                                const qvArray& value) { setProperty(object, name.c_str(), value); };
    operations.callMethod = [](const std::string& name, const std::vector<qvArray>& inputs,
                               int nargout) { return callMethod(name.c_str(), inputs, nargout); };
    operations.callStaticMethod = [](const std::string& className, const std::string& name,
                                     const std::vector<qvArray>& inputs, int nargout) {
        return callStaticMethod(className.c_str(), name.c_str(), inputs, nargout);
    };
    return operations;
}

[[maybe_unused]] const bool kInstalled = [] {
    inSetObjectSystem(interpreterOperations());
    return true;
}();

} // namespace

} // namespace ivra
