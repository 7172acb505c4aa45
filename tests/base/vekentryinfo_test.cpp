/*
 * Checks the entry information objects that match a query against table entries: how a factory
 * picks a kind from an intrinsic number, and how a kind compares, copies, checksums, writes itself
 * as script text and names its enumeration values. Tables of cases drive most tests, with small
 * helpers that turn a checksum, a script or a list of miss records into plain values for
 * comparison. Objects are created with one reference, which a smart pointer adopts. A fixture
 * counts live scripting instances around a test, so a lost reference shows up as a failure there.
 * In comparisons the left operand is the table entry; it holds the miss list and decides which
 * rules apply.
 */
#include "base/moxmissalgoinfo.h"
#include "base/moxmissinfo.h"
#include "base/vekentryaddminusinfo.h"
#include "base/vekentryblasinfo.h"
#include "base/vekentryconvcorrinfo.h"
#include "base/vekentryfir2dinfo.h"
#include "base/vekentryinfo.h"
#include "base/vekentryinfofactory.h"
#include "base/vekentrylookupinfo.h"
#include "base/vekentrylookupndparaminfo.h"
#include "base/vekentrylutinfo.h"
#include "base/vekentryrandomdistributioninfo.h"
#include "base/vekentryrandstreaminfo.h"
#include "base/vekentryrecipinfo.h"
#include "base/vekentryrsqrtinfo.h"
#include "base/vekentrysineinfo.h"
#include "base/vekentrytimerinfo.h"
#include "base/vekentrytvmessagesinfo.h"
#include "base/vekentryuxengineinfo.h"
#include "base/vekentryzcfcninfo.h"
#include "bindings/peerref.h"

#include <ivra/cosclass.h>
#include <ivra/cosinterface.h>
#include <ivra/typedenumstringtype.h>
#include <kadtools/md5checksummodendian.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace ZMK_CORE {
namespace {

// Holds one reference to an information. Use adopt for a pointer that already carries a reference
// for the caller, as from new, getCopy or the factory; reset is used further down for a pointer
// that somebody else still holds.
template <class T> using Ref = PeerRef<T>;

// The new object starts with its creator's reference, and adopt takes that one over without adding
// another. Adding one here would leave the object alive after the last Ref is gone, and the
// fixture's instance count would fail.
template <class T> Ref<T> make() {
    return Ref<T>::adopt(new T());
}

// The dynamic class of an information; taken from a reference so that the
// smart pointer's dereference stays outside typeid.
std::type_index kindOf(const VekEntryInfo& info) {
    // For a reference to a class with virtual functions typeid yields the class of the actual
    // object, so a VekEntrySineInfo passed as its base is reported as VekEntrySineInfo.
    return typeid(info);
}

// A miss list that frees its records.
class Misses {
public:
    // Has to be spelled out, because declaring the copy constructor below suppresses the implicit
    // default constructor.
    Misses() = default;
    // A copy would hold the same record pointers, and both destructors would then free the same
    // references. It would also have another list address than the one handed to an information.
    Misses(const Misses&) = delete;
    Misses& operator=(const Misses&) = delete;
    ~Misses() { clear(); }

