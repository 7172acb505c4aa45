/*
 * Checks two lookups by name: whether a live hesk object belongs to a class given by package and
 * class name, and which plain and package-qualified names a ScriptingClass value maps to. Both
 * tests run a table of cases through the function under test, and the object query is also asked
 * about a null object.
 */
#include "base/scriptingname.h"

#include <gtest/gtest.h>

#include <hesk/hkinterface.h>
#include <hesk/hkinterfaceptr.h>
#include <kadtools/numerictype.h>
#include <kadtools/pointertype.h>
#include <kadtools/voidtype.h>

namespace {

TEST(HeskObjectIsA, AnswersForTheClassAndItsSuperclasses) {
    // A pointer to void is the sample object: it must answer to its own class, pointertype, and to
    // the superclass type.
    auto* pointer = new EmbeddedTypeSystem::PointerType(new EmbeddedTypeSystem::VoidType());
    HKInterfacePtr const object(pointer->getHKI());
    ASSERT_TRUE(object);
    // Both names have to match: the right class in an unknown package is false, and so is a null
    // in either place.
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
    // The same package and class are true for the object above, so only the null object can make
    // this false.
    EXPECT_FALSE(ZMK_CORE::heskObjectIsA(nullptr, "embedded", "type"));
}

} // namespace

namespace {

using ZMK_CORE::ScriptingClass;

TEST(ScriptingClassNames, ComeFromTheClassTable) {
    struct Case {
        ScriptingClass cls;
        const char* name;
        const char* packageName;
    } const cases[] = {
        {ScriptingClass::Argument, "Argument", "ZMK.Argument"},
        {ScriptingClass::VekArgChar, "VekArgChar", "ZMK.VekArgChar"},
        {ScriptingClass::VekCOperationEntryGenerator_Range_FixedExp,
         "VekCOperationEntryGenerator_Range_FixedExp",
         "ZMK.VekCOperationEntryGenerator_Range_FixedExp"},
        {ScriptingClass::MoxMissWithMsgInfo, "MoxMissWithMsgInfo", "ZMK.MoxMissWithMsgInfo"},
    };
    for (const Case& c : cases) {
        // STREQ compares characters, not addresses; the second name is the package, a dot and the
        // first name, so Argument gives ZMK.Argument.
        EXPECT_STREQ(ZMK_CORE::scriptingClassName(c.cls), c.name);
        EXPECT_STREQ(ZMK_CORE::scriptingPackageClassName(c.cls), c.packageName);
    }
    EXPECT_STREQ(ZMK_CORE::kScriptingPackage, "ZMK");
}

} // namespace
