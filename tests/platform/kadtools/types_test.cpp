/*
 * Checks that the type classes behave as values. A shared table of factories supplies types that
 * differ pairwise, and the tests run equality, ordering, hash and checksum over it to see that
 * they agree with each other. Separate tables cover kind queries with widths, and conversions. The
 * rest checks which visitor overload a type calls and the exact sequence of fields fed into the
 * checksum.
 */
#include <kadtools/embeddedtypes.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace EmbeddedTypeSystem;
using TypePtr = std::unique_ptr<Type>;

// Goes through the long constructor, whose last three values are slope, exponent and bias, as the
// entries "slope 1.5*2^-4" and "bias 3" below show. With 1.0, 0 and 0.0 the stored number is the
// value itself.
NumericType* integer(bool isSigned, int wordLength) {
    return new NumericType(NumericType::DTMODE_FIXPT_BINARY_POINT, isSigned ? 1 : 0, wordLength,
                           1.0, 0, 0.0);
}

// Returns the pointer it was given, with its exact type, so a factory can set flags and pass the
// object on in one expression. Ownership stays with whoever receives the result.
template <typename T> T* flagged(T* type, bool readOnly, bool isVolatile) {
    type->setReadOnly(readOnly);
    type->setVolatile(isVolatile);
    return type;
}

// The data type is set after construction, so the object starts as a signed 16-bit binary-point
// type and is then switched to double, single or boolean.
NumericType* withDataType(int dataType) {
    auto* type = new NumericType(NumericType::DTMODE_FIXPT_BINARY_POINT, 1, 16, 1.0, -15, 0.0);
    type->setDataType(dataType);
    return type;
}

// The new structure takes over both types. The element names are fixed, so two results differ only
// in the identifier and in the types and order of the elements.
StructType* pair(const char* identifier, Type* first, Type* second) {
    auto* type = new StructType(identifier);
    type->addElement("a", first);
    type->addElement("b", second);
    return type;
}

// Holds a factory instead of an object because the tests need several separate builds of one type.
// Each call to `make` returns a new object that the caller must free; the tests wrap it in a
// TypePtr at once.
struct NamedType {
    const char* name;
    std::function<Type*()> make;
};

