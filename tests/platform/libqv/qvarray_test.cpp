/*
 * Checks an array value type that holds numbers, text, cells, structures or references to counted
 * objects. Copies share their data until one of them is written, which then gets data of its own.
 * Elements are addressed by a zero-based index in column-major order. A wrong class, index or size
 * throws qvError, while queries such as firstLogical and tryGetText answer false instead. Tests
 * that create objects use a fixture that counts live instances, so a leaked reference shows.
 */
#include <libqv/qvarray.h>

#include "platform/libqv/countingobject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <ostream>

namespace {

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The count is static and shared by the tests, so it starts from zero each time. Locals of a test
// body are gone before TearDown runs, hence an instance still counted there has leaked.
class ObjectArrayTest : public ::testing::Test {
protected:
    void SetUp() override { CountingObject::liveCount() = 0; }
    void TearDown() override { EXPECT_EQ(CountingObject::liveCount(), 0); }
};

TEST(QvArrayValue, DefaultIsEmptyDouble) {
    const qvArray a;
    EXPECT_EQ(a.classID(), qvDOUBLE_CLASS);
    EXPECT_EQ(a.className(), "double");
    EXPECT_EQ(a.rows(), 0u);
    EXPECT_EQ(a.cols(), 0u);
    EXPECT_TRUE(a.isEmpty());
}

TEST(QvArrayValue, CopiesAreIndependentValues) {
    qvArray a = qvArray::doubleRow({1, 2, 3});
    qvArray b = a;
    EXPECT_TRUE(a.sharesDataWith(b));
    b.setNumberAt(1, 20);
    EXPECT_FALSE(a.sharesDataWith(b));
    EXPECT_EQ(a.numbers(), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(b.numbers(), (std::vector<double>{1, 20, 3}));
}

// Sharing must not show through containers either: writing into the copy's cell or field leaves
// the element that the original holds unchanged.
TEST(QvArrayValue, NestedValuesAreIndependentToo) {
    qvArray cell = qvArray::cellRow({qvArray::string("a"), qvArray::doubleScalar(1)});
    qvArray copy = cell;
    copy.setCellAt(0, qvArray::string("changed"));
    EXPECT_EQ(cell.cellAt(0).toString(), "a");
    EXPECT_EQ(copy.cellAt(0).toString(), "changed");

    qvArray s = qvArray::structScalar({"f"});
    s.setField(0, "f", qvArray::doubleScalar(1));
    qvArray t = s;
    t.setField(0, "f", qvArray::doubleScalar(2));
    EXPECT_EQ(s.field(0, "f")->numberAt(0), 1);
    EXPECT_EQ(t.field(0, "f")->numberAt(0), 2);
}

TEST(QvArrayValue, MovedFromArrayIsUsableEmptyDouble) {
    qvArray a = qvArray::string("text");
    qvArray b = std::move(a);
    EXPECT_EQ(b.toString(), "text");
    a = qvArray::doubleScalar(3); // assigning to a moved-from value works
    EXPECT_EQ(a.numberAt(0), 3);
}

TEST(QvArrayNumbers, MatrixIsColumnMajor) {
    // With two rows, zero-based element (r, c) has index r + 2c, so index 2 is the top of the
    // second column and the values fill column by column.
    const qvArray m = qvArray::doubleMatrix(2, 3, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(m.rows(), 2u);
    EXPECT_EQ(m.cols(), 3u);
    EXPECT_EQ(m.numel(), 6u);
    EXPECT_EQ(m.numberAt(2), 3); // row 1, column 2
    EXPECT_EQ(static_cast<const double*>(m.data())[5], 6);
    EXPECT_THROW(qvArray::doubleMatrix(2, 2, {1, 2, 3}), qvError);
}

TEST(QvArrayNumbers, InfinityAndNaNSurvive) {
    const qvArray m = qvArray::doubleMatrix(2, 2, {1, kInf, -kInf, kNaN});
    EXPECT_EQ(m.numberAt(1), kInf);
    EXPECT_EQ(m.numberAt(2), -kInf);
    EXPECT_TRUE(std::isnan(m.numberAt(3)));
    EXPECT_EQ(qvArray::doubleColumn({1, 2}).rows(), 2u);
}

struct ConversionCase {
    qvClassID classID;
    double stored;
    double expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ConversionCase; without it a failure would print the raw bytes of the case.
void PrintTo(const ConversionCase& c, std::ostream* os) {
    *os << qvClassIDName(c.classID) << "(" << c.stored << ")";
}

class QvArrayConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(QvArrayConversion, StoresAsTheClassDoes) {
    const ConversionCase& c = GetParam();
    qvArray a = qvArray::numeric(c.classID, 1, 1);
    a.setNumberAt(0, c.stored);
    EXPECT_EQ(a.numberAt(0), c.expected);
}

// int8 rounds halves away from zero (-2.5 becomes -3) and clamps to its range (200 becomes 127),
// and uint8 turns NaN into 0. Logical keeps only zero or non-zero, so 0.5 reads as 1. The int64
// maximum is read back as a double, where 2^63 - 1 rounds to 2^63, as the expected literal does
// too.
INSTANTIATE_TEST_SUITE_P(
    Classes, QvArrayConversion,
    ::testing::Values(
        ConversionCase{qvINT8_CLASS, 200, 127}, ConversionCase{qvINT8_CLASS, -200, -128},
        ConversionCase{qvINT8_CLASS, 2.5, 3}, ConversionCase{qvINT8_CLASS, -2.5, -3},
        ConversionCase{qvUINT8_CLASS, -1, 0}, ConversionCase{qvUINT8_CLASS, kNaN, 0},
        ConversionCase{qvUINT16_CLASS, kInf, 65535},
        ConversionCase{qvINT32_CLASS, -kInf, -2147483648.0},
        ConversionCase{qvUINT32_CLASS, 4294967296.0, 4294967295.0},
        ConversionCase{qvINT64_CLASS, 1e300, 9223372036854775807.0},
        ConversionCase{qvUINT64_CLASS, -5, 0}, ConversionCase{qvLOGICAL_CLASS, 0.5, 1},
        ConversionCase{qvLOGICAL_CLASS, 0, 0}, ConversionCase{qvSINGLE_CLASS, 0.5, 0.5},
        ConversionCase{qvCHAR_CLASS, 65.4, 65}));

TEST(QvArrayNumbers, IntegerScalarsAreExact) {
    // A double cannot hold 2^53 + 1 and would give 2^53, so this fails if the value passes through
    // a double on its way in or out.
    const qvArray big = qvArray::integerScalar(qvINT64_CLASS, 9007199254740993LL); // 2^53 + 1
    EXPECT_EQ(big.integerAt(0), 9007199254740993LL);
    EXPECT_EQ(qvArray::int32Scalar(-7).integerAt(0), -7);
    EXPECT_EQ(qvArray::integerScalar(qvINT8_CLASS, 1000).integerAt(0), 127);
    EXPECT_THROW(qvArray::integerScalar(qvDOUBLE_CLASS, 1), qvError);
}

TEST(QvArrayNumbers, FirstLogical) {
    EXPECT_TRUE(qvArray::logicalScalar(true).firstLogical());
    EXPECT_FALSE(qvArray::logicalScalar(false).firstLogical());
    // Only the first element decides, so the 0 after it does not matter; an empty array or a cell
    // gives false without throwing.
    EXPECT_TRUE(qvArray::doubleRow({2, 0}).firstLogical());
    EXPECT_FALSE(qvArray().firstLogical());
    EXPECT_FALSE(qvArray::cell(1, 1).firstLogical());

    // Logical storage written through the raw data: any non-zero byte is true.
    qvArray raw = qvArray::numeric(qvLOGICAL_CLASS, 1, 1);
    *static_cast<unsigned char*>(raw.mutableData()) = 2;
    // The raw write bypasses the conversion in setNumberAt, so the byte stays 2 and reading has to
    // reduce it to 1.
    EXPECT_TRUE(raw.firstLogical());
    EXPECT_EQ(raw.numberAt(0), 1);
}

TEST(QvArrayNumbers, WrongClassOrIndexThrows) {
    EXPECT_THROW(qvArray::doubleScalar(1).numberAt(1), qvError);
    EXPECT_THROW(qvArray::cell(1, 1).numberAt(0), qvError);
    EXPECT_THROW(qvArray::numeric(qvCELL_CLASS, 1, 1), qvError);
    EXPECT_THROW(qvArray::doubleScalar(1).cellAt(0), qvError);
    EXPECT_THROW(qvArray::doubleScalar(1).toString(), qvError);
}

TEST(QvArrayText, StringRoundTrip) {
    const qvArray s = qvArray::string("fixdt(1,16,2^-4)");
    EXPECT_TRUE(s.isChar());
    EXPECT_EQ(s.rows(), 1u);
    EXPECT_EQ(s.cols(), 16u);
    EXPECT_EQ(s.toString(), "fixdt(1,16,2^-4)");
}

TEST(QvArrayText, EmptyTextIsEmptyCharArray) {
    const qvArray s = qvArray::string("");
    EXPECT_TRUE(s.isChar());
    EXPECT_TRUE(s.isEmpty());
    EXPECT_EQ(s.toString(), "");
    EXPECT_EQ(qvArray::string(static_cast<const char*>(nullptr)).toString(), "");
}

TEST(QvArrayText, NonAsciiTextUsesUtf16Elements) {
    // The seven UTF-8 bytes become four UTF-16 elements, 1 + 1 + 2, and toString has to join the
    // pair again to return the same bytes.
    const qvArray s = qvArray::string("a\xC3\xA9\xF0\x9F\x98\x80"); // a, e-acute, an emoji
    EXPECT_EQ(s.numel(), 4u);                                       // the emoji is a pair
    EXPECT_EQ(s.numberAt(1), 0xE9);
    EXPECT_EQ(s.toString(), "a\xC3\xA9\xF0\x9F\x98\x80");
}

TEST(QvArrayText, CharMatrixAndTextOfCell) {
    // Each string is one row, so storage by columns yields a, c, b, d. Rows of different length
    // form no rectangular matrix and are refused.
    const qvArray m = qvArray::charMatrix({"ab", "cd"});
    EXPECT_EQ(m.rows(), 2u);
    EXPECT_EQ(m.toString(), "acbd"); // storage order
    EXPECT_THROW(qvArray::charMatrix({"ab", "c"}), qvError);

    std::string text;
    // A cell holding one text is looked into, whereas a number is answered with false, not an
    // exception.
    EXPECT_TRUE(qvArray::cellRow({qvArray::string("x")}).tryGetText(text));
    EXPECT_EQ(text, "x");
    EXPECT_FALSE(qvArray::doubleScalar(1).tryGetText(text));
}

TEST(QvArrayCell, RowsColumnsAndElements) {
    qvArray column = qvArray::cell(3, 1);
    EXPECT_TRUE(column.isCell());
    EXPECT_TRUE(column.cellAt(2).isEmpty());
    column.setCellAt(2, qvArray::string("last"));
    EXPECT_EQ(column.cellAt(2).toString(), "last");
    // A write past the end throws and does not grow the cell.
    EXPECT_THROW(column.setCellAt(3, qvArray()), qvError);

    const qvArray row = qvArray::cellRow({qvArray::doubleScalar(1), qvArray::string("b")});
    EXPECT_EQ(row.rows(), 1u);
    EXPECT_EQ(row.cols(), 2u);
}

TEST(QvArrayStruct, FieldsKeepTheirOrder) {
    qvArray s = qvArray::structScalar({"CSOID", "MissInfos", "TVIDs"});
    EXPECT_TRUE(s.isStructOrObject());
    EXPECT_EQ(s.fieldNames(), (std::vector<std::string>{"CSOID", "MissInfos", "TVIDs"}));
    EXPECT_EQ(s.fieldIndex("TVIDs"), 2);
    // A missing field is reported by a null pointer, so callers must test the result before they
    // use it.
    EXPECT_EQ(s.field(0, "absent"), nullptr);
    s.setField(0, "CSOID", qvArray::string("id"));
    EXPECT_EQ(s.field(0, "CSOID")->toString(), "id");
    // CSO is a prefix of CSOID, so this also shows that names are matched whole: CSOID keeps its
    // value.
    s.setField(0, "CSO", qvArray::doubleScalar(1)); // a new field goes last
    EXPECT_EQ(s.fieldNames().back(), "CSO");
    EXPECT_EQ(s.field(0, "CSOID")->toString(), "id");
}

TEST(QvArrayStruct, StructArrayElements) {
    qvArray s = qvArray::structArray(1, 3, {"datenum"});
    s.setField(2, "datenum", qvArray::doubleScalar(738000));
    EXPECT_TRUE(s.field(0, "datenum")->isEmpty());
    EXPECT_EQ(s.field(2, "datenum")->numberAt(0), 738000);
    // Adding a field gives every element one more value; element 2 must still find its own
    // datenum, and the new field starts out empty.
    s.addField("name");
    EXPECT_EQ(s.field(2, "datenum")->numberAt(0), 738000);
    EXPECT_TRUE(s.field(1, "name")->isEmpty());
}

TEST(QvArrayStruct, BadFieldNamesAreRejected) {
    EXPECT_THROW(qvArray::structScalar({"a", "a"}), qvError);
    EXPECT_THROW(qvArray::structScalar({""}), qvError);
}

TEST_F(ObjectArrayTest, ArrayKeepsItsObjectsAliveAndReleasesThem) {
    {
        qvArray a = qvArray::objectScalar(qvObjectRef(new CountingObject("ZMK.VekEntry")));
        EXPECT_EQ(CountingObject::liveCount(), 1);
        qvArray copy = a;
        a = qvArray();
        EXPECT_EQ(CountingObject::liveCount(), 1);
        EXPECT_EQ(copy.className(), "ZMK.VekEntry");
        EXPECT_TRUE(copy.isObject());
    }
    EXPECT_EQ(CountingObject::liveCount(), 0);
}

TEST_F(ObjectArrayTest, EachElementHoldsOneReference) {
    auto* object = new CountingObject("ZMK.Argument");
    qvObjectRef ref(object);
    {
        qvArray a = qvArray::objectArray(2, 1, "ZMK.Argument");
        a.setObjectAt(0, ref);
        a.setObjectAt(1, ref);
        // One reference comes from ref and one from each of the two elements. An element set to an
        // empty reference gives its own back, which leaves 2, and the end of the scope leaves 1.
        EXPECT_EQ(object->referenceCount(), 3);
        a.setObjectAt(1, qvObjectRef());
        EXPECT_EQ(object->referenceCount(), 2);
        EXPECT_EQ(a.objectAt(1), nullptr);
    }
    EXPECT_EQ(object->referenceCount(), 1);
}

TEST_F(ObjectArrayTest, ClassTestsFollowAncestors) {
    const qvArray a = qvArray::objectScalar(
        qvObjectRef(new CountingObject("ZMK.VekArgNumeric", {"ZMK.VekArg", "ZMK.Argument"})));
    EXPECT_TRUE(a.isA("ZMK.VekArgNumeric"));
    EXPECT_TRUE(a.isA("ZMK.Argument"));
    EXPECT_FALSE(a.isA("ZMK.VekEntry"));

    // With no object to ask, the test can use only the class name stored in the array.
    const qvArray empty = qvArray::objectArray(0, 1, "handle");
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(empty.isA("handle")); // empty arrays keep their class
    EXPECT_FALSE(empty.isA("ZMK.VekEntry"));
}

TEST_F(ObjectArrayTest, ObjectOfAnotherClassIsRejected) {
    qvArray a = qvArray::objectArray(1, 1, "ZMK.VekTable");
    // The temporary reference is the sole owner of the object, so it is released even though the
    // call throws, and TearDown sees a count of zero.
    EXPECT_THROW(a.setObjectAt(0, qvObjectRef(new CountingObject("ZMK.VekEntry"))), qvError);
}

TEST_F(ObjectArrayTest, ObjectRefResetTakesNewBeforeReleasingOld) {
    qvObjectRef ref(new CountingObject("C"));
    // Releasing first would bring the count to 0 and delete the object, and the reset would then
    // take a reference to freed memory.
    ref.reset(ref.get()); // the only reference, reset to itself
    ASSERT_TRUE(ref);
    EXPECT_EQ(static_cast<CountingObject*>(ref.get())->referenceCount(), 1);
    ref.reset();
    EXPECT_EQ(CountingObject::liveCount(), 0);
}

// isequal is the result when NaN differs from NaN, isequaln the result when the two match.
struct EqualityCase {
    const char* name;
    qvArray a;
    qvArray b;
    bool isequal;
    bool isequaln;
};

// Numbers, logicals and characters compare by value whatever their class, so 'a' equals 97, but
// the shape must agree: 1x2 differs from 2x1. Cells compare element by element with the same NaN
// rule, and a cell is not equal to the text it holds.
std::vector<EqualityCase> equalityCases() {
    const qvArray nan = qvArray::doubleScalar(kNaN);
    return {
        {"same doubles", qvArray::doubleRow({1, 2}), qvArray::doubleRow({1, 2}), true, true},
        {"different doubles", qvArray::doubleRow({1, 2}), qvArray::doubleRow({1, 3}), false, false},
        {"row against column", qvArray::doubleRow({1, 2}), qvArray::doubleColumn({1, 2}), false,
         false},
        {"NaN", nan, nan, false, true},
        {"int32 against double", qvArray::int32Scalar(3), qvArray::doubleScalar(3), true, true},
        {"logical against double", qvArray::logicalScalar(true), qvArray::doubleScalar(1), true,
         true},
        {"char against code", qvArray::string("a"), qvArray::doubleScalar(97), true, true},
        {"texts", qvArray::string("abc"), qvArray::string("abc"), true, true},
        {"empty double and empty char", qvArray(), qvArray::string(""), true, true},
        {"cells", qvArray::cellRow({nan, qvArray::string("x")}),
         qvArray::cellRow({nan, qvArray::string("x")}), false, true},
        {"cell against text", qvArray::cellRow({qvArray::string("x")}), qvArray::string("x"), false,
         false},
    };
}

TEST(QvArrayEquality, TableOfCases) {
    for (const EqualityCase& c : equalityCases()) {
        EXPECT_EQ(c.a.isEqual(c.b, false), c.isequal) << c.name;
        EXPECT_EQ(c.a.isEqual(c.b, true), c.isequaln) << c.name;
        EXPECT_EQ(c.b.isEqual(c.a, true), c.isequaln) << c.name << " (reversed)";
    }
}

TEST(QvArrayEquality, StructuresCompareByFieldName) {
    qvArray a = qvArray::structScalar({"x", "y"});
    a.setField(0, "x", qvArray::doubleScalar(1));
    qvArray b = qvArray::structScalar({"y", "x"});
    b.setField(0, "x", qvArray::doubleScalar(1));
    // The unset y is empty in both, so the two are equal despite their field order.
    EXPECT_TRUE(a.isEqual(b, false));
    EXPECT_FALSE(a.isIdentical(b)); // identity also needs the field order
    b.setField(0, "y", qvArray::doubleScalar(2));
    EXPECT_FALSE(a.isEqual(b, false));
}

TEST_F(ObjectArrayTest, ObjectsCompareByIdentity) {
    qvObjectRef one(new CountingObject("C"));
    qvObjectRef other(new CountingObject("C"));
    // Both arrays hold the same instance; a second object of the same class is unequal even though
    // its contents match.
    EXPECT_TRUE(qvArray::objectScalar(one).isEqual(qvArray::objectScalar(one), false));
    EXPECT_FALSE(qvArray::objectScalar(one).isEqual(qvArray::objectScalar(other), false));
}

TEST(QvArrayEquality, IdenticalNeedsTheSameClass) {
    // isEqual accepts int32 3 against double 3; identity also asks for the same class, and takes
    // NaN as equal to NaN.
    EXPECT_FALSE(qvArray::int32Scalar(3).isIdentical(qvArray::doubleScalar(3)));
    EXPECT_TRUE(qvArray::doubleScalar(kNaN).isIdentical(qvArray::doubleScalar(kNaN)));
}

TEST(QvArrayShape, ReshapeKeepsElements) {
    qvArray a = qvArray::doubleRow({1, 2, 3, 4});
    a.reshape(2, 2);
    EXPECT_EQ(a.rows(), 2u);
    EXPECT_EQ(a.numberAt(3), 4);
    EXPECT_THROW(a.reshape(3, 1), qvError);
}

TEST(QvArrayShape, HugeDimensionsAreRejected) {
    // With a 64-bit size_t this is 2^63 - 1, and three times that would wrap round to 2^63 - 3, so
    // the product has to be checked before it serves as a size.
    const std::size_t huge = std::numeric_limits<std::size_t>::max() / 2;
    EXPECT_THROW(qvArray::cell(huge, 3), qvError);
}

} // namespace
