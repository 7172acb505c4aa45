/*
 * Checks how a char* field that owns its text is set and freed. A small holder releases the text
 * after each case, while the cases cover the accepted lengths, the copy that the field keeps, and
 * null or aliased input.
 */
#include "base/ownedstring.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct OwnedField {
    char* text = nullptr;
    // Also runs when a failed ASSERT leaves the test early, so the text is released on that path
    // too.
    ~OwnedField() { ZMK_CORE::freeOwnedString(text); }
};

TEST(SetOwnedString, KeepsOnlyTextsOfOneTo1024Characters) {
    struct Case {
        size_t length;
        bool kept;
    } const cases[] = {{0, false}, {1, true}, {1024, true}, {1025, false}};
    for (Case const& c : cases) {
        OwnedField field;
        // Starting from a set field shows that a rejected length, 0 or 1025, clears the old text
        // instead of keeping it.
        ZMK_CORE::setOwnedString(field.text, "old");
        std::string const text(c.length, 'x');
        ZMK_CORE::setOwnedString(field.text, text.c_str());
        if (c.kept) {
            ASSERT_NE(field.text, nullptr) << c.length;
            EXPECT_EQ(std::string(field.text), text);
            EXPECT_NE(field.text, text.c_str()) << "the field owns a copy";
        } else {
            EXPECT_EQ(field.text, nullptr) << c.length;
        }
    }
}

TEST(SetOwnedString, NullTextClearsTheField) {
    OwnedField field;
    ZMK_CORE::setOwnedString(field.text, "name");
    ZMK_CORE::setOwnedString(field.text, nullptr);
    EXPECT_EQ(field.text, nullptr);
}

TEST(SetOwnedString, SettingTheFieldsOwnTextIsSafe) {
    OwnedField field;
    ZMK_CORE::setOwnedString(field.text, "name");
    // Source and destination are one buffer here: freeing the old text before copying the new one
    // would read freed memory.
    ZMK_CORE::setOwnedString(field.text, field.text);
    EXPECT_STREQ(field.text, "name");
}

TEST(FreeOwnedString, LeavesTheFieldNull) {
    char* field = nullptr;
    ZMK_CORE::freeOwnedString(field);
    EXPECT_EQ(field, nullptr);
    ZMK_CORE::setOwnedString(field, "x");
    ZMK_CORE::freeOwnedString(field);
    EXPECT_EQ(field, nullptr);
}

} // namespace
