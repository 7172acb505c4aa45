/*
 * Exercises the rewriting of expression trees and statement lists: replacing, swapping, cloning,
 * hoisting, wrapping, removal and compaction. The tests build a small body, rewrite it, then
 * compare the printed text and the links from an expression to its consumer, outData and
 * outDataDstIndex. An expression has one consumer at a time, so putting it somewhere new empties
 * its old place. Removal and replacement take nodes out of the body, and makeCompact later drops
 * them and returns how many. The twin graph tests run an operation on one graph and its
 * spelled-out steps on another, and expect the same result.
 */
#include "platform/ondo/irfixture.h"

#include <ondo/exprtools.h>
#include <ondo/exprwalk.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using ondo_test::IrTest;

class RewriteTest : public IrTest {
protected:
    void SetUp() override {
        // The base set-up comes first, since libraryFcn needs its context. The context is new for
        // every test, so the two callees are made anew as well.
        IrTest::SetUp();
        sinFcn = libraryFcn("sin", 1, real);
        cosFcn = libraryFcn("cos", 1, real);
    }
    CG::Fcn* sinFcn = nullptr;
    CG::Fcn* cosFcn = nullptr;
};

TEST_F(RewriteTest, MarkAndReplaceWithPutsTheReplacementInPlace) {
    CG::CallExpr* s = call(sinFcn, {nodes->varExpr(x)});
    appendAssign(y, nodes->addExpr(s, nodes->varExpr(x)));
    EXPECT_EQ(body(), "y = sin(x) + x;\n");

    // The new call takes the old call's argument.
    CG::CallExpr* c = call(cosFcn, {s->input(0)});
    // By now the argument x belongs to the new call, which is why the old call is left with a null
    // input as well as no consumer.
    s->markAndReplaceWith(c);
    EXPECT_TRUE(s->markedForDeletion());
    EXPECT_EQ(s->outData(), nullptr);
    EXPECT_EQ(s->input(0), nullptr);
    EXPECT_EQ(body(), "y = cos(x) + x;\n");
    // Slot 0 is the left operand of the sum, the place the old call had.
    EXPECT_EQ(c->outDataDstIndex(), 0);
}

TEST_F(RewriteTest, SwapExchangesPlaces) {
    CG::Expr* a = nodes->varExpr(x);
    CG::Expr* b = nodes->numericConstExpr(3, real);
    appendAssign(y, nodes->minusExpr(a, b));
    // Both operands sit in the same consumer, so the swap must not lose one while moving the
    // other: x - 3 becomes 3 - x.
    a->swap(b);
    EXPECT_EQ(body(), "y = 3 - x;\n");

    // A detached expression swapped in leaves the other detached.
    CG::Expr* cast = nodes->castExpr(call(sinFcn, {nodes->varExpr(x)}), real);
    // Read before the swap, because afterwards a has no consumer to ask.
    CG::Node* consumer = a->outData();
    a->swap(cast);
    EXPECT_EQ(a->outData(), nullptr);
    EXPECT_EQ(cast->outData(), consumer);
    EXPECT_EQ(body(), "y = 3 - (real_T)sin(x);\n");
}

TEST_F(RewriteTest, SettingAnInputTakesItFromItsConsumer) {
    CG::Expr* read = nodes->varExpr(x);
    CG::Expr* sum = nodes->addExpr(read, nodes->varExpr(y));
    CG::Expr* other = nodes->castExpr(read, real);
    EXPECT_EQ(sum->inData(0), nullptr);
    EXPECT_EQ(read->outData(), other);
    EXPECT_EQ(CG::IRPrinter::toString(sum), "<none> + y");
}

TEST_F(RewriteTest, CloneCopiesTheTreeDetached) {
    CG::Expr* sum = nodes->addExpr(nodes->varExpr(x), call(sinFcn, {nodes->varExpr(y)}));
    // A mode set by hand shows that the clone carries attributes of the node and not just its
    // shape.
    sum->setOverflowMode(CG::OVERFLOW_SATURATE);
    appendAssign(y, sum);
    CG::Expr* copy = sum->clone();
    EXPECT_EQ(copy->outData(), nullptr);
    // The children are copied too. Sharing them would take them from the original, since a child
    // has one consumer.
    EXPECT_NE(copy->inData(0), sum->inData(0));
    EXPECT_EQ(copy->overflowMode(), CG::OVERFLOW_SATURATE);
    EXPECT_TRUE(CG::AddExpr::isa(copy));
    EXPECT_TRUE(CG::CallExpr::isa(copy->inData(1)));
    // The copy remembers the node it was made from.
    EXPECT_EQ(copy->derivedFromObj(), sum);
    EXPECT_EQ(CG::IRPrinter::toString(copy), "x + sin(y)");
}

