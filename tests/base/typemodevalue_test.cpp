#include "base/typemodevalue.h"

#include <gtest/gtest.h>

namespace {

using ZMK_CORE::Argument;
using ZMK_CORE::TypeModeValue;

TEST(TypeModeValue, StartsSizedAndReadsAsItsMode) {
    TypeModeValue const mode;
    EXPECT_EQ(mode, Argument::ZMK_TYPEMODE_SIZED);
    TypeModeValue const unsized(Argument::ZMK_TYPEMODE_UNSIZED_LONG);
    EXPECT_EQ(unsized, Argument::ZMK_TYPEMODE_UNSIZED_LONG);
    EXPECT_TRUE(Argument::isUnsized(unsized));
}

TEST(TypeModeValue, SwitchingOffGoesBackToSizedOnlyFromThatMode) {
    struct Case {
        Argument::TypeMode before;
        Argument::TypeMode mode;
        bool on;
        Argument::TypeMode after;
    } const cases[] = {
        {Argument::ZMK_TYPEMODE_SIZED, Argument::ZMK_TYPEMODE_UNSIZED_INT, true,
         Argument::ZMK_TYPEMODE_UNSIZED_INT},
        {Argument::ZMK_TYPEMODE_UNSIZED_LONG, Argument::ZMK_TYPEMODE_UNSIZED_INT, true,
         Argument::ZMK_TYPEMODE_UNSIZED_INT},
        {Argument::ZMK_TYPEMODE_UNSIZED_INT, Argument::ZMK_TYPEMODE_UNSIZED_INT, false,
         Argument::ZMK_TYPEMODE_SIZED},
        {Argument::ZMK_TYPEMODE_UNSIZED_LONG, Argument::ZMK_TYPEMODE_UNSIZED_INT, false,
         Argument::ZMK_TYPEMODE_UNSIZED_LONG},
        {Argument::ZMK_TYPEMODE_SIZED, Argument::ZMK_TYPEMODE_UNSIZED_LONGLONG, false,
         Argument::ZMK_TYPEMODE_SIZED},
    };
    for (const Case& c : cases) {
        TypeModeValue mode(c.before);
        mode.setUnsized(c.mode, c.on);
        EXPECT_EQ(mode, c.after) << c.before << " " << c.mode << " " << c.on;
    }
}

} // namespace
