// The widening of a fixed-point multiplication's or division's math modes to
// everything equivalent for its operand types, so that table entries written
// for any equivalent rounding mode, or without saturation where overflow
// cannot happen, match the query.
#pragma once

#include <ondo/array.h>
#include <ondo/mathmodes.h>
#include <ondo/vekfacade.h>
#include <tv_types/fxpdatatypeprop.h>
#include <tv_types/fxpmodes.h>

#include <vector>

struct CG_Ctx;

namespace CG {

class Type;

// The full-precision product type: signed when either is, word lengths and
// fixed exponents added, slope adjustments and biases multiplied, the scaling
// normalised. Sums beyond 32 bits saturate.
fxpDataTypeProp fxpProductDataType(const fxpDataTypeProp& a, const fxpDataTypeProp& b);

// For a division (ZMK_OP_DIV) or multiplication (ZMK_OP_MUL, ZMK_OP_ELEM_MUL)
// of fixed-point types: a single rounding mode becomes the list of modes that
// give the same results, and saturation is dropped when the operation cannot
// overflow. Nothing changes for other keys, for other types, unless the
// overflow mode saturates or the list holds exactly one mode, for biased
// factors, for ZMK_OP_MUL with a matrix operand, and (saturation being the
// safe answer) for an empty list. The facade's getEquivMathModes.
void getEquivalentMathModes(const CG_Ctx* ctx, VekFacade::Intrinsic key,
                            const std::vector<Type*>& inputTypes,
                            const std::vector<Type*>& outputTypes, OverflowMode& overflow,
                            std::vector<fxpModeRounding>& roundings);
// The same over the IR's pool arrays of types.
void getEquivalentMathModes(const CG_Ctx* ctx, VekFacade::Intrinsic key,
                            const Array<Type*>& inputTypes, const Array<Type*>& outputTypes,
                            OverflowMode& overflow, std::vector<fxpModeRounding>& roundings);

} // namespace CG
