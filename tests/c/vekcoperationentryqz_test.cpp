/*
 * Runs scripted operation entries through match against a host function registered as "do_match"
 * and checks what that function receives and what becomes of its answer. Most tests build a table
 * entry with scriptedEntry and a call with callWith, register an answer through doMatch, then call
 * match. The fixture's calls, seenTags and widths are filled inside the host function, so they
 * show whether it ran and what it saw. Later tests cover validation, class names, checksums,
 * serialized text and a script class that derives from the library's one.
 */
#include "c/vekcoperationentrytestsupport.h"

#include "bindings/vekcoperationentrycos.h"
#include "bindings/vekcoperationentryqzcos.h"
#include "c/vekcfunctionentry.h"
#include "c/vekcoperationentryqz.h"

#include <ivra/cosclass.h>
#include <ivra/cosscript.h>
#include <ivra/objectarray.h>
#include <kadtools/md5checksummodendian.h>
#include <libqv/qvarray.h>
#include <tv_services/hostfunctions.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace opentry_test;
using ZMK_CORE::VekCOperationEntryCOS;
using ZMK_CORE::VekCOperationEntryQZ;
using ZMK_CORE::VekCOperationEntryQZCOS;

using Scripted = Ref<VekCOperationEntryQZ>;
using Query = Ref<VekCOperationEntry>;

// y1 = u1 .* u2 over int16, implemented by emul_s16(u1, u2).
template <class E> void makeValid(E& entry) {
    // Index 0 becomes the output y1, indexes 1 and 2 the inputs u1 and u2. The argument operations
    // are left alone here, and on a table entry they then read as ZMK_ARGOP_ANY.
    for (std::size_t i = 0; i < 3; ++i) {
        Ref<VekArg> const argument =
            arg<VekArgNumeric>(conceptualName(i).c_str(), i == 0 ? kOut : kIn, int16());
        entry.addConceptualArg(argument.get());
    }
    implement(entry, "emul_s16", {"u1", "u2"});
}

Scripted scriptedEntry() {
    // The new object's first reference passes to the Ref through adopt, so nothing else has to
    // release it.
    Scripted entry = Scripted::adopt(new VekCOperationEntryQZ(VekCEntry::FCN_IMPL_FUNCT, 100,
                                                              VekCOperationEntry::ZMK_OP_ELEM_MUL));
    makeValid(*entry);
    return entry;
}

// The call y1 = u1 .* u2 whose inputs carry the given argument operations.
Query callWith(VekArg::ArgOp u1, VekArg::ArgOp u2) {
    // The query is a plain operation entry, not a scripted one: only the table side has a do_match
    // to ask.
    Query query = operationEntry(VekCOperationEntry::ZMK_OP_ELEM_MUL);
    makeValid(*query);
    // The output gets a definite operation too, so a tag wrongly put on y1 would show up as "None"
    // instead of "-".
    query->getConceptualArgAtIndex(0)->setArgOp(VekArg::ZMK_ARGOP_NONE);
    query->getConceptualArgAtIndex(1)->setArgOp(u1);
    query->getConceptualArgAtIndex(2)->setArgOp(u2);
    return query;
}

qvArray objectOf(const VekEntry& entry) {
    qvArray* const made = ivra::omCreateIVRAScalar(entry.getCOSI());
    // The array is copied by value before the one that was created is destroyed, which leaves the
    // caller no pointer to free.
    qvArray value = *made;
    qvDestroyArray(made);
    return value;
}

// The "TransOP" text of an argument's metadata; "-" without metadata.
std::string transOpOf(const VekArg& argument) {
    const qvArray* const meta = argument.getmetaData();
    if (meta == nullptr) {
        return "-";
    }
    // These expectations pin the shape of the tag: one struct element with the single field
    // TransOP. Metadata that piled up fields or elements on retagging would fail here.
    EXPECT_TRUE(qvIsStruct(meta));
    EXPECT_EQ(qvGetNumberOfElements(meta), 1u);
    EXPECT_EQ(qvGetNumberOfFields(meta), 1);
    char* const text = qvArrayToString(qvGetField(meta, 0, "TransOP"));
    // A field that gives no text yields "?", which keeps a malformed tag apart from "-", the
    // result for no metadata. The text is copied into the string before its buffer is freed.
    std::string const result = text != nullptr ? text : "?";
    qvFreeEx(text);
    return result;
}

