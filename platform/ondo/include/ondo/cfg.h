// The core-form control-flow graph of a function: it owns its nodes and keeps
// the statements in one sequence from a start to an end statement.
//
// Rewriting never frees a node: a replaced node is marked for deletion (or
// just detached) and keeps its memory, so walks and caches that still hold
// it stay valid. makeCompact takes such nodes out of the graph; their memory
// goes with the graph.
//
// A graph of the classic form (Fcn::createClassicCfg) has no statements:
// its classic nodes (classicnode.h) stand on a chain of control edges from a
// start node to an end node, and data links join their ports. Construction
// brackets name the node before which appended nodes go.
#pragma once

#include <ondo/assert.h>
#include <ondo/expr.h>
#include <ondo/stmt.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

class MemPool;

namespace CG {

class ClassicEdge;
class ClassicNode;
class Fcn;
class Scope;

enum class CfgForm { Core, Classic };

class Cfg {
public:
    explicit Cfg(Fcn* fcn, CfgForm form = CfgForm::Core);
    ~Cfg();
    Cfg(const Cfg&) = delete;
    Cfg& operator=(const Cfg&) = delete;

    Fcn* fcn() const { return m_fcn; }
    // The function's context (a function stays in its context).
    CG_Ctx* ctx() const { return m_ctx; }
    // The function's local scope, where temporaries go.
    Scope* scope() const;
    // The graph's pool; it lives as long as the graph.
    MemPool* pool() const { return m_pool; }

    CfgForm form() const { return m_form; }
    bool isCore() const { return m_form == CfgForm::Core; }
    bool isClassic() const { return m_form == CfgForm::Classic; }
    bool isChained() const { return false; }
    bool isDataAlignmentPropagated() const { return m_alignmentPropagated; }
    void setDataAlignmentPropagated(bool value) { m_alignmentPropagated = value; }

    // Graph flags (0x4000 marks a replacement), change count and dirty mark.
    std::uint32_t flags() const { return m_flags; }
    void setFlags(std::uint32_t mask) { m_flags |= mask; }
    void clearFlags(std::uint32_t mask) { m_flags &= ~mask; }
    bool testFlags(std::uint32_t mask) const { return (m_flags & mask) != 0; }
    int changeCount() const { return m_changeCount; }
    void incrementChangeCount() { ++m_changeCount; }
    void markDirty() { m_dirty = true; }
    void clearDirty() { m_dirty = false; }
    bool isDirty() const { return m_dirty; }

    // The ends of the statement sequence (null in a classic graph).
    StartStmt* start() const { return m_start; }
    EndStmt* end() const { return m_end; }

    // Classic form: the ends of the chain (null in a core graph).
    ClassicNode* classicStart() const { return m_classicStart; }
    ClassicNode* classicEnd() const { return m_classicEnd; }
    // Puts a new node on the chain: at the construction point while one is
    // open (after the nodes appended there before), else before the end node.
    void appendNode(ClassicNode* node);
    // Puts a new node between the edge's nodes. The edge keeps its
    // destination, so nodes inserted on one edge stay in insertion order.
    void insertOnEdge(ClassicEdge* edge, ClassicNode* node);
    // On the first incoming edge of where / on its first outgoing edge.
    void insertBefore(ClassicNode* where, ClassicNode* node);
    void insertAfter(ClassicNode* where, ClassicNode* node);
    // Connects the source of the incoming edge with the destination of the
    // outgoing edge; the nodes in between leave the chain.
    void connectEdges(ClassicEdge* in, ClassicEdge* out);
    // Takes the node off the chain: its first incoming edge is connected to
    // its first outgoing edge. Its data links stay.
    void bypass(ClassicNode* node);
    // Construction brackets: until the matching end, appended nodes go before
    // the node. Brackets nest.
    void startConstruction(ClassicNode* at);
    void endConstruction();
    bool inConstruction() const { return !m_constructionPoints.empty(); }
    // The node before which appended nodes go, or null.
    ClassicNode* constructionPoint() const;

