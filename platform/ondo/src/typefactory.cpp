/*
 * Makes types and interns them in the context's table. A factory method first brings its input
 * into one form, spells it as a key, and lets intern find the existing type or add a new one; the
 * same description in the same scope thus gives the same pointer, and types can be compared by
 * address. Keys hold the addresses of child types, so children must be interned before their
 * parents. Type::copy relies on this: it remakes a type from its parts upwards for another
 * context, scope, name or set of qualifiers.
 */
#include <ondo/typefactory.h>

#include "typetable.h"

#include <ondo/assert.h>
#include <ondo/classicnode.h>
#include <ondo/ctx.h>
#include <ondo/symbolicsize.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace CG {
namespace {

// The key of a description: kind, parts (children by identity), name,
// qualifiers. The scope is part of the key because each scope has its types.
// Built by appending to one string: types are made and re-made on every
// rewrite, so the key must be cheap.
class KeyBuilder {
public:
    // The head reads kind, scope, name, two qualifier digits. For a read-only type named T without
    // scope it is the kind's number followed by "|0|T|10". A null name and an empty one give the
    // same head.
    KeyBuilder(TypeKind kind, const Scope* scope, const char* name, TypeQualifiers quals) {
        // Room for a typical key, so that appending seldom has to reallocate.
        m_text.reserve(64);
        appendNumber(static_cast<long long>(kind));
        m_text += '|';
        appendPointer(scope);
        m_text += '|';
        if (name != nullptr) {
            m_text += name;
        }
        m_text += '|';
        m_text += quals.readOnly ? '1' : '0';
        m_text += quals.isVolatile ? '1' : '0';
    }
    // Identifies a part by its address, which works because child types are interned: the same
    // child has the same address.
    KeyBuilder& add(const void* part) {
        m_text += '|';
        appendPointer(part);
        return *this;
    }
    // Callers cast to long long because an int or bool would convert equally well to long long and
    // double, and the call would be ambiguous.
    KeyBuilder& add(long long number) {
        m_text += '|';
        appendNumber(number);
        return *this;
    }
    KeyBuilder& add(double number) {
        char buffer[40];
        // 17 significant digits tell any two different doubles apart. With fewer, two close slopes
        // could share a key and so a type.
        std::snprintf(buffer, sizeof buffer, "%.17g", number);
        m_text += '|';
        m_text += buffer;
        return *this;
    }
    // Quotes set text apart from numbers: a symbolic size named N gives "|'N'", a size of 4 gives
    // "|4". Null is written like an empty text.
    KeyBuilder& add(const char* text) {
        m_text += "|'";
        if (text != nullptr) {
            m_text += text;
        }
        m_text += '\'';
        return *this;
    }
    KeyBuilder& add(const Size64& size) {
        if (size.isSymbolic()) {
            return add(size.identifier());
        }
        // Takes rawValue() and not value(), which would assert for an unknown size.
        return add(static_cast<long long>(size.rawValue()));
    }
    const std::string& str() const { return m_text; }

private:
    void appendNumber(long long number) {
        char buffer[24];
        // 24 characters hold any long long, which needs at most 20 with its sign. to_chars writes
        // no terminating null, so the append stops at end.
        auto const end = std::to_chars(buffer, buffer + sizeof buffer, number).ptr;
        m_text.append(buffer, end);
    }
    void appendPointer(const void* pointer) {
        char buffer[24];
        auto const end = std::to_chars(buffer, buffer + sizeof buffer,
                                       reinterpret_cast<std::uintptr_t>(pointer), 16)
                             .ptr;
        m_text.append(buffer, end);
    }

