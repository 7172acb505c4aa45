#include "bindings/cppimplementationcos.h"

#include "bindings/packageclassregistry.h"
#include "c/cppimplementation.h"

namespace ZMK_CORE {

void CPPImplementationCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder)
        .superclass()
        .property("NameSpace", &CPPImplementation::getNameSpace, &CPPImplementation::setNameSpace)
        .constructor<>();
}

ZMK_REGISTER_PACKAGE_CLASS(CPPImplementationCOS);

} // namespace ZMK_CORE