    // Inserts a new statement on an edge (between its two statements).
    void insertStmt(StmtEdge edge, Stmt* stmt);
    void insertBefore(Stmt* where, Stmt* stmt);
    void insertAfter(Stmt* where, Stmt* stmt);
    // Appends before the end statement.
    void appendStmt(Stmt* stmt);
    // Takes the statement out of the sequence and marks it for deletion.
    void removeStmt(Stmt* stmt);
    // Connects the statement before the first edge with the statement after
    // the second: the statements in between leave the sequence and are marked.
    void connectEdges(StmtEdge out, StmtEdge in);

    // The statements in sequence order (none in a classic graph).
    std::vector<Stmt*> stmts() const;
    // Every node in graph order. Core: per statement its expression nodes in
    // post-order, then the statement. Classic: the chain from the start node
    // to the end node. A snapshot; rewriting does not change it.
    std::vector<Node*> nodes() const;
    // Visits the nodes in the order of nodes() without making the list. The
    // visit must not change the graph.
    template <class Visit> void visitNodes(Visit&& visit) const {
        if (isClassic()) {
            visitClassicChain([&visit](Node* node) { visit(node); });
            return;
        }
        for (Stmt* s = m_start; s != nullptr; s = s->next()) {
            visitPostOrder(s, visit);
            visit(static_cast<Node*>(s));
        }
    }

    // Core: drops marked statements and every expression that no statement's
    // tree holds. Classic: drops marked nodes (taking them off the chain and
    // their input links away) except those a kept node still reads, and the
    // nodes off the chain that no kept node reads. Returns how many nodes left
    // the graph. A core graph looks only at what changed since it last
    // compacted: the nodes made since (when one of them never had a consumer
    // or a place in the sequence), the expressions that lost their consumer,
    // the statements unlinked or marked, and the dropped nodes that were
    // given an input.
    int makeCompact();
    // The same for a core graph by a walk of every tree and then every node.
    int makeCompactByFullWalk();
    // The number of nodes the graph holds (dropped ones excluded; in a
    // classic graph its classic nodes).
    int numNodes() const;

