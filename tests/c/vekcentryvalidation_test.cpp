/*
 * Checks which C entries isValid accepts and which diagnostic it gives for the rest. Validation
 * runs in a fixed order and stops at the first failure: the base entry's checks, the conceptual
 * argument names, the C implementation and its own check, then the implementation arguments, the
 * conceptual arguments and the return value. Most tests start from entryWith, add arguments that
 * are right except for one point, and compare the result of validation(), which reads the same
 * whether the failure was returned or thrown. Tables of cases cover argument names, types,
 * conceptual and implementation pairs, and returns; the last tests call the protected helpers
 * directly.
 */
#include "c/vekcentry.h"

#include "base/argumentdescriptor.h"
#include "base/vekargcomplex.h"
#include "base/vekargmatrix.h"
#include "base/vekargnumeric.h"
#include "base/vekargpointer.h"
#include "base/vekargstruct.h"
#include "c/vekcentrytestsupport.h"

#include <kadtools/numerictype.h>
#include <kadtools/pointertype.h>
#include <kadtools/structtype.h>
#include <ondo_vek/base/implementation.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace centry_test;
using EmbeddedTypeSystem::NumericType;
using EmbeddedTypeSystem::PointerType;
using EmbeddedTypeSystem::StructType;
using ZMK_CORE::ArgumentDescriptor;
using ZMK_CORE::Implementation;
using ZMK_CORE::VekArgComplex;
using ZMK_CORE::VekArgMatrix;
using ZMK_CORE::VekArgNumeric;
using ZMK_CORE::VekArgPointer;
using ZMK_CORE::VekArgStruct;

constexpr Argument::IOType kIn = Argument::ZMK_IO_INPUT;
constexpr Argument::IOType kOut = Argument::ZMK_IO_OUTPUT;

// Opens the protected parts that entry kinds and tests use.
class TestEntry : public VekCEntry {
public:
    using VekCEntry::ArgsHaveSameBaseType;
    using VekCEntry::findConceptualArg;
    using VekCEntry::isArgumentComplexType;
    using VekCEntry::isArgumentMatrixOrPointerType;
    using VekCEntry::validateConceptualArgNames;
    using VekCEntry::VekCEntry;

    // Stands for the entry kinds that fill in extra implementation arguments themselves. While
    // false, such an argument has to be a constant.
    bool allowNonConst = false;

protected:
    bool allowNonConstImplArg() const override { return allowNonConst; }
};

class VekCEntryValidation : public impl_test::NoLeakedPeers {};

// key "fcn", implementation "fcn" returning an int16 "y1".
Ptr<TestEntry> entryWith(const char* key = "fcn") {
    // The result is not valid yet: it has no conceptual arguments, and the caller adds them,
    // starting with y1 to go with the return. A null key is allowed here and leads to EmptyKey.
    Ptr<TestEntry> entry(new TestEntry(VekCEntry::FCN_IMPL_FUNCT, 100, key));
    cImpl(*entry).setName("fcn");
    setReturn(*entry, "y1:int16:out");
    return entry;
}

// Takes over the creator's reference of `made` and drops it on return, so the entry has to hold
// the argument by a reference of its own. The caller must not release `made` again.
void addConceptualArg(VekCEntry& entry, VekArg* made) {
    Ptr<VekArg> const owned = adopt(made);
    entry.addConceptualArg(owned.get());
}

// Has the same ownership rule as addConceptualArg, but fills the C implementation; cImpl needs the
// entry to have one.
void addImplArg(VekCEntry& entry, VekArg* made) {
    Ptr<VekArg> const owned = adopt(made);
    cImpl(entry).addArgument(owned.get());
}

// --- Conceptual argument names -------------------------------------------------

struct NamesCase {
    std::vector<std::string> names;
    // Empty for a good list; otherwise the message name, the name found and the name wanted in its
    // place.
    Described expected;
};

class ConceptualArgNames : public VekCEntryValidation,
                           public ::testing::WithParamInterface<NamesCase> {};

TEST_P(ConceptualArgNames, AreNumberedByRoleInOrder) {
    // arg(name) makes an int16 input for each name, the y names included. The check thus goes by
    // the names alone and not by the direction of an argument.
    Ptr<TestEntry> const entry(new TestEntry());
    for (const std::string& name : GetParam().names) {
        entry->addConceptualArg(arg(name).get());
    }
    EXPECT_EQ(describe(entry->validateConceptualArgNames().get()), GetParam().expected);
}

