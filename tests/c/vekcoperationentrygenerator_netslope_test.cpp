/*
 * Matches net-slope generator entries against calls with chosen scalings and checks the concrete
 * entry, the net slope it computed and the mismatch records. A test builds a generator with
 * netSlope() and a query with callOf(), then passes both through answer() or matches(); recorded()
 * returns the trace lines for that pair. The net slope lives in state shared through
 * VekCOperationEntry, which a later match reuses until resetMatchParameters() drops it, so tests
 * that need a fresh value reset first. The later tests cover validation, class names, property
 * aliases, checksum and script text, for which no call is matched.
 */
#include "c/vekcoperationentrytestsupport.h"

#include "bindings/vekcoperationentrygenerator_netslopecos.h"
#include "c/vekcoperationentrygenerator.h"
#include "c/vekcoperationentrygenerator_netslope.h"

#include <kadtools/md5checksummodendian.h>
#include <libqv/qvarray.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace opentry_test;
using ZMK_CORE::VekCOperationEntryGenerator;
using ZMK_CORE::VekCOperationEntryGenerator_NetSlope;

using NetSlope = Ref<VekCOperationEntryGenerator_NetSlope>;
using Query = Ref<VekCOperationEntry>;

// y1 = op(u1, ...) over 16-bit signed arguments whose scaling the generator
// decides, implemented by op_fx(u1, ..., k).
NetSlope netSlope(Operation operation, double f = 1.0, int e = 0, std::size_t numArgs = 3,
                  bool slopes = false, bool zeroNetBias = false) {
    // The demanded net slope is f * 2^e, handed over as two separate values; f = 0.75 with e = -3
    // demands 0.09375. The two flags come before the factor in the constructor, but after it in
    // this helper's parameters.
    NetSlope entry = NetSlope::adopt(new VekCOperationEntryGenerator_NetSlope(
        VekCEntry::FCN_IMPL_FUNCT, 100, operation, nullptr, nullptr, slopes, zeroNetBias, f, e));
    addOpenArgs(*entry, numArgs);
    std::vector<std::string> args;
    // Index 0 is the output y1, which is no input of the implementation, so the loop starts at 1.
    // With numArgs = 3 the implementation takes u1, u2 and then the constant.
    for (std::size_t i = 1; i < numArgs; ++i) {
        args.push_back(conceptualName(i));
    }
    // The leading equals sign asks for a constant instead of an argument; it is later looked up as
    // plain k.
    args.push_back("=k");
    implement(*entry, "op_fx", args);
    return entry;
}

// The generator's answer, held.
Ref<VekEntry> answer(VekCOperationEntryGenerator_NetSlope& entry, VekEntry& query,
                     const Options& opts = Options()) {
    // match() returns null on a miss and otherwise an entry other than the generator. The
    // expectation below is not fatal, so the result is still wrapped if it fails, and callers test
    // get() against null.
    VekEntry* const result = entry.match(&query, opts);
    EXPECT_NE(result, &entry);
    return held(result, entry);
}

// For tests that need just the verdict. The concrete entry is dropped here, but the cached factor
// outlives it and can still be read afterwards.
bool matches(VekCOperationEntryGenerator_NetSlope& entry, VekEntry& query) {
    return answer(entry, query).get() != nullptr;
}

// The output comes first: y1 has slope 2^-8, u1 has 2^-6 and u2 has 2^-10. The three exponents
// differ, so mixing up two arguments, or multiplying where a division is due, changes the net
// slope.
Query exampleCall(Operation operation) {
    return callOf(operation, {binaryPoint(-8), binaryPoint(-6), binaryPoint(-10)});
}

class NetSlopeGenerators : public OperationEntryTest {};

