/*
 * Checks the generator that leaves scaling open in its arguments and answers an operation query
 * with a new concrete entry fixed to the query's scaling. For multiplications and divisions it
 * compares the query's net slope with its relative scaling factor and sets the shift constant k
 * from the exponents; for additions, casts and shifts it can demand equal slopes and zero biases.
 * The net slope is kept in static state of VekCOperationEntry and shared by the generators of one
 * lookup, so tests that start another lookup call resetMatchParameters() first. Further tests
 * cover table searches, IsRSF, validation, copying, the checksum and the script text.
 */
#include "c/vekcoperationentrytestsupport.h"

#include "base/vektable.h"
#include "bindings/vekcoperationentrygeneratorcos.h"
#include "c/vekcoperationentrygenerator.h"
#include "c/vekcoperationentrygenerator_netslope.h"
#include "c/vekcoperationentrygenerator_range.h"
#include "c/vekcoperationentrygenerator_range_fixedexp.h"

#include <kadtools/md5checksummodendian.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace opentry_test;
using ZMK_CORE::VekCOperationEntryGenerator;
using ZMK_CORE::VekCOperationEntryGenerator_NetSlope;

using Generator = Ref<VekCOperationEntryGenerator>;
using Query = Ref<VekCOperationEntry>;

// y1 = op(u1, u2) over 16-bit signed arguments whose scaling the generator
// decides; the implementation op_fx(u1, u2, k) takes the shift as k.
Generator generator(Operation operation, double f = 1.0, int e = 0, bool slopes = false,
                    bool zeroNetBias = false, std::size_t numArgs = 3) {
    // The helper takes the factor and exponent before the two flags, while the constructor wants
    // the flags first. Keep this crossing in mind when adding parameters, since bool, double and
    // int convert into each other silently.
    Generator entry = Generator::adopt(new VekCOperationEntryGenerator(
        VekCEntry::FCN_IMPL_FUNCT, 100, operation, nullptr, nullptr, slopes, zeroNetBias, f, e));
    addOpenArgs(*entry, numArgs);
    // Only the three-argument form gets the constant k. shiftOf() must therefore not be used on
    // entries built with another count.
    if (numArgs == 3) {
        implement(*entry, "op_fx", {"u1", "u2", "=k"});
    } else {
        implement(*entry, "op_fx", {"u1"});
    }
    return entry;
}

// The worked example: fraction lengths 8, 6 and 10.
Query exampleCall(Operation operation) {
    return callOf(operation, {binaryPoint(-8), binaryPoint(-6), binaryPoint(-10)});
}

// The generator's answer, held; the answer is never the generator itself.
Ref<VekEntry> answer(VekCOperationEntryGenerator& entry, VekEntry& query,
                     const Options& opts = Options()) {
    // match() returns a raw pointer or null; held() takes it over before anything else can drop
    // it.
    VekEntry* const result = entry.match(&query, opts);
    EXPECT_NE(result, &entry);
    return held(result, entry);
}

// NAN compares unequal to every number, so a missing constant fails the caller's comparison too,
// whatever shift it expects.
double shiftOf(VekEntry& concrete) {
    VekArgNumericConstant* const k = constantNamed(concrete, "k");
    EXPECT_NE(k, nullptr);
    return k != nullptr ? k->getValue() : NAN;
}

class Generators : public OperationEntryTest {};

// --- Net slope of multiplications and divisions ---------------------------------------------

TEST_F(Generators, AMultiplicationOfTheGeneratorsNetSlopeGivesTheConcreteEntryWithItsShift) {
    // 2^15 * 2^-6 * 2^-10 / 2^-8 = 2^7.
    Generator const entry = generator(VekCOperationEntry::ZMK_OP_MUL, 1.0, 7);
    // The factor 2^15 in the net slope comes from the second input: 16 bits less the sign bit. The
    // generator's demand is 1.0 * 2^7 = 128, which equals the call's value.
    Query const query = exampleCall(VekCOperationEntry::ZMK_OP_MUL);
    // Saturation and rounding are set before the match so that the concrete entry can be seen to
    // take them from the query.
    query->setSaturation(VekEntry::ZMK_SATURATE_ON_OVERFLOW);
    query->setRoundingModes({VekEntry::ZMK_ROUND_FLOOR, VekEntry::ZMK_ROUND_ZERO});
    Ref<VekEntry> const concrete = answer(*entry, *query);
    ASSERT_NE(concrete.get(), nullptr);
    // The computed net slope stays in the static cache after the match, together with a flag that
    // says it is valid.
    EXPECT_EQ(VekCOperationEntry::getCachedFactor(), 128.0);
    EXPECT_TRUE(VekCOperationEntry::isCachedFactorValid());
    // The shift uses the exponents alone: -6 - 10 + 8 = -8. It is the net slope's exponent 7
    // without the 15 that the word length adds.
    EXPECT_EQ(shiftOf(*concrete), -8.0);

    // A plain operation entry with the call's scaling and modes.
    EXPECT_STREQ(concrete->getClassName(), "VekCOperationEntry");
    EXPECT_STREQ(concrete->getEntryClassName(), "VekCOperationEntry");
    EXPECT_EQ(dynamic_cast<VekCOperationEntryGenerator*>(concrete.get()), nullptr);
    EXPECT_EQ(concrete->getCOSI()->getClass()->getName(), std::string("ZMK.VekCOperationEntry"));
    EXPECT_FALSE(concrete->allowCast());
    EXPECT_TRUE(concrete->isGenerated());
    EXPECT_EQ(concrete->getSaturation(), VekEntry::ZMK_SATURATE_ON_OVERFLOW);
    EXPECT_EQ(concrete->getRoundingModes(), query->getRoundingModes());
    EXPECT_STREQ(concrete->getKey(), "ZMK_OP_MUL");
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(typeAt(*concrete, i)->getFixedExponent(), typeAt(*query, i)->getFixedExponent());
        // The generator has these checks off so that any scaling can reach it. The concrete entry
        // needs them on, because its shift is right for this scaling alone.
        EXPECT_TRUE(concrete->getConceptualArgAtIndex(i)->getCheckSlope()) << i;
        EXPECT_TRUE(concrete->getConceptualArgAtIndex(i)->getCheckBias()) << i;
    }
    // The generator keeps its open arguments and its own shift constant.
    EXPECT_EQ(typeAt(*entry, 1)->getFixedExponent(), 0);
    // Had the generator taken over the query's types or checks, it could serve no call of another
    // scaling afterwards.
    EXPECT_FALSE(entry->getConceptualArgAtIndex(1)->getCheckSlope());
    EXPECT_EQ(shiftOf(*entry), 0.0);

    // The concrete entry serves exactly this call.
    EXPECT_EQ(concrete->match(query.get(), Options()), concrete.get());
    // One exponent differs, -11 instead of -10. The shift would have to be -9, so the entry with
    // -8 must refuse the call.
    Query const other = callOf(VekCOperationEntry::ZMK_OP_MUL,
                               {binaryPoint(-8), binaryPoint(-6), binaryPoint(-11)});
    EXPECT_EQ(concrete->match(other.get(), Options()), nullptr);
}

