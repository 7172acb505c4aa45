// The nodes of a control-flow graph: statements and expressions. A node has an
// operation code, a type, ordered data inputs (expressions, possibly none) and
// at most one consumer: expression trees are trees, and rewrites rely on it.
#pragma once

#include <ondo/cgobj.h>
#include <ondo/opcodes.h>

#include <cstdint>

struct CG_Ctx;

namespace CG {

class Cfg;
class Expr;
class Stmt;
class Type;

class Node : public CG_Obj {
public:
    ~Node() override;

    static bool isa(const CG_Obj* obj) { return obj != nullptr && obj->id() == CG_NODE; }
    static Node* cast(const CG_Obj* obj) {
        return isa(obj) ? static_cast<Node*>(const_cast<CG_Obj*>(obj)) : nullptr;
    }

    OP::Code op() const { return m_op; }
    Cfg* cfg() const { return m_cfg; }
    CG_Ctx* ctx() const;
    Type* type() const { return m_type; }
    void setType(Type* type) { m_type = type; }
    virtual bool isExpr() const = 0;
    // Whether the node belongs to the classic form (ClassicNode).
    bool isClassicNode() const { return m_classic; }

    // Data inputs. Setting an input takes the expression from its previous
    // consumer (whose input becomes none) and makes this node its consumer.
    int numInData() const { return m_numInData; }
    Expr* inData(int index) const {
        if (index < 0 || index >= m_numInData) {
            failIndex(__LINE__, "index >= 0 && index < numInData()");
        }
        return childSlots()[index];
    }
    Type* inDataType(int index) const;
    void setInData(int index, Expr* input) {
        if (static_cast<unsigned>(index) >= static_cast<unsigned>(m_numInData)) {
            failIndex(__LINE__, "index >= 0 && index < numInData()");
        }
        setChild(index, input);
    }
    // All children: the data inputs, then (for a multi-output call) the outputs.
    int numChildren() const { return m_numChildren; }
    Expr* child(int index) const {
        if (index < 0 || index >= m_numChildren) {
            failIndex(__LINE__, "index >= 0 && index < numChildren()");
        }
        return childSlots()[index];
    }
    void setChild(int index, Expr* input);
    // The child slot holding the expression, or -1.
    int indexOfChild(const Expr* input) const;

    // The input data as objects: the data inputs of a core node; for a
    // classic node its input ports, which may hold constants and variables.
    virtual int numInDataClassic() const { return m_numInData; }
    virtual CG_Obj* inDataClassic(int index) const;

    // The consumer and the child index this node occupies there.
    Node* outData() const { return m_consumer; }
    int outDataDstIndex() const { return m_consumerIndex; }
    int numOutData() const { return m_consumer ? 1 : 0; }
    // The statement whose tree holds this node (the node itself for a
    // statement), or null for a detached expression.
    Stmt* rootStmt() const;

    // Deletion marks: a marked node is garbage that compaction drops.
    bool markedForDeletion() const { return m_markedForDeletion; }
    void markForDeletion() {
        if (m_linked && !m_markedForDeletion) {
            noteMarkedWhileLinked();
        }
        m_markedForDeletion = true;
    }
    // Whether compaction has taken the node out of its graph.
    bool isDropped() const { return m_dropped; }

    // Visited marks, plain or by visitation number.
    void markVisited() { m_visited = true; }
    void markNotVisited() { m_visited = false; }
    bool visited() const { return m_visited; }
    void markVisited(unsigned visitation) { m_visitation = visitation; }
    bool visited(unsigned visitation) const { return m_visitation == visitation; }

    // Not marked, and (for an expression) in the tree of a statement of the
    // graph that is not marked either; a classic node: on its graph's chain.
    bool isLive() const {
        if (m_classic) {
            return isLiveClassic();
        }
        // Only expressions are children, and only a statement in its
        // sequence is linked.
        const Node* current = this;
        for (;;) {
            if (current->m_markedForDeletion || current->m_dropped) {
                return false;
            }
            if (current->m_consumer == nullptr) {
                return current->m_linked;
            }
            current = current->m_consumer;
        }
    }

protected:
    Node(Cfg* cfg, OP::Code op, Type* type, int numInData)
        : CG_Obj(CG_NODE), m_cfg(cfg), m_type(type), m_op(op), m_numChildren(numInData),
          m_numInData(numInData) {
        if (cfg == nullptr || numInData < 0) {
            failIndex(__LINE__, "cfg != nullptr && numInData >= 0");
        }
        if (numInData > kFewChildren) {
            allocateMoreChildren();
        }
    }
    // Adds a child slot after the existing ones (outputs of calls).
    void addChildSlot(bool isDataInput);
    void detachChild(int index);
    void markClassic() { m_classic = true; }
    void setOp(OP::Code op) { m_op = op; }

private:
    friend class CallExprBuilder;
    friend class Cfg;
    friend class Expr;
    friend class Stmt;

