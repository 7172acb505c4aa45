#include <ondo_support/range.h>

#include <ondo/const.h>
#include <ondo/type.h>
#include <ondo/typetools.h>

namespace CG {
namespace {

Range rangeOfType(const Type* type) {
    fxpDataTypeProp properties;
    if (FixptType::tryCreateFxpDtpProp(TypeTools::stripMatrix(type), properties) &&
        properties.mode == FXP_DT_FIXPT) {
        return Range::ofDataType(properties);
    }
    return Range::unknown();
}

} // namespace

// The value ranges of the IR's types and constants: ondo_support knows no IR,
// so the IR library defines these two members.
Range::Range(const Type* type) : Range(rangeOfType(type)) {}

Range Range::r_const(const Const* value) {
    if (value == nullptr) {
        return unknown();
    }
    switch (value->constKind()) {
    case ConstKind::Numeric:
        // A complex number has no place on the real line.
        if (value->imag() != 0.0 || ComplexType::isa(value->type())) {
            return unknown();
        }
        return Range(value->real());
    case ConstKind::Aggregate: {
        // A matrix holds the values of its elements; the fields of a structure
        // have nothing in common.
        if (!MatrixType::isa(value->type())) {
            return unknown();
        }
        Range all = noValue();
        for (const Const* element : value->elements()) {
            all = r_union(all, r_const(element));
        }
        return all;
    }
    default:
        return unknown();
    }
}

} // namespace CG
