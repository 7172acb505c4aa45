#include "bindings/implementationcos.h"

#include "bindings/argumentcos.h"
#include "bindings/packageclassregistry.h"

#include <libqv/qvobject.h>
#include <ondo_vek/base/implementation.h>

namespace ZMK_CORE {

// The members that written table scripts use; the others come with the
// rest of the implementation bindings.
void ImplementationCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder)
        .superclass(qvHeterogeneousMixinClassName)
        .property("Name", &Implementation::getName, &Implementation::setName)
        .method("addArgument", &Implementation::addArgument);
}

ZMK_REGISTER_PACKAGE_CLASS(ImplementationCOS);

} // namespace ZMK_CORE
