/*
 * Exercises matrix arguments, whose match depends on dimension ranges as well as on element types.
 * A range is stored as one low and high pair per dimension, and setting it rounds, orders and, for
 * exact sizes, duplicates the values. Small helpers build an entry with ranges and an actual with
 * exact sizes, and the table tests match the two or compare the stored numbers. Later tests read
 * the same ranges back through queries, texts, script, copies and the checksum, and check that
 * refused input leaves the stored range as it was.
 */
#include "base/vekargmatrix.h"

#include "argkindtestsupport.h"

#include "base/vekargnumeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace argkind_test;
using ZMK_CORE::VekArgMatrix;
using ZMK_CORE::VekArgNumeric;

namespace {

// Stands for an open upper bound: a dimension stored as 1 and infinity accepts any size from 1 up.
constexpr double kInf = std::numeric_limits<double>::infinity();

class VekArgMatrixTest : public ArgKindTest {};

// A matrix argument of an element type with a DimRange (2 x N, column major).
Ref<VekArgMatrix> matrixArg(const char* name, Type* element, std::size_t columns,
                            std::vector<double> range, Argument::TypeMode mode = kSized) {
    auto argument = make<VekArgMatrix>(name, kIn, matrixOf(element));
    // Column by column means a low and a high for each dimension in turn. With two columns, {1,
    // 10, 1, kInf} asks for 1 to 10 rows and any number of columns.
    HostValue value = doubles(2, columns, std::move(range));
    // An argument built from a type starts with the range 0 to 0, so the wanted range has to be
    // set before the entry is of use.
    argument->setDimRange(value.get());
    argument->setBaseTypeMode(mode);
    return argument;
}

// A call site's argument of exact sizes.
Ref<VekArgMatrix> actualOfSizes(Type* element, std::vector<double> sizes, bool symbolic = false) {
    auto argument = make<VekArgMatrix>("u1", kIn, matrixOf(element));
    // One row means exact sizes, so {3, 7} is stored as 3 to 3 and 7 to 7. The vector is copied
    // and not moved, because its size is read in the same argument list and the order of
    // evaluation is not fixed.
    HostValue value = doubles(1, sizes.size(), sizes);
    argument->setDimRange(value.get());
    // With a parameter this call sets the flag; without one, as in the copy test, it reads it.
    argument->containsSymbolicDimensions(symbolic);
    return argument;
}

// Flattens the stored range to low, high, low, high, which is the order the expectations below are
// written in.
std::vector<double> rangeOf(const VekArgMatrix& argument) {
    return argument.getDimRange()->numbers();
}

TEST_F(VekArgMatrixTest, DimensionRangesDecideBeforeElementTypes) {
    struct Case {
        const char* what;
        std::function<Ref<VekArgMatrix>()> entry;
        std::function<Ref<VekArg>()> actual;
        bool result;
        // The actual comes before the entry in each text. Exact sizes print as one row, [12 7],
        // and ranges as the lows, a semicolon and the highs, so [1 1; 10 Inf] means 1 to 10 by 1
        // or more.
        std::vector<std::string> texts;
    } const cases[] = {
        {"default range, two dimensions",
         [] { return make<VekArgMatrix>("u1", kIn, "int16"); },
         [] {
             return Ref<VekArg>(actualOfSizes(int16(), {3, 1}).get());
         },
         false,
         {dataType("u1, int16[3 1], int16[1; Inf]")}},
        {"default range, one dimension",
         [] { return make<VekArgMatrix>("u1", kIn, "int16"); },
         [] { return Ref<VekArg>(actualOfSizes(int16(), {7}).get()); },
         true,
         {}},
        {"within the ranges",
         [] {
             return matrixArg("u1", int16(), 2, {1, 10, 1, kInf});
         },
         [] {
             return Ref<VekArg>(actualOfSizes(int16(), {3, 7}).get());
         },
         true,
         {}},
        {"above a range",
         [] {
             return matrixArg("u1", int16(), 2, {1, 10, 1, kInf});
         },
         [] {
             return Ref<VekArg>(actualOfSizes(int16(), {12, 7}).get());
         },
         false,
         {dataType("u1, int16[12 7], int16[1 1; 10 Inf]")}},
        {"below a range",
         [] {
             return matrixArg("u1", int16(), 1, {4, 8});
         },
         [] { return Ref<VekArg>(actualOfSizes(int16(), {3}).get()); },
         false,
         {dataType("u1, int16[3], int16[4; 8]")}},
        {"symbolic sizes, open ranges",
         [] {
             return matrixArg("u1", int16(), 2, {1, kInf, 1, kInf});
         },
         [] {
             return Ref<VekArg>(actualOfSizes(int16(), {100, 200}, true).get());
         },
         true,
         {}},
        {"symbolic sizes, a bounded range",
         [] {
             return matrixArg("u1", int16(), 2, {1, 10, 1, kInf});
         },
         [] {
             return Ref<VekArg>(actualOfSizes(int16(), {3, 7}, true).get());
         },
         false,
         {dataType("u1, int16[3 7], int16[1 1; 10 Inf]")}},
        {"symbolic sizes, other dimension count",
         [] {
             return matrixArg("u1", int16(), 1, {1, kInf});
         },
         [] {
             return Ref<VekArg>(actualOfSizes(int16(), {3, 7}, true).get());
         },
         false,
         {dataType("u1, int16[3 7], int16[1; Inf]")}},
        {"other element type",
         [] {
             return matrixArg("u1", int16(), 1, {1, kInf});
         },
         [] { return Ref<VekArg>(actualOfSizes(doubleType(), {3}).get()); },
         false,
         {dataType("u1, double[3], int16[1; Inf]")}},
        {"complex against real elements",
         [] {
             return matrixArg("u1", complexOf(int16()), 1, {1, kInf});
         },
         [] { return Ref<VekArg>(actualOfSizes(int16(), {3}).get()); },
         false,
         {dataType("u1, int16[3], cint16[1; Inf]")}},
        {"complex elements",
         [] {
             return matrixArg("u1", complexOf(int16()), 1, {1, kInf});
         },
         [] { return Ref<VekArg>(actualOfSizes(complexOf(int16()), {3}).get()); },
         true,
         {}},
        {"unsized int elements at the int width",
         [] {
             return matrixArg("u1", int16(), 1, {1, kInf}, kInt);
         },
         [] { return Ref<VekArg>(actualOfSizes(integer(true, 32), {3}).get()); },
         true,
         {}},
        {"character elements",
         [] {
             return matrixArg("u1", charType(), 1, {1, kInf});
         },
         [] { return Ref<VekArg>(actualOfSizes(charType(), {3}).get()); },
         true,
         {}},
        {"character elements of another signedness",
         [] {
             return matrixArg("u1", charType(), 1, {1, kInf});
         },
         [] { return Ref<VekArg>(actualOfSizes(charType(false), {3}).get()); },
         false,
         {dataType("u1, char[3], char[1; Inf]")}},
        {"numeric actual",
         [] {
             return matrixArg("u1", int16(), 1, {1, kInf});
         },
         [] { return arg<VekArgNumeric>("u1", kIn, int16()); },
         false,
         {dataType("u1, ZMK.VekArgNumeric, ZMK.VekArgMatrix")}},
    };
    // The default range describes one dimension, so a 3 by 1 actual fails on the dimension count
    // although its second size is 1. Symbolic sizes match just where each range is 1 to infinity:
    // 3 by 7 lies within 1 to 10 by 1 or more, but is refused once it is symbolic.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<VekArgMatrix> entry = c.entry();
        Ref<VekArg> actual = c.actual();
        // No widths are passed, so the support code's defaults apply. Under them an unsized int
        // entry accepts 32-bit elements, even though its own element type is int16.
        const Traced traced = matchTraced(*entry, *actual);
        EXPECT_EQ(traced.result, c.result);
        // Two rows need care when reading a failure. Characters of different signedness both print
        // as char, so the text shows no difference, and an actual of another kind is reported by
        // class names instead of types.
        EXPECT_EQ(traced.texts, c.texts);
    }
}

