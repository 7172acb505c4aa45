/*
 * Tests C function table entries whose last matching step is answered by a host function named
 * "do_match", together with generator entries and the scripting objects that entries are bound to.
 * A matching test builds a table entry and a query over one y1/u1 signature, registers a lambda as
 * do_match, calls match, and checks the returned pointer, the call count and the recorded miss
 * reasons. The lambda writes the fixture's calls member, so its registration has to stay in scope
 * across match. The later tests create objects by class name, look up the entry bound to each, and
 * follow that binding through copies, a script-defined subclass and a move to another instance.
 */
#include "base/argkindtestsupport.h"
#include "bindings/heskpackage.h"
#include "platform/ondo/irfixture.h"

#include "base/vekargnumeric.h"
#include "base/vekargpointer.h"
#include "base/vekdiagnostics.h"
#include "base/vekmisstracing.h"
#include "base/vektracemanager.h"
#include "bindings/blockpropertycos.h"
#include "bindings/vekcfunctionentrycos.h"
#include "bindings/vekcfunctionentrygeneratorcos.h"
#include "bindings/vekcfunctionentryqzcos.h"
#include "bindings/vektracemanagercos.h"
#include "c/cimplementation.h"
#include "c/vekcfunctionentry.h"
#include "c/vekcfunctionentrygenerator.h"
#include "c/vekcfunctionentryqz.h"

#include <ivra/cosclass.h>
#include <ivra/cosscript.h>
#include <ivra/objectarray.h>
#include <kadtools/md5checksummodendian.h>
#include <ondo/moxtags.h>
#include <tv_services/hostfunctions.h>

#include <string>
#include <vector>

namespace {

using namespace argkind_test;
using ZMK_CORE::BlockProperty;
using ZMK_CORE::CImplementation;
using ZMK_CORE::VekArgNumeric;
using ZMK_CORE::VekArgPointer;
using ZMK_CORE::VekCEntry;
using ZMK_CORE::VekCFunctionEntry;
using ZMK_CORE::VekCFunctionEntryCOS;
using ZMK_CORE::VekCFunctionEntryGenerator;
using ZMK_CORE::VekCFunctionEntryQZ;
using ZMK_CORE::VekCFunctionEntryQZCOS;
using ZMK_CORE::VekEntry;
using ZMK_CORE::VekTraceManager;

// Entries and queries share this key. A query built with a different one is refused before
// do_match runs.
constexpr const char* kKey = "fxpFcn";

// Adds output y1 and then input u1, both sized int16. One checkScaling value fills both flags of
// each argument: table entries here are built with false, queries with true.
template <class E> void signature(E& entry, bool checkScaling) {
    for (auto a : {arg<VekArgNumeric>("y1", kOut, checkScaling, checkScaling, kSized, int16()),
                   arg<VekArgNumeric>("u1", kIn, checkScaling, checkScaling, kSized, int16())}) {
        entry.addConceptualArg(a.get());
    }
}

// A valid entry y1 = fxpFcn(u1) over int16 with the implementation fxpImpl.
template <class E> void makeValid(E& entry) {
    signature(entry, false);
    // The cast is unchecked, so E must be an entry type whose implementation is a CImplementation.
    auto* impl = static_cast<CImplementation*>(entry.getImplementation());
    impl->setName("fxpImpl");
    auto ret = arg<VekArgNumeric>("y1", kOut, int16());
    impl->setReturn(ret.get());
    auto input = arg<VekArgNumeric>("u1", kIn, int16());
    impl->addArgument(input.get());
}

// Builds the query side of a match: the conceptual signature alone, with no implementation filled
// in. Passing another key gives a query that the entries here must refuse.
Ref<VekCFunctionEntry> callQuery(const char* key = kKey) {
    auto query = Ref<VekCFunctionEntry>::adopt(
        new VekCFunctionEntry(VekCEntry::FCN_IMPL_FUNCT, 100, key, nullptr, nullptr, false, false));
    signature(*query, true);
    return query;
}

// The table side that callQuery matches by default: same key and signature, plus a complete
// implementation, so whether match succeeds depends on what do_match answers.
Ref<VekCFunctionEntryQZ> scriptedEntry() {
    auto entry = Ref<VekCFunctionEntryQZ>::adopt(
        new VekCFunctionEntryQZ(VekCEntry::FCN_IMPL_FUNCT, 100, kKey));
    makeValid(*entry);
    return entry;
}

// Returns the miss reasons that the table entry's trace manager holds for this query, by name and
// in recorded order. With no record the result is empty, so a caller can compare against a list
// without a null check.
std::vector<std::string> recorded(const VekEntry& table, const VekEntry& query) {
    std::vector<std::string> names;
    const VekTraceManager::CsoMissMapElement* record = table.traceManager()->findMissRecord(&query);
    if (record == nullptr) {
        return names;
    }
    for (const MoxMissInfo* reason : *record->missInfos) {
        names.push_back(MoxMissInfo::getMissIDName(reason->getID()));
    }
    return names;
}

// Starts from a zero seed, so two digests are equal when the same bytes were added in the same
// order. The expected digests in the checksum test are built with the same seed and the same true
// flag.
MD5CheckSumModEndian::Digest digestOf(const VekEntry& entry) {
    MD5CheckSumModEndian md5 = MD5CheckSumModEndian::withZeroSeed();
    entry.addCheckSum(md5, true);
    return md5.finish();
}

// Names the class of the entry's scripting object. For a script-defined subclass this is the
// user's class, although the entry is bound under the built-in one. The peer is dereferenced
// unchecked, so the entry must have one.
std::string peerClass(const VekEntry& entry) {
    return entry.getCOSI()->getClass()->getName();
}

// The entry bound to a 1x1 object array.
VekCFunctionEntry* boundEntry(const qvArray& object) {
    // Looking up through the plain function-entry class also finds generators and scripted
    // entries. A test that cares about the exact kind casts the result or asks the derived class
    // instead.
    return VekCFunctionEntryCOS::findBoundObject(ivra::omGetArrayElement(&object, 0));
}

// A script's "do_match": what it was called with, and what it answers.
struct DoMatchCalls {
    // Adds up over all matches in a test, while the fields below describe the latest call.
    int count = 0;
    std::vector<std::int64_t> widths;
    // Borrowed pointers, compared for identity with the objects the test passed to match.
    VekEntry* entry = nullptr;
    VekEntry* query = nullptr;
};

class ScriptedEntryTest : public ArgKindTest {
protected:
    void SetUp() override {
        ArgKindTest::SetUp();
        // Scripts reach the classes through the package, as the host loads it.
        ondo_vek_getIVRA_ZMKPackage();
        // The switch lives outside the fixture, so it is turned off here and again in TearDown. A
        // test therefore starts with tracing off and leaves nothing on for the next one.
        ZMK_CORE::setMissTracing(false);
    }
    void TearDown() override {
        ZMK_CORE::setMissTracing(false);
        ArgKindTest::TearDown();
    }

