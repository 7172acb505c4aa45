/*
 * Checks VekArgNumeric against expected outcomes, mostly in tables whose rows pair an actual
 * argument with an entry argument. Rows describe types as TypeSpec values; makeArg turns them into
 * reference-held arguments, and widths supplies the target's integer widths. From there the tests
 * drive equality, match, distance, property setters, copying, checksums and script output.
 * Mismatch records land in a Misses list that frees them after inspection. All tests share a
 * fixture that compares live object counts before and after the body, so an argument or type left
 * alive fails the test even when its own expectations hold.
 */
#include "base/vekargnumeric.h"

#include "base/moxmissarginfo.h"
#include "base/vekcontrol.h"
#include <ondo_vek/base/peerref.h>

#include <hesk/embeddedtypevalues.h>
#include <hesk/hkinterface.h>
#include <ivra/cosinterface.h>
#include <ivra/objectarray.h>
#include <kadtools/chartype.h>
#include <kadtools/md5checksummodendian.h>
#include <kadtools/numerictype.h>
#include <libqv/qvarray.h>
#include <tv_services/exception.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace EmbeddedTypeSystem;
using ZMK_CORE::Argument;
using ZMK_CORE::MoxMissArgInfo;
using ZMK_CORE::MoxMissInfo;
using ZMK_CORE::VekArg;
using ZMK_CORE::VekArgNumeric;
using ZMK_CORE::VekControl;

namespace {

using NumericRef = ZMK_CORE::PeerRef<VekArgNumeric>;
using TypeMode = Argument::TypeMode;

// With this mode the word length stored in the type is the real one. With the other four modes the
// width comes from the target options, and the stored length is a placeholder: 16 stored with kInt
// stands for 32 bits under widths(32).
constexpr TypeMode kSized = Argument::ZMK_TYPEMODE_SIZED;
constexpr TypeMode kInt = Argument::ZMK_TYPEMODE_UNSIZED_INT;
// size_t follows the int width, not the long width. The tables expect uint32 to equal size_t at
// int 32, and uint64 to differ from it there even though long is 64 bits.
constexpr TypeMode kSizeT = Argument::ZMK_TYPEMODE_UNSIZED_SIZET;
constexpr TypeMode kLong = Argument::ZMK_TYPEMODE_UNSIZED_LONG;
constexpr TypeMode kLongLong = Argument::ZMK_TYPEMODE_UNSIZED_LONGLONG;

// A qvArray has to be released through qvDestroyArray rather than delete, so a plain unique_ptr
// would free it the wrong way.
struct HostValueDeleter {
    void operator()(qvArray* value) const { qvDestroyArray(value); }
};
using HostValue = std::unique_ptr<qvArray, HostValueDeleter>;

// The NumericType pointer converts to Type here, so deletion goes through the base class and
// depends on Type having a virtual destructor.
struct TypeDeleter {
    void operator()(Type* type) const { delete type; }
};
using TypePtr = std::unique_ptr<NumericType, TypeDeleter>;

// Runs the statement and returns the identifier of the tvsvIException it raises, or an empty
// string when nothing is thrown. Exceptions of other types are not caught and fail the calling
// test. The identifier is copied into the string before the exception object is destroyed.
std::string raisedIdentifier(const std::function<void()>& statement) {
    try {
        statement();
    } catch (const tvsvIException& e) {
        return e.identifier();
    }
    return "";
}

// Type descriptions for the tables.
struct TypeSpec {
    // The kind has no default, while the fields after it do. Their order matters, because the
    // helpers below fill them by position with brace initialisation.
    enum Class { Integer, FixedPoint, SlopeBias, Double, Single, Boolean } kind;
    bool isSigned = true;
    int bits = 16;
    int fractionLength = 0;
    double slopeAdjustment = 1.0;
    double bias = 0.0;

