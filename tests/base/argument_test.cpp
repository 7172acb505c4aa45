/*
 * Exercises the argument class through its public interface: name and I/O type, the type and
 * descriptor it holds, the host-value properties for both, copying, checksums and the scripting
 * peer. Arguments and descriptors are counted through their peers, so tests hold them in handles
 * that adopt the creator's reference, while types are handed over as raw pointers and watched
 * through reference counts or a destruction counter. The fixture records the live peers and type
 * interfaces before a test and compares them afterwards, so a missed release fails the test even
 * when its own checks pass. Host values live in a separate owning handle, because they can keep a
 * type alive too.
 */
#include "base/argument.h"

#include "base/argumentdescriptor.h"
#include <ondo_vek/base/peerref.h>

#include <hesk/embeddedtypeclasses.h>
#include <hesk/embeddedtypevalues.h>
#include <hesk/hkinterface.h>
#include <ivra/cosclass.h>
#include <ivra/cosinterface.h>
#include <ivra/objectarray.h>
#include <ivra/typedenumstringtype.h>
#include <kadtools/complextype.h>
#include <kadtools/matrixtype.h>
#include <kadtools/md5checksummodendian.h>
#include <kadtools/numerictype.h>
#include <kadtools/pointertype.h>
#include <kadtools/structtype.h>
#include <kadtools/voidtype.h>
#include <libqv/qvarray.h>
#include <tv_services/exception.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace EmbeddedTypeSystem;
using ZMK_CORE::Argument;
using ZMK_CORE::ArgumentDescriptor;

namespace {

using ArgumentRef = ZMK_CORE::PeerRef<Argument>;
using DescriptorRef = ZMK_CORE::PeerRef<ArgumentDescriptor>;

// Lets unique_ptr free host values with the library's own call. unique_ptr skips its deleter for a
// null pointer, so a handle may be built from a property getter that returned null.
struct HostValueDeleter {
    void operator()(qvArray* value) const { qvDestroyArray(value); }
};
using HostValue = std::unique_ptr<qvArray, HostValueDeleter>;

// Takes the value by copy and moves it into the array that qvCreateArray returns; the handle then
// owns that array and destroys it at the end of the test's scope.
HostValue hostValue(qvArray value) {
    return HostValue(qvCreateArray(std::move(value)));
}

// The identifier of the diagnostic that a statement raises ("" when none).
std::string raisedIdentifier(const std::function<void()>& statement) {
    // Other exception types pass through and fail the test in gtest, so "" always means that the
    // statement ran to its end. The identifier goes into a string because the exception object
    // ends with the handler.
    try {
        statement();
    } catch (const tvsvIException& e) {
        return e.identifier();
    }
    return "";
}

// A void type that counts its destructions.
class CountedVoidType : public VoidType {
public:
    // Keeps a reference to the caller's counter, so the counter must be declared before whatever
    // holds the type and outlive it; otherwise the destructor would write to a dead variable.
    explicit CountedVoidType(int& destroyed) : m_destroyed(destroyed) {}
    ~CountedVoidType() override { ++m_destroyed; }

private:
    int& m_destroyed;
};

// Starts from a fresh zero seed on each call, so two digests differ only through what addCheckSum
// fed in.
MD5CheckSumModEndian::Digest checksumOf(const Argument& argument) {
    MD5CheckSumModEndian md5 = MD5CheckSumModEndian::withZeroSeed();
    argument.addCheckSum(md5);
    return md5.finish();
}

// Every test leaves no scripting instance and no type interface behind.
class ArgumentTest : public ::testing::Test {
protected:
    // The counts are a baseline, not expected to be zero: instances that exist before the test
    // starts must not make it fail.
    void SetUp() override {
        m_instances = ivra::COSInterface::getLiveInstanceCount();
        m_interfaces = HKInterface::getLiveCount();
    }
    // Runs after the test body has returned, so its local handles and host values have already
    // given back their references.
    void TearDown() override {
        EXPECT_EQ(ivra::COSInterface::getLiveInstanceCount(), m_instances);
        EXPECT_EQ(HKInterface::getLiveCount(), m_interfaces);
    }

