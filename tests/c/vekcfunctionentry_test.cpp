/*
 * Builds function entries in memory and checks how a table entry answers a call-site query, and
 * how entries are validated, copied, checksummed and written out as text. The table side comes
 * from openEntryOf, whose arguments leave slope and bias open, and the query side from callOf, so
 * a match is decided by the sameness flags, the key and the algorithm properties. matchBothWays
 * runs such a pair untraced and then traced, and recorded reads the miss reasons back from the
 * entry's trace manager. Both fixtures switch the process-wide miss tracing off before and after a
 * test, because that state would otherwise carry over. The in-place tests have a fixture of their
 * own, as they need a real call expression inside a function body.
 */
#include "base/argkindtestsupport.h"
#include "platform/ondo/irfixture.h"

#include "base/blockproperty.h"
#include "base/moxmissalgoinfo.h"
#include "base/vekargchar.h"
#include "base/vekargmatrix.h"
#include "base/vekargnumeric.h"
#include "base/vekargnumericconstant.h"
#include "base/vekargpointer.h"
#include "base/vekmisstracing.h"
#include "base/vektracemanager.h"
#include "bindings/blockpropertycos.h"
#include "c/cimplementation.h"
#include "c/vekcfunctionentry.h"

#include <ivra/objectarray.h>
#include <ondo/moxtags.h>

#include <string>
#include <vector>

