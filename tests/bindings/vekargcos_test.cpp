// "ZMK.VekArg" and the char, constant and complex argument classes as a
// script uses them.
#include "scriptsupport.h"

#include "base/vekargchar.h"
#include "base/vekargcomplex.h"
#include "base/vekargcomplexconstant.h"
#include "bindings/vekargcos.h"

#include <kadtools/chartype.h>
#include <kadtools/numerictype.h>
#include <kadtools/structtype.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace script_test;

class ScriptedVekArg : public ScriptTest {};

// The second constructor input is the kind as a number: 1 gives ZMK_IO_OUTPUT, while 9 is not
// refused but falls back to ZMK_IO_INPUT.
TEST_F(ScriptedVekArg, ANewArgumentReadsItsDefaults) {
    qvArray const arg = ivra::createObject("ZMK.VekArg");
    EXPECT_EQ(textOf(arg, "Name"), "");
    EXPECT_EQ(enumOf(arg, "IOType"), "ZMK_IO_INPUT");
    EXPECT_TRUE(flagOf(arg, "CheckType"));
    EXPECT_FALSE(flagOf(arg, "PersistData"));
    EXPECT_TRUE(ivra::getProperty(arg, "MetaData").isEmpty());

    qvArray const named = ivra::createObject("ZMK.VekArg", {text("y1"), number(1)});
    EXPECT_EQ(textOf(named, "Name"), "y1");
    EXPECT_EQ(enumOf(named, "IOType"), "ZMK_IO_OUTPUT");
    qvArray const odd = ivra::createObject("ZMK.VekArg", {text("u1"), number(9)});
    EXPECT_EQ(enumOf(odd, "IOType"), "ZMK_IO_INPUT") << "a kind outside the type is input";
}

// Both flags are moved away from their defaults, true for CheckType and false for PersistData, so
// a write without effect would show. The number 2 is accepted for a flag and reads as true.
TEST_F(ScriptedVekArg, FlagsAndMetaDataReadBackWhatIsWritten) {
    qvArray const arg = ivra::createObject("ZMK.VekArg", {text("u1")});
    ivra::setProperty(arg, "CheckType", logical(false));
    ivra::setProperty(arg, "PersistData", number(2));
    EXPECT_FALSE(flagOf(arg, "CheckType"));
    EXPECT_TRUE(flagOf(arg, "PersistData"));

    qvArray meta = qvArray::structScalar({"origin"});
    meta.setField(0, "origin", text("table"));
    ivra::setProperty(arg, "MetaData", meta);
    EXPECT_TRUE(ivra::getProperty(arg, "MetaData").isEqual(meta, false));
    ivra::setProperty(arg, "MetaData", number(3));
    EXPECT_TRUE(ivra::getProperty(arg, "MetaData").isEqual(number(3), false));
    // The empty array comes last, when a value is stored, so the check proves that it clears the
    // property and not merely that the default is empty.
    ivra::setProperty(arg, "MetaData", qvArray());
    EXPECT_TRUE(ivra::getProperty(arg, "MetaData").isEmpty());
}

TEST_F(ScriptedVekArg, MatchUsesTheKindsRulesAndTheTargetsWidths) {
    qvArray const entry = ivra::createObject("ZMK.VekArgChar", {text("u1")});
    qvArray const same = ivra::createObject("ZMK.VekArgChar", {text("u1")});
    // Differs from the entry in word length alone: signed is the default of the class, but 16 bits
    // replace the default 8.
    qvArray const wide =
        ivra::createObject("ZMK.VekArgChar", {text("u1"), number(0), logical(true), number(16)});
    qvArray const numeric = ivra::createObject("ZMK.VekArgNumeric", {text("u1")});
    // Calls the method with the entry argument as the object, then the actual argument, then five
    // target widths as int16 scalars, and takes the first output as a logical. Exceptions pass
    // through, which the raisedBy checks below rely on.
    auto match = [](const qvArray& entryArg, const qvArray& actual) {
        std::vector<qvArray> inputs{entryArg, actual};
        for (short bits : {8, 16, 32, 32, 64}) {
            inputs.push_back(qvArray::integerScalar(qvINT16_CLASS, bits));
        }
        return ivra::callMethod("match", inputs).front().firstLogical();
    };
    EXPECT_TRUE(match(entry, same));
    EXPECT_FALSE(match(entry, wide));
    EXPECT_FALSE(match(entry, numeric)) << "a char entry argument takes only chars";
    EXPECT_TRUE(match(numeric, ivra::createObject("ZMK.VekArgNumeric", {text("u1")})));
    // An empty array of the class holds no argument to match.
    EXPECT_FALSE(match(entry, qvArray::objectArray(0, 1, "ZMK.VekArg", {})));
    // Being an object is not enough: a ZMK.Argument is refused just as a number or a text is. The
    // empty VekArg array above raises nothing, because its class is right and only its content is
    // missing.
    for (const qvArray& wrong : {number(1), text("u1"), ivra::createObject("ZMK.Argument")}) {
        EXPECT_EQ(raisedBy([&] { match(entry, wrong); }).identifier,
                  "Ferrovane:vek:VekArgMatchInvalidParamType");
    }
    // Without an object the class object system refuses the call.
    EXPECT_EQ(
        raisedBy([&] { match(qvArray::objectArray(0, 1, "ZMK.VekArgChar", {}), same); }).identifier,
        "ivra:method:InvalidSelf");
}

