/*
 * Checks how instances of the object system count references, hold bound C++ objects and sit in
 * host arrays. An instance starts with one reference, and the last release destroys the objects
 * still bound to it. Lookups go by class and also find an object bound for a subclass. Tests that
 * bind local variables must therefore unbind them before the instance goes, while objects made
 * with new are left to the instance.
 */
#include "testclasses.h"

#include <ivra/cosscript.h>

namespace {

using ivra::COSClass;
using ivra::COSInterface;
using ivra::COSInterfacePtr;
using ivra_test::BigCounter;
using ivra_test::Counter;

class Instances : public ivra_test::LeakCheck {
protected:
    // Both helpers dereference the lookup, and getClass gives null for an unknown name. The
    // classes must be registered before a test calls them.
    COSClass& counterClass() { return *COSClass::getClass("Test.Counter"); }
    COSClass& bigCounterClass() { return *COSClass::getClass("Test.BigCounter"); }
};

TEST_F(Instances, FindBoundObjectsUnderTheirClassAndItsBases) {
    COSInterfacePtr instance = bigCounterClass().createInstance();
    auto* counter = new BigCounter();
    // The object is bound as a Counter pointer, and the lookups under the class, its base and
    // handle all return that same address. The instance now owns the object, so the test does not
    // delete it.
    instance->setBoundObject(bigCounterClass().getTypeId(), static_cast<Counter*>(counter));

    EXPECT_EQ(instance->getBoundObject(bigCounterClass().getTypeId()), counter);
    EXPECT_EQ(instance->getBoundObject(counterClass().getTypeId()), counter);
    EXPECT_EQ(instance->getBoundObject("Test.Counter"), counter);
    EXPECT_EQ(instance->getBoundObject("handle"), counter);
    EXPECT_EQ(instance->getBoundObject("Test.Other"), nullptr);
    EXPECT_TRUE(instance->isA("Test.Counter"));
    // Ancestors are listed from the nearest to the farthest, without the instance's own class.
    EXPECT_EQ(instance->ancestorClassNames(), (std::vector<std::string>{"Test.Counter", "handle"}));
}

// Lookup works in one direction only: an object bound for a subclass serves its bases, but a plain
// Counter must never be handed out as a BigCounter.
TEST_F(Instances, AnObjectBoundForABaseIsNotTheSubclassesObject) {
    COSInterfacePtr instance = bigCounterClass().createInstance();
    Counter counter;
    instance->setBoundObject(counterClass().getTypeId(), &counter);
    EXPECT_EQ(instance->getBoundObject("Test.BigCounter"), nullptr);
    // Needed for more than the next check: counter is a local variable, and an instance that goes
    // while it is still bound would try to destroy it.
    instance->setBoundObject(counterClass().getTypeId(), nullptr); // unbinds
    EXPECT_EQ(instance->getBoundObject("Test.Counter"), nullptr);
}

// Both bindings can answer for Test.Counter, since the second belongs to a subclass. Removing the
// first must keep the second and let it take over. Both objects are locals, so both are unbound
// before the end.
TEST_F(Instances, SeveralBindingsKeepTheirOrderWhenTheFirstGoes) {
    COSInterfacePtr instance = bigCounterClass().createInstance();
    Counter first;
    BigCounter second;
    instance->setBoundObject(counterClass().getTypeId(), &first);
    instance->setBoundObject(bigCounterClass().getTypeId(), static_cast<Counter*>(&second));
    // The first binding that serves the class answers.
    EXPECT_EQ(instance->getBoundObject("Test.Counter"), &first);
    EXPECT_EQ(instance->getBoundObject(bigCounterClass().getTypeId()), &second);
    instance->setBoundObject(counterClass().getTypeId(), nullptr);
    EXPECT_TRUE(instance->hasBoundObjects());
    EXPECT_EQ(instance->getBoundObject("Test.Counter"), &second);
    instance->setBoundObject(bigCounterClass().getTypeId(), nullptr);
    EXPECT_FALSE(instance->hasBoundObjects());
}

TEST_F(Instances, TheLastReleaseDestroysTheBoundObjectExactlyOnce) {
    int const before = Counter::destructions;
    // release() gives up the handle without dropping its reference, so the test now holds that one
    // by hand. With addReference the count is 2, and only the second releaseReference may destroy
    // the object.
    COSInterface* instance = counterClass().createInstance().release();
    instance->setBoundObject(counterClass().getTypeId(), new Counter());
    instance->addReference();
    EXPECT_EQ(instance->getReferenceCount(), 2);
    instance->releaseReference();
    EXPECT_EQ(Counter::destructions, before);
    instance->releaseReference();
    EXPECT_EQ(Counter::destructions, before + 1);
}

// clearBoundObjects forgets the bindings without destroying the objects. The count is checked
// while kept is still alive, because its own destructor runs only at the end of the test.
TEST_F(Instances, AnUnboundInstanceDestroysNothing) {
    int const before = Counter::destructions;
    Counter kept;
    {
        COSInterfacePtr instance = counterClass().createInstance();
        instance->setBoundObject(counterClass().getTypeId(), &kept);
        instance->clearBoundObjects();
    }
    EXPECT_EQ(Counter::destructions, before);
}

// The release inside the destructor gives back the only reference taken since destruction began,
// so the count falls to its end a second time. The instance has to know that it is already being
// destroyed, or it would delete the object again.
TEST_F(Instances, AnObjectThatReleasesItsInstanceWhileDyingDoesNotDestroyItTwice) {
    struct SelfReleasing : Counter {
        COSInterface* peer = nullptr;
        ~SelfReleasing() override {
            peer->addReference();
            peer->releaseReference();
            EXPECT_TRUE(peer->isBeingDestroyed());
        }
    };
    COSInterface* instance = counterClass().createInstance().release();
    auto* object = new SelfReleasing();
    object->peer = instance;
    instance->setBoundObject(counterClass().getTypeId(), static_cast<Counter*>(object));
    instance->releaseReference();
}

// Resetting to the same pointer must go from 1 to 2 and back to 1, since releasing first would
// reach 0. Building a handle from a raw pointer adds a reference. The move then drops the one
// second held and takes over the one from first, so the count goes from 2 to 1.
TEST_F(Instances, HandleResetTakesTheNewReferenceFirst) {
    COSInterfacePtr first = counterClass().createInstance();
    COSInterface* raw = first.get();
    first.reset(raw); // the only reference: must not destroy the instance
    EXPECT_EQ(raw->getReferenceCount(), 1);
    COSInterfacePtr second(raw);
    EXPECT_EQ(raw->getReferenceCount(), 2);
    second = std::move(first);
    EXPECT_EQ(raw->getReferenceCount(), 1);
    EXPECT_EQ(first.get(), nullptr);
}

// The array takes a reference of its own, so the instance outlives the handle that created it. An
// index past the end gives null. After the array is destroyed the copied value alone keeps the
// instance, and the count is still 1.
TEST_F(Instances, ObjectArraysHoldTheirOwnReferences) {
    COSInterface* instance = nullptr;
    qvArray* array = nullptr;
    {
        COSInterfacePtr created = counterClass().createInstance();
        instance = created.get();
        instance->setBoundObject(counterClass().getTypeId(), new Counter());
        array = ivra::omCreateIVRAScalar(instance);
        EXPECT_EQ(instance->getReferenceCount(), 2);
    }
    EXPECT_EQ(instance->getReferenceCount(), 1);
    EXPECT_EQ(ivra::omGetArrayElement(array, 0), instance);
    EXPECT_EQ(ivra::omGetArrayElement(array, 1), nullptr);
    {
        qvArray const copy = *array; // a copy of the value is one more holder
        qvDestroyArray(array);
        EXPECT_EQ(ivra::omGetArrayElement(&copy, 0), instance);
        EXPECT_EQ(instance->getReferenceCount(), 1);
    }
}

// No instance is present to ask, so the class and its superclasses must be known from the name
// given at creation.
TEST_F(Instances, EmptyObjectArraysKnowTheirClassChain) {
    std::unique_ptr<qvArray, void (*)(qvArray*)> const empty(
        ivra::omCreateIVRAMatrix(0, 1, "Test.BigCounter"), qvDestroyArray);
    EXPECT_TRUE(qvIsA(empty.get(), "Test.Counter"));
    EXPECT_EQ(qvGetM(empty.get()), 0u);
    EXPECT_EQ(ivra::omGetArrayElement(empty.get(), 0), nullptr);
}

// A Counter does not fit an array of its subclass, and index 2 lies past the end of a 2-by-1
// array. Refused calls take no reference: big ends with 2, one for its handle and one for slot 1.
TEST_F(Instances, ArraySlotsTakeOnlyInstancesOfTheirClass) {
    std::unique_ptr<qvArray, void (*)(qvArray*)> const slots(
        ivra::omCreateIVRAMatrix(2, 1, "Test.BigCounter"), qvDestroyArray);
    COSInterfacePtr counter = counterClass().createInstance();
    COSInterfacePtr big = bigCounterClass().createInstance();
    EXPECT_FALSE(ivra::omSetArrayElement(slots.get(), 0, counter.get()));
    EXPECT_TRUE(ivra::omSetArrayElement(slots.get(), 1, big.get()));
    EXPECT_FALSE(ivra::omSetArrayElement(slots.get(), 2, big.get()));
    EXPECT_EQ(big->getReferenceCount(), 2);
}

} // namespace