    // Registers "do_match" answering with `answer` of the seven inputs.
    tvsvScopedHostFunction
    doMatch(std::function<std::vector<qvArray>(const std::vector<qvArray>&)> answer) {
        // The lambda holds a copy of answer but refers to the fixture through this, so the
        // registration must not outlive the test. Callers keep the returned object in a named
        // local, since a discarded temporary would be destroyed at the end of its statement.
        return tvsvScopedHostFunction("do_match",
                                      [this, answer](int, const std::vector<qvArray>& inputs) {
                                          // The call is counted before the inputs are read, and
                                          // at() throws if either entry is missing, so a short
                                          // argument list still shows up in count.
                                          ++calls.count;
                                          calls.entry = boundEntry(inputs.at(0));
                                          calls.query = boundEntry(inputs.at(1));
                                          calls.widths.clear();
                                          // Inputs 0 and 1 are the entry and the query. The
                                          // remaining five, at indexes 2 to 6, are the target's
                                          // integer widths.
                                          for (std::size_t i = 2; i < inputs.size(); ++i) {
                                              calls.widths.push_back(inputs[i].integerAt(0));
                                          }
                                          // The answer runs last, so a lambda that throws still
                                          // leaves the count, the entries and the widths recorded.
                                          return answer(inputs);
                                      });
    }

