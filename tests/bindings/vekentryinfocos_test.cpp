/*
 * Checks how VEK entry information objects look from the script side: which classes the ZMK
 * package registers, which properties they declare, and how property values correspond to fields
 * of the C++ objects. The fixture registers the package and notes the live instance count before a
 * test, then compares the count afterwards. Most tests create an object by class name, work on it
 * through property calls, and use infoOf() to reach the bound C++ object behind it. Values pass
 * through read(), which turns enumerations, texts and numbers into one string form so that tables
 * of cases can hold plain strings.
 */
#include "bindings/heskpackage.h"
#include "bindings/vekentryaddminusinfocos.h"
#include "bindings/vekentryfir2dinfocos.h"
#include "bindings/vekentryinfocos.h"
#include "bindings/vekentrylookupinfocos.h"
#include "bindings/vekentrylutinfocos.h"
#include "bindings/vekentrysineinfocos.h"
#include "bindings/vekentrytimerinfocos.h"
#include "bindings/vekentryuxengineinfocos.h"
#include "bindings/vekentryzcfcninfocos.h"
#include <ondo_vek/base/peerref.h>

#include <ivra/cosclass.h>
#include <ivra/cosinterface.h>
#include <ivra/cospackage.h>
#include <ivra/cosscript.h>
#include <ivra/enumerationvalue.h>
#include <ivra/objectarray.h>
#include <ivra/typedenumstringtype.h>
#include <libqv/qvarray.h>
#include <libqv/qvobject.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ZMK_CORE {
namespace {

// Gives a marker text instead of failing when the value is no enumeration, so a wrong property
// type shows up as a readable mismatch in the comparison.
std::string enumName(const qvArray& value) {
    const ivra::EnumerationValue* enumValue = ivra::getEnumerationValue(&value);
    return enumValue != nullptr ? enumValue->getName() : "<not an enumeration value>";
}

// An enumeration value's name, a number's decimal text or a text.
std::string read(const qvArray& object, const char* property) {
    qvArray const value = ivra::getProperty(object, property);
    // The enumeration test comes first because the last step treats whatever is left as a number.
    if (ivra::getEnumerationValue(&value) != nullptr) {
        return enumName(value);
    }
    // The quotes tell a text from a number or an enumeration name: an empty text reads as '' and
    // the text 1000 would read as '1000', while the number reads as 1000.
    if (value.isChar()) {
        return "'" + value.toString() + "'";
    }
    // Only the first element counts. Whole numbers print without decimals, so -4 gives "-4"; 0.5
    // would give "0.500000" from std::to_string.
    double const number = value.numberAt(0);
    return number == static_cast<long>(number) ? std::to_string(static_cast<long>(number))
                                               : std::to_string(number);
}

// Goes from the script object to its COS instance and from there to the bound C++ object. The
// result has the base type, so tests that need a kind's own getters apply dynamic_cast and check
// for null.
VekEntryInfo* infoOf(const qvArray& object) {
    return VekEntryInfoCOS::findBoundObject(ivra::omGetArrayElement(&object, 0));
}

// Holds sixteen names, the same number that ThePlainClassMakesAnInformationOfNoKind expects of
// NumInfoIds. A new kind needs an entry here as well as a new number there.
const char* const kKindClasses[] = {
    "ZMK.VekEntrySineInfo",       "ZMK.VekEntryLUTInfo",
    "ZMK.VekEntryBLASInfo",       "ZMK.VekEntryLookupNDParamInfo",
    "ZMK.VekEntryUXEngineInfo",   "ZMK.VekEntryZCFCNInfo",
    "ZMK.VekEntryRsqrtInfo",      "ZMK.VekEntryRecipInfo",
    "ZMK.VekEntryRandStreamInfo", "ZMK.VekEntryRandomDistributionInfo",
    "ZMK.VekEntryTimerInfo",      "ZMK.VekEntryFir2dInfo",
    "ZMK.VekEntryConvCorrInfo",   "ZMK.VekEntryLookupInfo",
    "ZMK.VekEntryAddMinusInfo",   "ZMK.VekEntryTVMessagesInfo",
};

// A script's view of the package, registered as the host registers it; every
// test leaves no instance behind.
class ScriptedEntryInfo : public ::testing::Test {
protected:
    void SetUp() override {
        // Registration comes before the count, so instances it may create belong to the baseline
        // and are not taken for leftovers of the test.
        ondo_vek_getIVRA_ZMKPackage();
        m_instances = ivra::COSInterface::getLiveInstanceCount();
    }
    // Runs after the test body has returned, when its local arrays and references are already
    // destroyed. An object still counted here is held by something that outlives the body.
    void TearDown() override { EXPECT_EQ(ivra::COSInterface::getLiveInstanceCount(), m_instances); }

private:
    long m_instances = 0;
};

TEST_F(ScriptedEntryInfo, EveryKindIsAnEntryInformationClass) {
    std::vector<std::string> const names = ivra::COSPackage::getClassNames("ZMK");
    auto const root = std::find(names.begin(), names.end(), "ZMK.VekEntryInfo");
    // The test stops here if the base class is absent, because the loop below compares other
    // positions with this iterator.
    ASSERT_NE(root, names.end());
    ivra::COSClass* rootClass = ivra::COSClass::getClass("ZMK.VekEntryInfo");
    ASSERT_NE(rootClass, nullptr);
    EXPECT_TRUE(rootClass->isA(qvHeterogeneousMixinClassName));
    EXPECT_STREQ(rootClass->getClassInfo()->getDescription(),
                 "class VekEntryInfo: base class of all VEK entry infos.");
    EXPECT_TRUE(rootClass->getPropertyNames(false).empty());
    for (const char* kind : kKindClasses) {
        auto const position = std::find(names.begin(), names.end(), kind);
        ASSERT_NE(position, names.end()) << kind;
        // Both iterators point into the same vector, so the comparison is one of list positions:
        // the base class has to be listed ahead of every kind derived from it.
        EXPECT_LT(root, position) << kind;
        ivra::COSClass* cls = ivra::COSClass::getClass(kind);
        ASSERT_NE(cls, nullptr) << kind;
        EXPECT_TRUE(cls->isA(rootClass)) << kind;
        EXPECT_STREQ(cls->getClassInfo()->getDescription(), "") << kind;
    }
}

TEST_F(ScriptedEntryInfo, KindsDeclareTheirPropertiesInOrder) {
    struct Case {
        const char* cls;
        std::vector<std::string> properties;
    } const cases[] = {
        {"ZMK.VekEntrySineInfo", {"Algorithm"}},
        {"ZMK.VekEntryZCFCNInfo", {"Algorithm"}},
        {"ZMK.VekEntryLUTInfo", {"ObjectName"}},
        {"ZMK.VekEntryLookupNDParamInfo", {"Algorithm", "NumberDimensions"}},
        {"ZMK.VekEntryConvCorrInfo", {"Algorithm", "NumIn1Rows", "NumIn2Rows"}},
        {"ZMK.VekEntryFir2dInfo",
         {"Algorithm", "OutputMode", "NumInRows", "NumInCols", "NumOutRows", "NumOutCols",
          "NumMaskRows", "NumMaskCols"}},
        {"ZMK.VekEntryLookupInfo", {"SearchMethod", "IntrpMethod", "ExtrpMethod"}},
        {"ZMK.VekEntryTimerInfo", {"CountDirection", "TicksPerSecond"}},
        {"ZMK.VekEntryAddMinusInfo", {"Algorithm"}},
        {"ZMK.VekEntryTVMessagesInfo", {"Algorithm"}},
    };
    for (const Case& c : cases) {
        ivra::COSClass* cls = ivra::COSClass::getClass(c.cls);
        ASSERT_NE(cls, nullptr) << c.cls;
        // Compares whole vectors, so an extra, absent or reordered property fails. For Fir2d the
        // eight names must come in exactly the order of the table.
        EXPECT_EQ(cls->getPropertyNames(false), c.properties) << c.cls;
    }
}

TEST_F(ScriptedEntryInfo, ANewInstanceReadsTheKindsDefaults) {
    struct Case {
        const char* cls;
        const char* property;
        // Expected text in the form read() produces, which is why the numeric default 1 is written
        // "1" and the empty object name is written "''".
        std::string value;
    } const cases[] = {
        {"ZMK.VekEntrySineInfo", "Algorithm", "ZMK_UNSPECIFIED"},
        {"ZMK.VekEntryRsqrtInfo", "Algorithm", "ZMK_UNSPECIFIED"},
        {"ZMK.VekEntryRecipInfo", "Algorithm", "ZMK_UNSPECIFIED"},
        {"ZMK.VekEntryBLASInfo", "Algorithm", "ZMK_UNSPECIFIED"},
        {"ZMK.VekEntryZCFCNInfo", "Algorithm", "DIR_FALLING_ZERO_CROSSING"},
        {"ZMK.VekEntryLookupInfo", "SearchMethod", "ZMK_LOOKUP_SEARCH_UNSPECIFIED"},
        {"ZMK.VekEntryLookupInfo", "IntrpMethod", "ZMK_LOOKUP_INTRP_UNSPECIFIED"},
        {"ZMK.VekEntryLookupInfo", "ExtrpMethod", "ZMK_LOOKUP_EXTRP_UNSPECIFIED"},
        {"ZMK.VekEntryLookupNDParamInfo", "Algorithm", "ZMK_LINEARLINEAR"},
        {"ZMK.VekEntryLookupNDParamInfo", "NumberDimensions", "1"},
        {"ZMK.VekEntryFir2dInfo", "Algorithm", "ZMK_FIR2D_UNSPECIFIED"},
        {"ZMK.VekEntryFir2dInfo", "OutputMode", "ZMK_FIR2D_OUTPUT_UNSPECIFIED"},
        {"ZMK.VekEntryFir2dInfo", "NumMaskCols", "0"},
        {"ZMK.VekEntryConvCorrInfo", "Algorithm", "ZMK_CONVCORR1D_UNSPECIFIED"},
        {"ZMK.VekEntryLUTInfo", "ObjectName", "''"},
        {"ZMK.VekEntryTimerInfo", "CountDirection", "ZMK_UNSPECIFIED"},
        {"ZMK.VekEntryTimerInfo", "TicksPerSecond", "0"},
        {"ZMK.VekEntryRandStreamInfo", "Algorithm", "ZMK_UNSPECIFIED"},
        {"ZMK.VekEntryRandomDistributionInfo", "Algorithm", "ZMK_UNSPECIFIED"},
        {"ZMK.VekEntryUXEngineInfo", "Algorithm", "ZMK_UNSPECIFIED"},
        {"ZMK.VekEntryTVMessagesInfo", "Algorithm", "ZMKTVMSGS_UNSPECIFIED"},
        {"ZMK.VekEntryAddMinusInfo", "Algorithm", "ZMK_CAST_BEFORE_OP"},
    };
    for (const Case& c : cases) {
        // The object lives for one pass of the loop, so its instance is gone before the next case
        // and does not disturb the final instance count.
        qvArray const object = ivra::createObject(c.cls);
        EXPECT_EQ(read(object, c.property), c.value) << c.cls << "." << c.property;
        VekEntryInfo* info = infoOf(object);
        ASSERT_NE(info, nullptr) << c.cls;
        // Checks the link in the other direction: infoOf() went from instance to C++ object, and
        // getCOSI() has to lead back to the same instance.
        EXPECT_EQ(info->getCOSI(), ivra::omGetArrayElement(&object, 0)) << c.cls;
    }
}

TEST_F(ScriptedEntryInfo, WritesReachTheDataModel) {
    struct Case {
        const char* cls;
        const char* property;
        // Enumeration properties take either a name or a number, and both read back as a name: for
        // the sine kind 2 reads as ZMK_DEFAULT, for the zero crossing kind 7 reads as
        // DIR_ANY_ZERO_CROSSING.
        qvArray written;
        std::string read;
    };
    std::vector<Case> const cases = {
        {"ZMK.VekEntrySineInfo", "Algorithm", qvArray::string("ZMK_CORDIC"), "ZMK_CORDIC"},
        {"ZMK.VekEntrySineInfo", "Algorithm", qvArray::doubleScalar(2), "ZMK_DEFAULT"},
        // A number that is no value of the type is written as 0.
        {"ZMK.VekEntrySineInfo", "Algorithm", qvArray::doubleScalar(9), "ZMK_UNSPECIFIED"},
        {"ZMK.VekEntryZCFCNInfo", "Algorithm", qvArray::doubleScalar(7), "DIR_ANY_ZERO_CROSSING"},
        {"ZMK.VekEntryZCFCNInfo", "Algorithm", qvArray::string("DIR_RISING_ZERO_CROSSING"),
         "DIR_RISING_ZERO_CROSSING"},
        {"ZMK.VekEntryZCFCNInfo", "Algorithm", qvArray::string("DIR_FALLING_ZERO_CROSSING"),
         "DIR_FALLING_ZERO_CROSSING"},
        {"ZMK.VekEntryFir2dInfo", "OutputMode", qvArray::string("ZMK_FIR2D_OUTPUT_NUM_OUTPUTMODES"),
         "ZMK_FIR2D_OUTPUT_NUM_OUTPUTMODES"},
        {"ZMK.VekEntryFir2dInfo", "NumInRows", qvArray::doubleScalar(-4), "-4"},
        {"ZMK.VekEntryLookupNDParamInfo", "NumberDimensions", qvArray::doubleScalar(3), "3"},
        {"ZMK.VekEntryLookupInfo", "IntrpMethod", qvArray::string("ZMK_LOOKUP_NEAREST_INTRP"),
         "ZMK_LOOKUP_NEAREST_INTRP"},
        {"ZMK.VekEntryLUTInfo", "ObjectName", qvArray::string("myTable"), "'myTable'"},
        {"ZMK.VekEntryTimerInfo", "TicksPerSecond", qvArray::doubleScalar(1000), "1000"},
        {"ZMK.VekEntryTimerInfo", "CountDirection", qvArray::string("ZMK_TIMER_DOWN"),
         "ZMK_TIMER_DOWN"},
        {"ZMK.VekEntryUXEngineInfo", "Algorithm", qvArray::string("ZMKUX_NEW_SOLVER"),
         "ZMKUX_NEW_SOLVER"},
        // Both algorithms (2) has no name and cannot be set from scripts.
        {"ZMK.VekEntryAddMinusInfo", "Algorithm", qvArray::doubleScalar(2), "ZMK_CAST_BEFORE_OP"},
        {"ZMK.VekEntryAddMinusInfo", "Algorithm", qvArray::string("ZMK_CAST_AFTER_OP"),
         "ZMK_CAST_AFTER_OP"},
    };
    for (const Case& c : cases) {
        // A new object for each case keeps a value written by one row from showing up in the next.
        qvArray const object = ivra::createObject(c.cls);
        ivra::setProperty(object, c.property, c.written);
        EXPECT_EQ(read(object, c.property), c.read) << c.cls << "." << c.property;
    }
}

TEST_F(ScriptedEntryInfo, PropertiesAndTheDataModelShareTheFields) {
    qvArray const timerObject = ivra::createObject("ZMK.VekEntryTimerInfo");
    ivra::setProperty(timerObject, "CountDirection", qvArray::string("ZMK_TIMER_UP"));
    auto* timer = dynamic_cast<VekEntryTimerInfo*>(infoOf(timerObject));
    ASSERT_NE(timer, nullptr);
    // CountDirection has no field of its own name on the C++ side: the property is stored as the
    // algorithm id, so getAlgoId() returns the direction.
    EXPECT_EQ(timer->getAlgoId(), VekEntryTimerInfo::ZMK_TIMER_UP);

    qvArray const firObject = ivra::createObject("ZMK.VekEntryFir2dInfo");
    ivra::setProperty(firObject, "OutputMode", qvArray::string("ZMK_FIR2D_OUTPUT_NUM_OUTPUTMODES"));
    auto* fir = dynamic_cast<VekEntryFir2dInfo*>(infoOf(firObject));
    ASSERT_NE(fir, nullptr);
    // The name written above stands for the number 4, and the C++ getter returns that number, not
    // the name.
    EXPECT_EQ(fir->getOutputMode(), 4);

    // An object the data model made reads its values through its peer.
    PeerRef<VekEntrySineInfo> sine = PeerRef<VekEntrySineInfo>::adopt(new VekEntrySineInfo());
    // Works the other way round from the two blocks above: the C++ setter writes and the property
    // read has to see it, which shows that neither side keeps a separate copy.
    sine->setAlgoId(VekEntrySineInfo::ZMK_CORDIC);
    EXPECT_EQ(enumName(ivra::getProperty(sine->getCOSI(), "Algorithm")), "ZMK_CORDIC");
    EXPECT_EQ(VekEntryInfoCOS::findBoundObject(sine->getCOSI()), sine.get());
    // The finder of the base class and the finder of the kind must both lead to this one object.
    EXPECT_EQ(VekEntrySineInfoCOS::findBoundObject(sine->getCOSI()), sine.get());
}

TEST_F(ScriptedEntryInfo, ThePlainClassMakesAnInformationOfNoKind) {
    qvArray const object = ivra::createObject("ZMK.VekEntryInfo");
    VekEntryInfo* info = infoOf(object);
    ASSERT_NE(info, nullptr);
    // Pins the literal value, while the next line ties it to the constant. An object of the plain
    // class carries the count of kinds as its id, one past the last kind if ids start at 0.
    EXPECT_EQ(info->getInfoId(), 16);
    EXPECT_EQ(info->getInfoId(), VekEntryInfo::NumInfoIds);
    EXPECT_EQ(info->getCOSI(), ivra::omGetArrayElement(&object, 0));
}

TEST_F(ScriptedEntryInfo, UXEngineAcceptsEveryCallName) {
    // The cast is needed to list the values; each is a pair of number and name.
    auto const type = std::dynamic_pointer_cast<ivra::TypedEnumStringType>(
        VekEntryUXEngineInfo::getVekEntryUXEngineInfoAlgoEnum());
    ASSERT_NE(type, nullptr);
    qvArray const object = ivra::createObject("ZMK.VekEntryUXEngineInfo");
    auto* engine = dynamic_cast<VekEntryUXEngineInfo*>(infoOf(object));
    ASSERT_NE(engine, nullptr);
    for (const auto& value : type->getValues()) {
        // The one object is reused, so each write replaces the last. The name goes in through the
        // script property and the number comes out of the C++ getter, which checks both halves of
        // every pair.
        ivra::setProperty(object, "Algorithm", qvArray::string(value.second));
        EXPECT_EQ(engine->getAlgoId(), value.first) << value.second;
    }
}

TEST_F(ScriptedEntryInfo, RegisteringThePackageAgainReusesTheEnumerations) {
    auto const before = std::dynamic_pointer_cast<ivra::TypedEnumStringType>(
        VekEntryLookupInfo::getVekEntryLookupIntrpMethodEnum());
    ASSERT_NE(before, nullptr);
    // The count is saved as a number before registering again. Both pointers may refer to one type
    // object, and reading both sizes afterwards would then compare it with itself.
    std::size_t const values = before->getValues().size();
    // SetUp() has registered the package already, so this call is a repeat within the same
    // process.
    ondo_vek_getIVRA_ZMKPackage();
    // Looks the type up by its registered name, whereas the first pointer came from the class's
    // own function, so the two ways of reaching the enumeration have to agree in size.
    auto const after = std::dynamic_pointer_cast<ivra::TypedEnumStringType>(
        ivra::COSTypeRepository::getType("ZmkVekEntryLookupIntrpMethod"));
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->getValues().size(), values);
}

} // namespace
} // namespace ZMK_CORE