// Pairwise different types of every kind; each factory builds a fresh one.
const std::vector<NamedType>& distinctTypes() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. A new entry must differ in value from the existing ones, since one test compares each
    // pair and expects a difference.
    static const std::vector<NamedType> types = {
        {"int16", [] { return integer(true, 16); }},
        {"uint16", [] { return integer(false, 16); }},
        {"int32", [] { return integer(true, 32); }},
        {"const int16", [] { return flagged(integer(true, 16), true, false); }},
        {"volatile int16", [] { return flagged(integer(true, 16), false, true); }},
        {"incomplete int16",
         [] {
             // Differs from plain "int16" only in the last argument, the completeness flag, so
             // that flag alone must make two types unequal.
             return new NumericType(NumericType::DTMODE_FIXPT_BINARY_POINT, 1, 16, 1.0, 0, 0.0,
                                    nullptr, false);
         }},
        {"double", [] { return withDataType(NumericType::DATATYPE_DOUBLE); }},
        {"single", [] { return withDataType(NumericType::DATATYPE_SINGLE); }},
        {"boolean", [] { return withDataType(NumericType::DATATYPE_BOOLEAN); }},
        {"fixdt(1,16,4)", [] { return new NumericType(true, 16, 4); }},
        {"fixdt(1,16,5)", [] { return new NumericType(true, 16, 5); }},
        {"slope 1.5*2^-4",
         [] { return new NumericType(NumericType::DTMODE_FIXPT_SLOPE_BIAS, 1, 16, 1.5, -4, 0.0); }},
        {"bias 3",
         [] { return new NumericType(NumericType::DTMODE_FIXPT_SLOPE_BIAS, 1, 16, 1.5, -4, 3.0); }},
        {"ptrdiff_t",
         [] {
             // Matches "int64" below in every number and differs only in the name passed last, so
             // the name has to take part in equality, order and checksum.
             return new NumericType(NumericType::DTMODE_FIXPT_BINARY_POINT, 1, 64, 1.0, 0, 0.0,
                                    "ptrdiff_t");
         }},
        {"int64", [] { return integer(true, 64); }},
        {"char", [] { return new CharType(); }},
        {"unsigned char", [] { return new CharType(8, 0); }},
        {"complex int16", [] { return new ComplexType(integer(true, 16)); }},
        {"complex double",
         [] { return new ComplexType(withDataType(NumericType::DATATYPE_DOUBLE)); }},
        {"complex without base", [] { return new ComplexType(); }},
        {"matrix int16 3x4",
         [] {
             // This entry, the 4x3 one and the one with the single dimension 12 all have 12
             // elements of the same type. Comparing only the element count or the width would lump
             // them together.
             return new MatrixType(integer(true, 16), std::vector<std::int64_t>{3, 4});
         }},
        {"matrix int16 4x3",
         [] {
             return new MatrixType(integer(true, 16), std::vector<std::int64_t>{4, 3});
         }},
        {"matrix int16 12",
         [] { return new MatrixType(integer(true, 16), std::vector<std::int64_t>{12}); }},
        {"matrix without base", [] { return new MatrixType(); }},
        {"pointer to int16", [] { return new PointerType(integer(true, 16)); }},
        {"pointer to const int16",
         [] { return new PointerType(flagged(integer(true, 16), true, false)); }},
        {"const pointer to int16",
         [] { return flagged(new PointerType(integer(true, 16)), true, false); }},
        {"pointer to pointer to int16",
         [] { return new PointerType(new PointerType(integer(true, 16))); }},
        {"pointer to void", [] { return new PointerType(new VoidType()); }},
        {"pointer without base", [] { return new PointerType(); }},
        {"empty struct", [] { return new StructType(); }},
        {"struct s{int16 a; double b}",
         [] { return pair("s", integer(true, 16), withDataType(NumericType::DATATYPE_DOUBLE)); }},
        {"struct s{double a; int16 b}",
         [] { return pair("s", withDataType(NumericType::DATATYPE_DOUBLE), integer(true, 16)); }},
        {"struct t{int16 a; double b}",
         [] { return pair("t", integer(true, 16), withDataType(NumericType::DATATYPE_DOUBLE)); }},
        {"void", [] { return new VoidType(); }},
        {"const void", [] { return flagged(new VoidType(), true, false); }},
    };
    return types;
}

// Starts from a fresh state on each call, so the result depends on the given type alone and two
// digests can be compared directly.
std::string digestOf(const Type& type) {
    MD5CheckSumModEndian md5 = MD5CheckSumModEndian::withZeroSeed();
    type.addCheckSum(md5);
    return MD5CheckSumModEndian::toHex(md5.finish());
}

TEST(EmbeddedTypes, EveryTypeEqualsItsCloneAndAFreshBuild) {
    for (const NamedType& entry : distinctTypes()) {
        TypePtr type(entry.make());
        // The clone tests copying, while the fresh build shares no history with `type`. Equal
        // results for both mean that no address or other identity leaks into the comparison, the
        // hash or the checksum.
        TypePtr clone(type->clone());
        TypePtr fresh(entry.make());
        EXPECT_NE(clone.get(), type.get()) << entry.name;
        EXPECT_EQ(clone->getKind(), type->getKind()) << entry.name;
        for (const Type* other : {clone.get(), fresh.get()}) {
            EXPECT_TRUE(*type == *other) << entry.name;
            EXPECT_FALSE(*type != *other) << entry.name;
            EXPECT_EQ(type->compare(*other), 0) << entry.name;
            // Equal types must have equal hashes, or a lookup in a hashed container would miss a
            // type that is present.
            EXPECT_EQ(type->hash(), other->hash()) << entry.name;
            EXPECT_EQ(digestOf(*type), digestOf(*other)) << entry.name;
        }
    }
}