TEST_F(Generators, ADivisionOfTheSameTypesShiftsByTwelve) {
    // 2^15 * 2^-6 / (2^-8 * 2^-10) = 2^27.
    Generator const entry = generator(VekCOperationEntry::ZMK_OP_DIV, 1.0, 27);
    Query const query = exampleCall(VekCOperationEntry::ZMK_OP_DIV);
    Ref<VekEntry> const concrete = answer(*entry, *query);
    ASSERT_NE(concrete.get(), nullptr);
    // In a division the second input's exponent is subtracted as well: -6 - (-8) - (-10) = 12,
    // again the net slope's exponent 27 less 15.
    EXPECT_EQ(shiftOf(*concrete), 12.0);
}

TEST_F(Generators, ElementwiseAndTransposedProductsShiftLikeMultiplications) {
    for (Operation operation :
         {VekCOperationEntry::ZMK_OP_ELEM_MUL, VekCOperationEntry::ZMK_OP_TRMUL,
          VekCOperationEntry::ZMK_OP_HMMUL}) {
        // Each pass stands for a new lookup. Without the reset the 2^7 stored by the first
        // operation would be reused, and the later operations' own net slopes would not be
        // computed.
        VekCOperationEntry::resetMatchParameters();
        Generator const entry = generator(operation, 1.0, 7);
        Query const query = exampleCall(operation);
        Ref<VekEntry> const concrete = answer(*entry, *query);
        ASSERT_NE(concrete.get(), nullptr) << operation;
        EXPECT_EQ(shiftOf(*concrete), -8.0) << operation;
    }
}

TEST_F(Generators, AnotherNetSlopeIsARelativeScalingFactorMiss) {
    // The demand is 2^6 = 64, while the example call has the net slope 128.
    Generator const entry = generator(VekCOperationEntry::ZMK_OP_MUL, 1.0, 6);
    Query const query = exampleCall(VekCOperationEntry::ZMK_OP_MUL);
    EXPECT_EQ(answer(*entry, *query).get(), nullptr);
    EXPECT_TRUE(recorded(*entry, *query).empty());

    // The reset lets the traced run compute the net slope anew rather than take the one stored by
    // the plain run.
    VekCOperationEntry::resetMatchParameters();
    EXPECT_EQ(answer(*entry, *query, tracing()).get(), nullptr);
    // The value found comes first, then the value demanded.
    EXPECT_EQ(
        recorded(*entry, *query),
        std::vector<std::string>{"MismatchedAlgorithmProperty: RelativeScalingFactor, 128, 64"});
}

TEST_F(Generators, TheFactorThreeQuartersTimesAnEighthMatchesItsNetSlopeOnly) {
    Generator const entry = generator(VekCOperationEntry::ZMK_OP_MUL, 0.75, -3);
    // 0.75 * 2^-3 = 0.09375. The product is exact in binary, so net slopes can be compared for
    // equality here.
    EXPECT_EQ(entry->getRelativeScalingFactor(), 0.09375);
    // 2^15 * (1.5 * 2^-11) * 2^-12 / 2^-4 = 0.09375.
    Query const fits = callOf(VekCOperationEntry::ZMK_OP_MUL,
                              {binaryPoint(-4), Scaling{-11, 1.5}, binaryPoint(-12)});
    Ref<VekEntry> const concrete = answer(*entry, *fits);
    ASSERT_NE(concrete.get(), nullptr);
    // The shift follows the exponents alone: -11 - 12 + 4.
    EXPECT_EQ(shiftOf(*concrete), -19.0);
    // The concrete type keeps the factor 1.5 in its slope, even though the shift leaves it out.
    EXPECT_EQ(typeAt(*concrete, 1)->getSlope(), 1.5 * std::ldexp(1.0, -11));

    VekCOperationEntry::resetMatchParameters();
    // With 1.25 in place of 1.5 the net slope becomes 1.25 * 2^-4 = 0.078125. The exponents are
    // unchanged, so a comparison by exponent alone would accept this call wrongly.
    Query const misses = callOf(VekCOperationEntry::ZMK_OP_MUL,
                                {binaryPoint(-4), Scaling{-11, 1.25}, binaryPoint(-12)});
    EXPECT_EQ(answer(*entry, *misses, tracing()).get(), nullptr);
    EXPECT_EQ(recorded(*entry, *misses),
              std::vector<std::string>{
                  "MismatchedAlgorithmProperty: RelativeScalingFactor, 0.078125, 0.09375"});
}

TEST_F(Generators, AnUnsignedSecondInputCountsItsWholeWordLength) {
    // 2^16 * 2^-6 * 2^-10 / 2^-8 = 2^8.
    Ref<VekArg> const unsignedU2 =
        arg<VekArgNumeric>("u2", kIn, false, false, kSized, typeOf(binaryPoint(0, 16, 0)));
    // Built by hand because generator() makes u2 signed, and an unsigned query would then fail on
    // its type before the net slope is looked at. The demanded factor is 2^8.
    Generator const unsignedEntry = Generator::adopt(new VekCOperationEntryGenerator(
        VekCEntry::FCN_IMPL_FUNCT, 100, VekCOperationEntry::ZMK_OP_MUL, nullptr, nullptr, false,
        false, 1.0, 8));
    addOpenArgs(*unsignedEntry, 2);
    unsignedEntry->addConceptualArg(unsignedU2.get());
    Query const query = callOf(VekCOperationEntry::ZMK_OP_MUL,
                               {binaryPoint(-8), binaryPoint(-6), binaryPoint(-10, 16, 0)});
    EXPECT_NE(held(unsignedEntry->match(query.get(), Options()), *unsignedEntry).get(), nullptr);
    // An unsigned input has no sign bit to take off, so all 16 bits count: 16 - 6 - 10 + 8 = 8,
    // and 2^8 = 256.
    EXPECT_EQ(VekCOperationEntry::getCachedFactor(), 256.0);
}

