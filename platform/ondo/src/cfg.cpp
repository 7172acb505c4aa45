#include <ondo/cfg.h>

#include <ondo/assert.h>
#include <ondo/classicnode.h>
#include <ondo/ctx.h>
#include <ondo/expr.h>
#include <ondo/fcn.h>
#include <ondo/mempool.h>

#include <algorithm>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define ONDO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ONDO_ASAN 1
#endif
#endif
#ifdef ONDO_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace CG {
namespace {

// Released node blocks, kept for the graphs made later: a new graph's nodes
// then land in memory the process has touched before instead of fresh pages.
// The stock is bounded; blocks beyond it go back to the heap. Blocks are
// handed out as they were left (nodes' constructors write what they use).
class NodeBlockStock {
public:
    static constexpr std::size_t kBlockBytes = 16384;
    static constexpr std::size_t kMaxBlocks = (8u << 20) / kBlockBytes;

    // Never destroyed: graphs may go after static destruction began.
    static NodeBlockStock& instance() {
        static NodeBlockStock* stock = new NodeBlockStock;
        return *stock;
    }

    unsigned char* take() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_blocks.empty()) {
                unsigned char* block = m_blocks.back();
                m_blocks.pop_back();
#ifdef ONDO_ASAN
                ASAN_UNPOISON_MEMORY_REGION(block, kBlockBytes);
#endif
                return block;
            }
        }
        return new unsigned char[kBlockBytes];
    }

    // Keeps what fits in the stock and frees the rest; empties the list.
    void giveBack(std::vector<unsigned char*>& blocks) {
        std::size_t kept = 0;
        if (!blocks.empty()) {
            std::lock_guard<std::mutex> lock(m_mutex);
            kept = std::min(blocks.size(), kMaxBlocks - std::min(kMaxBlocks, m_blocks.size()));
            if (m_blocks.capacity() < kMaxBlocks) {
                m_blocks.reserve(kMaxBlocks);
            }
            for (std::size_t i = 0; i < kept; ++i) {
#ifdef ONDO_ASAN
                ASAN_POISON_MEMORY_REGION(blocks[i], kBlockBytes);
#endif
                m_blocks.push_back(blocks[i]);
            }
        }
        for (std::size_t i = kept; i < blocks.size(); ++i) {
            delete[] blocks[i];
        }
        blocks.clear();
    }

private:
    std::mutex m_mutex;
    std::vector<unsigned char*> m_blocks;
};

} // namespace
Cfg::Cfg(Fcn* fcn, CfgForm form) : m_fcn(fcn), m_form(form) {
    CG_ASSERT_AT("ondo/cfg", fcn != nullptr);
    m_ctx = fcn->ctx();
    m_pool = m_ctx->createPool("ondo/cfg", __LINE__);
    if (form == CfgForm::Classic) {
        m_classicStart = adopt(std::make_unique<ClassicNode>(this, NodeDef(OP::START, {}, {})));
        m_classicEnd = adopt(std::make_unique<ClassicNode>(this, NodeDef(OP::END, {}, {})));
        addEdge(m_classicStart, m_classicEnd);
        return;
    }
    m_start = make<StartStmt>(this);
    m_end = make<EndStmt>(this);
    m_start->m_linked = true;
    m_end->m_linked = true;
    m_start->takeFirstPlace();
    m_end->takeFirstPlace();
    m_start->m_next = m_end;
    m_end->m_prev = m_start;
}

Cfg::~Cfg() {
    for (Node* node = m_firstNode; node != nullptr;) {
        Node* next = node->m_nextOwned;
        if (node->m_inBlock) {
            node->~Node();
        } else {
            delete node;
        }
        node = next;
    }
    m_edges.clear();
    NodeBlockStock::instance().giveBack(m_nodeBlocks);
    m_ctx->destroyPool(m_pool);
}

Scope* Cfg::scope() const {
    return m_fcn->localScope();
}

void Cfg::adoptNode(std::unique_ptr<Node> node) {
    CG_ASSERT_AT("ondo/cfg", node != nullptr && node->cfg() == this);
    own(node.release());
}