TEST(EmbeddedTypes, DifferentTypesDifferInEqualityOrderAndChecksum) {
    const auto& types = distinctTypes();
    for (std::size_t i = 0; i < types.size(); ++i) {
        TypePtr a(types[i].make());
        // Starts at i + 1, so a type is not compared with itself and each pair comes up once; both
        // directions are then checked explicitly.
        for (std::size_t j = i + 1; j < types.size(); ++j) {
            TypePtr b(types[j].make());
            // Names both types, since a failure among so many pairs could not be traced otherwise.
            const std::string what = std::string(types[i].name) + " / " + types[j].name;
            EXPECT_FALSE(*a == *b) << what;
            EXPECT_FALSE(*b == *a) << what;
            const int ab = a->compare(*b);
            const int ba = b->compare(*a);
            EXPECT_NE(ab, 0) << what;
            // Swapping the operands must flip the sign. Only signs count, not sizes: -1 one way
            // and 5 the other gives true on both sides.
            EXPECT_EQ(ab<0, ba> 0) << what;
            EXPECT_NE(digestOf(*a), digestOf(*b)) << what;
        }
    }
}

TEST(EmbeddedTypes, CompareIsATotalOrder) {
    // Owns the objects that `sorted` points to, so it has to outlive that vector.
    std::vector<TypePtr> owned;
    for (const NamedType& entry : distinctTypes()) {
        owned.emplace_back(entry.make());
    }
    std::vector<const Type*> sorted;
    for (const TypePtr& type : owned) {
        sorted.push_back(type.get());
    }
    // std::sort needs a strict weak ordering, which the comparator gets from the sign of compare.
    std::sort(sorted.begin(), sorted.end(),
              [](const Type* a, const Type* b) { return a->compare(*b) < 0; });
    // Transitivity: every earlier type is below every later one.
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        // Looks at every pair and not just neighbours: a below b and b below c would not by
        // themselves show that this compare puts a below c.
        for (std::size_t j = i + 1; j < sorted.size(); ++j) {
            EXPECT_LT(sorted[i]->compare(*sorted[j]), 0);
        }
    }
    // Kinds lead the order.
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        // Less-or-equal, because several entries share a kind. It holds only if compare decides on
        // the kind before any other field.
        EXPECT_LE(sorted[i - 1]->getKind(), sorted[i]->getKind());
    }
}

TEST(EmbeddedTypes, HashesSpreadOverDifferentTypes) {
    std::set<std::size_t> hashes;
    for (const NamedType& entry : distinctTypes()) {
        TypePtr type(entry.make());
        hashes.insert(type->hash());
    }
    // Not a guarantee of the interface, but a hash that lumps these together
    // would be useless as a key.
    EXPECT_GT(hashes.size(), distinctTypes().size() - 3);
}

// `width` is in bits, with 0 where there is no known size. A pointer counts as scalar and still
// has width 0, so the two columns have to be filled in independently.
struct KindCase {
    const char* name;
    std::function<Type*()> make;
    TypeKind kind;
    bool scalar;
    int width;
};

