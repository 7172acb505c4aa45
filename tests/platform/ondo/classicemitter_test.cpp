// The C emitter on classic graphs: each node of the chain is a statement at
// its place, a value a local of its node; what it writes compiles, and runs
// as the core form of the same computation does.
#include "platform/ondo/classicfixture.h"
#include "platform/ondo/emitterchecks.h"
#include "support/differential/differential.h"

#include <ondo/cemitter.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using ondo_test::ClassicTest;

// Turns the classic graphs built with the fixture into C and checks the result in three ways: by
// the exact text of c, by compiling the module, and by the message given when a graph cannot be
// written.
class ClassicEmitterTest : public ClassicTest {
protected:
    // The classic function's text in the unit: from its definition to the end.
    std::string definition() {
        // The module is emitted anew at each call, so the text shows the graph as it stands at
        // that moment.
        return ondo_test::definitionIn(CG::CEmitter::emit(module, CG::CEmitterOptions()).source, c);
    }
    // This takes the whole module, so functions a test adds beside c have to compile too.
    void expectCompiles() { ondo_test::expectScopeCompiles(module); }
    std::string refusal() { return ondo_test::refusalOf(module); }
};

TEST_F(ClassicEmitterTest, EachValueIsALocalAssignedWhereItsNodeStands) {
    CG::ClassicNode* sum = append(classic->binary(CG::OP::ADD, cx, cu, real));
    // The sum is read twice but must be computed once: its local n1 is assigned at the sum's place
    // on the chain, and the product reads n1 * n1 without repeating x + u.
    appendAssign(cy, append(classic->binary(CG::OP::MULTIPLY, sum, sum, real)));
    EXPECT_EQ(definition(), "real_T c(real_T x, real_T u)\n{\n"
                            "    real_T y = 0;\n"
                            "    real_T n1;\n"
                            "    real_T n2;\n"
                            "    n1 = x + u;\n"
                            "    n2 = n1 * n1;\n"
                            "    y = n2;\n"
                            "    return y;\n}\n");
    expectCompiles();
}

TEST_F(ClassicEmitterTest, AReadTakesTheValueTheVariableHasWhereTheReadStands) {
    appendAssign(cy, cx);
    // A read copies the variable into a local of its own. With x = 5 and u = 3, y becomes 5 and n1
    // keeps that 5; then y becomes 3, n2 is 3, and the result is 2. If the subtraction used y
    // directly for both operands, it would give 0.
    CG::ClassicNode* before = append(classic->read(cy, real));
    appendAssign(cy, cu);
    CG::ClassicNode* after = append(classic->read(cy, real));
    appendAssign(cy, append(classic->binary(CG::OP::MINUS, before, after, real)));
    EXPECT_EQ(definition(), "real_T c(real_T x, real_T u)\n{\n"
                            "    real_T y = 0;\n"
                            "    real_T n1;\n"
                            "    real_T n2;\n"
                            "    real_T n3;\n"
                            "    y = x;\n"
                            "    n1 = y;\n"
                            "    y = u;\n"
                            "    n2 = y;\n"
                            "    n3 = n1 - n2;\n"
                            "    y = n3;\n"
                            "    return y;\n}\n");
}

TEST_F(ClassicEmitterTest, PointerPortsTakeAddressesAndPointerTargetsAreWrittenThrough) {
    CG::Type* pointer = types->pointerType(real);
    CG::Fcn* scale = CG::FcnBuilder(module, "scale", nullptr, 1, false, true)
                         .addInput(real, "a")
                         .addInput(pointer, "out")
                         .create();
    CG::Fcn* w = CG::FcnBuilder(module, "w", nullptr, 1, false, false)
                     .addInput(real, "x")
                     .addInput(pointer, "p")
                     .create();
    // The fixture's graph and factory belong to c, so w gets a graph and a factory of its own.
    CG::Cfg* body = w->createClassicCfg();
    CG::ClassicNodeFactory factory(body);
    CG::Var* wx = w->inputs()[0];
    CG::Var* p = w->inputs()[1];
    CG::Var* t = CG::VarFactory(w->localScope()).createVar(real, "t");
    // The second parameter of scale is a pointer and t a plain real, so the call passes &t and
    // scale can write into t. The sum below then reads t as a variable, after the call on the
    // chain.
    body->appendNode(factory.call(scale, {wx, t}));
    // The type asked for is that of the target, not of p itself, so the read goes through the
    // pointer and becomes *p. The assignment at the end gives the same type and so writes *p.
    CG::ClassicNode* old = factory.read(p, real);
    // The read has to stand before the assignment, or it would take the new value of *p.
    body->appendNode(old);
    CG::ClassicNode* sum = factory.binary(CG::OP::ADD, old, t, real);
    body->appendNode(sum);
    body->appendNode(factory.assign(p, sum, real));
    EXPECT_EQ(CG::IRPrinter::toString(body), "scale(x, &t);\n"
                                             "real_T %1 = *p;\n"
                                             "real_T %2 = %1 + t;\n"
                                             "*p = %2;\n");
    // Here w is emitted by itself, while the compile check at the end takes the whole module.
    std::string source = CG::CEmitter::emit(w, CG::CEmitterOptions()).source;
    for (const char* line : {"scale(x, &t);", "n1 = *p;", "n2 = n1 + t;", "*p = n2;"}) {
        EXPECT_NE(source.find(line), std::string::npos) << line << "\n" << source;
    }
    expectCompiles();
}