TEST_F(NetSlopeGenerators, AMultiplicationComparesThePlainNetSlope) {
    // 2^-6 * 2^-10 / 2^-8, without a word-length factor.
    NetSlope const entry = netSlope(VekCOperationEntry::ZMK_OP_MUL, 1.0, -8);
    Query const query = exampleCall(VekCOperationEntry::ZMK_OP_MUL);
    Ref<VekEntry> const concrete = answer(*entry, *query);
    ASSERT_NE(concrete.get(), nullptr);
    // The match leaves the net slope behind in the cached factor: -6 - 10 + 8 = -8.
    EXPECT_EQ(VekCOperationEntry::getCachedFactor(), std::ldexp(1.0, -8));
    // A plain operation entry with the call's scaling, and no shift filled in.
    EXPECT_STREQ(concrete->getEntryClassName(), "VekCOperationEntry");
    EXPECT_EQ(dynamic_cast<VekCOperationEntryGenerator_NetSlope*>(concrete.get()), nullptr);
    EXPECT_TRUE(concrete->isGenerated());
    EXPECT_FALSE(concrete->allowCast());
    EXPECT_EQ(constantNamed(*concrete, "k")->getValue(), 0.0);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(typeAt(*concrete, i)->getFixedExponent(), typeAt(*query, i)->getFixedExponent());
    }

    // Without this reset the second generator would compare the factor cached by the first match
    // instead of computing its own.
    VekCOperationEntry::resetMatchParameters();
    NetSlope const other = netSlope(VekCOperationEntry::ZMK_OP_MUL, 1.0, -7);
    EXPECT_EQ(answer(*other, *query, tracing()).get(), nullptr);
    // The record names the call's net slope first, 2^-8 = 0.00390625, and then the one the
    // generator demands, 2^-7 = 0.0078125.
    EXPECT_EQ(
        recorded(*other, *query),
        std::vector<std::string>{"MismatchedAlgorithmProperty: NetScaling, 0.00390625, 0.0078125"});
}

TEST_F(NetSlopeGenerators, ADivisionComparesItsNetSlope) {
    // 2^-6 / (2^-8 * 2^-10).
    NetSlope const entry = netSlope(VekCOperationEntry::ZMK_OP_DIV, 1.0, 12);
    // The exponents give -6 + 8 + 10 = 12, hence a factor of 4096. The same call scalings gave
    // 2^-8 for the multiplication, so the operation alone selects the formula.
    EXPECT_TRUE(matches(*entry, *exampleCall(VekCOperationEntry::ZMK_OP_DIV)));
    EXPECT_EQ(VekCOperationEntry::getCachedFactor(), 4096.0);
}

TEST_F(NetSlopeGenerators, AMultiplyDivideOfFourArgumentsComparesItsNetSlope) {
    // 2^-6 * 2^-10 / (2^-8 * 2^-4).
    NetSlope const entry = netSlope(VekCOperationEntry::ZMK_OP_MULDIV, 1.0, -4, 4);
    Query const query =
        callOf(VekCOperationEntry::ZMK_OP_MULDIV,
               {binaryPoint(-8), binaryPoint(-6), binaryPoint(-10), binaryPoint(-4)});
    Ref<VekEntry> const concrete = answer(*entry, *query);
    ASSERT_NE(concrete.get(), nullptr);
    EXPECT_EQ(VekCOperationEntry::getCachedFactor(), 0.0625);
    // Every argument takes the call's scaling and checks it.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(typeAt(*concrete, i)->getFixedExponent(), typeAt(*query, i)->getFixedExponent())
            << i;
        // The flag is set on the concrete entry while it was built; the generator's own arguments
        // must leave it off, or isValid() reports CheckSlopeNotFalse.
        EXPECT_TRUE(concrete->getConceptualArgAtIndex(i)->getCheckSlope()) << i;
    }

    VekCOperationEntry::resetMatchParameters();
    NetSlope const other = netSlope(VekCOperationEntry::ZMK_OP_MULDIV, 1.0, -3, 4);
    EXPECT_EQ(answer(*other, *query, tracing()).get(), nullptr);
    EXPECT_EQ(recorded(*other, *query),
              std::vector<std::string>{"MismatchedAlgorithmProperty: NetScaling, 0.0625, 0.125"});
}