TEST(EmbeddedTypes, KindQueries) {
    const KindCase cases[] = {
        {"int16", [] { return integer(true, 16); }, TypeKind::Numeric, true, 16},
        {"char", [] { return new CharType(); }, TypeKind::Char, true, 8},
        {"complex int16", [] { return new ComplexType(integer(true, 16)); }, TypeKind::Complex,
         false, 32},
        {"matrix int16 3x4",
         [] {
             // 3 * 4 elements of 16 bits give the 192 expected below.
             return new MatrixType(integer(true, 16), std::vector<std::int64_t>{3, 4});
         },
         TypeKind::Matrix, false, 192},
        {"matrix of unknown size",
         [] {
             // -1 stands for a dimension that is not known, so no total can be formed and the
             // width is 0.
             return new MatrixType(integer(true, 16), std::vector<std::int64_t>{-1, 4});
         },
         TypeKind::Matrix, false, 0},
        {"pointer", [] { return new PointerType(integer(true, 16)); }, TypeKind::Pointer, true, 0},
        {"struct", [] { return pair("s", integer(true, 16), integer(true, 32)); }, TypeKind::Struct,
         false, 48},
        {"void", [] { return new VoidType(); }, TypeKind::Void, false, 0},
    };
    for (const KindCase& c : cases) {
        TypePtr type(c.make());
        EXPECT_EQ(type->getKind(), c.kind) << c.name;
        // Each query is compared with the expected kind, so for a given type exactly one of these
        // seven must be true.
        EXPECT_EQ(type->isNumeric(), c.kind == TypeKind::Numeric) << c.name;
        EXPECT_EQ(type->isChar(), c.kind == TypeKind::Char) << c.name;
        EXPECT_EQ(type->isComplex(), c.kind == TypeKind::Complex) << c.name;
        EXPECT_EQ(type->isMatrix(), c.kind == TypeKind::Matrix) << c.name;
        EXPECT_EQ(type->isPointer(), c.kind == TypeKind::Pointer) << c.name;
        EXPECT_EQ(type->isStructure(), c.kind == TypeKind::Struct) << c.name;
        EXPECT_EQ(type->isVoid(), c.kind == TypeKind::Void) << c.name;
        EXPECT_FALSE(type->isClass() || type->isOpaque() || type->isEnum()) << c.name;
        EXPECT_EQ(type->isScalar(), c.scalar) << c.name;
        EXPECT_EQ(type->getWidth(), c.width) << c.name;
        // Completeness is a flag of its own: even void and the matrix of unknown size count as
        // complete.
        EXPECT_TRUE(type->isComplete()) << c.name;
    }
}

// The direction matters: a case tests `from` to `to` only, and the reverse needs an entry of its
// own.
struct ConversionCase {
    const char* what;
    std::function<Type*()> from;
    std::function<Type*()> to;
    bool converts;
};

// The cases show how strictness varies by kind. Matrices need equal dimensions, but their element
// types may differ, so int16[3] converts to int32[3]. Pointers are stricter: int16* converts to
// void* but not to int32*. A real value converts to complex, but not back. Structures with the
// same element types in another order do not convert.
TEST(EmbeddedTypes, CanBeConvertedTo) {
    const ConversionCase cases[] = {
        {"int16 to double", [] { return integer(true, 16); },
         [] { return withDataType(NumericType::DATATYPE_DOUBLE); }, true},
        {"char to int8", [] { return new CharType(); }, [] { return integer(true, 8); }, true},
        {"int16 to complex", [] { return integer(true, 16); },
         [] { return new ComplexType(integer(true, 16)); }, true},
        {"complex to int16", [] { return new ComplexType(integer(true, 16)); },
         [] { return integer(true, 16); }, false},
        {"int16* to void*", [] { return new PointerType(integer(true, 16)); },
         [] { return new PointerType(new VoidType()); }, true},
        {"int16* to int32*", [] { return new PointerType(integer(true, 16)); },
         [] { return new PointerType(integer(true, 32)); }, false},
        {"int16 to pointer", [] { return integer(true, 16); }, [] { return new PointerType(); },
         false},
        {"matrices of other dimensions",
         [] { return new MatrixType(integer(true, 16), std::vector<std::int64_t>{3}); },
         [] { return new MatrixType(integer(true, 32), std::vector<std::int64_t>{4}); }, false},
        {"matrices of the same dimensions",
         [] { return new MatrixType(integer(true, 16), std::vector<std::int64_t>{3}); },
         [] { return new MatrixType(integer(true, 32), std::vector<std::int64_t>{3}); }, true},
        {"void to void", [] { return new VoidType(); }, [] { return new VoidType(); }, true},
        {"void to int16", [] { return new VoidType(); }, [] { return integer(true, 16); }, false},
        {"equal structures", [] { return pair("s", integer(true, 16), integer(true, 8)); },
         [] { return pair("s", integer(true, 16), integer(true, 8)); }, true},
        {"other structures", [] { return pair("s", integer(true, 16), integer(true, 8)); },
         [] { return pair("s", integer(true, 8), integer(true, 16)); }, false},
    };
    for (const ConversionCase& c : cases) {
        TypePtr from(c.from());
        TypePtr to(c.to());
        EXPECT_EQ(from->canBeConvertedTo(*to), c.converts) << c.what;
    }
}

