/*
 * Exercises the C-style array functions: what they answer for null or unsuitable arrays, who owns
 * the storage they hand out, how setters consume their values, how class numbers map to names, and
 * how list contexts nest. Arrays that a test keeps are held in a unique_ptr whose deleter calls
 * qvDestroyArray, so a failed assertion does not leak them. Values for qvSetCell and qvSetField go
 * in as raw pointers instead, because the call takes them over. The error mode and the context
 * depths outlive a call, so the last test puts them back.
 */
#include <libqv/qvarray.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// unique_ptr would use plain delete by default; this routes the release through the library, and
// unique_ptr skips it for a null pointer.
struct ArrayDeleter {
    void operator()(qvArray* array) const { qvDestroyArray(array); }
};
using ArrayPtr = std::unique_ptr<qvArray, ArrayDeleter>;

TEST(QvArrayApi, NullArraysAnswerQuietly) {
    EXPECT_EQ(qvGetClassID(nullptr), qvUNKNOWN_CLASS);
    EXPECT_EQ(qvGetClassName(nullptr), nullptr);
    EXPECT_TRUE(qvIsEmpty(nullptr));
    EXPECT_FALSE(qvIsChar(nullptr));
    EXPECT_FALSE(qvIsA(nullptr, "double"));
    EXPECT_EQ(qvGetNumberOfElements(nullptr), 0u);
    EXPECT_EQ(qvArrayToString(nullptr), nullptr);
    EXPECT_EQ(qvGetCell(nullptr, 0), nullptr);
    EXPECT_EQ(qvDuplicateArray(nullptr), nullptr);
    EXPECT_TRUE(qvAreMatricesEqual(nullptr, nullptr));
    // Nothing is asserted here: returning normally is the whole check.
    qvDestroyArray(nullptr);
}

TEST(QvArrayApi, StringConversionAllocatesACopy) {
    ArrayPtr s(qvCreateString("hLib"));
    // The text is an allocation separate from the array, so the smart pointer on s does not cover
    // it and it must go to qvFreeEx.
    char* text = qvArrayToString(s.get());
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "hLib");
    qvFreeEx(text);
    // A null source gives an empty char array, not a null result.
    ArrayPtr fromNull(qvCreateString(nullptr));
    EXPECT_TRUE(qvIsChar(fromNull.get()));
    EXPECT_TRUE(qvIsEmpty(fromNull.get()));
    ArrayPtr number(qvCreateDoubleScalar(1));
    EXPECT_EQ(qvArrayToString(number.get()), nullptr);
}

