/*
 * Converts graph types into the separate embedded type model, building a new tree for the result.
 * convert() is the entry for every level: it calls convertKind, which descends into elements,
 * fields and pointees through convert() again, and then applies the qualifiers. A null result
 * means the type has no embedded form, and it spreads to the enclosing type except through a
 * pointer. The public function at the end adds an optional cache, and the caller owns what it
 * returns either way.
 */
#include <ondo/embeddedtypeconversion.h>

#include <ondo/ctx.h>
#include <ondo/type.h>

#include <kadtools/chartype.h>
#include <kadtools/complextype.h>
#include <kadtools/matrixtype.h>
#include <kadtools/numerictype.h>
#include <kadtools/pointertype.h>
#include <kadtools/structtype.h>
#include <kadtools/voidtype.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace CG {

// Orders keys by type address first and then by the two options. The options are part of the key
// because one type converts differently under different settings and needs separate entries.
bool QualifiedCGTypeKeyComparator::operator()(const QualifiedCGTypeKey& a,
                                              const QualifiedCGTypeKey& b) const {
    return std::make_tuple(static_cast<const void*>(a.type), a.ignoreQualifiers, a.storedIntegers) <
           std::make_tuple(static_cast<const void*>(b.type), b.ignoreQualifiers, b.storedIntegers);
}

