#include "xform/cg_linalg_lowering.h"

#include "xform/linalgtestsupport.h"

#include <ondo/callexprbuilder.h>
#include <ondo/ctx.h>
#include <ondo/fcn.h>
#include <ondo/nodefactory.h>

#include <gtest/gtest.h>

namespace {

using namespace linalg_test;

class LinalgLowering : public LinalgTest {
protected:
    // One statement's text after the pass.
    std::string lowered(CG::Fcn* fcn) {
        CG::cg_linalg_lowering_scope(module);
        return body(fcn);
    }
    CG::Expr* reshape(CG::Fcn* fcn, CG::Expr* a, CG::Type* to) {
        return nodes(fcn).matrixReshapeValExpr(a, to);
    }
    CG::Type* complex() { return types->complexType(real); }
};

// --- Products: the argument lists of the BLAS and CBLAS routines -----------------------

struct ProductCase {
    const char* name;
    ProductRoutine routine;
    ProductShape shape;
    const char* expected;
};

class LinalgProducts : public LinalgLowering, public ::testing::WithParamInterface<ProductCase> {};

TEST_P(LinalgProducts, TheRoutineGetsTheArgumentsOfTheShapes) {
    const ProductCase& c = GetParam();
    addProductEntry(c.routine, "blas.h");
    useControl();
    EXPECT_EQ(lowered(productFcn(c.routine, c.shape)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, LinalgProducts,
    ::testing::Values(
        ProductCase{"cblas_plain_rectangular",
                    {true, VekCOperationEntry::ZMK_OP_MUL, "cblas_dgemm", "double"},
                    {{3, 5}, {5, 4}, {3, 4}, 0, 0},
                    "y = cblas_dgemm(102, 111, 111, 3, 4, 5, 1, reshape<real_T[15]*>(&a), 3, "
                    "reshape<real_T[20]*>(&b), 5, 0, &tempVar[0, 0], 3);\n"},
        ProductCase{"cblas_rectangular_first_transposed",
                    {true, VekCOperationEntry::ZMK_OP_TRMUL, "cblas_dgemm", "double"},
                    {{5, 3}, {5, 4}, {3, 4}, 1, 0},
                    "y = cblas_dgemm(102, 112, 111, 3, 4, 5, 1, reshape<real_T[15]*>(&a), 5, "
                    "reshape<real_T[20]*>(&b), 5, 0, &tempVar[0, 0], 3);\n"},
        ProductCase{"cblas_rectangular_second_transposed",
                    {true, VekCOperationEntry::ZMK_OP_TRMUL, "cblas_dgemm", "double"},
                    {{3, 5}, {4, 5}, {3, 4}, 0, 1},
                    "y = cblas_dgemm(102, 111, 112, 3, 4, 5, 1, reshape<real_T[15]*>(&a), 3, "
                    "reshape<real_T[20]*>(&b), 4, 0, &tempVar[0, 0], 3);\n"},
        ProductCase{"cblas_square_both_transposed",
                    {true, VekCOperationEntry::ZMK_OP_TRMUL, "cblas_dgemm", "double"},
                    {{3, 3}, {3, 3}, {3, 3}, 1, 1},
                    "y = cblas_dgemm(102, 112, 112, 3, 3, 3, 1, reshape<real_T[9]*>(&a), 3, "
                    "reshape<real_T[9]*>(&b), 3, 0, &tempVar[0, 0], 3);\n"},
        ProductCase{"cblas_single_precision",
                    {true, VekCOperationEntry::ZMK_OP_TRMUL, "cblas_sgemm", "single"},
                    {{2, 3}, {2, 4}, {3, 4}, 1, 0},
                    "y = cblas_sgemm(102, 112, 111, 3, 4, 2, 1, reshape<real32_T[6]*>(&a), 2, "
                    "reshape<real32_T[8]*>(&b), 2, 0, &tempVar[0, 0], 3);\n"},
        ProductCase{"cblas_vector_transposed_matrix",
                    {true, VekCOperationEntry::ZMK_OP_TRMUL, "cblas_dgemv", "double"},
                    {{4, 3}, {4, 1}, {3, 1}, 1, 0},
                    "y = cblas_dgemv(102, 112, 4, 3, 1, reshape<real_T[12]*>(&a), 4, "
                    "reshape<real_T[4]*>(&b), 1, 0, &tempVar[0, 0], 1);\n"},
        ProductCase{"cblas_conjugated_second",
                    {true, VekCOperationEntry::ZMK_OP_HMMUL, "cblas_zgemm", "cdouble"},
                    {{3, 5}, {4, 5}, {3, 4}, 0, 2},
                    "a6 = 1 + 0i;\na11 = 0 + 0i;\n"
                    "y = cblas_zgemm(102, 111, 113, 3, 4, 5, (void*)&a6, "
                    "reshape<creal_T[15]*>(&a), 3, reshape<creal_T[20]*>(&b), 4, (void*)&a11, "
                    "&tempVar[0, 0], 3);\n"},
        ProductCase{"cblas_transposed_and_conjugated",
                    {true, VekCOperationEntry::ZMK_OP_HMMUL, "cblas_zgemm", "cdouble"},
                    {{5, 3}, {4, 5}, {3, 4}, 1, 2},
                    "a6 = 1 + 0i;\na11 = 0 + 0i;\n"
                    "y = cblas_zgemm(102, 112, 113, 3, 4, 5, (void*)&a6, "
                    "reshape<creal_T[15]*>(&a), 5, reshape<creal_T[20]*>(&b), 4, (void*)&a11, "
                    "&tempVar[0, 0], 3);\n"},
        ProductCase{"cblas_conjugated_first",
                    {true, VekCOperationEntry::ZMK_OP_HMMUL, "cblas_zgemm", "cdouble"},
                    {{5, 3}, {5, 4}, {3, 4}, 2, 0},
                    "a6 = 1 + 0i;\na11 = 0 + 0i;\n"
                    "y = cblas_zgemm(102, 113, 111, 3, 4, 5, (void*)&a6, "
                    "reshape<creal_T[15]*>(&a), 5, reshape<creal_T[20]*>(&b), 5, (void*)&a11, "
                    "&tempVar[0, 0], 3);\n"},
        ProductCase{"cblas_vector_conjugated_matrix",
                    {true, VekCOperationEntry::ZMK_OP_HMMUL, "cblas_zgemv", "cdouble"},
                    {{4, 3}, {4, 1}, {3, 1}, 2, 0},
                    "a4 = 1 + 0i;\na9 = 0 + 0i;\n"
                    "y = cblas_zgemv(102, 113, 4, 3, (void*)&a4, reshape<creal_T[12]*>(&a), 4, "
                    "reshape<creal_T[4]*>(&b), 1, (void*)&a9, &tempVar[0, 0], 1);\n"},
        ProductCase{"blas_rectangular_first_transposed",
                    {false, VekCOperationEntry::ZMK_OP_TRMUL, "dgemm", "double"},
                    {{5, 3}, {5, 4}, {3, 4}, 1, 0},
                    "y = dgemm(84, 78, 3, 4, 5, 1, reshape<real_T[15]*>(&a), 5, "
                    "reshape<real_T[20]*>(&b), 5, 0, &tempVar[0, 0], 3);\n"},
        ProductCase{"blas_square_second_transposed",
                    {false, VekCOperationEntry::ZMK_OP_TRMUL, "dgemm", "double"},
                    {{3, 3}, {3, 3}, {3, 3}, 0, 1},
                    "y = dgemm(78, 84, 3, 3, 3, 1, reshape<real_T[9]*>(&a), 3, "
                    "reshape<real_T[9]*>(&b), 3, 0, &tempVar[0, 0], 3);\n"},
        ProductCase{"blas_conjugated_second",
                    {false, VekCOperationEntry::ZMK_OP_HMMUL, "zgemm", "cdouble"},
                    {{3, 5}, {4, 5}, {3, 4}, 0, 2},
                    "y = zgemm(78, 67, 3, 4, 5, 1, reshape<creal_T[15]*>(&a), 3, "
                    "reshape<creal_T[20]*>(&b), 4, 0, &tempVar[0, 0], 3);\n"}),
    [](const ::testing::TestParamInfo<ProductCase>& info) { return info.param.name; });

// --- Single operators and the Hermitian ----------------------------------------------

class LinalgOperators : public LinalgLowering {
protected:
    VekEntry* unaryEntry(VekCOperationEntry::OperationType operation, const char* base,
                         const char* name) {
        return add(
            matrixEntry<VekCOperationEntry>(operation, 2, base, name, "ops.h", {"u1", "y1"}));
    }
    CG::Fcn* complexFcn(std::uint64_t rows, std::uint64_t cols, CG::Type* out) {
        return matrixFcn("f", {mat(complex(), rows, cols)}, out);
    }
};

TEST_F(LinalgOperators, AConjugateAndATransposeInEitherOrderAreOneHermitian) {
    VekEntry* herm = unaryEntry(VekCOperationEntry::ZMK_OP_HERMITIAN, "cdouble", "my_herm");
    useControl();
    CG::Fcn* f = complexFcn(2, 3, mat(complex(), 3, 2));
    CG::Expr* t = transpose(f, in(f, 0));
    assign(f, conj(f, t));
    CG::Fcn* g = matrixFcn("g", {mat(complex(), 2, 3)}, mat(complex(), 3, 2));
    CG::Expr* u = transpose(g, conj(g, in(g, 0)));
    assign(g, u);
    CG::cg_linalg_lowering_scope(module);
    EXPECT_EQ(body(f), "y = my_herm(reshape<creal_T[6]*>(&a), &tempVar[0, 0]);\n");
    EXPECT_EQ(body(g), "y = my_herm(reshape<creal_T[6]*>(&a), &tempVar[0, 0]);\n");
    EXPECT_EQ(herm->getUsageCount(), 2);
    // The call site the lookup kept is the transpose the call replaced, not
    // the conjugate that went.
    EXPECT_EQ(herm->getCGExpr(), u);
}

TEST_F(LinalgOperators, TwoTransposesOrTwoConjugatesAreNoHermitian) {
    unaryEntry(VekCOperationEntry::ZMK_OP_HERMITIAN, "cdouble", "my_herm");
    useControl();
    CG::Fcn* f = complexFcn(2, 3, mat(complex(), 2, 3));
    assign(f, transpose(f, transpose(f, in(f, 0))));
    CG::Fcn* g = matrixFcn("g", {mat(complex(), 2, 3)}, mat(complex(), 2, 3));
    assign(g, conj(g, conj(g, in(g, 0))));
    CG::cg_linalg_lowering_scope(module);
    EXPECT_EQ(body(f), "y = transpose(transpose(a));\n");
    EXPECT_EQ(body(g), "y = conj(conj(a));\n");
}

TEST_F(LinalgOperators, TheConjugateTravelsAcrossAReshapeToItsTranspose) {
    unaryEntry(VekCOperationEntry::ZMK_OP_HERMITIAN, "cdouble", "my_herm");
    useControl();
    CG::Fcn* f = complexFcn(2, 3, mat(complex(), 2, 3));
    assign(f, conj(f, reshape(f, transpose(f, in(f, 0)), mat(complex(), 2, 3))));
    // The reshape stays above the Hermitian; as it keeps the linear order,
    // the call writes y's elements directly.
    EXPECT_EQ(lowered(f), "y = my_herm(reshape<creal_T[6]*>(&a), &tempVar[0, 0]);\n");
}

TEST_F(LinalgOperators, OnlyAVectorsReshapeIsATranspose) {
    unaryEntry(VekCOperationEntry::ZMK_OP_TRANS, "double", "my_trans");
    useControl();
    CG::Fcn* row = matrixFcn("row", {mat(real, 1, 3)}, mat(real, 3, 1));
    assign(row, reshape(row, in(row, 0), mat(real, 3, 1)));
    CG::Fcn* square = matrixFcn("square", {mat(real, 2, 3)}, mat(real, 3, 2));
    assign(square, reshape(square, in(square, 0), mat(real, 3, 2)));
    CG::cg_linalg_lowering_scope(module);
    EXPECT_EQ(body(row), "y = my_trans(reshape<real_T[3]*>(&a), &tempVar[0, 0]);\n");
    // A 2x3 into a 3x2 keeps the linear order of the elements.
    EXPECT_EQ(body(square), "y = reshape<real_T[3][2]>(a);\n");
}

TEST_F(LinalgOperators, AReshapeIsNeverTakenForTheMultiply) {
    add(matrixEntry<VekCBlasEntryGenerator>(VekCOperationEntry::ZMK_OP_TRMUL, 3, "double",
                                            "cblas_dgemm", "cblas.h", kCBlasGemm));
    add(matrixEntry<VekCBlasEntryGenerator>(VekCOperationEntry::ZMK_OP_HMMUL, 3, "double",
                                            "cblas_dgemm", "cblas.h", kCBlasGemm));
    useControl();
    CG::Fcn* f = matrixFcn("f", {mat(real, 2, 3)}, mat(real, 3, 2));
    assign(f, reshape(f, in(f, 0), mat(real, 3, 2)));
    EXPECT_EQ(lowered(f), "y = reshape<real_T[3][2]>(a);\n");
}

TEST_F(LinalgOperators, ATransposeWithANodeBeforeTheMultiplyStays) {
    add(matrixEntry<VekCBlasEntryGenerator>(VekCOperationEntry::ZMK_OP_TRMUL, 3, "cdouble",
                                            "cblas_zgemm", "cblas.h", kCBlasGemm));
    useControl();
    CG::Fcn* f = matrixFcn("f", {mat(complex(), 5, 3), mat(complex(), 5, 4)}, mat(complex(), 3, 4));
    assign(f, mul(f, conj(f, transpose(f, in(f, 0))), in(f, 1), mat(complex(), 3, 4)));
    EXPECT_EQ(lowered(f), "y = mtimes(conj(transpose(a)), b);\n");
}

TEST_F(LinalgOperators, AConjugateOfOtherModesStaysOutOfTheHermitianProduct) {
    add(matrixEntry<VekCBlasEntryGenerator>(VekCOperationEntry::ZMK_OP_HMMUL, 3, "cdouble",
                                            "cblas_zgemm", "cblas.h", kCBlasGemm));
    useControl();
    CG::Fcn* f = matrixFcn("f", {mat(complex(), 5, 3), mat(complex(), 5, 4)}, mat(complex(), 3, 4));
    CG::Expr* c = conj(f, transpose(f, in(f, 0)));
    c->setOverflowMode(CG::OVERFLOW_SATURATE);
    assign(f, mul(f, c, in(f, 1), mat(complex(), 3, 4)));
    EXPECT_EQ(lowered(f), "y = mtimes(conj(transpose(a)), b);\n");
}

TEST_F(LinalgOperators, WithoutMatrixOperationEntriesNothingIsSearched) {
    useControl();
    CG::Fcn* f = matrixFcn("f", {mat(real, 5, 3), mat(real, 5, 4)}, mat(real, 3, 4));
    assign(f, mul(f, transpose(f, in(f, 0)), in(f, 1), mat(real, 3, 4)));
    EXPECT_EQ(lowered(f), "y = mtimes(transpose(a), b);\n");
}

TEST_F(LinalgOperators, NothingInAnIfOnAMatrixIsReplaced) {
    add(matrixEntry<VekCBlasEntryGenerator>(VekCOperationEntry::ZMK_OP_TRMUL, 3, "double",
                                            "cblas_dgemm", "cblas.h", kCBlasGemm));
    useControl();
    CG::Fcn* f = matrixFcn("f", {mat(real, 3, 3), mat(real, 3, 3)}, mat(real, 3, 3));
    CG::NodeFactory& factory = nodes(f);
    f->cfg()->appendStmt(factory.ifStmt(in(f, 0)));
    assign(f, mul(f, transpose(f, in(f, 0)), in(f, 1), mat(real, 3, 3)));
    f->cfg()->appendStmt(factory.endIfStmt());
    assign(f, mul(f, transpose(f, in(f, 0)), in(f, 1), mat(real, 3, 3)));
    std::string text = lowered(f);
    EXPECT_NE(text.find("    y = mtimes(transpose(a), b);\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\ny = cblas_dgemm("), std::string::npos) << text;
}

// An input made by an opaque call or by one of the host's excluded node
// kinds keeps its consumer out of the candidates; a plain call does not.
TEST_F(LinalgOperators, AnInputOfAnExcludedCodeKeepsItsConsumerAlone) {
    VekEntry* trans = unaryEntry(VekCOperationEntry::ZMK_OP_TRANS, "double", "my_trans");
    useControl();
    CG::Fcn* source = CG::FcnBuilder(cg_c_vek_impl(ctx), "source", pool, 1, false, true)
                          .addInput(mat(real, 2, 3))
                          .addOutput(mat(real, 2, 3))
                          .create();
    struct Case {
        const char* name;
        CG::OP::Code code;
        bool replaced;
    } const cases[] = {
        {"opaqueCall", CG::OP::OPAQUE_CALL, false},
        {"hostNode1081", CG::OP::HOST_NODE_1081, false},
        {"hostNode1082", CG::OP::HOST_NODE_1082, false},
        {"plainCall", CG::OP::CALL, true},
    };
    std::vector<CG::Expr*> transposes;
    for (const Case& c : cases) {
        CG::Fcn* f = matrixFcn(c.name, {mat(real, 2, 3)}, mat(real, 3, 2));
        const bool call = c.code == CG::OP::CALL || c.code == CG::OP::OPAQUE_CALL;
        CG::Expr* input = call ? CG::CallExprBuilder(pool, &nodes(f))
                                     .setCallee(source)
                                     .addInput(in(f, 0))
                                     .setOpaque(c.code == CG::OP::OPAQUE_CALL)
                                     .create()
                               : nodes(f).unaryExpr(c.code, in(f, 0), mat(real, 2, 3));
        transposes.push_back(transpose(f, input));
        assign(f, transposes.back());
    }
    CG::cg_linalg_lowering_scope(module);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(transposes[i]->markedForDeletion(), cases[i].replaced) << cases[i].name;
    }
    EXPECT_EQ(trans->getUsageCount(), 1);
}

// The second of two equal shifts is answered from the record the first left:
// it is replaced and its use is counted.
TEST_F(LinalgOperators, ARememberedShiftIsReplacedAndCounted) {
    VekEntry* shift = add(matrixEntry<VekCOperationEntry>(VekCOperationEntry::ZMK_OP_SL, 3, "int32",
                                                          "my_sl", "ops.h", {"u1", "u2", "y1"}));
    useControl();
    CG::Type* m = mat(types->integerType(32, true), 2, 2);
    std::vector<CG::Expr*> shifts;
    std::vector<CG::Fcn*> fcns;
    for (const char* name : {"f", "g"}) {
        CG::Fcn* fcn = matrixFcn(name, {m, m}, m);
        fcns.push_back(fcn);
        shifts.push_back(nodes(fcn).binaryExpr(CG::OP::SHIFT_LEFT, in(fcn, 0), in(fcn, 1), m));
        assign(fcn, shifts.back());
    }
    CG::cg_linalg_lowering_scope(module);
    for (CG::Fcn* fcn : fcns) {
        EXPECT_EQ(body(fcn), "y = my_sl(reshape<int32_T[4]*>(&a), reshape<int32_T[4]*>(&b), "
                             "&tempVar[0, 0]);\n")
            << fcn->name();
    }
    EXPECT_EQ(shift->getUsageCount(), 2);
    EXPECT_EQ(shift->getCGExpr(), shifts[1]) << "the remembered hit records its own call site";
}

} // namespace