    // Creates a new type on each call, and the caller must take ownership. The tables can
    // therefore hold plain TypeSpec values and build both sides afresh for every row.
    NumericType* make() const {
        const int sign = isSigned ? 1 : 0;
        switch (kind) {
        case Integer:
            return new NumericType(NumericType::DTMODE_FIXPT_BINARY_POINT, sign, bits, 1.0, 0, 0);
        case FixedPoint:
            return new NumericType(isSigned, bits, fractionLength);
        // The exponent is the negated fraction length, so slopeBias(16, 1.0, 4, 0.0) has a slope
        // of 1.0 * 2^-4 = 0.0625. That equals fixpt(true, 16, 4), which the "slope written two
        // ways" row depends on.
        case SlopeBias:
            return new NumericType(NumericType::DTMODE_FIXPT_SLOPE_BIAS, sign, bits,
                                   slopeAdjustment, -fractionLength, bias);
        // Double, single and boolean use fixed arguments, so the sign, bits and scaling fields of
        // the TypeSpec have no effect for these kinds.
        case Double:
            return new NumericType(NumericType::DTMODE_DOUBLE, 1, 64, 1.0, 0, 0);
        case Single:
            return new NumericType(NumericType::DTMODE_SINGLE, 1, 32, 1.0, 0, 0);
        case Boolean:
            return new NumericType(NumericType::DTMODE_BOOLEAN, 0, 1, 1.0, 0, 0);
        }
        // Reached only if kind holds a value outside the enumerators.
        return nullptr;
    }
};

TypeSpec integer(bool isSigned, int bits) {
    return {TypeSpec::Integer, isSigned, bits};
}
TypeSpec fixpt(bool isSigned, int bits, int fractionLength) {
    return {TypeSpec::FixedPoint, isSigned, bits, fractionLength};
}
// Always signed. The fraction length comes after the slope adjustment here but before it in
// TypeSpec, so the initialiser reorders them.
TypeSpec slopeBias(int bits, double slopeAdjustment, int fractionLength, double bias) {
    return {TypeSpec::SlopeBias, true, bits, fractionLength, slopeAdjustment, bias};
}
const TypeSpec kDouble{TypeSpec::Double};
const TypeSpec kSingle{TypeSpec::Single};
const TypeSpec kBoolean{TypeSpec::Boolean};

// Builds an argument that holds a freshly made type and returns the reference that keeps it alive.
// The defaults give a sized input with slope and bias both checked, so a test spells out only what
// it varies. Note that the mode comes before the two check flags and the IO type comes last.
NumericRef makeArg(const char* name, const TypeSpec& type, TypeMode mode = kSized,
                   bool checkSlope = true, bool checkBias = true,
                   Argument::IOType io = Argument::ZMK_IO_INPUT) {
    return NumericRef::adopt(new VekArgNumeric(name, io, checkSlope, checkBias, mode, type.make()));
}

// Only the int, long and long long widths are set; the char and short widths and the trace flag
// keep the defaults of Options_tag. widths(32) thus means int 32, long 64, long long 64.
VekControl::Options_tag widths(short intBits, short longBits = 64, short longLongBits = 64) {
    VekControl::Options_tag opts;
    opts.intBits = intBits;
    opts.longBits = longBits;
    opts.longLongBits = longLongBits;
    return opts;
}

// Owns the records that match appends to the list. It must outlive every reference obtained from
// at, since the destructor deletes the records.
class Misses {
public:
    ~Misses() {
        for (MoxMissInfo* record : m_list) {
            delete record;
        }
    }
    VekArg::MissList* get() { return &m_list; }
    std::size_t size() const { return m_list.size(); }
    // The cast to a reference doubles as a check: a record that is not a MoxMissArgInfo throws
    // std::bad_cast instead of giving a bad reference.
    const MoxMissArgInfo& at(std::size_t i) const {
        return dynamic_cast<const MoxMissArgInfo&>(*m_list.at(i));
    }

private:
    VekArg::MissList m_list;
};

// Starts from a fresh zero-seeded checksum each time, so two digests differ only through what the
// arguments themselves contribute.
MD5CheckSumModEndian::Digest checksumOf(const VekArg& argument) {
    MD5CheckSumModEndian md5 = MD5CheckSumModEndian::withZeroSeed();
    argument.addCheckSum(md5);
    return md5.finish();
}

// Takes the live counts of COS instances and HK interfaces before the body and expects the same
// counts afterwards. Counts are compared with their starting values rather than with zero, so
// objects that already exist do not matter.
class VekArgNumericTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_instances = ivra::COSInterface::getLiveInstanceCount();
        m_interfaces = HKInterface::getLiveCount();
    }
    // Runs after the test body has returned, when its local references, HostValue objects and
    // temporaries are already destroyed. Whatever is still counted here beyond the start was
    // leaked.
    void TearDown() override {
        EXPECT_EQ(ivra::COSInterface::getLiveInstanceCount(), m_instances);
        EXPECT_EQ(HKInterface::getLiveCount(), m_interfaces);
    }

private:
    long m_instances = 0;
    std::size_t m_interfaces = 0;
};

// One call of numericTypesAreEqual with its expected result. The actual and the entry each carry
// their own mode, because an unsized type may stand on either side.
struct EqualityCase {
    const char* label;
    TypeSpec actual;
    TypeMode actualMode;
    TypeSpec entry;
    TypeMode entryMode;
    VekControl::Options_tag opts;
    bool checkSlope;
    bool checkBias;
    bool equal;
};

