/*
 * Runs CDataTypeVisitor over types built in memory and checks its three answers: plain C type,
 * contains fixed point, contains an odd word length. Small helpers build the types, a table pairs
 * each with its expected answers, and one test walks the table. A second test reuses a single
 * visitor to show that no answer survives from the previous visit.
 */
#include <kadtools/embeddedtypes.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace EmbeddedTypeSystem;

// Signed, with slope 1 * 2^0 and bias 0, so only the word length decides how the visitor
// classifies it.
NumericType* integer(int wordLength) {
    return new NumericType(NumericType::DTMODE_FIXPT_BINARY_POINT, 1, wordLength, 1.0, 0, 0.0);
}

// Four fraction bits give a slope of 2^-4, so this cannot pass as an integer.
NumericType* fixedPoint() {
    return new NumericType(true, 16, 4);
}

// Starts from a 16-bit integer and then switches the class; the table uses 1 for scaled double, 2
// for double, 3 for single and 4 for boolean.
NumericType* ofClass(int dataType) {
    auto* type = integer(16);
    type->setDataType(dataType);
    return type;
}

// Elements are named e0, e1 and so on, which keeps the names distinct. Their order is kept, and
// the struct cases depend on it.
StructType* structOf(std::initializer_list<Type*> types) {
    auto* structure = new StructType("s");
    int index = 0;
    for (Type* type : types) {
        structure->addElement(("e" + std::to_string(index++)).c_str(), type);
    }
    return structure;
}

// make is a function so that each run gets a new object and the static table itself allocates no
// types. All three flags may be false at once, as for a scaled double or a matrix without base.
struct CDataCase {
    const char* what;
    std::function<Type*()> make;
    bool isCDataType;
    bool hasFixedPoint;
    bool hasNonStandardWordLength;
};

// What counts is the value of the scaling, not how it is written: 0.5 * 2^1 is slope 1 and thus a
// plain integer, while a bias of 1 makes a 16-bit type fixed point.
const CDataCase kCases[] = {
    {"int8", [] { return integer(8); }, true, false, false},
    {"int64", [] { return integer(64); }, true, false, false},
    {"int24", [] { return integer(24); }, false, false, true},
    {"integer written as 0.5*2^1",
     [] { return new NumericType(NumericType::DTMODE_FIXPT_SLOPE_BIAS, 1, 32, 0.5, 1, 0.0); }, true,
     false, false},
    {"fixed point", [] { return fixedPoint(); }, false, true, false},
    {"biased integer",
     [] { return new NumericType(NumericType::DTMODE_FIXPT_SLOPE_BIAS, 1, 16, 1.0, 0, 1.0); },
     false, true, false},
    {"double", [] { return ofClass(2); }, true, false, false},
    {"single", [] { return ofClass(3); }, true, false, false},
    {"boolean", [] { return ofClass(4); }, true, false, false},
    {"scaled double", [] { return ofClass(1); }, false, false, false},
    {"char", [] { return new CharType(); }, true, false, false},
    {"void", [] { return new VoidType(); }, true, false, false},
    {"pointer without base", [] { return new PointerType(); }, true, false, false},
    {"pointer to fixed point", [] { return new PointerType(fixedPoint()); }, false, true, false},
    {"matrix of int24", [] { return new MatrixType(integer(24), {2}); }, false, false, true},
    {"matrix without base", [] { return new MatrixType(); }, false, false, false},
    {"complex int16", [] { return new ComplexType(integer(16)); }, true, false, false},
    {"complex without base", [] { return new ComplexType(); }, false, false, false},
    {"empty struct", [] { return new StructType(); }, true, false, false},
    {"struct of C types",
     [] {
         return structOf({integer(16), ofClass(2), new CharType()});
     },
     true, false, false},
    {"struct stops at the first fixed-point element",
     [] {
         // The walk ends at the second element, so the int24 after it is not reported.
         return structOf({integer(16), fixedPoint(), integer(24)});
     },
     false, true, false},
    {"struct with an odd integer",
     [] {
         // The mirror image: the int24 comes first, so the fixed-point element behind it goes
         // unreported.
         return structOf({integer(24), fixedPoint()});
     },
     false, false, true},
    {"nested struct",
     [] {
         // The fixed-point type is found through three levels: outer struct, inner struct,
         // pointer.
         return structOf({integer(8), structOf({new PointerType(fixedPoint())})});
     },
     false, true, false},
};

TEST(CDataTypeVisitor, Classification) {
    for (const CDataCase& c : kCases) {
        // Only the outermost type is deleted here; the types inside it are left to their
        // container.
        std::unique_ptr<Type> type(c.make());
        CDataTypeVisitor visitor;
        type->accept(visitor);
        EXPECT_EQ(visitor.isCDataType(), c.isCDataType) << c.what;
        EXPECT_EQ(visitor.hasFixedPoint(), c.hasFixedPoint) << c.what;
        EXPECT_EQ(visitor.hasNonStandardWordLength(), c.hasNonStandardWordLength) << c.what;
    }
}

TEST(CDataTypeVisitor, StartsFalseAndEachVisitDecidesAfresh) {
    CDataTypeVisitor visitor;
    EXPECT_FALSE(visitor.isCDataType() || visitor.hasFixedPoint() ||
                 visitor.hasNonStandardWordLength());
    std::unique_ptr<Type> odd(integer(24));
    std::unique_ptr<Type> pointer(new PointerType());
    odd->accept(visitor);
    EXPECT_TRUE(visitor.hasNonStandardWordLength());
    // The second type gives the opposite answers, so a visitor that only ever set flags would
    // still report the odd word length from the first visit.
    pointer->accept(visitor);
    EXPECT_TRUE(visitor.isCDataType());
    EXPECT_FALSE(visitor.hasNonStandardWordLength());
}

} // namespace
