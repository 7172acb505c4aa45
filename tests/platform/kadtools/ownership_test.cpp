/*
 * Builds small trees of types and checks who owns what. A composite owns its base type and a
 * structure owns its element types, so the tests clone, assign, replace, take back and refuse
 * parts, then look at addresses and values to see whether parts were copied, moved or left alone.
 * The OwnerLink tests follow the pointer that leads from a part up to the type holding it. The
 * last group installs global hooks through a fixture and watches when an interface attached to a
 * type is created and released.
 */
#include <kadtools/embeddedtypes.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace EmbeddedTypeSystem;
using TypePtr = std::unique_ptr<Type>;

// Returns a fresh object through a raw pointer, so each call must end in an owner: a composite's
// constructor, addElement, setType or a TypePtr. Calling it twice gives two separate objects of
// equal value.
NumericType* int16() {
    return new NumericType(true, 16, 0);
}

TEST(CompositeOwnership, CloneIsDeep) {
    std::vector<TypePtr> composites;
    composites.emplace_back(new PointerType(new ComplexType(int16())));
    composites.emplace_back(new MatrixType(new PointerType(int16()), {2, 2}));
    composites.emplace_back(new ComplexType(int16()));
    for (const TypePtr& original : composites) {
        TypePtr copy(original->clone());
        // The cast is unchecked, so it relies on the list above holding only kinds that derive
        // from CompositeType.
        auto* originalComposite = static_cast<CompositeType*>(original.get());
        auto* copyComposite = static_cast<CompositeType*>(copy.get());
        // Has to be an ASSERT, since the lines below dereference the base.
        ASSERT_NE(copyComposite->getBaseType(), nullptr);
        EXPECT_NE(copyComposite->getBaseType(), originalComposite->getBaseType());
        // Writes through the copy and reads through the original: a shared base would show the
        // flag on both sides. The final inequality also shows that equality looks at the flags of
        // the base, since nothing on the outer level was changed.
        copyComposite->getBaseType()->setReadOnly(true);
        EXPECT_FALSE(originalComposite->getBaseType()->isReadOnly());
        EXPECT_FALSE(*copy == *original);
    }
}

TEST(CompositeOwnership, CopyAssignmentIsDeep) {
    PointerType first(int16());
    // The target starts with a base of another kind, so the assignment has to replace an existing
    // base, not just fill an empty slot.
    PointerType second(new VoidType());
    second = first;
    ASSERT_NE(second.getBaseType(), first.getBaseType());
    EXPECT_TRUE(second == first);
    PointerType& same = second; // self-assignment through another name
    // An assignment that freed the old base before cloning the source would read freed memory
    // here, because source and target are one object. Comparing with `first`, which is a separate
    // object, shows that the value survived.
    second = same;
    EXPECT_TRUE(second == first);
}

TEST(CompositeOwnership, SetBaseTypeReplacesAndFreesTheOldBase) {
    ComplexType complex(int16());
    complex.setBaseType(new NumericType(true, 32, 0));
    EXPECT_EQ(complex.getBaseType()->getWidth(), 32);
    // Freeing the old base first would leave the complex type holding a dangling pointer. The
    // width read next goes through that base: two parts of 32 bits make 64.
    complex.setBaseType(complex.getBaseType()); // the same base: nothing happens
    EXPECT_EQ(complex.getWidth(), 64);
    // Null is a legal base and leaves the composite without one, which gives width 0. Structure
    // elements differ: they refuse a null type.
    complex.setBaseType(nullptr);
    EXPECT_EQ(complex.getBaseType(), nullptr);
    EXPECT_EQ(complex.getWidth(), 0);
}

TEST(CompositeOwnership, TakeBaseTypeHandsOwnershipBack) {
    PointerType pointer(int16());
    // The pointer type forgets its base when it hands it over, so the TypePtr is the one that
    // frees it. If both kept it, it would be deleted twice.
    TypePtr base(pointer.takeBaseType());
    EXPECT_EQ(pointer.getBaseType(), nullptr);
    EXPECT_TRUE(base->isNumeric());
}

