#include "vek_utils/vektools.h"

#include "base/vekargcharconstant.h"
#include "base/vekargcomplexconstant.h"
#include "base/vekargnumericconstant.h"
#include "base/vekcontrol.h"
#include "platform/ondo/brokeninvariant.h"
#include "platform/ondo/irfixture.h"
#include <ondo_vek/base/peerref.h>

#include <kadtools/complextype.h>
#include <kadtools/matrixtype.h>
#include <kadtools/numerictype.h>
#include <kadtools/pointertype.h>
#include <kadtools/voidtype.h>
#include <libqv/qvarray.h>
#include <ondo/const.h>
#include <ondo/typetools.h>
#include <ondo/vekcontrolhost.h>

#include <boost/optional/optional_io.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace ets = EmbeddedTypeSystem;
using CG::OP;
using CG::Type;
using ondo_test::brokenInvariant;
using ondo_test::IrTest;
using ZMK_CORE::VekTools;

TEST(VekToolsKeys, OperationsGiveTheirKeys) {
    struct Case {
        int op;
        bool matrix;
        int intrinsic;
        const char* key;
    } const cases[] = {
        {1017, false, 180, "ZMK_OP_EQUAL"},
        {1018, false, 181, "ZMK_OP_NOT_EQUAL"},
        {1019, false, 178, "ZMK_OP_LESS_THAN"},
        {1020, false, 179, "ZMK_OP_LESS_THAN_OR_EQUAL"},
        {1021, false, 176, "ZMK_OP_GREATER_THAN"},
        {1022, false, 177, "ZMK_OP_GREATER_THAN_OR_EQUAL"},
        {1023, false, 142, "ZMK_OP_SL"},
        {1024, false, 144, "ZMK_OP_SRL"},
        {1025, false, 144, "ZMK_OP_SRL"},
        {1026, false, 143, "ZMK_OP_SRA"},
        {1027, false, 5, "ZMK_OP_ADD"},
        {1054, true, 5, "ZMK_OP_ADD"},
        {1028, false, 66, "ZMK_OP_MINUS"},
        {1055, false, 66, "ZMK_OP_MINUS"},
        {1031, false, 70, "ZMK_OP_MUL"},
        {1031, true, 21, "ZMK_OP_ELEM_MUL"},
        {1057, false, 70, "ZMK_OP_MUL"},
        {1057, true, 21, "ZMK_OP_ELEM_MUL"},
        {1032, false, 19, "ZMK_OP_DIV"},
        {1058, false, 19, "ZMK_OP_DIV"},
        {1042, false, 11, "ZMK_OP_CAST"},
        {1065, false, 11, "ZMK_OP_CAST"},
        {1075, false, 13, "ZMK_OP_CONJUGATE"},
        {1078, false, 154, "ZMK_OP_TRANS"},
        {1079, false, 70, "ZMK_OP_MUL"},
        {1079, true, 70, "ZMK_OP_MUL"},
        {1009, false, 0, "none"},
        {1000, false, 0, "none"},
        {4711, true, 0, "none"},
    };
    for (const Case& c : cases) {
        CG::VekFacade::Intrinsic key = VekTools::intrinsicFromOp(c.op, c.matrix);
        EXPECT_EQ(key.value(), c.intrinsic) << c.op << (c.matrix ? " on matrices" : "");
        EXPECT_STREQ(key.toString(), c.key) << c.op;
    }
}

TEST(VekToolsKeys, KeysGiveTheirOperationsBack) {
    struct Case {
        int intrinsic;
        int op;
    } const cases[] = {
        {5, 1027},   {11, 1042},  {13, 1075},  {19, 1032},  {21, 1031},  {66, 1028},  {70, 1031},
        {142, 1023}, {143, 1026}, {144, 1025}, {154, 1078}, {176, 1021}, {177, 1022}, {178, 1019},
        {179, 1020}, {180, 1017}, {181, 1018}, {0, 1000},   {146, 1000}, {155, 1000}, {-3, 1000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VekTools::opFromIntrinsic(c.intrinsic), c.op) << c.intrinsic;
        if (c.op != OP::NONE) {
            // The way there and back lands on the same key.
            EXPECT_EQ(VekTools::intrinsicFromOp(c.op, c.intrinsic == 21).value(), c.intrinsic);
        }
    }
}

