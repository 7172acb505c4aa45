// Graph memory and compaction: node blocks that outlive their graph in the
// process-wide stock, and compaction that looks only at what changed.
#include "irfixture.h"

#include <ondo/stmt.h>

#include <random>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

// Graphs made and destroyed on two threads at once share the stock of
// released node blocks; every graph still holds exactly its own IR.
TEST(NodeBlockStock, GraphsOnTwoThreadsKeepTheirOwnNodes) {
    auto work = [](int seed, std::string* failure) {
        CG_Ctx* ctx = cg_ctx_create(nullptr, nullptr, nullptr, {}, {});
        CG::Scope* module = ctx->createModuleScope("model");
        CG::TypeFactory types(ctx);
        CG::Type* real = types.doubleType();
        CG::Fcn* sinFcn = CG::FcnBuilder(cg_c_vek(ctx), "sin", nullptr, 1, false, true)
                              .addInput(real)
                              .addOutput(real)
                              .create();
        for (int round = 0; round < 40 && failure->empty(); ++round) {
            const std::string name = "f" + std::to_string(seed) + "_" + std::to_string(round);
            CG::Fcn* f = CG::FcnBuilder(module, name.c_str(), nullptr, 1, false, false)
                             .addInput(real, "x")
                             .addOutput(real, "y")
                             .create();
            CG::Cfg* cfg = f->createCfg();
            CG::NodeFactory nodes(cfg);
            // Enough nodes for several blocks.
            const int calls = 200 + 37 * ((seed + round) % 5);
            for (int i = 0; i < calls; ++i) {
                CG::CallExprBuilder call(cfg->pool(), &nodes);
                call.setCallee(sinFcn).addInput(nodes.varExpr(f->inputs()[0]));
                cfg->appendStmt(nodes.exprStmt(
                    nodes.assignExpr(nodes.varExpr(f->outputs()[0]), call.create())));
            }
            std::string expected = "function " + name + "(real_T x) -> (real_T y)\n{\n";
            for (int i = 0; i < calls; ++i) {
                expected += "    y = sin(x);\n";
            }
            expected += "}\n";
            if (CG::IRPrinter::toString(f) != expected || cfg->numNodes() != 2 + 6 * calls) {
                *failure = "graph " + name + " lost its nodes";
            }
            f->removeCfg();
        }
        cg_ctx_destroy(ctx);
    };
    std::string first, second;
    std::thread a(work, 1, &first);
    std::thread b(work, 2, &second);
    a.join();
    b.join();
    EXPECT_EQ(first, "");
    EXPECT_EQ(second, "");
}

// One graph driven by a stream of random rewrites. Two worlds fed the same
// seed make the same decisions as long as their graphs agree.
class RewriteWorld {
public:
    // The world may mark and replace in two steps (replaceWith, then the mark)
    // where the other calls markAndReplaceWith.
    explicit RewriteWorld(unsigned seed, bool markAndReplaceInTwoSteps = false)
        : m_random(seed), m_markAndReplaceInTwoSteps(markAndReplaceInTwoSteps) {
        m_ctx = cg_ctx_create(nullptr, nullptr, nullptr, {}, {});
        CG::Scope* module = m_ctx->createModuleScope("model");
        CG::TypeFactory types(m_ctx);
        m_real = types.doubleType();
        m_f = CG::FcnBuilder(module, "f", nullptr, 1, false, false)
                  .addInput(m_real, "x")
                  .addOutput(m_real, "y")
                  .create();
        m_sin = CG::FcnBuilder(cg_c_vek(m_ctx), "sin", nullptr, 1, false, true)
                    .addInput(m_real)
                    .addOutput(m_real)
                    .create();
        m_cfg = m_f->createCfg();
        m_nodes = std::make_unique<CG::NodeFactory>(m_cfg);
        made(m_cfg->start());
        made(m_cfg->end());
    }
    ~RewriteWorld() {
        m_nodes.reset();
        cg_ctx_destroy(m_ctx);
    }
    RewriteWorld(const RewriteWorld&) = delete;
    RewriteWorld& operator=(const RewriteWorld&) = delete;

    CG::Cfg* cfg() const { return m_cfg; }

    // A few random rewrites.
    void rewrite() {
        const int steps = 1 + pick(8);
        for (int i = 0; i < steps; ++i) {
            step();
        }
    }