// The first name must be y1. After it, a name beginning with y is held against the next y number
// and anything else against the next u number. So {y1, u1, y3} wants y2, {y1, u1, u1} wants u2,
// and {y1, x1} wants u1. An empty list passes this check; the base entry's checks refuse it
// earlier, as EmptyConceptualArgList.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConceptualArgNames,
    ::testing::Values(NamesCase{{"y1", "u1", "y2", "u2"}, {}},
                      NamesCase{{"y1", "u1", "u2", "y2", "u3"}, {}}, NamesCase{{"y1"}, {}},
                      NamesCase{{}, {}}, NamesCase{{"u1", "y1"}, {"BadConArgName", "u1", "y1"}},
                      NamesCase{{"y1", "u2"}, {"BadConArgName", "u2", "u1"}},
                      NamesCase{{"y1", "x1"}, {"BadConArgName", "x1", "u1"}},
                      NamesCase{{"y1", "u1", "y3"}, {"BadConArgName", "y3", "y2"}},
                      NamesCase{{"y1", "u1", "u1"}, {"BadConArgName", "u1", "u2"}},
                      NamesCase{{"y2", "u1"}, {"BadConArgName", "y2", "y1"}},
                      NamesCase{{"y1", "y"}, {"BadConArgName", "y", "y2"}},
                      NamesCase{{"y1", "u1", "x"}, {"BadConArgName", "x", "u2"}}));

// --- The order of isValid --------------------------------------------------------

TEST_F(VekCEntryValidation, AValidEntryPassesAndCountsItsOutputs) {
    Ptr<VekCEntry> const entry = validEntry();
    EXPECT_EQ(validation(*entry), Described{});
    EXPECT_EQ(entry->getOutputArgCount(), 1u);
    EXPECT_FALSE(entry->requiresAlignment());
    // Counted afresh on every run.
    EXPECT_EQ(validation(*entry), Described{});
    // A count carried over from the first run would be 2 here.
    EXPECT_EQ(entry->getOutputArgCount(), 1u);
    EXPECT_TRUE(entry->isArgMapsInitialized());
}

TEST_F(VekCEntryValidation, TheBaseEntrysChecksComeFirst) {
    // The argument u1 in first place would also fail the name check, as it does in the next test.
    // Getting EmptyKey, and EmptyImplName below, shows that the base checks run earlier.
    Ptr<TestEntry> const noKey = entryWith(nullptr);
    noKey->addConceptualArg(arg("u1").get());
    EXPECT_EQ(validation(*noKey), (Described{"EmptyKey"}));

    Ptr<TestEntry> const noName(new TestEntry(VekCEntry::FCN_IMPL_FUNCT, 100, "fcn"));
    noName->addConceptualArg(arg("u1").get());
    EXPECT_EQ(validation(*noName), (Described{"EmptyImplName"}));

    // This entry also lacks conceptual arguments, so the missing implementation is reported ahead
    // of the empty list.
    Ptr<TestEntry> const noImpl = entryWith();
    noImpl->setImplementation(nullptr);
    EXPECT_EQ(validation(*noImpl), (Described{"NullImplementation"}));

    Ptr<TestEntry> const noArgs = entryWith();
    EXPECT_EQ(validation(*noArgs), (Described{"EmptyConceptualArgList"}));
}

TEST_F(VekCEntryValidation, NamesAreCheckedBeforeTheImplementation) {
    Ptr<TestEntry> const entry = entryWith();
    addConceptual(*entry, {"u1"});
    entry->setImplementation(nullptr);
    // Has a name, so the base checks pass, but is not a C implementation. With u1 in first place
    // two things are wrong, and the name is reported.
    Ptr<Implementation> const plain(new Implementation("fcn"));
    entry->setImplementation(plain.get());
    EXPECT_EQ(validation(*entry), (Described{"BadConArgName", "u1", "y1"}));
}

TEST_F(VekCEntryValidation, TheImplementationMustBeC) {
    Ptr<TestEntry> const entry = entryWith();
    addConceptual(*entry, {"y1:int16:out"});
    Ptr<Implementation> const plain(new Implementation("fcn"));
    entry->setImplementation(plain.get());
    EXPECT_EQ(validation(*entry), (Described{"NotCImplementation"}));
}

