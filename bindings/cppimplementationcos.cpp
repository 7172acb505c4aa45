#include "bindings/cppimplementationcos.h"

#include "bindings/packageclassregistry.h"
#include "c/cppimplementation.h"

namespace ZMK_CORE {

// The member that written table scripts use.
void CPPImplementationCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder).superclass().property("NameSpace", &CPPImplementation::getNameSpace,
                                           &CPPImplementation::setNameSpace);
}

ZMK_REGISTER_PACKAGE_CLASS(CPPImplementationCOS);

} // namespace ZMK_CORE
