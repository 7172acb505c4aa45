/*
 * Exercises a VekCEntry by driving it through its public calls: giving out build information,
 * checksums and comparison, copying, script-side properties, string resolution and in-place
 * argument pairs. Many tests start from one prepared entry, change a single thing, and compare
 * plain vectors of text, with sets and string lists first brought to that common form. An entry
 * starts out excluded from the build and then gives out nothing, so tests that read build
 * information must clear that state first. Digests are compared through a helper that starts from
 * a fixed seed, which makes the results of separate entries comparable. Tests over the build lists
 * walk them by index, so they rely on the list enumerators running from zero without gaps.
 */
#include "c/vekcentry.h"

#include "base/stringresolver.h"
#include "bindings/vekcentrycos.h"
#include "c/cppimplementation.h"
#include "c/vekcentrytestsupport.h"

#include <ivra/cosclass.h>
#include <ivra/cosinterface.h>
#include <kadtools/md5checksummodendian.h>
#include <libqv/qvarray.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <list>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace centry_test;
using ZMK_CORE::CPPImplementation;
using ZMK_CORE::Implementation;
using ZMK_CORE::StringResolver;
using BuildList = VekCEntry::BuildList;
using Texts = std::vector<std::string>;

// Adds nothing to its base. The parameterized fixtures below derive from it, so they run with the
// same base behaviour as the plain tests.
class VekCEntryTest : public impl_test::NoLeakedPeers {};

// Both overloads end in a vector, so one kind of expected value serves lists and sets alike. This
// one keeps the order and the repeats of the list.
Texts texts(const StringVector& list) {
    return list.elements();
}

// A std::set iterates in sorted order, so expected values for set-based getters must be written
// alphabetically: "a.c" before "fcn.c", whichever was added first.
Texts texts(const std::set<std::string>& set) {
    return Texts(set.begin(), set.end());
}

// An entry whose implementation and lists all hold something.
Ptr<VekCEntry> filledEntry(const char* genCallback = nullptr) {
    // The entry is returned still excluded from the build. A caller that wants to read build
    // information has to call setExcludeFromBuild(false) itself.
    Ptr<VekCEntry> entry(new VekCEntry(VekCEntry::FCN_IMPL_FUNCT, 100, "fcn", genCallback));
    CImplementation& impl = cImpl(*entry);
    impl.setName("fcn");
    impl.setDeclarationFile("fcn.h");
    impl.setDefinitionFile("fcn.c");
    impl.setDeclarationPath("inc");
    impl.setDefinitionPath("src");
    entry->addAdditionalHeaderFile("a.h");
    // The empty name stays in the stored list but must not come out of getHeaders. The collectors
    // table expects only "a.h" and "fcn.h", while the checksum test expects the empty text to be
    // counted.
    entry->addAdditionalHeaderFile("");
    entry->addAdditionalSourceFile("a.c");
    entry->addAdditionalIncludePath("ainc");
    entry->addAdditionalSourcePath("asrc");
    entry->addAdditionalLinkObj("a.o");
    entry->addAdditionalLinkObjPath("aobj");
    entry->addAdditionalLinkFlag("-la");
    entry->addAdditionalCompileFlag("-DA");
    entry->addSearchPath("asearch");
    entry->addOtherFile("a.txt");
    return entry;
}

// Each build-information operation as the texts it gives out.
struct Collector {
    // Printed with a failed expectation, since the loops over the table would otherwise not show
    // which getter was at fault.
    const char* name;
    std::function<Texts(const VekCEntry&)> collect;
    // What collect gives for filledEntry() without a generator callback once it is included. For
    // path lists the implementation's own path comes first, then the additional ones: "src", then
    // "asrc".
    Texts whenIncluded;
};

// The getter is a template argument, not a function argument, so each instantiation is an ordinary
// function taking just an entry and fits Collector::collect without a lambda.
template <void (VekCEntry::*Get)(StringVector*) const> Texts listOf(const VekCEntry& entry) {
    StringVector out;
    (entry.*Get)(&out);
    return texts(out);
}

// The same for getters that fill a set; the texts come back sorted and without repeats.
template <void (VekCEntry::*Get)(std::set<std::string>*) const>
Texts setOf(const VekCEntry& entry) {
    std::set<std::string> out;
    (entry.*Get)(&out);
    return texts(out);
}

// getHeaders takes a second argument, so its type does not match the template parameter of setOf
// and it needs a wrapper of its own.
Texts headersOf(const VekCEntry& entry, bool inlineUtil) {
    std::set<std::string> out;
    entry.getHeaders(&out, inlineUtil);
    return texts(out);
}

