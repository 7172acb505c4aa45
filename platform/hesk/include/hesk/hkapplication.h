// An application of the older object system: a named package of classes
// ("ZMK", "embedded"). The classes stay their creators'; the application
// only finds them by name.
#pragma once

#include <map>
#include <string>

class HKClass;
class HKInterface;

class HKApplication {
public:
    // With `registerApplication` the application is known to
    // HKApplicationManager under its name from now on (another registered
    // application of that name throws "hesk:application:duplicateName").
    HKApplication(const char* name, bool registerApplication);
    virtual ~HKApplication();
    HKApplication(const HKApplication&) = delete;
    HKApplication& operator=(const HKApplication&) = delete;

    const char* getName() const { return m_name.c_str(); }
    // The interface that stands for the application; its object is this.
    HKInterface* getInterface() const { return m_interface; }

    // Adds a named class that belongs to no other application; adding it
    // again does nothing. A class without a name, or a second class of the
    // same name, throws.
    void addLocalClass(HKClass* hkClass);
    // The interface of the class of that name (its object is the HKClass),
    // or null.
    HKInterface* getLocalClass(const char* name) const;
    // The class itself, or null.
    HKClass* findLocalClass(const char* name) const;

private:
    friend class HKClass;
    void forgetClass(HKClass* hkClass);

    std::string m_name;
    bool m_registered;
    HKInterface* m_interface;
    std::map<std::string, HKClass*> m_classes;
};
