// IR types. Every type belongs to a context and a scope (null: the context's
// own types) and is made by a TypeFactory, which interns it: one description
// in one scope is one object. Kinds are told apart with isa and cast.
#pragma once

#include <ondo/cgobj.h>
#include <ondo/size64.h>

#include <tv_types/fxpdatatypeprop.h>

#include <string>
#include <vector>

struct CG_Ctx;

namespace CG {

class Scope;
class TypeFactory;

enum class TypeKind : int {
    Unknown,
    Void,
    Boolean,
    Char,
    Integer,
    Double,
    Single,
    Fixpt,
    String,
    Complex,
    ComplexLow,
    Pointer,
    StaticMatrix,
    DynamicMatrix,
    Struct,
    Function
};

struct TypeQualifiers {
    bool readOnly = false;
    bool isVolatile = false;

    friend bool operator==(TypeQualifiers a, TypeQualifiers b) {
        return a.readOnly == b.readOnly && a.isVolatile == b.isVolatile;
    }
    friend bool operator!=(TypeQualifiers a, TypeQualifiers b) { return !(a == b); }
};

class Type : public CG_Obj {
public:
    // Comparison options of equals, by position: 0 compares, 1 ignores.
    static constexpr int DONT_IGNORE_ENUMS = 0, IGNORE_ENUMS = 1;
    static constexpr int DONT_IGNORE_SCOPES = 0, IGNORE_SCOPES = 1;
    static constexpr int DONT_IGNORE_NAMES = 0, IGNORE_NAMES = 1;
    static constexpr int DONT_IGNORE_DIMS = 0, IGNORE_DIMS = 1;
    static constexpr int DONT_IGNORE_QUALIFIERS = 0, IGNORE_QUALIFIERS = 1;
    static constexpr int DONT_IGNORE_STRUCT_TAGS = 0, IGNORE_STRUCT_TAGS = 1;

    TypeKind kind() const { return m_kind; }
    // The kind's class name ("IntegerType", ...).
    const char* className() const;
    CG_Ctx* ctx() const { return m_ctx; }
    Scope* scope() const { return m_scope; }
    // The type's own name (a typedef such as "ptrdiff_t"), or null.
    const char* name() const { return m_name; }
    TypeQualifiers qualifiers() const { return m_qualifiers; }
    bool isReadOnly() const { return m_qualifiers.readOnly; }
    bool isVolatile() const { return m_qualifiers.isVolatile; }

    // Structural comparison. Enumerations: the IR has no enumeration types, so
    // the first option changes nothing. Scopes: with 0 both types must belong
    // to the same context and scope. Names: the types' own names. Dimensions:
    // the sizes of matrices. Qualifiers: read-only and volatile, at every
    // level. Structure tags: the tag and name of structures (fields are always
    // compared).
    bool equals(const Type* other, int enums = 0, int scopes = 0, int names = 0, int dims = 0,
                int qualifiers = 0, int structTags = 0) const;

    // The same type without qualifiers (its name kept). An unqualified type is
    // its own plain type; a qualified one keeps the answer (types live as long
    // as their context).
    Type* plainType() const {
        if (m_ctx != nullptr && m_qualifiers == TypeQualifiers()) {
            return const_cast<Type*>(this);
        }
        return m_plainType != nullptr ? m_plainType : findPlainType();
    }
    Type* makeReadOnly() const;
    Type* makeVolatile() const;
    // The same description made in another context and scope, with the given
    // name and qualifiers.
    Type* copy(CG_Ctx* ctx, Scope* scope, const char* name, TypeQualifiers quals) const;

    // Scalar numbers: integers, fixed point, floating point, boolean.
    bool isQuasiNumeric() const;
    bool isFloatingPoint() const {
        return m_kind == TypeKind::Double || m_kind == TypeKind::Single;
    }

    // The C-like text the printer writes ("int16_T", "real_T*", "real_T[2][3]").
    std::string toString() const;

protected:
    explicit Type(TypeKind kind) : CG_Obj(CG_TYPE), m_kind(kind) {}

private:
    friend class TypeFactory;
    friend class TypeTable;

    Type* findPlainType() const;