TEST_F(RewriteTest, InsertRemoveAndCompact) {
    CG::ExprStmt* first = appendAssign(y, nodes->varExpr(x));
    CG::ExprStmt* last = appendAssign(y, call(sinFcn, {nodes->varExpr(y)}));
    // Starting from y = x; y = sin(y); the three inserts use three ways to name a place: after a
    // statement, before one, and on the edge that leaves one. The last puts y; behind the sine
    // statement.
    cfg->insertAfter(first, nodes->exprStmt(call(cosFcn, {nodes->varExpr(x)})));
    cfg->insertBefore(first, nodes->exprStmt(nodes->assignExpr(nodes->varExpr(x),
                                                               nodes->numericConstExpr(1, real))));
    cfg->insertStmt(last->outEdge(), nodes->exprStmt(nodes->varExpr(y)));
    EXPECT_EQ(body(), "x = 1;\ny = x;\ncos(x);\ny = sin(y);\ny;\n");

    // Taken while the statement is still in place, so the count after compaction can be measured
    // against the full graph.
    int before = cfg->numNodes();
    cfg->removeStmt(last);
    EXPECT_EQ(body(), "x = 1;\ny = x;\ncos(x);\ny;\n");
    int dropped = cfg->makeCompact();
    // The statement, the assignment, y, the call, its callee and its argument.
    EXPECT_EQ(dropped, 6);
    EXPECT_EQ(cfg->numNodes(), before - 6);
    // The dropped statement is still read through its old pointer, which works because compaction
    // leaves its memory in place.
    EXPECT_TRUE(last->isDropped());
    // A second pass finds nothing newly removed, so it reports zero.
    EXPECT_EQ(cfg->makeCompact(), 0);
}

TEST_F(RewriteTest, CompactionDropsReplacedTrees) {
    CG::CallExpr* s = call(sinFcn, {nodes->varExpr(x)});
    appendAssign(y, s);
    s->markAndReplaceWith(nodes->varExpr(x));
    // The three are the sine call, its callee constant and its argument. The statement, the
    // assignment and the left-hand y are still in use.
    EXPECT_EQ(cfg->makeCompact(), 3);
    EXPECT_EQ(body(), "y = x;\n");
    // A replaced node keeps its memory: code that still holds it reads it safely.
    EXPECT_TRUE(s->isDropped());
    EXPECT_EQ(s->op(), CG::OP::CALL);
}

TEST_F(RewriteTest, ConnectingEdgesCutsOutTheStatementsBetween) {
    appendAssign(y, nodes->varExpr(x));
    appendAssign(y, call(sinFcn, {nodes->varExpr(y)}));
    CG::ExprStmt* replacement = nodes->exprStmt(call(cosFcn, {nodes->varExpr(x)}));
    // Placed on the edge leaving start, the replacement comes ahead of the two assignments.
    cfg->insertStmt(cfg->start()->outEdge(), replacement);
    // Joining the replacement's out edge to the end's in edge bypasses both assignments in one
    // step. They leave the body at once, and compaction then has something to drop.
    cg_edge_connect_edges(cfg, replacement->outEdge(), cfg->end()->inEdge());
    EXPECT_EQ(body(), "cos(x);\n");
    EXPECT_GT(cfg->makeCompact(), 0);
}

TEST_F(RewriteTest, StatementIteratorSurvivesRewriting) {
    CG::ExprStmt* a = appendAssign(y, nodes->varExpr(x));
    CG::ExprStmt* b = appendAssign(x, nodes->varExpr(y));
    CG::ExprStmt* c = appendAssign(y, call(sinFcn, {nodes->varExpr(x)}));
    std::vector<CG::Stmt*> seen;
    // The walk also visits the start and end nodes, which are statements of the graph though they
    // print nothing in the body.
    for (CG::StmtIterator it(cfg); it.hasCurrent(); it.advance()) {
        CG::Stmt* s = it.current();
        // Recorded before the graph is changed, so b appears in the list even though it is removed
        // during its own visit.
        seen.push_back(s);
        if (s == a) {
            // Inserted after the current statement: visited next.
            cfg->insertAfter(a, nodes->exprStmt(nodes->varExpr(x)));
        }
        if (s == b) {
            // The current statement removed: the walk goes on from it.
            cfg->removeStmt(b);
        }
    }
    // Start, a, the inserted x;, b, c and end make six. The assertion stops the test on another
    // count, since the checks below index the vector directly.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0], cfg->start());
    EXPECT_EQ(seen[1], a);
    EXPECT_EQ(CG::IRPrinter::toString(seen[2]), "x;");
    EXPECT_EQ(seen[3], b);
    EXPECT_EQ(seen[4], c);
    EXPECT_EQ(seen[5], cfg->end());
}

