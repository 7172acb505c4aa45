#include "bindings/implementationcos.h"

#include "bindings/argumentcos.h"
#include "bindings/packageclassregistry.h"

#include <libqv/qvobject.h>
#include <ondo_vek/base/implementation.h>

namespace ZMK_CORE {

void ImplementationCOS::defineMembers(ivra::COSClassBuilder& builder) {
    using Impl = Implementation;
    constexpr std::uint32_t hidden = PropertyAttribute::Hidden;
    members(builder)
        .superclass(qvHeterogeneousMixinClassName)
        .property("Name", &Impl::getName, &Impl::setName)
        .property("Arguments", &Impl::getArgumentsProp, &Impl::setArgumentsProp)
        .property("DeclarationFile", &Impl::getDeclarationFile, &Impl::setDeclarationFile, hidden)
        .property("DefinitionFile", &Impl::getDefinitionFile, &Impl::setDefinitionFile, hidden)
        .property("DeclarationPath", &Impl::getDeclarationPath, &Impl::setDeclarationPath, hidden)
        .property("DefinitionPath", &Impl::getDefinitionPath, &Impl::setDefinitionPath, hidden)
        .property("ArgumentDescriptor", &Impl::getDescriptorProp, &Impl::setDescriptorProp)
        // Accepted and without effect: the count is that of the arguments.
        .property("NumInputs", &Impl::getNumInputs, &Impl::setNumInputs,
                  PropertyAttribute::HiddenPassedOn)
        .method("addArgument", &Impl::addArgument)
        .method("getPreview", &Impl::getPreviewMethod)
        .constructor<>();
}

ZMK_REGISTER_PACKAGE_CLASS(ImplementationCOS);

} // namespace ZMK_CORE
