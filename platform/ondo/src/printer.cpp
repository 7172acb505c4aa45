/*
 * Turns functions, graphs and single nodes into readable text for the intermediate representation.
 * The toString overloads build a string and pass it by reference through the static helpers, which
 * only append to it. Functions go through a signature, their local variables and a body; the body
 * indents a flat list of statements, and these print their expressions recursively. Classic graphs
 * and nodes are handed to a printer of their own.
 */
#include <ondo/printer.h>

#include "printerclassic.h"

#include <ondo/cfg.h>
#include <ondo/classicnode.h>
#include <ondo/const.h>
#include <ondo/expr.h>
#include <ondo/fcn.h>
#include <ondo/scope.h>
#include <ondo/type.h>
#include <ondo/var.h>

namespace CG {
namespace {

// Tells whether an expression needs brackets when it is an operand. Precedence is not weighed: a
// product inside a sum is bracketed as well, so the tree's shape stays visible.
bool needsParentheses(const Expr* e) {
    if (e == nullptr) {
        return false;
    }
    OP::Code op = e->op();
    return OP::isRelational(op) || OP::isShift(op) || OP::isAdd(op) || OP::isMinus(op) ||
           OP::isMultiply(op) || OP::isDivide(op) || op == OP::ASSIGN ||
           (op >= OP::LOGICAL_AND && op <= OP::BIT_XOR);
}

// Declared early because printOperand and printList call it and it calls them in turn.
void printExpr(const Expr* e, std::string& out);

void printOperand(const Expr* e, std::string& out) {
    if (needsParentheses(e)) {
        out += "(";
        printExpr(e, out);
        out += ")";
    } else {
        printExpr(e, out);
    }
}

// Prints the children from first up to but not including last; an empty range adds nothing.
void printList(const Node* node, int first, int last, std::string& out) {
    for (int i = first; i < last; ++i) {
        if (i > first) {
            out += ", ";
        }
        printExpr(node->child(i), out);
    }
}

// Constants, variables, calls and members are recognised by class first; the rest is chosen by
// operator code. A missing operand is printed as a placeholder, so incomplete trees can be printed
// too.
void printExpr(const Expr* e, std::string& out) {
    if (e == nullptr) {
        out += "<none>";
        return;
    }
    OP::Code op = e->op();
    if (const ConstExpr* constant = ConstExpr::cast(e)) {
        out += constant->value()->toString();
        return;
    }
    if (const VarExpr* read = VarExpr::cast(e)) {
        out += read->var()->name();
        return;
    }
    if (const AbstractCallExpr* call = AbstractCallExpr::cast(e)) {
        const Fcn* callee = call->calleeFcnOrNull();
        if (callee != nullptr) {
            out += callee->name();
        } else {
            // Without a known function the callee is itself an expression, held in input 0.
            printOperand(call->inData(0), out);
        }
        out += "(";
        // Arguments start at 1, after the callee. For a callee, two arguments and two outputs,
        // numInData is 3 and numChildren 5: children 1 and 2 are printed here, and 3 and 4 after
        // the arrow.
        printList(call, 1, call->numInData(), out);
        out += ")";
        if (const MultiOutputCallExpr* multi = MultiOutputCallExpr::cast(e)) {
            out += " -> (";
            printList(multi, multi->numInData(), multi->numChildren(), out);
            out += ")";
        }
        return;
    }
    if (const MemberExpr* member = MemberExpr::cast(e)) {
        printOperand(member->inData(0), out);
        out += op == OP::MEMBER_PTR ? "->" : ".";
        out += member->fieldName() ? member->fieldName() : "?";
        return;
    }
    switch (op) {
    case OP::NIL:
        out += "nil";
        return;
    case OP::CAST:
    case OP::CAST_FIXPT:
        out += "(" + e->type()->toString() + ")";
        printOperand(e->inData(0), out);
        return;
    case OP::STRIP:
        out += "reinterpret<" + e->type()->toString() + ">(";
        // The operand already stands between the brackets of the reinterpret form, so it needs
        // none of its own.
        printExpr(e->inData(0), out);
        out += ")";
        return;
    case OP::MATRIX_RESHAPE_VAL:
    case OP::MATRIX_RESHAPE:
        out += "reshape<" + e->type()->toString() + ">(";
        printExpr(e->inData(0), out);
        out += ")";
        return;
    case OP::DEREF:
    case OP::ADDRESS_OF:
    case OP::UNARY_MINUS:
    case OP::LOGICAL_NOT:
    case OP::BIT_NOT:
        out += OP::text(op);
        printOperand(e->inData(0), out);
        return;
    case OP::MATRIX_SUB:
    case OP::MATRIX_SUB_PTR:
        // Input 0 is the matrix and the inputs from 1 on are the subscripts, as matrixSubExpr lays
        // them out.
        printOperand(e->inData(0), out);
        out += "[";
        printList(e, 1, e->numInData(), out);
        out += "]";
        return;
    case OP::COMPLEX_CONJUGATE:
        out += "conj(";
        printExpr(e->inData(0), out);
        out += ")";
        return;
    case OP::MATRIX_TRANSPOSE:
        out += "transpose(";
        printExpr(e->inData(0), out);
        out += ")";
        return;
    case OP::MATRIX_MULTIPLY:
        out += "mtimes(";
        printList(e, 0, e->numInData(), out);
        out += ")";
        return;
    case OP::MATRIX_DIMS:
        out += "size(";
        printList(e, 0, e->numInData(), out);
        out += ")";
        return;
    case OP::COMPLEX_PART:
        out += "part(";
        printList(e, 0, e->numInData(), out);
        out += ")";
        return;
    case OP::VIRTUAL_ASSIGN:
        out += "virtual_assign(";
        printExpr(e->inData(0), out);
        out += ")";
        return;
    case OP::ASSIGN:
        // Both sides are printed without extra brackets; an assignment nested in another operator
        // is bracketed by printOperand.
        printExpr(e->inData(0), out);
        out += " = ";
        printExpr(e->inData(1), out);
        return;
    default:
        break;
    }
    // Remaining codes with two inputs are written infix. No spaces are added here, so any spacing
    // comes from the operator's text.
    if (e->numInData() == 2) {
        printOperand(e->inData(0), out);
        out += OP::text(op);
        printOperand(e->inData(1), out);
        return;
    }
    // Last resort for other input counts: the code's name written like a call, or a fixed word if
    // the code is unknown.
    const char* name = OP::name(op);
    out += name ? name : "op";
    out += "(";
    printList(e, 0, e->numInData(), out);
    out += ")";
}

// Writes one statement without indentation or line break, which printBody adds. Block statements
// print just their opening or closing line.
void printStmt(const Stmt* s, std::string& out) {
    switch (s->op()) {
    case OP::EXPR_STMT:
        printExpr(s->inData(0), out);
        out += ";";
        return;
    case OP::IF:
        out += "if (";
        printExpr(s->inData(0), out);
        out += ") {";
        return;
    case OP::ELSE:
        out += "} else {";
        return;
    case OP::END_IF:
    case OP::END_SWITCH:
        out += "}";
        return;
    case OP::SWITCH:
        out += "switch (";
        printExpr(s->inData(0), out);
        out += ") {";
        return;
    case OP::CASE:
        if (s->inData(0) == nullptr) {
            out += "default:";
        } else {
            out += "case ";
            printExpr(s->inData(0), out);
            out += ":";
        }
        return;
    default:
        return;
    }
}

void printBody(const Cfg* cfg, std::string& out, int baseIndent) {
    if (cfg->isClassic()) {
        printClassicBody(cfg, out, baseIndent);
        return;
    }
    // With a base of 1, an if is printed at 4 spaces and its body at 8; the else steps back to 4
    // and raises the depth again, and the end returns to 4.
    int depth = baseIndent;
    for (const Stmt* s : cfg->stmts()) {
        OP::Code op = s->op();
        if (op == OP::START || op == OP::END) {
            continue;
        }
        // Closing lines lower the depth before they are printed, opening lines raise it
        // afterwards; else does both. A case changes nothing, so labels and the statements under
        // them share one depth.
        if (op == OP::ELSE || op == OP::END_IF || op == OP::END_SWITCH) {
            --depth;
        }
        // Unbalanced end markers can push the depth below 0; without the clamp the conversion to
        // an unsigned size would ask for a gigantic string.
        out += std::string(static_cast<std::size_t>(4 * (depth < 0 ? 0 : depth)), ' ');
        printStmt(s, out);
        out += "\n";
        if (op == OP::IF || op == OP::ELSE || op == OP::SWITCH) {
            ++depth;
        }
    }
}

void printSignature(const Fcn* fcn, std::string& out) {
    out += "function ";
    out += fcn->name();
    out += "(";
    for (int i = 0; i < fcn->numInputs(); ++i) {
        const Var* input = fcn->inputs()[static_cast<std::size_t>(i)];
        out += (i ? ", " : "") + input->type()->toString();
        // A parameter with a null or empty name is shown by its type alone.
        if (input->name() && *input->name()) {
            out += " ";
            out += input->name();
        }
    }
    out += ")";
    // The arrow and its list are left out for a function without outputs.
    if (fcn->numOutputs() > 0) {
        out += " -> (";
        for (int i = 0; i < fcn->numOutputs(); ++i) {
            const Var* output = fcn->outputs()[static_cast<std::size_t>(i)];
            out += (i ? ", " : "") + output->type()->toString();
            if (output->name() && *output->name()) {
                out += " ";
                out += output->name();
            }
        }
        out += ")";
    }
}

} // namespace

std::string IRPrinter::toString(const Scope* scope) {
    std::string out;
    bool first = true;
    for (const Fcn* fcn : scope->functions()) {
        if (!first) {
            // The text of each function already ends in a line break, so this one leaves a blank
            // line between two functions.
            out += "\n";
        }
        first = false;
        out += toString(fcn);
    }
    return out;
}

std::string IRPrinter::toString(const Fcn* fcn) {
    std::string out;
    printSignature(fcn, out);
    // A function without a graph has no body and is printed as a declaration.
    if (fcn->cfg() == nullptr) {
        return out + ";\n";
    }
    out += "\n{\n";
    for (const CG_Obj* symbol : fcn->localScope()->symbols()) {
        // Symbols that are not variables are skipped.
        if (const Var* local = Var::cast(symbol)) {
            out += "    " + local->type()->toString() + " " + local->name() + ";\n";
        }
    }
    printBody(fcn->cfg(), out, 1);
    return out + "}\n";
}

std::string IRPrinter::toString(const Cfg* cfg) {
    std::string out;
    printBody(cfg, out, 0);
    return out;
}

std::string IRPrinter::toString(const Node* node) {
    std::string out;
    if (node == nullptr) {
        return "<none>";
    }
    // Classic nodes must be sorted out first, as the code below treats whatever is not an
    // expression as a statement through an unchecked cast.
    if (const ClassicNode* classic = ClassicNode::cast(node)) {
        return classicNodeText(classic);
    }
    if (const Expr* e = Expr::cast(node)) {
        printExpr(e, out);
    } else {
        printStmt(static_cast<const Stmt*>(node), out);
    }
    return out;
}

} // namespace CG