// The rows match the values put in by filledEntry, so a change to one needs a change to the other.
// getFilesCopiedToBldDir is empty even for an included entry because that entry has no callback
// that copies files.
const std::vector<Collector>& collectors() {
    static const std::vector<Collector> table = {
        {"getHeaders", [](const VekCEntry& e) { return headersOf(e, false); }, {"a.h", "fcn.h"}},
        {"getSourceFiles", setOf<&VekCEntry::getSourceFiles>, {"a.c", "fcn.c"}},
        {"getUncopiedSourceFiles", setOf<&VekCEntry::getUncopiedSourceFiles>, {"a.c", "fcn.c"}},
        {"getSourcePaths", listOf<&VekCEntry::getSourcePaths>, {"src", "asrc"}},
        {"getUncopiedSourcePaths", listOf<&VekCEntry::getUncopiedSourcePaths>, {"src", "asrc"}},
        {"getIncludePaths", listOf<&VekCEntry::getIncludePaths>, {"inc", "ainc"}},
        {"getUncopiedIncludePaths", listOf<&VekCEntry::getUncopiedIncludePaths>, {"inc", "ainc"}},
        {"getFilesCopiedToBldDir", setOf<&VekCEntry::getFilesCopiedToBldDir>, {}},
        {"getCompileFlags", listOf<&VekCEntry::getCompileFlags>, {"-DA"}},
        {"getLinkFlags", listOf<&VekCEntry::getLinkFlags>, {"-la"}},
        {"getLinkObjs", listOf<&VekCEntry::getLinkObjs>, {"a.o"}},
        {"getLinkObjsPaths", listOf<&VekCEntry::getLinkObjsPaths>, {"aobj"}},
        {"getOtherFiles", listOf<&VekCEntry::getOtherFiles>, {"a.txt"}},
        {"getSearchPaths", listOf<&VekCEntry::getSearchPaths>, {"asearch"}},
    };
    return table;
}

TEST_F(VekCEntryTest, ANewEntryGivesNoBuildInformationUntilItIsUsed) {
    Ptr<VekCEntry> const entry = filledEntry();
    // Checked before the loop so that the empty results below are known to come from the
    // exclusion. The texts themselves are already stored, as the next loop shows.
    ASSERT_TRUE(entry->excludeFromBuild());
    for (const Collector& collector : collectors()) {
        EXPECT_TRUE(collector.collect(*entry).empty()) << collector.name;
    }
    entry->setExcludeFromBuild(false);
    for (const Collector& collector : collectors()) {
        EXPECT_EQ(collector.collect(*entry), collector.whenIncluded) << collector.name;
    }
    // An undone replacement excludes it again.
    entry->setExcludeFromBuild(true);
    for (const Collector& collector : collectors()) {
        EXPECT_TRUE(collector.collect(*entry).empty()) << collector.name;
    }
}

TEST_F(VekCEntryTest, ListsAppendAndKeepRepeatsWhileSetsKeepOneCopy) {
    Ptr<VekCEntry> const entry = filledEntry();
    entry->setExcludeFromBuild(false);
    // These two repeat the implementation's own definition path and file, so each value now
    // reaches the getter from two places.
    entry->addAdditionalSourcePath("src");
    entry->addAdditionalSourceFile("fcn.c");
    StringVector paths;
    // An element already in the container shows that the getter appends and does not clear what
    // the caller passed in.
    paths.addElement("before");
    entry->getSourcePaths(&paths);
    // "before" was there already, "src" is the implementation's path, and "asrc" and the second
    // "src" are the additional paths in the order they were added.
    EXPECT_EQ(texts(paths), (Texts{"before", "src", "asrc", "src"}));
    EXPECT_EQ(setOf<&VekCEntry::getSourceFiles>(*entry), (Texts{"a.c", "fcn.c"}));
    // Null containers are ignored.
    entry->getSourcePaths(nullptr);
    entry->getHeaders(nullptr, true);
}

TEST_F(VekCEntryTest, AnEntryWithoutImplementationGivesOnlyItsLists) {
    Ptr<VekCEntry> const entry = filledEntry();
    // Takes away the source of "fcn.h", "fcn.c", "inc" and "src", so only the additional entries
    // can remain in the results below.
    entry->setImplementation(nullptr);
    entry->setExcludeFromBuild(false);
    // Asking with inline utilities on does not suppress the headers here, because the entry has
    // neither a non-finite key nor a generator.
    EXPECT_EQ(headersOf(*entry, true), (Texts{"a.h"}));
    EXPECT_EQ(setOf<&VekCEntry::getSourceFiles>(*entry), (Texts{"a.c"}));
    EXPECT_EQ(listOf<&VekCEntry::getIncludePaths>(*entry), (Texts{"ainc"}));
    EXPECT_EQ(listOf<&VekCEntry::getUncopiedIncludePaths>(*entry), (Texts{"ainc"}));
    EXPECT_EQ(listOf<&VekCEntry::getSourcePaths>(*entry), (Texts{"asrc"}));
}

// One combination of the inputs that decide what getHeaders gives. The key, the declaration file
// and the generator callback may each be null.
struct HeaderCase {
    const char* key;
    const char* declarationFile;
    const char* genCallback;
    bool inlineUtil;
    // Has to be in sorted order, as it is compared with the contents of a set.
    Texts expected;
};

// Prints the fields, not the bytes (whose padding is never set).
void PrintTo(const HeaderCase& c, std::ostream* os) {
    *os << "{key " << ::testing::PrintToString(c.key) << ", declaration "
        << ::testing::PrintToString(c.declarationFile) << ", generator "
        << ::testing::PrintToString(c.genCallback) << ", inline utilities " << c.inlineUtil
        << ", headers " << ::testing::PrintToString(c.expected) << "}";
}