TEST_F(VekCEntryValidation, TheImplementationsOwnCheckFollows) {
    // Built without entryWith, because that sets a return. The missing return is what the
    // implementation's own check finds, as EmptyReturnArg.
    Ptr<TestEntry> const entry(new TestEntry(VekCEntry::FCN_IMPL_FUNCT, 100, "fcn"));
    cImpl(*entry).setName("fcn");
    addConceptual(*entry, {"y1:int16:out"});
    EXPECT_EQ(validation(*entry), (Described{"EmptyReturnArg"}));
}

// --- Implementation arguments ------------------------------------------------------

struct ImplArgCase {
    const char* name;
    // A factory rather than an argument, because the table is built when the tests are registered.
    // The argument is made only inside the running test, which takes it over through addImplArg.
    std::function<VekArg*()> make;
    Described expected;
};

class ImplementationArgument : public VekCEntryValidation,
                               public ::testing::WithParamInterface<ImplArgCase> {};

TEST_P(ImplementationArgument, MustBeAPlainCType) {
    Ptr<TestEntry> const entry = entryWith();
    // The conceptual u1 stays int16 in each case. The cases for double, boolean and int32* still
    // pass, so a scalar conceptual argument does not force its type on the implementation.
    addConceptual(*entry, {"y1:int16:out", "u1"});
    addImplArg(*entry, GetParam().make());
    EXPECT_EQ(validation(*entry), GetParam().expected);
}

// Picks the scaling from the bias: 0.0 gives binary-point scaling, anything else slope and bias
// with slope 1.0. For example, number(0, 16, -3, 0.0) has 16 bits in steps of 2^-3 = 0.125. The
// caller passes the new type straight to the argument or type built around it.
NumericType* number(int dataType, int wordLength, int fixedExponent, double bias,
                    int signedness = NumericType::SIGNEDNESS_SIGNED) {
    return new NumericType(static_cast<NumericType::DataTypeEnum>(dataType),
                           bias == 0.0 ? NumericType::SCALING_BINARY_POINT
                                       : NumericType::SCALING_SLOPE_BIAS,
                           signedness, wordLength, 1.0, fixedExponent, bias);
}

// A fraction or a bias is refused as FixptImplArg, also behind a pointer, and that message names
// no argument. Twelve bits without a fraction are an integer, but of a size refused as
// UnsupportedIntegerSize. The scaled double has the exponent -3 as well, yet is reported as
// InvalidImplArgType, so it is not treated as fixed point.
INSTANTIATE_TEST_SUITE_P(
    Types, ImplementationArgument,
    ::testing::Values(
        ImplArgCase{"int16", [] { return arg("u1").release(); }, {}},
        ImplArgCase{"double", [] { return arg("u1:double").release(); }, {}},
        ImplArgCase{"boolean", [] { return arg("u1:boolean").release(); }, {}},
        ImplArgCase{"pointer", [] { return arg("u1:int32*").release(); }, {}},
        ImplArgCase{"fixedPoint",
                    [] { return new VekArgNumeric("u1", kIn, number(0, 16, -3, 0.0)); },
                    {"FixptImplArg"}},
        ImplArgCase{"slopeBias",
                    [] { return new VekArgNumeric("u1", kIn, number(0, 16, 0, 2.5)); },
                    {"FixptImplArg"}},
        ImplArgCase{"integer12",
                    [] { return new VekArgNumeric("u1", kIn, number(0, 12, 0, 0.0)); },
                    {"UnsupportedIntegerSize", "u1"}},
        ImplArgCase{
            "pointerToFixedPoint",
            [] { return new VekArgPointer("u1", kIn, new PointerType(number(0, 16, -3, 0.0))); },
            {"FixptImplArg"}},
        ImplArgCase{"scaledDouble",
                    [] { return new VekArgNumeric("u1", kIn, number(1, 16, -3, 0.0)); },
                    {"InvalidImplArgType", "u1"}}),
    [](const ::testing::TestParamInfo<ImplArgCase>& info) { return info.param.name; });

