// "ZMK.Implementation", "ZMK.CImplementation", "ZMK.CPPImplementation" and
// "ZMK.BlockProperty" as a script uses them.
#include "scriptsupport.h"

#include "base/blockproperty.h"
#include "bindings/blockpropertycos.h"
#include "bindings/cppimplementationcos.h"
#include "c/cppimplementation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace script_test;

qvArray texts(std::vector<const char*> values) {
    std::vector<qvArray> elements;
    for (const char* value : values) {
        elements.push_back(text(value));
    }
    return qvArray::cellColumn(std::move(elements));
}

class ScriptedImplementation : public ScriptTest {};

TEST_F(ScriptedImplementation, FileNamesAndTheirVisibleNames) {
    qvArray const impl = ivra::createObject("ZMK.CImplementation");
    struct Case {
        const char* visible;
        const char* hidden;
    } const cases[] = {{"HeaderFile", "DeclarationFile"},
                       {"SourceFile", "DefinitionFile"},
                       {"HeaderPath", "DeclarationPath"},
                       {"SourcePath", "DefinitionPath"}};
    for (const Case& c : cases) {
        EXPECT_EQ(textOf(impl, c.visible), "");
        ivra::setProperty(impl, c.visible, text(c.visible));
        EXPECT_EQ(textOf(impl, c.hidden), c.visible);
        ivra::setProperty(impl, c.hidden, text("other"));
        EXPECT_EQ(textOf(impl, c.visible), "other");
        ivra::setProperty(impl, c.visible, qvArray::string(std::string(1025, 'f')));
        EXPECT_EQ(textOf(impl, c.hidden), "") << "texts over 1024 characters are not kept";
    }
    ivra::setProperty(impl, "Name", text("f1"));
    EXPECT_EQ(textOf(impl, "Name"), "f1");
    std::vector<std::string> const visible =
        ivra::COSClass::getClass("ZMK.Implementation")->getPropertyNames(false);
    EXPECT_EQ(visible, (std::vector<std::string>{"Name", "Arguments", "ArgumentDescriptor"}));
}

TEST_F(ScriptedImplementation, ArgumentsAndTheirCount) {
    qvArray const impl = ivra::createObject("ZMK.Implementation");
    EXPECT_EQ(ivra::getProperty(impl, "Arguments").numel(), 0u);
    qvArray const u1 = ivra::createObject("ZMK.VekArgNumeric", {text("u1")});
    qvArray const u2 = ivra::createObject("ZMK.VekArgChar", {text("u2")});
    ivra::callMethod("addArgument", {impl, u1}, 0);
    ivra::callMethod("addArgument", {impl, u2}, 0);
    ivra::callMethod("addArgument", {impl, qvArray::objectArray(0, 1, "ZMK.Argument", {})}, 0);
    EXPECT_EQ(numberOf(impl, "NumInputs"), 2);
    // Accepted without effect: the count is that of the arguments.
    ivra::setProperty(impl, "NumInputs", number(5));
    EXPECT_EQ(numberOf(impl, "NumInputs"), 2);

    qvArray const read = ivra::getProperty(impl, "Arguments");
    ASSERT_EQ(read.numel(), 2u);
    EXPECT_EQ(ivra::omGetArrayElement(&read, 1), ivra::omGetArrayElement(&u2, 0));

    for (const qvArray& wrong : {number(1), ivra::createObject("ZMK.BlockProperty")}) {
        EXPECT_EQ(raisedBy([&] { ivra::setProperty(impl, "Arguments", wrong); }).identifier,
                  "Ferrovane:vek:ImplArgPropInvalidParam");
    }
    EXPECT_EQ(numberOf(impl, "NumInputs"), 2);
    ivra::setProperty(impl, "Arguments", qvArray::objectArray(0, 1, "ZMK.Argument", {}));
    EXPECT_EQ(numberOf(impl, "NumInputs"), 0);
}

TEST_F(ScriptedImplementation, DescriptorTakesADescriptorObject) {
    qvArray const impl = ivra::createObject("ZMK.CPPImplementation");
    qvArray const descriptor = ivra::createObject("ZMK.ArgumentDescriptor");
    ivra::setProperty(impl, "ArgumentDescriptor", descriptor);
    qvArray const read = ivra::getProperty(impl, "ArgumentDescriptor");
    EXPECT_EQ(ivra::omGetArrayElement(&read, 0), ivra::omGetArrayElement(&descriptor, 0));
    EXPECT_EQ(
        raisedBy([&] { ivra::setProperty(impl, "ArgumentDescriptor", number(3)); }).identifier,
        "Ferrovane:vek:ArgumentDescriptorPropInvalidType");
    ivra::setProperty(impl, "ArgumentDescriptor", qvArray());
    EXPECT_TRUE(ivra::getProperty(impl, "ArgumentDescriptor").isEmpty());
}

