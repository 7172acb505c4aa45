#include "bindings/alignmentspecificationcos.h"
#include "bindings/blockpropertycos.h"
#include "bindings/cppimplementationcos.h"
#include "bindings/dataalignmentcos.h"
#include "bindings/targetcharacteristicscos.h"

#include "base/impltestsupport.h"

#include <ivra/cosclass.h>
#include <ivra/cosscript.h>
#include <ivra/enumerationvalue.h>
#include <ivra/objectarray.h>
#include <libqv/qvarray.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using impl_test::raisedBy;

std::string enumName(const qvArray& value) {
    const ivra::EnumerationValue* enumValue = ivra::getEnumerationValue(&value);
    return enumValue != nullptr ? enumValue->getName() : "<not an enumeration value>";
}

qvArray texts(const std::vector<const char*>& values) {
    std::vector<qvArray> elements;
    for (const char* value : values) {
        elements.push_back(qvArray::string(value));
    }
    return qvArray::cellColumn(std::move(elements));
}

class ScriptedTargetDescription : public impl_test::NoLeakedPeers {
protected:
    void SetUp() override {
        ZMK_CORE::TargetCharacteristicsCOS::ensureClass();
        ZMK_CORE::DataAlignmentCOS::ensureClass();
        ZMK_CORE::AlignmentSpecificationCOS::ensureClass();
        impl_test::NoLeakedPeers::SetUp();
    }

    // A script's specification for "C" global variables.
    static qvArray globalVariablesOfC() {
        qvArray spec = ivra::createObject("ZMK.AlignmentSpecification");
        ivra::setProperty(spec, "AlignmentType", texts({"DATA_ALIGNMENT_GLOBAL_VAR"}));
        ivra::setProperty(spec, "SupportedLanguages", texts({"C"}));
        ivra::setProperty(spec, "AlignmentSyntaxTemplate", qvArray::string("__align(%n)"));
        return spec;
    }
};

TEST_F(ScriptedTargetDescription, AlignmentSpecificationProperties) {
    qvArray const spec = globalVariablesOfC();
    EXPECT_TRUE(
        ivra::getProperty(spec, "AlignmentType").isIdentical(texts({"DATA_ALIGNMENT_GLOBAL_VAR"})));
    EXPECT_TRUE(ivra::getProperty(spec, "SupportedLanguages").isIdentical(qvArray::string("c")));
    EXPECT_EQ(ivra::getProperty(spec, "AlignmentSyntaxTemplate").toString(), "__align(%n)");
    EXPECT_EQ(enumName(ivra::getProperty(spec, "AlignmentPosition")),
              "DATA_ALIGNMENT_PREDIRECTIVE");
    ivra::setProperty(spec, "AlignmentPosition", qvArray::string("DATA_ALIGNMENT_POSTDIRECTIVE"));
    EXPECT_EQ(enumName(ivra::getProperty(spec, "AlignmentPosition")),
              "DATA_ALIGNMENT_POSTDIRECTIVE");
    // A number that is no position becomes the first one.
    ivra::setProperty(spec, "AlignmentPosition", qvArray::doubleScalar(7));
    EXPECT_EQ(enumName(ivra::getProperty(spec, "AlignmentPosition")),
              "DATA_ALIGNMENT_PREDIRECTIVE");
    EXPECT_EQ(
        raisedBy([&] { ivra::setProperty(spec, "AlignmentType", texts({"LOCAL"})); }).identifier,
        "Ferrovane:vek:InvalidAlignmentType");
}

