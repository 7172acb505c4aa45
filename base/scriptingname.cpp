#include "base/scriptingname.h"

#include <hesk/hkinterface.h>

namespace ZMK_CORE {

bool heskObjectIsA(const HKInterface* object, const char* package, const char* className) {
    if (object == nullptr || package == nullptr || className == nullptr) {
        return false;
    }
    return object->isA(package, className);
}

} // namespace ZMK_CORE
