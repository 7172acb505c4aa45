#include "bindings/cppimplementationcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

// The properties and methods come with the bindings of subsystem 8.
void CPPImplementationCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder).superclass();
}

ZMK_REGISTER_PACKAGE_CLASS(CPPImplementationCOS);

} // namespace ZMK_CORE
