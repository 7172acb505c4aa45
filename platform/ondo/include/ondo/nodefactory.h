// Makes the nodes of one control-flow graph. An input given to a new node is
// taken from its previous consumer (whose input becomes none). New nodes take
// the source location of the node a TagCreatorSourceLocationPropagator names.
#pragma once

#include <ondo/cfg.h>
#include <ondo/ctx.h>
#include <ondo/expr.h>
#include <ondo/stmt.h>
#include <ondo/typefactory.h>

#include <initializer_list>
#include <vector>

namespace CG {

class CoreDomainTypeChecker;

class NodeFactory {
public:
    explicit NodeFactory(Cfg* cfg, const CoreDomainTypeChecker* typeChecker = nullptr);
    void reset(Cfg* cfg);

    Cfg* cfg() const { return m_cfg; }
    CG_Ctx* ctx() const;
    TypeFactory& types() { return m_types; }

    // Leaves.
    NilExpr* nilExpr();
    VarExpr* varExpr(Var* var);
    ConstExpr* constExpr(Const* value);
    // A function constant, as the callee of a call. Inline: every new call
    // makes one.
    ConstExpr* fcnExpr(Fcn* fcn) {
        CG_ASSERT_AT("ondo/nodefactory", fcn != nullptr);
        return make<ConstExpr>(m_cfg, fcn, fcn->type());
    }
    // A number of a quasi-numeric type (default math modes).
    ConstExpr* numericConstExpr(double value, Type* type);

    // Conversions and reads.
    CastExpr* castExpr(Expr* operand, Type* toType, const MathModes& modes = MathModes());
    CastExpr* fixptCastExpr(Expr* operand, Type* toType, const MathModes& modes = MathModes());
    StripExpr* stripExpr(Expr* operand, Type* toType);
    // The value the pointer operand points to (type: the pointed-to type, or
    // the given one).
    DerefExpr* derefExpr(Expr* pointer, Type* type = nullptr);
    AddressExpr* addressExpr(Expr* operand, Type* pointerType = nullptr);
    MemberExpr* memberExpr(Expr* aggregate, const char* fieldName);
    MemberExpr* memberExpr(Expr* aggregate, int fieldIndex);
    MatrixSubExpr* matrixSubExpr(Expr* matrix, const std::vector<Expr*>& subscripts,
                                 Type* elementType = nullptr);
    MatrixReshapeValExpr* matrixReshapeValExpr(Expr* matrix, Type* toType);

    // Operators; a null type asks the type checker.
    Expr* binaryExpr(OP::Code op, Expr* a, Expr* b, Type* type = nullptr,
                     const MathModes& modes = MathModes());
    Expr* unaryExpr(OP::Code op, Expr* a, Type* type = nullptr);
    AddExpr* addExpr(Expr* a, Expr* b, Type* type = nullptr, const MathModes& modes = MathModes());
    MinusExpr* minusExpr(Expr* a, Expr* b, Type* type = nullptr,
                         const MathModes& modes = MathModes());
    MultiplyExpr* multiplyExpr(Expr* a, Expr* b, Type* type = nullptr,
                               const MathModes& modes = MathModes());
    DivideExpr* divideExpr(Expr* a, Expr* b, Type* type = nullptr,
                           const MathModes& modes = MathModes());
    AssignExpr* assignExpr(Expr* lhs, Expr* rhs, Type* type = nullptr);
    VirtualAssignExpr* virtualAssignExpr(Expr* target);

    // Statements (not yet in the sequence).
    ExprStmt* exprStmt(Expr* expr);
    IfStmt* ifStmt(Expr* condition);
    ElseStmt* elseStmt();
    EndIfStmt* endIfStmt();
    SwitchStmt* switchStmt(Expr* value);
    CaseStmt* caseStmt(Expr* value);
    EndSwitchStmt* endSwitchStmt();

    // Gives a node made outside the factory to the graph (with the location).
    template <class T> T* adopt(std::unique_ptr<T> node) {
        T* raw = m_cfg->adopt(std::move(node));
        onCreated({raw});
        return raw;
    }

    // Makes a node in the graph (with the location).
    template <class T, class... Args> T* make(Args&&... args) {
        T* raw = m_cfg->template make<T>(std::forward<Args>(args)...);
        onCreated({raw});
        return raw;
    }

    // Makes a call node as make does and then its callee constant as fcnExpr
    // does; the location is looked up once for the two.
    template <class T, class... Args>
    T* makeCallOf(Fcn* callee, ConstExpr*& calleeExpr, Args&&... args) {
        CG_ASSERT_AT("ondo/nodefactory", callee != nullptr);
        T* call = m_cfg->template make<T>(std::forward<Args>(args)...);
        calleeExpr = m_cfg->template make<ConstExpr>(m_cfg, callee, callee->type());
        onCreated({call, calleeExpr});
        return call;
    }

private:
    // The new nodes take the current location (the location's own node
    // keeps its own).
    void onCreated(std::initializer_list<Node*> nodes) {
        // The type factory holds the graph's context (see reset).
        const Node* source = m_types.ctx()->currentLocationSource();
        if (source == nullptr) {
            return;
        }
        if (Tag* location = source->findTag(TagKind::SourceLocation)) {
            for (Node* node : nodes) {
                if (node != source) {
                    takeLocation(location, node);
                }
            }
        }
    }
    // Gives the node a copy of the location.
    static void takeLocation(const Tag* location, Node* node);
    template <class T>
    T* makeOperator(OP::Code op, Type* type, std::initializer_list<Expr*> inputs);

    Cfg* m_cfg;
    const CoreDomainTypeChecker* m_typeChecker;
    TypeFactory m_types;
};

} // namespace CG
