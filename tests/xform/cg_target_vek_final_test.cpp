/*
 * Checks the pass that moves calls of implementation functions out of larger expressions into
 * temporaries set before the statement, so that y = p(x) + q(x2) becomes two assignments and a
 * sum. Whether a call moves depends on the table entry mapped to its callee in the context's map,
 * so implFcn registers both together. Tests build statements by hand, run cg_target_vek_final on a
 * scope or hoistLocalReturnCalls on one function, and compare the printed text. CallExprIterator
 * is tested apart, because its order decides which call gets tempVar and which tempVar_1.
 */
#include "xform/cg_target_vek_final.h"

#include "xform/callexpriterator.h"
#include "xform/passtestsupport.h"

#include <dlfcn.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace pass_test;

// A statement of several inputs (its first input is what it computes, the
// others are only read), as the host's statements may have.
class MultiInputStmt : public CG::Stmt {
public:
    MultiInputStmt(CG::Cfg* cfg, int numInputs) : CG::Stmt(cfg, CG::OP::EXPR_STMT, numInputs) {}
};

class VekFinalTest : public PassTest {
protected:
    void SetUp() override {
        PassTest::SetUp();
        // The map has to exist before implFcn stores into it; the pass does nothing for a context
        // without one.
        ctx->enableImplFcnEntryMap();
    }
    // An implementation function name(double) -> double of an entry that
    // wants its return value in a local, with or without side effects.
    CG::Fcn* implFcn(const char* name, bool storeInLocal = true, bool sideEffects = false) {
        VekEntry* entry = addFunction(*table, name, "double", name, "impl.h");
        entry->setStoreFcnReturnInLocalVar(storeInLocal);
        entry->setSideEffects(sideEffects);
        // The function lives in the scope of implementations, not in the module that is walked,
        // and the map entry links it to the storage and side effect flags set above.
        CG::Fcn* fcn = libraryFcn(name, real, 1, cg_c_vek_impl(ctx));
        ctx->implFcnEntryMap()->set(fcn, entry);
        return fcn;
    }
    CG::CallExpr* call(CG::Fcn* f, CG::Fcn* callee, CG::Expr* argument) {
        CG::CallExprBuilder builder(f->cfg()->pool(), &nodes(f));
        return builder.setCallee(callee).addInput(argument).create();
    }
    CG::Expr* x(CG::Fcn* f, int i = 0) { return nodes(f).varExpr(f->inputs()[i]); }
    CG::Expr* assignY(CG::Fcn* f, CG::Expr* value) {
        CG::NodeFactory& n = nodes(f);
        return n.assignExpr(n.varExpr(f->outputs()[0]), value);
    }
    // A statement whose inputs are the given expressions.
    MultiInputStmt* appendMultiInput(CG::Fcn* f, const std::vector<CG::Expr*>& inputs) {
        // The statement's ownership goes to the graph's factory, so the raw pointer kept for the
        // checks must not be deleted by a test.
        auto* stmt = nodes(f).adopt(
            std::make_unique<MultiInputStmt>(f->cfg(), static_cast<int>(inputs.size())));
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            stmt->setInData(static_cast<int>(i), inputs[i]);
        }
        f->cfg()->appendStmt(stmt);
        return stmt;
    }
    // The callees of the graph's calls in the iterator's order.
    static std::vector<std::string> callOrder(CG::Cfg* cfg) {
        std::vector<std::string> names;
        for (CG::CallExprIterator calls(cfg); calls.hasCurrent(); calls.advance()) {
            names.emplace_back(calls.current()->calleeFcn()->name());
        }
        return names;
    }
};

TEST_F(VekFinalTest, TwoCallsOfOneStatementGoEachIntoItsOwnTemporary) {
    CG::Fcn* p = implFcn("p");
    CG::Fcn* q = implFcn("q");
    CG::Fcn* f = modelFcn("f", 2);
    CG::NodeFactory& n = nodes(f);
    // The temporaries keep the operands' order: p, the left operand, is called first and gets the
    // unnumbered name.
    f->cfg()->appendStmt(
        n.exprStmt(assignY(f, n.addExpr(call(f, p, x(f, 0)), call(f, q, x(f, 1))))));
    cg_target_vek_final(module);
    EXPECT_EQ(CG::IRPrinter::toString(f), "function f(real_T x, real_T x2) -> (real_T y)\n"
                                          "{\n"
                                          "    real_T tempVar;\n"
                                          "    real_T tempVar_1;\n"
                                          "    tempVar = p(x);\n"
                                          "    tempVar_1 = q(x2);\n"
                                          "    y = tempVar + tempVar_1;\n"
                                          "}\n");
}

