/*
 * Checks a cache that maps the signature of a call site to one shared, reference-counted entry. A
 * signature consists of the query kind, the intrinsic or key, input and output types, overflow
 * mode, ordered rounding modes, algorithm information and, for blocks, parameter values. Tests
 * describe a call in a `Query`, and `ask` turns it into lists and hands it to `getQueryEntry`;
 * comparing the returned addresses tells whether two calls share a record. Script-built entries go
 * through `getCanonicalEntry`, which must end at the same entry as the equivalent query. The
 * fixture watches peers, types and pool blocks, so anything the cache fails to release shows up in
 * `TearDown`.
 */
#include "base/csocache.h"

#include "base/vekargnumeric.h"
#include "base/vekentryblasinfo.h"
#include "base/vekentryrsqrtinfo.h"
#include "base/vekentrysineinfo.h"
#include "base/vekentrytimerinfo.h"
#include "c/vekblockentry.h"
#include "c/vekcfunctionentry.h"
#include "c/vekcoperationentry.h"
#include "platform/ondo/irfixture.h"
#include <ondo_vek/base/peerref.h>

#include <hesk/hkinterface.h>
#include <ivra/cosinterface.h>
#include <kadtools/numerictype.h>
#include <libqv/qvarray.h>
#include <ondo/algorithmvekinfo.h>
#include <ondo/assert.h>
#include <ondo/mempool.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using CG::Type;
using ZMK_CORE::Argument;
using ZMK_CORE::CsoCache;
using ZMK_CORE::PeerRef;
using ZMK_CORE::VekArg;
using ZMK_CORE::VekCFunctionEntry;
using ZMK_CORE::VekEntry;
using TypeArray = CsoCache::TypeArray;
using Rounding = std::vector<fxpModeRounding_tag>;
using Entry = PeerRef<VekEntry>;

// The count is kept by the scripting peer, so it covers the cache's reference as well as those
// held in an `Entry`.
long referencesOf(const VekEntry* entry) {
    return entry->getCOSI()->getReferenceCount();
}

// One call-site signature as the control hands it to the cache.
struct Query {
    CG::VekFacade::Intrinsic intrinsic = 146;
    const char* key = "sin";
    std::vector<Type*> inputs;
    std::vector<Type*> outputs;
    CG::OverflowMode overflow = CG::OVERFLOW_WRAP;
    Rounding rounding = {FXP_ROUND_FLOOR};
    const CG::AlgorithmVekInfo* info = nullptr;
    CsoCache::QueryKind kind = CsoCache::FunctionQuery;
};

// The cache lives on a context of its own, as the control's does; the call
// sites' IR lives in the fixture's context. Every test leaves no peer, no
// type and no pool block of the cache alive.
class CsoCacheTest : public ondo_test::IrTest {
protected:
    void SetUp() override {
        IrTest::SetUp();
        // Both counts are read before the cache's context exists, so `TearDown` can compare them
        // once that context is gone again.
        m_instances = ivra::COSInterface::getLiveInstanceCount();
        m_interfaces = HKInterface::getLiveCount();
        own = cg_ctx_create(nullptr, nullptr, nullptr, CG::WordLengths(), CG::WordLengths());
        // Read after the context is built but before the cache is, so the context's own blocks
        // belong to the baseline and only blocks taken by the cache count as left behind.
        m_ownBlocks = own->pool()->liveBlocks();
        cache = std::make_unique<CsoCache>(own, own->globalScope(), own->pool());
    }
    void TearDown() override {
        // The order matters. The cache goes first because it uses the context's pool, the pool is
        // inspected while the context still exists, and the lists are freed before the base class
        // takes down the context whose pool they use.
        cache.reset();
        EXPECT_EQ(own->pool()->liveBlocks(), m_ownBlocks) << "the cache left pool blocks behind";
        cg_ctx_destroy(own);
        m_lists.clear();
        EXPECT_EQ(ivra::COSInterface::getLiveInstanceCount(), m_instances)
            << "a scripting peer outlived its test";
        EXPECT_EQ(HKInterface::getLiveCount(), m_interfaces) << "a type outlived its test";
        IrTest::TearDown();
    }

    // The array stays in `m_lists` until `TearDown`, so the raw pointer passed to the cache
    // outlives the call. Types are appended in the given order, and an empty vector gives an empty
    // list rather than null.
    TypeArray* list(const std::vector<Type*>& types) {
        m_lists.push_back(std::make_unique<TypeArray>(ctx->pool()));
        for (Type* type : types) {
            m_lists.back()->append(type);
        }
        return m_lists.back().get();
    }
    Entry ask(const Query& q, CG::Expr* expr = nullptr) {
        // `getQueryEntry` returns a reference that the caller has to release. Adopting takes it
        // over without adding another, so the reference counts in the tests stay exact; a null
        // result becomes an empty `Entry`.
        return Entry::adopt(cache->getQueryEntry(q.intrinsic, q.key, list(q.inputs),
                                                 list(q.outputs), q.overflow, q.rounding, q.info,
                                                 expr, q.kind));
    }
    Query sine() {
        Query q;
        q.inputs = {real};
        q.outputs = {real};
        return q;
    }
    // The key is null because an operator is identified by its intrinsic. Both operands and the
    // result share one type, which lets a test pick a type the builder can or cannot handle.
    Query addition(Type* type) {
        Query q;
        q.intrinsic = 5;
        q.key = nullptr;
        q.inputs = {type, type};
        q.outputs = {type};
        q.kind = CsoCache::OperatorQuery;
        return q;
    }

