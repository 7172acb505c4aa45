// A class of the older object system: a name within an application, an
// optional superclass, and the members that scripts reach (constructor
// signatures, properties, methods), which the class owns once added.
//
// Subclasses say how instances come and go: createInstance makes one for a
// script, destroyInstance ends the object of an interface whose last
// reference went.
#pragma once

#include <memory>
#include <string>
#include <vector>

class HKApplication;
class HKInterface;
class HKMethodInfo;
class HKMethodSignature;
class HKPropInfo;
class qvArray;

class HKClass {
public:
    HKClass();
    virtual ~HKClass();
    HKClass(const HKClass&) = delete;
    HKClass& operator=(const HKClass&) = delete;

    // Names are always copied; the flag is the host's and has no effect here.
    void setName(const char* name, bool copyName = true);
    const char* getName() const { return m_name.c_str(); }
    // "application.name", or the name alone outside an application.
    std::string getFullName() const;

    // The application that holds the class (HKApplication::addLocalClass).
    HKApplication* getApplication() const { return m_application; }

    void setSuperClass(HKClass* superClass);
    HKClass* getSuperClass() const { return m_superClass; }
    // Whether this class is `other` or derives from it (by identity).
    bool isA(const HKClass* other) const;

    // The interface that stands for the class itself; its object is this.
    HKInterface* getInterface() const { return m_interface; }

    // --- Members (owned once added) -------------------------------------
    void addConstructorSignature(HKMethodSignature* signature);
    void addProperty(HKPropInfo* property);
    void addMethod(HKMethodInfo* method);
    const std::vector<std::unique_ptr<HKMethodSignature>>& getConstructorSignatures() const {
        return m_constructorSignatures;
    }
    const std::vector<std::unique_ptr<HKPropInfo>>& getProperties() const { return m_properties; }
    const std::vector<std::unique_ptr<HKMethodInfo>>& getMethods() const { return m_methods; }
    // The member of that name of this class or, failing that, of its
    // superclasses; null when there is none.
    HKMethodInfo* findMethod(const char* name) const;
    HKPropInfo* findProperty(const char* name) const;

    // --- Instances ------------------------------------------------------
    // A new instance from constructor inputs. The default takes no input:
    // with none it is createInstance(), otherwise it throws
    // "hesk:class:noMatchingConstructor".
    virtual HKInterface* createInstance(int nargin, qvArray* const* inputs);
    // The default throws "hesk:class:cannotConstruct".
    virtual HKInterface* createInstance();
    // Ends the object of `instance`, whose last reference went. The default
    // leaves the object alone (its owner ends it).
    virtual void destroyInstance(HKInterface* instance);
    // Whether something other than its interface owns the object, so that
    // the last reference must leave it alive. The default answers false.
    virtual bool isInstanceHeldElsewhere(const HKInterface& instance) const;
    // Told of every new interface of this class; may throw to refuse it.
    virtual void instanceCreated(HKInterface& instance);
    // Told when an interface of this class goes away.
    virtual void instanceDestroyed(HKInterface& instance);

private:
    friend class HKApplication;

    std::string m_name;
    HKApplication* m_application = nullptr;
    HKClass* m_superClass = nullptr;
    HKInterface* m_interface;
    std::vector<std::unique_ptr<HKMethodSignature>> m_constructorSignatures;
    std::vector<std::unique_ptr<HKPropInfo>> m_properties;
    std::vector<std::unique_ptr<HKMethodInfo>> m_methods;
};