    // The state compaction decides, node by node in the order made.
    std::string state() const {
        std::string text;
        for (const CG::Node* node : m_made) {
            text += node->isDropped() ? 'D' : '-';
            text += node->markedForDeletion() ? 'M' : '-';
            text += std::to_string(indexOf(node->outData())) + "/" +
                    std::to_string(node->outDataDstIndex());
            if (const CG::Stmt* stmt = CG::Stmt::cast(node)) {
                text += stmt->isLinked() ? " L" : " U";
                text += std::to_string(indexOf(stmt->prev())) + "," +
                        std::to_string(indexOf(stmt->next()));
            }
            text += ' ';
        }
        return text;
    }

private:
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }

    template <class T> T* made(T* node) {
        m_index[node] = static_cast<int>(m_made.size());
        m_made.push_back(node);
        return node;
    }
    int indexOf(const CG::Node* node) const {
        if (node == nullptr) {
            return -1;
        }
        auto found = m_index.find(node);
        return found == m_index.end() ? -2 : found->second;
    }

    CG::Expr* newLeaf() {
        if (pick(2) == 0) {
            return made(m_nodes->varExpr(m_f->inputs()[0]));
        }
        return made(m_nodes->numericConstExpr(1.0 + pick(4), m_real));
    }
    CG::Expr* newTree() {
        switch (pick(3)) {
        case 0:
            return newLeaf();
        case 1: {
            CG::Expr* a = newLeaf();
            CG::Expr* b = newLeaf();
            return made(m_nodes->addExpr(a, b, m_real));
        }
        default: {
            CG::ConstExpr* callee = made(m_nodes->fcnExpr(m_sin));
            CG::Expr* argument = newLeaf();
            CG::CallExprBuilder call(m_cfg->pool(), m_nodes.get());
            call.setCalleeExpr(callee).addInput(argument);
            return made(call.create());
        }
        }
    }
    CG::Stmt* newStmt() {
        CG::Expr* target = made(m_nodes->varExpr(m_f->outputs()[0]));
        CG::Expr* value = newTree();
        CG::AssignExpr* assign = made(m_nodes->assignExpr(target, value));
        return made(m_nodes->exprStmt(assign));
    }

    // Any node made so far (dropped ones too), or one of a kind.
    CG::Node* anyNode() {
        return m_made[static_cast<std::size_t>(pick(static_cast<int>(m_made.size())))];
    }
    CG::Expr* anyExpr() {
        for (int tries = 0; tries < 8; ++tries) {
            if (CG::Expr* expr = CG::Expr::cast(anyNode())) {
                return expr;
            }
        }
        return nullptr;
    }
    std::vector<CG::Stmt*> linkedStmts() const {
        std::vector<CG::Stmt*> linked;
        for (CG::Stmt* s = m_cfg->start(); s != nullptr; s = s->next()) {
            linked.push_back(s);
        }
        return linked;
    }
    // Whether the node is the candidate or holds it (a cycle if joined).
    static bool holds(const CG::Node* candidate, const CG::Node* node) {
        for (const CG::Node* n = node; n != nullptr; n = n->outData()) {
            if (n == candidate) {
                return true;
            }
        }
        return false;
    }

    void step() {
        switch (pick(10)) {
        case 0: { // a new statement in the sequence
            std::vector<CG::Stmt*> linked = linkedStmts();
            CG::Stmt* at =
                linked[static_cast<std::size_t>(pick(static_cast<int>(linked.size()) - 1))];
            m_cfg->insertAfter(at, newStmt());
            break;
        }
        case 1: // nodes made and never attached
            if (pick(2) == 0) {
                newStmt();
            } else {
                newTree();
            }
            break;
        case 2: { // a replacement, marked or not, new or taken from elsewhere
            CG::Expr* old = anyExpr();
            if (old == nullptr) {
                break;
            }
            CG::Expr* replacement = pick(3) == 0 ? anyExpr() : newTree();
            if (replacement == nullptr || holds(replacement, old) || holds(old, replacement)) {
                break;
            }
            if (pick(2) == 0) {
                if (m_markAndReplaceInTwoSteps) {
                    old->replaceWith(replacement);
                    old->markForDeletion();
                } else {
                    old->markAndReplaceWith(replacement);
                }
            } else {
                old->replaceWith(replacement);
            }
            break;
        }
        case 3:
            if (CG::Expr* expr = anyExpr()) {
                expr->detach();
            }
            break;
        case 4: { // an input set, taken from its consumer (a dropped node may take it)
            CG::Node* consumer = anyNode();
            CG::Expr* input = pick(4) == 0 ? nullptr : anyExpr();
            if (consumer->numChildren() == 0 || (input != nullptr && holds(input, consumer))) {
                break;
            }
            consumer->setChild(pick(consumer->numChildren()), input);
            break;
        }
        case 5: { // a statement removed
            std::vector<CG::Stmt*> linked = linkedStmts();
            if (linked.size() > 2) {
                m_cfg->removeStmt(linked[static_cast<std::size_t>(
                    1 + pick(static_cast<int>(linked.size()) - 2))]);
            }
            break;
        }
        case 6: { // a statement marked where it stands (the start and end too)
            std::vector<CG::Stmt*> linked = linkedStmts();
            linked[static_cast<std::size_t>(pick(static_cast<int>(linked.size())))]
                ->markForDeletion();
            break;
        }
        case 7: // an expression marked that a tree may still hold
            if (CG::Expr* expr = anyExpr()) {
                expr->markForDeletion();
            }
            break;
        case 8: { // the statements between two edges cut out
            std::vector<CG::Stmt*> linked = linkedStmts();
            const int from = pick(static_cast<int>(linked.size()) - 1);
            const int to = from + 1 + pick(std::min(3, static_cast<int>(linked.size()) - 1 - from));
            m_cfg->connectEdges(linked[static_cast<std::size_t>(from)]->outEdge(),
                                linked[static_cast<std::size_t>(to)]->inEdge());
            break;
        }
        default: { // a swap of two expressions
            CG::Expr* a = anyExpr();
            CG::Expr* b = anyExpr();
            if (a != nullptr && b != nullptr && !holds(a, b) && !holds(b, a)) {
                a->swap(b);
            }
            break;
        }
        }
    }

    std::mt19937 m_random;
    bool m_markAndReplaceInTwoSteps;
    CG_Ctx* m_ctx = nullptr;
    CG::Type* m_real = nullptr;
    CG::Fcn* m_f = nullptr;
    CG::Fcn* m_sin = nullptr;
    CG::Cfg* m_cfg = nullptr;
    std::unique_ptr<CG::NodeFactory> m_nodes;
    std::vector<CG::Node*> m_made;
    std::unordered_map<const CG::Node*, int> m_index;
};

