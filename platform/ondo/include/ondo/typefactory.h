// Makes the IR's types in one context and scope. Types are interned: the same
// description (kind, parts, name, qualifiers) in the same scope gives the same
// object, so within a scope types can be compared by pointer.
#pragma once

#include <ondo/type.h>

#include <cstddef>
#include <vector>

namespace CG {

class TypeFactory {
public:
    // The scope may be null: the context's own types.
    explicit TypeFactory(CG_Ctx* ctx, Scope* scope = nullptr);

    CG_Ctx* ctx() const { return m_ctx; }
    Scope* scope() const { return m_scope; }

    UnknownType* unknownType(const char* name = nullptr);
    // The type of the node-result class (cg_type_class): a node definition
    // type that stands for the result of the data node at its port.
    UnknownType* nodeResultType();
    VoidType* voidType();
    BooleanType* booleanType();
    CharType* charType();
    DoubleType* doubleType();
    SingleType* singleType();
    StringType* stringType();
    // Bits from 1 to 1025.
    IntegerType* integerType(int bits, bool isSigned);
    // The target's int, long and long long (the context's current word lengths).
    IntegerType* intType(bool isSigned = true);
    IntegerType* longType(bool isSigned = true);
    IntegerType* longLongType(bool isSigned = true);
    // The type of a fixed-point record: a fixed-point type (its scaling
    // normalised), the integer type of that width for trivial scaling (not
    // for a scaled double), double or single for the floating modes, the
    // unknown type for any other mode.
    Type* fixptType(const fxpDataTypeProp& properties);
    Type* fixptTypeBinptScaling(bool isSigned, int wordLength, int fixedExponent);
    ComplexType* complexType(Type* base);
    ComplexLowType* complexLowType(Type* base);
    PointerType* pointerType(Type* base);
    StaticMatrixType* staticMatrixType(Type* base, const std::vector<Size64>& dims,
                                       bool columnMajor = true);
    // Convenience for known sizes.
    StaticMatrixType* staticMatrixType(Type* base, std::initializer_list<std::uint64_t> dims);
    DynamicMatrixType* dynamicMatrixType(Type* base, const std::vector<Size64>& maxSizes,
                                         const std::vector<bool>& dynamicDims,
                                         bool columnMajor = true);
    StructType* structType(const char* tag, const char* name,
                           const std::vector<StructField>& fields, bool imported = false);
    FcnType* fcnType(const std::vector<Type*>& inputs, const std::vector<Type*>& outputs) {
        return fcnType(inputs.data(), inputs.size(), outputs.data(), outputs.size());
    }
    // The same from arrays of the types (a known signature needs no vector).
    FcnType* fcnType(Type* const* inputs, std::size_t numInputs, Type* const* outputs,
                     std::size_t numOutputs);

    // The forms with a name and qualifiers.
    PointerType* customPointerType(Type* base, const char* name, TypeQualifiers quals);
    ComplexType* customComplexType(Type* base, const char* name, TypeQualifiers quals);
    StaticMatrixType* customStaticMatrixType(Type* base, const std::vector<Size64>& dims,
                                             bool columnMajor, const char* name,
                                             TypeQualifiers quals);
    DynamicMatrixType* customDynamicMatrixType(Type* base, const std::vector<Size64>& maxSizes,
                                               const std::vector<bool>& dynamicDims,
                                               bool columnMajor, const char* name,
                                               TypeQualifiers quals);
    StructType* customStructType(const char* tag, const char* name,
                                 const std::vector<StructField>& fields, TypeQualifiers quals,
                                 bool imported = false);

    // The type with another name or other qualifiers (same parts).
    Type* withName(const Type* type, const char* name);
    Type* withQualifiers(const Type* type, TypeQualifiers quals);

    // The type in which a fixed-point value is stored: an integer of the
    // smallest width of 8, 16, 32 or 64 that holds the word length (double for
    // a scaled double), through matrices, complex numbers and pointers; any
    // other type itself.
    Type* containerType(const Type* type);

private:
    template <class T, class... Args>
    T* intern(const std::string& key, const char* name, TypeQualifiers quals, Args&&... args);
    // A type of the kind alone (no parts, name or qualifiers).
    template <class T> T* plainType(TypeKind kind);

    CG_Ctx* m_ctx;
    Scope* m_scope;
};

} // namespace CG
