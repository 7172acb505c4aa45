#include "bindings/vekcoperationentrygenerator_netslopecos.h"

#include "bindings/packageclassregistry.h"

#include <cstdint>

namespace ZMK_CORE {

namespace {
// Scripts see the scaling factor under its net-slope names.
constexpr std::uint32_t kHidden = 0x800;
} // namespace

void VekCOperationEntryGenerator_NetSlopeCOS::defineMembers(ivra::COSClassBuilder& builder) {
    using Generator = VekCOperationEntryGenerator_NetSlope;
    members(builder)
        .superclass()
        .property("SlopesMustBeTheSame", &Generator::getSlopesMustBeTheSame,
                  &Generator::setSlopesMustBeTheSame, kHidden)
        .property("MustHaveZeroNetBias", &Generator::getMustHaveZeroNetBias,
                  &Generator::setMustHaveZeroNetBias, kHidden)
        .property("RelativeScalingFactorF", &Generator::getRelativeScalingFactorF,
                  &Generator::setRelativeScalingFactorF, kHidden)
        .property("RelativeScalingFactorE", &Generator::getRelativeScalingFactorE,
                  &Generator::setRelativeScalingFactorE, kHidden)
        .property("IsRSF", &Generator::getIsRSF, &Generator::setIsRSF, kHidden)
        .property("NetSlopeAdjustmentFactor", &Generator::getRelativeScalingFactorF,
                  &Generator::setRelativeScalingFactorF)
        .property("NetFixedExponent", &Generator::getRelativeScalingFactorE,
                  &Generator::setRelativeScalingFactorE)
        .constructor<>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekCOperationEntryGenerator_NetSlopeCOS);

} // namespace ZMK_CORE
