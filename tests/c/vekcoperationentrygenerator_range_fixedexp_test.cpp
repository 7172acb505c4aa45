/*
 * Matches multiplication calls against a generator that accepts fixed-point exponents within a
 * range and passes the inputs' fraction lengths to the implementation as constants. fixedExp()
 * builds the generator, mulOf() the call, and answer() runs the match and holds the result, while
 * recorded() shows which checks failed under tracing. A match needs binary-point scaling on the
 * arguments, exponents within the bounds, and numeric constants at the second and fourth
 * implementation inputs. The last tests cover validation, copying, checksum and script text, where
 * this class builds on the range generator.
 */
#include "c/vekcoperationentrytestsupport.h"

#include "bindings/vekcoperationentrygenerator_range_fixedexpcos.h"
#include "c/vekcoperationentrygenerator_range.h"
#include "c/vekcoperationentrygenerator_range_fixedexp.h"

#include <kadtools/md5checksummodendian.h>

#include <string>
#include <vector>

namespace {

using namespace opentry_test;
using ZMK_CORE::VekCOperationEntryGenerator_Range;
using ZMK_CORE::VekCOperationEntryGenerator_Range_FixedExp;

using FixedExp = Ref<VekCOperationEntryGenerator_Range_FixedExp>;
using Query = Ref<VekCOperationEntry>;

// y1 = u1 * u2 with every exponent in [minimum, maximum], implemented by
// mul_fl(u1, fl1, u2, fl2) whose constants take the fraction lengths.
FixedExp fixedExp(int maximum, int minimum,
                  const std::vector<std::string>& implArgs = {"u1", "=fl1", "u2", "=fl2"}) {
    // The bounds go in with the maximum first. Both are usually negative, so fixedExp(-2, -10)
    // accepts exponents from -10 up to -2, and swapping them would leave an empty range.
    FixedExp entry = FixedExp::adopt(new VekCOperationEntryGenerator_Range_FixedExp(
        VekCEntry::FCN_IMPL_FUNCT, 100, VekCOperationEntry::ZMK_OP_MUL, nullptr, nullptr, false,
        false, 1.0, 0, maximum, minimum));
    addOpenArgs(*entry, 3);
    implement(*entry, "mul_fl", implArgs);
    return entry;
}

Ref<VekEntry> answer(VekCOperationEntryGenerator_Range_FixedExp& entry, VekEntry& query,
                     const Options& opts = Options()) {
    VekEntry* const result = entry.match(&query, opts);
    EXPECT_NE(result, &entry);
    return held(result, entry);
}

// The output scaling comes first, as in the entry's own argument order, where index 0 is y1.
Query mulOf(const Scaling& y, const Scaling& u1, const Scaling& u2) {
    return callOf(VekCOperationEntry::ZMK_OP_MUL, {y, u1, u2});
}

class FixedExpGenerators : public OperationEntryTest {};

TEST_F(FixedExpGenerators, AMatchGivesTheImplementationTheInputsFractionLengths) {
    FixedExp const entry = fixedExp(-2, -10);
    Query const query = mulOf(binaryPoint(-8), binaryPoint(-6), binaryPoint(-4));
    Ref<VekEntry> const concrete = answer(*entry, *query);
    ASSERT_NE(concrete.get(), nullptr);
    // A fraction length is the negated exponent: u1 at 2^-6 gives 6 and u2 at 2^-4 gives 4. The
    // output's exponent is checked against the range but fills no constant.
    EXPECT_EQ(constantNamed(*concrete, "fl1")->getValue(), 6.0);
    EXPECT_EQ(constantNamed(*concrete, "fl2")->getValue(), 4.0);
    EXPECT_STREQ(concrete->getEntryClassName(), "VekCOperationEntry");
    EXPECT_TRUE(concrete->isGenerated());
    EXPECT_EQ(typeAt(*concrete, 2)->getFixedExponent(), -4);
    // The lengths were written into the concrete entry alone. The generator's own constant stays
    // at zero, so it can serve later calls with other scalings.
    EXPECT_EQ(constantNamed(*entry, "fl1")->getValue(), 0.0);
}

TEST_F(FixedExpGenerators, AnExponentOutsideTheRangeIsAFixedExponentMiss) {
    FixedExp const entry = fixedExp(-2, -10);
    Query const query = mulOf(binaryPoint(-8), binaryPoint(-6), binaryPoint(-12));
    EXPECT_EQ(answer(*entry, *query).get(), nullptr);
    // A miss without tracing leaves no record, so whatever is read after the next match comes from
    // the traced run.
    EXPECT_TRUE(recorded(*entry, *query).empty());
    EXPECT_EQ(answer(*entry, *query, tracing()).get(), nullptr);
    // The record gives the argument's exponent first and then the range, with the minimum on the
    // left.
    EXPECT_EQ(
        recorded(*entry, *query),
        std::vector<std::string>{"MismatchedAlgorithmProperty: FixedExponent, -12, -10 < fe < -2"});

    // The bounds belong to the range.
    for (int exponent : {-2, -10}) {
        Query const edge = mulOf(binaryPoint(-8), binaryPoint(exponent), binaryPoint(-4));
        EXPECT_NE(answer(*entry, *edge).get(), nullptr) << exponent;
    }
}

TEST_F(FixedExpGenerators, UnderTracingEveryFailingArgumentIsRecorded) {
    FixedExp const entry = fixedExp(-2, -10);
    // Each argument breaks a different rule: y1 has a bias of 0.5, u1 a slope adjustment of 1.25,
    // and u2 an exponent of -1, above the maximum of -2. The exponents of y1 and u1 are in range,
    // so just one record per argument is expected, in argument order.
    Query const query = mulOf({-8, 1.0, 0.5}, {-6, 1.25, 0.0}, binaryPoint(-1));
    EXPECT_EQ(answer(*entry, *query).get(), nullptr);
    EXPECT_EQ(answer(*entry, *query, tracing()).get(), nullptr);
    EXPECT_EQ(recorded(*entry, *query),
              (std::vector<std::string>{
                  "MismatchedAlgorithmProperty: Bias, 0.5, 0.0",
                  "MismatchedAlgorithmProperty: SlopeAdjustmentFactor, 1.25, 1.0",
                  "MismatchedAlgorithmProperty: FixedExponent, -1, -10 < fe < -2"}));
}

TEST_F(FixedExpGenerators, TheOptionsTraceSwitchAloneTurnsRecordsOn) {
    FixedExp const entry = fixedExp(-2, -10);
    // The entry's own trace flag is off here, so the record can come only from the switch in the
    // options.
    entry->setDoTrace(false);
    Query const query = mulOf(binaryPoint(-8), binaryPoint(-6), binaryPoint(-12));
    EXPECT_EQ(answer(*entry, *query, tracing()).get(), nullptr);
    EXPECT_EQ(recorded(*entry, *query).size(), 1u);
}

TEST_F(FixedExpGenerators, UnderTracingTheChecksRunAfterAGenericMiss) {
    FixedExp const entry = fixedExp(-2, -10);
    // The 32-bit output misses the generator's 16-bit type, and u2's exponent of -12 is out of
    // range as well. Tracing carries on past the first failure, so both reasons are recorded, the
    // type mismatch first.
    Query const query = mulOf(binaryPoint(-8, 32), binaryPoint(-6), binaryPoint(-12));
    EXPECT_EQ(answer(*entry, *query, tracing()).get(), nullptr);
    std::vector<std::string> const records = recorded(*entry, *query);
    // A fatal assertion, because the lines below index the records and would read past the end if
    // one were absent.
    ASSERT_EQ(records.size(), 2u);
    // rfind() with position 0 can only find the prefix at the very start, so this is a starts-with
    // test that leaves the rest of the text open.
    EXPECT_EQ(records[0].rfind("MismatchedDataType", 0), 0u) << records[0];
    EXPECT_EQ(records[1], "MismatchedAlgorithmProperty: FixedExponent, -12, -10 < fe < -2");
}

TEST_F(FixedExpGenerators, TheFractionLengthsNeedNumericConstantsAtTheSecondAndFourthPlace) {
    // The constants now sit at the third and fourth places. The fourth is still a constant, so the
    // one record is for u2 at the second place.
    FixedExp const entry = fixedExp(-2, -10, {"u1", "u2", "=fl1", "=fl2"});
    Query const query = mulOf(binaryPoint(-8), binaryPoint(-6), binaryPoint(-4));
    EXPECT_EQ(answer(*entry, *query).get(), nullptr);
    EXPECT_EQ(answer(*entry, *query, tracing()).get(), nullptr);
    EXPECT_EQ(recorded(*entry, *query),
              std::vector<std::string>{"MismatchedDataType: u2, numeric constant, int16"});

    // With ordinary arguments at both places, both are reported; the check does not stop at the
    // first.
    FixedExp const neither = fixedExp(-2, -10, {"u1", "u2", "u3", "u4"});
    EXPECT_EQ(answer(*neither, *query, tracing()).get(), nullptr);
    EXPECT_EQ(recorded(*neither, *query),
              (std::vector<std::string>{"MismatchedDataType: u2, numeric constant, int16",
                                        "MismatchedDataType: u4, numeric constant, int16"}));
}

TEST_F(FixedExpGenerators, OnlyThreeArgumentCallsAndFourInputImplementations) {
    // An implementation with three inputs has no fourth place for a fraction length. The call
    // misses and, even under tracing, nothing is recorded.
    FixedExp const three = fixedExp(-2, -10, {"u1", "=fl1", "u2"});
    Query const query = mulOf(binaryPoint(-8), binaryPoint(-6), binaryPoint(-4));
    EXPECT_EQ(answer(*three, *query, tracing()).get(), nullptr);
    EXPECT_TRUE(recorded(*three, *query).empty());

    // Built by hand because fixedExp() fixes the number of conceptual arguments at three, and this
    // case needs two. The call below also has two, so the miss does not come from differing
    // counts.
    FixedExp const entry = FixedExp::adopt(new VekCOperationEntryGenerator_Range_FixedExp(
        VekCEntry::FCN_IMPL_FUNCT, 100, VekCOperationEntry::ZMK_OP_MUL, nullptr, nullptr, false,
        false, 1.0, 0, -2, -10));
    addOpenArgs(*entry, 2);
    implement(*entry, "mul_fl", {"u1", "=fl1", "u2", "=fl2"});
    Query const two = callOf(VekCOperationEntry::ZMK_OP_MUL, {binaryPoint(-8), binaryPoint(-6)});
    EXPECT_EQ(answer(*entry, *two).get(), nullptr);
}

// --- Validation, names, checksum, script text ----------------------------------------------

TEST_F(FixedExpGenerators, ValidationNamesTheFixedExponentClass) {
    FixedExp const entry = fixedExp(-2, -10);
    EXPECT_EQ(entry->isValid(), nullptr);
    NumericType* const u1 = entry->getConceptualArgAtIndex(1)->getNumericType();
    // The bias of -1.0 gives u1 a scaling that a binary point alone cannot express. This
    // generator's validation refuses that, naming the argument and the class.
    u1->setDataTypeMode(NumericType::DTMODE_FIXPT_SLOPE_BIAS);
    u1->setBias(-1.0);
    tvsvDiagnosticPtr const failure = entry->isValid();
    // The pointer is dereferenced below, so a null diagnostic has to end the test here.
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->identifier(), "Ferrovane:vek:MoxEntryUnsupportedNonBinptScaling");
    ASSERT_EQ(failure->arguments().size(), 2u);
    EXPECT_EQ(failure->arguments()[0].text(), "u1");
    EXPECT_EQ(failure->arguments()[1].text(), "VekCOperationEntryGenerator_Range_FixedExp");
}

