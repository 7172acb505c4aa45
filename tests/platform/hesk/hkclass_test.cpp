/*
 * Checks the class side of the object system: applications found by name, the classes they hold,
 * superclass chains and member lookup. A lookup goes from the application manager to an
 * application, from there to a local class, and then along getSuperClass until a match or null.
 * Classes are singletons compared by address, so many checks compare pointers and not names. The
 * later tests build their own classes and applications as locals, to try cycles, duplicate names
 * and either order of destruction without touching the embedded ones.
 */
#include "hesktestsupport.h"

#include <hesk/embeddedtypeclasses.h>
#include <hesk/erroridexception.h>
#include <hesk/hkapplication.h>
#include <hesk/hkapplicationmanager.h>
#include <hesk/hkclass.h>
#include <hesk/hkdatatypes.h>
#include <hesk/hkinterface.h>
#include <hesk/hkinterfaceptr.h>
#include <hesk/hkmethodinfo.h>
#include <hesk/hkpropinfo.h>

#include <kadtools/chartype.h>
#include <kadtools/complextype.h>
#include <kadtools/matrixtype.h>
#include <kadtools/numerictype.h>
#include <kadtools/pointertype.h>
#include <kadtools/structtype.h>
#include <kadtools/voidtype.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

using namespace EmbeddedTypeSystem;

