/*
 * Walks expression trees and the graph holding them while nodes are being replaced. The fixture
 * builds the statement y = g(sin(x), x + y), and most tests compare the printed nodes with the
 * expected order. Several rewrite the tree from inside the walk, which settles when a replacement
 * becomes visible and which nodes are left out.
 */
#include "platform/ondo/irfixture.h"

#include <ondo/exprwalk.h>

#include <map>

namespace {

using ondo_test::IrTest;

class WalkTest : public IrTest {
protected:
    // The base set-up runs first because the lines below use its members.
    void SetUp() override {
        IrTest::SetUp();
        sinFcn = libraryFcn("sin", 1, real);
        gFcn = libraryFcn("g", 2, real);
        // y = g(sin(x), x + y);
        s = call(sinFcn, {nodes->varExpr(x)});
        // Each use of a variable gets a node of its own, so x and y both appear twice in the tree
        // and in the visiting order.
        sum = nodes->addExpr(nodes->varExpr(x), nodes->varExpr(y));
        g = call(gFcn, {s, sum});
        stmt = appendAssign(y, g);
    }
    // Records the text of a node before calling visit, so a change made there shows only in nodes
    // reached later. The iterator advances after the callback and therefore has to cope with its
    // current node having been replaced.
    std::vector<std::string> postOrder(const CG::Node* root,
                                       const std::function<void(CG::Expr*)>& visit = {}) {
        std::vector<std::string> seen;
        for (CG::ExprPostOrderIterator it(root); it.hasCurrent(); it.advance()) {
            seen.push_back(CG::IRPrinter::toString(it.current()));
            if (visit) {
                visit(it.current());
            }
        }
        return seen;
    }

