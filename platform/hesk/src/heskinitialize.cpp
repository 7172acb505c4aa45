#include <hesk/embeddedtypeclasses.h>
#include <hesk/heskinitialize.h>
#include <hesk/hkinterface.h>
#include <hesk/numerictypefunction.h>

#include <kadtools/hkpeer.h>
#include <kadtools/type.h>

namespace hesk {

namespace {

HKClass* classOfType(const EmbeddedTypeSystem::Type& type) {
    return EmbeddedTypeHKClass::forType(type);
}

HKInterface* createInterface(EmbeddedTypeSystem::Type& type) {
    return EmbeddedTypeHKClass::createInterface(type);
}

void releaseInterface(HKInterface* hki) {
    hki->objectDeleted();
}

} // namespace

void initialize() {
    static bool started = false;
    if (started) {
        return;
    }
    started = true;
    EmbeddedTypeSystem::HKHooks hooks;
    hooks.classOf = &classOfType;
    hooks.create = &createInterface;
    hooks.release = &releaseInterface;
    EmbeddedTypeSystem::setHKHooks(hooks);
    // Every kind's class exists from the start, so the application
    // "embedded" answers for all of them.
    EmbeddedTypeHKClass::getKindClasses();
    registerNumerictypeFunction();
}

namespace {

// Loading the library brings the system up, before any type can ask for its
// interface.
struct Initializer {
    Initializer() { initialize(); }
};
const Initializer gInitializer;

} // namespace

} // namespace hesk
