#include "bindings/cosadapters.h"
#include "bindings/cosbinding.h"

#include <ivra/cosclass.h>

namespace ZMK_CORE::cos {

void raiseWrongNumberOfInputs(const char* name, int given) {
    ivra::raiseError(ivra::errors::WrongNumberOfInputs, {name, given});
}

void checkBindingRoot(ivra::COSTypeId binder, const std::type_info& root, const char* className) {
    auto const* rooted = dynamic_cast<const BindingRoot*>(binder->getClassInfo());
    if (rooted == nullptr || rooted->rootType() != root) {
        ivra::raiseError(ivra::errors::WrongClass, {className, binder->getName()});
    }
}

} // namespace ZMK_CORE::cos
