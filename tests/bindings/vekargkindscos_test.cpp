// The numeric, matrix, pointer, state-work, structure and void argument
// classes as a script uses them.
#include "scriptsupport.h"

#include "base/vekargdwork.h"
#include "base/vekargmatrix.h"
#include "base/vekargnumeric.h"
#include "base/vekargnumericconstant.h"
#include "base/vekargpointer.h"
#include "base/vekargstruct.h"
#include "base/vekargvoid.h"

#include <kadtools/numerictype.h>
#include <kadtools/structtype.h>
#include <kadtools/voidtype.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace script_test;

// Serves as the open upper bound of a matrix dimension.
constexpr double kInf = std::numeric_limits<double>::infinity();

class ScriptedArgumentKind : public ScriptTest {};

// Both classes default to a signed 16-bit binary-point type and differ in the exponent. With -15
// the steps are 2^-15 and the range runs from -1 to just below 1; with 0 the steps are 1 and the
// range is -32768 to 32767.
TEST_F(ScriptedArgumentKind, NumericDefaultsOfTheFormsWithoutType) {
    struct Case {
        const char* cls;
        int fixedExponent;
    } const cases[] = {{"ZMK.VekArgNumeric", -15}, {"ZMK.VekArgNumericConstant", 0}};
    for (const Case& c : cases) {
        qvArray const arg = ivra::createObject(c.cls);
        // Fetched as the common base class, so that one loop can serve both kinds.
        auto* bound = argumentOf<ZMK_CORE::VekArg>(arg);
        EmbeddedTypeSystem::NumericType* type = bound->getNumericType();
        ASSERT_NE(type, nullptr) << c.cls;
        EXPECT_EQ(*type, EmbeddedTypeSystem::NumericType(
                             EmbeddedTypeSystem::NumericTypeEnums::DTMODE_FIXPT_BINARY_POINT,
                             EmbeddedTypeSystem::NumericTypeEnums::SIGNEDNESS_SIGNED, 16, 1.0,
                             c.fixedExponent, 0.0))
            << c.cls;
        EXPECT_EQ(textOf(arg, "Name"), "");
        EXPECT_EQ(enumOf(arg, "TypeMode"), "ZMK_TYPEMODE_SIZED");
    }
    qvArray const numeric = ivra::createObject("ZMK.VekArgNumeric");
    EXPECT_TRUE(flagOf(numeric, "CheckSlope"));
    EXPECT_TRUE(flagOf(numeric, "CheckBias"));
    // The third input of the constant is its value. Its default type has steps of 1, yet 2.5 and
    // later -0.125 read back exactly, so the value is not rounded to the type.
    qvArray const constant =
        ivra::createObject("ZMK.VekArgNumericConstant", {text("k"), number(1), number(2.5)});
    EXPECT_EQ(numberOf(constant, "Value"), 2.5);
    EXPECT_EQ(enumOf(constant, "IOType"), "ZMK_IO_OUTPUT");
    ivra::setProperty(constant, "Value", number(-0.125));
    EXPECT_EQ(numberOf(constant, "Value"), -0.125);
}

// The type is the third input of the numeric argument but the fourth of the constant, where the
// value comes before it. The comparisons dereference both sides, so they test equal types and not
// the same object.
TEST_F(ScriptedArgumentKind, NumericTypeFromAHostValue) {
    qvArray const arg = ivra::createObject(
        "ZMK.VekArgNumeric",
        {text("u1"), number(0), typeValue(new EmbeddedTypeSystem::NumericType(false, 8, 0))});
    EXPECT_EQ(*argumentOf<ZMK_CORE::VekArgNumeric>(arg)->getNumericType(),
              EmbeddedTypeSystem::NumericType(false, 8, 0));
    qvArray const constant = ivra::createObject(
        "ZMK.VekArgNumericConstant", {text("k"), number(0), number(3),
                                      typeValue(new EmbeddedTypeSystem::NumericType(true, 32, 0))});
    EXPECT_EQ(numberOf(constant, "Value"), 3);
    EXPECT_EQ(*argumentOf<ZMK_CORE::VekArgNumericConstant>(constant)->getNumericType(),
              EmbeddedTypeSystem::NumericType(true, 32, 0));
}

