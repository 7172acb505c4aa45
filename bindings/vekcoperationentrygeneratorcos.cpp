#include "bindings/vekcoperationentrygeneratorcos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekCOperationEntryGeneratorCOS::defineMembers(ivra::COSClassBuilder& builder) {
    using Generator = VekCOperationEntryGenerator;
    members(builder)
        .superclass()
        .property("SlopesMustBeTheSame", &Generator::getSlopesMustBeTheSame,
                  &Generator::setSlopesMustBeTheSame)
        .property("MustHaveZeroNetBias", &Generator::getMustHaveZeroNetBias,
                  &Generator::setMustHaveZeroNetBias)
        .property("RelativeScalingFactorF", &Generator::getRelativeScalingFactorF,
                  &Generator::setRelativeScalingFactorF)
        .property("RelativeScalingFactorE", &Generator::getRelativeScalingFactorE,
                  &Generator::setRelativeScalingFactorE)
        .property("IsRSF", &Generator::getIsRSF, &Generator::setIsRSF)
        .constructor<>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekCOperationEntryGeneratorCOS);

} // namespace ZMK_CORE