void* Cfg::allocateNode(std::size_t size, std::size_t alignment) {
    if (size + alignment > NodeBlockStock::kBlockBytes / 4) {
        // A node too large for a shared block gets one of its own.
        m_ownBlocks.push_back(
            std::unique_ptr<unsigned char[]>(new unsigned char[size + alignment]));
        const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(m_ownBlocks.back().get());
        return reinterpret_cast<void*>((at + alignment - 1) & ~(alignment - 1));
    }
    // Room taken first, so that a failure leaves the graph as it was; grown
    // by doubling, as a large graph takes thousands of blocks.
    if (m_nodeBlocks.size() == m_nodeBlocks.capacity()) {
        m_nodeBlocks.reserve(2 * m_nodeBlocks.size() + 16);
    }
    unsigned char* block = NodeBlockStock::instance().take();
    m_nodeBlocks.push_back(block);
    m_blockNext = block;
    m_blockEnd = block + NodeBlockStock::kBlockBytes;
    return takeNodeRoom(size, alignment);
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
    stmt->takeFirstPlace();
    markDirty();
}

void Cfg::unlink(Stmt* stmt) {
    // The neighbour links of the unlinked statement stay, so that an
    // iterator standing on it can still move on.
    stmt->m_prev->m_next = stmt->m_next;
    stmt->m_next->m_prev = stmt->m_prev;
    stmt->m_linked = false;
    noteChanged(stmt);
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
    visitNodes([&result](Node* node) { result.push_back(node); });
    return result;
}

void Cfg::visitClassicChain(const std::function<void(Node*)>& visit) const {
    // The chain is straight: insertion and bypasses keep one edge out of
    // every node but the end.
    for (ClassicNode* node = m_classicStart; node != nullptr;
         node = node->numOutEdges() > 0 ? node->outEdge(0)->dst() : nullptr) {
        visit(node);
    }
}

inline int Cfg::dropGarbageTree(Node* root) {
    int dropped = dropNode(root);
    Expr* const* slots = root->childSlots();
    for (int i = 0, count = root->m_numChildren; i < count; ++i) {
        if (Expr* child = slots[i]) {
            // Most garbage children are leaves (the old callee constants).
            dropped += child->m_numChildren > 0 ? dropGarbageSubtree(child) : dropNode(child);
        }
    }
    return dropped;
}

int Cfg::dropGarbageSubtree(Node* root) {
    return dropGarbageTree(root);
}

int Cfg::makeCompact() {
    if (isClassic()) {
        return makeCompactClassic();
    }
    // Marked statements leave the sequence, each run of neighbours from its
    // first statement on, as a walk along the sequence would take them. Only
    // a statement marked while linked is one (most rewrites mark none).
    const std::size_t noted = m_stmtMarkedWhileLinked ? m_changed.size() : 0;
    for (std::size_t i = 0; i < noted; ++i) {
        Node* node = m_changed[i];
        if (!node->m_linked || !node->m_markedForDeletion || node == m_start || node == m_end) {
            continue;
        }
        Stmt* s = static_cast<Stmt*>(node);
        if (s->m_prev != m_start && s->m_prev->m_markedForDeletion) {
            continue;
        }
        while (s != m_end && s->m_markedForDeletion) {
            Stmt* next = s->m_next;
            unlink(s);
            s = next;
        }
    }
    // Garbage is the trees whose root is neither a linked statement nor held
    // by a consumer. Such a root was made since the last compaction, lost its
    // consumer or was unlinked since; or it was garbage already, and then a
    // dropped node of its tree was given the input that leads to what is new.
    int dropped = 0;
    // A root is walked once per compaction: it carries the compaction's number
    // when walked, so no list of the roots has to clear a mark afterwards.
    const std::uint8_t epoch = m_compactionEpoch;
    auto consider = [epoch, &dropped](Node* root) {
        if (!root->m_linked && root->m_compactionMark != epoch) {
            root->m_compactionMark = epoch;
            dropped += dropGarbageTree(root);
        }
    };
    if (m_madeFree > 0) {
        for (Node* node = m_compactedUpTo ? m_compactedUpTo->m_nextOwned : m_firstNode;
             node != nullptr; node = node->m_nextOwned) {
            if (node->m_consumer == nullptr) {
                consider(node);
            }
        }
        // Each of them was walked as a root, which took its mark.
        m_madeFree = 0;
    }
    for (Node* node : m_changed) {
        if (node->m_dropped) {
            while (node->m_consumer != nullptr) {
                node = node->m_consumer;
            }
        } else if (node->m_consumer != nullptr) {
            continue;
        }
        consider(node);
    }
    // When the numbers come round again, the marks start over.
    if (++m_compactionEpoch == Node::kMadeFree) {
        for (Node* node = m_firstNode; node != nullptr; node = node->m_nextOwned) {
            node->m_compactionMark = 0;
        }
        m_compactionEpoch = 1;
    }
    compacted();
    // Marked nodes that a live tree still holds stay: their consumer uses them.
    if (dropped > 0) {
        markDirty();
    }
    return dropped;
}