TEST_F(ScriptedArgumentKind, UnsizedFlagsAreViewsOfTheTypeMode) {
    // On the numeric kinds the flags view TypeMode, on the others the base
    // TypeMode; false clears only the flag's own mode.
    struct Case {
        const char* cls;
        const char* mode;
        const char* flagInt;
        const char* flagLongLong;
    } const cases[] = {
        {"ZMK.VekArgNumeric", "TypeMode", "IsUnsizedInt", "IsUnsizedLongLong"},
        {"ZMK.VekArgNumericConstant", "TypeMode", "IsUnsizedInt", "IsUnsizedLongLong"},
        {"ZMK.VekArgMatrix", "BaseTypeMode", "BaseTypeIsUnsizedInt", "BaseTypeIsUnsizedLongLong"},
        {"ZMK.VekArgPointer", "BaseTypeMode", "BaseTypeIsUnsizedInt", "BaseTypeIsUnsizedLongLong"},
        {"ZMK.VekArgDWork", "BaseTypeMode", "BaseTypeIsUnsizedInt", "BaseTypeIsUnsizedLongLong"},
    };
    for (const Case& c : cases) {
        qvArray const arg = ivra::createObject(c.cls);
        // Starts from a mode that the int flag does not own, so that clearing the int flag next
        // can prove it leaves a foreign mode alone.
        ivra::setProperty(arg, c.flagLongLong, logical(true));
        EXPECT_EQ(enumOf(arg, c.mode), "ZMK_TYPEMODE_UNSIZED_LONGLONG") << c.cls;
        ivra::setProperty(arg, c.flagInt, logical(false));
        EXPECT_EQ(enumOf(arg, c.mode), "ZMK_TYPEMODE_UNSIZED_LONGLONG") << c.cls;
        ivra::setProperty(arg, c.flagLongLong, logical(false));
        EXPECT_EQ(enumOf(arg, c.mode), "ZMK_TYPEMODE_SIZED") << c.cls;
        // Switches the int flag on so that the next step, which writes the mode directly, has a
        // set flag to turn off.
        ivra::setProperty(arg, c.flagInt, logical(true));
        EXPECT_TRUE(flagOf(arg, c.flagInt)) << c.cls;
        ivra::setProperty(arg, c.mode, number(2));
        EXPECT_FALSE(flagOf(arg, c.flagInt)) << c.cls;
        EXPECT_FALSE(flagOf(arg, c.flagLongLong)) << c.cls;
        // A number outside the modes falls back to the sized mode instead of raising an error. The
        // mode written just before was another one, so the change is visible.
        ivra::setProperty(arg, c.mode, number(7));
        EXPECT_EQ(enumOf(arg, c.mode), "ZMK_TYPEMODE_SIZED") << c.cls;
    }
}

TEST_F(ScriptedArgumentKind, NumericChecksAndMembersOfOneKindOnly) {
    qvArray const arg = ivra::createObject("ZMK.VekArgNumeric", {text("u1")});
    // Only one check is turned off, and the other must stay on, which shows that the two are
    // stored separately.
    ivra::setProperty(arg, "CheckSlope", logical(false));
    EXPECT_FALSE(flagOf(arg, "CheckSlope"));
    EXPECT_TRUE(flagOf(arg, "CheckBias"));
    EXPECT_FALSE(argumentOf<ZMK_CORE::VekArgNumeric>(arg)->getCheckSlope());
    ivra::setProperty(arg, "ReferenceStructField", text("s.x"));
    EXPECT_EQ(textOf(arg, "ReferenceStructField"), "s.x");

    const ivra::COSClass* numeric = ivra::COSClass::getClass("ZMK.VekArgNumeric");
    const ivra::COSClass* constant = ivra::COSClass::getClass("ZMK.VekArgNumericConstant");
    // The lookups go both ways: "Value" belongs to the constant alone, and the four properties
    // below belong to the plain numeric argument alone.
    EXPECT_EQ(numeric->findProperty("Value"), nullptr);
    for (const char* property :
         {"CheckSlope", "CheckBias", "ReferenceStructField", "ReferenceStructType"}) {
        EXPECT_EQ(constant->findProperty(property), nullptr) << property;
    }
}

