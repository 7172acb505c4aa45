/*
 * Builds the script members of CImplementation on top of those of its superclass. The file
 * accessors belong to Implementation and are republished under C names, while the return argument
 * and the struct map use accessors of CImplementation itself.
 */
#include "bindings/cimplementationcos.h"

#include "bindings/implementationcos.h"
#include "bindings/packageclassregistry.h"
#include "c/cimplementation.h"

namespace ZMK_CORE {

// Declaration accessors become "Header..." and definition accessors "Source...": a name stored by
// setDeclarationFile("tgt_fixpt.h") is what the getter of HeaderFile reads. Assigning Return and
// calling setReturn both end in setReturnProp, so a change there affects both.
void CImplementationCOS::defineMembers(ivra::COSClassBuilder& builder) {
    using Impl = Implementation;
    // The visible names of the four hidden file properties of the base.
    members(builder)
        .superclass()
        .property<ImplementationCOS>("HeaderFile", &Impl::getDeclarationFile,
                                     &Impl::setDeclarationFile)
        .property<ImplementationCOS>("SourceFile", &Impl::getDefinitionFile,
                                     &Impl::setDefinitionFile)
        .property<ImplementationCOS>("HeaderPath", &Impl::getDeclarationPath,
                                     &Impl::setDeclarationPath)
        .property<ImplementationCOS>("SourcePath", &Impl::getDefinitionPath,
                                     &Impl::setDefinitionPath)
        .property("Return", &CImplementation::getReturnProp, &CImplementation::setReturnProp)
        .property("StructFieldMap", &CImplementation::getStructPackingMapProp,
                  &CImplementation::setStructPackingMapProp)
        .method("setReturn", &CImplementation::setReturnProp, ivra::factory::Sealed)
        .constructor<>();
}

ZMK_REGISTER_PACKAGE_CLASS(CImplementationCOS);

} // namespace ZMK_CORE
