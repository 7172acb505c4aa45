// Packages: a library hands the class object system a package description,
// whose addClasses registers the package's classes through a builder. Class
// full names are the package name, a dot and the class name.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ivra {

class COSClassInfo;

class COSPackageBuilder {
public:
    virtual ~COSPackageBuilder();
    // Registers a class of the package; answers whether it was added (a
    // description added again is accepted and changes nothing).
    virtual bool addClass(COSClassInfo* info) = 0;
};

class COSPackageInfo {
public:
    virtual ~COSPackageInfo();

    virtual const char* getName() const = 0;
    virtual const char* getDescription() const { return ""; }
    virtual const char* getDetailedDescription() const { return getDescription(); }
    // Loading on demand: the host asks when a name of the package is unknown;
    // packages that register everything in addClasses answer false.
    virtual bool attemptToLoadSubPackage(const char* /*name*/) { return false; }
    virtual bool attemptToLoadClass(const char* /*name*/) { return false; }
    virtual bool attemptToLoadFunction(const char* /*name*/) { return false; }
    virtual bool attemptToLoadType(const char* /*name*/) { return false; }
    virtual void* getMethodSelector() const { return nullptr; }
    // Registers the package's classes; answers the last registration's result.
    virtual bool addClasses(COSPackageBuilder& builder) = 0;
    virtual bool isDestructible() const { return false; }
    virtual bool isLocked() const { return false; }
    virtual const char* getH1Line() const { return ""; }
    virtual const char* getHelpText() const { return ""; }

    static void* operator new(std::size_t size);
    static void operator delete(void* memory) noexcept;

protected:
    COSPackageInfo() = default;
};

class COSPackage {
public:
    // Adds a package and registers its classes at once. Adding the same
    // description again changes nothing; another description under a name
    // already in use raises a diagnostic.
    static void addPackage(COSPackageInfo* info);
    static bool hasPackage(const char* name);

    // Registers one class into a package outside of addClasses (for classes
    // needed before their package is loaded).
    static bool addClass(const char* packageName, COSClassInfo* info);

    // Asks a package's description to load a class that is not known yet.
    static bool attemptToLoadClass(const char* packageName, const char* className);

    // The full names of a package's classes in registration order.
    static std::vector<std::string> getClassNames(const char* packageName);
};

} // namespace ivra