TEST_F(RewriteTest, HoistMovesAnExpressionIntoATemporary) {
    CG::CallExpr* s = call(sinFcn, {nodes->varExpr(x)});
    appendAssign(y, nodes->addExpr(s, nodes->varExpr(x)));
    // Returns the read of the temporary that now stands where the call stood. The call itself is
    // not copied: it moves to the right side of the new assignment, so s still points at it.
    CG::Expr* read = CG::ExprTools::hoistExpr(s, *nodes);
    EXPECT_TRUE(CG::VarExpr::isa(read));
    EXPECT_EQ(s->outData()->op(), CG::OP::ASSIGN);
    EXPECT_EQ(CG::IRPrinter::toString(f), "function f(real_T x) -> (real_T y)\n"
                                          "{\n"
                                          "    real_T tempVar;\n"
                                          "    tempVar = sin(x);\n"
                                          "    y = tempVar + x;\n"
                                          "}\n");
    // A second temporary gets a name of its own.
    CG::ExprTools::hoistExpr(s->input(0), *nodes);
    // The new assignment goes directly before the statement that holds the hoisted expression,
    // here the one that sets tempVar, so tempVar_1 is set before it is read.
    EXPECT_EQ(body(), "tempVar_1 = x;\ntempVar = sin(tempVar_1);\ny = tempVar + x;\n");
}

TEST_F(RewriteTest, AnExpressionWithoutAValueIsNotHoisted) {
    // The void output means a call of this function yields nothing that a temporary could hold.
    CG::Fcn* reset = CG::FcnBuilder(cg_c_vek(ctx), "reset", nullptr, 1, false, true)
                         .addInput(real)
                         .addOutput(types->voidType())
                         .create();
    CG::CallExpr* s = call(sinFcn, {call(reset, {nodes->varExpr(x)})});
    appendAssign(y, s);
    // The whole function is printed rather than the body, so that a stray local declaration would
    // show up too.
    const std::string before = CG::IRPrinter::toString(f);
    CG::Expr* inner = s->input(0);
    // A refusal is reported by returning the same expression, so a caller can go on with the
    // result in either case.
    EXPECT_EQ(CG::ExprTools::hoistExpr(inner, *nodes), inner);
    EXPECT_EQ(CG::IRPrinter::toString(f), before);
}

TEST_F(RewriteTest, HoistOnAnEdgeAndOfAMatrix) {
    CG::Type* m = types->staticMatrixType(real, {3});
    CG::Var* u = CG::VarFactory(f->localScope()).createVar(m, "u");
    CG::ExprStmt* stmt = nodes->exprStmt(nodes->varExpr(u));
    cfg->appendStmt(stmt);
    CG::ExprTools::hoistExpr(stmt->inData(0), *nodes, nullptr, nullptr);
    // For a matrix, hoisting puts a virtual_assign of the temporary ahead of the assignment that
    // fills it. With null given for the edge, both land before the statement that uses the value.
    EXPECT_EQ(body(), "virtual_assign(tempVar);\ntempVar = u;\ntempVar;\n");
    CG::Stmt* made = nullptr;
    CG::StmtEdge edge = cfg->start()->outEdge();
    // The statement's input is by now the read of tempVar, so that is what gets hoisted. The edge
    // is followed as given: the new statement goes right after start, ahead of the one that sets
    // tempVar. Choosing an edge where the operands already have their values is up to the caller.
    CG::ExprTools::hoistExprNoVAssign(stmt->inData(0), *nodes, &edge, &made);
    EXPECT_EQ(CG::IRPrinter::toString(made), "tempVar_1 = tempVar;");
    // Index 0 is the start node, so index 1 is the first statement of the body.
    EXPECT_EQ(cfg->stmts()[1], made);
}

