/*
 * Checks the range generator, which answers an operation query with a new concrete entry when the
 * net fixed exponent of a multiplication or cast lies between two inclusive bounds, and writes the
 * size of that exponent into the implementation constant ShiftValue. The matching tests build a
 * generator with range() and a query with callOf(), pass both to answer(), and read the constant
 * back with shiftOf(). Several misses are run plainly and then again with tracing(), after which
 * recorded() yields the reasons. The remaining tests cover validation, class names, copying, the
 * checksum and the script text.
 */
#include "c/vekcoperationentrytestsupport.h"

#include "base/vekargchar.h"
#include "bindings/vekcoperationentrygenerator_rangecos.h"
#include "c/vekcoperationentrygenerator_range.h"

#include <kadtools/md5checksummodendian.h>

#include <string>
#include <vector>

namespace {

using namespace opentry_test;
using ZMK_CORE::VekCOperationEntryGenerator;
using ZMK_CORE::VekCOperationEntryGenerator_Range;

using Range = Ref<VekCOperationEntryGenerator_Range>;
using Query = Ref<VekCOperationEntry>;

// y1 = op(u1, u2) with exponents in [minimum, maximum], implemented by
// op_shift(u1, u2, ShiftValue).
Range range(Operation operation, int maximum, int minimum,
            const std::vector<std::string>& implArgs = {"u1", "u2", "=ShiftValue"},
            std::size_t numArgs = 3) {
    // The maximum goes before the minimum, here and in the constructor. range(op, 0, -4) accepts
    // -4 to 0, while swapped values would leave a range that no exponent can fall into.
    Range entry = Range::adopt(
        new VekCOperationEntryGenerator_Range(VekCEntry::FCN_IMPL_FUNCT, 100, operation, nullptr,
                                              nullptr, false, false, 1.0, 0, maximum, minimum));
    // numArgs counts the output, so 3 stands for y1, u1 and u2. In implArgs a leading "=" makes
    // the argument a numeric constant; without it the argument is an ordinary one.
    addOpenArgs(*entry, numArgs);
    implement(*entry, "op_shift", implArgs);
    return entry;
}

// Takes the raw result of match() into a counted reference at once, with null passing through as a
// miss. A generator must not answer with itself, because its own arguments have open scaling and
// an unset shift.
Ref<VekEntry> answer(VekCOperationEntryGenerator_Range& entry, VekEntry& query,
                     const Options& opts = Options()) {
    VekEntry* const result = entry.match(&query, opts);
    EXPECT_NE(result, &entry);
    return held(result, entry);
}

// Uses EXPECT and a fallback because ASSERT cannot be used in a function that returns a value. The
// fallback -1.0 equals none of the shifts expected here, so a missing constant also fails the
// caller's comparison.
double shiftOf(VekEntry& concrete) {
    VekArgNumericConstant* const shift = constantNamed(concrete, "ShiftValue");
    EXPECT_NE(shift, nullptr);
    return shift != nullptr ? shift->getValue() : -1.0;
}

class RangeGenerators : public OperationEntryTest {};

TEST_F(RangeGenerators, TheLastTwoConstructorInputsAreTheMaximumAndThenTheMinimum) {
    Range const entry = range(VekCOperationEntry::ZMK_OP_MUL, 0, -4);
    EXPECT_EQ(entry->getMaxGenerator_Range(), 0);
    EXPECT_EQ(entry->getMinGenerator_Range(), -4);
    // A default generator has 0 for both bounds, so for a multiplication it would take a net
    // exponent of exactly 0.
    Range const defaults = Range::adopt(new VekCOperationEntryGenerator_Range());
    EXPECT_EQ(defaults->getMaxGenerator_Range(), 0);
    EXPECT_EQ(defaults->getMinGenerator_Range(), 0);
    EXPECT_EQ(defaults->getRelativeScalingFactor(), 1.0);
}

TEST_F(RangeGenerators, AMultiplicationInsideTheRangeShiftsByItsNetFixedExponent) {
    Range const entry = range(VekCOperationEntry::ZMK_OP_MUL, 0, -4);
    // (-6 - 4) - (-8) = -2.
    Query const query =
        callOf(VekCOperationEntry::ZMK_OP_MUL, {binaryPoint(-8), binaryPoint(-6), binaryPoint(-4)});
    Ref<VekEntry> const concrete = answer(*entry, *query);
    ASSERT_NE(concrete.get(), nullptr);
    // The net exponent -2 is stored as 2, without its sign.
    EXPECT_EQ(shiftOf(*concrete), 2.0);
    EXPECT_STREQ(concrete->getEntryClassName(), "VekCOperationEntry");
    EXPECT_TRUE(concrete->isGenerated());
    EXPECT_EQ(typeAt(*concrete, 0)->getFixedExponent(), -8);
    // The shift goes into the concrete entry's own constant. If the generator's constant changed
    // too, one query would leave its value behind for the next.
    EXPECT_EQ(shiftOf(*entry), 0.0);
}

TEST_F(RangeGenerators, TheRangeIncludesItsBounds) {
    Range const entry = range(VekCOperationEntry::ZMK_OP_MUL, 0, -4);
    // The net exponent is -10 less the output exponent. Outputs -5, -6, -10 and -11 give -5, -4, 0
    // and 1, that is, one step outside and exactly on each bound.
    for (const auto& [outputExponent, matches] :
         std::vector<std::pair<int, bool>>{{-5, false}, {-6, true}, {-10, true}, {-11, false}}) {
        Query const query = callOf(VekCOperationEntry::ZMK_OP_MUL,
                                   {binaryPoint(outputExponent), binaryPoint(-6), binaryPoint(-4)});
        EXPECT_EQ(answer(*entry, *query).get() != nullptr, matches) << outputExponent;
    }
}

TEST_F(RangeGenerators, ANetFixedExponentOutsideTheRangeIsAMiss) {
    Range const entry = range(VekCOperationEntry::ZMK_OP_MUL, 0, -4);
    // (-6 - 4) - (-12) = 2.
    Query const query = callOf(VekCOperationEntry::ZMK_OP_MUL,
                               {binaryPoint(-12), binaryPoint(-6), binaryPoint(-4)});
    EXPECT_EQ(answer(*entry, *query).get(), nullptr);
    // Without tracing a miss leaves no message. This has to be checked before the traced call,
    // which records one for the same entry and query.
    EXPECT_TRUE(recorded(*entry, *query).empty());
    EXPECT_EQ(answer(*entry, *query, tracing()).get(), nullptr);
    // The message holds the property, the exponent found, and the range with its minimum first.
    EXPECT_EQ(
        recorded(*entry, *query),
        std::vector<std::string>{"MismatchedAlgorithmProperty: NetFixedExponent, 2, -4 < nfe < 0"});
}

TEST_F(RangeGenerators, ACastsNetFixedExponentIsItsInputsLessItsOutputs) {
    // Here the net exponent is -7 - (-10) = 3, inside 1 to 5. A cast has one input, so its
    // implementation takes two arguments, u1 and the shift.
    Range const entry = range(VekCOperationEntry::ZMK_OP_CAST, 5, 1, {"u1", "=ShiftValue"}, 2);
    Query const query =
        callOf(VekCOperationEntry::ZMK_OP_CAST, {binaryPoint(-10), binaryPoint(-7)});
    Ref<VekEntry> const concrete = answer(*entry, *query);
    ASSERT_NE(concrete.get(), nullptr);
    EXPECT_EQ(shiftOf(*concrete), 3.0);
}

TEST_F(RangeGenerators, OtherOperationsMakeNoRangeTestAndShiftByNothing) {
    // The exponents would give -6 - 4 + 8 = -2, far outside -30 to -20. The match therefore
    // succeeds because an addition skips the range test, not because the value fits.
    Range const entry = range(VekCOperationEntry::ZMK_OP_ADD, -20, -30);
    Query const query =
        callOf(VekCOperationEntry::ZMK_OP_ADD, {binaryPoint(-8), binaryPoint(-6), binaryPoint(-4)});
    Ref<VekEntry> const concrete = answer(*entry, *query);
    ASSERT_NE(concrete.get(), nullptr);
    EXPECT_EQ(shiftOf(*concrete), 0.0);
}

TEST_F(RangeGenerators, OnlyBinaryPointScalingIsAccepted) {
    Range const entry = range(VekCOperationEntry::ZMK_OP_MUL, 0, -4);
    // The exponents are those of a call that fits, with net -2, so the bias 0.5 of u1 is the sole
    // reason for the miss. The message gives the argument, the value found and the value demanded.
    Query const biased =
        callOf(VekCOperationEntry::ZMK_OP_MUL, {binaryPoint(-8), {-6, 1.0, 0.5}, binaryPoint(-4)});
    EXPECT_EQ(answer(*entry, *biased).get(), nullptr);
    EXPECT_EQ(answer(*entry, *biased, tracing()).get(), nullptr);
    EXPECT_EQ(recorded(*entry, *biased), std::vector<std::string>{"BiasNotZero: u1, 0.5, 0"});

    // Now the biases are zero and the exponents fit again, but u2 has the slope factor 1.25, which
    // a plain binary point cannot express.
    Query const adjusted =
        callOf(VekCOperationEntry::ZMK_OP_MUL, {binaryPoint(-8), binaryPoint(-6), {-4, 1.25, 0.0}});
    EXPECT_EQ(answer(*entry, *adjusted).get(), nullptr);
    EXPECT_EQ(answer(*entry, *adjusted, tracing()).get(), nullptr);
    EXPECT_EQ(recorded(*entry, *adjusted), std::vector<std::string>{"NonUnarySAF: u2, 1.25, 1"});
}

TEST_F(RangeGenerators, WithoutAShiftValueConstantThereIsNoConcreteEntry) {
    // The constant is looked up by name. The range test passes with -2, but there is no ShiftValue
    // to write it to, and a concrete entry that lost its shift would compute a wrongly scaled
    // result.
    Range const entry = range(VekCOperationEntry::ZMK_OP_MUL, 0, -4, {"u1", "u2", "=k"});
    Query const query =
        callOf(VekCOperationEntry::ZMK_OP_MUL, {binaryPoint(-8), binaryPoint(-6), binaryPoint(-4)});
    EXPECT_EQ(answer(*entry, *query).get(), nullptr);
    EXPECT_EQ(answer(*entry, *query, tracing()).get(), nullptr);
    EXPECT_EQ(recorded(*entry, *query), std::vector<std::string>{"ShiftValArgMissing"});

    // An argument of that name that is no constant is passed over.
    Range const variable = range(VekCOperationEntry::ZMK_OP_MUL, 0, -4, {"u1", "u2", "ShiftValue"});
    EXPECT_EQ(answer(*variable, *query).get(), nullptr);
}

TEST_F(RangeGenerators, AnImplementationOfOtherArityGetsTheConcreteEntryWithoutShift) {
    // With four implementation arguments the shift step is skipped, so ShiftValue keeps its
    // initial 0 although the net exponent is -2. The query is still answered, unlike the
    // three-argument case with a missing constant.
    Range const entry =
        range(VekCOperationEntry::ZMK_OP_MUL, 0, -4, {"u1", "u2", "=ShiftValue", "=scale"});
    Query const query =
        callOf(VekCOperationEntry::ZMK_OP_MUL, {binaryPoint(-8), binaryPoint(-6), binaryPoint(-4)});
    Ref<VekEntry> const concrete = answer(*entry, *query);
    ASSERT_NE(concrete.get(), nullptr);
    EXPECT_EQ(shiftOf(*concrete), 0.0);
}

TEST_F(RangeGenerators, AQueryOfOneArgumentOrOneThatTheGenericMatchRefusesGivesNothing) {
    // A lone output has no input whose exponent could be set against it, so even bounds of 0 and 0
    // give no answer.
    Range const unary = range(VekCOperationEntry::ZMK_OP_TRANS, 0, 0, {"u1"}, 1);
    Query const one = callOf(VekCOperationEntry::ZMK_OP_TRANS, {binaryPoint(0)});
    EXPECT_EQ(answer(*unary, *one).get(), nullptr);

    Range const entry = range(VekCOperationEntry::ZMK_OP_MUL, 0, -4);
    // The scaling would fit. The third value of binaryPoint makes the output unsigned, while the
    // generator's output is signed, so the general argument comparison refuses the query before
    // the range matters.
    Query const unsignedCall = callOf(VekCOperationEntry::ZMK_OP_MUL,
                                      {binaryPoint(-8, 16, 0), binaryPoint(-6), binaryPoint(-4)});
    EXPECT_EQ(answer(*entry, *unsignedCall).get(), nullptr);
}

TEST_F(RangeGenerators, TheInPlaceTestOfOperationEntriesIsNotApplied) {
    // The implementation starts without arguments because u1 has to be marked for in-place use
    // with y1, which the names passed to implement() cannot express.
    Range const entry = range(VekCOperationEntry::ZMK_OP_ADD, 0, -4, {});
    CImplementation& impl = cImplOf(*entry);
    Ref<VekArg> const first = arg<VekArgNumeric>("u1", kIn, int16());
    first->setArgForInPlaceUse("y1");
    impl.addArgument(first.get());
    Ref<VekArg> const second = arg<VekArgNumeric>("u2", kIn, int16());
    impl.addArgument(second.get());
    Ref<VekArg> const shift =
        arg<VekArgNumericConstant>("ShiftValue", kIn, true, 16, 0, kSized, 0.0);
    impl.addArgument(shift.get());
    // Confirms that the implementation really carries in-place information. Without that, the
    // match below would prove nothing about the in-place test being left out.
    ASSERT_TRUE(entry->getInPlaceImplInfo(nullptr));
    Query const query =
        callOf(VekCOperationEntry::ZMK_OP_ADD, {binaryPoint(-8), binaryPoint(-6), binaryPoint(-4)});
    EXPECT_NE(answer(*entry, *query).get(), nullptr);
}

// --- Validation, names, checksum, script text ----------------------------------------------

std::vector<std::string> describe(const tvsvDiagnosticImpl* diagnostic) {
    // Copies the identifier and then the argument texts into strings, because callers pass a
    // pointer into a temporary that ends with their expression. A null diagnostic, meaning a valid
    // entry, gives an empty list.
    std::vector<std::string> described;
    if (diagnostic != nullptr) {
        described.push_back(diagnostic->identifier());
        for (const tvsvMessageArgument& argument : diagnostic->arguments()) {
            described.push_back(argument.text());
        }
    }
    return described;
}

TEST_F(RangeGenerators, ValidationDemandsBinaryPointArguments) {
    Range const entry = range(VekCOperationEntry::ZMK_OP_MUL, 0, -4);
    EXPECT_EQ(entry->isValid(), nullptr);
    // The generator's own rules are not run: checked slopes and any key pass.
    static_cast<VekArgNumeric*>(entry->getConceptualArgAtIndex(1))->setCheckSlope(true);
    EXPECT_EQ(entry->isValid(), nullptr);
    // ZMK_OP_MULDIV passes here, while the plain generator's validation reports it as an
    // unsupported operation.
    Range const mulDiv = range(VekCOperationEntry::ZMK_OP_MULDIV, 0, -4);
    EXPECT_EQ(mulDiv->isValid(), nullptr);

    NumericType* const u2 = entry->getConceptualArgAtIndex(2)->getNumericType();
    // The type is switched to slope and bias scaling first, so that it can carry the bias set
    // next.
    u2->setDataTypeMode(NumericType::DTMODE_FIXPT_SLOPE_BIAS);
    u2->setBias(0.5);
    EXPECT_EQ(describe(entry->isValid().get()),
              (std::vector<std::string>{"Ferrovane:vek:MoxEntryUnsupportedNonBinptScaling", "u2",
                                        "VekCOperationEntryGenerator_Range"}));
    // The bias goes back to zero so that the slope alone is at fault: 1.5 is not a power of two
    // and so is no binary point scaling.
    u2->setBias(0.0);
    u2->setSlope(1.5);
    EXPECT_EQ(describe(entry->isValid().get())[0],
              "Ferrovane:vek:MoxEntryUnsupportedNonBinptScaling");
}

TEST_F(RangeGenerators, AnArgumentWithoutNumericTypeIsIncomplete) {
    Range const entry = Range::adopt(new VekCOperationEntryGenerator_Range(
        VekCEntry::FCN_IMPL_FUNCT, 100, VekCOperationEntry::ZMK_OP_CAST));
    addOpenArgs(*entry, 1);
    Ref<VekArg> const text = arg<ZMK_CORE::VekArgChar>("u1", kIn, charType());
    entry->addConceptualArg(text.get());
    // The implementation gets a text argument as well, so that both sides describe u1 alike and
    // the missing numeric type is what validation meets.
    implement(*entry, "op_shift", {});
    Ref<VekArg> const implText = arg<ZMK_CORE::VekArgChar>("u1", kIn, charType());
    cImplOf(*entry).addArgument(implText.get());
    EXPECT_EQ(describe(entry->isValid().get()),
              (std::vector<std::string>{"Ferrovane:vek:IncompleteConceptualArgType", "u1",
                                        "VekCOperationEntryGenerator_Range"}));
}

TEST_F(RangeGenerators, ARangeGeneratorIsAGeneratorFiledWithTheOperationEntries) {
    Range const entry = range(VekCOperationEntry::ZMK_OP_MUL, 0, -4);
    EXPECT_NE(dynamic_cast<VekCOperationEntryGenerator*>(entry.get()), nullptr);
    // The class name is the one shared with plain operation entries, under which a query finds the
    // generator. The entry class name tells the generator apart.
    EXPECT_STREQ(entry->getClassName(), "VekCOperationEntry");
    EXPECT_STREQ(entry->getEntryClassName(), "VekCOperationEntryGenerator_Range");
    EXPECT_STREQ(VekCOperationEntryGenerator_Range::getKorlanPackageClassName(),
                 "ZMK.VekCOperationEntryGenerator_Range");
    EXPECT_EQ(entry->getCOSI()->getClass()->getName(),
              std::string("ZMK.VekCOperationEntryGenerator_Range"));
    Range const copy = Range::adopt(entry->getCopy());
    EXPECT_EQ(copy->getMinGenerator_Range(), -4);
    EXPECT_TRUE(copy->compare(entry.get()));
    // The bounds 9 and 8 differ from both source bounds, so an assignment that forgot either one
    // would show.
    Range const assigned = range(VekCOperationEntry::ZMK_OP_ADD, 9, 8);
    *assigned = *entry;
    EXPECT_EQ(assigned->getMaxGenerator_Range(), 0);
    EXPECT_EQ(assigned->getMinGenerator_Range(), -4);
}

TEST_F(RangeGenerators, TheChecksumHoldsBothBoundsBeforeTheGenerator) {
    Range const entry = range(VekCOperationEntry::ZMK_OP_MUL, 0, -4);
    MD5CheckSumModEndian expected = MD5CheckSumModEndian::withZeroSeed();
    std::string const name = "VekCOperationEntryGenerator_Range";
    expected.addn(name.data(), name.size());
    expected.addInt32(0);
    expected.addInt32(-4);
    // The qualified call bypasses virtual dispatch and adds the generator's part alone. An
    // ordinary call would run the range version again and add the name and bounds twice.
    entry->VekCOperationEntryGenerator::addCheckSum(expected, true);
    MD5CheckSumModEndian actual = MD5CheckSumModEndian::withZeroSeed();
    entry->addCheckSum(actual, true);
    EXPECT_EQ(actual.finish(), expected.finish());
    // The swapped generator holds the same two numbers, so it is their order that has to make the
    // difference.
    EXPECT_FALSE(entry->compare(range(VekCOperationEntry::ZMK_OP_MUL, -4, 0).get()));
}

std::string derivedText(const VekEntry& entry) {
    std::string text;
    entry.serializeDerivedProperties(text);
    return text;
}

TEST_F(RangeGenerators, TheScriptTextAddsTheBoundsToTheGeneratorsLines) {
    // Bounds of 0 equal the defaults and are not written, but the closing blank line is.
    EXPECT_EQ(derivedText(*range(VekCOperationEntry::ZMK_OP_MUL, 0, 0)), "\n");
    EXPECT_EQ(derivedText(*range(VekCOperationEntry::ZMK_OP_MUL, 0, -4)),
              "hEnt.MinValue = -4;\n\n");
    Range const entry = range(VekCOperationEntry::ZMK_OP_MUL, 3, -4);
    entry->setRelativeScalingFactorF(0.5);
    entry->setSlopesMustBeTheSame(true);
    // The generator's own properties come first, then the maximum, then the minimum.
    EXPECT_EQ(derivedText(*entry), "hEnt.SlopesMustBeTheSame = true;\n"
                                   "hEnt.RelativeScalingFactorF = 0.500000;\n"
                                   "hEnt.MaxValue = 3;\n"
                                   "hEnt.MinValue = -4;\n"
                                   "\n");
    std::string const text = entry->serialize();
    // rfind with position 0 can match at the start of the text alone, so this tests for a prefix.
    EXPECT_EQ(text.rfind("hEnt = ZMK.VekCOperationEntryGenerator_Range;\n", 0), 0u) << text;
}

} // namespace
