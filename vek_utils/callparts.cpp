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
    return buildCall(nodes, pool, parts.callee, parts.inputs.data(), parts.inputs.size(),
                     parts.type);
}

AbstractCallExpr* buildCall(NodeFactory& nodes, MemPool* pool, Fcn* callee, Expr* const* inputs,
                            std::size_t numInputs, Type* type) {
    CallExprBuilder builder(pool, &nodes);
    builder.setCallee(callee);
    for (std::size_t i = 0; i < numInputs; ++i) {
        builder.addInput(inputs[i]);
    }
    builder.setType(type);
    return builder.create();
}

} // namespace CG
