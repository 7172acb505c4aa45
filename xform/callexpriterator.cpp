/*
 * Walks the calls of a graph with a stack of pre-order walks, one for each input of the current
 * statement that holds a call. fill loads the stack from the next such statement, current reads
 * the top, and advance moves the top on, dropping it when it runs out. Only walks that have a
 * current call are pushed.
 */
#include "xform/callexpriterator.h"

#include "base/vekassert.h"

#include <ondo/cfg.h>
#include <ondo/expr.h>
#include <ondo/exprwalk.h>
#include <ondo/mempool.h>

#include <cstring>

namespace CG {

namespace {

constexpr const char* kAssertPath = "xform/callexpriterator";
// The room of a stack that holds nothing yet; it doubles when full.
constexpr int kInitialCapacity = 8;

bool isCall(const Expr* expr) {
    return AbstractCallExpr::isa(expr);
}

} // namespace

CallExprIterator::CallExprIterator(Cfg* cfg)
    : m_pool(cfg->pool()), m_stmts(m_pool->make<StmtIterator>(cfg)) {
    fill();
}

CallExprIterator::~CallExprIterator() {
    while (m_size > 0) {
        popTop();
    }
    m_pool->recycle(m_stack);
    m_pool->destroy(m_stmts);
}

AbstractCallExpr* CallExprIterator::current() const {
    return AbstractCallExpr::cast(at(m_size - 1)->current());
}

void CallExprIterator::advance() {
    if (m_size == 0) {
        return;
    }
    ExprPreOrderIterator* top = at(m_size - 1);
    top->advance();
    if (!top->hasCurrent()) {
        popTop();
        // fill returns at once while older walks remain, so the previous input's walk takes over
        // as the top.
        fill();
    }
}

void CallExprIterator::fill() {
    while (m_size == 0 && m_stmts->hasCurrent()) {
        Stmt* stmt = m_stmts->current();
        for (int i = 0; i < stmt->numInData(); ++i) {
            auto* walk = m_pool->make<ExprPreOrderIterator>(stmt->inData(i), isCall, true);
            if (walk->hasCurrent()) {
                push(walk);
            } else {
                m_pool->destroy(walk);
            }
        }
        // The statement iterator moves on before any of these calls is handed out, so it no longer
        // stands on a statement the caller may rewrite.
        m_stmts->advance();
    }
}

void CallExprIterator::push(ExprPreOrderIterator* walk) {
    if (m_size == m_capacity) {
        // Room goes 0, 8, 16, 32 and so on; the old pointers are copied before their block is
        // recycled.
        const int capacity = m_capacity == 0 ? kInitialCapacity : 2 * m_capacity;
        auto** grown = static_cast<ExprPreOrderIterator**>(
            m_pool->allocate(sizeof(ExprPreOrderIterator*) * static_cast<std::size_t>(capacity)));
        if (m_size > 0) {
            std::memcpy(grown, m_stack, sizeof(ExprPreOrderIterator*) * m_size);
        }
        m_pool->recycle(m_stack);
        m_stack = grown;
        m_capacity = capacity;
    }
    m_stack[m_size++] = walk;
}

void CallExprIterator::popTop() {
    m_pool->destroy(at(m_size - 1));
    --m_size;
}

ExprPreOrderIterator* CallExprIterator::at(int aIndex) const {
    VEK_ASSERT(aIndex >= 0 && aIndex < m_size, "aIndex>=0 && aIndex<fSize");
    return m_stack[aIndex];
}

} // namespace CG
