#include "bindings/vekentryinfocos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekEntryInfoCOS::defineMembers(ivra::COSClassBuilder& builder) {
    // A script's plain information carries no kind's number, so that no
    // intrinsic's query ever takes it for one.
    members(builder).superclass(qvHeterogeneousMixinClassName).constructor<>([] {
        return new VekEntryInfo(VekEntryInfo::NumInfoIds);
    });
}

ZMK_REGISTER_PACKAGE_CLASS(VekEntryInfoCOS);

} // namespace ZMK_CORE