namespace {

using namespace argkind_test;
using ZMK_CORE::BlockProperty;
using ZMK_CORE::CImplementation;
using ZMK_CORE::VekArgChar;
using ZMK_CORE::VekArgMatrix;
using ZMK_CORE::VekArgNumeric;
using ZMK_CORE::VekArgNumericConstant;
using ZMK_CORE::VekArgPointer;
using ZMK_CORE::VekCEntry;
using ZMK_CORE::VekCFunctionEntry;
using ZMK_CORE::VekEntry;
using ZMK_CORE::VekTraceManager;
using NumericType = EmbeddedTypeSystem::NumericType;

using Entry = Ref<VekCFunctionEntry>;

// A key that names no intrinsic, so that keys are compared and no entry
// information takes part.
constexpr const char* kKey = "fxpFcn";

// adopt takes over the reference that the new object starts with, so the returned Ref is the
// owner. The 100 is the priority, which comes back as 'Priority', 100 in the script text tests.
Entry functionEntry(const char* key = kKey, bool slopes = false, bool bias = false) {
    return Entry::adopt(
        new VekCFunctionEntry(VekCEntry::FCN_IMPL_FUNCT, 100, key, nullptr, nullptr, slopes, bias));
}

// The entry receives a raw pointer; the by-value Ref keeps the argument alive for the length of
// the call.
void add(VekEntry& entry, Ref<VekArg> argument) {
    entry.addConceptualArg(argument.get());
}

// A signed 16-bit fixed-point type of the scaling slopeAdjustment * 2^exponent
// + bias.
NumericType* scaled(double slopeAdjustment, int exponent, double bias = 0.0) {
    // Different pairs can give one slope: scaled(0.5, -3) is 0.5 * 0.125 = 0.0625 and scaled(1,
    // -4) is 0.0625 too. The sameness tests rely on this to tell a comparison of slopes from a
    // comparison of the stored pairs.
    return new NumericType(NumericType::DTMODE_FIXPT_SLOPE_BIAS, 1, 16, slopeAdjustment, exponent,
                           bias);
}

// A call-site argument: checks everything.
Ref<VekArg> actual(const char* name, Argument::IOType io, NumericType* type) {
    // The two true values stand for checkSlope and checkBias, in the same places where open()
    // passes its parameters.
    return arg<VekArgNumeric>(name, io, true, true, kSized, type);
}

// A table entry's argument that leaves slope and bias to the entry.
Ref<VekArg> open(const char* name, Argument::IOType io, bool checkSlope = false,
                 bool checkBias = false) {
    // The type carries the slope 2^-15, but with both checks off it does not tie the call to that
    // value: a call argument of slope 2^-4 still fits. What remains to be tested is whether the
    // call's own arguments agree with one another.
    return arg<VekArgNumeric>(name, io, checkSlope, checkBias, kSized, scaled(1.0, -15));
}

// The cases write this as a brace list, so the order of the fields is part of their meaning: {0.5,
// -3, 0} is the slope 0.5 * 2^-3 with bias 0.
struct Scaling {
    double slopeAdjustment;
    int exponent;
    double bias;
};

// The query of a call y1 = key(u1, u2, ...) with one scaling per argument.
Entry callOf(const std::vector<Scaling>& scalings, const char* key = kKey) {
    // The query keeps both sameness flags at false; in the match tests it is the table entry's
    // flags that ask for equal slopes or biases.
    Entry query = functionEntry(key);
    for (std::size_t i = 0; i < scalings.size(); ++i) {
        // Index 0 is the output and the rest are inputs numbered from 1, so three scalings give
        // y1, u1 and u2.
        std::string const name = i == 0 ? "y1" : "u" + std::to_string(i);
        add(*query,
            actual(name.c_str(), i == 0 ? kOut : kIn,
                   scaled(scalings[i].slopeAdjustment, scalings[i].exponent, scalings[i].bias)));
    }
    return query;
}

// The table entry y1 = key(u1, u2, ...) whose arguments leave slope and bias
// open.
Entry openEntryOf(std::size_t numArgs, bool slopes, bool bias) {
    // Names and directions follow the same pattern as in callOf. With an equal number of arguments
    // and the default key, the pair then differs in scaling and properties alone; change the two
    // functions together.
    Entry entry = functionEntry(kKey, slopes, bias);
    for (std::size_t i = 0; i < numArgs; ++i) {
        std::string const name = i == 0 ? "y1" : "u" + std::to_string(i);
        add(*entry, open(name.c_str(), i == 0 ? kOut : kIn));
    }
    return entry;
}

// This sets the switch of a single match call. The process-wide switch of setMissTracing is
// separate and stays as the fixture left it.
Options tracingOptions() {
    Options opts;
    opts.trace = true;
    return opts;
}

// "<reason>" or "<reason>: <text>" of each record that the table entry keeps
// for the query.
std::vector<std::string> recorded(const VekEntry& table, const VekEntry& query) {
    // The record is looked up by the query object, so pass the very query that was matched, not an
    // equal one. An empty result can mean that there is no record or that the record holds no
    // reason.
    std::vector<std::string> names;
    const VekTraceManager::CsoMissMapElement* record = table.traceManager()->findMissRecord(&query);
    if (record == nullptr) {
        return names;
    }
    // The order of the reasons is kept, and the tests compare it. A reason without text gives its
    // bare name, such as "SlopesNotSame"; one with text gives "MismatchedAlgorithmProperty: Mode,
    // b, a".
    for (const MoxMissInfo* reason : *record->missInfos) {
        const char* name = MoxMissInfo::getMissIDName(reason->getID());
        const char* text = reason->toString();
        names.push_back(std::string(name) + (text != nullptr ? std::string(": ") + text : ""));
    }
    return names;
}

// The match with tracing off (nothing may be recorded), then with tracing on
// (same result); answers whether it matched and what the traced run
// recorded.
struct Outcome {
    // This is the answer of the untraced run; the traced run is expected to agree. Empty records
    // do not prove a match, since an entry can refuse without giving a reason.
    bool matched;
    std::vector<std::string> records;
};
// A successful match returns the entry itself, hence the comparison with its address. The untraced
// run has to come first: a record left by a traced run would still be found and would fail the
// null check. For the same reason, use a given pair of entry and query once. The options are taken
// by value, so the caller's trace setting is not changed.
Outcome matchBothWays(VekCFunctionEntry& entry, VekEntry& query, Options opts = Options()) {
    opts.trace = false;
    bool const plain = entry.match(&query, opts) == &entry;
    EXPECT_EQ(entry.traceManager()->findMissRecord(&query), nullptr)
        << "a record was made while tracing was off";
    opts.trace = true;
    bool const traced = entry.match(&query, opts) == &entry;
    EXPECT_EQ(traced, plain) << "tracing changed the result";
    return {plain, recorded(entry, query)};
}

// The names come in the iteration order of the entry's own container, so comparing the result also
// tests that order.
std::vector<std::string> namesOf(const VekCFunctionEntry& entry) {
    std::vector<std::string> names;
    for (const auto& element : entry.getBlockProperties()) {
        names.push_back(element.first);
    }
    return names;
}

class FunctionEntryTest : public ArgKindTest {
protected:
    // The switch is process-wide, so it is reset here as well as in TearDown; a test that starts
    // with tracing on could find records it does not expect.
    void SetUp() override {
        ArgKindTest::SetUp();
        ZMK_CORE::setMissTracing(false);
    }
    void TearDown() override {
        ZMK_CORE::setMissTracing(false);
        ArgKindTest::TearDown();
    }
};

// --- Data model and class names -------------------------------------------------

TEST_F(FunctionEntryTest, ANewEntryIsAFunctionEntryOfItsOwnScriptingClass) {
    // Two kinds of name are pinned here: the bare C++ class name and the scripting name with its
    // "ZMK." package prefix. Both flags are false unless they are asked for.
    Entry entry = functionEntry();
    EXPECT_STREQ(entry->getCOSI()->getClass()->getName(), "ZMK.VekCFunctionEntry");
    EXPECT_TRUE(entry->isCFunctionEntry());
    EXPECT_TRUE(entry->isC());
    EXPECT_STREQ(entry->getClassName(), "VekCFunctionEntry");
    EXPECT_STREQ(entry->getEntryClassName(), "VekCFunctionEntry");
    EXPECT_STREQ(VekCFunctionEntry::getKorlanPackageClassName(), "ZMK.VekCFunctionEntry");
    EXPECT_EQ(entry->getImplType(), VekCEntry::FCN_IMPL_FUNCT);
    EXPECT_FALSE(entry->getSlopesMustBeTheSame());
    EXPECT_FALSE(entry->getBiasMustBeTheSame());
    EXPECT_TRUE(entry->getBlockProperties().empty());
}

TEST_F(FunctionEntryTest, APropertyOfTheSameNameReplacesTheEarlierOne) {
    Entry entry = functionEntry();
    // Taken after the entry exists, so the count covers the entry's own scripting peer, and a
    // property then adds exactly one. Replacing "Mode" makes one and releases one, which leaves
    // before + 1; clearing brings it back to before.
    long const before = ivra::COSInterface::getLiveInstanceCount();
    entry->addBlockProperty("Mode", "a", true);
    EXPECT_EQ(ivra::COSInterface::getLiveInstanceCount(), before + 1);
    entry->addBlockProperty("Mode", "b", false);
    EXPECT_EQ(ivra::COSInterface::getLiveInstanceCount(), before + 1)
        << "the replaced property was not released";
    ASSERT_EQ(namesOf(*entry), std::vector<std::string>{"Mode"});
    EXPECT_EQ(entry->findBlockProperty("Mode")->getValueAsStdString(), "b");
    EXPECT_FALSE(entry->findBlockProperty("Mode")->getIsAlgorithmic());
    // A null object is ignored: it neither adds an element nor disturbs the property that is
    // there.
    entry->addBlockPropertyObject(nullptr);
    EXPECT_EQ(entry->getBlockProperties().size(), 1u);
    entry->clearBlockProperties();
    EXPECT_EQ(ivra::COSInterface::getLiveInstanceCount(), before);
}

TEST_F(FunctionEntryTest, PropertiesAreKeptInByteWiseNameOrder) {
    Entry entry = functionEntry();
    // Inserted as b, B, a and read back as B, a, b, because the byte of 'B' (0x42) is below that
    // of 'a' (0x61). An order that ignored case would put "a" first.
    entry->addBlockProperty("b", "1", false);
    entry->addBlockProperty("B", "1", false);
    entry->addBlockProperty("a", "1", false);
    EXPECT_EQ(namesOf(*entry), (std::vector<std::string>{"B", "a", "b"}));
}

TEST_F(FunctionEntryTest, AlgorithmParamsTakeTheScriptingValueAndAreNotAlgorithmic) {
    Entry entry = functionEntry();
    // A cell with a number between two strings: the number is skipped and the strings are joined,
    // so the value reads "x, y".
    HostValue cell(qvCreateArray(
        qvArray::cellRow({qvArray::string("x"), qvArray::doubleScalar(5), qvArray::string("y")})));
    entry->addAlgorithmParams("Mode", cell.get());
    const BlockProperty* mode = entry->findBlockProperty("Mode");
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->getValueAsStdString(), "x, y");
    EXPECT_FALSE(mode->getIsAlgorithmic());
}

TEST_F(FunctionEntryTest, TheAlgorithmParamsPropertyListsThePropertyObjectsInNameOrder) {
    Entry entry = functionEntry();
    // Without properties the getter answers null, not an empty array.
    EXPECT_EQ(entry->getterBlockProperty(), nullptr);
    entry->addBlockProperty("b", "1", false);
    entry->addBlockProperty("a", "2", false);
    HostValue list(entry->getterBlockProperty());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->rows(), 2u);
    EXPECT_EQ(list->cols(), 1u);
    EXPECT_TRUE(list->isA("ZMK.BlockProperty"));
    // The elements are the peers of the held properties themselves, not copies, and they follow
    // name order: "a" comes first although "b" was added first.
    EXPECT_EQ(ivra::omGetArrayElement(list.get(), 0), entry->findBlockProperty("a")->getCOSI());
    EXPECT_EQ(ivra::omGetArrayElement(list.get(), 1), entry->findBlockProperty("b")->getCOSI());
}