// The range has one column per dimension, with the lower bound in the first row and the upper
// bound in the second. The matrix helper is filled column by column, so {2, 2, 3, 3} means 2 to 2
// and 3 to 3.
TEST_F(ScriptedArgumentKind, MatrixDimensionRanges) {
    qvArray const arg = ivra::createObject("ZMK.VekArgMatrix");
    // Indices count from 1 and are passed as uint64. The tests below expect -1 for a dimension
    // without one fixed size and 0 for an index that has no dimension.
    auto nth = [&arg](double index) {
        return ivra::callMethod(
                   "getNthDimension",
                   {arg, qvArray::integerScalar(qvUINT64_CLASS, static_cast<std::int64_t>(index))})
            .front()
            .numberAt(0);
    };
    EXPECT_TRUE(
        ivra::getProperty(arg, "DimRange").isEqual(qvArray::doubleColumn({1, kInf}), false));
    // The default is one dimension from 1 to infinity: index 1 has no fixed size, and indices 2
    // and 0 lie outside.
    EXPECT_EQ(nth(1), -1);
    EXPECT_EQ(nth(2), 0);
    EXPECT_EQ(nth(0), 0);

    // A row gives plain sizes, and each becomes a range with equal bounds: 2 and 3 are stored as 2
    // to 2 and 3 to 3, so dimension 2 answers 3.
    ivra::setProperty(arg, "DimRange", qvArray::doubleRow({2, 3}));
    EXPECT_TRUE(ivra::getProperty(arg, "DimRange")
                    .isEqual(qvArray::doubleMatrix(2, 2, {2, 2, 3, 3}), false));
    EXPECT_EQ(nth(2), 3);
    // The bounds are rounded and put in ascending order: 3.6 and 1.2 become 1 to 4. The infinite
    // bound of the second column passes through unchanged.
    ivra::setProperty(arg, "DimRange", qvArray::doubleMatrix(2, 2, {3.6, 1.2, 1, kInf}));
    EXPECT_TRUE(ivra::getProperty(arg, "DimRange")
                    .isEqual(qvArray::doubleMatrix(2, 2, {1, 4, 1, kInf}), false));

    // NaN gives false in every ordered comparison, so a check for negative sizes alone would let
    // it through; it is tried both as a size and as a bound.
    double const nan = std::numeric_limits<double>::quiet_NaN();
    // In turn: three rows, an integer class instead of double, text, a negative size, a NaN size,
    // a negative lower bound and a NaN upper bound.
    for (const qvArray& wrong :
         {qvArray::doubleMatrix(3, 2, {1, 2, 3, 4, 5, 6}), qvArray::int32Scalar(2), text("2"),
          qvArray::doubleRow({2, -1}), qvArray::doubleRow({nan}),
          qvArray::doubleMatrix(2, 1, {-3, 4}), qvArray::doubleMatrix(2, 1, {1, nan})}) {
        EXPECT_EQ(raisedBy([&] { ivra::setProperty(arg, "DimRange", wrong); }).identifier,
                  "Ferrovane:vek:VekArgMatrixInvalidDimRange");
        // Checked after each refusal: the range from the last good write must survive, so
        // validation has to finish before anything is stored.
        EXPECT_TRUE(ivra::getProperty(arg, "DimRange")
                        .isEqual(qvArray::doubleMatrix(2, 2, {1, 4, 1, kInf}), false));
    }
}