TEST_F(ScriptedVekArg, ReferenceStructurePropertiesFollowTheirSetters) {
    qvArray const arg = ivra::createObject("ZMK.VekArgChar", {text("c")});
    // A valid path is stored first, so the later checks can tell a kept value from an empty
    // default.
    ivra::setProperty(arg, "ReferenceStructField", text("bus.speed"));
    // The texts fail in different places: no dot at all, nothing before the dot, nothing after it,
    // and an empty part in the middle.
    for (const char* wrong : {"speed", ".speed", "bus.", "bus..speed"}) {
        impl_test::Raised const raised =
            raisedBy([&] { ivra::setProperty(arg, "ReferenceStructField", text(wrong)); });
        EXPECT_EQ(raised.identifier, "Ferrovane:vek:InvalidRefStructField") << wrong;
        EXPECT_EQ(raised.arguments, std::vector<std::string>{wrong});
    }
    // Empty text is ignored without an error, so "bus.speed" stays. The same check shows that none
    // of the four refused writes changed the stored path.
    ivra::setProperty(arg, "ReferenceStructField", text(""));
    EXPECT_EQ(textOf(arg, "ReferenceStructField"), "bus.speed");

    ivra::setProperty(arg, "ReferenceStructType", pointTypeValue());
    EXPECT_TRUE(ivra::getProperty(arg, "ReferenceStructType").isA("embedded.structtype"));
    EXPECT_EQ(raisedBy([&] {
                  ivra::setProperty(arg, "ReferenceStructType", numericTypeValue(true, 8));
              }).identifier,
              "Ferrovane:vek:InvalidRefStructType");
    // An empty array does not clear the type, unlike MetaData, where it does. The refused numeric
    // type has not replaced the structure type either.
    ivra::setProperty(arg, "ReferenceStructType", qvArray());
    EXPECT_TRUE(ivra::getProperty(arg, "ReferenceStructType").isA("embedded.structtype"));
}

TEST_F(ScriptedVekArg, CharArgumentsTakeTheirSignednessAndWordLength) {
    // The inputs are the name, the kind, the signedness and the word length. Each row gives more
    // of them, so the first shows the defaults, signed with 8 bits, and the second shows that an
    // omitted word length stays at 8.
    struct Case {
        std::vector<qvArray> inputs;
        bool isSigned;
        int wordLength;
    } const cases[] = {
        {{}, true, 8},
        {{text("c"), number(1), logical(false)}, false, 8},
        {{text("c"), number(1), logical(false), number(16)}, false, 16},
    };
    for (const Case& c : cases) {
        qvArray const arg = ivra::createObject("ZMK.VekArgChar", c.inputs);
        // The cast gives null when the argument holds some other type, so the assertion has to
        // stop the test before the pointer is used.
        auto* type = dynamic_cast<EmbeddedTypeSystem::CharType*>(
            argumentOf<ZMK_CORE::VekArgChar>(arg)->getType());
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->isSigned(), c.isSigned);
        EXPECT_EQ(type->getWordLength(), c.wordLength);
    }
}

// Both constant classes must treat PassByType alike. The pointer mode is set before the number 5,
// so reading ZMK_PASSBY_AUTO afterwards proves a fallback and not a write that was ignored.
TEST_F(ScriptedVekArg, ConstantsPassByAndCharValue) {
    for (const char* cls : {"ZMK.VekArgConstant", "ZMK.VekArgCharConstant"}) {
        qvArray const constant = ivra::createObject(cls, {text("k")});
        EXPECT_EQ(enumOf(constant, "PassByType"), "ZMK_PASSBY_AUTO") << cls;
        ivra::setProperty(constant, "PassByType", text("ZMK_PASSBY_POINTER"));
        EXPECT_EQ(enumOf(constant, "PassByType"), "ZMK_PASSBY_POINTER") << cls;
        ivra::setProperty(constant, "PassByType", number(5));
        EXPECT_EQ(enumOf(constant, "PassByType"), "ZMK_PASSBY_AUTO") << cls;
        EXPECT_TRUE(flagOf(constant, "CheckType")) << "a constant is a VekArg too";
    }
    qvArray const constant = ivra::createObject("ZMK.VekArgCharConstant", {text("k")});
    EXPECT_EQ(textOf(constant, "Value"), "");
    // The property holds one character: of "xyz" only "x" is kept, and empty text takes it back to
    // the state of a new argument.
    ivra::setProperty(constant, "Value", text("xyz"));
    EXPECT_EQ(textOf(constant, "Value"), "x");
    ivra::setProperty(constant, "Value", text(""));
    EXPECT_EQ(textOf(constant, "Value"), "");
    EXPECT_EQ(ivra::COSClass::getClass("ZMK.VekArgConstant")->getClassInfo()->getDescription(),
              std::string("some description"));
}