TEST_F(ScriptedImplementation, ReturnThroughThePropertyAndTheMethod) {
    for (const char* cls : {"ZMK.CImplementation", "ZMK.CPPImplementation"}) {
        qvArray const impl = ivra::createObject(cls);
        qvArray const y1 = ivra::createObject("ZMK.VekArgNumeric", {text("y1"), number(1)});
        ivra::callMethod("setReturn", {impl, y1}, 0);
        qvArray const read = ivra::getProperty(impl, "Return");
        EXPECT_EQ(ivra::omGetArrayElement(&read, 0), ivra::omGetArrayElement(&y1, 0)) << cls;
        ivra::setProperty(impl, "Return", qvArray());
        EXPECT_TRUE(ivra::getProperty(impl, "Return").isEmpty()) << cls;
        ivra::setProperty(impl, "Return", y1);
        for (const qvArray& wrong : {number(1), text("y1")}) {
            EXPECT_EQ(raisedBy([&] {
                          ivra::callMethod("setReturn", {impl, wrong}, 0);
                      }).identifier,
                      "Ferrovane:vek:CImplReturnPropInvalidParam");
            EXPECT_EQ(raisedBy([&] { ivra::setProperty(impl, "Return", wrong); }).identifier,
                      "Ferrovane:vek:CImplReturnPropInvalidParam");
        }
        qvArray const kept = ivra::getProperty(impl, "Return");
        EXPECT_EQ(ivra::omGetArrayElement(&kept, 0), ivra::omGetArrayElement(&y1, 0));
    }
}

TEST_F(ScriptedImplementation, StructFieldMapAndItsFailures) {
    qvArray const impl = ivra::createObject("ZMK.CImplementation");
    qvArray const map = qvArray::cellRow({text("s"), qvArray::cellRow({text("a"), text("u1")})});
    ivra::setProperty(impl, "StructFieldMap", map);
    EXPECT_TRUE(ivra::getProperty(impl, "StructFieldMap").isIdentical(map));
    EXPECT_EQ(raisedBy([&] { ivra::setProperty(impl, "StructFieldMap", map); }).identifier,
              "Ferrovane:vek:CImplStructPackingMapPropDupArg");
    EXPECT_EQ(raisedBy([&] { ivra::setProperty(impl, "StructFieldMap", text("s")); }).identifier,
              "Ferrovane:vek:CImplStructPackingMapPropInvalidParam");
}

TEST_F(ScriptedImplementation, PreviewIsTheMostDerivedText) {
    qvArray const plain = ivra::createObject("ZMK.Implementation");
    EXPECT_EQ(ivra::callMethod("getPreview", {plain}).front().toString(), "");

    qvArray const cpp = ivra::createObject("ZMK.CPPImplementation");
    ivra::setProperty(cpp, "NameSpace", text("math"));
    EXPECT_EQ(textOf(cpp, "NameSpace"), "math");

    qvArray const impl = ivra::createObject("ZMK.CImplementation");
    ivra::setProperty(impl, "Name", text("sum"));
    ivra::callMethod("setReturn",
                     {impl, ivra::createObject("ZMK.VekArgNumeric", {text("y1"), number(1)})}, 0);
    ivra::callMethod("addArgument", {impl, ivra::createObject("ZMK.VekArgNumeric", {text("u1")})},
                     0);
    auto* bound = boundOf<ZMK_CORE::ImplementationCOS>(impl);
    std::string const preview = ivra::callMethod("getPreview", {impl}).front().toString();
    EXPECT_EQ(preview, bound->getPreview().toUTF8());
    EXPECT_NE(preview.find("y1 = sum( "), std::string::npos) << preview;
}

class ScriptedBlockProperty : public ScriptTest {};

TEST_F(ScriptedBlockProperty, ConstructorsNameAndValues) {
    qvArray const any = ivra::createObject("ZMK.BlockProperty");
    EXPECT_EQ(textOf(any, "Name"), "");
    EXPECT_TRUE(ivra::getProperty(any, "Value").isIdentical(texts({"*"})));

    // The value text is stored as one value.
    qvArray const mode = ivra::createObject("ZMK.BlockProperty", {text("Mode"), text("on,off")});
    EXPECT_EQ(textOf(mode, "Name"), "Mode");
    EXPECT_TRUE(ivra::getProperty(mode, "Value").isIdentical(texts({"on,off"})));

    ivra::setProperty(mode, "Value", qvArray::cellRow({text("b"), text(""), text("a")}));
    qvArray const values = ivra::getProperty(mode, "Value");
    EXPECT_EQ(values.numel(), 2u) << "empty texts are not values";
    ivra::setProperty(mode, "Value", text("c"));
    EXPECT_TRUE(ivra::getProperty(mode, "Value").isIdentical(texts({"c"})));
    ivra::setProperty(mode, "Name", text("Other"));
    EXPECT_STREQ(boundOf<ZMK_CORE::BlockPropertyCOS>(mode)->getName(), "Other");
}

TEST_F(ScriptedBlockProperty, EvaledValueIsACopy) {
    qvArray const property = ivra::createObject("ZMK.BlockProperty", {text("Gain"), text("2")});
    EXPECT_TRUE(ivra::getProperty(property, "EvaledValue").isEmpty());
    qvArray value = qvArray::doubleRow({1, 2});
    ivra::setProperty(property, "EvaledValue", value);
    value = qvArray::doubleRow({9});
    EXPECT_TRUE(ivra::getProperty(property, "EvaledValue").isIdentical(qvArray::doubleRow({1, 2})));
    ivra::setProperty(property, "EvaledValue", qvArray());
    EXPECT_TRUE(ivra::getProperty(property, "EvaledValue").isEmpty());
}

} // namespace
