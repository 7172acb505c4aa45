// The slot through which a type keeps its object of the host's older object
// system. That system is built above this library, so the model knows its
// classes only by name and reaches them through hooks that it installs.
#pragma once

class HKInterface;
class HKClass;

namespace EmbeddedTypeSystem {

class Type;

// Installed once by the older object system; every member may be null.
struct HKHooks {
    // The class of the older object system that stands for this type
    // (Type::getHKClass).
    HKClass* (*classOf)(const Type& type) = nullptr;
    // Makes the interface for a type that has none yet (Type::getHKI). May
    // return null; the type then stays without one.
    HKInterface* (*create)(Type& type) = nullptr;
    // Called with the type's interface when the type is destroyed, or when
    // setHKI replaces it. The type is not passed: it is half destroyed then.
    void (*release)(HKInterface* interface) = nullptr;
};

// Replaces the process-wide hooks; HKHooks{} removes them.
void setHKHooks(const HKHooks& hooks);
const HKHooks& getHKHooks();

} // namespace EmbeddedTypeSystem