TEST_F(ScriptedTargetDescription, DataAlignmentMethodsAndInertLists) {
    qvArray const alignment = ivra::createObject("ZMK.DataAlignment");
    EXPECT_EQ(ivra::getProperty(alignment, "DefaultMallocAlignment").numberAt(0), -1);
    qvArray const spec = globalVariablesOfC();
    ivra::callMethod("addAlignmentSpecification", {alignment, spec}, 0);
    EXPECT_EQ(
        raisedBy([&] {
            ivra::callMethod("addAlignmentSpecification", {alignment, globalVariablesOfC()}, 0);
        }).identifier,
        "Ferrovane:vek:DataAlignDuplicateSpecification");

    // Writes of the list are accepted and change nothing.
    ivra::setProperty(alignment, "AlignmentSpecifications", qvArray());
    ivra::setProperty(alignment, "AlignmentSpecifications",
                      ivra::createObject("ZMK.AlignmentSpecification"));
    qvArray const specs = ivra::getProperty(alignment, "AlignmentSpecifications");
    ASSERT_EQ(specs.numel(), 1u);
    EXPECT_EQ(ivra::omGetArrayElement(&specs, 0), ivra::omGetArrayElement(&spec, 0));

    ivra::callMethod("addComplexTypeAlignment",
                     {alignment, qvArray::string("cint16"), qvArray::doubleScalar(8)}, 0);
    ivra::setProperty(alignment, "ComplexTypeAlignment", qvArray());
    EXPECT_TRUE(ivra::getProperty(alignment, "ComplexTypeAlignment")
                    .isEqual(qvArray::cellRow({qvArray::string("cint16, 8")}), false));
    EXPECT_EQ(raisedBy([&] {
                  ivra::callMethod("addComplexTypeAlignment",
                                   {alignment, qvArray::string("int16"), qvArray::doubleScalar(3)},
                                   0);
              }).identifier,
              "Ferrovane:vek:ArgDescInvalidAlignmentBoundary");
    ivra::setProperty(alignment, "DefaultMallocAlignment", qvArray::doubleScalar(16));
    EXPECT_EQ(ivra::getProperty(alignment, "DefaultMallocAlignment").numberAt(0), 16);
}

TEST_F(ScriptedTargetDescription, TargetCharacteristicsAndTheirCopy) {
    qvArray const target = ivra::createObject("ZMK.TargetCharacteristics");
    qvArray const alignment = ivra::createObject("ZMK.DataAlignment");
    ivra::callMethod("addAlignmentSpecification", {alignment, globalVariablesOfC()}, 0);
    ivra::setProperty(target, "DataAlignment", alignment);
    ivra::setProperty(target, "EnableRelaxedCastBeforeOPReplacement", qvArray::logicalScalar(true));
    qvArray const read = ivra::getProperty(target, "DataAlignment");
    EXPECT_EQ(ivra::omGetArrayElement(&read, 0), ivra::omGetArrayElement(&alignment, 0));
    auto* bound =
        ZMK_CORE::TargetCharacteristicsCOS::findBoundObject(ivra::omGetArrayElement(&target, 0));
    ASSERT_NE(bound, nullptr);
    EXPECT_TRUE(bound->supportGlobalVarAlignment("c"));

    EXPECT_EQ(raisedBy([&] {
                  ivra::setProperty(target, "DataAlignment", qvArray::doubleScalar(1));
              }).identifier,
              "Ferrovane:vek:TgtCharInvalidDataAlignment");

    qvArray const copy = ivra::callMethod("copy", {target}).front();
    ASSERT_NE(ivra::omGetArrayElement(&copy, 0), nullptr);
    EXPECT_NE(ivra::omGetArrayElement(&copy, 0), ivra::omGetArrayElement(&target, 0));
    EXPECT_TRUE(ivra::getProperty(copy, "EnableRelaxedCastBeforeOPReplacement").firstLogical());
    qvArray const copiedAlignment = ivra::getProperty(copy, "DataAlignment");
    EXPECT_NE(ivra::omGetArrayElement(&copiedAlignment, 0), ivra::omGetArrayElement(&alignment, 0));
    ivra::setProperty(copy, "EnableRelaxedCastBeforeOPReplacement", qvArray::logicalScalar(false));
    ivra::setProperty(copy, "DataAlignment", qvArray());
    EXPECT_TRUE(ivra::getProperty(target, "EnableRelaxedCastBeforeOPReplacement").firstLogical());
    EXPECT_TRUE(bound->hasDASpecifications());

    ivra::setProperty(target, "DataAlignment", qvArray());
    EXPECT_FALSE(bound->supportGlobalVarAlignment("c"));
}

