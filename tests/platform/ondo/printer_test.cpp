/*
 * Checks the text that IRPrinter gives for expressions, statements, function bodies, whole
 * functions and scopes. Each test builds a piece of IR with the fixture's helpers and compares the
 * complete string, so indentation, semicolons and line breaks are part of what is fixed. Functions
 * with a body print their locals before their statements, and functions without one print as a
 * single line. Changing the printer's layout means changing the expected strings here and in the
 * other tests that compare printed bodies.
 */
#include "platform/ondo/irfixture.h"

#include <ondo/exprtools.h>

namespace {

using ondo_test::IrTest;

TEST_F(IrTest, PrintsAFunctionWithItsLocalsAndStatements) {
    CG::Fcn* sinFcn = libraryFcn("sin", 1, real);
    appendAssign(y, call(sinFcn, {nodes->varExpr(x)}));
    CG::Type* int16 = types->integerType(16, true);
    // Created after the first statement was appended, yet its declaration is expected at the top
    // of the body.
    CG::Var* t = CG::VarFactory(f->localScope()).createVar(int16, "t");
    appendAssign(t, nodes->castExpr(nodes->varExpr(x), int16));

    EXPECT_EQ(CG::IRPrinter::toString(f), "function f(real_T x) -> (real_T y)\n"
                                          "{\n"
                                          "    int16_T t;\n"
                                          "    y = sin(x);\n"
                                          "    t = (int16_T)x;\n"
                                          "}\n");
}

TEST_F(IrTest, PrintsDeclarationsOfFunctionsWithoutBody) {
    // The helper passes empty names, so the parameters and the result print as bare types.
    CG::Fcn* hypot = libraryFcn("hypot", 2, real);
    EXPECT_EQ(CG::IRPrinter::toString(hypot), "function hypot(real_T, real_T) -> (real_T);\n");
}

TEST_F(IrTest, PrintsExpressionKinds) {
    CG::Type* int16 = types->integerType(16, true);
    CG::StructField fields[2];
    fields[0].name = "re";
    fields[0].type = real;
    fields[1].name = "gain";
    fields[1].type = int16;
    CG::StructType* rec = types->structType("rec", "rec_T", {fields[0], fields[1]});
    CG::Var* s = CG::VarFactory(f->localScope()).createVar(rec, "s");
    CG::Var* p = CG::VarFactory(f->localScope()).createVar(types->pointerType(rec), "p");
    CG::Var* m =
        CG::VarFactory(f->localScope()).createVar(types->staticMatrixType(real, {2, 3}), "m");
    CG::Fcn* g = libraryFcn("g", 2, real);

    struct Case {
        CG::Expr* expr;
        const char* text;
    };
    // These expressions are never appended to a statement; the printer has to manage on a detached
    // tree. Parentheses appear where the tree needs them: the sum under the product prints as (x +
    // y) * 0.5, while the comparison at the root gets none. The constant 2.0 prints as 2.
    const Case cases[] = {
        {nodes->addressExpr(nodes->varExpr(y)), "&y"},
        {nodes->memberExpr(nodes->varExpr(s), "gain"), "s.gain"},
        {nodes->memberExpr(nodes->varExpr(p), "re"), "p->re"},
        {nodes->derefExpr(nodes->varExpr(p)), "*p"},
        {nodes->stripExpr(nodes->varExpr(x), int16), "reinterpret<int16_T>(x)"},
        {call(g, {nodes->varExpr(x), nodes->numericConstExpr(2.0, real)}), "g(x, 2)"},
        {nodes->multiplyExpr(nodes->addExpr(nodes->varExpr(x), nodes->varExpr(y)),
                             nodes->numericConstExpr(0.5, real)),
         "(x + y) * 0.5"},
        {nodes->matrixSubExpr(nodes->varExpr(m), {nodes->numericConstExpr(1, int16),
                                                  nodes->numericConstExpr(2, int16)}),
         "m[1, 2]"},
        {nodes->binaryExpr(CG::OP::GREATER_THAN, nodes->varExpr(x), nodes->varExpr(y)), "x > y"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CG::IRPrinter::toString(c.expr), c.text);
    }
}

TEST_F(IrTest, PrintsMultiOutputCallsAndStructuredStatements) {
    CG::FcnBuilder builder(cg_c_vek(ctx), "sincos", nullptr, 1, false, true);
    CG::Fcn* sincos = builder.addInput(real).addOutput(real).addOutput(real).create();
    CG::Var* c = CG::VarFactory(f->localScope()).createVar(real, "c");
    CG::MultiOutputCallExprBuilder multi(cfg->pool(), nodes.get());
    multi.setCallee(sincos)
        .addInput(nodes->varExpr(x))
        .addOutput(nodes->varExpr(y))
        .addOutput(nodes->varExpr(c));
    // If, else and end-if are separate statements in one flat list, so the order of the appends
    // alone decides which branch a statement falls in. Here the sincos call lands in the first
    // branch and y = x in the second.
    cfg->appendStmt(nodes->ifStmt(
        nodes->binaryExpr(CG::OP::LESS_THAN, nodes->varExpr(x), nodes->numericConstExpr(0, real))));
    cfg->appendStmt(nodes->exprStmt(multi.create()));
    cfg->appendStmt(nodes->elseStmt());
    appendAssign(y, nodes->varExpr(x));
    cfg->appendStmt(nodes->endIfStmt());

    EXPECT_EQ(body(), "if (x < 0) {\n"
                      "    sincos(x) -> (y, c);\n"
                      "} else {\n"
                      "    y = x;\n"
                      "}\n");
}

TEST_F(IrTest, PrintsEveryFunctionOfAScope) {
    // No createCfg here, so g prints as a declaration, while f with its empty body prints braces.
    // A blank line parts the two.
    CG::FcnBuilder(module, "g", nullptr, 1, false, false).addInput(real, "u").create();
    EXPECT_EQ(CG::IRPrinter::toString(module),
              "function f(real_T x) -> (real_T y)\n{\n}\n\nfunction g(real_T u);\n");
}

} // namespace
