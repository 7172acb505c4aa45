#include <kadtools/hkpeer.h>

namespace EmbeddedTypeSystem {

namespace {
HKHooks& installedHooks() {
    static HKHooks hooks;
    return hooks;
}
} // namespace

void setHKHooks(const HKHooks& hooks) {
    installedHooks() = hooks;
}

const HKHooks& getHKHooks() {
    return installedHooks();
}

} // namespace EmbeddedTypeSystem