    TypeKind m_kind;
    CG_Ctx* m_ctx = nullptr;
    Scope* m_scope = nullptr;
    const char* m_name = nullptr;
    TypeQualifiers m_qualifiers;
    mutable Type* m_plainType = nullptr;
};

#define ONDO_TYPE_KIND(Class, Kind)                                                                \
    static bool isa(const Type* t) {                                                               \
        return t != nullptr && t->kind() == TypeKind::Kind;                                        \
    }                                                                                              \
    static Class* cast(const Type* t) {                                                            \
        return isa(t) ? static_cast<Class*>(const_cast<Type*>(t)) : nullptr;                       \
    }

class UnknownType : public Type {
public:
    ONDO_TYPE_KIND(UnknownType, Unknown)
    UnknownType() : Type(TypeKind::Unknown) {}
};

class VoidType : public Type {
public:
    ONDO_TYPE_KIND(VoidType, Void)
    VoidType() : Type(TypeKind::Void) {}
};

class BooleanType : public Type {
public:
    ONDO_TYPE_KIND(BooleanType, Boolean)
    BooleanType() : Type(TypeKind::Boolean) {}
};

class CharType : public Type {
public:
    ONDO_TYPE_KIND(CharType, Char)
    CharType() : Type(TypeKind::Char) {}
};

class DoubleType : public Type {
public:
    ONDO_TYPE_KIND(DoubleType, Double)
    DoubleType() : Type(TypeKind::Double) {}
};

class SingleType : public Type {
public:
    ONDO_TYPE_KIND(SingleType, Single)
    SingleType() : Type(TypeKind::Single) {}
};

class StringType : public Type {
public:
    ONDO_TYPE_KIND(StringType, String)
    StringType() : Type(TypeKind::String) {}
};

class IntegerType : public Type {
public:
    ONDO_TYPE_KIND(IntegerType, Integer)
    IntegerType(int bits, bool isSigned)
        : Type(TypeKind::Integer), m_bits(bits), m_isSigned(isSigned) {}
    int bits() const { return m_bits; }
    bool isSigned() const { return m_isSigned; }

private:
    int m_bits;
    bool m_isSigned;
};

// A fixed-point type whose scaling is not that of an integer (the factory
// gives integer types for trivial scaling), described by the fixed-point
// library's record: mode FXP_DT_FIXPT computes on stored integers, mode
// FXP_DT_SCALED_DOUBLE keeps the scaling but computes in double. The factory
// stores the record with its scaling normalised, so equal value sets give
// equal records.
class FixptType : public Type {
public:
    ONDO_TYPE_KIND(FixptType, Fixpt)
    explicit FixptType(const fxpDataTypeProp& properties)
        : Type(TypeKind::Fixpt), m_properties(properties) {}
    const fxpDataTypeProp& properties() const { return m_properties; }
    bool isScaledDouble() const { return m_properties.mode == FXP_DT_SCALED_DOUBLE; }
    bool isSigned() const { return m_properties.isSigned; }
    int wordLength() const { return m_properties.wordLength; }