    // An entry as a script builds one: key, arguments from embedded types.
    PeerRef<VekCFunctionEntry> scripted(const char* key, int numInputs) {
        auto entry = PeerRef<VekCFunctionEntry>::adopt(new VekCFunctionEntry());
        // Setting the key also attaches the kind of entry information that belongs to it, which
        // the algorithm tests then fetch and modify. With `numInputs` 0 the entry has just its
        // output.
        entry->setKeyAndUpdateEntryInfo(key);
        addArg(*entry, "y1", Argument::ZMK_IO_OUTPUT, doubleType());
        for (int i = 1; i <= numInputs; ++i) {
            addArg(*entry, ("u" + std::to_string(i)).c_str(), Argument::ZMK_IO_INPUT, doubleType());
        }
        return entry;
    }
    static EmbeddedTypeSystem::NumericType* doubleType() {
        return new EmbeddedTypeSystem::NumericType(EmbeddedTypeSystem::NumericType::DTMODE_DOUBLE,
                                                   1, 64, 1.0, 0, 0.0);
    }
    static void addArg(VekEntry& entry, const char* name, Argument::IOType io,
                       EmbeddedTypeSystem::Type* type) {
        auto argument = PeerRef<VekArg>::adopt(new ZMK_CORE::VekArgNumeric(name, io, type));
        // The local reference ends with this function, so the entry has to take one of its own for
        // the argument to survive.
        entry.addConceptualArg(argument.get());
    }

    CG_Ctx* own = nullptr;
    std::unique_ptr<CsoCache> cache;

private:
    // Each list is allocated separately, so pointers already handed out stay valid when this
    // vector grows.
    std::vector<std::unique_ptr<TypeArray>> m_lists;
    long m_instances = 0;
    std::size_t m_interfaces = 0;
    std::size_t m_ownBlocks = 0;
};

TEST_F(CsoCacheTest, EqualSignaturesShareOneEntryWithOneMoreReferenceEach) {
    Entry first = ask(sine());
    ASSERT_TRUE(first);
    // One reference for the cache and one for `first`. The repeated call adds one for `second`,
    // giving 3, while the number of records stays at one.
    EXPECT_EQ(referencesOf(first.get()), 2) << "the cache's and the caller's";
    Entry second = ask(sine());
    EXPECT_EQ(second.get(), first.get());
    EXPECT_EQ(referencesOf(first.get()), 3);
    EXPECT_EQ(cache->numRecords(), 1u);
    EXPECT_STREQ(first->getKey(), "sin");
    EXPECT_TRUE(first->isCFunctionEntry());
}

TEST_F(CsoCacheTest, EveryPartOfTheSignatureCounts) {
    // A second factory on the same context yields types from another scope; they must match by
    // structure, not by address.
    CG::TypeFactory moduleTypes(ctx, module);
    CG::AlgorithmVekInfoSine cordic(57, 1);
    // A separate object with the same contents as `cordic`, used below to show that information is
    // compared by value.
    CG::AlgorithmVekInfoSine cordicAgain(57, 1);
    CG::AlgorithmVekInfoSine standard(57, 0);
    struct Case {
        const char* what;
        std::function<void(Query&)> change;
        bool same;
    } const cases[] = {
        {"nothing changed", [](Query&) {}, true},
        {"types of another scope", [&](Query& q) { q.inputs = {moduleTypes.doubleType()}; }, true},
        {"another key under a known intrinsic", [](Query& q) { q.key = "mySin"; }, true},
        {"no key under a known intrinsic", [](Query& q) { q.key = nullptr; }, true},
        {"another overflow mode", [](Query& q) { q.overflow = CG::OVERFLOW_SATURATE; }, false},
        {"another rounding mode", [](Query& q) { q.rounding = {FXP_ROUND_ZERO}; }, false},
        {"one more rounding mode",
         [](Query& q) {
             q.rounding = {FXP_ROUND_FLOOR, FXP_ROUND_ZERO};
         },
         false},
        {"no rounding mode", [](Query& q) { q.rounding = {}; }, false},
        {"another input type", [&](Query& q) { q.inputs = {types->singleType()}; }, false},
        {"another output type", [&](Query& q) { q.outputs = {types->singleType()}; }, false},
        {"one more input",
         [&](Query& q) {
             q.inputs = {real, real};
         },
         false},
        {"no input", [](Query& q) { q.inputs = {}; }, false},
        {"a read-only input", [&](Query& q) { q.inputs = {real->makeReadOnly()}; }, false},
        {"a named input", [&](Query& q) { q.inputs = {types->withName(real, "myReal")}; }, false},
        {"algorithm information", [&](Query& q) { q.info = &cordic; }, false},
        {"another intrinsic", [](Query& q) { q.intrinsic = 16; }, false},
    };
    Entry base = ask(sine());
    ASSERT_TRUE(base);
    for (const Case& c : cases) {
        Query q = sine();
        // Each row starts from a fresh sine query, so exactly one part differs from `base` and the
        // changes do not add up. The key rows keep the same entry because a known intrinsic
        // outranks the key.
        c.change(q);
        Entry entry = ask(q);
        ASSERT_TRUE(entry) << c.what;
        EXPECT_EQ(entry.get() == base.get(), c.same) << c.what;
        // Asked again, the variant has its own entry.
        EXPECT_EQ(ask(q).get(), entry.get()) << c.what;
    }

    // Information is compared by its own equality.
    Query withCordic = sine();
    withCordic.info = &cordic;
    Query withCordicAgain = sine();
    withCordicAgain.info = &cordicAgain;
    Query withStandard = sine();
    withStandard.info = &standard;
    EXPECT_EQ(ask(withCordic).get(), ask(withCordicAgain).get());
    EXPECT_NE(ask(withCordic).get(), ask(withStandard).get());
}