void Cfg::compacted() {
    m_changed.clear();
    m_stmtMarkedWhileLinked = false;
    m_compactedUpTo = m_lastNode;
}

int Cfg::makeCompactByFullWalk() {
    if (isClassic()) {
        return makeCompactClassic();
    }
    for (Stmt* s = m_start->m_next; s != nullptr && s != m_end;) {
        Stmt* next = s->m_next;
        if (s->markedForDeletion()) {
            unlink(s);
        }
        s = next;
    }
    // The nodes that hang in the trees of the linked statements stay; a mark
    // on each costs less than a set of them in a large graph.
    auto mark = [](Node* node) { node->m_reached = true; };
    for (Stmt* s = m_start; s != nullptr; s = s->m_next) {
        s->m_reached = true;
        visitPostOrder(s, mark);
    }
    // Every node of the trees is one of the graph's own, so this one pass
    // over them also clears the marks (no second walk of the trees).
    int dropped = 0;
    for (Node* node = m_firstNode; node != nullptr; node = node->m_nextOwned) {
        if (!node->m_dropped && !node->m_reached) {
            node->m_dropped = true;
            node->m_markedForDeletion = true;
            ++dropped;
        }
        node->m_reached = false;
        if (node->m_compactionMark == Node::kMadeFree) {
            node->m_compactionMark = 0;
        }
    }
    m_madeFree = 0;
    compacted();
    if (dropped > 0) {
        markDirty();
    }
    return dropped;
}

int Cfg::numNodes() const {
    int count = 0;
    for (const Node* node = m_firstNode; node != nullptr; node = node->m_nextOwned) {
        count += node->m_dropped || (isClassic() && !node->isClassicNode()) ? 0 : 1;
    }
    return count;
}

void Cfg::requireClassic(const char* expression) const {
    assertAt(isClassic(), "ondo/cfg", __LINE__, expression);
}

ClassicEdge* Cfg::addEdge(ClassicNode* src, ClassicNode* dst) {
    m_edges.push_back(std::unique_ptr<ClassicEdge>(new ClassicEdge(src, dst)));
    ClassicEdge* edge = m_edges.back().get();
    src->m_outEdges.push_back(edge);
    dst->m_inEdges.push_back(edge);
    markDirty();
    return edge;
}

void Cfg::removeEdge(ClassicEdge* edge) {
    auto drop = [edge](std::vector<ClassicEdge*>& edges) {
        edges.erase(std::remove(edges.begin(), edges.end(), edge), edges.end());
    };
    drop(edge->m_src->m_outEdges);
    drop(edge->m_dst->m_inEdges);
    edge->m_src = nullptr;
    edge->m_dst = nullptr;
    markDirty();
}