TEST(VekToolsKeys, AllRoundingModesReplaceWhatTheVectorHeld) {
    const std::vector<fxpModeRounding> expected = {
        FXP_ROUND_SIMPLEST, FXP_ROUND_FLOOR,      FXP_ROUND_CEILING,   FXP_ROUND_NEAREST,
        FXP_ROUND_ZERO,     FXP_ROUND_NEAREST_QZ, FXP_ROUND_CONVERGENT};
    for (std::size_t length : {0u, 3u, 7u, 12u}) {
        std::vector<fxpModeRounding> modes(length, FXP_ROUND_CEILING);
        VekTools::getAllRoundingModes(modes);
        EXPECT_EQ(modes, expected) << length;
    }
    EXPECT_EQ(std::vector<int>(expected.begin(), expected.end()),
              (std::vector<int>{4, 3, 2, 1, 0, 5, 6}));
}

TEST_F(IrTest, TheControlComesFromTheHostObject) {
    EXPECT_EQ(VekTools::getVekControl(ctx), nullptr) << "no host object";
    CG::SimpleVekControlHost host;
    ctx->setVekControlHost(&host);
    EXPECT_EQ(VekTools::getVekControl(ctx), nullptr) << "a host without control";
    ZMK_CORE::VekControl control;
    host.setVekControl(&control);
    EXPECT_EQ(VekTools::getVekControl(ctx), &control);
    ctx->setVekControlHost(nullptr);
    EXPECT_EQ(brokenInvariant("vek_utils/vektools", [] { VekTools::getVekControl(nullptr); }),
              "aCtx!=0");
}

TEST_F(IrTest, NumericBaseTypes) {
    Type* int16 = types->integerType(16, true);
    Type* q = types->fixptTypeBinptScaling(true, 16, -4);
    Type* open = types->staticMatrixType(real, {CG::Size64::unknown(), CG::Size64(2)});
    Type* symbolic = types->staticMatrixType(int16, {CG::Size64::idSize(ctx->cgString("N"))});
    struct Case {
        const char* what;
        Type* type;
        Type* base;    // numericBaseType, mode 0
        Type* element; // mode 1
        bool realNumeric;
    } const cases[] = {
        {"double", real, real, real, true},
        {"fixed point", q, q, q, true},
        {"boolean", types->booleanType(), types->booleanType(), types->booleanType(), true},
        {"matrix", types->staticMatrixType(int16, {2, 3}), int16, int16, true},
        {"complex double matrix", types->staticMatrixType(types->complexType(real), {3}), real,
         types->complexType(real), false},
        {"complex", types->complexType(q), q, types->complexType(q), false},
        {"complex low form", types->complexLowType(q), q, types->complexLowType(q), false},
        {"matrix of unknown size", open, nullptr, real, true},
        {"matrix of symbolic size", symbolic, nullptr, int16, true},
        {"pointer", types->pointerType(real), nullptr, types->pointerType(real), false},
        {"char", types->charType(), nullptr, types->charType(), false},
        {"void", types->voidType(), nullptr, types->voidType(), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VekTools::numericBaseType(c.type), c.base) << c.what;
        EXPECT_EQ(VekTools::baseTypeByMode(c.type, 0), c.base) << c.what;
        EXPECT_EQ(VekTools::baseTypeByMode(c.type, 1), c.element) << c.what;
        EXPECT_EQ(VekTools::baseTypeByMode(c.type, 2), c.type) << c.what;
        EXPECT_EQ(VekTools::isRealNumericType(c.type), c.realNumeric) << c.what;
    }
    EXPECT_EQ(VekTools::numericBaseType(nullptr), nullptr);
    EXPECT_EQ(VekTools::baseTypeByMode(nullptr, 2), nullptr);
    EXPECT_FALSE(VekTools::isRealNumericType(nullptr));
    EXPECT_EQ(VekTools::numericBaseTypeOfExpr(nullptr), nullptr);
    CG::Expr* read = nodes->varExpr(x);
    EXPECT_EQ(VekTools::numericBaseTypeOfExpr(read), real);
}