TEST_F(VekCEntryValidation, AnArgumentThatNoConceptualArgumentFeedsMustBeAConstant) {
    Ptr<TestEntry> const entry = entryWith();
    addConceptual(*entry, {"y1:int16:out", "u1"});
    // u1 is fed by the conceptual argument of the same name. Nothing feeds k, so only a constant,
    // which brings its own value, is accepted there.
    addImplArgs(*entry, {"u1", "k"});
    EXPECT_EQ(validation(*entry), (Described{"InvalidImplArg", "k"}));

    Ptr<TestEntry> const constant = entryWith();
    addConceptual(*constant, {"y1:int16:out", "u1"});
    addImplArgs(*constant, {"u1", "k:const"});
    EXPECT_EQ(validation(*constant), Described{});

    // Some entry kinds fill such arguments themselves.
    entry->allowNonConst = true;
    // The same entry that failed above passes now, so a failed validation leaves nothing behind
    // that spoils a later one.
    EXPECT_EQ(validation(*entry), Described{});
}

TEST_F(VekCEntryValidation, AConceptualArgumentFeedsOneImplementationArgument) {
    Ptr<TestEntry> const entry = entryWith();
    addConceptual(*entry, {"y1:int16:out", "u1"});
    // Both names match the one conceptual u1, and the second use is the failure.
    addImplArgs(*entry, {"u1", "u1"});
    EXPECT_EQ(validation(*entry), (Described{"ImplArgNameDupeFound", "u1"}));
}

TEST_F(VekCEntryValidation, AnAlignedArgumentMustBeAnArrayOrPointer) {
    // Gives the argument a 16-byte boundary and returns the same pointer, still owned by the
    // caller. The descriptor's handle is released on return, so the argument has to keep the
    // descriptor alive itself.
    auto aligned = [](VekArg* made) {
        Ptr<ArgumentDescriptor> const descriptor(new ArgumentDescriptor());
        descriptor->setAlignmentBoundary(16);
        made->setDescriptor(descriptor.get());
        return made;
    };
    Ptr<TestEntry> const scalar = entryWith();
    addConceptual(*scalar, {"y1:int16:out", "u1"});
    addImplArg(*scalar, aligned(arg("u1").release()));
    EXPECT_EQ(validation(*scalar), (Described{"NoDataAlignForValueType"}));

    Ptr<TestEntry> const pointer = entryWith();
    addConceptual(*pointer, {"y1:int16:out"});
    // The conceptual side is a matrix so that it agrees with the int16 pointer. What remains to be
    // tested is that a boundary on a pointer is accepted and noted in requiresAlignment.
    addConceptualArg(*pointer, new VekArgMatrix("u1", kIn, "int16"));
    addImplArg(*pointer, aligned(arg("u1:int16*").release()));
    EXPECT_EQ(validation(*pointer), Described{});
    EXPECT_TRUE(pointer->requiresAlignment());
}

TEST_F(VekCEntryValidation, TheImplementationsAlignmentAsksForAlignment) {
    Ptr<VekCEntry> const entry = validEntry();
    Ptr<ArgumentDescriptor> const descriptor(new ArgumentDescriptor());
    // No argument has a boundary here. The one on the implementation alone makes the entry require
    // alignment.
    descriptor->setAlignmentBoundary(32);
    cImpl(*entry).setDescriptor(descriptor.get());
    EXPECT_EQ(validation(*entry), Described{});
    EXPECT_TRUE(entry->requiresAlignment());
}

// --- Conceptual arguments -----------------------------------------------------------

TEST_F(VekCEntryValidation, AScaledDoubleConceptualArgumentIsRefused) {
    Ptr<TestEntry> const entry = entryWith();
    addConceptual(*entry, {"y1:int16:out"});
    // The implementation has no argument u1, so this type is refused for itself and not in
    // comparison with a counterpart.
    addConceptualArg(*entry, new VekArgNumeric("u1", kIn, number(1, 16, -3, 0.0)));
    EXPECT_EQ(validation(*entry), (Described{"BadArgTypeScaledDouble", "u1"}));
}

