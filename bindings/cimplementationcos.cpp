#include "bindings/cimplementationcos.h"

#include "bindings/implementationcos.h"
#include "bindings/packageclassregistry.h"
#include "c/cimplementation.h"

namespace ZMK_CORE {

// The members that written table scripts use; the others come with the
// rest of the implementation bindings.
void CImplementationCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder)
        .superclass()
        .property<ImplementationCOS>("HeaderFile", &Implementation::getDeclarationFile,
                                     &Implementation::setDeclarationFile)
        .property<ImplementationCOS>("SourceFile", &Implementation::getDefinitionFile,
                                     &Implementation::setDefinitionFile)
        .property<ImplementationCOS>("HeaderPath", &Implementation::getDeclarationPath,
                                     &Implementation::setDeclarationPath)
        .property<ImplementationCOS>("SourcePath", &Implementation::getDefinitionPath,
                                     &Implementation::setDefinitionPath)
        .method("setReturn", &CImplementation::setReturnProp, ivra::factory::Sealed);
}

ZMK_REGISTER_PACKAGE_CLASS(CImplementationCOS);

} // namespace ZMK_CORE
