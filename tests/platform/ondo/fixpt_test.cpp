#include "platform/ondo/irfixture.h"

#include <ondo/const.h>
#include <ondo/fixptconstructionfacade.h>
#include <ondo/typetools.h>
#include <ondo_support/range.h>

#include <limits>

namespace {

using CG::Type;
using ondo_test::IrTest;

fxpDataTypeProp record(int mode, bool isSigned, int wordLength, int exponent,
                       double slopeAdjustment = 1.0, double bias = 0.0) {
    return fxpDataTypeProp(mode, isSigned, wordLength, exponent, slopeAdjustment, bias);
}

TEST_F(IrTest, ScalarTypesGiveTheirFixedPointRecords) {
    struct Case {
        const char* what;
        Type* type;
        fxpDataTypeProp expected;
    } const cases[] = {
        {"int16", types->integerType(16, true), record(FXP_DT_FIXPT, true, 16, 0)},
        {"uint8", types->integerType(8, false), record(FXP_DT_FIXPT, false, 8, 0)},
        {"boolean", types->booleanType(), record(FXP_DT_FIXPT, false, 1, 0)},
        {"sfix16_En4", types->fixptTypeBinptScaling(true, 16, -4),
         record(FXP_DT_FIXPT, true, 16, -4)},
        {"slope 0.75 bias 2", types->fixptType(record(FXP_DT_FIXPT, false, 8, -1, 1.5, 2.0)),
         record(FXP_DT_FIXPT, false, 8, -1, 1.5, 2.0)},
        {"scaled double", types->fixptType(record(FXP_DT_SCALED_DOUBLE, true, 16, -4)),
         record(FXP_DT_SCALED_DOUBLE, true, 16, -4)},
        {"double", types->doubleType(), record(FXP_DT_DOUBLE, true, 64, 0)},
        {"single", types->singleType(), record(FXP_DT_SINGLE, true, 32, 0)},
    };
    for (const Case& c : cases) {
        fxpDataTypeProp p(false, 3, 7);
        ASSERT_TRUE(CG::FixptType::tryCreateFxpDtpProp(c.type, p)) << c.what;
        EXPECT_EQ(p, c.expected) << c.what;
        fxpDataTypeProp viaC;
        ASSERT_TRUE(cg_type_try_2_fxpDtpProp(c.type, viaC)) << c.what;
        EXPECT_EQ(viaC, c.expected) << c.what;
    }
}

TEST_F(IrTest, TypesWithoutRecordLeaveTheOutputAlone) {
    Type* const cases[] = {nullptr,
                           types->charType(),
                           types->voidType(),
                           types->stringType(),
                           types->unknownType(),
                           types->pointerType(types->integerType(16, true)),
                           types->staticMatrixType(types->integerType(16, true), {2}),
                           types->complexType(real)};
    for (Type* type : cases) {
        fxpDataTypeProp p(false, 3, 7);
        EXPECT_FALSE(CG::FixptType::tryCreateFxpDtpProp(type, p))
            << (type ? type->toString() : "null");
        EXPECT_EQ(p, fxpDataTypeProp(false, 3, 7));
    }
}

TEST_F(IrTest, RecordsOfOneValueSetGiveOneType) {
    // The factory normalises the scaling: 2 * 2^-3 is 2^-2.
    Type* split = types->fixptType(record(FXP_DT_FIXPT, true, 16, -3, 2.0, 0.0));
    EXPECT_EQ(split, types->fixptTypeBinptScaling(true, 16, -2));
    EXPECT_EQ(split->toString(), "sfix16_En2");
    // 0.5 * 2^1 is an integer.
    EXPECT_EQ(types->fixptType(record(FXP_DT_FIXPT, false, 8, 1, 0.5, 0.0)),
              types->integerType(8, false));
    // A scaled double keeps even a trivial scaling.
    Type* flts = types->fixptType(record(FXP_DT_SCALED_DOUBLE, true, 16, 0));
    ASSERT_TRUE(CG::FixptType::isa(flts));
    EXPECT_TRUE(cg_type_fixed_point_isscaleddouble(flts));
    EXPECT_EQ(flts->toString(), "flts16");
    EXPECT_EQ(cg_type_fixed_point_base(flts), types->doubleType());
    EXPECT_NE(flts, types->integerType(16, true));
    // Floating modes give floating types.
    EXPECT_EQ(types->fixptType(record(FXP_DT_DOUBLE, true, 64, 0)), types->doubleType());
    EXPECT_EQ(types->fixptType(record(FXP_DT_SINGLE, true, 32, 0)), types->singleType());
    EXPECT_TRUE(CG::UnknownType::isa(types->fixptType(record(FXP_DT_HALF, true, 16, 0))));
}

TEST_F(IrTest, TypesMadeFromRecordsReadBackTheSameValues) {
    const fxpDataTypeProp records[] = {
        record(FXP_DT_FIXPT, true, 16, -4),
        record(FXP_DT_FIXPT, false, 12, 3),
        record(FXP_DT_FIXPT, true, 32, -3, 3.0, -1.5),
        record(FXP_DT_SCALED_DOUBLE, false, 8, -2, 1.25, 0.0),
        record(FXP_DT_FIXPT, true, 16, 0),
    };
    for (const fxpDataTypeProp& p : records) {
        Type* type = cg_type_fixed_point_create_from_dtprop(ctx, nullptr, module, p);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->scope(), module);
        fxpDataTypeProp back;
        ASSERT_TRUE(CG::FixptType::tryCreateFxpDtpProp(type, back));
        EXPECT_TRUE(back.isEqualIgnoreMode(p)) << type->toString();
        EXPECT_EQ(back.mode, p.mode) << type->toString();
    }
    Type* named = cg_type_fixed_point_create_from_dtprop(ctx, "speed_T", nullptr,
                                                         record(FXP_DT_FIXPT, true, 16, -4));
    EXPECT_STREQ(named->name(), "speed_T");
    EXPECT_EQ(named->plainType()->name(), named->name());
    EXPECT_TRUE(cg_type_equals_type_structural(named, types->fixptTypeBinptScaling(true, 16, -4)));
}

