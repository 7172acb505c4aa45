/*
 * Tests the semaphore entries of a replacement table: their keys and names, validity, shared
 * state, checksum, script text and copies, and the variant that asks a host function. Small
 * builders at the top make entries, arguments and implementations, which the tests then combine.
 * Many tests turn on the allocator link: one entry declares the semaphore state, and others name
 * that entry, directly or through one another, instead of declaring state themselves. State
 * lookup, checksum and serialisation follow the link, so a chain has to end. The fixture gets the
 * package before a test and keeps global miss tracing off around it.
 */
#include "base/argkindtestsupport.h"
#include "bindings/heskpackage.h"

#include "base/moxmissinfo.h"
#include "base/vekargdwork.h"
#include "base/vekargnumeric.h"
#include "base/vekmisstracing.h"
#include "base/vektracemanager.h"
#include "base/vektypenamecreators.h"
#include "bindings/vekcsemaphoreentrycos.h"
#include "bindings/vekcsemaphoreentryqzcos.h"
#include "c/cimplementation.h"
#include "c/vekcfunctionentry.h"
#include "c/vekcsemaphoreentry.h"
#include "c/vekcsemaphoreentryqz.h"

#include <ivra/cosclass.h>
#include <ivra/objectarray.h>
#include <kadtools/md5checksummodendian.h>
#include <tv_services/hostfunctions.h>

#include <regex>
#include <string>
#include <vector>