    // The fixed-point record of a scalar type (not through matrices): an
    // integer as a fixed-point integer, boolean as an unsigned 1-bit integer,
    // a fixed-point type as its own record, double and single as records of
    // their floating modes (callers that need fixed point test the mode).
    // False, with `out` unchanged, for every other type.
    static bool tryCreateFxpDtpProp(const Type* type, fxpDataTypeProp& out);

private:
    fxpDataTypeProp m_properties;
};

// The high form of a complex number.
class ComplexType : public Type {
public:
    ONDO_TYPE_KIND(ComplexType, Complex)
    explicit ComplexType(Type* base) : Type(TypeKind::Complex), m_base(base) {}
    Type* base() const { return m_base; }

private:
    Type* m_base;
};

class PointerType : public Type {
public:
    ONDO_TYPE_KIND(PointerType, Pointer)
    explicit PointerType(Type* base) : Type(TypeKind::Pointer), m_base(base) {}
    Type* base() const { return m_base; }

private:
    Type* m_base;
};

class MatrixType : public Type {
public:
    static bool isa(const Type* t) {
        return t != nullptr &&
               (t->kind() == TypeKind::StaticMatrix || t->kind() == TypeKind::DynamicMatrix);
    }
    static MatrixType* cast(const Type* t) {
        return isa(t) ? static_cast<MatrixType*>(const_cast<Type*>(t)) : nullptr;
    }
    Type* base() const { return m_base; }
    bool isColumnMajor() const { return m_columnMajor; }
    // The sizes (for a dynamic matrix, the maximum sizes).
    const std::vector<Size64>& dimensions() const { return m_dims; }
    int numDims() const { return static_cast<int>(m_dims.size()); }
    // Every size known.
    bool hasKnownSize() const;
    bool hasSymbolicDims() const;
    // The product of the sizes; a size that is not known is a broken invariant.
    std::uint64_t numElements() const;
    // At most one size differs from 1 (all sizes known).
    bool isVector() const;

protected:
    MatrixType(TypeKind kind, Type* base, std::vector<Size64> dims, bool columnMajor)
        : Type(kind), m_base(base), m_dims(std::move(dims)), m_columnMajor(columnMajor) {}

private:
    Type* m_base;
    std::vector<Size64> m_dims;
    bool m_columnMajor;
};

class StaticMatrixType : public MatrixType {
public:
    ONDO_TYPE_KIND(StaticMatrixType, StaticMatrix)
    StaticMatrixType(Type* base, std::vector<Size64> dims, bool columnMajor)
        : MatrixType(TypeKind::StaticMatrix, base, std::move(dims), columnMajor) {}
};

class DynamicMatrixType : public MatrixType {
public:
    ONDO_TYPE_KIND(DynamicMatrixType, DynamicMatrix)
    DynamicMatrixType(Type* base, std::vector<Size64> maxSizes, std::vector<bool> dynamicDims,
                      bool columnMajor)
        : MatrixType(TypeKind::DynamicMatrix, base, std::move(maxSizes), columnMajor),
          m_dynamicDims(std::move(dynamicDims)) {}
    const std::vector<Size64>& maxSizes() const { return dimensions(); }
    const std::vector<bool>& dynamicDims() const { return m_dynamicDims; }

private:
    std::vector<bool> m_dynamicDims;
};

struct StructField {
    const char* name = nullptr;
    Type* type = nullptr;
    int offset = -1;
    int attribute = -1;
    // The field's alignment; -1 when none is demanded.
    int alignment = -1;
};

class StructType : public Type {
public:
    static bool isa(const Type* t) {
        return t != nullptr && (t->kind() == TypeKind::Struct || t->kind() == TypeKind::ComplexLow);
    }
    static StructType* cast(const Type* t) {
        return isa(t) ? static_cast<StructType*>(const_cast<Type*>(t)) : nullptr;
    }
    StructType(const char* tag, std::vector<StructField> fields, bool imported)
        : Type(TypeKind::Struct), m_tag(tag), m_fields(std::move(fields)), m_imported(imported) {}

    const char* tag() const { return m_tag; }
    int numFields() const { return static_cast<int>(m_fields.size()); }
    const StructField& field(int index) const;
    // The index of the field of that name, or -1.
    int fieldIndex(const char* fieldName) const;
    const StructField* fieldByName(const char* fieldName) const;
    void setFieldAlignment(int index, int alignment);
    bool isImported() const { return m_imported; }
    void setIsImported(bool imported) { m_imported = imported; }

protected:
    StructType(TypeKind kind, const char* tag, std::vector<StructField> fields)
        : Type(kind), m_tag(tag), m_fields(std::move(fields)), m_imported(false) {}

private:
    const char* m_tag;
    std::vector<StructField> m_fields;
    bool m_imported;
};

// The low form of a complex number: a structure of the fields "re" and "im".
class ComplexLowType : public StructType {
public:
    ONDO_TYPE_KIND(ComplexLowType, ComplexLow)
    ComplexLowType(const char* tag, Type* base, std::vector<StructField> fields)
        : StructType(TypeKind::ComplexLow, tag, std::move(fields)), m_base(base) {}
    Type* base() const { return m_base; }

private:
    Type* m_base;
};

class FcnType : public Type {
public:
    ONDO_TYPE_KIND(FcnType, Function)
    FcnType(std::vector<Type*> inputs, std::vector<Type*> outputs)
        : Type(TypeKind::Function), m_inputs(std::move(inputs)), m_outputs(std::move(outputs)) {}
    const std::vector<Type*>& inputs() const { return m_inputs; }
    const std::vector<Type*>& outputs() const { return m_outputs; }

private:
    std::vector<Type*> m_inputs;
    std::vector<Type*> m_outputs;
};

// Scalar numbers; a test, not a kind of its own.
struct QuasiNumericType {
    static bool isa(const Type* t) { return t != nullptr && t->isQuasiNumeric(); }
};

#undef ONDO_TYPE_KIND

} // namespace CG
