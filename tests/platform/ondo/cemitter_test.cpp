// The C emitter: what it writes for each construct, that what it writes
// compiles with cc -std=c99 -Wall -Werror, and what it refuses.
#include "platform/ondo/emitterchecks.h"
#include "platform/ondo/irfixture.h"
#include "support/differential/differential.h"

#include <ondo/cemitter.h>
#include <ondo/const.h>
#include <ondo/expr.h>
#include <ondo/moxtags.h>

#include <functional>
#include <limits>
#include <string>

namespace {

using ondo_test::IrTest;

// The tests append statements to the function f, with input x and output y, and compare the C text
// written for them. Each call of emit() writes the module anew, so a test can change the body and
// look again.
class CEmitterTest : public IrTest {
protected:
    CG::CUnit emit(std::vector<std::string> includes = {}) {
        CG::CEmitterOptions options;
        options.includes = std::move(includes);
        return CG::CEmitter::emit(module, options);
    }
    // Cuts the text of f out of the source. Includes, prototypes and the helper functions lie
    // outside it, so tests that look for those search emit().source instead.
    std::string definition() { return ondo_test::definitionIn(emit().source, f); }
    // The emitted scope compiles without a warning.
    void expectCompiles() { ondo_test::expectScopeCompiles(module); }
    std::string refusal() { return ondo_test::refusalOf(module); }
    CG::Var* local(CG::Type* type, const char* name) {
        return CG::VarFactory(f->localScope()).createVar(type, name);
    }
    CG::Expr* read(CG::Var* var) { return nodes->varExpr(var); }
    // The value is the number meant, not its stored form: 2.5 in a type scaled by 2^-4 is written
    // as 40.
    CG::Expr* number(double value, CG::Type* type) { return nodes->numericConstExpr(value, type); }
    CG::Type* single() { return types->singleType(); }
    CG::Type* integer(int bits, bool isSigned = true) { return types->integerType(bits, isSigned); }
};

TEST_F(CEmitterTest, OneOutputIsReturnedAndStartsAtZero) {
    // The output begins at 0, so the return reads a defined value even where no statement has
    // assigned y.
    appendAssign(y, nodes->addExpr(read(x), number(1, real)));
    EXPECT_EQ(definition(), "real_T f(real_T x)\n{\n"
                            "    real_T y = 0;\n"
                            "    y = x + 1.0;\n"
                            "    return y;\n}\n");
    expectCompiles();
}

TEST_F(CEmitterTest, SeveralOutputsArePointerParametersAndMatricesArrays) {
    // A 2 by 3 matrix becomes a flat array of 6 elements. An array parameter already is a pointer
    // in C, so the matrix output needs no extra star, unlike the scalar output first. With two
    // outputs neither is returned, and the return type is void.
    CG::Type* matrix = types->staticMatrixType(real, {2, 3});
    CG::Fcn* g = CG::FcnBuilder(module, "g", nullptr, 1, false, false)
                     .addInput(matrix, "u")
                     .addOutput(real, "first")
                     .addOutput(matrix, "copy")
                     .create();
    CG::CSignature signature = CG::CEmitter::signature(g);
    EXPECT_EQ(signature.prototype, "void g(real_T u[6], real_T* first, real_T copy[6])");
    ASSERT_EQ(signature.parameters.size(), 3u);
    EXPECT_EQ(signature.parameters[0].passing, CG::CParameter::Array);
    EXPECT_EQ(signature.parameters[0].numElements, 6u);
    EXPECT_EQ(signature.parameters[1].passing, CG::CParameter::OutputPointer);
    EXPECT_EQ(signature.parameters[1].elementType, "real_T");
    EXPECT_TRUE(signature.parameters[2].isOutput);
    EXPECT_EQ(signature.returnType, "void");
    // No inputs and no outputs: the list must read (void), since empty parentheses in C99 declare
    // a function whose parameters are not specified.
    CG::Fcn* none = CG::FcnBuilder(module, "h", nullptr, 1, false, false).create();
    EXPECT_EQ(CG::CEmitter::signature(none).prototype, "void h(void)");
}

TEST_F(CEmitterTest, OutputsThroughPointersAreWrittenAndPassedOn) {
    CG::Fcn* g = CG::FcnBuilder(module, "g", nullptr, 1, false, false)
                     .addInput(real, "u")
                     .addOutput(real, "a")
                     .addOutput(real, "b")
                     .create();
    CG::Cfg* body = g->createCfg();
    CG::NodeFactory factory(body);
    // This function gets no body and its inputs get no names, so the source holds just a prototype
    // made of types.
    CG::Fcn* into = CG::FcnBuilder(module, "into", nullptr, 1, false, false)
                        .addInput(real)
                        .addInput(types->pointerType(real))
                        .create();
    body->appendStmt(factory.exprStmt(factory.assignExpr(
        factory.varExpr(g->outputs()[0]),
        factory.multiplyExpr(factory.varExpr(g->outputs()[0]), factory.varExpr(g->inputs()[0])))));
    CG::CallExprBuilder call(body->pool(), &factory);
    // The output b is already a pointer in the C text, so taking its address gives plain b, while
    // a read of the output a is written (*a).
    call.setCallee(into)
        .addInput(factory.varExpr(g->inputs()[0]))
        .addInput(factory.addressExpr(factory.varExpr(g->outputs()[1])));
    body->appendStmt(factory.exprStmt(call.create()));
    std::string source = emit().source;
    EXPECT_NE(source.find("void into(real_T, real_T*);\n"), std::string::npos) << source;
    EXPECT_NE(source.find("    *a = (*a) * u;\n    into(u, b);\n"), std::string::npos) << source;
    expectCompiles();
}

TEST_F(CEmitterTest, LocalsThatNoStatementUsesAreNotDeclared) {
    // The three locals stand for three cases: no statement mentions unused, written is assigned
    // but not read, and temp is both assigned and read. The first gets no declaration, and the
    // second gets a cast to void before the return.
    local(real, "unused");
    CG::Var* written = local(real, "written");
    CG::Var* temp = local(real, "temp");
    appendAssign(written, read(x));
    appendAssign(temp, read(x));
    appendAssign(y, read(temp));
    std::string text = definition();
    EXPECT_EQ(text.find("unused"), std::string::npos) << text;
    EXPECT_NE(text.find("    real_T written;\n    real_T temp;\n"), std::string::npos) << text;
    // Written and never read: said so, which keeps -Wall quiet.
    EXPECT_NE(text.find("    (void)written;\n    return y;\n"), std::string::npos) << text;
    expectCompiles();
}

TEST_F(CEmitterTest, IntrinsicsAndLibraryFunctionsAreTheCFunctionsOfTheirType) {
    CG::Var* s = local(single(), "s");
    CG::Var* i = local(integer(16), "i");
    // The callee is looked up for a type, and that type picks the C name: SIN gives sinf for
    // single and sin for real.
    auto intrinsic = [&](CG::Intrinsic::Id id, CG::Type* type, std::vector<CG::Expr*> inputs) {
        CG::CallExprBuilder call(cfg->pool(), nodes.get());
        call.setCallee(CG::IntrinsicFcn::lookup(ctx, id, type));
        for (CG::Expr* input : inputs) {
            call.addInput(input);
        }
        return call.create();
    };
    // Both locals get a value before they are read, because -Wall with -Werror could turn a read
    // of an uninitialised local into a failed compile. The output y needs no such care, as it
    // starts at 0.
    appendAssign(s, nodes->castExpr(read(x), single()));
    appendAssign(i, nodes->castExpr(read(x), integer(16)));
    appendAssign(s, intrinsic(CG::Intrinsic::SIN, single(), {read(s)}));
    appendAssign(y, intrinsic(CG::Intrinsic::SIN, real, {read(x)}));
    // FIX drops the fraction towards zero, which is what trunc does: -2.7 becomes -2, where floor
    // would give -3.
    appendAssign(y, intrinsic(CG::Intrinsic::FIX, real, {read(y)}));
    appendAssign(s, this->call(libraryFcn("sqrt", 1, single()), {read(s)}));
    appendAssign(s, intrinsic(CG::Intrinsic::ATAN2, single(), {read(s), read(s)}));
    // On integers ABS and MAX are written as conditional expressions, not as calls, so the operand
    // i appears several times in the line.
    appendAssign(i, intrinsic(CG::Intrinsic::ABS, integer(16), {read(i)}));
    appendAssign(i, intrinsic(CG::Intrinsic::MAX, integer(16), {read(i), number(3, integer(16))}));
    appendAssign(y, nodes->castExpr(read(i), real));
    std::string text = definition();
    for (const char* line :
         {"s = sinf(s);", "y = sin(x);", "y = trunc(y);", "s = sqrtf(s);", "s = atan2f(s, s);",
          "i = (i < 0 ? -i : i);", "i = (i > 3 ? i : 3);", "y = (real_T)i;"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
    EXPECT_NE(emit().source.find("#include <math.h>\n"), std::string::npos);
    expectCompiles();
}

TEST_F(CEmitterTest, ConstantsCarryTheirType) {
    // A signed 16-bit type whose step is 2^-4, or 0.0625. The value 1.5 is therefore 24 steps, and
    // 24 is what the C text holds.
    CG::Type* sfix = types->fixptTypeBinptScaling(true, 16, -4);
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        CG::Type* type;
        const char* text;
    };
    // Floating-point constants carry enough digits to read back unchanged, 17 for 0.1 as double
    // and 9 as single. Negative ones stand in parentheses so that they can follow another
    // operator. The smallest int32 is written as a difference because 2147483648 does not fit an
    // int and C applies the minus sign afterwards. A uint16 needs no suffix, since int holds its
    // whole range, but uint32 and the 64-bit types do.
    const Case cases[] = {
        {3, real, "3.0"},
        {0.5, real, "0.5"},
        {-2, real, "(-2.0)"},
        {0.1, real, "0.10000000000000001"},
        {3, single(), "3.0F"},
        {0.1, single(), "0.100000001F"},
        {inf, real, "HUGE_VAL"},
        {-inf, single(), "(-HUGE_VALF)"},
        {std::numeric_limits<double>::quiet_NaN(), real, "((real_T)NAN)"},
        {-5, integer(32), "(-5)"},
        {-2147483648.0, integer(32), "(-2147483647 - 1)"},
        {7, integer(32, false), "7U"},
        {7, integer(16, false), "7"},
        {7, integer(64), "7LL"},
        {7, integer(64, false), "7ULL"},
        {1, types->booleanType(), "1"},
        // The stored integer of 1.5 at 2^-4.
        {1.5, sfix, "24"},
    };
    for (const Case& c : cases) {
        CG::Var* v = local(c.type, "v");
        cfg->appendStmt(nodes->exprStmt(nodes->assignExpr(read(v), number(c.value, c.type))));
        std::string text = definition();
        EXPECT_NE(text.find(std::string("v = ") + c.text + ";"), std::string::npos)
            << c.text << "\n"
            << text;
        expectCompiles();
        // The next case declares v again with another type, so this one must leave the scope
        // first.
        f->localScope()->destroySymbol(v);
        f->removeCfg();
        cfg = f->createCfg();
        // The factory was made for the body just removed, so it has to be rebuilt along with cfg.
        // The helpers of the fixture read nodes and would otherwise build into the old body.
        nodes = std::make_unique<CG::NodeFactory>(cfg);
    }
}

TEST_F(CEmitterTest, AConstantATypeDoesNotHoldIsRefused) {
    CG::Var* v = local(integer(8), "v");
    // An int8 ends at 127. The emitter must refuse 300 and not let C wrap it silently to 44.
    appendAssign(v, number(300, integer(8)));
    EXPECT_NE(refusal().find("the constant 300, which int8_T does not hold"), std::string::npos)
        << refusal();
}

TEST_F(CEmitterTest, MatricesAreFlatArraysInTheIRsElementOrder) {
    CG::Var* column = local(types->staticMatrixType(real, {3, 4}), "m");
    // The final false selects row-major order, while the type above has the default, column-major.
    // Shape and subscripts are the same for both, so a difference in the text comes from the order
    // alone.
    CG::Var* row = local(types->staticMatrixType(real, {CG::Size64(3), CG::Size64(4)}, false), "r");
    CG::Type* index = integer(32);
    auto element = [&](CG::Var* matrix, double i, double j) {
        return nodes->matrixSubExpr(read(matrix), {number(i, index), number(j, index)});
    };
    // Subscripts count from 0. Element (1, 2) lies at 2 * 3 + 1 = 7 in the column-major matrix and
    // at 1 * 4 + 2 = 6 in the row-major one, so mixing up the two orders would show.
    cfg->appendStmt(nodes->exprStmt(nodes->assignExpr(element(column, 1, 2), read(x))));
    cfg->appendStmt(nodes->exprStmt(nodes->assignExpr(element(row, 1, 2), read(x))));
    appendAssign(y, nodes->addExpr(element(column, 1, 2), element(row, 1, 2)));
    std::string text = definition();
    EXPECT_NE(text.find("    real_T m[12];\n    real_T r[12];\n"), std::string::npos) << text;
    // Column-major: i + 3 * j; row-major: i * 4 + j.
    EXPECT_NE(text.find("m[(2) * 3 + 1] = x;"), std::string::npos) << text;
    EXPECT_NE(text.find("r[(1) * 4 + 2] = x;"), std::string::npos) << text;
    expectCompiles();
}

TEST_F(CEmitterTest, ComplexNumbersAreStructuresOfTheirBase) {
    // The high form and the low form (a structure of re and im) are one C type.
    CG::Type* complex = types->complexType(real);
    CG::Type* low = types->complexLowType(real);
    CG::Type* complexInt = types->complexLowType(integer(16));
    CG::Var* z = local(complex, "z");
    CG::Var* zl = local(low, "zl");
    CG::Var* w = local(complexInt, "w");
    CG::ConstFactory constants(ctx);
    appendAssign(z, nodes->constExpr(constants.complex(complex, 1, -2)));
    // The parts are read through the low form, so z is first cast to it. As both forms are one C
    // structure, the cast leaves no trace and the line is a plain assignment.
    appendAssign(zl, nodes->castExpr(read(z), low));
    appendAssign(w, nodes->constExpr(constants.complex(complexInt, 3, 4)));
    appendAssign(y, nodes->addExpr(nodes->memberExpr(read(zl), "re"),
                                   nodes->castExpr(nodes->memberExpr(read(w), "im"), real)));
    CG::CUnit unit = emit();
    EXPECT_NE(unit.header.find("typedef struct {\n    real_T re;\n    real_T im;\n} creal_T;"),
              std::string::npos)
        << unit.header;
    EXPECT_NE(unit.header.find("typedef struct {\n    int16_T re;\n    int16_T im;\n} cint16_T;"),
              std::string::npos)
        << unit.header;
    // This is an assignment, not an initialisation, so bare braces would not be C. The compound
    // literal supplies the type.
    EXPECT_NE(unit.source.find("z = ((creal_T){1.0, (-2.0)});"), std::string::npos) << unit.source;
    EXPECT_NE(unit.source.find("    creal_T z;\n    creal_T zl;\n    cint16_T w;\n"),
              std::string::npos)
        << unit.source;
    EXPECT_NE(unit.source.find("zl = z;"), std::string::npos) << unit.source;
    EXPECT_NE(unit.source.find("y = zl.re + ((real_T)w.im);"), std::string::npos) << unit.source;
    expectCompiles();
}

// Complex numbers are structures, so their arithmetic is the unit's static
// helpers, one per operation, operand form and type, each defined once; a
// real operand of the base is passed as it is.
TEST_F(CEmitterTest, ComplexArithmeticGoesThroughTheUnitsHelpers) {
    // In the helper names c marks a complex operand and r a real one: z / x ends up in div_cr, and
    // x minus a complex number in minus_rc. The type name at the end keeps the double and single
    // versions apart.
    CG::Type* complex = types->complexType(real);
    CG::Type* complex32 = types->complexType(single());
    CG::Var* a = local(complex, "a");
    CG::Var* b = local(complex, "b");
    CG::Var* z = local(complex, "z");
    CG::Var* s = local(complex32, "s");
    CG::ConstFactory constants(ctx);
    appendAssign(a, nodes->constExpr(constants.complex(complex, 1, -2)));
    appendAssign(b, nodes->castExpr(read(x), complex));
    appendAssign(z, nodes->multiplyExpr(read(a), read(b), complex));
    // A second product with the same operand forms and type. It lets the test see that two uses
    // share one definition.
    appendAssign(z, nodes->multiplyExpr(read(z), read(b), complex));
    appendAssign(z, nodes->divideExpr(read(z), read(x), complex));
    appendAssign(z, nodes->minusExpr(read(x),
                                     nodes->unaryExpr(CG::OP::COMPLEX_CONJUGATE, read(z), complex),
                                     complex));
    // The sign is changed in double precision and the result is narrowed afterwards, so the helper
    // for the negation is the inner call, on creal_T.
    appendAssign(
        s, nodes->castExpr(nodes->unaryExpr(CG::OP::UNARY_MINUS, read(z), complex), complex32));
    CG::Var* low = local(types->complexLowType(real), "low");
    appendAssign(low, nodes->castExpr(read(s), complex));
    appendAssign(y, nodes->memberExpr(read(low), "im"));
    const std::string text = emit().source;
    for (const char* use : {"b = zmk_cx_from_real_T_creal_T(x);",
                            "z = zmk_cx_mul_cc_creal_T(a, b);", "z = zmk_cx_div_cr_creal_T(z, x);",
                            "z = zmk_cx_minus_rc_creal_T(x, zmk_cx_conj_creal_T(z));",
                            "s = zmk_cx_from_creal_T_creal32_T(zmk_cx_neg_creal_T(z));"}) {
        EXPECT_NE(text.find(use), std::string::npos) << use << "\n" << text;
    }
    const std::string helper = "static inline creal_T zmk_cx_mul_cc_creal_T(creal_T a, creal_T b)";
    EXPECT_NE(text.find(helper), std::string::npos) << text;
    // The first and the last occurrence are at the same place only when the text occurs once.
    EXPECT_EQ(text.find(helper), text.rfind(helper)) << "defined once";
    EXPECT_NE(text.find("    r.re = a.re * b.re - a.im * b.im;\n"
                        "    r.im = a.re * b.im + a.im * b.re;\n"),
              std::string::npos)
        << text;
    expectCompiles();
}

// Products, transposes and conjugate transposes of complex matrices are
// loops over the elements, through the same helpers.
TEST_F(CEmitterTest, ComplexMatrixProductsAndTransposesAreLoops) {
    CG::Type* complex = types->complexType(real);
    CG::Type* a23 = types->staticMatrixType(complex, {2, 3});
    CG::Type* a32 = types->staticMatrixType(complex, {3, 2});
    CG::Type* a22 = types->staticMatrixType(complex, {2, 2});
    CG::Var* a = local(a23, "a");
    CG::Var* h = local(a32, "h");
    CG::Var* p = local(a22, "p");
    // The conjugate wraps the transpose, yet both are written as one loop without a matrix in
    // between. Element h(i, j) is the conjugate of a(j, i). With 3 rows in h and 2 in a, h(1, 0)
    // at offset 1 comes from a(0, 1) at offset 0 + 1 * 2 = 2.
    auto conjugateTranspose = [&](CG::Var* m, CG::Type* to) {
        return nodes->unaryExpr(CG::OP::COMPLEX_CONJUGATE,
                                nodes->unaryExpr(CG::OP::MATRIX_TRANSPOSE, read(m), to), to);
    };
    cfg->appendStmt(nodes->exprStmt(nodes->assignExpr(read(h), conjugateTranspose(a, a32))));
    cfg->appendStmt(nodes->exprStmt(nodes->assignExpr(
        read(p), nodes->binaryExpr(CG::OP::MATRIX_MULTIPLY, read(a), read(h), a22))));
    CG::Var* low = local(types->complexLowType(real), "low");
    appendAssign(low, nodes->castExpr(nodes->matrixSubExpr(read(p), {number(1, integer(32))}),
                                      types->complexLowType(real)));
    appendAssign(y, nodes->memberExpr(read(low), "re"));
    const std::string text = definition();
    EXPECT_NE(text.find("h[zmk_i + zmk_j * 3] = zmk_cx_conj_creal_T(a[zmk_j + zmk_i * 2]);"),
              std::string::npos)
        << text;
    // Each element of the product starts from a zeroed sum and runs over the shared dimension, 3.
    // Steps in k move by the 2 rows of a but by one element in h, as both are column-major.
    EXPECT_NE(text.find("creal_T zmk_s = {0}; for (int zmk_k = 0; zmk_k < 3; ++zmk_k) { zmk_s = "
                        "zmk_cx_add_cc_creal_T(zmk_s, zmk_cx_mul_cc_creal_T(a[zmk_i + zmk_k * 2], "
                        "h[zmk_k + zmk_j * 3])); }"),
              std::string::npos)
        << text;
    expectCompiles();
}

TEST_F(CEmitterTest, FixedPointValuesAreStoredIntegersOfTheContainer) {
    CG::Type* sfix12 = types->fixptTypeBinptScaling(true, 12, -4);
    // Asking twice for one scaling must give the same object, because the check below compares
    // pointers, not contents.
    CG::Type* sfix12b = types->fixptTypeBinptScaling(true, 12, -4);
    ASSERT_EQ(sfix12, sfix12b);
    CG::Var* a = local(sfix12, "a");
    CG::Var* b = local(sfix12, "b");
    // At 2^-4 the value 2.5 is stored as 40. The sum is then 80, and the cast back gives 80 *
    // 0.0625 = 5.
    appendAssign(a, number(2.5, sfix12));
    appendAssign(b, nodes->addExpr(read(a), read(a), sfix12));
    appendAssign(y, nodes->castExpr(read(b), real));
    std::string text = definition();
    // C has no 12-bit integer, so the variable lives in the next larger one, int16_T. The narrower
    // range has to be kept by the arithmetic.
    EXPECT_NE(text.find("    int16_T a;\n"), std::string::npos) << text;
    EXPECT_NE(text.find("a = 40;"), std::string::npos) << text;
    // Stored integers of one scaling add as integers, wrapping at their own
    // word length (12 bits, not the container's 16).
    EXPECT_NE(text.find("b = (int16_T)zmk_fx_fit(((zmk_wide_T)a + (zmk_wide_T)a), 12, 1, 0);"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("y = (real_T)((real_T)b * 0.0625);"), std::string::npos) << text;
    expectCompiles();
}

// Saturation, rounding and changes of scaling are computed exactly on the
// stored integers by the unit's fixed-point helpers.
TEST_F(CEmitterTest, FixedPointModesAreComputedByTheUnitsHelpers) {
    CG::Type* int16 = types->integerType(16, true);
    CG::Type* q4 = types->fixptTypeBinptScaling(true, 16, -4);
    CG::Type* q2 = types->fixptTypeBinptScaling(true, 16, -2);
    // These modes go with the sum, the product and the cast, but not with the division. The last
    // argument of zmk_fx_fit shows it: 1 where the operation saturates, 0 where it wraps.
    CG::MathModes saturateNearest;
    saturateNearest.overflow = CG::OVERFLOW_SATURATE;
    saturateNearest.rounding = CG::ROUND_NEAREST;
    CG::Var* i = local(int16, "i");
    CG::Var* a = local(q4, "a");
    CG::Var* c = local(q2, "c");
    appendAssign(i, number(300, int16));
    appendAssign(a, number(2.5, q4));
    appendAssign(i, nodes->addExpr(read(i), read(i), int16, saturateNearest));
    appendAssign(i, nodes->divideExpr(read(i), read(i), int16));
    // The product of two values at 2^-4 is at 2^-8, so four bits must go. With 2.5 stored as 40,
    // 40 * 40 = 1600, and scaling by 2^-4 leaves 100, which is 6.25.
    appendAssign(a, nodes->multiplyExpr(read(a), read(a), q4, saturateNearest));
    // Going from 2^-4 to 2^-2 drops two more bits: 100 becomes 25, still 6.25. Where the dropped
    // bits are not zero, rounding to nearest decides.
    appendAssign(c, nodes->castExpr(read(a), q2, saturateNearest));
    std::string text = definition();
    for (const char* line :
         {"i = (int16_T)zmk_fx_fit(((zmk_wide_T)i + (zmk_wide_T)i), 16, 1, 1);",
          "i = (int16_T)zmk_fx_fit(zmk_fx_quot((zmk_wide_T)i, (zmk_wide_T)i, 3), 16, 1, 0);",
          "a = (int16_T)zmk_fx_fit(zmk_fx_scale((zmk_wide_T)a * (zmk_wide_T)a, -4, 1), 16, 1, 1);",
          "c = (int16_T)zmk_fx_fit(zmk_fx_scale((zmk_wide_T)a, -2, 1), 16, 1, 1);"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
    expectCompiles();
}

TEST_F(CEmitterTest, IntegerArithmeticWrapsWithoutSignedOverflow) {
    CG::Type* int32 = integer(32);
    CG::Type* uint16 = integer(16, false);
    CG::Type* int64 = integer(64);
    CG::Var* a = local(int32, "a");
    CG::Var* u = local(uint16, "u");
    CG::Var* w = local(int64, "w");
    appendAssign(a, nodes->castExpr(read(x), int32));
    appendAssign(u, nodes->castExpr(read(x), uint16));
    appendAssign(w, nodes->castExpr(read(x), int64));
    // Signed overflow is undefined in C, so the sum is formed in uint32_T, where it wraps, and is
    // then cast back. With a at 1 the unsigned sum is 2147483648, which comes back as the smallest
    // int32.
    appendAssign(a, nodes->addExpr(read(a), number(2147483647, int32), int32));
    // C promotes uint16 operands to int, and 65535 * 65535 = 4294836225 would overflow it. The
    // casts to uint32_T avoid that, and the cast back to 16 bits leaves 1.
    appendAssign(u, nodes->multiplyExpr(read(u), read(u), uint16));
    // Negating the smallest int64 would overflow too, so it becomes an unsigned subtraction from
    // 0.
    appendAssign(w, nodes->unaryExpr(CG::OP::UNARY_MINUS, read(w)));
    // Floating-point arithmetic does not wrap, so this difference is written without casts.
    appendAssign(y, nodes->minusExpr(read(y), read(x)));
    std::string text = definition();
    for (const char* line : {"a = (int32_T)((uint32_T)a + (uint32_T)2147483647);",
                             "u = (uint16_T)((uint32_T)u * (uint32_T)u);",
                             "w = (int64_T)(0U - (uint64_T)w);", "y = y - x;"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
    expectCompiles();
}

TEST_F(CEmitterTest, CastsAreExplicitWithTheirRounding) {
    CG::Type* int16 = integer(16);
    CG::Var* i = local(int16, "i");
    CG::Var* flag = local(types->booleanType(), "flag");
    CG::MathModes zero;
    zero.rounding = CG::ROUND_ZERO;
    // A cast without modes rounds down and needs floor, while rounding towards zero is what a C
    // cast does by itself. For -2.5 the first gives -3 and the second -2.
    appendAssign(i, nodes->castExpr(read(x), int16));
    appendAssign(i, nodes->castExpr(read(x), int16, zero));
    // The comparison with 0 matters because boolean_T is an unsigned char: a direct cast would cut
    // 0.5 down to 0, though it counts as true.
    appendAssign(flag, nodes->castExpr(read(x), types->booleanType()));
    // The strip keeps the bits and changes their type, hence the union. The int16 is widened to 64
    // bits first, so that both members have the size of a double.
    appendAssign(y, nodes->stripExpr(nodes->castExpr(read(i), integer(64)), real));
    appendAssign(y, nodes->castExpr(read(flag), real));
    std::string text = definition();
    for (const char* line :
         {"i = (int16_T)floor(x);", "i = (int16_T)x;", "flag = (boolean_T)(x != 0);",
          "y = (((union { int64_T from; real_T to; }){ (int64_T)i }).to);"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
    expectCompiles();
}

// The simplest rounding leaves the choice to the target where bits are
// dropped; where none are, every rounding gives the same stored integer.
TEST_F(CEmitterTest, TheSimplestRoundingIsWrittenWhereNoBitIsDropped) {
    CG::Type* int16 = integer(16);
    CG::Type* q4 = types->fixptTypeBinptScaling(true, 16, -4);
    CG::Type* q6 = types->fixptTypeBinptScaling(true, 16, -6);
    CG::MathModes simplest;
    simplest.rounding = CG::ROUND_SIMPLEST;
    CG::MathModes saturateSimplest = simplest;
    saturateSimplest.overflow = CG::OVERFLOW_SATURATE;
    struct Case {
        const char* name;
        CG::Type* from;
        CG::Type* to;
        // Runs after the body and the factory of its case are rebuilt. It reads the member nodes
        // at that moment, so the expression lands in the new body.
        std::function<CG::Expr*(CG::Var*)> compute;
        // The line written (R the result, V the operand), or null where the
        // emitter refuses.
        const char* line;
        // Part of the expected message, set exactly where line is null.
        const char* refusal;
    };
    // The value 3 is stored as 48 at 2^-4. A cast to 2^-6 multiplies by 4, giving 192, and nothing
    // is lost. The full product, 48 * 48 = 2304 at 2^-8, is exact as well. The way back from 2^-6
    // to 2^-4 drops two bits and a product kept at 2^-4 drops four, so there the rounding would
    // matter and the emitter refuses. Saturation does not change this, since it acts on the range
    // and not on the low bits.
    const std::vector<Case> cases = {
        {"cast to a finer binary point", q4, q6,
         [&](CG::Var* v) { return nodes->castExpr(read(v), q6, simplest); },
         "R = (int16_T)zmk_fx_fit((zmk_wide_T)V * ((zmk_wide_T)1 << 2), 16, 1, 0);", nullptr},
        {"integer seen as a fraction, saturated", int16, types->fixptTypeBinptScaling(true, 32, -2),
         [&](CG::Var* v) {
             return nodes->castExpr(read(v), types->fixptTypeBinptScaling(true, 32, -2),
                                    saturateSimplest);
         },
         "R = (int32_T)zmk_fx_fit((zmk_wide_T)V * ((zmk_wide_T)1 << 2), 32, 1, 1);", nullptr},
        {"exact product", q4, types->fixptTypeBinptScaling(true, 32, -8),
         [&](CG::Var* v) {
             return nodes->multiplyExpr(read(v), read(v),
                                        types->fixptTypeBinptScaling(true, 32, -8), simplest);
         },
         "R = (int32_T)zmk_fx_fit((zmk_wide_T)V * (zmk_wide_T)V, 32, 1, 0);", nullptr},
        {"saturated sum", q4, q4,
         [&](CG::Var* v) { return nodes->addExpr(read(v), read(v), q4, saturateSimplest); },
         "R = (int16_T)zmk_fx_fit(((zmk_wide_T)V + (zmk_wide_T)V), 16, 1, 1);", nullptr},
        {"cast to a coarser binary point", q6, q4,
         [&](CG::Var* v) { return nodes->castExpr(read(v), q4, simplest); }, nullptr,
         "the fixed-point cast of sfix16_En6 to sfix16_En4 with the simplest rounding"},
        {"product rounded down to its result", q4, q4,
         [&](CG::Var* v) { return nodes->multiplyExpr(read(v), read(v), q4, simplest); }, nullptr,
         "the fixed-point multiplication of sfix16_En4 with the simplest rounding"},
    };
    int index = 0;
    for (const Case& c : cases) {
        // Each case has its own names: the locals of the earlier ones stay.
        const std::string operand = "v" + std::to_string(index);
        // The number goes up only after both names are made, so v0 belongs to r0.
        const std::string result = "r" + std::to_string(index++);
        f->removeCfg();
        cfg = f->createCfg();
        nodes = std::make_unique<CG::NodeFactory>(cfg);
        CG::Var* v = local(c.from, operand.c_str());
        CG::Var* r = local(c.to, result.c_str());
        appendAssign(v, number(3, c.from));
        appendAssign(r, c.compute(v));
        appendAssign(y, nodes->castExpr(read(r), real));
        if (c.line == nullptr) {
            // A refused module yields no text, so there is nothing to search or compile and the
            // case ends here.
            EXPECT_NE(refusal().find(c.refusal), std::string::npos) << c.name << ": " << refusal();
            continue;
        }
        std::string line;
        // Fills in the names of this case: in the case numbered 1, R becomes r1 and V becomes v1,
        // and other characters are copied. An expected line must therefore not use a capital R or
        // V for anything else.
        for (const char* at = c.line; *at != '\0'; ++at) {
            line += *at == 'R' ? result : *at == 'V' ? operand : std::string(1, *at);
        }
        std::string text = definition();
        EXPECT_NE(text.find(line), std::string::npos) << c.name << "\n" << text;
        expectCompiles();
    }
}

TEST_F(CEmitterTest, StructuredStatementsAndASwitchWithBreaks) {
    CG::Type* int32 = integer(32);
    CG::Var* k = local(int32, "k");
    appendAssign(k, nodes->castExpr(read(x), int32));
    // The statements form a flat list in which the if, else and end markers open and close the
    // blocks. Their order alone gives the nesting, so each opening needs its end.
    cfg->appendStmt(nodes->ifStmt(nodes->binaryExpr(CG::OP::LESS_THAN, read(x), number(0, real))));
    appendAssign(y, nodes->unaryExpr(CG::OP::UNARY_MINUS, read(x)));
    cfg->appendStmt(nodes->elseStmt());
    cfg->appendStmt(nodes->switchStmt(read(k)));
    // No break is appended in either branch, though C would fall through from case 1 into default
    // and set y to 2. The emitter has to write the breaks.
    cfg->appendStmt(nodes->caseStmt(number(1, int32)));
    appendAssign(y, number(1, real));
    // A case statement without a value is the default branch.
    cfg->appendStmt(nodes->caseStmt(nullptr));
    appendAssign(y, number(2, real));
    cfg->appendStmt(nodes->endSwitchStmt());
    cfg->appendStmt(nodes->endIfStmt());
    std::string text = definition();
    EXPECT_NE(text.find("    if (x < 0.0) {\n        y = -x;\n    } else {\n"
                        "        switch (k) {\n            case 1:\n                y = 1.0;\n"
                        "                break;\n            default:\n                y = 2.0;\n"
                        "                break;\n        }\n    }\n"),
              std::string::npos)
        << text;
    expectCompiles();
}

TEST_F(CEmitterTest, TheHeaderNamesTheHostTypesAndTheScopesStructures) {
    CG::StructField fields[2];
    fields[0].name = "gain";
    fields[0].type = real;
    fields[1].name = "taps";
    fields[1].type = types->staticMatrixType(integer(16), {4});
    CG::StructType* own = types->structType("filter_tag", "filter_T", {fields[0], fields[1]});
    // The final true marks the structure as imported. The header must then leave out its
    // definition, since a second one beside that of pair.h would clash.
    CG::StructType* imported = types->structType("Pair", "Pair", {fields[0]}, true);
    CG::Var* s = local(own, "s");
    CG::Var* p = local(types->pointerType(imported), "p");
    // The same member expression is written with a dot for the structure s and with an arrow for
    // the pointer p.
    appendAssign(
        y, nodes->addExpr(nodes->memberExpr(read(s), "gain"), nodes->memberExpr(read(p), "gain")));
    // A plain name gets quotation marks in the include line, while one that already has angle
    // brackets is kept as it is.
    CG::CUnit unit = emit({"pair.h", "<stdio.h>"});
    EXPECT_EQ(unit.headerName, "host_types.h");
    for (const char* line : {"#ifndef HOST_TYPES_H", "typedef double real_T;",
                             "typedef float real32_T;", "typedef int16_t int16_T;",
                             "typedef uint8_t uint8_T;", "typedef unsigned char boolean_T;",
                             "typedef struct filter_tag {\n    real_T gain;\n    int16_T taps[4];\n"
                             "} filter_T;"}) {
        EXPECT_NE(unit.header.find(line), std::string::npos) << line << "\n" << unit.header;
    }
    // The imported structure is its header's.
    EXPECT_EQ(unit.header.find("Pair"), std::string::npos) << unit.header;
    // Searching backwards from position 0 can match only at the very start, so this demands that
    // the source begins with these lines. The types header has to come before the others.
    EXPECT_EQ(unit.source.rfind("#include \"host_types.h\"\n#include \"pair.h\"\n"
                                "#include <stdio.h>\n",
                                0),
              0u)
        << unit.source;
    EXPECT_NE(unit.source.find("y = s.gain + p->gain;"), std::string::npos) << unit.source;
}

TEST_F(CEmitterTest, ExternalFunctionsComeFromTheirHeadersUnlessAsked) {
    // The function is created in another scope than the module, which makes it external to the
    // unit being written.
    CG::Fcn* impl = CG::FcnBuilder(cg_c_vek_impl(ctx), "my_sin", nullptr, 1, false, true)
                        .addInput(real, "u1")
                        .addOutput(real, "y1")
                        .create();
    appendAssign(y, call(impl, {read(x)}));
    // By default no prototype is written, since the header named in the includes is expected to
    // bring it.
    EXPECT_EQ(emit({"my_sin.h"}).source.find("my_sin(real_T"), std::string::npos);
    CG::CEmitterOptions options;
    // With the option set the unit declares the function itself. It has one output, so that output
    // is the return type and y1 does not appear among the parameters.
    options.declareExternalFunctions = true;
    EXPECT_NE(CG::CEmitter::emit(module, options).source.find("real_T my_sin(real_T u1);\n"),
              std::string::npos);
    expectCompiles();
}

// --- What C cannot express ------------------------------------------------------------

TEST_F(CEmitterTest, WhatCCannotExpressIsRefusedWithTheFunctionAndTheConstruct) {
    CG::Type* matrix = types->staticMatrixType(real, {2, 2});
    CG::Type* int16 = integer(16);
    CG::Type* complex = types->complexType(real);
    CG::MathModes saturate;
    saturate.overflow = CG::OVERFLOW_SATURATE;
    struct Case {
        const char* name;
        // Appends the construct to an empty body of f. It captures by reference and reads cfg and
        // nodes when it runs, after the loop has renewed them.
        std::function<void()> build;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"dynamic matrix",
         [&] {
             // The flag marks the dimension as dynamic, and 4 is then a bound and not the size,
             // shown as :4 in the message.
             CG::Var* d = local(types->dynamicMatrixType(real, {CG::Size64(4)}, {true}), "d");
             appendAssign(y, nodes->matrixSubExpr(read(d), {number(0, int16)}));
         },
         "the dynamic matrix type real_T[:4] (a C array has a size fixed when it is compiled)"},
        {"matrix copy",
         [&] {
             CG::Var* m = local(matrix, "m");
             CG::Var* n = local(matrix, "n");
             // Whole arrays cannot be assigned in C, and a plain copy is refused here, whereas the
             // transposes and products of complex matrices are written as loops.
             cfg->appendStmt(nodes->exprStmt(nodes->assignExpr(read(n), read(m))));
         },
         "an assignment of the whole matrix real_T[2][2] (C arrays are not assigned)"},
        {"complex comparison",
         [&] {
             CG::Var* z = local(complex, "z");
             appendAssign(
                 y, nodes->binaryExpr(CG::OP::LESS_THAN, read(z), read(z), types->booleanType()));
         },
         "the comparison of creal_T (C operators take single numbers)"},
        {"complex integer arithmetic",
         [&] {
             CG::Var* w = local(types->complexLowType(int16), "w");
             appendAssign(w, nodes->addExpr(read(w), read(w), types->complexLowType(int16)));
         },
         "(complex arithmetic is written for floating-point parts of one type)"},
        {"complex matrix of another element type",
         [&] {
             // The transpose is of a real matrix but its target is complex, so each element would
             // also need a conversion.
             CG::Type* m = types->staticMatrixType(complex, {2, 2});
             CG::Var* c = local(m, "c");
             CG::Var* r = local(matrix, "r");
             cfg->appendStmt(nodes->exprStmt(nodes->assignExpr(
                 read(c), nodes->unaryExpr(CG::OP::MATRIX_TRANSPOSE, read(r), matrix))));
         },
         "that changes the element type"},
        {"fixed-point slope",
         [&] {
             // The step here is 3. The product of stored integers p and q stands for 9pq, which is
             // 3pq steps, and no shift multiplies by 3.
             CG::Type* slope3 =
                 types->fixptType(fxpDataTypeProp(FXP_DT_FIXPT, true, 16, 0, 3.0, 0.0));
             CG::Var* i = local(slope3, "i");
             appendAssign(i, nodes->multiplyExpr(read(i), read(i), slope3));
         },
         "whose scaling is no power of two"},
        {"conceptual function",
         [&] { appendAssign(y, call(libraryFcn("rSqrt", 1, real), {read(x)})); },
         "the conceptual function rSqrt, which has no C function"},
        {"open input", [&] { appendAssign(y, nodes->nilExpr()); },
         "an open input (nil) that was never filled"},
        {"output still to move in",
         [&] {
             CG::Fcn* variant = libraryFcn("f_impl", 1, real);
             // The tag says that the outputs of this function are still to become inputs. The call
             // as it stands would not match the final parameter list, so it is refused.
             CG::TagMoxMoveOutToIn::getOrCreateTag(variant);
             appendAssign(y, call(variant, {read(x)}));
         },
         "the call of f_impl, whose outputs have not yet moved into its inputs"},
        {"simplest rounding",
         [&] {
             // A quotient can leave a remainder, so the rounding matters and the simplest mode has
             // no single answer to write. The same division without modes is accepted.
             CG::Var* i = local(int16, "i");
             CG::MathModes simplest;
             simplest.rounding = CG::ROUND_SIMPLEST;
             appendAssign(i, nodes->divideExpr(read(i), read(i), int16, simplest));
         },
         "with the simplest rounding, which the target chooses"},
        {"string constant",
         [&] {
             CG::ConstFactory constants(ctx);
             CG::Var* text = local(types->pointerType(types->charType()), "text");
             appendAssign(text, nodes->constExpr(constants.string(types->stringType(), "hi")));
         },
         "the string constant \"hi\""},
        {"single intrinsic without C function",
         [&] {
             CG::CallExprBuilder builder(cfg->pool(), nodes.get());
             // SIGN exists as an intrinsic but C has no function for it, so finding the callee
             // does not mean that it can be written.
             builder.setCallee(CG::IntrinsicFcn::lookup(ctx, CG::Intrinsic::SIGN, real))
                 .addInput(read(x));
             appendAssign(y, builder.create());
         },
         "the intrinsic sign on real_T, which has no C function"},
    };
    for (const Case& c : cases) {
        // A refused construct left in the body would be reported again for the next case, so each
        // one starts from an empty body. Locals of earlier cases may stay, as those no statement
        // uses are not declared.
        f->removeCfg();
        cfg = f->createCfg();
        nodes = std::make_unique<CG::NodeFactory>(cfg);
        c.build();
        std::string message = refusal();
        // The message must begin with the function and the module it belongs to, so that a reader
        // can find the place. The construct follows, and its check looks anywhere in the text.
        EXPECT_EQ(message.rfind("cannot write the function f of model as C: ", 0), 0u)
            << c.name << ": " << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.name << ": " << message;
    }
}

} // namespace
