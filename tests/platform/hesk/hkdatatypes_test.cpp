/*
 * Checks that the hesk data types turn host arrays into C++ values and back, and that the type
 * repository finds those types by name. A value from fromKorlan or copyValue is an untyped pointer
 * that goes back through releaseValue of the same type, while a host array from toKorlan is held
 * by a HostValue. Null stands for no value in both directions. A host value of the wrong kind
 * raises an ErrorIdException, which conversionError reduces to its identifier so that a whole
 * table of cases can be compared.
 */
#include "hesktestsupport.h"

#include <hesk/erroridexception.h>
#include <hesk/hkdatatypes.h>
#include <hesk/hktyperepository.h>
#include <hesk/stringvector.h>
#include <hesk/stringvectortype.h>

#include <kadtools/numerictype.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

using hesktest::HostValue;
using hesktest::hostValue;

namespace {

// Converts and releases, answering the error identifier ("" on success).
std::string conversionError(const HKDataType* type, const qvArray& value) {
    // The release runs only after a successful conversion, because a throwing fromKorlan hands out
    // nothing to release. Exceptions of other types are not caught here and so fail the calling
    // test.
    try {
        type->releaseValue(type->fromKorlan(&value));
        return "";
    } catch (const ErrorIdException& error) {
        return error.getId();
    }
}

TEST(HKTypeRepositoryTest, BasicTypesAreRegisteredByName) {
    const struct {
        const char* name;
        const HKDataType* type;
    } cases[] = {
        {"string", StringType::getType()},      {"double", DoubleType::getType()},
        {"int32", Int32Type::getType()},        {"bool", BooleanDataType::getType()},
        {"qvArray", QvArrayType::getType()},    {"KORLAN array", QvArrayType::getKorlanArrayType()},
        {"handle", HKInterfaceType::getType()}, {"StringVector", StringVectorType::getType()}};
    // Types are compared by address: the lookup must answer the very object that getType() gives,
    // and that object must carry the name it is registered under.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HKTypeRepository::getType(c.name, true), c.type);
        EXPECT_STREQ(c.type->getName(), c.name);
    }
    EXPECT_NE(HKTypeRepository::getType("embedded.numerictype"), nullptr);
}

TEST(HKTypeRepositoryTest, UnknownNameIsNullOrAnError) {
    // Without the second argument an unknown or null name answers null. With true, the same lookup
    // throws, and the message must contain the name that was asked for.
    EXPECT_EQ(HKTypeRepository::getType("nosuchtype"), nullptr);
    EXPECT_EQ(HKTypeRepository::getType(nullptr), nullptr);
    try {
        HKTypeRepository::getType("nosuchtype", true);
        FAIL() << "no exception";
    } catch (const ErrorIdException& error) {
        EXPECT_EQ(error.getId(), "hesk:types:unknownType");
        EXPECT_NE(error.getMessage().find("nosuchtype"), std::string::npos);
    }
    // The name "string" is already taken, as the first test shows, so adding its type again is
    // refused.
    EXPECT_THROW(HKTypeRepository::addType(StringType::getType()), ErrorIdException);
}

TEST(HKDataTypesTest, ScalarsConvertBothWays) {
    const double number = 2.5;
    HostValue host(DoubleType::getType()->toKorlan(&number));
    // The pointer carries no type, so the cast must match the converting type: double here,
    // std::int32_t and bool further down.
    void* back = DoubleType::getType()->fromKorlan(host.get());
    EXPECT_EQ(*static_cast<double*>(back), 2.5);
    DoubleType::getType()->releaseValue(back);

    const std::int32_t whole = -7;
    host.reset(Int32Type::getType()->toKorlan(&whole));
    // The class matters as well as the number: a whole number sent as a double would lose its
    // int32 class on the host side.
    EXPECT_EQ(host->classID(), qvINT32_CLASS);
    back = Int32Type::getType()->fromKorlan(host.get());
    EXPECT_EQ(*static_cast<std::int32_t*>(back), -7);
    Int32Type::getType()->releaseValue(back);

    const bool truth = true;
    host.reset(BooleanDataType::getType()->toKorlan(&truth));
    EXPECT_TRUE(host->isLogical());
    back = BooleanDataType::getType()->fromKorlan(host.get());
    EXPECT_TRUE(*static_cast<bool*>(back));
    BooleanDataType::getType()->releaseValue(back);
}

