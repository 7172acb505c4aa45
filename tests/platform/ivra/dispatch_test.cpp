/*
 * Exercises the object system from C++ by class and member name: creating objects, reading and
 * writing properties, calling methods and defining classes at run time. Calls start from a qvArray
 * holding an object, whose class decides which property, constructor or method form is used. Wrong
 * calls are wrapped in raisedIdentifier, which gives the error identifier to compare. Classes and
 * method bodies set here outlive a single test, so tests that change them put them back, and the
 * fixtures check for instances left behind.
 */
#include "testclasses.h"

#include <ivra/cosscript.h>

namespace {

using ivra_test::Counter;
using ivra_test::raisedIdentifier;

// Reads only the first element, which is enough for the scalar results used here.
double numberOf(const qvArray& value) {
    return value.numberAt(0);
}

class Dispatch : public ivra_test::LeakCheck {};

// The number of inputs is matched before their classes: two inputs fit no constructor and give
// WrongNumberOfInputs, while one char input has a fitting count but the wrong class.
TEST_F(Dispatch, ConstructorsAreChosenByTheirInputs) {
    qvArray const plain = ivra::createObject("Test.Counter");
    qvArray const started = ivra::createObject("Test.Counter", {qvArray::doubleScalar(7)});
    EXPECT_EQ(numberOf(ivra::getProperty(plain, "Value")), 0);
    EXPECT_EQ(numberOf(ivra::getProperty(started, "Value")), 7);
    EXPECT_EQ(raisedIdentifier([] {
                  ivra::createObject("Test.Counter",
                                     {qvArray::doubleScalar(1), qvArray::doubleScalar(2)});
              }),
              ivra::errors::WrongNumberOfInputs);
    EXPECT_EQ(raisedIdentifier([] { ivra::createObject("Test.Counter", {qvArray::string("x")}); }),
              ivra::errors::WrongInputClass);
    EXPECT_EQ(raisedIdentifier([] { ivra::createObject("Test.NoSuchClass"); }),
              ivra::errors::UnknownClass);
}

TEST_F(Dispatch, AFailingConstructorLeavesNoInstance) {
    // The constructor bound its object before it threw: releasing the new
    // instance destroys both (the fixture checks that nothing is left).
    EXPECT_THROW(ivra::createObject("Test.Counter", {qvArray::doubleScalar(-1)}),
                 std::runtime_error);
}

// Value and add are used on a Test.BigCounter exactly as on its superclass: the value is set to 4,
// and adding 3 gives 7. The cast at the end proves that the bound C++ object is really a
// BigCounter and not just a Counter made by the superclass.
TEST_F(Dispatch, SubclassesInheritPropertiesAndMethods) {
    qvArray const big = ivra::createObject("Test.BigCounter");
    ivra::setProperty(big, "Value", qvArray::doubleScalar(4));
    std::vector<qvArray> const sum = ivra::callMethod("add", {big, qvArray::doubleScalar(3)});
    ASSERT_EQ(sum.size(), 1u);
    EXPECT_EQ(numberOf(sum[0]), 7);
    EXPECT_NE(dynamic_cast<ivra_test::BigCounter*>(
                  ivra_test::counterOf(ivra::omGetArrayElement(&big, 0))),
              nullptr);
}

TEST_F(Dispatch, PropertiesAreReadWrittenAndChecked) {
    qvArray const counter = ivra::createObject("Test.Counter");
    ivra::setProperty(counter, "Label", qvArray::string("apples"));
    // The release counter is static and other tests may have raised it, so only the difference is
    // checked.
    int const releases = ivra_test::LabelGetter::releases;
    EXPECT_EQ(ivra::getProperty(counter, "Label").toString(), "apples");
    EXPECT_EQ(ivra_test::LabelGetter::releases, releases + 1) << "the getter's value goes back";
    EXPECT_EQ(raisedIdentifier([&] { ivra::getProperty(counter, "Colour"); }),
              ivra::errors::UnknownProperty);
    // Writing Total fails because the property is read-only, whatever the value is. An unknown
    // name and a value that is not an object have errors of their own.
    EXPECT_EQ(raisedIdentifier([&] { ivra::setProperty(counter, "Total", qvArray()); }),
              ivra::errors::ReadOnlyProperty);
    EXPECT_EQ(raisedIdentifier([] { ivra::getProperty(qvArray::doubleScalar(1), "Value"); }),
              ivra::errors::NotAnObject);
}

// The flag passed to getPropertyNames asks for hidden names too. Label then appears in its
// declared place between Value and Total, not at the end. Hiding affects only the listing, so
// getProperty and setProperty still reach it by name.
TEST_F(Dispatch, HiddenPropertiesWorkButAreNotListed) {
    const ivra::COSClass* cls = ivra::COSClass::getClass("Test.BigCounter");
    EXPECT_EQ(cls->getPropertyNames(false), (std::vector<std::string>{"Value", "Total"}));
    EXPECT_EQ(cls->getPropertyNames(true), (std::vector<std::string>{"Value", "Label", "Total"}));
    EXPECT_FALSE(cls->findProperty("Label")->isVisible());
}

// Both forms of add take two inputs, so the class of the second one decides. A number is added to
// the fresh counter, 0 + 2 = 2, while a char row selects the form that returns text.
TEST_F(Dispatch, MethodFormsAreChosenByTheClassesOfTheirInputs) {
    qvArray const counter = ivra::createObject("Test.Counter");
    EXPECT_EQ(numberOf(ivra::callMethod("add", {counter, qvArray::doubleScalar(2)})[0]), 2);
    EXPECT_EQ(ivra::callMethod("add", {counter, qvArray::string("!")})[0].toString(), "none!");
}

// Dispatch needs an object among the inputs to find a class. Two plain numbers or no inputs at all
// therefore give UnknownMethod, even though a method named add exists. Once the method is found, a
// wrong count and a wrong class are told apart. The method describe is declared by name only, so
// it is known but has nothing to run.
TEST_F(Dispatch, WrongCallsRaiseDiagnostics) {
    qvArray const counter = ivra::createObject("Test.Counter");
    struct Case {
        const char* method;
        std::vector<qvArray> inputs;
        const char* identifier;
    } const cases[] = {
        {"add", {counter}, ivra::errors::WrongNumberOfInputs},
        {"add", {counter, qvArray::cell(1, 1)}, ivra::errors::WrongInputClass},
        {"subtract", {counter}, ivra::errors::UnknownMethod},
        {"add", {qvArray::doubleScalar(1), qvArray::doubleScalar(1)}, ivra::errors::UnknownMethod},
        {"describe", {counter}, ivra::errors::NoImplementation},
        {"add", {}, ivra::errors::UnknownMethod},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(raisedIdentifier([&] { ivra::callMethod(c.method, c.inputs); }), c.identifier)
            << c.method << " with " << c.inputs.size() << " inputs";
    }
    // The trailing 2 asks for two outputs, more than add can give. The inputs are valid, so
    // nothing but the output count can raise the error.
    EXPECT_EQ(raisedIdentifier([&] {
                  ivra::callMethod("add", {counter, qvArray::doubleScalar(1)}, 2);
              }),
              ivra::errors::TooManyOutputs);
}

// A 0-by-0 array still carries its class name, so the method is found. It holds no instance to run
// on, and the call must end in InvalidSelf instead of reaching the method with a null object.
TEST_F(Dispatch, AnEmptyObjectArrayReachesTheMethodAsNoObject) {
    // The array comes back as a raw pointer that the caller has to destroy, so the unique_ptr uses
    // qvDestroyArray as its deleter.
    std::unique_ptr<qvArray, void (*)(qvArray*)> const empty(
        ivra::omCreateIVRAMatrix(0, 0, "Test.Counter"), qvDestroyArray);
    EXPECT_EQ(raisedIdentifier([&] {
                  ivra::callMethod("add", {*empty, qvArray::doubleScalar(1)});
              }),
              ivra::errors::InvalidSelf);
}

// The static method is looked up by class name and receives only its own inputs, without an object
// in front: 21 doubled is 42.
TEST_F(Dispatch, StaticMethodsAreCalledThroughTheirClass) {
    EXPECT_EQ(numberOf(ivra::callStaticMethod("Test.BigCounter", "twice",
                                              {qvArray::doubleScalar(21)})[0]),
              42);
    qvArray const counter = ivra::createObject("Test.Counter");
    EXPECT_EQ(raisedIdentifier([&] { ivra::callMethod("twice", {counter}); }),
              ivra::errors::UnknownMethod);
}

// The body is set on Test.Counter but called on a Test.BigCounter, so a subclass finds it too. The
// object itself is the first input the body sees, which makes the count 2.
TEST_F(Dispatch, NameOnlyMethodsRunTheBodyTheHostSupplies) {
    ivra::COSClass* cls = ivra::COSClass::getClass("Test.Counter");
    cls->setMethodBody("describe", [](const std::vector<qvArray>& inputs, int) {
        return std::vector<qvArray>{qvArray::string("counter of " + std::to_string(inputs.size()))};
    });
    qvArray const counter = ivra::createObject("Test.BigCounter");
    EXPECT_EQ(ivra::callMethod("describe", {counter, qvArray()})[0].toString(), "counter of 2");
    // A null body takes the implementation away again. The class lives on after this test, and
    // WrongCallsRaiseDiagnostics relies on describe having no body.
    cls->setMethodBody("describe", nullptr);
    EXPECT_EQ(raisedIdentifier([&] { ivra::callMethod("describe", {counter}); }),
              ivra::errors::NoImplementation);
}

class ScriptClasses : public ivra_test::LeakCheck {
protected:
    // The script class goes before the base fixture's teardown, so that values held by its
    // definition are gone by then. The removal also runs after tests in which the definition was
    // refused and no such class exists.
    void TearDown() override {
        ivra::removeScriptClass("TestScript.Tally");
        LeakCheck::TearDown();
    }
};

// The script class has no constructor of its own, so the input 9 goes to the one of Test.Counter.
// Its method receives the object as inputs[0] and can read inherited properties through it. Note
// is stored with the instance and starts from the default in the definition.
TEST_F(ScriptClasses, DeriveFromLibraryClassesWithMethodsAndStoredProperties) {
    ivra::ScriptClassDefinition definition;
    definition.name = "TestScript.Tally";
    definition.superclasses = {"Test.Counter"};
    definition.properties = {{"Note", qvArray::string("fresh")}};
    definition.methods = {{"do_match", [](const std::vector<qvArray>& inputs, int) {
                               return std::vector<qvArray>{ivra::getProperty(inputs[0], "Value")};
                           }}};
    ivra::defineScriptClass(definition);

    // The superclass's constructor makes the bound object.
    qvArray const tally = ivra::createObject("TestScript.Tally", {qvArray::doubleScalar(9)});
    EXPECT_EQ(ivra::getProperty(tally, "Note").toString(), "fresh");
    ivra::setProperty(tally, "Note", qvArray::string("used"));
    EXPECT_EQ(ivra::getProperty(tally, "Note").toString(), "used");
    EXPECT_EQ(numberOf(ivra::callMethod("do_match", {tally})[0]), 9);
    EXPECT_EQ(ivra::getProperty(tally, "Value").numberAt(0), 9);
    EXPECT_TRUE(qvIsA(&tally, "Test.Counter"));
}

// New instances take the stored defaults of the superclasses as they stand:
// a script superclass defined anew replaces the old one in a subclass whose
// chain was already fixed.
TEST_F(ScriptClasses, StoredDefaultsFollowASuperclassDefinedAnew) {
    const auto defineNote = [](const char* note) {
        ivra::ScriptClassDefinition base;
        base.name = "TestScript.Noted";
        base.superclasses = {"Test.Counter"};
        base.properties = {{"Note", qvArray::string(note)}};
        ivra::defineScriptClass(base);
    };
    defineNote("first");
    ivra::ScriptClassDefinition derived;
    derived.name = "TestScript.Tally";
    derived.superclasses = {"TestScript.Noted"};
    derived.properties = {{"Count", qvArray::doubleScalar(1)}};
    ivra::defineScriptClass(derived);

    for (int i = 0; i < 2; ++i) { // the second instance finds the chain fixed
        qvArray const tally = ivra::createObject("TestScript.Tally", {qvArray::doubleScalar(1)});
        EXPECT_EQ(ivra::getProperty(tally, "Note").toString(), "first");
        EXPECT_EQ(ivra::getProperty(tally, "Count").numberAt(0), 1);
    }
    // The old definition is removed first so that its name is free again. TestScript.Tally is left
    // as it is and has to pick up the new superclass by itself.
    ivra::removeScriptClass("TestScript.Noted");
    defineNote("second");
    {
        qvArray const tally = ivra::createObject("TestScript.Tally", {qvArray::doubleScalar(1)});
        EXPECT_EQ(ivra::getProperty(tally, "Note").toString(), "second");
        EXPECT_EQ(ivra::getProperty(tally, "Count").numberAt(0), 1);
    }
    // The fixture removes only TestScript.Tally, so this test clears its second class itself. The
    // block above has already ended the life of the last object using it.
    ivra::removeScriptClass("TestScript.Noted");
}

// A name already used by a library class is refused, and so is a script method that replaces a
// sealed one, here add inherited through Test.BigCounter. The refusal must leave nothing
// registered, which the final lookup shows by returning null.
TEST_F(ScriptClasses, CannotRedefineSealedMethodsOrTakenNames) {
    ivra::ScriptClassDefinition definition;
    definition.name = "Test.Counter";
    EXPECT_EQ(raisedIdentifier([&] { ivra::defineScriptClass(definition); }),
              ivra::errors::DuplicateClass);
    definition.name = "TestScript.Tally";
    definition.superclasses = {"Test.BigCounter"};
    definition.methods = {
        {"add", [](const std::vector<qvArray>&, int) { return std::vector<qvArray>(); }}};
    EXPECT_EQ(raisedIdentifier([&] { ivra::defineScriptClass(definition); }),
              ivra::errors::SealedMethodOverride);
    EXPECT_EQ(ivra::COSClass::getClass("TestScript.Tally"), nullptr);
}

} // namespace