TEST_F(VekCEntryValidation, AnOutputWrittenThroughAnArgumentMustBeAPointer) {
    Ptr<TestEntry> const entry(new TestEntry(VekCEntry::FCN_IMPL_FUNCT, 100, "fcn"));
    cImpl(*entry).setName("fcn");
    // A void return leaves y1 without a place in the return value, so it has to be written through
    // an argument. By value the C function could not hand the result back, hence NonPointerOutput.
    setReturn(*entry, "r:void:out");
    addConceptual(*entry, {"y1:int16:out", "u1"});
    addImplArgs(*entry, {"y1:int16:out", "u1"});
    EXPECT_EQ(validation(*entry), (Described{"NonPointerOutput", "y1"}));

    Ptr<TestEntry> const pointer(new TestEntry(VekCEntry::FCN_IMPL_FUNCT, 100, "fcn"));
    cImpl(*pointer).setName("fcn");
    setReturn(*pointer, "r:void:out");
    addConceptual(*pointer, {"y1:int16*:out", "u1"});
    addImplArgs(*pointer, {"y1:int16*:out", "u1"});
    EXPECT_EQ(validation(*pointer), Described{});
    // The output counts although the function returns void: it is an output argument that matters,
    // not the return.
    EXPECT_EQ(pointer->getOutputArgCount(), 1u);
}

TEST_F(VekCEntryValidation, AnArgumentCannotAlsoBeTheReturn) {
    Ptr<TestEntry> const entry = entryWith();
    addConceptual(*entry, {"y1:int16*:out", "u1"});
    addImplArgs(*entry, {"y1:int16*:out", "u1"});
    // Replaces the int16 return from entryWith with a pointer, so return and conceptual y1 agree
    // in type. The only thing left wrong is that y1 is both returned and passed.
    cImpl(*entry).setReturn(arg("y1:int16*:out").get());
    EXPECT_EQ(validation(*entry), (Described{"ImplArgNameDupeFound", "y1"}));
}

// A conceptual matrix "u1" against an implementation pointer "u1".
struct PairCase {
    const char* name;
    std::function<VekArg*()> conceptual;
    std::function<VekArg*()> impl;
    Described expected;
};

class ArgumentPair : public VekCEntryValidation, public ::testing::WithParamInterface<PairCase> {};

TEST_P(ArgumentPair, AgreesInKindAndType) {
    // The structure cases need a lookup key such as interp2D; with another key they would end in
    // UnsupportedDataType before the pair is compared.
    Ptr<TestEntry> const entry = entryWith("interp2D");
    addConceptual(*entry, {"y1:int16:out"});
    addConceptualArg(*entry, GetParam().conceptual());
    addImplArg(*entry, GetParam().impl());
    EXPECT_EQ(validation(*entry), GetParam().expected);
}

// The element type is a type name or a fixdt text. Like typed below, it returns an argument that
// the test takes over.
VekArg* matrix(const char* element) {
    return new VekArgMatrix("u1", kIn, element);
}

VekArg* typed(const char* type) {
    return arg(std::string("u1:") + type).release();
}

// An int16 field and a double field. The id is part of the type's identity: "S" against "T" is a
// mismatch even though the fields are the same.
StructType* twoNumbers(const char* id = "S") {
    auto* type = new StructType(id);
    type->addElement("a", number(0, 16, 0, 0.0));
    type->addElement("b", new NumericType(NumericType::DTMODE_DOUBLE, 1, 64, 1.0, 0, 0.0));
    return type;
}