// What the replacement of a node leaves: a variable's address cast to void*
// for a call, a fixed-point value reinterpreted as its stored integer.
TEST_F(ClassicEmitterTest, AddressCastsAndReinterpretationsAreWrittenAsC) {
    CG::Type* q4 = types->fixptTypeBinptScaling(true, 16, -4);
    CG::Type* i16 = types->integerType(16, true);
    CG::Type* opaque = types->pointerType(types->voidType());
    CG::Fcn* fill =
        CG::FcnBuilder(module, "fill", nullptr, 1, false, true).addInput(opaque, "out").create();
    CG::Var* t = classicLocal(q4, "t");
    // The address is taken by the cast node, not by the call's port. The argument is then already
    // a pointer value, so the call passes n1 and adds no second &.
    append(classic->call(fill, {append(classic->cast(t, opaque))}));
    // Stripping keeps the 16 stored bits and changes only how they are read. At exponent -4 the
    // value 1.5 is stored as 24, so the integer is 24 and y becomes 24.0; a cast by value would
    // have had to round 1.5.
    CG::ClassicNode* bits = append(classic->strip(append(classic->read(t, q4)), i16));
    appendAssign(cy, append(classic->cast(bits, real)));
    EXPECT_EQ(classicBody(), "void* %1 = (void*)&t;\n"
                             "fill(%1);\n"
                             "sfix16_En4 %2 = t;\n"
                             "int16_T %3 = reinterpret<int16_T>(%2);\n"
                             "real_T %4 = (real_T)%3;\n"
                             "y = %4;\n");
    std::string text = definition();
    // Only the lines around the two casts are compared as text; the form of the casts is left to
    // the compile check.
    for (const char* line : {"fill(n1);", "n2 = t;", "y = n4;"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
    expectCompiles();
}

TEST_F(ClassicEmitterTest, WhatCCannotHoldIsRefusedWithTheFunction) {
    // One graph that has to be refused: build fills the fresh graph of c, and construct is the
    // part of the message that names what stood in the way.
    struct Case {
        const char* name;
        std::function<void()> build;
        const char* construct;
    };
    CG::Type* matrix = types->staticMatrixType(real, {2, 2});
    std::vector<Case> cases{
        {"a value read after its node left the chain",
         [&] {
             CG::ClassicNode* cast = append(classic->cast(cx, real));
             appendAssign(cy, cast);
             // The cast is off the chain but still linked to the assignment. Its local would be
             // read without ever being assigned, so the emitter has to refuse instead of writing
             // such C.
             graph->bypass(cast);
         },
         "a classic node that reads a value before its node ran"},
        {"an empty input", [&] { appendAssign(cy, nullptr); },
         "a classic node with an empty input"},
        {"an operation without a C form",
         [&] {
             CG::Var* m = classicLocal(matrix, "m");
             appendAssign(m, append(classic->unary(CG::OP::MATRIX_TRANSPOSE, m, matrix)));
         },
         "the classic operation MATRIX_TRANSPOSE"},
    };
    for (const Case& aCase : cases) {
        SCOPED_TRACE(aCase.name);
        // Each case starts from an empty graph, so what one leaves behind cannot cause the refusal
        // of the next. The factory is bound to its graph and has to be renewed with it, before
        // build runs; the builders reach both through the fixture's members and so see the new
        // ones.
        c->removeCfg();
        graph = c->createClassicCfg();
        classic = std::make_unique<CG::ClassicNodeFactory>(graph);
        aCase.build();
        std::string message = refusal();
        // The message has to name the function and the module as well as the construct, so that a
        // user can find the place.
        EXPECT_NE(message.find("cannot write the function c of model as C"), std::string::npos)
            << message;
        EXPECT_NE(message.find(aCase.construct), std::string::npos) << message;
    }
}

// A classic graph with saturating fixed-point casts, a sum, a cast back and
// a call runs as the same computation in the core form.
TEST_F(ClassicEmitterTest, AClassicGraphRunsAsItsCoreFormDoes) {
    CG::Type* i16 = types->integerType(16, true);
    CG::Type* q4 = types->fixptTypeBinptScaling(true, 16, -4);
    CG::Fcn* sine = libraryFcn("sin", 1, real);
    // Both forms need the same signature, so both functions are made here.
    auto function = [&](const char* name) {
        return CG::FcnBuilder(module, name, nullptr, 1, false, false)
            .addInput(i16, "a")
            .addInput(i16, "b")
            .addOutput(real, "y")
            .create();
    };

    // Both sides are one function g, one after the other.
    CG::Fcn* classicFcn = function("g");
    CG::Cfg* body = classicFcn->createClassicCfg();
    CG::ClassicNodeFactory factory(body);
    // Sets the modes, puts the node at the end of the chain and hands it back as an operand for
    // the next one. Operands are thus placed before the nodes that read them.
    auto place = [&](CG::ClassicNode* node, bool saturate) {
        node->setSaturates(saturate);
        node->setRndMode(CG::ROUND_NEAREST);
        body->appendNode(node);
        return node;
    };
    // With 16 bits and exponent -4 the type reaches from -2048 to 2047.9375. An input of 3 is
    // stored as 48 and one of 5 as 80; their sum is 128, which is 8.0, and the result is sin(8).
    // An input of 3000 would need 48000, above 32767, and saturates to 2047.9375.
    CG::ClassicNode* a = place(factory.fixptCast(classicFcn->inputs()[0], q4), true);
    CG::ClassicNode* b = place(factory.fixptCast(classicFcn->inputs()[1], q4), true);
    CG::ClassicNode* sum = place(factory.binary(CG::OP::ADD, a, b, q4), true);
    // This cast rounds to nearest without saturating; the core form below gives its own cast back
    // the same modes.
    CG::ClassicNode* back = place(factory.cast(sum, real), false);
    CG::ClassicNode* result = place(factory.call(sine, {back}), false);
    body->appendNode(factory.assign(classicFcn->outputs()[0], result));

    differential::CProgram classicProgram = differential::emitProgram(classicFcn, {});
    // The classic program was emitted just above, while its function still existed. Removing the
    // function now frees the name g for the core one.
    module->destroySymbol(classicFcn);
    CG::Fcn* coreFcn = function("g");
    CG::Cfg* core = coreFcn->createCfg();
    CG::NodeFactory coreNodes(core);
    CG::MathModes saturateNearest;
    saturateNearest.overflow = CG::OVERFLOW_SATURATE;
    saturateNearest.rounding = CG::ROUND_NEAREST;
    CG::MathModes nearest;
    nearest.rounding = CG::ROUND_NEAREST;
    // In the core form the casts are nested expressions instead of nodes on a chain, with the same
    // saturation and rounding as place sets.
    auto input = [&](int index) {
        return coreNodes.fixptCastExpr(coreNodes.varExpr(coreFcn->inputs()[index]), q4,
                                       saturateNearest);
    };
    CG::CallExprBuilder call(core->pool(), &coreNodes);
    call.setCallee(sine).addInput(coreNodes.castExpr(
        coreNodes.addExpr(input(0), input(1), q4, saturateNearest), real, nearest));
    // The whole computation is one statement here, where the classic form needs six nodes in a
    // row.
    core->appendStmt(coreNodes.exprStmt(
        coreNodes.assignExpr(coreNodes.varExpr(coreFcn->outputs()[0]), call.create())));

    differential::DifferentialCase run;
    run.name = "classic";
    run.sweep = 100;
    differential::Outcome outcome =
        differential::compare(run, differential::emitProgram(coreFcn, {}), classicProgram);
    EXPECT_TRUE(outcome.equal()) << outcome.summary();
    // Two runs that compared nothing would count as equal too, so at least one value must have
    // been compared.
    EXPECT_GT(outcome.comparedValues, 0);
}

} // namespace
