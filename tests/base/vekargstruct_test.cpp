/*
 * Tests structure arguments, whose matching depends on the feature switch
 * TVFEAT_MOXStructArgForLookup. One table of actuals serves two tests: with the switch on, the
 * result and miss texts follow the table, and with it off nothing matches and nothing is recorded.
 * The remaining tests cover the comparison of structure types by itself, the text, the script that
 * rebuilds the type, and copies. The small builders at the top return new types, which structArg
 * passes on to an argument.
 */
#include "base/vekargstruct.h"

#include "argkindtestsupport.h"

#include "base/vekargnumeric.h"
#include "base/vekfeatureswitches.h"

#include <tv_services/tvfeature.h>

#include <gtest/gtest.h>

#include <utility>

using namespace argkind_test;
using EmbeddedTypeSystem::StructType;
using ZMK_CORE::VekArgNumeric;
using ZMK_CORE::VekArgStruct;

namespace {

class VekArgStructTest : public ArgKindTest {};

// A structure with elements in order.
StructType* structure(const char* identifier, std::vector<std::pair<const char*, Type*>> elements) {
    // The elements are added in the order of the list, and that order matters: it decides the
    // printed text, the script and whether two structures are equal.
    auto* type = new StructType(identifier);
    for (const auto& element : elements) {
        type->addElement(element.first, element.second);
    }
    return type;
}

StructType* point() {
    return structure("Point", {{"x", int16()}, {"y", doubleType()}});
}

// The cast picks the constructor that takes a general Type, the same one that has to cope with
// types of other kinds.
Ref<VekArg> structArg(StructType* type, Argument::IOType io = kIn) {
    return arg<VekArgStruct>("s1", io, static_cast<Type*>(type));
}

// The entry is the same in all cases, an input named s1 with the type from point(), so only the
// actual and the type check vary.
struct Case {
    const char* what;
    std::function<Ref<VekArg>()> actual;
    bool checkType;
    bool result;
    std::vector<std::string> texts;
};

// Equality takes in the identifier, the number of elements, their order and their types. {y, x}
// instead of {x, y} misses, and so does the name Pair with the very same elements. The direction
// is compared as well, and its miss is recorded under its own kind.
const std::vector<Case>& casesWithTheSwitchOn() {
    // Built once and shared by both tests. The entries hold functions and not arguments, so no
    // argument or type outlives the test that made it.
    static const std::vector<Case> cases = {
        {"equal structure", [] { return structArg(point()); }, true, true, {}},
        {"elements in another order",
         [] {
             return structArg(structure("Point", {{"y", doubleType()}, {"x", int16()}}));
         },
         true,
         false,
         {dataType("s1, struct{double y;int16 x} Point, struct{int16 x;double y} Point")}},
        {"other identifier",
         [] {
             return structArg(structure("Pair", {{"x", int16()}, {"y", doubleType()}}));
         },
         true,
         false,
         {dataType("s1, struct{int16 x;double y} Pair, struct{int16 x;double y} Point")}},
        {"other element type",
         [] {
             return structArg(structure("Point", {{"x", int16()}, {"y", int16()}}));
         },
         true,
         false,
         {dataType("s1, struct{int16 x;int16 y} Point, struct{int16 x;double y} Point")}},
        {"fewer elements",
         [] {
             return structArg(structure("Point", {{"x", int16()}}));
         },
         true,
         false,
         {dataType("s1, struct{int16 x} Point, struct{int16 x;double y} Point")}},
        {"other structure, type not checked",
         [] {
             return structArg(structure("Pair", {{"a", int16()}}));
         },
         false,
         true,
         {}},
        {"numeric actual",
         [] { return arg<VekArgNumeric>("s1", kIn, int16()); },
         true,
         false,
         {dataType("s1, int16, struct{int16 x;double y} Point")}},
        {"equal structure, other IOType",
         [] { return structArg(point(), kOut); },
         true,
         false,
         {ioType("s1, ZMK_IO_OUTPUT, ZMK_IO_INPUT")}},
    };
    return cases;
}

TEST_F(VekArgStructTest, MatchesEqualStructuresWhileTheSwitchIsOn) {
    for (const Case& c : casesWithTheSwitchOn()) {
        SCOPED_TRACE(c.what);
        Ref<VekArg> entry = structArg(point());
        // With the check off, a Pair with a single element a matches the two-element Point, as
        // neither the name nor the elements are compared.
        entry->setCheckType(c.checkType);
        Ref<VekArg> actual = c.actual();
        const Traced traced = matchTraced(*entry, *actual);
        EXPECT_EQ(traced.result, c.result);
        EXPECT_EQ(traced.texts, c.texts);
    }
}

// Even the equal structure, and the case whose type is not checked, must miss here. A direction
// mismatch leaves no record either, so the switch has to be consulted before any of the
// comparisons that record a miss.
TEST_F(VekArgStructTest, MatchesNothingAndRecordsNothingWhileTheSwitchIsOff) {
    // The override is a local object, so it covers the whole loop and the text check after it.
    TvFeatureOverride off(*TVFEAT_MOXStructArgForLookup, 0);
    for (const Case& c : casesWithTheSwitchOn()) {
        SCOPED_TRACE(c.what);
        Ref<VekArg> entry = structArg(point());
        entry->setCheckType(c.checkType);
        Ref<VekArg> actual = c.actual();
        const Traced traced = matchTraced(*entry, *actual);
        EXPECT_FALSE(traced.result);
        EXPECT_TRUE(traced.ids.empty());
    }
    Ref<VekArg> entry = structArg(point());
    // While the switch is off, the text shrinks to the bare word and no longer names the elements
    // or the identifier.
    EXPECT_STREQ(entry->toString(true), "struct");
}

// Pins down the number of reads, not just the outcome. A second read inside match or toString
// would change the use count and fail this test.
TEST_F(VekArgStructTest, EveryMatchAndTextReadsTheSwitchOnce) {
    Ref<VekArg> entry = structArg(point());
    Ref<VekArg> actual = structArg(point());
    TvFeature& feature = *TVFEAT_MOXStructArgForLookup;
    // The count belongs to the shared feature object and may already be above zero from earlier
    // tests, so only the differences from this value are checked.
    const long before = feature.useCount();
    Options opts;
    entry->match(actual.get(), opts, nullptr);
    EXPECT_EQ(feature.useCount(), before + 1);
    entry->toString(false);
    EXPECT_EQ(feature.useCount(), before + 2);
}

TEST_F(VekArgStructTest, TextNamesTheElements) {
    EXPECT_STREQ(structArg(point())->toString(false), "struct{int16 x;double y} Point");
    // An argument built without a type has no structure to print, which the text marks with
    // question marks.
    auto empty = make<VekArgStruct>("s1", kIn);
    EXPECT_STREQ(empty->toString(false), "struct???");
}

TEST_F(VekArgStructTest, StructTypesAreComparedAsSizedTypes) {
    // These types go straight to the static comparison and not into an argument, so the test has
    // to own them itself.
    std::unique_ptr<StructType> a(structure("S", {{"n", int16()}}));
    std::unique_ptr<StructType> b(structure("S", {{"n", int16()}}));
    std::unique_ptr<StructType> wider(structure("S", {{"n", integer(true, 32)}}));
    EXPECT_TRUE(VekArgStruct::structTypesAreEqual(a.get(), b.get(), true, true, kSized, kSized));
    EXPECT_FALSE(
        VekArgStruct::structTypesAreEqual(a.get(), wider.get(), true, true, kSized, kSized));
    // Both structures look the same, yet they compare as different because their element is a
    // char. The sized comparison does not count two char elements as equal, so a structure with
    // such an element does not even equal its twin.
    std::unique_ptr<StructType> withChar(structure("S", {{"n", charType()}}));
    std::unique_ptr<StructType> withChar2(structure("S", {{"n", charType()}}));
    EXPECT_FALSE(VekArgStruct::structTypesAreEqual(withChar.get(), withChar2.get(), true, true,
                                                   kSized, kSized));
    // With no elements there is nothing that could differ, so two empty structures of the same
    // name are equal.
    std::unique_ptr<StructType> none1(new StructType("E"));
    std::unique_ptr<StructType> none2(new StructType("E"));
    EXPECT_TRUE(
        VekArgStruct::structTypesAreEqual(none1.get(), none2.get(), true, true, kSized, kSized));
}

TEST_F(VekArgStructTest, ATypeOfAnotherKindGivesAnEmptyStructure) {
    TypePtr numeric(int16());
    // The constructor does not raise an error for a type of the wrong kind: the argument ends up
    // with a structure type in place of the int16. The type property is stricter and refuses both
    // the wrong kind and null.
    auto argument = make<VekArgStruct>("s1", kIn, numeric.get());
    ASSERT_NE(argument->getType(), nullptr);
    EXPECT_TRUE(argument->getType()->isStructure());
    HostValue numericValue = hostValueOf(int16());
    for (qvArray* value : {numericValue.get(), static_cast<qvArray*>(nullptr)}) {
        EXPECT_EQ(raisedBy([&] { argument->setTypeProp(value); }).identifier,
                  "Ferrovane:vek:ArgumentTypePropInvalidType");
    }
    HostValue structValue = hostValueOf(point());
    auto fromValue = make<VekArgStruct>("s1", kIn, structValue.get());
    EXPECT_STREQ(fromValue->toString(false), "struct{int16 x;double y} Point");
}

// The variable eT is reused for the type of each element, so every structelement has to read it
// before the next one overwrites it. The numbered names se1 to se3 stay distinct, because the
// Elements list needs them all at the end.
TEST_F(VekArgStructTest, ScriptBuildsTheStructureType) {
    Ref<VekArg> argument =
        structArg(structure("Rec", {{"n", int16()}, {"c", charType()}, {"d", doubleType()}}));
    EXPECT_EQ(serialized(*argument), "eT = numerictype(1,16,0);\n"
                                     "se1 = embedded.structelement;\n"
                                     "se1.Identifier = 'n';\n"
                                     "se1.Type = eT;\n\n"
                                     "eT = embedded.chartype;\n"
                                     "se2 = embedded.structelement;\n"
                                     "se2.Identifier = 'c';\n"
                                     "se2.Type = eT;\n\n"
                                     "eT = numerictype('double');\n"
                                     "se3 = embedded.structelement;\n"
                                     "se3.Identifier = 'd';\n"
                                     "se3.Type = eT;\n\n"
                                     "sType = embedded.structtype;\n"
                                     "sType.Identifier = 'Rec';\n"
                                     "sType.Elements = [se1, se2, se3];\n"
                                     "arg = ZMK.VekArgStruct('s1', 'ZMK_IO_INPUT', sType);\n");
    // Without a type, the lines that build one disappear, and so does the third constructor
    // argument.
    argument->setType(nullptr);
    EXPECT_EQ(serialized(*argument), "arg = ZMK.VekArgStruct('s1', 'ZMK_IO_INPUT');\n");
}

TEST_F(VekArgStructTest, CopyHasItsOwnStructure) {
    Ref<VekArg> original = structArg(point());
    auto copy = Ref<VekArg>::adopt(original->getCopy());
    // Different addresses with equal checksums show a deep copy: the copy can change or release
    // its type without touching the original.
    EXPECT_NE(copy->getType(), original->getType());
    EXPECT_EQ(checksumOf(*copy), checksumOf(*original));
    EXPECT_FALSE(copy->supportedByPBRSyntax());
    EXPECT_EQ(peerClassOf(*copy), "ZMK.VekArgStruct");
}

} // namespace
