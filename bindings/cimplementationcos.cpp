#include "bindings/cimplementationcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

// The properties and methods come with the bindings of subsystem 8.
void CImplementationCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder).superclass();
}

ZMK_REGISTER_PACKAGE_CLASS(CImplementationCOS);

} // namespace ZMK_CORE
