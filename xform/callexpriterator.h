// The call expressions of one core-form graph, found while the graph may be
// rewritten between steps. Statements come in order; within a statement the
// calls of its last input come first; within one input a call comes before
// the calls in its arguments.
#pragma once

class MemPool;

namespace CG {

class AbstractCallExpr;
class Cfg;
class ExprPreOrderIterator;
class StmtIterator;

class CallExprIterator {
public:
    // The iterator's working memory comes from the graph's pool and goes
    // back when it ends.
    explicit CallExprIterator(Cfg* cfg);
    ~CallExprIterator();
    CallExprIterator(const CallExprIterator&) = delete;
    CallExprIterator& operator=(const CallExprIterator&) = delete;

    bool hasCurrent() const { return m_size > 0; }
    // The current call; asking for it when none is left is a broken invariant.
    AbstractCallExpr* current() const;
    void advance();

private:
    // While no input's walk is pending, takes the next statement's inputs
    // that hold a call.
    void fill();
    void push(ExprPreOrderIterator* walk);
    void popTop();
    ExprPreOrderIterator* at(int aIndex) const;

    MemPool* m_pool;
    StmtIterator* m_stmts;
    // The walks of one statement's inputs; the top is the current one.
    ExprPreOrderIterator** m_stack = nullptr;
    int m_capacity = 0;
    int m_size = 0;
};

} // namespace CG
