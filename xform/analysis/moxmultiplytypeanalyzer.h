// The exact product type of a fixed-point multiply that an expression reaches
// through value-preserving casts, with each operand narrowed to its range
// where that holds: what a combined multiply-divide or multiply-shift entry
// must be looked up with. Stateless.
#pragma once

#include <tv_types/fxpdatatypeprop.h>

#include <optional>

namespace CG {

class Expr;
class MultiplyExpr;
class Node;

// One operand of the multiply as the product type uses it.
struct MultiplyOperandInfo {
    // The operand below its value-preserving conversions.
    Expr* source = nullptr;
    std::optional<fxpDataTypeProp> type;
};

// The multiply under the expression whose value the conversions between them
// keep, or null; productType (may be null) receives its ideal product type.
MultiplyExpr* findIdealTypeMultiply(Expr* aExpr, std::optional<fxpDataTypeProp>* productType,
                                    MultiplyOperandInfo* first, MultiplyOperandInfo* second);
// The full-precision product type of the multiply's operands when the
// multiply's own type holds every product value; empty otherwise. The operand
// infos (each may be null) are cleared first and filled once both operand
// types are known.
std::optional<fxpDataTypeProp> computeIdealMultiplyType(Node* multiply, MultiplyOperandInfo* first,
                                                        MultiplyOperandInfo* second);
// The product type of two fixed-point records without bias.
std::optional<fxpDataTypeProp> fxpIdealProductType(const fxpDataTypeProp& a,
                                                   const fxpDataTypeProp& b);

} // namespace CG
