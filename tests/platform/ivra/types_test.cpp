/*
 * Checks how types are looked up by name, how values are converted to numbers, and how named
 * enumeration types behave. The repository is shared by the whole process, so an enumeration
 * created in one test is visible to the others until it is destroyed by name. The EnumerationType
 * fixture therefore creates its type before each test and destroys it afterwards. Refusals are
 * checked through raisedIdentifier, which compares the identifier of the raised exception instead
 * of its message.
 */
#include "testclasses.h"

#include <ivra/enumerationvalue.h>
#include <ivra/typedenumstringtype.h>

#include <cmath>
#include <limits>

namespace {

using ivra::COSTypeRepository;
using ivra::TypedEnumStringType;
using ivra_test::raisedIdentifier;

class EnumerationType : public ::testing::Test {
protected:
    void SetUp() override {
        // The base type is unsigned, yet -1 is added below and must come back as -1: the
        // enumeration's numbers are signed 32-bit, whatever the base says.
        m_type = TypedEnumStringType::createInstance(COSTypeRepository::getType("uint32 scalar"),
                                                     "TestDirectionEnum");
        // Out of number order on purpose: the order of addition is kept.
        m_type->addValue(1, "DIR_RISING");
        m_type->addValue(-1, "DIR_FALLING");
        m_type->addValue(0, "DIR_ANY");
    }
    // Without this the name would stay registered, and the next SetUp would raise DuplicateType.
    void TearDown() override { TypedEnumStringType::destroyInstance("TestDirectionEnum"); }

