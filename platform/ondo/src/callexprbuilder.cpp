/*
 * Builds call expressions in a NodeFactory's graph, one builder for calls that yield a value and
 * one for calls with a list of output targets. The callee and the arguments are set first;
 * create() then asserts that there is a callee and links the children. A callee given as a
 * constant expression is reused, otherwise create() obtains a constant for the function.
 */
#include <ondo/callexprbuilder.h>

#include <ondo/assert.h>
#include <ondo/cfg.h>
#include <ondo/fcn.h>
#include <ondo/nodefactory.h>

#include <algorithm>

namespace CG {

CallExprBuilder& CallExprBuilder::setCalleeExpr(ConstExpr* callee) {
    CG_ASSERT_AT("ondo/callexprbuilder", callee != nullptr && Fcn::isa(callee->value()));
    m_calleeExpr = callee;
    m_callee = Fcn::cast(callee->value());
    return *this;
}

// Grows the argument list to count slots, which must exceed m_numInputs. Up to kFewInputs they
// live in the inline array, beyond that in the vector. New slots are null: if the first call is
// setInput(2, x), slots 0 and 1 stay null until set.
void CallExprBuilder::growInputs(std::size_t count) {
    if (count <= kFewInputs) {
        std::fill(m_fewInputs + m_numInputs, m_fewInputs + count, nullptr);
    } else {
        // Copy only on the first crossing of the limit; later the vector holds the arguments, and
        // copying again would lose those past the inline part.
        if (m_numInputs <= kFewInputs) {
            m_moreInputs.assign(m_fewInputs, m_fewInputs + m_numInputs);
        }
        m_moreInputs.resize(count, nullptr);
    }
    m_numInputs = count;
}

CallExprBuilder& CallExprBuilder::setInput(int index, Expr* argument) {
    CG_ASSERT_AT("ondo/callexprbuilder", index >= 0);
    if (static_cast<std::size_t>(index) >= m_numInputs) {
        growInputs(static_cast<std::size_t>(index) + 1);
    }
    inputSlots()[index] = argument;
    return *this;
}

CallExpr* CallExprBuilder::create() {
    CG_ASSERT_AT("ondo/callexprbuilder", m_callee != nullptr);
    Type* type = m_type ? m_type : m_callee->firstOutputType();
    const OP::Code op = m_opaque ? OP::OPAQUE_CALL : OP::CALL;
    const int numInputs = static_cast<int>(m_numInputs);
    CallExpr* call;
    if (m_calleeExpr != nullptr) {
        call = m_factory->make<CallExpr>(m_factory->cfg(), op, type, numInputs);
        Expr* callee = m_calleeExpr;
        call->setChildrenOfNew(0, &callee, 1);
    } else {
        // The callee constant is new: detached, of the call's graph.
        ConstExpr* callee;
        call = m_factory->makeCallOf<CallExpr>(m_callee, callee, m_factory->cfg(), op, type,
                                               numInputs);
        // The links are set by hand in both directions: the call's slot 0 points to the constant,
        // which records the call and index 0. Arguments therefore start at child 1.
        call->childSlots()[0] = callee;
        callee->m_consumer = call;
        callee->m_consumerIndex = 0;
        callee->takeFirstPlace();
    }
    call->setChildrenOfNew(1, inputSlots(), numInputs);
    return call;
}

// The calls live in the factory's graph; the pool is the caller's.
MultiOutputCallExprBuilder::MultiOutputCallExprBuilder(MemPool* /*pool*/, NodeFactory* factory)
    : m_factory(factory) {
    CG_ASSERT_AT("ondo/callexprbuilder", factory != nullptr);
}

MultiOutputCallExprBuilder& MultiOutputCallExprBuilder::setCallee(Fcn* fcn) {
    m_callee = fcn;
    // A constant set earlier would otherwise win over the new function in create().
    m_calleeExpr = nullptr;
    return *this;
}

MultiOutputCallExprBuilder& MultiOutputCallExprBuilder::setCalleeExpr(ConstExpr* callee) {
    CG_ASSERT_AT("ondo/callexprbuilder", callee != nullptr && Fcn::isa(callee->value()));
    m_calleeExpr = callee;
    m_callee = Fcn::cast(callee->value());
    return *this;
}

MultiOutputCallExprBuilder& MultiOutputCallExprBuilder::addInput(Expr* argument) {
    m_inputs.push_back(argument);
    return *this;
}

MultiOutputCallExprBuilder& MultiOutputCallExprBuilder::addOutput(Expr* target) {
    m_outputs.push_back(target);
    return *this;
}

MultiOutputCallExpr* MultiOutputCallExprBuilder::create() {
    CG_ASSERT_AT("ondo/callexprbuilder", m_callee != nullptr);
    MultiOutputCallExpr* call = m_factory->make<MultiOutputCallExpr>(
        m_factory->cfg(), m_factory->types().voidType(), static_cast<int>(m_inputs.size()),
        static_cast<int>(m_outputs.size()));
    call->setInData(0, m_calleeExpr ? m_calleeExpr : m_factory->fcnExpr(m_callee));
    for (std::size_t i = 0; i < m_inputs.size(); ++i) {
        call->setInput(static_cast<int>(i), m_inputs[i]);
    }
    for (std::size_t i = 0; i < m_outputs.size(); ++i) {
        call->setOutput(static_cast<int>(i), m_outputs[i]);
    }
    return call;
}

} // namespace CG
