// The scripting package "ZMK" and the names of its classes, derived from the
// one class table (base/packageclasses.def): the data-model classes, their
// bindings and the package registration all read their names from here.
#pragma once

class HKInterface;

#define ZMK_SCRIPTING_PACKAGE "ZMK"

namespace ZMK_CORE {

inline constexpr const char kScriptingPackage[] = ZMK_SCRIPTING_PACKAGE;

// One enumerator per row of the class table, in its order.
enum class ScriptingClass : int {
#define ZMK_PACKAGE_CLASS(binding, name) name,
#include "base/packageclasses.def"
#undef ZMK_PACKAGE_CLASS
};

struct ScriptingClassNames {
    const char* className;   // "VekArgChar"
    const char* packageName; // "ZMK.VekArgChar"
};

inline constexpr ScriptingClassNames kScriptingClassNames[] = {
#define ZMK_PACKAGE_CLASS(binding, name) {#name, ZMK_SCRIPTING_PACKAGE "." #name},
#include "base/packageclasses.def"
#undef ZMK_PACKAGE_CLASS
};

constexpr const char* scriptingClassName(ScriptingClass cls) {
    return kScriptingClassNames[static_cast<int>(cls)].className;
}

constexpr const char* scriptingPackageClassName(ScriptingClass cls) {
    return kScriptingClassNames[static_cast<int>(cls)].packageName;
}

// Whether an object of the older object system is of the class `className`
// of the application `package` ("embedded", "pointertype"), or of a subclass
// of it. False for a null object and for names that do not exist.
bool heskObjectIsA(const HKInterface* object, const char* package, const char* className);

} // namespace ZMK_CORE