TEST_F(ScriptedArgumentKind, MatrixDimRangeAnswerSharesTheArgumentsData) {
    qvArray const arg = ivra::createObject("ZMK.VekArgMatrix");
    ivra::setProperty(arg, "DimRange", qvArray::doubleRow({4, 5}));
    auto* matrix = argumentOf<ZMK_CORE::VekArgMatrix>(arg);
    // The address is noted before the answer exists, so that it can be compared both while the
    // answer lives and after it is gone.
    const void* stored = matrix->getDimRange()->data();
    {
        // The HostValue takes charge of the returned array, and the inner block ends its life
        // before the checks that follow. Without the block the answer would still exist when they
        // run.
        HostValue const answer(matrix->getDimRangeProp());
        EXPECT_EQ(answer->data(), stored) << "the answer shares the stored data";
    }
    // Destroying the answer left the argument's own data alone.
    EXPECT_EQ(matrix->getDimRange()->data(), stored);
    EXPECT_TRUE(ivra::getProperty(arg, "DimRange")
                    .isEqual(qvArray::doubleMatrix(2, 2, {4, 4, 5, 5}), false));
}

// The position of the wildcard decides which check is cleared: a star in third place clears
// CheckSlope, one in fourth place clears CheckBias. So "fixdt(1,16,2^-4,*)" keeps the slope check
// and drops only the bias check.
TEST_F(ScriptedArgumentKind, ComplexAndMatrixBaseTypeFromText) {
    // The table row gives the base TypeMode; fixdt wildcards clear the checks.
    struct Case {
        const char* cls;
        const char* text;
        const char* mode;
        bool checkSlope;
        bool checkBias;
    } const cases[] = {
        {"ZMK.VekArgComplex", "int16", "ZMK_TYPEMODE_SIZED", true, true},
        {"ZMK.VekArgComplex", "long", "ZMK_TYPEMODE_UNSIZED_LONG", true, true},
        {"ZMK.VekArgComplex", "fixdt(1,16,*)", "ZMK_TYPEMODE_SIZED", false, true},
        {"ZMK.VekArgMatrix", "double", "ZMK_TYPEMODE_SIZED", true, true},
        {"ZMK.VekArgMatrix", "long", "ZMK_TYPEMODE_UNSIZED_LONG", true, true},
        {"ZMK.VekArgMatrix", "fixdt(1,16,*,*)", "ZMK_TYPEMODE_SIZED", false, false},
        {"ZMK.VekArgMatrix", "fixdt(1,16,2^-4,*)", "ZMK_TYPEMODE_SIZED", true, false},
    };
    for (const Case& c : cases) {
        // The inputs are the name, the kind and the type text; the kind 1 is what makes IOType
        // read ZMK_IO_OUTPUT below.
        qvArray const arg = ivra::createObject(c.cls, {text("m"), number(1), text(c.text)});
        EXPECT_EQ(enumOf(arg, "BaseTypeMode"), c.mode) << c.cls << " " << c.text;
        EXPECT_EQ(flagOf(arg, "CheckSlope"), c.checkSlope) << c.cls << " " << c.text;
        EXPECT_EQ(flagOf(arg, "CheckBias"), c.checkBias) << c.cls << " " << c.text;
        EXPECT_EQ(enumOf(arg, "IOType"), "ZMK_IO_OUTPUT");
    }
    // No form takes a name alone.
    EXPECT_EQ(raisedBy([] { ivra::createObject("ZMK.VekArgMatrix", {text("m")}); }).identifier,
              "ivra:method:WrongNumberOfInputs");
}

TEST_F(ScriptedArgumentKind, PointerPropertiesAndPointeeText) {
    struct Case {
        const char* text;
        const char* mode;
    } const cases[] = {{"double", "ZMK_TYPEMODE_SIZED"}, {"size_t", "ZMK_TYPEMODE_UNSIZED_SIZET"}};
    for (const Case& c : cases) {
        qvArray const arg =
            ivra::createObject("ZMK.VekArgPointer", {text("p"), number(0), text(c.text)});
        EXPECT_EQ(enumOf(arg, "BaseTypeMode"), c.mode) << c.text;
    }
    // Unlike the matrix argument, the pointer accepts a name alone. The kind is then not given,
    // and IOType reads ZMK_IO_INPUT_OUTPUT below.
    qvArray const arg = ivra::createObject("ZMK.VekArgPointer", {text("p")});
    EXPECT_EQ(textOf(arg, "ArgumentForInPlaceUse"), "");
    ivra::setProperty(arg, "ArgumentForInPlaceUse", text("y1"));
    EXPECT_EQ(textOf(arg, "ArgumentForInPlaceUse"), "y1");
    EXPECT_EQ(enumOf(arg, "IOType"), "ZMK_IO_INPUT_OUTPUT");
    // 5 is outside the type and gives the automatic mode; the valid 3 that follows shows that
    // numbers are otherwise taken as they are.
    ivra::setProperty(arg, "PassByType", number(5));
    EXPECT_EQ(enumOf(arg, "PassByType"), "ZMK_PASSBY_AUTO");
    ivra::setProperty(arg, "PassByType", number(3));
    EXPECT_EQ(enumOf(arg, "PassByType"), "ZMK_PASSBY_BASE_POINTER");
    // "x" has no dot, so it is refused under the same identifier as on the char argument.
    EXPECT_EQ(
        raisedBy([&] { ivra::setProperty(arg, "ReferenceStructField", text("x")); }).identifier,
        "Ferrovane:vek:InvalidRefStructField");
}

