// Source locations of IR nodes: a tag with the identifier of the model element
// a node comes from, the nearest such tag of a node, and the scoped setter
// that gives new nodes the location of a node.
#pragma once

#include <ondo/cfg.h>
#include <ondo/ctx.h>
#include <ondo/tag.h>

#include <string>

namespace CG {

class TagSourceLocation : public TypedTag<TagSourceLocation, TagKind::SourceLocation> {
public:
    TagSourceLocation() = default;
    explicit TagSourceLocation(std::string text) : m_text(std::move(text)) {}
    const std::string& text() const { return m_text; }
    void setText(std::string text) { m_text = std::move(text); }
    // A dummy location stands for "made by the compiler".
    bool isDummy() const { return m_text.empty(); }
    // Appends the text.
    void writeTo(std::string& buffer) const { buffer += m_text; }

private:
    std::string m_text;
};

// The location of the node, else of its consumers up to its statement (in
// the classic form: along the first node that reads each); dummy locations
// do not count. Null when there is none.
TagSourceLocation* getNearbyTagNoDummy(const Node* node);

// While alive, nodes made in the node's context take the node's location.
// Inline: a rewrite sets one up for every node it replaces.
class TagCreatorSourceLocationPropagator {
public:
    explicit TagCreatorSourceLocationPropagator(const Node* node)
        : m_ctx(node ? node->cfg()->ctx() : nullptr) {
        if (m_ctx != nullptr) {
            m_ctx->pushLocationSource(node);
        }
    }
    ~TagCreatorSourceLocationPropagator() {
        if (m_ctx != nullptr) {
            m_ctx->popLocationSource();
        }
    }
    TagCreatorSourceLocationPropagator(const TagCreatorSourceLocationPropagator&) = delete;
    TagCreatorSourceLocationPropagator&
    operator=(const TagCreatorSourceLocationPropagator&) = delete;

private:
    CG_Ctx* m_ctx;
};

} // namespace CG