TEST_F(CsoCacheTest, RoundingModesCountInTheirOrder) {
    Type* fixpt = types->fixptTypeBinptScaling(true, 16, -4);
    Query floorZero = addition(fixpt);
    floorZero.rounding = {FXP_ROUND_FLOOR, FXP_ROUND_ZERO};
    Query zeroFloor = addition(fixpt);
    zeroFloor.rounding = {FXP_ROUND_ZERO, FXP_ROUND_FLOOR};
    Query three = addition(fixpt);
    three.rounding = {FXP_ROUND_FLOOR, FXP_ROUND_ZERO, FXP_ROUND_NEAREST};

    Entry a = ask(floorZero);
    Entry b = ask(zeroFloor);
    Entry c = ask(three);
    ASSERT_TRUE(a && b && c);
    EXPECT_NE(a.get(), b.get());
    EXPECT_NE(a.get(), c.get());
    EXPECT_NE(b.get(), c.get());
    EXPECT_EQ(ask(floorZero).get(), a.get());
    // The modes are translated to the entry's own enumeration in the order given: floor then zero
    // stays floor then zero.
    EXPECT_EQ(a->getRoundingModes(), (std::vector<VekEntry::RoundingMode>{
                                         VekEntry::ZMK_ROUND_FLOOR, VekEntry::ZMK_ROUND_ZERO}));
}

TEST_F(CsoCacheTest, TheKeyCountsOnlyWithoutIntrinsic) {
    Query foo = sine();
    // Intrinsic 0 means that none is known, so the key is what tells the two calls apart and it
    // becomes the key of the entry.
    foo.intrinsic = 0;
    foo.key = "foo";
    Query bar = foo;
    bar.key = "bar";
    Entry a = ask(foo);
    Entry b = ask(bar);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_STREQ(a->getKey(), "foo");
    EXPECT_STREQ(b->getKey(), "bar");
    EXPECT_EQ(ask(foo).get(), a.get());
}

TEST_F(CsoCacheTest, ACallWithoutIntrinsicOrNameIsNoSignature) {
    Query nameless = sine();
    nameless.intrinsic = 0;
    // A null key and an empty one are treated alike: no entry is returned, and no record is left
    // behind either.
    for (const char* key : {static_cast<const char*>(nullptr), ""}) {
        nameless.key = key;
        EXPECT_FALSE(ask(nameless));
    }
    EXPECT_EQ(cache->numRecords(), 0u);
}

TEST_F(CsoCacheTest, OperatorAndFunctionQueriesDoNotShareEntries) {
    Query op = addition(real);
    // Both queries carry intrinsic 5, a null key and the same types, so the query kind is the only
    // difference. It also decides which class of entry gets built.
    Query fcn = addition(real);
    fcn.kind = CsoCache::FunctionQuery;
    Entry a = ask(op);
    Entry b = ask(fcn);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_TRUE(a->isCOperationEntry());
    EXPECT_TRUE(b->isCFunctionEntry());
}

TEST_F(CsoCacheTest, AQueryWhoseBuilderFailsIsBuiltAgainInItsOwnRecord) {
    Type* scaledDouble =
        types->fixptType(fxpDataTypeProp(FXP_DT_SCALED_DOUBLE, true, 16, -4, 1.0, 0.0));
    // A scaled double is a type for which no operator entry can be built, so the result is null.
    // The signature still gets a record, and the second attempt finds that record again instead of
    // adding another.
    EXPECT_FALSE(ask(addition(scaledDouble)));
    EXPECT_FALSE(ask(addition(scaledDouble)));
    EXPECT_EQ(cache->numRecords(), 1u);

    // The builder runs again each time: a builder that breaks an invariant
    // breaks it every time, still in one record.
    CG::ScopedThrowingAssertionHandler handler;
    CG::AlgorithmVekInfo unreachable(26);
    Query q = sine();
    q.info = &unreachable;
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_THROW(ask(q), CG::AssertionFailure) << attempt;
    }
    // One record from the scaled double and one from the throwing query: an exception out of the
    // builder neither removes its record nor leads to a second one.
    EXPECT_EQ(cache->numRecords(), 2u);
}

