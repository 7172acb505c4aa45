/*
 * Tests pointer arguments: how an entry's pointer chain is matched against an actual's, how the
 * pointee is read from text or a host value, and how it is printed, scripted and copied. Besides
 * its type, a pointer argument has a base type mode, which decides whether the innermost pointee
 * is compared by its own width or by the target's width for an unsized C type. The matching tests
 * build an entry and an actual, run them through matchTraced and compare both the result and the
 * recorded miss texts.
 */
#include "base/vekargpointer.h"

#include "argkindtestsupport.h"

#include "base/vekargnumeric.h"

#include <gtest/gtest.h>

using namespace argkind_test;
using EmbeddedTypeSystem::StructType;
using ZMK_CORE::VekArgNumeric;
using ZMK_CORE::VekArgPointer;

namespace {

class VekArgPointerTest : public ArgKindTest {};

// The mode has to be set after construction, because this constructor takes only name, direction
// and type. It applies to the base type at the end of the chain, not to the pointer.
Ref<VekArgPointer> pointerArg(Type* type, Argument::TypeMode mode = kSized,
                              const char* name = "u1") {
    auto argument = make<VekArgPointer>(name, kIn, type);
    argument->setBaseTypeMode(mode);
    return argument;
}

// The temporary from pointerArg lets go of its reference at the end of the statement, so the
// returned Ref has to hold one of its own. It is therefore built from the raw pointer and not with
// adopt, which takes over an existing reference.
Ref<VekArg> actualPointer(Type* type, Argument::TypeMode mode = kSized) {
    return Ref<VekArg>(pointerArg(type, mode).get());
}

// A void pointee on either side matches any pointee tried here, while otherwise signedness,
// qualifiers and the number of levels must agree. An untyped pointer matches another untyped one
// but not a typed actual, so a missing type is no wildcard.
TEST_F(VekArgPointerTest, MatchesPointerChains) {
    // Entry and actual are stored as functions, so that their objects are built inside the loop
    // and not while the table is set up. The texts name the actual's type before the entry's: "u1,
    // uint16*, int16*" means that an int16* entry was offered a uint16*.
    struct Case {
        const char* what;
        std::function<Ref<VekArgPointer>()> entry;
        std::function<Ref<VekArg>()> actual;
        short intBits;
        bool result;
        std::vector<std::string> texts;
    } const cases[] = {
        {"void* takes any pointee",
         [] { return pointerArg(pointerTo(voidType())); },
         [] { return actualPointer(pointerTo(doubleType())); },
         32,
         true,
         {}},
        {"any pointee takes void*",
         [] { return pointerArg(pointerTo(int16())); },
         [] { return actualPointer(pointerTo(voidType())); },
         32,
         true,
         {}},
        {"equal pointees",
         [] { return pointerArg(pointerTo(int16())); },
         [] { return actualPointer(pointerTo(int16())); },
         32,
         true,
         {}},
        {"other signedness",
         [] { return pointerArg(pointerTo(int16())); },
         [] { return actualPointer(pointerTo(integer(false, 16))); },
         32,
         false,
         {dataType("u1, uint16*, int16*")}},
        {"other qualifiers",
         [] { return pointerArg(pointerTo(int16())); },
         [] { return actualPointer(pointerTo(qualified(int16(), true, false))); },
         32,
         false,
         {dataType("u1, const int16*, int16*")}},
        {"two levels",
         [] { return pointerArg(pointerTo(pointerTo(int16()))); },
         [] { return actualPointer(pointerTo(pointerTo(int16()))); },
         32,
         true,
         {}},
        {"two levels against one",
         [] { return pointerArg(pointerTo(pointerTo(int16()))); },
         [] { return actualPointer(pointerTo(int16())); },
         32,
         false,
         {dataType("u1, int16*, int16**")}},
        {"unsized int at the int width",
         [] { return pointerArg(pointerTo(int16()), kInt); },
         [] { return actualPointer(pointerTo(integer(true, 32))); },
         32,
         true,
         {}},
        {"unsized int at another width",
         [] { return pointerArg(pointerTo(int16()), kInt); },
         [] { return actualPointer(pointerTo(integer(true, 32))); },
         16,
         false,
         {dataType("u1, int32*, integer*")}},
        {"unsized int, other signedness",
         [] { return pointerArg(pointerTo(int16()), kInt); },
         [] { return actualPointer(pointerTo(integer(false, 32))); },
         32,
         false,
         {dataType("u1, uint32*, integer*")}},
        {"unsized, slope not compared",
         [] { return pointerArg(pointerTo(int16()), kInt); },
         [] { return actualPointer(pointerTo(fixedPoint(32, 5))); },
         32,
         true,
         {}},
        {"unsized size_t against unsized int",
         [] { return pointerArg(pointerTo(integer(false, 16)), kSizeT); },
         [] { return actualPointer(pointerTo(integer(false, 16)), kInt); },
         32,
         true,
         {}},
        {"unsized two levels",
         [] { return pointerArg(pointerTo(pointerTo(int16())), kLong); },
         [] { return actualPointer(pointerTo(pointerTo(integer(true, 64)))); },
         32,
         true,
         {}},
        {"unsized complex pointees",
         [] { return pointerArg(pointerTo(complexOf(int16())), kInt); },
         [] { return actualPointer(pointerTo(complexOf(integer(true, 32)))); },
         32,
         true,
         {}},
        {"unsized complex against a real pointee",
         [] { return pointerArg(pointerTo(complexOf(int16())), kInt); },
         [] { return actualPointer(pointerTo(integer(true, 32))); },
         32,
         false,
         {dataType("u1, int32*, cinteger*")}},
        {"unsized against a pointer to pointer",
         [] { return pointerArg(pointerTo(int16()), kInt); },
         [] { return actualPointer(pointerTo(pointerTo(integer(true, 32)))); },
         32,
         false,
         {dataType("u1, int32**, integer*")}},
        {"untyped entry, typed actual",
         [] { return make<VekArgPointer>("u1", kIn); },
         [] { return actualPointer(pointerTo(int16())); },
         32,
         false,
         {dataType("u1, int16*, pointer")}},
        {"untyped pointers",
         [] { return make<VekArgPointer>("u1", kIn); },
         [] { return Ref<VekArg>(make<VekArgPointer>("u1", kIn).get()); },
         32,
         true,
         {}},
        {"numeric actual",
         [] { return pointerArg(pointerTo(int16())); },
         [] { return arg<VekArgNumeric>("u1", kIn, int16()); },
         32,
         false,
         {dataType("u1, int16, int16*")}},
    };
    // In an unsized mode the pointee's own width gives way to the target's. An int16 pointee in
    // mode kInt matches an int32 pointee while int has 32 bits, and misses it once int has 16,
    // with the entry printed as integer* in the miss text. Signedness, complexity and the number
    // of levels still count, but the slope does not: fixedPoint(32, 5) matches too.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<VekArgPointer> entry = c.entry();
        Ref<VekArg> actual = c.actual();
        // The width of int is handed over per case, since the same pair of pointers can match on
        // one target and miss on another.
        const Traced traced = matchTraced(*entry, *actual, widths(c.intBits));
        EXPECT_EQ(traced.result, c.result);
        // The whole list is compared, so a matching case also proves that no miss was recorded.
        EXPECT_EQ(traced.texts, c.texts);
    }
}