// A matrix must meet a pointer to the same element type in size and sign. fixdt(1,12,0) is a
// signed 12-bit integer, whose container is the next size up, 16 bits: int16* passes, uint16* and
// int32* do not. A cdouble matrix may go to cdouble* or, as plain numbers, to double*, but a real
// matrix may not go to a complex pointer. A complex scalar passes by value or by pointer. A
// structure passes only by a pointer to the same structure.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArgumentPair,
    ::testing::Values(
        PairCase{
            "matrixAndPointer", [] { return matrix("int16"); }, [] { return typed("int16*"); }, {}},
        PairCase{"matrixAndWiderPointer",
                 [] { return matrix("int16"); },
                 [] { return typed("int32*"); },
                 {"InvalidIdTypeMismatch", "u1"}},
        PairCase{"matrixAndOtherSign",
                 [] { return matrix("int16"); },
                 [] { return typed("uint16*"); },
                 {"InvalidIdTypeMismatch", "u1"}},
        PairCase{"integer12AndContainer",
                 [] { return matrix("fixdt(1,12,0)"); },
                 [] { return typed("int16*"); },
                 {}},
        PairCase{"integer12AndUnsignedContainer",
                 [] { return matrix("fixdt(1,12,0)"); },
                 [] { return typed("uint16*"); },
                 {"InvalidIdTypeMismatch", "u1"}},
        PairCase{"integer12AndWideContainer",
                 [] { return matrix("fixdt(1,12,0)"); },
                 [] { return typed("int32*"); },
                 {"InvalidIdTypeMismatch", "u1"}},
        PairCase{"matrixAndScalar",
                 [] { return matrix("int16"); },
                 [] { return typed("int16"); },
                 {"WrongImplArgType", "u1"}},
        PairCase{"matrixAndUntypedPointer",
                 [] { return matrix("int16"); },
                 [] { return typed("pointer"); },
                 {"InvalidPointerBaseType", "u1"}},
        PairCase{"complexMatrixAndComplexPointer",
                 [] { return matrix("cdouble"); },
                 [] { return typed("cdouble*"); },
                 {}},
        PairCase{"complexMatrixAsNumbers",
                 [] { return matrix("cdouble"); },
                 [] { return typed("double*"); },
                 {}},
        PairCase{"complexMatrixAndOtherNumbers",
                 [] { return matrix("cdouble"); },
                 [] { return typed("single*"); },
                 {"InvalidIdTypeMismatch", "u1"}},
        PairCase{"complexMatrixAndOtherComplex",
                 [] { return matrix("cdouble"); },
                 [] { return typed("csingle*"); },
                 {"InvalidIdTypeMismatch", "u1"}},
        PairCase{"realMatrixAndComplexPointer",
                 [] { return matrix("double"); },
                 [] { return typed("cdouble*"); },
                 {"InvalidIdTypeMismatch", "u1"}},
        PairCase{"complexAndComplex",
                 [] { return typed("cint16"); },
                 [] { return typed("cint16"); },
                 {}},
        PairCase{"complexAndPointer",
                 [] { return typed("cint16"); },
                 [] { return typed("cint16*"); },
                 {}},
        PairCase{"complexAndReal",
                 [] { return typed("cint16"); },
                 [] { return typed("int16"); },
                 {"ArgComplexityMismatch", "u1"}},
        PairCase{"realAndComplex",
                 [] { return typed("int16"); },
                 [] { return typed("cint16"); },
                 {"ArgComplexityMismatch", "u1"}},
        PairCase{"unspecifiedSign",
                 [] {
                     // The type itself is incomplete, so UnspecifiedSign is reported although size
                     // and scaling fit int16.
                     return new VekArgNumeric(
                         "u1", kIn, number(0, 16, 0, 0.0, NumericType::SIGNEDNESS_UNSPECIFIED));
                 },
                 [] { return typed("int16"); },
                 {"UnspecifiedSign"}},
        PairCase{"structureAndPointer",
                 [] { return new VekArgStruct("u1", kIn, twoNumbers()); },
                 [] { return new VekArgPointer("u1", kIn, new PointerType(twoNumbers())); },
                 {}},
        PairCase{"structureAndValue",
                 [] { return new VekArgStruct("u1", kIn, twoNumbers()); },
                 [] { return new VekArgStruct("u1", kIn, twoNumbers()); },
                 {"WrongImplArgType", "u1"}},
        PairCase{"structureAndOtherPointer",
                 [] { return new VekArgStruct("u1", kIn, twoNumbers()); },
                 [] { return typed("int16*"); },
                 {"InvalidIdTypeMismatch", "u1"}},
        PairCase{"structureAndOtherStructure",
                 [] { return new VekArgStruct("u1", kIn, twoNumbers()); },
                 [] { return new VekArgPointer("u1", kIn, new PointerType(twoNumbers("T"))); },
                 {"InvalidIdTypeMismatch", "u1"}},
        PairCase{"structureOfThree",
                 [] {
                     // The third field alone makes the type unsupported. The implementation keeps
                     // two fields, yet no mismatch is reported, so the field count is checked
                     // before the pair is compared.
                     StructType* type = twoNumbers();
                     type->addElement("c", number(0, 8, 0, 0.0));
                     return new VekArgStruct("u1", kIn, type);
                 },
                 [] { return new VekArgPointer("u1", kIn, new PointerType(twoNumbers())); },
                 {"UnsupportedDataType", "struct"}}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return info.param.name; });