// The flags and the mode are two views of one state. Setting the long flag selects its mode;
// clearing the int flag then changes nothing, since that mode is not active; clearing the long
// flag returns to ZMK_TYPEMODE_SIZED.
TEST_F(ScriptedVekArg, ComplexBaseTypeModeAndItsFlags) {
    qvArray const arg = ivra::createObject("ZMK.VekArgComplex", {text("z")});
    EXPECT_EQ(enumOf(arg, "BaseTypeMode"), "ZMK_TYPEMODE_SIZED");
    EXPECT_TRUE(flagOf(arg, "CheckSlope"));
    EXPECT_TRUE(flagOf(arg, "CheckBias"));
    ivra::setProperty(arg, "BaseTypeIsUnsizedLong", logical(true));
    EXPECT_EQ(enumOf(arg, "BaseTypeMode"), "ZMK_TYPEMODE_UNSIZED_LONG");
    EXPECT_TRUE(flagOf(arg, "BaseTypeIsUnsizedLong"));
    ivra::setProperty(arg, "BaseTypeIsUnsizedInt", logical(false));
    EXPECT_EQ(enumOf(arg, "BaseTypeMode"), "ZMK_TYPEMODE_UNSIZED_LONG");
    ivra::setProperty(arg, "BaseTypeIsUnsizedLong", logical(false));
    EXPECT_EQ(enumOf(arg, "BaseTypeMode"), "ZMK_TYPEMODE_SIZED");
    // The size_t mode belongs to none of the three flags, so all of them must read false although
    // the mode is not the sized one.
    ivra::setProperty(arg, "BaseTypeMode", text("ZMK_TYPEMODE_UNSIZED_SIZET"));
    for (const char* flag :
         {"BaseTypeIsUnsizedInt", "BaseTypeIsUnsizedLong", "BaseTypeIsUnsizedLongLong"}) {
        EXPECT_FALSE(flagOf(arg, flag)) << flag;
    }
    ivra::setProperty(arg, "BaseTypeMode", number(7));
    EXPECT_EQ(enumOf(arg, "BaseTypeMode"), "ZMK_TYPEMODE_SIZED");
    ivra::setProperty(arg, "CheckSlope", logical(false));
    ivra::setProperty(arg, "CheckBias", logical(false));
    // Reads the C++ object instead of the script properties, to show that the writes reached the
    // argument itself.
    EXPECT_FALSE(argumentOf<ZMK_CORE::VekArgComplex>(arg)->getCheckSlope());
    EXPECT_FALSE(argumentOf<ZMK_CORE::VekArgComplex>(arg)->getCheckBias());
}

TEST_F(ScriptedVekArg, ComplexConstantValuesPassUnchanged) {
    qvArray const constant = ivra::createObject("ZMK.VekArgComplexConstant", {text("k")});
    EXPECT_EQ(numberOf(constant, "ReValue"), 0);
    EXPECT_EQ(numberOf(constant, "ImValue"), 0);
    // The values expose a loss on the way: narrowed to float, -1e300 would overflow, the smallest
    // denormal would become zero and 0.1 would change.
    for (double value : {-0.0, 0.1, -1e300, std::numeric_limits<double>::denorm_min()}) {
        ivra::setProperty(constant, "ReValue", number(value));
        ivra::setProperty(constant, "ImValue", number(-value));
        EXPECT_EQ(numberOf(constant, "ReValue"), value);
        // Negative and positive zero compare equal, so the comparison above would accept a lost
        // sign; the sign bit settles it.
        EXPECT_EQ(std::signbit(numberOf(constant, "ReValue")), std::signbit(value));
        // The two parts get opposite values, so a mix-up of real and imaginary shows: for 0.1 the
        // parts must read 0.1 and -0.1.
        EXPECT_EQ(numberOf(constant, "ImValue"), -value);
    }
    ivra::setProperty(constant, "BaseTypeIsUnsizedLongLong", logical(true));
    EXPECT_EQ(enumOf(constant, "BaseTypeMode"), "ZMK_TYPEMODE_UNSIZED_LONGLONG");
    // The constant has the base type flags and PassByType, but not the two checks that
    // ZMK.VekArgComplex offers.
    const ivra::COSClass* cls = ivra::COSClass::getClass("ZMK.VekArgComplexConstant");
    EXPECT_EQ(cls->findProperty("CheckSlope"), nullptr);
    EXPECT_EQ(cls->findProperty("CheckBias"), nullptr);
    EXPECT_NE(cls->findProperty("PassByType"), nullptr);
}

} // namespace
