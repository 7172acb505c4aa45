/*
 * Tests a macro entry generator that adapts the return type of a matched call to the integer width
 * of the target. The fixture builds a generator and a function call query with equal signatures
 * for "plus", and the match options carry the width of int. A match gives a new function entry
 * with the promoted return type, while the generator itself stays as it was. The remaining tests
 * cover a call without output, queries that must not match, and names and copies.
 */
#include "c/vekcoperationentrytestsupport.h"

#include "base/vektypenamecreators.h"
#include "c/vekcfunctionentry.h"
#include "c/vekpromotablemacroentrygenerator.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace opentry_test;
using ZMK_CORE::VekCFunctionEntry;
using ZMK_CORE::VekPromotableMacroEntryGenerator;

// The direction has to be set after creation, since the factory takes just a name and a type
// string.
Ref<VekArg> typed(const std::string& name, const std::string& type, Argument::IOType io) {
    Ref<VekArg> made = Ref<VekArg>::adopt(ZMK_CORE::createVekArgFromTypeString(name, type));
    EXPECT_TRUE(made) << type;
    made->setIOType(io);
    return made;
}

class PromotableMacro : public OperationEntryTest {
protected:
    // MY_PLUS(u1, u2) returning `type`, for y1 = plus(u1, u2) of `type`.
    Ref<VekPromotableMacroEntryGenerator> generator(const std::string& type) {
        Ref<VekPromotableMacroEntryGenerator> made = Ref<VekPromotableMacroEntryGenerator>::adopt(
            new VekPromotableMacroEntryGenerator(100, "plus"));
        CImplementation& impl = cImplOf(*made);
        impl.setName("MY_PLUS");
        impl.setReturn(typed("y1", type, kOut).get());
        // The output y1 goes first among the conceptual arguments. It is not passed to the macro,
        // which delivers it as its return value, so the implementation gets u1 and u2 alone.
        for (const char* name : {"y1", "u1", "u2"}) {
            bool const output = std::string(name) == "y1";
            made->addConceptualArg(typed(name, type, output ? kOut : kIn).get());
            if (!output) {
                impl.addArgument(typed(name, type, kIn).get());
            }
        }
        return made;
    }
    // Key, argument order and types mirror the generator's, so the two match whenever both are
    // built with the same type.
    Ref<VekCFunctionEntry> call(const std::string& type) {
        Ref<VekCFunctionEntry> made = Ref<VekCFunctionEntry>::adopt(
            new VekCFunctionEntry(VekCEntry::FCN_IMPL_FUNCT, 100, "plus"));
        made->addConceptualArg(typed("y1", type, kOut).get());
        made->addConceptualArg(typed("u1", type, kIn).get());
        made->addConceptualArg(typed("u2", type, kIn).get());
        return made;
    }
};

// Promotion is looked for on the return argument of the implementation. The cast gives null for
// another kind of implementation, so the entry must hold a CImplementation.
const char* returnText(const VekEntry& entry) {
    return dynamic_cast<const CImplementation*>(entry.getImplementation())->getReturn()->toString();
}

TEST_F(PromotableMacro, TheConcreteEntryReturnsThePromotedTypeOfTheTargetsInt) {
    // An integer output narrower than int is widened to int's size and keeps its sign: uint8 gives
    // uint32 for 32 bits and uint16 for 16. C itself would promote an unsigned char to a signed
    // int there. A type that is already as wide as int, such as uint8 for 8 bits, stays, and so
    // does double.
    struct Case {
        const char* output;
        short intBits;
        const char* returned;
    } const cases[] = {
        {"int8", 32, "int32"},
        {"int8", 16, "int16"},
        {"uint8", 32, "uint32"},
        {"uint8", 16, "uint16"},
        {"uint8", 8, "uint8"},
        {"uint16", 32, "uint32"},
        {"uint16", 16, "uint16"},
        {"int16", 16, "int16"},
        {"int16", 32, "int32"},
        // "integer" of a 64-bit int names no concrete type.
        {"int8", 64, "int8"},
        {"double", 32, "double"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.output) + " on " + std::to_string(c.intBits));
        Ref<VekPromotableMacroEntryGenerator> const table = generator(c.output);
        Ref<VekCFunctionEntry> const query = call(c.output);
        Ref<VekEntry> const concrete = held(table->match(query.get(), widths(c.intBits)), *table);
        ASSERT_TRUE(concrete);
        ASSERT_NE(concrete.get(), table.get());
        EXPECT_STREQ(returnText(*concrete), c.returned);
        EXPECT_TRUE(concrete->isGenerated());
        EXPECT_STREQ(concrete->getEntryClassName(), "VekCFunctionEntry");
        // The generator's own implementation is not touched.
        EXPECT_STREQ(returnText(*table), c.output);
    }
}

