// Scripts construct every class of arguments, implementations, block
// properties and the target description in each of its forms, and get an
// object of that class; classes written in the scripting language inherit
// the constructors of their bound superclass.
#include "scriptsupport.h"

#include "base/blockproperty.h"
#include "base/vekargchar.h"
#include "base/vekargcharconstant.h"
#include "base/vekargcomplex.h"
#include "base/vekargcomplexconstant.h"
#include "base/vekargdwork.h"
#include "base/vekargmatrix.h"
#include "base/vekargnumeric.h"
#include "base/vekargnumericconstant.h"
#include "base/vekargpointer.h"
#include "base/vekargstruct.h"
#include "base/vekargvoid.h"
#include "bindings/alignmentspecificationcos.h"
#include "bindings/argumentcos.h"
#include "bindings/blockpropertycos.h"
#include "bindings/cppimplementationcos.h"
#include "bindings/dataalignmentcos.h"
#include "bindings/heskpackage.h"
#include "bindings/targetcharacteristicscos.h"
#include "bindings/vekargcos.h"
#include "c/cppimplementation.h"

#include <hesk/embeddedtypevalues.h>
#include <ivra/cosclass.h>
#include <ivra/cosscript.h>
#include <ivra/objectarray.h>
#include <kadtools/numerictype.h>
#include <kadtools/structtype.h>
#include <libqv/qvarray.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace construction_test {

using namespace script_test;
using ZMK_CORE::Argument;

// A class whose table forgets its constructors: it must not get its
// superclass's object.
class BareArgumentCOS
    : public ZMK_CORE::COSBinding<BareArgumentCOS, ZMK_CORE::VekArg, ZMK_CORE::VekArgCOS> {
public:
    static constexpr const char* kClassName = "TestBareArgument";
    static constexpr const char* kDescription = "";
    void defineMembers(ivra::COSClassBuilder& builder) override { members(builder).superclass(); }
};

