/*
 * Copies expression trees and moves expressions between the child slots of their consumers. An
 * expression knows its consumer and its slot index there, so swapping and replacing come down to
 * giving up one such link and setting another. New copies are handed to the cfg for ownership,
 * while the links between nodes are plain pointers. Replacement has a short path that writes the
 * links directly and a general one that accepts more cases, and both must keep the tree free of
 * cycles.
 */
#include <ondo/expr.h>

#include <ondo/assert.h>
#include <ondo/cfg.h>
#include <ondo/const.h>
#include <ondo/fcn.h>
#include <ondo/stmt.h>
#include <ondo/var.h>

namespace CG {
namespace {

// Whether the ancestor holds the node (through consumers).
bool holds(const Node* ancestor, const Node* node) {
    // The climb starts at the node's consumer, so a node does not count as holding itself. Its
    // cost grows with the depth of the node, not with the size of the tree.
    for (const Node* current = node->outData(); current != nullptr; current = current->outData()) {
        if (current == ancestor) {
            return true;
        }
    }
    return false;
}

} // namespace

bool Expr::isa(const CG_Obj* obj) {
    const Node* node = Node::cast(obj);
    return node != nullptr && node->isExpr();
}

// The virtual makeEmptyCopy supplies a node of the right class with empty slots, and this method
// fills in the shared attributes and clones the inputs recursively. The result has no consumer
// until the caller links it.
Expr* Expr::clone() const {
    std::unique_ptr<Expr> copy = makeEmptyCopy();
    copy->m_modes = m_modes;
    copy->m_container = m_container;
    copy->copyAttributesFrom(*this);
    copy->derivedFrom(this);
    Expr* raw = cfg()->adopt(std::move(copy));
    // Outputs of multi-output calls are slots beyond the data inputs.
    for (int i = 0; i < numChildren(); ++i) {
        // An empty slot stays empty at the same index in the copy.
        if (Expr* input = child(i)) {
            raw->setChild(i, input->clone());
        }
    }
    return raw;
}

void Expr::swap(Expr* other) {
    CG_ASSERT_AT("ondo/expr", other != nullptr);
    // Classic nodes have data links and a chain, no tree places to exchange.
    CG_ASSERT_AT("ondo/expr", !isClassicNode() && !other->isClassicNode());
    if (other == this) {
        return;
    }
    // If one held the other, the exchange would link a node beneath itself and the climbs through
    // consumers would not end.
    assertAt(!holds(this, other) && !holds(other, this), "ondo/expr", __LINE__,
             "neither expression holds the other");
    // Both places are read before either detach, which gives up the link they come from.
    Node* myConsumer = outData();
    int myIndex = outDataDstIndex();
    Node* otherConsumer = other->outData();
    int otherIndex = other->outDataDstIndex();
    detach();
    other->detach();
    // A side without a consumer has no place to give. With this in slot 1 of a call and other
    // free, other ends in slot 1 and this ends free.
    if (myConsumer != nullptr) {
        myConsumer->setChild(myIndex, other);
    }
    if (otherConsumer != nullptr) {
        otherConsumer->setChild(otherIndex, this);
    }
}

// Needs a consumer, which is used here without a check; replaceWith tests for it before calling.
inline void Node::passSlotTo(Expr* input) {
    Node* consumer = m_consumer;
    const int index = m_consumerIndex;
    Expr*& slot = consumer->childSlots()[index];
    // Released as release would, without its calls: every replacement does it.
    m_consumer = nullptr;
    m_consumerIndex = -1;
    m_cfg->noteChanged(this);
    slot = nullptr;
    consumer->attachChild(slot, index, input);
}

void Expr::replaceWith(Expr* replacement) {
    CG_ASSERT_AT("ondo/expr", replacement != nullptr);
    CG_ASSERT_AT("ondo/expr", !isClassicNode() && !replacement->isClassicNode());
    if (replacement == this) {
        return;
    }
    // A wrapper of this expression cannot take its place: the caller notes the
    // consumer before wrapping and sets the wrapper there.
    assertAt(!holds(replacement, this), "ondo/expr", __LINE__,
             "the replacement does not hold the replaced expression");
    // The replacement leaves its old place even when this expression turns out to have no
    // consumer. Leaving first also lets an input replace its own parent: for a dereference of p
    // replaced by p, p empties the dereference's slot and then takes its place.
    replacement->detach();
    Node* consumer = outData();
    if (consumer == nullptr) {
        return;
    }
    if (consumer->isDropped()) {
        // A dropped consumer given an input is noted for compaction.
        const int index = outDataDstIndex();
        detach();
        consumer->setChild(index, replacement);
        return;
    }
    passSlotTo(replacement);
}

// The short path of markAndReplaceWith. It returns false before anything has changed, so the
// caller can still run the general path on the same arguments.
inline bool Node::markAndPassSlotToNew(Expr* replacement) {
    // An expression is never linked, and a replacement without a consumer is
    // not this expression, which has one.
    Node* consumer = m_consumer;
    // The null tests come first because the later ones read through both pointers. A change list
    // at full capacity is also refused, so the push_back below never has to grow it.
    if (replacement == nullptr || consumer == nullptr || replacement->m_consumer != nullptr ||
        consumer->m_dropped || m_classic || replacement->m_classic || replacement->m_cfg != m_cfg ||
        m_cfg->m_changed.size() == m_cfg->m_changed.capacity()) {
        return false;
    }
    // A detached replacement holds this expression only as the root of its tree.
    for (const Node* current = consumer; current != nullptr; current = current->m_consumer) {
        if (current == replacement) {
            return false;
        }
    }
    const int index = m_consumerIndex;
    m_consumer = nullptr;
    m_consumerIndex = -1;
    m_cfg->m_changed.push_back(this);
    consumer->childSlots()[index] = replacement;
    replacement->m_consumer = consumer;
    replacement->m_consumerIndex = index;
    replacement->takeFirstPlace();
    m_markedForDeletion = true;
    return true;
}

// A null replacement is refused by the short path and then stopped by the assertion in
// replaceWith.
void Expr::markAndReplaceWith(Expr* replacement) {
    if (!markAndPassSlotToNew(replacement)) {
        replaceThenMark(replacement);
    }
}

void Expr::replaceThenMark(Expr* replacement) {
    replaceWith(replacement);
    markForDeletion();
}

// Does nothing without a consumer, so callers need not test for one.
void Expr::detach() {
    if (Node* consumer = outData()) {
        consumer->detachChild(outDataDstIndex());
    }
}

// The copy gets as many input slots as this node has, which clone then fills by index.
std::unique_ptr<Expr> OperatorExpr::makeEmptyCopy() const {
    return std::make_unique<OperatorExpr>(cfg(), op(), type(), numInData());
}

std::unique_ptr<Expr> ConstExpr::makeEmptyCopy() const {
    return std::make_unique<ConstExpr>(cfg(), m_value, type());
}

VarExpr::VarExpr(Cfg* cfg, Var* var, Type* type) : Expr(cfg, OP::VAR, type, 0), m_var(var) {
    CG_ASSERT_AT("ondo/expr", var != nullptr);
}

// The copy reads the same variable; cloning a tree creates no new variables.
std::unique_ptr<Expr> VarExpr::makeEmptyCopy() const {
    return std::make_unique<VarExpr>(cfg(), m_var, type());
}

MemberExpr::MemberExpr(Cfg* cfg, OP::Code op, Type* type, int fieldIndex, const char* fieldName)
    : Expr(cfg, op, type, 1), m_fieldIndex(fieldIndex), m_fieldName(fieldName) {}

std::unique_ptr<Expr> MemberExpr::makeEmptyCopy() const {
    return std::make_unique<MemberExpr>(cfg(), op(), type(), m_fieldIndex, m_fieldName);
}

std::unique_ptr<Expr> CallExpr::makeEmptyCopy() const {
    return std::make_unique<CallExpr>(cfg(), op(), type(), numInputs());
}

// The base class makes the input slots and the loop adds the output slots after them. With 2
// inputs and 3 outputs, the outputs are children 2, 3 and 4, which is why clone runs to
// numChildren.
MultiOutputCallExpr::MultiOutputCallExpr(Cfg* cfg, Type* type, int numInputs, int numOutputs)
    : AbstractCallExpr(cfg, OP::MULTI_OUTPUT_CALL, type, numInputs) {
    for (int i = 0; i < numOutputs; ++i) {
        addChildSlot(false);
    }
}

std::unique_ptr<Expr> MultiOutputCallExpr::makeEmptyCopy() const {
    return std::make_unique<MultiOutputCallExpr>(cfg(), type(), numInputs(), numOutputs());
}

} // namespace CG
