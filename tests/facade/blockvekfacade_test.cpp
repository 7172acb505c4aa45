// The block facade's lookup: block keys, the block query through the
// call-site cache and the control, the miss reasons of a failed replacement,
// and the block-replacement cache.
#include "facade/blockfacadetestsupport.h"

#include "base/moxmissinfo.h"
#include "base/vekmisstracing.h"
#include "base/vektracemanager.h"

#include <tv_services/diagnostic.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using namespace block_facade_test;
using ZMK_CORE::MoxMissInfo;

// Exercises the steps a host takes around replacing a block: asking for a key, looking a block up,
// and filing reasons when replacement fails. The fixture files one Gain block with the property 2,
// and the helper builds a lookup for a given name and gain. A lookup yields the matching entry
// and, through its last parameter, the query that stands for the call site. That query is also the
// key under which the block's trace manager keeps miss records, so the tests reuse it to read
// them.
class BlockVekFacadeLookupTest : public BlockFacadeTest {
protected:
    void SetUp() override {
        BlockFacadeTest::SetUp();
        fileGainBlock();
    }
    // The Gain block of the property value, looked up as the host does.
    VekEntry* lookup(CG::BlockVekFacade& facade, const char* name, double gain, VekEntry** query) {
        // The array belongs to the helper and lives just for the lookup; the map holds plain
        // pointers to it.
        qvArray* property = qvCreateDoubleScalar(gain);
        const std::map<std::string, qvArray*> properties{{"Gain", property}};
        const std::map<std::string, bool> flags{{"Gain", true}};
        CG::Array<CG::Type*> in(ctx->pool(), {real});
        CG::Array<CG::Type*> out(ctx->pool(), {real});
        VekEntry* entry = facade.doVekBlockLookup(name, properties, flags, in, out, query);
        qvDestroyArray(property);
        return entry;
    }
    std::vector<int> missIDs(VekEntry* query) {
        std::vector<int> ids;
        // Records are kept per entry and keyed by the query's address. A query without a record
        // gives an empty list, not a failure.
        const auto& records = block->traceManager()->getMissRecords();
        auto found = records.find(query);
        if (found != records.end() && found->second->missInfos) {
            for (const MoxMissInfo* miss : *found->second->missInfos) {
                ids.push_back(miss->getID());
            }
        }
        return ids;
    }
};

TEST_F(BlockVekFacadeLookupTest, KeysAreAnsweredByTheControl) {
    CG::BlockVekFacade facade(ctx, &info);
    EXPECT_TRUE(facade.hasBlockReplacementEntry());
    EXPECT_TRUE(facade.IsBlockKeyRegistered("Gain"));
    EXPECT_FALSE(facade.IsBlockKeyRegistered("Sum"));
    // Without a control the facade answers no to both questions and finds nothing, even though the
    // block is still filed in the table.
    facade.setVekControl(nullptr);
    EXPECT_FALSE(facade.hasBlockReplacementEntry());
    EXPECT_FALSE(facade.IsBlockKeyRegistered("Gain"));
    // An address that is no entry serves as a marker and is only compared. If it is unchanged
    // afterwards, the lookup did not write to the parameter; a null start value could not show
    // that a null was written.
    VekEntry* query = reinterpret_cast<VekEntry*>(&info);
    EXPECT_EQ(lookup(facade, "Gain", 2, &query), nullptr);
    EXPECT_EQ(query, reinterpret_cast<VekEntry*>(&info));
}

TEST_F(BlockVekFacadeLookupTest, AnUnregisteredNameBuildsNoQuery) {
    CG::BlockVekFacade facade(ctx, &info);
    VekEntry* query = reinterpret_cast<VekEntry*>(&info);
    // An unknown name ends the lookup before a query is made, unlike a known name with a wrong
    // property, which does set the query.
    EXPECT_EQ(lookup(facade, "Sum", 2, &query), nullptr);
    EXPECT_EQ(query, reinterpret_cast<VekEntry*>(&info));
}

TEST_F(BlockVekFacadeLookupTest, TheSameSignatureIsOneQueryAndCountsNoUse) {
    CG::BlockVekFacade facade(ctx, &info);
    VekEntry* query = nullptr;
    EXPECT_EQ(lookup(facade, "Gain", 2, &query), block.get());
    ASSERT_NE(query, nullptr);
    VekEntry* again = nullptr;
    EXPECT_EQ(lookup(facade, "Gain", 2, &again), block.get());
    // The same pointer comes back, so the second lookup reused the cached query instead of
    // building an equal one.
    EXPECT_EQ(again, query);
    // Looked up without counting: the build does not use the entry yet.
    EXPECT_EQ(block->getUsageCount(), 0);
}