class VekCEntryHeaders : public VekCEntryTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(VekCEntryHeaders, FollowTheInlineUtilityRules) {
    const HeaderCase& c = GetParam();
    Ptr<VekCEntry> entry(new VekCEntry(VekCEntry::FCN_IMPL_FUNCT, 100, c.key, c.genCallback));
    cImpl(*entry).setDeclarationFile(c.declarationFile);
    entry->addAdditionalHeaderFile("extra.h");
    // No row expects an empty text, so each row also checks that an empty header name is left out.
    entry->addAdditionalHeaderFile("");
    entry->setExcludeFromBuild(false);
    EXPECT_EQ(headersOf(*entry, c.inlineUtil), c.expected);
}

// Suppression for the constants needs the key, the declaration file and the flag together, and the
// rows after the first three break one condition at a time. "rtNaNx" shows that the key must match
// in full, not just at its start. "lib.wsp.m" shows that ".wsp" counts in the middle of the
// callback name as well as at its end. Suppression also drops the additional header, not only the
// declaration file.
INSTANTIATE_TEST_SUITE_P(
    Cases, VekCEntryHeaders,
    ::testing::Values(
        // The non-finite constants come with inline utilities: nothing at all.
        HeaderCase{"rtNaN", "rt_nonfinite.h", nullptr, true, {}},
        HeaderCase{"rtInf", "rt_nonfinite.h", nullptr, true, {}},
        HeaderCase{"rtMinusInf", "rt_nonfinite.h", nullptr, true, {}},
        HeaderCase{"rtNaN", "rt_nonfinite.h", nullptr, false, {"extra.h", "rt_nonfinite.h"}},
        HeaderCase{"rtNaNx", "rt_nonfinite.h", nullptr, true, {"extra.h", "rt_nonfinite.h"}},
        HeaderCase{"rtNaN", "other.h", nullptr, true, {"extra.h", "other.h"}},
        HeaderCase{nullptr, "rt_nonfinite.h", nullptr, true, {"extra.h", "rt_nonfinite.h"}},
        // A generator that writes a .wsp file brings its own headers inline.
        HeaderCase{"fcn", "fcn.h", "make.wsp", true, {}},
        HeaderCase{"fcn", "fcn.h", "lib.wsp.m", true, {}},
        HeaderCase{"fcn", "fcn.h", "make.wsp", false, {"extra.h", "fcn.h"}},
        // Without a declaration file only the extra headers are added.
        HeaderCase{"fcn", nullptr, nullptr, true, {"extra.h"}},
        HeaderCase{"fcn", nullptr, nullptr, false, {"extra.h"}}));

TEST_F(VekCEntryTest, FilesCopiedToTheBuildFolderAreNotUncopied) {
    // With this callback the entry's own files and its additional sources and headers count as
    // copied, which moves them from the uncopied results to getFilesCopiedToBldDir.
    Ptr<VekCEntry> const entry = filledEntry("ZMK.copyFileToBuildDir");
    entry->setExcludeFromBuild(false);
    EXPECT_TRUE(setOf<&VekCEntry::getUncopiedSourceFiles>(*entry).empty());
    EXPECT_TRUE(listOf<&VekCEntry::getUncopiedSourcePaths>(*entry).empty());
    // Include paths differ from source paths here: the implementation's "inc" is dropped but the
    // additional "ainc" stays, whereas for sources both "src" and "asrc" are gone.
    EXPECT_EQ(listOf<&VekCEntry::getUncopiedIncludePaths>(*entry), (Texts{"ainc"}));
    EXPECT_EQ(setOf<&VekCEntry::getFilesCopiedToBldDir>(*entry),
              (Texts{"a.c", "a.h", "fcn.c", "fcn.h"}));
    // The full lists are still given.
    EXPECT_EQ(setOf<&VekCEntry::getSourceFiles>(*entry), (Texts{"a.c", "fcn.c"}));
    EXPECT_EQ(listOf<&VekCEntry::getIncludePaths>(*entry), (Texts{"inc", "ainc"}));
}

TEST_F(VekCEntryTest, OnlyTheExactCallbackCopiesFiles) {
    // One letter longer than the callback that copies, so a comparison by prefix would wrongly
    // treat these files as copied.
    Ptr<VekCEntry> const entry = filledEntry("ZMK.copyFileToBuildDirs");
    entry->setExcludeFromBuild(false);
    EXPECT_TRUE(setOf<&VekCEntry::getFilesCopiedToBldDir>(*entry).empty());
    EXPECT_EQ(setOf<&VekCEntry::getUncopiedSourceFiles>(*entry), (Texts{"a.c", "fcn.c"}));
}

TEST_F(VekCEntryTest, ConstructionGivesAnEmptyCImplementationThatOnlyTheEntryHolds) {
    Ptr<VekCEntry> const entry(new VekCEntry());
    Implementation* const impl = entry->getImplementation();
    ASSERT_NE(impl, nullptr);
    EXPECT_TRUE(impl->isC());
    EXPECT_FALSE(impl->isCPP());
    EXPECT_EQ(impl->getName(), nullptr);
    // A count of one means the entry is the sole holder. A higher count would keep the
    // implementation alive after the entry is gone.
    EXPECT_EQ(impl->getCOSI()->getReferenceCount(), 1);
    EXPECT_EQ(entry->getImplType(), VekCEntry::FCN_IMPL_FUNCT);
    EXPECT_EQ(entry->getPriority(), 100);
    EXPECT_TRUE(entry->isC());
    EXPECT_STREQ(entry->getClassName(), "VekCEntry");
    EXPECT_STREQ(entry->getCOSI()->getClass()->getName(), "ZMK.VekCEntry");
    EXPECT_EQ(entry->getCOSI()->getReferenceCount(), 1);
    // The cast is valid only while the enumerators of BuildList are exactly 0 to kNumBuildLists -
    // 1. A new list inside that range is picked up by this loop without further change.
    for (std::size_t i = 0; i < VekCEntry::kNumBuildLists; ++i) {
        StringVector* const list = entry->getBuildList(static_cast<BuildList>(i));
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->isEmpty());
    }
}

