/*
 * These tests drive the bound widget classes through the host's object API and check what a script
 * sees and what the C++ side holds. The widget tests create objects by class name, then read,
 * write and call members, comparing the results with the bound C++ object where needed. The
 * lifetime tests count references, live instances and destroyed objects around each way of making,
 * sharing and dropping an object. Destruction counters run on for the whole process, so tests
 * compare differences from a value taken at their start. Sprocket and Loose exist only for the
 * late registration and wrong hierarchy cases.
 */
#include "testwidget.h"

#include <ivra/coserrors.h>
#include <ivra/enumerationvalue.h>
#include <ivra/objectarray.h>

namespace widget_test {

// A class that nothing registers before its first object needs a peer.
class Sprocket : public Gadget {
public:
    // Defined after SprocketCOS, because the body calls SprocketCOS::createPeer and needs that
    // class complete.
    Sprocket();
};

// The third template argument names the binding of the superclass, which is why superclass() below
// needs no name. Sprocket declares no properties of its own and reads Power through Gadget.
class SprocketCOS : public ZMK_CORE::COSBinding<SprocketCOS, Sprocket, GadgetCOS> {
public:
    // The name is given without its package; the class is registered and looked up as
    // "ZMK.TestSprocket".
    static constexpr const char* kClassName = "TestSprocket";
    static constexpr const char* kDescription = "";
    void defineMembers(ivra::COSClassBuilder& builder) override {
        members(builder).superclass().constructor<>();
    }
};

// The Gadget part is built first and brings its own peer, so adopting a new one here leaves the
// object with a peer of its most derived class. The 9 is the power that the registration test
// reads back.
inline Sprocket::Sprocket() : Gadget(9) {
    m_peer.adopt(SprocketCOS::createPeer(this));
}

// A class of another hierarchy that names "ZMK.TestWidget" as its superclass
// by mistake: its objects are no widgets.
struct Loose {
    // A value other than zero, so that reading it back shows the right object was found.
    int weight = 3;
};

class LooseCOS : public ZMK_CORE::COSBinding<LooseCOS, Loose> {
public:
    static constexpr const char* kClassName = "TestLoose";
    static constexpr const char* kDescription = "";
    void defineMembers(ivra::COSClassBuilder& builder) override {
        // No base binding stands in the template arguments, so this string is the only tie to the
        // widget class. The class system sees a subclass of it while the C++ type is unrelated.
        members(builder).superclass("ZMK.TestWidget");
    }
};

} // namespace widget_test

