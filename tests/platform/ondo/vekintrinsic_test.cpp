/*
 * Checks that intrinsic numbers and their texts map to each other, which numbers count as
 * operations, and what happens for values outside the table. Selected rows are pinned by hand,
 * while another test expands the whole definition list to find duplicates. No fixture is needed,
 * since an Intrinsic is made from a number alone.
 */
#include <ondo/vekfacade.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

using Intrinsic = CG::VekFacade::Intrinsic;

// An expected row, written out here and not taken from the definition list, so that a changed
// number there fails the test.
struct KeyCase {
    int number;
    const char* text;
    bool isOperation;
};

// The numbers that the replacement tables and passes rely on.
const KeyCase keyCases[] = {
    {5, "ZMK_OP_ADD", true},
    {66, "ZMK_OP_MINUS", true},
    {70, "ZMK_OP_MUL", true},
    {21, "ZMK_OP_ELEM_MUL", true},
    {19, "ZMK_OP_DIV", true},
    {71, "ZMK_OP_MULDIV", true},
    {72, "ZMK_OP_MUL_SRA", true},
    {11, "ZMK_OP_CAST", true},
    {142, "ZMK_OP_SL", true},
    {143, "ZMK_OP_SRA", true},
    {144, "ZMK_OP_SRL", true},
    {154, "ZMK_OP_TRANS", true},
    {13, "ZMK_OP_CONJUGATE", true},
    {35, "ZMK_OP_HERMITIAN", true},
    {155, "ZMK_OP_TRMUL", true},
    {36, "ZMK_OP_HMMUL", true},
    {44, "ZMK_OP_LDIV", true},
    {88, "ZMK_OP_RDIV", true},
    {39, "ZMK_OP_INV", true},
    {176, "ZMK_OP_GREATER_THAN", true},
    {178, "ZMK_OP_LESS_THAN", true},
    {177, "ZMK_OP_GREATER_THAN_OR_EQUAL", true},
    {179, "ZMK_OP_LESS_THAN_OR_EQUAL", true},
    {180, "ZMK_OP_EQUAL", true},
    {181, "ZMK_OP_NOT_EQUAL", true},
    {146, "sin", false},
    {63, "memset2zero", false},
    {38, "ten_u", false},
    {40, "mag_square", false},
    {52, "interp2D", false},
};

TEST(VekIntrinsic, NumbersAndTextsGoBothWays) {
    for (const KeyCase& c : keyCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Intrinsic::fromString(c.text), Intrinsic(c.number));
        EXPECT_STREQ(Intrinsic(c.number).toString(), c.text);
        EXPECT_EQ(CG::VekFacade::isOperationIntrinsic(c.number), c.isOperation);
    }
}

TEST(VekIntrinsic, ZeroIsNone) {
    EXPECT_TRUE(Intrinsic().isNone());
    EXPECT_STREQ(Intrinsic(0).toString(), "none");
    // A null text gives 0 just as an unlisted name does, so a lookup needs no check beforehand.
    EXPECT_EQ(Intrinsic::fromString(nullptr), Intrinsic(0));
    EXPECT_EQ(Intrinsic::fromString("myUserFunction"), Intrinsic(0));
    EXPECT_EQ(Intrinsic::fromString(""), Intrinsic(0));
    // Keys are compared exactly.
    EXPECT_EQ(Intrinsic::fromString("SIN"), Intrinsic(0));
    EXPECT_EQ(Intrinsic::fromString("sin "), Intrinsic(0));
    // Neither a shorter nor a longer text may match: si is a prefix of sin, and ZMK_OP_ADDX only
    // begins like ZMK_OP_ADD.
    EXPECT_EQ(Intrinsic::fromString("si"), Intrinsic(0));
    EXPECT_EQ(Intrinsic::fromString("ZMK_OP_ADDX"), Intrinsic(0));
    EXPECT_FALSE(CG::VekFacade::isOperationIntrinsic(0));
}

TEST(VekIntrinsic, UnknownNumberHasNoText) {
    EXPECT_FALSE(Intrinsic(200).isKnown());
    // A number without a row can be held, but its text falls back to noneText, never to null.
    EXPECT_STREQ(Intrinsic(200).toString(), Intrinsic::noneText);
    EXPECT_STREQ(Intrinsic(-5).toString(), Intrinsic::noneText);
}

TEST(VekIntrinsic, TableHasUniqueNumbersAndTexts) {
    std::set<int> numbers;
    std::set<std::string> texts;
    int rows = 0;
// Must be defined before the include, which expands it once per row. The second member of insert()
// is false for a value already present, so a repeated number or text fails at its own row.
#define VEK_INTRINSIC(number, text, isOperation)                                                   \
    ++rows;                                                                                        \
    EXPECT_NE(number, 0);                                                                          \
    EXPECT_TRUE(numbers.insert(number).second) << number;                                          \
    EXPECT_TRUE(texts.insert(text).second) << text;
#include <ondo/vekintrinsics.def>
#undef VEK_INTRINSIC
    EXPECT_EQ(numbers.size(), static_cast<std::size_t>(rows));
}

TEST(VekIntrinsic, OrderedAsSignedNumbers) {
    // Compared as unsigned, -1 would be the largest number and this would fail.
    EXPECT_TRUE(Intrinsic(-1) < Intrinsic(0));
    EXPECT_TRUE(Intrinsic(5) < Intrinsic(66));
}

} // namespace