TEST_F(FixedExpGenerators, AFixedExponentGeneratorIsARangeGeneratorOfItsOwnClass) {
    FixedExp const entry = fixedExp(-2, -10);
    EXPECT_NE(dynamic_cast<VekCOperationEntryGenerator_Range*>(entry.get()), nullptr);
    EXPECT_STREQ(entry->getClassName(), "VekCOperationEntry");
    EXPECT_STREQ(entry->getEntryClassName(), "VekCOperationEntryGenerator_Range_FixedExp");
    EXPECT_STREQ(VekCOperationEntryGenerator_Range_FixedExp::getKorlanPackageClassName(),
                 "ZMK.VekCOperationEntryGenerator_Range_FixedExp");
    EXPECT_EQ(entry->getCOSI()->getClass()->getName(),
              std::string("ZMK.VekCOperationEntryGenerator_Range_FixedExp"));
    // getCopy() returns this class's own pointer type, so no cast is needed. Both bounds must
    // survive the copy, and so must the class reported through getCOSI().
    FixedExp const copy = FixedExp::adopt(entry->getCopy());
    EXPECT_EQ(copy->getMaxGenerator_Range(), -2);
    EXPECT_EQ(copy->getMinGenerator_Range(), -10);
    EXPECT_EQ(copy->getCOSI()->getClass()->getName(),
              std::string("ZMK.VekCOperationEntryGenerator_Range_FixedExp"));
}