TEST_F(VekArgMatrixTest, WithTypesUncheckedOnlyDimensionsCount) {
    auto entry = matrixArg("u1", int16(), 1, {1, 4});
    // Switching off the type check lifts the element comparison but not the dimensions: a double
    // of size 3 fits 1 to 4, while size 5 is still refused.
    entry->setCheckType(false);
    auto fits = actualOfSizes(doubleType(), {3});
    auto tooBig = actualOfSizes(doubleType(), {5});
    EXPECT_TRUE(matchTraced(*entry, *fits).result);
    const Traced traced = matchTraced(*entry, *tooBig);
    EXPECT_FALSE(traced.result);
    // The actual keeps its element type in the text and the entry is shown by its kind name,
    // because it no longer asks for a particular type.
    EXPECT_EQ(traced.texts, std::vector<std::string>{dataType("u1, double[5], matrix[1; 4]")});
}

TEST_F(VekArgMatrixTest, SetDimRangeRoundsAndOrdersColumns) {
    struct Case {
        const char* what;
        std::size_t rows, cols;
        std::vector<double> values;
        // Low and high for each dimension after rounding and ordering. The pair {3.4, 1.6} rounds
        // to 3 and 2 and is then swapped to 2 and 3, and the single row {2, 5} becomes 2, 2, 5, 5.
        // Infinity passes through rounding unchanged.
        std::vector<double> stored;
    } const cases[] = {
        {"a reversed range", 2, 1, {3.4, 1.6}, {2, 3}},
        {"exact sizes", 1, 2, {2, 5}, {2, 2, 5, 5}},
        {"rounding half up", 2, 2, {0.5, 2.49, 7, kInf}, {1, 2, 7, kInf}},
        {"no dimensions", 1, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto argument = make<VekArgMatrix>();
        HostValue value = doubles(c.rows, c.cols, c.values);
        argument->setDimRange(value.get());
        EXPECT_EQ(rangeOf(*argument), c.stored);
    }
}

TEST_F(VekArgMatrixTest, SetDimRangeRejectsWhatIsNotAOneOrTwoRowDoubleArray) {
    // The argument keeps its default range from here on, so the last check can tell whether any
    // refused value was partly stored.
    auto argument = make<VekArgMatrix>();
    HostValue threeRows = doubles(3, 1, {1, 2, 3});
    // The element class counts and not just the shape: a single int32 would have an acceptable
    // size but is not a double.
    HostValue integers(qvCreateArray(qvArray::int32Scalar(3)));
    HostValue empty(qvCreateArray(qvArray()));
    // Three rows, the wrong element class, an empty array and null all have to raise the same
    // error.
    for (qvArray* value :
         {threeRows.get(), integers.get(), empty.get(), static_cast<qvArray*>(nullptr)}) {
        EXPECT_EQ(raisedBy([&] { argument->setDimRange(value); }).identifier,
                  "Ferrovane:vek:VekArgMatrixInvalidDimRange");
    }
    EXPECT_EQ(rangeOf(*argument), (std::vector<double>{1, kInf}));
}

TEST_F(VekArgMatrixTest, SetDimRangeOfOneDimensionChecksIndexAndValues) {
    auto argument = matrixArg("u1", int16(), 2, {2, 2, 1, 8});
    HostValue range = doubles(1, 2, {9.6, 4});
    // Dimensions are counted from 1, so this replaces the second pair. The values 9.6 and 4 become
    // 10 and 4 and are stored as 4 and 10, while the first dimension keeps 2 and 2. A row of two
    // values is read as a low and a high here, not as two exact sizes.
    argument->setDimRange(2, range.get());
    EXPECT_EQ(rangeOf(*argument), (std::vector<double>{2, 2, 4, 10}));

    HostValue single = doubles(1, 1, {3});
    const struct {
        std::size_t index;
        const qvArray* value;
    } refused[] = {{0, range.get()}, {3, range.get()}, {1, single.get()}, {1, nullptr}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.index);
        EXPECT_EQ(raisedBy([&] { argument->setDimRange(r.index, r.value); }).identifier,
                  "Ferrovane:vek:VekArgMatrixInvalidDimRange");
    }
    // None of the refused calls may have changed the range set above.
    EXPECT_EQ(rangeOf(*argument), (std::vector<double>{2, 2, 4, 10}));
}

