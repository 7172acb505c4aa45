/*
 * Checks what the constant kinds have in common: how they match, what they report about themselves
 * and what enters their checksum. Matching runs in both directions, with a constant as the entry
 * and with a constant as the actual. As an entry it ignores the kind and type of the actual, while
 * as an actual it has to satisfy the entry's own kind test. The other tests compare the kind
 * queries with the class names and look at the plain base class, which can be created but not
 * copied.
 */
#include "base/vekargconstant.h"

#include "argkindtestsupport.h"

#include "base/vekargchar.h"
#include "base/vekargcharconstant.h"
#include "base/vekargcomplex.h"
#include "base/vekargcomplexconstant.h"
#include "base/vekargnumeric.h"
#include "base/vekargnumericconstant.h"
#include "base/vekargpointer.h"

#include <gtest/gtest.h>

using namespace argkind_test;
using ZMK_CORE::VekArgChar;
using ZMK_CORE::VekArgCharConstant;
using ZMK_CORE::VekArgComplex;
using ZMK_CORE::VekArgComplexConstant;
using ZMK_CORE::VekArgConstant;
using ZMK_CORE::VekArgNumeric;
using ZMK_CORE::VekArgNumericConstant;
using ZMK_CORE::VekArgPointer;

namespace {

class VekArgConstantTest : public ArgKindTest {};

// An entry's constant value is never compared here: 3.0 accepts a double argument and even a
// pointer. Code that needs the value to agree has to check it apart from this match.
TEST_F(VekArgConstantTest, ConstantsMatchByNameIOTypeAndArgOpAlone) {
    struct Case {
        const char* what;
        // Each factory returns the common base reference, so that rows can pair unrelated kinds in
        // one table.
        std::function<Ref<VekArg>()> entry;
        std::function<Ref<VekArg>()> actual;
        bool result;
        // The identifiers of the recorded misses. A different IOType leaves kIOType, whereas a
        // different name fails without recording anything, so an empty list does not by itself
        // mean that the match succeeded.
        std::vector<MoxMissInfo::MissID> ids;
    } const cases[] = {
        {"numeric constant, other type and value",
         [] { return arg<VekArgNumericConstant>("k", kIn, 3.0); },
         [] { return arg<VekArgNumeric>("k", kIn, doubleType()); },
         true,
         {}},
        {"numeric constant, a pointer actual",
         [] { return arg<VekArgNumericConstant>("k", kIn, 3.0); },
         [] { return arg<VekArgPointer>("k", kIn); },
         true,
         {}},
        {"numeric constant, other IOType",
         [] { return arg<VekArgNumericConstant>("k", kIn, 3.0); },
         [] { return arg<VekArgNumeric>("k", kOut, int16()); },
         false,
         {kIOType}},
        {"numeric constant, other name",
         [] { return arg<VekArgNumericConstant>("k", kIn, 3.0); },
         [] { return arg<VekArgNumeric>("j", kIn, int16()); },
         false,
         {}},
        {"char constant, a numeric actual",
         [] { return arg<VekArgCharConstant>("c", kIn, 'x'); },
         [] { return arg<VekArgNumeric>("c", kIn, int16()); },
         true,
         {}},
        {"complex constant, a char actual",
         [] { return arg<VekArgComplexConstant>("z", kIn, 1.0, 2.0); },
         [] { return arg<VekArgChar>("z", kIn, true, 8); },
         true,
         {}},
        // A constant passes the kind test of the kind it holds.
        {"numeric entry, a numeric constant of its type",
         [] { return arg<VekArgNumeric>("k", kIn, int16()); },
         [] { return arg<VekArgNumericConstant>("k", kIn, 7.0); },
         true,
         {}},
        {"char entry, a char constant",
         [] { return arg<VekArgChar>("c", kIn, true, 8); },
         [] { return arg<VekArgCharConstant>("c", kIn, 'x'); },
         true,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<VekArg> entry = c.entry();
        Ref<VekArg> actual = c.actual();
        const Traced traced = matchTraced(*entry, *actual);
        EXPECT_EQ(traced.result, c.result);
        // Comparing identifiers instead of texts keeps the rows independent of how types are
        // printed.
        EXPECT_EQ(traced.ids, c.ids);
    }
}

TEST_F(VekArgConstantTest, KindsAnswerForThemselves) {
    struct Case {
        const char* what;
        std::function<Ref<VekArg>()> make;
        // Each flag is checked twice, against the general query and against its constant form. A
        // char constant has to answer yes to both isChar and isCharConstant, and the plain base
        // answers no to all of them.
        bool isChar, isComplex, isNumeric;
        // The one expected name serves for the class of the peer object and for the display name,
        // so the two must not drift apart.
        const char* className;
    } const cases[] = {
        {"base", [] { return arg<VekArgConstant>(); }, false, false, false, "ZMK.VekArgConstant"},
        {"char", [] { return arg<VekArgCharConstant>(); }, true, false, false,
         "ZMK.VekArgCharConstant"},
        {"complex", [] { return arg<VekArgComplexConstant>(); }, false, true, false,
         "ZMK.VekArgComplexConstant"},
        {"numeric", [] { return arg<VekArgNumericConstant>(); }, false, false, true,
         "ZMK.VekArgNumericConstant"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<VekArg> argument = c.make();
        EXPECT_TRUE(argument->isConstant());
        // A constant of any of these kinds reports that the PBR syntax cannot express it, the base
        // class included.
        EXPECT_FALSE(argument->supportedByPBRSyntax());
        EXPECT_EQ(argument->isChar(), c.isChar);
        EXPECT_EQ(argument->isCharConstant(), c.isChar);
        EXPECT_EQ(argument->isComplex(), c.isComplex);
        EXPECT_EQ(argument->isComplexConstant(), c.isComplex);
        EXPECT_EQ(argument->isNumeric(), c.isNumeric);
        EXPECT_EQ(argument->isNumericConstant(), c.isNumeric);
        EXPECT_EQ(peerClassOf(*argument), c.className);
        EXPECT_STREQ(argument->getKorlanPackageClassNameForDisplay(), c.className);
        // This asks about inheritance on the host side. The derived classes have to descend from
        // ZMK.VekArgConstant there too, and the base passes as its own class.
        EXPECT_TRUE(argument->getCOSI()->getClass()->isA("ZMK.VekArgConstant"));
    }
}

TEST_F(VekArgConstantTest, TheBaseIsNotCopied) {
    auto constant = make<VekArgConstant>("k", kIn);
    // Copying the plain base gives null, not an object, so code that copies through this class has
    // to test the result before using it.
    EXPECT_EQ(constant->getCopy(), nullptr);
}

TEST_F(VekArgConstantTest, PassByTypeIsPartOfTheChecksum) {
    auto a = make<VekArgConstant>("k", kIn);
    auto b = make<VekArgConstant>("k", kIn);
    // The sums have to agree first. Otherwise the difference found after changing the passing mode
    // could come from something else.
    EXPECT_EQ(checksumOf(*a), checksumOf(*b));
    b->setPassByType(VekArg::ZMK_PASSBY_POINTER);
    EXPECT_NE(checksumOf(*a), checksumOf(*b));
}

} // namespace
