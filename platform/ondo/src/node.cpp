/*
 * Maintains the links between expression nodes and their consumers: a parent holds its children in
 * slots, and a child records its consumer and its index there. Slots live in the node until there
 * are too many, then in an array on the heap. Changes that may leave a node unused or revive a
 * dropped one are reported to the graph through noteChanged. setChild is the entry point and
 * handles the simple case itself, leaving the others to replaceChild.
 */
#include <ondo/node.h>

#include <ondo/assert.h>
#include <ondo/cfg.h>
#include <ondo/classicnode.h>
#include <ondo/expr.h>
#include <ondo/stmt.h>

#include <algorithm>

namespace CG {

// The trailing parentheses set the new slots to null, which setChild reads as unoccupied.
void Node::allocateMoreChildren() {
    m_moreChildren = new Expr*[static_cast<std::size_t>(m_numChildren)]();
    m_moreCapacity = m_numChildren;
}

Node::~Node() {
    // A capacity of 0 means that the node uses its built-in slots and has no array to free.
    if (m_moreCapacity > 0) {
        delete[] m_moreChildren;
    }
}

CG_Ctx* Node::ctx() const {
    return m_cfg->ctx();
}

void Node::failIndex(int line, const char* expression) {
    client_assertion_failed("ondo/node", line, expression);
}

CG_Obj* Node::inDataClassic(int index) const {
    return inData(index);
}

Type* Node::inDataType(int index) const {
    Expr* input = inData(index);
    return input ? input->type() : nullptr;
}

void Node::setChild(int index, Expr* input) {
    // The unsigned comparison catches both ends at once: -1 becomes a huge number and fails it
    // too.
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(m_numChildren)) {
        failIndex(__LINE__, "index >= 0 && index < numChildren()");
    }
    Expr*& slot = childSlots()[index];
    if (slot == input) {
        return;
    }
    // An occupied slot needs its old child released, and a dropped node must be reported once it
    // gains an input, so both take the longer path.
    if (slot != nullptr || m_dropped) {
        replaceChild(index, input);
        return;
    }
    attachChild(slot, index, input);
}

void Node::replaceChild(int index, Expr* input) {
    Expr*& slot = childSlots()[index];
    if (slot != nullptr) {
        release(slot);
        slot = nullptr;
    }
    attachChild(slot, index, input);
    if (input != nullptr && m_dropped) {
        noteChanged(this);
    }
}

void Node::detachChild(int index) {
    Expr*& slot = childSlots()[index];
    if (slot != nullptr) {
        release(slot);
        slot = nullptr;
    }
}

// Out of line: the rewrites' hot paths seldom drop a child or feed garbage.
void Node::release(Node* child) {
    // The back link is cleared before the report, so the graph finds the child already without a
    // consumer.
    child->m_consumer = nullptr;
    child->m_consumerIndex = -1;
    noteChanged(child);
}

void Node::noteChanged(Node* node) {
    node->m_cfg->noteChanged(node);
}

void Node::leaveMadeFree() {
    // The mark and the graph's count change together, so each node must leave only once.
    m_compactionMark = 0;
    --m_cfg->m_madeFree;
}

void Node::noteMarkedWhileLinked() {
    m_cfg->m_stmtMarkedWhileLinked = true;
    noteChanged(this);
}

int Node::indexOfChild(const Expr* input) const {
    for (int i = 0; i < numChildren(); ++i) {
        if (childSlots()[i] == input) {
            return i;
        }
    }
    return -1;
}

void Node::addChildSlot(bool isDataInput) {
    if (isDataInput) {
        // Data inputs must come before the other children, so none can be added once another kind
        // of slot exists.
        CG_ASSERT_AT("ondo/node", m_numInData == numChildren());
        ++m_numInData;
    }
    if (m_numChildren == (m_moreCapacity > 0 ? m_moreCapacity : kFewChildren)) {
        // Grows by doubling; the slots so far move along.
        const int capacity = std::max(2 * m_numChildren, 2 * kFewChildren);
        Expr** grown = new Expr*[static_cast<std::size_t>(capacity)]();
        // The old slots are fetched before m_moreChildren is overwritten, as they are still needed
        // for the copy and the delete.
        Expr** slots = childSlots();
        std::copy(slots, slots + m_numChildren, grown);
        if (m_moreCapacity > 0) {
            delete[] slots;
        }
        m_moreChildren = grown;
        m_moreCapacity = capacity;
    }
    childSlots()[m_numChildren] = nullptr;
    ++m_numChildren;
}

// Climbs the consumer links to the topmost node, which need not be a statement: an expression not
// yet attached to one ends the climb itself.
Stmt* Node::rootStmt() const {
    const Node* current = this;
    while (current->m_consumer != nullptr) {
        current = current->m_consumer;
    }
    return Stmt::cast(current);
}

bool Node::isLiveClassic() const {
    // A classic node lives where it stands on its graph's chain.
    const ClassicNode* node = static_cast<const ClassicNode*>(this);
    return !m_markedForDeletion && !m_dropped && node->isOnChain();
}

} // namespace CG

bool cg_node_is_expr_node(const CG_Obj* obj) {
    return CG::Expr::isa(obj);
}
