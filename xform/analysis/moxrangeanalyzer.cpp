/*
 * Computes value ranges bottom-up over an expression tree and turns them into integer types sized
 * to fit. computeRange dispatches on the operator; the helpers for sums, products, quotients and
 * conversions call it again on their operands and limit the result with clampRangeToType.
 * getRangeTightenedType sizes an integer type from the bounds, and getRangeTightenedFxpDataType
 * reports it only when it differs from the own type. Where the analysis gives up, it falls back on
 * the type's range or the own type.
 */
#include "xform/analysis/moxrangeanalyzer.h"

#include "base/vekassert.h"
#include "vek_utils/vekcastchain.h"

#include <ondo/const.h>
#include <ondo/expr.h>
#include <ondo/features.h>
#include <ondo/type.h>
#include <ondo/typefactory.h>
#include <ondo/typetools.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace CG {

namespace {

constexpr const char* kAssertPath = "xform/analysis/moxrangeanalyzer";

bool isUsable(const Range& r) {
    return !r.contains_no_value() && r.is_finite();
}

Range typeRangeOf(const Node* node) {
    return getTypeRange(node->type());
}

Range addMinusRange(const Expr* e, bool isAdd) {
    const Range t = typeRangeOf(e);
    if (!isUsable(t)) {
        return t;
    }
    // The operands are clamped into the result type, not into their own.
    const Range a = clampRangeToType(computeRange(e->inData(0)), t, e->overflowMode());
    const Range b = clampRangeToType(computeRange(e->inData(1)), t, e->overflowMode());
    const Range r = isAdd ? Range::r_plus(a, b) : Range::r_minus(a, b);
    // For int8, [100, 120] + [10, 20] gives [110, 140]: with saturation that becomes [110, 127],
    // in the other modes the full [-128, 127].
    return clampRangeToType(r, t, e->overflowMode());
}

Range productQuotientRange(const Expr* e, bool isMultiply) {
    if (!areRealNumericTypes(e->type(), e->inDataType(0), e->inDataType(1))) {
        return typeRangeOf(e);
    }
    // A quotient is followed only for rounding modes that classifyDivisionRounding maps to 0; the
    // rest take the type's range.
    if (!isMultiply &&
        classifyDivisionRounding(static_cast<fxpModeRounding>(e->rndMode()), e->ctx()) != 0) {
        return typeRangeOf(e);
    }
    const Range t = typeRangeOf(e);
    if (!isUsable(t)) {
        return t;
    }
    const Range a = computeRange(e->inData(0));
    const Range b = computeRange(e->inData(1));
    const Range r = isMultiply ? Range::r_times(a, b) : Range::r_divide(a, b);
    return clampRangeToType(r, t, e->overflowMode());
}

Range conversionRange(const Expr* e) {
    const Range t = typeRangeOf(e);
    if (!isUsable(t)) {
        return t;
    }
    return clampRangeToType(computeRange(e->inData(0)), t, e->overflowMode());
}

Range constantRange(const ConstExpr* e) {
    VEK_ASSERT(e->value() != nullptr && e->type()->equals(e->value()->type()),
               "aExpr->type()->equals(aExpr->value()->type())", 183);
    return Range::r_const(e->value());
}

} // namespace

Range computeRange(const Expr* aExpr) {
    if (aExpr == nullptr) {
        return Range::unknown();
    }
    switch (aExpr->op()) {
    case OP::ADD:
        return addMinusRange(aExpr, true);
    case OP::MINUS:
        return addMinusRange(aExpr, false);
    case OP::MULTIPLY:
        return productQuotientRange(aExpr, true);
    case OP::DIVIDE:
        return productQuotientRange(aExpr, false);
    case OP::CAST:
    case OP::STRIP:
        return conversionRange(aExpr);
    case OP::CONST:
        return constantRange(static_cast<const ConstExpr*>(aExpr));
    default:
        // An operator not listed above ends the recursion here with what its type allows.
        return typeRangeOf(aExpr);
    }
}

Range getTypeRange(const Type* type) {
    const boost::optional<FXP::DataType> dataType = TypeTools::optionalFxpDataType(type);
    return dataType && dataType->isTrivialFixpt() ? Range(type) : Range::unknown();
}