TEST_F(FunctionEntryTest, TheAlgorithmParamsSetterReplacesClearsOrRefuses) {
    Entry entry = functionEntry();
    entry->addBlockProperty("old", "1", false);

    // Null leaves the set as it is; clearing takes an empty array of the right class, as at the
    // end of this test.
    entry->setterBlockProperty(nullptr);
    EXPECT_EQ(namesOf(*entry), std::vector<std::string>{"old"});

    // A value of the wrong class raises an error, and it must do so before the old set is touched:
    // "old" has to survive the refusal.
    HostValue text(qvCreateString("Mode"));
    EXPECT_EQ(raisedBy([&] { entry->setterBlockProperty(text.get()); }).identifier,
              "Ferrovane:vek:InvalidParameterPropType");
    EXPECT_EQ(namesOf(*entry), std::vector<std::string>{"old"}) << "a refused value changed them";

    // A later element of a name replaces an earlier one.
    auto first = Ref<BlockProperty>::adopt(new BlockProperty("Mode", "a"));
    auto second = Ref<BlockProperty>::adopt(new BlockProperty("Mode", "b"));
    auto other = Ref<BlockProperty>::adopt(new BlockProperty("Size", "4"));
    // Three elements but two names: "Mode" at index 0 gives way to "Mode" at index 1, so the set
    // ends up as Mode and Size. The earlier property "old" is gone, since the setter replaces the
    // set and does not add to it.
    HostValue objects(ivra::omCreateIVRAMatrix(3, 1, "ZMK.BlockProperty"));
    ivra::omSetArrayElement(objects.get(), 0, first->getCOSI());
    ivra::omSetArrayElement(objects.get(), 1, second->getCOSI());
    ivra::omSetArrayElement(objects.get(), 2, other->getCOSI());
    entry->setterBlockProperty(objects.get());
    EXPECT_EQ(namesOf(*entry), (std::vector<std::string>{"Mode", "Size"}));
    EXPECT_EQ(entry->findBlockProperty("Mode"), second.get()) << "the object itself is held";

    // An array of the right class with no elements passes the class check and empties the set.
    HostValue empty(ivra::omCreateIVRAMatrix(0, 0, "ZMK.BlockProperty"));
    entry->setterBlockProperty(empty.get());
    EXPECT_TRUE(entry->getBlockProperties().empty());
}

TEST_F(FunctionEntryTest, ACopyHasItsOwnPropertiesWithoutTheAlgorithmicFlag) {
    // The two flags differ on purpose, so that a copy that mixed them up would be noticed.
    Entry entry = functionEntry(kKey, true, false);
    entry->addBlockProperty("Mode", "a", true);
    Entry copy = Entry::adopt(entry->getCopy());
    EXPECT_STREQ(copy->getCOSI()->getClass()->getName(), "ZMK.VekCFunctionEntry");
    EXPECT_TRUE(copy->getSlopesMustBeTheSame());
    EXPECT_FALSE(copy->getBiasMustBeTheSame());
    // The copy holds a new property object with the same value, but the algorithmic flag, true in
    // the source, is false in the copy. Code that depends on that flag must set it again after
    // copying.
    const BlockProperty* copied = copy->findBlockProperty("Mode");
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, entry->findBlockProperty("Mode"));
    EXPECT_EQ(copied->getValueAsStdString(), "a");
    EXPECT_FALSE(copied->getIsAlgorithmic());
    // Adding to the copy must leave the source's set unchanged, which shows that the two do not
    // share a container.
    copy->addBlockProperty("Size", "2", false);
    EXPECT_EQ(namesOf(*entry), std::vector<std::string>{"Mode"});
}

TEST_F(FunctionEntryTest, AssignmentReplacesFlagsAndProperties) {
    Entry source = functionEntry("src", true, true);
    source->addBlockProperty("Mode", "a", false);
    Entry target = functionEntry("dst");
    target->addBlockProperty("Old", "1", false);
    // Counted while target still holds "Old". Assignment releases that one and makes a fresh
    // "Mode", so the total is unchanged; if the source's object were shared instead, the count
    // would drop by one.
    long const before = ivra::COSInterface::getLiveInstanceCount();
    *target = *source;
    EXPECT_EQ(ivra::COSInterface::getLiveInstanceCount(), before) << "one released, one made";
    EXPECT_TRUE(target->getSlopesMustBeTheSame());
    EXPECT_TRUE(target->getBiasMustBeTheSame());
    EXPECT_STREQ(target->getKey(), "src");
    EXPECT_EQ(namesOf(*target), std::vector<std::string>{"Mode"});
    EXPECT_NE(target->findBlockProperty("Mode"), source->findBlockProperty("Mode"));
    *target = *target;
    // Assigning an entry to itself must keep the set. An assignment that cleared the target before
    // reading the source would lose "Mode" here.
    EXPECT_EQ(namesOf(*target), std::vector<std::string>{"Mode"});
}

// --- Validation ----------------------------------------------------------------------

// A valid C entry y1 = fxpFcn(u1) whose implementation takes int16 values;
// the conceptual arguments are given.
Entry validEntryWith(Ref<VekArg> y1, Ref<VekArg> u1, bool slopes, bool bias) {
    // The implementation needs a name, a return and an input to pass the general C entry
    // validation. With those in place, a diagnostic from this entry can be put down to the
    // conceptual arguments and the flags, which the caller chooses.
    Entry entry = functionEntry(kKey, slopes, bias);
    add(*entry, std::move(y1));
    add(*entry, std::move(u1));
    auto* impl = static_cast<CImplementation*>(entry->getImplementation());
    impl->setName("fxpImpl");
    auto ret = arg<VekArgNumeric>("y1", kOut, int16());
    impl->setReturn(ret.get());
    auto input = arg<VekArgNumeric>("u1", kIn, int16());
    impl->addArgument(input.get());
    return entry;
}

// Flattens the diagnostic to its identifier followed by its arguments, each after a space, so that
// one string comparison covers both. A null diagnostic means that the entry is valid.
std::string validity(VekCFunctionEntry& entry) {
    tvsvDiagnosticPtr const failure = entry.isValid();
    if (failure == nullptr) {
        return "valid";
    }
    std::string text = failure->identifier();
    for (const tvsvMessageArgument& argument : failure->arguments()) {
        text += " " + argument.text();
    }
    return text;
}