namespace {

using namespace argkind_test;
using ZMK_CORE::CImplementation;
using ZMK_CORE::VekArgDWork;
using ZMK_CORE::VekCEntry;
using ZMK_CORE::VekCFunctionEntry;
using ZMK_CORE::VekCSemaphoreEntry;
using ZMK_CORE::VekCSemaphoreEntryQZ;
using ZMK_CORE::VekEntry;
using ZMK_CORE::VekTraceManager;
using Semaphore = Ref<VekCSemaphoreEntry>;

// Implementation type and priority are fixed, so two entries made here with the same arguments
// differ in nothing but their generated tags; the checksum test relies on that. The handle takes
// over the reference that new creates, so callers release nothing by hand.
Semaphore semaphore(VekCSemaphoreEntry::OperationType operation = VekCSemaphoreEntry::ZMK_SEM_INIT,
                    VekCSemaphoreEntry* allocator = nullptr) {
    return Semaphore::adopt(new VekCSemaphoreEntry(VekCEntry::FCN_IMPL_FUNCT, 100, operation,
                                                   nullptr, nullptr, allocator));
}

// Makes an argument from a type string such as "int32". The direction is set afterwards because
// the factory takes just a name and a type.
Ref<VekArg> typed(const char* name, const char* type, Argument::IOType io = kIn) {
    Ref<VekArg> made = Ref<VekArg>::adopt(ZMK_CORE::createVekArgFromTypeString(name, type));
    EXPECT_TRUE(made) << type;
    made->setIOType(io);
    return made;
}

// The factory is used here to turn the type string into a type object. The state argument gets a
// clone of that type, since the temporary argument is let go on return.
Ref<VekArg> dwork(const char* name, const char* type) {
    Ref<VekArg> made = Ref<VekArg>::adopt(ZMK_CORE::createVekArgFromTypeString(name, type));
    EXPECT_TRUE(made) << type;
    return arg<VekArgDWork>(name, kIn, made->getType()->clone());
}

// The cast is unchecked, so the entry must already hold a CImplementation.
CImplementation& implOf(VekEntry& entry) {
    return *static_cast<CImplementation*>(entry.getImplementation());
}

// name(u1[, sem]) returning int32 y1 for y1 = op(u1); with `usesState` the
// implementation also takes the state "sem".
void implement(VekCSemaphoreEntry& entry, const char* name, bool usesState) {
    // This adds the state to the implementation's parameters alone. Whether the entry owns that
    // state (addDWorkArg) or borrows it (setDWorkAllocatorEntry) is left to the caller, which lets
    // the validation cases combine the two freely.
    entry.addConceptualArg(typed("y1", "int32", kOut).get());
    entry.addConceptualArg(typed("u1", "int32").get());
    CImplementation& impl = implOf(entry);
    impl.setName(name);
    impl.setReturn(typed("y1", "int32", kOut).get());
    impl.addArgument(typed("u1", "int32").get());
    if (usesState) {
        impl.addArgument(dwork("sem", "void*").get());
    }
}

// An empty result means that isValid returned no diagnostic, so the valid cases below expect "".
std::string diagnosticName(VekEntry& entry) {
    tvsvDiagnosticPtr const failure = entry.isValid();
    return failure ? failure->identifier() : "";
}

// Counts matches that do not overlap: the search resumes behind the last match, so "aa" occurs
// once in "aaa". The part must not be empty, or the position would never advance.
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// Each digest starts from the same zero seed, so two results can be compared directly and differ
// only through what the entries add.
MD5CheckSumModEndian::Digest digestOf(const VekEntry& entry) {
    MD5CheckSumModEndian md5 = MD5CheckSumModEndian::withZeroSeed();
    entry.addCheckSum(md5, true);
    return md5.finish();
}

// Miss tracing is switched by a free function and not per entry, so it is turned off both before
// and after a test. A test that turned it on would otherwise change the next one.
class SemaphoreEntryTest : public ArgKindTest {
protected:
    void SetUp() override {
        ArgKindTest::SetUp();
        ondo_vek_getIVRA_ZMKPackage();
        ZMK_CORE::setMissTracing(false);
    }
    void TearDown() override {
        ZMK_CORE::setMissTracing(false);
        ArgKindTest::TearDown();
    }
};

TEST_F(SemaphoreEntryTest, ADefaultEntryInitialisesWithPriority100AndATag) {
    Semaphore const entry = Semaphore::adopt(new VekCSemaphoreEntry());
    EXPECT_STREQ(entry->getKey(), "ZMK_SEM_INIT");
    EXPECT_EQ(entry->getPriority(), 100);
    EXPECT_EQ(entry->getImplType(), VekCEntry::FCN_IMPL_FUNCT);
    EXPECT_EQ(entry->getDWorkAllocatorEntry(), nullptr);
    ASSERT_NE(entry->getEntryTag(), nullptr);
    // regex_match has to cover the whole tag, so "entry_123456" with its six digits would fail as
    // well as a tag with trailing text.
    EXPECT_TRUE(std::regex_match(entry->getEntryTag(), std::regex("entry_[0-9]{1,5}")));
    // Tags of two entries differ.
    Semaphore const other = semaphore();
    EXPECT_STRNE(entry->getEntryTag(), other->getEntryTag());

    // The operation and the key are one piece of information: setting the operation must rewrite
    // the key that lookups see.
    entry->setOperation(VekCSemaphoreEntry::ZMK_MUTEX_LOCK);
    EXPECT_STREQ(entry->getKey(), "ZMK_MUTEX_LOCK");
    EXPECT_EQ(entry->getOperation(), VekCSemaphoreEntry::ZMK_MUTEX_LOCK);
}

// An entry has two names. getEntryClassName gives its own class, while getClassName gives the
// function entry's name, under which semaphore entries are grouped with plain function calls.
TEST_F(SemaphoreEntryTest, NamesAndTheFunctionEntriesBucket) {
    Semaphore const entry = semaphore();
    EXPECT_STREQ(entry->getEntryClassName(), "VekCSemaphoreEntry");
    EXPECT_STREQ(entry->getClassName(), "VekCFunctionEntry");
    EXPECT_TRUE(entry->isCSemaphoreEntry());
    EXPECT_STREQ(VekCSemaphoreEntry::getKorlanPackageClassName(), "ZMK.VekCSemaphoreEntry");
    EXPECT_TRUE(entry->getCOSI()->isA("ZMK.VekCSemaphoreEntry"));
    EXPECT_STREQ(VekCSemaphoreEntry::getOperationEnum()->getName(), "ZmkSemaphoreEnum");
}

TEST_F(SemaphoreEntryTest, Validation) {
    // Each case receives a bare ZMK_SEM_POST entry to complete, and a finished initialising entry
    // that it may name as allocator.
    struct Case {
        const char* name;
        std::function<void(VekCSemaphoreEntry& entry, VekCSemaphoreEntry& init)> setUp;
        std::string expected;
    } const cases[] = {
        {"an initialising entry with its void* state",
         [](VekCSemaphoreEntry& e, VekCSemaphoreEntry&) {
             implement(e, "mySemInit", true);
             e.addDWorkArg(dwork("sem", "void*").get());
         },
         ""},
        {"a user of another entry's state",
         [](VekCSemaphoreEntry& e, VekCSemaphoreEntry& init) {
             // The entry declares no state of its own, yet its implementation takes "sem". The
             // allocator supplies it, which is what makes this case valid.
             implement(e, "mySemPost", true);
             e.setDWorkAllocatorEntry(&init);
         },
         ""},
        {"a key that names no operation",
         [](VekCSemaphoreEntry& e, VekCSemaphoreEntry&) {
             implement(e, "mySemInit", false);
             // Writing the key as text gets round setOperation, so the entry can hold a key that
             // none of the operations has.
             e.setKeyAndUpdateEntryInfo("sem_init");
         },
         "Ferrovane:vek:InvalidOperationKey"},
        {"an allocator and own state",
         [](VekCSemaphoreEntry& e, VekCSemaphoreEntry& init) {
             implement(e, "mySemPost", true);
             // Own state and an allocator are two answers to where the semaphore lives, so having
             // both is refused even though each would be valid alone.
             e.addDWorkArg(dwork("sem", "void*").get());
             e.setDWorkAllocatorEntry(&init);
         },
         "Ferrovane:vek:DWorkAllocatorEntryAndArgsSet"},
        {"state used but declared nowhere",
         [](VekCSemaphoreEntry& e, VekCSemaphoreEntry&) { implement(e, "mySemPost", true); },
         "Ferrovane:vek:DWorkAllocatorNotSet"},
        {"state that is no void pointer",
         [](VekCSemaphoreEntry& e, VekCSemaphoreEntry&) {
             // The implementation takes no state here, so the int32* type is what the diagnostic
             // is about and not a missing allocator.
             implement(e, "mySemInit", false);
             e.addDWorkArg(dwork("sem", "int32*").get());
         },
         "Ferrovane:vek:InvalidDWorkType"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both entries are built anew for each case, so arguments and links that one case adds do
        // not reach the next.
        Semaphore const init = semaphore();
        implement(*init, "mySemInit", true);
        init->addDWorkArg(dwork("sem", "void*").get());
        Semaphore const entry = semaphore(VekCSemaphoreEntry::ZMK_SEM_POST);
        c.setUp(*entry, *init);
        EXPECT_EQ(diagnosticName(*entry), c.expected);
    }
}

// The property takes host values and must check them itself: it refuses the entry's own object and
// an object of another class, each with its own identifier. A refusal leaves the allocator unset,
// as it was.
TEST_F(SemaphoreEntryTest, TheAllocatorPropertyRefusesTheEntryItselfAndOtherClasses) {
    Semaphore const entry = semaphore(VekCSemaphoreEntry::ZMK_SEM_WAIT);
    Semaphore const init = semaphore();
    auto const self = HostValue(ivra::omCreateIVRAScalar(entry->getCOSI()));
    EXPECT_EQ(raisedBy([&] { entry->setDWorkAllocatorEntryProp(self.get()); }).identifier,
              "Ferrovane:vek:SelfAsDWorkAllocatorEntry");
    auto const function = Ref<VekCFunctionEntry>::adopt(new VekCFunctionEntry());
    auto const other = HostValue(ivra::omCreateIVRAScalar(function->getCOSI()));
    EXPECT_EQ(raisedBy([&] { entry->setDWorkAllocatorEntryProp(other.get()); }).identifier,
              "Ferrovane:vek:InvalidParamInfoType");
    EXPECT_EQ(entry->getDWorkAllocatorEntry(), nullptr);

    auto const value = HostValue(ivra::omCreateIVRAScalar(init->getCOSI()));
    entry->setDWorkAllocatorEntryProp(value.get());
    EXPECT_EQ(entry->getDWorkAllocatorEntry(), init.get());
    auto const read = HostValue(entry->getDWorkAllocatorEntryProp());
    ASSERT_TRUE(read);
    // Reading the property gives back the very object of the allocator, not a copy of it.
    EXPECT_EQ(ivra::omGetArrayElement(read.get(), 0), init->getCOSI());

    // An empty matrix is how a script clears the link. The property then reads as null.
    auto const empty = HostValue(qvCreateDoubleMatrix(0, 0));
    entry->setDWorkAllocatorEntryProp(empty.get());
    EXPECT_EQ(entry->getDWorkAllocatorEntry(), nullptr);
    EXPECT_EQ(entry->getDWorkAllocatorEntryProp(), nullptr);
    // The C++ setter leaves an entry that names itself without allocator.
    entry->setDWorkAllocatorEntry(entry.get());
    // This is the difference between the two ways in: the property raises an error for the entry
    // itself, while the C++ setter raises none and leaves the allocator null.
    EXPECT_EQ(entry->getDWorkAllocatorEntry(), nullptr);
}

// The chain is c to b to a. Closing it at b would give a loop of two entries, and closing it at c
// a loop of three, so a check that looks just at the direct neighbour would miss both. Here the
// C++ setter raises the error too, unlike for an entry that names itself.
TEST_F(SemaphoreEntryTest, ALongerCycleIsRefusedWhenItIsSetAndLeavesTheChainAsItWas) {
    Semaphore const a = semaphore();
    Semaphore const b = semaphore(VekCSemaphoreEntry::ZMK_SEM_WAIT, a.get());
    Semaphore const c = semaphore(VekCSemaphoreEntry::ZMK_SEM_POST, b.get());
    for (VekCSemaphoreEntry* closing : {b.get(), c.get()}) {
        EXPECT_EQ(raisedBy([&] { a->setDWorkAllocatorEntry(closing); }).identifier,
                  "Ferrovane:vek:SelfAsDWorkAllocatorEntry");
        auto const value = HostValue(ivra::omCreateIVRAScalar(closing->getCOSI()));
        EXPECT_EQ(raisedBy([&] { a->setDWorkAllocatorEntryProp(value.get()); }).identifier,
                  "Ferrovane:vek:SelfAsDWorkAllocatorEntry");
    }
    // The refused calls must not have stored the link before raising, so a still ends the chain
    // and c still points to b.
    EXPECT_EQ(a->getDWorkAllocatorEntry(), nullptr);
    EXPECT_EQ(c->getDWorkAllocatorEntry(), b.get());
    // The walks down the chain end.
    a->addDWorkArg(dwork("sem", "void*").get());
    // State lookup, checksum and serialisation each walk from c through b to a. With a loop left
    // in place they would not return. The one argument found is a's, as b and c declare none.
    EXPECT_EQ(c->getDWorkArgs()->size(), 1U);
    digestOf(*c);
    EXPECT_NE(std::string(c->serialize()).find("hEnt.DWorkAllocatorEntry"), std::string::npos);
}

// Guards the order of release and take in the setter. The count goes from 1 to 2 on the first set
// and back to 1 on freeReference. Letting go of the old allocator before taking the new one would
// then bring it to 0 and destroy the object being set.
TEST_F(SemaphoreEntryTest, SettingTheHeldAllocatorAgainKeepsItAlive) {
    Semaphore const entry = semaphore(VekCSemaphoreEntry::ZMK_SEM_WAIT);
    VekCSemaphoreEntry* init = new VekCSemaphoreEntry();
    entry->setDWorkAllocatorEntry(init);
    init->freeReference(); // the entry holds the last reference now
    entry->setDWorkAllocatorEntry(init);
    ASSERT_EQ(entry->getDWorkAllocatorEntry(), init);
    EXPECT_STREQ(init->getKey(), "ZMK_SEM_INIT");
}

// The lookup must go past post, which names init but has no state of its own. Both arguments come
// back in the order in which init declared them.
TEST_F(SemaphoreEntryTest, AWaitEntryUsesTheStateOfTheFirstEntryOfItsChain) {
    Semaphore const init = semaphore();
    init->addDWorkArg(dwork("sem", "void*").get());
    init->addDWorkArg(dwork("count", "void*").get());
    Semaphore const post = semaphore(VekCSemaphoreEntry::ZMK_SEM_POST, init.get());
    Semaphore const wait = semaphore(VekCSemaphoreEntry::ZMK_SEM_WAIT, post.get());
    ASSERT_EQ(wait->getDWorkArgs()->size(), 2U);
    EXPECT_STREQ(wait->getDWorkArgs()->at(0)->getName(), "sem");
    EXPECT_STREQ(wait->getDWorkArgs()->at(1)->getName(), "count");
}

TEST_F(SemaphoreEntryTest, TheChecksumCoversTheAllocatorButNotTheTag) {
    Semaphore const init = semaphore();
    Semaphore const otherInit = semaphore();
    otherInit->addDWorkArg(dwork("sem", "void*").get());
    Semaphore const wait = semaphore(VekCSemaphoreEntry::ZMK_SEM_WAIT, init.get());
    Semaphore const otherWait = semaphore(VekCSemaphoreEntry::ZMK_SEM_WAIT, otherInit.get());
    // The two waiting entries agree in operation and settings, so the state that otherInit alone
    // declares accounts for the difference. It reaches the digest through the allocator link.
    EXPECT_NE(digestOf(*wait), digestOf(*otherWait));
    otherWait->setDWorkAllocatorEntry(init.get());
    otherWait->setEntryTag("renamed");
    // With the same allocator the digests agree although the tags do not. Tags are generated per
    // entry, so including them would make equal entries look different.
    EXPECT_EQ(digestOf(*wait), digestOf(*otherWait));
}

// An allocator has to be written and bound to its tag before another entry can refer to it.
// Serialising post therefore writes init first, then the line that names it, then post itself.
TEST_F(SemaphoreEntryTest, AnAllocatorIsWrittenOnceBeforeTheFirstEntryThatNamesIt) {
    Semaphore const init = semaphore();
    implement(*init, "mySemInit", true);
    init->addDWorkArg(dwork("sem", "void*").get());
    // A fixed tag lets the test look for exact text, as a generated one would differ between
    // entries.
    init->setEntryTag("entry_42");
    Semaphore const post = semaphore(VekCSemaphoreEntry::ZMK_SEM_POST, init.get());
    implement(*post, "mySemPost", true);

    std::string const text = post->serialize();
    EXPECT_TRUE(init->getIsSerialized());
    EXPECT_TRUE(post->getIsSerialized());
    std::size_t const initAt = text.find("'Key', 'ZMK_SEM_INIT'");
    std::size_t const named = text.find("entry_42 = hEnt;\n");
    std::size_t const postAt = text.find("'Key', 'ZMK_SEM_POST'");
    ASSERT_NE(initAt, std::string::npos);
    ASSERT_NE(postAt, std::string::npos);
    EXPECT_LT(initAt, named);
    // A missing naming line is caught here too: npos is the largest size_t value and cannot be
    // less than postAt.
    EXPECT_LT(named, postAt);
    // The table's text adds the allocator where it stands in the table.
    EXPECT_EQ(text.find("hLib.addEntry"), std::string::npos);
    EXPECT_EQ(occurrences(text, "'Key', 'ZMK_SEM_INIT'"), 1U);
    EXPECT_NE(text.find("hEnt.setVekCSemaphoreEntryParameters( ...\n"), std::string::npos);
    // The search starts at postAt, so the reference has to stand in post's own part of the text.
    EXPECT_NE(text.find("hEnt.DWorkAllocatorEntry = entry_42;\n", postAt), std::string::npos);
    // Only the initialising entry writes the state and its name.
    EXPECT_EQ(occurrences(text, "hEnt.addDWorkArg(arg);"), 1U);
    EXPECT_EQ(occurrences(text, "= hEnt;"), 1U);

    // Written already: the next text is the post entry's alone.
    std::string const again = post->serialize();
    EXPECT_EQ(again.find("ZMK_SEM_INIT"), std::string::npos);
    EXPECT_EQ(again.find("hLib.addEntry"), std::string::npos);
    // The second text must equal the tail of the first. If the key stood at 500 in the first text
    // and at 60 in the second, post's part would begin at 440, which is the difference taken here.
    EXPECT_EQ(again, text.substr(postAt - again.find("'Key', 'ZMK_SEM_POST'")));
}

// A copy shares the allocator and does not duplicate it, but it needs a tag of its own, made by
// adding "copy" to the old one.
TEST_F(SemaphoreEntryTest, ACopyTakesTheAllocatorAndExtendsTheTagWithinTheBound) {
    Semaphore const init = semaphore();
    Semaphore const wait = semaphore(VekCSemaphoreEntry::ZMK_SEM_WAIT, init.get());
    wait->setEntryTag("entry_7");
    Semaphore const copy = Semaphore::adopt(wait->getCopy());
    EXPECT_STREQ(copy->getEntryTag(), "entry_7copy");
    EXPECT_EQ(copy->getDWorkAllocatorEntry(), init.get());
    EXPECT_EQ(copy->getOperation(), VekCSemaphoreEntry::ZMK_SEM_WAIT);
    EXPECT_TRUE(copy->getCOSI()->isA("ZMK.VekCSemaphoreEntry"));
    Semaphore const copyOfCopy = Semaphore::adopt(copy->getCopy());
    EXPECT_STREQ(copyOfCopy->getEntryTag(), "entry_7copycopy");

    // At 1024 characters there is no room for the suffix. The longer tag is cut back to 1024,
    // which leaves exactly the original text.
    std::string const longest(1024, 't');
    wait->setEntryTag(longest.c_str());
    Semaphore const cut = Semaphore::adopt(wait->getCopy());
    ASSERT_NE(cut->getEntryTag(), nullptr);
    EXPECT_EQ(std::string(cut->getEntryTag()), longest);

    // An empty tag is stored as no tag. The copy has nothing to extend and gets a generated tag
    // instead.
    wait->setEntryTag("");
    EXPECT_EQ(wait->getEntryTag(), nullptr);
    Semaphore const untagged = Semaphore::adopt(wait->getCopy());
    ASSERT_NE(untagged->getEntryTag(), nullptr);
    EXPECT_TRUE(std::regex_match(untagged->getEntryTag(), std::regex("entry_[0-9]{1,5}")));
}

// --- Scripting variant -------------------------------------------------------------------------

std::vector<std::string> recorded(const VekEntry& table, const VekEntry& query) {
    std::vector<std::string> names;
    const VekTraceManager::CsoMissMapElement* record = table.traceManager()->findMissRecord(&query);
    if (record != nullptr) {
        for (const MoxMissInfo* reason : *record->missInfos) {
            names.push_back(MoxMissInfo::getMissIDName(reason->getID()));
        }
    }
    return names;
}

TEST_F(SemaphoreEntryTest, TheScriptingVariantAsksDoMatchAfterItsOwnMatch) {
    auto const entry = Ref<VekCSemaphoreEntryQZ>::adopt(new VekCSemaphoreEntryQZ());
    EXPECT_STREQ(entry->getEntryClassName(), "VekCSemaphoreEntryQZ");
    EXPECT_STREQ(entry->getClassName(), "VekCFunctionEntry");
    EXPECT_TRUE(entry->getCOSI()->isA("ZMK.VekCSemaphoreEntryQZ"));
    // Key and arguments agree with the query's, so the built-in match succeeds and the decision
    // passes to do_match.
    entry->addConceptualArg(typed("u1", "int32").get());
    Semaphore const query = semaphore();
    query->addConceptualArg(typed("u1", "int32").get());

    int calls = 0;
    // The counter shows whether the host function was reached at all. It returns one empty value,
    // which the entry takes as a refusal.
    tvsvScopedHostFunction const doMatch("do_match", [&calls](int, const std::vector<qvArray>&) {
        ++calls;
        return std::vector<qvArray>{qvArray()};
    });
    Options opts;
    // Tracing is requested in the options of this match because the fixture keeps the global
    // switch off. The reason is read back below.
    opts.trace = true;
    EXPECT_EQ(entry->match(query.get(), opts), nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(recorded(*entry, *query), std::vector<std::string>{"DoMatchFailed"});

    // Another key never reaches do_match.
    Semaphore const other = semaphore(VekCSemaphoreEntry::ZMK_SEM_POST);
    other->addConceptualArg(typed("u1", "int32").get());
    EXPECT_EQ(entry->match(other.get(), opts), nullptr);
    // The count is still 1: the key already fails in the entry's own match, so the script is not
    // called for it.
    EXPECT_EQ(calls, 1);

    // The class name enters the checksum; a copy keeps the class.
    auto const copy = Ref<VekEntry>::adopt(entry->getCopy());
    EXPECT_TRUE(copy->getCOSI()->isA("ZMK.VekCSemaphoreEntryQZ"));
    EXPECT_TRUE(copy->compare(entry.get()));
    // The plain entry has the same key and argument, so the class is what makes the comparison
    // fail.
    Semaphore const plain = semaphore();
    plain->addConceptualArg(typed("u1", "int32").get());
    EXPECT_FALSE(plain->compare(entry.get()));
}

} // namespace