// --- The net slope of one lookup ----------------------------------------------------------------

TEST_F(Generators, TheFirstGeneratorOfALookupComputesTheNetSlopeAndLaterOnesReuseIt) {
    Generator const first = generator(VekCOperationEntry::ZMK_OP_MUL, 1.0, 7);
    Generator const second = generator(VekCOperationEntry::ZMK_OP_MUL, 1.0, 7);
    // The rest of the test depends on an empty cache at this point; a leftover value would decide
    // the first match.
    EXPECT_FALSE(VekCOperationEntry::isCachedFactorValid());
    EXPECT_NE(answer(*first, *exampleCall(VekCOperationEntry::ZMK_OP_MUL)).get(), nullptr);
    EXPECT_EQ(VekCOperationEntry::getCachedFactor(), 128.0);

    // The same lookup: the stored value decides, even for a call whose own
    // net slope (2^8) would not match.
    Query const other = callOf(VekCOperationEntry::ZMK_OP_MUL,
                               {binaryPoint(-9), binaryPoint(-6), binaryPoint(-10)});
    // Accepting a call that does not fit is a consequence of the shared value: within one lookup
    // the query is expected to stay the same. Code that matches several queries in a row has to
    // reset in between.
    EXPECT_NE(answer(*second, *other).get(), nullptr);
    EXPECT_EQ(VekCOperationEntry::getCachedFactor(), 128.0);

    // The control clears it before the next lookup.
    VekCOperationEntry::resetMatchParameters();
    EXPECT_FALSE(VekCOperationEntry::isCachedFactorValid());
    EXPECT_EQ(VekCOperationEntry::getCachedFactor(), 0.0);
    // Now the call's own net slope, 15 - 6 - 10 + 9 = 8 as a power of two, is compared with 2^7
    // and misses. The value 256 is stored all the same, so a miss fills the cache for later
    // generators too.
    EXPECT_EQ(answer(*second, *other).get(), nullptr);
    EXPECT_EQ(VekCOperationEntry::getCachedFactor(), 256.0);
}

TEST_F(Generators, AnUnspecifiedSignOfTheSecondInputRaisesAndLeavesNothingComputed) {
    Generator const entry = generator(VekCOperationEntry::ZMK_OP_MUL, 1.0, 7);
    // The value 2 in place of the sign leaves signedness unspecified. The generator's u2 has to be
    // open in the same way, so that the types agree and matching gets as far as the net slope.
    Ref<VekArg> const open =
        arg<VekArgNumeric>("u2", kIn, false, false, kSized, typeOf(binaryPoint(0, 16, 2)));
    Generator const anySign = Generator::adopt(new VekCOperationEntryGenerator(
        VekCEntry::FCN_IMPL_FUNCT, 100, VekCOperationEntry::ZMK_OP_MUL, nullptr, nullptr, false,
        false, 1.0, 7));
    addOpenArgs(*anySign, 2);
    anySign->addConceptualArg(open.get());
    Query const unspecified = callOf(VekCOperationEntry::ZMK_OP_MUL,
                                     {binaryPoint(-8), binaryPoint(-6), binaryPoint(-10, 16, 2)});
    // With an unknown sign it cannot be decided whether 15 or 16 bits count, so the net slope is
    // not computed and the match raises an error instead of reporting a miss.
    Raised const raised = raisedBy([&] { anySign->match(unspecified.get(), Options()); });
    EXPECT_EQ(raised.identifier, "Ferrovane:vek:UnspecifiedSign");
    EXPECT_TRUE(raised.arguments.empty());
    // The valid flag may be set only once a value has been stored. Set earlier, it would survive
    // the exception and make the next generator compare against a meaningless number.
    EXPECT_FALSE(VekCOperationEntry::isCachedFactorValid());

    // The next generator of the same lookup computes its own value instead of
    // comparing against a value that was never stored.
    EXPECT_NE(answer(*entry, *exampleCall(VekCOperationEntry::ZMK_OP_MUL)).get(), nullptr);
    EXPECT_EQ(VekCOperationEntry::getCachedFactor(), 128.0);
}

TEST_F(Generators, ANetSlopeWithoutWordLengthFactorIsNotReusedByAGenerator) {
    // The NetSlope generator stores the plain net slope 2^-8 first.
    Ref<VekCOperationEntryGenerator_NetSlope> const plain =
        Ref<VekCOperationEntryGenerator_NetSlope>::adopt(new VekCOperationEntryGenerator_NetSlope(
            VekCEntry::FCN_IMPL_FUNCT, 100, VekCOperationEntry::ZMK_OP_MUL, nullptr, nullptr, false,
            false, 1.0, -8));
    addOpenArgs(*plain, 3);
    // For this generator the net slope is 2^-6 * 2^-10 / 2^-8 = 2^-8, with no share for the word
    // length.
    Query const query = exampleCall(VekCOperationEntry::ZMK_OP_MUL);
    EXPECT_NE(held(plain->match(query.get(), Options()), *plain).get(), nullptr);
    EXPECT_EQ(VekCOperationEntry::getCachedFactor(), std::ldexp(1.0, -8));

    // The generator compares its own quantity, 2^7, in the same lookup.
    Generator const entry = generator(VekCOperationEntry::ZMK_OP_MUL, 1.0, 7);
    // There is deliberately no reset before this match. A valid flag alone is not enough for
    // reuse: comparing the stored 2^-8 with 2^7 would turn this hit into a miss.
    EXPECT_NE(answer(*entry, *query).get(), nullptr);
    EXPECT_EQ(VekCOperationEntry::getCachedFactor(), 128.0);
}