TEST_F(NetSlopeGenerators, CastsAndShiftsCompareTheSlopeRatio) {
    for (Operation operation : {VekCOperationEntry::ZMK_OP_CAST, VekCOperationEntry::ZMK_OP_SL,
                                VekCOperationEntry::ZMK_OP_SRA, VekCOperationEntry::ZMK_OP_SRL}) {
        // The previous operation left a valid factor behind. Without the reset this one would
        // match on that cached value and its own ratio would go untested.
        VekCOperationEntry::resetMatchParameters();
        // 2^-6 / 2^-4; biases do not matter here.
        NetSlope const entry = netSlope(operation, 1.0, -2, 2);
        // A braced scaling lists exponent, slope adjustment and bias, so y1 has slope 2^-4 and
        // bias 0.5. The ratio is input over output: 2^-6 / 2^-4 = 0.25.
        Query const query = callOf(operation, {{-4, 1.0, 0.5}, binaryPoint(-6)});
        EXPECT_TRUE(matches(*entry, *query)) << operation;
        EXPECT_EQ(VekCOperationEntry::getCachedFactor(), 0.25);

        VekCOperationEntry::resetMatchParameters();
        NetSlope const other = netSlope(operation, 1.0, -1, 2);
        EXPECT_EQ(answer(*other, *query, tracing()).get(), nullptr);
        EXPECT_EQ(recorded(*other, *query),
                  std::vector<std::string>{"MismatchedAlgorithmProperty: NetScaling, 0.25, 0.5"});
    }
}

TEST_F(NetSlopeGenerators, ACastFromAZeroSlopeHasNoNetSlope) {
    NetSlope const entry = netSlope(VekCOperationEntry::ZMK_OP_CAST, 1.0, -2, 2);
    // The output slope 2^-2000 lies far below the smallest positive double, about 2^-1074, and
    // becomes zero. Dividing 2^-6 by it gives infinity, which is reported as a mismatch and is not
    // kept as a valid cached factor.
    Query const query =
        callOf(VekCOperationEntry::ZMK_OP_CAST, {binaryPoint(-2000), binaryPoint(-6)});
    EXPECT_EQ(answer(*entry, *query, tracing()).get(), nullptr);
    EXPECT_FALSE(VekCOperationEntry::isCachedFactorValid());
    EXPECT_EQ(recorded(*entry, *query),
              std::vector<std::string>{"MismatchedAlgorithmProperty: NetScaling, inf, 0.25"});
}

TEST_F(NetSlopeGenerators, LaterGeneratorsOfALookupReuseTheNetSlope) {
    NetSlope const first = netSlope(VekCOperationEntry::ZMK_OP_CAST, 1.0, -2, 2);
    NetSlope const second = netSlope(VekCOperationEntry::ZMK_OP_CAST, 1.0, -2, 2);
    EXPECT_TRUE(matches(
        *first, *callOf(VekCOperationEntry::ZMK_OP_CAST, {binaryPoint(-4), binaryPoint(-6)})));
    // This call's own ratio is 2^-7 / 2^-4 = 0.125, which the second generator would refuse. It
    // matches only because 0.25 is still cached from the call before, so whoever starts a lookup
    // for a new call has to reset first.
    Query const other = callOf(VekCOperationEntry::ZMK_OP_CAST, {binaryPoint(-4), binaryPoint(-7)});
    EXPECT_TRUE(matches(*second, *other));
    VekCOperationEntry::resetMatchParameters();
    // With the cache dropped, the ratio is computed from this call and the demand of 0.25 is
    // missed. The factor is cached all the same, since a finite value is stored even when the
    // comparison fails.
    EXPECT_FALSE(matches(*second, *other));
    EXPECT_EQ(VekCOperationEntry::getCachedFactor(), 0.125);
}

