// Statements: the nodes of a graph's statement sequence. Control flow is kept
// structured in the sequence itself (if, else and end-if statements; switch,
// case and end-switch statements), so the graph order is the sequence order.
#pragma once

#include <ondo/node.h>

namespace CG {

class Stmt;

// The edge between two neighbouring statements of the sequence.
struct StmtEdge {
    Stmt* from = nullptr;
    Stmt* to = nullptr;
    bool isValid() const { return from != nullptr && to != nullptr; }
};

class Stmt : public Node {
public:
    static bool isa(const CG_Obj* obj);
    static Stmt* cast(const CG_Obj* obj) {
        return isa(obj) ? static_cast<Stmt*>(const_cast<CG_Obj*>(obj)) : nullptr;
    }
    bool isExpr() const override { return false; }

    // The neighbours in the sequence (null at the ends, or when unlinked).
    Stmt* next() const { return m_next; }
    Stmt* prev() const { return m_prev; }
    StmtEdge inEdge() const { return {m_prev, const_cast<Stmt*>(this)}; }
    StmtEdge outEdge() const { return {const_cast<Stmt*>(this), m_next}; }
    // Whether the statement is in its graph's sequence.
    bool isLinked() const { return Node::m_linked; }

protected:
    Stmt(Cfg* cfg, OP::Code op, int numInData);

private:
    friend class Cfg;
    Stmt* m_prev = nullptr;
    Stmt* m_next = nullptr;
};

#define ONDO_STMT_KIND(Class, Code, inputs)                                                        \
    class Class : public Stmt {                                                                    \
    public:                                                                                        \
        explicit Class(Cfg* cfg) : Stmt(cfg, OP::Code, inputs) {}                                  \
        static bool isa(const CG_Obj* obj) {                                                       \
            const Node* n = Node::cast(obj);                                                       \
            return n != nullptr && !n->isClassicNode() && n->op() == OP::Code;                     \
        }                                                                                          \
        static Class* cast(const CG_Obj* obj) {                                                    \
            return isa(obj) ? static_cast<Class*>(const_cast<CG_Obj*>(obj)) : nullptr;             \
        }                                                                                          \
    };

ONDO_STMT_KIND(StartStmt, START, 0)
ONDO_STMT_KIND(EndStmt, END, 0)
// Input 0 is the expression.
ONDO_STMT_KIND(ExprStmt, EXPR_STMT, 1)
// Input 0 is the condition.
ONDO_STMT_KIND(IfStmt, IF, 1)
ONDO_STMT_KIND(ElseStmt, ELSE, 0)
ONDO_STMT_KIND(EndIfStmt, END_IF, 0)
// Input 0 is the switch value.
ONDO_STMT_KIND(SwitchStmt, SWITCH, 1)
// Input 0 is the case value; none for the default case.
ONDO_STMT_KIND(CaseStmt, CASE, 1)
ONDO_STMT_KIND(EndSwitchStmt, END_SWITCH, 0)

#undef ONDO_STMT_KIND

} // namespace CG