TEST_F(VekArgMatrixTest, DimensionQueries) {
    auto argument = matrixArg("u1", int16(), 2, {2, 2, 1, 8});
    // A dimension whose low and high agree reports that size. One with a real range, such as 1 to
    // 8, reports -1, and an index outside the dimensions gives 0, so callers have to tell these
    // results apart from sizes.
    EXPECT_EQ(argument->getDim(1), 2);
    EXPECT_EQ(argument->getDim(2), -1);
    EXPECT_EQ(argument->getDim(0), 0);
    EXPECT_EQ(argument->getDim(3), 0);
    HostValue second(argument->getDimRange(2));
    EXPECT_EQ(second->numbers(), (std::vector<double>{1, 8}));
    // An index past the last dimension gives a pair of zeros and not null, so the result can be
    // read without a null test.
    HostValue outside(argument->getDimRange(3));
    EXPECT_EQ(outside->numbers(), (std::vector<double>{0, 0}));
    HostValue shared(argument->getDimRangeProp());
    // The property hands out an array that shares its data with the stored range, so reading it
    // does not duplicate the numbers.
    EXPECT_TRUE(shared->sharesDataWith(*argument->getDimRange()));
}

TEST_F(VekArgMatrixTest, DimensionTexts) {
    struct Case {
        std::size_t rows, cols;
        std::vector<double> values;
        // Equal pairs collapse to one row of sizes. If any pair differs, all lows are written
        // first and then all highs: {1, 10, 1, kInf} gives [1 1; 10 Inf].
        const char* text;
    } const cases[] = {
        {1, 2, {3, 4}, "[3 4]"},
        {2, 1, {1, kInf}, "[1; Inf]"},
        {2, 2, {1, 10, 1, kInf}, "[1 1; 10 Inf]"},
        {1, 0, {}, "[]"},
        // Sizes are written in full, so that the script rebuilds them.
        {1, 1, {1234567}, "[1234567]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto argument = make<VekArgMatrix>();
        HostValue value = doubles(c.rows, c.cols, c.values);
        argument->setDimRange(value.get());
        EXPECT_STREQ(argument->getDimStr(), c.text);
    }
}

TEST_F(VekArgMatrixTest, TextConstructorTakesElementTypeModeAndWildcards) {
    auto both = make<VekArgMatrix>("u1", kIn, "fixdt(1,16,*,*)");
    EXPECT_FALSE(both->getCheckSlope());
    EXPECT_FALSE(both->getCheckBias());
    // The wildcards concern the element type alone. The text constructor still starts with one
    // open dimension, 1 to infinity.
    EXPECT_EQ(rangeOf(*both), (std::vector<double>{1, kInf}));
    auto unsized = make<VekArgMatrix>("u1", kIn, "cuinteger");
    // The word uinteger sets the mode and the leading c makes the elements complex. The numeric
    // type is still found beneath the complex one, so it must not be null.
    EXPECT_EQ(unsized->getBaseTypeMode(), kInt);
    EXPECT_NE(unsized->getNumericType(), nullptr);
    EXPECT_STREQ(unsized->toString(true), "cuinteger[1; Inf]");

    // The word matrix names the kind, which is also what toString prints when types are not
    // checked. It is no element type, so such a text cannot be fed back to this constructor.
    const Raised raised = raisedBy([] { VekArgMatrix("u1", kIn, "matrix"); });
    EXPECT_EQ(raised.identifier, "Ferrovane:vek:VekArgMatrixConstUnknownBaseType");
    EXPECT_EQ(raised.arguments, std::vector<std::string>{"matrix"});
}

TEST_F(VekArgMatrixTest, ConstructionAndTypePropertyTakeOnlyMatrixTypes) {
    TypePtr refused(int16());
    EXPECT_EQ(raisedBy([&] { VekArgMatrix("u1", kIn, refused.get()); }).identifier,
              "Ferrovane:vek:VekArgMatrixConstrInvalidParamType");
    auto held = make<VekArgMatrix>("u1", kIn, matrixOf(int16()));
    // Built from a type, the argument starts with 0 to 0, unlike the 1 to infinity of the text
    // constructor. Whoever uses this form has to set the range.
    EXPECT_EQ(rangeOf(*held), (std::vector<double>{0, 0}));
    HostValue numeric = hostValueOf(int16());
    EXPECT_EQ(raisedBy([&] { held->setTypeProp(numeric.get()); }).identifier,
              "Ferrovane:vek:VekArgMatrixTypePropInvalidParamType");
}

TEST_F(VekArgMatrixTest, TextsAndScript) {
    auto argument = matrixArg("u1", int16(), 2, {3, 3, 4, 4});
    EXPECT_STREQ(argument->toString(false), "int16[3 4]");
    // The full string puts the argument's name between the element type and the dimensions, as in
    // a declaration.
    EXPECT_STREQ(argument->toFullString(), "int16 u1[3 4]");
    EXPECT_EQ(serialized(*argument), "arg = ZMK.VekArgMatrix('u1', 'ZMK_IO_INPUT',  'int16');\n"
                                     "arg.DimRange = [3 4];\n");
    // With the bias unchecked the element type is spelled out in its fixdt form, where int16 is
    // signed, 16 bits, slope 1 and bias 0. The flag itself follows as a line of its own.
    argument->setCheckBias(false);
    EXPECT_EQ(serialized(*argument), "arg = ZMK.VekArgMatrix('u1', 'ZMK_IO_INPUT',  "
                                     "'fixdt(1,16,1,0)');\n"
                                     "arg.DimRange = [3 4];\n"
                                     "arg.CheckBias = false;\n");
    // The bias check is still off, which keeps the fixdt spelling, but its line gives way to the
    // CheckType line that makes it irrelevant.
    argument->setCheckType(false);
    EXPECT_STREQ(argument->toString(false), "matrix[3 4]");
    EXPECT_STREQ(argument->toFullString(), "");
    EXPECT_EQ(serialized(*argument), "arg = ZMK.VekArgMatrix('u1', 'ZMK_IO_INPUT',  "
                                     "'fixdt(1,16,1,0)');\n"
                                     "arg.DimRange = [3 4];\n"
                                     "arg.CheckType = false;\n");
}

TEST_F(VekArgMatrixTest, CopyHasItsOwnDimRange) {
    auto original = matrixArg("u1", int16(), 1, {1, 5});
    original->containsSymbolicDimensions(true);
    auto copy = Ref<VekArgMatrix>::adopt(original->getCopy());
    EXPECT_TRUE(copy->containsSymbolicDimensions());
    // The sums have to agree before the copy is altered, so the difference found afterwards comes
    // from the new range.
    EXPECT_EQ(checksumOf(*copy), checksumOf(*original));
    HostValue other = doubles(1, 1, {2});
    // The copy goes from 1 to 5 to an exact 2. The original has to keep 1 and 5, which it would
    // not if both used the same array.
    copy->setDimRange(other.get());
    EXPECT_EQ(rangeOf(*original), (std::vector<double>{1, 5}));
    EXPECT_NE(checksumOf(*copy), checksumOf(*original));
    EXPECT_EQ(peerClassOf(*copy), "ZMK.VekArgMatrix");
}

} // namespace