TEST(CompositeOwnership, ATypeCannotOwnItself) {
    // The raw pointer stays usable after the next line because `outer` keeps the object alive as
    // its base.
    auto* inner = new PointerType(int16());
    PointerType outer(inner);
    EXPECT_THROW(outer.setBaseType(&outer), std::invalid_argument);
    // Accepting this would close a loop in which outer owns inner and inner owns outer, so neither
    // could be destroyed properly. The refusal must also leave the argument alone: `outer` lives
    // on the stack and must not be deleted by the callee.
    EXPECT_THROW(inner->setBaseType(&outer), std::invalid_argument);
    EXPECT_EQ(outer.getBaseType(), inner);

    // The same loop through a structure: `member` is already an element of `structure`, so the
    // check has to work across different kinds of owner.
    auto* member = new PointerType();
    StructType structure("s");
    structure.addElement("p", member);
    EXPECT_THROW(member->setBaseType(&structure), std::invalid_argument);
    EXPECT_THROW(structure.addElement("self", &structure), std::invalid_argument);
    // The refused "self" element must not be left half added.
    EXPECT_EQ(structure.getNumElements(), 1);
}

TEST(StructOwnership, ElementsAreOwnedAndCopiedDeeply) {
    StructType structure("pair");
    structure.addElement("re", int16());
    structure.addElement("im", int16());
    EXPECT_EQ(structure.getNumElements(), 2);
    EXPECT_STREQ(structure.getElementAt(1)->getName(), "im");
    // An index outside the range gives null on either side, unlike MatrixType::getDimension, which
    // throws.
    EXPECT_EQ(structure.getElementAt(2), nullptr);
    EXPECT_EQ(structure.getElementAt(-1), nullptr);
    EXPECT_EQ(structure.getElementByName("im"), structure.getElementAt(1));
    EXPECT_EQ(structure.getElementByName("absent"), nullptr);
    // The width of a structure is the sum over its elements: 16 + 16 = 32.
    EXPECT_EQ(structure.getWidth(), 32);

    TypePtr copy(structure.clone());
    auto* copied = static_cast<StructType*>(copy.get());
    EXPECT_STREQ(copied->getIdentifier(), "pair");
    EXPECT_NE(copied->getElementAt(0)->getType(), structure.getElementAt(0)->getType());
    // Replacing the type inside the copy must not reach the original, which still reports 16 bits
    // where the copy now has 8.
    copied->getElementAt(0)->setType(new NumericType(true, 8, 0));
    EXPECT_EQ(structure.getElementAt(0)->getType()->getWidth(), 16);
    EXPECT_FALSE(*copied == structure);

    StructType assigned;
    assigned = structure;
    EXPECT_TRUE(assigned == structure);
}

TEST(StructOwnership, RefusedElementsStayTheCallers) {
    StructType structure;
    structure.addElement("a", int16());
    // The TypePtr keeps ownership during the call, and only get() is passed. Since addElement
    // throws, it must neither keep nor free the pointer; otherwise the type would be deleted a
    // second time when `duplicate` goes out of scope.
    TypePtr duplicate(int16());
    EXPECT_THROW(structure.addElement("a", duplicate.get()), std::invalid_argument);
    EXPECT_THROW(structure.addElement("b", nullptr), std::invalid_argument);
    EXPECT_THROW(structure.getElementAt(0)->setType(nullptr), std::invalid_argument);
    EXPECT_EQ(structure.getNumElements(), 1);
    EXPECT_STREQ(structure.getIdentifier(), "");
}

TEST(OwnerLink, CompositeNamesItsBaseFromConstructionToTake) {
    // Kept as a raw pointer only to watch the link. Once `pointer` is built it owns the object,
    // and the test must not delete it.
    auto* base = int16();
    EXPECT_EQ(base->getOwner(), nullptr);
    PointerType pointer(base);
    EXPECT_EQ(base->getOwner(), &pointer);
    EXPECT_EQ(pointer.getOwner(), nullptr);

    auto* replacement = new VoidType();
    pointer.setBaseType(replacement); // frees `base`
    EXPECT_EQ(replacement->getOwner(), &pointer);
    pointer.setBaseType(replacement); // the same base: the link stays
    EXPECT_EQ(replacement->getOwner(), &pointer);

    TypePtr taken(pointer.takeBaseType());
    EXPECT_EQ(taken.get(), replacement);
    EXPECT_EQ(taken->getOwner(), nullptr);

    // A taken type can go to another owner.
    ComplexType complex;
    // release() empties `taken`, so from here `complex` is the sole owner.
    complex.setBaseType(taken.release());
    EXPECT_EQ(replacement->getOwner(), &complex);
    EXPECT_EQ(complex.takeBaseType(), replacement);
    EXPECT_EQ(complex.takeBaseType(), nullptr);
    // Both owners have let go and `taken` is empty, so the test has to free the object itself.
    delete replacement;
}

