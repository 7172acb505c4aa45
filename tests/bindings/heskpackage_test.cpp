#include "bindings/heskpackage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct OwnedField {
    char* text = nullptr;
    ~OwnedField() { ZMK_CORE::freeOwnedString(text); }
};

TEST(SetOwnedString, KeepsOnlyTextsOfOneTo1024Characters) {
    struct Case {
        size_t length;
        bool kept;
    } const cases[] = {{0, false}, {1, true}, {1024, true}, {1025, false}};
    for (Case const& c : cases) {
        OwnedField field;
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

#include <hesk/hkinterface.h>
#include <hesk/hkinterfaceptr.h>
#include <kadtools/numerictype.h>
#include <kadtools/pointertype.h>
#include <kadtools/voidtype.h>

namespace {

TEST(HeskObjectIsA, AnswersForTheClassAndItsSuperclasses) {
    auto* pointer = new EmbeddedTypeSystem::PointerType(new EmbeddedTypeSystem::VoidType());
    HKInterfacePtr const object(pointer->getHKI());
    ASSERT_TRUE(object);
    struct Case {
        const char* package;
        const char* className;
        bool expected;
    } const cases[] = {
        {"embedded", "pointertype", true}, {"embedded", "type", true},
        {"embedded", "matrixtype", false}, {"embedded", "complextype", false},
        {"embedded", "nosuchtype", false}, {"nosuchpackage", "pointertype", false},
        {nullptr, "pointertype", false},   {"embedded", nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZMK_CORE::heskObjectIsA(object.get(), c.package, c.className), c.expected)
            << (c.package ? c.package : "(null)") << "." << (c.className ? c.className : "(null)");
    }
}

TEST(HeskObjectIsA, NullObjectIsNothing) {
    EXPECT_FALSE(ZMK_CORE::heskObjectIsA(nullptr, "embedded", "type"));
}

} // namespace
