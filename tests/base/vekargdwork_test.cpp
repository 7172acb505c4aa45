/*
 * Tests work arguments, which accept any kind of actual as long as name, IOType and ArgOp agree.
 * The matching table varies the kind first and then each of those three in turn. A second group
 * follows the name of the argument that supplies dimension information: when it is kept, how it
 * enters the checksum, and that a copy holds its own. The rest covers texts, script and the type
 * property, which is more permissive here than for the other kinds.
 */
#include "base/vekargdwork.h"

#include "argkindtestsupport.h"

#include "base/vekargchar.h"
#include "base/vekargmatrix.h"
#include "base/vekargnumeric.h"
#include "base/vekargpointer.h"

#include <gtest/gtest.h>

using namespace argkind_test;
using ZMK_CORE::VekArgChar;
using ZMK_CORE::VekArgDWork;
using ZMK_CORE::VekArgMatrix;
using ZMK_CORE::VekArgNumeric;
using ZMK_CORE::VekArgPointer;

namespace {

class VekArgDWorkTest : public ArgKindTest {};

TEST_F(VekArgDWorkTest, MatchesAnyKindByNameIOTypeAndArgOp) {
    struct Case {
        const char* what;
        std::function<Ref<VekArg>()> actual;
        bool result;
        // A name mismatch records no miss, while IOType and ArgOp mismatches leave one identifier
        // each.
        std::vector<MoxMissInfo::MissID> ids;
        // Rows that leave this out get ZMK_ARGOP_NONE from the default, so just the transposed row
        // has to name an operation.
        VekArg::ArgOp actualOp = VekArg::ZMK_ARGOP_NONE;
    } const cases[] = {
        {"numeric", [] { return arg<VekArgNumeric>("w", kIn, doubleType()); }, true, {}},
        {"char", [] { return arg<VekArgChar>("w", kIn, true, 8); }, true, {}},
        {"pointer", [] { return arg<VekArgPointer>("w", kIn); }, true, {}},
        {"matrix", [] { return arg<VekArgMatrix>("w", kIn, "int16"); }, true, {}},
        {"other name", [] { return arg<VekArgNumeric>("v", kIn, int16()); }, false, {}},
        {"other IOType", [] { return arg<VekArgNumeric>("w", kOut, int16()); }, false, {kIOType}},
        {"transposed",
         [] { return arg<VekArgNumeric>("w", kIn, int16()); },
         false,
         {kArgOp},
         VekArg::ZMK_ARGOP_TRANSPOSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The entry holds int16 and still has to accept a double, a char, a pointer and a matrix,
        // which shows that its type plays no part in the match.
        auto entry = make<VekArgDWork>("w", kIn, int16());
        // Both sides get their operation set explicitly. The result then depends on the row and
        // not on what a new argument starts with.
        entry->setArgOp(VekArg::ZMK_ARGOP_NONE);
        Ref<VekArg> actual = c.actual();
        actual->setArgOp(c.actualOp);
        const Traced traced = matchTraced(*entry, *actual);
        EXPECT_EQ(traced.result, c.result);
        EXPECT_EQ(traced.ids, c.ids);
    }
}

TEST_F(VekArgDWorkTest, ArgForDimInfoIsKeptOnlyWhenItIsAName) {
    auto plain = make<VekArgDWork>("w", kIn);
    auto emptyName = make<VekArgDWork>("w", kIn);
    emptyName->setArgForDimInfo("");
    // A name that is not accepted leaves the property null, and the checksum equals that of an
    // argument which never had one.
    EXPECT_EQ(emptyName->getArgForDimInfoProp(), nullptr);
    EXPECT_EQ(emptyName->getArgForDimInfo(), "");
    EXPECT_EQ(checksumOf(*emptyName), checksumOf(*plain));

    // A name of 1025 characters is dropped without an error, so a caller learns of it just by
    // reading the property back.
    const std::string tooLong(1025, 'a');
    emptyName->setArgForDimInfo(tooLong.c_str());
    EXPECT_EQ(emptyName->getArgForDimInfoProp(), nullptr);

    auto named = make<VekArgDWork>("w", kIn);
    named->setArgForDimInfo("u1");
    EXPECT_EQ(named->getArgForDimInfo(), "u1");
    EXPECT_NE(checksumOf(*named), checksumOf(*plain));
}

TEST_F(VekArgDWorkTest, CopyHasItsOwnArgForDimInfo) {
    auto original = make<VekArgDWork>("w", kIn, doubleType());
    original->setArgForDimInfo("u2");
    original->setBaseTypeMode(kLong);
    auto copy = Ref<VekArgDWork>::adopt(original->getCopy());
    EXPECT_NE(copy->getArgForDimInfoProp(), original->getArgForDimInfoProp());
    // The original is released before the copy is read. A copy that merely pointed at the
    // original's name would then be left without it.
    original.reset();
    EXPECT_EQ(copy->getArgForDimInfo(), "u2");
    EXPECT_EQ(copy->getBaseTypeMode(), kLong);
    EXPECT_EQ(peerClassOf(*copy), "ZMK.VekArgDWork");
}

TEST_F(VekArgDWorkTest, TextsAndScript) {
    auto untyped = make<VekArgDWork>("w", kIn);
    // With no type set there is nothing else to print, so even the full form falls back to the
    // kind name.
    EXPECT_STREQ(untyped->toString(true), "dwork");
    auto work = make<VekArgDWork>("w", kOut, doubleType());
    EXPECT_STREQ(work->toString(false), "double");
    work->setCheckType(false);
    // The flag of toString decides here: false respects the switched-off type check and prints the
    // kind, true prints the type regardless.
    EXPECT_STREQ(work->toString(false), "dwork");
    EXPECT_STREQ(work->toString(true), "double");
    // The check is switched on again before the script is compared, which is why no CheckType line
    // appears in it. IOType and ArgForDimInfo differ from their defaults and each get a line.
    work->setCheckType(true);
    work->setArgForDimInfo("u1");
    EXPECT_EQ(serialized(*work), "arg = hLib.getVekDWorkFromString('w','double');\n"
                                 "arg.IOType = 'ZMK_IO_OUTPUT';\n"
                                 "arg.ArgForDimInfo = 'u1';\n");
}

TEST_F(VekArgDWorkTest, TypePropertyTakesAnyEmbeddedType) {
    auto work = make<VekArgDWork>();
    // A pointer type is taken without complaint, unlike the complex, matrix and char kinds, which
    // insist on their own type.
    HostValue pointer = hostValueOf(pointerTo(int16()));
    work->setTypeProp(pointer.get());
    EXPECT_TRUE(work->getType()->isPointer());
    // A plain number is a valid host value but not a type object. It is refused with the same
    // error as null, and the pointer type set before must remain.
    HostValue number(qvCreateDoubleScalar(3));
    for (qvArray* value : {number.get(), static_cast<qvArray*>(nullptr)}) {
        EXPECT_EQ(raisedBy([&] { work->setTypeProp(value); }).identifier,
                  "Ferrovane:vek:VekArgTypePropInvalidParamType");
    }
    EXPECT_TRUE(work->getType()->isPointer());
}

} // namespace
