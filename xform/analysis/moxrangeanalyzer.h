// Value ranges of integer and fixed-point expressions, and the narrowest
// integer type that holds every value an expression can take: what lets a
// replacement entry written for narrower arguments match a wider operation.
// Stateless; the range-tightened type is switched by TVFEAT_MoxRangeAnalysis.
#pragma once

#include <ondo/mathmodes.h>
#include <ondo_support/range.h>

#include <libnumra/fxpdatatype.h>

#include <boost/optional.hpp>

#include <cstdint>
#include <optional>

namespace CG {

class Expr;
class Node;
class Type;

// The values the expression can take; unknown for null.
Range computeRange(const Expr* aExpr);
// The full range of a type of trivially scaled fixed point (integers among
// them), unknown for every other type.
Range getTypeRange(const Type* type);
// The range limited to the type range as the overflow mode makes it.
Range clampRangeToType(const Range& range, const Range& typeRange, OverflowMode overflow);

// The integer type that holds the expression's range when it is narrower than
// the expression's own type (the range is handed out then), else the own
// type; null for null.
Type* getRangeTightenedType(Node* aExpr, std::optional<Range>* outRange = nullptr);
// The fixed-point data type of the range-tightened type when it differs from
// the expression's own type.
boost::optional<FXP::DataType> getRangeTightenedFxpDataType(Node* aExpr);
// The single value of a usable range whose bounds are equal, toward zero.
std::optional<std::int64_t> getPointRangeValue(const std::optional<Range>& range);

// The bits that hold the magnitude: 1 for 0, e for a magnitude in
// [2^(e-1), 2^e); empty below 1 (other than 0) and for infinities and NaN.
std::optional<int> integerBitsForMagnitude(double value);
// All three are real (not complex) quasi-numeric types.
bool areRealNumericTypes(const Type* a, const Type* b, const Type* c);

namespace MoxTest {
// A test entry into the range analysis.
Range callComputeRange(const Expr* aExpr);
} // namespace MoxTest

} // namespace CG
