/*
 * Exercises a resolver that replaces two-character keys, a $ and one more character, with values
 * taken from a cell row of alternating keys and values. The helpers build such a row and load it,
 * and the tests then compare resolved texts, reported warnings and raised errors. Keys are worked
 * through in key order, and the replacements of one key are limited by kMaxReplacementsPerSymbol;
 * most expected texts follow from these two rules. Reported warnings pile up across the resolvers
 * of a test until they are cleared, so their order and count matter.
 */
#include "base/stringresolver.h"

#include "base/impltestsupport.h"

#include <kadtools/md5checksummodendian.h>
#include <libqv/qvarray.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using impl_test::raisedBy;
using ZMK_CORE::StringResolver;

qvArray cells(std::vector<qvArray> elements) {
    return qvArray::cellRow(std::move(elements));
}
qvArray text(const char* value) {
    return qvArray::string(value);
}

StringResolver resolverOf(std::vector<qvArray> pairs) {
    StringResolver resolver;
    // The map ends with this function while the resolver is used afterwards, so the resolver must
    // not depend on the array staying alive.
    qvArray const map = cells(std::move(pairs));
    resolver.setSymbolMap(&map);
    return resolver;
}

class StringResolverTest : public impl_test::NoLeakedPeers {};

TEST_F(StringResolverTest, ResolvesSymbolsAndDisabledSymbolsToNothing) {
    StringResolver resolver =
        resolverOf({text("$R"), text("/opt/lib"), text("$N"), text("nonfinite")});
    EXPECT_EQ(resolver.resolve("$R/include"), "/opt/lib/include");
    EXPECT_EQ(resolver.resolve("a$Nb"), "anonfiniteb");
    resolver.enableSymbolExpansion("$N", false);
    EXPECT_FALSE(resolver.symbolExpansionEnabled("$N"));
    // A disabled key is still taken out of the text: it is replaced by nothing, not left standing
    // as $N.
    EXPECT_EQ(resolver.resolve("a$Nb"), "ab");
    // Texts without a key come back as they are.
    EXPECT_EQ(resolver.resolve("plain.h"), "plain.h");
    // The marker alone does not make a key: $5 is not in the map, so it stays.
    EXPECT_EQ(resolver.resolve("cost$5"), "cost$5");
}

TEST_F(StringResolverTest, ValuesMayUseLaterKeysButNotEarlierOnes) {
    StringResolver resolver = resolverOf({text("$A"), text("$B/a"), text("$B"), text("b")});
    EXPECT_EQ(resolver.resolve("$A"), "b/a");
    // The turn of $A is over when $B is expanded, so the $A that the value brings in is left as it
    // is.
    StringResolver backwards = resolverOf({text("$A"), text("a"), text("$B"), text("$A")});
    EXPECT_EQ(backwards.resolve("$B"), "$A");
}

TEST_F(StringResolverTest, SelfReferentialSymbolsTerminateAndAreReported) {
    StringResolver resolver = resolverOf({text("$R"), text("$R/x")});
    // Each $R of the input is replaced once, and the $R inside the inserted value is not expanded
    // again, which would never end.
    EXPECT_EQ(resolver.resolve("$R:$R"), "$R/x:$R/x");
    ASSERT_EQ(impl_test::reportedWarnings(),
              std::vector<std::string>{"Ferrovane:vek:StringResolutionSelfReference"});
    // Calling front() on an empty list is undefined; the ASSERT above ends the test before that
    // can happen.
    EXPECT_EQ(tvsvReportedWarnings().front().arguments().front().text(), "$R");

    // Symbols that refer to each other are each expanded once, in key order.
    StringResolver mutual = resolverOf({text("$A"), text("$B"), text("$B"), text("$A")});
    // From $A, the first key gives $B and the second turns that into $A, whose turn has passed.
    // From $B, the first key finds nothing and the second gives $A.
    EXPECT_EQ(mutual.resolve("$A"), "$A");
    EXPECT_EQ(mutual.resolve("$B"), "$A");
}