TEST(OwnerLink, RefusedBaseKeepsItsOwner) {
    auto* inner = new PointerType(int16());
    PointerType outer(inner);
    // The links are set up before the refusal and must read the same after it; a check made after
    // relinking would leave `inner` or `outer` naming the wrong owner.
    EXPECT_THROW(inner->setBaseType(&outer), std::invalid_argument);
    EXPECT_EQ(inner->getOwner(), &outer);
    EXPECT_EQ(outer.getOwner(), nullptr);
    EXPECT_EQ(inner->getBaseType()->getOwner(), inner);
}

TEST(OwnerLink, ChainsLinkEveryLevelToTheLevelAbove) {
    auto* numeric = int16();
    auto* complex = new ComplexType(numeric);
    // The chain is built from the inside out, so each constructor links only the level directly
    // below it. getOwner therefore names the direct holder, not the top of the tree.
    MatrixType matrix(new PointerType(complex), {2, 3});
    const Type* pointer = matrix.getBaseType();
    EXPECT_EQ(numeric->getOwner(), complex);
    EXPECT_EQ(complex->getOwner(), pointer);
    EXPECT_EQ(pointer->getOwner(), &matrix);
    EXPECT_EQ(matrix.getOwner(), nullptr);
}

TEST(OwnerLink, ClonesAreUnownedAndOwnTheirOwnParts) {
    PointerType outer(new PointerType(int16()));
    auto* inner = static_cast<PointerType*>(outer.getBaseType());

    // Cloning a part from the middle of a tree gives a free-standing tree: the clone has no owner
    // even though `inner` has one, while the links below it point into the clone.
    TypePtr innerClone(inner->clone());
    EXPECT_EQ(innerClone->getOwner(), nullptr);
    const Type* innerCloneBase = static_cast<PointerType*>(innerClone.get())->getBaseType();
    EXPECT_NE(innerCloneBase, inner->getBaseType());
    EXPECT_EQ(innerCloneBase->getOwner(), innerClone.get());
    // The original keeps its links.
    EXPECT_EQ(inner->getOwner(), &outer);
    EXPECT_EQ(inner->getBaseType()->getOwner(), inner);

    TypePtr outerClone(outer.clone());
    const auto* clonedInner =
        static_cast<const PointerType*>(static_cast<PointerType*>(outerClone.get())->getBaseType());
    EXPECT_EQ(clonedInner->getOwner(), outerClone.get());
    EXPECT_EQ(clonedInner->getBaseType()->getOwner(), clonedInner);
}

TEST(OwnerLink, AssignmentLinksTheCopiedBaseToTheTarget) {
    PointerType first(int16());
    PointerType second(new VoidType());
    // An owned target keeps its own owner; the source's owner is not copied.
    StructType holder("h");
    holder.addElement("p", new PointerType(new VoidType()));
    // The cast holds because element "p" was added as a PointerType. Assigning to it changes its
    // value but not its place in the tree, so its owner stays `holder` and the copied base names
    // `member`.
    auto* member = static_cast<PointerType*>(holder.getElementAt(0)->getType());
    *member = first;
    EXPECT_EQ(member->getOwner(), &holder);
    EXPECT_EQ(member->getBaseType()->getOwner(), member);
    second = first;
    EXPECT_EQ(second.getOwner(), nullptr);
    EXPECT_EQ(second.getBaseType()->getOwner(), &second);
    EXPECT_EQ(first.getBaseType()->getOwner(), &first);
}

