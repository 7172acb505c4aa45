// Builds calls: the callee, the arguments in order, the type, and for a
// multi-output call the outputs.
#pragma once

#include <ondo/assert.h>
#include <ondo/expr.h>

#include <cstddef>
#include <vector>

class MemPool;

namespace CG {

class NodeFactory;

class CallExprBuilder {
public:
    CallExprBuilder(MemPool* pool, NodeFactory* factory) : m_pool(pool), m_factory(factory) {
        CG_ASSERT_AT("ondo/callexprbuilder", factory != nullptr);
    }
    CallExprBuilder& setCallee(Fcn* fcn) {
        m_callee = fcn;
        m_calleeExpr = nullptr;
        return *this;
    }
    // The callee as an existing constant expression (taken from its consumer).
    CallExprBuilder& setCalleeExpr(ConstExpr* callee);
    CallExprBuilder& addInput(Expr* argument) {
        if (m_numInputs < kFewInputs) {
            m_fewInputs[m_numInputs++] = argument;
            return *this;
        }
        growInputs(m_numInputs + 1);
        inputSlots()[m_numInputs - 1] = argument;
        return *this;
    }
    CallExprBuilder& setInput(int index, Expr* argument);
    CallExprBuilder& setType(Type* type) {
        m_type = type;
        return *this;
    }
    CallExprBuilder& setOpaque(bool opaque) {
        m_opaque = opaque;
        return *this;
    }
    // The call; its type is the one set, else the callee's first output type.
    CallExpr* create();

protected:
    MemPool* m_pool;
    NodeFactory* m_factory;
    Fcn* m_callee = nullptr;
    ConstExpr* m_calleeExpr = nullptr;
    // A builder lives for one call: its first few inputs stay in the builder
    // (no heap block); more move all of them to m_moreInputs.
    static constexpr std::size_t kFewInputs = 4;
    Expr** inputSlots() { return m_numInputs <= kFewInputs ? m_fewInputs : m_moreInputs.data(); }
    void growInputs(std::size_t count);
    Expr* m_fewInputs[kFewInputs] = {};
    std::vector<Expr*> m_moreInputs;
    std::size_t m_numInputs = 0;
    Type* m_type = nullptr;
    bool m_opaque = false;
};

class MultiOutputCallExprBuilder {
public:
    MultiOutputCallExprBuilder(MemPool* pool, NodeFactory* factory);
    MultiOutputCallExprBuilder& setCallee(Fcn* fcn);
    MultiOutputCallExprBuilder& setCalleeExpr(ConstExpr* callee);
    MultiOutputCallExprBuilder& addInput(Expr* argument);
    MultiOutputCallExprBuilder& addOutput(Expr* target);
    // The call; its type is void.
    MultiOutputCallExpr* create();

private:
    NodeFactory* m_factory;
    Fcn* m_callee = nullptr;
    ConstExpr* m_calleeExpr = nullptr;
    std::vector<Expr*> m_inputs;
    std::vector<Expr*> m_outputs;
};

} // namespace CG
