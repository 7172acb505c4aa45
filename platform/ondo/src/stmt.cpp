/*
 * A statement is any node that is neither a classic node nor an expression.
 */
#include <ondo/stmt.h>

namespace CG {

Stmt::Stmt(Cfg* cfg, OP::Code op, int numInData) : Node(cfg, op, nullptr, numInData) {}

bool Stmt::isa(const CG_Obj* obj) {
    const Node* node = Node::cast(obj);
    return node != nullptr && !node->isClassicNode() && !node->isExpr();
}

} // namespace CG
