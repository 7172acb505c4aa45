/*
 * Exercises the lifetime rules between an HKInterface, the object behind it and the holders of
 * references. A type makes its interface on demand without a reference, and HKInterfacePtr takes
 * and gives back references. Giving back the last one ends the object, unless another live type
 * owns it. Deleting the object first leaves a referenced interface with a null object. The tests
 * follow this through counters that the destructors of the test objects raise.
 */
#include "hesktestsupport.h"

#include <hesk/embeddedtypeclasses.h>
#include <hesk/erroridexception.h>
#include <hesk/hkclass.h>
#include <hesk/hkinterface.h>
#include <hesk/hkinterfaceptr.h>

#include <kadtools/chartype.h>
#include <kadtools/numerictype.h>
#include <kadtools/pointertype.h>
#include <kadtools/structtype.h>

#include <stdexcept>
#include <vector>

using EmbeddedTypeSystem::CharType;
using EmbeddedTypeSystem::NumericType;
using EmbeddedTypeSystem::PointerType;
using EmbeddedTypeSystem::StructType;
using hesktest::CountedVoidType;

namespace {

class HKInterfaceLifetime : public hesktest::NoLeakedInterfaces {};

TEST_F(HKInterfaceLifetime, TypeMakesItsInterfaceOnceWithTheClassOfItsKind) {
    NumericType type(true, 16, 4);
    HKInterface* hki = type.getHKI();
    ASSERT_NE(hki, nullptr);
    EXPECT_EQ(type.getHKI(), hki);
    EXPECT_EQ(hki->getObject(), &type);
    EXPECT_EQ(hki->getDatabaseClass(), NumericTypeHKClass::getInstance());
    EXPECT_EQ(type.getHKClass(), NumericTypeHKClass::getInstance());
    // Asking for the interface takes no reference. That is what lets this type live on the stack:
    // taking a reference and giving it back would delete it.
    EXPECT_EQ(hki->getReferenceCount(), 0);
}

TEST_F(HKInterfaceLifetime, LastReferenceFreesTheTypeExactlyOnce) {
    int destroyed = 0;
    // The object must come from new, since the last freeReference deletes it.
    auto* type = new CountedVoidType(destroyed);
    HKInterface* hki = type->getHKI();
    hki->getReference();
    hki->getReference();
    hki->freeReference();
    EXPECT_EQ(destroyed, 0);
    hki->freeReference();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(HKInterfaceLifetime, OwnerDeletingTheTypeLeavesHoldersANullObject) {
    int destroyed = 0;
    auto* type = new CountedVoidType(destroyed);
    // The reference has to be taken before the delete, so that the interface outlives its object.
    HKInterfacePtr held(type->getHKI());
    delete type;
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(held->getObject(), nullptr);
    // The last release now finds no object to end, so the count must stay at 1.
    held.reset();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(HKInterfaceLifetime, TypeDeletedWithoutReferencesTakesItsInterfaceAlong) {
    const std::size_t before = HKInterface::getLiveCount();
    auto* type = new NumericType(false, 8, 0);
    // The result is not needed; the call is there to create the interface, which raises the live
    // count by one.
    type->getHKI();
    EXPECT_EQ(HKInterface::getLiveCount(), before + 1);
    delete type;
    EXPECT_EQ(HKInterface::getLiveCount(), before);
}

TEST_F(HKInterfaceLifetime, OwnedBaseTypeOutlivesItsLastReferenceUntilItsOwnerGoes) {
    int destroyed = 0;
    auto* base = new CountedVoidType(destroyed);
    auto* pointer = new PointerType(base);
    HKInterfacePtr pointerRef(pointer->getHKI());
    { HKInterfacePtr baseRef(base->getHKI()); }
    // The handle in the block above took the count of the base from 0 to 1 and back. The pointer
    // type still owns the base, so that last release must not destroy it.
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(pointer->getBaseType(), base);
    // This frees the pointer type, which takes its base along.
    pointerRef.reset();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(HKInterfaceLifetime, StructureElementTypeIsOwnedByItsStructure) {
    int destroyed = 0;
    auto* structure = new StructType("S");
    auto* element = new CountedVoidType(destroyed);
    // Ownership runs over two levels here: the structure owns the pointer type, which owns the
    // element.
    structure->addElement("e", new PointerType(element));
    HKInterfacePtr structureRef(structure->getHKI());
    // The temporary handle takes one reference and gives it back at once, which makes this the
    // last release of the element.
    HKInterfacePtr(element->getHKI()).reset();
    EXPECT_EQ(destroyed, 0);
    structureRef.reset();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(HKInterfaceLifetime, BaseTypeTakenFromItsOwnerIsFreedByItsLastReference) {
    int destroyed = 0;
    auto* base = new CountedVoidType(destroyed);
    PointerType pointer(base);
    pointer.getHKI();
    HKInterfacePtr baseRef(base->getHKI());
    // The base must leave its owner before the reference goes. With the pointer type still owning
    // it, the release below would keep the base alive.
    pointer.takeBaseType();
    baseRef.reset();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(HKInterfaceLifetime, OwnersAboveOwnersWithoutReferencesStillHoldTheType) {
    int destroyed = 0;
    auto* leaf = new CountedVoidType(destroyed);
    auto* middle = new StructType("m");
    middle->addElement("p", new PointerType(leaf));
    auto* root = new PointerType(middle);
    HKInterfacePtr rootRef(root->getHKI());
    // Only the root is referenced. The structure has an interface with no references, and the
    // pointer type inside it never gets an interface at all, yet both still count as owners of the
    // leaf.
    HKInterfacePtr(middle->getHKI()).reset();
    HKInterfacePtr(leaf->getHKI()).reset();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(leaf->peekHKI()->getObject(), leaf);
    rootRef.reset();
    EXPECT_EQ(destroyed, 1);
}

// Each release asks whether another live type owns the type; that answer
// must not grow with the number of live types, or large tables of types
// take quadratic time to free.
TEST_F(HKInterfaceLifetime, ManyOwnedTypesAndTheirOwnersAreFreedInEitherOrder) {
    constexpr int kCount = 50000;
    int destroyed = 0;
    std::vector<HKInterfacePtr> owners;
    std::vector<HKInterfacePtr> inner;
    owners.reserve(kCount);
    inner.reserve(kCount);
    for (int index = 0; index < kCount; ++index) {
        auto* base = new CountedVoidType(destroyed);
        // Even indexes get a pointer type as owner and odd ones a structure, so both kinds of
        // ownership are covered.
        if (index % 2 == 0) {
            owners.emplace_back((new PointerType(base))->getHKI());
        } else {
            auto* structure = new StructType("s");
            structure->addElement("e", base);
            owners.emplace_back(structure->getHKI());
        }
        inner.emplace_back(base->getHKI());
    }
    // The first half loses its inner references first: their owners keep
    // them.
    for (int index = 0; index < kCount / 2; ++index) {
        inner[index].reset();
    }
    EXPECT_EQ(destroyed, 0);
    // Freeing the owners ends the inner types of the first half; those of
    // the second half stay referenced, without an object.
    for (HKInterfacePtr& owner : owners) {
        owner.reset();
    }
    // All 50000 inner types are gone, although those from index 25000 on still have a referenced
    // interface.
    EXPECT_EQ(destroyed, kCount);
    EXPECT_EQ(inner[kCount - 1]->getObject(), nullptr);
    inner.clear();
}

TEST_F(HKInterfaceLifetime, NewInterfaceReplacesTheOneInTheTypesSlot) {
    auto* type = new NumericType(true, 16, 0);
    HKInterface* first = type->getHKI();
    HKInterfacePtr firstRef(first);
    // The new interface takes over the type and the first one loses its object. Releasing firstRef
    // therefore leaves the type alive until the reference to the second is given back.
    auto* second = new HKInterface(type, NumericTypeHKClass::getInstance());
    EXPECT_EQ(type->peekHKI(), second);
    EXPECT_EQ(first->getObject(), nullptr);
    firstRef.reset();
    HKInterfacePtr(second).reset(); // frees the type
}

TEST_F(HKInterfaceLifetime, ClassOfAnotherKindIsRefused) {
    CharType type;
    const std::size_t before = HKInterface::getLiveCount();
    try {
        new HKInterface(&type, NumericTypeHKClass::getInstance());
        FAIL() << "no exception";
    } catch (const ErrorIdException& error) {
        EXPECT_EQ(error.getId(), "hesk:class:wrongKindOfObject");
    }
    // The constructor throws, so the refused interface must not stay counted, nor be left in the
    // slot of the type.
    EXPECT_EQ(HKInterface::getLiveCount(), before);
    EXPECT_EQ(type.peekHKI(), nullptr);
    // The general type class is refused for a CharType too, not just the class of another kind.
    EXPECT_THROW(new HKInterface(&type, EmbeddedTypeHKClass::getTypeClass()), ErrorIdException);
}

TEST_F(HKInterfaceLifetime, ReleasingAReferenceNeverTakenIsAnError) {
    NumericType type(true, 8, 0);
    EXPECT_THROW(type.getHKI()->freeReference(), std::logic_error);
}

TEST_F(HKInterfaceLifetime, HandleResetToTheHeldInterfaceKeepsIt) {
    int destroyed = 0;
    auto* type = new CountedVoidType(destroyed);
    HKInterfacePtr held(type->getHKI());
    // The held interface has a count of 1. Giving that up before taking the new reference would
    // delete the type, so resetting to the same interface must keep it.
    held.reset(held.get());
    EXPECT_EQ(destroyed, 0);
    HKInterfacePtr copy = held;
    // A copy takes a second reference. The move below passes that reference on and empties its
    // source, so the count stays at 2.
    EXPECT_EQ(held->getReferenceCount(), 2);
    HKInterfacePtr moved = std::move(copy);
    EXPECT_FALSE(copy);
    EXPECT_EQ(held->getReferenceCount(), 2);
    held.reset();
    moved.reset();
    EXPECT_EQ(destroyed, 1);
}

// A class whose objects end with their interface, as a control does; the
// object's destructor tells its interface, as an owner would.
struct Widget {
    explicit Widget(int& destroyed) : destroyed(destroyed) {}
    ~Widget() {
        ++destroyed;
        // The pointer is null until a test sets it. When the last reference ends the widget, this
        // call reaches the interface while its own release is still running.
        if (hki != nullptr) {
            hki->objectDeleted();
        }
    }
    int& destroyed;
    HKInterface* hki = nullptr;
};

// Deletes the widget through its real type, since the interface hands out the object as an untyped
// pointer.
class WidgetClass : public HKClass {
public:
    void destroyInstance(HKInterface* instance) override {
        delete static_cast<Widget*>(instance->getObject());
    }
};

TEST_F(HKInterfaceLifetime, ClassEndsTheObjectOfTheLastReference) {
    WidgetClass widgetClass;
    int destroyed = 0;
    auto* widget = new Widget(destroyed);
    widget->hki = new HKInterface(widget, &widgetClass, nullptr, 1);
    EXPECT_EQ(widget->hki->getSubtype(), 1);
    EXPECT_EQ(widget->hki->getDatabase(), nullptr);
    HKInterfacePtr(widget->hki).reset();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(HKInterfaceLifetime, ObjectDeletedByItsOwnerEndsAnUnreferencedInterface) {
    WidgetClass widgetClass;
    int destroyed = 0;
    auto* widget = new Widget(destroyed);
    widget->hki = new HKInterface(widget, &widgetClass);
    delete widget;
    // No reference was ever taken, and the widget must not be destroyed a second time when its
    // interface ends.
    EXPECT_EQ(destroyed, 1);
}

} // namespace
