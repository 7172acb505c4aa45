#include "bindings/vekblockentrycos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekBlockEntryCOS::defineMembers(ivra::COSClassBuilder& builder) {
    using Entry = VekBlockEntry;
    members(builder)
        .enumeration(&Entry::getBlockMethodNameEnum)
        .superclass()
        .property("BlockParams", &Entry::getBlockParamsProp, &Entry::setBlockParamsProp)
        .property("ImplementationVector", &Entry::getImplementationVectorProp,
                  &Entry::setImplementationVectorProp)
        .property("NonTunableParams", &Entry::getNonTunableParamsProp,
                  &Entry::setNonTunableParamsProp)
        .constructor<>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekBlockEntryCOS);

} // namespace ZMK_CORE
