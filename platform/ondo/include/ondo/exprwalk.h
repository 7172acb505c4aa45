// Walks over expression trees that survive rewriting.
//
// Post-order: the nodes under a statement (or an expression), inputs from the
// first to the last before their consumer, each node once. The order is fixed
// when the walk starts; a node that is marked for deletion or no longer in the
// tree when its turn comes is skipped, and nodes that rewrites create are not
// visited. So a replaced node is never visited twice, and its replacement is
// seen only through the consumers visited after it.
//
// Pre-order: a node before its inputs. The inputs of a node are taken when the
// walk moves on from it; when the node was replaced meanwhile, the walk does
// not descend into it or its replacement.
#pragma once

#include <ondo/expr.h>

#include <functional>
#include <vector>

namespace CG {

class ExprPostOrderIterator {
public:
    // The expression nodes of a statement's inputs, or of an expression tree
    // (the root included).
    explicit ExprPostOrderIterator(const Node* root);
    bool hasCurrent() const { return m_position < m_order.size(); }
    Expr* current() const { return m_order[m_position]; }
    void advance();

private:
    void skipDead();

    const Node* m_root;
    const Node* m_owner;
    std::vector<Expr*> m_order;
    std::size_t m_position = 0;
};

class ExprPreOrderIterator {
public:
    using Filter = std::function<bool(const Expr*)>;

    // Walks the tree of the input; only nodes the filter admits are current
    // (no filter admits all). With descendThroughRejected false the walk does
    // not go below a node the filter rejects.
    ExprPreOrderIterator(Expr* input, Filter filter = Filter(), bool descendThroughRejected = true);
    bool hasCurrent() const { return m_current != nullptr; }
    Expr* current() const { return m_current; }
    void advance();

private:
    void findNext();
    bool inTree(const Expr* node) const;
    void pushChildren(const Expr* node);

    Node* m_owner;
    int m_ownerIndex;
    Expr* m_root;
    Filter m_filter;
    bool m_descendThroughRejected;
    std::vector<Expr*> m_stack;
    Expr* m_current = nullptr;
};

// Hands out visitation numbers for visited marks.
struct VisitationManager {
    static unsigned getVisitation(CG_Ctx* ctx);
};

} // namespace CG