// Calls the static comparison directly, without arguments or records, so a failure here points at
// the type rules rather than at match.
TEST_F(VekArgNumericTest, NumericTypesAreEqualTable) {
    // An unsized side is resolved before it meets a sized one. In "int32 = integer at int 32" the
    // entry stores 16 bits, but kInt with widths(32) makes it 32, so the two agree; under
    // widths(16) it becomes 16 and they differ. When both sides are unsized the widths drop out:
    // long and long long differ even at 64 bits each, and a long storing 32 equals one storing 16.
    // Signedness counts in either case.
    const EqualityCase cases[] = {
        // Sizes and signedness.
        {"int16 = int16", integer(true, 16), kSized, integer(true, 16), kSized, widths(32), true,
         true, true},
        {"uint16 != int16", integer(false, 16), kSized, integer(true, 16), kSized, widths(32), true,
         true, false},
        {"int32 != int16", integer(true, 32), kSized, integer(true, 16), kSized, widths(32), true,
         true, false},
        {"int16 != double", integer(true, 16), kSized, kDouble, kSized, widths(32), true, true,
         false},
        {"single != double", kSingle, kSized, kDouble, kSized, widths(32), true, true, false},
        // Unsized int and size_t against sized types: the target's int width.
        {"int32 = integer at int 32", integer(true, 32), kSized, integer(true, 16), kInt,
         widths(32), true, true, true},
        {"int32 != integer at int 16", integer(true, 32), kSized, integer(true, 16), kInt,
         widths(16), true, true, false},
        {"int16 = integer at int 16", integer(true, 16), kSized, integer(true, 16), kInt,
         widths(16), true, true, true},
        {"uint32 != integer (sign)", integer(false, 32), kSized, integer(true, 16), kInt,
         widths(32), true, true, false},
        {"uint32 = size_t at int 32", integer(false, 32), kSized, integer(false, 16), kSizeT,
         widths(32), true, true, true},
        {"uint64 != size_t at int 32", integer(false, 64), kSized, integer(false, 16), kSizeT,
         widths(32, 64), true, true, false},
        {"actual integer = entry int32 at int 32", integer(true, 16), kInt, integer(true, 32),
         kSized, widths(32), true, true, true},
        {"actual integer != entry int32 at int 16", integer(true, 16), kInt, integer(true, 32),
         kSized, widths(16), true, true, false},
        // Long and long long take their own widths.
        {"int64 = long at long 64", integer(true, 64), kSized, integer(true, 16), kLong,
         widths(32, 64), true, true, true},
        {"int32 = long at long 32", integer(true, 32), kSized, integer(true, 16), kLong,
         widths(32, 32), true, true, true},
        {"int32 != long at long 64", integer(true, 32), kSized, integer(true, 16), kLong,
         widths(32, 64), true, true, false},
        {"actual long = entry int32 at long 32", integer(true, 16), kLong, integer(true, 32),
         kSized, widths(16, 32), true, true, true},
        {"int64 = long long", integer(true, 64), kSized, integer(true, 16), kLongLong,
         widths(32, 32, 64), true, true, true},
        {"int32 != long long at 64", integer(true, 32), kSized, integer(true, 16), kLongLong,
         widths(32, 32, 64), true, true, false},
        {"actual long long = entry int64", integer(true, 16), kLongLong, integer(true, 64), kSized,
         widths(32, 32, 64), true, true, true},
        // Both unsized: only the C types count, int and size_t stand for each other.
        {"integer = integer", integer(true, 16), kInt, integer(true, 16), kInt, widths(32), true,
         true, true},
        {"actual unsized int = entry size_t", integer(false, 16), kInt, integer(false, 16), kSizeT,
         widths(32), true, true, true},
        {"actual size_t = entry integer", integer(false, 16), kSizeT, integer(false, 16), kInt,
         widths(32), true, true, true},
        {"long long != long at equal widths", integer(true, 16), kLongLong, integer(true, 16),
         kLong, widths(32, 64, 64), true, true, false},
        {"long != long long at equal widths", integer(true, 16), kLong, integer(true, 16),
         kLongLong, widths(32, 64, 64), true, true, false},
        {"long != integer at equal widths", integer(true, 16), kLong, integer(true, 16), kInt,
         widths(32, 32), true, true, false},
        {"placeholder widths are not compared", integer(true, 32), kLong, integer(true, 16), kLong,
         widths(32), true, true, true},
        {"unsized: signedness still counts", integer(false, 16), kLong, integer(true, 16), kLong,
         widths(32), true, true, false},
        // Slope and bias.
        {"same fraction length", fixpt(true, 16, 4), kSized, fixpt(true, 16, 4), kSized, widths(32),
         true, true, true},
        {"other slope, slope checked", fixpt(true, 16, 4), kSized, fixpt(true, 16, 5), kSized,
         widths(32), true, true, false},
        {"other slope, slope not checked", fixpt(true, 16, 4), kSized, fixpt(true, 16, 5), kSized,
         widths(32), false, true, true},
        {"slope written two ways", slopeBias(16, 1.0, 4, 0.0), kSized, fixpt(true, 16, 4), kSized,
         widths(32), true, true, true},
        {"slope within tolerance", slopeBias(16, 1.25 * (1 + 1e-16), 4, 0.0), kSized,
         slopeBias(16, 1.25, 4, 0.0), kSized, widths(32), true, true, true},
        {"slope beyond tolerance", slopeBias(16, 1.25 * (1 + 1e-9), 4, 0.0), kSized,
         slopeBias(16, 1.25, 4, 0.0), kSized, widths(32), true, true, false},
        {"other bias, bias checked", slopeBias(16, 1.0, 4, 0.5), kSized,
         slopeBias(16, 1.0, 4, 0.25), kSized, widths(32), true, true, false},
        {"other bias, bias not checked", slopeBias(16, 1.0, 4, 0.5), kSized,
         slopeBias(16, 1.0, 4, 0.25), kSized, widths(32), true, false, true},
        {"other slope and bias, neither checked", slopeBias(16, 1.5, 2, 0.5), kSized,
         slopeBias(16, 1.0, 4, 0.25), kSized, widths(32), false, false, true},
        {"unchecked slope does not widen", fixpt(true, 32, 4), kSized, fixpt(true, 16, 5), kSized,
         widths(32), false, false, false},
        // Floating and boolean classes ignore slope and bias.
        {"double = double", kDouble, kSized, kDouble, kSized, widths(32), true, true, true},
        {"single = single", kSingle, kSized, kSingle, kSized, widths(32), true, true, true},
        {"boolean = boolean", kBoolean, kSized, kBoolean, kSized, widths(32), true, true, true},
    };
    for (const EqualityCase& c : cases) {
        // The comparison gets raw pointers and these owners free the types at the end of each
        // pass, so the function must not take them over.
        TypePtr actual(c.actual.make());
        TypePtr entry(c.entry.make());
        const VekControl::Options_tag& o = c.opts;
        EXPECT_EQ(VekArgNumeric::numericTypesAreEqual(
                      actual.get(), entry.get(), o.charBits, o.shortBits, o.intBits, o.longBits,
                      o.longLongBits, c.checkSlope, c.checkBias, c.actualMode, c.entryMode),
                  c.equal)
            << c.label;
    }
}

// A null type on either side gives false instead of being dereferenced. The numbers are the char,
// short, int, long and long long widths, in that order.
TEST_F(VekArgNumericTest, NullTypesAreNeverEqual) {
    TypePtr type(integer(true, 16).make());
    EXPECT_FALSE(VekArgNumeric::numericTypesAreEqual(nullptr, type.get(), 8, 16, 32, 64, 64, true,
                                                     true, kSized, kSized));
    EXPECT_FALSE(VekArgNumeric::numericTypesAreEqual(type.get(), nullptr, 8, 16, 32, 64, 64, true,
                                                     true, kSized, kSized));
}