TEST_F(Generators, WithoutThreeArgumentsOrWithoutIsRSFNoNetSlopeIsCompared) {
    Generator const noRSF = generator(VekCOperationEntry::ZMK_OP_MUL);
    // Clearing the flag is allowed because the factor is 1. With it set, the call's net slope 128
    // would be compared with 1 and miss.
    noRSF->setIsRSF(false);
    Query const query = exampleCall(VekCOperationEntry::ZMK_OP_MUL);
    Ref<VekEntry> const concrete = answer(*noRSF, *query);
    ASSERT_NE(concrete.get(), nullptr);
    // Skipping the comparison also skips the computation, so the cache stays empty. The shift is
    // still set, since it needs the exponents and not the net slope.
    EXPECT_FALSE(VekCOperationEntry::isCachedFactorValid());
    EXPECT_EQ(shiftOf(*concrete), -8.0);

    // The factor 3.0 could not be met by powers of two, so the match shows that nothing is
    // compared when the second input is missing.
    Generator const unary = generator(VekCOperationEntry::ZMK_OP_MUL, 3.0, 0, false, false, 2);
    Query const two = callOf(VekCOperationEntry::ZMK_OP_MUL, {binaryPoint(-8), binaryPoint(-6)});
    EXPECT_NE(answer(*unary, *two).get(), nullptr);
    EXPECT_FALSE(VekCOperationEntry::isCachedFactorValid());
}

TEST_F(Generators, AZeroOutputSlopeGivesNoNetSlopeAndNoMatch) {
    Generator const entry = generator(VekCOperationEntry::ZMK_OP_MUL, 1.0, 7);
    // 2^-2000 is below the smallest positive double, about 2^-1074, and becomes 0. Dividing by
    // that output slope would give no usable net slope.
    Query const query = callOf(VekCOperationEntry::ZMK_OP_MUL,
                               {binaryPoint(-2000), binaryPoint(-6), binaryPoint(-10)});
    EXPECT_EQ(answer(*entry, *query, tracing()).get(), nullptr);
    // No value is stored, so a later generator would compute its own. The miss also leaves no
    // message, even though tracing was on.
    EXPECT_FALSE(VekCOperationEntry::isCachedFactorValid());
    EXPECT_TRUE(recorded(*entry, *query).empty());
}

// --- Tables -------------------------------------------------------------------------------------

// The entry that a table holding only `entry` answers for the query, held.
Ref<VekEntry> tableAnswer(VekEntry& entry, VekEntry& query) {
    // The table lives just for this call. The result is put into a counted reference before the
    // function returns and the table goes away.
    Ref<ZMK_CORE::VekTable> const table =
        Ref<ZMK_CORE::VekTable>::adopt(new ZMK_CORE::VekTable("fixpt"));
    table->addEntry(&entry, true);
    VekEntry* const found = table->findMatch(&query, Options(), false, nullptr);
    EXPECT_NE(found, &entry);
    return held(found, entry);
}

TEST_F(Generators, ATableHoldingOnlyAGeneratorAnswersAPlainOperationQuery) {
    Query const query = exampleCall(VekCOperationEntry::ZMK_OP_MUL);
    // The query carries the class name of plain operation entries, and the search works with it. A
    // generator filed under a name of its own would not be found.
    EXPECT_STREQ(query->getClassName(), "VekCOperationEntry");

    Generator const entry = generator(VekCOperationEntry::ZMK_OP_MUL, 1.0, 7);
    Ref<VekEntry> const concrete = tableAnswer(*entry, *query);
    ASSERT_NE(concrete.get(), nullptr);
    EXPECT_TRUE(concrete->isGenerated());
    EXPECT_EQ(shiftOf(*concrete), -8.0);

    // The next search is a new lookup with a different kind of generator, so the 2^7 stored above
    // must not be left over.
    VekCOperationEntry::resetMatchParameters();
    Ref<VekCOperationEntryGenerator_NetSlope> const netSlope =
        Ref<VekCOperationEntryGenerator_NetSlope>::adopt(new VekCOperationEntryGenerator_NetSlope(
            VekCEntry::FCN_IMPL_FUNCT, 100, VekCOperationEntry::ZMK_OP_MUL, nullptr, nullptr, false,
            false, 1.0, -8));
    addOpenArgs(*netSlope, 3);
    EXPECT_NE(tableAnswer(*netSlope, *query).get(), nullptr);

    Ref<ZMK_CORE::VekCOperationEntryGenerator_Range> const range =
        Ref<ZMK_CORE::VekCOperationEntryGenerator_Range>::adopt(
            new ZMK_CORE::VekCOperationEntryGenerator_Range(VekCEntry::FCN_IMPL_FUNCT, 100,
                                                            VekCOperationEntry::ZMK_OP_MUL, nullptr,
                                                            nullptr, false, false, 1.0, 0, 0, -10));
    // The bounds are 0 and -10, and the net exponent is -6 - 10 + 8 = -8. No implementation
    // arguments are added, so there is no shift constant to fill and none is demanded.
    addOpenArgs(*range, 3);
    EXPECT_NE(tableAnswer(*range, *query).get(), nullptr);

    Ref<ZMK_CORE::VekCOperationEntryGenerator_Range_FixedExp> const fixedExp =
        Ref<ZMK_CORE::VekCOperationEntryGenerator_Range_FixedExp>::adopt(
            new ZMK_CORE::VekCOperationEntryGenerator_Range_FixedExp(
                VekCEntry::FCN_IMPL_FUNCT, 100, VekCOperationEntry::ZMK_OP_MUL, nullptr, nullptr,
                false, false, 1.0, 0, -5, -10));
    // The call's exponents -8, -6 and -10, and its net exponent -8, all lie within -10 to -5.
    addOpenArgs(*fixedExp, 3);
    // This implementation takes one constant after each input, fl1 for u1 and fl2 for u2, instead
    // of a single shift.
    implement(*fixedExp, "mul_fl", {"u1", "=fl1", "u2", "=fl2"});
    EXPECT_NE(tableAnswer(*fixedExp, *query).get(), nullptr);
}