class ScriptedOperationEntries : public OperationEntryTest {
protected:
    // Registers "do_match" answering `answer`; notes the call and what the
    // query's arguments carried.
    tvsvScopedHostFunction doMatch(std::function<qvArray(const std::vector<qvArray>&)> answer) {
        // The lambda holds a copy of answer but only a pointer to the fixture, so the registration
        // must not outlive the test. The tests keep it in a local variable for as long as they
        // call match.
        return tvsvScopedHostFunction("do_match", [this, answer](
                                                      int, const std::vector<qvArray>& inputs) {
            ++calls;
            // The two lists describe the latest call only, while calls adds up over the whole
            // test.
            seenTags.clear();
            widths.clear();
            // Input 0 is the table entry's object and input 1 the query's. The tags are read from
            // the bound query while do_match runs, so they show what a script would see at that
            // moment. If no entry is bound, seenTags stays empty and a comparison with expected
            // tags fails.
            VekEntry* const query =
                VekCOperationEntryCOS::findBoundObject(ivra::omGetArrayElement(&inputs.at(1), 0));
            if (query != nullptr) {
                for (const VekArg* argument : query->getConceptualArgs()) {
                    seenTags.push_back(transOpOf(*argument));
                }
            }
            // Everything from input 2 on is a target width, kept in the order received.
            for (std::size_t i = 2; i < inputs.size(); ++i) {
                widths.push_back(inputs[i].integerAt(0));
            }
            return std::vector<qvArray>{answer(inputs)};
        });
    }

    // Each test gets a fresh fixture, so the count starts at 0 without a reset in SetUp.
    int calls = 0;
    std::vector<std::string> seenTags;
    std::vector<std::int64_t> widths;
};

TEST_F(ScriptedOperationEntries, DoMatchSeesEachInputTaggedWithItsArgumentOperation) {
    Scripted const entry = scriptedEntry();
    // The empty answer makes each match return null; this test looks only at what do_match was
    // shown.
    auto const registration = doMatch([](const std::vector<qvArray>&) { return qvArray(); });
    const std::vector<std::pair<VekArg::ArgOp, std::string>> cases = {
        {VekArg::ZMK_ARGOP_NONE, "None"},
        {VekArg::ZMK_ARGOP_TRANSPOSE, "Transpose"},
        {VekArg::ZMK_ARGOP_CONJUGATE, "Conjugate"},
        {VekArg::ZMK_ARGOP_ANY, "-"},
    };
    for (const auto& [argOp, text] : cases) {
        Query const query = callWith(argOp, VekArg::ZMK_ARGOP_ANY);
        // Metadata left from another lookup goes when the operation is any.
        query->getConceptualArgAtIndex(2)->setmetaDataProp(HostValue(qvCreateString("old")).get());
        EXPECT_EQ(entry->match(query.get(), Options()), nullptr);
        // The output is not tagged.
        EXPECT_EQ(seenTags, (std::vector<std::string>{"-", text, "-"})) << text;
        // The tag is still on the query after match has returned, so a query used again can carry
        // one from an earlier lookup.
        EXPECT_EQ(transOpOf(*query->getConceptualArgAtIndex(1)), text);
    }
    // One call for each of the four cases proves that the null results came from do_match's empty
    // answer and not from an earlier refusal.
    EXPECT_EQ(calls, 4);
}

// Calls the tagging step directly, without a match. Going from Transpose to Conjugate must leave
// one tag, not two, and an operation of any must remove the metadata altogether.
TEST_F(ScriptedOperationEntries, TaggingAgainReplacesTheEarlierTag) {
    Ref<VekArg> const argument = arg<VekArgNumeric>("u1", kIn, int16());
    argument->setArgOp(VekArg::ZMK_ARGOP_TRANSPOSE);
    VekCOperationEntryQZ::tagArgumentOperation(*argument);
    argument->setArgOp(VekArg::ZMK_ARGOP_CONJUGATE);
    VekCOperationEntryQZ::tagArgumentOperation(*argument);
    EXPECT_EQ(transOpOf(*argument), "Conjugate");
    argument->setArgOp(VekArg::ZMK_ARGOP_ANY);
    VekCOperationEntryQZ::tagArgumentOperation(*argument);
    EXPECT_EQ(argument->getmetaData(), nullptr);
}