// Expected outcome of entry->match(actual). Unlike in EqualityCase, the check flags come before
// the options here. Rows that match leave both texts null.
struct MatchCase {
    const char* label;
    TypeSpec actual;
    TypeMode actualMode;
    TypeSpec entry;
    TypeMode entryMode;
    bool checkSlope;
    bool checkBias;
    VekControl::Options_tag opts;
    bool matches;
    // The data-type record's values with tracing on; null when none.
    const char* csoVal;
    // Must be set in each row that does not match, since the test compares it without a null test.
    // Only csoVal may stay null there, which selects the fallback to the actual's own short text.
    const char* entVal;
};

// Runs each row with tracing off and then on. The verdict must be the same both times, and records
// may appear only when tracing is on and the match fails.
TEST_F(VekArgNumericTest, MatchTable) {
    const MatchCase cases[] = {
        {"int16", integer(true, 16), kSized, integer(true, 16), kSized, true, true, widths(32),
         true, nullptr, nullptr},
        {"uint16 against int16", integer(false, 16), kSized, integer(true, 16), kSized, true, true,
         widths(32), false, "uint16", "int16"},
        {"int32 against integer at 32", integer(true, 32), kSized, integer(true, 16), kInt, true,
         true, widths(32), true, nullptr, nullptr},
        {"int32 against integer at 16", integer(true, 32), kSized, integer(true, 16), kInt, true,
         true, widths(16), false, "int32", "integer"},
        {"uint64 against size_t at 32", integer(false, 64), kSized, integer(false, 16), kSizeT,
         true, true, widths(32), false, "uint64", "size_t"},
        {"int64 against long at 64", integer(true, 64), kSized, integer(true, 16), kLong, true,
         true, widths(32, 64), true, nullptr, nullptr},
        {"long long against long", integer(true, 16), kLongLong, integer(true, 16), kLong, true,
         true, widths(32, 64, 64), false, "long_long", "long"},
        {"wildcard slope", fixpt(true, 16, 3), kSized, fixpt(true, 16, 4), kSized, false, true,
         widths(32), true, nullptr, nullptr},
        {"checked slope", fixpt(true, 16, 3), kSized, fixpt(true, 16, 4), kSized, true, true,
         widths(32), false, "fixdt(1,16,3)", "fixdt(1,16,4)"},
        {"checked bias", slopeBias(16, 1.0, 4, 0.5), kSized, fixpt(true, 16, 4), kSized, true, true,
         widths(32), false, nullptr, "fixdt(1,16,4)"},
        {"double", kDouble, kSized, kDouble, kSized, true, true, widths(32), true, nullptr,
         nullptr},
        {"single against double", kSingle, kSized, kDouble, kSized, true, true, widths(32), false,
         "single", "double"},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The entry's check flags decide the result. The actual keeps both checks on, yet in the
        // "wildcard slope" row fraction lengths 3 and 4 still match because the entry has its
        // slope check off.
        NumericRef entry = makeArg("u1", c.entry, c.entryMode, c.checkSlope, c.checkBias);
        NumericRef actual = makeArg("u1", c.actual, c.actualMode);
        VekControl::Options_tag quiet = c.opts;
        VekControl::Options_tag traced = c.opts;
        traced.trace = true;

        // A list is passed even with tracing off, which shows that the option, and not the
        // presence of a list, switches recording on.
        Misses none;
        EXPECT_EQ(entry->match(actual.get(), quiet, none.get()), c.matches);
        EXPECT_EQ(none.size(), 0u);

        Misses misses;
        EXPECT_EQ(entry->match(actual.get(), traced, misses.get()), c.matches);
        if (c.matches) {
            EXPECT_EQ(misses.size(), 0u);
            // A matching row has no record to look at, and reading entry 0 below would be invalid.
            continue;
        }
        // Must stop the test rather than just report, because the next line reads the first
        // record.
        ASSERT_EQ(misses.size(), 1u);
        const MoxMissArgInfo& record = misses.at(0);
        EXPECT_EQ(record.getID(), MoxMissInfo::MismatchedDataType);
        EXPECT_EQ(record.getArg().toUTF8(), "u1");
        if (c.csoVal != nullptr) {
            EXPECT_EQ(record.getCsoVal().toUTF8(), c.csoVal);
        } else {
            // The "checked bias" row comes here: its actual has slope and bias scaling, and the
            // expected text is taken from the argument instead of being spelled out.
            EXPECT_EQ(record.getCsoVal().toUTF8(), actual->toString(false));
        }
        EXPECT_EQ(record.getEntVal().toUTF8(), c.entVal);
    }
}

// A non-numeric actual with its own short text.
class TextArg : public VekArg {
public:
    // Stores the pointer without copying the text, so the text must outlive the argument. The
    // tests pass string literals.
    TextArg(const char* name, IOType io, const char* text) : VekArg(name, io), m_text(text) {}
    using VekArg::toString;
    // Returns the same text for both values of the flag. The using-declaration above keeps other
    // base overloads of toString visible, which this override would otherwise hide.
    const char* toString(bool) const override { return m_text; }

private:
    const char* m_text;
};

// An actual that is not numeric fails on its kind, yet tracing goes on to the base comparison. The
// data type record therefore comes first and the IO type record second.
TEST_F(VekArgNumericTest, OtherKindFailsWithADataTypeRecordAndTheBaseRecords) {
    NumericRef entry = makeArg("u1", integer(true, 16));
    auto character =
        ZMK_CORE::PeerRef<TextArg>::adopt(new TextArg("u1", Argument::ZMK_IO_OUTPUT, "char"));
    VekControl::Options_tag traced;
    traced.trace = true;

    // With tracing off, match must cope with a null record list.
    EXPECT_FALSE(entry->match(character.get(), VekControl::Options_tag(), nullptr));
    Misses misses;
    EXPECT_FALSE(entry->match(character.get(), traced, misses.get()));
    ASSERT_EQ(misses.size(), 2u);
    EXPECT_EQ(misses.at(0).getID(), MoxMissInfo::MismatchedDataType);
    EXPECT_EQ(misses.at(0).getCsoVal().toUTF8(), "char");
    EXPECT_EQ(misses.at(0).getEntVal().toUTF8(), "int16");
    EXPECT_EQ(misses.at(1).getID(), MoxMissInfo::MismatchedIOtype);
    EXPECT_EQ(misses.at(1).getCsoVal().toUTF8(), "ZMK_IO_OUTPUT");
    EXPECT_EQ(misses.at(1).getEntVal().toUTF8(), "ZMK_IO_INPUT");
}

