#include <ondo/cfg.h>

#include <ondo/assert.h>
#include <ondo/ctx.h>
#include <ondo/expr.h>
#include <ondo/fcn.h>
#include <ondo/mempool.h>

namespace CG {
namespace {

// Marks the node and the tree below it as reached (or not).
void markTree(Node* node, bool reached, void (*mark)(Node*, bool)) {
    mark(node, reached);
    for (int i = 0; i < node->numChildren(); ++i) {
        if (Expr* input = node->child(i)) {
            markTree(input, reached, mark);
        }
    }
}

void collectPostOrder(const Node* node, std::vector<Node*>& out) {
    for (int i = 0; i < node->numChildren(); ++i) {
        if (Expr* input = node->child(i)) {
            collectPostOrder(input, out);
            out.push_back(input);
        }
    }
}

} // namespace

Cfg::Cfg(Fcn* fcn) : m_fcn(fcn) {
    CG_ASSERT_AT("ondo/cfg", fcn != nullptr);
    m_pool = fcn->ctx()->createPool("ondo/cfg", __LINE__);
    m_start = adopt(std::make_unique<StartStmt>(this));
    m_end = adopt(std::make_unique<EndStmt>(this));
    m_start->m_linked = true;
    m_end->m_linked = true;
    m_start->m_next = m_end;
    m_end->m_prev = m_start;
}

Cfg::~Cfg() {
    m_nodes.clear();
    m_fcn->ctx()->destroyPool(m_pool);
}

CG_Ctx* Cfg::ctx() const {
    return m_fcn->ctx();
}

Scope* Cfg::scope() const {
    return m_fcn->localScope();
}

void Cfg::adoptNode(std::unique_ptr<Node> node) {
    CG_ASSERT_AT("ondo/cfg", node != nullptr && node->cfg() == this);
    m_nodes.push_back(std::move(node));
}

void Cfg::link(Stmt* after, Stmt* stmt) {
    CG_ASSERT_AT("ondo/cfg", stmt != nullptr && stmt->cfg() == this);
    CG_ASSERT_AT("ondo/cfg", !stmt->isLinked() && !stmt->markedForDeletion());
    CG_ASSERT_AT("ondo/cfg", after != nullptr && after->isLinked() && after != m_end);
    Stmt* before = after->m_next;
    stmt->m_prev = after;
    stmt->m_next = before;
    after->m_next = stmt;
    before->m_prev = stmt;
    stmt->m_linked = true;
    markDirty();
}

void Cfg::unlink(Stmt* stmt) {
    // The neighbour links of the unlinked statement stay, so that an
    // iterator standing on it can still move on.
    stmt->m_prev->m_next = stmt->m_next;
    stmt->m_next->m_prev = stmt->m_prev;
    stmt->m_linked = false;
    markDirty();
}

void Cfg::insertStmt(StmtEdge edge, Stmt* stmt) {
    CG_ASSERT_AT("ondo/cfg", edge.isValid() && edge.from->next() == edge.to);
    link(edge.from, stmt);
}

void Cfg::insertBefore(Stmt* where, Stmt* stmt) {
    CG_ASSERT_AT("ondo/cfg", where != nullptr && where->isLinked() && where != m_start);
    link(where->m_prev, stmt);
}

void Cfg::insertAfter(Stmt* where, Stmt* stmt) {
    link(where, stmt);
}

void Cfg::appendStmt(Stmt* stmt) {
    link(m_end->m_prev, stmt);
}

void Cfg::removeStmt(Stmt* stmt) {
    CG_ASSERT_AT("ondo/cfg", stmt != nullptr && stmt != m_start && stmt != m_end);
    if (stmt->isLinked()) {
        unlink(stmt);
    }
    stmt->markForDeletion();
}

void Cfg::connectEdges(StmtEdge out, StmtEdge in) {
    CG_ASSERT_AT("ondo/cfg", out.from != nullptr && out.from->isLinked());
    CG_ASSERT_AT("ondo/cfg", in.to != nullptr && in.to->isLinked());
    // The statements strictly between the two ends leave the sequence.
    std::vector<Stmt*> between;
    Stmt* current = out.from->m_next;
    for (; current != nullptr && current != in.to; current = current->m_next) {
        between.push_back(current);
    }
    CG_ASSERT_AT("ondo/cfg", current == in.to);
    for (Stmt* stmt : between) {
        unlink(stmt);
        stmt->markForDeletion();
    }
}

std::vector<Stmt*> Cfg::stmts() const {
    std::vector<Stmt*> result;
    for (Stmt* s = m_start; s != nullptr; s = s->m_next) {
        result.push_back(s);
    }
    return result;
}

std::vector<Node*> Cfg::nodes() const {
    std::vector<Node*> result;
    for (Stmt* s = m_start; s != nullptr; s = s->m_next) {
        collectPostOrder(s, result);
        result.push_back(s);
    }
    return result;
}

int Cfg::makeCompact() {
    for (Stmt* s = m_start->m_next; s != nullptr && s != m_end;) {
        Stmt* next = s->m_next;
        if (s->markedForDeletion()) {
            unlink(s);
        }
        s = next;
    }
    // The nodes that hang in the trees of the linked statements stay; a mark
    // on each costs less than a set of them in a large graph.
    auto const mark = [](Node* node, bool reached) { node->m_reached = reached; };
    for (Stmt* s = m_start; s != nullptr; s = s->m_next) {
        markTree(s, true, mark);
    }
    int dropped = 0;
    for (const std::unique_ptr<Node>& node : m_nodes) {
        if (!node->m_dropped && !node->m_reached) {
            node->m_dropped = true;
            node->m_markedForDeletion = true;
            ++dropped;
        }
    }
    for (Stmt* s = m_start; s != nullptr; s = s->m_next) {
        markTree(s, false, mark);
    }
    // Marked nodes that a live tree still holds stay: their consumer uses them.
    if (dropped > 0) {
        markDirty();
    }
    return dropped;
}

int Cfg::numNodes() const {
    int count = 0;
    for (const std::unique_ptr<Node>& node : m_nodes) {
        count += node->m_dropped ? 0 : 1;
    }
    return count;
}

StmtIterator::StmtIterator(const Cfg* cfg) : m_current(cfg->start()) {}

void StmtIterator::advance() {
    if (m_current == nullptr) {
        return;
    }
    Stmt* next = m_current->next();
    while (next != nullptr && !next->isLinked()) {
        next = next->next();
    }
    m_current = next;
}

} // namespace CG

bool cg_cfg_marked_as_core(const CG::Cfg* cfg) {
    return cfg != nullptr && cfg->isCore();
}

void cg_cfg_make_compact(CG::Cfg* cfg) {
    if (cfg != nullptr) {
        cfg->makeCompact();
    }
}

void cg_edge_connect_edges(CG::Cfg* cfg, CG::StmtEdge out, CG::StmtEdge in) {
    CG_ASSERT_AT("ondo/cfg", cfg != nullptr);
    cfg->connectEdges(out, in);
}