TEST(VekToolsEmbedded, InnermostTypesAndSignedness) {
    std::unique_ptr<ets::Type> pointerToMatrix(new ets::PointerType(
        new ets::MatrixType(new ets::ComplexType(new ets::NumericType(false, 8, 0)), {2})));
    ets::Type* innermost = VekTools::innermostEmbeddedType(pointerToMatrix.get());
    ASSERT_NE(innermost, nullptr);
    EXPECT_TRUE(innermost->isNumeric());
    EXPECT_EQ(VekTools::innermostSignedness(pointerToMatrix.get()), false);

    std::unique_ptr<ets::Type> signedMatrix(
        new ets::MatrixType(new ets::NumericType(true, 16, 4), {3}));
    EXPECT_EQ(VekTools::innermostSignedness(signedMatrix.get()), true);

    std::unique_ptr<ets::Type> voidPointer(new ets::PointerType(new ets::VoidType()));
    EXPECT_TRUE(VekTools::innermostEmbeddedType(voidPointer.get())->isVoid());
    EXPECT_EQ(VekTools::innermostSignedness(voidPointer.get()), boost::none);
    std::unique_ptr<ets::Type> emptyPointer(new ets::PointerType());
    EXPECT_EQ(VekTools::innermostEmbeddedType(emptyPointer.get()), nullptr);
    EXPECT_EQ(VekTools::innermostSignedness(nullptr), boost::none);
}

fxpDataTypeProp fixpt(bool isSigned, int wordLength, int exponent, double adjustment = 1.0,
                      double bias = 0.0) {
    return fxpDataTypeProp(FXP_DT_FIXPT, isSigned, wordLength, exponent, adjustment, bias);
}

TEST(VekToolsFixedPoint, BinaryPointShifts) {
    const fxpDataTypeProp int16 = fixpt(true, 16, 0);
    const fxpDataTypeProp doubleProp(FXP_DT_DOUBLE, true, 64, 0, 1.0, 0.0);
    struct Case {
        const char* what;
        std::vector<fxpDataTypeProp> inputs;
        fxpDataTypeProp output;
        bool expected;
    } const cases[] = {
        {"int16 inputs, fraction length 4 out", {int16, int16}, fixpt(true, 16, -4), true},
        {"one shifted input", {fixpt(true, 16, -2), int16}, int16, true},
        {"pure integers", {int16, int16}, fixpt(true, 32, 0), false},
        {"slope adjustment", {int16, fixpt(true, 16, -2, 1.5)}, fixpt(true, 16, -4), false},
        {"bias", {int16, int16}, fixpt(true, 16, -4, 1.0, 0.5), false},
        {"double input", {doubleProp, int16}, fixpt(true, 16, -4), false},
        {"double output", {int16}, doubleProp, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VekTools::needsBinaryPointShift(c.inputs, c.output), c.expected) << c.what;
    }
}

TEST(VekToolsFixedPoint, DivisionOverflow) {
    const fxpDataTypeProp int16 = fixpt(true, 16, 0);
    struct Case {
        const char* what;
        fxpDataTypeProp quotient, numerator, denominator;
        bool expected;
    } const cases[] = {
        // -32768 / -1 leaves int16.
        {"int16 / int16 -> int16", int16, int16, int16, true},
        {"int16 / int16 -> int32", fixpt(true, 32, 0), int16, int16, false},
        {"int32 / int16 -> int16", int16, fixpt(true, 32, 0), int16, true},
        {"uint8 / uint8 -> uint8", fixpt(false, 8, 0), fixpt(false, 8, 0), fixpt(false, 8, 0),
         false},
        {"net slope adjustment 1", fixpt(true, 32, 0), fixpt(true, 16, -3, 1.5),
         fixpt(true, 16, 0, 1.5), false},
        {"net slope adjustment 1 split over the denominator and the quotient",
         fixpt(true, 32, -2, 1.25), fixpt(true, 16, 0, 1.875), fixpt(true, 16, 0, 1.5), false},
        {"net slope adjustment 1.5", fixpt(true, 32, 0), fixpt(true, 16, -3, 1.5), int16, true},
        {"bias", fixpt(true, 32, 0), fixpt(true, 16, 0, 1.0, 2.0), int16, true},
        {"double quotient", fxpDataTypeProp(FXP_DT_DOUBLE, true, 64, 0, 1.0, 0.0), int16, int16,
         true},
        // The adjustments are normalised first: 3 * 2^0 is 1.5 * 2^1.
        {"unnormalised adjustments", fixpt(true, 32, 0), fixpt(true, 16, 0, 3.0),
         fixpt(true, 16, -1, 3.0), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            VekTools::divisionMayOverflow(c.quotient, c.numerator, c.denominator, FXP_ROUND_ZERO),
            c.expected)
            << c.what;
    }
}