TEST(OwnerLink, StructureOwnsItsElementTypes) {
    auto* re = int16();
    auto* im = new PointerType(int16());
    StructType structure("pair");
    structure.addElement("re", re);
    structure.addElement("im", im);
    EXPECT_EQ(re->getOwner(), &structure);
    EXPECT_EQ(im->getOwner(), &structure);
    EXPECT_EQ(im->getBaseType()->getOwner(), im);

    // Replacing an element's type links the new one and frees the old one.
    auto* wider = new NumericType(true, 32, 0);
    structure.getElementAt(0)->setType(wider);
    EXPECT_EQ(wider->getOwner(), &structure);
    // Setting the type already in place must change nothing. Freeing the old type first would free
    // `wider` itself, and the next check would read freed memory.
    structure.getElementAt(0)->setType(wider);
    EXPECT_EQ(wider->getOwner(), &structure);

    // Refused elements stay the caller's and unowned.
    TypePtr duplicate(int16());
    EXPECT_THROW(structure.addElement("re", duplicate.get()), std::invalid_argument);
    EXPECT_EQ(duplicate->getOwner(), nullptr);
}

TEST(OwnerLink, StructureCopiesLinkTheirElementsToTheCopy) {
    StructType structure("pair");
    structure.addElement("re", int16());
    structure.addElement("p", new PointerType(int16()));

    TypePtr copy(structure.clone());
    auto* copied = static_cast<StructType*>(copy.get());
    EXPECT_EQ(copied->getOwner(), nullptr);
    // Checks copy and original side by side, so a clone that moved the links instead of making new
    // ones fails on the second expectation.
    for (int index = 0; index < copied->getNumElements(); ++index) {
        EXPECT_EQ(copied->getElementAt(index)->getType()->getOwner(), copied);
        EXPECT_EQ(structure.getElementAt(index)->getType()->getOwner(), &structure);
    }
    const auto* copiedPointer = static_cast<const PointerType*>(copied->getElementAt(1)->getType());
    EXPECT_EQ(copiedPointer->getBaseType()->getOwner(), copiedPointer);

    // Assignment builds the elements in a temporary and moves them over:
    // they must name the target, not the temporary.
    StructType assigned("other");
    // Gives the target an element of its own, which the assignment must drop: the count below is
    // 2, not 3.
    assigned.addElement("gone", new VoidType());
    assigned = structure;
    ASSERT_EQ(assigned.getNumElements(), 2);
    for (int index = 0; index < assigned.getNumElements(); ++index) {
        EXPECT_EQ(assigned.getElementAt(index)->getType()->getOwner(), &assigned);
    }
    // An element needs to know its structure to link a new type. If it still referred to the
    // temporary after the move, this call would link the type to a destroyed object.
    assigned.getElementAt(0)->setType(new VoidType());
    EXPECT_EQ(assigned.getElementAt(0)->getType()->getOwner(), &assigned);
}

TEST(OwnerLink, LooseElementLeavesItsTypeUnowned) {
    // No structure holds this element, so there is no owner to name, whether the type came in by
    // construction, by copying the element or by setType.
    StructElement element("e", int16());
    EXPECT_EQ(element.getType()->getOwner(), nullptr);
    StructElement copy(element);
    EXPECT_EQ(copy.getType()->getOwner(), nullptr);
    element.setType(new VoidType());
    EXPECT_EQ(element.getType()->getOwner(), nullptr);
}

TEST(MatrixType, Dimensions) {
    MatrixType matrix(int16(), {3, 4});
    EXPECT_EQ(matrix.getNumDimensions(), 2);
    EXPECT_EQ(matrix.getDimension(1), 4);
    EXPECT_EQ(matrix.getNumberOfElements(), 12);
    EXPECT_THROW(matrix.getDimension(2), std::out_of_range);
    EXPECT_THROW(matrix.getDimension(-1), std::out_of_range);
    // -2 is refused because it is not the unknown marker, which the next line shows to be
    // accepted.
    EXPECT_THROW(matrix.setDimensions({3, -2}), std::invalid_argument);
    // One unknown dimension makes the whole count unknown, whatever the others are.
    matrix.setDimensions({MatrixType::kUnknownDimension, 4});
    EXPECT_EQ(matrix.getNumberOfElements(), MatrixType::kUnknownDimension);
    // INT64_MAX times 4 does not fit in 64 bits, so the count is reported as unknown instead of
    // wrapping around. The width then falls back to 0.
    matrix.setDimensions({INT64_MAX, 4});
    EXPECT_EQ(matrix.getNumberOfElements(), MatrixType::kUnknownDimension);
    EXPECT_EQ(matrix.getWidth(), 0);
    EXPECT_EQ(MatrixType().getNumberOfElements(), 1);
}

