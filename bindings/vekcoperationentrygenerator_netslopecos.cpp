#include "bindings/vekcoperationentrygenerator_netslopecos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekCOperationEntryGenerator_NetSlopeCOS::defineMembers(ivra::COSClassBuilder& builder) {
    using Generator = VekCOperationEntryGenerator_NetSlope;
    members(builder)
        .superclass()
        .property("SlopesMustBeTheSame", &Generator::getSlopesMustBeTheSame,
                  &Generator::setSlopesMustBeTheSame, PropertyAttribute::Hidden)
        .property("MustHaveZeroNetBias", &Generator::getMustHaveZeroNetBias,
                  &Generator::setMustHaveZeroNetBias, PropertyAttribute::Hidden)
        .property("RelativeScalingFactorF", &Generator::getRelativeScalingFactorF,
                  &Generator::setRelativeScalingFactorF, PropertyAttribute::Hidden)
        .property("RelativeScalingFactorE", &Generator::getRelativeScalingFactorE,
                  &Generator::setRelativeScalingFactorE, PropertyAttribute::Hidden)
        .property("IsRSF", &Generator::getIsRSF, &Generator::setIsRSF, PropertyAttribute::Hidden)
        // Scripts see the scaling factor under its net-slope names.
        .property("NetSlopeAdjustmentFactor", &Generator::getRelativeScalingFactorF,
                  &Generator::setRelativeScalingFactorF)
        .property("NetFixedExponent", &Generator::getRelativeScalingFactorE,
                  &Generator::setRelativeScalingFactorE)
        .constructor<>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekCOperationEntryGenerator_NetSlopeCOS);

} // namespace ZMK_CORE