TEST_F(FunctionEntryTest, ValidationOfTheSamenessFlagsAgainstTheArgumentChecks) {
    struct Case {
        const char* what;
        bool slopes, bias;
        bool checkSlope, checkBias;
        const char* expected;
    };
    // A flag asks that the matching check be off: slopes needs checkSlope false, bias needs
    // checkBias false. With both flags, one check left off is enough, and the entry fails when
    // both are on. Both arguments carry the same checks in a case.
    const Case cases[] = {
        {"no flag: the arguments may check anything", false, false, true, true, "valid"},
        {"slopes, slope left to the entry", true, false, false, true, "valid"},
        {"slopes, slope checked", true, false, true, false,
         "Ferrovane:vek:CheckSlopeBiasNotFalseFunctionEntry"},
        {"bias, bias left to the entry", false, true, true, false, "valid"},
        {"bias, bias checked", false, true, false, true,
         "Ferrovane:vek:CheckSlopeBiasNotFalseFunctionEntry"},
        {"both, only the bias left to the entry", true, true, true, false, "valid"},
        {"both, only the slope left to the entry", true, true, false, true, "valid"},
        {"both, both checked", true, true, true, true,
         "Ferrovane:vek:CheckSlopeBiasNotFalseFunctionEntry"},
    };
    for (const Case& c : cases) {
        Entry entry = validEntryWith(open("y1", kOut, c.checkSlope, c.checkBias),
                                     open("u1", kIn, c.checkSlope, c.checkBias), c.slopes, c.bias);
        EXPECT_EQ(validity(*entry), c.expected) << c.what;
    }
}

TEST_F(FunctionEntryTest, WithASamenessFlagEveryCheckedArgumentMustBeAFixedPointCandidate) {
    auto character = arg<VekArgChar>("u1", kIn, true, 8);
    // Read before the argument is moved into the entry, because the Ref may no longer be used
    // afterwards. The diagnostic is expected to carry this text as its argument.
    std::string const characterText = character->toString();
    Entry withChar = validEntryWith(open("y1", kOut), std::move(character), true, false);
    EXPECT_EQ(validity(*withChar), "Ferrovane:vek:InvalidFunctionArgType " + characterText);

    // A numeric constant is refused just like a char, so being numeric is not enough to be a
    // candidate.
    auto constant = arg<VekArgNumericConstant>("u1", kIn, 3.0);
    std::string const constantText = constant->toString();
    Entry withConstant = validEntryWith(open("y1", kOut), std::move(constant), true, false);
    EXPECT_EQ(validity(*withConstant), "Ferrovane:vek:InvalidFunctionArgType " + constantText);

    // An argument whose type is not checked takes no part.
    auto unchecked = arg<VekArgChar>("u1", kIn, true, 8);
    // The same char as above, now with its type check off; that alone turns the refusal into
    // "valid".
    unchecked->setCheckType(false);
    Entry withUnchecked = validEntryWith(open("y1", kOut), std::move(unchecked), true, false);
    EXPECT_EQ(validity(*withUnchecked), "valid");

    // Without a flag nothing is asked of the arguments.
    Entry plain =
        validEntryWith(open("y1", kOut), arg<VekArgChar>("u1", kIn, true, 8), false, false);
    EXPECT_EQ(validity(*plain), "valid");
}

TEST_F(FunctionEntryTest, TheCEntryValidationComesFirst) {
    // Two things are wrong at once: the slope flag is set although y1 checks its slope, and the
    // implementation has no name. The identifier that comes back shows which test runs first.
    Entry entry = functionEntry(kKey, true, false);
    add(*entry, open("y1", kOut, true, true));
    EXPECT_EQ(validity(*entry), "Ferrovane:vek:EmptyImplName");
}

// --- Slope and bias sameness -----------------------------------------------------------

TEST_F(FunctionEntryTest, SlopeAndBiasSamenessAcrossTheCallsArguments) {
    struct Case {
        const char* what;
        bool slopes, bias;
        std::vector<Scaling> call;
        std::vector<std::string> records; // empty: a match
    };
    // The slopes are compared as values: 0.5 * 2^-3, 1 * 2^-4 and 2 * 2^-5 are each 0.0625, while
    // 1 * 2^-5 is 0.03125. The biases have a tolerance: in double arithmetic 0.1 + 0.2 is not
    // exactly 0.3, so an exact comparison would miss. Where both flags are set and both values
    // differ, the slope reason stands alone, even with tracing on.
    const Case cases[] = {
        {"0.5*2^-3 is the slope 1*2^-4", true, false, {{0.5, -3, 0}, {1, -4, 0}, {1, -4, 0}}, {}},
        {"different slopes", true, false, {{1, -4, 0}, {1, -4, 0}, {1, -5, 0}}, {"SlopesNotSame"}},
        {"slopes alone ignore the bias", true, false, {{1, -4, 0.5}, {1, -4, 0.25}}, {}},
        {"bias alone ignores the slope", false, true, {{1, -4, 0.5}, {1, -6, 0.5}}, {}},
        {"different biases", false, true, {{1, -4, 0.5}, {1, -4, 0.25}}, {"BiasNotSame"}},
        {"biases equal within the tolerance", false, true, {{1, -4, 0.1 + 0.2}, {1, -4, 0.3}}, {}},
        {"both: the slope is tested first",
         true,
         true,
         {{1, -4, 0.5}, {1, -5, 0.25}},
         {"SlopesNotSame"}},
        {"both: same slopes, different biases",
         true,
         true,
         {{1, -4, 0.5}, {2, -5, 0.25}},
         {"BiasNotSame"}},
        {"no flag: anything goes", false, false, {{1, -4, 0.5}, {3, -9, 0.25}}, {}},
        {"one argument: nothing to compare", true, true, {{1, -4, 0.5}}, {}},
    };
    for (const Case& c : cases) {
        // The entry gets as many arguments as the call, so a difference in their number cannot be
        // the cause of a miss.
        Entry entry = openEntryOf(c.call.size(), c.slopes, c.bias);
        Entry query = callOf(c.call);
        Outcome const outcome = matchBothWays(*entry, *query);
        // The cases have no separate field for the result: an empty list of records stands for a
        // match, and a case that expects a reason also expects a refusal.
        EXPECT_EQ(outcome.matched, c.records.empty()) << c.what;
        EXPECT_EQ(outcome.records, c.records) << c.what;
    }
}