namespace {

// The class test of the library, written with the primitives it uses:
// the object's class, the application by name, its local class by name,
// then the superclass chain, classes compared by identity.
bool objectIsA(HKInterface* object, const char* application, const char* className) {
    // An object without a class belongs to nothing, so both cases end here before a name is looked
    // up.
    if (object == nullptr || object->getDatabaseClass() == nullptr) {
        return false;
    }
    HKInterface* applicationInterface = HKApplicationManager::getApplication(application);
    if (applicationInterface == nullptr || applicationInterface->getObject() == nullptr) {
        return false;
    }
    auto* app = static_cast<HKApplication*>(applicationInterface->getObject());
    // getLocalClass returns the interface of the class, not the class itself, hence the getObject
    // call and the cast below.
    HKInterface* classInterface = app->getLocalClass(className);
    if (classInterface == nullptr || classInterface->getObject() == nullptr) {
        return false;
    }
    auto* named = static_cast<HKClass*>(classInterface->getObject());
    // The walk starts at the object's own class, so an object is of its own class too. For a
    // pointer type asked about "type", the first step compares pointertype and the second finds
    // the match; asked about "numerictype", it runs past type to null and gives false.
    for (HKClass* current = object->getDatabaseClass(); current != nullptr;
         current = current->getSuperClass()) {
        if (current == named) {
            return true;
        }
    }
    return false;
}

TEST(EmbeddedClasses, ApplicationHoldsTheTypeClassAndOneClassPerKind) {
    HKInterface* application = HKApplicationManager::getApplication("embedded");
    ASSERT_NE(application, nullptr);
    auto* embedded = static_cast<HKApplication*>(application->getObject());
    // The application found by name and the one the class code hands out must be one object, or
    // classes would be registered in one and searched in the other.
    EXPECT_EQ(embedded, EmbeddedTypeHKClass::getEmbeddedApplication());
    HKClass* typeClass = embedded->findLocalClass("type");
    ASSERT_EQ(typeClass, EmbeddedTypeHKClass::getTypeClass());
    EXPECT_EQ(typeClass->getSuperClass(), nullptr);
    EXPECT_EQ(typeClass->getFullName(), "embedded.type");

    const struct {
        TypeKind kind;
        const char* name;
    } kinds[] = {{TypeKind::Numeric, "numerictype"}, {TypeKind::Char, "chartype"},
                 {TypeKind::Complex, "complextype"}, {TypeKind::Matrix, "matrixtype"},
                 {TypeKind::Pointer, "pointertype"}, {TypeKind::Struct, "structtype"},
                 {TypeKind::Void, "voidtype"}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        EmbeddedTypeHKClass* hkClass = EmbeddedTypeHKClass::forKind(kind.kind);
        ASSERT_NE(hkClass, nullptr);
        EXPECT_STREQ(hkClass->getName(), kind.name);
        EXPECT_EQ(embedded->findLocalClass(kind.name), hkClass);
        // findLocalClass gives the class and getLocalClass its interface; both must lead to the
        // same object.
        EXPECT_EQ(embedded->getLocalClass(kind.name)->getObject(), hkClass);
        EXPECT_EQ(hkClass->getSuperClass(), typeClass);
        EXPECT_EQ(hkClass->getApplication(), embedded);
    }
    EXPECT_EQ(EmbeddedTypeHKClass::forKind(TypeKind::Numeric), NumericTypeHKClass::getInstance());
}

// One question to an object and its expected answer. Either name may be null, which stands for a
// missing argument.
struct IsACase {
    const char* application;
    const char* className;
    bool expected;
};

class EmbeddedIsA : public hesktest::NoLeakedInterfaces {
protected:
    // Asks each question twice, of the helper above and of the interface's own isA, so that the
    // two cannot drift apart unnoticed.
    static void check(Type& type, std::initializer_list<IsACase> cases) {
        HKInterface* hki = type.getHKI();
        for (const IsACase& c : cases) {
            // The null names are replaced for the trace because a std::string must not be built
            // from a null pointer.
            SCOPED_TRACE(std::string(c.application ? c.application : "(null)") + "." +
                         (c.className ? c.className : "(null)"));
            EXPECT_EQ(objectIsA(hki, c.application, c.className), c.expected);
            EXPECT_EQ(hki->isA(c.application, c.className), c.expected);
        }
    }
};

TEST_F(EmbeddedIsA, ObjectIsOfItsClassAndOfTheTypeClassOnly) {
    // The outer type lives on the stack and owns the base made with new. It is destroyed when the
    // test body ends, before TearDown counts the live interfaces.
    PointerType pointer(new NumericType(true, 16, 0));
    // The false rows stop at different points: numerictype exists but is not on the chain,
    // nosuchclass fails at the class lookup, and nosuchapplication and the null application fail
    // before a class is searched.
    check(pointer, {{"embedded", "pointertype", true},
                    {"embedded", "type", true},
                    {"embedded", "numerictype", false},
                    {"embedded", "complextype", false},
                    {"embedded", "nosuchclass", false},
                    {"nosuchapplication", "pointertype", false},
                    {nullptr, "pointertype", false},
                    {"embedded", nullptr, false}});
    ComplexType complex(new NumericType(true, 8, 0));
    check(complex, {{"embedded", "complextype", true}, {"embedded", "pointertype", false}});
    MatrixType matrix(new CharType());
    check(matrix, {{"embedded", "matrixtype", true}, {"embedded", "type", true}});
    CharType character;
    check(character, {{"embedded", "chartype", true}, {"embedded", "numerictype", false}});
    StructType structure("S");
    check(structure, {{"embedded", "structtype", true}});
    VoidType voidType;
    check(voidType, {{"embedded", "voidtype", true}, {"embedded", "type", true}});
}

// A class below the type class that is none of the embedded classes: its
// objects are no types, whatever they hold.
class LookalikeClass : public HKClass {
public:
    // Hangs the class directly below the type class, so a test that looked only for that
    // superclass would wrongly accept its objects.
    LookalikeClass() { setSuperClass(EmbeddedTypeHKClass::getTypeClass()); }
    // Does nothing because the instance handed to this class is a local of the test, which
    // destroys it itself.
    void destroyInstance(HKInterface*) override {}
};

TEST_F(EmbeddedIsA, TypeOfAnswersForInterfacesOfTheEmbeddedClassesOnly) {
    PointerType pointer(new NumericType(true, 16, 0));
    ComplexType complex(new NumericType(true, 8, 0));
    MatrixType matrix(new CharType());
    CharType character;
    StructType structure("S");
    VoidType voidType;
    NumericType numeric(true, 32, 0);
    for (Type* type : std::initializer_list<Type*>{&pointer, &complex, &matrix, &character,
                                                   &structure, &voidType, &numeric}) {
        SCOPED_TRACE(type->getHKI()->getDatabaseClass()->getName());
        EXPECT_EQ(EmbeddedTypeHKClass::typeOf(type->getHKI()), type);
    }
    EXPECT_EQ(EmbeddedTypeHKClass::typeOf(nullptr), nullptr);
    LookalikeClass lookalike;
    // A genuine type under the wrong class: typeOf has to answer null from the interface's class,
    // without regard to what it holds. The order of declaration matters too, since other is
    // destroyed first, while held and lookalike still exist.
    VoidType held;
    HKInterfacePtr other(new HKInterface(&held, &lookalike));
    EXPECT_EQ(EmbeddedTypeHKClass::typeOf(other.get()), nullptr);
}

// Needs no fixture and asks only the helper, as there is no interface on which isA could be
// called.
TEST(EmbeddedIsANull, NullObjectIsNothing) {
    EXPECT_FALSE(objectIsA(nullptr, "embedded", "type"));
}

TEST(HKClassTest, SubclassTestFollowsTheSuperclassChainOnly) {
    EmbeddedTypeHKClass* typeClass = EmbeddedTypeHKClass::getTypeClass();
    EmbeddedTypeHKClass* numeric = NumericTypeHKClass::getInstance();
    EXPECT_TRUE(numeric->isA(typeClass));
    EXPECT_TRUE(numeric->isA(numeric));
    // The relation runs one way: the type class is no numeric type, though the reverse holds.
    EXPECT_FALSE(typeClass->isA(numeric));
    EXPECT_FALSE(numeric->isA(EmbeddedTypeHKClass::forKind(TypeKind::Char)));
    EXPECT_FALSE(numeric->isA(nullptr));
}

TEST(HKClassTest, SuperclassCycleIsRefused) {
    HKClass base;
    HKClass derived;
    derived.setSuperClass(&base);
    // derived already points to base, so this link would close a loop. A walk that ends at null,
    // like the one in objectIsA, would then never end for a class outside the loop.
    EXPECT_THROW(base.setSuperClass(&derived), std::invalid_argument);
    EXPECT_THROW(base.setSuperClass(&base), std::invalid_argument);
    // The refused calls must leave the class as it was, with no superclass.
    EXPECT_EQ(base.getSuperClass(), nullptr);
}

// A method with a name and an empty invoke, enough for tests that look methods up and do not call
// them.
class NamedMethod : public HKMethodInfo {
public:
    explicit NamedMethod(const char* name) : HKMethodInfo(false) { setName(name, true); }
    void invoke(const HKMethodSignature*, int, int&, void**, int, void**) override {}
};

TEST(HKClassTest, MembersAreFoundInTheClassOrItsSuperclasses) {
    HKClass base;
    HKClass derived;
    derived.setSuperClass(&base);
    auto* inherited = new NamedMethod("inherited");
    base.addMethod(inherited);
    auto* own = new NamedMethod("own");
    derived.addMethod(own);
    auto* property = new HKPropInfoTemplate("Value", HKInterfaceType::getType());
    base.addProperty(property);

    EXPECT_EQ(derived.findMethod("own"), own);
    EXPECT_EQ(derived.findMethod("inherited"), inherited);
    // The search goes up the chain, not down: a base does not see what a derived class adds.
    EXPECT_EQ(base.findMethod("own"), nullptr);
    EXPECT_EQ(derived.findMethod(nullptr), nullptr);
    EXPECT_EQ(derived.findProperty("Value"), property);
    EXPECT_EQ(derived.findProperty("Other"), nullptr);
    EXPECT_EQ(own->getClass(), &derived);
    // A member keeps the class it was added to, even when it was found through a derived class.
    EXPECT_EQ(property->getClass(), &base);
}

TEST(HKClassTest, BaseClassConstructsNothing) {
    HKClass plain;
    plain.setName("Plain", true);
    try {
        // The second argument is null in both calls, so the refusal has to come without reading
        // through it.
        plain.createInstance(1, nullptr);
        FAIL() << "no exception";
    } catch (const ErrorIdException& error) {
        EXPECT_EQ(error.getId(), "hesk:class:noMatchingConstructor");
    }
    EXPECT_THROW(plain.createInstance(0, nullptr), ErrorIdException);
}

TEST(HKApplicationTest, RegisteredApplicationIsFoundByNameUntilItGoes) {
    // A precondition for the rest: if the name were already taken, the constructor below would
    // throw.
    ASSERT_EQ(HKApplicationManager::getApplication("ZMKTEST"), nullptr);
    {
        HKApplication application("ZMKTEST", true);
        HKInterface* found = HKApplicationManager::getApplication("ZMKTEST");
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->getObject(), &application);
        // A second registration under a taken name throws from the constructor, and the first
        // application stays registered.
        EXPECT_THROW(HKApplication("ZMKTEST", true), ErrorIdException);
        // With false the same name is no conflict: the object exists but is not entered in the
        // manager, so the lookup still finds the first one.
        HKApplication unregistered("ZMKTEST", false);
        EXPECT_EQ(HKApplicationManager::getApplication("ZMKTEST")->getObject(), &application);
    }
    // The application left the manager when its scope closed, so the name is free again.
    EXPECT_EQ(HKApplicationManager::getApplication("ZMKTEST"), nullptr);
    EXPECT_EQ(HKApplicationManager::getApplication(nullptr), nullptr);
}

