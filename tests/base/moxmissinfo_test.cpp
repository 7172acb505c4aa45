#include "base/moxmissalgoinfo.h"
#include "base/moxmissarginfo.h"
#include "base/moxmissinfo.h"
#include "base/moxmisswithmsginfo.h"

#include "bindings/peerref.h"

#include <ivra/cosclass.h>
#include <ivra/cosinterface.h>
#include <ivra/typedenumstringtype.h>
#include <libqv/qvarray.h>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using ZMK_CORE::MoxMissAlgoInfo;
using ZMK_CORE::MoxMissArgInfo;
using ZMK_CORE::MoxMissInfo;
using ZMK_CORE::MoxMissWithMsgInfo;

namespace {

template <class T> using Ref = ZMK_CORE::PeerRef<T>;

struct HostValueDeleter {
    void operator()(qvArray* value) const { qvDestroyArray(value); }
};
using HostValue = std::unique_ptr<qvArray, HostValueDeleter>;

HostValue hostValue(qvArray value) {
    return HostValue(qvCreateArray(std::move(value)));
}

std::string textOf(qvArray* owned) {
    HostValue value(owned);
    return value->toString();
}

class MoxMissInfoTest : public ::testing::Test {
protected:
    void SetUp() override { m_instances = ivra::COSInterface::getLiveInstanceCount(); }
    void TearDown() override { EXPECT_EQ(ivra::COSInterface::getLiveInstanceCount(), m_instances); }

private:
    long m_instances = 0;
};

TEST_F(MoxMissInfoTest, ArgumentRecordTextAlwaysHasBothSeparators) {
    struct Case {
        const char *arg, *csoVal, *entVal, *text;
    } const cases[] = {
        {"u1", "int16", "int32", "u1, int16, int32"}, {"u1", "", "", "u1, , "},
        {"u1", nullptr, nullptr, "u1, , "},           {"u1", "", "int32", "u1, , int32"},
        {nullptr, nullptr, nullptr, ", , "},
    };
    for (const Case& c : cases) {
        Ref<MoxMissArgInfo> record = Ref<MoxMissArgInfo>::adopt(
            new MoxMissArgInfo(MoxMissInfo::MismatchedDataType, c.arg, c.csoVal, c.entVal));
        EXPECT_STREQ(record->toString(), c.text);
    }
}

TEST_F(MoxMissInfoTest, AlgorithmRecordTextSkipsEmptyValues) {
    struct Case {
        const char *algo, *csoVal, *entVal, *text;
    } const cases[] = {
        {"Algo", "x", "y", "Algo, x, y"},   {"Algo", "", "y", "Algo, y"},
        {"Algo", "x", "", "Algo, x"},       {"Algo", "", "", "Algo"},
        {"Algo", nullptr, nullptr, "Algo"},
    };
    for (const Case& c : cases) {
        Ref<MoxMissAlgoInfo> record = Ref<MoxMissAlgoInfo>::adopt(new MoxMissAlgoInfo(
            MoxMissInfo::MismatchedAlgorithmProperty, c.algo, c.csoVal, c.entVal));
        EXPECT_STREQ(record->toString(), c.text);
    }
}

TEST_F(MoxMissInfoTest, MessageAndPlainRecordTexts) {
    Ref<MoxMissWithMsgInfo> message =
        Ref<MoxMissWithMsgInfo>::adopt(new MoxMissWithMsgInfo(MoxMissInfo::Custom, "hello"));
    EXPECT_STREQ(message->toString(), "hello");
    Ref<MoxMissWithMsgInfo> empty =
        Ref<MoxMissWithMsgInfo>::adopt(new MoxMissWithMsgInfo(MoxMissInfo::Custom, nullptr));
    EXPECT_STREQ(empty->toString(), "");
    Ref<MoxMissInfo> plain = Ref<MoxMissInfo>::adopt(new MoxMissInfo(MoxMissInfo::NoMatchForKey));
    EXPECT_EQ(plain->toString(), nullptr);
}

TEST_F(MoxMissInfoTest, TextsAreWideAndComeBackAsUTF8) {
    Ref<MoxMissArgInfo> record = Ref<MoxMissArgInfo>::adopt(
        new MoxMissArgInfo(MoxMissInfo::MismatchedDataType, tvsvString(u"\u00e9"), tvsvString(u"a"),
                           tvsvString(u"b")));
    EXPECT_STREQ(record->toString(), "\xc3\xa9, a, b");
}

TEST_F(MoxMissInfoTest, EachTextBufferBelongsToItsClass) {
    Ref<MoxMissArgInfo> arg = Ref<MoxMissArgInfo>::adopt(
        new MoxMissArgInfo(MoxMissInfo::MismatchedDataType, "u1", "a", "b"));
    Ref<MoxMissWithMsgInfo> message =
        Ref<MoxMissWithMsgInfo>::adopt(new MoxMissWithMsgInfo(MoxMissInfo::Custom, "m"));
    const char* argText = arg->toString();
    message->toString();
    EXPECT_STREQ(argText, "u1, a, b");
}

TEST_F(MoxMissInfoTest, IdIndexIsTheReasonPlusOne) {
    struct Case {
        MoxMissInfo::MissID id;
        const char* index;
    } const cases[] = {{MoxMissInfo::MismatchedDataType, "1"},
                       {MoxMissInfo::MissingAlgorithmProps, "4"},
                       {MoxMissInfo::Unset, "43"}};
    for (const Case& c : cases) {
        Ref<MoxMissInfo> record = Ref<MoxMissInfo>::adopt(new MoxMissInfo(c.id));
        EXPECT_STREQ(record->idIndex(), c.index);
    }
}

TEST_F(MoxMissInfoTest, ConstructorsSetTheRecordKind) {
    Ref<MoxMissInfo> plain = Ref<MoxMissInfo>::adopt(new MoxMissInfo());
    Ref<MoxMissArgInfo> arg = Ref<MoxMissArgInfo>::adopt(new MoxMissArgInfo());
    Ref<MoxMissAlgoInfo> algo = Ref<MoxMissAlgoInfo>::adopt(new MoxMissAlgoInfo());
    Ref<MoxMissWithMsgInfo> message = Ref<MoxMissWithMsgInfo>::adopt(new MoxMissWithMsgInfo());
    struct Case {
        const MoxMissInfo* record;
        MoxMissInfo::RecordKind kind;
        const char* peerClass;
    } const cases[] = {
        {plain.get(), MoxMissInfo::PlainRecord, "ZMK.MoxMissInfo"},
        {arg.get(), MoxMissInfo::ArgumentRecord, "ZMK.MoxMissArgInfo"},
        {algo.get(), MoxMissInfo::AlgorithmRecord, "ZMK.MoxMissAlgoInfo"},
        {message.get(), MoxMissInfo::MessageRecord, "ZMK.MoxMissWithMsgInfo"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.record->getRecordKind(), c.kind) << c.peerClass;
        EXPECT_EQ(c.record->getID(), MoxMissInfo::Unset) << c.peerClass;
        ASSERT_NE(c.record->getCOSI(), nullptr);
        EXPECT_STREQ(c.record->getCOSI()->getClass()->getName(), c.peerClass);
        EXPECT_EQ(c.record->getCOSI()->getReferenceCount(), 1) << c.peerClass;
        EXPECT_EQ(c.record->getCOSI()->getBoundObject("ZMK.MoxMissInfo"),
                  static_cast<const void*>(c.record))
            << "found under the root's class";
    }
    EXPECT_TRUE(arg->getArg().empty());
    EXPECT_TRUE(arg->getCsoVal().empty());
    EXPECT_TRUE(algo->getAlgo().empty());
    EXPECT_TRUE(message->getMessage().empty());
}

TEST_F(MoxMissInfoTest, CopiesKeepClassKindReasonAndTexts) {
    Ref<MoxMissArgInfo> arg = Ref<MoxMissArgInfo>::adopt(
        new MoxMissArgInfo(MoxMissInfo::MismatchedIOtype, "u1", "ZMK_IO_OUTPUT", "ZMK_IO_INPUT"));
    Ref<MoxMissAlgoInfo> algo = Ref<MoxMissAlgoInfo>::adopt(
        new MoxMissAlgoInfo(MoxMissInfo::InvalidAlgorithmProps, "Algo", "x", "y"));
    Ref<MoxMissWithMsgInfo> message =
        Ref<MoxMissWithMsgInfo>::adopt(new MoxMissWithMsgInfo(MoxMissInfo::Custom, "text"));
    Ref<MoxMissInfo> plain =
        Ref<MoxMissInfo>::adopt(new MoxMissInfo(MoxMissInfo::NotSuitableForHardware));
    for (const MoxMissInfo* record :
         {static_cast<const MoxMissInfo*>(arg.get()), static_cast<const MoxMissInfo*>(algo.get()),
          static_cast<const MoxMissInfo*>(message.get()),
          static_cast<const MoxMissInfo*>(plain.get())}) {
        std::string const originalText = record->toString() ? record->toString() : "(null)";
        Ref<MoxMissInfo> copy = Ref<MoxMissInfo>::adopt(record->getCopy());
        const MoxMissInfo& copied = *copy;
        EXPECT_EQ(typeid(copied), typeid(*record));
        EXPECT_EQ(copy->getRecordKind(), record->getRecordKind());
        EXPECT_EQ(copy->getID(), record->getID());
        EXPECT_NE(copy->getCOSI(), record->getCOSI());
        EXPECT_STREQ(copy->getCOSI()->getClass()->getName(),
                     record->getCOSI()->getClass()->getName());
        EXPECT_EQ(copy->toString() ? copy->toString() : "(null)", originalText);
    }
}

TEST_F(MoxMissInfoTest, TextPropertiesTakeOnlyCharValues) {
    Ref<MoxMissArgInfo> record = Ref<MoxMissArgInfo>::adopt(
        new MoxMissArgInfo(MoxMissInfo::MismatchedDataType, "u1", "int16", "int32"));
    HostValue number = hostValue(qvArray::doubleScalar(7));
    HostValue cell = hostValue(qvArray::cellRow({qvArray::string("x")}));
    for (qvArray* ignored : {static_cast<qvArray*>(nullptr), number.get(), cell.get()}) {
        record->setCsoValProp(ignored);
        record->setEntValProp(ignored);
        record->setArgProp(ignored);
    }
    EXPECT_STREQ(record->toString(), "u1, int16, int32");

    HostValue text = hostValue(qvArray::string("uint8"));
    record->setCsoValProp(text.get());
    record->setEntValProp(text.get());
    record->setArgProp(text.get());
    EXPECT_STREQ(record->toString(), "uint8, uint8, uint8");
    EXPECT_EQ(textOf(record->getCsoValProp()), "uint8");
    EXPECT_EQ(textOf(record->getEntValProp()), "uint8");
    EXPECT_EQ(textOf(record->getArgProp()), "uint8");
}

TEST_F(MoxMissInfoTest, AlgoAndMessagePropertiesTakeOnlyCharValues) {
    Ref<MoxMissAlgoInfo> algo = Ref<MoxMissAlgoInfo>::adopt(
        new MoxMissAlgoInfo(MoxMissInfo::InvalidAlgorithmProps, "A", "", ""));
    Ref<MoxMissWithMsgInfo> message =
        Ref<MoxMissWithMsgInfo>::adopt(new MoxMissWithMsgInfo(MoxMissInfo::Custom, "hello"));
    HostValue number = hostValue(qvArray::doubleScalar(5));
    algo->setAlgoProp(number.get());
    message->setMessageProp(number.get());
    message->setMessageProp(nullptr);
    EXPECT_EQ(textOf(algo->getAlgoProp()), "A");
    EXPECT_EQ(textOf(message->getMessageProp()), "hello");
    HostValue text = hostValue(qvArray::string("B"));
    algo->setAlgoProp(text.get());
    message->setMessageProp(text.get());
    EXPECT_STREQ(algo->toString(), "B");
    EXPECT_STREQ(message->toString(), "B");
    HostValue empty = hostValue(qvArray::string(""));
    message->setMessageProp(empty.get());
    EXPECT_STREQ(message->toString(), "") << "an empty char value is a char value";
}

TEST_F(MoxMissInfoTest, ReasonEnumerationRegistersEveryReasonInTheFixedOrder) {
    ivra::COSDataTypePtr const first = MoxMissInfo::getMissIDEnum();
    EXPECT_EQ(MoxMissInfo::getMissIDEnum(), first);
    auto const type = std::dynamic_pointer_cast<ivra::TypedEnumStringType>(first);
    ASSERT_NE(type, nullptr);
    EXPECT_STREQ(type->getName(), "MoxMissInfoID");
    EXPECT_STREQ(type->getBaseType()->getName(), "uint32 scalar");
    std::vector<int> const order = {0,  1,  2,  7,  8,  3,  9,  10, 11, 12, 13, 4,  5,  6,  25,
                                    32, 33, 20, 34, 14, 15, 16, 17, 18, 19, 26, 27, 28, 29, 30,
                                    31, 35, 21, 22, 23, 24, 36, 37, 39, 40, 41, 38, 42};
    ASSERT_EQ(type->getValues().size(), order.size());
    std::set<int> seen;
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(type->getValues()[i].first, order[i]) << i;
        seen.insert(type->getValues()[i].first);
    }
    EXPECT_EQ(seen.size(), 43u);
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 42);
}