    DoMatchCalls calls;
};

// --- Class names and table buckets --------------------------------------------------

TEST_F(ScriptedEntryTest, TablesFindGeneratorsAndScriptedEntriesInTheBucketOfFunctionCalls) {
    auto query = callQuery();
    auto generator = Ref<VekCFunctionEntryGenerator>::adopt(new VekCFunctionEntryGenerator());
    auto scripted = scriptedEntry();
    // getClassName gives one shared name for all three kinds, which lets a lookup for a plain call
    // reach generators and scripted entries. getEntryClassName, further down, tells them apart.
    EXPECT_STREQ(query->getClassName(), "VekCFunctionEntry");
    EXPECT_STREQ(generator->getClassName(), query->getClassName());
    EXPECT_STREQ(scripted->getClassName(), query->getClassName());
    // Scripts and checksums keep each class's own name.
    EXPECT_STREQ(generator->getEntryClassName(), "VekCFunctionEntryGenerator");
    EXPECT_STREQ(scripted->getEntryClassName(), "VekCFunctionEntryQZ");
    EXPECT_STREQ(VekCFunctionEntryGenerator::getKorlanPackageClassName(),
                 "ZMK.VekCFunctionEntryGenerator");
    EXPECT_STREQ(VekCFunctionEntryQZ::getKorlanPackageClassName(), "ZMK.VekCFunctionEntryQZ");
    EXPECT_EQ(peerClass(*generator), "ZMK.VekCFunctionEntryGenerator");
    EXPECT_EQ(peerClass(*scripted), "ZMK.VekCFunctionEntryQZ");
    EXPECT_TRUE(generator->isCFunctionEntry());
    EXPECT_TRUE(scripted->isCFunctionEntry());
}

TEST_F(ScriptedEntryTest, EachClassNameEntersTheChecksum) {
    auto plain =
        Ref<VekCFunctionEntry>::adopt(new VekCFunctionEntry(VekCEntry::FCN_IMPL_FUNCT, 100, kKey));
    auto generator = Ref<VekCFunctionEntryGenerator>::adopt(
        new VekCFunctionEntryGenerator(VekCEntry::FCN_IMPL_FUNCT, 100, kKey));
    auto scripted = Ref<VekCFunctionEntryQZ>::adopt(
        new VekCFunctionEntryQZ(VekCEntry::FCN_IMPL_FUNCT, 100, kKey));
    // All three entries have the same implementation type, priority and key, so the class is what
    // makes them differ.
    EXPECT_FALSE(plain->compare(generator.get()));
    EXPECT_FALSE(plain->compare(scripted.get()));
    EXPECT_FALSE(generator->compare(scripted.get()));

    MD5CheckSumModEndian expected = MD5CheckSumModEndian::withZeroSeed();
    // The 26 bytes are the characters of the name without its terminating null: 3 + 1 + 8 + 5 + 9
    // for Vek, C, Function, Entry and Generator.
    expected.addn("VekCFunctionEntryGenerator", 26);
    // The qualified call skips the virtual override and adds the inherited part alone. The
    // expected digest is thus the class name followed by the function-entry content, and swapping
    // the two steps would change it.
    generator->VekCFunctionEntry::addCheckSum(expected, true);
    EXPECT_EQ(digestOf(*generator), expected.finish());

    MD5CheckSumModEndian scriptedExpected = MD5CheckSumModEndian::withZeroSeed();
    // Same scheme with a 19-character name: 3 + 1 + 8 + 5 + 2.
    scriptedExpected.addn("VekCFunctionEntryQZ", 19);
    scripted->VekCFunctionEntry::addCheckSum(scriptedExpected, true);
    EXPECT_EQ(digestOf(*scripted), scriptedExpected.finish());
}

// --- Generator ------------------------------------------------------------------------

TEST_F(ScriptedEntryTest, AGeneratorKeyedOnAFunctionNeverMatchesItsCall) {
    auto generator = Ref<VekCFunctionEntryGenerator>::adopt(
        new VekCFunctionEntryGenerator(VekCEntry::FCN_IMPL_FUNCT, 100, kKey));
    // Key and signature agree with the query on purpose, so the refusal below comes from the entry
    // being a generator and not from a mismatch.
    signature(*generator, false);
    auto query = callQuery();
    Options opts;
    opts.trace = true;
    EXPECT_EQ(generator->match(query.get(), opts), nullptr);
    // The refusal leaves no miss record even though tracing was requested in the options.
    EXPECT_EQ(generator->traceManager()->findMissRecord(query.get()), nullptr);
    // Its plain function-entry part would have taken the call.
    EXPECT_EQ(generator->VekCFunctionEntry::match(query.get(), opts), generator.get());
}

TEST_F(ScriptedEntryTest, AGeneratorCopyIsAGeneratorWithBothFlagsOff) {
    auto generator = Ref<VekCFunctionEntryGenerator>::adopt(new VekCFunctionEntryGenerator());
    EXPECT_FALSE(generator->getSlopesMustBeTheSame());
    EXPECT_FALSE(generator->getBiasMustBeTheSame());
    // Gives the source some content, so the copy can be checked for more than its class.
    generator->addBlockProperty("Mode", "a", false);
    auto copy = Ref<VekCFunctionEntryGenerator>::adopt(generator->getCopy());
    EXPECT_EQ(peerClass(*copy), "ZMK.VekCFunctionEntryGenerator");
    ASSERT_NE(copy->findBlockProperty("Mode"), nullptr);
    EXPECT_TRUE(copy->compare(generator.get()));
}

TEST_F(ScriptedEntryTest, AGeneratorsScriptTextNamesItsOwnClass) {
    auto generator = Ref<VekCFunctionEntryGenerator>::adopt(
        new VekCFunctionEntryGenerator(VekCEntry::FCN_IMPL_FUNCT, 100, kKey));
    std::string const text = generator->serialize();
    // With a start position of 0, rfind can match at index 0 or not at all, so a result of 0 means
    // the text begins with these two lines.
    EXPECT_EQ(text.rfind("hEnt = ZMK.VekCFunctionEntryGenerator;\n"
                         "hEnt.setVekCFunctionEntryParameters( ...\n",
                         0),
              0u)
        << text;
}

// --- Scripting variant: do_match ---------------------------------------------------------

TEST_F(ScriptedEntryTest, DoMatchGetsBothEntriesAndTheTargetWidthsAndMayAnswerTheEntry) {
    auto entry = scriptedEntry();
    auto query = callQuery();
    auto const registration =
        doMatch([](const std::vector<qvArray>& inputs) { return std::vector<qvArray>{inputs[0]}; });
    // The widths reach do_match in the order char, short, int, long, long long, so these settings
    // must arrive as {8, 16, 16, 32, 64}.
    Options opts;
    opts.charBits = 8;
    opts.shortBits = 16;
    opts.intBits = 16;
    opts.longBits = 32;
    opts.longLongBits = 64;
    // do_match handed its first input back, so match returns the table entry itself. The result is
    // not adopted here because entry already holds the reference.
    EXPECT_EQ(entry->match(query.get(), opts), entry.get());
    EXPECT_EQ(calls.count, 1);
    EXPECT_EQ(calls.entry, entry.get());
    EXPECT_EQ(calls.query, query.get());
    EXPECT_EQ(calls.widths, (std::vector<std::int64_t>{8, 16, 16, 32, 64}));
    // Answering the table's own entry does not mark it as generated, in contrast to the new entry
    // in the next test.
    EXPECT_FALSE(entry->isGenerated());
}

TEST_F(ScriptedEntryTest, DoMatchMayAnswerANewEntryThatTheCallerHolds) {
    auto entry = scriptedEntry();
    auto query = callQuery();
    auto const registration = doMatch(
        [](const std::vector<qvArray>& inputs) { return ivra::callMethod("copy", {inputs[0]}); });
    VekEntry* answer = entry->match(query.get(), Options());
    ASSERT_NE(answer, nullptr);
    // A new entry comes with a reference that belongs to the caller, so it is adopted. Adopting in
    // the earlier test, where the table entry itself is returned, would release that entry once
    // too often.
    auto const held = Ref<VekEntry>::adopt(answer);
    EXPECT_NE(answer, entry.get());
    EXPECT_TRUE(answer->isGenerated());
    EXPECT_STREQ(answer->getEntryClassName(), "VekCFunctionEntryQZ");
}

TEST_F(ScriptedEntryTest, ADoMatchThatAnswersNothingLeavesADoMatchFailedRecord) {
    auto entry = scriptedEntry();
    auto query = callQuery();
    auto const registration =
        doMatch([](const std::vector<qvArray>&) { return std::vector<qvArray>{qvArray()}; });
    EXPECT_EQ(entry->match(query.get(), Options()), nullptr);
    // Default options request no trace, so the failed match leaves no record. The second match
    // differs in opts.trace alone and does leave one.
    EXPECT_EQ(entry->traceManager()->findMissRecord(query.get()), nullptr);

    Options opts;
    opts.trace = true;
    EXPECT_EQ(entry->match(query.get(), opts), nullptr);
    EXPECT_EQ(recorded(*entry, *query), std::vector<std::string>{"DoMatchFailed"});
    // One call for each of the two matches above. The quiet entry's match comes later and is not
    // part of this number.
    EXPECT_EQ(calls.count, 2);

    // An entry that does not trace writes nothing.
    auto quiet = scriptedEntry();
    // Switching tracing off on the entry wins over opts.trace, so the same failed match is not
    // recorded.
    quiet->setDoTrace(false);
    EXPECT_EQ(quiet->match(query.get(), opts), nullptr);
    EXPECT_TRUE(recorded(*quiet, *query).empty());
}

TEST_F(ScriptedEntryTest, AHostErrorInDoMatchIsNoMatchAndNoException) {
    auto entry = scriptedEntry();
    auto query = callQuery();
    // The return type is spelled out because the body has no return statement. The lambda would
    // otherwise deduce void and not convert to the expected function type.
    auto const registration = doMatch([](const std::vector<qvArray>&) -> std::vector<qvArray> {
        ZMK_CORE::throwDiagnostic("ScriptFailed", {"do_match"});
    });
    ZMK_CORE::ScopedMissTracing const tracing(true);
    Options opts;
    opts.trace = true;
    VekEntry* answer = nullptr;
    EXPECT_NO_THROW(answer = entry->match(query.get(), opts));
    EXPECT_EQ(answer, nullptr);
    // do_match was entered once and then threw, which shows that the null answer comes from the
    // error and not from an earlier refusal.
    EXPECT_EQ(calls.count, 1);
    std::vector<std::string> const records = recorded(*entry, *query);
    // Calling back() on an empty vector is undefined, so the test stops here if nothing was
    // recorded. Reasons may precede the last one, and just the last is fixed.
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back(), "DoMatchFailed");
}