    std::string m_text;
};

// Sizes as another context keeps them: symbolic identifiers in its strings.
std::vector<Size64> sizesIn(CG_Ctx* ctx, const std::vector<Size64>& sizes) {
    SymbolicSizeFactory factory(ctx);
    std::vector<Size64> copies;
    for (const Size64& size : sizes) {
        // Numbers and unknown sizes hold no string and are copied as they are.
        copies.push_back(size.isSymbolic() ? factory.idSize(size.identifier()) : size);
    }
    return copies;
}

// Rounds up to the next width of 8, 16, 32 or 64: 12 gives 16 and 33 gives 64. A width above 64,
// such as 100, is returned unchanged.
int containerBits(int wordLength) {
    for (int bits : {8, 16, 32, 64}) {
        if (wordLength <= bits) {
            return bits;
        }
    }
    return wordLength;
}

} // namespace

// A null scope is allowed and makes types that belong to the context alone; they are distinct from
// the same types made in a scope.
TypeFactory::TypeFactory(CG_Ctx* ctx, Scope* scope) : m_ctx(ctx), m_scope(scope) {
    CG_ASSERT_AT("ondo/typefactory", ctx != nullptr);
}

// The args are used just when the key is new. Whatever affects the type but is missing from the
// key is therefore fixed by the first caller, so a new property of a type usually has to go into
// its key as well.
template <class T, class... Args>
T* TypeFactory::intern(const std::string& key, const char* name, TypeQualifiers quals,
                       Args&&... args) {
    TypeTable& table = m_ctx->typeTable();
    if (Type* existing = table.find(key)) {
        // The cast is valid because the key begins with the kind; T and the kind passed to the
        // KeyBuilder must belong together.
        return static_cast<T*>(existing);
    }
    return static_cast<T*>(table.add(key, std::make_unique<T>(std::forward<Args>(args)...), m_ctx,
                                     m_scope, m_ctx->cgString(name), quals));
}

// Types described by their kind alone. Without a scope the table has a slot for the kind, which
// saves building a key after the first request. With a scope the key is built each time.
template <class T> T* TypeFactory::plainType(TypeKind kind) {
    if (m_scope != nullptr) {
        return intern<T>(KeyBuilder(kind, m_scope, nullptr, {}).str(), nullptr, {});
    }
    // A reference to the table's slot, so the assignment below fills it for later calls.
    Type*& known = m_ctx->typeTable().plainWithoutScope(kind);
    if (known == nullptr) {
        known = intern<T>(KeyBuilder(kind, nullptr, nullptr, {}).str(), nullptr, {});
    }
    return static_cast<T*>(known);
}

UnknownType* TypeFactory::unknownType(const char* name) {
    // The name is in the key: unknown types with different names are different types.
    KeyBuilder key(TypeKind::Unknown, m_scope, name, {});
    return intern<UnknownType>(key.str(), name, {});
}

UnknownType* TypeFactory::nodeResultType() {
    // Uses a factory without a scope, so that factories of one context give the same object
    // whatever their own scope is.
    return TypeFactory(m_ctx).unknownType(CG_NODE_RESULT_TYPE_NAME);
}

VoidType* TypeFactory::voidType() {
    return plainType<VoidType>(TypeKind::Void);
}

BooleanType* TypeFactory::booleanType() {
    return plainType<BooleanType>(TypeKind::Boolean);
}

CharType* TypeFactory::charType() {
    return plainType<CharType>(TypeKind::Char);
}

DoubleType* TypeFactory::doubleType() {
    return plainType<DoubleType>(TypeKind::Double);
}

SingleType* TypeFactory::singleType() {
    return plainType<SingleType>(TypeKind::Single);
}

StringType* TypeFactory::stringType() {
    return plainType<StringType>(TypeKind::String);
}

IntegerType* TypeFactory::integerType(int bits, bool isSigned) {
    assertAt(bits >= 1 && bits <= 1025, "ondo/typefactory", __LINE__, "bits >= 1 && bits <= 1025");
    // Shared by both paths below: the direct one for scoped or very wide integers, and the one
    // that fills a slot.
    auto make = [&] {
        KeyBuilder key(TypeKind::Integer, m_scope, nullptr, {});
        key.add(static_cast<long long>(bits)).add(static_cast<long long>(isSigned));
        return intern<IntegerType>(key.str(), nullptr, {}, bits, isSigned);
    };
    // Slots exist for integers without scope up to kKeptIntegerBits. This test must come before
    // the slot is asked for; wider ones are found by key.
    if (m_scope != nullptr || bits > TypeTable::kKeptIntegerBits) {
        return make();
    }
    Type*& known = m_ctx->typeTable().integerWithoutScope(bits, isSigned);
    if (known == nullptr) {
        known = make();
    }
    return static_cast<IntegerType*>(known);
}