// The actual differs in both IO type and data type. For a numeric actual the base comparison
// records first, so the order is the reverse of the previous test: IO type at index 0, data type
// at index 1. Stopping at the first failure would lose the second record.
TEST_F(VekArgNumericTest, BaseFailureStillComparesTypesWhenTracing) {
    NumericRef entry = makeArg("u1", integer(true, 16));
    NumericRef actual =
        makeArg("u1", integer(false, 8), kSized, true, true, Argument::ZMK_IO_OUTPUT);
    VekControl::Options_tag traced;
    traced.trace = true;
    Misses misses;
    EXPECT_FALSE(entry->match(actual.get(), traced, misses.get()));
    ASSERT_EQ(misses.size(), 2u);
    EXPECT_EQ(misses.at(0).getID(), MoxMissInfo::MismatchedIOtype);
    EXPECT_EQ(misses.at(1).getID(), MoxMissInfo::MismatchedDataType);
    EXPECT_EQ(misses.at(1).getCsoVal().toUTF8(), "uint8");
}

// With the type check off, any numeric actual matches, even a double against int16, but an actual
// of another kind is still refused.
TEST_F(VekArgNumericTest, UncheckedTypeLeavesOnlyKindAndBaseSteps) {
    NumericRef entry = makeArg("u1", integer(true, 16));
    entry->setCheckType(false);
    // The flag chooses between the two texts: false gives the generic word for an unchecked type,
    // true still gives the underlying type.
    EXPECT_STREQ(entry->toString(false), "numeric");
    EXPECT_STREQ(entry->toString(true), "int16");

    NumericRef other = makeArg("u1", kDouble);
    VekControl::Options_tag traced;
    traced.trace = true;
    Misses misses;
    EXPECT_TRUE(entry->match(other.get(), traced, misses.get()));
    EXPECT_EQ(misses.size(), 0u);

    auto character =
        ZMK_CORE::PeerRef<TextArg>::adopt(new TextArg("u1", Argument::ZMK_IO_INPUT, "char"));
    // Name and IO type agree this time, so the kind is the sole reason for failure. The list is
    // reused, which works because the match before it added nothing.
    EXPECT_FALSE(entry->match(character.get(), traced, misses.get()));
    ASSERT_EQ(misses.size(), 1u);
    EXPECT_EQ(misses.at(0).getEntVal().toUTF8(), "numeric");
}

// A null actual is refused without a record, even with tracing on, as there is no value to report.
TEST_F(VekArgNumericTest, NullActualDoesNotMatch) {
    NumericRef entry = makeArg("u1", integer(true, 16));
    VekControl::Options_tag traced;
    traced.trace = true;
    Misses misses;
    EXPECT_FALSE(entry->match(nullptr, traced, misses.get()));
    EXPECT_EQ(misses.size(), 0u);
}

// The distance counts only when found is true; the 0 in the other rows is filler that the test
// does not compare.
struct DistanceCase {
    const char* label;
    TypeSpec entry;
    TypeMode entryMode;
    TypeSpec actual;
    VekControl::Options_tag opts;
    bool allowBiggerThanInt;
    bool found;
    unsigned distance;
};

// An entry qualifies when its type can hold every value of the actual, and wider entries cost
// more. From int16, the same type costs 0 and int32 costs 20, while int32 into a 64-bit long costs
// 40. Narrowing, losing negatives or changing class gives no distance. An entry wider than int is
// refused unless allowed, except that identical types pass: int64 from int64 is found at int 32
// with distance 0.
TEST_F(VekArgNumericTest, DistanceTable) {
    const DistanceCase cases[] = {
        {"int32 from int16", integer(true, 32), kSized, integer(true, 16), widths(32), false, true,
         20},
        {"int16 from uint8", integer(true, 16), kSized, integer(false, 8), widths(32), false, true,
         11},
        {"int16 from int16", integer(true, 16), kSized, integer(true, 16), widths(32), false, true,
         0},
        {"int32 from int16 above int 16", integer(true, 32), kSized, integer(true, 16), widths(16),
         false, false, 0},
        {"int32 from int16 above int 16, allowed", integer(true, 32), kSized, integer(true, 16),
         widths(16), true, true, 20},
        {"int64 from int64 above int 32", integer(true, 64), kSized, integer(true, 64), widths(32),
         false, true, 0},
        {"int16 from int32 loses values", integer(true, 16), kSized, integer(true, 32), widths(32),
         false, false, 0},
        {"uint16 from int8 loses negatives", integer(false, 16), kSized, integer(true, 8),
         widths(32), false, false, 0},
        {"double from int16: other class", kDouble, kSized, integer(true, 16), widths(32), true,
         false, 0},
        {"integer at int 32 from int16", integer(true, 16), kInt, integer(true, 16), widths(32),
         false, true, 20},
        {"long at 64 from int32 above int 32", integer(true, 16), kLong, integer(true, 32),
         widths(32, 64), false, false, 0},
        {"long at 64 from int32, allowed", integer(true, 16), kLong, integer(true, 32),
         widths(32, 64), true, true, 40},
    };
    for (const DistanceCase& c : cases) {
        NumericRef entry = makeArg("u1", c.entry, c.entryMode);
        NumericRef actual = makeArg("u1", c.actual);
        // A marker that is not an expected distance. It must survive a failed call, which shows
        // that the output is written only on success.
        unsigned distance = 999;
        EXPECT_EQ(entry->computeDistance(actual.get(), &distance, c.opts, c.allowBiggerThanInt),
                  c.found)
            << c.label;
        EXPECT_EQ(distance, c.found ? c.distance : 999u) << c.label;
    }
}

