/*
 * Checks the allocation wrappers and zentStrlen at their edges: zero sizes, null pointers, an
 * overflowing product and a growing block.
 */
#include <libzent/memory.h>
#include <libzent/strings.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

TEST(ZentMemory, ZeroSizedRequestsGiveFreeableBlocks) {
    void* block = zentMalloc(0);
    EXPECT_NE(block, nullptr);
    // Resizing to 0 yields a block that still has to be freed, so the result replaces the old
    // pointer.
    block = zentRealloc(block, 0);
    EXPECT_NE(block, nullptr);
    zentFree(block);
    void* zeroed = zentCalloc(0, 8);
    EXPECT_NE(zeroed, nullptr);
    zentFree(zeroed);
    zentFree(nullptr);
}

TEST(ZentMemory, CallocZeroesAndRefusesOverflow) {
    auto* values = static_cast<unsigned char*>(zentCalloc(16, 4));
    ASSERT_NE(values, nullptr);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(values[i], 0);
    }
    zentFree(values);
    // The product does not fit in size_t, so the request must be refused instead of served with a
    // wrapped size.
    EXPECT_EQ(zentCalloc(SIZE_MAX / 2, 4), nullptr);
}

TEST(ZentMemory, ReallocKeepsTheContents) {
    auto* text = static_cast<char*>(zentRealloc(nullptr, 4));
    ASSERT_NE(text, nullptr);
    // Four bytes include the terminator, which the string comparison after growing relies on.
    std::memcpy(text, "abc", 4);
    text = static_cast<char*>(zentRealloc(text, 4096));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "abc");
    zentFree(text);
}

TEST(ZentStrlen, NullIsEmpty) {
    EXPECT_EQ(zentStrlen(nullptr), 0u);
    EXPECT_EQ(zentStrlen(""), 0u);
    EXPECT_EQ(zentStrlen("VekArg"), 6u);
}

} // namespace
