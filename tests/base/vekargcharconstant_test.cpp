/*
 * Checks how a constant holding one character is written as script, summed, copied and tied to its
 * type. The script tests compare the whole serialized text, so an extra or missing property line
 * fails as surely as a wrong value. The remaining tests go through the checksum, a copy, the
 * printed type text and the identifiers of raised errors.
 */
#include "base/vekargcharconstant.h"

#include "argkindtestsupport.h"

#include <gtest/gtest.h>

using namespace argkind_test;
using ZMK_CORE::VekArgCharConstant;

namespace {

class VekArgCharConstantTest : public ArgKindTest {};

TEST_F(VekArgCharConstantTest, ScriptWritesTheValueAsALiteralThatReadsBack) {
    struct Case {
        char value;
        // The expected line follows the constructor line. A quote is doubled inside the script
        // literal, so ' becomes '''', and a newline is written by its code as char(10).
        const char* valueLine;
    } const cases[] = {
        {0, ""},
        {'x', "arg.Value = 'x';\n"},
        {'\'', "arg.Value = '''';\n"},
        {'\n', "arg.Value = char(10);\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.value));
        auto constant = make<VekArgCharConstant>("c1", kIn, c.value);
        EXPECT_EQ(serialized(*constant),
                  std::string("arg = ZMK.VekArgCharConstant('c1');\n") + c.valueLine);
    }
}

TEST_F(VekArgCharConstantTest, ScriptWritesWhatDiffersFromTheDefault) {
    auto constant = make<VekArgCharConstant>("c1", kOut, 'a');
    constant->setPassByType(VekArg::ZMK_PASSBY_POINTER);
    EXPECT_EQ(serialized(*constant), "arg = ZMK.VekArgCharConstant('c1');\n"
                                     "arg.Value = 'a';\n"
                                     "arg.IOType = 'ZMK_IO_OUTPUT';\n"
                                     "arg.PassByType = 'ZMK_PASSBY_POINTER';\n");
}

TEST_F(VekArgCharConstantTest, ValueIsPartOfTheChecksumAndOfCopies) {
    auto a = make<VekArgCharConstant>("c", kIn, 'a');
    auto b = make<VekArgCharConstant>("c", kIn, 'b');
    EXPECT_NE(checksumOf(*a), checksumOf(*b));
    auto copy = Ref<VekArgCharConstant>::adopt(b->getCopy());
    EXPECT_EQ(copy->getValue(), 'b');
    // Equal checksums show that the copy carries everything that is summed, not just the value
    // read above.
    EXPECT_EQ(checksumOf(*copy), checksumOf(*b));
    EXPECT_EQ(peerClassOf(*copy), "ZMK.VekArgCharConstant");
}

TEST_F(VekArgCharConstantTest, TypeMustBeACharacterType) {
    auto held = make<VekArgCharConstant>("c", kIn, charType(false), 'q');
    EXPECT_EQ(held->getValue(), 'q');
    EXPECT_STREQ(held->toString(false), "char");
    // Switching the type check off leaves the text at char, since the type name and the kind name
    // read the same here.
    held->setCheckType(false);
    EXPECT_STREQ(held->toString(false), "char");

    TypePtr refused(int16());
    // Construction raises, so the test keeps the type in its own holder and passes just the raw
    // pointer.
    EXPECT_EQ(raisedBy([&] { VekArgCharConstant("c", kIn, refused.get(), 'q'); }).identifier,
              "Ferrovane:vek:VekArgCharConstConstrInvalidParamType");
    HostValue numeric = hostValueOf(int16());
    EXPECT_EQ(raisedBy([&] { held->setTypeProp(numeric.get()); }).identifier,
              "Ferrovane:vek:VekArgCharConstTypePropInvalidParamType");
}

} // namespace