TEST_F(CsoCacheTest, AHitTakesTheNewCallSite) {
    CG::Expr* first = nodes->varExpr(x);
    CG::Expr* second = nodes->varExpr(y);
    Entry a = ask(sine(), first);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->getCGExpr(), first);
    Entry b = ask(sine(), second);
    EXPECT_EQ(b.get(), a.get());
    // The call site takes no part in the signature. Both calls share the entry, so whoever holds
    // it from an earlier query sees the expression of the latest one, and a later query without an
    // expression resets it to null.
    EXPECT_EQ(a->getCGExpr(), second);
    ask(sine(), nullptr);
    EXPECT_EQ(a->getCGExpr(), nullptr);
}

TEST_F(CsoCacheTest, ClearMakesNewEntriesAndLeavesHeldOnesValid) {
    Entry old = ask(sine());
    ASSERT_TRUE(old);
    cache->clear();
    EXPECT_EQ(cache->numRecords(), 0u);
    EXPECT_EQ(referencesOf(old.get()), 1) << "only the caller holds it now";
    Entry renewed = ask(sine());
    ASSERT_TRUE(renewed);
    // `old` is still held here, so its address cannot be reused and a different pointer really
    // means a new entry.
    EXPECT_NE(renewed.get(), old.get());
    EXPECT_STREQ(old->getKey(), "sin");
    // The output and the single input. The held entry keeps its arguments although the record it
    // came from is gone.
    EXPECT_EQ(old->getNumConceptualArgs(), 2u);
}

TEST_F(CsoCacheTest, HeldEntriesOutliveTheCache) {
    Entry held = ask(sine());
    ASSERT_TRUE(held);
    // The cache gives back its reference when destroyed, leaving the caller's as the last one.
    // `TearDown` resets the pointer again, which does nothing on null.
    cache.reset();
    EXPECT_EQ(referencesOf(held.get()), 1);
    EXPECT_STREQ(held->getKey(), "sin");
}

TEST_F(CsoCacheTest, RecordsDoNotPointIntoTheCallersIR) {
    Entry first;
    {
        // A context that lives only as long as one pass. It is destroyed before the second query,
        // so a record that kept a pointer to `matrix` instead of a copy would compare against
        // freed memory.
        CG_Ctx* pass =
            cg_ctx_create(nullptr, nullptr, nullptr, CG::WordLengths(), CG::WordLengths());
        CG::TypeFactory passTypes(pass);
        Type* matrix = passTypes.staticMatrixType(passTypes.integerType(16, true), {2, 3});
        Query q = sine();
        q.inputs = {matrix};
        first = ask(q);
        cg_ctx_destroy(pass);
    }
    ASSERT_TRUE(first);
    Query again = sine();
    // An equal 2 by 3 matrix of signed 16-bit integers, built in the fixture's context; it has to
    // find the record made from the destroyed one.
    again.inputs = {types->staticMatrixType(types->integerType(16, true), {2, 3})};
    EXPECT_EQ(ask(again).get(), first.get());
}

TEST_F(CsoCacheTest, ManySignaturesOfOneIntrinsicStayApart) {
    std::vector<Entry> entries;
    // 64 widths in two signednesses make 128 signatures that differ in nothing but the input type,
    // which puts the lookup among many similar records to the test.
    for (int bits = 1; bits <= 64; ++bits) {
        for (bool isSigned : {false, true}) {
            Query q = sine();
            q.inputs = {types->integerType(bits, isSigned)};
            entries.push_back(ask(q));
            ASSERT_TRUE(entries.back()) << bits;
        }
    }
    EXPECT_EQ(cache->numRecords(), entries.size());
    std::size_t i = 0;
    for (int bits = 1; bits <= 64; ++bits) {
        for (bool isSigned : {false, true}) {
            Query q = sine();
            q.inputs = {types->integerType(bits, isSigned)};
            // The index follows the same loop order as the filling pass, so every query is checked
            // against the entry it produced before.
            EXPECT_EQ(ask(q).get(), entries[i++].get()) << bits;
        }
    }
}

