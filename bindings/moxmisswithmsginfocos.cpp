#include "bindings/moxmisswithmsginfocos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void MoxMissWithMsgInfoCOS::defineMembers(ivra::COSClassBuilder& builder) {
    // The constructors take reasons; the root owns the enumeration, but a
    // script may construct a kind before the root's members are ever needed.
    MoxMissInfo::getMissIDEnum();
    members(builder)
        .superclass(MoxMissInfo::getKorlanPackageClassName())
        .property("Message", &MoxMissWithMsgInfo::getMessageProp,
                  &MoxMissWithMsgInfo::setMessageProp)
        .constructor<>()
        .constructor<MoxMissInfo::MissID, const char*>();
}

ZMK_REGISTER_PACKAGE_CLASS(MoxMissWithMsgInfoCOS);

} // namespace ZMK_CORE
