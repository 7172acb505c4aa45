/*
 * Dispatches a size to the handler for symbolic, unknown or known sizes. The copy visitor pushes
 * one copy per visit, and getCopy pops the latest, so each getCopy needs its own earlier visit.
 */
#include <ondo/symbolicsize.h>

#include <ondo/assert.h>
#include <ondo/ctx.h>

namespace CG {

Size64 SymbolicSizeFactory::idSize(const char* identifier) const {
    return Size64::idSize(m_ctx->cgString(identifier));
}

void SymbolicSizeVisitor::visit(const Size64& size) {
    if (size.isSymbolic()) {
        visitIdSize(size);
    } else if (size.isUnknown()) {
        visitUnknown(size);
    } else {
        // Known sizes come last because the copying handler calls value(), which asserts that the
        // number is known.
        visitSize64(size);
    }
}

void SymbolicSizeCopyVisitor::visitSize64(const Size64& size) {
    m_stack.push_back(m_factory.size64(size.value()));
}

void SymbolicSizeCopyVisitor::visitIdSize(const Size64& size) {
    m_stack.push_back(m_factory.idSize(size.identifier()));
}

void SymbolicSizeCopyVisitor::visitUnknown(const Size64&) {
    m_stack.push_back(Size64::unknown());
}

Size64 SymbolicSizeCopyVisitor::getCopy() {
    CG_ASSERT_AT("ondo/symbolicsize", !m_stack.empty());
    Size64 copy = m_stack.back();
    m_stack.pop_back();
    return copy;
}

} // namespace CG