// With type checking off, the entry for int16* accepts a double* and prints as plain "pointer". A
// numeric actual is still refused, and the miss is recorded as one of data type.
TEST_F(VekArgPointerTest, WithTypesUncheckedOnlyTheKindAndTheBaseStepCount) {
    auto entry = pointerArg(pointerTo(int16()));
    entry->setCheckType(false);
    auto other = actualPointer(pointerTo(doubleType()));
    EXPECT_TRUE(matchTraced(*entry, *other).result);
    EXPECT_STREQ(entry->toString(false), "pointer");
    auto numeric = arg<VekArgNumeric>("u1", kIn, int16());
    const Traced traced = matchTraced(*entry, *numeric);
    EXPECT_FALSE(traced.result);
    EXPECT_EQ(traced.ids, std::vector<MoxMissInfo::MissID>{kDataType});
}

// The text names the pointee and not the pointer, so one star is added in print: "int16" gives
// int16* and "void*" gives void**. A name such as size_t also sets the base type mode, whereas a
// sized name leaves it at kSized.
TEST_F(VekArgPointerTest, TextConstructorTakesThePointeeAndItsMode) {
    struct Case {
        const char* text;
        const char* printed;
        Argument::TypeMode mode;
    } const cases[] = {
        {"int16", "int16*", kSized},
        {"size_t", "size_t*", kSizeT},
        {"cint8", "cint8*", kSized},
        {"void*", "void**", kSized},
        {"fixdt(1,16,4)", "fixdt(1,16,4)*", kSized},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto argument = make<VekArgPointer>("u1", kIn, c.text);
        EXPECT_STREQ(argument->toString(true), c.printed);
        EXPECT_EQ(argument->getBaseTypeMode(), c.mode);
    }
    // No wildcard rewriting: the host cannot evaluate numerictype(1,16,*).
    for (const char* text : {"int16 ", "fixdt(1,16,*)"}) {
        SCOPED_TRACE(text);
        // The text reaches the error unchanged. "int16 " with its trailing blank is refused and
        // not trimmed, and the blank is still there in the error argument.
        const Raised raised = raisedBy([&] { VekArgPointer("u1", kIn, text); });
        EXPECT_EQ(raised.identifier, "Ferrovane:vek:VekArgPointerUnknownBaseType");
        EXPECT_EQ(raised.arguments, std::vector<std::string>{text});
    }
}

