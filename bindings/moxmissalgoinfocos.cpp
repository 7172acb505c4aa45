#include "bindings/moxmissalgoinfocos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void MoxMissAlgoInfoCOS::defineMembers(ivra::COSClassBuilder& builder) {
    // The constructors take reasons; the root owns the enumeration, but a
    // script may construct a kind before the root's members are ever needed.
    MoxMissInfo::getMissIDEnum();
    members(builder)
        .superclass(MoxMissInfo::getKorlanPackageClassName())
        .property("Algo", &MoxMissAlgoInfo::getAlgoProp, &MoxMissAlgoInfo::setAlgoProp)
        .property("CsoVal", &MoxMissAlgoInfo::getCsoValProp, &MoxMissAlgoInfo::setCsoValProp)
        .property("EntVal", &MoxMissAlgoInfo::getEntValProp, &MoxMissAlgoInfo::setEntValProp)
        .constructor<>()
        .constructor<MoxMissInfo::MissID, const char*, const char*, const char*>();
}

ZMK_REGISTER_PACKAGE_CLASS(MoxMissAlgoInfoCOS);

} // namespace ZMK_CORE