TEST_F(VekFinalTest, TheCallsOfAStatementsLastInputAreHoistedFirst) {
    CG::Fcn* p = implFcn("p");
    CG::Fcn* q = implFcn("q");
    CG::Fcn* f = modelFcn("f", 2);
    CG::NodeFactory& n = nodes(f);
    // Input 0 holds p and input 1 holds q. The walk begins at the last input, so q takes tempVar
    // and p takes tempVar_1, the reverse of the order in which they are written.
    MultiInputStmt* stmt = appendMultiInput(f, {assignY(f, n.addExpr(call(f, p, x(f, 0)), x(f, 1))),
                                                n.addExpr(call(f, q, x(f, 1)), x(f, 0))});
    cg_target_vek_final(module);
    EXPECT_EQ(body(f), "tempVar = q(x2);\n"
                       "tempVar_1 = p(x);\n"
                       "y = tempVar_1 + x2;\n");
    // The printed body shows only the first input, so the one that is merely read is checked on
    // its own.
    EXPECT_EQ(CG::IRPrinter::toString(stmt->inData(1)), "tempVar + x");
}

TEST_F(VekFinalTest, CallsComeByStatementThenFromTheLastInputThenCallerBeforeArguments) {
    CG::Fcn* p = implFcn("p");
    CG::Fcn* q = implFcn("q");
    CG::Fcn* r = implFcn("r");
    CG::Fcn* s = implFcn("s");
    CG::Fcn* f = modelFcn("f", 2);
    CG::NodeFactory& n = nodes(f);
    f->cfg()->appendStmt(n.exprStmt(assignY(f, call(f, p, call(f, q, x(f))))));
    appendMultiInput(f, {assignY(f, call(f, r, x(f))), n.addExpr(x(f), call(f, s, x(f)))});
    // The first statement gives p, then its argument q. In the second, input 1 is taken before
    // input 0, so s comes before r.
    EXPECT_EQ(callOrder(f->cfg()), (std::vector<std::string>{"p", "q", "s", "r"}));
}

TEST_F(VekFinalTest, AStatementOfManyInputsHasAllItsCallsWalked) {
    CG::Fcn* p = implFcn("p");
    CG::Fcn* f = modelFcn("f");
    std::vector<CG::Expr*> inputs{assignY(f, x(f))};
    // Input 0 has no call, so the 20 calls sit in inputs 1 to 20, and a walk that kept room for
    // only a few inputs would come up short.
    for (int i = 0; i < 20; ++i) {
        inputs.push_back(nodes(f).addExpr(call(f, p, x(f)), x(f)));
    }
    appendMultiInput(f, inputs);
    EXPECT_EQ(callOrder(f->cfg()).size(), 20u);
}

TEST_F(VekFinalTest, AnExhaustedIteratorHasNoCurrentCall) {
    CG::Fcn* f = modelFcn("f");
    CG::CallExprIterator calls(f->cfg());
    EXPECT_FALSE(calls.hasCurrent());
    // Asking past the end breaks a precondition and does not give a null result; callers must test
    // hasCurrent first.
    EXPECT_EQ(brokenInvariant([&] { calls.current(); }), "aIndex>=0 && aIndex<fSize");
}

TEST_F(VekFinalTest, CallsThatNeedNoTemporaryStay) {
    // Each callee differs from the hoisted case in one point: e has side effects, v does not ask
    // for a local, a is already assigned directly, d has its value dropped and u has no entry in
    // the map.
    CG::Fcn* withEffects = implFcn("e", true, true);
    CG::Fcn* inAnyVariable = implFcn("v", false);
    CG::Fcn* assigned = implFcn("a");
    CG::Fcn* discarded = implFcn("d");
    CG::Fcn* unmapped = libraryFcn("u", real, 1, cg_c_vek_impl(ctx));
    CG::Fcn* f = modelFcn("f");
    CG::NodeFactory& n = nodes(f);
    CG::Expr* sum = n.addExpr(call(f, withEffects, x(f)), call(f, inAnyVariable, x(f)));
    f->cfg()->appendStmt(n.exprStmt(assignY(f, n.addExpr(sum, call(f, unmapped, x(f))))));
    f->cfg()->appendStmt(n.exprStmt(assignY(f, call(f, assigned, x(f)))));
    // The value of a call at a statement's root is used by no one.
    f->cfg()->appendStmt(n.exprStmt(call(f, discarded, x(f))));
    const std::string before = body(f);
    cg_target_vek_final(module);
    EXPECT_EQ(body(f), before);
}

