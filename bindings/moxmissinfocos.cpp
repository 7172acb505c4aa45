#include "bindings/moxmissinfocos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void MoxMissInfoCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder)
        .enumeration(&MoxMissInfo::getMissIDEnum)
        .superclass(qvHeterogeneousMixinClassName)
        .property("ID", &MoxMissInfo::getID, &MoxMissInfo::setID)
        .method("toString", &MoxMissInfo::toString)
        .method("idIndex", &MoxMissInfo::idIndex)
        .constructor<>();
}

ZMK_REGISTER_PACKAGE_CLASS(MoxMissInfoCOS);

} // namespace ZMK_CORE
