/*
 * Exercises argument objects from both sides of the binding: through script-style constructor,
 * property and method calls, and through the C++ object found behind the same peer. The fixture
 * registers the classes, records how many instances, type interfaces and counted arguments are
 * alive, and compares those numbers after the test, so a reference that is not given back fails
 * the test that took it. A locally defined argument kind with counters makes construction,
 * destruction and virtual calls observable. Local qvArray values stand for the script's references
 * and release them by scope, whereas objects made with new are released through freeReference.
 */
#include "base/argumentdescriptor.h"
#include "bindings/argumentcos.h"
#include "bindings/argumentdescriptorcos.h"
#include "bindings/heskpackage.h"
#include <ondo_vek/base/peerref.h>

#include <hesk/embeddedtypevalues.h>
#include <hesk/hkinterface.h>
#include <ivra/cosclass.h>
#include <ivra/cosinterface.h>
#include <ivra/cospackage.h>
#include <ivra/cosscript.h>
#include <ivra/enumerationvalue.h>
#include <ivra/objectarray.h>
#include <kadtools/numerictype.h>
#include <kadtools/voidtype.h>
#include <libqv/qvarray.h>
#include <tv_services/exception.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using ZMK_CORE::Argument;
using ZMK_CORE::ArgumentCOS;
using ZMK_CORE::ArgumentDescriptor;
using ZMK_CORE::ArgumentDescriptorCOS;

namespace argument_test {

// An argument kind of the tests' own: it counts its lives and the writes of
// its name, and, like every argument kind, replaces its base's peer by one
// of its own class.
class CountingArgument : public Argument {
public:
    // The counters run on for the whole process and are not reset between tests, so tests compare
    // against values they saved earlier.
    static inline int constructed = 0;
    static inline int destroyed = 0;
    static inline int namesSet = 0;

    CountingArgument();
    ~CountingArgument() override { ++destroyed; }
    // Counts before forwarding, so a write is recorded whatever the base then does with the name.
    void setName(char const* name) override {
        ++namesSet;
        Argument::setName(name);
    }
};

class CountingArgumentCOS;

} // namespace argument_test

// Stands at global scope with qualified names, which is why the namespace closes before it and
// reopens after it. The forward declaration above is enough here, because the binding class is
// defined only further down.
ZMK_COS_BOUND_CLASS(argument_test::CountingArgument, argument_test::CountingArgumentCOS);