    // The information stores this address and appends to the list during comparison, so this
    // object has to outlive the comparisons, or the information must be given another list or null
    // first.
    VekEntryInfo::MissList* get() { return &m_list; }
    // Gives up one reference per record and then empties the list, so that the destructor, which
    // calls this too, finds no pointer to free a second time.
    void clear() {
        for (MoxMissInfo* record : m_list) {
            record->freeReference();
        }
        m_list.clear();
    }
    // "<MissID>" for a plain record, "<MissID> <Algo>: <query> / <table>" for
    // an algorithm-property record.
    std::vector<std::string> texts() const {
        // Keeps the order in which the comparison appended the records, so tests can check the
        // order as well as the content.
        std::vector<std::string> result;
        for (MoxMissInfo* record : m_list) {
            std::string text = std::to_string(record->getID());
            // The record kind decides whether the cast below is valid: static_cast does no check
            // of its own, and the algorithm strings exist only in the derived class.
            if (record->getRecordKind() == MoxMissInfo::AlgorithmRecord) {
                auto* algo = static_cast<MoxMissAlgoInfo*>(record);
                // The query's value comes first and the table entry's second. A table with
                // ZMK_DEFAULT that is asked for ZMK_CORDIC gives "5 AlgorithmID: ZMK_CORDIC /
                // ZMK_DEFAULT".
                text += " " + algo->getAlgo().toUTF8() + ": " + algo->getCsoVal().toUTF8() + " / " +
                        algo->getEntVal().toUTF8();
            }
            result.push_back(text);
        }
        return result;
    }

private:
    // Owns one reference to each record in it; the list type itself stores bare pointers and frees
    // nothing.
    VekEntryInfo::MissList m_list;
};

using Digest = MD5CheckSumModEndian::Digest;

// Starts a new accumulator per call, so the digest depends on this one information and two results
// can be compared directly.
Digest checksumOf(const VekEntryInfo& info) {
    MD5CheckSumModEndian md5;
    info.addCheckSum(md5, false);
    return md5.finish();
}

// Builds the expected digest without using an information. The order of the values matters: {3, 2}
// and {2, 3} feed different bytes to the sum.
Digest digestOfInts(const std::vector<std::int32_t>& values) {
    MD5CheckSumModEndian md5;
    for (std::int32_t value : values) {
        md5.addInt32(value);
    }
    return md5.finish();
}

// Starts from an empty string, so the result holds just what serialize wrote for this information.
std::string scriptOf(const VekEntryInfo& info) {
    std::string text;
    info.serialize(text);
    return text;
}

// Lists the values as "number name" in the order getValues yields them, such as "1 ZMK_CORDIC". A
// null type, or one that is not a TypedEnumStringType, fails the cast and gives an empty list,
// which then fails the caller's comparison or size check.
std::vector<std::string> registeredNames(const ivra::COSDataTypePtr& type) {
    std::vector<std::string> names;
    auto const enumeration = std::dynamic_pointer_cast<ivra::TypedEnumStringType>(type);
    if (enumeration != nullptr) {
        for (const auto& value : enumeration->getValues()) {
            names.push_back(std::to_string(value.first) + " " + value.second);
        }
    }
    return names;
}

// Every test leaves no scripting instance behind.
class EntryInfoTest : public ::testing::Test {
protected:
    // Remembers the count instead of expecting zero, so instances that were alive before the test
    // do not disturb the check.
    void SetUp() override { m_instances = ivra::COSInterface::getLiveInstanceCount(); }
    // Runs after the test body has returned, when its local Refs have been destroyed. An
    // information kept in a static or leaked by a failed adoption would raise the count and fail
    // the test here.
    void TearDown() override { EXPECT_EQ(ivra::COSInterface::getLiveInstanceCount(), m_instances); }

private:
    // Live scripting instances before the test body ran.
    long m_instances = 0;
};

// --- Factory ----------------------------------------------------------------

TEST_F(EntryInfoTest, FactoryChoosesTheKindOfEachIntrinsic) {
    struct Case {
        // The intrinsic number given to the factory. Several numbers may lead to one kind: 146,
        // 16, 147, 57 and 9 all give a VekEntrySineInfo.
        std::int32_t intrinsic;
        // The C++ class, checked apart from the stamped number because the number alone does not
        // identify a kind.
        std::type_index kind;
        // What getInfoId must return. Number 50 makes a VekEntryLookupInfo, yet this is Fir2d for
        // it, so code that casts on the InfoId alone would pick the wrong class.
        VekEntryInfo::InfoId stamped;
        // The scripting class of the peer, with its package prefix. It is distinct for kinds that
        // share an InfoId.
        const char* peerClass;
    } const cases[] = {
        {146, typeid(VekEntrySineInfo), VekEntryInfo::Sine, "ZMK.VekEntrySineInfo"},
        {16, typeid(VekEntrySineInfo), VekEntryInfo::Sine, "ZMK.VekEntrySineInfo"},
        {147, typeid(VekEntrySineInfo), VekEntryInfo::Sine, "ZMK.VekEntrySineInfo"},
        {57, typeid(VekEntrySineInfo), VekEntryInfo::Sine, "ZMK.VekEntrySineInfo"},
        {9, typeid(VekEntrySineInfo), VekEntryInfo::Sine, "ZMK.VekEntrySineInfo"},
        {30, typeid(VekEntryBLASInfo), VekEntryInfo::BLAS, "ZMK.VekEntryBLASInfo"},
        {156, typeid(VekEntryUXEngineInfo), VekEntryInfo::UXEngine, "ZMK.VekEntryUXEngineInfo"},
        {91, typeid(VekEntryRsqrtInfo), VekEntryInfo::Rsqrt, "ZMK.VekEntryRsqrtInfo"},
        {132, typeid(VekEntryRecipInfo), VekEntryInfo::Recip, "ZMK.VekEntryRecipInfo"},
        {157, typeid(VekEntryRandStreamInfo), VekEntryInfo::RandStream,
         "ZMK.VekEntryRandStreamInfo"},
        {158, typeid(VekEntryRandomDistributionInfo), VekEntryInfo::RandomDistribution,
         "ZMK.VekEntryRandomDistributionInfo"},
        {159, typeid(VekEntryTimerInfo), VekEntryInfo::Timer, "ZMK.VekEntryTimerInfo"},
        {26, typeid(VekEntryFir2dInfo), VekEntryInfo::Fir2d, "ZMK.VekEntryFir2dInfo"},
        // ConvCorr and Lookup stamp Fir2d's number.
        {14, typeid(VekEntryConvCorrInfo), VekEntryInfo::Fir2d, "ZMK.VekEntryConvCorrInfo"},
        {50, typeid(VekEntryLookupInfo), VekEntryInfo::Fir2d, "ZMK.VekEntryLookupInfo"},
        {51, typeid(VekEntryLUTInfo), VekEntryInfo::LUT, "ZMK.VekEntryLUTInfo"},
        {52, typeid(VekEntryLUTInfo), VekEntryInfo::LUT, "ZMK.VekEntryLUTInfo"},
        {118, typeid(VekEntryLUTInfo), VekEntryInfo::LUT, "ZMK.VekEntryLUTInfo"},
        {119, typeid(VekEntryLUTInfo), VekEntryInfo::LUT, "ZMK.VekEntryLUTInfo"},
        {115, typeid(VekEntryLUTInfo), VekEntryInfo::LUT, "ZMK.VekEntryLUTInfo"},
        {127, typeid(VekEntryLookupNDParamInfo), VekEntryInfo::LookupNDParam,
         "ZMK.VekEntryLookupNDParamInfo"},
        {113, typeid(VekEntryZCFCNInfo), VekEntryInfo::ZCFCN, "ZMK.VekEntryZCFCNInfo"},
        {5, typeid(VekEntryAddMinusInfo), VekEntryInfo::AddMinus, "ZMK.VekEntryAddMinusInfo"},
        {66, typeid(VekEntryAddMinusInfo), VekEntryInfo::AddMinus, "ZMK.VekEntryAddMinusInfo"},
        {184, typeid(VekEntryTVMessagesInfo), VekEntryInfo::TVMessages,
         "ZMK.VekEntryTVMessagesInfo"},
    };
    for (const Case& c : cases) {
        // The factory returns an object whose first reference belongs to the caller, so it is
        // adopted at once and is freed even when an assertion below leaves the test.
        Ref<VekEntryInfo> info =
            Ref<VekEntryInfo>::adopt(VekEntryInfoFactory::getVekEntryInfo(c.intrinsic));
        // Asserted, not just expected, because the lines below dereference the pointer. The
        // streamed number tells which row failed.
        ASSERT_TRUE(info) << c.intrinsic;
        EXPECT_EQ(kindOf(*info), c.kind) << c.intrinsic;
        EXPECT_EQ(info->getInfoId(), c.stamped) << c.intrinsic;
        ASSERT_NE(info->getCOSI(), nullptr) << c.intrinsic;
        EXPECT_STREQ(info->getCOSI()->getClass()->getName(), c.peerClass) << c.intrinsic;
        // A new information is not yet tied to a list or a call site. Without a list, a comparison
        // answers but records nothing.
        EXPECT_EQ(info->getMissInfoList(), nullptr);
        EXPECT_EQ(info->getCSO(), nullptr);
    }
}

// Mixes zero, negative numbers and direct neighbours of known ones, such as 15 between 14 and 16,
// or 183 and 185 around 184. This would catch a factory that tests ranges instead of single
// numbers, or that ignores the sign of -146.
TEST_F(EntryInfoTest, FactoryGivesNothingForIntrinsicsWithoutAKind) {
    for (std::int32_t intrinsic : {0, 1, 4, 15, 49, 116, 160, 183, 185, 200, -1, -146}) {
        // The result is compared as a bare pointer, since the expected null leaves nothing to
        // adopt.
        EXPECT_EQ(VekEntryInfoFactory::getVekEntryInfo(intrinsic), nullptr) << intrinsic;
    }
}

TEST_F(EntryInfoTest, FactoryMakesANewObjectWithDefaultsOnEveryRequest) {
    Ref<VekEntryInfo> first = Ref<VekEntryInfo>::adopt(VekEntryInfoFactory::getVekEntryInfo(50));
    Ref<VekEntryInfo> second = Ref<VekEntryInfo>::adopt(VekEntryInfoFactory::getVekEntryInfo(50));
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    // Both objects are alive at this point, so different addresses prove different objects and not
    // memory that was used again.
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(first->getCOSI(), second->getCOSI());
    // The literal 3 pins Fir2d's number itself. The same number starts the checksum of Lookup, so
    // renumbering the enumeration would change digests.
    EXPECT_EQ(first->getInfoId(), 3);
    EXPECT_EQ(second->getInfoId(), 3);

    Ref<VekEntryInfo> sine = Ref<VekEntryInfo>::adopt(VekEntryInfoFactory::getVekEntryInfo(57));
    ASSERT_TRUE(sine);
    // The static_cast relies on 57 yielding a VekEntrySineInfo, which the factory table above
    // checks; the cast itself would not notice another class.
    EXPECT_EQ(static_cast<VekEntrySineInfo&>(*sine).getAlgoId(), VekEntrySineInfo::ZMK_UNSPECIFIED);
    Ref<VekEntryInfo> lut = Ref<VekEntryInfo>::adopt(VekEntryInfoFactory::getVekEntryInfo(115));
    ASSERT_TRUE(lut);
    EXPECT_EQ(static_cast<VekEntryLUTInfo&>(*lut).getLutObjectName(), "");
}

// --- Base ---------------------------------------------------------------------

TEST_F(EntryInfoTest, ACopyRecordsIntoTheSameListWithoutTheCallSite) {
    int callSiteStandIn = 0;
    // Just an address other than null is needed, to see whether the copy carries it over. It must
    // not be dereferenced as a Node.
    auto* callSite = reinterpret_cast<CG::Node*>(&callSiteStandIn);
    // Declared before the informations, so it is destroyed after them and their list pointer stays
    // valid for as long as they live.
    Misses misses;
    Ref<VekEntrySineInfo> table = make<VekEntrySineInfo>();
    table->setAlgoId(VekEntrySineInfo::ZMK_DEFAULT);
    table->setMissInfoList(misses.get());
    table->setCSO(callSite);

    // getCopy hands its caller a reference of its own, so the copy is adopted like a new object
    // and lives independently of the table entry.
    Ref<VekEntryInfo> copy = Ref<VekEntryInfo>::adopt(table->getCopy());
    EXPECT_EQ(kindOf(*copy), std::type_index(typeid(VekEntrySineInfo)));
    // The list pointer is shared while the call site is dropped and the scripting peer is new.
    // Whoever uses a copy for another call has to set the call site again.
    EXPECT_EQ(copy->getMissInfoList(), misses.get());
    EXPECT_EQ(copy->getCSO(), nullptr);
    EXPECT_NE(copy->getCOSI(), table->getCOSI());
    EXPECT_STREQ(copy->getCOSI()->getClass()->getName(), "ZMK.VekEntrySineInfo");

    Ref<VekEntrySineInfo> query = make<VekEntrySineInfo>();
    query->setAlgoId(VekEntrySineInfo::ZMK_CORDIC);
    // Comparing through the copy puts a record into the list that was set on the original. The
    // copy holds ZMK_DEFAULT, which is no wildcard, so ZMK_CORDIC is rejected.
    EXPECT_FALSE(*copy == *query);
    // Exactly one record is expected, with the query's ZMK_CORDIC before the table's ZMK_DEFAULT.
    EXPECT_EQ(misses.texts(), std::vector<std::string>{"5 AlgorithmID: ZMK_CORDIC / ZMK_DEFAULT"});
}

TEST_F(EntryInfoTest, AssignmentCopiesValuesAndKeepsThePeer) {
    Ref<VekEntryFir2dInfo> source = make<VekEntryFir2dInfo>();
    source->setAlgoId(VekEntryFir2dInfo::ZMK_FIR2D_CORR_MODE);
    source->setNumMaskCols(7);
    Ref<VekEntryFir2dInfo> target = make<VekEntryFir2dInfo>();
    // Read before the assignment, because the check is that the target keeps this very peer and
    // does not take the source's.
    ivra::COSInterface* const peer = target->getCOSI();
    *target = *source;
    EXPECT_EQ(target->getCOSI(), peer);
    EXPECT_EQ(target->getAlgoId(), VekEntryFir2dInfo::ZMK_FIR2D_CORR_MODE);
    EXPECT_EQ(target->getNumMaskCols(), 7);
    // Equal checksums cover the remaining fields that enter Fir2d's sum as well, beyond the two
    // read back above.
    EXPECT_EQ(checksumOf(*target), checksumOf(*source));
}

TEST_F(EntryInfoTest, PlainInformationComparesAndAddsOnlyItsNumber) {
    // NumInfoIds is a number that none of the kinds here stamps, so the base class is tested with
    // nothing but its number.
    Ref<VekEntryInfo> plain = Ref<VekEntryInfo>::adopt(new VekEntryInfo(VekEntryInfo::NumInfoIds));
    Ref<VekEntryInfo> same = Ref<VekEntryInfo>::adopt(new VekEntryInfo(VekEntryInfo::NumInfoIds));
    Ref<VekEntryInfo> other = Ref<VekEntryInfo>::adopt(new VekEntryInfo(VekEntryInfo::Sine));
    EXPECT_STREQ(plain->getCOSI()->getClass()->getName(), "ZMK.VekEntryInfo");
    EXPECT_TRUE(*plain == *same);
    EXPECT_FALSE(*plain == *other);
    // The base has no fields to write, so its script text is empty; a kind adds its own lines.
    EXPECT_EQ(scriptOf(*plain), "");
    // 16 is the value of NumInfoIds, one past LUT's 15. A new InfoId placed before it would shift
    // this number and call for a change here.
    EXPECT_EQ(checksumOf(*plain), digestOfInts({16}));
    Ref<VekEntryInfo> copy = Ref<VekEntryInfo>::adopt(plain->getCopy());
    EXPECT_EQ(kindOf(*copy), std::type_index(typeid(VekEntryInfo)));
    EXPECT_EQ(copy->getInfoId(), VekEntryInfo::NumInfoIds);
}

TEST_F(EntryInfoTest, SettingTheHeldPeerAgainKeepsTheInformation) {
    Ref<VekEntryRsqrtInfo> info = make<VekEntryRsqrtInfo>();
    // The argument is the peer already held. A setter that let go of the old peer before taking
    // hold of the new one would be acting on one and the same object.
    info->setCOSI(info->getCOSI());
    ASSERT_NE(info->getCOSI(), nullptr);
    // Using the information after the call shows that it is still alive and usable, not merely
    // that its peer pointer is set.
    info->setAlgoId(VekEntryRsqrtInfo::ZMK_NEWTON_RAPHSON);
    EXPECT_EQ(info->getAlgoId(), VekEntryRsqrtInfo::ZMK_NEWTON_RAPHSON);
}

TEST_F(EntryInfoTest, ReferencesKeepTheInformationAlive) {
    long const before = ivra::COSInterface::getLiveInstanceCount();
    // Kept as a bare pointer on purpose, so that the test alone decides when references are taken
    // and given up. Creating the information adds one live scripting instance, its peer.
    auto* info = new VekEntryTimerInfo();
    EXPECT_EQ(ivra::COSInterface::getLiveInstanceCount(), before + 1);
    // Goes from one reference to two and back to one. The creator's reference remains, so the
    // object must still exist afterwards.
    info->getReference();
    info->freeReference();
    EXPECT_EQ(ivra::COSInterface::getLiveInstanceCount(), before + 1);
    info->freeReference(); // the creator's
    // The last reference is gone, and the information took its peer with it. The pointer must not
    // be used from here on.
    EXPECT_EQ(ivra::COSInterface::getLiveInstanceCount(), before);
}

TEST_F(EntryInfoTest, ClassNamesArePrefixedWithThePackage) {
    struct Case {
        const char* className;
        const char* packageClassName;
    } const cases[] = {
        {VekEntryInfo::getKorlanClassName(), VekEntryInfo::getKorlanPackageClassName()},
        {VekEntrySineInfo::getKorlanClassName(), VekEntrySineInfo::getKorlanPackageClassName()},
        {VekEntryLUTInfo::getKorlanClassName(), VekEntryLUTInfo::getKorlanPackageClassName()},
        {VekEntryTimerInfo::getKorlanClassName(),
         VekEntryTimerInfo::getFullyQualifiedIvraTypeName()},
        {VekEntryAddMinusInfo::getKorlanClassName(),
         VekEntryAddMinusInfo::getKorlanPackageClassName()},
        {VekEntryTVMessagesInfo::getKorlanClassName(),
         VekEntryTVMessagesInfo::getKorlanPackageClassName()},
    };
    for (const Case& c : cases) {
        // The left side is a std::string, so the characters are compared and not two addresses:
        // "ZMK." plus "VekEntryTimerInfo" must equal "ZMK.VekEntryTimerInfo".
        EXPECT_EQ(std::string("ZMK.") + c.className, c.packageClassName);
    }
    EXPECT_STREQ(VekEntryInfo::getKorlanClassName(), "VekEntryInfo");
    EXPECT_STREQ(VekEntryRandomDistributionInfo::getKorlanPackageClassName(),
                 "ZMK.VekEntryRandomDistributionInfo");
    // EXPECT_EQ on two C strings compares addresses, unlike EXPECT_STREQ. Equal addresses mean
    // that the second call returned the string of the first.
    EXPECT_EQ(VekEntryLookupInfo::getKorlanPackageClassName(),
              VekEntryLookupInfo::getKorlanPackageClassName()); // built once
}

// --- Kinds: defaults, script text and checksum ----------------------------------

struct KindDefaults {
    const char* name;
    // Makes a new object per call; the caller owns its first reference and has to adopt it.
    std::function<VekEntryInfo*()> create;
    // The integers in the order they enter the sum, the InfoId first. For Fir2d, {3, 2, 5, 0, 0,
    // 0, 0, 0, 0} is InfoId 3, algorithm 2 (unspecified), output mode 5 (unspecified) and six
    // sizes of 0.
    std::vector<std::int32_t> checksumInts;
    // The whole text, one assignment per line, in the order the kind writes its fields.
    std::string script;
};

// The lambda returns a T pointer, which std::function converts to the base pointer. This lets
// kinds of different classes sit in one table.
template <class T> std::function<VekEntryInfo*()> creator() {
    return [] { return new T(); };
}

// Rows give the state right after construction. Timer is absent, because its checksum also takes a
// real number that a list of integers cannot express; it has tests of its own. Not all defaults
// are zero or unspecified: LookupNDParam starts with algorithm 2 and one dimension, and ZCFCN with
// -1.
std::vector<KindDefaults> kindDefaults() {
    // Shared by the kinds whose value 0 is named ZMK_UNSPECIFIED. Fir2d, ConvCorr, Lookup and
    // TVMessages have unspecified names of their own and spell out their text.
    const std::string unspecified = "hEnt.EntryInfo.Algorithm = 'ZMK_UNSPECIFIED';\n";
    return {
        {"Sine", creator<VekEntrySineInfo>(), {0, 0}, unspecified},
        {"Rsqrt", creator<VekEntryRsqrtInfo>(), {1, 0}, unspecified},
        {"Recip", creator<VekEntryRecipInfo>(), {2, 0}, unspecified},
        {"Fir2d",
         creator<VekEntryFir2dInfo>(),
         {3, 2, 5, 0, 0, 0, 0, 0, 0},
         "hEnt.EntryInfo.Algorithm = 'ZMK_FIR2D_UNSPECIFIED';\n"
         "hEnt.EntryInfo.OutputMode = 'ZMK_FIR2D_OUTPUT_UNSPECIFIED';\n"
         "hEnt.EntryInfo.NumInRows = 0;\n"
         "hEnt.EntryInfo.NumInCols = 0;\n"
         "hEnt.EntryInfo.NumOutRows = 0;\n"
         "hEnt.EntryInfo.NumOutCols = 0;\n"
         "hEnt.EntryInfo.NumMaskRows = 0;\n"
         "hEnt.EntryInfo.NumMaskCols = 0;\n"},
        {"ConvCorr",
         creator<VekEntryConvCorrInfo>(),
         {3, 2, 0, 0},
         "hEnt.EntryInfo.Algorithm = 'ZMK_CONVCORR1D_UNSPECIFIED';\n"
         "hEnt.EntryInfo.NumIn1Rows = 0;\n"
         "hEnt.EntryInfo.NumIn2Rows = 0;\n"},
        {"Lookup",
         creator<VekEntryLookupInfo>(),
         {3, 3, 5, 3},
         "hEnt.EntryInfo.SearchMethod = 'ZMK_LOOKUP_SEARCH_UNSPECIFIED';\n"
         "hEnt.EntryInfo.IntrpMethod = 'ZMK_LOOKUP_INTRP_UNSPECIFIED';\n"
         "hEnt.EntryInfo.ExtrpMethod = 'ZMK_LOOKUP_EXTRP_UNSPECIFIED';\n"},
        {"LookupNDParam",
         creator<VekEntryLookupNDParamInfo>(),
         {6, 2, 1},
         "hEnt.EntryInfo.Algorithm = 'ZMK_LINEARLINEAR';\n"
         "hEnt.EntryInfo.NumberDimensions = 1;\n"},
        {"ZCFCN",
         creator<VekEntryZCFCNInfo>(),
         {7, -1},
         "hEnt.EntryInfo.Algorithm = 'DIR_FALLING_ZERO_CROSSING';\n"},
        {"UXEngine", creator<VekEntryUXEngineInfo>(), {8, 0}, unspecified},
        {"RandStream", creator<VekEntryRandStreamInfo>(), {9, 0}, unspecified},
        {"RandomDistribution", creator<VekEntryRandomDistributionInfo>(), {10, 0}, unspecified},
        {"BLAS", creator<VekEntryBLASInfo>(), {12, 0}, unspecified},
        {"AddMinus",
         creator<VekEntryAddMinusInfo>(),
         {13, 0},
         "hEnt.EntryInfo.Algorithm = 'ZMK_CAST_BEFORE_OP';\n"},
        // The message call does not enter the checksum.
        {"TVMessages",
         creator<VekEntryTVMessagesInfo>(),
         {14},
         "hEnt.EntryInfo.Algorithm = 'ZMKTVMSGS_UNSPECIFIED';\n"},
        {"LUT", creator<VekEntryLUTInfo>(), {15}, "hEnt.EntryInfo.ObjectName = '';\n"},
    };
}

TEST_F(EntryInfoTest, EachKindStartsWithItsDefaults) {
    for (const KindDefaults& kind : kindDefaults()) {
        Ref<VekEntryInfo> info = Ref<VekEntryInfo>::adopt(kind.create());
        EXPECT_EQ(scriptOf(*info), kind.script) << kind.name;
        // The expected digest is built from bare integers, so a field that is added, dropped or
        // moved in a kind's checksum fails here even if copies still agree with each other.
        EXPECT_EQ(checksumOf(*info), digestOfInts(kind.checksumInts)) << kind.name;
        // A copy has the same values.
        Ref<VekEntryInfo> copy = Ref<VekEntryInfo>::adopt(info->getCopy());
        EXPECT_EQ(kindOf(*copy), kindOf(*info)) << kind.name;
        EXPECT_EQ(scriptOf(*copy), kind.script) << kind.name;
        EXPECT_EQ(checksumOf(*copy), checksumOf(*info)) << kind.name;
        // Equal values must be accepted whether or not the default is a wildcard. For ZCFCN and
        // LookupNDParam, which have none, this holds because the values are the same.
        EXPECT_TRUE(*info == *copy) << kind.name;
    }
}

TEST_F(EntryInfoTest, TimerAddsItsRateAsARealAfterTheDirection) {
    Ref<VekEntryTimerInfo> timer = make<VekEntryTimerInfo>();
    timer->setAlgoId(VekEntryTimerInfo::ZMK_TIMER_DOWN);
    timer->setTicksPerSecond(0.25);
    // Built by hand since the rate enters as a 64-bit real, which digestOfInts cannot add.
    MD5CheckSumModEndian expected;
    // 11 is Timer's InfoId and the 2 that follows is ZMK_TIMER_DOWN. The rate comes last, and 0.25
    // has an exact binary value.
    expected.addInt32(11);
    expected.addInt32(2);
    expected.addReal64(0.25);
    EXPECT_EQ(checksumOf(*timer), expected.finish());
}

TEST_F(EntryInfoTest, ScriptTextOfSetValues) {
    Ref<VekEntrySineInfo> sine = make<VekEntrySineInfo>();
    sine->setAlgoId(VekEntrySineInfo::ZMK_CORDIC);
    EXPECT_EQ(scriptOf(*sine), "hEnt.EntryInfo.Algorithm = 'ZMK_CORDIC';\n");

    Ref<VekEntryConvCorrInfo> convCorr = make<VekEntryConvCorrInfo>();
    convCorr->setAlgoId(VekEntryConvCorrInfo::ZMK_CONVCORR1D_CORR_MODE);
    // The negative count is kept and written as it is: neither the setter nor the script text
    // limits it to zero or more.
    convCorr->setNumIn1Rows(-3);
    convCorr->setNumIn2Rows(12);
    EXPECT_EQ(scriptOf(*convCorr), "hEnt.EntryInfo.Algorithm = 'ZMK_CONVCORR1D_CORR_MODE';\n"
                                   "hEnt.EntryInfo.NumIn1Rows = -3;\n"
                                   "hEnt.EntryInfo.NumIn2Rows = 12;\n");

    Ref<VekEntryLookupInfo> lookup = make<VekEntryLookupInfo>();
    // The script lists search, interpolation and extrapolation in this order. A comparison records
    // the same fields the other way round, extrapolation first.
    lookup->setSearchMethod(VekEntryLookupInfo::ZMK_LOOKUP_BINARY_SEARCH);
    lookup->setIntrpMethod(VekEntryLookupInfo::ZMK_LOOKUP_CUBICSPLINE_INTRP);
    lookup->setExtrpMethod(VekEntryLookupInfo::ZMK_LOOKUP_CLIP_EXTRP);
    EXPECT_EQ(scriptOf(*lookup), "hEnt.EntryInfo.SearchMethod = 'ZMK_LOOKUP_BINARY_SEARCH';\n"
                                 "hEnt.EntryInfo.IntrpMethod = 'ZMK_LOOKUP_CUBICSPLINE_INTRP';\n"
                                 "hEnt.EntryInfo.ExtrpMethod = 'ZMK_LOOKUP_CLIP_EXTRP';\n");

    Ref<VekEntryUXEngineInfo> engine = make<VekEntryUXEngineInfo>();
    engine->setAlgoId(VekEntryUXEngineInfo::ZMKUX_DUMMY_FCN);
    EXPECT_EQ(scriptOf(*engine), "hEnt.EntryInfo.Algorithm = 'ZMKUX_DUMMY_FCN';\n");

    Ref<VekEntryTVMessagesInfo> messages = make<VekEntryTVMessagesInfo>();
    messages->setAlgoId(VekEntryTVMessagesInfo::ZMKTVMSGS_SEND_MESSAGE);
    EXPECT_EQ(scriptOf(*messages), "hEnt.EntryInfo.Algorithm = 'ZMKTVMSGS_SEND_MESSAGE';\n");

    Ref<VekEntryAddMinusInfo> addMinus = make<VekEntryAddMinusInfo>();
    addMinus->setAlgoId(VekEntryAddMinusInfo::ZMK_CAST_AFTER_OP);
    EXPECT_EQ(scriptOf(*addMinus), "hEnt.EntryInfo.Algorithm = 'ZMK_CAST_AFTER_OP';\n");
}

// Twenty-one significant digits are more than a double needs to be read back exactly (17 are
// enough), so they also show the binary value of 0.1: 0.100000000000000005551. Trailing zeros and
// a bare decimal point are left out, so 1000 and -2.5 stay short.
TEST_F(EntryInfoTest, TimerWritesItsRateWithTwentyOneDigits) {
    struct Case {
        double ticks;
        const char* line;
    } const cases[] = {
        {1000, "hEnt.EntryInfo.TicksPerSecond = 1000;\n"},
        {0.1, "hEnt.EntryInfo.TicksPerSecond = 0.100000000000000005551;\n"},
        {0, "hEnt.EntryInfo.TicksPerSecond = 0;\n"},
        {-2.5, "hEnt.EntryInfo.TicksPerSecond = -2.5;\n"},
    };
    for (const Case& c : cases) {
        Ref<VekEntryTimerInfo> timer = make<VekEntryTimerInfo>();
        timer->setAlgoId(VekEntryTimerInfo::ZMK_TIMER_UP);
        timer->setTicksPerSecond(c.ticks);
        // The direction line comes first, and its field is called CountDirection where most kinds
        // write Algorithm.
        EXPECT_EQ(scriptOf(*timer),
                  std::string("hEnt.EntryInfo.CountDirection = 'ZMK_TIMER_UP';\n") + c.line);
    }
}

TEST_F(EntryInfoTest, LutNameIsWrittenSoThatTheScriptReadsItBack) {
    Ref<VekEntryLUTInfo> lut = make<VekEntryLUTInfo>();
    lut->setLutObjectName("myLut");
    EXPECT_EQ(scriptOf(*lut), "hEnt.EntryInfo.ObjectName = 'myLut';\n");
    // A single quote inside a quoted script string has to be doubled. Without that, the quote in
    // "it's" would end the string early and the line would no longer parse.
    lut->setLutObjectName("it's");
    EXPECT_EQ(scriptOf(*lut), "hEnt.EntryInfo.ObjectName = 'it''s';\n");
}

TEST_F(EntryInfoTest, LutChecksumTakesTheNameBytes) {
    Ref<VekEntryLUTInfo> lut = make<VekEntryLUTInfo>();
    lut->setLutObjectName("abc");
    MD5CheckSumModEndian expected;
    expected.addInt32(15);
    // The name enters as its three characters, with neither a length nor a closing zero byte.
    expected.addn("abc", 3);
    EXPECT_EQ(checksumOf(*lut), expected.finish());
}

TEST_F(EntryInfoTest, ValuesOutsideTheEnumerationHaveNoName) {
    Ref<VekEntrySineInfo> sine = make<VekEntrySineInfo>();
    // The named values run from 0 to 2. The setter keeps the 9 unchanged, and only the lookup of a
    // name comes back empty.
    sine->setAlgoId(static_cast<VekEntrySineInfo::AlgorithmId>(9));
    EXPECT_EQ(sine->getVekEntrySineInfoAlgoEnumAsString(), "");
    // The line is still written, with an empty value, so a reader of the script cannot count on a
    // valid name being there.
    EXPECT_EQ(scriptOf(*sine), "hEnt.EntryInfo.Algorithm = '';\n");
    // Both algorithms (2) has no scripting name.
    Ref<VekEntryAddMinusInfo> addMinus = make<VekEntryAddMinusInfo>();
    // The value 2 has a meaning in comparisons, where it matches either cast order and is recorded
    // as "CBO and CAO", but it is not registered as a scripting name.
    addMinus->setAlgoId(static_cast<VekEntryAddMinusInfo::AlgorithmId>(2));
    EXPECT_EQ(addMinus->getVekEntryAddMinusInfoAlgoEnumAsString(), "");
}

TEST_F(EntryInfoTest, ChecksumsFollowTheFieldsThatEnterThem) {
    struct Case {
        const char* name;
        // Fills both references, which the loop passes in empty. The informations have to outlive
        // the lambda, so they are stored through these parameters.
        std::function<void(Ref<VekEntryInfo>&, Ref<VekEntryInfo>&)> setUp;
        // True where the two differ in a field that stays out of the checksum, false where the
        // difference must show.
        bool equalDigests;
    } const cases[] = {
        {"convcorr rows differ",
         [](Ref<VekEntryInfo>& a, Ref<VekEntryInfo>& b) {
             // The temporary from make gives up its reference at the end of this statement, so
             // reset has to take one of its own. Using adopt here would leave two owners for a
             // single reference.
             a.reset(make<VekEntryConvCorrInfo>().get());
             auto c = make<VekEntryConvCorrInfo>();
             // Changes one row count, so the sums take {3, 2, 0, 0} on one side and a 4 among the
             // same integers on the other.
             c->setNumIn2Rows(4);
             b.reset(c.get());
         },
         false},
        {"fir2d mask differs",
         [](Ref<VekEntryInfo>& a, Ref<VekEntryInfo>& b) {
             a.reset(make<VekEntryFir2dInfo>().get());
             auto c = make<VekEntryFir2dInfo>();
             c->setNumMaskRows(3);
             b.reset(c.get());
         },
         false},
        {"tvmessages call differs",
         [](Ref<VekEntryInfo>& a, Ref<VekEntryInfo>& b) {
             auto c = make<VekEntryTVMessagesInfo>();
             // Send and pop both add just the InfoId 14, so their digests are equal although a
             // comparison rejects one for the other. Equal digests therefore do not prove that two
             // entries match.
             c->setAlgoId(VekEntryTVMessagesInfo::ZMKTVMSGS_SEND_MESSAGE);
             a.reset(c.get());
             auto d = make<VekEntryTVMessagesInfo>();
             d->setAlgoId(VekEntryTVMessagesInfo::ZMKTVMSGS_POP_MESSAGE);
             b.reset(d.get());
         },
         true},
        {"timer rate differs",
         [](Ref<VekEntryInfo>& a, Ref<VekEntryInfo>& b) {
             a.reset(make<VekEntryTimerInfo>().get());
             auto c = make<VekEntryTimerInfo>();
             c->setTicksPerSecond(1e-3);
             b.reset(c.get());
         },
         false},
        {"addminus fail codes differ",
         [](Ref<VekEntryInfo>& a, Ref<VekEntryInfo>& b) {
             a.reset(make<VekEntryAddMinusInfo>().get());
             auto c = make<VekEntryAddMinusInfo>();
             // The fail codes explain a rejection and do not describe the entry, so both sides
             // still add {13, 0}.
             c->setCastAfterOpFailCode(2);
             c->setCastBeforeOpFailCode(0);
             b.reset(c.get());
         },
         true},
        {"lut name differs",
         [](Ref<VekEntryInfo>& a, Ref<VekEntryInfo>& b) {
             a.reset(make<VekEntryLUTInfo>().get());
             auto c = make<VekEntryLUTInfo>();
             c->setLutObjectName("t");
             b.reset(c.get());
         },
         false},
        {"lookup and fir2d share an InfoId but not their fields",
         [](Ref<VekEntryInfo>& a, Ref<VekEntryInfo>& b) {
             // Lookup and ConvCorr both stamp 3, but the integers after it differ by default: {3,
             // 3, 5, 3} against {3, 2, 0, 0}. The shared number alone does not make digests
             // collide.
             a.reset(make<VekEntryLookupInfo>().get());
             b.reset(make<VekEntryConvCorrInfo>().get());
         },
         false},
    };
    for (const Case& c : cases) {
        Ref<VekEntryInfo> a;
        Ref<VekEntryInfo> b;
        c.setUp(a, b);
        // The outcome is compared as a truth value, so rows expecting equal digests and rows
        // expecting different ones run through one loop.
        EXPECT_EQ(checksumOf(*a) == checksumOf(*b), c.equalDigests) << c.name;
    }
}

TEST_F(EntryInfoTest, EnumerationsRegisterTheirNamesInOrder) {
    struct Case {
        // A static function that registers the enumeration on first use and returns it.
        ivra::COSDataTypePtr (*registerType)();
        const char* typeName;
        // Number and name in the order of registration, which need not be numeric: Fir2d's output
        // modes are added as 1, 2, 0, 3, 4, 5. Sorting this list would break the match.
        std::vector<std::string> names;
    } const cases[] = {
        {&VekEntrySineInfo::getVekEntrySineInfoAlgoEnum,
         "ZmkVekEntrySineInfoAlgo",
         {"0 ZMK_UNSPECIFIED", "1 ZMK_CORDIC", "2 ZMK_DEFAULT"}},
        {&VekEntryRsqrtInfo::getVekEntryRsqrtInfoAlgoEnum,
         "ZmkVekEntryRsqrtInfoAlgo",
         {"0 ZMK_UNSPECIFIED", "1 ZMK_NEWTON_RAPHSON", "2 ZMK_DEFAULT"}},
        {&VekEntryRecipInfo::getVekEntryRecipInfoAlgoEnum,
         "ZmkVekEntryRecipInfoAlgo",
         {"0 ZMK_UNSPECIFIED", "1 ZMK_NEWTON_RAPHSON", "2 ZMK_DEFAULT"}},
        {&VekEntryBLASInfo::getVekEntryBLASInfoAlgoEnum,
         "ZmkVekEntryBLASInfoAlgo",
         {"0 ZMK_UNSPECIFIED", "1 ZMK_BLAS", "2 ZMK_DEFAULT"}},
        {&VekEntryFir2dInfo::getVekEntryFir2dInfoAlgoEnum,
         "ZmkVekEntryFir2dInfoAlgo",
         {"0 ZMK_FIR2D_CONV_MODE", "1 ZMK_FIR2D_CORR_MODE", "2 ZMK_FIR2D_UNSPECIFIED"}},
        {&VekEntryFir2dInfo::getVekEntryFir2dInfoOutputModeEnum,
         "ZmkVekEntryFir2dInfoOutputMode",
         {"1 ZMK_FIR2D_OUTPUT_SAMEASINPUT_MODE", "2 ZMK_FIR2D_OUTPUT_FULL_MODE",
          "0 ZMK_FIR2D_OUTPUT_VALID_MODE", "3 ZMK_FIR2D_OUTPUT_UNRESTRICTED_MODE",
          "4 ZMK_FIR2D_OUTPUT_NUM_OUTPUTMODES", "5 ZMK_FIR2D_OUTPUT_UNSPECIFIED"}},
        {&VekEntryConvCorrInfo::getVekEntryConvCorrInfoAlgoEnum,
         "ZmkVekEntryConvCorr1dMode",
         {"0 ZMK_CONVCORR1D_CONV_MODE", "1 ZMK_CONVCORR1D_CORR_MODE",
          "2 ZMK_CONVCORR1D_UNSPECIFIED"}},
        {&VekEntryLookupInfo::getVekEntryLookupSearchMethodEnum,
         "ZmkVekEntryLookupSearchMethod",
         {"0 ZMK_LOOKUP_EVEN_SEARCH", "1 ZMK_LOOKUP_LINEAR_SEARCH", "2 ZMK_LOOKUP_BINARY_SEARCH",
          "3 ZMK_LOOKUP_SEARCH_UNSPECIFIED"}},
        {&VekEntryLookupInfo::getVekEntryLookupIntrpMethodEnum,
         "ZmkVekEntryLookupIntrpMethod",
         {"0 ZMK_LOOKUP_FLAT_INTRP", "1 ZMK_LOOKUP_LINEAR_INTRP", "2 ZMK_LOOKUP_ABOVE_INTRP",
          "3 ZMK_LOOKUP_NEAREST_INTRP", "4 ZMK_LOOKUP_CUBICSPLINE_INTRP",
          "5 ZMK_LOOKUP_INTRP_UNSPECIFIED"}},
        {&VekEntryLookupInfo::getVekEntryLookupExtrpMethodEnum,
         "ZmkVekEntryLookupExtrpMethod",
         {"0 ZMK_LOOKUP_CLIP_EXTRP", "1 ZMK_LOOKUP_LINEAR_EXTRP", "2 ZMK_LOOKUP_CUBICSPLINE_EXTRP",
          "3 ZMK_LOOKUP_EXTRP_UNSPECIFIED"}},
        {&VekEntryLookupNDParamInfo::getVekEntryLookupNDParamInfoAlgoEnum,
         "ZmkVekEntryLookupNDParamInfoAlgo",
         {"0 ZMK_FLAT", "1 ZMK_LINEARCLIP", "2 ZMK_LINEARLINEAR"}},
        {&VekEntryZCFCNInfo::getVekEntryZCFCNInfoAlgoEnum,
         "ZmkVekEntryZCFCNInfoAlgo",
         {"-1 DIR_FALLING_ZERO_CROSSING", "0 DIR_ANY_ZERO_CROSSING", "1 DIR_RISING_ZERO_CROSSING"}},
        {&VekEntryAddMinusInfo::getVekEntryAddMinusInfoAlgoEnum,
         "ZmkVekEntryAddMinusInfoAlgo",
         {"0 ZMK_CAST_BEFORE_OP", "1 ZMK_CAST_AFTER_OP"}},
        {&VekEntryTimerInfo::getVekEntryTimerInfoAlgoEnum,
         "ZmkVekEntryTimerInfoAlgo",
         {"0 ZMK_UNSPECIFIED", "1 ZMK_TIMER_UP", "2 ZMK_TIMER_DOWN"}},
    };
    for (const Case& c : cases) {
        ivra::COSDataTypePtr const type = c.registerType();
        // Stops before the type is dereferenced in the next line.
        ASSERT_NE(type, nullptr) << c.typeName;
        EXPECT_STREQ(type->getName(), c.typeName);
        // Compares two shared pointers, so the repository has to hold the very same type object
        // and not an equal one.
        EXPECT_EQ(ivra::COSTypeRepository::getType(c.typeName), type) << c.typeName;
        EXPECT_EQ(registeredNames(type), c.names) << c.typeName;
        // Later calls find the type and add nothing.
        EXPECT_EQ(c.registerType(), type) << c.typeName;
        // The call above must not have added the names again; a list of three that grew to six
        // would fail here.
        EXPECT_EQ(registeredNames(type).size(), c.names.size()) << c.typeName;
    }
}

TEST_F(EntryInfoTest, ServiceEnumerationsListEveryCall) {
    struct Case {
        ivra::COSDataTypePtr (*registerType)();
        const char* typeName;
        // Counts the value 0 too, so numbers from 0 to 111 make 112 names. With long lists the
        // test checks the size and both ends instead of spelling out each name.
        std::size_t count;
        const char* first;
        const char* last;
    } const cases[] = {
        {&VekEntryRandStreamInfo::getVekEntryRandStreamInfoAlgoEnum,
         "ZmkVekEntryRandStreamInfoAlgo", 19, "0 ZMK_UNSPECIFIED", "18 ZMK_SWB2712_RANDU"},
        {&VekEntryRandomDistributionInfo::getVekEntryRandomDistributionInfoAlgoEnum,
         "ZmkVekEntryRandomDistributionInfoAlgo", 17, "0 ZMK_UNSPECIFIED",
         "16 ZMK_ARBITRARY_DISCRETE"},
        {&VekEntryTVMessagesInfo::getVekEntryTVMessagesInfoAlgoEnum,
         "ZmkVekEntryTVMessagesInfoAlgo", 15, "0 ZMKTVMSGS_UNSPECIFIED",
         "14 ZMKTVMSGS_DESTROY_MESSAGE"},
        {&VekEntryUXEngineInfo::getVekEntryUXEngineInfoAlgoEnum, "ZmkVekEntryUXEngineInfoAlgo", 112,
         "0 ZMK_UNSPECIFIED", "111 ZMKUX_DUMMY_FCN"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> const names = registeredNames(c.registerType());
        // A wrong size ends the test here, before front and back are called on a list that may be
        // empty.
        ASSERT_EQ(names.size(), c.count) << c.typeName;
        EXPECT_EQ(names.front(), c.first) << c.typeName;
        EXPECT_EQ(names.back(), c.last) << c.typeName;
    }
    std::vector<std::string> const engine =
        registeredNames(VekEntryUXEngineInfo::getVekEntryUXEngineInfoAlgoEnum());
    // Added as 0-4, 6-10, 12, 13, 11, 14, 5, then in order.
    std::vector<std::string> const around(engine.begin() + 9, engine.begin() + 16);
    // Numbers 0-4 take positions 0 to 4 and 6-10 take 5 to 9, so position 9 holds number 10. Then
    // 12, 13, 11, 14 and 5 fill 10 to 14, and 15 follows at position 15; the end iterator at 16 is
    // not included.
    EXPECT_EQ(around,
              (std::vector<std::string>{"10 ZMKUX_REGISTER_STORAGE_LOC", "12 ZMKUX_GET_SOLVER",
                                        "13 ZMKUX_DELETE_SOLVER", "11 ZMKUX_CONFIGURE_SOLVER",
                                        "14 ZMKUX_INITIALIZE", "5 ZMKUX_NEW_SOLVER",
                                        "15 ZMKUX_SET_CONFIG_PARAMS"}));
    Ref<VekEntryRandStreamInfo> stream = make<VekEntryRandStreamInfo>();
    stream->setAlgoId(VekEntryRandStreamInfo::ZMK_MT19937AR_RANDU);
    // Ties the enumerator to its number and, in the next line, to its scripting name, since the
    // table above looks at the first and last entries only.
    EXPECT_EQ(stream->getAlgoId(), 12);
    EXPECT_EQ(stream->getVekEntryInfoAlgoEnumAsString(), "ZMK_MT19937AR_RANDU");
    // The order of registration does not change the values: ZMKUX_NEW_SOLVER is registered late
    // but is still 5.
    EXPECT_EQ(VekEntryUXEngineInfo::ZMKUX_NEW_SOLVER, 5);
    EXPECT_EQ(VekEntryUXEngineInfo::ZMKUX_CONFIGURE_SOLVER, 11);
}

TEST_F(EntryInfoTest, EnumerationNamesOfCurrentValues) {
    Ref<VekEntryFir2dInfo> fir = make<VekEntryFir2dInfo>();
    // Despite its name this is an ordinary value for the setter and the name lookup, and it comes
    // before the unspecified mode, 5.
    fir->setOutputMode(VekEntryFir2dInfo::ZMK_FIR2D_OUTPUT_NUM_OUTPUTMODES);
    EXPECT_EQ(fir->getOutputMode(), 4);
    EXPECT_EQ(fir->getVekEntryFir2dInfoOutputModeEnumAsString(),
              "ZMK_FIR2D_OUTPUT_NUM_OUTPUTMODES");
    // The algorithm was not set, so it keeps its own unspecified value; setting the output mode
    // leaves it alone.
    EXPECT_EQ(fir->getVekEntryFir2dInfoAlgoEnumAsString(), "ZMK_FIR2D_UNSPECIFIED");
    Ref<VekEntryLookupNDParamInfo> nd = make<VekEntryLookupNDParamInfo>();
    EXPECT_EQ(nd->getVekEntryLookupNDParamInfoAlgoEnumAsString(), "ZMK_LINEARLINEAR");
    Ref<VekEntryTimerInfo> timer = make<VekEntryTimerInfo>();
    timer->setAlgoId(VekEntryTimerInfo::ZMK_TIMER_DOWN);
    EXPECT_EQ(timer->getVekEntryInfoAlgoEnumAsString(), "ZMK_TIMER_DOWN");
    Ref<VekEntryLookupInfo> lookup = make<VekEntryLookupInfo>();
    EXPECT_EQ(lookup->getVekEntryLookupExtrpMethodEnumAsString(), "ZMK_LOOKUP_EXTRP_UNSPECIFIED");
}

// --- Kinds: comparison ------------------------------------------------------------

struct Comparison {
    const char* name;
    // Makes the left operand. Its class and values decide what is accepted, and its list receives
    // the records.
    std::function<VekEntryInfo*()> table;
    // Makes the right operand, the information that is asked for. Swapping the two can change the
    // answer: an unspecified Sine table accepts ZMK_CORDIC, but not the other way round.
    std::function<VekEntryInfo*()> query;
    bool accepted;
    // The expected texts in the order they are recorded. It may be empty for a rejection, since
    // some kinds reject without leaving a record.
    std::vector<std::string> records;
};

// T has to be named by the caller, while the type of the setting function is deduced.
template <class T, class Set> std::function<VekEntryInfo*()> with(Set set) {
    // Captured by copy, because the returned function is called long after this parameter is gone.
    return [set] {
        auto* info = new T();
        set(*info);
        // Returned with the creator's reference, which the caller has to adopt.
        return info;
    };
}

// The parameter type depends on T, so T cannot be deduced and is written out at the call, as in
// algo<Sine>(Sine::ZMK_CORDIC).
template <class T> std::function<VekEntryInfo*()> algo(typename T::AlgorithmId value) {
    return with<T>([value](T& info) { info.setAlgoId(value); });
}

// Takes a plain integer so that rows can use 2, 3 and 4, which have no registered name. The
// default fail code 6 lies outside 0 to 5 and so adds no record, leaving just the algorithm record
// on a rejection.
std::function<VekEntryInfo*()> addMinus(std::int32_t value, std::int32_t castAfter = 6,
                                        std::int32_t castBefore = 6) {
    return with<VekEntryAddMinusInfo>([=](VekEntryAddMinusInfo& info) {
        // 0 casts before and 1 after the operation, and 2 matches either, on both the table and
        // the query side. 3 and 4 are rejected, and a query with one of them is recorded as
        // UNKNOWN.
        info.setAlgoId(static_cast<VekEntryAddMinusInfo::AlgorithmId>(value));
        // On a rejection the query's two codes follow the algorithm record, the cast-after code
        // first. The rows show codes 0 to 5 becoming miss numbers 18, 19, 14, 15, 16 and 17; codes
        // 0 and 5 thus give "18", "17", while -1 and 7 give nothing.
        info.setCastAfterOpFailCode(castAfter);
        info.setCastBeforeOpFailCode(castBefore);
    });
}

// The function keeps the pointer and not a copy of the text, so the name has to live until the
// function is called. String literals, as used below, do.
std::function<VekEntryInfo*()> lut(const char* name) {
    return with<VekEntryLUTInfo>([name](VekEntryLUTInfo& info) { info.setLutObjectName(name); });
}

// Returns the rows that fix each kind's matching rules. An unspecified value in the table is a
// wildcard, but in the query it is an ordinary value. LookupNDParam and ZCFCN have no wildcard at
// all. LUT compares names with regard to case, and an empty table name accepts other names. LUT
// and ZCFCN reject without leaving a record.
std::vector<Comparison> comparisons() {
    using Sine = VekEntrySineInfo;
    using Fir = VekEntryFir2dInfo;
    using Lookup = VekEntryLookupInfo;
    using ND = VekEntryLookupNDParamInfo;
    using ZC = VekEntryZCFCNInfo;
    using TV = VekEntryTVMessagesInfo;
    using Timer = VekEntryTimerInfo;
    // The number of input rows can be set so that one row of the table can show that sizes do not
    // affect the answer: 4 against 9 is still accepted.
    auto fir = [](Fir::AlgorithmId algorithm, Fir::OutputMode mode, int inRows = 0) {
        // Captures by value, because the arguments are gone by the time the returned function
        // runs.
        return with<Fir>([=](Fir& info) {
            info.setAlgoId(algorithm);
            info.setOutputMode(mode);
            info.setNumInRows(inRows);
        });
    };
    // Covers three fields that are compared independently. When all three differ, all three are
    // recorded, so a comparison must not stop at the first mismatch.
    auto lookup = [](Lookup::LookupSearch search, Lookup::LookupIntrp intrp,
                     Lookup::LookupExtrp extrp) {
        return with<Lookup>([=](Lookup& info) {
            info.setSearchMethod(search);
            info.setIntrpMethod(intrp);
            info.setExtrpMethod(extrp);
        });
    };
    // With no wildcard, both fields have to be equal. A flat table of 2 dimensions asked for a
    // linear-clip lookup of 3 records the algorithm and then "NumDimensions: 3 / 2".
    auto nd = [](ND::AlgorithmId algorithm, int dimensions) {
        return with<ND>([=](ND& info) {
            info.setAlgoId(algorithm);
            info.setNumDimensions(dimensions);
        });
    };
    // Neither field influences a match: an up counter at 1000 accepts a down counter at 10, and
    // even a Sine information. The two fields matter for the checksum and the script text only.
    auto timer = [](Timer::AlgorithmId direction, double ticks) {
        return with<Timer>([=](Timer& info) {
            info.setAlgoId(direction);
            info.setTicksPerSecond(ticks);
        });
    };
    // Record number 5 marks a property that differs, written as query / table. Numbers 14 to 19
    // are plain records made from the AddMinus fail codes. The last rows pair different classes,
    // some with the same InfoId; they must be rejected on their class, with no record, since
    // reading fields through the wrong class would be invalid.
    return {
        {"sine unspecified accepts cordic",
         algo<Sine>(Sine::ZMK_UNSPECIFIED),
         algo<Sine>(Sine::ZMK_CORDIC),
         true,
         {}},
        {"sine equal", algo<Sine>(Sine::ZMK_CORDIC), algo<Sine>(Sine::ZMK_CORDIC), true, {}},
        {"sine default rejects cordic",
         algo<Sine>(Sine::ZMK_DEFAULT),
         algo<Sine>(Sine::ZMK_CORDIC),
         false,
         {"5 AlgorithmID: ZMK_CORDIC / ZMK_DEFAULT"}},
        {"sine query unspecified is no wildcard",
         algo<Sine>(Sine::ZMK_CORDIC),
         algo<Sine>(Sine::ZMK_UNSPECIFIED),
         false,
         {"5 AlgorithmID: ZMK_UNSPECIFIED / ZMK_CORDIC"}},
        {"rsqrt newton rejects default",
         algo<VekEntryRsqrtInfo>(VekEntryRsqrtInfo::ZMK_NEWTON_RAPHSON),
         algo<VekEntryRsqrtInfo>(VekEntryRsqrtInfo::ZMK_DEFAULT),
         false,
         {"5 AlgorithmID: ZMK_DEFAULT / ZMK_NEWTON_RAPHSON"}},
        {"recip unspecified accepts newton",
         algo<VekEntryRecipInfo>(VekEntryRecipInfo::ZMK_UNSPECIFIED),
         algo<VekEntryRecipInfo>(VekEntryRecipInfo::ZMK_NEWTON_RAPHSON),
         true,
         {}},
        {"blas rejects default",
         algo<VekEntryBLASInfo>(VekEntryBLASInfo::ZMK_BLAS),
         algo<VekEntryBLASInfo>(VekEntryBLASInfo::ZMK_DEFAULT),
         false,
         {"5 AlgorithmID: ZMK_DEFAULT / ZMK_BLAS"}},
        {"fir2d records both fields, algorithm first",
         fir(Fir::ZMK_FIR2D_CONV_MODE, Fir::ZMK_FIR2D_OUTPUT_VALID_MODE),
         fir(Fir::ZMK_FIR2D_CORR_MODE, Fir::ZMK_FIR2D_OUTPUT_FULL_MODE),
         false,
         {"5 AlgorithmID: ZMK_FIR2D_CORR_MODE / ZMK_FIR2D_CONV_MODE",
          "5 OutputMode: ZMK_FIR2D_OUTPUT_FULL_MODE / ZMK_FIR2D_OUTPUT_VALID_MODE"}},
        {"fir2d output mode alone",
         fir(Fir::ZMK_FIR2D_UNSPECIFIED, Fir::ZMK_FIR2D_OUTPUT_VALID_MODE),
         fir(Fir::ZMK_FIR2D_CORR_MODE, Fir::ZMK_FIR2D_OUTPUT_FULL_MODE),
         false,
         {"5 OutputMode: ZMK_FIR2D_OUTPUT_FULL_MODE / ZMK_FIR2D_OUTPUT_VALID_MODE"}},
        {"fir2d sizes are not compared",
         fir(Fir::ZMK_FIR2D_CONV_MODE, Fir::ZMK_FIR2D_OUTPUT_UNSPECIFIED, 4),
         fir(Fir::ZMK_FIR2D_CONV_MODE, Fir::ZMK_FIR2D_OUTPUT_SAMEASINPUT_MODE, 9),
         true,
         {}},
        {"convcorr rows are not compared",
         with<VekEntryConvCorrInfo>([](VekEntryConvCorrInfo& info) {
             // Both sides use the same mode and differ in their row counts: 3 and 0 here against 0
             // and 5 in the query. The match has to succeed all the same.
             info.setAlgoId(VekEntryConvCorrInfo::ZMK_CONVCORR1D_CORR_MODE);
             info.setNumIn1Rows(3);
         }),
         with<VekEntryConvCorrInfo>([](VekEntryConvCorrInfo& info) {
             info.setAlgoId(VekEntryConvCorrInfo::ZMK_CONVCORR1D_CORR_MODE);
             info.setNumIn2Rows(5);
         }),
         true,
         {}},
        {"convcorr mode",
         algo<VekEntryConvCorrInfo>(VekEntryConvCorrInfo::ZMK_CONVCORR1D_CONV_MODE),
         algo<VekEntryConvCorrInfo>(VekEntryConvCorrInfo::ZMK_CONVCORR1D_CORR_MODE),
         false,
         {"5 AlgorithmID: ZMK_CONVCORR1D_CORR_MODE / ZMK_CONVCORR1D_CONV_MODE"}},
        {"lookup records extrapolation, interpolation, search",
         lookup(Lookup::ZMK_LOOKUP_EVEN_SEARCH, Lookup::ZMK_LOOKUP_FLAT_INTRP,
                Lookup::ZMK_LOOKUP_CLIP_EXTRP),
         lookup(Lookup::ZMK_LOOKUP_BINARY_SEARCH, Lookup::ZMK_LOOKUP_LINEAR_INTRP,
                Lookup::ZMK_LOOKUP_LINEAR_EXTRP),
         false,
         {"5 ExtrapolationMethod: ZMK_LOOKUP_LINEAR_EXTRP / ZMK_LOOKUP_CLIP_EXTRP",
          "5 InterpolationMethod: ZMK_LOOKUP_LINEAR_INTRP / ZMK_LOOKUP_FLAT_INTRP",
          "5 SearchMethod: ZMK_LOOKUP_BINARY_SEARCH / ZMK_LOOKUP_EVEN_SEARCH"}},
        {"lookup wildcards",
         lookup(Lookup::ZMK_LOOKUP_SEARCH_UNSPECIFIED, Lookup::ZMK_LOOKUP_INTRP_UNSPECIFIED,
                Lookup::ZMK_LOOKUP_EXTRP_UNSPECIFIED),
         lookup(Lookup::ZMK_LOOKUP_BINARY_SEARCH, Lookup::ZMK_LOOKUP_LINEAR_INTRP,
                Lookup::ZMK_LOOKUP_LINEAR_EXTRP),
         true,
         {}},
        {"lookup search alone",
         lookup(Lookup::ZMK_LOOKUP_LINEAR_SEARCH, Lookup::ZMK_LOOKUP_INTRP_UNSPECIFIED,
                Lookup::ZMK_LOOKUP_EXTRP_UNSPECIFIED),
         lookup(Lookup::ZMK_LOOKUP_BINARY_SEARCH, Lookup::ZMK_LOOKUP_LINEAR_INTRP,
                Lookup::ZMK_LOOKUP_LINEAR_EXTRP),
         false,
         {"5 SearchMethod: ZMK_LOOKUP_BINARY_SEARCH / ZMK_LOOKUP_LINEAR_SEARCH"}},
        {"lookupnd has no wildcard and writes dimensions in decimal",
         nd(ND::ZMK_FLAT, 2),
         nd(ND::ZMK_LINEARCLIP, 3),
         false,
         {"5 AlgorithmID: ZMK_LINEARCLIP / ZMK_FLAT", "5 NumDimensions: 3 / 2"}},
        {"lookupnd equal", nd(ND::ZMK_FLAT, 2), nd(ND::ZMK_FLAT, 2), true, {}},
        {"zcfcn any is no wildcard and leaves no record",
         algo<ZC>(ZC::DIR_ANY_ZERO_CROSSING),
         algo<ZC>(ZC::DIR_RISING_ZERO_CROSSING),
         false,
         {}},
        {"zcfcn equal",
         algo<ZC>(ZC::DIR_FALLING_ZERO_CROSSING),
         algo<ZC>(ZC::DIR_FALLING_ZERO_CROSSING),
         true,
         {}},
        {"randstream unspecified accepts any",
         algo<VekEntryRandStreamInfo>(VekEntryRandStreamInfo::ZMK_UNSPECIFIED),
         algo<VekEntryRandStreamInfo>(VekEntryRandStreamInfo::ZMK_MT19937AR_RANDU),
         true,
         {}},
        {"randstream differs",
         algo<VekEntryRandStreamInfo>(VekEntryRandStreamInfo::ZMK_MCG16807_RESET),
         algo<VekEntryRandStreamInfo>(VekEntryRandStreamInfo::ZMK_MT19937AR_RANDU),
         false,
         {"5 AlgorithmID: ZMK_MT19937AR_RANDU / ZMK_MCG16807_RESET"}},
        {"random distribution differs",
         algo<VekEntryRandomDistributionInfo>(VekEntryRandomDistributionInfo::ZMK_GAUSSIAN),
         algo<VekEntryRandomDistributionInfo>(VekEntryRandomDistributionInfo::ZMK_BETA),
         false,
         {"5 AlgorithmID: ZMK_BETA / ZMK_GAUSSIAN"}},
        {"uxengine differs",
         algo<VekEntryUXEngineInfo>(VekEntryUXEngineInfo::ZMKUX_NEW_SOLVER),
         algo<VekEntryUXEngineInfo>(VekEntryUXEngineInfo::ZMKUX_DUMMY_FCN),
         false,
         {"5 AlgorithmID: ZMKUX_DUMMY_FCN / ZMKUX_NEW_SOLVER"}},
        {"tvmessages differs",
         algo<TV>(TV::ZMKTVMSGS_SEND_MESSAGE),
         algo<TV>(TV::ZMKTVMSGS_POP_MESSAGE),
         false,
         {"5 AlgorithmID: ZMKTVMSGS_POP_MESSAGE / ZMKTVMSGS_SEND_MESSAGE"}},
        {"timer up accepts down at another rate",
         timer(Timer::ZMK_TIMER_UP, 1000),
         timer(Timer::ZMK_TIMER_DOWN, 10),
         true,
         {}},
        {"timer accepts another kind",
         timer(Timer::ZMK_TIMER_UP, 1000),
         algo<Sine>(Sine::ZMK_CORDIC),
         true,
         {}},
        {"lut empty accepts any", lut(""), lut("anything"), true, {}},
        {"lut same name", lut("Tbl"), lut("Tbl"), true, {}},
        {"lut names are case-sensitive", lut("Tbl"), lut("tbl"), false, {}},
        {"lut named rejects empty", lut("Tbl"), lut(""), false, {}},
        {"addminus both accepts before", addMinus(2), addMinus(0), true, {}},
        {"addminus both accepts after", addMinus(2), addMinus(1), true, {}},
        {"addminus before accepts both", addMinus(0), addMinus(2), true, {}},
        {"addminus after accepts both", addMinus(1), addMinus(2), true, {}},
        {"addminus equal", addMinus(1), addMinus(1), true, {}},
        {"addminus before rejects after",
         addMinus(0),
         addMinus(1),
         false,
         {"5 AlgorithmID: ZMK_CAST_AFTER_OP / ZMK_CAST_BEFORE_OP"}},
        {"addminus records the query's fail codes after the algorithm",
         addMinus(0, 6, 6),
         addMinus(1, 2, 6),
         false,
         {"5 AlgorithmID: ZMK_CAST_AFTER_OP / ZMK_CAST_BEFORE_OP", "14"}},
        {"addminus fail codes, cast after first",
         addMinus(1, 6, 6),
         addMinus(0, 0, 5),
         false,
         {"5 AlgorithmID: ZMK_CAST_BEFORE_OP / ZMK_CAST_AFTER_OP", "18", "17"}},
        {"addminus codes outside 0 to 5 give none",
         addMinus(1),
         addMinus(0, -1, 7),
         false,
         {"5 AlgorithmID: ZMK_CAST_BEFORE_OP / ZMK_CAST_AFTER_OP"}},
        {"addminus fail codes map to reasons",
         addMinus(0),
         addMinus(1, 1, 3),
         false,
         {"5 AlgorithmID: ZMK_CAST_AFTER_OP / ZMK_CAST_BEFORE_OP", "19", "15"}},
        {"addminus classifier code 3 is rejected by both",
         addMinus(2),
         addMinus(3, 4, 6),
         false,
         {"5 AlgorithmID: UNKNOWN / CBO and CAO", "16"}},
        {"addminus classifier code 4 is rejected by before",
         addMinus(0),
         addMinus(4),
         false,
         {"5 AlgorithmID: UNKNOWN / ZMK_CAST_BEFORE_OP"}},
        {"addminus classifier code 3 is rejected by after",
         addMinus(1),
         addMinus(3),
         false,
         {"5 AlgorithmID: UNKNOWN / ZMK_CAST_AFTER_OP"}},
        // Kinds that share an InfoId reject each other without reading fields.
        {"fir2d rejects convcorr",
         creator<VekEntryFir2dInfo>(),
         creator<VekEntryConvCorrInfo>(),
         false,
         {}},
        {"convcorr rejects lookup",
         creator<VekEntryConvCorrInfo>(),
         creator<VekEntryLookupInfo>(),
         false,
         {}},
        {"lookup rejects fir2d",
         creator<VekEntryLookupInfo>(),
         creator<VekEntryFir2dInfo>(),
         false,
         {}},
        {"different InfoIds", creator<VekEntrySineInfo>(), creator<VekEntryRsqrtInfo>(), false, {}},
        {"kind rejects a plain information of its number",
         creator<VekEntrySineInfo>(),
         [] { return new VekEntryInfo(VekEntryInfo::Sine); },
         false,
         {}},
        {"lut rejects a plain information of its number",
         creator<VekEntryLUTInfo>(),
         [] { return new VekEntryInfo(VekEntryInfo::LUT); },
         false,
         {}},
        {"addminus rejects a plain information of its number",
         creator<VekEntryAddMinusInfo>(),
         [] { return new VekEntryInfo(VekEntryInfo::AddMinus); },
         false,
         {}},
    };
}

TEST_F(EntryInfoTest, ComparisonAcceptsAndRecordsByTheKindsRules) {
    for (const Comparison& c : comparisons()) {
        // New objects are made for each row, so neither a list pointer nor a changed field passes
        // from one row to the next.
        Ref<VekEntryInfo> table = Ref<VekEntryInfo>::adopt(c.table());
        Ref<VekEntryInfo> query = Ref<VekEntryInfo>::adopt(c.query());
        // Without a miss list: the same answer and nothing recorded.
        table->setMissInfoList(nullptr);
        // Tracing must not influence the answer, so the same pair is compared first without a list
        // and then with one.
        EXPECT_EQ(*table == *query, c.accepted) << c.name << " (untraced)";

        // Local to the row, so records do not add up across rows. It is declared after the table
        // entry and is therefore destroyed before it.
        Misses misses;
        table->setMissInfoList(misses.get());
        EXPECT_EQ(*table == *query, c.accepted) << c.name << " (traced)";
        // The whole list is compared: a missing, surplus or misplaced record fails, as does any
        // record for an accepted pair.
        EXPECT_EQ(misses.texts(), c.records) << c.name;
        // Detaches the list before it is destroyed at the end of this pass, as the table entry
        // lives slightly longer and would otherwise hold a dangling pointer.
        table->setMissInfoList(nullptr);
    }
}

} // namespace
} // namespace ZMK_CORE