IntegerType* TypeFactory::intType(bool isSigned) {
    // The width is read from the context at the time of the call. If int and long are both 32 bits
    // wide, intType and longType return the same object.
    return integerType(m_ctx->getCurrentHWWordLengths().intBits, isSigned);
}

IntegerType* TypeFactory::longType(bool isSigned) {
    return integerType(m_ctx->getCurrentHWWordLengths().longBits, isSigned);
}

IntegerType* TypeFactory::longLongType(bool isSigned) {
    return integerType(m_ctx->getCurrentHWWordLengths().longLongBits, isSigned);
}

// May return something other than a FixptType: the double and single modes give the floating
// types, other unknown modes the unknown type, and trivial scaling gives an integer. Callers must
// check the kind before casting.
Type* TypeFactory::fixptType(const fxpDataTypeProp& properties) {
    switch (properties.mode) {
    case FXP_DT_FIXPT:
    case FXP_DT_SCALED_DOUBLE:
        break;
    case FXP_DT_DOUBLE:
        return doubleType();
    case FXP_DT_SINGLE:
        return singleType();
    default:
        return unknownType();
    }
    assertAt(properties.wordLength >= 1, "ondo/typefactory", __LINE__, "wordLength >= 1");
    fxpDataTypeProp p = properties;
    // Works on a copy and normalizes it before the key is made, so that different spellings of the
    // same scaling end in one type.
    p.normalizeScaling();
    // The reserved member is not in the key. Clearing it keeps the stored properties independent
    // of who asked first.
    p.reserved = 0;
    // Signed, 16 bits, slope 1 and bias 0 is simply the signed 16-bit integer. A scaled double
    // stays a FixptType even with this scaling, because the test asks for FXP_DT_FIXPT.
    if (p.mode == FXP_DT_FIXPT && p.bias == 0.0 && p.slope() == 1.0L) {
        return integerType(p.wordLength, p.isSigned);
    }
    KeyBuilder key(TypeKind::Fixpt, m_scope, nullptr, {});
    key.add(static_cast<long long>(p.mode))
        .add(static_cast<long long>(p.isSigned))
        .add(static_cast<long long>(p.wordLength))
        .add(static_cast<long long>(p.fixedExponent))
        .add(p.slopeAdjustmentFactor)
        .add(p.bias);
    return intern<FixptType>(key.str(), nullptr, {}, p);
}

Type* TypeFactory::fixptTypeBinptScaling(bool isSigned, int wordLength, int fixedExponent) {
    return fixptType(fxpDataTypeProp(isSigned, wordLength, fixedExponent));
}

ComplexType* TypeFactory::complexType(Type* base) {
    return customComplexType(base, nullptr, {});
}

ComplexType* TypeFactory::customComplexType(Type* base, const char* name, TypeQualifiers quals) {
    CG_ASSERT_AT("ondo/typefactory", base != nullptr);
    KeyBuilder key(TypeKind::Complex, m_scope, name, quals);
    // The base's address also stands for the base's own name and qualifiers, as these are part of
    // the base's key.
    key.add(static_cast<const void*>(base));
    return intern<ComplexType>(key.str(), name, quals, base);
}

ComplexLowType* TypeFactory::complexLowType(Type* base) {
    CG_ASSERT_AT("ondo/typefactory", base != nullptr);
    KeyBuilder key(TypeKind::ComplexLow, m_scope, nullptr, {});
    // The base is enough for the key, since both fields follow from it.
    key.add(static_cast<const void*>(base));
    // The type is laid out like a struct with the fields re and im, both of the base type.
    std::vector<StructField> fields(2);
    fields[0].name = m_ctx->cgString("re");
    fields[0].type = base;
    fields[1].name = m_ctx->cgString("im");
    fields[1].type = base;
    return intern<ComplexLowType>(key.str(), nullptr, {}, nullptr, base, fields);
}

