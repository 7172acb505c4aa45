/*
 * Rebuilds a function given as classic nodes into a second function, the image, whose body is a
 * list of expression statements. The ClassicCoreImage constructor makes a scope and an empty image
 * with the same signature, then hands both functions to a temporary ImageBuilder. That builder
 * first maps the original's variables to the image's, then walks the nodes in list order,
 * appending statements as it goes. A node's value is stored in a fresh local, which later nodes
 * read, so a producer has to come before its readers. Whatever cannot be expressed raises
 * CEmitterError, which leaves through the constructor.
 */
#include "cemitterclassic.h"

#include <ondo/callexprbuilder.h>
#include <ondo/cemitter.h>
#include <ondo/cfg.h>
#include <ondo/classicnode.h>
#include <ondo/ctx.h>
#include <ondo/fcn.h>
#include <ondo/nodefactory.h>
#include <ondo/scope.h>
#include <ondo/type.h>
#include <ondo/var.h>

#include <map>
#include <string>

namespace CG {
namespace {

[[noreturn]] void refuse(const std::string& what) {
    throw CEmitterError(what);
}

class ImageBuilder {
public:
    ImageBuilder(const Fcn* original, Fcn* image)
        : m_original(original), m_image(image), m_cfg(image->createCfg()), m_nodes(m_cfg) {
        for (int i = 0; i < original->numInputs(); ++i) {
            // Inputs are paired by position, so the image must already have its full signature
            // when the builder is constructed.
            m_vars[original->inputs()[static_cast<std::size_t>(i)]] =
                image->inputs()[static_cast<std::size_t>(i)];
        }
        for (int i = 0; i < original->numOutputs(); ++i) {
            // For a variable that is both input and output, this write replaces the input mapping,
            // and uses of it go to the image's output.
            m_vars[original->outputs()[static_cast<std::size_t>(i)]] =
                image->outputs()[static_cast<std::size_t>(i)];
        }
        VarFactory locals(image->localScope());
        for (const CG_Obj* symbol : original->localScope()->symbols()) {
            if (const Var* local = Var::cast(symbol)) {
                Var* copy = locals.createVarWithExactName(local->type(), local->name());
                // The factory call takes only type and name, so alignment has to be carried over
                // separately.
                copy->setAlignment(local->alignment());
                m_vars[local] = copy;
            }
        }
    }

    void build() {
        for (const Node* node : m_original->cfg()->nodes()) {
            const ClassicNode* classic = ClassicNode::cast(node);
            if (classic == nullptr || node->op() == OP::START || node->op() == OP::END) {
                continue;
            }
            addNode(classic);
        }
    }

private:
    Var* var(const Var* original) {
        auto found = m_vars.find(original);
        // Variables of other scopes (globals) are the same in the image.
        return found != m_vars.end() ? found->second : const_cast<Var*>(original);
    }

    // Overflow is overwritten from the node's own saturation flag; the other modes pass through
    // unchanged.
    static MathModes modesOf(const ClassicNode* node) {
        MathModes modes = node->mathModes();
        modes.overflow = node->saturates() ? OVERFLOW_SATURATE : OVERFLOW_WRAP;
        return modes;
    }

    Expr* input(const ClassicNode* node, int index) {
        const CG_Obj* object = node->inDataClassic(index);
        if (object == nullptr) {
            refuse("a classic node with an empty input");
        }
        // A producer's value is read back from the local that addNode stored it in. Nodes that
        // stored none, such as ASSIGN, have no entry and end in the refusal.
        if (const ClassicNode* producer = ClassicNode::cast(object)) {
            auto found = m_values.find(producer);
            if (found == m_values.end()) {
                refuse("a classic node that reads a value before its node ran");
            }
            return m_nodes.varExpr(found->second);
        }
        if (const Var* original = Var::cast(object)) {
            Expr* read = m_nodes.varExpr(var(original));
            if (node->takesAddressOf(index)) {
                Type* port = node->def().inType(index);
                // The port type is passed on only when it is a pointer type; otherwise the factory
                // gets null.
                return m_nodes.addressExpr(read, PointerType::isa(port) ? port : nullptr);
            }
            return read;
        }
        if (const Const* value = Const::cast(object)) {
            return m_nodes.constExpr(const_cast<Const*>(value));
        }
        refuse("a classic node with an input that is no data object");
    }