TEST_F(ScriptedEntryTest, ANonEntryAnswerIsRecordedAsAnInvalidEntry) {
    auto entry = scriptedEntry();
    auto query = callQuery();
    auto const registration = doMatch(
        [](const std::vector<qvArray>&) { return std::vector<qvArray>{qvArray::string("x")}; });
    ZMK_CORE::ScopedMissTracing const tracing(true);
    Options opts;
    opts.trace = true;
    // The string "x" is a non-empty answer that holds no entry. It yields two reasons, first the
    // specific one and then the general failure, whereas an empty answer yields the general one
    // alone.
    EXPECT_EQ(entry->match(query.get(), opts), nullptr);
    EXPECT_EQ(recorded(*entry, *query),
              (std::vector<std::string>{"DoMatchErrorInvalidEntry", "DoMatchFailed"}));
}

TEST_F(ScriptedEntryTest, DoMatchIsAskedOnlyAfterTheFunctionEntryMatched) {
    auto entry = scriptedEntry();
    // This do_match would accept whatever it is asked, so a null result below can come only from a
    // check made before it. The three cases are a different key, an entry that is not a C entry,
    // and a null query.
    auto const registration =
        doMatch([](const std::vector<qvArray>& inputs) { return std::vector<qvArray>{inputs[0]}; });
    auto otherKey = callQuery("otherFcn");
    EXPECT_EQ(entry->match(otherKey.get(), Options()), nullptr);
    // A query that is no C entry is refused first.
    auto plain = Ref<VekEntry>::adopt(new VekEntry(100, kKey, nullptr, nullptr));
    signature(*plain, true);
    EXPECT_EQ(entry->match(plain.get(), Options()), nullptr);
    EXPECT_EQ(entry->match(nullptr, Options()), nullptr);
    EXPECT_EQ(calls.count, 0);
}