namespace {

namespace ets = EmbeddedTypeSystem;
using Numeric = ets::NumericType;
using OwnedType = std::unique_ptr<ets::Type>;

// The options are passed down unchanged, so nested types follow the same settings as the outermost
// one.
struct Conversion {
    bool ignoreQualifiers;
    bool storedIntegers;
};

OwnedType convert(const Type* type, const Conversion& how);

OwnedType numeric(Numeric::DataTypeModeEnum mode, bool isSigned, int wordLength,
                  double slopeAdjustment, int fixedExponent, double bias, const char* alias) {
    return std::make_unique<Numeric>(
        mode, isSigned ? Numeric::SIGNEDNESS_SIGNED : Numeric::SIGNEDNESS_UNSIGNED, wordLength,
        slopeAdjustment, fixedExponent, bias, alias);
}

OwnedType fixedPoint(const FixptType* type, const Conversion& how) {
    const fxpDataTypeProp& p = type->properties();
    const bool scaledDouble = type->isScaledDouble();
    // Stored integers keep sign and word length but lose scaling and name: a signed 16-bit type
    // with fixed exponent -8 becomes signed 16-bit with exponent 0. A scaled double is held as a
    // double, so it becomes a plain 64-bit double whatever its word length.
    if (how.storedIntegers) {
        if (scaledDouble) {
            return numeric(Numeric::DTMODE_DOUBLE, true, 64, 1.0, 0, 0.0, nullptr);
        }
        return numeric(Numeric::DTMODE_FIXPT_BINARY_POINT, p.isSigned, p.wordLength, 1.0, 0, 0.0,
                       nullptr);
    }
    Numeric::DataTypeModeEnum mode;
    // Trivial scaling picks a binary-point mode and anything else a slope and bias mode, in the
    // fixed-point or scaled double variant.
    if (p.hasTrivialScaling()) {
        mode = scaledDouble ? Numeric::DTMODE_SCALED_DOUBLE_BINARY_POINT
                            : Numeric::DTMODE_FIXPT_BINARY_POINT;
    } else {
        mode = scaledDouble ? Numeric::DTMODE_SCALED_DOUBLE_SLOPE_BIAS
                            : Numeric::DTMODE_FIXPT_SLOPE_BIAS;
    }
    return numeric(mode, p.isSigned, p.wordLength, p.slopeAdjustmentFactor, p.fixedExponent, p.bias,
                   type->name());
}

std::int64_t embeddedSize(const Size64& size) {
    // Sizes above the signed maximum would turn negative in the cast, so they are reported as
    // unknown, just like sizes that are not known.
    if (!size.isKnown() ||
        size.rawValue() > std::uint64_t(std::numeric_limits<std::int64_t>::max())) {
        return ets::MatrixType::kUnknownDimension;
    }
    return static_cast<std::int64_t>(size.rawValue());
}

OwnedType matrix(const MatrixType* type, const Conversion& how) {
    OwnedType element = convert(type->base(), how);
    if (!element) {
        return nullptr;
    }
    const DynamicMatrixType* dynamic = DynamicMatrixType::cast(type);
    std::vector<std::int64_t> sizes;
    for (int d = 0; d < type->numDims(); ++d) {
        // dynamicDims() may be shorter than the number of dimensions; a dimension without an entry
        // there counts as fixed. An open dimension is written as unknown even if the type records
        // a size for it.
        const bool open = dynamic != nullptr &&
                          static_cast<std::size_t>(d) < dynamic->dynamicDims().size() &&
                          dynamic->dynamicDims()[static_cast<std::size_t>(d)];
        sizes.push_back(open ? ets::MatrixType::kUnknownDimension
                             : embeddedSize(type->dimensions()[static_cast<std::size_t>(d)]));
    }
    return std::make_unique<ets::MatrixType>(element.release(), sizes);
}

OwnedType structure(const StructType* type, const Conversion& how) {
    // The tag is preferred, and the type's name stands in when there is no tag.
    const char* identifier = type->tag() != nullptr ? type->tag() : type->name();
    auto result = std::make_unique<ets::StructType>(identifier);
    for (int i = 0; i < type->numFields(); ++i) {
        const StructField& field = type->field(i);
        OwnedType fieldType = convert(field.type, how);
        if (!fieldType) {
            return nullptr;
        }
        try {
            // The element is passed as a plain pointer while fieldType still owns it. If the call
            // throws, fieldType frees the field; after success it has to let go, or the field
            // would be deleted twice.
            result->addElement(field.name, fieldType.get());
        } catch (const std::invalid_argument&) {
            return nullptr; // two fields of one name have no embedded form
        }
        fieldType.release(); // the element owns it now
    }
    return result;
}

// Settings about stored integers matter for fixed-point types; plain integers already have a slope
// of 1 and no bias.
OwnedType convertKind(const Type* type, const Conversion& how) {
    switch (type->kind()) {
    case TypeKind::Void:
        return std::make_unique<ets::VoidType>();
    case TypeKind::Boolean:
        return numeric(Numeric::DTMODE_BOOLEAN, false, 1, 1.0, 0, 0.0, type->name());
    case TypeKind::Char:
        return std::make_unique<ets::CharType>(CDatatypeInfo(type->ctx()).bitsPerChar(),
                                               Numeric::SIGNEDNESS_SIGNED);
    case TypeKind::Integer: {
        const IntegerType* integer = IntegerType::cast(type);
        return numeric(Numeric::DTMODE_FIXPT_BINARY_POINT, integer->isSigned(), integer->bits(),
                       1.0, 0, 0.0, type->name());
    }
    case TypeKind::Double:
        return numeric(Numeric::DTMODE_DOUBLE, true, 64, 1.0, 0, 0.0, type->name());
    case TypeKind::Single:
        return numeric(Numeric::DTMODE_SINGLE, true, 32, 1.0, 0, 0.0, type->name());
    case TypeKind::Fixpt:
        return fixedPoint(FixptType::cast(type), how);
    case TypeKind::Complex:
    case TypeKind::ComplexLow: {
        const Type* base = ComplexType::isa(type) ? ComplexType::cast(type)->base()
                                                  : ComplexLowType::cast(type)->base();
        OwnedType converted = convert(base, how);
        if (!converted) {
            return nullptr;
        }
        return std::make_unique<ets::ComplexType>(converted.release());
    }
    case TypeKind::Pointer: {
        OwnedType pointee = convert(PointerType::cast(type)->base(), how);
        // A pointer survives a pointee without an embedded form: a pointer to a function becomes a
        // pointer to void. Matrices, structures and complex types fail as a whole in the same
        // case.
        if (!pointee) {
            pointee = std::make_unique<ets::VoidType>();
        }
        return std::make_unique<ets::PointerType>(pointee.release());
    }
    case TypeKind::StaticMatrix:
    case TypeKind::DynamicMatrix:
        return matrix(MatrixType::cast(type), how);
    case TypeKind::Struct:
        return structure(StructType::cast(type), how);
    case TypeKind::Unknown:
    case TypeKind::String:
    case TypeKind::Function:
        return nullptr;
    }
    // Reached for a kind value outside the enumeration.
    return nullptr;
}

// Since nested types pass through here too, qualifiers are set level by level: for a pointer to a
// read-only integer, the integer is marked and the pointer is not.
OwnedType convert(const Type* type, const Conversion& how) {
    if (type == nullptr) {
        return nullptr;
    }
    OwnedType result;
    try {
        result = convertKind(type, how);
    } catch (const std::invalid_argument&) {
        // A record the embedded model rejects (such as a negative slope).
        return nullptr;
    }
    if (result && !how.ignoreQualifiers) {
        result->setReadOnly(type->isReadOnly());
        result->setVolatile(type->isVolatile());
    }
    return result;
}

} // namespace
} // namespace CG

// With a map, the map keeps the converted type and the caller gets a clone, so deleting the result
// leaves the cached one intact. Without a map the conversion itself is handed over.
EmbeddedTypeSystem::Type* create_embedded_type_from_cg_type(const CG::Type* type,
                                                            CG::EmbeddedTypeConversionMap* map,
                                                            bool ignoreQualifiers,
                                                            bool storedIntegers) {
    const CG::Conversion how{ignoreQualifiers, storedIntegers};
    if (map == nullptr) {
        return CG::convert(type, how).release();
    }
    const CG::QualifiedCGTypeKey key{type, ignoreQualifiers, storedIntegers};
    if (EmbeddedTypeSystem::Type* const* known = map->find(key)) {
        return *known != nullptr ? (*known)->clone() : nullptr;
    }
    CG::OwnedType converted = CG::convert(type, how);
    // A failure is not stored, so the same type is tried again on the next call.
    if (!converted) {
        return nullptr;
    }
    // Cloned before the original is released into the map, while converted still owns it.
    EmbeddedTypeSystem::Type* copy = converted->clone();
    map->set(key, converted.release());
    return copy;
}
