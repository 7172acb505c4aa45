// Classes as the class object system runs them: one per scripting class,
// made from a library's class description, a host class known only by name
// ("handle", "korlan.mixin.Heterogeneous") or a class written in the scripting
// language. Members are declared on first need; superclasses are resolved by
// name when asked, so a class may name one that is registered later.
#pragma once

#include <ivra/cosinterface.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class qvArray;

namespace ivra {

class COSClassInfo;
class COSMethodInfo;
class COSPropertyInfo;

class COSClass {
public:
    // A method body written in the scripting language: the inputs (the object
    // first for ordinary methods) and the number of outputs asked for.
    using ScriptMethod =
        std::function<std::vector<qvArray>(const std::vector<qvArray>& inputs, int nargout)>;

    COSClass(const COSClass&) = delete;
    COSClass& operator=(const COSClass&) = delete;
    ~COSClass();

    // The class of that full name ("ZMK.Argument"), or null. Asking for a
    // class of a package that has been added loads its classes first.
    static COSClass* getClass(const char* fullName);

    const char* getName() const { return m_name.c_str(); }
    const char* getShortName() const;
    COSClassInfo* getClassInfo() const { return m_info; }
    COSTypeId getTypeId() const { return this; }

    // A new instance with one reference, held by the result.
    COSInterfacePtr createInstance();
    // Prepares a newly created instance: script classes give their stored
    // properties their default values.
    void initializeNewInstance(COSInterface* instance);
    // Runs the constructor without inputs on an existing instance: the
    // class's own or, when it has none, its nearest superclass's.
    void construct(COSInterface* instance);

    // The class is `other` or derives from it.
    bool isA(const COSClass* other) const;
    bool isA(const char* fullName) const;
    // Every superclass name, nearest first, each once.
    std::vector<std::string> getAncestorNames() const;
    std::vector<std::string> getSuperclassNames() const;

    // Members, inherited ones included; the nearest declaration wins.
    const COSPropertyInfo* findProperty(const char* name) const;
    // Every method of that name along the class chain, nearest first, in
    // declaration order; constructors are not among them.
    std::vector<COSMethodInfo*> findMethods(const char* name) const;
    // The class's own constructors, or those of its nearest superclass that
    // has any.
    std::vector<COSMethodInfo*> findConstructors() const;
    bool hasMethodName(const char* name) const;
    std::vector<std::string> getPropertyNames(bool includeHidden) const;
    std::vector<std::string> getMethodNames(bool includeHidden) const;

    // Supplies the body of a method whose name the class declares without
    // one (or adds a method to a script class).
    void setMethodBody(const char* name, ScriptMethod body);
    const ScriptMethod* findMethodBody(const char* name) const;

private:
    friend class COSClassBuilder;
    friend class ClassRegistry;
    friend class COSInterface;

    COSClass(std::string name, COSClassInfo* info);
    void ensureMembers() const;
    bool membersDeclared() const;
    const COSClass* nearestWithConstructors() const;
    std::vector<const COSClass*> resolvedSuperclasses() const;
    // The ancestor names: the known chain itself, or a fresh walk in `scratch`.
    const std::vector<std::string>& ancestorNames(std::vector<std::string>& scratch) const;

    struct Members;

    std::string m_name;
    COSClassInfo* m_info;
    std::unique_ptr<Members> m_members;
    mutable int m_defineState = 0;
    mutable bool m_ancestorsKnown = false;
    mutable std::vector<std::string> m_ancestors;
    // The classes of m_ancestors, resolved when the chain was fixed.
    mutable std::vector<const COSClass*> m_ancestorClasses;
};

// Defines a class written in the scripting language: its superclasses, its
// methods and its stored properties (name and default value).
struct ScriptClassDefinition {
    std::string name;
    std::vector<std::string> superclasses;
    std::vector<std::pair<std::string, COSClass::ScriptMethod>> methods;
    std::vector<std::pair<std::string, qvArray>> properties;
};
// Raises a diagnostic when the name is taken or a method overrides a sealed
// one.
COSClass* defineScriptClass(const ScriptClassDefinition& definition);
// Removes a script class again (tests define classes of their own).
void removeScriptClass(const char* name);

} // namespace ivra