    // A new argument whose creator's reference the handle holds.
    static ArgumentRef make(const char* name = "u1", Argument::IOType io = Argument::ZMK_IO_INPUT) {
        // adopt takes over the reference that the constructor left with the creator and adds none;
        // the peer's count stays at 1 for a new argument.
        return ArgumentRef::adopt(new Argument(name, io));
    }
    static DescriptorRef makeDescriptor(int boundary, const char* name = nullptr) {
        // The caller gets the creator's reference. Passing a temporary's get() to setDescriptor is
        // fine only because the argument takes its own reference before the temporary ends with
        // the statement.
        DescriptorRef descriptor = DescriptorRef::adopt(new ArgumentDescriptor(name));
        descriptor->setAlignmentBoundary(boundary);
        return descriptor;
    }

private:
    long m_instances = 0;
    std::size_t m_interfaces = 0;
};

TEST_F(ArgumentTest, NewArgumentHasItsIOTypeAndNothingElse) {
    // Output rather than input, since input is the default and would not show whether the
    // constructor used its parameter.
    ArgumentRef argument = make("u1", Argument::ZMK_IO_OUTPUT);
    EXPECT_STREQ(argument->getName(), "u1");
    EXPECT_EQ(argument->getIOType(), Argument::ZMK_IO_OUTPUT);
    EXPECT_EQ(argument->getType(), nullptr);
    EXPECT_EQ(argument->getDescriptor(), nullptr);
    EXPECT_EQ(argument->getArgAlignment(), 0u);
    EXPECT_EQ(argument->getBaseTypeMode(), Argument::ZMK_TYPEMODE_SIZED);
    EXPECT_FALSE(argument->isVekArg());
    EXPECT_EQ(argument->toString(), nullptr);
    EXPECT_EQ(argument->toString(true), nullptr);
    EXPECT_EQ(argument->toFullString(), nullptr);
    std::string script;
    argument->serializeArg(script);
    EXPECT_EQ(script, "");
}

TEST_F(ArgumentTest, DefaultArgumentIsAnUnnamedInput) {
    ArgumentRef argument = ArgumentRef::adopt(new Argument());
    EXPECT_EQ(argument->getName(), nullptr);
    EXPECT_EQ(argument->getIOType(), Argument::ZMK_IO_INPUT);
}

TEST_F(ArgumentTest, PeerIsAnInstanceOfZmkArgumentBoundToTheArgument) {
    ArgumentRef argument = make();
    ivra::COSInterface* peer = argument->getCOSI();
    ASSERT_NE(peer, nullptr);
    EXPECT_STREQ(peer->getClass()->getName(), "ZMK.Argument");
    // The peer stores its bound object as an untyped address, so the comparison is made on void
    // pointers and needs the exact address of the Argument.
    EXPECT_EQ(peer->getBoundObject("ZMK.Argument"), static_cast<void*>(argument.get()));
    EXPECT_EQ(peer->getReferenceCount(), 1);
}

TEST_F(ArgumentTest, NameIsKeptOnlyWithOneTo1024Characters) {
    struct Case {
        std::size_t length;
        // The cases sit on both sides of each limit: 1 and 1024 are kept, 0 and 1025 are not.
        // Starting from the name "old" shows that a refused name clears the previous one instead
        // of leaving it, so getName then gives null.
        bool kept;
    } const cases[] = {{0, false}, {1, true}, {1024, true}, {1025, false}};
    for (const Case& c : cases) {
        ArgumentRef argument = make("old");
        std::string const name(c.length, 'n');
        argument->setName(name.c_str());
        if (c.kept) {
            EXPECT_STREQ(argument->getName(), name.c_str()) << c.length;
        } else {
            EXPECT_EQ(argument->getName(), nullptr) << c.length;
        }
    }
}

TEST_F(ArgumentTest, IOTypeQueriesAndNames) {
    struct Case {
        Argument::IOType io;
        // An input-output argument answers true to all three queries, so isInput does not mean
        // "input only"; isInputOutput tells the two apart.
        bool input, output, inputOutput;
        const char* name;
    } const cases[] = {
        {Argument::ZMK_IO_INPUT, true, false, false, "ZMK_IO_INPUT"},
        {Argument::ZMK_IO_OUTPUT, false, true, false, "ZMK_IO_OUTPUT"},
        {Argument::ZMK_IO_INPUT_OUTPUT, true, true, true, "ZMK_IO_INPUT_OUTPUT"},
    };
    ArgumentRef argument = make();
    // One argument goes through all the cases, so each setIOType must fully replace the previous
    // setting.
    for (const Case& c : cases) {
        argument->setIOType(c.io);
        EXPECT_EQ(argument->isInput(), c.input) << c.name;
        EXPECT_EQ(argument->isOutput(), c.output) << c.name;
        EXPECT_EQ(argument->isInputOutput(), c.inputOutput) << c.name;
        EXPECT_STREQ(argument->getIOTypeAsString(), c.name);
    }
}

TEST_F(ArgumentTest, IOTypeEnumerationIsRegisteredOnceWithItsThreeValues) {
    ivra::COSDataTypePtr const first = Argument::getIOTypeEnum();
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->getName(), "ZmkArgIOTypeEnum");
    // A second call must give the same object as the first, and the repository must find that
    // object by name, not an equal one registered again.
    EXPECT_EQ(Argument::getIOTypeEnum(), first);
    EXPECT_EQ(ivra::COSTypeRepository::getType("ZmkArgIOTypeEnum"), first);
    // The value list and the base type are reached through the enumeration class, hence the
    // downcast; it gives null if another kind of type was registered under the name.
    auto const type = std::dynamic_pointer_cast<ivra::TypedEnumStringType>(first);
    ASSERT_NE(type, nullptr);
    std::vector<ivra::TypedEnumStringType::Value> const expected = {
        {0, "ZMK_IO_INPUT"}, {1, "ZMK_IO_OUTPUT"}, {2, "ZMK_IO_INPUT_OUTPUT"}};
    EXPECT_EQ(type->getValues(), expected);
    EXPECT_STREQ(type->getBaseType()->getName(), "uint32 scalar");
}