// Stand-ins for the older object system's interfaces: only their addresses
// matter to the type model.
int g_interfaceA;
int g_interfaceB;
int g_class;
int g_created = 0;
// Keeps the order of releases, which one of the tests checks, and not just their number.
std::vector<HKInterface*> g_released;

// The result may be compared and passed around but not dereferenced, since only an int lies behind
// it.
HKInterface* interfaceA() {
    return reinterpret_cast<HKInterface*>(&g_interfaceA);
}
HKInterface* interfaceB() {
    return reinterpret_cast<HKInterface*>(&g_interfaceB);
}

// Hooks are global, so each test must leave none behind. Types local to a test body are destroyed
// before TearDown runs, so their releases still reach the installed hooks.
class HKHooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_created = 0;
        g_released.clear();
    }
    void TearDown() override { setHKHooks(HKHooks{}); }

    // A separate step instead of part of SetUp, because one test needs to run with no hooks at
    // all. Only numeric types get a class, and `create` hands out interface A each time, so an
    // interface B in a test must have come from setHKI.
    static void install() {
        HKHooks hooks;
        hooks.classOf = [](const Type& type) {
            return type.isNumeric() ? reinterpret_cast<HKClass*>(&g_class) : nullptr;
        };
        hooks.create = [](Type&) {
            ++g_created;
            return interfaceA();
        };
        hooks.release = [](HKInterface* hki) { g_released.push_back(hki); };
        setHKHooks(hooks);
    }
};

TEST_F(HKHooksTest, WithoutHooksThereIsNoInterface) {
    NumericType type(true, 16, 0);
    EXPECT_EQ(type.getHKI(), nullptr);
    EXPECT_EQ(type.getHKClass(), nullptr);
    // Storing, peeking and detaching work without hooks; only creating an interface needs them.
    type.setHKI(interfaceA());
    EXPECT_EQ(type.peekHKI(), interfaceA());
    EXPECT_EQ(type.detachHKI(), interfaceA());
}

TEST_F(HKHooksTest, InterfaceIsMadeOnceAndReleasedWithTheType) {
    install();
    {
        NumericType type(true, 16, 0);
        // peekHKI reports what is there and does not create. The first getHKI calls the hook and
        // the second returns the stored pointer, hence one creation for two calls.
        EXPECT_EQ(type.peekHKI(), nullptr);
        EXPECT_EQ(type.getHKClass(), reinterpret_cast<HKClass*>(&g_class));
        EXPECT_EQ(type.getHKI(), interfaceA());
        EXPECT_EQ(type.getHKI(), interfaceA());
        EXPECT_EQ(g_created, 1);
        // A clone starts without an interface. If it shared the pointer, both types would release
        // it, and the count after the block would be 2.
        TypePtr clone(type.clone());
        EXPECT_EQ(clone->peekHKI(), nullptr);
        EXPECT_TRUE(g_released.empty());
    }
    ASSERT_EQ(g_released.size(), 1u);
    EXPECT_EQ(g_released[0], interfaceA());
}

TEST_F(HKHooksTest, ReplacingReleasesTheOldInterfaceAndDetachingDoesNot) {
    install();
    VoidType type;
    EXPECT_EQ(type.getHKClass(), nullptr);
    type.setHKI(interfaceA());
    // Setting the interface already held must not release it, or the type would keep a released
    // one.
    type.setHKI(interfaceA());
    EXPECT_TRUE(g_released.empty());
    type.setHKI(interfaceB());
    ASSERT_EQ(g_released.size(), 1u);
    EXPECT_EQ(g_released[0], interfaceA());
    // Detaching gives the interface back to the caller, so the count of releases stays at 1.
    EXPECT_EQ(type.detachHKI(), interfaceB());
    EXPECT_EQ(g_released.size(), 1u);
    EXPECT_EQ(g_created, 0);
}

TEST_F(HKHooksTest, OwnedTypesReleaseTheirInterfacesToo) {
    install();
    auto* base = int16();
    {
        PointerType pointer(base);
        pointer.getHKI();
        // The base gets B and the pointer type gets A, so the order of the two releases can be
        // told apart.
        base->setHKI(interfaceB());
    }
    ASSERT_EQ(g_released.size(), 2u);
    // The composite's destructor frees its base first; the composite's own
    // interface goes last, with the Type part.
    EXPECT_EQ(g_released[0], interfaceB());
    EXPECT_EQ(g_released[1], interfaceA());
}

} // namespace