// The host may look the query it was handed up again: the lookup releases
// only the reference it took itself, so the call-site cache's stays.
TEST_F(BlockVekFacadeLookupTest, ALookupOfAHandedOutQueryKeepsTheCachesReference) {
    CG::BlockVekFacade facade(ctx, &info);
    VekEntry* query = nullptr;
    ASSERT_EQ(lookup(facade, "Gain", 2, &query), block.get());
    // Repeated on purpose: releasing one reference too many per lookup would destroy the query
    // while the cache still points to it.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(facade.doVekBlockLookup(query), block.get());
    }
    VekEntry* again = nullptr;
    EXPECT_EQ(lookup(facade, "Gain", 2, &again), block.get());
    EXPECT_EQ(again, query);
    // Reads the query after all the lookups, to show that it is still a live block entry.
    EXPECT_TRUE(query->isBlockEntry());
    EXPECT_EQ(facade.doVekBlockLookup(nullptr), nullptr);
}

TEST_F(BlockVekFacadeLookupTest, AMissingMatchSetsTheQueryAndLeavesTheMissRecords) {
    // Tracing is switched on both for the process and, below, for the control, so that the miss
    // leaves a record.
    ZMK_CORE::ScopedMissTracing tracing(true);
    control->trace(true);
    CG::BlockVekFacade facade(ctx, &info);
    VekEntry* query = nullptr;
    // The block was filed with Gain 2, so 3 matches by name and types and fails on the property
    // alone. The query is still set, because the host needs it to report the miss.
    EXPECT_EQ(lookup(facade, "Gain", 3, &query), nullptr);
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(missIDs(query), (std::vector<int>{MoxMissInfo::MismatchedAlgorithmProperty}));
}

TEST_F(BlockVekFacadeLookupTest, AFailedReplacementIsListedUnderTheCallSiteAndTheBlock) {
    ZMK_CORE::ScopedMissTracing tracing(true);
    CG::BlockVekFacade facade(ctx, &info);
    VekEntry* query = nullptr;
    ASSERT_EQ(lookup(facade, "Gain", 2, &query), block.get());
    tvsvDiagnosticPtr why = tvsvCreateDiagnostic(tvsvMessageID("Host:block", "NoRoom"), "No room");
    // Three calls, two reasons: an empty call-site path is accepted, while the last call has no
    // diagnostic and adds nothing.
    facade.addMissReason(block.get(), query, "", why.get());
    facade.addMissReason(block.get(), query, "model/Gain", why.get());
    facade.addMissReason(block.get(), query, "model/Gain", nullptr);
    const auto& records = block->traceManager()->getMissRecords();
    ASSERT_EQ(records.count(query), 1u);
    const auto& record = *records.at(query);
    ASSERT_EQ(record.missInfos->size(), 2u);
    EXPECT_EQ(record.missInfos->front()->getID(), MoxMissInfo::BlockReplacementFailure);
    EXPECT_STREQ(record.missInfos->front()->toString(), "No room");
    // The record took the identifier of its first reason.
    EXPECT_EQ(*record.TVIDs, (std::set<tvsvString>{tvsvString("Unknown")}));
}

// At the process's cap of miss records a call site without a record gets
// none, while one that has a record still takes the reason.
TEST_F(BlockVekFacadeLookupTest, AtTheCapOnlyAnExistingRecordTakesTheReason) {
    ZMK_CORE::ScopedMissTracing tracing(true);
    CG::BlockVekFacade facade(ctx, &info);
    VekEntry* query = nullptr;
    ASSERT_EQ(lookup(facade, "Gain", 2, &query), block.get());
    tvsvDiagnosticPtr why = tvsvCreateDiagnostic(tvsvMessageID("Host:block", "NoRoom"), "No room");
    // Gives this query a record before the cap is reached, which is what sets it apart from the
    // other query below.
    facade.addMissReason(block.get(), query, "model/Gain", why.get());
    {
        auto filler = PeerRef<ZMK_CORE::VekTraceManager>::adopt(new ZMK_CORE::VekTraceManager());
        // Fills up from the current number of live records, since other managers count towards the
        // same cap. The made-up addresses 64, 128 and so on are distinct, not null, and serve as
        // keys.
        for (std::size_t i = ZMK_CORE::VekTraceManager::liveMissRecordCount();
             i < ZMK_CORE::kMaxLiveMissRecords; ++i) {
            ASSERT_NE(filler->getMissListByTVID(
                          reinterpret_cast<VekEntry*>(static_cast<std::uintptr_t>((i + 1) * 64)),
                          tvsvString("t")),
                      nullptr);
        }
        VekEntry* other = nullptr;
        // The result does not matter: gain 5 matches no entry, but the lookup yields a second
        // query that has no record yet.
        lookup(facade, "Gain", 5, &other);
        ASSERT_NE(other, nullptr);
        facade.addMissReason(block.get(), other, "model/Other", why.get());
        facade.addMissReason(block.get(), query, "model/Gain", why.get());
        const auto& records = block->traceManager()->getMissRecords();
        EXPECT_EQ(records.count(other), 0u);
        // One reason from before the cap and one from after it. The other query was refused a
        // record altogether.
        EXPECT_EQ(records.at(query)->missInfos->size(), 2u);
    }
}

