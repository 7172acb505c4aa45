/*
 * Tests the void argument, which carries no type details and so matches by kind, name and
 * direction. The matching test runs a table of actuals against a fresh entry and compares the
 * result and the miss texts. The others check how types of another kind are handled, and the text,
 * script and copy.
 */
#include "base/vekargvoid.h"

#include "argkindtestsupport.h"

#include "base/vekargnumeric.h"

#include <gtest/gtest.h>

using namespace argkind_test;
using ZMK_CORE::VekArgNumeric;
using ZMK_CORE::VekArgVoid;

namespace {

class VekArgVoidTest : public ArgKindTest {};

// Type and direction are both checked even if the first has failed, so a double output against a
// void input leaves two records, the data type first. A different name also fails the match but
// leaves no record at all, so an empty list does not prove a match.
TEST_F(VekArgVoidTest, MatchesOnlyVoidActuals) {
    struct Case {
        const char* what;
        std::function<Ref<VekArg>()> actual;
        bool result;
        std::vector<std::string> texts;
    } const cases[] = {
        {"void", [] { return arg<VekArgVoid>("u1", kIn); }, true, {}},
        {"double",
         [] { return arg<VekArgNumeric>("u1", kIn, doubleType()); },
         false,
         {dataType("u1, double, void")}},
        {"double of another IOType",
         [] { return arg<VekArgNumeric>("u1", kOut, doubleType()); },
         false,
         {dataType("u1, double, void"), ioType("u1, ZMK_IO_OUTPUT, ZMK_IO_INPUT")}},
        {"void of another IOType",
         [] { return arg<VekArgVoid>("u1", kOut); },
         false,
         {ioType("u1, ZMK_IO_OUTPUT, ZMK_IO_INPUT")}},
        {"void of another name", [] { return arg<VekArgVoid>("u2", kIn); }, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto entry = make<VekArgVoid>("u1", kIn);
        Ref<VekArg> actual = c.actual();
        const Traced traced = matchTraced(*entry, *actual);
        EXPECT_EQ(traced.result, c.result);
        EXPECT_EQ(traced.texts, c.texts);
    }
}

TEST_F(VekArgVoidTest, ATypeOfAnotherKindGivesAVoidType) {
    TypePtr numeric(int16());
    // The constructor falls back to a void type instead of raising an error, in contrast to the
    // type property below.
    auto argument = make<VekArgVoid>("u1", kIn, numeric.get());
    EXPECT_TRUE(argument->getType()->isVoid());
    HostValue numericValue = hostValueOf(int16());
    for (qvArray* value : {numericValue.get(), static_cast<qvArray*>(nullptr)}) {
        EXPECT_EQ(raisedBy([&] { argument->setTypeProp(value); }).identifier,
                  "Ferrovane:vek:ArgumentTypePropInvalidType");
    }
    // A void type can still carry qualifiers, and the property must keep them: the read-only flag
    // has to survive the way through the host value.
    HostValue voidValue = hostValueOf(qualified(voidType(), true, false));
    argument->setTypeProp(voidValue.get());
    EXPECT_TRUE(argument->getType()->isReadOnly());
}

TEST_F(VekArgVoidTest, TextsScriptAndCopy) {
    auto argument = make<VekArgVoid>("u1", kOut);
    EXPECT_STREQ(argument->toString(true), "void");
    // The script adds a line for the direction, since the text form of the argument has no place
    // for it.
    EXPECT_EQ(serialized(*argument),
              "arg = hEnt.getVekArgFromString('u1','void');\narg.IOType = 'ZMK_IO_OUTPUT';\n");
    auto copy = Ref<VekArgVoid>::adopt(argument->getCopy());
    EXPECT_EQ(checksumOf(*copy), checksumOf(*argument));
    EXPECT_EQ(peerClassOf(*copy), "ZMK.VekArgVoid");
}

} // namespace