// Compaction of what changed drops and marks the same nodes, unlinks the same
// statements (with the same neighbour links left on them), counts the same
// and sets the same dirty mark as the walk of every tree and node.
TEST(IncrementalCompaction, AgreesWithTheFullWalkAfterEveryRoundOfRandomRewrites) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        RewriteWorld incremental(seed);
        RewriteWorld walked(seed);
        for (int round = 0; round < 150; ++round) {
            incremental.rewrite();
            walked.rewrite();
            ASSERT_EQ(incremental.state(), walked.state()) << "seed " << seed << " round " << round;
            incremental.cfg()->clearDirty();
            walked.cfg()->clearDirty();
            // Some rounds compact twice: the second has nothing to do.
            const int repeats = round % 7 == 3 ? 2 : 1;
            for (int r = 0; r < repeats; ++r) {
                const int a = incremental.cfg()->makeCompact();
                const int b = walked.cfg()->makeCompactByFullWalk();
                ASSERT_EQ(a, b) << "seed " << seed << " round " << round;
                ASSERT_EQ(incremental.cfg()->isDirty(), walked.cfg()->isDirty())
                    << "seed " << seed << " round " << round;
                ASSERT_EQ(incremental.state(), walked.state())
                    << "seed " << seed << " round " << round;
                ASSERT_EQ(incremental.cfg()->numNodes(), walked.cfg()->numNodes());
            }
        }
    }
}

// Twin worlds rewritten alike, one compacted by `compact` (given the graph and
// the round), the other by the walk of every tree and node: both compactions
// drop as many nodes and leave the same graphs after every round.
template <class Compact> void expectAgreeingRounds(unsigned seed, int rounds, Compact compact) {
    RewriteWorld tried(seed);
    RewriteWorld walked(seed);
    for (int round = 0; round < rounds; ++round) {
        tried.rewrite();
        walked.rewrite();
        ASSERT_EQ(compact(tried.cfg(), round), walked.cfg()->makeCompactByFullWalk())
            << "seed " << seed << " round " << round;
        ASSERT_EQ(tried.state(), walked.state()) << "seed " << seed << " round " << round;
    }
}

// One graph compacted many times, more often than the compactions are told
// apart by their numbers, still agrees with the walk of every tree and node:
// a root dropped long ago and given an input is walked again.
TEST(IncrementalCompaction, AgreesWithTheFullWalkOverManyCompactionsOfOneGraph) {
    for (unsigned seed : {3u, 7u}) {
        expectAgreeingRounds(seed, 600, [](CG::Cfg* cfg, int) { return cfg->makeCompact(); });
    }
}

// A graph compacted now by what changed and now by the full walk agrees with
// one compacted by the full walk alone: each kind of compaction leaves the
// other knowing which new nodes may still be garbage.
TEST(IncrementalCompaction, AgreesWithTheFullWalkWhenTheTwoKindsTakeTurns) {
    for (unsigned seed : {5u, 11u}) {
        expectAgreeingRounds(seed, 200, [](CG::Cfg* cfg, int round) {
            return round % 3 == 0 ? cfg->makeCompactByFullWalk() : cfg->makeCompact();
        });
    }
}

// Marking and replacing at once leaves the graph, and what its next compaction
// finds, as the replacement and then the mark do: with a new replacement or one
// taken from elsewhere, a dropped consumer, a detached expression, a full list
// of notes.
TEST(IncrementalCompaction, MarkAndReplaceIsTheReplacementThenTheMark) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        RewriteWorld atOnce(seed);
        RewriteWorld twoSteps(seed, true);
        for (int round = 0; round < 150; ++round) {
            atOnce.rewrite();
            twoSteps.rewrite();
            ASSERT_EQ(atOnce.state(), twoSteps.state()) << "seed " << seed << " round " << round;
            if (round % 3 == 2) {
                ASSERT_EQ(atOnce.cfg()->makeCompact(), twoSteps.cfg()->makeCompact())
                    << "seed " << seed << " round " << round;
                ASSERT_EQ(atOnce.state(), twoSteps.state())
                    << "seed " << seed << " round " << round;
            }
        }
    }
}

} // namespace