struct HostArrayDeleter {
    void operator()(qvArray* array) const { qvDestroyArray(array); }
};
using HostArray = std::unique_ptr<qvArray, HostArrayDeleter>;

TEST_F(IrTest, HostArraysBecomeConstants) {
    HostArray int16(qvCreateArray(qvArray::integerScalar(qvINT16_CLASS, -7)));
    CG::Const* scalar = VekTools::hostArrayToConst(int16.get(), ctx, nullptr);
    ASSERT_NE(scalar, nullptr);
    EXPECT_EQ(scalar->type(), types->integerType(16, true));
    EXPECT_EQ(scalar->real(), -7);

    HostArray matrix(qvCreateArray(qvArray::doubleMatrix(2, 3, {1, 2, 3, 4, 5, 6})));
    CG::Const* m = VekTools::hostArrayToConst(matrix.get(), ctx, module);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->type(), CG::TypeFactory(ctx, module)
                             .staticMatrixType(CG::TypeFactory(ctx, module).doubleType(), {2, 3}));
    EXPECT_EQ(m->toString(), "{1, 2, 3, 4, 5, 6}") << "column order";

    struct Case {
        qvClassID classID;
        Type* element;
    } const classes[] = {
        {qvLOGICAL_CLASS, types->booleanType()},
        {qvCHAR_CLASS, types->charType()},
        {qvDOUBLE_CLASS, real},
        {qvSINGLE_CLASS, types->singleType()},
        {qvINT8_CLASS, types->integerType(8, true)},
        {qvUINT8_CLASS, types->integerType(8, false)},
        {qvINT16_CLASS, types->integerType(16, true)},
        {qvUINT16_CLASS, types->integerType(16, false)},
        {qvINT32_CLASS, types->integerType(32, true)},
        {qvUINT32_CLASS, types->integerType(32, false)},
        {qvINT64_CLASS, types->integerType(64, true)},
        {qvUINT64_CLASS, types->integerType(64, false)},
    };
    for (const Case& c : classes) {
        HostArray row(qvCreateNumericMatrix(1, 2, c.classID));
        CG::Const* value = VekTools::hostArrayToConst(row.get(), ctx, nullptr);
        ASSERT_NE(value, nullptr) << c.classID;
        EXPECT_EQ(value->type(), types->staticMatrixType(c.element, {1, 2})) << c.classID;
        ASSERT_EQ(value->elements().size(), 2u);
        EXPECT_EQ(value->elements()[0]->type(), c.element);
    }
    EXPECT_EQ(VekTools::hostArrayToConst(nullptr, ctx, nullptr), nullptr);
    HostArray cell(qvCreateCellMatrix(1, 1));
    EXPECT_EQ(brokenInvariant("vek_utils/vektools",
                              [&] { VekTools::hostArrayToConst(cell.get(), ctx, nullptr); }),
              "0");
}

template <class T> using Ref = ZMK_CORE::PeerRef<T>;

TEST_F(IrTest, EntryConstantsBecomeConstants) {
    CG::ConstFactory constants(ctx);
    auto letter = Ref<ZMK_CORE::VekArgCharConstant>::adopt(
        new ZMK_CORE::VekArgCharConstant("u1", ZMK_CORE::Argument::ZMK_IO_INPUT, 'A'));
    CG::Const* a = VekTools::charConstantToConst(letter.get(), types->charType(), constants);
    EXPECT_EQ(a->real(), 65);
    EXPECT_EQ(a->type(), types->charType());
    letter->setValue(static_cast<char>(0xFF));
    EXPECT_EQ(VekTools::charConstantToConst(letter.get(), types->charType(), constants)->real(), -1)
        << "the signed 8-bit code";

    auto number = Ref<ZMK_CORE::VekArgNumericConstant>::adopt(
        new ZMK_CORE::VekArgNumericConstant("u2", ZMK_CORE::Argument::ZMK_IO_INPUT, 2.5));
    CG::Const* n = VekTools::numericConstantToConst(number.get(), real, constants);
    EXPECT_EQ(n->real(), 2.5);
    EXPECT_EQ(n->type(), real);

    EXPECT_EQ(brokenInvariant("vek_utils/vektools",
                              [&] { VekTools::charConstantToConst(nullptr, real, constants); }),
              "a!=0");
    EXPECT_EQ(brokenInvariant("vek_utils/vektools",
                              [&] { VekTools::numericConstantToConst(nullptr, real, constants); }),
              "a!=0");
}