TEST_F(RewriteTest, AddressesAndVariablesBehindExpressions) {
    CG::Var* p = CG::VarFactory(f->localScope()).createVar(types->pointerType(real), "p");
    CG::Expr* deref = nodes->derefExpr(nodes->varExpr(p));
    appendAssign(y, deref);
    CG::Var* found = nullptr;
    // For *p the answer hangs on the last argument: true accepts it, false refuses it. The
    // variable reported is p itself, the pointer, not the thing it points to.
    EXPECT_TRUE(CG::ExprTools::canBeFcnInput(deref, found, true));
    EXPECT_EQ(found, p);
    EXPECT_FALSE(CG::ExprTools::canBeFcnInput(deref, found, false));
    // The address of *p is simply p, so the dereference disappears instead of being wrapped. The
    // change is made in place, and the statement now reads y = p.
    CG::Expr* address = CG::ExprTools::takeAddress(deref, *nodes);
    EXPECT_EQ(body(), "y = p;\n");
    EXPECT_TRUE(CG::VarExpr::isa(address));

    CG::Expr* sum = nodes->addExpr(nodes->varExpr(x), nodes->varExpr(y));
    // A sum is a computed value without a place in memory, so it has no address to take.
    EXPECT_FALSE(CG::ExprTools::canTakeAddress(sum, true));
    EXPECT_FALSE(CG::ExprTools::isPurelyMemAccessExpr(sum));
    // The search looks through the cast and the dereference down to the variable read at the
    // bottom.
    EXPECT_EQ(CG::ExprTools::getPartiallyReferencedVar(
                  nodes->castExpr(nodes->derefExpr(nodes->varExpr(p)), real)),
              p);
    CG::Expr* yRead = nodes->varExpr(y);
    appendAssign(x, yRead);
    // Besides wrapping the read in place, this marks the variable as addressed, so y no longer
    // counts as a variable reached by name alone.
    CG::ExprTools::takeAddressForFcnArg(yRead, *nodes);
    EXPECT_TRUE(y->isAddressed());
    // Index 2 is the second appended statement, since the start node takes index 0.
    EXPECT_EQ(CG::IRPrinter::toString(cfg->stmts()[2]), "x = &y;");
}

TEST_F(RewriteTest, ZeroThroughCasts) {
    CG::Type* int8 = types->integerType(8, true);
    // The cast keeps the value zero, so it is looked through. A variable is refused in the last
    // check because its value is not known from the tree.
    EXPECT_TRUE(CG::ExprTools::representsSameNumber(
        nodes->castExpr(nodes->numericConstExpr(0, types->intType()), int8), 0.0));
    EXPECT_TRUE(CG::ExprTools::representsSameNumber(nodes->numericConstExpr(0.0, real), 0.0));
    EXPECT_FALSE(CG::ExprTools::representsSameNumber(nodes->numericConstExpr(1, real), 0.0));
    EXPECT_FALSE(CG::ExprTools::representsSameNumber(nodes->varExpr(x), 0.0));
}

TEST_F(RewriteTest, FirstElementAndReshape) {
    CG::Type* m = types->staticMatrixType(real, {2, 3});
    CG::Var* u = CG::VarFactory(f->localScope()).createVar(m, "u");
    CG::Expr* read = nodes->varExpr(u);
    cfg->appendStmt(nodes->exprStmt(read));
    // Replaces the read by the address of the first element, with one zero index per dimension:
    // two dimensions give [0, 0].
    CG::ExprTools::getSubmatrixFirstElem(read, *nodes);
    EXPECT_EQ(body(), "&u[0, 0];\n");
    CG::Expr* other = nodes->varExpr(u);
    cfg->appendStmt(nodes->exprStmt(other));
    // The 2 by 3 matrix and the new type both have six elements. The types differ, so the read is
    // wrapped in place.
    CG::ExprTools::maybeReshapeExpr(other, types->staticMatrixType(real, {6}), *nodes);
    EXPECT_EQ(CG::IRPrinter::toString(cfg->stmts()[2]), "reshape<real_T[6]>(u);");
    // Asked for the type it already has, the expression comes back as a plain variable read with
    // no wrapper.
    EXPECT_EQ(CG::ExprTools::maybeReshapeExpr(nodes->varExpr(u), m, *nodes)->op(), CG::OP::VAR);
}