TEST_F(Generators, ATableSearchThatThrowsRestoresTheMissTracingSwitch) {
    // As in the direct match above, u2 is open in its sign on both sides, so that the search ends
    // in an exception from within the entry's match.
    Ref<VekArg> const open =
        arg<VekArgNumeric>("u2", kIn, false, false, kSized, typeOf(binaryPoint(0, 16, 2)));
    Generator const anySign = Generator::adopt(new VekCOperationEntryGenerator(
        VekCEntry::FCN_IMPL_FUNCT, 100, VekCOperationEntry::ZMK_OP_MUL, nullptr, nullptr, false,
        false, 1.0, 7));
    addOpenArgs(*anySign, 2);
    anySign->addConceptualArg(open.get());
    // The entry asks not to be traced while tracing is on as a whole. The search thus has a switch
    // to turn off for this entry and to turn on again afterwards.
    anySign->setDoTrace(false);
    Query const query = callOf(VekCOperationEntry::ZMK_OP_MUL,
                               {binaryPoint(-8), binaryPoint(-6), binaryPoint(-10, 16, 2)});
    Ref<ZMK_CORE::VekTable> const table =
        Ref<ZMK_CORE::VekTable>::adopt(new ZMK_CORE::VekTable("fixpt"));
    table->addEntry(anySign.get(), true);
    // Tracing is on before the search, so a switch left off by the exception can be told from one
    // that was put back.
    ZMK_CORE::setMissTracing(true);
    Raised const raised =
        raisedBy([&] { table->findMatch(query.get(), Options(), false, nullptr); });
    EXPECT_EQ(raised.identifier, "Ferrovane:vek:UnspecifiedSign");
    EXPECT_TRUE(ZMK_CORE::isMissTracingOn());
    // The failed search leaves no net slope behind either.
    EXPECT_FALSE(VekCOperationEntry::isCachedFactorValid());
}

// --- IsRSF -------------------------------------------------------------------------------------

TEST_F(Generators, IsRSFCanBeClearedOnlyForAUnitFactor) {
    Generator const entry = generator(VekCOperationEntry::ZMK_OP_MUL);
    EXPECT_TRUE(entry->getIsRSF());
    // The flag can be cleared here because the factor is 1.0 * 2^0 = 1.
    entry->setIsRSF(false);
    EXPECT_FALSE(entry->getIsRSF());

    // Setting a factor other than 1 keeps or turns the flag on, since such a factor has an effect
    // only if the net slope is compared with it. Here it had just been cleared.
    entry->setRelativeScalingFactorF(2.0);
    EXPECT_TRUE(entry->getIsRSF());
    EXPECT_EQ(entry->getRelativeScalingFactor(), 2.0);
    // Clearing is refused with an error while the factor is 2, and the flag keeps its value.
    Raised const raised = raisedBy([&] { entry->setIsRSF(false); });
    EXPECT_EQ(raised.identifier, "Ferrovane:vek:CannotChangeIsRSF");
    EXPECT_TRUE(entry->getIsRSF());

    // Going back to a unit factor does not clear it.
    entry->setRelativeScalingFactorF(1.0);
    EXPECT_TRUE(entry->getIsRSF());
    entry->setRelativeScalingFactorE(3);
    EXPECT_EQ(entry->getRelativeScalingFactor(), 8.0);
    // 0.125 * 2^3 = 1. What counts as a unit factor is the product, not the two parts: neither
    // 0.125 nor the exponent 3 is neutral by itself, yet the flag can be cleared again.
    entry->setRelativeScalingFactorF(0.125);
    EXPECT_EQ(entry->getRelativeScalingFactor(), 1.0);
    entry->setIsRSF(false);
    EXPECT_FALSE(entry->getIsRSF());
}

TEST_F(Generators, AUnitFactorAtConstructionStillSetsIsRSF) {
    Generator const entry = Generator::adopt(new VekCOperationEntryGenerator());
    // A default generator therefore takes part in the net slope comparison with the demand 1,
    // until a caller clears the flag.
    EXPECT_TRUE(entry->getIsRSF());
    EXPECT_EQ(entry->getRelativeScalingFactorF(), 1.0);
    EXPECT_EQ(entry->getRelativeScalingFactorE(), 0);
    EXPECT_FALSE(entry->getSlopesMustBeTheSame());
    EXPECT_FALSE(entry->getMustHaveZeroNetBias());
    EXPECT_EQ(entry->getOperation(), VekCOperationEntry::ZMK_OP_ADD);
}

// --- Additions, casts and shifts ----------------------------------------------------------------

TEST_F(Generators, AnAdditionOfTwoArgumentsHasNoZeroNetBias) {
    Generator const entry =
        generator(VekCOperationEntry::ZMK_OP_ADD, 1.0, 0, false, true, /*numArgs=*/2);
    // All biases are zero, yet the demand for a zero net bias is not met: with two arguments there
    // is just one input, so the net bias of an addition cannot be formed and the query is a miss.
    Query const query = callOf(VekCOperationEntry::ZMK_OP_ADD, {binaryPoint(-4), binaryPoint(-4)});
    EXPECT_EQ(answer(*entry, *query, tracing()).get(), nullptr);
    EXPECT_EQ(recorded(*entry, *query), std::vector<std::string>{"NetBiasNotZero"});
}

TEST_F(Generators, TheNetBiasOfAnAdditionOrSubtraction) {
    // The scalings are listed as y1, u1, u2, each with its exponent, slope factor and bias.
    struct Case {
        Operation operation;
        std::vector<Scaling> scalings;
        bool matches;
    };
    // The net bias is u1 + u2 - y1 for an addition and u1 - u2 - y1 for a subtraction. The rows
    // with biases give 1 + 2 - 3 = 0, 1 + 1 - 3 = -1, 3 - 2 - 1 = 0 and 3 - 2 - 5 = -4. In the
    // last row a wrong sign for u2 would give 3 + 2 - 5 = 0 and a false match.
    const std::vector<Case> cases = {
        {VekCOperationEntry::ZMK_OP_ADD, {binaryPoint(-4), binaryPoint(-4), binaryPoint(-4)}, true},
        {VekCOperationEntry::ZMK_OP_ADD, {{-4, 1.0, 3.0}, {-4, 1.0, 1.0}, {-4, 1.0, 2.0}}, true},
        {VekCOperationEntry::ZMK_OP_ADD, {{-4, 1.0, 3.0}, {-4, 1.0, 1.0}, {-4, 1.0, 1.0}}, false},
        {VekCOperationEntry::ZMK_OP_MINUS, {{-4, 1.0, 1.0}, {-4, 1.0, 3.0}, {-4, 1.0, 2.0}}, true},
        {VekCOperationEntry::ZMK_OP_MINUS, {{-4, 1.0, 5.0}, {-4, 1.0, 3.0}, {-4, 1.0, 2.0}}, false},
    };
    for (const Case& test : cases) {
        Generator const entry = generator(test.operation, 1.0, 0, false, true);
        Query const query = callOf(test.operation, test.scalings);
        EXPECT_EQ(answer(*entry, *query).get() != nullptr, test.matches) << test.operation;
    }
}