TEST_F(FunctionEntryTest, ANonNumericArgumentIsASlopeMissWhateverFlagIsSet) {
    // One flag is set in each pass, slopes when the variable is true and bias when it is false.
    // The char arguments agree on both sides, so the refusal comes from the sameness test, which
    // finds no scaling to compare. The reason is the slope one even in the bias pass.
    for (bool const slopes : {false, true}) {
        Entry entry = functionEntry(kKey, slopes, !slopes);
        add(*entry, open("y1", kOut));
        add(*entry, arg<VekArgChar>("u1", kIn, true, 8));
        Entry query = functionEntry();
        add(*query, actual("y1", kOut, scaled(1, -4)));
        add(*query, arg<VekArgChar>("u1", kIn, true, 8));
        Outcome const outcome = matchBothWays(*entry, *query);
        EXPECT_FALSE(outcome.matched);
        EXPECT_EQ(outcome.records, std::vector<std::string>{"SlopesNotSame"})
            << (slopes ? "slopes" : "bias");
    }
}

TEST_F(FunctionEntryTest, MatrixArgumentsCompareTheScalingOfTheirElements) {
    struct Case {
        const char* what;
        int firstExponent, secondExponent;
        bool matches;
    };
    const Case cases[] = {
        {"same element slopes", -4, -4, true},
        {"different element slopes", -4, -5, false},
    };
    for (const Case& c : cases) {
        Entry entry = functionEntry(kKey, true, false);
        // The elements have the slope 2^-15, which differs from the call's 2^-4, so the checks
        // below must be turned off for the matrices to fit.
        auto y1 = arg<VekArgMatrix>("y1", kOut, matrixOf(scaled(1, -15)));
        auto u1 = arg<VekArgMatrix>("u1", kIn, matrixOf(scaled(1, -15)));
        // The loop variable hides the helper open() inside this loop. The matrices start out with
        // checks that the helper would have left off, so they are opened by hand; the slope flag
        // is then what separates -4, -4 from -4, -5.
        for (VekArg* open : {y1.get(), u1.get()}) {
            static_cast<VekArgMatrix*>(open)->setCheckSlope(false);
            static_cast<VekArgMatrix*>(open)->setCheckBias(false);
        }
        add(*entry, y1);
        add(*entry, u1);
        Entry query = functionEntry();
        add(*query, arg<VekArgMatrix>("y1", kOut, matrixOf(scaled(1, c.firstExponent))));
        add(*query, arg<VekArgMatrix>("u1", kIn, matrixOf(scaled(1, c.secondExponent))));
        Outcome const outcome = matchBothWays(*entry, *query);
        EXPECT_EQ(outcome.matched, c.matches) << c.what;
        EXPECT_EQ(outcome.records, c.matches ? std::vector<std::string>{}
                                             : std::vector<std::string>{"SlopesNotSame"})
            << c.what;
    }
}

TEST_F(FunctionEntryTest, OnlyFunctionQueriesAreAnswered) {
    Entry entry = openEntryOf(1, false, false);
    Options const opts = tracingOptions();
    // A null query is answered with null, not with a failure.
    EXPECT_EQ(entry->match(nullptr, opts), nullptr);
    // A base-class entry with the fitting key and argument is still refused, and without a record
    // although tracing is on. The last match in this test uses a function query with the same
    // scaling and succeeds, so it is the kind of entry that decides.
    auto plain = Ref<VekEntry>::adopt(new VekEntry(100, kKey, nullptr, nullptr));
    add(*plain, actual("y1", kOut, scaled(1, -4)));
    EXPECT_EQ(entry->match(plain.get(), opts), nullptr);
    EXPECT_EQ(entry->traceManager()->findMissRecord(plain.get()), nullptr);
    Entry query = callOf({{1, -4, 0}});
    EXPECT_EQ(entry->match(query.get(), opts), entry.get());
}

TEST_F(FunctionEntryTest, TracingRecordsTheGenericReasonsAndStillTheSamenessAndProperties) {
    Entry entry = openEntryOf(2, true, false);
    entry->addBlockProperty("Mode", "a", false);
    // Three things differ here: the key, the slopes (2^-4 against 2^-5) and the value of "Mode". A
    // traced match goes on after the first miss to collect the later reasons, so do not expect it
    // to stop early as an untraced one may.
    Entry query = callOf({{1, -4, 0}, {1, -5, 0}}, "otherFcn");
    query->addBlockProperty("Mode", "b", false);
    Outcome const outcome = matchBothWays(*entry, *query);
    EXPECT_FALSE(outcome.matched);
    // A different key has no reason of its own; the sameness miss and the
    // property mismatch are still written.
    EXPECT_EQ(outcome.records, (std::vector<std::string>{
                                   "SlopesNotSame", "MismatchedAlgorithmProperty: Mode, b, a"}));
}

TEST_F(FunctionEntryTest, TheOptionsSwitchAloneTurnsTheseRecordsOn) {
    Entry entry = openEntryOf(2, true, false);
    // The entry's own switch is off, and SetUp has turned the process-wide one off as well. The
    // trace option of the match call is the one switch left on, and it is enough for the slope
    // reason.
    entry->setDoTrace(false);
    Entry query = callOf({{1, -4, 0}, {1, -5, 0}});
    EXPECT_EQ(entry->match(query.get(), tracingOptions()), nullptr);
    EXPECT_EQ(recorded(*entry, *query), std::vector<std::string>{"SlopesNotSame"});
}

// --- Algorithm parameters ----------------------------------------------------------------

struct Prop {
    const char* name;
    // One string for each cell element; several strings mean that a table entry accepts several
    // values.
    std::vector<const char*> values;
    // False by default, so a case that leaves it out describes a plain property.
    bool algorithmic = false;
};

void addProps(VekCFunctionEntry& entry, const std::vector<Prop>& props) {
    for (const Prop& p : props) {
        // The value goes in as a cell row through the scripting setter even when there is one
        // string, so the cases take the same way in as a script's value. The name is set before
        // the object is added, because the entry files a property under its name.
        std::vector<qvArray> cells;
        for (const char* value : p.values) {
            cells.push_back(qvArray::string(value));
        }
        HostValue value(qvCreateArray(qvArray::cellRow(cells)));
        auto property = Ref<BlockProperty>::adopt(new BlockProperty());
        property->setName(p.name);
        property->setValueProp(value.get());
        property->setIsAlgorithmic(p.algorithmic);
        entry.addBlockPropertyObject(property.get());
    }
}

