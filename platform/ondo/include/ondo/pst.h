// The program structure tree of a graph: its if and switch constructs as
// nested regions under a root region.
#pragma once

#include <memory>
#include <vector>

namespace CG {

class Cfg;
class Stmt;

enum class RegionKind { Root, If, Switch, Unstructured };

class Region {
public:
    RegionKind kind() const { return m_kind; }
    bool isIfRegion() const { return m_kind == RegionKind::If; }
    bool isSwitchRegion() const { return m_kind == RegionKind::Switch; }
    bool isUnstructuredRegion() const { return m_kind == RegionKind::Unstructured; }
    // The if or switch statement that opens the region (null for the root).
    Stmt* entryStmt() const { return m_entry; }
    Region* parent() const { return m_parent; }
    const std::vector<Region*>& children() const { return m_children; }
    // The statements of the region in order, the entry and the closing
    // statement included (all statements for the root).
    const std::vector<Stmt*>& stmts() const { return m_stmts; }

private:
    friend class Pst;
    RegionKind m_kind = RegionKind::Root;
    Stmt* m_entry = nullptr;
    Region* m_parent = nullptr;
    std::vector<Region*> m_children;
    std::vector<Stmt*> m_stmts;
};

class Pst {
public:
    // The flavour is accepted for the host's signature; there is one.
    Pst(Cfg* cfg, int flavour);
    Region* root() const { return m_regions.front().get(); }

private:
    std::vector<std::unique_ptr<Region>> m_regions;
};

class RegionChildIterator {
public:
    explicit RegionChildIterator(const Region* region) : m_region(region) {}
    bool hasCurrent() const { return m_index < m_region->children().size(); }
    Region* current() const { return m_region->children()[m_index]; }
    void advance() { ++m_index; }

private:
    const Region* m_region;
    std::size_t m_index = 0;
};

// A region's statements, the form the host's region statement iterator has.
class RegionStmtIterator {
public:
    explicit RegionStmtIterator(const Region* region) : m_region(region) {}
    bool hasCurrent() const { return m_index < m_region->stmts().size(); }
    Stmt* current() const { return m_region->stmts()[m_index]; }
    void advance() { ++m_index; }

private:
    const Region* m_region;
    std::size_t m_index = 0;
};

} // namespace CG