TEST_F(ScriptedArgumentKind, StateWorkDimensionSourceIsABoundedText) {
    qvArray const work = ivra::createObject("ZMK.VekArgDWork", {text("w")});
    auto* bound = argumentOf<ZMK_CORE::VekArgDWork>(work);
    // A new state-work argument has no type at all, so code that reads it must expect null until
    // "Type" is set.
    EXPECT_EQ(bound->getType(), nullptr);
    EXPECT_EQ(enumOf(work, "IOType"), "ZMK_IO_INPUT");
    EXPECT_EQ(textOf(work, "ArgNameForDimInfo"), "");
    ivra::setProperty(work, "ArgNameForDimInfo", text("u1"));
    EXPECT_EQ(textOf(work, "ArgNameForDimInfo"), "u1");
    // The limit is 1024 characters. A text of exactly that length is kept whole, while one of 1025
    // is not cut but leaves the property empty, replacing the longer-standing value as well.
    std::string const longest(1024, 'n');
    ivra::setProperty(work, "ArgNameForDimInfo", qvArray::string(longest));
    EXPECT_EQ(textOf(work, "ArgNameForDimInfo"), longest);
    ivra::setProperty(work, "ArgNameForDimInfo", qvArray::string(std::string(1025, 'n')));
    EXPECT_EQ(textOf(work, "ArgNameForDimInfo"), "");
    ivra::setProperty(work, "Type", numericTypeValue(true, 8));
    EXPECT_NE(bound->getType(), nullptr) << "the type comes through the inherited property";
}

TEST_F(ScriptedArgumentKind, StructureAndVoidTypes) {
    qvArray const structure = ivra::createObject("ZMK.VekArgStruct");
    auto* type = argumentOf<ZMK_CORE::VekArgStruct>(structure)->getType();
    // Stops the test if the structure argument has no type, since the next line dereferences the
    // pointer.
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->isStructure());
    qvArray const nothing = ivra::createObject("ZMK.VekArgVoid");
    ASSERT_NE(argumentOf<ZMK_CORE::VekArgVoid>(nothing)->getType(), nullptr);
    // A non-null type is not enough; the cast checks that it really is the void type.
    EXPECT_NE(dynamic_cast<EmbeddedTypeSystem::VoidType*>(
                  argumentOf<ZMK_CORE::VekArgVoid>(nothing)->getType()),
              nullptr);
    EXPECT_EQ(textOf(nothing, "Name"), "");
    EXPECT_EQ(enumOf(nothing, "IOType"), "ZMK_IO_INPUT");

    // The kinds' own type setters take only their own type objects.
    qvArray const numericType = numericTypeValue(true, 8);
    // Both arguments already hold a type of their own kind, and each must refuse a numeric one.
    // The list holds addresses, so the loop works on the two arrays above and not on copies of
    // them.
    for (const qvArray* arg : {&structure, &nothing}) {
        EXPECT_EQ(raisedBy([&] { ivra::setProperty(*arg, "Type", numericType); }).identifier,
                  "Ferrovane:vek:ArgumentTypePropInvalidType");
    }
}

} // namespace