TEST_F(VekCEntryValidation, StructureArgumentsServeOnlyTheLookupAlgorithms) {
    // The arguments are the same for all four keys, so the key alone makes the difference: three
    // lookup algorithms accept the structure and "sin" refuses it.
    for (const char* key : {"prelookup", "interp1D", "interpND", "sin"}) {
        Ptr<TestEntry> const entry = entryWith(key);
        addConceptual(*entry, {"y1:int16:out"});
        addConceptualArg(*entry, new VekArgStruct("u1", kIn, twoNumbers()));
        addImplArg(*entry, new VekArgPointer("u1", kIn, new PointerType(twoNumbers())));
        Described const expected =
            std::string(key) == "sin" ? Described{"UnsupportedDataType", "struct"} : Described{};
        EXPECT_EQ(validation(*entry), expected) << key;
    }
}

// --- The return value -----------------------------------------------------------------

struct ReturnCase {
    const char* name;
    // The type of the conceptual y1 as arg() reads it, or "matrix" for an int16 matrix, which
    // arg() is not used for here.
    const char* conceptual;
    const char* implReturn;
    Described expected;
};

class ReturnValue : public VekCEntryValidation, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(ReturnValue, AgreesWithItsConceptualArgument) {
    Ptr<TestEntry> const entry(new TestEntry(VekCEntry::FCN_IMPL_FUNCT, 100, "fcn"));
    cImpl(*entry).setName("fcn");
    std::string const conceptual = GetParam().conceptual;
    if (conceptual == "matrix") {
        Ptr<VekArg> const y1 = adopt(new VekArgMatrix("y1", kOut, "int16"));
        entry->addConceptualArg(y1.get());
    } else {
        entry->addConceptualArg(arg(std::string("y1:") + conceptual + ":out").get());
    }
    // The return carries the name y1 in each case; it is by this name that it is paired with the
    // conceptual output.
    setReturn(*entry, std::string("y1:") + GetParam().implReturn + ":out");
    EXPECT_EQ(validation(*entry), GetParam().expected);
}

// A matrix or pointer output cannot come back as a plain value, and a scalar output cannot come
// back as a pointer; the two directions have different messages. If only one side is complex, the
// result is ArgComplexityMismatch. If both are but their numbers differ, as with cdouble and
// csingle, it is ComplexRetTypeMismatch.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReturnValue,
    ::testing::Values(
        ReturnCase{"scalars", "int16", "int16", {}}, ReturnCase{"pointers", "int16*", "int16*", {}},
        ReturnCase{"matrixByValue", "matrix", "int16", {"MatrixReturnByValue", "y1"}},
        ReturnCase{"pointerByValue", "int16*", "int16", {"MatrixReturnByValue", "y1"}},
        ReturnCase{"pointerForScalar", "int16", "int16*", {"MatrixtoPointerReturnType", "y1"}},
        ReturnCase{"complexForReal", "double", "cdouble", {"ArgComplexityMismatch", "y1"}},
        ReturnCase{"realForComplex", "cdouble", "double", {"ArgComplexityMismatch", "y1"}},
        ReturnCase{"complex", "cdouble", "cdouble", {}},
        ReturnCase{"otherComplex", "cdouble", "csingle", {"ComplexRetTypeMismatch", "y1"}},
        ReturnCase{"complexPointers", "cint16*", "cint16*", {}}),
    [](const ::testing::TestParamInfo<ReturnCase>& info) { return info.param.name; });

TEST_F(VekCEntryValidation, AnAlignedReturnMustBeAPointer) {
    Ptr<TestEntry> const entry(new TestEntry(VekCEntry::FCN_IMPL_FUNCT, 100, "fcn"));
    cImpl(*entry).setName("fcn");
    addConceptual(*entry, {"y1:int16:out"});
    Ptr<VekArg> const ret = arg("y1:int16:out");
    Ptr<ArgumentDescriptor> const descriptor(new ArgumentDescriptor());
    // The return is an int16 by value, so it gets the same refusal as an aligned argument passed
    // by value.
    descriptor->setAlignmentBoundary(8);
    ret->setDescriptor(descriptor.get());
    cImpl(*entry).setReturn(ret.get());
    EXPECT_EQ(validation(*entry), (Described{"NoDataAlignForValueType"}));
}