TEST(HKApplicationTest, ClassesAreAddedOnceByName) {
    HKApplication application("local", false);
    HKClass control;
    control.setName("VekControl", true);
    application.addLocalClass(&control);
    // Adding the same class again is accepted quietly; only a different class under a taken name
    // is refused, as twin shows below.
    application.addLocalClass(&control);
    EXPECT_EQ(control.getApplication(), &application);
    EXPECT_EQ(control.getFullName(), "local.VekControl");
    EXPECT_EQ(application.getLocalClass("VekControl"), control.getInterface());
    EXPECT_EQ(control.getInterface()->getObject(), &control);

    HKClass twin;
    twin.setName("VekControl", true);
    EXPECT_THROW(application.addLocalClass(&twin), ErrorIdException);
    // A class must have its name before it is added, since the application finds it by that name.
    HKClass unnamed;
    EXPECT_THROW(application.addLocalClass(&unnamed), ErrorIdException);
    EXPECT_EQ(application.getLocalClass("Missing"), nullptr);
}

// Each side refers to the other, so whichever is destroyed first must remove itself from the
// survivor.
TEST(HKApplicationTest, ClassAndApplicationMayGoInEitherOrder) {
    auto application = std::make_unique<HKApplication>("first", false);
    auto hkClass = std::make_unique<HKClass>();
    hkClass->setName("C", true);
    application->addLocalClass(hkClass.get());
    // The class goes first here, and the application must forget it, or the next lookup would
    // return a dangling pointer. It also frees the name "C" for the second class.
    hkClass.reset();
    EXPECT_EQ(application->findLocalClass("C"), nullptr);

    hkClass = std::make_unique<HKClass>();
    hkClass->setName("C", true);
    application->addLocalClass(hkClass.get());
    // Now the application goes first and must clear the pointer the class keeps to it. The full
    // name loses its prefix with it: an application name and a dot stand in front only while there
    // is an application, so "C" remains.
    application.reset();
    EXPECT_EQ(hkClass->getApplication(), nullptr);
    EXPECT_EQ(hkClass->getFullName(), "C");
}

} // namespace
