/*
 * Answers what an expression reads or addresses, and rewrites trees by hoisting an expression into
 * a temporary or wrapping it in an address, reshape or strip node. The queries follow input 0
 * downwards and change nothing. The wrapping methods share one order: note the consumer and slot,
 * build the wrapper around the expression, then set the wrapper in the noted slot. The rewriting
 * methods return the node that now stands for the expression, so callers should go on with the
 * result and not with the argument.
 */
#include <ondo/exprtools.h>

#include <ondo/assert.h>
#include <ondo/cfg.h>
#include <ondo/const.h>
#include <ondo/nodefactory.h>
#include <ondo/typetools.h>
#include <ondo/var.h>

namespace CG {
namespace {

// The result is null for a null argument or when the chain ends in an empty input, so callers must
// allow for it.
const Expr* skipCastsAndStrips(const Expr* expr) {
    while (expr != nullptr && (CastExpr::isa(expr) || StripExpr::isa(expr))) {
        expr = expr->inData(0);
    }
    return expr;
}

// Hoisting f(x) out of a + f(x) leaves a + t and creates t = f(x). A valid edge decides the place
// of the assignment; otherwise it goes before the statement that held the expression. With
// neither, the assignment is placed nowhere and stmtOut is the caller's way to it. A void
// expression comes back unchanged and stmtOut is not written.
Expr* hoist(Expr* expr, NodeFactory& factory, const StmtEdge* edge, Stmt** stmtOut,
            bool virtualAssign) {
    CG_ASSERT_AT("ondo/exprtools", expr != nullptr);
    Cfg* cfg = factory.cfg();
    CG_ASSERT_AT("ondo/exprtools", expr->cfg() == cfg);
    // Without a value there is nothing a temporary could hold.
    if (VoidType::isa(expr->type())) {
        return expr;
    }
    // The root statement must be found now: after replaceWith the expression is no longer under
    // it.
    Stmt* root = expr->rootStmt();
    Var* temp = VarFactory(cfg->scope()).createVar(expr->type(), ExprTools::tempVarName);

    // The read of the temporary takes the expression's place first; then the
    // expression moves into the new assignment.
    VarExpr* read = factory.varExpr(temp);
    read->derivedFrom(expr);
    expr->replaceWith(read);
    // The target is a second node for the same variable, since a node has a single consumer and
    // the first one already sits in the expression's old place.
    AssignExpr* assign = factory.assignExpr(factory.varExpr(temp), expr, expr->type());
    assign->derivedFrom(expr);
    ExprStmt* stmt = factory.exprStmt(assign);

    Stmt* definition = nullptr;
    if (virtualAssign && MatrixType::isa(temp->type())) {
        definition = factory.exprStmt(factory.virtualAssignExpr(factory.varExpr(temp)));
    }
    // Both branches end with the virtual assignment ahead of the real one. On the edge the real
    // one is inserted first, to serve as the anchor for the other.
    if (edge != nullptr && edge->isValid()) {
        cfg->insertStmt(*edge, stmt);
        if (definition) {
            cfg->insertBefore(stmt, definition);
        }
    } else if (root != nullptr && root->isLinked()) {
        if (definition) {
            cfg->insertBefore(root, definition);
        }
        cfg->insertBefore(root, stmt);
    }
    if (stmtOut != nullptr) {
        *stmtOut = stmt;
    }
    return read;
}

} // namespace

Expr* ExprTools::hoistExpr(Expr* expr, NodeFactory& factory, const StmtEdge* edge, Stmt** stmtOut) {
    return hoist(expr, factory, edge, stmtOut, true);
}

// Differs from hoistExpr for matrix temporaries alone, which get no virtual assignment here.
Expr* ExprTools::hoistExprNoVAssign(Expr* expr, NodeFactory& factory, const StmtEdge* edge,
                                    Stmt** stmtOut) {
    return hoist(expr, factory, edge, stmtOut, false);
}

// The constant is found beneath casts and strips. For the number 3, the constant 3+0i matches and
// 3+2i does not; a NaN matches nothing, since it compares unequal to itself.
bool ExprTools::representsSameNumber(const Expr* expr, double number) {
    const ConstExpr* constant = ConstExpr::cast(skipCastsAndStrips(expr));
    if (constant == nullptr || constant->value()->constKind() != ConstKind::Numeric) {
        return false;
    }
    return constant->value()->real() == number && constant->value()->imag() == 0.0;
}

namespace {

// With casts and strips removed, i and 3 pass while i + 1 does not.
bool isSimpleSubscript(const Expr* subscript) {
    const Expr* inner = skipCastsAndStrips(subscript);
    return ConstExpr::isa(inner) || VarExpr::isa(inner);
}

// The variable at the root of a memory access, or null.
Var* accessRoot(const Expr* expr, bool derefAllowed) {
    // The loop has no step of its own: a branch either returns or moves to input 0. For s.f(i) it
    // goes from the subscript to the member and then to the variable s.
    for (const Expr* current = expr; current != nullptr;) {
        if (const VarExpr* read = VarExpr::cast(current)) {
            return read->var();
        }
        if (DerefExpr::isa(current)) {
            // A dereference is accepted directly on a variable: *p leads to p, while a dereference
            // of the member s.p gives null.
            if (!derefAllowed || !VarExpr::isa(current->inData(0))) {
                return nullptr;
            }
            current = current->inData(0);
        } else if (MemberExpr::isa(current)) {
            current = current->inData(0);
        } else if (MatrixSubExpr::isa(current)) {
            // Input 0 is the base, so the subscripts start at 1. One that is not simple rejects
            // the whole access.
            for (int i = 1; i < current->numInData(); ++i) {
                if (!isSimpleSubscript(current->inData(i))) {
                    return nullptr;
                }
            }
            current = current->inData(0);
        } else {
            return nullptr;
        }
    }
    return nullptr;
}

} // namespace

bool ExprTools::isPurelyMemAccessExpr(const Expr* expr) {
    return accessRoot(expr, true) != nullptr;
}

// The output parameter is written on failure too, and is then null.
bool ExprTools::canBeFcnInput(const Expr* expr, Var*& var, bool derefAllowed) {
    var = accessRoot(expr, derefAllowed);
    return var != nullptr;
}

bool ExprTools::canTakeAddress(const Expr* expr, bool derefAllowed) {
    if (expr == nullptr) {
        return false;
    }
    // At the top a dereference may have any operand, because takeAddress just returns that
    // operand. Further down, the stricter rule of accessRoot applies.
    if (DerefExpr::isa(expr)) {
        return derefAllowed;
    }
    return accessRoot(expr, derefAllowed) != nullptr;
}

// The address of *p is p itself, so a dereference is removed instead of being wrapped. Other
// expressions get a new address node in their old place.
Expr* ExprTools::takeAddress(Expr* expr, NodeFactory& factory) {
    CG_ASSERT_AT("ondo/exprtools", expr != nullptr);
    if (DerefExpr::isa(expr)) {
        Expr* pointer = expr->inData(0);
        expr->replaceWith(pointer);
        expr->markForDeletion();
        return pointer;
    }
    // Noted before the wrapper is built, as the expression's consumer is the wrapper afterwards.
    Node* consumer = expr->outData();
    int index = expr->outDataDstIndex();
    AddressExpr* address = factory.addressExpr(expr);
    if (consumer != nullptr) {
        consumer->setChild(index, address);
    }
    return address;
}

Expr* ExprTools::takeAddressForFcnArg(Expr* expr, NodeFactory& factory) {
    // The variable is looked up before takeAddress, which takes the operand out of a dereference
    // and would leave nothing to follow. For *p the variable marked is p.
    if (Var* var = getPartiallyReferencedVar(expr)) {
        var->setAddressed(true);
    }
    return takeAddress(expr, factory);
}

// More lenient than accessRoot: it also passes casts, strips, reshapes and address nodes and
// ignores the subscripts, so a(i + 1) gives a. An operator or a call ends the search with null.
Var* ExprTools::getPartiallyReferencedVar(const Expr* expr) {
    for (const Expr* current = expr; current != nullptr;) {
        if (const VarExpr* read = VarExpr::cast(current)) {
            return read->var();
        }
        if (CastExpr::isa(current) || StripExpr::isa(current) || DerefExpr::isa(current) ||
            MemberExpr::isa(current) || MatrixSubExpr::isa(current) ||
            MatrixReshapeValExpr::isa(current) || AddressExpr::isa(current)) {
            current = current->inData(0);
        } else {
            return nullptr;
        }
    }
    return nullptr;
}

// A submatrix keeps its own subscripts, so a(i, j) becomes the address of a(i, j). A whole matrix
// with two dimensions becomes the address of its element (0, 0).
Expr* ExprTools::getSubmatrixFirstElem(Expr* matrix, NodeFactory& factory) {
    CG_ASSERT_AT("ondo/exprtools", matrix != nullptr);
    Node* consumer = matrix->outData();
    int index = matrix->outDataDstIndex();
    Expr* base = matrix;
    std::vector<Expr*> subscripts;
    if (MatrixSubExpr::isa(matrix)) {
        // The first element of the part: the subscripts the submatrix has.
        base = matrix->inData(0);
        for (int i = 1; i < matrix->numInData(); ++i) {
            subscripts.push_back(matrix->inData(i));
        }
        matrix->markForDeletion();
    } else {
        const Type* type = matrix->type();
        // A pointer to a matrix is accepted as well; the number of zero subscripts then comes from
        // the matrix type it points to.
        const PointerType* pointer = PointerType::cast(type);
        const MatrixType* m = MatrixType::cast(pointer ? pointer->base() : type);
        CG_ASSERT_AT("ondo/exprtools", m != nullptr);
        Type* indexType = factory.types().intType();
        for (int i = 0; i < m->numDims(); ++i) {
            subscripts.push_back(factory.numericConstExpr(0.0, indexType));
        }
    }
    MatrixSubExpr* element = factory.matrixSubExpr(base, subscripts);
    AddressExpr* address = factory.addressExpr(element);
    if (consumer != nullptr) {
        consumer->setChild(index, address);
    }
    return address;
}

Expr* ExprTools::maybeReshapeExpr(Expr* expr, Type* toType, NodeFactory& factory) {
    CG_ASSERT_AT("ondo/exprtools", expr != nullptr && toType != nullptr);
    // When the types compare equal under these settings, no node is made and the expression stays
    // where it is.
    if (expr->type()->equals(toType, 0, 1, 0, 0, 0, 0)) {
        return expr;
    }
    Node* consumer = expr->outData();
    int index = expr->outDataDstIndex();
    Expr* reshape = factory.matrixReshapeValExpr(expr, toType);
    if (consumer != nullptr) {
        consumer->setChild(index, reshape);
    }
    return reshape;
}

// Unlike maybeReshapeExpr, this adds a node even if the type is already the same. The modes and
// the container flag go on the new strip, and the expression's own are left alone.
Expr* ExprTools::reInterpretWithContainerChange(Expr* expr, Type* toType, const MathModes& modes,
                                                NodeFactory& factory) {
    CG_ASSERT_AT("ondo/exprtools", expr != nullptr && toType != nullptr);
    Node* consumer = expr->outData();
    int index = expr->outDataDstIndex();
    StripExpr* strip = factory.stripExpr(expr, toType);
    strip->setMathModes(modes);
    strip->setContainer(true);
    if (consumer != nullptr) {
        consumer->setChild(index, strip);
    }
    return strip;
}

} // namespace CG
