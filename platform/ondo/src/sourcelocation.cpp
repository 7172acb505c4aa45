#include <ondo/sourcelocation.h>

#include <ondo/assert.h>
#include <ondo/classicnode.h>
#include <ondo/ctx.h>
#include <ondo/node.h>

namespace CG {

namespace {

// The node whose location stands in for this one's: the consumer; in the
// classic form the first node that reads it.
const Node* nextTowardsLocation(const Node* node) {
    if (const ClassicNode* classic = ClassicNode::cast(node)) {
        return classic->numOutDataClassic() > 0 ? classic->outLinks().front().consumer : nullptr;
    }
    return node->outData();
}

} // namespace

TagSourceLocation* getNearbyTagNoDummy(const Node* node) {
    for (const Node* current = node; current != nullptr; current = nextTowardsLocation(current)) {
        TagSourceLocation* tag = TagSourceLocation::getTag(current);
        if (tag != nullptr && !tag->isDummy()) {
            return tag;
        }
    }
    return nullptr;
}

} // namespace CG