TEST_F(NetSlopeGenerators, TheGeneratorsNetSlopeIsNotReusedAsAPlainOne) {
    Ref<VekCOperationEntryGenerator> const scaled =
        Ref<VekCOperationEntryGenerator>::adopt(new VekCOperationEntryGenerator(
            VekCEntry::FCN_IMPL_FUNCT, 100, VekCOperationEntry::ZMK_OP_MUL, nullptr, nullptr, false,
            false, 1.0, 7));
    // This generator class computes another factor for the same call: 2^7 = 128, where the
    // net-slope class gets 2^-8.
    addOpenArgs(*scaled, 3);
    Query const query = exampleCall(VekCOperationEntry::ZMK_OP_MUL);
    EXPECT_NE(held(scaled->match(query.get(), Options()), *scaled).get(), nullptr);
    EXPECT_EQ(VekCOperationEntry::getCachedFactor(), 128.0);

    // There is deliberately no reset before this match. If the cached 128 were taken for the plain
    // net slope, the demand of 2^-8 would fail; instead the value is computed anew and replaces
    // the cached one.
    NetSlope const plain = netSlope(VekCOperationEntry::ZMK_OP_MUL, 1.0, -8);
    EXPECT_TRUE(matches(*plain, *query));
    EXPECT_EQ(VekCOperationEntry::getCachedFactor(), std::ldexp(1.0, -8));
}

TEST_F(NetSlopeGenerators, AnAdditionTakesTheNetBiasOfItsArgumentsTypes) {
    NetSlope const entry = netSlope(VekCOperationEntry::ZMK_OP_ADD, 1.0, 0, 3, false, true);
    // The output bias equals the sum of the input biases, 3.0 = 1.0 + 2.0, so the net bias is zero
    // and the call matches.
    EXPECT_TRUE(matches(*entry, *callOf(VekCOperationEntry::ZMK_OP_ADD,
                                        {{-4, 1.0, 3.0}, {-4, 1.0, 1.0}, {-4, 1.0, 2.0}})));
    // Here the inputs add up to 2.0 against an output bias of 3.0, which leaves a net bias of 1.0.
    Query const biased =
        callOf(VekCOperationEntry::ZMK_OP_ADD, {{-4, 1.0, 3.0}, {-4, 1.0, 1.0}, {-4, 1.0, 1.0}});
    EXPECT_EQ(answer(*entry, *biased, tracing()).get(), nullptr);
    EXPECT_EQ(recorded(*entry, *biased), std::vector<std::string>{"NetBiasNotZero"});

    // The two-argument form misses under the zero-net-bias demand even though both biases in the
    // call are zero.
    NetSlope const two = netSlope(VekCOperationEntry::ZMK_OP_MINUS, 1.0, 0, 2, false, true);
    EXPECT_FALSE(matches(
        *two, *callOf(VekCOperationEntry::ZMK_OP_MINUS, {binaryPoint(-4), binaryPoint(-4)})));

    // Now the equal-slopes flag is on and the net-bias flag off. A single differing exponent, -3
    // on u1, is enough for a miss.
    NetSlope const slopes = netSlope(VekCOperationEntry::ZMK_OP_ADD, 1.0, 0, 3, true);
    Query const mixed =
        callOf(VekCOperationEntry::ZMK_OP_ADD, {binaryPoint(-4), binaryPoint(-3), binaryPoint(-4)});
    EXPECT_EQ(answer(*slopes, *mixed, tracing()).get(), nullptr);
    EXPECT_EQ(recorded(*slopes, *mixed), std::vector<std::string>{"SlopesNotSame"});
}

TEST_F(NetSlopeGenerators, TransposesTakeAnyScalingAndMultiplyShiftsNone) {
    // The demanded factor 3.0 is nowhere near the call's ratio, 1.5 * 2^-9 / 2^-4 = 0.046875, and
    // the biases differ too, yet the transpose matches.
    NetSlope const trans = netSlope(VekCOperationEntry::ZMK_OP_TRANS, 3.0, 0, 2);
    EXPECT_TRUE(
        matches(*trans, *callOf(VekCOperationEntry::ZMK_OP_TRANS, {{-4, 1.0, 0.5}, {-9, 1.5}})));
    NetSlope const mulSra = netSlope(VekCOperationEntry::ZMK_OP_MUL_SRA, 1.0, 0, 4);
    EXPECT_FALSE(matches(
        *mulSra, *callOf(VekCOperationEntry::ZMK_OP_MUL_SRA,
                         {binaryPoint(-8), binaryPoint(-6), binaryPoint(-10), binaryPoint(-4)})));
}