    CG::Fcn* sinFcn = nullptr;
    CG::Fcn* gFcn = nullptr;
    CG::CallExpr* s = nullptr;
    CG::Expr* sum = nullptr;
    CG::CallExpr* g = nullptr;
    CG::ExprStmt* stmt = nullptr;
};

TEST_F(WalkTest, PostOrderVisitsInputsFirstAndEachNodeOnce) {
    // The callee of a call is its first input.
    std::vector<std::string> expected = {"y",
                                         "g",
                                         "sin",
                                         "x",
                                         "sin(x)",
                                         "x",
                                         "y",
                                         "x + y",
                                         "g(sin(x), x + y)",
                                         "y = g(sin(x), x + y)"};
    EXPECT_EQ(postOrder(stmt), expected);
}

TEST_F(WalkTest, ReplacedNodeIsNotVisitedTwiceAndItsReplacementIsSeenThroughItsConsumer) {
    // Counted by node, not by text, since two different nodes both print as x.
    std::map<const CG::Expr*, int> visits;
    std::vector<std::string> seen = postOrder(stmt, [&](CG::Expr* e) {
        ++visits[e];
        // Here input(0) is the argument x and not the callee; it moves from the call into the cast
        // after it has been visited.
        if (e == s) {
            // Rewrite the visited call: the replacement is not visited itself.
            e->markAndReplaceWith(nodes->castExpr(s->input(0), real));
        }
    });
    for (const auto& v : visits) {
        EXPECT_EQ(v.second, 1);
    }
    // The consumer visited later shows the replacement.
    EXPECT_EQ(seen.back(), "y = g((real_T)x, x + y)");
    // One x was seen below sin before the rewrite, the other belongs to x + y. Moving the first
    // into the cast adds no third visit.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "x"), 2);
}

TEST_F(WalkTest, NodesReplacedBeforeTheirTurnAreSkipped) {
    std::vector<std::string> seen = postOrder(stmt, [&](CG::Expr* e) {
        if (e == s) {
            // Replace the not yet visited sum with a constant.
            sum->markAndReplaceWith(nodes->numericConstExpr(0, real));
        }
    });
    // The sum and its two variables are missing, as they came after sin(x). The constant is not
    // visited either and shows only in the text of its consumers.
    std::vector<std::string> expected = {
        "y", "g", "sin", "x", "sin(x)", "g(sin(x), 0)", "y = g(sin(x), 0)"};
    EXPECT_EQ(seen, expected);
}

TEST_F(WalkTest, MovedSubtreesAreStillVisitedOnce) {
    int sumVisits = 0;
    postOrder(stmt, [&](CG::Expr* e) {
        if (e == s) {
            // The call's replacement takes the unvisited sum as its argument.
            CG::CallExpr* replacement = call(sinFcn, {sum});
            s->markAndReplaceWith(replacement);
        }
        if (e == sum) {
            ++sumVisits;
        }
    });
    EXPECT_EQ(sumVisits, 1);
    EXPECT_EQ(CG::IRPrinter::toString(stmt), "y = g(sin(x + y), <none>);");
}

// Starting at a subtree keeps the walk inside it: the consumer g is not reached.
TEST_F(WalkTest, ExpressionRootIncludesTheRoot) {
    std::vector<std::string> expected = {"x", "y", "x + y"};
    EXPECT_EQ(postOrder(sum), expected);
}

TEST_F(WalkTest, PreOrderWithAFilterOfCalls) {
    CG::ExprPreOrderIterator::Filter calls = [](const CG::Expr* e) {
        return CG::AbstractCallExpr::isa(e);
    };
    std::vector<std::string> seen;
    for (CG::ExprPreOrderIterator it(g, calls); it.hasCurrent(); it.advance()) {
        seen.push_back(CG::IRPrinter::toString(it.current()));
    }
    std::vector<std::string> expected = {"g(sin(x), x + y)", "sin(x)"};
    EXPECT_EQ(seen, expected);

    // Without descending through rejected nodes, nothing below the assignment.
    CG::ExprPreOrderIterator shallow(stmt->inData(0), calls, false);
    // The assignment is not a call, so the root itself is rejected and the walk ends before it
    // reaches g.
    EXPECT_FALSE(shallow.hasCurrent());
}

TEST_F(WalkTest, PreOrderDoesNotDescendIntoAReplacedNode) {
    std::vector<std::string> seen;
    CG::ExprPreOrderIterator it(stmt->inData(0));
    for (; it.hasCurrent(); it.advance()) {
        CG::Expr* e = it.current();
        seen.push_back(CG::IRPrinter::toString(e));
        // Pre-order reaches g before its inputs, so replacing it here cuts off sin(x) and x + y.
        // The new x is not visited either.
        if (e == g) {
            g->markAndReplaceWith(nodes->varExpr(x));
        }
    }
    std::vector<std::string> expected = {"y = g(sin(x), x + y)", "y", "g(sin(x), x + y)"};
    EXPECT_EQ(seen, expected);
}

TEST_F(WalkTest, GraphNodesInGraphOrder) {
    std::vector<CG::Node*> all = cfg->nodes();
    // The start, the ten expression nodes of the statement, the statement itself and the end make
    // 13.
    ASSERT_EQ(all.size(), 13u);
    EXPECT_EQ(all.front(), cfg->start());
    EXPECT_EQ(all[all.size() - 2], stmt);
    EXPECT_EQ(all.back(), cfg->end());
}

// The visit walks what nodes() lists, in the same order, over trees with
// more inputs than a node keeps in itself and after compaction.
TEST_F(WalkTest, VisitingTheNodesSeesWhatTheListHolds) {
    auto visited = [this] {
        std::vector<CG::Node*> seen;
        cfg->visitNodes([&seen](CG::Node* node) { seen.push_back(node); });
        return seen;
    };
    EXPECT_EQ(visited(), cfg->nodes());
    CG::Fcn* wide = libraryFcn("wide", 5, real);
    CG::CallExpr* many = call(
        wide, {nodes->varExpr(x), nodes->unaryExpr(CG::OP::UNARY_MINUS, nodes->varExpr(y)),
               nodes->varExpr(x), nodes->castExpr(nodes->varExpr(y), real), nodes->varExpr(x)});
    appendAssign(y, many);
    EXPECT_EQ(visited(), cfg->nodes());
    // The new statement adds 12 nodes: the target y, the callee, seven for the arguments (the
    // negation and the cast count two each), the call, the assignment and the statement.
    EXPECT_EQ(visited().size(), 13u + 12u);
    // A replaced tree leaves the walk with the compaction.
    many->markAndReplaceWith(nodes->varExpr(x));
    EXPECT_GT(cfg->makeCompact(), 0);
    EXPECT_EQ(visited(), cfg->nodes());
    // Of those 12 only y, the new x, the assignment and the statement remain.
    EXPECT_EQ(visited().size(), 13u + 4u);
}

// A mark counts only for the number it was made with, so a new walk takes a fresh number and need
// not clear the marks of earlier ones.
TEST_F(WalkTest, VisitationNumbersAreFresh) {
    unsigned first = CG::VisitationManager::getVisitation(ctx);
    unsigned second = CG::VisitationManager::getVisitation(ctx);
    EXPECT_NE(first, second);
    s->markVisited(first);
    EXPECT_TRUE(s->visited(first));
    EXPECT_FALSE(s->visited(second));
}

} // namespace