// Compares the number of live scripting instances before and after each test, so a peer kept alive
// by a lost reference fails the test that lost it.
class ScriptedInPlaceTest : public ondo_test::IrTest {
protected:
    void SetUp() override {
        ondo_test::IrTest::SetUp();
        // Read after the base SetUp, so instances it may create belong to the baseline. TearDown
        // compares before the base TearDown for the same reason, when the test body's locals are
        // already destroyed.
        m_instances = ivra::COSInterface::getLiveInstanceCount();
    }
    void TearDown() override {
        EXPECT_EQ(ivra::COSInterface::getLiveInstanceCount(), m_instances)
            << "a scripting peer outlived its test";
        ondo_test::IrTest::TearDown();
    }

private:
    long m_instances = 0;
};

TEST_F(ScriptedInPlaceTest, AnInPlaceImplementationNeverReachesDoMatchOutsideLookedUpFunctions) {
    auto entry = Ref<VekCFunctionEntryQZ>::adopt(
        new VekCFunctionEntryQZ(VekCEntry::FCN_IMPL_FUNCT, 100, kKey));
    signature(*entry, false);
    auto* impl = static_cast<CImplementation*>(entry->getImplementation());
    impl->setName("fxpInPlace");
    // The input is passed by pointer and named as sharing its storage with output y1, which makes
    // this an in-place implementation. The assertion below confirms that before the match is
    // tried.
    auto io = arg<VekArgPointer>("u1", kIn, pointerTo(int16()));
    io->setArgForInPlaceUse("y1");
    impl->addArgument(io.get());
    ASSERT_TRUE(entry->getInPlaceImplInfo(nullptr));

    auto query = callQuery();
    CG::CallExpr* site = call(libraryFcn(kKey, 1, real), {nodes->varExpr(x)});
    appendAssign(y, site);
    // The query needs a real call site here, because the outcome depends on the function around
    // the call as well as on the signature.
    query->setCGExpr(site);

    // Declared before the registration that captures it by reference. Locals are destroyed in
    // reverse order, so the counter outlives the lambda.
    int calls = 0;
    tvsvScopedHostFunction const doMatch("do_match",
                                         [&calls](int, const std::vector<qvArray>& inputs) {
                                             ++calls;
                                             return std::vector<qvArray>{inputs[0]};
                                         });
    // Key and arguments fit, yet the in-place entry is refused, and do_match is not asked.
    EXPECT_EQ(entry->match(query.get(), Options()), nullptr);
    EXPECT_EQ(calls, 0);

    // The tag is the one thing that changes between the two matches. With it present the same
    // entry and query succeed, and do_match is called once.
    CG::TagMoxLookup::getOrCreateTag(f);
    EXPECT_EQ(entry->match(query.get(), Options()), entry.get());
    EXPECT_EQ(calls, 1);
}