TEST_F(NetSlopeGenerators, AQueryOfFiveArgumentsGetsNoConcreteEntry) {
    // A transpose takes any scaling and the generator has five arguments as well, so neither the
    // scaling nor the argument count can explain the null answer.
    NetSlope const entry = netSlope(VekCOperationEntry::ZMK_OP_TRANS, 1.0, 0, 5);
    Query const query =
        callOf(VekCOperationEntry::ZMK_OP_TRANS, {binaryPoint(-1), binaryPoint(-1), binaryPoint(-1),
                                                  binaryPoint(-1), binaryPoint(-1)});
    EXPECT_EQ(answer(*entry, *query).get(), nullptr);
}

// --- Validation, names, checksum, script text ------------------------------------------------

std::vector<std::string> describe(const tvsvDiagnosticImpl* diagnostic) {
    std::vector<std::string> described;
    // A null diagnostic means a valid entry and gives an empty list. Otherwise the identifier
    // comes first, followed by the message arguments in their order.
    if (diagnostic != nullptr) {
        described.push_back(diagnostic->identifier());
        for (const tvsvMessageArgument& argument : diagnostic->arguments()) {
            described.push_back(argument.text());
        }
    }
    return described;
}

TEST_F(NetSlopeGenerators, ValidationKnowsTheMultiplyDivideAndNamesItsOwnClass) {
    EXPECT_EQ(netSlope(VekCOperationEntry::ZMK_OP_MULDIV, 1.0, 0, 4)->isValid(), nullptr);
    // The entry and its diagnostic are temporaries that live until the end of the full expression,
    // so the raw pointer stays valid while describe() copies the texts out.
    EXPECT_EQ(describe(netSlope(VekCOperationEntry::ZMK_OP_LDIV)->isValid().get()),
              (std::vector<std::string>{"Ferrovane:vek:OperationNotSupported", "ZMK_OP_LDIV",
                                        "ZMK.VekCOperationEntryGenerator_NetSlope"}));
    NetSlope const entry = netSlope(VekCOperationEntry::ZMK_OP_MUL);
    // The cast is unchecked and relies on addOpenArgs() having created a numeric argument at index
    // 0, the output y1.
    static_cast<VekArgNumeric*>(entry->getConceptualArgAtIndex(0))->setCheckSlope(true);
    EXPECT_EQ(describe(entry->isValid().get()),
              (std::vector<std::string>{"Ferrovane:vek:CheckSlopeNotFalse", "ZMK_OP_MUL", "op_fx",
                                        "y1", "VekCOperationEntryGenerator_NetSlope"}));
}

TEST_F(NetSlopeGenerators, ANetSlopeGeneratorIsAnOperationEntryButNoPlainGenerator) {
    NetSlope const entry = netSlope(VekCOperationEntry::ZMK_OP_MUL, 0.75, -3);
    EXPECT_EQ(dynamic_cast<VekCOperationEntryGenerator*>(entry.get()), nullptr);
    EXPECT_STREQ(entry->getClassName(), "VekCOperationEntry");
    EXPECT_STREQ(entry->getEntryClassName(), "VekCOperationEntryGenerator_NetSlope");
    EXPECT_STREQ(VekCOperationEntryGenerator_NetSlope::getKorlanPackageClassName(),
                 "ZMK.VekCOperationEntryGenerator_NetSlope");
    EXPECT_EQ(entry->getCOSI()->getClass()->getName(),
              std::string("ZMK.VekCOperationEntryGenerator_NetSlope"));
    // getCopy() returns a raw pointer, which adopt() wraps. The copy keeps the factor, 0.75 * 2^-3
    // = 0.09375, and compares equal to its source.
    NetSlope const copy = NetSlope::adopt(entry->getCopy());
    EXPECT_EQ(copy->getRelativeScalingFactor(), 0.09375);
    EXPECT_TRUE(copy->compare(entry.get()));
}

