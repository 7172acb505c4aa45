#include <ondo/typetools.h>

#include <ondo/assert.h>
#include <ondo/ctx.h>
#include <ondo/typefactory.h>

namespace CG {

Type* TypeTools::stripMatrix(const Type* type) {
    if (const MatrixType* matrix = MatrixType::cast(type)) {
        return matrix->base();
    }
    return const_cast<Type*>(type);
}

Type* TypeTools::stripComplex(const Type* type) {
    if (const ComplexType* complex = ComplexType::cast(type)) {
        return complex->base();
    }
    if (const ComplexLowType* low = ComplexLowType::cast(type)) {
        return low->base();
    }
    return const_cast<Type*>(type);
}

Type* TypeTools::stripMatrixAndComplex(const Type* type) {
    return stripComplex(stripMatrix(type));
}

Type* TypeTools::stripPointers(const Type* type) {
    const Type* current = type;
    while (const PointerType* pointer = PointerType::cast(current)) {
        current = pointer->base();
    }
    return const_cast<Type*>(current);
}

Type* TypeTools::innermostBase(const Type* type) {
    const Type* current = type;
    for (;;) {
        if (const MatrixType* m = MatrixType::cast(current)) {
            current = m->base();
        } else if (const PointerType* p = PointerType::cast(current)) {
            current = p->base();
        } else if (ComplexType::isa(current) || ComplexLowType::isa(current)) {
            current = stripComplex(current);
        } else {
            return const_cast<Type*>(current);
        }
    }
}

Type* TypeTools::replaceBase(const Type* type, Type* newBase) {
    if (type == nullptr) {
        return newBase;
    }
    TypeFactory f(type->ctx(), type->scope());
    switch (type->kind()) {
    case TypeKind::StaticMatrix: {
        const MatrixType* m = MatrixType::cast(type);
        return f.customStaticMatrixType(replaceBase(m->base(), newBase), m->dimensions(),
                                        m->isColumnMajor(), type->name(), type->qualifiers());
    }
    case TypeKind::DynamicMatrix: {
        const DynamicMatrixType* m = DynamicMatrixType::cast(type);
        return f.customDynamicMatrixType(replaceBase(m->base(), newBase), m->maxSizes(),
                                         m->dynamicDims(), m->isColumnMajor(), type->name(),
                                         type->qualifiers());
    }
    case TypeKind::Complex:
        return f.customComplexType(replaceBase(ComplexType::cast(type)->base(), newBase),
                                   type->name(), type->qualifiers());
    case TypeKind::ComplexLow:
        return f.withQualifiers(
            f.complexLowType(replaceBase(ComplexLowType::cast(type)->base(), newBase)),
            type->qualifiers());
    case TypeKind::Pointer:
        return f.customPointerType(replaceBase(PointerType::cast(type)->base(), newBase),
                                   type->name(), type->qualifiers());
    default:
        return newBase;
    }
}

boost::optional<FXP::DataType> TypeTools::optionalFxpDataType(const Type* type) {
    fxpDataTypeProp properties;
    if (FixptType::tryCreateFxpDtpProp(stripMatrixAndComplex(type), properties) &&
        (properties.mode == FXP_DT_FIXPT || properties.mode == FXP_DT_SCALED_DOUBLE)) {
        return FXP::DataType(properties);
    }
    return boost::none;
}

int TypeTools::pointerDepth(const Type* type) {
    int depth = 0;
    for (const PointerType* p = PointerType::cast(type); p; p = PointerType::cast(p->base())) {
        ++depth;
    }
    return depth;
}

} // namespace CG

using namespace CG;

bool cg_type_is_complex_any(const Type* type) {
    return ComplexType::isa(type) || ComplexLowType::isa(type);
}

bool cg_type_is_complex_hi(const Type* type) {
    return ComplexType::isa(type);
}

bool cg_type_is_complex_lo(const Type* type) {
    return ComplexLowType::isa(type);
}

Type* cg_type_complex_lower(const Type* type) {
    if (const ComplexType* complex = ComplexType::cast(type)) {
        TypeFactory f(type->ctx(), type->scope());
        Type* low = f.complexLowType(complex->base());
        return f.withQualifiers(low, type->qualifiers());
    }
    return const_cast<Type*>(type);
}

ComplexLowType* cg_type_complex_low_create(CG_Ctx* ctx, Type* base) {
    return TypeFactory(ctx).complexLowType(base);
}

namespace {

template <class Predicate> bool containsType(const Type* type, Predicate test) {
    for (const Type* current = type; current != nullptr;) {
        if (test(current)) {
            return true;
        }
        if (const MatrixType* m = MatrixType::cast(current)) {
            current = m->base();
        } else if (const PointerType* p = PointerType::cast(current)) {
            current = p->base();
        } else if (const ComplexType* c = ComplexType::cast(current)) {
            current = c->base();
        } else if (const StructType* s = StructType::cast(current)) {
            for (int i = 0; i < s->numFields(); ++i) {
                if (containsType(s->field(i).type, test)) {
                    return true;
                }
            }
            return false;
        } else {
            return false;
        }
    }
    return false;
}

} // namespace

bool cg_type_contains_complex_type(const Type* type) {
    return containsType(type, [](const Type* t) { return cg_type_is_complex_any(t); });
}

bool cg_type_contains_matrix_type(const Type* type) {
    return containsType(type, [](const Type* t) { return MatrixType::isa(t); });
}

bool cg_type_contains_fixed_point_type(const Type* type) {
    return containsType(type, [](const Type* t) { return FixptType::isa(t); });
}

bool cg_type_is_char(const Type* type) {
    return CharType::isa(type);
}
bool cg_type_is_pointer(const Type* type) {
    return PointerType::isa(type);
}
bool cg_type_is_void(const Type* type) {
    return VoidType::isa(type);
}

bool cg_type_equals_type_structural(const Type* a, const Type* b) {
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    return a->equals(b, Type::DONT_IGNORE_ENUMS, Type::IGNORE_SCOPES, Type::IGNORE_NAMES,
                     Type::DONT_IGNORE_DIMS, Type::IGNORE_QUALIFIERS, Type::IGNORE_STRUCT_TAGS);
}

Type* cg_type_fixed_point_base(const Type* type) {
    if (const FixptType* fixpt = FixptType::cast(type)) {
        TypeFactory f(type->ctx(), type->scope());
        if (fixpt->isScaledDouble()) {
            return f.doubleType();
        }
        return f.integerType(fixpt->wordLength(), fixpt->isSigned());
    }
    return const_cast<Type*>(type);
}

bool cg_type_fixed_point_isscaleddouble(const Type* type) {
    const FixptType* fixpt = FixptType::cast(type);
    return fixpt != nullptr && fixpt->isScaledDouble();
}

bool cg_type_fixed_point_FloatOrSclDbl(const Type* type) {
    const FixptType* fixpt = FixptType::cast(type);
    return fixpt != nullptr && fixpt->properties().mode != FXP_DT_FIXPT;
}

bool cg_type_try_2_fxpDtpProp(const Type* type, fxpDataTypeProp& out) {
    return FixptType::tryCreateFxpDtpProp(type, out);
}

Type* cg_type_fixed_point_create_from_dtprop(CG_Ctx* ctx, const char* name, Scope* scope,
                                             const fxpDataTypeProp& properties) {
    TypeFactory f(ctx, scope);
    Type* type = f.fixptType(properties);
    return name ? f.withName(type, name) : type;
}
