/*
 * Checks the creators that turn a name and a type text into an argument, a constant argument or a
 * work vector. The text selects a row of the type name table; the row's kind decides the argument
 * class, its factory builds the type and its TypeMode is carried over to the argument. For
 * ordinary arguments, "*" wildcards in fixed-point parameters are first replaced and remembered as
 * cleared slope or bias checks. Texts without a type give null, while a slope wildcard among five
 * parameters raises an error. The last test covers typeFromHostValue, which takes a type out of a
 * host value after checking its class.
 */
#include "base/vektypenamecreators.h"

#include "argkindtestsupport.h"

#include "base/vekargcomplex.h"
#include "base/vekargcomplexconstant.h"
#include "base/vekargdwork.h"
#include "base/vekargnumeric.h"
#include "base/vekargnumericconstant.h"
#include "base/vekargpointer.h"
#include "base/vektypename.h"

#include <gtest/gtest.h>

using namespace argkind_test;
using ZMK_CORE::createVekArgFromTypeString;
using ZMK_CORE::createVekConstantArgFromTypeString;
using ZMK_CORE::createVekDWorkArgFromTypeString;
using ZMK_CORE::TypeNameEntry;
using ZMK_CORE::VekArgComplex;
using ZMK_CORE::VekArgComplexConstant;
using ZMK_CORE::VekArgDWork;
using ZMK_CORE::VekArgNumeric;
using ZMK_CORE::VekArgNumericConstant;
using ZMK_CORE::VekArgPointer;