namespace {

// The dynamic type of the object bound to the instance a 1x1 array holds.
std::type_index boundType(const char* cls, const qvArray& object) {
    ivra::COSInterface* instance = ivra::omGetArrayElement(&object, 0);
    ivra::COSClass* bound = ivra::COSClass::getClass(cls);
    if (bound->isA("ZMK.Argument")) {
        Argument* argument = ZMK_CORE::ArgumentCOS::findBoundObject(instance);
        EXPECT_NE(argument, nullptr);
        EXPECT_EQ(argument->getCOSI(), instance) << "the script's instance is the peer";
        return argument != nullptr ? std::type_index(typeid(*argument)) : typeid(void);
    }
    if (bound->isA("ZMK.Implementation")) {
        ZMK_CORE::Implementation* impl = ZMK_CORE::ImplementationCOS::findBoundObject(instance);
        EXPECT_NE(impl, nullptr);
        EXPECT_EQ(impl->getCOSI(), instance);
        return impl != nullptr ? std::type_index(typeid(*impl)) : typeid(void);
    }
    if (ZMK_CORE::BlockPropertyCOS::findBoundObject(instance) != nullptr) {
        return typeid(ZMK_CORE::BlockProperty);
    }
    if (ZMK_CORE::AlignmentSpecificationCOS::findBoundObject(instance) != nullptr) {
        return typeid(ZMK_CORE::AlignmentSpecification);
    }
    if (ZMK_CORE::DataAlignmentCOS::findBoundObject(instance) != nullptr) {
        return typeid(ZMK_CORE::DataAlignment);
    }
    if (ZMK_CORE::TargetCharacteristicsCOS::findBoundObject(instance) != nullptr) {
        return typeid(ZMK_CORE::TargetCharacteristics);
    }
    return typeid(void);
}

class ScriptConstruction : public impl_test::NoLeakedPeers {
protected:
    void SetUp() override {
        ondo_vek_getIVRA_ZMKPackage();
        BareArgumentCOS::ensureClass();
        impl_test::NoLeakedPeers::SetUp();
    }
};

TEST_F(ScriptConstruction, EveryFormBuildsAnObjectOfItsOwnClass) {
    using namespace ZMK_CORE;
    struct Case {
        const char* cls;
        std::vector<qvArray> inputs;
        std::type_index type;
    } const cases[] = {
        {"ZMK.Implementation", {}, typeid(Implementation)},
        {"ZMK.CImplementation", {}, typeid(CImplementation)},
        {"ZMK.CPPImplementation", {}, typeid(CPPImplementation)},
        {"ZMK.BlockProperty", {}, typeid(BlockProperty)},
        {"ZMK.BlockProperty", {text("Mode"), text("on")}, typeid(BlockProperty)},
        {"ZMK.AlignmentSpecification", {}, typeid(AlignmentSpecification)},
        {"ZMK.DataAlignment", {}, typeid(DataAlignment)},
        {"ZMK.TargetCharacteristics", {}, typeid(TargetCharacteristics)},
        {"ZMK.VekArg", {}, typeid(VekArg)},
        {"ZMK.VekArg", {text("u1")}, typeid(VekArg)},
        {"ZMK.VekArg", {text("u1"), number(1)}, typeid(VekArg)},
        {"ZMK.VekArgChar", {}, typeid(VekArgChar)},
        {"ZMK.VekArgChar", {text("c")}, typeid(VekArgChar)},
        {"ZMK.VekArgChar", {text("c"), number(0)}, typeid(VekArgChar)},
        {"ZMK.VekArgChar",
         {text("c"), number(0), qvArray::logicalScalar(false)},
         typeid(VekArgChar)},
        {"ZMK.VekArgChar",
         {text("c"), number(0), qvArray::logicalScalar(false), number(16)},
         typeid(VekArgChar)},
        {"ZMK.VekArgConstant", {}, typeid(VekArgConstant)},
        {"ZMK.VekArgConstant", {text("k")}, typeid(VekArgConstant)},
        {"ZMK.VekArgConstant", {text("k"), number(0)}, typeid(VekArgConstant)},
        {"ZMK.VekArgCharConstant", {}, typeid(VekArgCharConstant)},
        {"ZMK.VekArgCharConstant", {text("k")}, typeid(VekArgCharConstant)},
        {"ZMK.VekArgCharConstant", {text("k"), number(0)}, typeid(VekArgCharConstant)},
        {"ZMK.VekArgComplex", {}, typeid(VekArgComplex)},
        {"ZMK.VekArgComplex", {text("z")}, typeid(VekArgComplex)},
        {"ZMK.VekArgComplex", {text("z"), number(1)}, typeid(VekArgComplex)},
        {"ZMK.VekArgComplex", {text("z"), number(1), text("int16")}, typeid(VekArgComplex)},
        {"ZMK.VekArgComplexConstant", {}, typeid(VekArgComplexConstant)},
        {"ZMK.VekArgComplexConstant", {text("k")}, typeid(VekArgComplexConstant)},
        {"ZMK.VekArgComplexConstant", {text("k"), number(0)}, typeid(VekArgComplexConstant)},
        {"ZMK.VekArgNumeric", {}, typeid(VekArgNumeric)},
        {"ZMK.VekArgNumeric", {text("u1")}, typeid(VekArgNumeric)},
        {"ZMK.VekArgNumeric", {text("u1"), number(0)}, typeid(VekArgNumeric)},
        {"ZMK.VekArgNumeric",
         {text("u1"), number(0), numericTypeValue(true, 8)},
         typeid(VekArgNumeric)},
        {"ZMK.VekArgNumericConstant", {}, typeid(VekArgNumericConstant)},
        {"ZMK.VekArgNumericConstant", {text("k")}, typeid(VekArgNumericConstant)},
        {"ZMK.VekArgNumericConstant", {text("k"), number(0)}, typeid(VekArgNumericConstant)},
        {"ZMK.VekArgNumericConstant",
         {text("k"), number(0), number(3)},
         typeid(VekArgNumericConstant)},
        {"ZMK.VekArgNumericConstant",
         {text("k"), number(0), number(3), numericTypeValue(true, 8)},
         typeid(VekArgNumericConstant)},
        {"ZMK.VekArgMatrix", {}, typeid(VekArgMatrix)},
        {"ZMK.VekArgMatrix", {text("m"), number(0), text("double")}, typeid(VekArgMatrix)},
        {"ZMK.VekArgPointer", {}, typeid(VekArgPointer)},
        {"ZMK.VekArgPointer", {text("p")}, typeid(VekArgPointer)},
        {"ZMK.VekArgPointer", {text("p"), number(0)}, typeid(VekArgPointer)},
        {"ZMK.VekArgPointer", {text("p"), number(0), text("double")}, typeid(VekArgPointer)},
        {"ZMK.VekArgDWork", {}, typeid(VekArgDWork)},
        {"ZMK.VekArgDWork", {text("w")}, typeid(VekArgDWork)},
        {"ZMK.VekArgDWork", {text("w"), number(0)}, typeid(VekArgDWork)},
        {"ZMK.VekArgStruct", {}, typeid(VekArgStruct)},
        {"ZMK.VekArgStruct", {text("s")}, typeid(VekArgStruct)},
        {"ZMK.VekArgStruct", {text("s"), number(0)}, typeid(VekArgStruct)},
        {"ZMK.VekArgStruct", {text("s"), number(0), pointTypeValue()}, typeid(VekArgStruct)},
        {"ZMK.VekArgVoid", {}, typeid(VekArgVoid)},
        {"ZMK.VekArgVoid", {text("v")}, typeid(VekArgVoid)},
        {"ZMK.VekArgVoid", {text("v"), number(0)}, typeid(VekArgVoid)},
    };
    for (const Case& c : cases) {
        qvArray const object = ivra::createObject(c.cls, c.inputs);
        EXPECT_TRUE(object.isA(c.cls)) << c.cls;
        EXPECT_EQ(boundType(c.cls, object), c.type) << c.cls << " with " << c.inputs.size();
    }
}

TEST_F(ScriptConstruction, AnInstanceWithoutObjectGetsOneOfItsOwnClassOnFirstUse) {
    using namespace ZMK_CORE;
    struct Case {
        const char* cls;
        const char* property;
        std::type_index type;
    } const cases[] = {
        {"ZMK.VekArgVoid", "CheckType", typeid(VekArgVoid)},
        {"ZMK.VekArgNumeric", "IOType", typeid(VekArgNumeric)},
        {"ZMK.VekArgMatrix", "DimRange", typeid(VekArgMatrix)},
        {"ZMK.CPPImplementation", "Name", typeid(CPPImplementation)},
    };
    for (const Case& c : cases) {
        ivra::COSInterfacePtr instance = ivra::COSClass::getClass(c.cls)->createInstance();
        (void)ivra::getProperty(instance.get(), c.property);
        HostValue const held(ivra::omCreateIVRAScalar(instance.get()));
        EXPECT_EQ(boundType(c.cls, *held), c.type) << c.cls;
    }
}

TEST_F(ScriptConstruction, ScriptSubclassesInheritTheirSuperclassesConstructors) {
    ivra::defineScriptClass({"TestScriptedNumeric", {"ZMK.VekArgNumeric"}, {}, {}});
    {
        qvArray const object = ivra::createObject("TestScriptedNumeric", {text("u1"), number(1)});
        EXPECT_TRUE(object.isA("TestScriptedNumeric"));
        EXPECT_EQ(boundType("ZMK.VekArgNumeric", object),
                  std::type_index(typeid(ZMK_CORE::VekArgNumeric)));
        EXPECT_EQ(ivra::getProperty(object, "Name").toString(), "u1");
        EXPECT_TRUE(ivra::getProperty(object, "CheckSlope").firstLogical());
    }
    ivra::removeScriptClass("TestScriptedNumeric");
}

TEST_F(ScriptConstruction, AClassWithoutConstructorsGetsNoObjectOfItsSuperclass) {
    EXPECT_EQ(raisedBy([] { ivra::createObject("ZMK.TestBareArgument"); }).identifier,
              "ivra:object:WrongClass");
}

TEST_F(ScriptConstruction, AFailingFormLeavesNoObjectAndFreesItsTexts) {
    struct Case {
        const char* cls;
        std::vector<qvArray> inputs;
        const char* identifier;
        std::vector<std::string> arguments;
    } const cases[] = {
        {"ZMK.VekArgNumeric",
         {text("u1"), number(0), number(16)},
         "Ferrovane:vek:VekArgNumericTypePropInvalidParamType",
         {}},
        {"ZMK.VekArgNumeric",
         {text("u1"), number(0), qvArray()},
         "Ferrovane:vek:VekArgNumericTypePropInvalidParamType",
         {}},
        {"ZMK.VekArgNumericConstant",
         {text("k"), number(0), number(1), pointTypeValue()},
         "Ferrovane:vek:VekArgNumericConstTypePropInvalidParamType",
         {}},
        {"ZMK.VekArgMatrix",
         {text("m"), number(0), text("quad")},
         "Ferrovane:vek:VekArgMatrixConstUnknownBaseType",
         {"quad"}},
        {"ZMK.VekArgMatrix",
         {text("m"), number(0), text("fixdt(1,16,*,0,0)")},
         "Ferrovane:vek:InvalidInputDataTypeString",
         {"fixdt(1,16,*,0,0)", "m"}},
        {"ZMK.VekArgPointer",
         {text("p"), number(0), text("quad")},
         "Ferrovane:vek:VekArgPointerUnknownBaseType",
         {"quad"}},
        {"ZMK.VekArgComplex",
         {text("z"), number(0), text("quad")},
         "Ferrovane:vek:VekArgComplexUnknownBaseType",
         {"quad"}},
        {"ZMK.VekArgStruct",
         {text("s"), number(0), numericTypeValue(true, 8)},
         "Ferrovane:vek:ArgumentTypePropInvalidType",
         {}},
        {"ZMK.VekArgStruct",
         {text("s"), number(0), qvArray()},
         "Ferrovane:vek:ArgumentTypePropInvalidType",
         {}},
    };
    // The texts converted for a failing form are freed too: the sanitizer
    // build's leak check would report them.
    for (const Case& c : cases) {
        impl_test::Raised const raised = raisedBy([&] { ivra::createObject(c.cls, c.inputs); });
        EXPECT_EQ(raised.identifier, c.identifier) << c.cls;
        EXPECT_EQ(raised.arguments, c.arguments) << c.cls;
    }
}

TEST_F(ScriptConstruction, AConstructorRunAgainKeepsTheObjectAndIgnoresItsInputs) {
    qvArray const object = ivra::createObject("ZMK.VekArgNumericConstant", {text("k")});
    Argument* first = ZMK_CORE::ArgumentCOS::findBoundObject(ivra::omGetArrayElement(&object, 0));
    ivra::COSClass* cls = ivra::COSClass::getClass("ZMK.VekArgNumericConstant");
    for (ivra::COSMethodInfo* constructor : cls->findConstructors()) {
        if (constructor->getSignature()->getInputs().size() != 4) {
            continue;
        }
        qvArray output = object;
        qvArray* outputs[1] = {&output};
        qvArray name = text("other");
        qvArray io = number(1);
        qvArray value = number(7);
        qvArray type = numericTypeValue(true, 8);
        qvArray* inputs[4] = {&name, &io, &value, &type};
        int nlhs = 1;
        constructor->invoke(nlhs, outputs, 4, inputs);
    }
    EXPECT_EQ(ZMK_CORE::ArgumentCOS::findBoundObject(ivra::omGetArrayElement(&object, 0)), first);
    EXPECT_EQ(ivra::getProperty(object, "Name").toString(), "k");
    EXPECT_EQ(ivra::getProperty(object, "Value").numberAt(0), 0);
}

} // namespace
} // namespace construction_test
