#include "vek_utils/callparts.h"

#include <ondo/callexprbuilder.h>

namespace CG {

AbstractCallExpr* buildCall(NodeFactory& nodes, MemPool* pool, const CallParts& parts) {
    if (parts.multiOutput) {
        MultiOutputCallExprBuilder builder(pool, &nodes);
        builder.setCallee(parts.callee);
        for (Expr* input : parts.inputs) {
            builder.addInput(input);
        }
        for (Expr* output : parts.outputs) {
            builder.addOutput(output);
        }
        return builder.create();
    }
    CallExprBuilder builder(pool, &nodes);
    builder.setCallee(parts.callee);
    for (Expr* input : parts.inputs) {
        builder.addInput(input);
    }
    builder.setType(parts.type);
    return builder.create();
}

} // namespace CG
