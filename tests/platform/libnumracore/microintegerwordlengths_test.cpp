/*
 * Checks how a bit count is mapped to the word length of the integers that hold it on a target. Up
 * to the widest integer the narrowest fitting one is chosen; above it the result is the next
 * multiple of the widest, and 0 means that there is no answer.
 */
#include <libnumracore/microintegerwordlengths.h>

#include <gtest/gtest.h>

namespace {

struct ContainerCase {
    int wordLength;
    int expected;
};

class ContainerWordLength : public ::testing::TestWithParam<ContainerCase> {};

TEST_P(ContainerWordLength, NarrowestTargetIntegerOrMultipleOfTheWidest) {
    const MicroIntegerWordLengths target; // 8, 16, 32, 64, 64
    EXPECT_EQ(target.containerWordLength(GetParam().wordLength), GetParam().expected);
}

// 65 bits need two 64-bit words and 129 need three; zero and negative lengths give 0.
INSTANTIATE_TEST_SUITE_P(Cases, ContainerWordLength,
                         ::testing::Values(ContainerCase{1, 8}, ContainerCase{8, 8},
                                           ContainerCase{12, 16}, ContainerCase{20, 32},
                                           ContainerCase{33, 64}, ContainerCase{64, 64},
                                           ContainerCase{65, 128}, ContainerCase{129, 192},
                                           ContainerCase{0, 0}, ContainerCase{-5, 0}));

TEST(MicroIntegerWordLengths, SmallTarget) {
    const MicroIntegerWordLengths target(8, 16, 16, 32, 32);
    EXPECT_EQ(target.largestInteger(), 32);
    EXPECT_EQ(target.containerWordLength(17), 32);
    EXPECT_EQ(target.containerWordLength(33), 64);
    EXPECT_NE(target, MicroIntegerWordLengths());
    EXPECT_EQ(MicroIntegerWordLengths(8, 16, 32, 64, 64), MicroIntegerWordLengths());
}

TEST(MicroIntegerWordLengths, HugeWordLengthDoesNotOverflow) {
    const MicroIntegerWordLengths target;
    // The next multiple of 64 is 2147483648, one more than a 32-bit int can hold.
    EXPECT_EQ(target.containerWordLength(2147483647), 0);
    EXPECT_EQ(MicroIntegerWordLengths(0, 0, 0, 0, 0).containerWordLength(8), 0);
}

} // namespace