// With the slope unchecked, fraction lengths 4 and 7 do not stand in the way. Only the widening
// from 16 to 32 bits counts, giving the same 20 as int32 from int16. Turning the check on makes
// the slopes 2^-4 and 2^-7 conflict, and the same pair is refused.
TEST_F(VekArgNumericTest, UncheckedSlopeTakesTheActualsScalingForDistance) {
    NumericRef entry = makeArg("u1", fixpt(true, 32, 4), kSized, false, true);
    NumericRef actual = makeArg("u1", fixpt(true, 16, 7));
    unsigned distance = 0;
    EXPECT_TRUE(entry->computeDistance(actual.get(), &distance, widths(32), false));
    EXPECT_EQ(distance, 20u);
    entry->setCheckSlope(true);
    EXPECT_FALSE(entry->computeDistance(actual.get(), &distance, widths(32), false));
}

// The types alone would give a distance, and wide entries are allowed, so each refusal comes from
// the name, the IO type or the null actual. The 7 must remain untouched through all three calls.
TEST_F(VekArgNumericTest, DistanceNeedsTheBaseMatch) {
    NumericRef entry = makeArg("u1", integer(true, 32));
    NumericRef otherName = makeArg("u2", integer(true, 16));
    NumericRef output =
        makeArg("u1", integer(true, 16), kSized, true, true, Argument::ZMK_IO_OUTPUT);
    unsigned distance = 7;
    EXPECT_FALSE(entry->computeDistance(otherName.get(), &distance, widths(32), true));
    EXPECT_FALSE(entry->computeDistance(output.get(), &distance, widths(32), true));
    EXPECT_FALSE(entry->computeDistance(nullptr, &distance, widths(32), true));
    EXPECT_EQ(distance, 7u);
}

TEST_F(VekArgNumericTest, FixedPointPropertiesUseTheTargetWidthWhenUnsized) {
    struct Case {
        TypeMode mode;
        int wordLength;
    };
    // Every argument stores 16 bits, and 24, 40 and 72 differ from that and from each other, so
    // using the wrong option or the stored width shows up at once. size_t shares 24 with int.
    const Case cases[] = {{kSized, 16}, {kInt, 24}, {kSizeT, 24}, {kLong, 40}, {kLongLong, 72}};
    VekControl::Options_tag opts = widths(24, 40, 72);
    for (const Case& c : cases) {
        NumericRef arg = makeArg("u1", fixpt(false, 16, 3), c.mode);
        const fxpDataTypeProp prop = arg->getFxpDtProp(opts);
        EXPECT_EQ(prop.wordLength, c.wordLength) << c.mode;
        EXPECT_FALSE(prop.isSigned);
        // The mode replaces just the word length. Sign and scaling still come from the stored
        // type, so fraction length 3 gives exponent -3 in each row.
        EXPECT_EQ(prop.fixedExponent, -3);
        EXPECT_EQ(prop.mode, FXP_DT_FIXPT);
    }
    NumericRef real = makeArg("u1", kDouble);
    EXPECT_EQ(real->getFxpDtProp(opts).mode, FXP_DT_DOUBLE);
}

// An argument built without parameters is a signed 16-bit type with exponent -15, hence the text
// fixdt(1,16,15), and it has a null name rather than an empty one.
TEST_F(VekArgNumericTest, DefaultArgument) {
    NumericRef arg = NumericRef::adopt(new VekArgNumeric());
    EXPECT_EQ(arg->getName(), nullptr);
    EXPECT_EQ(arg->getIOType(), Argument::ZMK_IO_INPUT);
    EXPECT_TRUE(arg->getCheckSlope());
    EXPECT_TRUE(arg->getCheckBias());
    EXPECT_EQ(arg->getTypeMode(), kSized);
    // Stops here on null, since the following lines dereference the type.
    ASSERT_NE(arg->getNumericType(), nullptr);
    EXPECT_EQ(arg->getNumericType()->getWordLength(), 16);
    EXPECT_EQ(arg->getNumericType()->getFixedExponent(), -15);
    EXPECT_TRUE(arg->getNumericType()->isSigned());
    EXPECT_STREQ(arg->toString(false), "fixdt(1,16,15)");
    EXPECT_TRUE(arg->isNumeric());
    EXPECT_STREQ(arg->getKorlanPackageClassNameForDisplay(), "ZMK.VekArgNumeric");
    // The array created around the COS object belongs to the test, and HostValue destroys it
    // before the live counts are compared.
    HostValue value(ivra::omCreateIVRAScalar(arg->getCOSI()));
    EXPECT_TRUE(value->isA("ZMK.VekArgNumeric"));
    EXPECT_TRUE(value->isA("ZMK.VekArg"));
}

