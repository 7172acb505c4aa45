#include "vek_utils/vektools.h"

#include "base/vekarg.h"
#include "base/vekassert.h"
#include "c/vekblockentry.h"
#include "vek_utils/veksymbolicsizecopyvisitor.h"

#include <kadtools/compositetype.h>
#include <kadtools/matrixtype.h>
#include <kadtools/numerictype.h>
#include <kadtools/pointertype.h>
#include <kadtools/structtype.h>
#include <kadtools/voidtype.h>
#include <libnumra/fxpdatatype.h>
#include <ondo/ctx.h>
#include <ondo/typefactory.h>
#include <ondo/typetools.h>

#include <cstring>
#include <memory>
#include <vector>

namespace ZMK_CORE {
namespace {

namespace ets = EmbeddedTypeSystem;

constexpr const char* kAssertPath = "vek_utils/vektools";

struct ConversionFlags {
    bool unsizedInt;
    bool unsizedLong;
    bool unsizedLongLong;
    bool ignoreQualifiers;
    bool lower;
};

CG::Type* convert(CG_Ctx* ctx, const ets::Type* type, const ConversionFlags& flags,
                  CG::Scope* scope);

// An integer of the given width and signedness; unspecified signedness has no
// IR form.
CG::Type* integerOfSignedness(CG::TypeFactory& types, int bits, int signedness) {
    if (signedness == ets::NumericType::SIGNEDNESS_UNSPECIFIED) {
        return types.unknownType();
    }
    return types.integerType(bits, signedness == ets::NumericType::SIGNEDNESS_SIGNED);
}

CG::Type* integerLike(CG_Ctx* ctx, CG::TypeFactory& types, const ets::NumericType& numeric,
                      const ConversionFlags& flags) {
    const CG::CDatatypeInfo target(ctx);
    const int signedness = numeric.getSignedness();
    if (flags.unsizedInt) {
        return integerOfSignedness(types, target.bitsPerInt(), signedness);
    }
    if (flags.unsizedLong) {
        return integerOfSignedness(types, target.bitsPerLong(), signedness);
    }
    if (flags.unsizedLongLong) {
        return integerOfSignedness(types, target.bitsPerLongLong(), signedness);
    }
    switch (numeric.getWordLength()) {
    case 8:
    case 16:
    case 32:
    case 64:
        return integerOfSignedness(types, numeric.getWordLength(), signedness);
    default:
        return types.unknownType();
    }
}

CG::Type* fromNumeric(CG_Ctx* ctx, CG::TypeFactory& types, const ets::NumericType& numeric,
                      const ConversionFlags& flags) {
    CG::Type* result = nullptr;
    switch (numeric.getDataType()) {
    case ets::NumericType::DATATYPE_DOUBLE:
        result = types.doubleType();
        break;
    case ets::NumericType::DATATYPE_SINGLE:
        result = types.singleType();
        break;
    case ets::NumericType::DATATYPE_BOOLEAN:
        result = types.booleanType();
        break;
    case ets::NumericType::DATATYPE_FIXED_POINT: {
        const bool scaled = numeric.getScaling() == ets::NumericType::SCALING_BINARY_POINT ||
                            numeric.getScaling() == ets::NumericType::SCALING_SLOPE_BIAS;
        if (scaled && numeric.getSlope() == 1.0 && numeric.getBias() == 0.0) {
            result = integerLike(ctx, types, numeric, flags);
        } else if (numeric.isUnspecifiedSign()) {
            result = types.unknownType();
        } else {
            const FXP::DataType dataType = FXP::DataType::fixptT(
                numeric.isSigned(), numeric.getWordLength(), numeric.getSlopeAdjustment(),
                numeric.getFixedExponent(), numeric.getBias());
            result = types.fixptType(dataType.prop());
            if (flags.lower) {
                result = types.containerType(result);
            }
        }
        break;
    }
    default:
        // Scaled doubles and whatever else: no IR form.
        result = types.unknownType();
        break;
    }
    if (std::strcmp(numeric.getIsAliasString(), "ptrdiff_t") == 0) {
        result = types.withName(types.integerType(64, true), ctx->cgString("ptrdiff_t"));
    }
    return result;
}

CG::Type* fromComplex(CG_Ctx* ctx, CG::TypeFactory& types, const ets::CompositeType& complex,
                      const ConversionFlags& flags, CG::Scope* scope) {
    CG::Type* base = convert(ctx, complex.getBaseType(), flags, scope);
    if (base == nullptr) {
        return types.unknownType(); // a complex number of nothing
    }
    CG::Type* cgT = types.complexType(base);
    if (flags.lower) {
        VEK_ASSERT(cg_type_is_complex_hi(cgT), "cg_type_is_complex_hi(cgT)");
        cgT = cg_type_complex_lower(cgT);
        VEK_ASSERT(cg_type_is_complex_lo(cgT), "cg_type_is_complex_lo(cgT)");
    }
    return cgT;
}

CG::Type* fromMatrix(CG_Ctx* ctx, CG::TypeFactory& types, const ets::MatrixType& matrix,
                     const ConversionFlags& flags, CG::Scope* scope) {
    CG::Type* element = convert(ctx, matrix.getBaseType(), flags, scope);
    if (element == nullptr) {
        return types.unknownType(); // a matrix of nothing
    }
    std::vector<CG::Size64> sizes;
    for (int d = 0; d < matrix.getNumDimensions(); ++d) {
        // An unknown embedded size (-1) is the IR's unknown size: all bits set.
        sizes.push_back(CG::Size64(static_cast<std::uint64_t>(matrix.getDimension(d))));
    }
    if (!flags.lower) {
        return types.staticMatrixType(element, sizes);
    }
    std::uint64_t count = 1;
    for (const CG::Size64& size : sizes) {
        count *= size.value(); // an unknown size is the IR's broken invariant
    }
    if (count == 1) {
        return element;
    }
    return types.staticMatrixType(element, {CG::Size64(count)});
}

CG::Type* fromStructure(CG_Ctx* ctx, CG::TypeFactory& types, const ets::StructType& structure,
                        const ConversionFlags& flags, CG::Scope* scope) {
    std::vector<CG::StructField> fields;
    for (int i = 0; i < structure.getNumElements(); ++i) {
        const ets::StructElement* element = structure.getElementAt(i);
        CG::StructField field;
        field.name = ctx->cgString(element->getName());
        field.type = convert(ctx, element->getType(), flags, scope);
        if (field.type == nullptr) {
            field.type = types.unknownType();
        }
        field.offset = -1;
        field.attribute = -1;
        fields.push_back(field);
    }
    const char* name =
        structure.getIdentifier()[0] != '\0' ? ctx->cgString(structure.getIdentifier()) : nullptr;
    CG::StructType* result = types.structType(name, name, fields, true);
    result->setIsImported(true);
    return result;
}

CG::Type* convert(CG_Ctx* ctx, const ets::Type* type, const ConversionFlags& flags,
                  CG::Scope* scope) {
    if (type == nullptr) {
        return nullptr;
    }
    CG::TypeFactory types(ctx, scope);
    CG::Type* result = nullptr;
    if (type->isNumeric()) {
        result = fromNumeric(ctx, types, static_cast<const ets::NumericType&>(*type), flags);
    } else if (type->isPointer()) {
        CG::Type* base =
            convert(ctx, static_cast<const ets::CompositeType*>(type)->getBaseType(), flags, scope);
        result = types.pointerType(base != nullptr ? base : types.voidType());
    } else if (type->isVoid()) {
        result = types.voidType();
    } else if (type->isComplex()) {
        result =
            fromComplex(ctx, types, static_cast<const ets::CompositeType&>(*type), flags, scope);
    } else if (type->isMatrix()) {
        result = fromMatrix(ctx, types, static_cast<const ets::MatrixType&>(*type), flags, scope);
    } else if (type->isStructure()) {
        result =
            fromStructure(ctx, types, static_cast<const ets::StructType&>(*type), flags, scope);
    } else if (type->isChar()) {
        // The embedded model has no opaque types, so the opaque case of the
        // conversion (an unknown type with its name) cannot arise.
        result = types.charType();
    } else {
        result = types.unknownType();
    }
    if (!flags.ignoreQualifiers) {
        if (type->isReadOnly()) {
            result = result->makeReadOnly();
        }
        if (type->isVolatile()) {
            result = result->makeVolatile();
        }
    }
    return result;
}

using OwnedType = std::unique_ptr<ets::Type>;

// The pointer type an argument passed by pointer is passed as, or null when
// that needs a type the argument does not have.
OwnedType passedPointerType(const VekArg& a) {
    if (a.isPassByVoidPointer()) {
        return std::make_unique<ets::PointerType>(new ets::VoidType());
    }
    const ets::Type* type = a.getType();
    if (type == nullptr) {
        return nullptr;
    }
    const ets::Type* pointee = type;
    if (a.isPassByBasePointer() && (type->isComplex() || type->isMatrix())) {
        pointee = static_cast<const ets::CompositeType*>(type)->getBaseType();
    }
    if (pointee == nullptr) {
        return nullptr;
    }
    return std::make_unique<ets::PointerType>(pointee->clone());
}

std::vector<CG::Size64> copySizes(const std::vector<CG::Size64>& sizes, CG_Ctx* ctx) {
    CG::VekSymbolicSizeCopyVisitor copier(ctx);
    std::vector<CG::Size64> copies;
    for (const CG::Size64& size : sizes) {
        copier.visit(size);
        copies.push_back(copier.getCopy());
    }
    return copies;
}

} // namespace

CG::Type* VekTools::cgTypeFromEmbeddedType(CG_Ctx* ctx, const EmbeddedTypeSystem::Type* type,
                                           bool unsizedInt, bool unsizedLong, bool unsizedLongLong,
                                           bool ignoreQualifiers, CG::Scope* scope, bool lower) {
    return convert(ctx, type, {unsizedInt, unsizedLong, unsizedLongLong, ignoreQualifiers, lower},
                   scope);
}

CG::Type* VekTools::createCGTypeForArg(CG_Ctx* ctx, const VekArg* a, bool byValue,
                                       bool ignoreQualifiers, CG::Scope* scope, bool lower) {
    VEK_ASSERT(a != nullptr, "a!=0");
    const Argument::TypeMode mode = a->getBaseTypeMode();
    const ConversionFlags flags{
        Argument::isUnsizedIntOrSizeT(mode), mode == Argument::ZMK_TYPEMODE_UNSIZED_LONG,
        mode == Argument::ZMK_TYPEMODE_UNSIZED_LONGLONG, ignoreQualifiers, lower};
    if (!byValue && a->isPassByPointer() && !a->isPointer()) {
        OwnedType passedAs = passedPointerType(*a);
        return convert(ctx, passedAs.get(), flags, scope);
    }
    return convert(ctx, a->getType(), flags, scope);
}

CG::Type* VekTools::copyTypeToContext(const CG::Type* type, CG_Ctx* ctx, CG::Scope* scope) {
    if (type == nullptr) {
        return nullptr;
    }
    if (type->ctx() == ctx && type->scope() == scope) {
        return const_cast<CG::Type*>(type);
    }
    CG::TypeFactory types(ctx, scope);
    const CG::TypeQualifiers quals = type->qualifiers();
    if (const CG::StaticMatrixType* matrix = CG::StaticMatrixType::cast(type)) {
        return types.customStaticMatrixType(copyTypeToContext(matrix->base(), ctx, scope),
                                            copySizes(matrix->dimensions(), ctx),
                                            matrix->isColumnMajor(), type->name(), quals);
    }
    if (const CG::ComplexType* complex = CG::ComplexType::cast(type)) {
        return types.customComplexType(copyTypeToContext(complex->base(), ctx, scope), type->name(),
                                       quals);
    }
    if (const CG::ComplexLowType* low = CG::ComplexLowType::cast(type)) {
        // The low form is a structure to the IR, but its fields are implied by
        // its base: copy it as a complex number, not as a plain structure.
        CG::Type* copied = types.complexLowType(copyTypeToContext(low->base(), ctx, scope));
        return copied->copy(ctx, scope, type->name(), quals);
    }
    if (const CG::PointerType* pointer = CG::PointerType::cast(type)) {
        return types.customPointerType(copyTypeToContext(pointer->base(), ctx, scope), type->name(),
                                       quals);
    }
    if (const CG::StructType* structure = CG::StructType::cast(type)) {
        std::vector<CG::StructField> fields;
        for (int i = 0; i < structure->numFields(); ++i) {
            const CG::StructField& original = structure->field(i);
            CG::StructField field;
            field.name = original.name;
            field.type = copyTypeToContext(original.type, ctx, scope);
            field.offset = original.offset;
            field.attribute = -1;
            fields.push_back(field);
        }
        return types.customStructType(structure->tag(), type->name(), fields, quals,
                                      structure->isImported());
    }
    if (const CG::DynamicMatrixType* matrix = CG::DynamicMatrixType::cast(type)) {
        return types.customDynamicMatrixType(
            copyTypeToContext(matrix->base(), ctx, scope), copySizes(matrix->maxSizes(), ctx),
            matrix->dynamicDims(), matrix->isColumnMajor(), type->name(), quals);
    }
    return type->copy(ctx, scope, type->name(), quals);
}

CG::Type* VekTools::implementationTypeOf(const CG::Type* type, CG_Ctx* ctx) {
    if (type == nullptr) {
        return nullptr;
    }
    CG::TypeFactory types(ctx, type->scope());
    if (const CG::MatrixType* matrix = CG::MatrixType::cast(type)) {
        CG::Type* element = implementationTypeOf(matrix->base(), ctx);
        const std::uint64_t count = matrix->numElements();
        if (count > 1) {
            return types.staticMatrixType(element, {CG::Size64(count)});
        }
        return element;
    }
    if (const CG::ComplexType* complex = CG::ComplexType::cast(type)) {
        CG::Type* base = implementationTypeOf(complex->base(), ctx);
        const CG::Type* withBase =
            base != complex->base() ? CG::TypeTools::replaceBase(type, base) : type;
        return cg_type_complex_lower(withBase);
    }
    if (cg_type_contains_fixed_point_type(type)) {
        return types.containerType(type);
    }
    return const_cast<CG::Type*>(type);
}

namespace {

// Installed when the library loads: block entries report the IR types of
// their implementations' arguments through it.
const bool kBlockArgTypesInstalled = [] {
    VekBlockEntry::setArgTypeBuilder([](CG_Ctx* ctx, const VekArg* argument) {
        return VekTools::createCGTypeForArg(ctx, argument, false, false, nullptr, false);
    });
    return true;
}();

} // namespace

} // namespace ZMK_CORE