TEST(HKDataTypesTest, NoValueConvertsToNoValue) {
    const HKDataType* types[] = {StringType::getType(),      DoubleType::getType(),
                                 Int32Type::getType(),       BooleanDataType::getType(),
                                 QvArrayType::getType(),     HKInterfaceType::getType(),
                                 StringVectorType::getType()};
    for (const HKDataType* type : types) {
        SCOPED_TRACE(type->getName());
        EXPECT_EQ(type->fromKorlan(nullptr), nullptr);
        EXPECT_EQ(type->toKorlan(nullptr), nullptr);
        EXPECT_EQ(type->copyValue(nullptr), nullptr);
    }
    // An empty host value is no value for the scalar types and texts.
    const qvArray empty;
    // QvArrayType and StringVectorType appear in the list above but not in this one, so nothing is
    // stated here about how they treat an empty array.
    const HKDataType* emptyIsNoValue[] = {DoubleType::getType(), Int32Type::getType(),
                                          BooleanDataType::getType(), StringType::getType(),
                                          HKInterfaceType::getType()};
    for (const HKDataType* type : emptyIsNoValue) {
        SCOPED_TRACE(type->getName());
        EXPECT_EQ(type->fromKorlan(&empty), nullptr);
    }
}

TEST(HKDataTypesTest, WrongValuesRaiseTheTypesError) {
    // An empty error text means that the conversion must succeed. For Int32Type, 1.5 has a
    // fraction, 3e9 lies above the largest value 2147483647 and NaN is no number, so all three
    // fail, while -2147483648 is the lowest value in range and passes. A logical is accepted as a
    // double and 2 as a bool, but a row of two numbers is not a double and a text of two rows is
    // not a string.
    const struct {
        const HKDataType* type;
        qvArray value;
        const char* error;
    } cases[] = {
        {DoubleType::getType(), qvArray::string("1"), "hesk:convert:expectedDouble"},
        {DoubleType::getType(), qvArray::doubleRow({1, 2}), "hesk:convert:expectedDouble"},
        {DoubleType::getType(), qvArray::logicalScalar(true), ""},
        {Int32Type::getType(), qvArray::doubleScalar(1.5), "hesk:convert:expectedInt32"},
        {Int32Type::getType(), qvArray::doubleScalar(3e9), "hesk:convert:expectedInt32"},
        {Int32Type::getType(), qvArray::doubleScalar(std::nan("")), "hesk:convert:expectedInt32"},
        {Int32Type::getType(), qvArray::doubleScalar(-2147483648.0), ""},
        {BooleanDataType::getType(), qvArray::doubleScalar(std::nan("")),
         "hesk:convert:expectedLogical"},
        {BooleanDataType::getType(), qvArray::cell(1, 1), "hesk:convert:expectedLogical"},
        {BooleanDataType::getType(), qvArray::doubleScalar(2), ""},
        {StringType::getType(), qvArray::doubleScalar(1), "hesk:convert:expectedString"},
        {StringType::getType(), qvArray::charMatrix({"ab", "cd"}), "hesk:convert:expectedString"},
        {HKInterfaceType::getType(), qvArray::doubleScalar(1), "hesk:convert:expectedObject"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type->getName()) + " <- " + c.value.className());
        EXPECT_EQ(conversionError(c.type, c.value), c.error);
    }
}

TEST(HKDataTypesTest, TextsAreCopiesAndAnEmptyTextIsNotNull) {
    const qvArray text = qvArray::string("abc");
    char* converted = static_cast<char*>(StringType::getType()->fromKorlan(&text));
    EXPECT_STREQ(converted, "abc");
    char* copy = static_cast<char*>(StringType::getType()->copyValue(converted));
    // The copy needs its own memory, since both pointers are released separately below.
    EXPECT_NE(copy, converted);
    EXPECT_STREQ(copy, "abc");
    StringType::getType()->releaseValue(converted);
    StringType::getType()->releaseValue(copy);

    const qvArray emptyText = qvArray::string("");
    converted = static_cast<char*>(StringType::getType()->fromKorlan(&emptyText));
    // An empty text differs from an empty array: qvArray::string("") gives a pointer to "",
    // whereas a default qvArray gives null for StringType.
    ASSERT_NE(converted, nullptr);
    EXPECT_STREQ(converted, "");
    StringType::getType()->releaseValue(converted);

    HostValue host(StringType::getType()->toKorlan("x y"));
    EXPECT_EQ(host->toString(), "x y");
}

TEST(HKDataTypesTest, HostArrayTypesHandOutIndependentCopies) {
    for (const QvArrayType* type : {QvArrayType::getType(), QvArrayType::getKorlanArrayType()}) {
        SCOPED_TRACE(type->getName());
        HostValue original = hostValue(qvArray::doubleRow({1, 2, 3}));
        auto* converted = static_cast<qvArray*>(type->fromKorlan(original.get()));
        // This has to stop the test on failure, because the next step writes through the converted
        // pointer and would change the original.
        ASSERT_NE(converted, original.get());
        // Element 0 goes from 1 to 9 in the converted array only, so the original must still read
        // 1.
        converted->setNumberAt(0, 9);
        EXPECT_EQ(original->numberAt(0), 1);
        HostValue back(type->toKorlan(converted));
        // Releasing the converted array before reading the result shows that toKorlan made a copy
        // of its own: the 9 has to survive.
        type->releaseValue(converted);
        EXPECT_EQ(back->numberAt(0), 9);
    }
}

} // namespace