TEST_F(StringResolverTest, AReplacementCompletesAKeyWithTheTextAroundIt) {
    // Each replacement is searched again from the start, so a value may join
    // the text before or after it into a further occurrence of its key.
    struct Case {
        const char* value;
        const char* in;
        const char* resolved;
    } const cases[] = {
        {"x$", "$aa", "xx$"},       // the value's end and the following text
        {"a", "$$a", "a"},          // the preceding marker and the value's start
        {"", "$$aa", ""},           // an empty value joins its neighbours
        {"$", "[$aaa]", "[$]"},     // the value is the marker itself
        {"b", "$a$a", "bb"},        // plain occurrences
        {"$b", "$a$$aa", "$b$$ba"}, // a completed key only where it occurs
    };
    for (const Case& c : cases) {
        // Traced for the first row: $aa has its $a replaced by x$, which gives x$a; the new $a is
        // replaced again, which gives xx$. For the row with brackets, [$aaa] shrinks to [$aa],
        // [$a] and [$].
        StringResolver resolver = resolverOf({text("$a"), text(c.value)});
        EXPECT_EQ(resolver.resolve(c.in), c.resolved) << c.value << " in " << c.in;
    }
    // No value here holds its own key and each row needs only a few rounds, so nothing may be
    // reported.
    EXPECT_TRUE(impl_test::reportedWarnings().empty());
}

TEST_F(StringResolverTest, ReplacementsStopAtTheBoundAndAreReported) {
    // "$" followed by many "a": every round consumes one "a" and leaves the
    // marker for the next one, until the bound stops it.
    std::size_t const extra = 10;
    std::string const in =
        "$" + std::string(StringResolver::kMaxReplacementsPerSymbol + extra, 'a') + "/";
    StringResolver resolver = resolverOf({text("$a"), text("$")});
    // The bound uses up all but the 10 extra letters, and the marker stays in front of them.
    EXPECT_EQ(resolver.resolve(in), "$" + std::string(extra, 'a') + "/");
    ASSERT_EQ(impl_test::reportedWarnings(),
              std::vector<std::string>{"Ferrovane:vek:StringResolutionSelfReference"});
    EXPECT_EQ(tvsvReportedWarnings().front().arguments().front().text(), "$a");

    // With exactly as many letters as the bound allows, the last permitted replacement leaves no
    // key behind. That is a complete result, so the warning count below stays at the one from
    // before.
    std::string const exact =
        "$" + std::string(StringResolver::kMaxReplacementsPerSymbol, 'a') + "/";
    EXPECT_EQ(resolver.resolve(exact), "$/");
    EXPECT_EQ(impl_test::reportedWarnings().size(), 1u);
}

// Keys "$a", "$b", ... each of whose values is 100 copies of the next key, so
// the text multiplies by 100 per key until the bound holds it. Resolving
// "$a" once searched its growing text from the start for every replacement.
StringResolver chainOfCopies(std::size_t symbols, std::size_t copies) {
    std::vector<qvArray> pairs;
    for (std::size_t i = 0; i < symbols; ++i) {
        std::string const key{'$', static_cast<char>('a' + i)};
        // The last value names a letter that is not a key, which ends the chain: with 4 symbols,
        // $d holds copies of $e and nothing replaces $e.
        std::string const next{'$', static_cast<char>('a' + i + 1)};
        std::string value;
        for (std::size_t c = 0; c < copies; ++c) {
            value += next;
        }
        pairs.push_back(qvArray::string(key));
        pairs.push_back(qvArray::string(value));
    }
    return resolverOf(std::move(pairs));
}

// `count` copies of the key "$" `letter`.
std::string repeated(char letter, std::size_t count) {
    std::string text{'$', letter};
    // Doubling overshoots and the resize cuts back to whole keys of two characters: for a count of
    // 3 the size goes 2, 4, 8 and is cut to 6. A count of 0 ends as an empty text.
    while (text.size() < 2 * count) {
        text += text;
    }
    text.resize(2 * count);
    return text;
}

