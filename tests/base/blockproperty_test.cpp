/*
 * Checks how a named block property stores its value, either as a set of texts or as a host array,
 * and how two properties match. The helpers build both forms: `withValues` goes through the value
 * property with a cell of texts, while `withHostValue` hands an array to the constructor. Matching
 * looks at the name first, then at wildcards, texts or evaluated host values, depending on what
 * each side holds. The other tests cover copying, the script-facing getters and setters, the
 * generated script text and the checksum. Pointers returned by the `Prop` getters belong to the
 * caller, so the tests wrap them in `Owned`.
 */
#include "base/blockproperty.h"

#include "base/impltestsupport.h"
#include "bindings/blockpropertycos.h"

#include <kadtools/md5checksummodendian.h>
#include <libqv/qvarray.h>
#include <tv_services/hostfunctions.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using ZMK_CORE::BlockProperty;

using Owned = std::unique_ptr<qvArray, void (*)(qvArray*)>;
// Pairs the array with the library's own destroy function, since a plain `delete` would be the
// wrong way to free it. Null is accepted and can be tested on the result.
Owned own(qvArray* array) {
    return Owned(array, qvDestroyArray);
}

// Block properties live by their peers: the creator's reference goes with
// the pointer.
struct Release {
    void operator()(BlockProperty* property) const { property->freeReference(); }
};
using Property = std::unique_ptr<BlockProperty, Release>;

Property withValues(const char* name, const std::vector<const char*>& values) {
    // The cast picks the constructor that takes a text; a bare `nullptr` would fit the host array
    // constructor as well. The values set below replace whatever this one stores.
    Property property(new BlockProperty(name, static_cast<const char*>(nullptr)));
    std::vector<qvArray> texts;
    for (const char* value : values) {
        texts.push_back(qvArray::string(value));
    }
    // An empty list still becomes a cell, which leaves the property with no texts at all. That
    // differs from a default `qvArray`, which keeps the texts it finds.
    qvArray const cell = qvArray::cellRow(std::move(texts));
    property->setValueProp(&cell);
    return property;
}

Property withHostValue(const char* name, const qvArray& value) {
    return Property(new BlockProperty(name, &value));
}

class BlockPropertyTest : public impl_test::NoLeakedPeers {};

// The left operand is the table entry and the right one the query, and swapping them can change
// the answer. With one entry text, any equal query text is enough, so {a} matches {a, b}. With
// several, {a, b} matches {b} because the query's first text is among them. Names are compared
// with case even when both sides are wildcards.
TEST_F(BlockPropertyTest, MatchesByNameWildcardAndTexts) {
    struct Case {
        const char* entryName;
        std::vector<const char*> entry;
        const char* queryName;
        std::vector<const char*> query;
        bool equal;
    } const cases[] = {
        {"Mode", {"*"}, "Mode", {"x", "y"}, true},
        {"Mode", {"a"}, "Mode", {"*"}, true},
        {"Mode", {"*"}, "mode", {"*"}, false},
        {"Mode", {"a", "b"}, "Mode", {"b"}, true},
        {"Mode", {"a"}, "Mode", {"a", "b"}, true},
        {"Mode", {"a"}, "Mode", {"b"}, false},
        // Several entry values: the query's first value decides.
        {"Mode", {"b", "c"}, "Mode", {"a", "b"}, false},
        {"Mode", {"a", "b"}, "Mode", {}, false},
        {"Mode", {}, "Mode", {"a"}, false},
    };
    for (const Case& c : cases) {
        Property const entry = withValues(c.entryName, c.entry);
        Property const query = withValues(c.queryName, c.query);
        EXPECT_EQ(*entry == *query, c.equal) << c.entryName << " " << entry->getValueAsStdString()
                                             << " against " << query->getValueAsStdString();
    }
}

