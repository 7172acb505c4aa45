/*
 * Exercises complex arguments as table entries that are matched against the arguments of a call.
 * An entry and an actual are built, matched under given target widths, and both the result and the
 * recorded miss texts are compared. Further tests cover how a type text sets the base type, its
 * mode and the slope and bias checks, and how those settings reappear in printed text, script and
 * copies. Error tests compare identifiers, and after a refused assignment the type held before
 * must still be there.
 */
#include "base/vekargcomplex.h"

#include "argkindtestsupport.h"

#include "base/vekargnumeric.h"

#include <gtest/gtest.h>

using namespace argkind_test;
using EmbeddedTypeSystem::ComplexType;
using EmbeddedTypeSystem::NumericType;
using ZMK_CORE::VekArgComplex;
using ZMK_CORE::VekArgNumeric;

namespace {

class VekArgComplexTest : public ArgKindTest {};

// Wraps the base in a complex type and then sets the mode, which is separate from the type. With
// kInt the stored base keeps its own width, but matching goes by the target's int width, so a
// cint16 entry can match a cint32 actual.
Ref<VekArgComplex> complexArg(const char* name, Type* base, Argument::TypeMode mode = kSized,
                              Argument::IOType io = kIn) {
    auto argument = make<VekArgComplex>(name, io, complexOf(base));
    argument->setBaseTypeMode(mode);
    return argument;
}

TEST_F(VekArgComplexTest, ComparesNumericBasesUnderTheTargetWidths) {
    struct Case {
        const char* what;
        // Entries and actuals are factories, so each row builds fresh objects inside the loop and
        // under its own trace.
        std::function<Ref<VekArgComplex>()> entry;
        std::function<Ref<VekArg>()> actual;
        // The int width handed to the matcher. An unsized int entry over int16 accepts cint32 when
        // this is 32 and refuses it when it is 16.
        short intBits;
        bool result;
        // The expected misses in the order they are recorded. Each names the argument, then what
        // the actual has, then what the entry wants: "u1, cint32, cint16" means that the call
        // passed cint32 where cint16 was asked for.
        std::vector<std::string> texts;
    } const cases[] = {
        {"equal bases",
         [] { return complexArg("u1", int16()); },
         [] { return Ref<VekArg>(complexArg("u1", int16()).get()); },
         32,
         true,
         {}},
        {"other signedness",
         [] { return complexArg("u1", int16()); },
         [] { return Ref<VekArg>(complexArg("u1", integer(false, 16)).get()); },
         32,
         false,
         {dataType("u1, cuint16, cint16")}},
        {"other width",
         [] { return complexArg("u1", int16()); },
         [] { return Ref<VekArg>(complexArg("u1", integer(true, 32)).get()); },
         32,
         false,
         {dataType("u1, cint32, cint16")}},
        {"unsized int against the int width",
         [] { return complexArg("u1", int16(), kInt); },
         [] { return Ref<VekArg>(complexArg("u1", integer(true, 32)).get()); },
         32,
         true,
         {}},
        {"unsized int against another width",
         [] { return complexArg("u1", int16(), kInt); },
         [] { return Ref<VekArg>(complexArg("u1", integer(true, 32)).get()); },
         16,
         false,
         {dataType("u1, cint32, cinteger")}},
        {"unsized int against a sized 16 under int width 16",
         [] { return complexArg("u1", integer(true, 32), kInt); },
         [] { return Ref<VekArg>(complexArg("u1", int16()).get()); },
         16,
         true,
         {}},
        {"unsized int against unsized size_t",
         [] { return complexArg("u1", int16(), kInt); },
         [] { return Ref<VekArg>(complexArg("u1", int16(), kSizeT).get()); },
         32,
         true,
         {}},
        {"numeric actual",
         [] { return complexArg("u1", int16()); },
         [] { return arg<VekArgNumeric>("u1", kIn, int16()); },
         32,
         false,
         {dataType("u1, int16, cint16")}},
        {"equal base, other IOType",
         [] { return complexArg("u1", int16()); },
         [] { return Ref<VekArg>(complexArg("u1", int16(), kSized, kOut).get()); },
         32,
         false,
         {ioType("u1, ZMK_IO_OUTPUT, ZMK_IO_INPUT")}},
        {"numeric actual of another IOType",
         [] { return complexArg("u1", int16()); },
         [] { return arg<VekArgNumeric>("u1", kOut, int16()); },
         32,
         false,
         {dataType("u1, int16, cint16"), ioType("u1, ZMK_IO_OUTPUT, ZMK_IO_INPUT")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<VekArgComplex> entry = c.entry();
        Ref<VekArg> actual = c.actual();
        const Traced traced = matchTraced(*entry, *actual, widths(c.intBits));
        EXPECT_EQ(traced.result, c.result);
        // The whole vector is compared, so a missing, extra or reordered miss fails. In the last
        // row the data type miss has to come before the IOType miss, which also shows that
        // matching goes on after the first one.
        EXPECT_EQ(traced.texts, c.texts);
    }
}

TEST_F(VekArgComplexTest, SlopeAndBiasCountOnlyWhileChecked) {
    auto entry = complexArg("u1", fixedPoint(16, 4));
    auto actual = complexArg("u1", fixedPoint(16, 6));
    // The two bases agree in word length 16 and differ in the second argument, 4 against 6. That
    // difference alone blocks the match until the slope check is switched off below.
    EXPECT_FALSE(matchTraced(*entry, *actual).result);
    entry->setCheckSlope(false);
    EXPECT_TRUE(matchTraced(*entry, *actual).result);

    // With CheckType off only the kind and the base step decide.
    auto other = complexArg("u1", integer(false, 32));
    entry->setCheckType(false);
    // The entry's base is a signed 16-bit fixed-point type and the actual's is an unsigned 32-bit
    // integer, so width and signedness no longer count either.
    EXPECT_TRUE(matchTraced(*entry, *other).result);
    // Without the type check the text falls back to the name of the kind, because the concrete
    // type is no longer part of what the entry asks for.
    EXPECT_STREQ(entry->toString(false), "complex");
}

TEST_F(VekArgComplexTest, ABaseThatIsNotNumericMatchesNothing) {
    auto entry = complexArg("u1", pointerTo(int16()));
    auto actual = complexArg("u1", pointerTo(int16()));
    // The pointer bases are built alike on both sides, yet there is no numeric type to compare.
    // The null here and the failed match below belong together, so callers of getNumericType must
    // expect null.
    EXPECT_EQ(entry->getNumericType(), nullptr);
    EXPECT_FALSE(matchTraced(*entry, *actual).result);
}

TEST_F(VekArgComplexTest, TextConstructorTakesBaseTypeModeAndWildcards) {
    struct Case {
        const char* text;
        // What toString(true) gives back. A wildcard for the slope switches off the slope check
        // and is printed as *, while the bias that was not given comes out as 0: fixdt(1,16,*)
        // becomes cfixdt(1,16,*,0).
        const char* printed;
        Argument::TypeMode mode;
        bool checkSlope;
        bool checkBias;
    } const cases[] = {
        {"int16", "cint16", kSized, true, true},
        {"uinteger", "cuinteger", kInt, true, true},
        {"fixdt(1,16,*)", "cfixdt(1,16,*,0)", kSized, false, true},
        {"fixdt(1,16,2^-4,*)", "cfixdt(1,16,2^-4,*)", kSized, true, false},
        {"fixdt(1,16,*,*)", "cfixdt(1,16,*,*)", kSized, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto argument = make<VekArgComplex>("u1", kIn, c.text);
        EXPECT_EQ(argument->getBaseTypeMode(), c.mode);
        EXPECT_EQ(argument->getCheckSlope(), c.checkSlope);
        EXPECT_EQ(argument->getCheckBias(), c.checkBias);
        // An assertion rather than an expectation, so a row without a numeric base ends the test
        // before its text is printed.
        ASSERT_NE(argument->getNumericType(), nullptr);
        EXPECT_STREQ(argument->toString(true), c.printed);
    }
}

TEST_F(VekArgComplexTest, TextConstructorRejectsTextsWithoutType) {
    // Type names are case sensitive, which is why Int16 is refused, and a slope must be a number
    // or the wildcard, which rules out x.
    for (const char* text : {"Int16", "fixdt(1,16,x)", ""}) {
        SCOPED_TRACE(text);
        const Raised raised = raisedBy([&] { VekArgComplex("u1", kIn, text); });
        EXPECT_EQ(raised.identifier, "Ferrovane:vek:VekArgComplexUnknownBaseType");
        // The error carries the refused text unchanged as its single argument.
        EXPECT_EQ(raised.arguments, std::vector<std::string>{text});
    }
}

TEST_F(VekArgComplexTest, ConstructionAndTypePropertyTakeOnlyComplexTypes) {
    TypePtr refused(int16());
    EXPECT_EQ(raisedBy([&] { VekArgComplex("u1", kIn, refused.get()); }).identifier,
              "Ferrovane:vek:VekArgCplxConstrInvalidParamType");

    auto argument = make<VekArgComplex>();
    HostValue complexValue = hostValueOf(complexOf(doubleType()));
    argument->setTypeProp(complexValue.get());
    EXPECT_STREQ(argument->toString(true), "cdouble");
    HostValue numeric = hostValueOf(int16());
    // A null value must raise the same error as a value of the wrong type. The cast gives both
    // list elements the same pointer type, without which the list type could not be deduced.
    for (qvArray* value : {numeric.get(), static_cast<qvArray*>(nullptr)}) {
        EXPECT_EQ(raisedBy([&] { argument->setTypeProp(value); }).identifier,
                  "Ferrovane:vek:VekArgCplxTypePropInvalidParamType");
    }
    // Both refused assignments must leave the complex double set earlier in place.
    EXPECT_STREQ(argument->toString(true), "cdouble");
}

TEST_F(VekArgComplexTest, UnsizedPropertiesLeaveOtherModesAlone) {
    auto argument = make<VekArgComplex>();
    argument->setBaseIsUnsizedIntProp(true);
    // Clearing a flag that is not the current mode has no effect, so the mode stays kInt. Loading
    // properties one by one relies on this, as a false for one mode would otherwise erase a true
    // for another.
    argument->setBaseIsUnsizedLongProp(false);
    EXPECT_EQ(argument->getBaseTypeMode(), kInt);
    argument->setBaseIsUnsizedLongLongProp(true);
    EXPECT_TRUE(argument->requiresLongLongSupport());
    // Clearing the flag of the current mode does reset it, back to the sized mode.
    argument->setBaseIsUnsizedLongLongProp(false);
    EXPECT_EQ(argument->getBaseTypeMode(), kSized);
    EXPECT_FALSE(argument->getIsUnsized());
}

// (The printer has no text for a complex over a pointer: "complex???".)
TEST_F(VekArgComplexTest, ScriptMarksQualifiedTypesDownTheBaseChain) {
    // Three levels deep: Type is the complex type, its BaseType the pointer, and the BaseType of
    // that the qualified double. The script lines below have to spell out the same path to reach
    // the qualifiers.
    auto argument = complexArg(
        "u1", pointerTo(qualified(doubleType(), /*readOnly=*/true, /*isVolatile=*/true)));
    argument->setCheckSlope(false);
    // The question marks are escaped because two of them followed by a quote form a trigraph,
    // which older language modes replace with ^.
    EXPECT_EQ(serialized(*argument), "arg = hEnt.getVekArgFromString('u1','complex\?\?\?');\n"
                                     "arg.CheckSlope = false;\n"
                                     "arg.Type.BaseType.BaseType.Volatile = true;\n"
                                     "arg.Type.BaseType.BaseType.ReadOnly = true;\n");
    // The slope check is still off, but its line and the qualifier lines disappear, since they add
    // nothing once the type is not checked.
    argument->setCheckType(false);
    EXPECT_EQ(serialized(*argument), "arg = hEnt.getVekArgFromString('u1','complex\?\?\?');\n"
                                     "arg.CheckType = false;\n");
}

TEST_F(VekArgComplexTest, CopyKeepsModeAndChecks) {
    auto original = make<VekArgComplex>("u1", kIn, "fixdt(1,16,*)");
    original->setBaseTypeMode(kLong);
    auto copy = Ref<VekArgComplex>::adopt(original->getCopy());
    EXPECT_EQ(copy->getBaseTypeMode(), kLong);
    EXPECT_FALSE(copy->getCheckSlope());
    EXPECT_TRUE(copy->getCheckBias());
    // The copy must own a separate type object, so a change to one argument's type cannot reach
    // the other.
    EXPECT_NE(copy->getType(), original->getType());
    EXPECT_EQ(peerClassOf(*copy), "ZMK.VekArgComplex");
}

} // namespace