TEST_F(ScriptedTargetDescription, EachRefusalOfTheAlignmentClasses) {
    qvArray const spec = ivra::createObject("ZMK.AlignmentSpecification");
    EXPECT_EQ(raisedBy([&] {
                  ivra::setProperty(spec, "AlignmentType", qvArray::doubleScalar(3));
              }).identifier,
              "Ferrovane:vek:InvalidPropertyValue");
    EXPECT_TRUE(ivra::getProperty(spec, "AlignmentType").isEmpty());

    qvArray const alignment = ivra::createObject("ZMK.DataAlignment");
    // A statement's template must end in ";".
    qvArray const statement = globalVariablesOfC();
    ivra::setProperty(statement, "AlignmentPosition",
                      qvArray::string("DATA_ALIGNMENT_PRECEDING_STATEMENT"));
    EXPECT_EQ(raisedBy([&] {
                  ivra::callMethod("addAlignmentSpecification", {alignment, statement}, 0);
              }).identifier,
              "Ferrovane:vek:DataAlignInvalidAlignmentSpec");
    // Variables take no alignment text after their declaration.
    qvArray const after = globalVariablesOfC();
    ivra::setProperty(after, "AlignmentPosition", qvArray::string("DATA_ALIGNMENT_POSTDIRECTIVE"));
    EXPECT_EQ(raisedBy([&] {
                  ivra::callMethod("addAlignmentSpecification", {alignment, after}, 0);
              }).identifier,
              "Ferrovane:vek:UnsupportedAlignmentPosition");
    // An empty array passes no specification, which adds nothing.
    ivra::callMethod("addAlignmentSpecification",
                     {alignment, qvArray::objectArray(0, 1, "ZMK.AlignmentSpecification", {})}, 0);
    EXPECT_TRUE(ivra::getProperty(alignment, "AlignmentSpecifications").isEmpty());

    impl_test::Raised const baseType = raisedBy([&] {
        ivra::callMethod("addComplexTypeAlignment",
                         {alignment, qvArray::string("cquad"), qvArray::doubleScalar(8)}, 0);
    });
    EXPECT_EQ(baseType.identifier, "Ferrovane:vek:DataAlignInvalidComplexBaseType");
    for (double boundary : {0.0, 3.0, 256.0, -2.0}) {
        EXPECT_EQ(raisedBy([&] {
                      ivra::callMethod(
                          "addComplexTypeAlignment",
                          {alignment, qvArray::string("cint16"), qvArray::doubleScalar(boundary)},
                          0);
                  }).identifier,
                  "Ferrovane:vek:ArgDescInvalidAlignmentBoundary")
            << boundary;
    }
    // Writing the complex list is accepted and changes nothing.
    ivra::setProperty(alignment, "ComplexTypeAlignment",
                      qvArray::cellRow({qvArray::string("cint8, 4")}));
    EXPECT_TRUE(ivra::getProperty(alignment, "ComplexTypeAlignment").isEmpty());

    ZMK_CORE::BlockPropertyCOS::ensureClass();
    qvArray const target = ivra::createObject("ZMK.TargetCharacteristics");
    for (const qvArray& wrong : {qvArray::string("DA"), ivra::createObject("ZMK.BlockProperty")}) {
        EXPECT_EQ(raisedBy([&] { ivra::setProperty(target, "DataAlignment", wrong); }).identifier,
                  "Ferrovane:vek:TgtCharInvalidDataAlignment");
    }
    EXPECT_TRUE(ivra::getProperty(target, "DataAlignment").isEmpty());
}

TEST_F(ScriptedTargetDescription, ClassShapes) {
    const ivra::COSClass* target = ivra::COSClass::getClass("ZMK.TargetCharacteristics");
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->hasMethodName("getAlignmentSyntax"));
    std::vector<std::string> const visible = target->getPropertyNames(false);
    EXPECT_EQ(std::count(visible.begin(), visible.end(), "EnableRelaxedCastBeforeOPReplacement"),
              0);
    EXPECT_EQ(ivra::COSClass::getClass("ZMK.DataAlignment")
                  ->findProperty("AlignmentSpecifications")
                  ->getAttributeWord(),
              0x800000u);

    ZMK_CORE::CPPImplementationCOS::ensureClass();
    ZMK_CORE::BlockPropertyCOS::ensureClass();
    const ivra::COSClass* cpp = ivra::COSClass::getClass("ZMK.CPPImplementation");
    ASSERT_NE(cpp, nullptr);
    EXPECT_TRUE(cpp->isA("ZMK.CImplementation"));
    EXPECT_TRUE(cpp->isA("ZMK.Implementation"));
    EXPECT_NE(ivra::COSClass::getClass("ZMK.BlockProperty"), nullptr);
}

} // namespace