TEST_F(Generators, AnAdditionCanDemandOneSlopeForAllArguments) {
    // The first flag demands equal slopes, the second, left off here, a zero net bias.
    Generator const entry = generator(VekCOperationEntry::ZMK_OP_ADD, 1.0, 0, true);
    Query const same =
        callOf(VekCOperationEntry::ZMK_OP_ADD, {binaryPoint(-4), binaryPoint(-4), binaryPoint(-4)});
    Ref<VekEntry> const concrete = answer(*entry, *same);
    ASSERT_NE(concrete.get(), nullptr);
    // Additions leave the shift as it is.
    EXPECT_EQ(shiftOf(*concrete), 0.0);

    // One input has the slope 2^-5 and the other arguments 2^-4, which is enough to fail the
    // demand.
    Query const other =
        callOf(VekCOperationEntry::ZMK_OP_ADD, {binaryPoint(-4), binaryPoint(-4), binaryPoint(-5)});
    EXPECT_EQ(answer(*entry, *other).get(), nullptr);
    EXPECT_EQ(answer(*entry, *other, tracing()).get(), nullptr);
    EXPECT_EQ(recorded(*entry, *other), std::vector<std::string>{"SlopesNotSame"});

    // Under tracing the net bias is still examined after a slope miss.
    Generator const both = generator(VekCOperationEntry::ZMK_OP_ADD, 1.0, 0, true, true);
    // This call breaks both demands: u1 has another slope, and the net bias is 0 + 1 - 0 = 1.
    Query const biased =
        callOf(VekCOperationEntry::ZMK_OP_ADD, {binaryPoint(-4), binaryPoint(-5), {-4, 1.0, 1.0}});
    EXPECT_EQ(answer(*both, *biased, tracing()).get(), nullptr);
    EXPECT_EQ(recorded(*both, *biased),
              (std::vector<std::string>{"SlopesNotSame", "NetBiasNotZero"}));
}

TEST_F(Generators, CastsAndShiftsDemandOneSlopeAndZeroBiases) {
    for (Operation operation : {VekCOperationEntry::ZMK_OP_CAST, VekCOperationEntry::ZMK_OP_SL,
                                VekCOperationEntry::ZMK_OP_SRA, VekCOperationEntry::ZMK_OP_SRL}) {
        Generator const entry = generator(operation, 1.0, 0, true, false, 2);
        Query const same = callOf(operation, {binaryPoint(-4), binaryPoint(-4)});
        EXPECT_NE(answer(*entry, *same).get(), nullptr) << operation;

        // Three things are wrong at once: the slopes 2^-4 and 2^-5 differ, and both biases are
        // nonzero. A traced match has to report them all instead of stopping at the first.
        Query const wrong = callOf(operation, {{-4, 1.0, 0.5}, {-5, 1.0, 0.25}});
        EXPECT_EQ(answer(*entry, *wrong).get(), nullptr) << operation;
        EXPECT_TRUE(recorded(*entry, *wrong).empty());
        EXPECT_EQ(answer(*entry, *wrong, tracing()).get(), nullptr) << operation;
        // The slopes are reported first, then the input's bias, then the output's. The comparison
        // is exact, so a change in the order of the checks shows up here.
        EXPECT_EQ(recorded(*entry, *wrong),
                  (std::vector<std::string>{"SlopesNotSame", "BiasNotZero: u1, 0.25, 0",
                                            "BiasNotZero: y1, 0.5, 0"}))
            << operation;
    }
}

TEST_F(Generators, WithoutTheSlopeDemandACastTakesAnyScaling) {
    Generator const entry = generator(VekCOperationEntry::ZMK_OP_CAST, 1.0, 0, false, false, 2);
    // The same scaling as in the failing calls above. The bias checks of a cast hang on the slope
    // demand as well, so with that flag off neither is made.
    Query const query = callOf(VekCOperationEntry::ZMK_OP_CAST, {{-4, 1.0, 0.5}, {-5, 1.0, 0.25}});
    Ref<VekEntry> const concrete = answer(*entry, *query);
    ASSERT_NE(concrete.get(), nullptr);
    EXPECT_EQ(typeAt(*concrete, 0)->getBias(), 0.5);
    EXPECT_EQ(typeAt(*concrete, 1)->getSlope(), std::ldexp(1.0, -5));
}

TEST_F(Generators, TransposesTakeAnyScalingAndMultiplyDividesNone) {
    for (Operation operation :
         {VekCOperationEntry::ZMK_OP_TRANS, VekCOperationEntry::ZMK_OP_CONJUGATE,
          VekCOperationEntry::ZMK_OP_HERMITIAN}) {
        // A factor of 5 and both demands are set, and the query breaks them with unequal slopes
        // and a bias. The match succeeds because these operations examine none of it.
        Generator const entry = generator(operation, 5.0, 0, true, true, 2);
        Query const query = callOf(operation, {{-4, 1.0, 0.5}, {-9, 1.25, 0.0}});
        EXPECT_NE(answer(*entry, *query).get(), nullptr) << operation;
    }
    // Even a generator without special demands gives no answer for ZMK_OP_MULDIV.
    Generator const mulDiv = generator(VekCOperationEntry::ZMK_OP_MULDIV);
    Query const query = exampleCall(VekCOperationEntry::ZMK_OP_MULDIV);
    EXPECT_EQ(answer(*mulDiv, *query).get(), nullptr);
}

TEST_F(Generators, AQueryThatTheGenericMatchRefusesGivesNothing) {
    Generator const entry = generator(VekCOperationEntry::ZMK_OP_MUL, 1.0, 7);
    // A 32-bit output meets a generator with a 16-bit one. The general comparison refuses the
    // query first.
    Query const wider = callOf(VekCOperationEntry::ZMK_OP_MUL,
                               {binaryPoint(-8, 32), binaryPoint(-6), binaryPoint(-10)});
    EXPECT_EQ(answer(*entry, *wider).get(), nullptr);
    // The net slope is computed after that comparison, so a refused query does not fill the cache
    // for the lookup.
    EXPECT_FALSE(VekCOperationEntry::isCachedFactorValid());
}

