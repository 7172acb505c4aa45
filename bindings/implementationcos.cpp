#include "bindings/implementationcos.h"

#include "bindings/packageclassregistry.h"

#include <libqv/qvobject.h>

namespace ZMK_CORE {

// The properties and methods come with the bindings of subsystem 8; for now
// the class carries the peers of implementations.
void ImplementationCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder).superclass(qvHeterogeneousMixinClassName);
}

ZMK_REGISTER_PACKAGE_CLASS(ImplementationCOS);

} // namespace ZMK_CORE