TEST_F(RewriteTest, WrappingInPlaceGoesThroughTheConsumer) {
    CG::CallExpr* s = call(sinFcn, {nodes->varExpr(x)});
    CG::ExprStmt* stmt = nodes->exprStmt(s);
    cfg->appendStmt(stmt);
    // Consumer and slot are noted before wrapping, because building the assignment takes the call
    // out of the statement. Asked afterwards, the call would name the assignment as its consumer,
    // and setting the child there would make the assignment its own input.
    CG::Node* consumer = s->outData();
    int index = s->outDataDstIndex();
    CG::AssignExpr* assign = nodes->assignExpr(nodes->varExpr(y), s);
    consumer->setChild(index, assign);
    EXPECT_EQ(body(), "y = sin(x);\n");

    // Replacing an expression with a wrapper of itself is refused.
    CG::ScopedThrowingAssertionHandler throwing;
    CG::Expr* read = assign->inData(0);
    CG::Expr* cast = nodes->castExpr(nodes->varExpr(x), real);
    // The cast would end up inside itself, making a loop instead of a tree.
    EXPECT_THROW(cast->inData(0)->markAndReplaceWith(cast), CG::AssertionFailure);
    // The read is the left side of the assignment it is swapped with, so this too would put a node
    // beneath itself.
    EXPECT_THROW(read->swap(assign), CG::AssertionFailure);
}

TEST_F(RewriteTest, NodeInputIndexIsChecked) {
    CG::ScopedThrowingAssertionHandler throwing;
    CG::Expr* read = nodes->varExpr(x);
    // A variable read has no inputs at all, so even index 0 is out of range.
    EXPECT_THROW(read->inData(0), CG::AssertionFailure);
    CG::Expr* sum = nodes->addExpr(nodes->varExpr(x), nodes->varExpr(y));
    // A sum has slots 0 and 1. The index is checked even when the value to store is null.
    EXPECT_THROW(sum->setInData(2, nullptr), CG::AssertionFailure);
    // A node cannot be its own input.
    EXPECT_THROW(sum->setInData(0, sum), CG::AssertionFailure);
}

} // namespace

TEST_F(RewriteTest, AWideCallKeepsItsInputsInOrderWhenBuiltOutOfOrderAndCloned) {
    CG::Fcn* wide = libraryFcn("wide", 6, real);
    CG::CallExprBuilder builder(cfg->pool(), nodes.get());
    builder.setCallee(wide);
    // Input 5 is set while 0 to 4 are still missing, so the builder must make room and keep the
    // gap until the loop fills it.
    builder.setInput(5, nodes->varExpr(y));
    for (int i = 0; i < 5; ++i) {
        // Even positions read x and odd ones y. Position 5 was given y above, so the finished call
        // alternates throughout.
        builder.setInput(i, nodes->varExpr(i % 2 == 0 ? x : y));
    }
    CG::CallExpr* c = builder.create();
    appendAssign(y, c);
    EXPECT_EQ(body(), "y = wide(x, y, x, y, x, y);\n");

    CG::Expr* copy = c->clone();
    ASSERT_EQ(copy->numChildren(), c->numChildren());
    // The clone is detached and can be placed in a statement of its own. Printing both statements
    // also shows that the original kept its inputs.
    appendAssign(x, copy);
    EXPECT_EQ(body(), "y = wide(x, y, x, y, x, y);\nx = wide(x, y, x, y, x, y);\n");
}

namespace {

// The same rewrite on two graphs that start alike: one by the operation under
// test, the other by the steps it stands for. Both must end alike, before and
// after compaction. The fixture's f, cfg, nodes, x and y name one graph at a
// time.
class TwinGraphTest : public RewriteTest {
protected:
    void SetUp() override {
        RewriteTest::SetUp();
        // The parameters are named as in f, so equal rewrites print equal bodies. The function
        // names differ, which is why the tests compare the graphs and not the functions.
        twin = CG::FcnBuilder(module, "g", nullptr, 1, false, false)
                   .addInput(real, "x")
                   .addOutput(real, "y")
                   .create();
        twinNodes = std::make_unique<CG::NodeFactory>(twin->createCfg());
    }
    void TearDown() override {
        // This factory works on a graph of the same context, so it too must go before the base
        // class destroys the context.
        twinNodes.reset();
        RewriteTest::TearDown();
    }