TEST_F(ScriptedOperationEntries, DoMatchGetsTheTargetWidthsInOrder) {
    Scripted const entry = scriptedEntry();
    auto const registration = doMatch([](const std::vector<qvArray>&) { return qvArray(); });
    Options opts;
    opts.charBits = 8;
    opts.shortBits = 16;
    opts.intBits = 16;
    opts.longBits = 32;
    opts.longLongBits = 64;
    Query const query = callWith(VekArg::ZMK_ARGOP_NONE, VekArg::ZMK_ARGOP_NONE);
    EXPECT_EQ(entry->match(query.get(), opts), nullptr);
    // The order is char, short, int, long, long long, so the options above arrive as inputs 2 to 6
    // of do_match.
    EXPECT_EQ(widths, (std::vector<std::int64_t>{8, 16, 16, 32, 64}));
}

TEST_F(ScriptedOperationEntries, AnsweringTheEntryGivesACopyWithTheCallsArgumentOperations) {
    Scripted const entry = scriptedEntry();
    // Returning input 0 hands back the table entry's own object, the case in which match must make
    // a copy.
    auto const registration = doMatch([](const std::vector<qvArray>& inputs) { return inputs[0]; });
    Query const query = callWith(VekArg::ZMK_ARGOP_TRANSPOSE, VekArg::ZMK_ARGOP_CONJUGATE);
    VekEntry* const result = entry->match(query.get(), Options());
    ASSERT_NE(result, nullptr);
    // A generated answer comes with a reference for the caller, so it is adopted. The null check
    // stands before this because the result is used right after.
    Ref<VekEntry> const answer = Ref<VekEntry>::adopt(result);
    EXPECT_NE(result, entry.get());
    EXPECT_TRUE(result->isGenerated());
    EXPECT_STREQ(result->getEntryClassName(), "VekCOperationEntryQZ");
    // With this query the copy carries none, Transpose and Conjugate for y1, u1 and u2, while the
    // table entry keeps any for all three.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(result->getConceptualArgAtIndex(i)->getArgOp(),
                  query->getConceptualArgAtIndex(i)->getArgOp())
            << i;
        // The table entry still accepts any operation.
        EXPECT_EQ(entry->getConceptualArgAtIndex(i)->getArgOp(), VekArg::ZMK_ARGOP_ANY) << i;
    }
    EXPECT_FALSE(entry->isGenerated());

    // So a later call with other operations is served too.
    Query const other = callWith(VekArg::ZMK_ARGOP_NONE, VekArg::ZMK_ARGOP_NONE);
    Ref<VekEntry> const second = Ref<VekEntry>::adopt(entry->match(other.get(), Options()));
    ASSERT_NE(second.get(), nullptr);
    EXPECT_EQ(second->getConceptualArgAtIndex(1)->getArgOp(), VekArg::ZMK_ARGOP_NONE);
}

// A valid operation entry y1 = ( u1 ) of its own.
qvArray newCastEntry() {
    // Has two conceptual arguments where the calls in these tests have three. The local Ref ends
    // on return, so the caller reaches the entry only through the returned object.
    Query const made = operationEntry(VekCOperationEntry::ZMK_OP_CAST);
    for (std::size_t i = 0; i < 2; ++i) {
        Ref<VekArg> const argument =
            arg<VekArgNumeric>(conceptualName(i).c_str(), i == 0 ? kOut : kIn, int16());
        made->addConceptualArg(argument.get());
    }
    implement(*made, "cast_s16", {"u1"});
    return objectOf(*made);
}

TEST_F(ScriptedOperationEntries, ANewAnswerTakesArgumentOperationsOnlyWhereItHasArguments) {
    Scripted const entry = scriptedEntry();
    auto const registration = doMatch([](const std::vector<qvArray>&) { return newCastEntry(); });
    Query const query = callWith(VekArg::ZMK_ARGOP_TRANSPOSE, VekArg::ZMK_ARGOP_CONJUGATE);
    VekEntry* const result = entry->match(query.get(), Options());
    ASSERT_NE(result, nullptr);
    Ref<VekEntry> const answer = Ref<VekEntry>::adopt(result);
    EXPECT_TRUE(result->isGenerated());
    ASSERT_EQ(result->getNumConceptualArgs(), 2u);
    // The operations are copied by position: y1 takes none and u1 takes Transpose. The query's
    // third operation, Conjugate, has no argument to go to and is dropped.
    EXPECT_EQ(result->getConceptualArgAtIndex(0)->getArgOp(), VekArg::ZMK_ARGOP_NONE);
    EXPECT_EQ(result->getConceptualArgAtIndex(1)->getArgOp(), VekArg::ZMK_ARGOP_TRANSPOSE);
}