TEST(QvArrayApi, StringIntoBuffer) {
    ArrayPtr s(qvCreateString("abc"));
    // Three characters and the terminator fill the four bytes exactly, which still counts as
    // success (0).
    char buffer[4];
    EXPECT_EQ(qvArray2String(s.get(), buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "abc");
    // One byte too few: the call reports 1 and leaves an empty string, not a truncated "ab".
    char small[3];
    EXPECT_EQ(qvArray2String(s.get(), small, sizeof small), 1);
    EXPECT_STREQ(small, "");
}

TEST(QvArrayApi, WideText) {
    // The second character is one wide character but two UTF-8 bytes, so the converted text has
    // three bytes.
    ArrayPtr s(qvCreateStringFromWide(L"w\u00e9"));
    EXPECT_EQ(s->toString(), "w\xC3\xA9");
}

TEST(QvArrayApi, DuplicateOwnsItsDataSharedCopySharesIt) {
    ArrayPtr original(qvCreateDoubleMatrix(2, 2));
    qvGetPr(original.get())[0] = 5;
    ArrayPtr duplicate(qvDuplicateArray(original.get()));
    ArrayPtr shared(qvCreateSharedDataCopy(original.get()));
    EXPECT_FALSE(duplicate->sharesDataWith(*original));
    EXPECT_TRUE(shared->sharesDataWith(*original));
    original.reset(); // destroying one copy leaves the other intact
    EXPECT_EQ(qvGetScalar(shared.get()), 5);
    // Writing 6 through the shared copy must not reach the duplicate, which still reads 5 below.
    qvGetPr(shared.get())[0] = 6;
    EXPECT_EQ(qvGetScalar(duplicate.get()), 5);
}

TEST(QvArrayApi, SettersTakeOwnershipAndRejectBadIndices) {
    ArrayPtr cell(qvCreateCellMatrix(2, 1));
    // Indices count from 0, so 1 is the last element of a 2-by-1 cell and 2 is the first one
    // outside.
    EXPECT_TRUE(qvSetCell(cell.get(), 1, qvCreateString("x")));
    EXPECT_STREQ(qvGetClassName(qvGetCell(cell.get(), 1)), "char");
    EXPECT_FALSE(qvSetCell(cell.get(), 2, qvCreateString("lost"))); // destroyed, not leaked
    EXPECT_EQ(qvGetCell(cell.get(), 2), nullptr);

    const char* names[] = {"LibraryName", "HeaderInfos"};
    ArrayPtr s(qvCreateStructMatrix(1, 1, 2, names));
    EXPECT_EQ(qvGetNumberOfFields(s.get()), 2);
    EXPECT_STREQ(qvGetFieldNameByNumber(s.get(), 1), "HeaderInfos");
    EXPECT_EQ(qvGetFieldNameByNumber(s.get(), 2), nullptr);
    EXPECT_TRUE(qvSetField(s.get(), 0, "LibraryName", qvCreateString("lib")));
    EXPECT_EQ(qvGetField(s.get(), 0, "LibraryName")->toString(), "lib");
    EXPECT_FALSE(qvSetField(s.get(), 1, "LibraryName", qvCreateString("lost")));
    // The new field's number is returned: after fields 0 and 1 it is 2, the same number that the
    // lookup by name finds.
    EXPECT_EQ(qvAddField(s.get(), "Extra"), 2);
    EXPECT_EQ(qvGetFieldNumber(s.get(), "Extra"), 2);
    // One field is announced without a list of names, so creation answers null and there is
    // nothing to destroy.
    EXPECT_EQ(qvCreateStructMatrix(1, 1, 1, nullptr), nullptr);
}

TEST(QvArrayApi, ClassQueries) {
    ArrayPtr logical(qvCreateLogicalScalar(true));
    EXPECT_TRUE(qvIsLogicalScalarTrue(logical.get()));
    ArrayPtr i32(qvCreateInt32Scalar(12));
    EXPECT_EQ(qvGetClassID(i32.get()), qvINT32_CLASS);
    EXPECT_STREQ(qvGetClassName(i32.get()), "int32");
    EXPECT_TRUE(qvIsNumeric(i32.get()));
    EXPECT_EQ(qvGetPr(i32.get()), nullptr); // not a double array
    // A scalar is a 1-by-1 array, hence two dimensions.
    EXPECT_EQ(qvGetNumberOfDimensions(i32.get()), 2);
    EXPECT_EQ(qvCreateNumericMatrix(1, 1, qvSTRUCT_CLASS), nullptr);
}

TEST(QvArrayApi, MatricesEqualNeedsClassShapeAndValues) {
    ArrayPtr a(qvCreateDoubleScalar(1));
    ArrayPtr b(qvCreateDoubleScalar(1));
    // Holds the same value as the other two, so only the class can make the comparison fail.
    ArrayPtr c(qvCreateInt32Scalar(1));
    EXPECT_TRUE(qvAreMatricesEqual(a.get(), b.get()));
    EXPECT_FALSE(qvAreMatricesEqual(a.get(), c.get()));
    EXPECT_FALSE(qvAreMatricesEqual(a.get(), nullptr));
}

TEST(QvClassID, NamesAndNumbers) {
    // These pin the numeric values of the enumerators; reordering them or inserting one in between
    // fails here.
    EXPECT_EQ(qvLOGICAL_CLASS, 3);
    EXPECT_EQ(qvCHAR_CLASS, 4);
    EXPECT_EQ(qvDOUBLE_CLASS, 6);
    EXPECT_EQ(qvUINT64_CLASS, 15);
    // Walks the whole number range, so a gap without a name fails, and so do two classes sharing
    // one name, since the name must lead back to the same number.
    for (int id = qvCELL_CLASS; id <= qvFUNCTION_CLASS; ++id) {
        const char* name = qvClassIDName(static_cast<qvClassID>(id));
        ASSERT_NE(name, nullptr) << id;
        EXPECT_EQ(qvClassIDFromName(name), id) << name;
    }
    EXPECT_EQ(qvClassIDFromName("ZMK.VekEntry"), qvUNKNOWN_CLASS);
    EXPECT_EQ(qvClassIDElementSize(qvINT16_CLASS), 2u);
}

TEST(QvContexts, ContextsNestAndCloseOnlyWhatIsOpen) {
    // Kept so that the mode found on entry can be put back.
    const int mode = qvGetErrorMode();
    qvSetErrorMode(0);
    EXPECT_EQ(qvGetErrorMode(), 0);
    qvSetErrorMode(mode);

    EXPECT_FALSE(qvCloseArrayListContext());
    qvOpenAllocationListContext();
    qvOpenArrayListContext();
    qvOpenArrayListContext();
    // The two kinds of context are counted apart: the open allocation context does not add to the
    // 2 array contexts.
    EXPECT_EQ(qvArrayListContextDepth(), 2);
    EXPECT_TRUE(qvCloseArrayListContext());
    EXPECT_TRUE(qvCloseArrayListContext());
    EXPECT_TRUE(qvCloseAllocationListContext());
    EXPECT_EQ(qvAllocationListContextDepth(), 0);
    EXPECT_FALSE(qvCloseAllocationListContext());
}

} // namespace