// Scalars of one kind that differ in qualifiers or name, from two contexts and
// in both orders: each keeps a signature of its own, and its entry's arguments
// are those that a cache meeting it first builds.
TEST_F(CsoCacheTest, CopiesOfScalarsKeepQualifiersAndNamesApart) {
    CG_Ctx* other = cg_ctx_create(nullptr, nullptr, nullptr, CG::WordLengths(), CG::WordLengths());
    // Builds the same eleven types from whichever factory it is given. Their order has to stay the
    // same for both contexts, because the tests pair them by index.
    const auto scalars = [](CG::TypeFactory& f) {
        const CG::TypeQualifiers readOnly{true, false};
        const CG::TypeQualifiers both{true, true};
        return std::vector<Type*>{
            f.doubleType(),
            f.withQualifiers(f.doubleType(), readOnly),
            f.withQualifiers(f.doubleType(), {false, true}),
            f.withQualifiers(f.doubleType(), both),
            f.withName(f.doubleType(), "real_T"),
            f.withQualifiers(f.withName(f.doubleType(), "real_T"), readOnly),
            f.singleType(),
            f.withQualifiers(f.singleType(), readOnly),
            f.booleanType(),
            f.charType(),
            f.integerType(32, true),
        };
    };
    CG::TypeFactory otherTypes(other);
    const std::vector<Type*> here = scalars(*types);
    const std::vector<Type*> there = scalars(otherTypes);
    const auto query = [this](Type* type) {
        Query q = sine();
        q.inputs = {type};
        q.outputs = {type};
        return q;
    };
    std::vector<Entry> entries;
    for (Type* type : here) {
        entries.push_back(ask(query(type)));
        ASSERT_TRUE(entries.back());
    }
    EXPECT_EQ(cache->numRecords(), here.size());
    // Counts down from 10 to 0 without the unsigned index wrapping inside the body. The types now
    // come from the other context and arrive in reverse, yet must hit the existing records, so the
    // count stays at eleven.
    for (std::size_t i = here.size(); i-- > 0;) {
        EXPECT_EQ(ask(query(there[i])).get(), entries[i].get()) << i;
    }
    EXPECT_EQ(cache->numRecords(), here.size());

    cache->clear();
    // After clearing, the records are made anew from the other context in reverse order, so a
    // plain double is met last instead of first. A copy shared between types that differ only in
    // name or qualifiers would now show up the wrong way round.
    for (std::size_t i = here.size(); i-- > 0;) {
        Entry again = ask(query(there[i]));
        ASSERT_TRUE(again) << i;
        EXPECT_NE(again.get(), entries[i].get()) << i;
        // A cache that has seen no other signature supplies the expected arguments, free of any
        // influence from types copied earlier.
        CsoCache first(own, own->globalScope(), own->pool());
        Entry alone = Entry::adopt(first.getQueryEntry(146, "sin", list({here[i]}), list({here[i]}),
                                                       CG::OVERFLOW_WRAP, Rounding{FXP_ROUND_FLOOR},
                                                       nullptr, nullptr, CsoCache::FunctionQuery));
        ASSERT_TRUE(alone) << i;
        ASSERT_EQ(again->getNumConceptualArgs(), alone->getNumConceptualArgs()) << i;
        for (std::size_t a = 0; a < alone->getNumConceptualArgs(); ++a) {
            // Types are compared by value, since the two entries come from separate caches and
            // need not share type objects.
            EXPECT_TRUE(*again->getConceptualArgAtIndex(a)->getType() ==
                        *alone->getConceptualArgAtIndex(a)->getType())
                << i << " argument " << a;
        }
    }
    EXPECT_EQ(cache->numRecords(), here.size());
    // Has to come last, as the queries above still use the types in `there`, which live in this
    // context.
    cg_ctx_destroy(other);
}

// Signatures whose lists hold the same copies in other orders, numbers or
// sides: each keeps its own entry, with its arguments where a cache meeting it
// first puts them.
TEST_F(CsoCacheTest, SignaturesWithTheSameTypesInOtherListsStayApart) {
    Type* i16 = types->integerType(16, true);
    // The lists are chosen so that a signature cannot be told by its types alone. For example,
    // inputs {real, i16} with output {real} and input {real} with outputs {i16, real} both read
    // real, i16, real when joined; only the split between the sides separates them.
    const std::vector<std::pair<std::vector<Type*>, std::vector<Type*>>> lists = {
        {{real}, {real}}, {{real, i16}, {real}}, {{i16, real}, {real}},
        {{real}, {i16}},  {{i16}, {real}},       {{real, real}, {real}},
        {{}, {real}},     {{real}, {real, i16}}, {{real}, {i16, real}},
    };
    const auto query = [this](const std::pair<std::vector<Type*>, std::vector<Type*>>& types) {
        Query q = sine();
        q.inputs = types.first;
        q.outputs = types.second;
        return q;
    };
    // The second round repeats everything on a cleared cache, so whatever `clear` leaves in place
    // must not disturb the new records.
    for (int round = 0; round < 2; ++round) {
        std::vector<Entry> entries;
        for (const auto& types : lists) {
            entries.push_back(ask(query(types)));
            ASSERT_TRUE(entries.back()) << entries.size();
        }
        EXPECT_EQ(cache->numRecords(), lists.size()) << round;
        for (std::size_t i = 0; i < lists.size(); ++i) {
            EXPECT_EQ(ask(query(lists[i])).get(), entries[i].get()) << i;
            CsoCache first(own, own->globalScope(), own->pool());
            Entry alone = Entry::adopt(first.getQueryEntry(
                146, "sin", list(lists[i].first), list(lists[i].second), CG::OVERFLOW_WRAP,
                Rounding{FXP_ROUND_FLOOR}, nullptr, nullptr, CsoCache::FunctionQuery));
            ASSERT_TRUE(alone) << i;
            // The counts must agree before the loop, which uses one index for both entries.
            ASSERT_EQ(entries[i]->getNumConceptualArgs(), alone->getNumConceptualArgs()) << i;
            for (std::size_t a = 0; a < alone->getNumConceptualArgs(); ++a) {
                const VekArg* got = entries[i]->getConceptualArgAtIndex(a);
                const VekArg* expected = alone->getConceptualArgAtIndex(a);
                EXPECT_STREQ(got->getName(), expected->getName()) << i << " argument " << a;
                EXPECT_TRUE(*got->getType() == *expected->getType()) << i << " argument " << a;
            }
        }
        cache->clear();
    }
}