TEST_F(IrTest, OptionalFxpDataTypeLooksThroughMatricesAndComplexNumbers) {
    Type* q = types->fixptTypeBinptScaling(true, 16, -4);
    struct Case {
        const char* what;
        Type* type;
        bool present;
    } const cases[] = {
        {"fixed point", q, true},
        {"matrix of fixed point", types->staticMatrixType(q, {2, 3}), true},
        {"complex fixed point", types->complexType(q), true},
        {"int8", types->integerType(8, true), true},
        {"scaled double", types->fixptType(record(FXP_DT_SCALED_DOUBLE, true, 16, -4)), true},
        {"double", real, false},
        {"single matrix", types->staticMatrixType(types->singleType(), {4}), false},
        {"pointer", types->pointerType(q), false},
        {"char", types->charType(), false},
        {"null", nullptr, false},
    };
    for (const Case& c : cases) {
        boost::optional<FXP::DataType> dataType = CG::TypeTools::optionalFxpDataType(c.type);
        EXPECT_EQ(dataType.has_value(), c.present) << c.what;
    }
    boost::optional<FXP::DataType> element =
        CG::TypeTools::optionalFxpDataType(types->staticMatrixType(types->complexType(q), {3}));
    ASSERT_TRUE(element);
    EXPECT_TRUE(element->isTrueFixpt());
    EXPECT_EQ(element->wordLength(), 16);
    EXPECT_EQ(element->fractionLength(), 4);
}

TEST_F(IrTest, ContainerWordLengthsFollowTheCurrentTarget) {
    struct Case {
        int wordLength;
        int kind;
        int expected;
    } const cases[] = {
        {1, CG::TARGET_CONTAINER_ANY_INTEGER, 8},
        {8, CG::TARGET_CONTAINER_ANY_INTEGER, 8},
        {12, CG::TARGET_CONTAINER_ANY_INTEGER, 16},
        {12, CG::TARGET_CONTAINER_PROMOTED_INTEGER, 32},
        {33, CG::TARGET_CONTAINER_ANY_INTEGER, 64},
        {64, CG::TARGET_CONTAINER_PROMOTED_INTEGER, 64},
        {65, CG::TARGET_CONTAINER_ANY_INTEGER, 128},
        {129, CG::TARGET_CONTAINER_ANY_INTEGER, 192},
        {0, CG::TARGET_CONTAINER_ANY_INTEGER, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CG::getCurrentTargetContainerWordLength(ctx, c.wordLength, c.kind), c.expected)
            << c.wordLength << " bits, kind " << c.kind;
    }
    // A 16-bit controller: int is 16 bits, long 32.
    CG::WordLengths small;
    small.intBits = 16;
    small.longBits = 32;
    small.longLongBits = 32;
    ctx->setCurrentHWWordLengths(small);
    EXPECT_EQ(CG::getCurrentTargetContainerWordLength(ctx, 12, false), 16);
    EXPECT_EQ(CG::getCurrentTargetContainerWordLength(ctx, 17, false), 32);
    EXPECT_EQ(CG::getCurrentTargetContainerWordLength(ctx, 40, false), 64);
    EXPECT_EQ(CG::getCurrentTargetContainerWordLength(ctx, 8, true), 16);
}

