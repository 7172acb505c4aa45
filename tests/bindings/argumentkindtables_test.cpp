// The registration data of the argument, implementation, block property and
// target description classes, one table per class.
#include "classtable.h"

#include "bindings/heskpackage.h"

#include <ivra/cosclass.h>
#include <ivra/cosclassinfo.h>

#include <gtest/gtest.h>

namespace {

using namespace class_table;

// Attribute bits for the third input of property(). They do not overlap, so a property can carry
// both: NumInputs is listed with 0x800 | 0x800000, which is 0x800800.
constexpr std::uint32_t kHidden = 0x800;
constexpr std::uint32_t kPassedOn = 0x800000;

// Type name used for the second constructor input of the argument kinds. It must match the
// registered spelling, since signatures are compared as text.
const char* const kIO = "ZmkArgIOTypeEnum";
// Serves both as the type of the mode properties and as the name of the enumeration listed with
// ZMK.VekArg, so the two uses cannot drift apart.
const char* const kMode = "ZmkVekArgTypeModeEnum";

// "ZMK.<kind> obj <- char p1, ..." for the inputs given.
std::string constructed(const std::string& cls, const std::vector<std::string>& inputs) {
    // For ZMK.VekArg with the inputs char and kIO the result is "ZMK.VekArg obj <- char p1,
    // ZmkArgIOTypeEnum p2". Without inputs it ends right after the arrow, with no trailing space.
    std::string text = cls + " obj <-";
    // The first input follows the arrow after a blank; the loop then switches to a comma for the
    // rest.
    const char* separator = " ";
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        // Parameter names count from 1 while the index counts from 0, so inputs[0] becomes p1.
        text += separator + inputs[i] + " p" + std::to_string(i + 1);
        separator = ", ";
    }
    return text;
}

// The three forms every argument kind has: none, a name, a name and a kind.
std::vector<Member> argumentForms(const std::string& cls) {
    // Classes with further forms append them to this list. ZMK.VekArgMatrix does not use it,
    // because it has no form with a name alone or with a name and a kind.
    return {constructor(constructed(cls, {})), constructor(constructed(cls, {"char"})),
            constructor(constructed(cls, {"char", kIO}))};
}