// --- Block queries ------------------------------------------------------------------------------

struct OwnedValue {
    qvArray* value;
    ~OwnedValue() { qvDestroyArray(value); }
};

TEST_F(CsoCacheTest, ABlockQueryIsABlockEntryWithTheBlocksParameters) {
    OwnedValue gain{qvCreateDoubleScalar(2)};
    OwnedValue method{qvCreateString("fast")};
    CsoCache::BlockPropertyValues values{{"Gain", gain.value}, {"Method", method.value}};
    CsoCache::BlockPropertyFlags flags{{"Gain", false}, {"Method", true}};
    // A block has no intrinsic, so it is identified by its key. The values and flags travel as two
    // maps, joined by property name.
    Entry entry = Entry::adopt(cache->getQueryEntry(
        0, "Filter", list({real}), list({real}), CG::OVERFLOW_WRAP, {FXP_ROUND_FLOOR}, nullptr,
        nullptr, CsoCache::BlockQuery, &values, &flags));
    ASSERT_TRUE(entry);
    // The cache returns the general entry type; the cast confirms that a block query builds a
    // block entry and gives access to its properties. `entry` remains the owner.
    auto* block = dynamic_cast<ZMK_CORE::VekBlockEntry*>(entry.get());
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block->getKey(), "Filter");
    ASSERT_EQ(block->getNumConceptualArgs(), 2u);
    // Outputs come before inputs among the conceptual arguments, although the query takes the
    // input list first.
    EXPECT_STREQ(block->getConceptualArgAtIndex(0)->getName(), "y1");
    EXPECT_STREQ(block->getConceptualArgAtIndex(1)->getName(), "u1");
    ASSERT_EQ(block->getBlockProperties().size(), 2u);
    EXPECT_FALSE(block->findBlockProperty("Gain")->getIsAlgorithmic());
    EXPECT_TRUE(block->findBlockProperty("Method")->getIsAlgorithmic());
    // The entry holds its own duplicate of each value.
    EXPECT_NE(block->findBlockProperty("Gain")->getQvValue(), gain.value);
    EXPECT_TRUE(qvAreMatricesEqual(block->findBlockProperty("Gain")->getQvValue(), gain.value));
}

TEST_F(CsoCacheTest, BlocksShareAnEntryOnlyWithEqualParameterValues) {
    // The array is destroyed when the lambda returns, so the next call can only be compared with a
    // copy that the cache or its entry has kept.
    const auto askBlock = [&](double gain, bool mustMatch) {
        OwnedValue value{qvCreateDoubleScalar(gain)};
        CsoCache::BlockPropertyValues values{{"Gain", value.value}};
        CsoCache::BlockPropertyFlags flags{{"Gain", mustMatch}};
        return Entry::adopt(cache->getQueryEntry(0, "Filter", list({real}), list({real}),
                                                 CG::OVERFLOW_WRAP, {FXP_ROUND_FLOOR}, nullptr,
                                                 nullptr, CsoCache::BlockQuery, &values, &flags));
    };
    Entry two = askBlock(2, false);
    ASSERT_TRUE(two);
    EXPECT_EQ(askBlock(2, true).get(), two.get()) << "the flags take no part";
    Entry three = askBlock(3, false);
    ASSERT_TRUE(three);
    EXPECT_NE(three.get(), two.get());
    // No values at all is a signature of its own.
    CsoCache::BlockPropertyValues none;
    CsoCache::BlockPropertyFlags noFlags;
    Entry bare = Entry::adopt(cache->getQueryEntry(0, "Filter", list({real}), list({real}),
                                                   CG::OVERFLOW_WRAP, {FXP_ROUND_FLOOR}, nullptr,
                                                   nullptr, CsoCache::BlockQuery, &none, &noFlags));
    ASSERT_TRUE(bare);
    EXPECT_NE(bare.get(), two.get());
    // Gain 2, gain 3 and no values at all. The query that changed just the flag added no record.
    EXPECT_EQ(cache->numRecords(), 3u);
    // Another block key never shares.
    OwnedValue value{qvCreateDoubleScalar(2)};
    CsoCache::BlockPropertyValues values{{"Gain", value.value}};
    // Gain 2 again with the same types, so only the key separates this block from `two`. The flag
    // map is empty on purpose.
    Entry other = Entry::adopt(cache->getQueryEntry(
        0, "Sum", list({real}), list({real}), CG::OVERFLOW_WRAP, {FXP_ROUND_FLOOR}, nullptr,
        nullptr, CsoCache::BlockQuery, &values, &noFlags));
    ASSERT_TRUE(other);
    EXPECT_NE(other.get(), two.get());
    // A property without flag need not match.
    EXPECT_FALSE(static_cast<ZMK_CORE::VekBlockEntry*>(other.get())
                     ->findBlockProperty("Gain")
                     ->getIsAlgorithmic());
    cache->clear();
    EXPECT_EQ(cache->numRecords(), 0u);
}

