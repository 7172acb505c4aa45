// What a class description's defineMembers declares its members on. The
// class owns every property and method added here.
#pragma once

#include <ivra/cosinterface.h>

namespace ivra {

class COSClass;
class COSMethodInfo;
class COSPropertyInfo;

class COSClassBuilder {
public:
    explicit COSClassBuilder(COSClass& cls) : m_class(cls) {}

    // Declares a superclass by full name; it need not be known yet. The
    // flags are kept for the host and change nothing here.
    void addSuperclass(const char* fullName, bool inheritMembers, bool isAbstractBase,
                       bool allowsHeterogeneousArrays);
    void addProperty(COSPropertyInfo* property);
    // Methods, and constructors: methods named like the class.
    void addMethod(COSMethodInfo* method);
    // A method whose body the host supplies in the scripting language.
    void addMethodName(const char* name, int numInputs, int numOutputs);

    COSTypeId getTypeId() const;
    // The class name without its package ("Argument").
    const char* getClassName() const;
    const char* getFullClassName() const;

private:
    COSClass& m_class;
};

} // namespace ivra