TEST_F(IrTest, BlockPropertiesDescribeTheCurrentTarget) {
    CG::WordLengths small;
    small.intBits = 16;
    small.longBits = 32;
    small.longLongBits = 32;
    ctx->setCurrentHWWordLengths(small);
    fxpBlockProperties properties =
        CG::FixptConstructionFacade::initializeFixptBlockProperties(ctx, "cg_MOX");
    EXPECT_EQ(properties.getBlockName(), "cg_MOX");
    EXPECT_EQ(properties.getTargetWordLengths(), MicroIntegerWordLengths(8, 16, 16, 32, 32));
    EXPECT_EQ(properties.getFxpCoreClientInterface()->targetWordLengths().intBits, 16);
}

TEST_F(IrTest, RangesOfTypes) {
    struct Case {
        const char* what;
        Type* type;
        double lower, upper;
        bool integral;
    } const cases[] = {
        {"int8", types->integerType(8, true), -128, 127, true},
        {"uint16 matrix", types->staticMatrixType(types->integerType(16, false), {3}), 0, 65535,
         true},
        {"sfix16_En4", types->fixptTypeBinptScaling(true, 16, -4), -2048, 2047.9375, false},
        {"boolean", types->booleanType(), 0, 1, true},
    };
    for (const Case& c : cases) {
        CG::Range range(c.type);
        EXPECT_EQ(range.lower(), c.lower) << c.what;
        EXPECT_EQ(range.upper(), c.upper) << c.what;
        EXPECT_EQ(range.is_integral(), c.integral) << c.what;
    }
    Type* const unknown[] = {real, types->fixptType(record(FXP_DT_SCALED_DOUBLE, true, 8, 0)),
                             types->complexType(types->integerType(8, true)),
                             types->pointerType(types->integerType(8, true)), nullptr};
    for (Type* type : unknown) {
        EXPECT_TRUE(CG::Range(type).equals(CG::Range::unknown()))
            << (type ? type->toString() : "null");
    }
}

TEST_F(IrTest, RangesOfConstants) {
    CG::ConstFactory constants(ctx);
    Type* int16 = types->integerType(16, true);
    Type* vector = types->staticMatrixType(int16, {3});
    CG::Const* three = constants.numeric(int16, 3);
    CG::Range point = CG::Range::r_const(three);
    EXPECT_EQ(point.lower(), 3);
    EXPECT_EQ(point.upper(), 3);
    EXPECT_TRUE(point.is_integral());
    EXPECT_FALSE(CG::Range::r_const(constants.numeric(real, 0.5)).is_integral());

    CG::Range all = CG::Range::r_const(constants.aggregate(
        vector, {constants.numeric(int16, 1), constants.numeric(int16, -2), three}));
    EXPECT_TRUE(all.equals(CG::Range(-2, 3, true)));
    EXPECT_TRUE(CG::Range::r_const(constants.aggregate(types->staticMatrixType(int16, {0}), {}))
                    .contains_no_value());

    CG::StructField field;
    field.name = "a";
    field.type = int16;
    CG::Const* structure = constants.aggregate(types->structType("S", nullptr, {field}), {three});
    const CG::Const* unknown[] = {
        nullptr,
        constants.complex(types->complexType(real), 1, 2),
        constants.complex(types->complexType(real), 1, 0),
        structure,
        constants.string(types->stringType(), "x"),
        constants.numeric(real, std::numeric_limits<double>::quiet_NaN())};
    for (const CG::Const* value : unknown) {
        EXPECT_TRUE(CG::Range::r_const(value).equals(CG::Range::unknown()))
            << (value ? value->toString() : "null");
    }
}

} // namespace