// Takes the first list by value and extends that copy, so calls can be nested to build one member
// list from several shared groups.
std::vector<Member> joined(std::vector<Member> first, const std::vector<Member>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The word applies to the three logical flags only; BaseTypeMode is hidden whatever is passed.
// ZMK.VekArgDWork passes kHidden to hide the flags as well, while the other users keep the default
// of 0.
std::vector<Member> baseTypeFlags(std::uint32_t word = 0) {
    return {property("BaseTypeIsUnsizedInt", "logical scalar", word),
            property("BaseTypeIsUnsizedLong", "logical scalar", word),
            property("BaseTypeIsUnsizedLongLong", "logical scalar", word),
            property("BaseTypeMode", kMode, kHidden)};
}
// Shared by the kinds that can refer to a structure field; both properties are hidden in each of
// them.
std::vector<Member> referenceStruct() {
    return {property("ReferenceStructField", "char", kHidden),
            property("ReferenceStructType", "any", kHidden)};
}
// The counterpart of baseTypeFlags for kinds that describe their own type instead of a base type.
// The flags stay visible here and only TypeMode is hidden.
std::vector<Member> typeModeFlags() {
    return {property("IsUnsizedInt", "logical scalar"), property("IsUnsizedLong", "logical scalar"),
            property("IsUnsizedLongLong", "logical scalar"), property("TypeMode", kMode, kHidden)};
}

// The list is a local static, built on the first call. The test instantiation below asks for it
// while the program is still initialising its globals, and this way it is ready whenever that
// happens. The returned reference stays valid for the rest of the run.
const std::vector<ClassTable>& tables() {
    // A row gives the class name, description, superclasses, enumerations and members, in that
    // order. Superclasses are the direct ones: ZMK.VekArgCharConstant names ZMK.VekArgConstant,
    // not ZMK.VekArg. Members are likewise the class's own, so PassByType appears with
    // ZMK.VekArgConstant and is not repeated for the constants derived from it. An enumeration is
    // listed with one class even when other rows use it as a property type. When a registered
    // class changes, its row has to change with it.
    static const std::vector<ClassTable> all = {
        {"ZMK.Implementation",
         "",
         {"korlan.mixin.Heterogeneous"},
         {},
         {property("Name", "char"), property("Arguments", "any"),
          property("DeclarationFile", "char", kHidden), property("DefinitionFile", "char", kHidden),
          property("DeclarationPath", "char", kHidden), property("DefinitionPath", "char", kHidden),
          property("ArgumentDescriptor", "any"),
          property("NumInputs", "int32 scalar", kHidden | kPassedOn),
          method("addArgument", "void <- ZMK.Implementation, ZMK.Argument"),
          method("getPreview", "any <- ZMK.Implementation"),
          constructor(constructed("ZMK.Implementation", {}))}},
        {"ZMK.CImplementation",
         "",
         {"ZMK.Implementation"},
         {},
         {property("HeaderFile", "char"), property("SourceFile", "char"),
          property("HeaderPath", "char"), property("SourcePath", "char"), property("Return", "any"),
          property("StructFieldMap", "any"),
          method("setReturn", "void <- ZMK.CImplementation, any", "Sealed"),
          constructor(constructed("ZMK.CImplementation", {}))}},
        {"ZMK.CPPImplementation",
         "",
         {"ZMK.CImplementation"},
         {},
         {property("NameSpace", "char"), constructor(constructed("ZMK.CPPImplementation", {}))}},
        {"ZMK.BlockProperty",
         "",
         {},
         {},
         {property("Name", "char"), property("Value", "any"),
          property("EvaledValue", "any", kPassedOn),
          constructor(constructed("ZMK.BlockProperty", {})),
          constructor(constructed("ZMK.BlockProperty", {"char", "char"}))}},
        {"ZMK.AlignmentSpecification",
         "",
         {},
         {{"DataAlignmentTypeEnum",
           {{0, "DATA_ALIGNMENT_LOCAL_VAR"},
            {1, "DATA_ALIGNMENT_GLOBAL_VAR"},
            {2, "DATA_ALIGNMENT_STRUCT_FIELD"},
            {3, "DATA_ALIGNMENT_WHOLE_STRUCT"}}},
          {"DataAlignmentPositionEnum",
           {{0, "DATA_ALIGNMENT_PREDIRECTIVE"},
            {1, "DATA_ALIGNMENT_POSTDIRECTIVE"},
            {2, "DATA_ALIGNMENT_PRECEDING_STATEMENT"},
            {3, "DATA_ALIGNMENT_FOLLOWING_STATEMENT"}}}},
         {property("AlignmentType", "any"),
          property("AlignmentPosition", "DataAlignmentPositionEnum"),
          property("AlignmentSyntaxTemplate", "char"), property("SupportedLanguages", "any"),
          constructor(constructed("ZMK.AlignmentSpecification", {}))}},
        {"ZMK.DataAlignment",
         "",
         {},
         {},
         {property("AlignmentSpecifications", "any", kPassedOn),
          property("ComplexTypeAlignment", "any", kPassedOn),
          property("DefaultMallocAlignment", "int32 scalar"),
          method("addAlignmentSpecification",
                 "void <- ZMK.DataAlignment, ZMK.AlignmentSpecification"),
          method("addComplexTypeAlignment", "void <- ZMK.DataAlignment, char, int32 scalar"),
          constructor(constructed("ZMK.DataAlignment", {}))}},
        {"ZMK.TargetCharacteristics",
         "",
         {},
         {},
         {property("DataAlignment", "any"),
          property("EnableRelaxedCastBeforeOPReplacement", "logical scalar", kHidden),
          method("copy", "any <- ZMK.TargetCharacteristics"),
          constructor(constructed("ZMK.TargetCharacteristics", {})),
          methodName("getAlignmentSyntax")}},
        {"ZMK.VekArg",
         "",
         {"ZMK.Argument"},
         {{"ZmkArgPassByTypeEnum",
           {{0, "ZMK_PASSBY_AUTO"},
            {1, "ZMK_PASSBY_POINTER"},
            {2, "ZMK_PASSBY_VOID_POINTER"},
            {3, "ZMK_PASSBY_BASE_POINTER"}}},
          {kMode,
           {{0, "ZMK_TYPEMODE_SIZED"},
            {1, "ZMK_TYPEMODE_UNSIZED_INT"},
            {2, "ZMK_TYPEMODE_UNSIZED_SIZET"},
            {3, "ZMK_TYPEMODE_UNSIZED_LONG"},
            {4, "ZMK_TYPEMODE_UNSIZED_LONGLONG"}}}},
         joined({method("match",
                        "logical scalar <- ZMK.VekArg, any, int16 scalar, int16 scalar, int16 "
                        "scalar, int16 scalar, int16 scalar",
                        "Sealed"),
                 property("CheckType", "logical scalar"), property("MetaData", "any", kPassedOn),
                 property("PersistData", "logical scalar", kHidden)},
                argumentForms("ZMK.VekArg"))},
        {"ZMK.VekArgChar",
         "",
         {"ZMK.VekArg"},
         {},
         joined(joined(referenceStruct(), argumentForms("ZMK.VekArgChar")),
                {constructor(constructed("ZMK.VekArgChar", {"char", kIO, "logical scalar"})),
                 constructor(constructed("ZMK.VekArgChar",
                                         {"char", kIO, "logical scalar", "int32 scalar"}))})},
        {"ZMK.VekArgConstant",
         "some description",
         {"ZMK.VekArg"},
         {},
         joined({property("PassByType", "ZmkArgPassByTypeEnum")},
                argumentForms("ZMK.VekArgConstant"))},
        {"ZMK.VekArgCharConstant",
         "",
         {"ZMK.VekArgConstant"},
         {},
         joined({property("Value", "char")}, argumentForms("ZMK.VekArgCharConstant"))},
        {"ZMK.VekArgComplex",
         "",
         {"ZMK.VekArg"},
         {},
         joined(joined(joined(baseTypeFlags(), {property("CheckSlope", "logical scalar", kHidden),
                                                property("CheckBias", "logical scalar", kHidden)}),
                       joined(referenceStruct(), argumentForms("ZMK.VekArgComplex"))),
                {constructor(constructed("ZMK.VekArgComplex", {"char", kIO, "char"}))})},
        {"ZMK.VekArgComplexConstant",
         "",
         {"ZMK.VekArgConstant"},
         {},
         joined(joined(baseTypeFlags(), {property("ReValue", "double scalar"),
                                         property("ImValue", "double scalar")}),
                argumentForms("ZMK.VekArgComplexConstant"))},
        {"ZMK.VekArgNumeric",
         "",
         {"ZMK.VekArg"},
         {},
         joined(joined(joined({property("CheckSlope", "logical scalar"),
                               property("CheckBias", "logical scalar")},
                              typeModeFlags()),
                       joined(referenceStruct(), argumentForms("ZMK.VekArgNumeric"))),
                {constructor(constructed("ZMK.VekArgNumeric", {"char", kIO, "any"}))})},
        {"ZMK.VekArgNumericConstant",
         "",
         {"ZMK.VekArgConstant"},
         {},
         joined(joined(typeModeFlags(), {property("Value", "double scalar")}),
                joined(argumentForms("ZMK.VekArgNumericConstant"),
                       {constructor(constructed("ZMK.VekArgNumericConstant",
                                                {"char", kIO, "double scalar"})),
                        constructor(constructed("ZMK.VekArgNumericConstant",
                                                {"char", kIO, "double scalar", "any"}))}))},
        {"ZMK.VekArgMatrix",
         "",
         {"ZMK.VekArg"},
         {},
         joined(baseTypeFlags(),
                {property("DimRange", "any"), property("CheckSlope", "logical scalar"),
                 property("CheckBias", "logical scalar"),
                 method("getNthDimension", "double scalar <- ZMK.VekArgMatrix, uint64 scalar",
                        "Sealed"),
                 constructor(constructed("ZMK.VekArgMatrix", {})),
                 constructor(constructed("ZMK.VekArgMatrix", {"char", kIO, "char"}))})},
        {"ZMK.VekArgPointer",
         "",
         {"ZMK.VekArg"},
         {},
         joined(joined({property("PassByType", "ZmkArgPassByTypeEnum"),
                        property("BaseTypeIsUnsizedInt", "logical scalar"),
                        property("BaseTypeIsUnsizedLong", "logical scalar"),
                        property("BaseTypeIsUnsizedLongLong", "logical scalar"),
                        property("ArgumentForInPlaceUse", "char"),
                        property("BaseTypeMode", kMode, kHidden)},
                       joined(referenceStruct(), argumentForms("ZMK.VekArgPointer"))),
                {constructor(constructed("ZMK.VekArgPointer", {"char", kIO, "char"}))})},
        {"ZMK.VekArgDWork",
         "",
         {"ZMK.VekArg"},
         {},
         joined(joined(baseTypeFlags(kHidden), {property("ArgNameForDimInfo", "char", kHidden)}),
                argumentForms("ZMK.VekArgDWork"))},
        {"ZMK.VekArgStruct",
         "",
         {"ZMK.VekArg"},
         {},
         joined(argumentForms("ZMK.VekArgStruct"),
                {constructor(constructed("ZMK.VekArgStruct", {"char", kIO, "any"}))})},
        {"ZMK.VekArgVoid", "", {"ZMK.VekArg"}, {}, argumentForms("ZMK.VekArgVoid")},
    };
    return all;
}

// Runs the same checks once per row, so a mismatch is reported under the class concerned and does
// not stop the others.
class RegisteredClass : public ::testing::TestWithParam<ClassTable> {
protected:
    // Registers the package once before the first row is tested. The rows themselves are created
    // earlier than this, which is why they hold plain names and the class is looked up inside the
    // test.
    static void SetUpTestSuite() { ondo_vek_getIVRA_ZMKPackage(); }
};

TEST_P(RegisteredClass, MatchesItsTable) {
    const ClassTable& expected = GetParam();
    const ivra::COSClass* cls = ivra::COSClass::getClass(expected.name.c_str());
    // Must stop the test when the class is unknown, because the pointer is dereferenced from here
    // on; the same holds for the class information in the next check.
    ASSERT_NE(cls, nullptr);
    ASSERT_NE(cls->getClassInfo(), nullptr);
    EXPECT_EQ(cls->getClassInfo()->getDescription(), expected.description);
    // An empty list in the row, as for ZMK.BlockProperty, requires that the class has no
    // superclass.
    EXPECT_EQ(cls->getSuperclassNames(), expected.superclasses);

    // Fetched once and then filtered by kind, so that a failure shows just the properties,
    // methods, constructors or bare method names that differ.
    std::vector<Member> const actual = ownMembers(*cls);
    for (Member::Kind kind :
         {Member::Property, Member::Method, Member::Constructor, Member::MethodName}) {
        // Filtering both sides means a row may mix kinds freely: ZMK.VekArg lists its method
        // before its properties, and the constructors come last.
        EXPECT_EQ(ofKind(actual, kind), ofKind(expected.members, kind));
    }
    // Enumerations are looked up by their own name rather than through the class. Rows with an
    // empty list, which is most of the argument kinds, skip this loop.
    for (const Enumeration& enumeration : expected.enumerations) {
        // Compares numbers together with names, so renumbering a value fails as well as renaming
        // it. The enumeration name is added to the message because one row can hold two.
        EXPECT_EQ(valuesOf(enumeration.name), enumeration.values) << enumeration.name;
    }
}

// The generator names each test after its class instead of an index, so a single row can be picked
// with a test filter.
INSTANTIATE_TEST_SUITE_P(PackageZMK, RegisteredClass, ::testing::ValuesIn(tables()),
                         [](const ::testing::TestParamInfo<ClassTable>& info) {
                             // Cuts off the four characters of "ZMK.", turning ZMK.VekArgChar into
                             // VekArgChar. The dot has to go because googletest accepts only
                             // letters, digits and underscores in these names. They must also be
                             // unique, so a class may have only one row.
                             return info.param.name.substr(4);
                         });

} // namespace