TEST_F(VekFinalTest, ACallInAConditionIsHoistedBeforeItsStatement) {
    CG::Fcn* p = implFcn("p");
    CG::Fcn* f = modelFcn("f");
    CG::NodeFactory& n = nodes(f);
    CG::Cfg* cfg = f->cfg();
    // The condition belongs to the if statement itself, so the temporary must be set before the if
    // and not in its body, where the comparison would already have read it.
    cfg->appendStmt(n.ifStmt(n.binaryExpr(CG::OP::GREATER_THAN, call(f, p, x(f)), x(f))));
    cfg->appendStmt(n.exprStmt(assignY(f, x(f))));
    cfg->appendStmt(n.endIfStmt());
    cg_target_vek_final(module);
    EXPECT_EQ(body(f), "tempVar = p(x);\n"
                       "if (tempVar > x) {\n"
                       "    y = x;\n"
                       "}\n");
}

// A hoist that leaves the call where it is ends the function's walks: the
// next walk would find the same call again.
TEST_F(VekFinalTest, AHoistThatLeavesTheCallInPlaceEndsTheWalks) {
    VekEntry* entry = addFunction(*table, "w", "double", "w", "impl.h");
    entry->setStoreFcnReturnInLocalVar(true);
    // w returns void although its entry asks for a local, so there is no value to put in a
    // temporary and the call stays.
    CG::Fcn* w = CG::FcnBuilder(cg_c_vek_impl(ctx), "w", nullptr, 1, false, true)
                     .addInput(real)
                     .addOutput(types->voidType())
                     .create();
    ctx->implFcnEntryMap()->set(w, entry);
    // Not C: the model lives outside the scope whose C the fixture checks.
    CG::Scope* other = ctx->createModuleScope("other");
    CG::Fcn* f = modelFcn("f", 1, 1, other);
    f->cfg()->appendStmt(
        nodes(f).exprStmt(assignY(f, call(f, libraryFcn("g", real), call(f, w, x(f))))));
    const std::string before = body(f);
    cg_target_vek_final(other);
    EXPECT_EQ(body(f), before);
}

TEST_F(VekFinalTest, NothingHappensWithoutAGraphAMapOrAScope) {
    CG::Fcn* p = implFcn("p");
    CG::Fcn* declared =
        CG::FcnBuilder(module, "declared", nullptr, 1, false, true).addInput(real).create();
    CG::Fcn* f = modelFcn("f");
    CG::NodeFactory& n = nodes(f);
    f->cfg()->appendStmt(n.exprStmt(assignY(f, n.addExpr(call(f, p, x(f)), x(f)))));
    const std::string before = body(f);
    // Only the fixture's own context had its map enabled, so this fresh one has none. It is
    // destroyed before the check, which reads just the graph owned by ctx.
    CG_Ctx* bare = cg_ctx_create(nullptr, nullptr, nullptr, CG::WordLengths(), CG::WordLengths());
    CG::hoistLocalReturnCalls({bare, f});
    cg_ctx_destroy(bare);
    EXPECT_EQ(body(f), before) << "a context without the map";
    CG::hoistLocalReturnCalls({ctx, declared});

    const ProfileRecords records = profileRecordsOf([] { cg_target_vek_final(nullptr); });
    EXPECT_EQ(records.started, 1);
    EXPECT_EQ(records.stopped, 1);
    EXPECT_EQ(records.lastName, "cg_target_vek_final");
    EXPECT_EQ(body(f), before);
    // The declaration before the function is passed over.
    cg_target_vek_final(module);
    EXPECT_EQ(body(f), "tempVar = p(x);\ny = tempVar + x;\n");
}

TEST(VekFinalExports, TheHostFindsThePassByName) {
    EXPECT_NE(dlsym(RTLD_DEFAULT, "cg_target_vek_final"), nullptr);
}

} // namespace
