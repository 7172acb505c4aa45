// Questions and rewrites over IR types: stripping matrices, complex numbers
// and pointers, replacing the innermost base, and the fixed-point view.
#pragma once

#include <ondo/type.h>

#include <libnumra/fxpdatatype.h>
#include <tv_types/fxpdatatypeprop.h>

#include <boost/optional.hpp>

namespace CG {

struct TypeTools {
    // The element of a matrix; any other type itself.
    static Type* stripMatrix(const Type* type);
    // The element of a matrix, then the base of a complex number.
    static Type* stripMatrixAndComplex(const Type* type);
    static Type* stripComplex(const Type* type);
    // All pointer levels removed.
    static Type* stripPointers(const Type* type);
    // Matrices, complex numbers and pointers followed to the innermost type.
    static Type* innermostBase(const Type* type);
    // The same structure of matrices, complex numbers and pointers around a
    // new innermost base, made in the type's own scope.
    static Type* replaceBase(const Type* type, Type* newBase);
    // The fixed-point data type of the scalar base (matrix element, complex
    // base): integers, booleans and fixed-point types, scaled doubles
    // included; none for floating-point and every other type.
    static boost::optional<FXP::DataType> optionalFxpDataType(const Type* type);
    // The number of pointer levels.
    static int pointerDepth(const Type* type);
};

} // namespace CG

// The C-style predicates and conversions of the IR library.
bool cg_type_is_complex_any(const CG::Type* type);
bool cg_type_is_complex_hi(const CG::Type* type);
bool cg_type_is_complex_lo(const CG::Type* type);
// The low form of a high complex type (other types unchanged).
CG::Type* cg_type_complex_lower(const CG::Type* type);
CG::ComplexLowType* cg_type_complex_low_create(CG_Ctx* ctx, CG::Type* base);
bool cg_type_contains_complex_type(const CG::Type* type);
bool cg_type_contains_matrix_type(const CG::Type* type);
bool cg_type_contains_fixed_point_type(const CG::Type* type);
bool cg_type_is_char(const CG::Type* type);
bool cg_type_is_pointer(const CG::Type* type);
bool cg_type_is_void(const CG::Type* type);
inline CG::Type* cg_type_plain_type(const CG::Type* type) {
    return type ? type->plainType() : nullptr;
}
// Equal parts, whatever their scopes, names and qualifiers.
bool cg_type_equals_type_structural(const CG::Type* a, const CG::Type* b);
// The stored integer of a fixed-point type; any other type itself.
CG::Type* cg_type_fixed_point_base(const CG::Type* type);
bool cg_type_fixed_point_isscaleddouble(const CG::Type* type);
// A fixed-point type that is floating (double or single mode) or a scaled double.
bool cg_type_fixed_point_FloatOrSclDbl(const CG::Type* type);
// CG::FixptType::tryCreateFxpDtpProp.
bool cg_type_try_2_fxpDtpProp(const CG::Type* type, fxpDataTypeProp& out);
// The type of a fixed-point record (CG::TypeFactory::fixptType) in the scope,
// given the name when there is one.
CG::Type* cg_type_fixed_point_create_from_dtprop(CG_Ctx* ctx, const char* name, CG::Scope* scope,
                                                 const fxpDataTypeProp& properties);
