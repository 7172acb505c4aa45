/*
 * Drives the miss-record classes from the scripting side: objects are created by class name, their
 * properties are read and written, their methods are called, and the outcome is compared with the
 * C++ record bound to the object. The fixture registers the package before a test body runs and
 * compares the number of live instances afterwards, so a test must have let go of its objects by
 * the time it returns. The early tests cover registration, reasons and texts. The last three cover
 * lifetime, for records made in C++ and handed to a script and for records a script creates
 * itself.
 */
#include "bindings/heskpackage.h"
#include "bindings/moxmissalgoinfocos.h"
#include "bindings/moxmissarginfocos.h"
#include "bindings/moxmissinfocos.h"
#include "bindings/moxmisswithmsginfocos.h"

#include <ivra/cosclass.h>
#include <ivra/cosinterface.h>
#include <ivra/cospackage.h>
#include <ivra/cosscript.h>
#include <ivra/enumerationvalue.h>
#include <ivra/objectarray.h>
#include <ivra/typedenumstringtype.h>
#include <libqv/qvarray.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using ZMK_CORE::MoxMissArgInfo;
using ZMK_CORE::MoxMissInfo;
using ZMK_CORE::MoxMissInfoCOS;

namespace {

std::string text(const qvArray& value) {
    return value.toString();
}

// A value that is no enumeration member yields a marker text instead of a null dereference, so a
// wrong type shows up as an ordinary comparison failure.
std::string enumName(const qvArray& value) {
    const ivra::EnumerationValue* enumValue = ivra::getEnumerationValue(&value);
    return enumValue != nullptr ? enumValue->getName() : "<not an enumeration value>";
}

// The object is the sole argument, so it decides which class's method runs. Results after the
// first are dropped, and a call that returns nothing gives a marker that no expected text equals.
std::string call(const char* method, const qvArray& object) {
    std::vector<qvArray> const results = ivra::callMethod(method, {object});
    return results.empty() ? "<no result>" : text(results[0]);
}

// Goes from the array's first instance to its bound C++ record. The result can be null: the test
// that deletes a record under a script's reference relies on that.
MoxMissInfo* recordOf(const qvArray& object) {
    return MoxMissInfoCOS::findBoundObject(ivra::omGetArrayElement(&object, 0));
}

class ScriptedMissInfo : public ::testing::Test {
protected:
    // The count is taken after registration, so instances that registration itself might create
    // belong to the baseline and are not reported as leaks.
    void SetUp() override {
        ondo_vek_getIVRA_ZMKPackage();
        m_instances = ivra::COSInterface::getLiveInstanceCount();
    }
    // Runs after the test body's locals are destroyed, so arrays held there have already dropped
    // their references.
    void TearDown() override { EXPECT_EQ(ivra::COSInterface::getLiveInstanceCount(), m_instances); }

private:
    long m_instances = 0;
};

TEST_F(ScriptedMissInfo, PackageRegistersTheFourClassesInListOrderUnderTheRoot) {
    std::vector<std::string> const names = ivra::COSPackage::getClassNames("ZMK");
    std::vector<std::string> const expected = {"ZMK.MoxMissInfo", "ZMK.MoxMissArgInfo",
                                               "ZMK.MoxMissAlgoInfo", "ZMK.MoxMissWithMsgInfo"};
    auto previous = names.begin();
    for (const std::string& name : expected) {
        auto const found = std::find(names.begin(), names.end(), name);
        ASSERT_NE(found, names.end()) << name;
        // Other classes may stand before or between the four; their relative order is what counts.
        // Equality is allowed because the first name may sit at the very start of the list.
        EXPECT_GE(found, previous) << name;
        previous = found;
        ivra::COSClass* cls = ivra::COSClass::getClass(name.c_str());
        ASSERT_NE(cls, nullptr);
        EXPECT_TRUE(cls->isA("ZMK.MoxMissInfo")) << name;
        EXPECT_TRUE(cls->isA(qvHeterogeneousMixinClassName)) << name;
    }
    EXPECT_STREQ(ivra::COSClass::getClass("ZMK.MoxMissArgInfo")->getClassInfo()->getDescription(),
                 "class MoxMissArgInfo: class for all arg match failures");
}

TEST_F(ScriptedMissInfo, EveryKindAnswersTheRootsMembers) {
    struct Case {
        const char* className;
        std::vector<qvArray> inputs;
        const char* id;
        const char* text;
        const char* index;
    } const cases[] = {
        {"ZMK.MoxMissInfo", {}, "Unset", "", "43"},
        {"ZMK.MoxMissArgInfo", {}, "Unset", ", , ", "43"},
        {"ZMK.MoxMissArgInfo",
         {qvArray::doubleScalar(99), qvArray::string("u1"), qvArray::string(""),
          qvArray::string("")},
         "MismatchedDataType",
         "u1, , ",
         "1"},
        {"ZMK.MoxMissArgInfo",
         {qvArray::string("MismatchedIOtype"), qvArray::string("u1"),
          qvArray::string("ZMK_IO_OUTPUT"), qvArray::string("ZMK_IO_INPUT")},
         "MismatchedIOtype",
         "u1, ZMK_IO_OUTPUT, ZMK_IO_INPUT",
         "2"},
        {"ZMK.MoxMissAlgoInfo", {}, "Unset", "", "43"},
        {"ZMK.MoxMissAlgoInfo",
         {qvArray::doubleScalar(5), qvArray::string("Algo"), qvArray::string("x"),
          qvArray::string("")},
         "MismatchedAlgorithmProperty",
         "Algo, x",
         "6"},
        {"ZMK.MoxMissWithMsgInfo", {}, "Unset", "", "43"},
        {"ZMK.MoxMissWithMsgInfo",
         {qvArray::doubleScalar(38), qvArray::string("hello")},
         "Custom",
         "hello",
         "39"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        qvArray const record = ivra::createObject(c.className, c.inputs);
        EXPECT_EQ(enumName(ivra::getProperty(record, "ID")), c.id);
        // The argument record keeps its separators around empty texts, giving "u1, , ", while the
        // algorithm record given "Algo", "x" and "" answers "Algo, x" with no trailing separator.
        EXPECT_EQ(call("toString", record), c.text);
        // The index is the reason's number plus one, not its place in the enumeration's list:
        // Custom has number 38 and answers 39, though it is the 42nd value listed. Unset, number
        // 42, answers 43.
        EXPECT_EQ(call("idIndex", record), c.index);
    }
}

TEST_F(ScriptedMissInfo, IDTakesValuesNamesAndTurnsOthersIntoTheFirstReason) {
    qvArray const record = ivra::createObject("ZMK.MoxMissInfo");
    struct Case {
        qvArray written;
        const char* name;
        MoxMissInfo::MissID id;
    } const cases[] = {
        {qvArray::doubleScalar(12), "BiasNotZero", MoxMissInfo::BiasNotZero},
        {qvArray::string("AlignmentGreaterThanMalloc"), "AlignmentGreaterThanMalloc",
         MoxMissInfo::AlignmentGreaterThanMalloc},
        {qvArray::doubleScalar(99), "MismatchedDataType", MoxMissInfo::MismatchedDataType},
    };
    // One record takes the writes in turn. Before 99 is written it holds
    // AlignmentGreaterThanMalloc, so reading MismatchedDataType proves that an unknown number
    // replaces the reason rather than being ignored.
    for (const Case& c : cases) {
        ivra::setProperty(record, "ID", c.written);
        EXPECT_EQ(enumName(ivra::getProperty(record, "ID")), c.name);
        // Reading the C++ side as well shows that the write reached the bound record and not just
        // the script's view of it.
        EXPECT_EQ(recordOf(record)->getID(), c.id);
    }
}

// Builds a derived kind without first creating a root object here; its constructor still has to
// turn the number 4 into a named reason.
TEST_F(ScriptedMissInfo, KindsConstructedFirstFindTheReasonEnumeration) {
    qvArray const record =
        ivra::createObject("ZMK.MoxMissAlgoInfo", {qvArray::doubleScalar(4), qvArray::string("A"),
                                                   qvArray::string(""), qvArray::string("")});
    EXPECT_EQ(enumName(ivra::getProperty(record, "ID")), "InvalidAlgorithmProps");
    // The cast gives null both when the type is absent and when it is of another sort, so the
    // assertion below covers both before the values are read.
    auto const type = std::dynamic_pointer_cast<ivra::TypedEnumStringType>(
        ivra::COSTypeRepository::getType("MoxMissInfoID"));
    ASSERT_NE(type, nullptr);
    ASSERT_EQ(type->getValues().size(), 43u);
    // List position and number differ: position 3 holds number 7, and position 41 holds 38. Code
    // that looks up a reason must not use one for the other.
    EXPECT_EQ(type->getValues()[3], (ivra::TypedEnumStringType::Value{7, "WrongNumConcepArgs"}));
    EXPECT_EQ(type->getValues()[41], (ivra::TypedEnumStringType::Value{38, "Custom"}));
    EXPECT_EQ(type->getValues()[42], (ivra::TypedEnumStringType::Value{42, "Unset"}));
}

TEST_F(ScriptedMissInfo, TextPropertiesTakeCharValuesAndIgnoreOthers) {
    struct Case {
        const char* className;
        const char* property;
    } const cases[] = {
        {"ZMK.MoxMissArgInfo", "Arg"},         {"ZMK.MoxMissArgInfo", "CsoVal"},
        {"ZMK.MoxMissArgInfo", "EntVal"},      {"ZMK.MoxMissAlgoInfo", "Algo"},
        {"ZMK.MoxMissAlgoInfo", "CsoVal"},     {"ZMK.MoxMissAlgoInfo", "EntVal"},
        {"ZMK.MoxMissWithMsgInfo", "Message"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.className) + "." + c.property);
        qvArray const record = ivra::createObject(c.className);
        EXPECT_EQ(text(ivra::getProperty(record, c.property)), "");
        ivra::setProperty(record, c.property, qvArray::string("int16"));
        EXPECT_EQ(text(ivra::getProperty(record, c.property)), "int16");
        // One read after the three writes is enough: had a number, a logical or an empty array
        // been taken, no later write would bring "int16" back.
        ivra::setProperty(record, c.property, qvArray::doubleScalar(5));
        ivra::setProperty(record, c.property, qvArray::logicalScalar(true));
        ivra::setProperty(record, c.property, qvArray());
        EXPECT_EQ(text(ivra::getProperty(record, c.property)), "int16");
    }
}

TEST_F(ScriptedMissInfo, ArgumentRecordTextFollowsItsProperties) {
    qvArray const record = ivra::createObject("ZMK.MoxMissArgInfo");
    ivra::setProperty(record, "Arg", qvArray::string("u1"));
    ivra::setProperty(record, "EntVal", qvArray::string("int32"));
    // The text is put together at the time of the call, in the order Arg, CsoVal, EntVal. The
    // unset middle value leaves an empty place, which the next write fills.
    EXPECT_EQ(call("toString", record), "u1, , int32");
    ivra::setProperty(record, "CsoVal", qvArray::string("int16"));
    EXPECT_EQ(call("toString", record), "u1, int16, int32");
}

TEST_F(ScriptedMissInfo, RecordMadeByMatchingReachesAScriptThroughItsPeer) {
    auto* record = new MoxMissArgInfo(MoxMissInfo::MismatchedDataType, "u1", "int16", "int32");
    {
        qvArray const object = qvArray::objectScalar(qvObjectRef(record->getCOSI()));
        EXPECT_EQ(text(ivra::getProperty(object, "Arg")), "u1");
        EXPECT_EQ(call("toString", object), "u1, int16, int32");
        EXPECT_EQ(enumName(ivra::getProperty(object, "ID")), "MismatchedDataType");
        // Gives up the creator's reference. From here the raw pointer is good only as long as the
        // array lives, and the end of the block releases the record.
        record->freeReference();
        EXPECT_EQ(text(ivra::getProperty(object, "CsoVal")), "int16")
            << "the script's reference keeps the record";
    }
}

TEST_F(ScriptedMissInfo, RecordDeletedByItsOwnerWhileAScriptHoldsItIsNeverReachedAgain) {
    auto* record = new MoxMissArgInfo(MoxMissInfo::MismatchedDataType, "u1", "int16", "int32");
    qvArray const object = qvArray::objectScalar(qvObjectRef(record->getCOSI()));
    delete record; // as a list that owns its records frees them
    // Must come before the property read, which is answered by a fresh record and so no longer
    // shows that the link was cut.
    EXPECT_EQ(recordOf(object), nullptr) << "the instance forgot the record";
    EXPECT_EQ(text(ivra::getProperty(object, "Arg")), "") << "a fresh default record answers";
}

TEST_F(ScriptedMissInfo, ScriptsRecordIsBoundOnceAndLivesByItsReferences) {
    long const before = ivra::COSInterface::getLiveInstanceCount();
    qvArray record = ivra::createObject("ZMK.MoxMissWithMsgInfo",
                                        {qvArray::doubleScalar(38), qvArray::string("m")});
    EXPECT_EQ(ivra::COSInterface::getLiveInstanceCount(), before + 1);
    MoxMissInfo* bound = recordOf(record);
    ASSERT_NE(bound, nullptr);
    // The link is checked in both directions: the instance finds the record, and the record names
    // that same instance as its peer.
    EXPECT_EQ(bound->getCOSI(), ivra::omGetArrayElement(&record, 0));
    EXPECT_EQ(bound->getRecordKind(), MoxMissInfo::MessageRecord);
    // The copy has a peer of the derived class and a reference of its own, which has to be freed
    // before the final count or the copy would be counted as a leak.
    MoxMissInfo* copy = bound->getCopy();
    EXPECT_STREQ(copy->getCOSI()->getClass()->getName(), "ZMK.MoxMissWithMsgInfo");
    copy->freeReference();
    // Overwriting the array drops the last reference, so the record goes with its instance and the
    // bound pointer must not be used afterwards.
    record = qvArray();
    EXPECT_EQ(ivra::COSInterface::getLiveInstanceCount(), before);
}

} // namespace