TEST_F(FunctionEntryTest, AlgorithmParametersOfEntryAndCallSite) {
    struct Case {
        const char* what;
        std::vector<Prop> entry;
        std::vector<Prop> callSite;
        std::vector<std::string> records; // empty: a match
    };
    // A call-site property that the entry lacks is a miss if it is algorithmic and is ignored if
    // it is plain; an entry property that the call site lacks is a miss. A plain value may match
    // one of several or the wildcard, while an algorithmic one needs a single, equal value. The
    // reason text gives the call site's value first, then the entry's. In the last case the
    // missing algorithmic C is reported first, then the entry's own properties in name order: A
    // differs, B is absent.
    const Case cases[] = {
        {"none on either side", {}, {}, {}},
        {"an algorithmic call-site property that the entry lacks",
         {},
         {{"Mode", {"a"}, true}},
         {"MissingAlgorithmProps: Mode"}},
        {"a plain call-site property that the entry lacks", {}, {{"Mode", {"a"}}}, {}},
        {"an entry property that the call site lacks",
         {{"Mode", {"a"}}},
         {},
         {"InvalidAlgorithmProps: Mode"}},
        {"equal values", {{"Mode", {"a"}}}, {{"Mode", {"a"}, true}}, {}},
        {"different values",
         {{"Mode", {"a"}}},
         {{"Mode", {"b"}}},
         {"MismatchedAlgorithmProperty: Mode, b, a"}},
        {"names differ in case",
         {{"Mode", {"a"}}},
         {{"mode", {"a"}}},
         {"InvalidAlgorithmProps: Mode"}},
        {"a wildcard takes any plain value", {{"Mode", {"*"}}}, {{"Mode", {"b"}}}, {}},
        {"a wildcard is no algorithmic match",
         {{"Mode", {"*"}}},
         {{"Mode", {"b"}, true}},
         {"InvalidAlgorithmPropertyMatch: Mode, b, *"}},
        {"several values are no algorithmic match",
         {{"Mode", {"a", "b"}}},
         {{"Mode", {"b"}, true}},
         {"InvalidAlgorithmPropertyMatch: Mode, b, a, b"}},
        {"several values take a plain value among them",
         {{"Mode", {"a", "b"}}},
         {{"Mode", {"b"}}},
         {}},
        {"every failure in turn",
         {{"A", {"x"}}, {"B", {"y"}}},
         {{"A", {"z"}}, {"C", {"w"}, true}},
         {"MissingAlgorithmProps: C", "MismatchedAlgorithmProperty: A, z, x",
          "InvalidAlgorithmProps: B"}},
    };
    for (const Case& c : cases) {
        Entry entry = openEntryOf(1, false, false);
        addProps(*entry, c.entry);
        // One argument and no sameness flag, so scaling cannot cause a miss and the properties
        // alone decide.
        Entry query = callOf({{1, -4, 0}});
        addProps(*query, c.callSite);
        Outcome const outcome = matchBothWays(*entry, *query);
        EXPECT_EQ(outcome.matched, c.records.empty()) << c.what;
        EXPECT_EQ(outcome.records, c.records) << c.what;
    }
}

TEST_F(FunctionEntryTest, WithoutTracingTheFirstPropertyFailureDecidesAndNothingIsRecorded) {
    Entry entry = openEntryOf(1, false, false);
    // Two failures are available, A with a different value and B absent from the call site. With
    // the last parameter false the result is still false, but the list passed in stays empty.
    addProps(*entry, {{"A", {"x"}}, {"B", {"y"}}});
    Entry query = callOf({{1, -4, 0}});
    addProps(*query, {{"A", {"z"}}});
    ZMK_CORE::VekEntry::MissList misses;
    EXPECT_FALSE(entry->matchAlgorithmProperties(query.get(), &misses, false));
    EXPECT_TRUE(misses.empty());
}

TEST_F(FunctionEntryTest, AnUnnamedEntryPropertyFailsWithoutARecord) {
    Entry entry = openEntryOf(1, false, false);
    addProps(*entry, {{"", {"x"}}});
    Entry query = callOf({{1, -4, 0}});
    // Both runs refuse and the traced one leaves no reason, so matched is the field that tells
    // this apart from a match.
    Outcome const outcome = matchBothWays(*entry, *query);
    EXPECT_FALSE(outcome.matched);
    EXPECT_TRUE(outcome.records.empty());
}

// --- In-place implementations --------------------------------------------------------------

class InPlaceTest : public ondo_test::IrTest {
protected:
    void SetUp() override {
        ondo_test::IrTest::SetUp();
        // The baseline is taken after the base fixture is set up, so that scripting peers made
        // there are not counted as the test's own.
        m_instances = ivra::COSInterface::getLiveInstanceCount();
        ZMK_CORE::setMissTracing(false);
    }
    void TearDown() override {
        ZMK_CORE::setMissTracing(false);
        // The test body's Ref variables are already gone at this point, so a higher count means
        // that something still holds a peer. The check runs before the base TearDown, so nothing
        // released there can change the number.
        EXPECT_EQ(ivra::COSInterface::getLiveInstanceCount(), m_instances)
            << "a scripting peer outlived its test";
        ondo_test::IrTest::TearDown();
    }

    // y1 = fxpFcn(u1) whose implementation writes its result into u1.
    Entry inPlaceEntry() {
        // The implementation has no return: its single parameter is a pointer that stands for u1,
        // and setArgForInPlaceUse names y1 as the output that shares it. This pairing is what
        // makes the implementation count as in place.
        Entry entry = openEntryOf(2, false, false);
        auto* impl = static_cast<CImplementation*>(entry->getImplementation());
        impl->setName("fxpInPlace");
        auto io = arg<VekArgPointer>("u1", kIn, pointerTo(int16()));
        static_cast<VekArg*>(io.get())->setArgForInPlaceUse("y1");
        impl->addArgument(io.get());
        return entry;
    }

    // The query of a call of fxpFcn in f's body.
    Entry callSiteQuery() {
        // Equal scalings and an entry without flags keep the sameness test out of the in-place
        // tests.
        Entry query = callOf({{1, -4, 0}, {1, -4, 0}});
        CG::Fcn* callee = libraryFcn(kKey, 1, real);
        CG::CallExpr* site = call(callee, {nodes->varExpr(x)});
        // Appending y = fxpFcn(x) places the call in the body of f, and setCGExpr then links the
        // query to that call. Both steps are needed for a match to get from the query to the
        // enclosing function and its tags.
        appendAssign(y, site);
        query->setCGExpr(site);
        return query;
    }

private:
    long m_instances = 0;
};