void Cfg::insertOnEdge(ClassicEdge* edge, ClassicNode* node) {
    requireClassic("isClassic()");
    CG_ASSERT_AT("ondo/cfg", edge != nullptr && edge->src() != nullptr);
    CG_ASSERT_AT("ondo/cfg", node != nullptr && node->cfg() == this);
    CG_ASSERT_AT("ondo/cfg", !node->isOnChain() && !node->isDropped());
    ClassicNode* src = edge->m_src;
    // The edge now comes from the new node; the source gets a new edge to it,
    // in the place the old edge had among its outgoing edges.
    auto& out = src->m_outEdges;
    auto at = std::find(out.begin(), out.end(), edge);
    edge->m_src = node;
    node->m_outEdges.push_back(edge);
    m_edges.push_back(std::unique_ptr<ClassicEdge>(new ClassicEdge(src, node)));
    ClassicEdge* before = m_edges.back().get();
    *at = before;
    node->m_inEdges.push_back(before);
    markDirty();
}

void Cfg::insertBefore(ClassicNode* where, ClassicNode* node) {
    CG_ASSERT_AT("ondo/cfg", where != nullptr && where->numInEdges() > 0);
    insertOnEdge(where->inEdge(0), node);
}

void Cfg::insertAfter(ClassicNode* where, ClassicNode* node) {
    CG_ASSERT_AT("ondo/cfg", where != nullptr && where->numOutEdges() > 0);
    insertOnEdge(where->outEdge(0), node);
}

void Cfg::appendNode(ClassicNode* node) {
    requireClassic("isClassic()");
    insertBefore(inConstruction() ? constructionPoint() : m_classicEnd, node);
}

void Cfg::connectEdges(ClassicEdge* in, ClassicEdge* out) {
    requireClassic("isClassic()");
    CG_ASSERT_AT("ondo/cfg", in != nullptr && in->src() != nullptr);
    CG_ASSERT_AT("ondo/cfg", out != nullptr && out->dst() != nullptr);
    ClassicNode* from = in->m_src;
    ClassicNode* to = out->m_dst;
    // The nodes from the incoming edge's destination along first edges up to
    // the outgoing edge's source leave the chain with all their edges.
    std::vector<ClassicNode*> between;
    for (ClassicNode* n = in->m_dst;; n = n->outEdge(0)->m_dst) {
        CG_ASSERT_AT("ondo/cfg", n != nullptr && n != m_classicEnd);
        between.push_back(n);
        if (n == out->m_src) {
            break;
        }
        CG_ASSERT_AT("ondo/cfg", n->numOutEdges() > 0);
    }
    // The new edge takes the incoming edge's place among the source's edges.
    auto& fromOut = from->m_outEdges;
    auto at = std::find(fromOut.begin(), fromOut.end(), in);
    m_edges.push_back(std::unique_ptr<ClassicEdge>(new ClassicEdge(from, to)));
    ClassicEdge* joined = m_edges.back().get();
    *at = joined;
    in->m_src = nullptr;
    auto& inEdges = in->m_dst->m_inEdges;
    inEdges.erase(std::remove(inEdges.begin(), inEdges.end(), in), inEdges.end());
    in->m_dst = nullptr;
    auto& toIn = to->m_inEdges;
    auto slot = std::find(toIn.begin(), toIn.end(), out);
    *slot = joined;
    out->m_dst = nullptr;
    auto& outEdges = out->m_src->m_outEdges;
    outEdges.erase(std::remove(outEdges.begin(), outEdges.end(), out), outEdges.end());
    out->m_src = nullptr;
    for (ClassicNode* n : between) {
        while (n->numInEdges() > 0) {
            removeEdge(n->inEdge(0));
        }
        while (n->numOutEdges() > 0) {
            removeEdge(n->outEdge(0));
        }
    }
    markDirty();
}

void Cfg::bypass(ClassicNode* node) {
    requireClassic("isClassic()");
    CG_ASSERT_AT("ondo/cfg", node != nullptr && node != m_classicStart && node != m_classicEnd);
    if (node->numInEdges() == 0 || node->numOutEdges() == 0) {
        return;
    }
    connectEdges(node->inEdge(0), node->outEdge(0));
}

