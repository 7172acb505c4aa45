#include "bindings/blockpropertycos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

// The member table comes with the bindings of subsystem 8; for now the class
// only carries the peers of block properties.
void BlockPropertyCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder);
}

ZMK_REGISTER_PACKAGE_CLASS(BlockPropertyCOS);

} // namespace ZMK_CORE