TEST_F(VekCEntryValidation, TheFirstFailureInTheOrderWins) {
    // A bad implementation argument comes before a bad conceptual argument,
    // which comes before a bad return.
    Ptr<TestEntry> const entry(new TestEntry(VekCEntry::FCN_IMPL_FUNCT, 100, "fcn"));
    cImpl(*entry).setName("fcn");
    addConceptual(*entry, {"y1:int16:out"});
    addConceptualArg(*entry, new VekArgNumeric("u1", kIn, number(1, 16, -3, 0.0)));
    // Alone, this pointer return for a scalar y1 would give MatrixtoPointerReturnType, and the
    // scaled double u1 above BadArgTypeScaledDouble. The unfed k is met first and hides both.
    setReturn(*entry, "y1:int16*:out");
    addImplArgs(*entry, {"u1", "k"});
    EXPECT_EQ(validation(*entry), (Described{"InvalidImplArg", "k"}));
}

// --- Helpers -----------------------------------------------------------------------------

TEST_F(VekCEntryValidation, FindConceptualArgFindsTheFirstOfAName) {
    Ptr<TestEntry> const entry(new TestEntry());
    addConceptual(*entry, {"y1:int16:out", "u1", "u1"});
    // Starts at a value that no call here should leave, so the -1 below must have been written by
    // the lookup. A failed lookup resets the index rather than keeping the old one.
    int index = 7;
    EXPECT_EQ(entry->findConceptualArg(nullptr, index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(entry->findConceptualArg("u1", index), entry->getConceptualArgAtIndex(1));
    // The second u1 sits at index 2, so 1 shows that the search stops at the first.
    EXPECT_EQ(index, 1);
    EXPECT_EQ(entry->findConceptualArg("u9", index), nullptr);
    EXPECT_EQ(index, -1);
}

TEST_F(VekCEntryValidation, ArgumentKindHelpersLookAtClassAndType) {
    Ptr<VekArg> const pointer = arg("p:int16*");
    Ptr<VekArg> const complexPointer = arg("p:cdouble*");
    Ptr<VekArg> const complexNumber = arg("c:cint16");
    Ptr<VekArg> const scalar = arg("s:int16");
    Ptr<VekArg> const realMatrix = adopt(new VekArgMatrix("m", kIn, "int16"));
    Ptr<VekArg> const complexMatrix = adopt(new VekArgMatrix("m", kIn, "cint16"));
    // A plain argument whose type alone tells.
    Ptr<Argument> const typedPointer(new Argument("a", kIn));
    // The object is a plain Argument, so its class says nothing and the helper has to look at the
    // type it carries.
    typedPointer->setType(new PointerType(number(0, 16, 0, 0.0)));

    EXPECT_TRUE(TestEntry::isArgumentMatrixOrPointerType(pointer.get()));
    EXPECT_TRUE(TestEntry::isArgumentMatrixOrPointerType(realMatrix.get()));
    EXPECT_TRUE(TestEntry::isArgumentMatrixOrPointerType(typedPointer.get()));
    EXPECT_FALSE(TestEntry::isArgumentMatrixOrPointerType(scalar.get()));
    EXPECT_FALSE(TestEntry::isArgumentMatrixOrPointerType(nullptr));

    // Complexity is found through the wrapping: a pointer to or matrix of complex numbers counts
    // like a complex scalar.
    EXPECT_TRUE(TestEntry::isArgumentComplexType(complexNumber.get()));
    EXPECT_TRUE(TestEntry::isArgumentComplexType(complexPointer.get()));
    EXPECT_TRUE(TestEntry::isArgumentComplexType(complexMatrix.get()));
    EXPECT_FALSE(TestEntry::isArgumentComplexType(realMatrix.get()));
    EXPECT_FALSE(TestEntry::isArgumentComplexType(pointer.get()));

    // Pointer, matrix and complex wrappings are taken off both sides before comparing. int16* and
    // an int16 matrix both come down to int16, as does a cint16 matrix, while cdouble* comes down
    // to double and differs. A null argument gives false.
    EXPECT_TRUE(TestEntry::ArgsHaveSameBaseType(pointer.get(), realMatrix.get()));
    EXPECT_TRUE(TestEntry::ArgsHaveSameBaseType(scalar.get(), complexMatrix.get()));
    EXPECT_TRUE(TestEntry::ArgsHaveSameBaseType(complexNumber.get(), scalar.get()));
    EXPECT_FALSE(TestEntry::ArgsHaveSameBaseType(complexPointer.get(), scalar.get()));
    EXPECT_FALSE(TestEntry::ArgsHaveSameBaseType(scalar.get(), nullptr));
}

} // namespace
