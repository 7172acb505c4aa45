/*
 * Checks the passage between embedded type objects and host values in both directions. A type goes
 * out through hesktEmbeddedTypeToKorlan and comes back from hesktEmbeddedTypeFromKorlan as a
 * counted interface, from which hesktEmbeddedTypeOf reads the type pointer. One test sends a table
 * of kinds on the round trip; the others cover refused and empty input, identity, and which side
 * destroys a type. They share a fixture that compares the number of live interfaces before and
 * after, so a reference left behind fails a test whose own expectations hold.
 */
#include "hesktestsupport.h"

#include <hesk/embeddedtypeclasses.h>
#include <hesk/embeddedtypevalues.h>
#include <hesk/erroridexception.h>
#include <hesk/hkinterfaceptr.h>
#include <hesk/hktyperepository.h>

#include <kadtools/chartype.h>
#include <kadtools/complextype.h>
#include <kadtools/matrixtype.h>
#include <kadtools/numerictype.h>
#include <kadtools/pointertype.h>
#include <kadtools/structtype.h>
#include <kadtools/voidtype.h>

#include <functional>
#include <string>

using namespace EmbeddedTypeSystem;
using hesktest::CountedVoidType;
using hesktest::HostValue;
using hesktest::hostValue;

namespace {

// Holds a factory, not a finished type, because the host value made from the type destroys it at
// the end of each pass.
struct KindCase {
    const char* className;
    std::function<Type*()> make;
};

const KindCase kKinds[] = {
    {"embedded.numerictype", [] { return new NumericType(true, 16, 4); }},
    {"embedded.chartype", [] { return new CharType(); }},
    {"embedded.complextype", [] { return new ComplexType(new NumericType(true, 8, 0)); }},
    {"embedded.matrixtype",
     [] {
         return new MatrixType(new NumericType(false, 8, 0), {2, 3});
     }},
    {"embedded.pointertype", [] { return new PointerType(new VoidType()); }},
    {"embedded.structtype",
     [] {
         auto* structure = new StructType("S");
         structure->addElement("x", new NumericType(true, 32, 0));
         return structure;
     }},
    {"embedded.voidtype", [] { return new VoidType(); }},
};

class EmbeddedTypeValues : public hesktest::NoLeakedInterfaces {};

TEST_F(EmbeddedTypeValues, EveryKindRoundTripsThroughItsHostValue) {
    for (const KindCase& kind : kKinds) {
        SCOPED_TRACE(kind.className);
        Type* type = kind.make();
        HostValue value(hesktEmbeddedTypeToKorlan(type));
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->className(), kind.className);
        EXPECT_TRUE(qvIsA(value.get(), kind.className));
        EXPECT_TRUE(qvIsA(value.get(), "embedded.type"));
        // The host value holds this one reference; the class checks above left none behind.
        EXPECT_EQ(type->getHKI()->getReferenceCount(), 1);

        for (const char* asClass : {"embedded.type", kind.className}) {
            HKInterfacePtr back = hesktEmbeddedTypeFromKorlan(value.get(), asClass);
            ASSERT_TRUE(back);
            EXPECT_EQ(hesktEmbeddedTypeOf(back.get()), type);
            // One reference belongs to the value and one to back. back goes at the end of each
            // pass, so the second name counts 2 again, not 3.
            EXPECT_EQ(back->getReferenceCount(), 2);
        }

        // Through the data types by name, as method and property values.
        const HKDataType* dataType = HKTypeRepository::getType(kind.className, true);
        // This path yields a bare void pointer with no smart pointer around it, so the test has to
        // hand it back itself with releaseValue below.
        void* converted = dataType->fromKorlan(value.get());
        EXPECT_EQ(hesktEmbeddedTypeOf(static_cast<HKInterface*>(converted)), type);
        HostValue again(dataType->toKorlan(converted));
        EXPECT_TRUE(again->isEqual(*value, false));
        dataType->releaseValue(converted);
        // The value holds the only reference: the type goes with it.
    }
}