TEST_F(ScriptedOperationEntries, NoAnswerIsADoMatchFailureUnderTracing) {
    Scripted const entry = scriptedEntry();
    auto const registration = doMatch([](const std::vector<qvArray>&) { return qvArray(); });
    Query const query = callWith(VekArg::ZMK_ARGOP_NONE, VekArg::ZMK_ARGOP_NONE);
    // The untraced match comes first because records stay with the entry: once the traced match
    // has run, the list could no longer be shown to be empty.
    EXPECT_EQ(entry->match(query.get(), Options()), nullptr);
    EXPECT_TRUE(recorded(*entry, *query).empty());
    EXPECT_EQ(entry->match(query.get(), tracing()), nullptr);
    EXPECT_EQ(recorded(*entry, *query), std::vector<std::string>{"DoMatchFailed"});

    // A second entry starts without records. Its own trace switch is off, and that wins over the
    // tracing asked for in the options.
    Scripted const quiet = scriptedEntry();
    quiet->setDoTrace(false);
    EXPECT_EQ(quiet->match(query.get(), tracing()), nullptr);
    EXPECT_TRUE(recorded(*quiet, *query).empty());
}

TEST_F(ScriptedOperationEntries, DoMatchIsAskedOnlyAfterTheGenericMatch) {
    Scripted const entry = scriptedEntry();
    // This answer would give a match, so a null result below can only mean that the lookup ended
    // before do_match.
    auto const registration = doMatch([](const std::vector<qvArray>& inputs) { return inputs[0]; });
    // Has the right operation but no conceptual arguments, against three in the table entry.
    Query const shorter = operationEntry(VekCOperationEntry::ZMK_OP_ELEM_MUL);
    EXPECT_EQ(entry->match(shorter.get(), Options()), nullptr);
    EXPECT_EQ(entry->match(nullptr, Options()), nullptr);

    // A query that is no C entry is refused first.
    Ref<VekEntry> const plain = Ref<VekEntry>::adopt(new VekEntry(100, "ZMK_OP_ELEM_MUL"));
    EXPECT_EQ(entry->match(plain.get(), Options()), nullptr);
    EXPECT_EQ(calls, 0);
}

TEST_F(ScriptedOperationEntries, AnInPlaceImplementationNeverRunsDoMatch) {
    Scripted const entry = Scripted::adopt(new VekCOperationEntryQZ(
        VekCEntry::FCN_IMPL_FUNCT, 100, VekCOperationEntry::ZMK_OP_ELEM_MUL));
    makeValid(*entry);
    CImplementation& impl = cImplOf(*entry);
    impl.getArgs()[0]->isVekArg();
    // Ties the implementation's first argument, u1, to the output y1, which is what turns this
    // into an in-place implementation.
    static_cast<VekArg*>(impl.getArgs()[0])->setArgForInPlaceUse("y1");
    // The rest of the test means nothing unless the entry really reports in-place use, hence an
    // assertion that stops here.
    ASSERT_TRUE(entry->getInPlaceImplInfo(nullptr));
    auto const registration = doMatch([](const std::vector<qvArray>& inputs) { return inputs[0]; });
    Query const query = callWith(VekArg::ZMK_ARGOP_NONE, VekArg::ZMK_ARGOP_NONE);
    EXPECT_EQ(entry->match(query.get(), Options()), nullptr);
    EXPECT_TRUE(recorded(*entry, *query).empty());
    EXPECT_EQ(entry->match(query.get(), tracing()), nullptr);
    EXPECT_EQ(recorded(*entry, *query), std::vector<std::string>{"InPlaceNotSupported"});
    EXPECT_EQ(calls, 0);
}

// --- Validation, names, copies, checksum, script text ---------------------------------------

TEST_F(ScriptedOperationEntries, ValidationKeepsTheKeyRuleButNotTheSlopeAndBiasRule) {
    Scripted const entry = scriptedEntry();
    EXPECT_EQ(entry->isValid(), nullptr);
    // Switching off u1's slope check leaves the entry valid.
    static_cast<VekArgNumeric*>(entry->getConceptualArgAtIndex(1))->setCheckSlope(false);
    EXPECT_EQ(entry->isValid(), nullptr);
    // The key no longer names an operation, so isValid returns a diagnostic whose first argument
    // is the offending key. A null result means valid.
    entry->setKeyAndUpdateEntryInfo("times");
    tvsvDiagnosticPtr const failure = entry->isValid();
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->identifier(), "Ferrovane:vek:InvalidOperationKey");
    EXPECT_EQ(failure->arguments().at(0).text(), "times");
}