    std::shared_ptr<TypedEnumStringType> m_type;
};

TEST(TypeRepository, KnowsTheBuiltInTypesAndNothingElse) {
    for (const char* name : {"any", "void", "char", "logical scalar", "double scalar",
                             "int16 scalar", "int32 scalar", "uint32 scalar", "uint64 scalar"}) {
        EXPECT_NE(COSTypeRepository::getType(name), nullptr) << name;
    }
    // An unknown name and a null name both give a null handle instead of raising an error, so
    // callers must check the result.
    EXPECT_EQ(COSTypeRepository::getType("NoSuchType"), nullptr);
    EXPECT_EQ(COSTypeRepository::getType(nullptr), nullptr);
}

// Halves round away from zero (2.5 to 3, -2.5 to -3), and numbers out of range stop at the nearest
// limit: -40000 becomes -32768 for int16, and -5 becomes 0 for uint32. A logical maps any nonzero
// input shown here, even -2, to 1, and a double keeps its fraction.
TEST(TypeRepository, IntegerScalarsRoundAndSaturate) {
    struct Case {
        const char* type;
        double input;
        double expected;
    } const cases[] = {
        {"int32 scalar", 2.5, 3},           {"int32 scalar", -2.5, -3},
        {"int32 scalar", 1e12, 2147483647}, {"int16 scalar", -40000, -32768},
        {"uint32 scalar", -5, 0},           {"logical scalar", -2, 1},
        {"double scalar", 0.25, 0.25},
    };
    for (const Case& c : cases) {
        qvArray const value = qvArray::doubleScalar(c.input);
        EXPECT_EQ(COSTypeRepository::getType(c.type)->convertFromAny(&value), c.expected)
            << c.type << " " << c.input;
    }
    // NaN compares false with both limits, so clamping alone does not settle it; the expected
    // result is 0.
    qvArray const nan = qvArray::doubleScalar(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(COSTypeRepository::getType("int32 scalar")->convertFromAny(&nan), 0);
}

// Text is not parsed even when it spells a number, a row of two is not cut to its first element,
// and a null array is reported like any other bad value instead of being dereferenced.
TEST(TypeRepository, NumberTypesRefuseOtherValues) {
    qvArray const text = qvArray::string("12");
    qvArray const row = qvArray::doubleRow({1, 2});
    auto const int32 = COSTypeRepository::getType("int32 scalar");
    EXPECT_EQ(raisedIdentifier([&] { int32->convertFromAny(&text); }), ivra::errors::InvalidValue);
    EXPECT_EQ(raisedIdentifier([&] { int32->convertFromAny(&row); }), ivra::errors::InvalidValue);
    EXPECT_EQ(raisedIdentifier([&] { int32->convertFromAny(nullptr); }),
              ivra::errors::InvalidValue);
}

TEST_F(EnumerationType, KeepsValuesInTheOrderAdded) {
    // The repository must hand out the very object the fixture holds, not a copy.
    ASSERT_EQ(COSTypeRepository::getType("TestDirectionEnum"), m_type);
    std::vector<TypedEnumStringType::Value> const expected{
        {1, "DIR_RISING"}, {-1, "DIR_FALLING"}, {0, "DIR_ANY"}};
    EXPECT_EQ(m_type->getValues(), expected);
}

TEST_F(EnumerationType, MapsNumbersAndNamesBothWays) {
    EXPECT_STREQ(m_type->getValueName(-1), "DIR_FALLING");
    // An unknown number gives a null name, so the result has to be tested before it is used as
    // text.
    EXPECT_EQ(m_type->getValueName(7), nullptr);
    std::int32_t number = 99;
    EXPECT_TRUE(m_type->findValue("DIR_RISING", number));
    EXPECT_EQ(number, 1);
    // Names are matched with regard to case.
    EXPECT_FALSE(m_type->findValue("dir_rising", number));
    EXPECT_TRUE(m_type->isValidValue(-1));
    EXPECT_FALSE(m_type->isValidValue(2));
    // A fraction is not rounded to a neighbour: 0.5 is refused although 0 and 1 are both values.
    EXPECT_FALSE(m_type->isValidValue(0.5));
}

// Numbers pass through unchecked, so 5 converts to 5 although isValidValue would refuse it. Names
// have to be known, because an unknown one has no number to give.
TEST_F(EnumerationType, ConvertsNumbersNamesAndItsOwnValues) {
    qvArray const name = qvArray::string("DIR_FALLING");
    qvArray const number = qvArray::doubleScalar(5); // not a value: the receiver decides
    // createHostValue leaves the array to the caller, so it is freed with qvDestroyArray even if a
    // check fails.
    std::unique_ptr<qvArray, void (*)(qvArray*)> const own(m_type->createHostValue(1),
                                                           qvDestroyArray);
    EXPECT_EQ(m_type->convertFromAny(&name), -1);
    EXPECT_EQ(m_type->convertFromAny(&number), 5);
    EXPECT_EQ(m_type->convertFromAny(own.get()), 1);
    qvArray const unknown = qvArray::string("DIR_SIDEWAYS");
    EXPECT_EQ(raisedIdentifier([&] { m_type->convertFromAny(&unknown); }),
              ivra::errors::InvalidEnumerationValue);
}

TEST_F(EnumerationType, HostValuesKnowTheirNames) {
    std::unique_ptr<qvArray, void (*)(qvArray*)> const value(m_type->createHostValue(-1),
                                                             qvDestroyArray);
    const ivra::EnumerationValue* enumValue = ivra::getEnumerationValue(value.get());
    // ASSERT ends the test here on null, since the next check dereferences the pointer.
    ASSERT_NE(enumValue, nullptr);
    EXPECT_EQ(enumValue->getName(), "DIR_FALLING");
    EXPECT_EQ(value->className(), "TestDirectionEnum");
    EXPECT_EQ(ivra::getEnumerationValue(nullptr), nullptr);
}

// Number and name must each be unique by themselves: 1 is taken although DIR_OTHER is new, and
// DIR_ANY is taken although 4 is free. The third case repeats the name of the whole type.
TEST_F(EnumerationType, RefusesDuplicates) {
    EXPECT_EQ(raisedIdentifier([&] { m_type->addValue(1, "DIR_OTHER"); }),
              ivra::errors::DuplicateEnumerationValue);
    EXPECT_EQ(raisedIdentifier([&] { m_type->addValue(4, "DIR_ANY"); }),
              ivra::errors::DuplicateEnumerationValue);
    EXPECT_EQ(raisedIdentifier([] {
                  TypedEnumStringType::createInstance(COSTypeRepository::getType("uint32 scalar"),
                                                      "TestDirectionEnum");
              }),
              ivra::errors::DuplicateType);
}

TEST(EnumerationTypes, NeedAnIntegerBaseAndGoAwayByName) {
    EXPECT_EQ(raisedIdentifier([] {
                  TypedEnumStringType::createInstance(COSTypeRepository::getType("char"),
                                                      "TestBadEnum");
              }),
              ivra::errors::InvalidBaseType);
    // This test does not use the fixture, so it picks its own type name and removes it itself.
    auto type = TypedEnumStringType::createInstance(COSTypeRepository::getType("uint32 scalar"),
                                                    "TestShortLivedEnum");
    type->addValue(0, "ZERO");
    TypedEnumStringType::destroyInstance("TestShortLivedEnum");
    EXPECT_EQ(COSTypeRepository::getType("TestShortLivedEnum"), nullptr);
    // A handle keeps the type usable after it left the repository.
    EXPECT_STREQ(type->getValueName(0), "ZERO");
    // Only enumerations go away by name.
    TypedEnumStringType::destroyInstance("uint32 scalar");
    // The call above named a built-in type, which must still be there for the other tests.
    EXPECT_NE(COSTypeRepository::getType("uint32 scalar"), nullptr);
}

} // namespace