    void switchGraphs() {
        // After the swap, helpers such as call and appendAssign work on the other graph. The graph
        // and the two variables are read anew from the function now named f, and a second switch
        // restores the first state.
        std::swap(f, twin);
        std::swap(nodes, twinNodes);
        cfg = f->cfg();
        x = f->inputs()[0];
        y = f->outputs()[0];
    }
    // Both functions get empty bodies; the fixture names the first one.
    void emptyBodies() {
        // Two rounds, each ending in a switch, reset both functions and leave the fixture naming
        // the one it started with.
        for (int i = 0; i < 2; ++i) {
            f->removeCfg();
            // This is the factory's own reset, which points it at the new graph; the unique_ptr
            // keeps the same factory. The fixture's cfg still names the removed graph until the
            // switches that follow refresh it.
            nodes->reset(f->createCfg());
            switchGraphs();
        }
    }
    // Runs the build on each graph; returns the first's parts, then the twin's.
    template <class Parts> std::pair<Parts, Parts> buildBoth(const std::function<Parts()>& build) {
        emptyBodies();
        // The build function works through the fixture's members, so the same code builds on
        // whichever graph is current.
        Parts first = build();
        switchGraphs();
        Parts second = build();
        switchGraphs();
        // Compacted first, so that the next compaction sees only what the
        // rewrite noted.
        expectSameAfterCompaction();
        return {first, second};
    }

    // Text of the body and of each detached tree of interest.
    static std::string state(const CG::Cfg* graph,
                             std::initializer_list<const CG::Node*> detached) {
        std::string text = CG::IRPrinter::toString(graph);
        for (const CG::Node* node : detached) {
            text += "| ";
            // A node that has a consumer is noted just as held, and a detached one by its text. A
            // detached read of x adds "| x" and a placed one adds "| held".
            text += node->outData() != nullptr ? "held" : CG::IRPrinter::toString(node);
        }
        return text;
    }
    void expectSameAfterCompaction() {
        CG::Cfg* other = twin->cfg();
        // The comparison itself runs both compactions, so the node counts and texts checked next
        // describe the compacted graphs.
        EXPECT_EQ(cfg->makeCompact(), other->makeCompact());
        EXPECT_EQ(cfg->numNodes(), other->numNodes());
        EXPECT_EQ(CG::IRPrinter::toString(cfg), CG::IRPrinter::toString(other));
    }