TEST_F(VekCEntryTest, AMacroAcceptsNoExpressionInputs) {
    Ptr<VekCEntry> const macro(new VekCEntry(VekCEntry::FCN_IMPL_MACRO));
    EXPECT_FALSE(macro->getAcceptExprInput());
    // The counterpart to the macro: another kind that is not a function keeps accepting
    // expressions, so the refusal belongs to macros alone.
    Ptr<VekCEntry> const constant(new VekCEntry(VekCEntry::FCN_IMPL_CONST));
    EXPECT_TRUE(constant->getAcceptExprInput());

    Ptr<VekCEntry> const entry(new VekCEntry());
    entry->setImplType(VekCEntry::FCN_IMPL_MACRO);
    EXPECT_FALSE(entry->getAcceptExprInput());
    entry->setImplType(VekCEntry::FCN_IMPL_FUNCT);
    EXPECT_FALSE(entry->getAcceptExprInput()) << "going back does not turn it on";
    entry->setImplType(VekCEntry::FCN_IMPL_MACRO);
    // An explicit setting overrides what the kind implied, and it lasts until the kind is next set
    // to a macro.
    entry->setAcceptExprInput(true);
    EXPECT_TRUE(entry->getAcceptExprInput()) << "stored whatever the kind";
    // The kind is already a macro, yet setting it again through the property still clears the flag
    // stored just before. The setter must therefore not return early when the kind is unchanged.
    entry->setImplTypeProp(VekCEntry::FCN_IMPL_MACRO);
    EXPECT_FALSE(entry->getAcceptExprInput());
    EXPECT_EQ(entry->getImplType(), VekCEntry::FCN_IMPL_MACRO);
}

TEST_F(VekCEntryTest, EnablingCPPReplacesTheImplementationOnce) {
    Ptr<VekCEntry> const entry = validEntry();
    // The namespace can be neither set nor read while the implementation is a C one; both calls
    // raise the same error.
    EXPECT_EQ(thrownBy([&] { entry->setNameSpaceMethod("ns"); }), (Described{"NotInCPPMode"}));
    EXPECT_EQ(thrownBy([&] { entry->getNameSpaceMethod(); }), (Described{"NotInCPPMode"}));

    entry->enableNpopulateCPP();
    Implementation* const cpp = entry->getImplementation();
    ASSERT_NE(cpp, nullptr);
    EXPECT_TRUE(cpp->isCPP());
    EXPECT_STREQ(cpp->getName(), "fcn");
    // The name and the arguments have to be carried over from the C implementation, or the entry
    // would lose its signature when it is switched.
    EXPECT_EQ(cpp->getArgs().size(), 2u);
    EXPECT_EQ(cpp->getCOSI()->getReferenceCount(), 1);
    // The second call has to leave the C++ implementation in place. Callers may hold the raw
    // pointer, as this test does with cpp below, and a replacement would leave it dangling.
    entry->enableNpopulateCPP();
    EXPECT_EQ(entry->getImplementation(), cpp);

    EXPECT_EQ(entry->getNameSpaceMethod(), nullptr);
    entry->setNameSpaceMethod("ns");
    EXPECT_STREQ(entry->getNameSpaceMethod(), "ns");
    // The namespace set through the entry lands in the implementation, whose emitted name joins
    // the two: "ns" and "fcn" give "ns::fcn".
    EXPECT_STREQ(cpp->getEmitName(), "ns::fcn");
}

TEST_F(VekCEntryTest, WithoutImplementationThereIsNoNamespaceAndNothingToEnable) {
    Ptr<VekCEntry> const entry(new VekCEntry());
    entry->setImplementation(nullptr);
    // With nothing to convert, the call leaves the entry without an implementation and does not
    // make an empty C++ one. The entry is then still not in C++ mode, so the namespace call below
    // raises.
    entry->enableNpopulateCPP();
    EXPECT_EQ(entry->getImplementation(), nullptr);
    EXPECT_EQ(thrownBy([&] { entry->setNameSpaceMethod("ns"); }), (Described{"NotInCPPMode"}));
}

// The digest of an entry as compare sees it.
std::string digestOf(const VekCEntry& entry, bool flag = true) {
    // The fixed seed matters: digests of two entries can be compared only if both start from the
    // same state.
    MD5CheckSumModEndian md5 = MD5CheckSumModEndian::withZeroSeed();
    entry.addCheckSum(md5, flag);
    return MD5CheckSumModEndian::toHex(md5.finish());
}

