/*
 * Turns a CallParts into a call: a multi-output one is built here from callee, inputs and outputs,
 * with its type unread, and a plain one goes to the inline overload, with its outputs unread.
 */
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

} // namespace CG