TEST_F(InPlaceTest, ACallSiteInAFunctionWithoutTheLookupTagRefusesAnInPlaceImplementation) {
    Entry entry = inPlaceEntry();
    // Confirms first that the entry really has an in-place implementation; otherwise the refusals
    // below could have another cause.
    ASSERT_TRUE(entry->getInPlaceImplInfo(nullptr));
    Entry query = callSiteQuery();
    Options opts;
    EXPECT_EQ(entry->match(query.get(), opts), nullptr);
    // instanceSpecificMatch gives the same refusal when it is called directly, so the rule does
    // not depend on the rest of match.
    EXPECT_FALSE(entry->instanceSpecificMatch(query.get(), opts, nullptr));
    EXPECT_EQ(entry->traceManager()->findMissRecord(query.get()), nullptr);

    // The reason is written while the process-wide miss tracing is on.
    ZMK_CORE::ScopedMissTracing const tracing(true);
    // From here on both the trace option and the process-wide switch are on. The scoped object
    // holds the latter until the test ends.
    opts.trace = true;
    EXPECT_EQ(entry->match(query.get(), opts), nullptr);
    EXPECT_EQ(recorded(*entry, *query), std::vector<std::string>{"InPlaceNotSupported"});
    // The direct call adds its reason to the record that the match left, so the same reason
    // appears twice. Records for one query grow from call to call and are not replaced.
    EXPECT_FALSE(entry->instanceSpecificMatch(query.get(), opts, nullptr));
    EXPECT_EQ(recorded(*entry, *query),
              (std::vector<std::string>{"InPlaceNotSupported", "InPlaceNotSupported"}));
}

TEST_F(InPlaceTest, AFunctionLookedUpAsAWholeTakesIt) {
    Entry entry = inPlaceEntry();
    Entry query = callSiteQuery();
    // The tag goes on f, the function that contains the call, and not on the query or the callee.
    // It is the one difference from the refused case above, and it may be added after the query is
    // built because it is looked at during the match.
    CG::TagMoxLookup::getOrCreateTag(f);
    Options const opts;
    EXPECT_EQ(entry->match(query.get(), opts), entry.get());
    EXPECT_TRUE(entry->instanceSpecificMatch(query.get(), opts, nullptr));
}

TEST_F(InPlaceTest, AnImplementationThatDoesNotWorkInPlaceIsTakenAnywhere) {
    // f has no lookup tag here either, but this implementation has no in-place argument, so the
    // tag does not matter.
    Entry entry = openEntryOf(2, false, false);
    Entry query = callSiteQuery();
    Options const opts;
    EXPECT_EQ(entry->match(query.get(), opts), entry.get());
    EXPECT_TRUE(entry->instanceSpecificMatch(query.get(), opts, nullptr));
}

TEST_F(InPlaceTest, AQueryWithoutCallSiteHasNoFunctionToAsk) {
    Entry entry = inPlaceEntry();
    // The same in-place entry as in the refused case, but setCGExpr was not called. Without a call
    // expression no enclosing function can be found, and the match is allowed, not refused.
    Entry query = callOf({{1, -4, 0}, {1, -4, 0}});
    EXPECT_EQ(entry->match(query.get(), Options()), entry.get());
}

// --- Conceptual signature ------------------------------------------------------------------

std::string fullText(const Ref<VekArg>& argument) {
    return argument->toFullString();
}

TEST_F(FunctionEntryTest, ConceptualPreviewShapes) {
    auto y1 = open("y1", kOut);
    auto y2 = open("y2", kOut);
    auto u1 = open("u1", kIn);
    auto u2 = open("u2", kIn);
    auto u3 = open("u3", kIn);
    // The expected strings are put together from the arguments' own text, so this test fixes the
    // brackets, commas and spaces around them but not how a type is written.
    std::string const Y1 = fullText(y1), Y2 = fullText(y2), U1 = fullText(u1), U2 = fullText(u2),
                      U3 = fullText(u3);
    struct Case {
        std::vector<Ref<VekArg>> args;
        std::string shortText;
        std::string fullSpec;
    };
    // Three inputs shrink to "( ... )" in the short form, while two are still spelled out; the
    // full form lists them in both cases. Two outputs are put in brackets, and a signature without
    // outputs starts with "void".
    const Case cases[] = {
        {{y1, u1, u2, u3},
         Y1 + " = fxpFcn( ... )",
         Y1 + " = fxpFcn( " + U1 + ", " + U2 + ", " + U3 + " )"},
        {{y1, u1, u2},
         Y1 + " = fxpFcn( " + U1 + ", " + U2 + " )",
         Y1 + " = fxpFcn( " + U1 + ", " + U2 + " )"},
        {{y1, y2, u1},
         "[" + Y1 + ", " + Y2 + "] = fxpFcn( " + U1 + " )",
         "[" + Y1 + ", " + Y2 + "] = fxpFcn( " + U1 + " )"},
        {{u1, u2},
         "void fxpFcn( " + U1 + ", " + U2 + " )",
         "void fxpFcn( " + U1 + ", " + U2 + " )"},
    };
    for (const Case& c : cases) {
        Entry entry = functionEntry();
        // The same argument objects are added to several entries in turn, so this loop must not
        // change them.
        for (const Ref<VekArg>& a : c.args) {
            entry->addConceptualArg(a.get());
        }
        EXPECT_EQ(entry->getConceptualSpec(false), c.shortText);
        EXPECT_EQ(entry->getConceptualSpec(true), c.fullSpec);
        // The preview is the short form, not the full one.
        EXPECT_EQ(entry->getConceptualPreview().toUTF8(), c.shortText);
    }
}

TEST_F(FunctionEntryTest, UnsizedArgumentsWithAnOpenCheckHaveNoSignature) {
    Entry entry = functionEntry();
    // The slope is checked and the bias is not: one open check on an unsized type is enough to
    // make the text empty, even though u1 is fine.
    add(*entry, arg<VekArgNumeric>("y1", kOut, true, false, kInt, int16()));
    add(*entry, open("u1", kIn));
    EXPECT_EQ(entry->getConceptualSpec(false), "");
    EXPECT_TRUE(entry->getConceptualPreview().toUTF8().empty());

    // The argument that ends the outputs counts too; later ones do not.
    Entry input = functionEntry();
    add(*input, open("y1", kOut));
    // Here the slope check is the open one, and the argument is the first input, which ends the
    // outputs. In the next entry the same kind of argument is u2, one place later, and the
    // signature is written.
    add(*input, arg<VekArgNumeric>("u1", kIn, false, true, kInt, int16()));
    EXPECT_EQ(input->getConceptualSpec(false), "");
    Entry later = functionEntry();
    add(*later, open("y1", kOut));
    add(*later, open("u1", kIn));
    add(*later, arg<VekArgNumeric>("u2", kIn, false, true, kInt, int16()));
    EXPECT_NE(later->getConceptualSpec(false), "");

    // Fully checked, an unsized argument is a C type.
    Entry sized = functionEntry();
    add(*sized, arg<VekArgNumeric>("y1", kOut, true, true, kInt, int16()));
    EXPECT_NE(sized->getConceptualSpec(false), "");
}

