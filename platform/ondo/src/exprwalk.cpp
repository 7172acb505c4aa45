/*
 * Walks expression trees in post-order or pre-order while the caller changes them. The post-order
 * walk lists the nodes once at the start, so nodes added later are not visited; the pre-order walk
 * keeps a stack and reads a node's inputs as it moves past that node. Both check a node before
 * handing it out by climbing its consumers, and pass over nodes that were marked, dropped or moved
 * out of the tree.
 */
#include <ondo/exprwalk.h>

#include <ondo/assert.h>
#include <ondo/ctx.h>

namespace CG {
namespace {

// Inputs come before their consumer: a + b * c gives a, b, c, the product and then the sum.
void collectPostOrder(Expr* node, std::vector<Expr*>& out) {
    for (int i = 0; i < node->numChildren(); ++i) {
        if (Expr* input = node->child(i)) {
            collectPostOrder(input, out);
        }
    }
    out.push_back(node);
}

// Whether the node is still under the owner (or is the root, when the walk
// has no owner) with no marked node on the way.
bool underOwner(const Expr* node, const Node* owner, const Node* root) {
    for (const Node* current = node; current != nullptr; current = current->outData()) {
        if (current->markedForDeletion() || current->isDropped()) {
            return false;
        }
        // With an owner, the climb ends just below it, so a mark on the owner itself is not looked
        // at.
        if (owner != nullptr ? current->outData() == owner : current == root) {
            return true;
        }
    }
    return false;
}

} // namespace

ExprPostOrderIterator::ExprPostOrderIterator(const Node* root) : m_root(root), m_owner(nullptr) {
    CG_ASSERT_AT("ondo/exprwalk", root != nullptr);
    // Most statements' trees are small: one block instead of one per doubling.
    m_order.reserve(16);
    if (root->isExpr()) {
        collectPostOrder(static_cast<Expr*>(const_cast<Node*>(root)), m_order);
    } else {
        // A root that is not an expression is not visited itself; it serves as the owner of the
        // trees below it.
        m_owner = root;
        for (int i = 0; i < root->numChildren(); ++i) {
            if (Expr* input = root->child(i)) {
                collectPostOrder(input, m_order);
            }
        }
    }
    // Nodes already marked before the walk must not be its first result.
    skipDead();
}

void ExprPostOrderIterator::advance() {
    if (m_position < m_order.size()) {
        ++m_position;
        skipDead();
    }
}

void ExprPostOrderIterator::skipDead() {
    while (m_position < m_order.size() && !underOwner(m_order[m_position], m_owner, m_root)) {
        ++m_position;
    }
}

// The consumer and slot of the root are noted now, because the root may be replaced during the
// walk. A null input gives an empty walk.
ExprPreOrderIterator::ExprPreOrderIterator(Expr* input, Filter filter, bool descendThroughRejected)
    : m_owner(input ? input->outData() : nullptr),
      m_ownerIndex(input ? input->outDataDstIndex() : -1), m_root(input),
      m_filter(std::move(filter)), m_descendThroughRejected(descendThroughRejected) {
    if (input != nullptr) {
        m_stack.push_back(input);
    }
    findNext();
}

bool ExprPreOrderIterator::inTree(const Expr* node) const {
    for (const Node* current = node; current != nullptr; current = current->outData()) {
        if (current->markedForDeletion() || current->isDropped()) {
            return false;
        }
        if (m_owner != nullptr) {
            // The root slot may now hold a replacement of the root: still the tree.
            if (current->outData() == m_owner && current->outDataDstIndex() == m_ownerIndex) {
                return true;
            }
        } else if (current == m_root) {
            return true;
        }
    }
    return false;
}

void ExprPreOrderIterator::pushChildren(const Expr* node) {
    // Pushed from last to first, so the first input is on top of the stack and is visited next.
    for (int i = node->numChildren() - 1; i >= 0; --i) {
        if (Expr* input = node->child(i)) {
            m_stack.push_back(input);
        }
    }
}

void ExprPreOrderIterator::findNext() {
    m_current = nullptr;
    while (!m_stack.empty()) {
        Expr* candidate = m_stack.back();
        m_stack.pop_back();
        if (!inTree(candidate)) {
            continue;
        }
        // An empty filter accepts all nodes. The inputs of a rejected node are visited only if
        // m_descendThroughRejected is set; otherwise its whole subtree is left out.
        if (!m_filter || m_filter(candidate)) {
            m_current = candidate;
            return;
        }
        if (m_descendThroughRejected) {
            pushChildren(candidate);
        }
    }
}

void ExprPreOrderIterator::advance() {
    if (m_current == nullptr) {
        return;
    }
    // Inputs are pushed now and not when the node was handed out, so changes the caller made to
    // them in between are seen. If the node has left the tree, its inputs are not pushed.
    if (inTree(m_current)) {
        pushChildren(m_current);
    }
    findNext();
}

unsigned VisitationManager::getVisitation(CG_Ctx* ctx) {
    CG_ASSERT_AT("ondo/exprwalk", ctx != nullptr);
    return ctx->nextVisitation();
}

} // namespace CG
