// The linear-algebra lowering checked by running: a product of (transposed,
// conjugate-transposed) real or complex matrices is emitted as C loops
// before the pass and as a call of Debian's OpenBLAS after it, through the
// CBLAS entries and through the Fortran-convention BLAS ones; both runs
// agree within the rounding of a dot product of the case's length. The
// complex CBLAS routines read alpha and beta through addresses.
#include "xform/cg_linalg_lowering.h"
#include "xform/linalgtestsupport.h"

#include <ondo/moxtags.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace linalg_test;

// One parameter of the suite, an aggregate filled by position, so the order of its members is the
// order of the braces in the table below.
struct ProductRun {
    // Names the compared case and the gtest instance, so it has to be unique in the table and made
    // of letters, digits and underscores.
    const char* name;
    // The cblas flag in it also decides in how() whether the wrapper source is compiled in.
    ProductRoutine routine;
    // Sizes of a, b and the result as stored, then the transform of a and of b: 0 plain, 1
    // transposed, 2 conjugate transposed. {{5, 3}, {5, 4}, {3, 4}, 1, 0} turns a into 3x5, which
    // times 5x4 gives 3x4.
    ProductShape shape;
    // |before - after| <= absolute + relative * max: a sum of k products of
    // inputs in [-10, 10], summed in another order by the library.
    double relative;
    // Carries the bound where products of opposite sign cancel: the result is then near zero and
    // the relative part vanishes, while the rounding error keeps the size of the terms.
    double absolute;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of ProductRun.
// Without it a parameter is printed as raw bytes, pointers included.
void PrintTo(const ProductRun& run, std::ostream* out) {
    *out << run.name;
}

// Relative bounds per element type, well above one rounding step (about 1.1e-16 for double, 6e-8
// for single) because the errors of a sum of products add up.
const double kDouble = 1e-13;
const double kSingle = 1e-5;

// y = a' * b of 3x3 matrices through a CBLAS routine.
ProductRun transposedSquare(const char* name, const char* routine, const char* base) {
    // Square operands keep the sizes valid whatever the transform of a, so the same inputs also
    // fit the product with another transform. With a 5x3 and b 5x4, the plain a * b would not
    // exist.
    return {name,
            {true, VekCOperationEntry::ZMK_OP_TRMUL, routine, base},
            {{3, 3}, {3, 3}, {3, 3}, 1, 0},
            kDouble,
            1e-11};
}

// The TEST_P cases take their run from GetParam(); the TEST_F cases on this fixture have no
// parameter and hand their run to the helper themselves.
class LinalgLoweringDifferential : public LinalgTest,
                                   public ::testing::WithParamInterface<ProductRun> {
protected:
    // The call the pass made writes its output in place.
    void moveOutputsIn(CG::Fcn* fcn) {
        // The cast gives null for nodes that are not calls, so it is tested before isLive(); calls
        // no longer live are passed over. If no live call carries the tag, the function stays as
        // it is.
        for (CG::Node* node : fcn->cfg()->nodes()) {
            auto* call = CG::AbstractCallExpr::cast(node);
            CG::TagMoxMoveOutToIn* tag =
                call != nullptr && call->isLive()
                    ? CG::TagMoxMoveOutToIn::getTag(call->calleeFcnOrNull())
                    : nullptr;
            if (tag != nullptr) {
                // Returning right after the move avoids walking on through a node list that the
                // move may have changed. It also means that one tagged call is handled, which
                // suits a function holding a single product.
                CG::CoreVekFacade(fcn->cfg(), nullptr).moveOutToIn(call, tag);
                return;
            }
        }
    }
    differential::DifferentialCase how(const ProductRun& c) {
        differential::DifferentialCase run;
        run.name = c.name;
        run.comparison = differential::Comparison::within(c.relative, c.absolute);
        // The tolerances assume inputs in [-10, 10], so the edges are small values and the type's
        // own edge values are switched off. The keys "a" and "b" have to match the parameter names
        // in the emitted function.
        differential::InputValues values;
        values.edges = {0.0, 1.0, -1.0, 0.5};
        values.typeEdges = false;
        run.inputs["a"] = values;
        run.inputs["b"] = values;
        run.sweep = 50;
        run.linkFlags = {"-lopenblas"};
        // The routines of the Fortran convention are reached through a C wrapper, which has to be
        // compiled along with the program and its folder put on the include path.
        if (!c.routine.cblas) {
            std::string data = differential::dataDir() + "/linalg";
            run.includeDirs.push_back(data);
            run.sources.push_back(data + "/blas_wrap.c");
        }
        return run;
    }
    // The lowered product of the run, compared with the product whose first
    // operand has another transform as loops, differs from it.
    void expectAnotherProductSeen(const ProductRun& c, int otherTransformA) {
        // otherTransformA has to differ in effect from the transform in c.shape; otherwise both
        // programs compute the same product and the expected mismatch is missing.
        addEntry(c);
        useControl();
        ProductShape otherShape = c.shape;
        otherShape.transformA = otherTransformA;
        CG::Fcn* other = productFcn(c.routine, otherShape);
        // The program is emitted before its function is destroyed. Destroying it keeps the pass,
        // which runs on the whole module, from meeting a second product beside the one under test.
        differential::CProgram before = differential::emitProgram(other, {});
        module->destroySymbol(other);
        CG::Fcn* f = productFcn(c.routine, c.shape);
        CG::cg_linalg_lowering_scope(module);
        moveOutputsIn(f);
        differential::Outcome outcome = differential::compare(how(c), before, emitAfterPass(f));
        // A program that did not run must not count as a detected difference, so this is checked
        // before the mismatches.
        ASSERT_TRUE(outcome.ran) << outcome.summary();
        EXPECT_GT(outcome.mismatches, 0) << outcome.summary();
    }
    // The header goes with the blas_wrap.c that how() adds for routines without the cblas flag.
    void addEntry(const ProductRun& c) { addProductEntry(c.routine, "blas_wrap.h"); }
};

TEST_P(LinalgLoweringDifferential, TheLibraryCallComputesTheProduct) {
    const ProductRun& c = GetParam();
    addEntry(c);
    useControl();
    CG::Fcn* f = productFcn(c.routine, c.shape);
    // Emitted before the pass because the pass rewrites f in place; afterwards the loops could no
    // longer be obtained from it.
    differential::CProgram before = differential::emitProgram(f, {});
    CG::cg_linalg_lowering_scope(module);
    moveOutputsIn(f);
    // Without this check a product that the pass left alone would be compared as loops against
    // loops and agree.
    ASSERT_NE(body(f).find(c.routine.name), std::string::npos) << body(f);
    differential::Outcome outcome = differential::compare(how(c), before, emitAfterPass(f));
    EXPECT_TRUE(outcome.equal()) << outcome.summary();
    // An outcome that compared nothing could also count as equal.
    EXPECT_GT(outcome.comparedValues, 0) << outcome.summary();
}

// The comparison sees a lost conjugate: the library's product of a
// transposed complex matrix is not the product of its conjugate transpose.
TEST_F(LinalgLoweringDifferential, ALostConjugateIsSeen) {
    // Needs a complex type, since conjugation changes nothing on real values. For an element a = i
    // and b = 1 the transposed product has i where the conjugate transposed one has -i.
    expectAnotherProductSeen(transposedSquare("lost_conjugate", "cblas_zgemm", "cdouble"), 2);
}

// The comparison sees a wrong transposition: the library's product of a
// transposed square matrix is not the plain product.
TEST_F(LinalgLoweringDifferential, ALostTransposeIsSeen) {
    // Transform 0 makes the loops compute a * b while the library call computes a' * b. The two
    // differ as soon as an input a is not symmetric.
    expectAnotherProductSeen(transposedSquare("lost_transpose", "cblas_dgemm", "double"), 0);
}

// Most shapes are not square, so that mixed-up rows, columns or leading dimensions show in the
// result. cblas_second_transposed multiplies 3x5 by the transpose of 4x5, which is 5x4, giving
// 3x4; the matrix-vector cases use a b of one column. cblas_hermitian_real asks for transform 2 on
// real data, where it equals a plain transpose. The last argument turns each run's name into the
// test's name.
INSTANTIATE_TEST_SUITE_P(
    Products, LinalgLoweringDifferential,
    ::testing::Values(ProductRun{"cblas_plain",
                                 {true, VekCOperationEntry::ZMK_OP_MUL, "cblas_dgemm", "double"},
                                 {{3, 5}, {5, 4}, {3, 4}, 0, 0},
                                 kDouble,
                                 1e-11},
                      ProductRun{"blas_plain",
                                 {false, VekCOperationEntry::ZMK_OP_MUL, "blas_dgemm", "double"},
                                 {{3, 5}, {5, 4}, {3, 4}, 0, 0},
                                 kDouble,
                                 1e-11},
                      ProductRun{"cblas_first_transposed",
                                 {true, VekCOperationEntry::ZMK_OP_TRMUL, "cblas_dgemm", "double"},
                                 {{5, 3}, {5, 4}, {3, 4}, 1, 0},
                                 kDouble,
                                 1e-11},
                      ProductRun{"cblas_second_transposed",
                                 {true, VekCOperationEntry::ZMK_OP_TRMUL, "cblas_dgemm", "double"},
                                 {{3, 5}, {4, 5}, {3, 4}, 0, 1},
                                 kDouble,
                                 1e-11},
                      ProductRun{"cblas_both_transposed_square",
                                 {true, VekCOperationEntry::ZMK_OP_TRMUL, "cblas_dgemm", "double"},
                                 {{3, 3}, {3, 3}, {3, 3}, 1, 1},
                                 kDouble,
                                 1e-11},
                      ProductRun{"cblas_single",
                                 {true, VekCOperationEntry::ZMK_OP_TRMUL, "cblas_sgemm", "single"},
                                 {{2, 3}, {2, 4}, {3, 4}, 1, 0},
                                 kSingle,
                                 1e-4},
                      ProductRun{"cblas_hermitian_real",
                                 {true, VekCOperationEntry::ZMK_OP_HMMUL, "cblas_dgemm", "double"},
                                 {{3, 5}, {4, 5}, {3, 4}, 0, 2},
                                 kDouble,
                                 1e-11},
                      ProductRun{"cblas_matrix_vector",
                                 {true, VekCOperationEntry::ZMK_OP_TRMUL, "cblas_dgemv", "double"},
                                 {{4, 3}, {4, 1}, {3, 1}, 1, 0},
                                 kDouble,
                                 1e-11},
                      ProductRun{"blas_first_transposed",
                                 {false, VekCOperationEntry::ZMK_OP_TRMUL, "blas_dgemm", "double"},
                                 {{5, 3}, {5, 4}, {3, 4}, 1, 0},
                                 kDouble,
                                 1e-11},
                      ProductRun{"blas_single",
                                 {false, VekCOperationEntry::ZMK_OP_TRMUL, "blas_sgemm", "single"},
                                 {{2, 3}, {2, 4}, {3, 4}, 1, 0},
                                 kSingle,
                                 1e-4},
                      ProductRun{"cblas_complex_plain",
                                 {true, VekCOperationEntry::ZMK_OP_MUL, "cblas_zgemm", "cdouble"},
                                 {{3, 5}, {5, 4}, {3, 4}, 0, 0},
                                 kDouble,
                                 1e-11},
                      ProductRun{"cblas_complex_first_transposed",
                                 {true, VekCOperationEntry::ZMK_OP_TRMUL, "cblas_zgemm", "cdouble"},
                                 {{5, 3}, {5, 4}, {3, 4}, 1, 0},
                                 kDouble,
                                 1e-11},
                      ProductRun{"cblas_complex_hermitian_first",
                                 {true, VekCOperationEntry::ZMK_OP_HMMUL, "cblas_zgemm", "cdouble"},
                                 {{5, 3}, {5, 4}, {3, 4}, 2, 0},
                                 kDouble,
                                 1e-11},
                      ProductRun{"cblas_complex_hermitian_second",
                                 {true, VekCOperationEntry::ZMK_OP_HMMUL, "cblas_zgemm", "cdouble"},
                                 {{3, 5}, {4, 5}, {3, 4}, 0, 2},
                                 kDouble,
                                 1e-11},
                      ProductRun{"cblas_complex_single_hermitian",
                                 {true, VekCOperationEntry::ZMK_OP_HMMUL, "cblas_cgemm", "csingle"},
                                 {{2, 3}, {2, 4}, {3, 4}, 2, 0},
                                 kSingle,
                                 1e-4},
                      ProductRun{"cblas_complex_matrix_vector_hermitian",
                                 {true, VekCOperationEntry::ZMK_OP_HMMUL, "cblas_zgemv", "cdouble"},
                                 {{4, 3}, {4, 1}, {3, 1}, 2, 0},
                                 kDouble,
                                 1e-11},
                      ProductRun{"blas_complex_hermitian_first",
                                 {false, VekCOperationEntry::ZMK_OP_HMMUL, "blas_zgemm", "cdouble"},
                                 {{5, 3}, {5, 4}, {3, 4}, 2, 0},
                                 kDouble,
                                 1e-11},
                      ProductRun{"blas_matrix_vector",
                                 {false, VekCOperationEntry::ZMK_OP_TRMUL, "blas_dgemv", "double"},
                                 {{4, 3}, {4, 1}, {3, 1}, 1, 0},
                                 kDouble,
                                 1e-11}),
    [](const ::testing::TestParamInfo<ProductRun>& info) { return info.param.name; });

} // namespace
