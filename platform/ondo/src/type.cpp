/*
 * Compares types by structure, spells them as text and answers questions about their shape.
 * Type::equals runs through equalTypes, which checks what all kinds share, and equalParts, which
 * checks what is special to a kind and calls equalTypes again for nested types. Type::toString
 * follows the same pattern through appendText. Variants with other qualifiers are not built here
 * but requested from a TypeFactory for the type's own context and scope, so they are interned as
 * well.
 */
#include <ondo/type.h>

#include <ondo/assert.h>
#include <ondo/ctx.h>
#include <ondo/typefactory.h>

#include <cmath>
#include <cstring>
#include <sstream>

namespace CG {
namespace {

// Two null texts are equal, but null and "" are not.
bool sameText(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    return std::strcmp(a, b) == 0;
}

// For the options tested below, zero means the property must match and nonzero means differences
// are ignored. They are handed down unchanged to nested types.
struct EqualsOptions {
    int enums, scopes, names, dims, qualifiers, structTags;
};

bool equalTypes(const Type* a, const Type* b, const EqualsOptions& o);

// Expects two non-null types of the same kind, which equalTypes has checked; the casts below are
// used without a null test.
bool equalParts(const Type* a, const Type* b, const EqualsOptions& o) {
    switch (a->kind()) {
    case TypeKind::Unknown:
    case TypeKind::Void:
    case TypeKind::Boolean:
    case TypeKind::Char:
    case TypeKind::Double:
    case TypeKind::Single:
    case TypeKind::String:
        return true;
    case TypeKind::Integer: {
        auto* x = IntegerType::cast(a);
        auto* y = IntegerType::cast(b);
        return x->bits() == y->bits() && x->isSigned() == y->isSigned();
    }
    case TypeKind::Fixpt: {
        auto* x = FixptType::cast(a);
        auto* y = FixptType::cast(b);
        return x->properties() == y->properties();
    }
    case TypeKind::Complex:
        // Goes back through equalTypes, not equalParts, so that the kind, scope, name and
        // qualifiers of the base are compared too.
        return equalTypes(ComplexType::cast(a)->base(), ComplexType::cast(b)->base(), o);
    case TypeKind::Pointer:
        return equalTypes(PointerType::cast(a)->base(), PointerType::cast(b)->base(), o);
    case TypeKind::StaticMatrix:
    case TypeKind::DynamicMatrix: {
        auto* x = MatrixType::cast(a);
        auto* y = MatrixType::cast(b);
        if (!equalTypes(x->base(), y->base(), o)) {
            return false;
        }
        // A nonzero dims ignores the storage order along with the sizes: 2x3 column-major then
        // equals 3x2 row-major if the bases are equal.
        if (o.dims == 0 &&
            (x->dimensions() != y->dimensions() || x->isColumnMajor() != y->isColumnMajor())) {
            return false;
        }
        // Which dimensions are dynamic matters just for dynamic matrices; a static one has no such
        // flags.
        if (a->kind() == TypeKind::DynamicMatrix && o.dims == 0 &&
            DynamicMatrixType::cast(a)->dynamicDims() !=
                DynamicMatrixType::cast(b)->dynamicDims()) {
            return false;
        }
        return true;
    }
    case TypeKind::ComplexLow:
        return equalTypes(ComplexLowType::cast(a)->base(), ComplexLowType::cast(b)->base(), o);
    case TypeKind::Struct: {
        auto* x = StructType::cast(a);
        auto* y = StructType::cast(b);
        if (o.structTags == 0 && !sameText(x->tag(), y->tag())) {
            return false;
        }
        // The counts must agree before the loop, which uses x's count to index y's fields.
        if (x->numFields() != y->numFields()) {
            return false;
        }
        for (int i = 0; i < x->numFields(); ++i) {
            // Field names and their order count whatever the options say. Offsets and alignments
            // are not compared.
            if (!sameText(x->field(i).name, y->field(i).name) ||
                !equalTypes(x->field(i).type, y->field(i).type, o)) {
                return false;
            }
        }
        return true;
    }
    case TypeKind::Function: {
        auto* x = FcnType::cast(a);
        auto* y = FcnType::cast(b);
        // Equal counts keep the indexing of y's lists in range below.
        if (x->inputs().size() != y->inputs().size() ||
            x->outputs().size() != y->outputs().size()) {
            return false;
        }
        for (std::size_t i = 0; i < x->inputs().size(); ++i) {
            if (!equalTypes(x->inputs()[i], y->inputs()[i], o)) {
                return false;
            }
        }
        for (std::size_t i = 0; i < x->outputs().size(); ++i) {
            if (!equalTypes(x->outputs()[i], y->outputs()[i], o)) {
                return false;
            }
        }
        return true;
    }
    }
    return false;
}

bool equalTypes(const Type* a, const Type* b, const EqualsOptions& o) {
    // Interned types are often the very same object, which ends the comparison early. This also
    // makes two null types equal.
    if (a == b) {
        return true;
    }
    if (a == nullptr || b == nullptr || a->kind() != b->kind()) {
        return false;
    }
    // With scopes at zero, types of different contexts are unequal even if their structure is the
    // same. Comparing across contexts needs a nonzero scopes.
    if (o.scopes == 0 && (a->ctx() != b->ctx() || a->scope() != b->scope())) {
        return false;
    }
    if (o.names == 0 && !sameText(a->name(), b->name())) {
        return false;
    }
    if (o.qualifiers == 0 && a->qualifiers() != b->qualifiers()) {
        return false;
    }
    // A struct's name counts with its tag: it is compared even when names is nonzero, unless
    // structTags is nonzero too.
    if (a->kind() == TypeKind::Struct && o.structTags == 0 && !sameText(a->name(), b->name())) {
        return false;
    }
    return equalParts(a, b, o);
}

// Spells the scaling as a suffix. With trivial scaling an exponent of -7 gives "_En7", 3 gives
// "_E3" and 0 gives nothing. Otherwise slope and bias are written: a slope of 0.1 with a bias of
// -2 gives "_S0p1_Bn2".
std::string scalingText(const fxpDataTypeProp& p) {
    std::ostringstream text;
    if (p.hasTrivialScaling()) {
        if (p.fixedExponent < 0) {
            text << "_En" << -p.fixedExponent;
        } else if (p.fixedExponent > 0) {
            text << "_E" << p.fixedExponent;
        }
        return text.str();
    }
    text << "_S" << static_cast<double>(p.slope());
    if (p.bias != 0.0) {
        text << "_B" << p.bias;
    }
    std::string s = text.str();
    // Replaces the point and the minus sign with letters, also inside an exponent: 1e-05 becomes
    // 1en05.
    for (char& c : s) {
        if (c == '.') {
            c = 'p';
        } else if (c == '-') {
            c = 'n';
        }
    }
    return s;
}

void appendText(const Type* type, std::string& out);

// Writes one bracket pair per dimension: a static 2x3 matrix gets "[2][3]", a dynamic one with
// these maximum sizes "[:2][:3]".
void appendDims(const MatrixType* matrix, std::string& out) {
    bool dynamic = DynamicMatrixType::isa(matrix);
    for (const Size64& size : matrix->dimensions()) {
        out += "[";
        if (dynamic) {
            out += ":";
        }
        out += size.toString();
        out += "]";
    }
}

// Appends to out, so nested types build up one string. Qualifiers come first, then either the
// type's name or a spelling made from its parts.
void appendText(const Type* type, std::string& out) {
    if (type == nullptr) {
        out += "<null>";
        return;
    }
    if (type->isReadOnly()) {
        out += "const ";
    }
    if (type->isVolatile()) {
        out += "volatile ";
    }
    // A named type is spelled by its name alone. Structs are left to the switch, which chooses
    // between name, tag and plain "struct".
    if (type->name() != nullptr && type->kind() != TypeKind::Struct) {
        out += type->name();
        return;
    }
    switch (type->kind()) {
    case TypeKind::Unknown:
        out += "<unknown>";
        return;
    case TypeKind::Void:
        out += "void";
        return;
    case TypeKind::Boolean:
        out += "boolean_T";
        return;
    case TypeKind::Char:
        out += "char_T";
        return;
    case TypeKind::Double:
        out += "real_T";
        return;
    case TypeKind::Single:
        out += "real32_T";
        return;
    case TypeKind::String:
        out += "string_T";
        return;
    case TypeKind::Integer: {
        auto* integer = IntegerType::cast(type);
        out += integer->isSigned() ? "int" : "uint";
        out += std::to_string(integer->bits());
        out += "_T";
        return;
    }
    case TypeKind::Fixpt: {
        auto* fixpt = FixptType::cast(type);
        const fxpDataTypeProp& p = fixpt->properties();
        // A signed type of 16 bits with exponent -7 reads "sfix16_En7"; as a scaled double it
        // reads "flts16_En7", which does not show the sign.
        out += fixpt->isScaledDouble() ? "flts" : (p.isSigned ? "sfix" : "ufix");
        out += std::to_string(p.wordLength);
        out += scalingText(p);
        return;
    }
    case TypeKind::Complex: {
        // The "c" goes in front of the whole base text: a complex double is "creal_T".
        std::string base;
        appendText(ComplexType::cast(type)->base(), base);
        out += "c" + base;
        return;
    }
    case TypeKind::ComplexLow: {
        std::string base;
        appendText(ComplexLowType::cast(type)->base(), base);
        out += "c" + base + "_lo";
        return;
    }
    case TypeKind::Pointer:
        // The pointer's own qualifiers were written above, so they stand in front of the base's
        // text and not after the star.
        appendText(PointerType::cast(type)->base(), out);
        out += "*";
        return;
    case TypeKind::StaticMatrix:
    case TypeKind::DynamicMatrix:
        appendText(MatrixType::cast(type)->base(), out);
        appendDims(MatrixType::cast(type), out);
        return;
    case TypeKind::Struct: {
        auto* s = StructType::cast(type);
        if (type->name() != nullptr) {
            out += type->name();
        } else if (s->tag() != nullptr) {
            out += "struct ";
            out += s->tag();
        } else {
            out += "struct";
        }
        return;
    }
    case TypeKind::Function:
        out += "function";
        return;
    }
}

} // namespace

const char* Type::className() const {
    switch (m_kind) {
    case TypeKind::Unknown:
        return "UnknownType";
    case TypeKind::Void:
        return "VoidType";
    case TypeKind::Boolean:
        return "BooleanType";
    case TypeKind::Char:
        return "CharType";
    case TypeKind::Integer:
        return "IntegerType";
    case TypeKind::Double:
        return "DoubleType";
    case TypeKind::Single:
        return "SingleType";
    case TypeKind::Fixpt:
        return "FixptType";
    case TypeKind::String:
        return "StringType";
    case TypeKind::Complex:
        return "ComplexType";
    case TypeKind::ComplexLow:
        return "ComplexLowType";
    case TypeKind::Pointer:
        return "PointerType";
    case TypeKind::StaticMatrix:
        return "StaticMatrixType";
    case TypeKind::DynamicMatrix:
        return "DynamicMatrixType";
    case TypeKind::Struct:
        return "StructType";
    case TypeKind::Function:
        return "FcnType";
    }
    // Reached just for a kind value outside the enumerators listed above.
    return "Type";
}

bool Type::equals(const Type* other, int enums, int scopes, int names, int dims, int qualifiers,
                  int structTags) const {
    return equalTypes(this, other, {enums, scopes, names, dims, qualifiers, structTags});
}

// Asks for this type with empty qualifiers and remembers the answer in m_plainType. The name is
// kept. A type without qualifiers is its own plain type, because Type::copy then returns the same
// object.
Type* Type::findPlainType() const {
    TypeFactory factory(m_ctx, m_scope);
    m_plainType = factory.withQualifiers(this, TypeQualifiers());
    return m_plainType;
}

Type* Type::makeReadOnly() const {
    TypeFactory factory(m_ctx, m_scope);
    // Starts from the present qualifiers, so a volatile type stays volatile. This object is not
    // changed; the result is another interned type, or this one if it is read-only already.
    TypeQualifiers quals = m_qualifiers;
    quals.readOnly = true;
    return factory.withQualifiers(this, quals);
}

Type* Type::makeVolatile() const {
    TypeFactory factory(m_ctx, m_scope);
    TypeQualifiers quals = m_qualifiers;
    quals.isVolatile = true;
    return factory.withQualifiers(this, quals);
}

// Boolean counts as numeric here, Char does not, and neither does a complex or matrix type with a
// numeric base.
bool Type::isQuasiNumeric() const {
    switch (m_kind) {
    case TypeKind::Integer:
    case TypeKind::Fixpt:
    case TypeKind::Double:
    case TypeKind::Single:
    case TypeKind::Boolean:
        return true;
    default:
        return false;
    }
}

std::string Type::toString() const {
    std::string text;
    appendText(this, text);
    return text;
}

// A matrix without dimensions counts as known. Symbolic and unknown sizes must be ruled out here
// before value() is called on them.
bool MatrixType::hasKnownSize() const {
    for (const Size64& size : m_dims) {
        if (!size.isKnown()) {
            return false;
        }
    }
    return true;
}

bool MatrixType::hasSymbolicDims() const {
    for (const Size64& size : m_dims) {
        if (size.isSymbolic()) {
            return true;
        }
    }
    return false;
}

// Needs hasKnownSize(), as value() asserts otherwise. Sizes 2, 3 and 4 give 24, a zero size gives
// 0, and an empty list gives 1. The product is not checked for overflow.
std::uint64_t MatrixType::numElements() const {
    std::uint64_t count = 1;
    for (const Size64& size : m_dims) {
        count *= size.value();
    }
    return count;
}

bool MatrixType::isVector() const {
    // Tested first because value() below asserts on sizes that are not known.
    if (!hasKnownSize()) {
        return false;
    }
    int nonSingleton = 0;
    for (const Size64& size : m_dims) {
        if (size.value() != 1) {
            ++nonSingleton;
        }
    }
    // At most one size may differ from 1: 1x5 and 1x1 are vectors, 2x3 is not. A size of 0 counts
    // as different from 1.
    return nonSingleton <= 1;
}

const StructField& StructType::field(int index) const {
    assertAt(index >= 0 && index < numFields(), "ondo/type", __LINE__,
             "index >= 0 && index < numFields()");
    return m_fields[static_cast<std::size_t>(index)];
}

// Gives the first field with this name, or -1. Callers must test for -1 before using it as an
// index.
int StructType::fieldIndex(const char* fieldName) const {
    for (int i = 0; i < numFields(); ++i) {
        if (sameText(m_fields[static_cast<std::size_t>(i)].name, fieldName)) {
            return i;
        }
    }
    return -1;
}

// The result points into this type's own field list and must not be kept longer than the type.
const StructField* StructType::fieldByName(const char* fieldName) const {
    int index = fieldIndex(fieldName);
    return index < 0 ? nullptr : &m_fields[static_cast<std::size_t>(index)];
}

// Changes the interned type in place, so the new alignment is seen by everyone who holds this
// type. The alignment is not part of the key in customStructType, hence a later request for the
// same struct returns this altered object.
void StructType::setFieldAlignment(int index, int alignment) {
    assertAt(index >= 0 && index < numFields(), "ondo/type", __LINE__,
             "index >= 0 && index < numFields()");
    m_fields[static_cast<std::size_t>(index)].alignment = alignment;
}

// Describes a scalar type in fixed-point terms: integers get exponent 0, slope 1 and bias 0, and a
// Boolean becomes an unsigned integer of 1 bit. For null and for other kinds the result is false
// and out is left as it was.
bool FixptType::tryCreateFxpDtpProp(const Type* type, fxpDataTypeProp& out) {
    switch (type == nullptr ? TypeKind::Unknown : type->kind()) {
    case TypeKind::Integer: {
        const IntegerType* integer = IntegerType::cast(type);
        out = fxpDataTypeProp(FXP_DT_FIXPT, integer->isSigned(), integer->bits(), 0, 1.0, 0.0);
        return true;
    }
    case TypeKind::Fixpt:
        out = FixptType::cast(type)->properties();
        return true;
    case TypeKind::Boolean:
        out = fxpDataTypeProp(FXP_DT_FIXPT, false, 1, 0, 1.0, 0.0);
        return true;
    case TypeKind::Double:
        out = fxpDataTypeProp(FXP_DT_DOUBLE, true, 64, 0, 1.0, 0.0);
        return true;
    case TypeKind::Single:
        out = fxpDataTypeProp(FXP_DT_SINGLE, true, 32, 0, 1.0, 0.0);
        return true;
    default:
        return false;
    }
}

} // namespace CG
