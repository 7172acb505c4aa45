// The emitter's element order, checked by running: a matrix read through
// two subscripts and the same element read through its linear index in the
// IR's element order agree; a wrong index does not. And the harness without
// its compiler.
#include "platform/ondo/irfixture.h"
#include "support/differential/differential.h"

#include <ondo/expr.h>

#include <cstdlib>
#include <functional>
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

// The emitter's complex arithmetic against the textbook formulas written
// on the parts: the product is the same arithmetic (bit for bit), Smith's
// quotient agrees with the plain one within a few roundings for divisors
// away from zero.
class ComplexEmitterDifferential : public EmitterDifferential {
protected:
    // g(a, b) -> y over complex doubles; `low` builds the parts' form.
    CG::Fcn* complexFcn(bool low) {
        CG::Type* z =
            low ? static_cast<CG::Type*>(types->complexLowType(real)) : types->complexType(real);
        CG::Fcn* g = CG::FcnBuilder(module, "g", nullptr, 1, false, false)
                         .addInput(z, "a")
                         .addInput(z, "b")
                         .addOutput(z, "y")
                         .create();
        g->createCfg();
        return g;
    }
    differential::CProgram program(CG::Fcn* g) {
        differential::CProgram made = differential::emitProgram(g, {});
        module->destroySymbol(g);
        return made;
    }
    // y = a op b as an operator of complex numbers.
    differential::CProgram byOperator(CG::OP::Code op) {
        CG::Fcn* g = complexFcn(false);
        CG::NodeFactory n(g->cfg());
        g->cfg()->appendStmt(n.exprStmt(
            n.assignExpr(n.varExpr(g->outputs()[0]),
                         n.binaryExpr(op, n.varExpr(g->inputs()[0]), n.varExpr(g->inputs()[1]),
                                      types->complexType(real)))));
        return program(g);
    }
    // y.re and y.im from the parts of a and b.
    differential::CProgram
    byParts(const std::function<CG::Expr*(CG::NodeFactory&,
                                          CG::Expr* (*)(CG::NodeFactory&, CG::Var*, const char*),
                                          CG::Var*, CG::Var*, bool)>& part) {
        CG::Fcn* g = complexFcn(true);
        CG::NodeFactory n(g->cfg());
        auto field = [](CG::NodeFactory& factory, CG::Var* var, const char* name) -> CG::Expr* {
            return factory.memberExpr(factory.varExpr(var), name);
        };
        for (bool imaginary : {false, true}) {
            g->cfg()->appendStmt(n.exprStmt(
                n.assignExpr(n.memberExpr(n.varExpr(g->outputs()[0]), imaginary ? "im" : "re"),
                             part(n, field, g->inputs()[0], g->inputs()[1], imaginary))));
        }
        return program(g);
    }
};

TEST_F(ComplexEmitterDifferential, ProductsAndQuotientsFollowTheFormulas) {
    using Field = CG::Expr* (*)(CG::NodeFactory&, CG::Var*, const char*);
    differential::CProgram product = byParts(
        [](CG::NodeFactory& n, Field f, CG::Var* a, CG::Var* b, bool imaginary) -> CG::Expr* {
            if (imaginary) {
                return n.addExpr(n.multiplyExpr(f(n, a, "re"), f(n, b, "im")),
                                 n.multiplyExpr(f(n, a, "im"), f(n, b, "re")));
            }
            return n.minusExpr(n.multiplyExpr(f(n, a, "re"), f(n, b, "re")),
                               n.multiplyExpr(f(n, a, "im"), f(n, b, "im")));
        });
    differential::DifferentialCase exact;
    exact.name = "complex_product";
    differential::Outcome multiplied =
        differential::compare(exact, byOperator(CG::OP::MULTIPLY), product);
    EXPECT_TRUE(multiplied.equal()) << multiplied.summary();

    differential::CProgram quotient = byParts(
        [](CG::NodeFactory& n, Field f, CG::Var* a, CG::Var* b, bool imaginary) -> CG::Expr* {
            CG::Expr* norm = n.addExpr(n.multiplyExpr(f(n, b, "re"), f(n, b, "re")),
                                       n.multiplyExpr(f(n, b, "im"), f(n, b, "im")));
            CG::Expr* numerator = nullptr;
            if (imaginary) {
                numerator = n.minusExpr(n.multiplyExpr(f(n, a, "im"), f(n, b, "re")),
                                        n.multiplyExpr(f(n, a, "re"), f(n, b, "im")));
            } else {
                numerator = n.addExpr(n.multiplyExpr(f(n, a, "re"), f(n, b, "re")),
                                      n.multiplyExpr(f(n, a, "im"), f(n, b, "im")));
            }
            return n.divideExpr(numerator, norm);
        });
    differential::DifferentialCase close;
    close.name = "complex_quotient";
    close.comparison = differential::Comparison::within(1e-12, 1e-12);
    differential::InputValues divisor;
    divisor.edges = {1.0, -2.0, 0.5, 3.0};
    divisor.low = 1.0;
    close.inputs["b"] = divisor;
    differential::InputValues dividend;
    dividend.edges = {0.0, 1.0, -1.0, 4.0};
    close.inputs["a"] = dividend;
    differential::Outcome divided =
        differential::compare(close, byOperator(CG::OP::DIVIDE), quotient);
    EXPECT_TRUE(divided.equal()) << divided.summary();
    EXPECT_GT(divided.comparedValues, 0) << divided.summary();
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