// The search follows the chain through further pointers and through complex types down to the real
// numeric type. For int16** it yields the 16-bit type, and for a pointer to complex int8 the 8-bit
// one.
TEST_F(VekArgPointerTest, NumericTypeIsTheInnermostNumericPointee) {
    auto twoLevels = pointerArg(pointerTo(pointerTo(int16())));
    // ASSERT stops the test here on null, as the next line goes through the pointer.
    ASSERT_NE(twoLevels->getNumericType(), nullptr);
    EXPECT_EQ(twoLevels->getNumericType()->getWordLength(), 16);
    auto complex = pointerArg(pointerTo(complexOf(integer(true, 8))));
    ASSERT_NE(complex->getNumericType(), nullptr);
    EXPECT_EQ(complex->getNumericType()->getWordLength(), 8);
    EXPECT_TRUE(complex->supportedByPBRSyntax());
    // A void pointee ends the chain without a numeric type, so the result is null, and callers
    // have to check for that. Support for the PBR syntax is refused in the same case.
    auto toVoid = pointerArg(pointerTo(voidType()));
    EXPECT_EQ(toVoid->getNumericType(), nullptr);
    EXPECT_FALSE(toVoid->supportedByPBRSyntax());
}

TEST_F(VekArgPointerTest, TextOfAPointerWithoutPointeeShowsItsQualifiers) {
    // The two flags of the helper are read-only and volatile, in that order. With no pointee to
    // print, the text falls back to the word pointer but keeps both qualifiers.
    auto argument = pointerArg(qualified(new EmbeddedTypeSystem::PointerType(), true, true));
    EXPECT_STREQ(argument->toString(false), "volatile const pointer");
}

// The string passed to getVekArgFromString cannot carry a structure's elements or the inner
// qualifiers. The script therefore creates the argument first and then sets these through
// arg.Type, in statements that need arg to exist already.
TEST_F(VekArgPointerTest, ScriptWritesPassByStructureAndQualifiedPointees) {
    auto* structure = new StructType("Point");
    structure->addElement("x", int16());
    auto toStruct = pointerArg(pointerTo(structure));
    toStruct->setPassByType(VekArg::ZMK_PASSBY_BASE_POINTER);
    EXPECT_EQ(serialized(*toStruct), "arg = hEnt.getVekArgFromString('u1','struct*');\n"
                                     "arg.PassByType = 'ZMK_PASSBY_BASE_POINTER';\n"
                                     "eT = numerictype(1,16,0);\n"
                                     "se1 = embedded.structelement;\n"
                                     "se1.Identifier = 'x';\n"
                                     "se1.Type = eT;\n\n"
                                     "sType = embedded.structtype;\n"
                                     "sType.Identifier = 'Point';\n"
                                     "sType.Elements = [se1];\n"
                                     "arg.Type.BaseType = sType;\n");

    // From the outside in, this is a pointer to a volatile pointer to a const int16. The outer
    // level is arg.Type itself, so the volatile flag lands on BaseType and the read-only flag one
    // step deeper, on BaseType.BaseType.
    auto chain =
        pointerArg(pointerTo(qualified(pointerTo(qualified(int16(), true, false)), false, true)));
    EXPECT_EQ(serialized(*chain), "arg = hEnt.getVekArgFromString('u1','int16**');\n"
                                  "arg.Type.BaseType.Volatile = true;\n"
                                  "arg.Type.BaseType.BaseType.ReadOnly = true;\n");
}

TEST_F(VekArgPointerTest, ConstructionAndTypePropertyTakeOnlyPointerTypes) {
    // The test keeps hold of this type through TypePtr, since the constructor raises an error and
    // no argument comes into being to hold it.
    TypePtr refused(int16());
    EXPECT_EQ(raisedBy([&] { VekArgPointer("u1", kIn, refused.get()); }).identifier,
              "Ferrovane:vek:VekArgPtrConstrInvalidParamType");
    // A default-built argument starts without a pointee and gets its whole pointer type from the
    // property.
    auto argument = make<VekArgPointer>();
    HostValue pointer = hostValueOf(pointerTo(doubleType()));
    argument->setTypeProp(pointer.get());
    EXPECT_STREQ(argument->toString(false), "double*");
    HostValue numeric = hostValueOf(int16());
    // Null and a numeric type are refused under one identifier, which differs from that of the
    // constructor.
    for (qvArray* value : {numeric.get(), static_cast<qvArray*>(nullptr)}) {
        EXPECT_EQ(raisedBy([&] { argument->setTypeProp(value); }).identifier,
                  "Ferrovane:vek:VekArgPtrTypePropInvalidParamType");
    }
}

TEST_F(VekArgPointerTest, CopyKeepsTheBaseTypeMode) {
    auto original = pointerArg(pointerTo(int16()), kLongLong);
    // getCopy returns a new object together with its reference, so adopt takes that over; taking a
    // further reference would leak the copy.
    auto copy = Ref<VekArgPointer>::adopt(original->getCopy());
    EXPECT_EQ(copy->getBaseTypeMode(), kLongLong);
    EXPECT_TRUE(copy->requiresLongLongSupport());
    EXPECT_EQ(checksumOf(*copy), checksumOf(*original));
    // The base type mode is part of the checksum, unlike the type mode of a numeric constant.
    // Clearing the flag on the copy moves it away from kLongLong and leaves the original as it
    // was, so the two checksums part.
    copy->setBaseIsUnsizedLongLongProp(false);
    EXPECT_NE(checksumOf(*copy), checksumOf(*original));
    EXPECT_EQ(peerClassOf(*copy), "ZMK.VekArgPointer");
}

} // namespace