TEST_F(StringResolverTest, AChainOfCopiesResolvesInTimeProportionalToItsText) {
    std::size_t const copies = 100;
    std::size_t const bound = StringResolver::kMaxReplacementsPerSymbol;
    std::chrono::steady_clock::duration resolving{};
    for (std::size_t symbols : {4u, 6u}) {
        // Without this, the second round would also see the warnings of the first and the list
        // compared below would be too long.
        tvsvClearReportedWarnings();
        StringResolver resolver = chainOfCopies(symbols, copies);
        auto const started = std::chrono::steady_clock::now();
        std::string const resolved = resolver.resolve("$a");
        // Only resolve is timed; building the map and the expected text stays outside the sum.
        resolving += std::chrono::steady_clock::now() - started;

        // "$b" is replaced 100 times, "$c" and every later key only up to
        // the bound, leftmost first: the text holds, from the left, the last
        // round's value, then what each bounded round left of its own key.
        char const last = static_cast<char>('a' + symbols);
        // For 4 symbols, last is 'e': $d is replaced up to the bound, and each replacement leaves
        // 100 copies of $e.
        std::string expected = repeated(last, bound * copies);
        for (char key = static_cast<char>(last - 1); key > 'c'; --key) {
            // Each bounded round on the key before put in bound * 100 copies of this key, of which
            // its own round then used up bound.
            expected += repeated(key, bound * copies - bound);
        }
        // The 100 copies of $b give 100 * 100 = 10000 copies of $c. The expectation needs a bound
        // from 100 to below 10000: under that $b would be cut short too, and above it the unsigned
        // subtraction would wrap.
        expected += repeated('c', copies * copies - bound);
        EXPECT_EQ(resolved.size(), expected.size()) << symbols << " symbols";
        // Comparing inside EXPECT_TRUE keeps a failure from printing both very long texts.
        EXPECT_TRUE(resolved == expected) << symbols << " symbols";

        std::vector<std::string> bounded;
        for (const tvsvDiagnosticImpl& warning : tvsvReportedWarnings()) {
            EXPECT_EQ(warning.identifier(), "Ferrovane:vek:StringResolutionSelfReference");
            bounded.push_back(warning.arguments().front().text());
        }
        std::vector<std::string> expectedBounded;
        // $a and $b finish within the bound, so the warnings start at $c: $c and $d for 4 symbols,
        // $c to $f for 6.
        for (char key = 'c'; key < last; ++key) {
            expectedBounded.push_back(std::string{'$', key});
        }
        EXPECT_EQ(bounded, expectedBounded) << symbols << " symbols";
    }
    // A generous bound: searching from the start took 11 s and 22 s.
    EXPECT_LT(resolving, std::chrono::seconds(2));
}

TEST_F(StringResolverTest, ResolvedTextsOutliveTheCacheAndTheirInput) {
    StringResolver resolver = resolverOf({text("$R"), text("/opt")});
    // The argument is a temporary that ends with this statement, so the result must not refer to
    // its characters.
    std::string const resolved = resolver.resolve(std::string("$R") + "/lib");
    resolver.reset();               // empties the cache
    resolver.setSymbolMap(nullptr); // and the symbols
    EXPECT_EQ(resolved, "/opt/lib");
}

TEST_F(StringResolverTest, ChangingAFlagRecomputesCachedTexts) {
    StringResolver resolver = resolverOf({text("$N"), text("V")});
    EXPECT_EQ(resolver.resolve("x$N"), "xV");
    resolver.enableSymbolExpansion("$N", false);
    // Disabling twice must equal disabling once; a flag that toggled would give xV again below.
    resolver.enableSymbolExpansion("$N", false);
    EXPECT_EQ(resolver.resolve("x$N"), "x");
    resolver.enableSymbolExpansion("$N", true);
    EXPECT_EQ(resolver.resolve("x$N"), "xV");
    resolver.enableSymbolExpansion("$Q", false); // unknown: ignored
    EXPECT_FALSE(resolver.symbolExpansionEnabled("$Q"));
    resolver.enableSymbolExpansion("$N", false);
    // The reset turns the flag on again but keeps the symbols, since $N still resolves to V
    // afterwards.
    resolver.reset();
    EXPECT_TRUE(resolver.symbolExpansionEnabled("$N"));
    EXPECT_EQ(resolver.resolve("x$N"), "xV");
}

TEST_F(StringResolverTest, NeedsResolutionForAnyKeyEnabledOrNot) {
    StringResolver resolver = resolverOf({text("$N"), text("V")});
    resolver.enableSymbolExpansion("$N", false);
    // A disabled key still changes the text, because it is replaced by nothing, so the answer must
    // be true.
    EXPECT_TRUE(resolver.needsToBeResolved("a$Nb"));
    EXPECT_FALSE(resolver.needsToBeResolved("a$Mb"));
    EXPECT_FALSE(resolver.needsToBeResolved("ab"));
}