// The empty implementation is made when first asked for: an entry that asks
// late (first through a copy, the digest or a script) shows what one that
// asked at once shows.
TEST_F(VekCEntryTest, AnImplementationMadeLateShowsWhatAnEarlyOneWould) {
    Ptr<VekCEntry> const early(new VekCEntry());
    ASSERT_NE(early->getImplementation(), nullptr);
    const std::string earlyDigest = digestOf(*early);
    const struct Case {
        const char* what;
        // Must be the first thing to ask the entry for its implementation. Anything that touches
        // it earlier would make the implementation at that point, and the case would no longer
        // test its own route.
        std::function<void(VekCEntry&)> firstAsk;
    } cases[] = {
        {"through a copy",
         [](VekCEntry& entry) {
             Ptr<VekCEntry> const copy(entry.getCopy());
             ASSERT_NE(copy->getImplementation(), nullptr);
             EXPECT_TRUE(copy->getImplementation()->isC());
         }},
        {"through the digest", [&](VekCEntry& entry) { EXPECT_EQ(digestOf(entry), earlyDigest); }},
        {"through a script",
         [](VekCEntry& entry) {
             qvArray* value = entry.getImplementationProp();
             ASSERT_NE(value, nullptr);
             EXPECT_TRUE(value->isA(Implementation::getKorlanPackageClassName()));
             qvDestroyArray(value);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made afresh for each case, because the implementation is made only once per entry.
        Ptr<VekCEntry> const late(new VekCEntry());
        c.firstAsk(*late);
        Implementation* const impl = late->getImplementation();
        ASSERT_NE(impl, nullptr);
        // Late creation must not hand out one shared empty implementation, since a change made
        // through one entry would then show in the other.
        EXPECT_NE(impl, early->getImplementation());
        EXPECT_EQ(impl->getCOSI()->getReferenceCount(), 1);
        EXPECT_EQ(digestOf(*late), earlyDigest);
        EXPECT_EQ(late->getImplementationSpec(), early->getImplementationSpec());
    }
}

TEST_F(VekCEntryTest, TheChecksumAddsClassKindAndDefiningListsBeforeTheBase) {
    Ptr<VekCEntry> const entry = filledEntry();
    entry->addAdditionalHeaderFile("b.h");
    entry->setImplType(VekCEntry::FCN_IMPL_CONST);

    // Builds the digest by hand in the order that the entry is expected to use. The order matters,
    // as the same texts added in another order give another digest.
    MD5CheckSumModEndian expected = MD5CheckSumModEndian::withZeroSeed();
    // The length 9 covers the characters of "VekCEntry" without the terminating null.
    expected.addn("VekCEntry", 9);
    // The kind goes in as a number; FCN_IMPL_CONST, set above, is 2.
    expected.addInt32(2);
    // Headers come first, then sources, other files, link objects, link flags and compile flags.
    // The empty header between "a.h" and "b.h" is passed with length 0. The path texts of
    // filledEntry, such as "ainc" and "asearch", are absent because those lists do not count.
    for (const char* text : {"a.h", "", "b.h", "a.c", "a.txt", "a.o", "-la", "-DA"}) {
        expected.addn(text, std::strlen(text));
    }
    // The qualified name calls the base version directly. An unqualified call would run the
    // override and add the class name, kind and lists a second time.
    entry->VekEntry::addCheckSum(expected, false);
    EXPECT_EQ(digestOf(*entry), MD5CheckSumModEndian::toHex(expected.finish()));
    // The flag does not reach the base part.
    EXPECT_EQ(digestOf(*entry, false), digestOf(*entry, true));
}

struct ListCheckSumCase {
    BuildList list;
    // Whether a change to the list makes two otherwise equal entries compare as different.
    bool defining;
};

class VekCEntryListCheckSum : public VekCEntryTest,
                              public ::testing::WithParamInterface<ListCheckSumCase> {};

TEST_P(VekCEntryListCheckSum, OnlyDefiningListsChangeTheDigest) {
    Ptr<VekCEntry> const entry = validEntry();
    Ptr<VekCEntry> const other = validEntry();
    EXPECT_TRUE(entry->compare(other.get()));
    // getBuildList gives the live list of the entry, so adding to it changes the entry itself
    // without going through an appender.
    other->getBuildList(GetParam().list)->addElement("x");
    // For OtherFiles, defining is true and compare must give false; for SearchPaths, defining is
    // false and the entries must still compare equal.
    EXPECT_EQ(entry->compare(other.get()), !GetParam().defining)
        << VekCEntry::getBuildListName(GetParam().list);
}

// The lists that name files, objects or flags count, and the four that only name places to look do
// not. A new build list needs a row here, because the suite does not walk the enumeration.
INSTANTIATE_TEST_SUITE_P(
    Lists, VekCEntryListCheckSum,
    ::testing::Values(ListCheckSumCase{BuildList::AdditionalHeaderFiles, true},
                      ListCheckSumCase{BuildList::AdditionalSourceFiles, true},
                      ListCheckSumCase{BuildList::OtherFiles, true},
                      ListCheckSumCase{BuildList::AdditionalLinkObjs, true},
                      ListCheckSumCase{BuildList::AdditionalLinkFlags, true},
                      ListCheckSumCase{BuildList::AdditionalCompileFlags, true},
                      ListCheckSumCase{BuildList::AdditionalIncludePaths, false},
                      ListCheckSumCase{BuildList::AdditionalSourcePaths, false},
                      ListCheckSumCase{BuildList::SearchPaths, false},
                      ListCheckSumCase{BuildList::AdditionalLinkObjsPaths, false}));

TEST_F(VekCEntryTest, TheKindIsPartOfTheDigest) {
    Ptr<VekCEntry> const entry = validEntry();
    Ptr<VekCEntry> const other = validEntry();
    other->setImplType(VekCEntry::FCN_IMPL_CONST);
    EXPECT_FALSE(entry->compare(other.get()));
}

TEST_F(VekCEntryTest, ACopyHasItsOwnListsAndPeerAndComparesEqual) {
    Ptr<VekCEntry> const entry = filledEntry();
    entry->setImplType(VekCEntry::FCN_IMPL_CONST);
    Ptr<VekCEntry> const copy(entry->getCopy());
    EXPECT_TRUE(copy->compare(entry.get()));
    EXPECT_EQ(copy->getImplType(), VekCEntry::FCN_IMPL_CONST);
    EXPECT_STREQ(copy->getCOSI()->getClass()->getName(), "ZMK.VekCEntry");
    EXPECT_NE(copy->getCOSI(), entry->getCOSI());
    for (std::size_t i = 0; i < VekCEntry::kNumBuildLists; ++i) {
        auto const list = static_cast<BuildList>(i);
        // Different pointers with equal contents: a shared list would pass the second check but
        // let a change to the copy reach the original.
        EXPECT_NE(copy->getBuildList(list), entry->getBuildList(list));
        EXPECT_EQ(*copy->getBuildList(list), *entry->getBuildList(list));
    }
    // A link flag is used because that list counts in the digest, so one change shows both that
    // the original is untouched and that the two no longer compare equal.
    copy->addAdditionalLinkFlag("-lb");
    EXPECT_EQ(texts(*entry->getAdditionalLinkFlags()), (Texts{"-la"}));
    EXPECT_FALSE(copy->compare(entry.get()));
}

// Lists are made when first asked for: a copy taken before either side asked
// still answers empty lists of its own.
TEST_F(VekCEntryTest, ACopyOfUntouchedListsOwnsItsLists) {
    Ptr<VekCEntry> const entry(new VekCEntry());
    Ptr<VekCEntry> const copy(entry->getCopy());
    // Both sides get their list only now, after the copy was taken. If the copy had kept a link to
    // the original, one of the two flags would show up on the wrong side.
    entry->addAdditionalLinkFlag("-la");
    copy->addAdditionalLinkFlag("-lb");
    EXPECT_EQ(texts(*entry->getAdditionalLinkFlags()), (Texts{"-la"}));
    EXPECT_EQ(texts(*copy->getAdditionalLinkFlags()), (Texts{"-lb"}));
    Ptr<VekCEntry> const later(entry->getCopy());
    EXPECT_EQ(texts(*later->getAdditionalLinkFlags()), (Texts{"-la"}));
    for (std::size_t i = 0; i < VekCEntry::kNumBuildLists; ++i) {
        auto const list = static_cast<BuildList>(i);
        EXPECT_NE(later->getBuildList(list), entry->getBuildList(list));
        EXPECT_EQ(*later->getBuildList(list), *entry->getBuildList(list));
    }
}

TEST_F(VekCEntryTest, AnAssignedEntryOwnsItsLists) {
    Ptr<VekCEntry> const source = filledEntry();
    source->setImplType(VekCEntry::FCN_IMPL_MACRO);
    Ptr<VekCEntry> target(new VekCEntry());
    // Shows that assignment replaces the old contents and does not merge them: "old.txt" must be
    // gone afterwards.
    target->addOtherFile("old.txt");
    *target = *source;
    EXPECT_EQ(target->getImplType(), VekCEntry::FCN_IMPL_MACRO);
    EXPECT_EQ(texts(*target->getOtherFiles()), (Texts{"a.txt"}));
    EXPECT_NE(target->getOtherFiles(), source->getOtherFiles());
    target->addOtherFile("b.txt");
    EXPECT_EQ(texts(*source->getOtherFiles()), (Texts{"a.txt"}));
    *target = *target;
    // Self-assignment has to leave both texts in place. An assignment that emptied its target
    // before reading the source would lose them here.
    EXPECT_EQ(texts(*target->getOtherFiles()), (Texts{"a.txt", "b.txt"}));
    // Both can go, in either order.
    target.reset();
}

struct ListAppender {
    // Pointers to members let one loop run the same steps for each pair of appender and getter.
    void (VekCEntry::*append)(const char*);
    StringVector* (VekCEntry::*get)() const;
    const char* name;
};

TEST_F(VekCEntryTest, EachAppenderFillsItsOwnList) {
    const ListAppender appenders[] = {
        {&VekCEntry::addAdditionalHeaderFile, &VekCEntry::getAdditionalHeaderFiles,
         "AdditionalHeaderFiles"},
        {&VekCEntry::addAdditionalSourceFile, &VekCEntry::getAdditionalSourceFiles,
         "AdditionalSourceFiles"},
        {&VekCEntry::addAdditionalIncludePath, &VekCEntry::getAdditionalIncludePaths,
         "AdditionalIncludePaths"},
        {&VekCEntry::addAdditionalSourcePath, &VekCEntry::getAdditionalSourcePaths,
         "AdditionalSourcePaths"},
        {&VekCEntry::addAdditionalLinkObj, &VekCEntry::getAdditionalLinkObjs, "AdditionalLinkObjs"},
        {&VekCEntry::addAdditionalLinkObjPath, &VekCEntry::getAdditionalLinkObjsPaths,
         "AdditionalLinkObjsPaths"},
        {&VekCEntry::addAdditionalLinkFlag, &VekCEntry::getAdditionalLinkFlags,
         "AdditionalLinkFlags"},
        {&VekCEntry::addAdditionalCompileFlag, &VekCEntry::getAdditionalCompileFlags,
         "AdditionalCompileFlags"},
        {&VekCEntry::addSearchPath, &VekCEntry::getSearchPaths, "SearchPaths"},
        {&VekCEntry::addOtherFile, &VekCEntry::getOtherFiles, "OtherFiles"},
    };
    for (const ListAppender& appender : appenders) {
        // A fresh entry per appender, so that a filled list can only have come from the appender
        // under test.
        Ptr<VekCEntry> const entry(new VekCEntry());
        (entry.get()->*appender.append)("t");
        (entry.get()->*appender.append)("t");
        // Counts the lists that are not empty. Exactly one may be, and its name and address must
        // agree with the table, which catches an appender wired to the wrong list or to two lists.
        std::size_t filled = 0;
        for (std::size_t i = 0; i < VekCEntry::kNumBuildLists; ++i) {
            auto const list = static_cast<BuildList>(i);
            if (!entry->getBuildList(list)->isEmpty()) {
                ++filled;
                EXPECT_STREQ(VekCEntry::getBuildListName(list), appender.name);
                EXPECT_EQ(entry->getBuildList(list), (entry.get()->*appender.get)());
            }
        }
        EXPECT_EQ(filled, 1u) << appender.name;
        EXPECT_EQ(texts(*(entry.get()->*appender.get)()), (Texts{"t", "t"}));
    }
}

TEST_F(VekCEntryTest, AListPropertyTakesAListOfTextsAndKeepsItsListOnFailure) {
    Ptr<VekCEntry> const entry(new VekCEntry());
    entry->addAdditionalHeaderFile("old.h");

    // A null value is ignored and leaves the list as it was, unlike the empty array at the end of
    // this test, which clears it.
    entry->setAdditionalHeaderFilesProp(nullptr);
    EXPECT_EQ(texts(*entry->getAdditionalHeaderFiles()), (Texts{"old.h"}));

    qvArray cell = qvArray::cellRow({qvArray::string("a.h"), qvArray::string("b.h")});
    entry->setAdditionalHeaderFilesProp(&cell);
    EXPECT_EQ(texts(*entry->getAdditionalHeaderFiles()), (Texts{"a.h", "b.h"}));

    // The property getter hands over a new array, and own takes charge of releasing it.
    OwnedArray const read = own(entry->getAdditionalHeaderFilesProp());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(StringVector::fromKorlan(*read).elements(), (Texts{"a.h", "b.h"}));

    qvArray number = qvArray::doubleScalar(3);
    Described const raised = thrownBy([&] { entry->setAdditionalHeaderFilesProp(&number); });
    // Has to be an ASSERT: calling front on an empty vector is undefined, so the test must stop
    // here if nothing was raised.
    ASSERT_FALSE(raised.empty());
    EXPECT_EQ(raised.front(), "InvalidPropertyValue");
    // The rejected value must leave the previous list whole, so the new one has to be converted in
    // full before the old one is given up.
    EXPECT_EQ(texts(*entry->getAdditionalHeaderFiles()), (Texts{"a.h", "b.h"}));

    qvArray empty;
    entry->setAdditionalHeaderFilesProp(&empty);
    EXPECT_TRUE(entry->getAdditionalHeaderFiles()->isEmpty());
}

TEST_F(VekCEntryTest, StringResolutionLooksAtEveryList) {
    StringResolver resolver;
    // The map is a flat row of pairs, a symbol followed by its replacement, so "$R/inc" becomes
    // "root/inc".
    qvArray map = qvArray::cellRow({qvArray::string("$R"), qvArray::string("root")});
    resolver.setSymbolMap(&map);
    for (std::size_t i = 0; i < VekCEntry::kNumBuildLists; ++i) {
        auto const list = static_cast<BuildList>(i);
        Ptr<VekCEntry> const entry(new VekCEntry());
        entry->getBuildList(list)->addElement("plain");
        entry->determineStringResolution(resolver);
        EXPECT_FALSE(entry->needsStringResolution()) << VekCEntry::getBuildListName(list);

        // The symbol sits between two plain texts, which shows that the search does not stop at
        // the first element and that resolving keeps the order and the neighbours.
        entry->getBuildList(list)->addElement("$R/inc");
        entry->getBuildList(list)->addElement("last");
        // needsStringResolution takes no resolver, so it reports what was determined before. After
        // the list changes, the determination has to run again.
        entry->determineStringResolution(resolver);
        EXPECT_TRUE(entry->needsStringResolution()) << VekCEntry::getBuildListName(list);

        entry->resolveStrings(resolver);
        EXPECT_EQ(texts(*entry->getBuildList(list)), (Texts{"plain", "root/inc", "last"}));
    }
}

TEST_F(VekCEntryTest, TheImplementationsSymbolsAreFoundFirst) {
    StringResolver resolver;
    qvArray map = qvArray::cellRow({qvArray::string("$R"), qvArray::string("root")});
    resolver.setSymbolMap(&map);
    Ptr<VekCEntry> const entry(new VekCEntry());
    // The only symbol is in the implementation and the build lists are empty, so a search limited
    // to the lists would report that nothing needs resolving.
    cImpl(*entry).setDeclarationPath("$R/inc");
    entry->determineStringResolution(resolver);
    EXPECT_TRUE(entry->needsStringResolution());
    entry->resolveStrings(resolver);
    EXPECT_STREQ(entry->getImplementation()->getDeclarationPath(), "root/inc");
}

TEST_F(VekCEntryTest, InPlacePairsMapAnInputToTheOutputItOverwrites) {
    // The first entry returns y1 and marks no argument for in-place use, so there is no pair to
    // report.
    Ptr<VekCEntry> const entry(new VekCEntry(VekCEntry::FCN_IMPL_FUNCT, 100, "fcn"));
    addConceptual(*entry, {"y1:int16:out", "u1", "u2"});
    cImpl(*entry).setName("fcn");
    setReturn(*entry, "y1:void:out");
    std::map<int, int> pairs;
    EXPECT_FALSE(entry->getInPlaceImplInfo(&pairs));

    Ptr<VekCEntry> const inPlace(new VekCEntry(VekCEntry::FCN_IMPL_FUNCT, 100, "fcn"));
    // By position these are y1 at 0, u1 at 1 and u2 at 2. With one output in front, u2 becomes
    // input 2 - 1 = 1, and y1 is output 0.
    addConceptual(*inPlace, {"y1:int16:out", "u1", "u2"});
    Ptr<VekArg> const shared = arg("u2");
    shared->setArgForInPlaceUse("y1");
    cImpl(*inPlace).addArgument(arg("u1").get());
    cImpl(*inPlace).addArgument(shared.get());
    // The map is optional: with null the call only answers whether there are pairs.
    EXPECT_TRUE(inPlace->getInPlaceImplInfo(nullptr));
    EXPECT_TRUE(inPlace->getInPlaceImplInfo(&pairs));
    // u2 is input 2 of the arguments, which start after the one output.
    EXPECT_EQ(pairs, (std::map<int, int>{{1, 0}}));
}

// An implementation that supplies its own index lists: implementation
// argument k is fed by conceptual argument feeds[k], whatever the names.
class ListedImplementation : public CImplementation {
public:
    explicit ListedImplementation(const std::vector<int>& feeds) {
        for (int feed : feeds) {
            // The braces make a list holding the single value feed, not a list of feed zeros.
            m_lists.push_back({feed});
        }
    }
    // Returns references to members, so they stay valid while the object lives and its lists are
    // not changed. An index past the end gives the empty m_none, which means that no conceptual
    // argument feeds that position.
    const std::list<int>& getConceptualArgIndexList(std::size_t k) const override {
        return k < m_lists.size() ? m_lists[k] : m_none;
    }

private:
    std::vector<std::list<int>> m_lists;
    std::list<int> m_none;
};

TEST_F(VekCEntryTest, InPlacePairsFollowTheIndexListsOfEachImplementationClass) {
    struct Case {
        const char* label;
        std::function<CImplementation*()> make;
        const char* sharedName;
        std::map<int, int> pairs;
    };
    // The third and fourth cases share the name "x", which matches no conceptual argument.
    // Matching by name finds nothing, while the feeds {2} link implementation argument 0 to
    // conceptual argument 2, which is u2, and so give input 1 and output 0.
    const std::vector<Case> cases = {
        {"C, by name", [] { return new CImplementation(); }, "u2", {{1, 0}}},
        {"C++, by name", [] { return new CPPImplementation(); }, "u2", {{1, 0}}},
        {"C, no such name", [] { return new CImplementation(); }, "x", {}},
        // Its own list names u2 although no conceptual argument is called x.
        {"own lists", [] { return new ListedImplementation({2}); }, "x", {{1, 0}}},
    };
    for (const Case& c : cases) {
        Ptr<VekCEntry> const entry(new VekCEntry(VekCEntry::FCN_IMPL_FUNCT, 100, "fcn"));
        addConceptual(*entry, {"y1:int16:out", "u1", "u2"});
        // The Ptr takes charge of the raw object from make and holds it for this iteration
        // alongside the entry.
        Ptr<CImplementation> const impl(c.make());
        Ptr<VekArg> const shared = arg(c.sharedName);
        shared->setArgForInPlaceUse("y1");
        impl->addArgument(shared.get());
        entry->setImplementation(impl.get());
        std::map<int, int> pairs;
        // The answer must be the same with and without a map, so a caller can ask first and
        // collect the pairs later.
        EXPECT_EQ(entry->getInPlaceImplInfo(nullptr), !c.pairs.empty()) << c.label;
        EXPECT_EQ(entry->getInPlaceImplInfo(&pairs), !c.pairs.empty()) << c.label;
        EXPECT_EQ(pairs, c.pairs) << c.label;
    }
}

TEST_F(VekCEntryTest, AnEntryWithoutImplementationArgumentsHasNoInPlacePairs) {
    // A new entry has an implementation without arguments, while the second check has no
    // implementation at all; both must answer false.
    Ptr<VekCEntry> const entry(new VekCEntry());
    EXPECT_FALSE(entry->getInPlaceImplInfo(nullptr));
    entry->setImplementation(nullptr);
    EXPECT_FALSE(entry->getInPlaceImplInfo(nullptr));
}

} // namespace