// Records which overload was called, and in what order, by appending a word per visit. The words
// end in a space, so the expected text does too.
class CountingVisitor : public EmbeddedTypeVisitor {
public:
    std::string seen;
    void visit(const StructType&) override { seen += "struct "; }
    void visit(const PointerType&) override { seen += "pointer "; }
    void visit(const MatrixType&) override { seen += "matrix "; }
    void visit(const ComplexType&) override { seen += "complex "; }
    void visit(const CharType&) override { seen += "char "; }
    void visit(const VoidType&) override { seen += "void "; }
    void visit(const NumericType&) override { seen += "numeric "; }
};

TEST(EmbeddedTypes, AcceptDispatchesByKind) {
    CountingVisitor visitor;
    // Stored as pointers to Type, so the static type says nothing about the kind and the right
    // overload can only be reached through accept.
    std::vector<TypePtr> types;
    types.emplace_back(new StructType());
    types.emplace_back(new PointerType());
    types.emplace_back(new MatrixType());
    types.emplace_back(new ComplexType());
    types.emplace_back(new CharType());
    types.emplace_back(new VoidType());
    types.emplace_back(integer(true, 8));
    for (const TypePtr& type : types) {
        // One visitor serves the whole list, so a type that called two overloads, or none, would
        // shift the recorded text. The composites here have no base, so only the outer type is
        // there to visit.
        type->accept(visitor);
    }
    EXPECT_EQ(visitor.seen, "struct pointer matrix complex char void numeric ");
}

TEST(EmbeddedTypes, CheckSumFollowsTheDocumentedFieldOrder) {
    auto type = std::unique_ptr<NumericType>(integer(true, 16));
    // Makes the first flag 1 while the volatile flag stays 0, so swapping the two in the checksum
    // would change the digest.
    type->setReadOnly(true);
    MD5CheckSumModEndian expected;
    // The length goes in before the characters: "NumericType" has 11.
    expected.addInt32(11);
    expected.addn("NumericType", 11);
    expected.addInt32(1); // read-only
    expected.addInt32(0); // volatile
    expected.addInt32(1); // complete
    expected.addInt32(NumericType::DATATYPE_FIXED_POINT);
    expected.addInt32(NumericType::SCALING_BINARY_POINT);
    expected.addInt32(NumericType::SIGNEDNESS_SIGNED);
    // Word length, exponent, slope and bias follow in this order, with the values that
    // integer(true, 16) passed to the constructor. The first two go in as 32-bit integers and the
    // last two as reals, and a different width or order would give another digest.
    expected.addInt32(16);
    expected.addInt32(0);
    expected.addReal64(1.0);
    expected.addReal64(0.0);
    expected.addInt32(0); // no alias name
    // Must start from the same state as `expected`, so both are default-built. digestOf is not
    // used here because it begins with withZeroSeed.
    MD5CheckSumModEndian actual;
    type->addCheckSum(actual);
    EXPECT_EQ(actual.finish(), expected.finish());
}

} // namespace