TEST_F(MoxMissInfoTest, ReasonNamesFollowTheValues) {
    struct Case {
        MoxMissInfo::MissID id;
        int value;
        const char* name;
    } const cases[] = {
        {MoxMissInfo::MismatchedDataType, 0, "MismatchedDataType"},
        {MoxMissInfo::MismatchedIOtype, 1, "MismatchedIOtype"},
        {MoxMissInfo::WrongNumConcepArgs, 7, "WrongNumConcepArgs"},
        {MoxMissInfo::DoMatchFailed, 20, "DoMatchFailed"},
        {MoxMissInfo::NoMatchForKey, 21, "NoMatchForKey"},
        {MoxMissInfo::UnsupportedBlasKey, 25, "UnsupportedBlasKey"},
        {MoxMissInfo::InstanceSpecificCannotRemapOutput, 32, "InstanceSpecificCannotRemapOutput"},
        {MoxMissInfo::NotSuitableForHardware, 34, "NotSuitableForHardware"},
        {MoxMissInfo::Custom, 38, "Custom"},
        {MoxMissInfo::AlignmentOfAUTOSARAccessFcnVars, 41, "AlignmentOfAUTOSARAccessFcnVars"},
        {MoxMissInfo::Unset, 42, "Unset"},
    };
    auto const type =
        std::dynamic_pointer_cast<ivra::TypedEnumStringType>(MoxMissInfo::getMissIDEnum());
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<int>(c.id), c.value) << c.name;
        EXPECT_STREQ(MoxMissInfo::getMissIDName(c.id), c.name);
        EXPECT_STREQ(type->getValueName(c.value), c.name);
    }
    EXPECT_EQ(MoxMissInfo::getMissIDName(static_cast<MoxMissInfo::MissID>(43)), nullptr);
}

TEST_F(MoxMissInfoTest, ClassNames) {
    EXPECT_STREQ(MoxMissInfo::getKorlanPackageClassName(), "ZMK.MoxMissInfo");
    EXPECT_STREQ(MoxMissArgInfo::getKorlanPackageClassName(), "ZMK.MoxMissArgInfo");
    EXPECT_STREQ(MoxMissAlgoInfo::getKorlanPackageClassName(), "ZMK.MoxMissAlgoInfo");
    EXPECT_STREQ(MoxMissWithMsgInfo::getKorlanPackageClassName(), "ZMK.MoxMissWithMsgInfo");
}

TEST_F(MoxMissInfoTest, RecordDeletedByItsListOwnerLeavesNoInstance) {
    // A list that owns its records deletes them directly; the peer then goes too.
    std::vector<std::unique_ptr<MoxMissInfo>> list;
    list.emplace_back(new MoxMissArgInfo(MoxMissInfo::MismatchedDataType, "u1", "a", "b"));
    list.emplace_back(new MoxMissInfo(MoxMissInfo::NoMatchForKey));
    list.clear();
}

} // namespace