TEST_F(FixedExpGenerators, TheChecksumPutsTheClassNameBeforeTheRangesPart) {
    FixedExp const entry = fixedExp(-2, -10);
    MD5CheckSumModEndian expected = MD5CheckSumModEndian::withZeroSeed();
    std::string const name = "VekCOperationEntryGenerator_Range_FixedExp";
    // The class name goes in before the range generator's part, and swapping the two would change
    // the sum.
    expected.addn(name.data(), name.size());
    // The qualified call runs the range generator's version on this object without virtual
    // dispatch. Unqualified, it would reach the override under test and add the name twice.
    entry->VekCOperationEntryGenerator_Range::addCheckSum(expected, true);
    MD5CheckSumModEndian actual = MD5CheckSumModEndian::withZeroSeed();
    entry->addCheckSum(actual, true);
    EXPECT_EQ(actual.finish(), expected.finish());
}

TEST_F(FixedExpGenerators, TheScriptTextIsTheRangeGeneratorsUnderItsOwnClass) {
    FixedExp const entry = fixedExp(-2, -10);
    std::string derived;
    entry->serializeDerivedProperties(derived);
    // Only the two bounds are written, the maximum first. The scaling factor of 1.0 * 2^0 and the
    // two false flags are defaults and leave no line.
    EXPECT_EQ(derived, "hEnt.MaxValue = -2;\nhEnt.MinValue = -10;\n\n");
    std::string const text = entry->serialize();
    // Only the opening line is compared, which must construct this class and not the range
    // generator it derives from.
    EXPECT_EQ(text.rfind("hEnt = ZMK.VekCOperationEntryGenerator_Range_FixedExp;\n", 0), 0u)
        << text;
}

} // namespace