// --- Validation
// -----------------------------------------------------------------------------------

std::vector<std::string> describe(const tvsvDiagnosticImpl* diagnostic) {
    // The identifier is at index 0 and the arguments follow in the order of the message. A valid
    // entry gives an empty list, since its diagnostic is null.
    std::vector<std::string> described;
    if (diagnostic != nullptr) {
        described.push_back(diagnostic->identifier());
        for (const tvsvMessageArgument& argument : diagnostic->arguments()) {
            described.push_back(argument.text());
        }
    }
    return described;
}

TEST_F(Generators, AValidGeneratorLeavesSlopesToItself) {
    Generator const entry = generator(VekCOperationEntry::ZMK_OP_MUL, 1.0, 7);
    EXPECT_EQ(entry->isValid(), nullptr);
    // A bias check of a zero bias is allowed.
    static_cast<VekArgNumeric*>(entry->getConceptualArgAtIndex(1))->setCheckBias(true);
    EXPECT_EQ(entry->isValid(), nullptr);
    // So is any check of an argument whose type is not checked.
    VekArg* const u2 = entry->getConceptualArgAtIndex(2);
    static_cast<VekArgNumeric*>(u2)->setCheckSlope(true);
    // Turning off the type check is what excuses the slope check. With the type still checked, a
    // slope check is a validation failure, as the next test shows for u1.
    u2->setCheckType(false);
    EXPECT_EQ(entry->isValid(), nullptr);
}

TEST_F(Generators, ValidationFailures) {
    const std::string className = "VekCOperationEntryGenerator";
    {
        // Every block builds its own generator, so that one change is the single cause of the
        // failure it expects.
        Generator const entry = generator(VekCOperationEntry::ZMK_OP_MULDIV);
        // This message names the class with its package, unlike the slope and bias messages below,
        // which use the bare name.
        EXPECT_EQ(describe(entry->isValid().get()),
                  (std::vector<std::string>{"Ferrovane:vek:OperationNotSupported", "ZMK_OP_MULDIV",
                                            "ZMK.VekCOperationEntryGenerator"}));
    }
    {
        Generator const entry = generator(VekCOperationEntry::ZMK_OP_MUL);
        // A slope check would tie the argument to the slope stored in the generator and defeat its
        // open scaling.
        static_cast<VekArgNumeric*>(entry->getConceptualArgAtIndex(1))->setCheckSlope(true);
        EXPECT_EQ(describe(entry->isValid().get()),
                  (std::vector<std::string>{"Ferrovane:vek:CheckSlopeNotFalse", "ZMK_OP_MUL",
                                            "op_fx", "u1", className}));
    }
    {
        Generator const entry = generator(VekCOperationEntry::ZMK_OP_MUL);
        VekArg* const u1 = entry->getConceptualArgAtIndex(1);
        // The bias 2.0 is set after the type has been switched to slope and bias scaling. Together
        // with the check it is a failure, whereas the same check on a zero bias passes validation.
        u1->getNumericType()->setDataTypeMode(NumericType::DTMODE_FIXPT_SLOPE_BIAS);
        u1->getNumericType()->setBias(2.0);
        static_cast<VekArgNumeric*>(u1)->setCheckBias(true);
        EXPECT_EQ(describe(entry->isValid().get()),
                  (std::vector<std::string>{"Ferrovane:vek:CheckBiasNotFalse", "ZMK_OP_MUL",
                                            "op_fx", "u1", className}));
    }
    {
        Generator const entry = generator(VekCOperationEntry::ZMK_OP_MUL);
        // A double has no fixed-point scaling for the generator to work with.
        entry->getConceptualArgAtIndex(2)->getNumericType()->setDataTypeMode(
            NumericType::DTMODE_DOUBLE);
        std::vector<std::string> const failure = describe(entry->isValid().get());
        ASSERT_EQ(failure.size(), 2u);
        EXPECT_EQ(failure[0], "Ferrovane:vek:InvalidArgType");
        // The message describes the whole argument through its own text, so the expected value is
        // taken from the argument and not spelled out.
        EXPECT_EQ(failure[1], entry->getConceptualArgAtIndex(2)->toString());
    }
    {
        // Built by hand because the conceptual u2 has to be a numeric constant, which generator()
        // does not make. Such an argument has the wrong kind for a generator even though its type
        // is a 16-bit signed one.
        Generator const entry = Generator::adopt(new VekCOperationEntryGenerator(
            VekCEntry::FCN_IMPL_FUNCT, 100, VekCOperationEntry::ZMK_OP_MUL));
        addOpenArgs(*entry, 2);
        Ref<VekArg> const constant =
            arg<VekArgNumericConstant>("u2", kIn, true, 16, 0, kSized, 3.0);
        entry->addConceptualArg(constant.get());
        implement(*entry, "op_fx", {"u1", "u2"});
        EXPECT_EQ(describe(entry->isValid().get())[0], "Ferrovane:vek:InvalidArgType");
    }
    {
        Generator const entry = generator(VekCOperationEntry::ZMK_OP_MUL);
        // The key must name an operation in full, as ZMK_OP_MUL does; any other text is reported
        // back.
        entry->setKeyAndUpdateEntryInfo("mul");
        EXPECT_EQ(describe(entry->isValid().get()),
                  (std::vector<std::string>{"Ferrovane:vek:InvalidOperationKey", "mul"}));
    }
}

// --- Names, copies, checksum, script text
// ----------------------------------------------------------

TEST_F(Generators, AGeneratorIsFiledWithTheOperationEntriesUnderItsOwnScriptingClass) {
    Generator const entry = generator(VekCOperationEntry::ZMK_OP_MUL);
    // Sharing this name with plain operation entries lets a query for them reach the generator,
    // while the scripting object below belongs to the generator's own class.
    EXPECT_STREQ(entry->getClassName(), "VekCOperationEntry");
    EXPECT_STREQ(entry->getEntryClassName(), "VekCOperationEntryGenerator");
    EXPECT_STREQ(VekCOperationEntryGenerator::getKorlanClassName(), "VekCOperationEntryGenerator");
    EXPECT_STREQ(VekCOperationEntryGenerator::getKorlanPackageClassName(),
                 "ZMK.VekCOperationEntryGenerator");
    EXPECT_EQ(entry->getCOSI()->getClass()->getName(),
              std::string("ZMK.VekCOperationEntryGenerator"));
    // The way back from the scripting object must end at this very C++ entry, not at a copy of it.
    EXPECT_EQ(ZMK_CORE::VekCOperationEntryGeneratorCOS::findBoundObject(entry->getCOSI()),
              entry.get());
}