TEST_F(CsoCacheTest, ABlockWithoutKeyIsNoQuery) {
    CsoCache::BlockPropertyValues values;
    CsoCache::BlockPropertyFlags flags;
    // As with functions, a missing name means there is no signature, so the result is null and no
    // record is made.
    EXPECT_EQ(cache->getQueryEntry(0, "", list({real}), list({real}), CG::OVERFLOW_WRAP,
                                   {FXP_ROUND_FLOOR}, nullptr, nullptr, CsoCache::BlockQuery,
                                   &values, &flags),
              nullptr);
    EXPECT_EQ(cache->numRecords(), 0u);
}

TEST_F(CsoCacheTest, AnUnknownQueryKindIsABrokenInvariant) {
    CG::ScopedThrowingAssertionHandler handler;
    Query q = sine();
    // A number outside the enumeration reaches the branch that the cache marks as unreachable. The
    // checks below identify that branch by its source path and text, so another failing assertion
    // would not pass for it.
    q.kind = static_cast<CsoCache::QueryKind>(7);
    try {
        ask(q);
        ADD_FAILURE() << "no assertion";
    } catch (const CG::AssertionFailure& failure) {
        EXPECT_EQ(failure.sourcePath(), "base/csocache");
        EXPECT_EQ(failure.expression(), CG::unreachableText);
    }
}

// --- Canonical entries of scripted queries ------------------------------------------

TEST_F(CsoCacheTest, ACordicSineIsTheFunctionQueryWithItsAlgorithm) {
    auto scriptedSine = scripted("sin", 1);
    auto* sineInfo = dynamic_cast<ZMK_CORE::VekEntrySineInfo*>(scriptedSine->getEntryInfo());
    ASSERT_NE(sineInfo, nullptr);
    // Selecting this algorithm on the script's side has to yield the same signature as an
    // `AlgorithmVekInfoSine` with 1 as its second argument, which is what the query below passes.
    sineInfo->setAlgoId(ZMK_CORE::VekEntrySineInfo::ZMK_CORDIC);

    Entry canonical = Entry::adopt(cache->getCanonicalEntry(scriptedSine.get()));
    ASSERT_TRUE(canonical);
    EXPECT_NE(canonical.get(), static_cast<VekEntry*>(scriptedSine.get()));
    // The cache builds an entry of its own from the script's one and takes no lasting reference to
    // it.
    EXPECT_EQ(referencesOf(scriptedSine.get()), 1) << "the script keeps its own entry";

    CG::AlgorithmVekInfoSine cordic(57, 1);
    Query q = sine();
    q.info = &cordic;
    EXPECT_EQ(ask(q).get(), canonical.get());
    // Asked again, the scripted entry finds the same query.
    EXPECT_EQ(Entry::adopt(cache->getCanonicalEntry(scriptedSine.get())).get(), canonical.get());

    CG::AlgorithmVekInfoSine standard(57, 0);
    q.info = &standard;
    // Same key and types, but the second argument of the information is 0, so the algorithm alone
    // leads to another entry.
    EXPECT_NE(ask(q).get(), canonical.get());
}

TEST_F(CsoCacheTest, SineFamilyIntrinsicsTakeTheirOwnAlgorithmCode) {
    // Each key goes with the code its algorithm information must carry. The scripted entries keep
    // their initial algorithm, which corresponds to 0 as the second argument.
    const std::pair<const char*, int> cases[] = {
        {"sin", 57}, {"cos", 56}, {"sincos", 44}, {"cexp", 73}, {"atan2", 27}};
    for (const auto& c : cases) {
        auto entry = scripted(c.first, 1);
        Entry canonical = Entry::adopt(cache->getCanonicalEntry(entry.get()));
        ASSERT_TRUE(canonical) << c.first;
        CG::AlgorithmVekInfoSine info(c.second, 0);
        Query q = sine();
        // Taken from the scripted entry, where setting the key has determined it, so the query is
        // sure to name the same intrinsic.
        q.intrinsic = entry->getIntrinsic();
        q.key = c.first;
        q.info = &info;
        EXPECT_EQ(ask(q).get(), canonical.get()) << c.first;
    }
}

