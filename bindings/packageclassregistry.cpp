#include "bindings/packageclassregistry.h"

#include <cstring>

namespace ZMK_CORE {

PackageClassRegistry& PackageClassRegistry::instance() {
    static PackageClassRegistry registry;
    return registry;
}

void PackageClassRegistry::add(const char* bindingClass, const char* scriptingClass,
                               AddToPackage addToPackage) {
    if (bindingClass != nullptr && scriptingClass != nullptr && addToPackage != nullptr) {
        m_bindings.push_back({bindingClass, scriptingClass, addToPackage});
    }
}

const PackageClassRegistry::Binding* PackageClassRegistry::find(const PackageClassRow& row) const {
    for (const Binding& binding : m_bindings) {
        if (binding.bindingClass == row.bindingClass &&
            binding.scriptingClass == row.scriptingClass) {
            return &binding;
        }
    }
    return nullptr;
}

bool PackageClassRegistry::isListed(const char* bindingClass) const {
    for (const PackageClassRow& row : kPackageClassRows) {
        if (std::strcmp(row.bindingClass, bindingClass) == 0) {
            return find(row) != nullptr;
        }
    }
    return false;
}

bool PackageClassRegistry::addClasses(ivra::COSPackageBuilder& builder) const {
    bool result = true;
    for (const PackageClassRow& row : kPackageClassRows) {
        if (const Binding* binding = find(row)) {
            result = binding->addToPackage(builder);
        }
    }
    return result;
}

} // namespace ZMK_CORE