TEST_F(IrTest, ComplexConstantsBecomeStructures) {
    auto value = Ref<ZMK_CORE::VekArgComplexConstant>::adopt(new ZMK_CORE::VekArgComplexConstant(
        "u1", ZMK_CORE::Argument::ZMK_IO_INPUT,
        new ets::ComplexType(new ets::NumericType(ets::NumericType::DTMODE_SINGLE, 1, 32, 1, 0, 0)),
        1.5, -2.0));
    CG::StructType* low = types->complexLowType(types->singleType());
    CG::Const* structure = VekTools::complexConstantToStruct(low, value.get(), ctx, nullptr);
    ASSERT_NE(structure, nullptr);
    EXPECT_EQ(structure->type(), low);
    ASSERT_EQ(structure->elements().size(), 2u);
    EXPECT_EQ(structure->elements()[0]->type(), types->singleType());
    EXPECT_EQ(structure->toString(), "{1.5, -2}");
    EXPECT_EQ(
        brokenInvariant("vek_utils/vektools",
                        [&] { VekTools::complexConstantToStruct(low, nullptr, ctx, nullptr); }),
        "a!=0");
}

TEST_F(IrTest, ZeroThroughCasts) {
    Type* int16 = types->integerType(16, true);
    CG::ConstFactory constants(ctx);
    auto zero = [&] { return nodes->numericConstExpr(0, int16); };
    struct Case {
        const char* what;
        CG::Expr* expr;
        bool expected;
    } const cases[] = {
        {"zero", zero(), true},
        {"cast of zero", nodes->castExpr(zero(), real), true},
        {"cast of a strip of zero",
         nodes->castExpr(nodes->stripExpr(zero(), types->integerType(16, false)), real), true},
        {"fixed-point cast of zero", nodes->fixptCastExpr(zero(), int16), true},
        {"one", nodes->castExpr(nodes->numericConstExpr(1, int16), real), false},
        {"zero matrix",
         nodes->constExpr(
             constants.aggregate(types->staticMatrixType(int16, {2}),
                                 {constants.numeric(int16, 0), constants.numeric(int16, 0)})),
         true},
        {"part of a complex zero",
         nodes->unaryExpr(OP::COMPLEX_PART,
                          nodes->constExpr(constants.complex(types->complexType(real), 0, 0)),
                          real),
         true},
        {"part of 0 + 1i",
         nodes->unaryExpr(OP::COMPLEX_PART,
                          nodes->constExpr(constants.complex(types->complexType(real), 0, 1)),
                          real),
         false},
        {"variable", nodes->castExpr(nodes->varExpr(x), real), false},
        {"sum of zeros", nodes->addExpr(zero(), zero(), int16), false},
        {"cast without operand", nodes->castExpr(nullptr, real), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VekTools::isZeroThroughCasts(c.expr), c.expected) << c.what;
    }
    EXPECT_FALSE(VekTools::isZeroThroughCasts(nullptr));
}

TEST_F(IrTest, DeletedChains) {
    CG::Expr* read = nodes->varExpr(x);
    CG::Expr* sum = nodes->addExpr(read, nodes->numericConstExpr(1, real), real);
    appendAssign(y, sum);
    EXPECT_FALSE(VekTools::isInDeletedChain(read)) << "a live statement ends the walk";
    sum->markForDeletion();
    EXPECT_TRUE(VekTools::isInDeletedChain(read));
    EXPECT_TRUE(VekTools::isInDeletedChain(sum));
    EXPECT_FALSE(VekTools::isInDeletedChain(nodes->varExpr(x))) << "a detached expression";
    EXPECT_TRUE(VekTools::isInDeletedChain(nullptr));
}

TEST(VekToolsTriState, ThreeValuesAndABrokenInvariant) {
    for (int value : {0, 1, 2}) {
        EXPECT_EQ(VekTools::toIRTriState(value), value);
    }
    for (int value : {-1, 3}) {
        EXPECT_EQ(brokenInvariant("vek_utils/vektools", [value] { VekTools::toIRTriState(value); }),
                  "This code should be unreachable!");
    }
}

} // namespace