PointerType* TypeFactory::pointerType(Type* base) {
    return customPointerType(base, nullptr, {});
}

PointerType* TypeFactory::customPointerType(Type* base, const char* name, TypeQualifiers quals) {
    CG_ASSERT_AT("ondo/typefactory", base != nullptr);
    KeyBuilder key(TypeKind::Pointer, m_scope, name, quals);
    key.add(static_cast<const void*>(base));
    return intern<PointerType>(key.str(), name, quals, base);
}

StaticMatrixType* TypeFactory::staticMatrixType(Type* base, const std::vector<Size64>& dims,
                                                bool columnMajor) {
    return customStaticMatrixType(base, dims, columnMajor, nullptr, {});
}

StaticMatrixType* TypeFactory::staticMatrixType(Type* base,
                                                std::initializer_list<std::uint64_t> dims) {
    std::vector<Size64> sizes;
    for (std::uint64_t d : dims) {
        sizes.push_back(Size64(d));
    }
    // This short form always means column-major order.
    return staticMatrixType(base, sizes, true);
}

StaticMatrixType* TypeFactory::customStaticMatrixType(Type* base, const std::vector<Size64>& dims,
                                                      bool columnMajor, const char* name,
                                                      TypeQualifiers quals) {
    CG_ASSERT_AT("ondo/typefactory", base != nullptr);
    std::vector<Size64> sizes;
    for (const Size64& size : dims) {
        // Identifiers live in the context's strings.
        sizes.push_back(size.isSymbolic() ? Size64::idSize(m_ctx->cgString(size.identifier()))
                                          : size);
    }
    KeyBuilder key(TypeKind::StaticMatrix, m_scope, name, quals);
    // The storage order is in the key, so 2x3 column-major and 2x3 row-major are two types.
    key.add(static_cast<const void*>(base)).add(static_cast<long long>(columnMajor));
    for (const Size64& size : sizes) {
        // Symbolic sizes are keyed by their text, so equal identifiers from different strings
        // still lead to the same type.
        key.add(size);
    }
    return intern<StaticMatrixType>(key.str(), name, quals, base, sizes, columnMajor);
}

DynamicMatrixType* TypeFactory::dynamicMatrixType(Type* base, const std::vector<Size64>& maxSizes,
                                                  const std::vector<bool>& dynamicDims,
                                                  bool columnMajor) {
    return customDynamicMatrixType(base, maxSizes, dynamicDims, columnMajor, nullptr, {});
}

DynamicMatrixType* TypeFactory::customDynamicMatrixType(Type* base,
                                                        const std::vector<Size64>& maxSizes,
                                                        const std::vector<bool>& dynamicDims,
                                                        bool columnMajor, const char* name,
                                                        TypeQualifiers quals) {
    CG_ASSERT_AT("ondo/typefactory", base != nullptr);
    std::vector<Size64> sizes;
    for (const Size64& size : maxSizes) {
        sizes.push_back(size.isSymbolic() ? Size64::idSize(m_ctx->cgString(size.identifier()))
                                          : size);
    }
    KeyBuilder key(TypeKind::DynamicMatrix, m_scope, name, quals);
    key.add(static_cast<const void*>(base)).add(static_cast<long long>(columnMajor));
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // Each size is followed by its flag. If dynamicDims is shorter than the sizes, the missing
        // flags are keyed as 0, and the size test keeps the access in range.
        key.add(sizes[i]).add(static_cast<long long>(i < dynamicDims.size() && dynamicDims[i]));
    }
    return intern<DynamicMatrixType>(key.str(), name, quals, base, sizes, dynamicDims, columnMajor);
}

