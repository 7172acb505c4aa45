#include "vek_utils/vekequivalentmathmodes.h"

#include "base/vekassert.h"
#include "vek_utils/vektools.h"

#include <libnumracore/castoracle.h>
#include <libnumracore/divisionrounding.h>
#include <ondo/fixptconstructionfacade.h>
#include <ondo/type.h>
#include <ondo/typetools.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace CG {
namespace {

constexpr const char* kAssertPath = "facade/corevekfacade";

constexpr std::int32_t kDivide = VekOperatorKey::ZMK_OP_DIV;
constexpr std::int32_t kElementMultiply = VekOperatorKey::ZMK_OP_ELEM_MUL;
constexpr std::int32_t kMultiply = VekOperatorKey::ZMK_OP_MUL;

std::int32_t saturatingSum(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = std::int64_t(a) + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The fixed-point records of the element types, inputs first; false when one
// has none or is not true fixed point.
bool fixedPointRecords(const std::vector<Type*>& inputs, const std::vector<Type*>& outputs,
                       std::vector<fxpDataTypeProp>& records) {
    for (const std::vector<Type*>* list : {&inputs, &outputs}) {
        for (const Type* type : *list) {
            const Type* element = TypeTools::stripMatrix(type);
            fxpDataTypeProp record;
            if (element == nullptr || !FixptType::tryCreateFxpDtpProp(element, record) ||
                record.mode != FXP_DT_FIXPT) {
                return false;
            }
            records.push_back(record);
        }
    }
    return true;
}

void checkBinaryOperation(const std::vector<Type*>& inputs, const std::vector<Type*>& outputs) {
    VEK_ASSERT(inputs.size() == 2, "inputTypes.size()==2");
    VEK_ASSERT(outputs.size() == 1, "outputTypes.size()==1");
}

void widenDivision(const FXPCORE::ClientInterface* client, const fxpDataTypeProp& numerator,
                   const fxpDataTypeProp& denominator, const fxpDataTypeProp& quotient,
                   OverflowMode& overflow, std::vector<fxpModeRounding>& roundings) {
    if (roundings.size() == 1) {
        roundings = FXPCORE::getEquivalentRoundingModesForDivision(client, numerator, denominator,
                                                                   quotient, roundings.front());
    }
    if (overflow == OVERFLOW_SATURATE && !roundings.empty() &&
        !ZMK_CORE::VekTools::divisionMayOverflow(quotient, numerator, denominator,
                                                 roundings.front())) {
        overflow = OVERFLOW_WRAP;
    }
}

void widenMultiplication(const FXPCORE::ClientInterface* client, const fxpDataTypeProp& a,
                         const fxpDataTypeProp& b, const fxpDataTypeProp& product,
                         OverflowMode& overflow, std::vector<fxpModeRounding>& roundings) {
    if (a.bias != 0.0 || b.bias != 0.0 || roundings.empty()) {
        return;
    }
    const FXPCORE::CastOracle oracle(client, fxpProductDataType(a, b), product, roundings.front(),
                                     overflow == OVERFLOW_SATURATE ? FXP_OVERFLOW_SATURATE
                                                                   : FXP_OVERFLOW_WRAP);
    if (roundings.size() == 1) {
        roundings = oracle.getEquivalentRoundingModes();
    }
    // Only a definite "cannot overflow" drops saturation; indeterminate keeps it.
    if (overflow == OVERFLOW_SATURATE && !oracle.CanOverflow()) {
        overflow = OVERFLOW_WRAP;
    }
}

} // namespace

fxpDataTypeProp fxpProductDataType(const fxpDataTypeProp& a, const fxpDataTypeProp& b) {
    fxpDataTypeProp product;
    product.isSigned = a.isSigned || b.isSigned;
    product.wordLength = saturatingSum(a.wordLength, b.wordLength);
    product.slopeAdjustmentFactor = a.slopeAdjustmentFactor * b.slopeAdjustmentFactor;
    product.fixedExponent = saturatingSum(a.fixedExponent, b.fixedExponent);
    product.bias = a.bias * b.bias;
    product.normalizeScaling();
    return product;
}

void getEquivalentMathModes(const CG_Ctx* ctx, VekFacade::Intrinsic key,
                            const std::vector<Type*>& inputTypes,
                            const std::vector<Type*>& outputTypes, OverflowMode& overflow,
                            std::vector<fxpModeRounding>& roundings) {
    if (overflow != OVERFLOW_SATURATE && roundings.size() != 1) {
        return;
    }
    std::vector<fxpDataTypeProp> records;
    if (!fixedPointRecords(inputTypes, outputTypes, records)) {
        return;
    }
    const fxpBlockProperties blockProperties =
        FixptConstructionFacade::initializeFixptBlockProperties(ctx, "cg_MOX");
    const FXPCORE::ClientInterface* client = blockProperties.getFxpCoreClientInterface();
    switch (key.value()) {
    case kDivide:
        checkBinaryOperation(inputTypes, outputTypes);
        widenDivision(client, records[0], records[1], records[2], overflow, roundings);
        return;
    case kMultiply:
    case kElementMultiply:
        checkBinaryOperation(inputTypes, outputTypes);
        if (key.value() == kMultiply &&
            (MatrixType::isa(outputTypes[0]) || MatrixType::isa(inputTypes[0]) ||
             MatrixType::isa(inputTypes[1]))) {
            return;
        }
        widenMultiplication(client, records[0], records[1], records[2], overflow, roundings);
        return;
    default:
        return;
    }
}

void getEquivalentMathModes(const CG_Ctx* ctx, VekFacade::Intrinsic key,
                            const Array<Type*>& inputTypes, const Array<Type*>& outputTypes,
                            OverflowMode& overflow, std::vector<fxpModeRounding>& roundings) {
    getEquivalentMathModes(ctx, key, std::vector<Type*>(inputTypes.begin(), inputTypes.end()),
                           std::vector<Type*>(outputTypes.begin(), outputTypes.end()), overflow,
                           roundings);
}

} // namespace CG
