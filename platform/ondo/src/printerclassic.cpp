/*
 * Writes a classic graph as text, one line for a node. A Numbering first walks the graph and hands
 * out the %k numbers; a LineWriter then builds lines and asks the Numbering whenever it has to
 * name a node, so a definition and its uses show the same number. printClassicBody prints the body
 * of a whole graph with one shared Numbering. classicNodeText prints a single node but still
 * numbers that node's whole graph, so chain nodes have the same numbers in both outputs.
 */
#include "printerclassic.h"

#include <ondo/cfg.h>
#include <ondo/classicnode.h>
#include <ondo/const.h>
#include <ondo/fcn.h>
#include <ondo/type.h>
#include <ondo/var.h>

#include <map>

namespace CG {
namespace {

// Numbers the value nodes of a graph in graph order; nodes off the chain get
// the next numbers when first met.
class Numbering {
public:
    // The chain is numbered before a line is written, so an operand that refers to a later node
    // already has its graph-order number. Nodes without output data are skipped and leave no gap
    // in the count.
    explicit Numbering(const Cfg* cfg) {
        for (const Node* node : cfg->nodes()) {
            const ClassicNode* classic = ClassicNode::cast(node);
            if (classic != nullptr && classic->def().numOutData() > 0) {
                number(classic);
            }
        }
    }

    // The size is read before the insertion: the first node gets 1, and with three nodes known a
    // new one gets 4. For a known node emplace changes nothing and the old number comes back.
    int number(const ClassicNode* node) {
        auto found = m_numbers.emplace(node, static_cast<int>(m_numbers.size()) + 1).first;
        return found->second;
    }

private:
    std::map<const ClassicNode*, int> m_numbers;
};

class LineWriter {
public:
    explicit LineWriter(Numbering& numbering) : m_numbering(numbering) {}

    // ASSIGN is tested first because its input 0 is the target, not an operand, and must not be
    // printed as a value.
    std::string line(const ClassicNode* node) {
        std::string out;
        OP::Code op = node->op();
        if (op == OP::ASSIGN) {
            out = destination(node) + " = " + operand(node, 1);
        } else if (node->def().numOutData() > 0) {
            out = typeText(node->type()) + " " + name(node) + " = " + value(node);
        } else {
            out = value(node);
        }
        return out + modes(node) + ";";
    }

private:
    static std::string typeText(const Type* type) { return type ? type->toString() : "?"; }

    std::string name(const ClassicNode* node) {
        return "%" + std::to_string(m_numbering.number(node));
    }

    // Nodes are named by number, other objects by their own text. Fcn is tried before Const
    // because functions are looked up under the kind CG_CONST (see Scope::lookupFcn) and should
    // show their name.
    std::string object(const CG_Obj* object) {
        if (object == nullptr) {
            return "<none>";
        }
        if (const ClassicNode* node = ClassicNode::cast(object)) {
            return name(node);
        }
        if (const Fcn* fcn = Fcn::cast(object)) {
            return fcn->name();
        }
        if (const Var* var = Var::cast(object)) {
            return var->name();
        }
        if (const Const* value = Const::cast(object)) {
            return value->toString();
        }
        return "?";
    }

    std::string operand(const ClassicNode* node, int index) {
        std::string text = object(node->inDataClassic(index));
        return node->takesAddressOf(index) ? "&" + text : text;
    }

    std::string destination(const ClassicNode* node) {
        const CG_Obj* target = node->inDataClassic(0);
        return node->writesThrough() ? "*" + object(target) : object(target);
    }

    // Joins the inputs from first on: for inputs f, a, b and first 1 the result is "a, b". With no
    // input left the result is empty, so a call prints "f()".
    std::string list(const ClassicNode* node, int first) {
        std::string out;
        for (int i = first; i < node->numInDataClassic(); ++i) {
            out += (i > first ? ", " : "") + operand(node, i);
        }
        return out;
    }

    std::string value(const ClassicNode* node) {
        OP::Code op = node->op();
        int n = node->numInDataClassic();
        switch (op) {
        case OP::CALL:
            // Input 0 is the callee, hence the argument list starts at 1.
            return object(node->inDataClassic(0)) + "(" + list(node, 1) + ")";
        case OP::CAST:
        case OP::CAST_FIXPT:
            return "(" + typeText(node->type()) + ")" + operand(node, 0);
        case OP::STRIP:
            return "reinterpret<" + typeText(node->type()) + ">(" + operand(node, 0) + ")";
        case OP::DEREF:
            return node->readsThrough() ? "*" + operand(node, 0) : operand(node, 0);
        case OP::UNARY_MINUS:
        case OP::LOGICAL_NOT:
        case OP::BIT_NOT:
            return OP::text(op) + operand(node, 0);
        default:
            break;
        }
        const char* text = OP::text(op);
        // Infix form needs two inputs and an operator text. No parentheses are needed, since
        // operands are names or constants and not nested expressions. Everything else falls
        // through to the "name(a, b)" form below.
        if (n == 2 && text != nullptr && *text != '\0') {
            return operand(node, 0) + text + operand(node, 1);
        }
        const char* opName = OP::name(op);
        return std::string(opName ? opName : "op") + "(" + list(node, 0) + ")";
    }

    static std::string modes(const ClassicNode* node) {
        std::string out;
        if (node->saturates()) {
            out = "saturate";
        }
        static const char* const kRounding[] = {"zero",     "nearest",    "ceiling",   "floor",
                                                "simplest", "nearest-qz", "convergent"};
        // Floor is the default and stays unprinted. The range test keeps the index inside
        // kRounding, whose order must follow the values of the rounding enum.
        if (node->rndMode() != ROUND_FLOOR && node->rndMode() >= ROUND_ZERO &&
            node->rndMode() <= ROUND_CONVERGENT) {
            out += (out.empty() ? "" : ", ") + std::string(kRounding[node->rndMode()]);
        }
        return out.empty() ? out : " {" + out + "}";
    }

    Numbering& m_numbering;
};

} // namespace

void printClassicBody(const Cfg* cfg, std::string& out, int baseIndent) {
    Numbering numbering(cfg);
    LineWriter writer(numbering);
    // A negative indent counts as 0; a baseIndent of 2 gives 8 blanks.
    std::string indent(static_cast<std::size_t>(4 * (baseIndent < 0 ? 0 : baseIndent)), ' ');
    for (const Node* node : cfg->nodes()) {
        const ClassicNode* classic = ClassicNode::cast(node);
        if (classic == nullptr || node->op() == OP::START || node->op() == OP::END) {
            continue;
        }
        out += indent + writer.line(classic) + "\n";
    }
}

// The node must belong to a graph, because the Numbering walks node->cfg() without a null test.
std::string classicNodeText(const ClassicNode* node) {
    Numbering numbering(node->cfg());
    return LineWriter(numbering).line(node);
}

} // namespace CG