StructType* TypeFactory::structType(const char* tag, const char* name,
                                    const std::vector<StructField>& fields, bool imported) {
    return customStructType(tag, name, fields, {}, imported);
}

// The key takes the tag and, for each field in order, name, type and offset. Two structs that
// differ in one field's offset are different types; alignment and the imported mark do not tell
// structs apart.
StructType* TypeFactory::customStructType(const char* tag, const char* name,
                                          const std::vector<StructField>& fields,
                                          TypeQualifiers quals, bool imported) {
    // A copy, because the field names are replaced by the context's own strings; the caller's
    // strings may go away after the call.
    std::vector<StructField> owned = fields;
    KeyBuilder key(TypeKind::Struct, m_scope, name, quals);
    key.add(tag);
    for (StructField& field : owned) {
        CG_ASSERT_AT("ondo/typefactory", field.type != nullptr);
        field.name = m_ctx->cgString(field.name);
        key.add(field.name).add(static_cast<const void*>(field.type));
        key.add(static_cast<long long>(field.offset));
    }
    StructType* type =
        intern<StructType>(key.str(), name, quals, m_ctx->cgString(tag), owned, imported);
    // Needed when the struct was first made without the mark: intern then returns the old object
    // and ignores the argument. The mark is set but not cleared here, so one imported request is
    // enough.
    if (imported) {
        type->setIsImported(true);
    }
    return type;
}

FcnType* TypeFactory::fcnType(Type* const* inputs, std::size_t numInputs, Type* const* outputs,
                              std::size_t numOutputs) {
    TypeTable& table = m_ctx->typeTable();
    // Looks the signature up directly first, which avoids building the key string for a function
    // type that is already known.
    if (FcnType* known = table.findFcnType(m_scope, inputs, numInputs, outputs, numOutputs)) {
        return known;
    }
    KeyBuilder key(TypeKind::Function, m_scope, nullptr, {});
    // The counts separate inputs from outputs. Inputs a, b without outputs give "2|a|b|0", input a
    // with output b gives "1|a|1|b"; without the counts both would read "a|b".
    key.add(static_cast<long long>(numInputs));
    for (std::size_t i = 0; i < numInputs; ++i) {
        key.add(static_cast<const void*>(inputs[i]));
    }
    key.add(static_cast<long long>(numOutputs));
    for (std::size_t i = 0; i < numOutputs; ++i) {
        key.add(static_cast<const void*>(outputs[i]));
    }
    FcnType* type =
        intern<FcnType>(key.str(), nullptr, {}, std::vector<Type*>(inputs, inputs + numInputs),
                        std::vector<Type*>(outputs, outputs + numOutputs));
    // Enters the type for the direct lookup above, so the next request with this signature ends
    // there.
    table.addFcnType(type);
    return type;
}

// Stays in the type's own context and scope; those of this factory play no part. The type must not
// be null.
Type* TypeFactory::withName(const Type* type, const char* name) {
    return type->copy(type->ctx(), type->scope(), name, type->qualifiers());
}

Type* TypeFactory::withQualifiers(const Type* type, TypeQualifiers quals) {
    return type->copy(type->ctx(), type->scope(), type->name(), quals);
}