TEST_F(EmbeddedTypeValues, AValueOfAnotherKindIsRefused) {
    HostValue value(hesktEmbeddedTypeToKorlan(new CharType()));
    for (const char* other : {"embedded.numerictype", "embedded.pointertype"}) {
        SCOPED_TRACE(other);
        try {
            hesktEmbeddedTypeFromKorlan(value.get(), other);
            // ADD_FAILURE lets the loop go on to the next class name, where FAIL would leave the
            // test at once.
            ADD_FAILURE() << "no exception";
        } catch (const ErrorIdException& error) {
            EXPECT_EQ(error.getId(), "hesk:convert:expectedClass");
            EXPECT_NE(error.getMessage().find(other), std::string::npos);
        }
    }
    EXPECT_THROW(hesktEmbeddedTypeFromKorlan(value.get(), "embedded.nosuchtype"), ErrorIdException);
}

// Separates two outcomes: a value that holds something other than a type throws, while one that
// holds nothing gives an empty pointer without an exception.
TEST_F(EmbeddedTypeValues, OtherHostValuesAreRefusedAndNoValueIsEmpty) {
    const qvArray number = qvArray::doubleScalar(1);
    EXPECT_THROW(hesktEmbeddedTypeFromKorlan(&number), ErrorIdException);
    EXPECT_FALSE(hesktEmbeddedTypeFromKorlan(nullptr));
    const qvArray empty;
    EXPECT_FALSE(hesktEmbeddedTypeFromKorlan(&empty));
    // A 0 by 0 array of the right class still has no object in it, so it counts as no value.
    const qvArray noObjects = qvArray::objectArray(0, 0, "embedded.numerictype", {"embedded.type"});
    EXPECT_FALSE(hesktEmbeddedTypeFromKorlan(&noObjects, "embedded.numerictype"));
    EXPECT_EQ(hesktEmbeddedTypeToKorlan(nullptr), nullptr);
}

// The counter is declared before the value because the type keeps a reference to it and writes to
// it when destroyed.
TEST_F(EmbeddedTypeValues, TemporaryReferenceKeepsTheTypeAfterItsValueGoes) {
    int destroyed = 0;
    HostValue value(hesktEmbeddedTypeToKorlan(new CountedVoidType(destroyed)));
    HKInterfacePtr held = hesktEmbeddedTypeFromKorlan(value.get(), "embedded.voidtype");
    value.reset();
    EXPECT_EQ(destroyed, 0);
    ASSERT_NE(hesktEmbeddedTypeOf(held.get()), nullptr);
    held.reset();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(EmbeddedTypeValues, ValuesOfOneTypeAreTheSameObject) {
    auto* type = new NumericType(false, 8, 0);
    HostValue first(hesktEmbeddedTypeToKorlan(type));
    HostValue second(hesktEmbeddedTypeToKorlan(type));
    EXPECT_TRUE(first->isEqual(*second, false));
    EXPECT_EQ(first->objectAt(0), second->objectAt(0));
    // Same arguments, but a separate object: equality follows the type's identity, not its
    // signedness or widths.
    HostValue other(hesktEmbeddedTypeToKorlan(new NumericType(false, 8, 0)));
    EXPECT_FALSE(first->isEqual(*other, false));
}

TEST_F(EmbeddedTypeValues, ValueOfATypeItsOwnerDeletedIsRefused) {
    auto* pointer = new PointerType(new NumericType(true, 8, 0));
    HostValue baseValue(hesktEmbeddedTypeToKorlan(pointer->getBaseType()));
    // Deleting the pointer type also deletes its base, while baseValue still stands for that base.
    // The conversion has to notice this and throw instead of handing out a dangling type.
    delete pointer;
    try {
        hesktEmbeddedTypeFromKorlan(baseValue.get());
        FAIL() << "no exception";
    } catch (const ErrorIdException& error) {
        EXPECT_EQ(error.getId(), "hesk:convert:deletedObject");
    }
}

// The pointer type owns its base, so dropping the base's own value leaves the count at 0. Dropping
// the pointer's value then destroys both types, and a final count of exactly 1 also rules out a
// second deletion of the base.
TEST_F(EmbeddedTypeValues, ValueOfAnOwnedTypeLeavesItToItsOwner) {
    int destroyed = 0;
    auto* base = new CountedVoidType(destroyed);
    HostValue pointerValue(hesktEmbeddedTypeToKorlan(new PointerType(base)));
    HostValue baseValue(hesktEmbeddedTypeToKorlan(base));
    baseValue.reset();
    EXPECT_EQ(destroyed, 0);
    pointerValue.reset();
    EXPECT_EQ(destroyed, 1);
}

} // namespace
