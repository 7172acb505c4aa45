#include "bindings/vekcoperationentrygenerator_rangecos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekCOperationEntryGenerator_RangeCOS::defineMembers(ivra::COSClassBuilder& builder) {
    using Generator = VekCOperationEntryGenerator_Range;
    members(builder)
        .superclass()
        .property("MaxValue", &Generator::getMaxGenerator_Range, &Generator::setMaxGenerator_Range)
        .property("MinValue", &Generator::getMinGenerator_Range, &Generator::setMinGenerator_Range)
        .constructor<>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekCOperationEntryGenerator_RangeCOS);

} // namespace ZMK_CORE