// Finds the type whose integers have the widths 8, 16, 32 or 64 where possible, going down through
// complex, pointer and matrix types. Rebuilt types belong to this factory's scope and lose their
// name and qualifiers. Kinds not listed are returned as they are, so the fields of a struct are
// not converted.
Type* TypeFactory::containerType(const Type* type) {
    if (type == nullptr) {
        return nullptr;
    }
    switch (type->kind()) {
    case TypeKind::Fixpt: {
        const FixptType* fixpt = FixptType::cast(type);
        if (fixpt->isScaledDouble()) {
            return doubleType();
        }
        // Scaling is dropped and only width and sign remain: a signed type of 12 bits with
        // exponent -4 becomes the signed 16-bit integer.
        return integerType(containerBits(fixpt->wordLength()), fixpt->isSigned());
    }
    case TypeKind::Integer: {
        const IntegerType* integer = IntegerType::cast(type);
        return integerType(containerBits(integer->bits()), integer->isSigned());
    }
    case TypeKind::Complex:
        return complexType(containerType(ComplexType::cast(type)->base()));
    case TypeKind::ComplexLow:
        return complexLowType(containerType(ComplexLowType::cast(type)->base()));
    case TypeKind::Pointer:
        return pointerType(containerType(PointerType::cast(type)->base()));
    case TypeKind::StaticMatrix: {
        const MatrixType* m = MatrixType::cast(type);
        return staticMatrixType(containerType(m->base()), m->dimensions(), m->isColumnMajor());
    }
    case TypeKind::DynamicMatrix: {
        const DynamicMatrixType* m = DynamicMatrixType::cast(type);
        return dynamicMatrixType(containerType(m->base()), m->maxSizes(), m->dynamicDims(),
                                 m->isColumnMajor());
    }
    default:
        // The same object is returned without a change; the cast just fits the non-const pointers
        // in which types are handed around.
        return const_cast<Type*>(type);
    }
}