// The sole conceptual argument is the input u1, so there is no output to take a promoted type
// from. The call still matches, and the declared int8 return stays although int has 32 bits.
TEST_F(PromotableMacro, AMacroWithoutOutputPromotesNothing) {
    Ref<VekPromotableMacroEntryGenerator> const table =
        Ref<VekPromotableMacroEntryGenerator>::adopt(
            new VekPromotableMacroEntryGenerator(100, "plus"));
    cImplOf(*table).setName("MY_STEP");
    cImplOf(*table).setReturn(typed("y1", "int8", kOut).get());
    table->addConceptualArg(typed("u1", "int8", kIn).get());
    cImplOf(*table).addArgument(typed("u1", "int8", kIn).get());
    Ref<VekCFunctionEntry> const query = Ref<VekCFunctionEntry>::adopt(
        new VekCFunctionEntry(VekCEntry::FCN_IMPL_FUNCT, 100, "plus"));
    query->addConceptualArg(typed("u1", "int8", kIn).get());
    Ref<VekEntry> const concrete = held(table->match(query.get(), widths(32)), *table);
    ASSERT_TRUE(concrete);
    EXPECT_STREQ(returnText(*concrete), "int8");
}

// Three refusals: an operation entry instead of a function call, a null query, and a call with
// other argument types. An int16 call does not match an int8 generator, so promotion affects the
// returned type but does not loosen the signature.
TEST_F(PromotableMacro, OnlyFunctionCallsOfItsSignatureMatch) {
    Ref<VekPromotableMacroEntryGenerator> const table = generator("int8");
    Ref<VekCOperationEntry> const operation = operationEntry(VekCOperationEntry::ZMK_OP_ADD);
    EXPECT_EQ(table->match(operation.get(), widths(32)), nullptr);
    EXPECT_EQ(table->match(nullptr, widths(32)), nullptr);
    Ref<VekCFunctionEntry> const otherTypes = call("int16");
    EXPECT_EQ(table->match(otherTypes.get(), widths(32)), nullptr);
}

TEST_F(PromotableMacro, NamesCopiesAndChecksum) {
    Ref<VekPromotableMacroEntryGenerator> const table = generator("int8");
    // The constructor takes just a priority and a key; the macro implementation type is fixed by
    // the class.
    EXPECT_EQ(table->getImplType(), VekCEntry::FCN_IMPL_MACRO);
    EXPECT_STREQ(table->getClassName(), "VekCFunctionEntry");
    EXPECT_STREQ(table->getEntryClassName(), "VekPromotableMacroEntryGenerator");
    EXPECT_STREQ(VekPromotableMacroEntryGenerator::getKorlanPackageClassName(),
                 "ZMK.VekPromotableMacroEntryGenerator");
    EXPECT_TRUE(table->getCOSI()->isA("ZMK.VekPromotableMacroEntryGenerator"));
    Ref<VekEntry> const copy = Ref<VekEntry>::adopt(table->getCopy());
    EXPECT_TRUE(copy->compare(table.get()));
    EXPECT_TRUE(copy->getCOSI()->isA("ZMK.VekPromotableMacroEntryGenerator"));
    // Copying into the base class keeps the function entry part and drops the generator class. The
    // comparison must still fail, so the class counts as well as the contents.
    Ref<VekCFunctionEntry> const plain =
        Ref<VekCFunctionEntry>::adopt(new VekCFunctionEntry(*table));
    EXPECT_FALSE(plain->compare(table.get()));
}

} // namespace
