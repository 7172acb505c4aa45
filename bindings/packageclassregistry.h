// The fixed class list of package "ZMK" (base/packageclasses.def) and the binding
// classes that this build provides for its rows. Each binding's source
// registers itself with ZMK_REGISTER_PACKAGE_CLASS; the package's addClasses
// then adds the registered rows in list order and skips the others.
#pragma once

#include "base/scriptingname.h"

#include <cstddef>
#include <string>
#include <vector>

namespace ivra {
class COSPackageBuilder;
}

namespace ZMK_CORE {

struct PackageClassRow {
    const char* bindingClass;
    const char* scriptingClass;
};

inline constexpr PackageClassRow kPackageClassRows[] = {
#define ZMK_PACKAGE_CLASS(binding, name) {#binding, ZMK_SCRIPTING_PACKAGE "." #name},
#include "base/packageclasses.def"
#undef ZMK_PACKAGE_CLASS
};

class PackageClassRegistry {
public:
    using AddToPackage = bool (*)(ivra::COSPackageBuilder& builder);

    // The registry of the library's own binding classes.
    static PackageClassRegistry& instance();

    // A binding for the row of `bindingClass`; its scripting class must be
    // the row's, otherwise the binding is not listed and never added.
    void add(const char* bindingClass, const char* scriptingClass, AddToPackage addToPackage);
    bool isListed(const char* bindingClass) const;

    // Passes the builder to the addToPackage of every listed row with a
    // binding, in list order; answers what the last one answered (true when
    // there is none).
    bool addClasses(ivra::COSPackageBuilder& builder) const;

private:
    struct Binding {
        std::string bindingClass;
        std::string scriptingClass;
        AddToPackage addToPackage;
    };
    const Binding* find(const PackageClassRow& row) const;

    std::vector<Binding> m_bindings;
};

template <class BindingClass> struct PackageClassRegistration {
    explicit PackageClassRegistration(const char* bindingClass) {
        PackageClassRegistry::instance().add(bindingClass, BindingClass::scriptingName(),
                                             &BindingClass::addToPackage);
    }
};

} // namespace ZMK_CORE

// In the binding's source, inside namespace ZMK_CORE.
#define ZMK_REGISTER_PACKAGE_CLASS(BindingClass)                                                   \
    static const ::ZMK_CORE::PackageClassRegistration<BindingClass>                                \
        zmkPackageClassRegistration_##BindingClass(#BindingClass)
