/*
 * Creates the expression and statement nodes of one graph and wires up their inputs. Expressions
 * with a plain operator code go through makeOperator, which lets makeOperatorNode choose the
 * class; variables, constants, members and statements are made directly. Where a result type may
 * be left out, it is derived from the operands, through a type checker, the type factory or the
 * operand's own type. The graph set by the constructor or reset receives the nodes, and its
 * context supplies the types.
 */
#include <ondo/nodefactory.h>

#include <ondo/assert.h>
#include <ondo/cfg.h>
#include <ondo/const.h>
#include <ondo/ctx.h>
#include <ondo/fcn.h>
#include <ondo/sourcelocation.h>
#include <ondo/typechecker.h>
#include <ondo/typetools.h>
#include <ondo/var.h>

namespace CG {
namespace {

// The kind class of each operator code, so that Kind::cast is always valid.
// The node lives in the graph's blocks.
Expr* makeOperatorNode(Cfg* cfg, OP::Code op, Type* type, int numInputs) {
// The class is fixed at compile time in each branch, while the operator code is stored in the
// node; this is how several codes can share one class.
#define ONDO_MAKE(Class) cfg->make<Class>(cfg, op, type, numInputs)
    switch (op) {
    case OP::NIL:
        return ONDO_MAKE(NilExpr);
    case OP::CAST:
    case OP::CAST_FIXPT:
        return ONDO_MAKE(CastExpr);
    case OP::STRIP:
        return ONDO_MAKE(StripExpr);
    case OP::DEREF:
        return ONDO_MAKE(DerefExpr);
    case OP::ADDRESS_OF:
        return ONDO_MAKE(AddressExpr);
    case OP::ADD:
    // The fixed-point codes share the class of their plain forms, so code that must tell them
    // apart has to look at op.
    case OP::ADD_FIXPT:
        return ONDO_MAKE(AddExpr);
    case OP::MINUS:
    case OP::MINUS_FIXPT:
        return ONDO_MAKE(MinusExpr);
    case OP::MULTIPLY:
    case OP::MULTIPLY_FIXPT:
        return ONDO_MAKE(MultiplyExpr);
    case OP::DIVIDE:
    case OP::DIVIDE_FIXPT:
        return ONDO_MAKE(DivideExpr);
    case OP::SHIFT_LEFT:
        return ONDO_MAKE(ShiftLeftExpr);
    case OP::SHIFT_RIGHT:
    // A plain right shift gets the logical class; the arithmetic shift is the one with a class of
    // its own.
    case OP::SHIFT_RIGHT_LOGICAL:
        return ONDO_MAKE(ShiftRightLogicalExpr);
    case OP::SHIFT_RIGHT_ARITHMETIC:
        return ONDO_MAKE(ShiftRightArithmeticExpr);
    case OP::COMPLEX_PART:
        return ONDO_MAKE(ComplexPartExpr);
    case OP::COMPLEX_CONJUGATE:
        return ONDO_MAKE(ConjugateExpr);
    case OP::MATRIX_TRANSPOSE:
        return ONDO_MAKE(TransposeExpr);
    case OP::MATRIX_MULTIPLY:
        return ONDO_MAKE(MatrixMultiplyExpr);
    case OP::MATRIX_DIMS:
        return ONDO_MAKE(MatrixDimsExpr);
    case OP::HOST_NODE_1081:
    case OP::HOST_NODE_1082:
        return ONDO_MAKE(HostNodeExpr);
    case OP::MATRIX_SUB:
    case OP::MATRIX_SUB_PTR:
        return ONDO_MAKE(MatrixSubExpr);
    case OP::MATRIX_RESHAPE_VAL:
        return ONDO_MAKE(MatrixReshapeValExpr);
    case OP::MATRIX_RESHAPE:
        return ONDO_MAKE(MatrixReshapeExpr);
    case OP::ASSIGN:
        return ONDO_MAKE(AssignExpr);
    case OP::VIRTUAL_ASSIGN:
        return ONDO_MAKE(VirtualAssignExpr);
    default:
        // The relational codes are tested as a group, so they need no cases above.
        if (OP::isRelational(op)) {
            return ONDO_MAKE(RelationalExpr);
        }
        // The range test relies on the numbering of the codes: whatever lies between LOGICAL_NOT
        // and BIT_NOT becomes a LogicalBitExpr. A code added in between would be taken in
        // silently.
        if (op == OP::UNARY_MINUS || (op >= OP::LOGICAL_NOT && op <= OP::BIT_NOT)) {
            return ONDO_MAKE(LogicalBitExpr);
        }
        // Calls, leaves and statements have factories of their own.
        CG_UNREACHABLE_AT("ondo/nodefactory");
    }
#undef ONDO_MAKE
}

} // namespace

// The initializers run before the assertion in the body, hence the null test on cfg here: without
// it a null graph would be dereferenced before it could be reported.
NodeFactory::NodeFactory(Cfg* cfg, const CoreDomainTypeChecker* typeChecker)
    : m_cfg(cfg), m_typeChecker(typeChecker), m_types(cfg ? cfg->ctx() : nullptr) {
    CG_ASSERT_AT("ondo/nodefactory", cfg != nullptr);
}

// Moves the factory to another graph. The type factory is rebuilt for the new context, while the
// type checker given to the constructor stays in use.
void NodeFactory::reset(Cfg* cfg) {
    CG_ASSERT_AT("ondo/nodefactory", cfg != nullptr);
    m_cfg = cfg;
    m_types = TypeFactory(cfg->ctx());
}

CG_Ctx* NodeFactory::ctx() const {
    return m_cfg->ctx();
}

void NodeFactory::takeLocation(const Tag* location, Node* node) {
    // Each node gets its own clone, so the caller keeps the tag it passed in.
    node->addTag(location->clone());
}

// T must be the class that makeOperatorNode picks for op, or a base of it, because the cast is not
// checked. The number of inputs is fixed when the node is made, and the inputs are then attached
// in list order from index 0.
template <class T>
T* NodeFactory::makeOperator(OP::Code op, Type* type, std::initializer_list<Expr*> inputs) {
    T* raw = static_cast<T*>(makeOperatorNode(m_cfg, op, type, static_cast<int>(inputs.size())));
    // The creation hook runs before the inputs are attached, so it sees the node with its operator
    // and type but without operands.
    onCreated({raw});
    int index = 0;
    for (Expr* input : inputs) {
        raw->setInData(index++, input);
    }
    return raw;
}

NilExpr* NodeFactory::nilExpr() {
    return makeOperator<NilExpr>(OP::NIL, m_types.voidType(), {});
}

VarExpr* NodeFactory::varExpr(Var* var) {
    CG_ASSERT_AT("ondo/nodefactory", var != nullptr);
    // The type is read from the variable now and handed to the node as its own.
    return make<VarExpr>(m_cfg, var, var->type());
}

ConstExpr* NodeFactory::constExpr(Const* value) {
    CG_ASSERT_AT("ondo/nodefactory", value != nullptr);
    return make<ConstExpr>(m_cfg, value, value->type());
}

ConstExpr* NodeFactory::numericConstExpr(double value, Type* type) {
    CG_ASSERT_AT("ondo/nodefactory", type != nullptr);
    // The constant is made by a temporary factory on the graph's context; the node then takes its
    // type from that constant.
    return constExpr(ConstFactory(ctx()).numeric(type, value));
}

CastExpr* NodeFactory::castExpr(Expr* operand, Type* toType, const MathModes& modes) {
    CG_ASSERT_AT("ondo/nodefactory", toType != nullptr);
    // The operand is not asserted here, unlike the target type, which cannot be derived and so
    // must be given.
    CastExpr* cast = makeOperator<CastExpr>(OP::CAST, toType, {operand});
    cast->setMathModes(modes);
    return cast;
}

CastExpr* NodeFactory::fixptCastExpr(Expr* operand, Type* toType, const MathModes& modes) {
    CG_ASSERT_AT("ondo/nodefactory", toType != nullptr);
    // Differs from castExpr in the operator code alone; both yield a CastExpr.
    CastExpr* cast = makeOperator<CastExpr>(OP::CAST_FIXPT, toType, {operand});
    cast->setMathModes(modes);
    return cast;
}

StripExpr* NodeFactory::stripExpr(Expr* operand, Type* toType) {
    CG_ASSERT_AT("ondo/nodefactory", toType != nullptr);
    return makeOperator<StripExpr>(OP::STRIP, toType, {operand});
}

DerefExpr* NodeFactory::derefExpr(Expr* pointer, Type* type) {
    CG_ASSERT_AT("ondo/nodefactory", pointer != nullptr);
    // With no type given, the result follows from the pointer's type. A local checker is used here
    // even if the factory was given one.
    if (type == nullptr) {
        CoreDomainTypeChecker checker(ctx(), &m_types);
        type = checker.resultType(OP::DEREF, pointer->type(), nullptr);
    }
    return makeOperator<DerefExpr>(OP::DEREF, type, {pointer});
}

AddressExpr* NodeFactory::addressExpr(Expr* operand, Type* pointerType) {
    CG_ASSERT_AT("ondo/nodefactory", operand != nullptr);
    if (pointerType == nullptr) {
        // The default is a pointer to the operand's type: an operand of type T gives a pointer to
        // T.
        pointerType = m_types.pointerType(operand->type());
    }
    return makeOperator<AddressExpr>(OP::ADDRESS_OF, pointerType, {operand});
}

// Finds the field's index by name and leaves the rest to the overload that takes an index.
MemberExpr* NodeFactory::memberExpr(Expr* aggregate, const char* fieldName) {
    CG_ASSERT_AT("ondo/nodefactory", aggregate != nullptr);
    const Type* type = aggregate->type();
    const PointerType* pointer = PointerType::cast(type);
    // The aggregate may be a structure or a pointer to one; in the second case the structure is
    // the pointer's base.
    const StructType* structure = StructType::cast(pointer ? pointer->base() : type);
    CG_ASSERT_AT("ondo/nodefactory", structure != nullptr);
    return memberExpr(aggregate, structure->fieldIndex(fieldName));
}

MemberExpr* NodeFactory::memberExpr(Expr* aggregate, int fieldIndex) {
    CG_ASSERT_AT("ondo/nodefactory", aggregate != nullptr);
    const Type* type = aggregate->type();
    const PointerType* pointer = PointerType::cast(type);
    const StructType* structure = StructType::cast(pointer ? pointer->base() : type);
    CG_ASSERT_AT("ondo/nodefactory", structure != nullptr);
    const StructField& field = structure->field(fieldIndex);
    // Whether the aggregate is a pointer decides the code: a structure gives MEMBER and a pointer
    // gives MEMBER_PTR, which the printer shows as a dot and an arrow. Type and name come from the
    // field itself.
    MemberExpr* member = make<MemberExpr>(m_cfg, pointer ? OP::MEMBER_PTR : OP::MEMBER, field.type,
                                          fieldIndex, field.name);
    member->setInData(0, aggregate);
    return member;
}

MatrixSubExpr* NodeFactory::matrixSubExpr(Expr* matrix, const std::vector<Expr*>& subscripts,
                                          Type* elementType) {
    CG_ASSERT_AT("ondo/nodefactory", matrix != nullptr);
    const Type* type = matrix->type();
    const PointerType* pointer = PointerType::cast(type);
    if (elementType == nullptr) {
        // The element type is found by stripping the matrix from the type, after following a
        // pointer if there is one.
        elementType = TypeTools::stripMatrix(pointer ? pointer->base() : type);
    }
    // makeOperator takes a fixed list, but the number of subscripts is known only at run time, so
    // its steps are repeated here. Child 0 is the matrix: two subscripts make a node with 3
    // inputs, the subscripts at 1 and 2.
    auto* sub = static_cast<MatrixSubExpr*>(
        makeOperatorNode(m_cfg, pointer ? OP::MATRIX_SUB_PTR : OP::MATRIX_SUB, elementType,
                         static_cast<int>(subscripts.size()) + 1));
    onCreated({sub});
    sub->setInData(0, matrix);
    for (std::size_t i = 0; i < subscripts.size(); ++i) {
        sub->setInData(static_cast<int>(i) + 1, subscripts[i]);
    }
    return sub;
}

MatrixReshapeValExpr* NodeFactory::matrixReshapeValExpr(Expr* matrix, Type* toType) {
    CG_ASSERT_AT("ondo/nodefactory", toType != nullptr);
    return makeOperator<MatrixReshapeValExpr>(OP::MATRIX_RESHAPE_VAL, toType, {matrix});
}

// Common path of the binary operators. The modes are set after the node is made, as makeOperator
// does not take them.
Expr* NodeFactory::binaryExpr(OP::Code op, Expr* a, Expr* b, Type* type, const MathModes& modes) {
    CG_ASSERT_AT("ondo/nodefactory", a != nullptr && b != nullptr);
    if (type == nullptr) {
        CoreDomainTypeChecker local(ctx(), &m_types);
        // The checker given to the constructor takes precedence; the local one is the fallback and
        // lives only for this block.
        const CoreDomainTypeChecker& checker = m_typeChecker ? *m_typeChecker : local;
        type = checker.resultType(op, a->type(), b->type());
    }
    // Asking for Expr keeps the cast valid for whatever operator class the code selects.
    Expr* node = makeOperator<Expr>(op, type, {a, b});
    node->setMathModes(modes);
    return node;
}

Expr* NodeFactory::unaryExpr(OP::Code op, Expr* a, Type* type) {
    CG_ASSERT_AT("ondo/nodefactory", a != nullptr);
    if (type == nullptr) {
        CoreDomainTypeChecker local(ctx(), &m_types);
        const CoreDomainTypeChecker& checker = m_typeChecker ? *m_typeChecker : local;
        // The missing second operand is passed to the checker as a null type.
        type = checker.resultType(op, a->type(), nullptr);
    }
    return makeOperator<Expr>(op, type, {a});
}

AddExpr* NodeFactory::addExpr(Expr* a, Expr* b, Type* type, const MathModes& modes) {
    // The cast holds because makeOperatorNode makes an AddExpr for ADD; the next three methods
    // rely on the same pairing.
    return static_cast<AddExpr*>(binaryExpr(OP::ADD, a, b, type, modes));
}

MinusExpr* NodeFactory::minusExpr(Expr* a, Expr* b, Type* type, const MathModes& modes) {
    return static_cast<MinusExpr*>(binaryExpr(OP::MINUS, a, b, type, modes));
}

MultiplyExpr* NodeFactory::multiplyExpr(Expr* a, Expr* b, Type* type, const MathModes& modes) {
    return static_cast<MultiplyExpr*>(binaryExpr(OP::MULTIPLY, a, b, type, modes));
}

DivideExpr* NodeFactory::divideExpr(Expr* a, Expr* b, Type* type, const MathModes& modes) {
    return static_cast<DivideExpr*>(binaryExpr(OP::DIVIDE, a, b, type, modes));
}

AssignExpr* NodeFactory::assignExpr(Expr* lhs, Expr* rhs, Type* type) {
    CG_ASSERT_AT("ondo/nodefactory", lhs != nullptr && rhs != nullptr);
    // Without an explicit type the assignment has the type of its left side, which is input 0; the
    // value is input 1.
    return makeOperator<AssignExpr>(OP::ASSIGN, type ? type : lhs->type(), {lhs, rhs});
}

VirtualAssignExpr* NodeFactory::virtualAssignExpr(Expr* target) {
    CG_ASSERT_AT("ondo/nodefactory", target != nullptr);
    // The target is the only input, and its type becomes that of the node.
    return makeOperator<VirtualAssignExpr>(OP::VIRTUAL_ASSIGN, target->type(), {target});
}

ExprStmt* NodeFactory::exprStmt(Expr* expr) {
    ExprStmt* stmt = make<ExprStmt>(m_cfg);
    stmt->setInData(0, expr);
    return stmt;
}

IfStmt* NodeFactory::ifStmt(Expr* condition) {
    IfStmt* stmt = make<IfStmt>(m_cfg);
    stmt->setInData(0, condition);
    return stmt;
}

// Else and end nodes carry no inputs. They are flat markers in the statement list, so the nesting
// follows from their order and the caller must place them in matching sequence.
ElseStmt* NodeFactory::elseStmt() {
    return make<ElseStmt>(m_cfg);
}

EndIfStmt* NodeFactory::endIfStmt() {
    return make<EndIfStmt>(m_cfg);
}

SwitchStmt* NodeFactory::switchStmt(Expr* value) {
    SwitchStmt* stmt = make<SwitchStmt>(m_cfg);
    stmt->setInData(0, value);
    return stmt;
}

// A null value stands for the default label, which is how the printer shows it, so it is not
// asserted against.
CaseStmt* NodeFactory::caseStmt(Expr* value) {
    CaseStmt* stmt = make<CaseStmt>(m_cfg);
    stmt->setInData(0, value);
    return stmt;
}

EndSwitchStmt* NodeFactory::endSwitchStmt() {
    return make<EndSwitchStmt>(m_cfg);
}

} // namespace CG