TEST_F(BlockPropertyTest, HostValuesCompareWithEvaluatedTexts) {
    Property const three = withHostValue("Gain", qvArray::doubleScalar(3));
    // The text is evaluated by the host, so "1+2" becomes 3 before it is compared with the stored
    // number.
    EXPECT_TRUE(*three == *withValues("Gain", {"1+2"}));
    EXPECT_TRUE(*withValues("Gain", {"7", "3"}) == *three); // any text of the other side
    EXPECT_FALSE(*three == *withValues("Gain", {"4"}));
    // A text the host cannot evaluate is compared as a text value.
    EXPECT_FALSE(*three == *withValues("Gain", {"no such thing("}));
    Property const word = withHostValue("Gain", qvArray::string("no such thing("));
    EXPECT_TRUE(*word == *withValues("Gain", {"no such thing("}));
    // The host's isequaln takes NaN as equal to NaN.
    Property const nan = withHostValue("Gain", qvArray::doubleScalar(std::nan("")));
    EXPECT_TRUE(*nan == *withValues("Gain", {"NaN"}));
    // Both sides evaluated, and the other side holding one text: the host
    // values are compared, not the text.
    Property const query(new BlockProperty("Gain", "not a number"));
    // The text of `query` cannot be evaluated, so a match with `nan` can only come from comparing
    // the two host arrays.
    qvArray const otherNan = qvArray::doubleScalar(std::nan(""));
    query->setQvValue(&otherNan);
    EXPECT_TRUE(*nan == *query);
    EXPECT_FALSE(*three == *query);
}

TEST_F(BlockPropertyTest, AHostErrorInTheComparisonCountsAsNotEqual) {
    // Replaces the host's `isequaln` while this object lives. Both operands hold 3 and would
    // otherwise match, so the false result stems from the error alone. The return after the throw
    // gives the lambda its return type.
    tvsvScopedHostFunction const failing("isequaln", [](int, const std::vector<qvArray>&) {
        tvsvThrowMessage(tvsvMessageID("test", "Broken"));
        return std::vector<qvArray>{};
    });
    EXPECT_FALSE(*withHostValue("Gain", qvArray::doubleScalar(3)) ==
                 *withHostValue("Gain", qvArray::doubleScalar(3)));
}

TEST_F(BlockPropertyTest, AlgorithmicMatchNeedsOneConcreteValue) {
    EXPECT_TRUE(withValues("p", {"x"})->isValidMatchForAlgorithmicProp());
    EXPECT_FALSE(withValues("p", {"*"})->isValidMatchForAlgorithmicProp());
    EXPECT_FALSE(withValues("p", {"x", "y"})->isValidMatchForAlgorithmicProp());
}

TEST_F(BlockPropertyTest, CopiesKeepValuesButNotTheAlgorithmicFlag) {
    Property const original = withHostValue("p", qvArray::doubleScalar(2));
    original->setIsAlgorithmic(true);
    Property const copy(original->getCopy());
    EXPECT_FALSE(copy->getIsAlgorithmic());
    EXPECT_STREQ(copy->getName(), "p");
    ASSERT_NE(copy->getQvValue(), nullptr);
    // Different addresses show that the copy duplicates the host array; sharing it would leave two
    // owners for one array.
    EXPECT_NE(copy->getQvValue(), original->getQvValue());
    EXPECT_NE(copy->getCOSI(), original->getCOSI());
}