TEST_F(ScriptedOperationEntries, AScriptedEntryIsFiledWithTheOperationEntries) {
    Scripted const entry = scriptedEntry();
    // The two names differ on purpose: getClassName gives the base entry's name, under which the
    // entry is filed, and getEntryClassName gives its own.
    EXPECT_STREQ(entry->getClassName(), "VekCOperationEntry");
    EXPECT_STREQ(entry->getEntryClassName(), "VekCOperationEntryQZ");
    EXPECT_STREQ(VekCOperationEntryQZ::getKorlanPackageClassName(), "ZMK.VekCOperationEntryQZ");
    EXPECT_EQ(entry->getCOSI()->getClass()->getName(), std::string("ZMK.VekCOperationEntryQZ"));
    EXPECT_EQ(VekCOperationEntryQZCOS::findBoundObject(entry->getCOSI()), entry.get());
    EXPECT_TRUE(entry->isCOperationEntry());
    std::string const text = entry->serialize();
    // Searching backwards from position 0 can only succeed at the very start, so this tests that
    // the script text begins with the constructor line.
    EXPECT_EQ(text.rfind("hEnt = ZMK.VekCOperationEntryQZ;\n", 0), 0u) << text;
}

TEST_F(ScriptedOperationEntries, TheChecksumPutsItsClassNameBeforeTheOperationEntrysPart) {
    Scripted const entry = scriptedEntry();
    MD5CheckSumModEndian expected = MD5CheckSumModEndian::withZeroSeed();
    // 20 is the length of the class name without its terminating null. The name has to be added
    // before the base part, since a checksum depends on the order of its input.
    expected.addn("VekCOperationEntryQZ", 20);
    // The qualified call bypasses the override and adds the base class's part alone.
    entry->VekCOperationEntry::addCheckSum(expected, true);
    MD5CheckSumModEndian actual = MD5CheckSumModEndian::withZeroSeed();
    entry->addCheckSum(actual, true);
    EXPECT_EQ(actual.finish(), expected.finish());

    // Same operation, arguments and implementation, but a plain operation entry: the differing
    // class is enough to make compare fail.
    Query const plain = operationEntry(VekCOperationEntry::ZMK_OP_ELEM_MUL);
    makeValid(*plain);
    EXPECT_FALSE(entry->compare(plain.get()));
}

class UserScriptedClass : public ScriptedOperationEntries {
protected:
    void SetUp() override {
        ScriptedOperationEntries::SetUp();
        // The library's class must exist before a script derives from it.
        VekCOperationEntryQZCOS::ensureClass();
        ivra::ScriptClassDefinition definition;
        definition.name = "OpUser.ElementwiseMatcher";
        definition.superclasses = {"ZMK.VekCOperationEntryQZ"};
        // The default is 1 and the test sets 7, so a copy built afresh instead of from the object
        // would show up as 1.
        definition.properties = {{"Threshold", qvArray::doubleScalar(1)}};
        ivra::defineScriptClass(definition);
    }
    void TearDown() override {
        // The script class goes first, before the base fixture's own teardown, in the reverse
        // order of SetUp.
        ivra::removeScriptClass("OpUser.ElementwiseMatcher");
        ScriptedOperationEntries::TearDown();
    }
};

TEST_F(UserScriptedClass, ACopyKeepsTheUsersClassAndItsProperties) {
    qvArray const object = ivra::createObject("OpUser.ElementwiseMatcher");
    ivra::setProperty(object, "Threshold", qvArray::doubleScalar(7));
    VekCOperationEntryQZ* const entry =
        VekCOperationEntryQZCOS::findBoundObject(ivra::omGetArrayElement(&object, 0));
    ASSERT_NE(entry, nullptr);
    // The copy is a new entry that the caller owns, whereas entry above is a plain pointer on
    // which no reference is taken.
    Scripted const copy = Scripted::adopt(entry->getCopy());
    EXPECT_EQ(copy->getCOSI()->getClass()->getName(), std::string("OpUser.ElementwiseMatcher"));
    EXPECT_EQ(ivra::getProperty(copy->getCOSI(), "Threshold").numberAt(0), 7.0);
}

} // namespace