void Cfg::startConstruction(ClassicNode* at) {
    requireClassic("isClassic()");
    CG_ASSERT_AT("ondo/cfg", at != nullptr && at->cfg() == this && at->numInEdges() > 0);
    m_constructionPoints.push_back(at);
}

void Cfg::endConstruction() {
    CG_ASSERT_AT("ondo/cfg", !m_constructionPoints.empty());
    m_constructionPoints.pop_back();
}

ClassicNode* Cfg::constructionPoint() const {
    return m_constructionPoints.empty() ? nullptr : m_constructionPoints.back();
}

int Cfg::makeCompactClassic() {
    // Kept: the nodes on the chain that are not marked, and what they read,
    // transitively (a marked node that a kept node still reads stays). Core
    // expressions made on the graph (detached call-site expressions of
    // queries) are no part of it and stay as they are.
    std::vector<ClassicNode*> work;
    for (Node* owned = m_firstNode; owned != nullptr; owned = owned->m_nextOwned) {
        ClassicNode* node = ClassicNode::cast(owned);
        if (node == nullptr) {
            continue;
        }
        node->m_reached = false;
        if (!node->m_dropped && node->isOnChain() && !node->markedForDeletion()) {
            node->m_reached = true;
            work.push_back(node);
        }
    }
    m_classicStart->m_reached = true;
    m_classicEnd->m_reached = true;
    while (!work.empty()) {
        ClassicNode* node = work.back();
        work.pop_back();
        for (int i = 0; i < node->numInDataClassic(); ++i) {
            ClassicNode* input = ClassicNode::cast(node->inDataClassic(i));
            if (input != nullptr && !input->m_reached) {
                input->m_reached = true;
                work.push_back(input);
            }
        }
    }
    int dropped = 0;
    for (Node* owned = m_firstNode; owned != nullptr; owned = owned->m_nextOwned) {
        ClassicNode* node = ClassicNode::cast(owned);
        if (node == nullptr || node->m_dropped || node->m_reached) {
            continue;
        }
        if (node->numInEdges() > 0 && node->numOutEdges() > 0) {
            connectEdges(node->inEdge(0), node->outEdge(0));
        }
        while (node->numInEdges() > 0) {
            removeEdge(node->inEdge(0));
        }
        while (node->numOutEdges() > 0) {
            removeEdge(node->outEdge(0));
        }
        node->m_dropped = true;
        node->m_markedForDeletion = true;
        ++dropped;
    }
    // Dropped nodes read nothing, so no kept node lists them as a consumer.
    for (Node* owned = m_firstNode; owned != nullptr; owned = owned->m_nextOwned) {
        ClassicNode* node = ClassicNode::cast(owned);
        if (node == nullptr) {
            continue;
        }
        node->m_reached = false;
        if (node->m_dropped) {
            for (int i = 0; i < node->numInDataClassic(); ++i) {
                node->setInDataClassic(i, nullptr);
            }
        }
    }
    compacted();
    if (dropped > 0) {
        markDirty();
    }
    return dropped;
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

void cg_cfg_start_construction(CG::Cfg* cfg, CG::Node* at) {
    CG_ASSERT_AT("ondo/cfg", cfg != nullptr);
    cfg->startConstruction(CG::ClassicNode::cast(at));
}

void cg_cfg_end_construction(CG::Cfg* cfg) {
    CG_ASSERT_AT("ondo/cfg", cfg != nullptr);
    cfg->endConstruction();
}

void cg_cfg_append_node(CG::Cfg* cfg, CG::Node* node) {
    CG_ASSERT_AT("ondo/cfg", cfg != nullptr);
    cfg->appendNode(CG::ClassicNode::cast(node));
}

void cg_edge_connect_classic_edges(CG::Cfg* cfg, CG::ClassicEdge* in, CG::ClassicEdge* out) {
    CG_ASSERT_AT("ondo/cfg", cfg != nullptr);
    cfg->connectEdges(in, out);
}

int cg_cfg_num_nodes(const CG::Cfg* cfg) {
    return cfg != nullptr ? cfg->numNodes() : 0;
}