    Expr* value(const ClassicNode* node) {
        OP::Code op = node->op();
        Type* type = node->type();
        switch (op) {
        case OP::CALL: {
            Fcn* callee = Fcn::cast(node->inDataClassic(0));
            if (callee == nullptr) {
                refuse("a classic call without a function");
            }
            CallExprBuilder call(m_cfg->pool(), &m_nodes);
            call.setCallee(callee);
            // Input 0 is the callee, so arguments start at index 1.
            for (int i = 1; i < node->numInDataClassic(); ++i) {
                call.addInput(input(node, i));
            }
            Expr* result = call.create();
            static_cast<CallExpr*>(result)->setMathModes(modesOf(node));
            return result;
        }
        case OP::CAST:
            return m_nodes.castExpr(input(node, 0), type, modesOf(node));
        case OP::CAST_FIXPT:
            return m_nodes.fixptCastExpr(input(node, 0), type, modesOf(node));
        case OP::STRIP:
            return m_nodes.stripExpr(input(node, 0), type);
        case OP::DEREF:
            // Without a read through the pointer, the operand itself is the value and no
            // dereference is built.
            return node->readsThrough() ? m_nodes.derefExpr(input(node, 0), type) : input(node, 0);
        case OP::UNARY_MINUS:
        case OP::LOGICAL_NOT:
        case OP::BIT_NOT:
            return m_nodes.unaryExpr(op, input(node, 0), type);
        default:
            break;
        }
        // Remaining operators are treated as binary if they have exactly two inputs and a
        // non-empty operator text. Anything else is refused by name.
        if (node->numInDataClassic() == 2 && OP::text(op) != nullptr && *OP::text(op) != '\0' &&
            op != OP::ASSIGN) {
            return m_nodes.binaryExpr(op, input(node, 0), input(node, 1), type, modesOf(node));
        }
        const char* name = OP::name(op);
        refuse(std::string("the classic operation ") + (name ? name : "?"));
    }

    Var* newValueVar(Type* type) {
        for (int suffix = 0;; ++suffix) {
            // The counter spans the whole image and names already taken are skipped: if the
            // original has a local n1, the first value goes to n2. This relies on the constructor
            // having copied the locals beforehand.
            std::string name = "n" + std::to_string(++m_count);
            if (m_image->localScope()->lookupVar(name.c_str()) == nullptr &&
                m_image->ioScope()->lookupVar(name.c_str()) == nullptr) {
                return VarFactory(m_image->localScope()).createVarWithExactName(type, name.c_str());
            }
        }
    }

    void addNode(const ClassicNode* node) {
        if (node->op() == OP::ASSIGN) {
            Expr* lhs = node->writesThrough() ? m_nodes.derefExpr(input(node, 0)) : input(node, 0);
            Expr* rhs = input(node, 1);
            m_cfg->appendStmt(m_nodes.exprStmt(m_nodes.assignExpr(lhs, rhs, lhs->type())));
            return;
        }
        // The expression is built before checking whether it is needed, so an unsupported
        // operation is refused even when its result is unused.
        Expr* e = value(node);
        if (node->def().numOutData() == 0 || node->numOutDataClassic() == 0) {
            // A value no node reads: a call still runs for its effects.
            if (OP::isCall(e->op())) {
                m_cfg->appendStmt(m_nodes.exprStmt(e));
            }
            return;
        }
        // One local per value means it is computed once, at its node's place in the order, however
        // many nodes read it. For x = a + b, an add node followed by an ASSIGN gives n1 = a + b,
        // then x = n1.
        Var* result = newValueVar(node->type());
        m_values[node] = result;
        m_cfg->appendStmt(
            m_nodes.exprStmt(m_nodes.assignExpr(m_nodes.varExpr(result), e, node->type())));
    }

    const Fcn* m_original;
    Fcn* m_image;
    // Must stay declared before m_nodes, which is initialized from it; members initialize in
    // declaration order.
    Cfg* m_cfg;
    NodeFactory m_nodes;
    std::map<const Var*, Var*> m_vars;
    std::map<const ClassicNode*, Var*> m_values;
    int m_count = 0;
};

} // namespace

ClassicCoreImage::ClassicCoreImage(const Fcn* fcn) {
    Scope* home = fcn->scope();
    // The image lives in its own scope that copies the kind, name and parent of the original's, so
    // both functions can share a name. A function without a scope gets a nameless Module scope
    // with no parent.
    m_scope =
        std::make_unique<Scope>(fcn->ctx(), home ? home->kind() : ScopeKind::Module,
                                home ? home->name() : nullptr, home ? home->parent() : nullptr);
    FcnBuilder builder(m_scope.get(), fcn->name(), nullptr, fcn->fcnKind(), fcn->isVariadic(),
                       fcn->isExternal());
    for (const Var* input : fcn->inputs()) {
        builder.addInput(input->type(), input->name());
    }
    for (const Var* output : fcn->outputs()) {
        builder.addOutput(output->type(), output->name());
    }
    m_image = builder.create();
    m_image->setIsExported(fcn->isExported());
    ImageBuilder(fcn, m_image).build();
}

ClassicCoreImage::~ClassicCoreImage() = default;

} // namespace CG
