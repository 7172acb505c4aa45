// Rewrites and questions over expressions that passes share: hoisting into a
// temporary, addresses, the variable behind an expression, reshapes and the
// numbers that constants represent. The tools that wrap an expression (an
// address, a reshape, a reinterpretation, a first element) put the new
// expression in the wrapped one's place.
#pragma once

#include <ondo/expr.h>
#include <ondo/stmt.h>

namespace CG {

class NodeFactory;

struct ExprTools {
    // The text temporaries are named after (a numbered suffix makes each new).
    static constexpr const char* tempVarName = "tempVar";

    // Moves the expression into a new statement "tempVar = e;" and puts a read
    // of the temporary in its place; returns that read. The statement goes on
    // the given edge, or before the expression's statement; a detached
    // expression's statement is only handed out. A matrix temporary is first
    // defined as a whole by a virtual assignment. An expression of type void
    // is left where it is and given back.
    static Expr* hoistExpr(Expr* expr, NodeFactory& factory, const StmtEdge* edge = nullptr,
                           Stmt** stmtOut = nullptr);
    // The same without the virtual assignment.
    static Expr* hoistExprNoVAssign(Expr* expr, NodeFactory& factory,
                                    const StmtEdge* edge = nullptr, Stmt** stmtOut = nullptr);

    // Whether the expression, through casts and strips, is a constant that is
    // the number (a complex constant needs a zero imaginary part).
    static bool representsSameNumber(const Expr* expr, double number);

    // A memory access rooted in a variable: a variable read, a dereference of a
    // variable (when derefAllowed), a field or a submatrix of such an access
    // with subscripts that are constants or variable reads.
    static bool isPurelyMemAccessExpr(const Expr* expr);
    // Whether the expression can be passed where a function writes or reads
    // memory; the variable behind it is handed out.
    static bool canBeFcnInput(const Expr* expr, Var*& var, bool derefAllowed);
    static bool canTakeAddress(const Expr* expr, bool derefAllowed);
    static bool addressable(const Expr* expr) { return canTakeAddress(expr, true); }
    // The address of the expression; a dereference gives its pointer back.
    static Expr* takeAddress(Expr* expr, NodeFactory& factory);
    // The address as an argument: the variable read gets marked as addressed.
    static Expr* takeAddressForFcnArg(Expr* expr, NodeFactory& factory);
    // The variable some part of which the expression reads (through casts,
    // strips, dereferences, fields and submatrices), or null.
    static Var* getPartiallyReferencedVar(const Expr* expr);
    // A pointer to the first element of a matrix expression (or of the part a
    // submatrix selects).
    static Expr* getSubmatrixFirstElem(Expr* matrix, NodeFactory& factory);
    // The expression reshaped to the matrix type when its type differs.
    static Expr* maybeReshapeExpr(Expr* expr, Type* toType, NodeFactory& factory);
    // The expression reinterpreted as the type (a strip) with the modes.
    static Expr* reInterpretWithContainerChange(Expr* expr, Type* toType, const MathModes& modes,
                                                NodeFactory& factory);
};

} // namespace CG