// --- Scripting classes -------------------------------------------------------------------

TEST_F(ScriptedEntryTest, ANewScriptObjectIsADefaultFunctionEntry) {
    qvArray const object = ivra::createObject("ZMK.VekCFunctionEntry");
    VekCFunctionEntry* entry = boundEntry(object);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getImplType(), VekCEntry::FCN_IMPL_FUNCT);
    EXPECT_EQ(entry->getPriority(), 100);
    EXPECT_EQ(entry->getKey(), nullptr);
    EXPECT_FALSE(ivra::getProperty(object, "SlopesMustBeTheSame").firstLogical());
    EXPECT_FALSE(ivra::getProperty(object, "BiasMustBeTheSame").firstLogical());
    EXPECT_TRUE(ivra::getProperty(object, "AlgorithmParams").isEmpty());
    // The link runs both ways: the object leads to the entry, and the entry names that very
    // instance as its peer.
    EXPECT_EQ(entry->getCOSI(), ivra::omGetArrayElement(&object, 0));
}

TEST_F(ScriptedEntryTest, ScriptsSetTheFlagsAndAddAlgorithmParams) {
    qvArray const object = ivra::createObject("ZMK.VekCFunctionEntry");
    ivra::setProperty(object, "SlopesMustBeTheSame", qvArray::logicalScalar(true));
    ivra::callMethod("addAlgorithmParams",
                     {object, qvArray::string("Mode"), qvArray::string("fast")}, 0);
    VekCFunctionEntry* entry = boundEntry(object);
    EXPECT_TRUE(entry->getSlopesMustBeTheSame());
    ASSERT_NE(entry->findBlockProperty("Mode"), nullptr);
    // A parameter added through addAlgorithmParams is stored as a block property that is not
    // flagged algorithmic.
    EXPECT_FALSE(entry->findBlockProperty("Mode")->getIsAlgorithmic());
    qvArray const params = ivra::getProperty(object, "AlgorithmParams");
    ASSERT_EQ(params.numel(), 1u);
    // The property read returns the stored parameter's own peer, not a copy of it.
    EXPECT_EQ(ivra::omGetArrayElement(&params, 0), entry->findBlockProperty("Mode")->getCOSI());
    EXPECT_EQ(raisedBy([&] {
                  ivra::setProperty(object, "AlgorithmParams", qvArray::doubleScalar(1));
              }).identifier,
              "Ferrovane:vek:InvalidParameterPropType");
}

TEST_F(ScriptedEntryTest, TheCopyConstructorMakesAnIndependentEntry) {
    qvArray const original = ivra::createObject("ZMK.VekCFunctionEntry");
    ivra::callMethod("addAlgorithmParams",
                     {original, qvArray::string("Mode"), qvArray::string("fast")}, 0);
    qvArray const copy = ivra::createObject("ZMK.VekCFunctionEntry", {original});
    // The flag is set on the copy after construction, so a source that still reads false shows
    // that the two entries share no state here.
    ivra::setProperty(copy, "SlopesMustBeTheSame", qvArray::logicalScalar(true));
    VekCFunctionEntry* source = boundEntry(original);
    VekCFunctionEntry* copied = boundEntry(copy);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, source);
    EXPECT_FALSE(source->getSlopesMustBeTheSame());
    ASSERT_NE(copied->findBlockProperty("Mode"), nullptr);
    // The parameters are separate objects too, so the copy goes deeper than the list that holds
    // them.
    EXPECT_NE(copied->findBlockProperty("Mode"), source->findBlockProperty("Mode"));

    // An empty input names no entry to copy.
    HostValue none(ivra::omCreateIVRAMatrix(0, 0, "ZMK.VekCFunctionEntry"));
    EXPECT_EQ(raisedBy([&] { ivra::createObject("ZMK.VekCFunctionEntry", {*none}); }).identifier,
              "Ferrovane:vek:InvalidParamEntryType");
}