    CG::Fcn* twin = nullptr;
    std::unique_ptr<CG::NodeFactory> twinNodes;
};

// replaceWith against detaching both and setting the replacement where the
// replaced expression was.
TEST_F(TwinGraphTest, ReplaceWithIsDetachAndSetChildWhereTheExpressionWas) {
    using Pair = std::pair<CG::Expr*, CG::Expr*>;
    struct Case {
        const char* name;
        // Builds the graph; returns the replaced expression and its replacement.
        std::function<Pair()> build;
    };
    // The cases differ in where the replacement comes from and whether the replaced expression has
    // a consumer, since those decide which links have to be undone first.
    const Case cases[] = {
        {"a new call for a call in a sum",
         [this] {
             CG::CallExpr* s = call(sinFcn, {nodes->varExpr(x)});
             appendAssign(y, nodes->addExpr(s, nodes->varExpr(x)));
             // The cosine takes the sine's argument, so the replaced call has already lost its
             // input when the rewrite starts.
             return Pair(s, call(cosFcn, {s->input(0)}));
         }},
        {"a sibling in the same consumer",
         [this] {
             CG::Expr* a = nodes->varExpr(x);
             CG::Expr* b = nodes->varExpr(y);
             appendAssign(y, nodes->minusExpr(a, b));
             // The replacement moves from slot 1 to slot 0 of the same subtraction, leaving slot 1
             // empty.
             return Pair(a, b);
         }},
        {"an input of the replaced expression",
         [this] {
             CG::CallExpr* s = call(sinFcn, {nodes->varExpr(x)});
             appendAssign(y, s);
             // The replacement lies below the node it replaces and has to be lifted out first; y =
             // sin(x) becomes y = x.
             return Pair(s, s->input(0));
         }},
        {"an expression of another statement",
         [this] {
             CG::CallExpr* s = call(sinFcn, {nodes->varExpr(x)});
             appendAssign(y, s);
             CG::CallExpr* c = call(cosFcn, {nodes->varExpr(y)});
             appendAssign(x, c);
             // The cosine leaves its own statement, whose assignment is then without a right side.
             return Pair(s, c);
         }},
        {"a detached expression",
         [this] {
             CG::CallExpr* s = call(sinFcn, {nodes->varExpr(x)});
             CG::CallExpr* c = call(cosFcn, {nodes->varExpr(y)});
             appendAssign(y, c);
             // The sine has no consumer, so there is no place to fill. The cosine is still taken
             // out of its statement and ends up detached.
             return Pair(s, c);
         }},
        {"an expression in a dropped tree",
         [this] {
             CG::CallExpr* s = call(sinFcn, {nodes->varExpr(x)});
             cfg->removeStmt(appendAssign(y, nodes->addExpr(s, nodes->varExpr(x))));
             // Compacted on purpose, so that the rewrite works on a tree that has already been
             // dropped.
             cfg->makeCompact();
             return Pair(s, call(cosFcn, {nodes->varExpr(y)}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [a, b] = buildBoth(c.build);

        a.first->markAndReplaceWith(a.second);

        // Noted first, because detaching the replaced expression clears both.
        CG::Node* consumer = b.first->outData();
        const int index = b.first->outDataDstIndex();
        // The replacement is detached before it is placed, which covers the cases where it is a
        // sibling or an input of the replaced expression.
        b.second->detach();
        b.first->detach();
        // Without a consumer there is no slot to set, and the replacement stays detached.
        if (consumer != nullptr) {
            consumer->setChild(index, b.second);
        }
        // markAndReplaceWith also marks the old expression, so the long way has to do it too for
        // compaction to agree.
        b.first->markForDeletion();

        EXPECT_EQ(state(cfg, {a.first, a.second}), state(twin->cfg(), {b.first, b.second}));
        EXPECT_EQ(a.first->outData(), nullptr);
        EXPECT_EQ(a.second->outDataDstIndex(), b.second->outDataDstIndex());
        EXPECT_EQ(a.second->isLive(), b.second->isLive());
        expectSameAfterCompaction();
    }
}

// A built call against a call node made plainly and given its inputs one by
// one: the inputs are taken from their consumers alike.
TEST_F(TwinGraphTest, ABuiltCallTakesItsInputsAsSettingThemOneByOne) {
    // The callee expression (null: a new one) and the inputs.
    using Parts = std::pair<CG::ConstExpr*, std::vector<CG::Expr*>>;
    struct Case {
        const char* name;
        std::function<Parts()> build;
    };
    const Case cases[] = {
        {"new inputs",
         [this] {
             return Parts(nullptr, {nodes->varExpr(x), nodes->varExpr(y)});
         }},
        {"one input twice",
         [this] {
             CG::Expr* read = nodes->varExpr(x);
             // One expression cannot sit in two slots. Which one it keeps and which is left empty
             // must come out the same on both sides.
             return Parts(nullptr, {read, read});
         }},
        {"an input taken from a statement",
         [this] {
             CG::Expr* read = nodes->varExpr(x);
             appendAssign(y, read);
             return Parts(nullptr, {nodes->varExpr(y), read});
         }},
        {"a none input",
         [this] {
             return Parts(nullptr, {nullptr, nodes->varExpr(y)});
         }},
        {"the callee of another call",
         [this] {
             CG::CallExpr* s = call(cosFcn, {nodes->varExpr(x)});
             appendAssign(y, s);
             // The callee constant is taken away from the cosine call. The number of inputs
             // follows the list and not the callee's signature: cosFcn declares one input and gets
             // two here.
             return Parts(s->calleeExpr(), {nodes->varExpr(y), nodes->varExpr(x)});
         }},
    };
    CG::Fcn* two = libraryFcn("hypot", 2, real);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [a, b] = buildBoth(c.build);

        CG::CallExprBuilder builder(cfg->pool(), nodes.get());
        if (a.first != nullptr) {
            builder.setCalleeExpr(a.first);
        } else {
            builder.setCallee(two);
        }
        for (std::size_t i = 0; i < a.second.size(); ++i) {
            builder.setInput(static_cast<int>(i), a.second[i]);
        }
        CG::CallExpr* built = builder.create();

        // The plain call is made on the twin, so the fixture must name that graph while its nodes
        // are created.
        switchGraphs();
        CG::CallExpr* plain =
            nodes->make<CG::CallExpr>(cfg, CG::OP::CALL, real, static_cast<int>(b.second.size()));
        // Child slot 0 belongs to the callee, and input i sits in child slot i + 1. The size given
        // to make counts the inputs without the callee.
        plain->setInData(0, b.first != nullptr ? b.first : nodes->fcnExpr(two));
        for (std::size_t i = 0; i < b.second.size(); ++i) {
            plain->setInput(static_cast<int>(i), b.second[i]);
        }
        switchGraphs();

        EXPECT_EQ(state(cfg, {built}), state(twin->cfg(), {plain}));
        for (std::size_t i = 0; i < a.second.size(); ++i) {
            if (a.second[i] != nullptr) {
                // The two graphs hold different nodes, so their pointers cannot be compared. What
                // is compared is whether each input ended up in its own graph's call.
                EXPECT_EQ(a.second[i]->outData() == built, b.second[i]->outData() == plain);
                EXPECT_EQ(a.second[i]->outDataDstIndex(), b.second[i]->outDataDstIndex());
            }
        }
        // Each call is given a place in its body, so the compaction that follows keeps it and
        // drops just what the moves left behind. The switch between the two makes x name the right
        // graph's variable.
        appendAssign(x, built);
        switchGraphs();
        appendAssign(x, plain);
        switchGraphs();
        expectSameAfterCompaction();
    }
}

} // namespace

namespace {

// A node's first few child slots live in the node, more on the heap; the
// outputs of a multi-output call are slots added after the inputs, so they
// move the slots there or grow them. Every child stays where it was put.
TEST_F(RewriteTest, ChildSlotsKeepTheirChildrenWhereverTheyLive) {
    // Five input counts with output counts 0, 3, 6 and 9 give 20 shapes, from the callee alone up
    // to 1 + 4 + 9 = 14 children.
    for (int numInputs = 0; numInputs <= 4; ++numInputs) {
        for (int numOutputs = 0; numOutputs <= 9; numOutputs += 3) {
            SCOPED_TRACE(std::to_string(numInputs) + " inputs, " + std::to_string(numOutputs) +
                         " outputs");
            CG::FcnBuilder builder(cg_c_vek(ctx), "many", nullptr, 1, false, true);
            for (int i = 0; i < numInputs; ++i) {
                builder.addInput(real);
            }
            for (int i = 0; i < numOutputs; ++i) {
                builder.addOutput(real);
            }
            CG::MultiOutputCallExprBuilder multi(cfg->pool(), nodes.get());
            multi.setCallee(builder.create());
            std::vector<CG::Expr*> inputs, outputs;
            std::string args, results;
            for (int i = 0; i < numInputs; ++i) {
                // Constants between the reads of x make a misplaced input visible in the text.
                // Four inputs and three outputs give many(x, 1, x, 3) -> (y, x, y).
                if (i % 2 == 0) {
                    inputs.push_back(nodes->varExpr(x));
                } else {
                    inputs.push_back(nodes->numericConstExpr(i, real));
                }
                multi.addInput(inputs.back());
                args += (i > 0 ? ", " : "") + (i % 2 == 0 ? std::string("x") : std::to_string(i));
            }
            for (int i = 0; i < numOutputs; ++i) {
                outputs.push_back(nodes->varExpr(i % 2 == 0 ? y : x));
                multi.addOutput(outputs.back());
                results += (i > 0 ? ", " : "") + std::string(i % 2 == 0 ? "y" : "x");
            }
            CG::MultiOutputCallExpr* c = multi.create();
            // The extra one is the callee. A wrong count stops the test before inputs and outputs
            // are read by index.
            ASSERT_EQ(c->numChildren(), 1 + numInputs + numOutputs);
            for (int i = 0; i < numInputs; ++i) {
                EXPECT_EQ(c->input(i), inputs[static_cast<std::size_t>(i)]);
                // The callee in slot 0 shifts the inputs by one.
                EXPECT_EQ(c->input(i)->outDataDstIndex(), i + 1);
            }
            for (int i = 0; i < numOutputs; ++i) {
                EXPECT_EQ(c->output(i), outputs[static_cast<std::size_t>(i)]);
                EXPECT_EQ(c->output(i)->outData(), c);
            }
            const std::string text = "many(" + args + ") -> (" + results + ")";
            EXPECT_EQ(CG::IRPrinter::toString(c), text);
            // The clone has to lay out the same inputs and outputs again, so it is held to the
            // same text.
            EXPECT_EQ(CG::IRPrinter::toString(c->clone()), text);
        }
    }
}

} // namespace