TEST_F(NetSlopeGenerators, TheNetSlopePropertiesAreTheScalingFactorsOwnProperties) {
    NetSlope const entry = netSlope(VekCOperationEntry::ZMK_OP_MUL);
    HostValue const half(qvCreateDoubleScalar(0.5));
    entry->set("NetSlopeAdjustmentFactor", half.get());
    HostValue const exponent(qvCreateDoubleScalar(-5));
    entry->set("NetFixedExponent", exponent.get());
    EXPECT_EQ(entry->getRelativeScalingFactorF(), 0.5);
    EXPECT_EQ(entry->getRelativeScalingFactorE(), -5);
    // The value is written under one name and read under the other, which works only if both names
    // reach the same field.
    HostValue const read(entry->get("RelativeScalingFactorE"));
    EXPECT_EQ(qvGetScalar(read.get()), -5.0);
}

TEST_F(NetSlopeGenerators, TheChecksumHoldsTheScalingDemands) {
    NetSlope const entry = netSlope(VekCOperationEntry::ZMK_OP_MUL, 0.75, -3);
    MD5CheckSumModEndian expected = MD5CheckSumModEndian::withZeroSeed();
    std::string const name = "VekCOperationEntryGenerator_NetSlope";
    // MD5 depends on the order of its input, so the expected sum must be fed exactly as
    // addCheckSum() feeds it: class name, two zero integers, factor, exponent, then the base part.
    // Reordering or inserting a field changes the checksum.
    expected.addn(name.data(), name.size());
    expected.addInt32(0);
    expected.addInt32(0);
    expected.addReal64(0.75);
    expected.addInt32(-3);
    // The qualified name bypasses virtual dispatch and adds only the base class's part; an
    // unqualified call would add the derived fields a second time.
    entry->VekCOperationEntry::addCheckSum(expected, true);
    MD5CheckSumModEndian actual = MD5CheckSumModEndian::withZeroSeed();
    entry->addCheckSum(actual, true);
    EXPECT_EQ(actual.finish(), expected.finish());

    // Generators that match different calls are different entries.
    NetSlope const other = netSlope(VekCOperationEntry::ZMK_OP_MUL, 0.75, -4);
    EXPECT_FALSE(entry->compare(other.get()));
}

std::string derivedText(const VekEntry& entry) {
    std::string text;
    entry.serializeDerivedProperties(text);
    return text;
}

TEST_F(NetSlopeGenerators, TheScriptTextWritesTheFlagsThatAreSetAndTheFactor) {
    // Properties at their defaults are left out, so a default generator writes nothing but the
    // closing blank line.
    EXPECT_EQ(derivedText(*netSlope(VekCOperationEntry::ZMK_OP_MUL)), "\n");
    EXPECT_EQ(derivedText(*netSlope(VekCOperationEntry::ZMK_OP_MUL, 0.75, -3, 3, true, true)),
              "hEnt.SlopesMustBeTheSame = true;\n"
              "hEnt.MustHaveZeroNetBias = true;\n"
              "hEnt.NetSlopeAdjustmentFactor = 0.750000000000000;\n"
              "hEnt.NetFixedExponent = -3;\n"
              "\n");
    // Fifteen decimals cannot hold this factor; the text still reads back.
    EXPECT_EQ(derivedText(*netSlope(VekCOperationEntry::ZMK_OP_MUL, 1.5e-20)),
              "hEnt.NetSlopeAdjustmentFactor = 1.5e-20;\n\n");
    // One third cut to fifteen decimals would read back as a different double, so sixteen digits
    // are written. The 0.75 above is exact and keeps the fixed fifteen-decimal form.
    EXPECT_EQ(derivedText(*netSlope(VekCOperationEntry::ZMK_OP_MUL, 1.0 / 3.0)),
              "hEnt.NetSlopeAdjustmentFactor = 0.3333333333333333;\n\n");
}

} // namespace
