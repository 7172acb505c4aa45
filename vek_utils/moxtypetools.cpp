#include "vek_utils/moxtypetools.h"

#include "base/vekassert.h"
#include "vek_utils/vektools.h"

#include <libnumra/fxpsupersets.h>
#include <ondo/ctx.h>
#include <ondo/typetools.h>

namespace CG {

namespace {
constexpr const char* kAssertPath = "vek_utils/moxtypetools";
} // namespace

MoxTypeTools::OptionalDataType MoxTypeTools::optionalFxpDataType(const Type* type) {
    return TypeTools::optionalFxpDataType(type);
}

bool MoxTypeTools::getFxpDataType(const Type* type, OptionalDataType& out) {
    out = optionalFxpDataType(type);
    return out.has_value();
}

bool MoxTypeTools::getFxpDataTypes(const Type* a, OptionalDataType& outA, const Type* b,
                                   OptionalDataType& outB) {
    return getFxpDataType(a, outA) && getFxpDataType(b, outB);
}

bool MoxTypeTools::hasSameScaling(const FXP::DataType& a, const FXP::DataType& b) {
    return hasSameScaling(a.prop(), b.prop());
}

bool MoxTypeTools::hasSameScaling(const fxpDataTypeProp& a, const fxpDataTypeProp& b) {
    return a.slopeAdjustmentFactor == b.slopeAdjustmentFactor &&
           a.fixedExponent == b.fixedExponent && a.bias == b.bias;
}

bool MoxTypeTools::hasSameScalingAndSupersets(const FXP::DataType& a, const FXP::DataType& b) {
    return hasSameScalingAndSupersets(a.prop(), b.prop());
}

bool MoxTypeTools::hasSameScalingAndSupersets(const fxpDataTypeProp& a, const fxpDataTypeProp& b) {
    return a.fixedExponent == b.fixedExponent &&
           a.slopeAdjustmentFactor == b.slopeAdjustmentFactor && a.bias == b.bias &&
           fxpDataTypeSupersetsDataType(a, b);
}

bool MoxTypeTools::typesHaveSameScaling(const Type* a, const Type* b) {
    OptionalDataType dataA, dataB;
    return getFxpDataTypes(a, dataA, b, dataB) && hasSameScaling(*dataA, *dataB);
}

bool MoxTypeTools::optionalSupersets(const OptionalDataType& a, const OptionalDataType& b) {
    return a && b && fxpDataTypeSupersetsDataType(a->prop(), b->prop());
}

fxpDataTypeProp MoxTypeTools::withContainerWordLength(const fxpDataTypeProp& properties,
                                                      const CG_Ctx* aCtx) {
    VEK_ASSERT(aCtx != nullptr, "aCtx!=nullptr");
    const int container = getCurrentTargetContainerWordLength(aCtx, properties.wordLength,
                                                              TARGET_CONTAINER_ANY_INTEGER);
    fxpDataTypeProp widened = properties;
    widened.setWordLength(container);
    return widened;
}

Type* MoxTypeTools::numericBaseType(const Type* type) {
    return ZMK_CORE::VekTools::numericBaseType(type);
}

Type* MoxTypeTools::numericBaseTypeOfExpr(const Node* node) {
    return ZMK_CORE::VekTools::numericBaseTypeOfExpr(node);
}

Type* MoxTypeTools::baseTypeByMode(const Type* type, int mode) {
    return ZMK_CORE::VekTools::baseTypeByMode(type, mode);
}

} // namespace CG