    // Reports a child index out of range (an assertion of "ondo/node").
    [[noreturn]] static void failIndex(int line, const char* expression);
    void allocateMoreChildren();
    bool isLiveClassic() const;
    // Tells the graph that a linked statement was marked (compaction unlinks it).
    void noteMarkedWhileLinked();
    // The child loses its consumer; the graph notes it for compaction.
    [[gnu::noinline]] static void release(Node* child);
    // Sets an empty slot of a node that is not garbage (these two inline ones
    // are defined in expr.h, where an expression is known to be a node).
    inline void attachChild(Expr*& slot, int index, Expr* input);
    // Sets a slot that holds a child, or one of a dropped node.
    [[gnu::noinline, gnu::visibility("hidden")]] void replaceChild(int index, Expr* input);
    // As setChild for each of the inputs from the slot on, in a node just made
    // (its slots are empty and it is not dropped).
    inline void setChildrenOfNew(int first, Expr* const* inputs, int count);
    // This expression's consumer, not dropped, takes the detached input in its
    // place: as this expression's detach and then setChild there.
    // Defined in expr.cpp, where replaceWith, its one user, inlines it.
    inline void passSlotTo(Expr* input);
    // markAndReplaceWith without a call when it is the usual case: a detached
    // replacement of the graph for an expression that is no statement, whose
    // consumer is not dropped, with room for the note; false, having changed
    // nothing, otherwise. Defined in expr.cpp beside passSlotTo.
    inline bool markAndPassSlotToNew(Expr* replacement);
    [[gnu::noinline]] static void noteChanged(Node* node);

    Cfg* m_cfg;
    Type* m_type;
    Node* m_consumer = nullptr;
    // Most nodes have a few inputs: those live in the node itself, so that a
    // new node costs no heap block of its own; more move all slots to a heap
    // array (owned, m_moreCapacity long), whose address takes the place of
    // the few.
    static constexpr int kFewChildren = 3;
    Expr** childSlots() { return m_moreCapacity > 0 ? m_moreChildren : m_fewChildren; }
    Expr* const* childSlots() const { return m_moreCapacity > 0 ? m_moreChildren : m_fewChildren; }
    union {
        Expr* m_fewChildren[kFewChildren] = {};
        Expr** m_moreChildren;
    };
    OP::Code m_op;
    int m_moreCapacity = 0;
    int m_numChildren;
    int m_numInData;
    int m_consumerIndex = -1;
    unsigned m_visitation = 0;
    bool m_markedForDeletion = false;
    bool m_dropped = false;
    bool m_classic = false;
    // Set only while the graph compacts itself: the node hangs in its tree.
    bool m_reached = false;
    bool m_visited = false;
    // A statement in its graph's sequence (see Stmt::isLinked).
    bool m_linked = false;
    // Made in the graph's blocks (the graph runs the destructor only).
    bool m_inBlock = false;
    // The number of the graph's compaction that last walked the node as a
    // root of garbage, or 0; kMadeFree from its making until it first has a
    // consumer or a place in the sequence (the graph counts such nodes, so
    // that compaction looks for garbage among the new nodes only when one
    // may be left).
    static constexpr std::uint8_t kMadeFree = 0xFF;
    std::uint8_t m_compactionMark = 0;
    // The node takes its first consumer or place: no longer made free.
    void takeFirstPlace() {
        if (m_compactionMark == kMadeFree) {
            leaveMadeFree();
        }
    }
    [[gnu::noinline]] void leaveMadeFree();
    // The graph's nodes in the order made.
    Node* m_nextOwned = nullptr;
};

} // namespace CG

bool cg_node_is_expr_node(const CG_Obj* obj);