TEST_F(ScriptedEntryTest, GeneratorAndScriptedClassesConstructTheirKinds) {
    qvArray const generator = ivra::createObject("ZMK.VekCFunctionEntryGenerator");
    // The lookup returns the base type, so the cast is what proves that a generator was
    // constructed.
    EXPECT_NE(dynamic_cast<VekCFunctionEntryGenerator*>(boundEntry(generator)), nullptr);
    qvArray const scripted = ivra::createObject("ZMK.VekCFunctionEntryQZ");
    EXPECT_NE(VekCFunctionEntryQZCOS::findBoundObject(ivra::omGetArrayElement(&scripted, 0)),
              nullptr);
    EXPECT_TRUE(ivra::COSClass::getClass("ZMK.VekCFunctionEntryQZ")->hasMethodName("do_match"));
}

class UserScriptClassTest : public ScriptedEntryTest {
protected:
    static constexpr const char* kUserClass = "TestScript.MyFcnQZ";

    void SetUp() override {
        ScriptedEntryTest::SetUp();
        // The definition below names its superclass by string, so that class has to exist first.
        VekCFunctionEntryQZCOS::ensureClass();
        ivra::ScriptClassDefinition definition;
        definition.name = kUserClass;
        definition.superclasses = {"ZMK.VekCFunctionEntryQZ"};
        // The default of 1 lets the copy test tell a copied value from a freshly initialized one.
        definition.properties = {{"Gain", qvArray::doubleScalar(1)}};
        ivra::defineScriptClass(definition);
    }
    void TearDown() override {
        // Each test defines the class again under the same name, so it is removed while the
        // scripting setup is still in place.
        ivra::removeScriptClass(kUserClass);
        ScriptedEntryTest::TearDown();
    }
};

TEST_F(UserScriptClassTest, AUserSubclassObjectCarriesAScriptedFunctionEntry) {
    qvArray const object = ivra::createObject(kUserClass);
    ivra::COSInterface* instance = ivra::omGetArrayElement(&object, 0);
    VekCFunctionEntryQZ* entry = VekCFunctionEntryQZCOS::findBoundObject(instance);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->getCOSI(), instance);
    EXPECT_EQ(peerClass(*entry), kUserClass);
}

TEST_F(UserScriptClassTest, ACopyGetsAPeerOfTheSameUserClassWithItsValues) {
    qvArray const object = ivra::createObject(kUserClass);
    ivra::setProperty(object, "Gain", qvArray::doubleScalar(3));
    VekCFunctionEntryQZ* entry =
        VekCFunctionEntryQZCOS::findBoundObject(ivra::omGetArrayElement(&object, 0));
    auto copy = Ref<VekCFunctionEntryQZ>::adopt(entry->getCopy());
    EXPECT_EQ(peerClass(*copy), kUserClass);
    EXPECT_EQ(VekCFunctionEntryQZCOS::findBoundObject(copy->getCOSI()), copy.get());
    // The value is 3, as set on the original, and not the default of 1, so the new peer received
    // the property values as well as the class.
    EXPECT_EQ(ivra::getProperty(copy->getCOSI(), "Gain").numberAt(0), 3);
    // Its script text names the user's class.
    std::string const text = copy->serialize();
    EXPECT_EQ(text.rfind("hEnt = TestScript.MyFcnQZ;\n", 0), 0u) << text;
}