TEST_F(BlockVekFacadeLookupTest, NoReasonIsFiledWithTracingOff) {
    // The block is found as usual; only the filing of the reason depends on tracing.
    ZMK_CORE::ScopedMissTracing tracing(false);
    CG::BlockVekFacade facade(ctx, &info);
    VekEntry* query = nullptr;
    ASSERT_EQ(lookup(facade, "Gain", 2, &query), block.get());
    tvsvDiagnosticPtr why = tvsvCreateDiagnostic(tvsvMessageID("Host:block", "NoRoom"), "No room");
    facade.addMissReason(block.get(), query, "model/Gain", why.get());
    EXPECT_EQ(block->traceManager()->getMissRecords().count(query), 0u);
}

TEST_F(BlockVekFacadeLookupTest, TheReplacementCacheKeepsTheFirstValue) {
    CG::BlockVekFacade facade(ctx, &info);
    int key = 0;
    int first = 1;
    int second = 2;
    facade.cacheBlockReplacement(&key, &first);
    // The second value for the same key is ignored, so the map still points to the first. Plain
    // integers are enough, as only their addresses are compared.
    facade.cacheBlockReplacement(&key, &second);
    EXPECT_EQ(control->getBlockReplaceMap().at(&key), &first);
    EXPECT_EQ(facade.getNonTunableParams(block.get())->size(), 0u);
}

TEST_F(BlockVekFacadeLookupTest, AHostValueBecomesAConstantOfTheContext) {
    CG::BlockVekFacade facade(ctx, &info);
    qvArray* number = qvCreateDoubleScalar(1.5);
    CG::Const* made = facade.createConstFromQvArray(number, nullptr);
    // The array is destroyed before the constant is read, so the constant must hold the number
    // itself.
    qvDestroyArray(number);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->toString(), "1.5");
}

TEST(BlockInstanceInfoTest, NeitherInformationIsABlockInstance) {
    CG::BlockInstanceInfo info;
    const CG::InstanceInfo& base = info;
    EXPECT_FALSE(base.isBlockInstance());
    EXPECT_TRUE(info.m_methodName.empty());
    EXPECT_EQ(info.fEntry, nullptr);
    EXPECT_EQ(info.m_cfg, nullptr);
}

// The library deletes a consumed record only once no copy holds it.
TEST(BlockInstanceInfoTest, ARecordSharedByCopiesIsDeletedByTheLastHolder) {
    auto info = std::make_unique<CG::BlockInstanceInfo>();
    auto* record = new CG::DerivedDataInfo();
    info->m_derivedDataMap["x"] = record;
    // Copying and assigning share the record by pointer, giving three holders: the original, the
    // copy and the assigned one.
    CG::BlockInstanceInfo copy(*info);
    CG::BlockInstanceInfo assigned;
    assigned = copy;
    // Each holder releases for itself. The first release only empties the original's map, with two
    // holders left.
    info->releaseDerivedData("x");
    EXPECT_EQ(info->m_derivedDataMap.count("x"), 0u);
    // Still readable through the copies.
    EXPECT_EQ(copy.m_derivedDataMap.at("x")->kind, 0);
    copy.releaseDerivedData("x");
    EXPECT_EQ(assigned.m_derivedDataMap.at("x"), record);
    // Destroying the original, which had already released its share, must not take a second one
    // away from the remaining holder.
    info.reset();
    // The last holder lets go, and the record is deleted here.
    assigned.releaseDerivedData("x");
    EXPECT_TRUE(assigned.m_derivedDataMap.empty());
    // Releasing a name that is not in the map does nothing.
    assigned.releaseDerivedData("unknown");
}

} // namespace