TEST_F(BlockPropertyTest, ValuePropertyKeepsOnlyTexts) {
    Property const property(new BlockProperty());
    EXPECT_EQ(property->getValue(), std::set<std::string>{"*"});
    // The temporary array is destroyed at the end of this statement, so the property has to keep a
    // duplicate rather than the pointer.
    property->setQvValue(std::make_unique<qvArray>(qvArray::doubleScalar(1)).get());

    qvArray const mixed =
        qvArray::cellRow({qvArray::string("x"), qvArray::doubleScalar(5), qvArray::string("")});
    // Only the "x" survives: the number and the empty text are skipped, and the host value set
    // before is dropped.
    property->setValueProp(&mixed);
    EXPECT_EQ(property->getValue(), std::set<std::string>{"x"});
    EXPECT_EQ(property->getQvValue(), nullptr);

    property->setQvValue(std::make_unique<qvArray>(qvArray::doubleScalar(1)).get());
    qvArray const empty;
    property->setValueProp(&empty); // keeps the texts, drops the host value
    EXPECT_EQ(property->getValue(), std::set<std::string>{"x"});
    EXPECT_EQ(property->getQvValue(), nullptr);

    qvArray const number = qvArray::doubleScalar(5);
    // A lone number leaves no texts, not even the "*" a new property starts with, and the getter
    // then reports null instead of an empty cell.
    property->setValueProp(&number);
    EXPECT_TRUE(property->getValue().empty());
    EXPECT_EQ(property->getValueProp(), nullptr);

    qvArray const one = qvArray::string("y");
    // A single text is taken like a cell with one element, and reads back as such a cell.
    property->setValueProp(&one);
    Owned const read = own(property->getValueProp());
    EXPECT_TRUE(read->isIdentical(qvArray::cellRow({qvArray::string("y")})));
}

TEST_F(BlockPropertyTest, EmptyHostValuesAreNotStored) {
    Property const property = withHostValue("p", qvArray());
    EXPECT_EQ(property->getQvValue(), nullptr);
    EXPECT_EQ(property->getQvValueProp(), nullptr);
    property->setQvValue(std::make_unique<qvArray>(qvArray::doubleScalar(4)).get());
    Owned const read = own(property->getQvValueProp());
    ASSERT_NE(read, nullptr);
    // `getQvValueProp` makes a new array for the caller to destroy, whereas `getQvValue` exposes
    // the one the property keeps.
    EXPECT_NE(read.get(), property->getQvValue());
    EXPECT_EQ(read->numberAt(0), 4);
}

TEST_F(BlockPropertyTest, TextsOfValues) {
    Property const property = withValues("Mode", {"b", "a"});
    // The texts live in a `std::set`, so they come out sorted: {"b", "a"} prints as "a, b".
    EXPECT_EQ(property->getValueAsStdString(), "a, b");
    std::string script;
    property->serializeAsAlgorithmParam(script);
    EXPECT_EQ(script, "apSet.Mode = {'a', 'b'};\n");

    std::string quoted;
    withValues("Q", {"it's"})->serializeAsAlgorithmParam(quoted);
    // A single quote inside a text is doubled, as the script's quoting requires.
    EXPECT_EQ(quoted, "apSet.Q = {'it''s'};\n");
    std::string none;
    withValues("E", {})->serializeAsAlgorithmParam(none);
    EXPECT_EQ(none, "apSet.E = {};\n");
}

TEST_F(BlockPropertyTest, ChecksumCoversNameAndValuesOnly) {
    auto digest = [](const BlockProperty& property) {
        MD5CheckSumModEndian md5;
        property.addCheckSum(md5);
        return md5.finish();
    };
    Property const plain = withValues("p", {"x"});
    Property const flagged = withValues("p", {"x"});
    // The flag and the host value are set on one side only, so equal digests prove that both stay
    // out of the checksum.
    flagged->setIsAlgorithmic(true);
    flagged->setQvValue(std::make_unique<qvArray>(qvArray::doubleScalar(1)).get());
    EXPECT_EQ(digest(*plain), digest(*flagged));
    EXPECT_NE(digest(*plain), digest(*withValues("p", {"y"})));
    EXPECT_NE(digest(*plain), digest(*withValues("q", {"x"})));
}

TEST_F(BlockPropertyTest, ThePeerIsAZmkBlockProperty) {
    Property const property(new BlockProperty("p", "v"));
    ASSERT_NE(property->getCOSI(), nullptr);
    EXPECT_STREQ(property->getCOSI()->className(), "ZMK.BlockProperty");
    EXPECT_EQ(ZMK_CORE::BlockPropertyCOS::findBoundObject(property->getCOSI()), property.get());
}

} // namespace