TEST_F(VekArgNumericTest, Constructors) {
    // The flags in order are check slope, check bias and signed, followed by word length 8 and
    // fraction length 2.
    NumericRef binaryPoint = NumericRef::adopt(
        new VekArgNumeric("u1", Argument::ZMK_IO_OUTPUT, false, true, false, 8, 2, kLong));
    EXPECT_FALSE(binaryPoint->getCheckSlope());
    EXPECT_EQ(binaryPoint->getTypeMode(), kLong);
    EXPECT_EQ(binaryPoint->getNumericType()->getWordLength(), 8);
    EXPECT_EQ(binaryPoint->getNumericType()->getFractionLength(), 2);
    EXPECT_FALSE(binaryPoint->getNumericType()->isSigned());

    NumericRef byClass = NumericRef::adopt(new VekArgNumeric(
        "u1", Argument::ZMK_IO_INPUT, true, false, NumericType::DATATYPE_FIXED_POINT,
        NumericType::SCALING_SLOPE_BIAS, true, 16, 1.5, -2, 0.25, kSized));
    EXPECT_FALSE(byClass->getCheckBias());
    EXPECT_EQ(byClass->getNumericType()->getSlopeAdjustment(), 1.5);
    EXPECT_EQ(byClass->getNumericType()->getBias(), 0.25);

    auto* type = new NumericType(true, 16, 0);
    NumericRef byType = NumericRef::adopt(new VekArgNumeric("u1", Argument::ZMK_IO_INPUT, type));
    // The argument keeps the very pointer it was given instead of a clone, so the test must not
    // delete it.
    EXPECT_EQ(byType->getNumericType(), type);
    EXPECT_TRUE(byType->getCheckSlope() && byType->getCheckBias());

    HostValue typeValue(hesktEmbeddedTypeToKorlan(new NumericType(false, 32, 0)));
    NumericRef byValue =
        NumericRef::adopt(new VekArgNumeric("u1", Argument::ZMK_IO_INPUT, typeValue.get()));
    ASSERT_NE(byValue->getNumericType(), nullptr);
    EXPECT_EQ(byValue->getNumericType()->getWordLength(), 32);
}

// A type that is not numeric may be stored, but getNumericType then returns null. Matching must
// fail in both directions without touching that null.
TEST_F(VekArgNumericTest, NonNumericTypeGivesNoNumericType) {
    NumericRef arg =
        NumericRef::adopt(new VekArgNumeric("u1", Argument::ZMK_IO_INPUT, new CharType()));
    EXPECT_EQ(arg->getNumericType(), nullptr);
    NumericRef actual = makeArg("u1", integer(true, 8));
    EXPECT_FALSE(arg->match(actual.get(), VekControl::Options_tag(), nullptr));
    EXPECT_FALSE(actual->match(arg.get(), VekControl::Options_tag(), nullptr));
    // Any real width would exceed 0, so false here comes from the absent numeric type and not from
    // a comparison.
    EXPECT_FALSE(arg->biggerThanTargetInt(0));
}

// A rejected value must raise the error and leave the old type in place. Comparing pointers rather
// than contents also catches a type that was replaced by an equal one.
TEST_F(VekArgNumericTest, TypePropertyTakesOnlyNumericTypes) {
    NumericRef arg = makeArg("u1", integer(true, 16));
    NumericType* before = arg->getNumericType();
    HostValue number(qvCreateDoubleScalar(1));
    HostValue charType(hesktEmbeddedTypeToKorlan(new CharType()));
    // The cast is needed because the loop's list must have a single element type, and a bare
    // nullptr would not deduce as qvArray*.
    for (qvArray* value : {static_cast<qvArray*>(nullptr), number.get(), charType.get()}) {
        EXPECT_EQ(raisedIdentifier([&] { arg->setTypeProp(value); }),
                  "Ferrovane:vek:VekArgNumericTypePropInvalidParamType");
        EXPECT_EQ(arg->getNumericType(), before);
    }
    HostValue numeric(hesktEmbeddedTypeToKorlan(new NumericType(false, 8, 0)));
    arg->setTypeProp(numeric.get());
    EXPECT_EQ(arg->getNumericType()->getWordLength(), 8);
}

// The properties share one mode. Setting one to true replaces whatever mode was active; setting it
// to false returns to sized only if that mode is the current one. The steps go from int, past an
// ignored long reset, to long long, back to sized, and then to long.
TEST_F(VekArgNumericTest, UnsizedProperties) {
    NumericRef arg = makeArg("u1", integer(true, 16));
    arg->setIsUnsizedIntProp(true);
    EXPECT_TRUE(arg->getIsUnsizedInt());
    EXPECT_TRUE(arg->getIsUnsized());
    EXPECT_EQ(arg->getBaseTypeMode(), kInt);
    // False leaves another mode alone.
    arg->setIsUnsizedLongProp(false);
    EXPECT_EQ(arg->getTypeMode(), kInt);
    arg->setIsUnsizedLongLongProp(true);
    EXPECT_TRUE(arg->getIsUnsizedLongLong());
    EXPECT_TRUE(arg->requiresLongLongSupport());
    arg->setIsUnsizedLongLongProp(false);
    EXPECT_EQ(arg->getTypeMode(), kSized);
    EXPECT_FALSE(arg->getIsUnsized());
    arg->setIsUnsizedLongProp(true);
    EXPECT_TRUE(arg->getIsUnsizedLong());
    EXPECT_FALSE(arg->requiresLongLongSupport());
}

// The mode names what is not compared, so it is the inverse of the check flags: the slope wildcard
// clears the slope check and keeps the bias check.
TEST_F(VekArgNumericTest, WildCardModesClearChecks) {
    struct Case {
        VekArg::WildCardMode mode;
        bool checkSlope, checkBias;
    };
    const Case cases[] = {
        {VekArg::ZMK_WILDCARD_NONE, true, true},
        {VekArg::ZMK_WILDCARD_SLOPE, false, true},
        {VekArg::ZMK_WILDCARD_BIAS, true, false},
        {VekArg::ZMK_WILDCARD_SLOPE_AND_BIAS, false, false},
    };
    for (const Case& c : cases) {
        // A new argument per row starts with both checks on, so flags cleared by one mode cannot
        // carry over into the next.
        NumericRef arg = makeArg("u1", fixpt(true, 16, 4));
        arg->setWildCardMode(c.mode);
        EXPECT_EQ(arg->getCheckSlope(), c.checkSlope) << c.mode;
        EXPECT_EQ(arg->getCheckBias(), c.checkBias) << c.mode;
    }
}