// The entries of a user's subclass are bound under the scripted entry's own
// class while their peers are of the user's class. Leaving such a peer (for
// another instance, or because the entry goes) unbinds the entry under the
// name it was bound under, and only the entry: the peer keeps what else it
// carries (here a trace manager bound beside it).
class LeavingAUserClassPeer : public UserScriptClassTest {
protected:
    // Holds the peer for the test and binds a trace manager beside the entry.
    void keepWithNeighbour(ivra::COSInterface* peer) {
        m_kept = ivra::COSInterfacePtr(peer);
        m_neighbour = new VekTraceManager();
        // The neighbour is bound under its own class's type id, which differs from the entry's, so
        // both bindings can sit on one peer and be removed separately.
        peer->setBoundObject(
            ivra::COSClass::getClass(ZMK_CORE::VekTraceManagerCOS::scriptingName())->getTypeId(),
            m_neighbour);
    }
    // Checks both sides of leaving a peer: the entry's binding is gone and the neighbour's is
    // untouched. It must run before release, while the peer and the neighbour still exist.
    void expectOnlyTheEntryLeft(ivra::COSInterface* peer) {
        EXPECT_EQ(VekCFunctionEntryQZCOS::findBoundObject(peer), nullptr) << "stale binding";
        EXPECT_EQ(ZMK_CORE::VekTraceManagerCOS::findBoundObject(peer), m_neighbour)
            << "the neighbour was unbound";
    }
    // A fresh instance of the user's class bound to the entry, as a
    // constructor binds it.
    ivra::COSInterfacePtr rebind(VekCFunctionEntryQZ* entry) {
        ivra::COSClass* cls = ivra::COSClass::getClass(kUserClass);
        ivra::COSInterfacePtr instance = cls->createInstance();
        cls->initializeNewInstance(instance.get());
        // The type id is that of the built-in scripted class, not kUserClass, because lookups
        // search under that name. The new instance is bound first, and setCOSI then makes the
        // entry leave its old peer.
        instance->setBoundObject(
            ivra::COSClass::getClass(VekCFunctionEntryQZCOS::scriptingName())->getTypeId(), entry);
        entry->setCOSI(instance.get());
        return instance;
    }
    // Releasing the kept peer destroys the neighbour with it.
    void release() { m_kept = ivra::COSInterfacePtr(); }

private:
    ivra::COSInterfacePtr m_kept;
    // Borrowed: the peer it is bound to destroys it, so after release this pointer must not be
    // followed.
    VekTraceManager* m_neighbour = nullptr;
};

TEST_F(LeavingAUserClassPeer, AScriptsEntryMovedToAnotherInstance) {
    qvArray const object = ivra::createObject(kUserClass);
    ivra::COSInterface* first = ivra::omGetArrayElement(&object, 0);
    VekCFunctionEntryQZ* entry = VekCFunctionEntryQZCOS::findBoundObject(first);
    ASSERT_NE(entry, nullptr);
    keepWithNeighbour(first);
    ivra::COSInterfacePtr second = rebind(entry);
    expectOnlyTheEntryLeft(first);
    EXPECT_EQ(VekCFunctionEntryQZCOS::findBoundObject(second.get()), entry);
    EXPECT_EQ(entry->getCOSI(), second.get());
    release(); // the first instance goes without the entry
    // Reading the entry after the first peer was let go shows that the move left it alive under
    // the second instance.
    EXPECT_EQ(entry->getPriority(), 100);
}

TEST_F(LeavingAUserClassPeer, ACopyMovedToAnotherInstance) {
    qvArray const object = ivra::createObject(kUserClass);
    // The raw pointer is deliberately not adopted, since the instance made by rebind becomes the
    // owner and a Ref would release the copy a second time.
    VekCFunctionEntryQZ* copy =
        VekCFunctionEntryQZCOS::findBoundObject(ivra::omGetArrayElement(&object, 0))->getCopy();
    ivra::COSInterface* first = copy->getCOSI();
    ASSERT_EQ(peerClass(*copy), kUserClass);
    keepWithNeighbour(first);
    // The first peer's creator reference goes; the second instance owns the copy.
    ivra::COSInterfacePtr second = rebind(copy);
    expectOnlyTheEntryLeft(first);
    // The peer had two references, the creator's and the one in m_kept. The move drops the
    // creator's, so 1 remains. Reading the raw pointer first is valid because of that remaining
    // reference.
    EXPECT_EQ(first->getReferenceCount(), 1);
    release();
    EXPECT_EQ(VekCFunctionEntryQZCOS::findBoundObject(second.get()), copy);
    EXPECT_EQ(copy->getPriority(), 100);
}

TEST_F(LeavingAUserClassPeer, ACopyDestroyedWhileItsPeerLives) {
    qvArray const object = ivra::createObject(kUserClass);
    VekCFunctionEntryQZ* copy =
        VekCFunctionEntryQZCOS::findBoundObject(ivra::omGetArrayElement(&object, 0))->getCopy();
    ivra::COSInterface* peer = copy->getCOSI();
    keepWithNeighbour(peer);
    // Deleted directly, as no Ref or second instance owns this copy. Its destructor has to remove
    // the binding from a peer that m_kept still keeps alive, or the lookup below would find a
    // dangling entry.
    delete copy;
    expectOnlyTheEntryLeft(peer);
    EXPECT_EQ(peer->getReferenceCount(), 1) << "the creator's reference goes with the copy";
    release();
}

} // namespace