namespace {

using widget_test::BindingTest;
using widget_test::Gadget;
using widget_test::GadgetCOS;
using widget_test::raised;
using widget_test::Widget;
using widget_test::WidgetCOS;

std::string text(const qvArray& value) {
    return value.toString();
}
// Reads the first element only, so it suits scalar results.
double number(const qvArray& value) {
    return value.numberAt(0);
}
// Answers a readable placeholder for an array that holds no enumeration value, so a failed
// comparison prints what went wrong and no null pointer is followed.
std::string enumName(const qvArray& value) {
    const ivra::EnumerationValue* enumValue = ivra::getEnumerationValue(&value);
    return enumValue != nullptr ? enumValue->getName() : "<not an enumeration value>";
}
// Gives the C++ object behind the first element. The pointer is borrowed: it adds no reference and
// is valid only while some array or peer reference keeps the object.
Widget* widgetOf(const qvArray& object) {
    return WidgetCOS::findBoundObject(ivra::omGetArrayElement(&object, 0));
}

class ScriptedWidget : public BindingTest {};

TEST_F(ScriptedWidget, ConstructorsAreChosenByTheNumberOfInputs) {
    qvArray const plain = ivra::createObject("ZMK.TestWidget");
    EXPECT_EQ(text(ivra::getProperty(plain, "Name")), "");
    EXPECT_EQ(enumName(ivra::getProperty(plain, "Shape")), "SHAPE_ROUND");

    qvArray const named = ivra::createObject("ZMK.TestWidget", {qvArray::string("knob")});
    EXPECT_EQ(text(ivra::getProperty(named, "Name")), "knob");

    // Two inputs select the constructor with name and shape; the number 5 is converted to the
    // enumeration value SHAPE_STAR.
    qvArray const star =
        ivra::createObject("ZMK.TestWidget", {qvArray::string("star"), qvArray::doubleScalar(5)});
    EXPECT_EQ(enumName(ivra::getProperty(star, "Shape")), "SHAPE_STAR");

    // An enumeration input that is no value of its type becomes value 0.
    qvArray const odd =
        ivra::createObject("ZMK.TestWidget", {qvArray::string("odd"), qvArray::doubleScalar(3)});
    EXPECT_EQ(enumName(ivra::getProperty(odd, "Shape")), "SHAPE_ROUND");
}

TEST_F(ScriptedWidget, PropertiesConvertEachValueKind) {
    qvArray const widget = ivra::createObject("ZMK.TestWidget");
    // The expected value may differ from the written one, because it is read back in the
    // property's own type: 41.6 is rounded to the int32 42, not cut to 41, "xyz" keeps its first
    // character, and a cell row returns as a column.
    struct Case {
        const char* property;
        qvArray written;
        qvArray expected;
    } const cases[] = {
        {"Name", qvArray::string("dial"), qvArray::string("dial")},
        {"Count", qvArray::doubleScalar(41.6), qvArray::int32Scalar(42)},
        {"Enabled", qvArray::doubleScalar(3), qvArray::logicalScalar(true)},
        {"Scale", qvArray::doubleScalar(0.5), qvArray::doubleScalar(0.5)},
        {"Mark", qvArray::string("xyz"), qvArray::string("x")},
        {"Mark", qvArray::string(""), qvArray::string("")},
        {"Labels", qvArray::cellRow({qvArray::string("a"), qvArray::string("b")}),
         qvArray::cellColumn({qvArray::string("a"), qvArray::string("b")})},
        {"Data", qvArray::doubleRow({1, 2, 3}), qvArray::doubleRow({1, 2, 3})},
    };
    // One widget serves all rows, so the empty text written to Mark must clear the "x" left by the
    // row before it.
    for (const Case& c : cases) {
        ivra::setProperty(widget, c.property, c.written);
        EXPECT_TRUE(ivra::getProperty(widget, c.property).isIdentical(c.expected)) << c.property;
    }
}

TEST_F(ScriptedWidget, EnumerationPropertiesTakeNumbersNamesAndValues) {
    qvArray const widget = ivra::createObject("ZMK.TestWidget");
    ivra::setProperty(widget, "Shape", qvArray::string("SHAPE_SQUARE"));
    EXPECT_EQ(enumName(ivra::getProperty(widget, "Shape")), "SHAPE_SQUARE");
    ivra::setProperty(widget, "Shape", qvArray::doubleScalar(5));
    qvArray const star = ivra::getProperty(widget, "Shape");
    EXPECT_EQ(enumName(star), "SHAPE_STAR");
    ivra::setProperty(widget, "Shape", qvArray::doubleScalar(2)); // not a value: 0
    // Reads the C++ object directly, which shows that the fallback value was stored and not merely
    // produced when the property is read.
    EXPECT_EQ(widgetOf(widget)->getShape(), Widget::SHAPE_ROUND);
    // Writes back the value object read earlier. The shape is SHAPE_ROUND at this point, so the
    // write has to change it for the next check to hold.
    ivra::setProperty(widget, "Shape", star);
    EXPECT_EQ(widgetOf(widget)->getShape(), Widget::SHAPE_STAR);
}

TEST_F(ScriptedWidget, ConversionFailuresBecomeInvalidPropertyValue) {
    qvArray const widget = ivra::createObject("ZMK.TestWidget", {qvArray::string("kept")});
    // Each row pairs a property with a value that its type cannot take, such as text for a count
    // or an unknown name for an enumeration.
    struct Case {
        const char* property;
        qvArray written;
    } const cases[] = {
        {"Name", qvArray::doubleScalar(1)},       {"Count", qvArray::string("many")},
        {"Shape", qvArray::string("SHAPE_OVAL")}, {"Labels", qvArray::doubleScalar(7)},
        {"Enabled", qvArray::cell(1, 1)},
    };
    for (const Case& c : cases) {
        widget_test::Raised const failure =
            raised([&] { ivra::setProperty(widget, c.property, c.written); });
        EXPECT_EQ(failure.identifier, "Ferrovane:vek:InvalidPropertyValue") << c.property;
        EXPECT_FALSE(failure.argument.empty()) << "carries the conversion's message";
    }
    // The first row tried to write a number to Name; the failed conversion must leave the old text
    // in place.
    EXPECT_EQ(text(ivra::getProperty(widget, "Name")), "kept");
}

TEST_F(ScriptedWidget, TheDataModelsDiagnosticsPassThroughUnchanged) {
    qvArray const widget = ivra::createObject("ZMK.TestWidget", {qvArray::string("kept")});
    // The converted text is freed although the mutator throws (the sanitizer
    // build checks the leak).
    EXPECT_EQ(raised([&] { ivra::setProperty(widget, "Name", qvArray::string("bad")); }).identifier,
              "Ferrovane:vek:TestBadName");
    EXPECT_EQ(text(ivra::getProperty(widget, "Name")), "kept");
}

TEST_F(ScriptedWidget, ReadOnlyAndHiddenProperties) {
    qvArray const widget = ivra::createObject("ZMK.TestWidget");
    // Read-only applies to property writes; the method attach still changes the partner.
    EXPECT_EQ(raised([&] { ivra::setProperty(widget, "Partner", qvArray()); }).identifier,
              ivra::errors::ReadOnlyProperty);
    const ivra::COSClass* cls = ivra::COSClass::getClass("ZMK.TestWidget");
    // The argument false leaves hidden properties out of the list. Scale is hidden in this sense
    // only: other tests read and write it by name.
    std::vector<std::string> const visible = cls->getPropertyNames(false);
    EXPECT_EQ(std::count(visible.begin(), visible.end(), "Scale"), 0);
    EXPECT_EQ(cls->findProperty("Data")->getAttributeWord(), 0x800000u);
    EXPECT_EQ(raised([&] { ivra::getProperty(widget, "Colour"); }).identifier,
              ivra::errors::UnknownProperty);
}

TEST_F(ScriptedWidget, OverloadsAreChosenByTheirInputs) {
    qvArray const widget = ivra::createObject("ZMK.TestWidget", {qvArray::string("w")});
    EXPECT_EQ(text(ivra::callMethod("describe", {widget})[0]), "widget w");
    EXPECT_EQ(text(ivra::callMethod("describe", {widget, qvArray::logicalScalar(true)})[0]),
              "WIDGET w");
    // The expected 9 is 2 times 1.5 times 3, so the property and both inputs must all reach the
    // method.
    ivra::setProperty(widget, "Scale", qvArray::doubleScalar(2));
    EXPECT_EQ(number(ivra::callMethod(
                  "scaled", {widget, qvArray::doubleScalar(1.5), qvArray::doubleScalar(3)})[0]),
              9);
}

TEST_F(ScriptedWidget, WrongCallsRaiseDiagnosticsInsteadOfReadingPastTheInputs) {
    qvArray const widget = ivra::createObject("ZMK.TestWidget");
    // The inputs include the object itself, so the first row passes only one of the two numbers.
    // The class knows polish but has nothing to run for it, while explode is no known name, hence
    // two different identifiers.
    struct Case {
        const char* method;
        std::vector<qvArray> inputs;
        const char* identifier;
    } const cases[] = {
        {"scaled", {widget, qvArray::doubleScalar(1)}, ivra::errors::WrongNumberOfInputs},
        {"scaled",
         {widget, qvArray::string("x"), qvArray::doubleScalar(1)},
         ivra::errors::WrongInputClass},
        {"describe", {widget, qvArray::string("loud")}, ivra::errors::WrongInputClass},
        {"attach", {widget, qvArray::doubleScalar(1)}, ivra::errors::WrongInputClass},
        {"polish", {widget}, ivra::errors::NoImplementation},
        {"explode", {widget}, ivra::errors::UnknownMethod},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(raised([&] { ivra::callMethod(c.method, c.inputs); }).identifier, c.identifier)
            << c.method;
    }
    // The invoker refuses a direct call with too few inputs on its own.
    ivra::COSMethodInfo* scaled =
        ivra::COSClass::getClass("ZMK.TestWidget")->findMethods("scaled").front();
    int nlhs = 1;
    qvArray* outputs[1] = {nullptr};
    // The array has room for the object alone, so an invoker that read its inputs before checking
    // their number would run past its end.
    qvArray* inputs[1] = {const_cast<qvArray*>(&widget)};
    EXPECT_EQ(raised([&] { scaled->invoke(nlhs, outputs, 1, inputs); }).identifier,
              ivra::errors::WrongNumberOfInputs);
}

TEST_F(ScriptedWidget, AMethodOnNoObjectIsRejected) {
    // The 0 by 0 array still carries the class name, which is enough to find the method, but it
    // has no element to call it on.
    std::unique_ptr<qvArray, void (*)(qvArray*)> const empty(
        ivra::omCreateIVRAMatrix(0, 0, "ZMK.TestWidget"), qvDestroyArray);
    EXPECT_EQ(raised([&] { ivra::callMethod("describe", {*empty}); }).identifier,
              ivra::errors::InvalidSelf);
}

TEST_F(ScriptedWidget, BoundObjectInputsAndResults) {
    qvArray const widget = ivra::createObject("ZMK.TestWidget", {qvArray::string("a")});
    {
        // The inner block drops the script's own array of the partner, leaving the reference that
        // attach took as the one that keeps it.
        qvArray const partner = ivra::createObject("ZMK.TestWidget", {qvArray::string("b")});
        ivra::callMethod("attach", {widget, partner});
    } // the widget's reference keeps the partner alive
    qvArray const partner = ivra::getProperty(widget, "Partner");
    EXPECT_EQ(text(ivra::getProperty(partner, "Name")), "b");
    // The property must return the partner's existing peer, not a second one made for the read.
    EXPECT_EQ(ivra::omGetArrayElement(&partner, 0), widgetOf(widget)->getPartner()->getCOSI());

    // An empty array reaches the method as no object.
    std::unique_ptr<qvArray, void (*)(qvArray*)> const none(
        ivra::omCreateIVRAMatrix(0, 0, "ZMK.TestWidget"), qvDestroyArray);
    ivra::callMethod("attach", {widget, *none});
    EXPECT_EQ(widgetOf(widget)->getPartner(), nullptr);
    // A null partner reads as an empty array that keeps its class, so a script can still test its
    // type.
    qvArray const noPartner = ivra::getProperty(widget, "Partner");
    EXPECT_TRUE(noPartner.isEmpty());
    EXPECT_TRUE(noPartner.isA("ZMK.TestWidget"));
}

TEST_F(ScriptedWidget, ANewObjectResultIsHeldByTheResultAlone) {
    qvArray const widget = ivra::createObject("ZMK.TestWidget", {qvArray::string("orig")});
    // Taken after the original exists, so the count rises by exactly the copy.
    int const before = Widget::alive();
    {
        qvArray const copy = ivra::callMethod("copy", {widget})[0];
        EXPECT_EQ(Widget::alive(), before + 1);
        EXPECT_EQ(text(ivra::getProperty(copy, "Name")), "orig");
        // The method hands over its new object without keeping a reference. A count of 2 here
        // would mean that the copy outlives the block and the last check fails.
        EXPECT_EQ(ivra::omGetArrayElement(&copy, 0)->getReferenceCount(), 1);
    }
    EXPECT_EQ(Widget::alive(), before);
}

TEST_F(ScriptedWidget, StaticMethodsConvertEveryInput) {
    // No object is passed: the class name selects the method, and the same input accepts the
    // number 5 or a name.
    EXPECT_EQ(
        text(ivra::callStaticMethod("ZMK.TestWidget", "shapeName", {qvArray::doubleScalar(5)})[0]),
        "SHAPE_STAR");
    EXPECT_EQ(text(ivra::callStaticMethod("ZMK.TestWidget", "shapeName",
                                          {qvArray::string("SHAPE_SQUARE")})[0]),
              "SHAPE_SQUARE");
}

TEST_F(ScriptedWidget, SubclassesReachInheritedMembersThroughTheBaseLookup) {
    // The second input is the failure mode that the throwing constructor test sets; 0 builds a
    // gadget normally.
    qvArray const gadget =
        ivra::createObject("ZMK.TestGadget", {qvArray::doubleScalar(7), qvArray::doubleScalar(0)});
    ivra::setProperty(gadget, "Name", qvArray::string("zapper"));
    EXPECT_EQ(text(ivra::getProperty(gadget, "Name")), "zapper");
    EXPECT_EQ(number(ivra::getProperty(gadget, "Power")), 7);
    // Virtual accessors answer the most derived override.
    EXPECT_EQ(text(ivra::callMethod("describe", {gadget, qvArray::logicalScalar(false)})[0]),
              "gadget 7");
    ivra::COSInterface* instance = ivra::omGetArrayElement(&gadget, 0);
    // Both bindings must find the same object. The cast converts the gadget pointer to its Widget
    // part, so the comparison holds wherever that part lies inside the object.
    EXPECT_EQ(WidgetCOS::findOrCreateBoundObject(instance),
              static_cast<Widget*>(GadgetCOS::findOrCreateBoundObject(instance)));
    EXPECT_TRUE(gadget.isA("ZMK.TestWidget"));
    EXPECT_TRUE(gadget.isA(qvHeterogeneousMixinClassName));
}

class Lifetime : public BindingTest {};

TEST_F(Lifetime, AnObjectMadeByCodeLivesAsLongAsItsPeerIsReferenced) {
    int const destroyed = Widget::destroyed;
    auto* widget = new Widget("made by code");
    ivra::COSInterface* peer = widget->getCOSI();
    ASSERT_NE(peer, nullptr);
    EXPECT_STREQ(peer->getClass()->getName(), "ZMK.TestWidget");
    // The single reference belongs to the creator; getCOSI adds none.
    EXPECT_EQ(peer->getReferenceCount(), 1);
    EXPECT_EQ(WidgetCOS::findOrCreateBoundObject(peer), widget);

    // The count goes from 1 to 2 and back to 1, so the object must survive this pair.
    widget->getReference();
    widget->freeReference();
    EXPECT_EQ(Widget::destroyed, destroyed);
    widget->freeReference(); // the creator's reference
    EXPECT_EQ(Widget::destroyed, destroyed + 1);
}

TEST_F(Lifetime, AnObjectMadeByAScriptLivesOnTheScriptsReferencesOnly) {
    int const destroyed = Widget::destroyed;
    long const instances = ivra::COSInterface::getLiveInstanceCount();
    {
        qvArray const widget = ivra::createObject("ZMK.TestWidget", {qvArray::string("s")});
        // The peer that the object's own constructor made is gone.
        EXPECT_EQ(ivra::COSInterface::getLiveInstanceCount(), instances + 1);
        ivra::COSInterface* instance = ivra::omGetArrayElement(&widget, 0);
        EXPECT_EQ(widgetOf(widget)->getCOSI(), instance);
        // The array holds the only reference. If the object counted a reference to its own peer,
        // the two would keep each other alive and the destruction check after the block would
        // fail.
        EXPECT_EQ(instance->getReferenceCount(), 1);
    }
    EXPECT_EQ(Widget::destroyed, destroyed + 1);
}

TEST_F(Lifetime, ADerivedObjectKeepsOnlyThePeerOfItsOwnClass) {
    long const instances = ivra::COSInterface::getLiveInstanceCount();
    // PeerRef::adopt takes over the creator's reference without adding one, so the object goes
    // when gadget leaves scope.
    ZMK_CORE::PeerRef<Gadget> gadget = ZMK_CORE::PeerRef<Gadget>::adopt(new Gadget(3));
    // The Widget constructor runs first and makes a peer of its own class. A rise of just one
    // instance shows that this peer was released when the gadget's replaced it.
    EXPECT_EQ(ivra::COSInterface::getLiveInstanceCount(), instances + 1);
    EXPECT_STREQ(gadget->getCOSI()->getClass()->getName(), "ZMK.TestGadget");
    EXPECT_EQ(WidgetCOS::findOrCreateBoundObject(gadget->getCOSI()), gadget.get());
}

TEST_F(Lifetime, APeerMadeBeforeItsClassIsRegisteredRegistersTheClass) {
    // A registered class stays for the life of the process, so only the first run can observe the
    // registration.
    if (ivra::COSClass::getClass("ZMK.TestSprocket") != nullptr) {
        GTEST_SKIP() << "registered by an earlier repetition in this process";
    }
    auto sprocket = ZMK_CORE::PeerRef<widget_test::Sprocket>::adopt(new widget_test::Sprocket());
    const ivra::COSClass* cls = ivra::COSClass::getClass("ZMK.TestSprocket");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(sprocket->getCOSI()->getClass(), cls);
    EXPECT_TRUE(cls->isA("ZMK.TestWidget"));
    // The 9 passed by Sprocket's constructor comes back through a property declared for Gadget,
    // which shows that the late class is linked to its superclass.
    EXPECT_EQ(number(ivra::getProperty(sprocket->getCOSI(), "Power")), 9);
}

TEST_F(Lifetime, APeerCanBeAnInstanceOfAScriptSubclass) {
    ivra::ScriptClassDefinition definition;
    definition.name = "TestScript.MyWidget";
    definition.superclasses = {"ZMK.TestWidget"};
    // The script's method receives the object as its first input and reads a property inherited
    // from the bound class.
    definition.methods = {{"do_match", [](const std::vector<qvArray>& inputs, int) {
                               return std::vector<qvArray>{ivra::getProperty(inputs[0], "Name")};
                           }}};
    ivra::defineScriptClass(definition);
    {
        auto widget = ZMK_CORE::PeerRef<Widget>::adopt(new Widget("mine"));
        // Replaces the peer made by the Widget constructor with an instance of the script class;
        // adoptCOSI takes over the reference that createPeerAs returns.
        widget->adoptCOSI(WidgetCOS::createPeerAs(widget.get(), "TestScript.MyWidget"));
        ivra::COSInterface* peer = widget->getCOSI();
        EXPECT_STREQ(peer->getClass()->getName(), "TestScript.MyWidget");
        EXPECT_EQ(WidgetCOS::findBoundObject(peer), widget.get());
        qvArray const object = *std::unique_ptr<qvArray, void (*)(qvArray*)>(
            ivra::omCreateIVRAScalar(peer), qvDestroyArray);
        EXPECT_EQ(text(ivra::callMethod("do_match", {object})[0]), "mine");
        EXPECT_EQ(raised([&] { WidgetCOS::createPeerAs(widget.get(), "handle"); }).identifier,
                  ivra::errors::UnknownClass)
            << "not a subclass of the binding's class";
    }
    // Comes after the block, so the widget, its peer and the array are gone before their class is
    // removed.
    ivra::removeScriptClass("TestScript.MyWidget");
}

TEST_F(Lifetime, AnObjectOfAnotherHierarchyIsRefusedNotMisread) {
    auto peer =
        ivra::COSInterfacePtr::adopt(widget_test::LooseCOS::createPeer(new widget_test::Loose()));
    // The object's own binding finds it, so the refusal below is due to the type asked for and not
    // to a missing object.
    EXPECT_EQ(widget_test::LooseCOS::findBoundObject(peer.get())->weight, 3);
    // By class name alone this object would pass as a widget, since its class names ZMK.TestWidget
    // as superclass. The lookup has to compare the bound type before it returns a Widget pointer.
    EXPECT_EQ(raised([&] { WidgetCOS::findBoundObject(peer.get()); }).identifier,
              ivra::errors::WrongClass);
}

TEST_F(Lifetime, ObjectArraysKeepTheirReferences) {
    int const destroyed = Widget::destroyed;
    auto* widget = new Widget("held");
    // The array takes its own reference, so the creator can release its reference next and the
    // object remains until the array is destroyed.
    qvArray* array = ivra::omCreateIVRAScalar(widget->getCOSI());
    widget->freeReference();
    EXPECT_EQ(Widget::destroyed, destroyed);
    EXPECT_EQ(text(ivra::getProperty(*array, "Name")), "held");
    qvDestroyArray(array);
    EXPECT_EQ(Widget::destroyed, destroyed + 1);
}

TEST_F(Lifetime, AConstructorThatThrowsHalfWayLeavesNothing) {
    // The fixture checks that neither instances nor objects are left.
    for (Gadget::Failure failure : {Gadget::FAIL_EARLY, Gadget::FAIL_LATE}) {
        int const destroyed = Widget::destroyed;
        EXPECT_THROW(new Gadget(1, failure), std::runtime_error);
        // When the Gadget constructor throws, C++ destroys the finished Widget part, which counts
        // once. Cleaning up the peer must not destroy the object a second time.
        EXPECT_EQ(Widget::destroyed, destroyed + 1) << "destroyed exactly once";
        // The same failure by way of the host: the exception has to arrive with its type
        // unchanged, and the second attempt adds one more destroyed object.
        EXPECT_THROW(ivra::createObject("ZMK.TestGadget",
                                        {qvArray::doubleScalar(1), qvArray::doubleScalar(failure)}),
                     std::runtime_error);
        EXPECT_EQ(Widget::destroyed, destroyed + 2);
    }
}

TEST_F(Lifetime, AnInstanceWithoutObjectGetsOneFromTheConstructorWithoutInputs) {
    ivra::COSClass* cls = GadgetCOS::ensureClass();
    ivra::COSInterfacePtr instance = cls->createInstance();
    qvArray* array = ivra::omCreateIVRAScalar(instance.get());
    // The array now holds the remaining reference to an instance that has no C++ object yet.
    instance.reset();
    // Reading the property needs an object, so the constructor without inputs makes one, with
    // power 0.
    EXPECT_EQ(number(ivra::getProperty(*array, "Power")), 0);
    Gadget* made = GadgetCOS::findBoundObject(ivra::omGetArrayElement(array, 0));
    ASSERT_NE(made, nullptr);

    // A constructor run again keeps the object and ignores its inputs.
    ivra::COSMethodInfo* withInputs = nullptr;
    for (ivra::COSMethodInfo* constructor : cls->findConstructors()) {
        // Picks the constructor by its number of inputs, so the test does not depend on the order
        // of declaration.
        if (constructor->getSignature()->getInputs().size() == 2) {
            withInputs = constructor;
        }
    }
    ASSERT_NE(withInputs, nullptr);
    qvArray seven = qvArray::doubleScalar(7);
    qvArray zero = qvArray::doubleScalar(0);
    qvArray* inputs[2] = {&seven, &zero};
    // The output slot already holds the array: the constructor works on the instance passed in and
    // does not create another.
    qvArray* outputs[1] = {array};
    int nlhs = 0;
    withInputs->invoke(nlhs, outputs, 2, inputs);
    // The invoker sets the output count through its argument, from 0 to 1.
    EXPECT_EQ(nlhs, 1);
    EXPECT_EQ(GadgetCOS::findBoundObject(ivra::omGetArrayElement(array, 0)), made);
    // Still 0 and not the 7 passed in, so the inputs were ignored.
    EXPECT_EQ(made->getPower(), 0);
    qvDestroyArray(array);
}

TEST_F(Lifetime, TextReadsGiveANewHostStringEachTime) {
    qvArray const widget = ivra::createObject("ZMK.TestWidget", {qvArray::string("w")});
    qvArray first = ivra::getProperty(widget, "Name");
    qvArray const second = ivra::getProperty(widget, "Name");
    EXPECT_FALSE(first.sharesDataWith(second));
    // Overwrites the first character in place. If the reads shared storage with each other or with
    // the widget, the name read next would be "x".
    first.setNumberAt(0, 'x');
    EXPECT_EQ(text(ivra::getProperty(widget, "Name")), "w");
}

TEST(PeerRefs, ResetTakesTheNewReferenceBeforeReleasingTheOld) {
    int const destroyed = Widget::destroyed;
    {
        auto held = ZMK_CORE::PeerRef<Widget>::adopt(new Widget("only"));
        // Releasing first would take the count from 1 to 0 and destroy the object before the new
        // reference could be taken.
        held.reset(held.get()); // the only reference: must survive
        EXPECT_EQ(Widget::destroyed, destroyed);
        // Unlike adopt, construction from a pointer adds a reference, so the count is 2.
        ZMK_CORE::PeerRef<Widget> other(held.get());
        EXPECT_EQ(held->getCOSI()->getReferenceCount(), 2);
        // The move releases the reference that other held and takes over the one from held, so the
        // count falls from 2 to 1.
        other = std::move(held);
        EXPECT_EQ(other->getCOSI()->getReferenceCount(), 1);
    }
    EXPECT_EQ(Widget::destroyed, destroyed + 1);
}

TEST(Registration, TheBindingDeclaresItsEnumerationsAndDescriptionOnce) {
    // Members, and with them the enumerations, are declared on first need.
    EXPECT_NE(WidgetCOS::ensureClass()->findProperty("Shape"), nullptr);
    EXPECT_NE(ivra::COSTypeRepository::getType("ZmkTestShapeEnum"), nullptr);
    // Every call must answer the same binding object, because the registered class refers to it as
    // its class information.
    EXPECT_EQ(&WidgetCOS::instance(), &WidgetCOS::instance());
    EXPECT_STREQ(WidgetCOS::instance().getDescription(), "class TestWidget: a test widget.");
    EXPECT_STREQ(WidgetCOS::scriptingName(), "ZMK.TestWidget");
    const ivra::COSClass* gadget = GadgetCOS::ensureClass();
    EXPECT_EQ(gadget->getSuperclassNames(), (std::vector<std::string>{"ZMK.TestWidget"}));
    EXPECT_EQ(gadget->getClassInfo(), &GadgetCOS::instance());
}

} // namespace