// Each text is compared within the statement that creates its argument. The temporary reference
// lives until that statement ends, so the returned pointer is still valid during the comparison.
TEST_F(VekArgNumericTest, ShortTexts) {
    EXPECT_STREQ(makeArg("u1", integer(true, 16))->toString(false), "int16");
    EXPECT_STREQ(makeArg("u1", integer(true, 16), kInt)->toString(false), "integer");
    EXPECT_STREQ(makeArg("u1", integer(false, 16), kSizeT)->toString(false), "size_t");
    // An unchecked slope prints as a star, while the checked bias still prints its value, 0.
    EXPECT_STREQ(makeArg("u1", fixpt(true, 16, 4), kSized, false, true)->toString(false),
                 "fixdt(1,16,*,0)");
    EXPECT_STREQ(makeArg("u1", integer(false, 8))->toFullString(), "uint8 u1");
}

// The comparison is strict: 64 bits exceed an int of 32 but not one of 64.
TEST_F(VekArgNumericTest, BiggerThanTargetInt) {
    NumericRef arg = makeArg("u1", integer(true, 64));
    EXPECT_TRUE(arg->biggerThanTargetInt(32));
    EXPECT_FALSE(arg->biggerThanTargetInt(64));
}

TEST_F(VekArgNumericTest, CopyKeepsChecksModeAndType) {
    // The slope check and the mode differ from makeArg's defaults, so a copy that fell back to
    // such defaults would be noticed.
    NumericRef arg = makeArg("u1", fixpt(true, 16, 4), kLong, false, true);
    arg->setArgOp(VekArg::ZMK_ARGOP_NONE);
    NumericRef copy = NumericRef::adopt(arg->getCopy());
    EXPECT_NE(copy->getCOSI(), arg->getCOSI());
    EXPECT_FALSE(copy->getCheckSlope());
    EXPECT_TRUE(copy->getCheckBias());
    EXPECT_EQ(copy->getTypeMode(), kLong);
    EXPECT_EQ(copy->getArgOp(), VekArg::ZMK_ARGOP_NONE);
    ASSERT_NE(copy->getNumericType(), nullptr);
    // The type must be cloned: a different pointer with an equal value. Sharing it would let a
    // change through one argument alter the other.
    EXPECT_NE(copy->getNumericType(), arg->getNumericType());
    EXPECT_TRUE(*copy->getNumericType() == *arg->getNumericType());
    EXPECT_EQ(checksumOf(*copy), checksumOf(*arg));
    HostValue value(ivra::omCreateIVRAScalar(copy->getCOSI()));
    EXPECT_TRUE(value->isA("ZMK.VekArgNumeric"));
}

// Each line changes one setting from the base argument, so an unequal digest shows that this
// setting enters the checksum.
TEST_F(VekArgNumericTest, ChecksumCoversChecksAndTypeMode) {
    const auto base = checksumOf(*makeArg("u1", integer(true, 16)));
    EXPECT_NE(checksumOf(*makeArg("u1", integer(true, 16), kSized, false, true)), base);
    EXPECT_NE(checksumOf(*makeArg("u1", integer(true, 16), kSized, true, false)), base);
    EXPECT_NE(checksumOf(*makeArg("u1", integer(true, 16), kInt)), base);
    EXPECT_NE(checksumOf(*makeArg("u1", integer(false, 16))), base);
    // A second argument built the same way must give the same digest, which rules out differences
    // that come from object identity such as addresses.
    EXPECT_EQ(checksumOf(*makeArg("u1", integer(true, 16))), base);
}

// The script holds a creation line plus one line for each setting that departs from the defaults,
// in a fixed order. A sized, fully checked input therefore needs only the first line.
TEST_F(VekArgNumericTest, ScriptText) {
    std::string plain;
    makeArg("u1", integer(true, 16))->serializeArg(plain);
    EXPECT_EQ(plain, "arg = hEnt.getVekArgFromString('u1','int16');\n");

    NumericRef output =
        makeArg("y1", fixpt(true, 16, 4), kSized, false, true, Argument::ZMK_IO_OUTPUT);
    // Set on the stored type and not on the argument, so it is written as a property of arg.Type.
    output->getNumericType()->setReadOnly(true);
    std::string text;
    output->serializeArg(text);
    // The unchecked slope is written as 1 instead of the real 0.0625, and the final CheckSlope
    // line says that it is not compared. The star from the short text does not appear here.
    EXPECT_EQ(text, "arg = hEnt.getVekArgFromString('y1','fixdt(1,16,1,0)');\n"
                    "arg.IOType = 'ZMK_IO_OUTPUT';\n"
                    "arg.Type.ReadOnly = true;\n"
                    "arg.CheckSlope = false;\n");

    NumericRef unchecked = makeArg("u1", integer(true, 16));
    unchecked->setCheckType(false);
    // Naming an in-place partner also changes the IO type: the argument was made as an input and
    // is written as input and output.
    unchecked->setArgForInPlaceUse("y1");
    std::string uncheckedText;
    unchecked->serializeArg(uncheckedText);
    // The creation line keeps the real type int16 rather than "numeric", so the type is preserved
    // although it is not checked.
    EXPECT_EQ(uncheckedText, "arg = hEnt.getVekArgFromString('u1','int16');\n"
                             "arg.IOType = 'ZMK_IO_INPUT_OUTPUT';\n"
                             "arg.ArgumentForInPlaceUse = 'y1';\n"
                             "arg.CheckType = false;\n");
}

} // namespace
