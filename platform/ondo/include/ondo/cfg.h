// The core-form control-flow graph of a function: it owns its nodes and keeps
// the statements in one sequence from a start to an end statement.
//
// Rewriting never frees a node: a replaced node is marked for deletion (or
// just detached) and keeps its memory, so walks and caches that still hold
// it stay valid. makeCompact takes such nodes out of the graph; their memory
// goes with the graph.
//
// The classic node-and-edge form of the host (nodes with node definitions,
// data edges between ports, construction brackets) is not modelled: isClassic
// answers false. It would reuse these nodes, with data edges in place of the
// single consumer link and a node definition table beside the operation codes.
#pragma once

#include <ondo/stmt.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class MemPool;

namespace CG {

class Fcn;
class Scope;

class Cfg {
public:
    explicit Cfg(Fcn* fcn);
    ~Cfg();
    Cfg(const Cfg&) = delete;
    Cfg& operator=(const Cfg&) = delete;

    Fcn* fcn() const { return m_fcn; }
    CG_Ctx* ctx() const;
    // The function's local scope, where temporaries go.
    Scope* scope() const;
    // The graph's pool; it lives as long as the graph.
    MemPool* pool() const { return m_pool; }

    bool isCore() const { return true; }
    bool isClassic() const { return false; }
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
    bool isDirty() const { return m_dirty; }

    StartStmt* start() const { return m_start; }
    EndStmt* end() const { return m_end; }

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

    // The statements in sequence order.
    std::vector<Stmt*> stmts() const;
    // Every node in graph order: per statement its expression nodes in
    // post-order, then the statement. A snapshot; rewriting does not change it.
    std::vector<Node*> nodes() const;

    // Drops marked statements and every expression that no statement's tree
    // holds; returns how many nodes left the graph.
    int makeCompact();
    // The number of nodes the graph holds (dropped ones excluded).
    int numNodes() const;

    // Takes a new node (the node factory calls this).
    template <class T> T* adopt(std::unique_ptr<T> node) {
        T* raw = node.get();
        adoptNode(std::move(node));
        return raw;
    }

private:
    void adoptNode(std::unique_ptr<Node> node);
    void link(Stmt* after, Stmt* stmt);
    void unlink(Stmt* stmt);

    Fcn* m_fcn;
    MemPool* m_pool;
    std::vector<std::unique_ptr<Node>> m_nodes;
    StartStmt* m_start = nullptr;
    EndStmt* m_end = nullptr;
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