TEST_F(CsoCacheTest, OtherInformationKindsGoWithoutAlgorithmInformation) {
    // These are the kinds a query built from a key and a type text carries;
    // none may break an invariant.
    CG::ScopedThrowingAssertionHandler handler;
    struct Case {
        const char* key;
        int numInputs;
        std::function<void(VekEntry&)> setAlgorithm;
    } const cases[] = {
        {"rSqrt", 1,
         [](VekEntry& e) {
             // A cast to a reference throws when the information is of another kind, so a key with
             // the wrong kind fails here instead of going on with a null pointer.
             dynamic_cast<ZMK_CORE::VekEntryRsqrtInfo&>(*e.getEntryInfo())
                 .setAlgoId(ZMK_CORE::VekEntryRsqrtInfo::ZMK_DEFAULT);
         }},
        {"gemm", 2,
         [](VekEntry& e) {
             dynamic_cast<ZMK_CORE::VekEntryBLASInfo&>(*e.getEntryInfo())
                 .setAlgoId(ZMK_CORE::VekEntryBLASInfo::ZMK_DEFAULT);
         }},
        {"timer", 0,
         [](VekEntry& e) {
             dynamic_cast<ZMK_CORE::VekEntryTimerInfo&>(*e.getEntryInfo())
                 .setAlgoId(ZMK_CORE::VekEntryTimerInfo::ZMK_UNSPECIFIED);
         }},
        {"randstream", 1, [](VekEntry&) {}},
        {"reciprocal", 1, [](VekEntry&) {}},
    };
    for (const Case& c : cases) {
        auto entry = scripted(c.key, c.numInputs);
        ASSERT_NE(entry->getEntryInfo(), nullptr) << c.key;
        c.setAlgorithm(*entry);
        // Declared outside the macro below, which runs its statement in a block of its own.
        Entry canonical;
        ASSERT_NO_THROW(canonical = Entry::adopt(cache->getCanonicalEntry(entry.get()))) << c.key;
        ASSERT_TRUE(canonical) << c.key;

        Query q;
        q.intrinsic = entry->getIntrinsic();
        q.key = c.key;
        // The query gets as many doubles as the scripted entry has inputs; for "timer" that is
        // none. Its information stays null, and finding the canonical entry proves that the
        // scripted algorithm was left out of the signature.
        q.inputs.assign(static_cast<std::size_t>(c.numInputs), real);
        q.outputs = {real};
        EXPECT_EQ(ask(q).get(), canonical.get()) << c.key;
    }
}

TEST_F(CsoCacheTest, SineInformationUnderAnotherKeyGoesWithoutAlgorithmInformation) {
    CG::ScopedThrowingAssertionHandler handler;
    auto entry = scripted("hypot", 2);
    // Replaces the information that belongs to the key. Sine information counts only together with
    // a key of the sine family, so "hypot" must be found by a query without any.
    entry->setEntryInfo(new ZMK_CORE::VekEntrySineInfo());
    Entry canonical;
    ASSERT_NO_THROW(canonical = Entry::adopt(cache->getCanonicalEntry(entry.get())));
    ASSERT_TRUE(canonical);
    Query q = sine();
    q.intrinsic = entry->getIntrinsic();
    q.key = "hypot";
    q.inputs = {real, real};
    EXPECT_EQ(ask(q).get(), canonical.get());
}

TEST_F(CsoCacheTest, CanonicalArgumentsSplitByTheirIOType) {
    auto entry = PeerRef<VekCFunctionEntry>::adopt(new VekCFunctionEntry());
    entry->setKeyAndUpdateEntryInfo("hypot");
    // The arguments are added in mixed order, input, output, then input-output. The split goes by
    // the I/O type of each, not by position or name.
    addArg(*entry, "u1", Argument::ZMK_IO_INPUT, new EmbeddedTypeSystem::NumericType(true, 16, 0));
    addArg(*entry, "y1", Argument::ZMK_IO_OUTPUT, doubleType());
    addArg(*entry, "u2", Argument::ZMK_IO_INPUT_OUTPUT,
           new EmbeddedTypeSystem::NumericType(EmbeddedTypeSystem::NumericType::DTMODE_SINGLE, 1,
                                               32, 1.0, 0, 0.0));
    Entry canonical = Entry::adopt(cache->getCanonicalEntry(entry.get()));
    ASSERT_TRUE(canonical);

    Query q;
    q.intrinsic = entry->getIntrinsic();
    q.key = "hypot";
    // The input-output argument is counted as an input only, after `u1` as it was added. That
    // gives inputs {int16, single} and output {double}, three arguments in all.
    q.inputs = {types->integerType(16, true), types->singleType()};
    q.outputs = {real};
    EXPECT_EQ(ask(q).get(), canonical.get());
    EXPECT_EQ(canonical->getNumConceptualArgs(), 3u);
    // The output was added second but leads in the canonical entry, which is rebuilt with outputs
    // first.
    EXPECT_STREQ(canonical->getConceptualArgAtIndex(0)->getName(), "y1");
}

TEST_F(CsoCacheTest, ACanonicalArgumentNeedsAType) {
    CG::ScopedThrowingAssertionHandler handler;
    auto entry = scripted("hypot", 1);
    // Index 1 is `u1`, since `scripted` puts the output at 0. An argument without a type cannot be
    // turned into part of a signature, so the cache must stop with its own assertion instead of
    // returning null.
    entry->getConceptualArgAtIndex(1)->setType(nullptr);
    try {
        cache->getCanonicalEntry(entry.get());
        ADD_FAILURE() << "no assertion";
    } catch (const CG::AssertionFailure& failure) {
        EXPECT_EQ(failure.sourcePath(), "base/csocache");
        EXPECT_EQ(failure.expression(), "cgT!=0");
    }
}

} // namespace