    // Takes a new node (the node factory calls this).
    template <class T> T* adopt(std::unique_ptr<T> node) {
        T* raw = node.get();
        adoptNode(std::move(node));
        return raw;
    }
    // Makes a node in the graph's own blocks: nodes live as long as the graph,
    // so many share one heap block; the graph still runs their destructors.
    template <class T, class... Args> T* make(Args&&... args) {
        T* node = new (takeNodeRoom(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
        node->m_inBlock = true;
        own(node);
        CG_ASSERT_AT("ondo/cfg", node->m_cfg == this);
        return node;
    }

private:
    // The expressions below the node, inputs before their consumer.
    template <class Visit> static void visitPostOrder(const Node* node, Visit& visit) {
        Expr* const* slots = node->childSlots();
        for (int i = 0, count = node->m_numChildren; i < count; ++i) {
            if (Expr* input = slots[i]) {
                // A leaf (most inputs are reads and constants) needs no call.
                if (input->m_numChildren > 0) {
                    visitPostOrder(input, visit);
                }
                visit(static_cast<Node*>(input));
            }
        }
    }
    friend class Node;

    // Notes a node that may have become the root of garbage: it lost its
    // consumer, it is a statement that was unlinked or marked while linked, or
    // it is a dropped node that was given an input.
    void noteChanged(Node* node) { m_changed.push_back(node); }
    // Drops the not yet dropped nodes of the tree of a root no linked
    // statement holds; counts them. Inline for the usual garbage, a root
    // with leaves; deeper trees go through the out-of-line subtree call.
    static inline int dropGarbageTree(Node* root);
    [[gnu::noinline]] static int dropGarbageSubtree(Node* root);
    // Drops one node unless it is dropped already; counts it.
    static int dropNode(Node* node) {
        if (node->m_dropped) {
            return 0;
        }
        node->m_dropped = true;
        node->m_markedForDeletion = true;
        return 1;
    }
    void compacted();
    void visitClassicChain(const std::function<void(Node*)>& visit) const;
    void adoptNode(std::unique_ptr<Node> node);
    // Room for a node in the current block (alignments are powers of two).
    void* takeNodeRoom(std::size_t size, std::size_t alignment) {
        const std::uintptr_t at =
            (reinterpret_cast<std::uintptr_t>(m_blockNext) + alignment - 1) & ~(alignment - 1);
        if (m_blockNext != nullptr && at + size <= reinterpret_cast<std::uintptr_t>(m_blockEnd)) {
            m_blockNext = reinterpret_cast<unsigned char*>(at + size);
            return reinterpret_cast<void*>(at);
        }
        return allocateNode(size, alignment);
    }
    void* allocateNode(std::size_t size, std::size_t alignment);
    // Appends a new node to the graph's list.
    void own(Node* node) {
        node->m_compactionMark = Node::kMadeFree;
        ++m_madeFree;
        if (m_lastNode != nullptr) {
            m_lastNode->m_nextOwned = node;
        } else {
            m_firstNode = node;
        }
        m_lastNode = node;
    }
    void link(Stmt* after, Stmt* stmt);
    void unlink(Stmt* stmt);
    ClassicEdge* addEdge(ClassicNode* src, ClassicNode* dst);
    void removeEdge(ClassicEdge* edge);
    void requireClassic(const char* expression) const;
    int makeCompactClassic();

    Fcn* m_fcn;
    CG_Ctx* m_ctx = nullptr;
    CfgForm m_form;
    MemPool* m_pool;
    // The blocks hold nodes only; they go after the nodes (see ~Cfg). Shared
    // blocks are of one size and go back to a process-wide stock for later
    // graphs; a node too large for them has a block of its own.
    std::vector<unsigned char*> m_nodeBlocks;
    std::vector<std::unique_ptr<unsigned char[]>> m_ownBlocks;
    unsigned char* m_blockNext = nullptr;
    unsigned char* m_blockEnd = nullptr;
    // The nodes in the order made (each links the next).
    Node* m_firstNode = nullptr;
    Node* m_lastNode = nullptr;
    // What changed since the last compaction: the nodes made after
    // m_compactedUpTo (all when null) and the nodes noted.
    Node* m_compactedUpTo = nullptr;
    // The nodes noted, in order. A rewrite that finds room notes without a
    // call (see Node::markAndPassSlotToNew).
    std::vector<Node*> m_changed;
    // Whether one of the nodes noted is a statement marked while linked.
    bool m_stmtMarkedWhileLinked = false;
    // The nodes made since the last compaction that never had a consumer or a
    // place in the sequence: only then may a new node be the root of garbage.
    std::size_t m_madeFree = 0;
    // The number of the next compaction that walks garbage (never 0, which is
    // no compaction's, nor Node::kMadeFree).
    std::uint8_t m_compactionEpoch = 1;
    StartStmt* m_start = nullptr;
    EndStmt* m_end = nullptr;
    ClassicNode* m_classicStart = nullptr;
    ClassicNode* m_classicEnd = nullptr;
    // Edges are never freed before the graph: a removed one is kept unlinked.
    std::vector<std::unique_ptr<ClassicEdge>> m_edges;
    std::vector<ClassicNode*> m_constructionPoints;
    std::uint32_t m_flags = 0;
    int m_changeCount = 0;
    bool m_dirty = false;
    bool m_alignmentPropagated = false;
};

// The live statements of a graph in order. The iterator survives rewriting:
// statements inserted after the current one are visited, removed ones are not.
class StmtIterator {
public:
    explicit StmtIterator(const Cfg* cfg);
    bool hasCurrent() const { return m_current != nullptr; }
    Stmt* current() const { return m_current; }
    void advance();

private:
    Stmt* m_current;
};

} // namespace CG

bool cg_cfg_marked_as_core(const CG::Cfg* cfg);
void cg_cfg_make_compact(CG::Cfg* cfg);
void cg_edge_connect_edges(CG::Cfg* cfg, CG::StmtEdge out, CG::StmtEdge in);
// Classic form: the construction brackets, appending at the construction
// point, the edge connection of a bypass, and the number of nodes.
void cg_cfg_start_construction(CG::Cfg* cfg, CG::Node* at);
void cg_cfg_end_construction(CG::Cfg* cfg);
void cg_cfg_append_node(CG::Cfg* cfg, CG::Node* node);
void cg_edge_connect_classic_edges(CG::Cfg* cfg, CG::ClassicEdge* in, CG::ClassicEdge* out);
int cg_cfg_num_nodes(const CG::Cfg* cfg);
