/*
 * Checks the table that maps type names such as "int16", "void**" or "cfixdt(1,16,15)*" to
 * embedded types. A text goes through lookupVekTypeName, which yields a row with a kind, a
 * TypeMode and a factory; the factory then gets the whole text and returns a new type that the
 * caller owns, or null. kRows is the expected table, and two tests walk it: one against a freshly
 * filled local map, one through lookup, factory and printer. The rest cover fixed-point texts that
 * the host evaluates, failures that must end in null, and repeated filling.
 */
#include "base/vektypename.h"

#include "base/datatypeprinter.h"

#include <hesk/hkinterface.h>
#include <kadtools/complextype.h>
#include <kadtools/numerictype.h>
#include <kadtools/pointertype.h>
#include <kadtools/structtype.h>
#include <libqv/qvarray.h>
#include <tv_services/hostfunctions.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace EmbeddedTypeSystem;
using ZMK_CORE::Argument;
using ZMK_CORE::TypeNameEntry;
using ZMK_CORE::TypeNameMap;

namespace {

// Factories hand out raw types that the caller must delete; with this deleter a TypePtr frees them
// even when an ASSERT leaves the test early.
struct TypeDeleter {
    void operator()(Type* type) const { delete type; }
};
using TypePtr = std::unique_ptr<Type, TypeDeleter>;

// The TypeMode is what separates the unsized names, because their types alone do not: "size_t" and
// "uinteger" build equal types and differ just in kSizeT against kInt.
constexpr Argument::TypeMode kSized = Argument::ZMK_TYPEMODE_SIZED;
constexpr Argument::TypeMode kInt = Argument::ZMK_TYPEMODE_UNSIZED_INT;
constexpr Argument::TypeMode kSizeT = Argument::ZMK_TYPEMODE_UNSIZED_SIZET;
constexpr Argument::TypeMode kLong = Argument::ZMK_TYPEMODE_UNSIZED_LONG;
constexpr Argument::TypeMode kLongLong = Argument::ZMK_TYPEMODE_UNSIZED_LONGLONG;

// Builds the type of a text through its row.
TypePtr build(const std::string& text) {
    // A text without a row comes back with a null factory, so it yields a null TypePtr here
    // instead of a call through null. The factory is given the full text, not row.text, since the
    // fixed-point parameters exist only in the former.
    const TypeNameEntry row = ZMK_CORE::lookupVekTypeName(text);
    return TypePtr(row.factory != nullptr ? row.factory(text) : nullptr);
}

// The returned reference points into the caller's object, so its owner must outlive it. A
// temporary from build() lives until the end of the full expression, which is enough for
// asNumeric(build("single").get()).getDataType() in one statement. The type must be non-null, as a
// failed EXPECT does not stop the function.
const NumericType& asNumeric(const Type* type) {
    EXPECT_NE(type, nullptr);
    EXPECT_TRUE(type->isNumeric());
    return static_cast<const NumericType&>(*type);
}

// Works for pointers and complex types alike, as both are composites. The cast is unchecked, so
// callers first establish that the type is one of the two. The result still belongs to the outer
// type and is null for the plain "pointer" row.
const Type* baseOf(const Type* type) {
    return static_cast<const CompositeType*>(type)->getBaseType();
}

// Each test in this fixture also checks for leaked host interfaces: the live count after the body
// must equal the count before it. Locals of the body are already destroyed when TearDown runs, so
// types held in a TypePtr do not count as leaks.
class TypeNameTest : public ::testing::Test {
protected:
    // Taking a baseline rather than expecting zero keeps interfaces that were alive before the
    // test from failing it.
    void SetUp() override { m_interfaces = HKInterface::getLiveCount(); }
    void TearDown() override { EXPECT_EQ(HKInterface::getLiveCount(), m_interfaces); }

private:
    std::size_t m_interfaces = 0;
};

// Every row of the table: the row's text, its kind and TypeMode, the text
// that its factory is given, and how the built type prints under the row's
// TypeMode.
struct RowCase {
    const char* text;
    std::int32_t kind;
    Argument::TypeMode mode;
    // Equals text except in the fixed-point rows, where the key "fixdt" needs parameters before a
    // type can be built, as in "fixdt(1,16,2^-4)".
    const char* input;
    // Can differ from the input because the built type is printed, not the text: "logical" gives
    // "boolean", "ptrdiff_t" gives "int64", and "pointer", which has no base type, gives just "*".
    const char* printed;
};

// Short names for the three kinds that fill many rows; Char, Void and Struct have one row each and
// are spelled out.
constexpr std::int32_t N = TypeNameEntry::Numeric;
constexpr std::int32_t P = TypeNameEntry::Pointer;
constexpr std::int32_t C = TypeNameEntry::Complex;

// A new row in the table needs an entry here and a change of the 84 in the size checks, otherwise
// TableHoldsExactlyTheFixedRows fails.
const RowCase kRows[] = {
    {"int8", N, kSized, "int8", "int8"},
    {"int16", N, kSized, "int16", "int16"},
    {"int32", N, kSized, "int32", "int32"},
    {"int64", N, kSized, "int64", "int64"},
    {"uint8", N, kSized, "uint8", "uint8"},
    {"uint16", N, kSized, "uint16", "uint16"},
    {"uint32", N, kSized, "uint32", "uint32"},
    {"uint64", N, kSized, "uint64", "uint64"},
    {"single", N, kSized, "single", "single"},
    {"double", N, kSized, "double", "double"},
    {"boolean", N, kSized, "boolean", "boolean"},
    {"logical", N, kSized, "logical", "boolean"},
    {"fixdt", N, kSized, "fixdt(1,16,2^-4)", "fixdt(1,16,4)"},
    {"ptrdiff_t", N, kSized, "ptrdiff_t", "int64"},
    {"integer", N, kInt, "integer", "integer"},
    {"uinteger", N, kInt, "uinteger", "uinteger"},
    {"size_t", N, kSizeT, "size_t", "size_t"},
    {"long", N, kLong, "long", "long"},
    {"ulong", N, kLong, "ulong", "ulong"},
    {"long_long", N, kLongLong, "long_long", "long_long"},
    {"ulong_long", N, kLongLong, "ulong_long", "ulong_long"},
    {"pointer", P, kSized, "pointer", "*"},
    {"int8*", P, kSized, "int8*", "int8*"},
    {"int16*", P, kSized, "int16*", "int16*"},
    {"int32*", P, kSized, "int32*", "int32*"},
    {"int64*", P, kSized, "int64*", "int64*"},
    {"uint8*", P, kSized, "uint8*", "uint8*"},
    {"uint16*", P, kSized, "uint16*", "uint16*"},
    {"uint32*", P, kSized, "uint32*", "uint32*"},
    {"uint64*", P, kSized, "uint64*", "uint64*"},
    {"single*", P, kSized, "single*", "single*"},
    {"double*", P, kSized, "double*", "double*"},
    {"boolean*", P, kSized, "boolean*", "boolean*"},
    {"logical*", P, kSized, "logical*", "boolean*"},
    {"void*", P, kSized, "void*", "void*"},
    {"void**", P, kSized, "void**", "void**"},
    {"cint8*", P, kSized, "cint8*", "cint8*"},
    {"cint16*", P, kSized, "cint16*", "cint16*"},
    {"cint32*", P, kSized, "cint32*", "cint32*"},
    {"cint64*", P, kSized, "cint64*", "cint64*"},
    {"cuint8*", P, kSized, "cuint8*", "cuint8*"},
    {"cuint16*", P, kSized, "cuint16*", "cuint16*"},
    {"cuint32*", P, kSized, "cuint32*", "cuint32*"},
    {"cuint64*", P, kSized, "cuint64*", "cuint64*"},
    {"csingle*", P, kSized, "csingle*", "csingle*"},
    {"cdouble*", P, kSized, "cdouble*", "cdouble*"},
    {"fixdt*", P, kSized, "fixdt(1,16,2^-4)*", "fixdt(1,16,4)*"},
    {"cfixdt*", P, kSized, "cfixdt(0,8,3)*", "cfixdt(0,8,3)*"},
    {"struct*", P, kSized, "struct*", "struct*"},
    {"integer*", P, kInt, "integer*", "integer*"},
    {"uinteger*", P, kInt, "uinteger*", "uinteger*"},
    {"cinteger*", P, kInt, "cinteger*", "cinteger*"},
    {"cuinteger*", P, kInt, "cuinteger*", "cuinteger*"},
    {"size_t*", P, kSizeT, "size_t*", "size_t*"},
    {"csize_t*", P, kSizeT, "csize_t*", "csize_t*"},
    {"long*", P, kLong, "long*", "long*"},
    {"ulong*", P, kLong, "ulong*", "ulong*"},
    {"clong*", P, kLong, "clong*", "clong*"},
    {"culong*", P, kLong, "culong*", "culong*"},
    {"long_long*", P, kLongLong, "long_long*", "long_long*"},
    {"ulong_long*", P, kLongLong, "ulong_long*", "ulong_long*"},
    {"clong_long*", P, kLongLong, "clong_long*", "clong_long*"},
    {"culong_long*", P, kLongLong, "culong_long*", "culong_long*"},
    {"cint8", C, kSized, "cint8", "cint8"},
    {"cint16", C, kSized, "cint16", "cint16"},
    {"cint32", C, kSized, "cint32", "cint32"},
    {"cint64", C, kSized, "cint64", "cint64"},
    {"cuint8", C, kSized, "cuint8", "cuint8"},
    {"cuint16", C, kSized, "cuint16", "cuint16"},
    {"cuint32", C, kSized, "cuint32", "cuint32"},
    {"cuint64", C, kSized, "cuint64", "cuint64"},
    {"csingle", C, kSized, "csingle", "csingle"},
    {"cdouble", C, kSized, "cdouble", "cdouble"},
    {"cfixdt", C, kSized, "cfixdt(1,32,2^-10)", "cfixdt(1,32,10)"},
    {"cinteger", C, kInt, "cinteger", "cinteger"},
    {"cuinteger", C, kInt, "cuinteger", "cuinteger"},
    {"csize_t", C, kSizeT, "csize_t", "csize_t"},
    {"clong", C, kLong, "clong", "clong"},
    {"culong", C, kLong, "culong", "culong"},
    {"clong_long", C, kLongLong, "clong_long", "clong_long"},
    {"culong_long", C, kLongLong, "culong_long", "culong_long"},
    {"char", TypeNameEntry::Char, kSized, "char", "char"},
    {"void", TypeNameEntry::Void, kSized, "void", "void"},
    {"struct", TypeNameEntry::Struct, kSized, "struct", "struct"},
};

// Fills a local map, so the result does not depend on what other tests did to the process-wide
// table. Equal sizes plus a successful find for every distinct text in kRows mean that the map
// holds no further rows.
TEST_F(TypeNameTest, TableHoldsExactlyTheFixedRows) {
    TypeNameMap map;
    ZMK_CORE::initTypeNameMap(map);
    ASSERT_EQ(map.size(), 84u);
    ASSERT_EQ(std::size(kRows), 84u);
    for (const RowCase& row : kRows) {
        const auto found = map.find(row.text);
        // Has to be an ASSERT: the lines below dereference the iterator, which is not allowed for
        // end().
        ASSERT_NE(found, map.end()) << row.text;
        EXPECT_STREQ(found->second.text, row.text);
        EXPECT_EQ(found->second.kind, row.kind) << row.text;
        EXPECT_EQ(found->second.typeMode, row.mode) << row.text;
        EXPECT_NE(found->second.factory, nullptr) << row.text;
    }
    int characterRows = 0;
    for (const auto& entry : map) {
        // The comparison adds 1 for a match and 0 otherwise.
        characterRows += entry.second.kind == TypeNameEntry::Char;
    }
    EXPECT_EQ(characterRows, 1);
}

TEST_F(TypeNameTest, EveryRowBuildsItsType) {
    DataTypePrinter printer;
    for (const RowCase& row : kRows) {
        // Looks up the input rather than the key, so "fixdt(1,16,2^-4)*" must find its way back to
        // the row "fixdt*".
        const TypeNameEntry entry = ZMK_CORE::lookupVekTypeName(row.input);
        EXPECT_STREQ(entry.text, row.text) << row.input;
        ASSERT_NE(entry.factory, nullptr) << row.input;
        TypePtr type(entry.factory(row.input));
        ASSERT_NE(type, nullptr) << row.input;
        switch (row.kind) {
        case TypeNameEntry::Numeric:
            EXPECT_TRUE(type->isNumeric()) << row.input;
            break;
        case TypeNameEntry::Pointer:
            EXPECT_TRUE(type->isPointer()) << row.input;
            break;
        case TypeNameEntry::Complex:
            EXPECT_TRUE(type->isComplex()) << row.input;
            break;
        case TypeNameEntry::Char:
            EXPECT_TRUE(type->isChar());
            break;
        case TypeNameEntry::Void:
            EXPECT_TRUE(type->isVoid());
            break;
        // Struct is the one kind in kRows that the cases above leave over.
        default:
            EXPECT_TRUE(type->isStructure());
        }
        // The mode has to be passed along because the type does not hold it: "long" and
        // "long_long" both build a signed 16-bit type, and just kLong or kLongLong makes the
        // printer write the right name.
        EXPECT_EQ(printer.print(type.get(), row.mode, true, true), row.printed) << row.input;
    }
}

// Looks inside the built types, where the printed names of the previous test cannot reach:
// signedness, word length, scaling, aliases and base types.
TEST_F(TypeNameTest, FactoriesBuildTheNamedTypes) {
    TypePtr uint16 = build("uint16");
    const NumericType& u16 = asNumeric(uint16.get());
    EXPECT_FALSE(u16.isSigned());
    EXPECT_EQ(u16.getWordLength(), 16);
    EXPECT_EQ(u16.getDataType(), NumericType::DATATYPE_FIXED_POINT);
    EXPECT_EQ(u16.getFixedExponent(), 0);
    EXPECT_EQ(u16.getSlopeAdjustment(), 1.0);
    EXPECT_EQ(u16.getBias(), 0.0);
    EXPECT_FALSE(u16.isAlias());

    // Unsized rows hold a 16-bit place of their signedness.
    TypePtr ulong = build("ulong");
    EXPECT_FALSE(asNumeric(ulong.get()).isSigned());
    EXPECT_EQ(asNumeric(ulong.get()).getWordLength(), 16);
    TypePtr longLong = build("long_long");
    EXPECT_TRUE(asNumeric(longLong.get()).isSigned());
    EXPECT_EQ(asNumeric(longLong.get()).getWordLength(), 16);

    // A sized row with a fixed width of 64 bits. The alias string keeps the name, although the
    // printer writes "int64" for this type.
    TypePtr ptrdiff = build("ptrdiff_t");
    EXPECT_TRUE(asNumeric(ptrdiff.get()).isSigned());
    EXPECT_EQ(asNumeric(ptrdiff.get()).getWordLength(), 64);
    EXPECT_STREQ(asNumeric(ptrdiff.get()).getIsAliasString(), "ptrdiff_t");

    EXPECT_EQ(asNumeric(build("single").get()).getDataType(), NumericType::DATATYPE_SINGLE);
    EXPECT_EQ(asNumeric(build("double").get()).getDataType(), NumericType::DATATYPE_DOUBLE);
    EXPECT_EQ(asNumeric(build("boolean").get()).getDataType(), NumericType::DATATYPE_BOOLEAN);

    // Shared factories give equal types.
    EXPECT_TRUE(*build("logical") == *build("boolean"));
    EXPECT_TRUE(*build("size_t") == *build("uinteger"));

    TypePtr cint8Pointer = build("cint8*");
    // Stops the test before baseOf, whose unchecked cast is valid only for a composite type. The
    // walk then goes from the pointer to the complex type to its signed 8-bit element.
    ASSERT_TRUE(cint8Pointer->isPointer());
    const Type* complex = baseOf(cint8Pointer.get());
    ASSERT_NE(complex, nullptr);
    ASSERT_TRUE(complex->isComplex());
    const NumericType& element = asNumeric(baseOf(complex));
    EXPECT_TRUE(element.isSigned());
    EXPECT_EQ(element.getWordLength(), 8);

    TypePtr voidPointerPointer = build("void**");
    ASSERT_TRUE(baseOf(voidPointerPointer.get())->isPointer());
    EXPECT_TRUE(baseOf(baseOf(voidPointerPointer.get()))->isVoid());

    EXPECT_EQ(baseOf(build("pointer").get()), nullptr);

    TypePtr structPointer = build("struct*");
    ASSERT_TRUE(baseOf(structPointer.get())->isStructure());
    // The name alone says nothing about fields, so the pointer's base is a structure without
    // elements.
    EXPECT_EQ(static_cast<const StructType*>(baseOf(structPointer.get()))->getNumElements(), 0);
}

// The third parameter may be an expression. 2^-4 is a slope of 0.0625, stored as slope adjustment
// 1.0 times 2 to the exponent -4; the printer shows it as fraction length 4, hence "fixdt(1,16,4)"
// in kRows.
TEST_F(TypeNameTest, FixedPointTextsEvaluateInTheHost) {
    TypePtr scaled = build("fixdt(1,16,2^-4)");
    const NumericType& type = asNumeric(scaled.get());
    EXPECT_TRUE(type.isSigned());
    EXPECT_EQ(type.getWordLength(), 16);
    EXPECT_EQ(type.getFixedExponent(), -4);
    EXPECT_EQ(type.getSlopeAdjustment(), 1.0);
    EXPECT_EQ(type.getScaling(), NumericType::SCALING_BINARY_POINT);

    // With four parameters the last two are slope and bias, here 0.5 and 3.
    TypePtr slopeAndBias = build("fixdt(0,8,0.5,3)");
    EXPECT_FALSE(asNumeric(slopeAndBias.get()).isSigned());
    EXPECT_EQ(asNumeric(slopeAndBias.get()).getBias(), 3.0);

    // Nested parentheses stay inside the parameter list.
    TypePtr nested = build("fixdt(1,16,2^(-4))");
    EXPECT_EQ(asNumeric(nested.get()).getFixedExponent(), -4);
    // The pointer row has to drop the final "*" and keep both closing parentheses. Cutting at the
    // first one would leave "fixdt(1,16,2^(-4)", which is not balanced and could not be evaluated.
    TypePtr nestedPointer = build("fixdt(1,16,2^(-4))*");
    ASSERT_NE(nestedPointer, nullptr);
    EXPECT_EQ(asNumeric(baseOf(nestedPointer.get())).getFixedExponent(), -4);
}

// Lookup leaves out the parameter list and keeps what stands around it: "cfixdt(1,16,15)*" has the
// prefix "c" and the suffix "*", so it finds "cfixdt*" and not "fixdt".
TEST_F(TypeNameTest, FixedPointLookupKeepsPrefixAndSuffix) {
    struct Case {
        const char* text;
        const char* row;
        std::int32_t kind;
    };
    const Case cases[] = {
        {"fixdt(1,16,15)", "fixdt", TypeNameEntry::Numeric},
        {"fixdt(1,16,15)*", "fixdt*", TypeNameEntry::Pointer},
        {"cfixdt(1,16,15)", "cfixdt", TypeNameEntry::Complex},
        {"cfixdt(1,16,15)*", "cfixdt*", TypeNameEntry::Pointer},
    };
    for (const Case& c : cases) {
        const TypeNameEntry entry = ZMK_CORE::lookupVekTypeName(c.text);
        EXPECT_STREQ(entry.text, c.row) << c.text;
        EXPECT_EQ(entry.kind, c.kind) << c.text;
    }
}

TEST_F(TypeNameTest, MalformedFixedPointTextsGiveNullWithoutRaising) {
    // The factory is taken from a well-formed text and then called directly. Texts such as a bare
    // "fixdt" get no factory from lookup, so going through build() would never show how the
    // factory treats them.
    const TypeNameEntry row = ZMK_CORE::lookupVekTypeName("fixdt(1,16,4)");
    ASSERT_NE(row.factory, nullptr);
    for (const char* text : {"fixdt(1,16,abc)", "fixdt(1)", "fixdt(2,16,4)", "fixdt()",
                             "fixdt(1,16,2^-4", "fixdt", "fixdt)(", "fixdt(1,16,'x')"}) {
        // Starts as null so that the check and the delete below stay valid if the factory throws
        // before the assignment.
        Type* type = nullptr;
        EXPECT_NO_THROW(type = row.factory(text)) << text;
        EXPECT_EQ(type, nullptr) << text;
        // Does nothing for the expected null; it frees the type if a malformed text is accepted
        // after all.
        delete type;
    }
    // Composite rows over a failing fixed-point text give nothing either.
    EXPECT_EQ(build("cfixdt(1,16,abc)"), nullptr);
    EXPECT_EQ(build("fixdt(1,16,abc)*"), nullptr);
}

// Replaces the host function "numerictype" so that evaluation succeeds but returns something that
// is no numeric type, first a double and then an empty array. The factory has to check the class
// of the value before it takes a type from it.
TEST_F(TypeNameTest, HostValueOfAnotherClassGivesNull) {
    const TypeNameEntry row = ZMK_CORE::lookupVekTypeName("fixdt(1,16,4)");
    {
        tvsvScopedHostFunction number("numerictype", [](int, const std::vector<qvArray>&) {
            return std::vector<qvArray>{qvArray::doubleScalar(4)};
        });
        EXPECT_EQ(TypePtr(row.factory("fixdt(1,16,4)")), nullptr);
    }
    {
        tvsvScopedHostFunction empty("numerictype", [](int, const std::vector<qvArray>&) {
            return std::vector<qvArray>{qvArray()};
        });
        EXPECT_EQ(TypePtr(row.factory("fixdt(1,16,4)")), nullptr);
    }
    // Both replacements ended with their blocks. The same text builds again, which shows that the
    // nulls above came from the replaced results and not from the text.
    EXPECT_NE(TypePtr(row.factory("fixdt(1,16,4)")), nullptr);
}

// Names match exactly, without trimming or case folding. "fixdt" and "fixdt*" are keys of the
// table and still unsupported as input, because they lack parameters. A second "*" is known just
// for void, so "int16**" has no row.
TEST_F(TypeNameTest, UnknownTextsGiveTheUnsupportedRow) {
    for (const char* text :
         {"Int16", "int16 ", " int16", "matrix", "10^u", "magnitude^2", "", "fixdt", "fixdt*",
          "fixdt(1,16,15", "unsupportedType", "fixdt(1,16,15)**", "int16**"}) {
        const TypeNameEntry entry = ZMK_CORE::lookupVekTypeName(text);
        EXPECT_STREQ(entry.text, "unsupportedType") << text;
        EXPECT_EQ(entry.kind, TypeNameEntry::Unsupported) << text;
        EXPECT_EQ(entry.factory, nullptr) << text;
        EXPECT_EQ(entry.typeMode, kSized) << text;
    }
}

TEST_F(TypeNameTest, FillingIsIdempotentAndKeepsTheFirstRow) {
    TypeNameMap map;
    // Value initialization leaves the factory null, which marks this row: the last check would see
    // a non-null factory if filling had overwritten it.
    TypeNameEntry own{};
    std::snprintf(own.text, sizeof own.text, "%s", "int8");
    own.kind = TypeNameEntry::Char;
    own.typeMode = kLong;
    map.emplace("int8", own);
    ZMK_CORE::initTypeNameMap(map);
    ZMK_CORE::initTypeNameMap(map);
    // The row put in beforehand counts as one of the 84, so the first fill adds 83 and the second
    // none.
    EXPECT_EQ(map.size(), 84u);
    EXPECT_EQ(map.at("int8").kind, TypeNameEntry::Char);
    EXPECT_EQ(map.at("int8").factory, nullptr);
}

TEST_F(TypeNameTest, LookupFillsTheProcessWideTable) {
    // The call is made for its side effect, and its result is dropped. It keeps the test
    // independent of others that may have filled the table earlier.
    ZMK_CORE::lookupVekTypeName("int16");
    EXPECT_EQ(ZMK_CORE::getTypeNameMap().size(), 84u);
}

} // namespace