TEST_F(FunctionEntryTest, TheFullSignatureNeedsArgumentsThatTheSyntaxCanCarry) {
    Entry entry = functionEntry();
    add(*entry, open("y1", kOut));
    auto u1 = open("u1", kIn);
    // The volatile type leaves the short text in place but empties the full one, so a caller of
    // getConceptualSpec(true) must be ready for an empty string.
    u1->getType()->setVolatile(true);
    add(*entry, u1);
    EXPECT_NE(entry->getConceptualSpec(false), "");
    EXPECT_EQ(entry->getConceptualSpec(true), "");
}

// --- Checksum -----------------------------------------------------------------------------

TEST_F(FunctionEntryTest, TheChecksumHoldsThePropertiesButNotTheSamenessFlags) {
    Entry plain = openEntryOf(2, false, false);
    Entry flagged = openEntryOf(2, true, true);
    // Two entries that differ in the sameness flags alone compare as equal, so compare cannot be
    // used to tell them apart.
    EXPECT_TRUE(plain->compare(flagged.get()));
    Entry withProperty = openEntryOf(2, false, false);
    withProperty->addBlockProperty("Mode", "a", false);
    EXPECT_FALSE(plain->compare(withProperty.get()));
    Entry otherValue = openEntryOf(2, false, false);
    otherValue->addBlockProperty("Mode", "b", false);
    EXPECT_FALSE(withProperty->compare(otherValue.get()));
    // The algorithmic flag is not part of a property's contribution.
    Entry algorithmic = openEntryOf(2, false, false);
    algorithmic->addBlockProperty("Mode", "a", true);
    EXPECT_TRUE(withProperty->compare(algorithmic.get()));
}

TEST_F(FunctionEntryTest, TheChecksumStartsWithTheClassNameThenThePropertiesThenTheCEntry) {
    Entry entry = openEntryOf(2, false, false);
    entry->addBlockProperty("Mode", "a", false);
    // Both digests start from a zero seed, since they can only be compared if they begin in the
    // same state.
    MD5CheckSumModEndian own = MD5CheckSumModEndian::withZeroSeed();
    entry->addCheckSum(own, true);

    MD5CheckSumModEndian expected = MD5CheckSumModEndian::withZeroSeed();
    // 17 is the length of the class name without a terminating zero. The digest depends on the
    // order of its input, so these three steps have to follow the order used by the entry: name,
    // properties, C entry part.
    expected.addn("VekCFunctionEntry", 17);
    entry->findBlockProperty("Mode")->addCheckSum(expected);
    // The qualified call runs the base version instead of the override; a plain call would add the
    // class name and the properties a second time.
    entry->VekCEntry::addCheckSum(expected, true);
    EXPECT_EQ(own.finish(), expected.finish());
}

// --- Script text ------------------------------------------------------------------------------

TEST_F(FunctionEntryTest, ThePropertiesTextWritesTheFlagsThatDifferFromTheDefault) {
    struct Case {
        bool slopes, bias;
        std::string flags;
    };
    const Case cases[] = {
        {false, false, ""},
        {true, false, "hEnt.SlopesMustBeTheSame = true;\n"},
        {false, true, "hEnt.BiasMustBeTheSame = true;\n"},
        {true, true, "hEnt.SlopesMustBeTheSame = true;\nhEnt.BiasMustBeTheSame = true;\n"},
    };
    for (const Case& c : cases) {
        Entry entry = functionEntry(kKey, c.slopes, c.bias);
        // Set because the parameter block writes the implementation's name, which the expected
        // text below contains.
        entry->getImplementation()->setName("fxpImpl");
        // Writing the flags involves a default entry to compare with. Counting around the call
        // shows that this temporary entry is gone again afterwards.
        long const instances = ivra::COSInterface::getLiveInstanceCount();
        std::string text;
        entry->serializeProperties(text);
        EXPECT_EQ(ivra::COSInterface::getLiveInstanceCount(), instances)
            << "the default entry was not released";
        // The block before the flags is the same in all four cases; a flag adds its line when it
        // is true, with slopes ahead of bias.
        EXPECT_EQ(text, "hEnt.setVekCFunctionEntryParameters( ...\n"
                        "          'Key', 'fxpFcn', ...\n"
                        "          'Priority', 100, ...\n"
                        "          'ImplementationName', 'fxpImpl');\n\n" +
                            c.flags);
    }
}

TEST_F(FunctionEntryTest, TheAlgorithmParametersTextReadsAndWritesTheSet) {
    Entry entry = functionEntry();
    std::string none;
    // Without properties not even the heading is written.
    entry->serializeAlgorithmParams(none);
    EXPECT_EQ(none, "");

    // Added as Mode, then Iterations, but written in name order with Iterations first. The values
    // stay quoted strings, also where they look like numbers: {'4', '8'}.
    addProps(*entry, {{"Mode", {"fast"}}, {"Iterations", {"4", "8"}}});
    std::string text;
    entry->serializeAlgorithmParams(text);
    EXPECT_EQ(text, "% Algorithm Parameters\n"
                    "apSet = hEnt.getAlgorithmParameters();\n"
                    "apSet.Iterations = {'4', '8'};\n"
                    "apSet.Mode = {'fast'};\n"
                    "hEnt.setAlgorithmParameters(apSet);\n"
                    "\n");
}

TEST_F(FunctionEntryTest, TheEntrysScriptTextNamesItsClassAndHoldsItsParameters) {
    Entry entry = functionEntry(kKey, true, false);
    entry->getImplementation()->setName("fxpImpl");
    add(*entry, open("y1", kOut));
    addProps(*entry, {{"Mode", {"fast"}}});
    std::string const text = entry->serialize();
    // rfind with start position 0 can find the text at the very beginning and nowhere else, so the
    // result 0 means that the script starts with these two lines.
    EXPECT_EQ(text.rfind("hEnt = ZMK.VekCFunctionEntry;\n"
                         "hEnt.setVekCFunctionEntryParameters( ...\n",
                         0),
              0u)
        << text;
    // The leading quote and bracket close the parameter block, so this also checks position: the
    // flag line stands between that block and the conceptual arguments.
    std::string flagAndArgs = "');\n\nhEnt.SlopesMustBeTheSame = true;\n% Conceptual Args\n\n";
    EXPECT_NE(text.find(flagAndArgs), std::string::npos) << text;
    // Starting with the addConceptualArg line shows that the algorithm parameters come straight
    // after the last conceptual argument.
    std::string params = "hEnt.addConceptualArg(arg);\n\n"
                         "% Algorithm Parameters\n"
                         "apSet = hEnt.getAlgorithmParameters();\n"
                         "apSet.Mode = {'fast'};\n"
                         "hEnt.setAlgorithmParameters(apSet);\n\n";
    EXPECT_NE(text.find(params), std::string::npos) << text;
}

} // namespace
