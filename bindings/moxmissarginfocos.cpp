#include "bindings/moxmissarginfocos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void MoxMissArgInfoCOS::defineMembers(ivra::COSClassBuilder& builder) {
    // The constructors take reasons; the root owns the enumeration, but a
    // script may construct a kind before the root's members are ever needed.
    MoxMissInfo::getMissIDEnum();
    members(builder)
        .superclass(MoxMissInfo::getKorlanPackageClassName())
        .property("Arg", &MoxMissArgInfo::getArgProp, &MoxMissArgInfo::setArgProp)
        .property("CsoVal", &MoxMissArgInfo::getCsoValProp, &MoxMissArgInfo::setCsoValProp)
        .property("EntVal", &MoxMissArgInfo::getEntValProp, &MoxMissArgInfo::setEntValProp)
        .constructor<>()
        .constructor<MoxMissInfo::MissID, const char*, const char*, const char*>();
}

ZMK_REGISTER_PACKAGE_CLASS(MoxMissArgInfoCOS);

} // namespace ZMK_CORE