TEST_F(StringResolverTest, SymbolMapValidation) {
    struct Case {
        const char* what;
        qvArray map;
        const char* identifier;
        std::vector<std::string> arguments;
    } const cases[] = {
        {"non-finite key", cells({text("$N"), text("v")}), "", {}},
        {"marker twice", cells({text("$$"), text("v")}), "", {}},
        {"empty value", cells({text("$E"), qvArray()}), "", {}},
        {"one character",
         cells({text("$"), text("v")}),
         "Ferrovane:vek:StringResolutionLen",
         {"$"}},
        {"three characters",
         cells({text("$ab"), text("v")}),
         "Ferrovane:vek:StringResolutionLen",
         {"$ab"}},
        {"no marker", cells({text("ab"), text("v")}), "Ferrovane:vek:StringResolutionDelim", {}},
        {"odd count",
         cells({text("$a"), text("v"), text("$b")}),
         "Ferrovane:vek:StringResolutionUsage",
         {}},
        {"not a cell", text("$a"), "Ferrovane:vek:StringResolutionUsage", {}},
        {"numeric key",
         cells({qvArray::doubleScalar(1), text("v")}),
         "Ferrovane:vek:StringResolutionUsage",
         {}},
        {"numeric value",
         cells({text("$a"), qvArray::doubleScalar(1)}),
         "Ferrovane:vek:StringResolutionUsage",
         {}},
    };
    for (const Case& c : cases) {
        // A new resolver for each row keeps pairs accepted from one map from affecting the next.
        StringResolver resolver;
        impl_test::Raised const raised = raisedBy([&] { resolver.setSymbolMap(&c.map); });
        EXPECT_EQ(raised.identifier, c.identifier) << c.what;
        EXPECT_EQ(raised.arguments, c.arguments) << c.what;
    }
    // An empty array is accepted as a value and makes the key vanish from the text.
    StringResolver resolver = resolverOf({text("$E"), qvArray()});
    EXPECT_EQ(resolver.resolve("[$E]"), "[]");
}

TEST_F(StringResolverTest, AnErrorKeepsThePairsBeforeIt) {
    StringResolver resolver;
    qvArray const map =
        cells({text("$A"), text("a"), text("$B"), text("b"), text("ab"), text("c")});
    // The third key has no marker. Loading is not all or nothing: the two pairs read before the
    // error stay usable.
    EXPECT_EQ(raisedBy([&] { resolver.setSymbolMap(&map); }).identifier,
              "Ferrovane:vek:StringResolutionDelim");
    EXPECT_EQ(resolver.size(), 2u);
    EXPECT_EQ(resolver.resolve("$A$B"), "ab");
}

TEST_F(StringResolverTest, TheFirstPairOfAKeyWinsAndTheMapReadsBackInKeyOrder) {
    StringResolver resolver =
        resolverOf({text("$Z"), text("z"), text("$A"), text("first"), text("$A"), text("second")});
    EXPECT_EQ(resolver.resolve("$A"), "first");
    // The caller owns the returned array and must destroy it, hence the deleter.
    std::unique_ptr<qvArray, void (*)(qvArray*)> map(resolver.getSymbolMap(), qvDestroyArray);
    ASSERT_NE(map, nullptr);
    // $Z was given first but reads back after $A, and the second value for $A is gone.
    EXPECT_TRUE(map->isIdentical(cells({text("$A"), text("first"), text("$Z"), text("z")})));

    StringResolver again;
    again.setSymbolMap(map.get());
    EXPECT_EQ(again.resolve("$A$Z"), "firstz");

    resolver.setSymbolMap(nullptr);
    // Without symbols the answer is null, not an empty cell, so callers have to check for it.
    EXPECT_EQ(resolver.getSymbolMap(), nullptr);
}

TEST_F(StringResolverTest, ChecksumCoversKeysAndValuesButNotFlags) {
    auto digest = [](const StringResolver& resolver) {
        // A fresh checksum for each call makes the digest depend on this one resolver alone.
        MD5CheckSumModEndian md5;
        resolver.addCheckSum(md5);
        return md5.finish();
    };
    StringResolver resolver = resolverOf({text("$N"), text("V")});
    // Copied before the flag changes, so the two differ in that flag only when their digests are
    // compared.
    StringResolver const original = resolver;
    resolver.enableSymbolExpansion("$N", false);
    EXPECT_EQ(digest(resolver), digest(original));
    EXPECT_NE(digest(resolverOf({text("$N"), text("W")})), digest(original));
}

} // namespace