TEST_F(ArgumentTest, ClassNames) {
    EXPECT_STREQ(Argument::getKorlanClassName(), "Argument");
    EXPECT_STREQ(Argument::getKorlanPackageClassName(), "ZMK.Argument");
    EXPECT_STREQ(Argument::getFullyQualifiedIvraTypeName(), "ZMK.Argument");
    // Compares the two pointers, not the text: a name rebuilt on each call could match in content
    // and still fail here.
    EXPECT_EQ(Argument::getKorlanPackageClassName(), Argument::getKorlanPackageClassName())
        << "built once and kept";
}

TEST_F(ArgumentTest, TypeIsFreedWithTheArgument) {
    int destroyed = 0;
    {
        ArgumentRef argument = make();
        argument->setType(new CountedVoidType(destroyed));
        ASSERT_NE(argument->getType(), nullptr);
        // The argument holds the sole reference to the new type, which is why the type goes when
        // the block ends.
        EXPECT_EQ(argument->getType()->peekHKI()->getReferenceCount(), 1);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST_F(ArgumentTest, ReplacingTheTypeFreesTheOldOne) {
    int firstDestroyed = 0;
    int secondDestroyed = 0;
    ArgumentRef argument = make();
    argument->setType(new CountedVoidType(firstDestroyed));
    auto* second = new CountedVoidType(secondDestroyed);
    argument->setType(second);
    EXPECT_EQ(firstDestroyed, 1);
    EXPECT_EQ(argument->getType(), second);
    // Here the argument holds the last reference to the type. A setter that released the old type
    // before taking the new one would drop the count from 1 to 0 and destroy the very type it is
    // about to hold. The count must also stay at 1, or the type would outlive its argument.
    argument->setType(second);
    EXPECT_EQ(secondDestroyed, 0) << "setting the held type again changes nothing";
    EXPECT_EQ(second->peekHKI()->getReferenceCount(), 1);
    argument->setType(nullptr);
    EXPECT_EQ(secondDestroyed, 1);
    EXPECT_EQ(argument->getType(), nullptr);
}

TEST_F(ArgumentTest, ArgumentsSharingATypeKeepItUntilTheLastGoes) {
    int destroyed = 0;
    auto* type = new CountedVoidType(destroyed);
    ArgumentRef first = make("a");
    first->setType(type);
    {
        ArgumentRef second = make("b");
        second->setType(type);
        // The count goes 1, 2, back to 1 when the inner block frees the second argument, and to 0
        // at the reset below, which is where the single destruction happens.
        EXPECT_EQ(type->peekHKI()->getReferenceCount(), 2);
    }
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(first->getType(), type);
    first.reset();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(ArgumentTest, TypeOwnedByAnotherTypeReadsAsNullOnceItsOwnerIsGone) {
    ArgumentRef holder = make("p");
    // The pointer type owns this pointee and deletes it whatever references an argument has. After
    // the holder drops the pointer type the local variable dangles, so the test only asks the
    // borrower, which must report null rather than the old address.
    auto* pointee = new NumericType(true, 16, 0);
    holder->setType(new PointerType(pointee));
    ArgumentRef borrower = make("b");
    borrower->setType(pointee);
    EXPECT_EQ(borrower->getType(), pointee);
    holder->setType(nullptr); // the pointer type deletes its pointee
    EXPECT_EQ(borrower->getType(), nullptr);
}

TEST_F(ArgumentTest, BaseTypeFollowsPointersMatricesAndComplexTypes) {
    struct Case {
        // Types are built by a function per case because the argument takes over the type it is
        // given. The result is checked by a predicate since a null, a void type and a numeric type
        // need different tests. For the second case the walk is pointer, complex, int16, and int16
        // is the answer; a pointer without a pointee ends in null, while a pointer to void ends in
        // the void type.
        const char* what;
        std::function<Type*()> make;
        std::function<bool(const Type*)> expected;
    } const cases[] = {
        {"no type", [] { return nullptr; }, [](const Type* t) { return t == nullptr; }},
        {"pointer to complex int16",
         [] { return new PointerType(new ComplexType(new NumericType(true, 16, 0))); },
         [](const Type* t) { return t != nullptr && *t == NumericType(true, 16, 0); }},
        {"pointer to void", [] { return new PointerType(new VoidType()); },
         [](const Type* t) { return t != nullptr && t->isVoid(); }},
        {"matrix of uint8",
         [] {
             return new MatrixType(new NumericType(false, 8, 0), {2, 2});
         },
         [](const Type* t) { return t != nullptr && *t == NumericType(false, 8, 0); }},
        {"untyped pointer", [] { return new PointerType(); },
         [](const Type* t) { return t == nullptr; }},
        {"numeric itself", [] { return new NumericType(true, 32, 0); },
         [](const Type* t) { return t != nullptr && *t == NumericType(true, 32, 0); }},
    };
    for (const Case& c : cases) {
        ArgumentRef argument = make();
        argument->setType(c.make());
        EXPECT_TRUE(c.expected(argument->getBaseType())) << c.what;
    }
}

TEST_F(ArgumentTest, CopyOwnsItsOwnTypeDescriptorAndPeer) {
    ArgumentRef original = make("u1", Argument::ZMK_IO_INPUT_OUTPUT);
    original->setType(new PointerType(new NumericType(true, 16, 0)));
    // The handle is a temporary that ends with this statement, so from here the descriptor lives
    // by the argument's reference alone.
    original->setDescriptor(makeDescriptor(16, "d").get());

    ArgumentRef copy = ArgumentRef::adopt(original->getCopy());
    EXPECT_STREQ(copy->getName(), "u1");
    // Different addresses with equal text: the copy has its own storage for the name and does not
    // depend on the original's.
    EXPECT_NE(copy->getName(), original->getName());
    EXPECT_EQ(copy->getIOType(), Argument::ZMK_IO_INPUT_OUTPUT);
    EXPECT_NE(copy->getCOSI(), original->getCOSI());
    ASSERT_NE(copy->getType(), nullptr);
    EXPECT_NE(copy->getType(), original->getType());
    EXPECT_EQ(*copy->getType(), *original->getType());

    ArgumentDescriptor* copied = copy->getDescriptor();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, original->getDescriptor());
    EXPECT_STREQ(copied->getName(), "d");
    EXPECT_EQ(copied->getAlignmentBoundary(), 16);
    // Writes to the copy's descriptor to prove that it is not shared: the original must still read
    // 16 after the copy changes to 32.
    copied->setAlignmentBoundary(32);
    EXPECT_EQ(original->getDescriptor()->getAlignmentBoundary(), 16);

    // Frees the original first, so a type still shared or owned through it would be gone when the
    // copy's type is compared.
    original.reset();
    EXPECT_EQ(*copy->getType(), PointerType(new NumericType(true, 16, 0)))
        << "the copy's type outlives the original";
}

TEST_F(ArgumentTest, CopyGivesEveryReachableTypeAnInterface) {
    auto* structure = new StructType("S");
    structure->addElement("x", new PointerType(new NumericType(true, 8, 0)));
    structure->addElement("y", new ComplexType(new NumericType(false, 16, 0)));
    // Freshly built types have no interface yet. This check makes the later ones meaningful:
    // getCopy attaches interfaces throughout the original's type as well as the copy's, including
    // the types nested in the structure's elements. A null type counts as attached.
    EXPECT_FALSE(Argument::isNullOrHkiAttached(structure));
    ArgumentRef original = make();
    original->setType(new PointerType(structure));
    ArgumentRef copy = ArgumentRef::adopt(original->getCopy());
    EXPECT_TRUE(Argument::isNullOrHkiAttached(original->getType()));
    EXPECT_TRUE(Argument::isNullOrHkiAttached(copy->getType()));
    EXPECT_TRUE(Argument::isNullOrHkiAttached(nullptr));
}

TEST_F(ArgumentTest, CopyOfAnArgumentWithoutTypeOrDescriptor) {
    ArgumentRef original = make(nullptr, Argument::ZMK_IO_OUTPUT);
    ArgumentRef copy = ArgumentRef::adopt(original->getCopy());
    EXPECT_EQ(copy->getName(), nullptr);
    EXPECT_EQ(copy->getType(), nullptr);
    EXPECT_EQ(copy->getDescriptor(), nullptr);
    EXPECT_EQ(copy->getIOType(), Argument::ZMK_IO_OUTPUT);
}

TEST_F(ArgumentTest, DescriptorIsHeldByOneReference) {
    ArgumentRef argument = make();
    DescriptorRef descriptor = makeDescriptor(8);
    argument->setDescriptor(descriptor.get());
    // One reference is the handle's and one the argument's. Setting the same descriptor again must
    // neither add a third nor release the argument's own.
    EXPECT_EQ(descriptor->getCOSI()->getReferenceCount(), 2);
    argument->setDescriptor(descriptor.get());
    EXPECT_EQ(descriptor->getCOSI()->getReferenceCount(), 2) << "the same descriptor again";
    EXPECT_EQ(argument->getArgAlignment(), 8u);
    argument->setDescriptor(nullptr);
    EXPECT_EQ(descriptor->getCOSI()->getReferenceCount(), 1);
    EXPECT_EQ(argument->getArgAlignment(), 0u);
}

TEST_F(ArgumentTest, UnsetBoundaryReadsAsTheLargestAlignment) {
    ArgumentRef argument = make();
    argument->setDescriptor(makeDescriptor(ArgumentDescriptor::kAlignmentBoundaryNotSet).get());
    // The result is unsigned, so the "not set" marker reads as the largest 32-bit value. That
    // differs from an argument without a descriptor, which reads as 0, so callers can tell the two
    // apart.
    EXPECT_EQ(argument->getArgAlignment(), 0xFFFFFFFFu);
}

TEST_F(ArgumentTest, TypePropertyRoundTripsThroughAHostValue) {
    ArgumentRef argument = make();
    EXPECT_EQ(argument->getTypeProp(), nullptr);
    HostValue value(hesktEmbeddedTypeToKorlan(new NumericType(true, 16, 4)));
    argument->setTypeProp(value.get());
    ASSERT_NE(argument->getType(), nullptr);
    EXPECT_EQ(*argument->getType(), NumericType(true, 16, 4));
    EXPECT_EQ(argument->getType()->peekHKI()->getReferenceCount(), 2)
        << "the argument's and the host value's; the conversion's own is given back";
    HostValue read(argument->getTypeProp());
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(qvIsA(read.get(), "embedded.numerictype"));
    // Compares addresses: the round trip must hand back the very type that the argument holds, not
    // an equal copy. The handle returned by the inner conversion is a temporary that lasts until
    // the whole expression has been evaluated.
    EXPECT_EQ(hesktEmbeddedTypeOf(hesktEmbeddedTypeFromKorlan(read.get()).get()),
              argument->getType());
}

TEST_F(ArgumentTest, TypePropertyIgnoresNullAndRejectsOtherValues) {
    ArgumentRef argument = make();
    argument->setType(new VoidType());
    Type* const held = argument->getType();
    argument->setTypeProp(nullptr);
    EXPECT_EQ(argument->getType(), held);
    HostValue number = hostValue(qvArray::doubleScalar(3));
    HostValue text = hostValue(qvArray::string("int16"));
    // Both values are of the wrong class; after the diagnostic the held type must still be in
    // place, so the setter has to check before it changes anything.
    for (qvArray* value : {number.get(), text.get()}) {
        EXPECT_EQ(raisedIdentifier([&] { argument->setTypeProp(value); }),
                  "Ferrovane:vek:ArgumentTypePropInvalidType");
        EXPECT_EQ(argument->getType(), held);
    }
    // An empty value of the class stands for no type.
    HostValue noType = hostValue(qvArray::objectArray(0, 0, "embedded.type"));
    argument->setTypeProp(noType.get());
    EXPECT_EQ(argument->getType(), nullptr);
}

TEST_F(ArgumentTest, TypeValueWhoseTypeIsGoneIsAnInvalidPropertyValue) {
    ArgumentRef holder = make("p");
    auto* pointee = new NumericType(true, 16, 0);
    holder->setType(new PointerType(pointee));
    // The host value has to be made while the pointee is still alive. It is of the right class,
    // but once the owner deletes the pointee it leads to no type, hence a different identifier
    // from the one for values of a foreign class.
    HostValue value(hesktEmbeddedTypeToKorlan(pointee));
    holder->setType(nullptr); // the pointer type deletes its pointee
    ArgumentRef argument = make();
    EXPECT_EQ(raisedIdentifier([&] { argument->setTypeProp(value.get()); }),
              "Ferrovane:vek:InvalidPropertyValue");
    EXPECT_EQ(argument->getType(), nullptr);
}

TEST_F(ArgumentTest, DescriptorProperty) {
    ArgumentRef argument = make();
    EXPECT_EQ(argument->getDescriptorProp(), nullptr);

    DescriptorRef descriptor = makeDescriptor(4);
    // Wraps the descriptor's peer, not a copy, so the argument ends up with the same descriptor
    // object and reading the property gives back the same peer.
    HostValue object(ivra::omCreateIVRAScalar(descriptor->getCOSI()));
    argument->setDescriptorProp(object.get());
    EXPECT_EQ(argument->getDescriptor(), descriptor.get());

    HostValue read(argument->getDescriptorProp());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(qvGetNumberOfElements(read.get()), 1u);
    EXPECT_EQ(ivra::omGetArrayElement(read.get(), 0), descriptor->getCOSI());

    // An empty value clears the descriptor, whereas a null pointer is rejected with a diagnostic;
    // the type property treats null differently and ignores it.
    HostValue empty = hostValue(qvArray());
    argument->setDescriptorProp(empty.get());
    EXPECT_EQ(argument->getDescriptor(), nullptr);
}

TEST_F(ArgumentTest, DescriptorPropertyRejectsNullAndOtherValues) {
    ArgumentRef argument = make();
    DescriptorRef descriptor = makeDescriptor(4);
    argument->setDescriptor(descriptor.get());
    ArgumentRef other = make("other");
    HostValue number = hostValue(qvArray::doubleScalar(4));
    HostValue notADescriptor(ivra::omCreateIVRAScalar(other->getCOSI()));
    // Has the right class name and one element, but no descriptor was put in that element, so a
    // check of class and size alone would let it through.
    HostValue emptySlot(ivra::omCreateIVRAMatrix(1, 1, "ZMK.ArgumentDescriptor"));
    // The cast gives all four entries the same type; a bare nullptr in the braced list would stop
    // the compiler from deducing the element type.
    for (qvArray* value :
         {static_cast<qvArray*>(nullptr), number.get(), notADescriptor.get(), emptySlot.get()}) {
        EXPECT_EQ(raisedIdentifier([&] { argument->setDescriptorProp(value); }),
                  "Ferrovane:vek:ArgumentDescriptorPropInvalidType");
        EXPECT_EQ(argument->getDescriptor(), descriptor.get());
    }
}

TEST_F(ArgumentTest, ChecksumIgnoresTheBoundaryButNotIOTypeNameOrType) {
    ArgumentRef base = make("u1");
    base->setType(new NumericType(true, 16, 0));
    base->setDescriptor(makeDescriptor(8).get());
    auto const reference = checksumOf(*base);

    // Each variant starts from a new copy and changes one thing, so a differing digest has a
    // single cause. The copy owns its descriptor, so changing the boundary here leaves the base as
    // it was.
    ArgumentRef otherBoundary = ArgumentRef::adopt(base->getCopy());
    otherBoundary->getDescriptor()->setAlignmentBoundary(64);
    EXPECT_EQ(checksumOf(*otherBoundary), reference);

    ArgumentRef otherIO = ArgumentRef::adopt(base->getCopy());
    otherIO->setIOType(Argument::ZMK_IO_OUTPUT);
    EXPECT_NE(checksumOf(*otherIO), reference);

    ArgumentRef otherName = ArgumentRef::adopt(base->getCopy());
    otherName->setName("u2");
    EXPECT_NE(checksumOf(*otherName), reference);

    ArgumentRef otherType = ArgumentRef::adopt(base->getCopy());
    otherType->setType(new NumericType(true, 32, 0));
    EXPECT_NE(checksumOf(*otherType), reference);

    // Whether a descriptor is present counts even though its boundary does not.
    ArgumentRef noDescriptor = ArgumentRef::adopt(base->getCopy());
    noDescriptor->setDescriptor(nullptr);
    EXPECT_NE(checksumOf(*noDescriptor), reference);
}

TEST_F(ArgumentTest, ChecksumOfAnUnnamedArgumentIsItsIOType) {
    ArgumentRef argument = make(nullptr, Argument::ZMK_IO_OUTPUT);
    MD5CheckSumModEndian expected = MD5CheckSumModEndian::withZeroSeed();
    // 1 is the value of ZMK_IO_OUTPUT. The equal digests show that a missing name, type and
    // descriptor add nothing, not even a placeholder.
    expected.addInt32(1);
    EXPECT_EQ(checksumOf(*argument), expected.finish());
}

TEST_F(ArgumentTest, LastReleaseDestroysTheArgumentWithItsPeer) {
    int typeDestroyed = 0;
    // Held by a raw pointer so that the references can be counted by hand: 1 from the creator, 2
    // after getReference, then 1 and 0. The type's counter stands in for the argument's
    // destruction, since the argument itself must not be touched after the last release.
    auto* argument = new Argument("u1", Argument::ZMK_IO_INPUT);
    argument->setType(new CountedVoidType(typeDestroyed));
    argument->getReference();
    argument->freeReference();
    EXPECT_EQ(typeDestroyed, 0);
    argument->freeReference(); // the creator's
    EXPECT_EQ(typeDestroyed, 1);
}

TEST_F(ArgumentTest, SetCOSIMovesTheArgumentToAnotherInstance) {
    ArgumentRef argument = make();
    ivra::COSInterface* first = argument->getCOSI();
    ivra::COSInterfacePtr other = ivra::COSClass::getClass("ZMK.Argument")->createInstance();
    // Binds the second peer to the argument before the move, so that it already leads to the
    // argument when setCOSI makes it the argument's peer.
    other->setBoundObject(other->getClass()->getTypeId(), argument.get());
    argument->setCOSI(first);
    EXPECT_EQ(argument->getCOSI(), first) << "the same peer again changes nothing";
    // The argument now lives by `other`'s references: hand the handle's
    // creator reference back by moving to the new peer.
    Argument* const raw = argument.release();
    // Taken while both peers are alive, so a drop of exactly one means that the move released the
    // first peer and kept the second.
    long const liveBefore = ivra::COSInterface::getLiveInstanceCount();
    raw->setCOSI(other.get());
    EXPECT_EQ(raw->getCOSI(), other.get());
    EXPECT_EQ(ivra::COSInterface::getLiveInstanceCount(), liveBefore - 1)
        << "the first peer is released";
    EXPECT_EQ(other->getBoundObject("ZMK.Argument"), static_cast<void*>(raw));
}

} // namespace