Range clampRangeToType(const Range& range, const Range& typeRange, OverflowMode overflow) {
    if (!isUsable(range) || !isUsable(typeRange) || !range.is_integral() ||
        !typeRange.is_integral()) {
        return typeRange;
    }
    // Without saturation a value past the end may come back anywhere in the type, so the range is
    // kept only if it fits whole.
    if (overflow != OVERFLOW_SATURATE) {
        return typeRange.contains(range) ? range : typeRange;
    }
    const Range both = Range::r_intersect(range, typeRange);
    if (isUsable(both)) {
        return both;
    }
    // Saturation pins a range wholly outside the type to the nearer end.
    if (typeRange.lower() > range.upper()) {
        // For int8, [-300, -200] becomes the single value -128 here; in the next test [200, 300]
        // becomes 127.
        return Range(typeRange.lower());
    }
    if (range.lower() > typeRange.upper()) {
        return Range(typeRange.upper());
    }
    return typeRange;
}

std::optional<int> integerBitsForMagnitude(double value) {
    const double magnitude = std::fabs(value);
    // frexp would give 0 bits for zero, but an integer type needs at least one.
    if (magnitude == 0.0) {
        return 1;
    }
    if (!std::isfinite(magnitude) || magnitude < 1.0) {
        return std::nullopt;
    }
    int exponent = 0;
    // frexp gives magnitude = m * 2^exponent with m in [0.5, 1).
    std::frexp(magnitude, &exponent);
    // 127 is 0.992 * 2^7 and gives 7; 128 is 0.5 * 2^8 and gives 8.
    return exponent;
}

bool areRealNumericTypes(const Type* a, const Type* b, const Type* c) {
    for (const Type* t : {a, b, c}) {
        if (!QuasiNumericType::isa(t) || cg_type_is_complex_any(t)) {
            return false;
        }
    }
    return true;
}

Type* getRangeTightenedType(Node* aExpr, std::optional<Range>* outRange) {
    if (outRange != nullptr) {
        outRange->reset();
    }
    if (aExpr == nullptr) {
        return nullptr;
    }
    Type* own = aExpr->type();
    if (!TVFEAT_MoxRangeAnalysis->isOn()) {
        return own;
    }
    const Range r = computeRange(Expr::cast(aExpr));
    // A range equal to the own type's brings no gain and, by the sizing below, would ask for one
    // bit too many on a signed type.
    if (!isUsable(r) || !r.is_integral() || r.equals(Range(own))) {
        return own;
    }
    const std::optional<int> hi = integerBitsForMagnitude(r.upper());
    const std::optional<int> lo = integerBitsForMagnitude(r.lower());
    if (!hi || !lo) {
        return own;
    }
    // A negative lower bound is sized by its magnitude, so [-128, 127] takes
    // 9 bits: safe, and what stored tables were matched against.
    const bool isSigned = r.lower() < 0;
    // [0, 200] takes max(8, 1) = 8 bits unsigned; [-100, 50] takes max(6, 7) + 1 = 8 bits signed.
    const int bits = std::max(*hi, *lo) + (isSigned ? 1 : 0);
    Type* tightened = TypeFactory(own->ctx(), own->scope()).integerType(bits, isSigned);
    if (outRange != nullptr) {
        *outRange = r;
    }
    return tightened;
}

boost::optional<FXP::DataType> getRangeTightenedFxpDataType(Node* aExpr) {
    if (aExpr == nullptr) {
        return boost::none;
    }
    Type* tightened = getRangeTightenedType(aExpr);
    // Comparing pointers works because getRangeTightenedType hands back the own type object itself
    // when it can't tighten.
    if (tightened == aExpr->type()) {
        return boost::none;
    }
    return TypeTools::optionalFxpDataType(tightened);
}

std::optional<std::int64_t> getPointRangeValue(const std::optional<Range>& range) {
    if (!range || !isUsable(*range) || range->lower() != range->upper()) {
        return std::nullopt;
    }
    // Rounding goes toward zero: a point range at 2.7 gives 2 and one at -2.7 gives -2.
    const double value = std::trunc(range->lower());
    // Beyond 64 bits there is no value to hand out.
    if (value < -9.2233720368547758e18 || value >= 9.2233720368547758e18) {
        // -2^63 is still accepted and 2^63 is not: int64 ends one below it, and converting an
        // out-of-range double is undefined behavior.
        return std::nullopt;
    }
    return static_cast<std::int64_t>(value);
}

namespace MoxTest {
Range callComputeRange(const Expr* aExpr) {
    return computeRange(aExpr);
}
} // namespace MoxTest

} // namespace CG