// Kinds that have a custom method in the factory are made with name and qualifiers in one step and
// returned from the switch. For the others the plain type is made first, and a variant with the
// name or qualifiers is then interned next to it.
Type* Type::copy(CG_Ctx* ctx, Scope* scope, const char* name, TypeQualifiers quals) const {
    CG_ASSERT_AT("ondo/type", ctx != nullptr);
    // Every type is interned, so the same description in the same scope is
    // this very object.
    if (ctx == m_ctx && scope == m_scope && quals == m_qualifiers &&
        (name == m_name ||
         (name != nullptr && m_name != nullptr && std::strcmp(name, m_name) == 0))) {
        return const_cast<Type*>(this);
    }
    TypeFactory f(ctx, scope);
    // Remakes a part for the target, keeping the part's own name and qualifiers; the new name and
    // qualifiers apply to the outer type alone. Parts already in the target context and scope are
    // used as they are.
    auto sub = [&](Type* part) -> Type* {
        if (part == nullptr || (part->ctx() == ctx && part->scope() == scope)) {
            return part;
        }
        return part->copy(ctx, scope, part->name(), part->qualifiers());
    };
    Type* plain = nullptr;
    switch (m_kind) {
    case TypeKind::Unknown:
        plain = f.unknownType();
        break;
    case TypeKind::Void:
        plain = f.voidType();
        break;
    case TypeKind::Boolean:
        plain = f.booleanType();
        break;
    case TypeKind::Char:
        plain = f.charType();
        break;
    case TypeKind::Double:
        plain = f.doubleType();
        break;
    case TypeKind::Single:
        plain = f.singleType();
        break;
    case TypeKind::String:
        plain = f.stringType();
        break;
    case TypeKind::Integer:
        plain = f.integerType(IntegerType::cast(this)->bits(), IntegerType::cast(this)->isSigned());
        break;
    case TypeKind::Fixpt:
        // Can give an integer when the scaling is trivial, which the second switch below has to
        // allow for.
        plain = f.fixptType(FixptType::cast(this)->properties());
        break;
    case TypeKind::Complex:
        return f.customComplexType(sub(ComplexType::cast(this)->base()), name, quals);
    case TypeKind::ComplexLow:
        plain = f.complexLowType(sub(ComplexLowType::cast(this)->base()));
        break;
    case TypeKind::Pointer:
        return f.customPointerType(sub(PointerType::cast(this)->base()), name, quals);
    case TypeKind::StaticMatrix: {
        const MatrixType* m = MatrixType::cast(this);
        // sizesIn moves symbolic identifiers into the target context's strings, so the copy does
        // not depend on strings of the old context.
        return f.customStaticMatrixType(sub(m->base()), sizesIn(ctx, m->dimensions()),
                                        m->isColumnMajor(), name, quals);
    }
    case TypeKind::DynamicMatrix: {
        const DynamicMatrixType* m = DynamicMatrixType::cast(this);
        return f.customDynamicMatrixType(sub(m->base()), sizesIn(ctx, m->maxSizes()),
                                         m->dynamicDims(), m->isColumnMajor(), name, quals);
    }
    case TypeKind::Struct: {
        const StructType* s = StructType::cast(this);
        std::vector<StructField> fields;
        for (int i = 0; i < s->numFields(); ++i) {
            StructField field = s->field(i);
            // Just the type is replaced; offset, alignment and name go along with the copied
            // field, and customStructType moves the name into the target context.
            field.type = sub(field.type);
            fields.push_back(field);
        }
        return f.customStructType(s->tag(), name, fields, quals, s->isImported());
    }
    case TypeKind::Function: {
        const FcnType* fcn = FcnType::cast(this);
        std::vector<Type*> inputs, outputs;
        for (Type* t : fcn->inputs()) {
            inputs.push_back(sub(t));
        }
        for (Type* t : fcn->outputs()) {
            outputs.push_back(sub(t));
        }
        plain = f.fcnType(inputs, outputs);
        break;
    }
    }
    // Nothing to add, so the plain type is the answer.
    if (name == nullptr && quals == TypeQualifiers()) {
        return plain;
    }
    // Scalars with a name or qualifiers: intern the variant under its own key.
    KeyBuilder key(m_kind, nullptr, name, quals);
    // The head has no scope, but plain was made in the target scope and its address tells the
    // scopes apart. A read-only integer is thus keyed by its kind, the digits "10", the mark
    // "named" and the address of the plain integer.
    key.add("named").add(static_cast<const void*>(plain));
    TypeTable& table = ctx->typeTable();
    if (Type* existing = table.find(key.str())) {
        return existing;
    }
    // The variant is built directly, because the factory's methods for these kinds mostly take
    // neither a name nor qualifiers.
    std::unique_ptr<Type> variant;
    switch (m_kind) {
    case TypeKind::Unknown:
        variant = std::make_unique<UnknownType>();
        break;
    case TypeKind::Void:
        variant = std::make_unique<VoidType>();
        break;
    case TypeKind::Boolean:
        variant = std::make_unique<BooleanType>();
        break;
    case TypeKind::Char:
        variant = std::make_unique<CharType>();
        break;
    case TypeKind::Double:
        variant = std::make_unique<DoubleType>();
        break;
    case TypeKind::Single:
        variant = std::make_unique<SingleType>();
        break;
    case TypeKind::String:
        variant = std::make_unique<StringType>();
        break;
    case TypeKind::Integer:
        variant = std::make_unique<IntegerType>(IntegerType::cast(plain)->bits(),
                                                IntegerType::cast(plain)->isSigned());
        break;
    case TypeKind::Fixpt:
        if (!FixptType::isa(plain)) {
            // Trivial scaling became an integer: name that integer.
            return plain->copy(ctx, scope, name, quals);
        }
        variant = std::make_unique<FixptType>(FixptType::cast(plain)->properties());
        break;
    case TypeKind::ComplexLow: {
        const ComplexLowType* low = ComplexLowType::cast(plain);
        // The fields come from plain, whose field names are already strings of the target context.
        std::vector<StructField> fields = {low->field(0), low->field(1)};
        variant = std::make_unique<ComplexLowType>(nullptr, low->base(), fields);
        break;
    }
    case TypeKind::Function:
        variant = std::make_unique<FcnType>(FcnType::cast(plain)->inputs(),
                                            FcnType::cast(plain)->outputs());
        break;
    // The remaining kinds have returned from the first switch. A new kind needs a case in both
    // switches, unless it returns from the first.
    default:
        CG_UNREACHABLE_AT("ondo/type");
    }
    // The table takes over the variant and records its context, scope, name and qualifiers. The
    // name is first moved into the target context's strings, as the caller's string may not last.
    return table.add(key.str(), std::move(variant), ctx, scope, ctx->cgString(name), quals);
}

} // namespace CG