namespace argument_test {

class CountingArgumentCOS
    : public ZMK_CORE::COSBinding<CountingArgumentCOS, CountingArgument, ArgumentCOS> {
public:
    // Carries no package prefix; scripts reach the class as ZMK.TestCountingArgument.
    static constexpr const char* kClassName = "TestCountingArgument";
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override {
        // Name and IOType are not repeated here: they come from the superclass. The only
        // constructor form is the one without inputs.
        members(builder).superclass().constructor<>();
    }
};

// Defined after the binding class because createPeer needs its complete type. The base constructor
// has already run at this point, so the peer adopted here takes the place of the one the base
// made, leaving one live instance per object.
CountingArgument::CountingArgument() {
    ++constructed;
    adoptCOSI(CountingArgumentCOS::createPeer(this));
}

namespace {

// Lets unique_ptr give a heap-allocated host array back through qvDestroyArray instead of delete.
struct HostValueDeleter {
    void operator()(qvArray* value) const { qvDestroyArray(value); }
};
using HostValue = std::unique_ptr<qvArray, HostValueDeleter>;

std::string text(const qvArray& value) {
    return value.toString();
}

// The placeholder text turns a value of another type into a readable mismatch instead of a null
// dereference.
std::string enumName(const qvArray& value) {
    const ivra::EnumerationValue* enumValue = ivra::getEnumerationValue(&value);
    return enumValue != nullptr ? enumValue->getName() : "<not an enumeration value>";
}

// The identifier and first argument of the diagnostic a statement raises.
struct Raised {
    std::string identifier;
    std::string argument;
};
// A statement that raises nothing yields two empty strings, so comparing the identifier with an
// expected one also fails when no exception came. Exceptions of other types pass through to the
// test framework.
Raised raised(const std::function<void()>& statement) {
    try {
        statement();
    } catch (const tvsvIException& e) {
        return {e.identifier(), e.arguments().empty() ? "" : e.arguments().front().text()};
    }
    return {};
}

// Looks at element 0 only, as the objects in these tests are scalars. Callers keep the script
// object alive while they use the pointer, or take a reference of their own first.
Argument* argumentOf(const qvArray& object) {
    return ArgumentCOS::findBoundObject(ivra::omGetArrayElement(&object, 0));
}

// A script's view of the package: registered as the host registers it; every
// test leaves no instance, no type interface and no counted argument behind.
class ScriptedArgument : public ::testing::Test {
protected:
    // Registration comes before the counts are taken, so whatever it creates belongs to the
    // baseline and is not reported as left over by the first test.
    void SetUp() override {
        ondo_vek_getIVRA_ZMKPackage();
        CountingArgumentCOS::ensureClass(); // the tests' own class is outside the package list
        m_instances = ivra::COSInterface::getLiveInstanceCount();
        m_interfaces = HKInterface::getLiveCount();
        m_counted = CountingArgument::constructed - CountingArgument::destroyed;
    }
    // Runs after the test body has returned, when its local arrays have already released their
    // objects. Objects made with new must have been freed by the body itself.
    void TearDown() override {
        EXPECT_EQ(ivra::COSInterface::getLiveInstanceCount(), m_instances);
        EXPECT_EQ(HKInterface::getLiveCount(), m_interfaces);
        EXPECT_EQ(CountingArgument::constructed - CountingArgument::destroyed, m_counted);
    }
    // Counts relative to the baseline, so a test can expect small absolute numbers such as 1 or 2
    // whatever was alive before it.
    long liveInstances() const { return ivra::COSInterface::getLiveInstanceCount() - m_instances; }

private:
    long m_instances = 0;
    std::size_t m_interfaces = 0;
    int m_counted = 0;
};

TEST_F(ScriptedArgument, PackageRegistersTheArgumentClassesInListOrder) {
    std::vector<std::string> const names = ivra::COSPackage::getClassNames("ZMK");
    auto const argument = std::find(names.begin(), names.end(), "ZMK.Argument");
    auto const descriptor = std::find(names.begin(), names.end(), "ZMK.ArgumentDescriptor");
    // Both searches must succeed before the order is compared: a missing descriptor would be the
    // end iterator, and any found argument would count as standing before it.
    ASSERT_NE(argument, names.end());
    ASSERT_NE(descriptor, names.end());
    EXPECT_LT(argument, descriptor);
    ivra::COSClass* cls = ivra::COSClass::getClass("ZMK.Argument");
    ASSERT_NE(cls, nullptr);
    EXPECT_TRUE(cls->isA(qvHeterogeneousMixinClassName));
    EXPECT_STREQ(cls->getClassInfo()->getDescription(),
                 "class Argument: base class of all VEK arguments.");
    std::vector<std::string> const properties = cls->getPropertyNames(false);
    // Checks presence only, so further properties on the class do not fail the test.
    for (const char* property : {"Name", "Type", "IOType", "Descriptor"}) {
        EXPECT_NE(std::find(properties.begin(), properties.end(), property), properties.end())
            << property;
    }
}

TEST_F(ScriptedArgument, ConstructorWithoutInputsMakesAnUnnamedInput) {
    qvArray const argument = ivra::createObject("ZMK.Argument");
    // The script reads an empty text although the C++ name is a null pointer, as the check on
    // getName below shows.
    EXPECT_EQ(text(ivra::getProperty(argument, "Name")), "");
    EXPECT_EQ(enumName(ivra::getProperty(argument, "IOType")), "ZMK_IO_INPUT");
    EXPECT_TRUE(ivra::getProperty(argument, "Type").isEmpty());
    EXPECT_TRUE(ivra::getProperty(argument, "Descriptor").isEmpty());
    Argument* bound = argumentOf(argument);
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->getName(), nullptr);
    EXPECT_EQ(bound->getCOSI(), ivra::omGetArrayElement(&argument, 0));
}

// The number of inputs picks the constructor form. A kind may be given as number or name: 1 reads
// back as ZMK_IO_OUTPUT, while 7 matches no kind and becomes ZMK_IO_INPUT. With 1025 characters
// the name ends up empty, yet the kind passed beside it still takes effect.
TEST_F(ScriptedArgument, ConstructorsTakeANameAndAKind) {
    struct Case {
        std::vector<qvArray> inputs;
        const char* name;
        const char* io;
    } const cases[] = {
        {{qvArray::string("u1")}, "u1", "ZMK_IO_INPUT"},
        {{qvArray::string("y1"), qvArray::doubleScalar(1)}, "y1", "ZMK_IO_OUTPUT"},
        {{qvArray::string("y2"), qvArray::string("ZMK_IO_INPUT_OUTPUT")},
         "y2",
         "ZMK_IO_INPUT_OUTPUT"},
        {{qvArray::string("z"), qvArray::doubleScalar(7)}, "z", "ZMK_IO_INPUT"},
        {{qvArray::string(std::string(1025, 'n')), qvArray::doubleScalar(1)}, "", "ZMK_IO_OUTPUT"},
    };
    for (const Case& c : cases) {
        qvArray const argument = ivra::createObject("ZMK.Argument", c.inputs);
        EXPECT_EQ(text(ivra::getProperty(argument, "Name")), c.name);
        EXPECT_EQ(enumName(ivra::getProperty(argument, "IOType")), c.io) << c.name;
    }
}

TEST_F(ScriptedArgument, IOTypeOutsideTheEnumerationBecomesInput) {
    qvArray const argument = ivra::createObject("ZMK.Argument", {qvArray::string("u1")});
    struct Case {
        qvArray written;
        const char* read;
    } const cases[] = {
        {qvArray::doubleScalar(2), "ZMK_IO_INPUT_OUTPUT"},
        {qvArray::string("ZMK_IO_OUTPUT"), "ZMK_IO_OUTPUT"},
        {qvArray::doubleScalar(7), "ZMK_IO_INPUT"},
        {qvArray::doubleScalar(-1), "ZMK_IO_INPUT"},
    };
    // The cases run in order on one argument. Writing 7 follows ZMK_IO_OUTPUT, so reading
    // ZMK_IO_INPUT shows that an unknown number really stores the default rather than leaving the
    // previous kind in place.
    for (const Case& c : cases) {
        ivra::setProperty(argument, "IOType", c.written);
        EXPECT_EQ(enumName(ivra::getProperty(argument, "IOType")), c.read);
    }
}

TEST_F(ScriptedArgument, NameIsBounded) {
    qvArray const argument = ivra::createObject("ZMK.Argument");
    ivra::setProperty(argument, "Name", qvArray::string("u7"));
    EXPECT_EQ(text(ivra::getProperty(argument, "Name")), "u7");
    EXPECT_STREQ(argumentOf(argument)->getName(), "u7");
    // The overlong name is neither cut short nor ignored: the earlier "u7" is replaced by an empty
    // name.
    ivra::setProperty(argument, "Name", qvArray::string(std::string(1025, 'x')));
    EXPECT_EQ(text(ivra::getProperty(argument, "Name")), "");
}

TEST_F(ScriptedArgument, TypeTakesOnlyEmbeddedTypes) {
    qvArray const argument = ivra::createObject("ZMK.Argument");
    HostValue type(hesktEmbeddedTypeToKorlan(new EmbeddedTypeSystem::NumericType(true, 16, 4)));
    ivra::setProperty(argument, "Type", *type);
    qvArray const read = ivra::getProperty(argument, "Type");
    EXPECT_TRUE(read.isA("embedded.numerictype"));
    ASSERT_NE(argumentOf(argument)->getType(), nullptr);
    // Compares the types by value, since the argument need not hold the very object built in this
    // test.
    EXPECT_EQ(*argumentOf(argument)->getType(), EmbeddedTypeSystem::NumericType(true, 16, 4));

    for (const qvArray& wrong : {qvArray::doubleScalar(16), qvArray::string("int16"),
                                 ivra::createObject("ZMK.ArgumentDescriptor")}) {
        EXPECT_EQ(raised([&] { ivra::setProperty(argument, "Type", wrong); }).identifier,
                  "Ferrovane:vek:ArgumentTypePropInvalidType");
        // A refused write must leave the earlier type untouched, which is checked after each wrong
        // value.
        EXPECT_EQ(*argumentOf(argument)->getType(), EmbeddedTypeSystem::NumericType(true, 16, 4));
    }
}

TEST_F(ScriptedArgument, TypeWrittenFromAnotherArgumentIsShared) {
    qvArray const first = ivra::createObject("ZMK.Argument", {qvArray::string("a")});
    qvArray const second = ivra::createObject("ZMK.Argument", {qvArray::string("b")});
    HostValue type(hesktEmbeddedTypeToKorlan(new EmbeddedTypeSystem::VoidType()));
    ivra::setProperty(first, "Type", *type);
    // Destroys the host array before the second write, so the type has to survive through the
    // first argument alone.
    type.reset();
    ivra::setProperty(second, "Type", ivra::getProperty(first, "Type"));
    // Compares pointers, not values: an equal copy would not pass.
    EXPECT_EQ(argumentOf(first)->getType(), argumentOf(second)->getType());
}

TEST_F(ScriptedArgument, DescriptorTakesADescriptorObjectOrAnEmptyValue) {
    qvArray const argument = ivra::createObject("ZMK.Argument");
    qvArray const descriptor = ivra::createObject("ZMK.ArgumentDescriptor");
    ivra::setProperty(descriptor, "AlignmentBoundary", qvArray::doubleScalar(16));
    ivra::setProperty(argument, "Descriptor", descriptor);

    qvArray const read = ivra::getProperty(argument, "Descriptor");
    EXPECT_EQ(read.numel(), 1u);
    EXPECT_TRUE(read.isA("ZMK.ArgumentDescriptor"));
    // Reading returns the same descriptor instance that was written, not a copy.
    EXPECT_EQ(ivra::omGetArrayElement(&read, 0), ivra::omGetArrayElement(&descriptor, 0));
    // The boundary of 16 set on the descriptor is what the argument reports as its own alignment.
    EXPECT_EQ(argumentOf(argument)->getArgAlignment(), 16u);

    for (const qvArray& wrong :
         {qvArray::doubleScalar(4), ivra::createObject("ZMK.Argument"), qvArray::string("d")}) {
        EXPECT_EQ(raised([&] { ivra::setProperty(argument, "Descriptor", wrong); }).identifier,
                  "Ferrovane:vek:ArgumentDescriptorPropInvalidType");
        EXPECT_EQ(argumentOf(argument)->getArgAlignment(), 16u);
    }

    // An empty value is the one input without a descriptor that is accepted; it detaches the
    // current one.
    ivra::setProperty(argument, "Descriptor", qvArray());
    EXPECT_TRUE(ivra::getProperty(argument, "Descriptor").isEmpty());
    EXPECT_EQ(argumentOf(argument)->getDescriptor(), nullptr);
}

TEST_F(ScriptedArgument, DescriptorMadeByAScriptLivesAsLongAsItsArgument) {
    qvArray argument = ivra::createObject("ZMK.Argument");
    {
        qvArray const descriptor = ivra::createObject("ZMK.ArgumentDescriptor");
        ivra::setProperty(argument, "Descriptor", descriptor);
    }
    // The script's variable has left its scope, so the two instances are the argument and the
    // descriptor it keeps.
    EXPECT_EQ(liveInstances(), 2) << "the argument holds the script's descriptor";
    ASSERT_NE(argumentOf(argument)->getDescriptor(), nullptr);
    EXPECT_EQ(argumentOf(argument)->getDescriptor()->getAlignmentBoundary(), -1);
    // Dropping the argument releases its descriptor too, bringing the count from 2 to 0.
    argument = qvArray();
    EXPECT_EQ(liveInstances(), 0);
}

TEST_F(ScriptedArgument, ToStringOfAPlainArgumentIsEmptyInBothForms) {
    qvArray const argument = ivra::createObject("ZMK.Argument", {qvArray::string("u1")});
    std::vector<qvArray> const shortForm = ivra::callMethod("toString", {argument});
    ASSERT_EQ(shortForm.size(), 1u);
    EXPECT_EQ(text(shortForm[0]), "");
    // The second input is the logical switch for the long form; the object itself is passed first.
    std::vector<qvArray> const longForm =
        ivra::callMethod("toString", {argument, qvArray::logicalScalar(true)});
    ASSERT_EQ(longForm.size(), 1u);
    EXPECT_EQ(text(longForm[0]), "");
}

TEST_F(ScriptedArgument, ArgumentMadeByCodeIsReachedThroughItsPeer) {
    auto* argument = new Argument("u1", Argument::ZMK_IO_OUTPUT);
    // Uses the peer directly, without wrapping it in a script array, so the reference from new
    // stays the one to release at the end.
    EXPECT_EQ(text(ivra::getProperty(argument->getCOSI(), "Name")), "u1");
    EXPECT_EQ(enumName(ivra::getProperty(argument->getCOSI(), "IOType")), "ZMK_IO_OUTPUT");
    ivra::setProperty(argument->getCOSI(), "Name", qvArray::string("y1"));
    EXPECT_STREQ(argument->getName(), "y1");
    argument->freeReference();
}

TEST_F(ScriptedArgument, PropertyWritesReachTheKindsOverrides) {
    qvArray const argument = ivra::createObject("ZMK.TestCountingArgument");
    // Saved after the object is created, so name writes during construction cannot disturb the
    // expected increase of one.
    int const before = CountingArgument::namesSet;
    ivra::setProperty(argument, "Name", qvArray::string("u1"));
    EXPECT_EQ(CountingArgument::namesSet, before + 1);
    EXPECT_EQ(text(ivra::getProperty(argument, "Name")), "u1");
    EXPECT_EQ(enumName(ivra::getProperty(argument, "IOType")), "ZMK_IO_INPUT")
        << "the root's members are found on the kind";
}

TEST_F(ScriptedArgument, KindMadeByCodeIsDestroyedOnceByItsLastReference) {
    int const constructed = CountingArgument::constructed;
    int const destroyed = CountingArgument::destroyed;
    auto* argument = new CountingArgument();
    EXPECT_EQ(CountingArgument::constructed, constructed + 1);
    EXPECT_EQ(liveInstances(), 1) << "the base's interim peer is gone";
    EXPECT_STREQ(argument->getCOSI()->getClass()->getName(), "ZMK.TestCountingArgument");
    EXPECT_EQ(ArgumentCOS::findBoundObject(argument->getCOSI()), argument);

    // Two references taken and two given back leave the creator's own reference, so nothing may be
    // destroyed yet.
    argument->getReference();
    argument->getReference();
    argument->freeReference();
    argument->freeReference();
    EXPECT_EQ(CountingArgument::destroyed, destroyed);
    {
        // A script holding the object keeps it past its creator's reference.
        HostValue held(ivra::omCreateIVRAScalar(argument->getCOSI()));
        // Gives up the creator's reference while the host array still holds the peer; the object
        // goes only when that array leaves the block.
        argument->freeReference();
        EXPECT_EQ(CountingArgument::destroyed, destroyed);
    }
    EXPECT_EQ(CountingArgument::destroyed, destroyed + 1);
    EXPECT_EQ(CountingArgument::constructed, constructed + 1);
}

TEST_F(ScriptedArgument, KindMadeByAScriptLivesByTheScriptsReferences) {
    int const constructed = CountingArgument::constructed;
    int const destroyed = CountingArgument::destroyed;
    qvArray object = ivra::createObject("ZMK.TestCountingArgument");
    EXPECT_EQ(CountingArgument::constructed, constructed + 1);
    EXPECT_EQ(liveInstances(), 1) << "the object's own first peer is released";
    Argument* argument = argumentOf(object);
    ASSERT_NE(argument, nullptr);
    EXPECT_EQ(argument->getCOSI(), ivra::omGetArrayElement(&object, 0));

    // Code that keeps the object takes a reference, and gives it back.
    argument->getReference();
    // The script's reference ends here, and the one taken just above now keeps the object alone.
    object = qvArray();
    EXPECT_EQ(CountingArgument::destroyed, destroyed);
    argument->freeReference();
    EXPECT_EQ(CountingArgument::destroyed, destroyed + 1);
    EXPECT_EQ(CountingArgument::constructed, constructed + 1);
}

TEST_F(ScriptedArgument, InstanceWithoutConstructorGetsADefaultArgumentOnFirstUse) {
    // Creates the bare instance without running a constructor, so no argument is bound until the
    // first property read makes one. That argument uses this instance as its peer, and the live
    // count stays at 1.
    ivra::COSInterfacePtr instance = ivra::COSClass::getClass("ZMK.Argument")->createInstance();
    EXPECT_EQ(ArgumentCOS::findBoundObject(instance.get()), nullptr);
    EXPECT_EQ(enumName(ivra::getProperty(instance.get(), "IOType")), "ZMK_IO_INPUT");
    Argument* argument = ArgumentCOS::findBoundObject(instance.get());
    ASSERT_NE(argument, nullptr);
    EXPECT_EQ(argument->getCOSI(), instance.get());
    EXPECT_EQ(liveInstances(), 1);
}

TEST_F(ScriptedArgument, CopyOfAScriptsArgumentHasItsOwnPeerAndCreatorReference) {
    qvArray const object = ivra::createObject("ZMK.Argument", {qvArray::string("u1")});
    Argument* copy = argumentOf(object)->getCopy();
    EXPECT_NE(copy->getCOSI(), ivra::omGetArrayElement(&object, 0));
    // The single reference on the new peer belongs to the caller of getCopy, who must free it.
    EXPECT_EQ(copy->getCOSI()->getReferenceCount(), 1);
    EXPECT_STREQ(copy->getName(), "u1");
    copy->freeReference();
}

} // namespace
} // namespace argument_test
