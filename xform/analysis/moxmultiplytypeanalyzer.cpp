/*
 * Sizes the product of a fixed-point multiply at full precision and accepts it only when the
 * multiply's own result type can hold it. findIdealTypeMultiply goes down through casts to a
 * multiply, has computeIdealMultiplyType work out the type, then goes down again with that type to
 * see that the value survives the conversions. computeIdealMultiplyType narrows operand types by
 * range analysis before fxpIdealProductType combines them.
 */
#include "xform/analysis/moxmultiplytypeanalyzer.h"

#include "vek_utils/moxtypetools.h"
#include "vek_utils/vekcastchain.h"
#include "vek_utils/vekequivalentmathmodes.h"
#include "xform/analysis/moxrangeanalyzer.h"

#include <libnumra/fxpsupersets.h>
#include <ondo/expr.h>

namespace CG {

namespace {

using OptionalDataType = MoxTypeTools::OptionalDataType;

void clear(MultiplyOperandInfo* info) {
    if (info != nullptr) {
        *info = MultiplyOperandInfo();
    }
}

// The operand below the conversions that keep its value, for its own type
// or for its range-tightened type.
Expr* valuePreservingSource(Expr* operand, const OptionalDataType& tight) {
    if (operand == nullptr) {
        return nullptr;
    }
    return tight ? findValuePreservingCastSource(operand, &tight->prop())
                 : findValuePreservingCastSource(operand);
}

} // namespace

std::optional<fxpDataTypeProp> fxpIdealProductType(const fxpDataTypeProp& a,
                                                   const fxpDataTypeProp& b) {
    // With biases, (x + p) * (y + q) brings in x*q and y*p, so the product would no longer be a
    // plain scaled product of the stored integers.
    if (a.mode != FXP_DT_FIXPT || b.mode != FXP_DT_FIXPT || a.bias != 0.0 || b.bias != 0.0) {
        return std::nullopt;
    }
    return fxpProductDataType(a, b);
}

std::optional<fxpDataTypeProp> computeIdealMultiplyType(Node* multiply, MultiplyOperandInfo* first,
                                                        MultiplyOperandInfo* second) {
    clear(first);
    clear(second);
    if (multiply == nullptr) {
        return std::nullopt;
    }
    Expr* operands[2] = {multiply->inData(0), multiply->inData(1)};
    OptionalDataType tight[2];
    // Ranges are taken from the operands as the multiply sees them, before the next loop swaps
    // each for the source below its casts.
    for (int i = 0; i < 2; ++i) {
        tight[i] = getRangeTightenedFxpDataType(operands[i]);
    }
    for (int i = 0; i < 2; ++i) {
        operands[i] = valuePreservingSource(operands[i], tight[i]);
    }
    if (operands[0] == nullptr || operands[1] == nullptr) {
        return std::nullopt;
    }
    const OptionalDataType result = MoxTypeTools::optionalFxpDataType(multiply->type());
    if (!result) {
        return std::nullopt;
    }
    OptionalDataType used[2];
    for (int i = 0; i < 2; ++i) {
        used[i] = MoxTypeTools::optionalFxpDataType(operands[i]->type());
        if (!used[i]) {
            return std::nullopt;
        }
    }
    MultiplyOperandInfo* infos[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        // used[i] is dereferenced right below, so optionalSupersets has to answer false for an
        // empty tight type; the operand then keeps its declared type.
        if (MoxTypeTools::optionalSupersets(used[i], tight[i])) {
            used[i] = tight[i];
        }
        // The infos are written before the product is judged, so a caller can find them filled
        // although the result is empty.
        if (infos[i] != nullptr) {
            infos[i]->source = operands[i];
            infos[i]->type = used[i]->prop();
        }
    }
    const std::optional<fxpDataTypeProp> product =
        fxpIdealProductType(used[0]->prop(), used[1]->prop());
    // Two signed 8-bit integers need 16 bits at full precision: a multiply with a signed 16-bit
    // result passes, one with an 8-bit result is turned down.
    if (!product || !fxpDataTypeSupersetsDataType(result->prop(), *product)) {
        return std::nullopt;
    }
    return product;
}

MultiplyExpr* findIdealTypeMultiply(Expr* aExpr, std::optional<fxpDataTypeProp>* productType,
                                    MultiplyOperandInfo* first, MultiplyOperandInfo* second) {
    MultiplyExpr* multiply = MultiplyExpr::cast(skipCastsAndStripsDown(aExpr));
    if (multiply == nullptr) {
        return nullptr;
    }
    const std::optional<fxpDataTypeProp> product =
        computeIdealMultiplyType(multiply, first, second);
    if (!product) {
        return nullptr;
    }
    // A conversion between the expression and the multiply that changes the
    // product's value leaves nothing to replace.
    if (findValuePreservingCastSource(aExpr, &*product) != multiply) {
        return nullptr;
    }
    if (productType != nullptr) {
        *productType = product;
    }
    return multiply;
}

} // namespace CG