namespace {

class VekTypeNameCreatorsTest : public ArgKindTest {};

// A text of every row: the fixed-point rows need their parameters.
std::string textOfRow(const std::string& rowText) {
    // Finds "fixdt" anywhere in the key, so prefix and suffix survive: for "cfixdt*" the position
    // is 1, and "c" + "fixdt(1,16,4)" + "*" gives "cfixdt(1,16,4)*". The 5 below is the length of
    // "fixdt".
    const std::size_t at = rowText.find("fixdt");
    if (at == std::string::npos) {
        return rowText;
    }
    return rowText.substr(0, at) + "fixdt(1,16,4)" + rowText.substr(at + 5);
}

// The argument and the type it holds must both report the kind, so a numeric argument around a
// pointer type fails. A kind without a case counts as a mismatch.
bool isOfKind(const VekArg& argument, std::int32_t kind) {
    switch (kind) {
    case TypeNameEntry::Char:
        return argument.isChar() && argument.getType()->isChar();
    case TypeNameEntry::Complex:
        return argument.isComplex() && argument.getType()->isComplex();
    case TypeNameEntry::Numeric:
        return argument.isNumeric() && argument.getType()->isNumeric();
    case TypeNameEntry::Pointer:
        return argument.isPointer() && argument.getType()->isPointer();
    case TypeNameEntry::Void:
        return argument.isVoid() && argument.getType()->isVoid();
    case TypeNameEntry::Struct:
        return argument.isStruct() && argument.getType()->isStructure();
    default:
        return false;
    }
}

TEST_F(VekTypeNameCreatorsTest, EveryRowBuildsItsKindWithItsTypeMode) {
    ZMK_CORE::lookupVekTypeName("int16"); // fills the table
    // This is the process-wide table itself, not a copy. It is full before the loop starts, so the
    // creators called in the loop add no rows while it is being iterated.
    const ZMK_CORE::TypeNameMap& rows = ZMK_CORE::getTypeNameMap();
    ASSERT_EQ(rows.size(), 84u);
    for (const auto& row : rows) {
        const std::string text = textOfRow(row.first);
        SCOPED_TRACE(text);
        // Ref takes over the returned argument and releases it at the end of each pass.
        auto argument = Ref<VekArg>::adopt(createVekArgFromTypeString("u1", text));
        ASSERT_NE(argument.get(), nullptr);
        EXPECT_TRUE(isOfKind(*argument, row.second.kind));
        EXPECT_EQ(argument->getBaseTypeMode(), row.second.typeMode);
        EXPECT_STREQ(argument->getName(), "u1");
        EXPECT_EQ(argument->getIOType(), kIn);
        EXPECT_TRUE(argument->getCheckSlope());
        EXPECT_TRUE(argument->getCheckBias());

        auto work = Ref<VekArgDWork>::adopt(createVekDWorkArgFromTypeString("w", text));
        ASSERT_NE(work.get(), nullptr);
        EXPECT_EQ(work->getBaseTypeMode(), row.second.typeMode);
        EXPECT_EQ(work->getIOType(), kIn);
        ASSERT_NE(work->getType(), nullptr);
        // The two creators build separate type objects, so the types are compared by value and not
        // by address.
        EXPECT_TRUE(*work->getType() == *argument->getType());
    }
}

// The peer class follows from the kind of the row, so one text per kind is enough. The isA check
// adds that each of these classes also counts as a "ZMK.VekArg" on the host side.
TEST_F(VekTypeNameCreatorsTest, ArgumentsTakeTheirClassesPeers) {
    struct Case {
        const char* text;
        const char* className;
    } const cases[] = {
        {"char", "ZMK.VekArgChar"},     {"cint16", "ZMK.VekArgComplex"},
        {"int16", "ZMK.VekArgNumeric"}, {"int16*", "ZMK.VekArgPointer"},
        {"void", "ZMK.VekArgVoid"},     {"struct", "ZMK.VekArgStruct"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto argument = Ref<VekArg>::adopt(createVekArgFromTypeString("u1", c.text));
        EXPECT_EQ(peerClassOf(*argument), c.className);
        EXPECT_TRUE(argument->getCOSI()->getClass()->isA("ZMK.VekArg"));
    }
    // A work vector keeps one peer class whatever its type: "double" is numeric, yet the peer is
    // not "ZMK.VekArgNumeric".
    auto work = Ref<VekArgDWork>::adopt(createVekDWorkArgFromTypeString("w", "double"));
    EXPECT_EQ(peerClassOf(*work), "ZMK.VekArgDWork");
}

// A "*" as third parameter clears the slope check and one as fourth clears the bias check. With
// "fixdt(1,16,*)" the bias is absent, so it stays checked and is printed as 0: "fixdt(1,16,*,0)".
// A text without wildcards, such as "fixdt(1,16,4)", gains no bias.
TEST_F(VekTypeNameCreatorsTest, FixedPointWildcardsClearTheChecks) {
    struct Case {
        const char* text;
        bool checkSlope;
        bool checkBias;
        const char* printed;
    } const cases[] = {
        {"fixdt(1,16,*)", false, true, "fixdt(1,16,*,0)"},
        {"fixdt(1,16,*,0)", false, true, "fixdt(1,16,*,0)"},
        {"fixdt(1,16,1,*)", true, false, "fixdt(1,16,1,*)"},
        {"fixdt(1,16,*,*)", false, false, "fixdt(1,16,*,*)"},
        {"cfixdt(1,16,*,*)", false, false, "cfixdt(1,16,*,*)"},
        {"fixdt(1,16,4)", true, true, "fixdt(1,16,4)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto argument = Ref<VekArg>::adopt(createVekArgFromTypeString("u1", c.text));
        ASSERT_NE(argument.get(), nullptr);
        EXPECT_EQ(argument->getCheckSlope(), c.checkSlope);
        EXPECT_EQ(argument->getCheckBias(), c.checkBias);
        EXPECT_STREQ(argument->toString(false), c.printed);
    }
    // The "*" after the parameters makes a pointer, not a wildcard.
    auto pointer = Ref<VekArg>::adopt(createVekArgFromTypeString("u1", "fixdt(1,16,15)*"));
    ASSERT_NE(pointer.get(), nullptr);
    EXPECT_TRUE(pointer->isPointer());
    // The wildcard inside is rewritten (to bias 0) before the host sees it.
    auto pointerWithWildcard =
        Ref<VekArg>::adopt(createVekArgFromTypeString("u1", "fixdt(1,16,2^-4,*)*"));
    ASSERT_NE(pointerWithWildcard.get(), nullptr);
    // The expected text keeps "2^-4" as written, next to the inserted 0, and does not show the
    // evaluated fraction length.
    EXPECT_STREQ(pointerWithWildcard->toString(false), "fixdt(1,16,2^-4,0)*");
}

// Unlike the other unusable texts, which give null, this one raises. The message gets the whole
// type text first and the argument name second.
TEST_F(VekTypeNameCreatorsTest, ASlopeWildcardOfFiveParametersRaises) {
    const Raised raised =
        raisedBy([] { Ref<VekArg>::adopt(createVekArgFromTypeString("u1", "fixdt(1,16,*,0,0)")); });
    EXPECT_EQ(raised.identifier, "Ferrovane:vek:InvalidInputDataTypeString");
    EXPECT_EQ(raised.arguments, (std::vector<std::string>{"fixdt(1,16,*,0,0)", "u1"}));
}

// Covers both ways of having no type: "Int16" finds no row, while "fixdt(1,16,x)" finds one whose
// factory fails. All three creators must return null, and the empty identifier shows that nothing
// was raised.
TEST_F(VekTypeNameCreatorsTest, TextsWithoutTypeGiveNullWithoutRaising) {
    for (const char* text : {"Int16", "int16 ", "matrix", "10^u", "magnitude^2", "fixdt", "",
                             "fixdt(1,16,x)", "fixdt(1,16", "cfixdt(1,16,x)*"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(raisedBy([&] {
                      EXPECT_EQ(createVekArgFromTypeString("u1", text), nullptr);
                      EXPECT_EQ(createVekConstantArgFromTypeString("k", text, 1, 0), nullptr);
                      EXPECT_EQ(createVekDWorkArgFromTypeString("w", text), nullptr);
                  }).identifier,
                  "");
    }
}

TEST_F(VekTypeNameCreatorsTest, ConstantsOfNumericAndComplexRows) {
    auto numeric = Ref<VekArg>::adopt(createVekConstantArgFromTypeString("k", "int8", 3, 0));
    ASSERT_NE(numeric.get(), nullptr);
    ASSERT_TRUE(numeric->isNumericConstant());
    // The cast is unchecked and relies on the isNumericConstant assertion above.
    EXPECT_EQ(static_cast<VekArgNumericConstant&>(*numeric).getValue(), 3);
    EXPECT_STREQ(numeric->toString(false), "int8");
    EXPECT_EQ(peerClassOf(*numeric), "ZMK.VekArgNumericConstant");

    auto unsized = Ref<VekArg>::adopt(createVekConstantArgFromTypeString("k", "ulong", 7, 0));
    ASSERT_NE(unsized.get(), nullptr);
    EXPECT_EQ(unsized->getBaseTypeMode(), kLong);

    // The last two parameters are the real and the imaginary part, so this constant is 1 - 2i.
    auto complex = Ref<VekArg>::adopt(createVekConstantArgFromTypeString("z", "csize_t", 1, -2));
    ASSERT_NE(complex.get(), nullptr);
    ASSERT_TRUE(complex->isComplexConstant());
    EXPECT_EQ(static_cast<VekArgComplexConstant&>(*complex).getReValue(), 1);
    EXPECT_EQ(static_cast<VekArgComplexConstant&>(*complex).getImValue(), -2);
    EXPECT_EQ(complex->getBaseTypeMode(), kSizeT);
    EXPECT_STREQ(complex->toString(false), "csize_t");

    // Constants exist just for numeric and complex rows; the other kinds give null. So does the
    // wildcard text, although the same text makes a valid ordinary argument.
    for (const char* text : {"int8*", "char", "void", "struct", "fixdt(1,16,*)"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(createVekConstantArgFromTypeString("k", text, 3, 0), nullptr);
    }
}

TEST_F(VekTypeNameCreatorsTest, WorkVectorsTakeAnyKind) {
    auto work = Ref<VekArgDWork>::adopt(createVekDWorkArgFromTypeString("w", "size_t*"));
    ASSERT_NE(work.get(), nullptr);
    EXPECT_TRUE(work->getType()->isPointer());
    // The mode comes from the row "size_t*", so the pointer argument carries the mode of the type
    // it points to.
    EXPECT_EQ(work->getBaseTypeMode(), kSizeT);
    EXPECT_STREQ(work->toString(false), "size_t*");
    // No wildcard rewriting for work vectors.
    EXPECT_EQ(createVekDWorkArgFromTypeString("w", "fixdt(1,16,*)"), nullptr);
}

// A numeric type passes the check for "embedded.type", so a more specific class is accepted. The
// message name is a parameter of the call and comes back behind the prefix "Ferrovane:vek:".
TEST_F(VekTypeNameCreatorsTest, TypeFromHostValueChecksTheClass) {
    HostValue numeric = hostValueOf(int16());
    const HKInterfacePtr held =
        ZMK_CORE::typeFromHostValue(numeric.get(), "embedded.type", "SomeMessage");
    ASSERT_TRUE(held);
    // The type is read through the interface, which held keeps alive until the end of the test.
    EXPECT_TRUE(hesktEmbeddedTypeOf(held.get())->isNumeric());
    HostValue number(qvCreateDoubleScalar(1));
    // Three ways to fail against "embedded.chartype": a type object of another class, a plain
    // double and a null pointer. Each raises the same message.
    for (const qvArray* value :
         {static_cast<const qvArray*>(numeric.get()), static_cast<const qvArray*>(number.get()),
          static_cast<const qvArray*>(nullptr)}) {
        EXPECT_EQ(raisedBy([&] {
                      ZMK_CORE::typeFromHostValue(value, "embedded.chartype", "SomeMessage");
                  }).identifier,
                  "Ferrovane:vek:SomeMessage");
    }
}

} // namespace
