// The emitter's element order, checked by running: a matrix read through
// two subscripts and the same element read through its linear index in the
// IR's element order agree; a wrong index does not. And the harness without
// its compiler.
#include "platform/ondo/irfixture.h"
#include "support/differential/differential.h"

#include <ondo/expr.h>

#include <cstdlib>
#include <string>

namespace {

class EmitterDifferential : public ondo_test::IrTest {
protected:
    // g(u) -> y of the matrix type, the body y = u[subscripts].
    differential::CProgram readElement(CG::Type* matrix, std::vector<double> subscripts) {
        CG::Fcn* g = CG::FcnBuilder(module, "g", nullptr, 1, false, false)
                         .addInput(matrix, "u")
                         .addOutput(real, "y")
                         .create();
        CG::Cfg* body = g->createCfg();
        CG::NodeFactory factory(body);
        std::vector<CG::Expr*> indices;
        for (double subscript : subscripts) {
            indices.push_back(factory.numericConstExpr(subscript, types->integerType(32, true)));
        }
        body->appendStmt(factory.exprStmt(
            factory.assignExpr(factory.varExpr(g->outputs()[0]),
                               factory.matrixSubExpr(factory.varExpr(g->inputs()[0]), indices))));
        differential::CProgram program = differential::emitProgram(g, {});
        module->destroySymbol(g);
        return program;
    }
    differential::Outcome compare(const differential::CProgram& a,
                                  const differential::CProgram& b) {
        differential::DifferentialCase elements;
        elements.name = "elements";
        elements.sweep = 20;
        return differential::compare(elements, a, b);
    }
};

TEST_F(EmitterDifferential, ColumnMajorElementsFollowTheFirstSubscript) {
    CG::Type* matrix = types->staticMatrixType(real, {2, 3});
    // Element (1, 0) of a column-major 2x3 matrix is the second of the six.
    differential::Outcome outcome = compare(readElement(matrix, {1, 0}), readElement(matrix, {1}));
    EXPECT_TRUE(outcome.equal()) << outcome.summary();
    differential::Outcome wrong = compare(readElement(matrix, {1, 0}), readElement(matrix, {3}));
    ASSERT_TRUE(wrong.ran) << wrong.summary();
    EXPECT_GT(wrong.mismatches, 0);
}

TEST_F(EmitterDifferential, RowMajorElementsFollowTheLastSubscript) {
    CG::Type* matrix = types->staticMatrixType(real, {CG::Size64(2), CG::Size64(3)}, false);
    differential::Outcome outcome = compare(readElement(matrix, {1, 0}), readElement(matrix, {3}));
    EXPECT_TRUE(outcome.equal()) << outcome.summary();
}

// Without the system C compiler the comparison fails with a message that
// says what to install: it is no skip.
TEST_F(EmitterDifferential, WithoutTheCompilerTheComparisonFails) {
    CG::Type* matrix = types->staticMatrixType(real, {2});
    differential::CProgram program = readElement(matrix, {1});
    const char* path = std::getenv("PATH");
    std::string saved = path != nullptr ? path : "";
    setenv("PATH", "/nonexistent", 1);
    differential::Outcome outcome = compare(program, program);
    setenv("PATH", saved.c_str(), 1);
    EXPECT_FALSE(outcome.ran);
    EXPECT_FALSE(outcome.equal());
    EXPECT_NE(outcome.problem.find("the system C compiler 'cc' does not run (install the Debian "
                                   "package gcc)"),
              std::string::npos)
        << outcome.problem;
}

} // namespace
