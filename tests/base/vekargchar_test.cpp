#include "base/vekargchar.h"

#include "argkindtestsupport.h"

#include "base/vekargnumeric.h"

#include <gtest/gtest.h>

using namespace argkind_test;
using ZMK_CORE::VekArgChar;
using ZMK_CORE::VekArgNumeric;

namespace {

class VekArgCharTest : public ArgKindTest {};

TEST_F(VekArgCharTest, MatchesCharactersOfAnEqualType) {
    struct Case {
        const char* what;
        std::function<Ref<VekArg>()> actual;
        bool checkType;
        bool result;
        std::vector<std::string> records;
    } const cases[] = {
        {"same type", [] { return arg<VekArgChar>("u1", kIn, true, 8); }, true, true, {}},
        {"other signedness",
         [] { return arg<VekArgChar>("u1", kIn, false, 8); },
         true,
         false,
         {dataType("u1, char, char")}},
        {"other signedness, type not checked",
         [] { return arg<VekArgChar>("u1", kIn, false, 8); },
         false,
         true,
         {}},
        {"numeric actual",
         [] { return arg<VekArgNumeric>("u1", kIn, int16()); },
         true,
         false,
         {dataType("u1, int16, char")}},
        {"numeric actual of another IOType",
         [] { return arg<VekArgNumeric>("u1", kOut, int16()); },
         true,
         false,
         {dataType("u1, int16, char"), ioType("u1, ZMK_IO_OUTPUT, ZMK_IO_INPUT")}},
        {"equal type, other IOType",
         [] { return arg<VekArgChar>("u1", kOut, true, 8); },
         true,
         false,
         {ioType("u1, ZMK_IO_OUTPUT, ZMK_IO_INPUT")}},
        {"other name", [] { return arg<VekArgChar>("u2", kIn, true, 8); }, true, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto entry = make<VekArgChar>("u1", kIn, true, 8);
        entry->setCheckType(c.checkType);
        Ref<VekArg> actual = c.actual();
        const Traced traced = matchTraced(*entry, *actual);
        EXPECT_EQ(traced.result, c.result);
        EXPECT_EQ(traced.texts, c.records);
    }
}

TEST_F(VekArgCharTest, ConstructionFromATypeTakesOnlyCharacterTypes) {
    auto held = make<VekArgChar>("c", kIn, charType(false));
    EXPECT_EQ(peerClassOf(*held), "ZMK.VekArgChar");
    EXPECT_FALSE(static_cast<EmbeddedTypeSystem::CharType*>(held->getType())->isSigned());

    TypePtr refused(int16());
    const Raised numeric = raisedBy([&] { VekArgChar("c", kIn, refused.get()); });
    EXPECT_EQ(numeric.identifier, "Ferrovane:vek:VekArgCharConstrInvalidParamType");
    const Raised none = raisedBy([] { VekArgChar("c", kIn, static_cast<Type*>(nullptr)); });
    EXPECT_EQ(none.identifier, "Ferrovane:vek:VekArgCharConstrInvalidParamType");
}

TEST_F(VekArgCharTest, TypePropertyTakesOnlyCharacterTypeValues) {
    auto argument = make<VekArgChar>();
    HostValue unsignedChar = hostValueOf(charType(false));
    argument->setTypeProp(unsignedChar.get());
    EXPECT_FALSE(static_cast<EmbeddedTypeSystem::CharType*>(argument->getType())->isSigned());

    HostValue numeric = hostValueOf(int16());
    for (qvArray* value : {numeric.get(), static_cast<qvArray*>(nullptr)}) {
        EXPECT_EQ(raisedBy([&] { argument->setTypeProp(value); }).identifier,
                  "Ferrovane:vek:VekArgCharTypePropInvalidParamType");
    }
    EXPECT_TRUE(argument->getType()->isChar());
}

TEST_F(VekArgCharTest, TextsAndScript) {
    auto argument = make<VekArgChar>("c1", kOut, true, 8);
    EXPECT_STREQ(argument->toString(true), "char");
    EXPECT_EQ(serialized(*argument),
              "arg = hEnt.getVekArgFromString('c1','char');\narg.IOType = 'ZMK_IO_OUTPUT';\n");
    argument->setCheckType(false);
    EXPECT_STREQ(argument->toString(false), "char");
}

TEST_F(VekArgCharTest, CopyHasItsOwnTypeAndPeer) {
    auto original = make<VekArgChar>("c", kIn, false, 8);
    auto copy = Ref<VekArgChar>::adopt(original->getCopy());
    EXPECT_NE(copy->getType(), original->getType());
    EXPECT_TRUE(*copy->getType() == *original->getType());
    EXPECT_NE(copy->getCOSI(), original->getCOSI());
    EXPECT_EQ(peerClassOf(*copy), "ZMK.VekArgChar");
    EXPECT_EQ(checksumOf(*copy), checksumOf(*original));
}

} // namespace
