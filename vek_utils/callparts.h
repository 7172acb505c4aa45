// What a new call is made of, and the one place that builds it through the
// IR's own builders: the passes and the replacement-expression builder make
// every call they add from these parts.
#pragma once

#include <ondo/callexprbuilder.h>

#include <cstddef>
#include <vector>

class MemPool;

namespace CG {

class AbstractCallExpr;
class Expr;
class Fcn;
class NodeFactory;
class Type;

struct CallParts {
    Fcn* callee = nullptr;
    std::vector<Expr*> inputs;
    // A multi-output call writes its outputs to the targets and has no type
    // of its own.
    bool multiOutput = false;
    std::vector<Expr*> outputs;
    // The type of a plain call; null takes the callee's first output type.
    Type* type = nullptr;
};

// The call in the factory's graph, not yet placed.
AbstractCallExpr* buildCall(NodeFactory& nodes, MemPool* pool, const CallParts& parts);
// The plain call of the callee with those inputs (type null: the callee's
// first output type), for a caller that holds its inputs already. Inline: a
// replayed rewrite makes one for each call it lowers.
inline AbstractCallExpr* buildCall(NodeFactory& nodes, MemPool* pool, Fcn* callee,
                                   Expr* const* inputs, std::size_t numInputs, Type* type) {
    CallExprBuilder builder(pool, &nodes);
    builder.setCallee(callee);
    for (std::size_t i = 0; i < numInputs; ++i) {
        builder.addInput(inputs[i]);
    }
    builder.setType(type);
    return builder.create();
}

} // namespace CG
