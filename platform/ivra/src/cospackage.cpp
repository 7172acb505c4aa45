/*
 * Keeps a table of packages and the full names of the classes added to each, while the class
 * descriptions themselves go to the class registry. Adding a package passes its description a
 * builder, which sends each class back through the same path as a class added singly. A package
 * can therefore have classes listed before its own description arrives.
 */
#include <ivra/cospackage.h>

#include "classregistry.h"
#include "cosraise.h"

#include <ivra/cosclassinfo.h>
#include <ivra/coserrors.h>

#include <map>
#include <new>

namespace ivra {

namespace {

struct PackageRecord {
    COSPackageInfo* info = nullptr; // null while only single classes were added
    std::vector<std::string> classNames;
};

std::map<std::string, PackageRecord>& packages() {
    static std::map<std::string, PackageRecord> records;
    return records;
}

// Carries the package name, so a package description can add classes without repeating it.
class RegistryBuilder : public COSPackageBuilder {
public:
    explicit RegistryBuilder(std::string packageName) : m_packageName(std::move(packageName)) {}
    bool addClass(COSClassInfo* info) override {
        return COSPackage::addClass(m_packageName.c_str(), info);
    }

private:
    std::string m_packageName;
};

} // namespace

COSPackageBuilder::~COSPackageBuilder() = default;

COSPackageInfo::~COSPackageInfo() = default;

void* COSPackageInfo::operator new(std::size_t size) {
    return ::operator new(size);
}

void COSPackageInfo::operator delete(void* memory) noexcept {
    ::operator delete(memory);
}

void COSPackage::addPackage(COSPackageInfo* info) {
    if (info == nullptr) {
        return;
    }
    std::string const name = info->getName();
    // Creates the record if there is none, or picks up one that single classes have already made,
    // keeping their names.
    PackageRecord& record = packages()[name];
    if (record.info == info) {
        return;
    }
    if (record.info != nullptr) {
        raise(errors::DuplicatePackage, {name});
    }
    // Set before addClasses runs, so adding the same package again from inside that call returns
    // early instead of recursing.
    record.info = info;
    RegistryBuilder builder(name);
    info->addClasses(builder);
}

bool COSPackage::hasPackage(const char* name) {
    if (name == nullptr) {
        return false;
    }
    auto const found = packages().find(name);
    return found != packages().end() && found->second.info != nullptr;
}

bool COSPackage::addClass(const char* packageName, COSClassInfo* info) {
    if (packageName == nullptr || info == nullptr) {
        return false;
    }
    std::string const fullName = std::string(packageName) + "." + info->getClassName();
    ClassRegistry& registry = ClassRegistry::instance();
    // A name already registered is not listed a second time, so classNames stays free of
    // duplicates when the same description is added twice.
    if (registry.find(fullName) != nullptr) {
        registry.add(fullName, info); // raises when another description holds the name
        return true;
    }
    // Registration comes before listing, so a class whose registration raises does not appear in
    // the package.
    registry.add(fullName, info);
    packages()[packageName].classNames.push_back(fullName);
    return true;
}

bool COSPackage::attemptToLoadClass(const char* packageName, const char* className) {
    auto const found = packages().find(packageName);
    // A package known only through single classes has no description to ask, so nothing can be
    // loaded for it.
    if (found == packages().end() || found->second.info == nullptr) {
        return false;
    }
    return found->second.info->attemptToLoadClass(className);
}

std::vector<std::string> COSPackage::getClassNames(const char* packageName) {
    auto const found = packageName ? packages().find(packageName) : packages().end();
    return found == packages().end() ? std::vector<std::string>() : found->second.classNames;
}

} // namespace ivra
