#include <ondo/sourcelocation.h>

#include <ondo/assert.h>
#include <ondo/ctx.h>
#include <ondo/node.h>

namespace CG {

TagSourceLocation* getNearbyTagNoDummy(const Node* node) {
    for (const Node* current = node; current != nullptr; current = current->outData()) {
        TagSourceLocation* tag = TagSourceLocation::getTag(current);
        if (tag != nullptr && !tag->isDummy()) {
            return tag;
        }
    }
    return nullptr;
}

TagCreatorSourceLocationPropagator::TagCreatorSourceLocationPropagator(const Node* node)
    : m_ctx(node ? node->ctx() : nullptr) {
    if (m_ctx != nullptr) {
        m_ctx->pushLocationSource(node);
    }
}

TagCreatorSourceLocationPropagator::~TagCreatorSourceLocationPropagator() {
    if (m_ctx != nullptr) {
        m_ctx->popLocationSource();
    }
}

} // namespace CG
