#include "bindings/vekentryuxengineinfocos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekEntryUXEngineInfoCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder)
        .enumeration(&VekEntryUXEngineInfo::getVekEntryUXEngineInfoAlgoEnum)
        .superclass()
        .property("Algorithm", &VekEntryUXEngineInfo::getAlgoId, &VekEntryUXEngineInfo::setAlgoId)
        .constructor<>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekEntryUXEngineInfoCOS);

} // namespace ZMK_CORE