TEST_F(Generators, CopiesAndAssignmentsCarryTheScalingDemands) {
    // Both flags, the factor and the exponent differ from their defaults, so a copy that left one
    // out would not pass.
    Generator const entry = generator(VekCOperationEntry::ZMK_OP_MUL, 0.75, -3, true, true);
    Generator const copy = Generator::adopt(entry->getCopy());
    EXPECT_TRUE(copy->getSlopesMustBeTheSame());
    EXPECT_TRUE(copy->getMustHaveZeroNetBias());
    EXPECT_EQ(copy->getRelativeScalingFactor(), 0.09375);
    EXPECT_TRUE(entry->compare(copy.get()));

    Generator const assigned = generator(VekCOperationEntry::ZMK_OP_ADD);
    // Cleared beforehand so that the final check can tell whether the assignment sets the flag
    // again.
    assigned->setIsRSF(false);
    *assigned = *entry;
    EXPECT_EQ(assigned->getOperation(), VekCOperationEntry::ZMK_OP_MUL);
    EXPECT_EQ(assigned->getRelativeScalingFactorE(), -3);
    EXPECT_TRUE(assigned->getIsRSF());
}

TEST_F(Generators, TheChecksumHoldsTheScalingDemands) {
    Generator const entry = generator(VekCOperationEntry::ZMK_OP_MUL, 0.75, -3);
    MD5CheckSumModEndian expected = MD5CheckSumModEndian::withZeroSeed();
    // 27 is the length of the name without its closing null character.
    expected.addn("VekCOperationEntryGenerator", 27);
    // The two zeros are the slope flag and the bias flag, added as integers. Order and widths have
    // to stay as they are, or equal entries would get other checksums.
    expected.addInt32(0);
    expected.addInt32(0);
    expected.addReal64(0.75);
    expected.addInt32(-3);
    // The qualified call adds the part of the plain operation entry. Through virtual dispatch the
    // generator's version would run again and add its own fields twice.
    entry->VekCOperationEntry::addCheckSum(expected, true);
    MD5CheckSumModEndian actual = MD5CheckSumModEndian::withZeroSeed();
    entry->addCheckSum(actual, true);
    EXPECT_EQ(actual.finish(), expected.finish());

    // The lambdas capture nothing and so convert to plain function pointers. Every one alters a
    // single property that the checksum has to cover.
    for (auto change : std::vector<void (*)(VekCOperationEntryGenerator&)>{
             [](VekCOperationEntryGenerator& g) { g.setSlopesMustBeTheSame(true); },
             [](VekCOperationEntryGenerator& g) { g.setMustHaveZeroNetBias(true); },
             [](VekCOperationEntryGenerator& g) { g.setRelativeScalingFactorF(0.5); },
             [](VekCOperationEntryGenerator& g) { g.setRelativeScalingFactorE(2); }}) {
        Generator const other = generator(VekCOperationEntry::ZMK_OP_MUL, 0.75, -3);
        // Equality is confirmed before the change, so the difference found afterwards is due to
        // that one property.
        EXPECT_TRUE(entry->compare(other.get()));
        change(*other);
        EXPECT_FALSE(entry->compare(other.get()));
    }
}

std::string derivedText(const VekEntry& entry) {
    std::string text;
    entry.serializeDerivedProperties(text);
    return text;
}

TEST_F(Generators, TheScriptTextWritesWhatDiffersFromADefaultGenerator) {
    // Properties with default values are left out, so a generator without special demands adds no
    // text at all.
    EXPECT_EQ(derivedText(*generator(VekCOperationEntry::ZMK_OP_MUL)), "");
    EXPECT_EQ(derivedText(*generator(VekCOperationEntry::ZMK_OP_MUL, 0.75, -3, true, true)),
              "hEnt.SlopesMustBeTheSame = true;\n"
              "hEnt.MustHaveZeroNetBias = true;\n"
              "hEnt.RelativeScalingFactorF = 0.750000;\n"
              "hEnt.RelativeScalingFactorE = -3;\n");
}

TEST_F(Generators, AFactorThatSixDecimalsCannotHoldIsWrittenSoThatItReadsBack) {
    // Six decimals would turn 1e-7 into 0.000000 and 0.1234567 into 0.123457. The last value fits
    // six decimals, but a form limited to a few significant digits would cut off its fraction.
    for (double f : {1e-7, 0.1234567, 1.0 / 3.0, 123456789.0625}) {
        std::string const text = derivedText(*generator(VekCOperationEntry::ZMK_OP_MUL, f));
        std::string const prefix = "hEnt.RelativeScalingFactorF = ";
        ASSERT_EQ(text.rfind(prefix, 0), 0u) << text;
        // Takes the text between the equals sign and the first semicolon, which is the bare
        // number.
        std::string const number = text.substr(prefix.size(), text.find(';') - prefix.size());
        // The value read back has to be equal bit for bit and not merely close, since the factor
        // is compared with net slopes and enters the checksum.
        EXPECT_EQ(std::strtod(number.c_str(), nullptr), f) << number;
    }
    // The short exponent form is used where fixed notation would lose the value.
    EXPECT_EQ(derivedText(*generator(VekCOperationEntry::ZMK_OP_MUL, 1e-7)),
              "hEnt.RelativeScalingFactorF = 1e-07;\n");
}

TEST_F(Generators, TheWholeScriptTextNamesTheGeneratorsClass) {
    Generator const entry = generator(VekCOperationEntry::ZMK_OP_MUL, 1.0, 7);
    std::string const text = entry->serialize();
    // The script has to create an object of the generator's class first, because the lines after
    // it set properties on hEnt.
    EXPECT_EQ(text.rfind("hEnt = ZMK.VekCOperationEntryGenerator;\n", 0), 0u) << text;
    EXPECT_NE(text.find("'Key', 'ZMK_OP_MUL'"), std::string::npos) << text;
    // The factor itself is 1.0 and not written, so the exponent 7 alone carries the demand of 2^7.
    EXPECT_NE(text.find("hEnt.RelativeScalingFactorE = 7;\n"), std::string::npos) << text;
}

} // namespace
