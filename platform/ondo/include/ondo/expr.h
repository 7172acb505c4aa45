// Expressions: the value-producing nodes, with their math modes, and their
// kinds (calls, casts, reads, arithmetic, matrix operations, leaves). A kind
// is told apart by its operation code: Kind::isa and Kind::cast.
#pragma once

#include <ondo/assert.h>
#include <ondo/fcn.h>
#include <ondo/mathmodes.h>
#include <ondo/node.h>

#include <memory>

namespace CG {

class Const;
class Fcn;
class Var;

class Expr : public Node {
public:
    static bool isa(const CG_Obj* obj);
    static Expr* cast(const CG_Obj* obj) {
        return isa(obj) ? static_cast<Expr*>(const_cast<CG_Obj*>(obj)) : nullptr;
    }
    bool isExpr() const override { return true; }

    OverflowMode overflowMode() const { return m_modes.overflow; }
    void setOverflowMode(OverflowMode mode) { m_modes.overflow = mode; }
    RoundingMode rndMode() const { return m_modes.rounding; }
    void setRndMode(RoundingMode mode) { m_modes.rounding = mode; }
    const MathModes& mathModes() const { return m_modes; }
    void setMathModes(const MathModes& modes) { m_modes = modes; }
    // Whether the value is computed in the container of its type.
    bool isContainer() const { return m_container; }
    void setContainer(bool container) { m_container = container; }

    // A copy of the whole tree (detached), in the same graph, derived from
    // this one.
    Expr* clone() const;

    // The two expressions exchange their places (a detached one leaves the
    // other detached).
    void swap(Expr* other);
    // The replacement takes this expression's place (it is taken from its own
    // consumer first); this expression is then detached, not marked. A
    // replacement that holds this expression is a broken invariant: to wrap an
    // expression, note its consumer and index, build the wrapper (which takes
    // the expression) and set the wrapper there with Node::setChild.
    void replaceWith(Expr* replacement);
    // As replaceWith, and this expression is marked for deletion. The
    // replacement must not contain this expression.
    void markAndReplaceWith(Expr* replacement);
    // Takes the expression from its consumer (whose input becomes none).
    void detach();

protected:
    Expr(Cfg* cfg, OP::Code op, Type* type, int numInData) : Node(cfg, op, type, numInData) {}
    // A detached node like this one, without children.
    virtual std::unique_ptr<Expr> makeEmptyCopy() const = 0;

private:
    // markAndReplaceWith as its two steps (out of line: the usual case needs
    // no call).
    [[gnu::noinline]] void replaceThenMark(Expr* replacement);

    MathModes m_modes;
    bool m_container = false;
};

#define ONDO_EXPR_ISA(Class, test)                                                                 \
    static bool isa(const CG_Obj* obj) {                                                           \
        const Node* n = Node::cast(obj);                                                           \
        if (n == nullptr || n->isClassicNode()) {                                                  \
            return false;                                                                          \
        }                                                                                          \
        OP::Code code = n->op();                                                                   \
        return (test);                                                                             \
    }                                                                                              \
    static Class* cast(const CG_Obj* obj) {                                                        \
        return isa(obj) ? static_cast<Class*>(const_cast<CG_Obj*>(obj)) : nullptr;                 \
    }

// An expression whose node holds nothing but its code, type and inputs.
class OperatorExpr : public Expr {
public:
    OperatorExpr(Cfg* cfg, OP::Code op, Type* type, int numInData)
        : Expr(cfg, op, type, numInData) {}

protected:
    std::unique_ptr<Expr> makeEmptyCopy() const override;
};

#define ONDO_OPERATOR_KIND(Class, test)                                                            \
    class Class : public OperatorExpr {                                                            \
    public:                                                                                        \
        using OperatorExpr::OperatorExpr;                                                          \
        ONDO_EXPR_ISA(Class, test)                                                                 \
                                                                                                   \
    protected:                                                                                     \
        std::unique_ptr<Expr> makeEmptyCopy() const override {                                     \
            return std::make_unique<Class>(cfg(), op(), type(), numInData());                      \
        }                                                                                          \
    };

ONDO_OPERATOR_KIND(NilExpr, code == OP::NIL)
ONDO_OPERATOR_KIND(CastExpr, OP::isCast(code))
ONDO_OPERATOR_KIND(StripExpr, code == OP::STRIP)
ONDO_OPERATOR_KIND(DerefExpr, code == OP::DEREF)
ONDO_OPERATOR_KIND(AddressExpr, code == OP::ADDRESS_OF)
ONDO_OPERATOR_KIND(AddExpr, OP::isAdd(code))
ONDO_OPERATOR_KIND(MinusExpr, OP::isMinus(code))
ONDO_OPERATOR_KIND(MultiplyExpr, OP::isMultiply(code))
ONDO_OPERATOR_KIND(DivideExpr, OP::isDivide(code))
ONDO_OPERATOR_KIND(RelationalExpr, OP::isRelational(code))
ONDO_OPERATOR_KIND(ShiftLeftExpr, code == OP::SHIFT_LEFT)
ONDO_OPERATOR_KIND(ShiftRightLogicalExpr,
                   code == OP::SHIFT_RIGHT || code == OP::SHIFT_RIGHT_LOGICAL)
ONDO_OPERATOR_KIND(ShiftRightArithmeticExpr, code == OP::SHIFT_RIGHT_ARITHMETIC)
// Unary minus, logical and bitwise operators.
ONDO_OPERATOR_KIND(LogicalBitExpr,
                   code == OP::UNARY_MINUS || (code >= OP::LOGICAL_NOT && code <= OP::BIT_NOT))
ONDO_OPERATOR_KIND(ComplexPartExpr, code == OP::COMPLEX_PART)
ONDO_OPERATOR_KIND(ConjugateExpr, code == OP::COMPLEX_CONJUGATE)
ONDO_OPERATOR_KIND(TransposeExpr, code == OP::MATRIX_TRANSPOSE)
ONDO_OPERATOR_KIND(MatrixMultiplyExpr, code == OP::MATRIX_MULTIPLY)
ONDO_OPERATOR_KIND(MatrixDimsExpr, code == OP::MATRIX_DIMS)
// The host's node kinds that the library knows only by number.
ONDO_OPERATOR_KIND(HostNodeExpr, code == OP::HOST_NODE_1081 || code == OP::HOST_NODE_1082)
// Input 0 is the matrix, the others the subscripts.
ONDO_OPERATOR_KIND(MatrixSubExpr, code == OP::MATRIX_SUB || code == OP::MATRIX_SUB_PTR)
ONDO_OPERATOR_KIND(MatrixReshapeValExpr, code == OP::MATRIX_RESHAPE_VAL)
ONDO_OPERATOR_KIND(MatrixReshapeExpr, code == OP::MATRIX_RESHAPE)
// Input 0 receives input 1.
ONDO_OPERATOR_KIND(AssignExpr, code == OP::ASSIGN)
// Marks input 0 (a variable expression) as defined as a whole.
ONDO_OPERATOR_KIND(VirtualAssignExpr, code == OP::VIRTUAL_ASSIGN)

#undef ONDO_OPERATOR_KIND

// A constant: a number, an aggregate, a string or a function.
class ConstExpr : public Expr {
public:
    ONDO_EXPR_ISA(ConstExpr, code == OP::CONST)
    ConstExpr(Cfg* cfg, Const* value, Type* type) : Expr(cfg, OP::CONST, type, 0), m_value(value) {
        CG_ASSERT_AT("ondo/expr", value != nullptr);
    }
    Const* value() const { return m_value; }

protected:
    std::unique_ptr<Expr> makeEmptyCopy() const override;

private:
    Const* m_value;
};

class VarExpr : public Expr {
public:
    ONDO_EXPR_ISA(VarExpr, code == OP::VAR)
    VarExpr(Cfg* cfg, Var* var, Type* type);
    Var* var() const { return m_var; }

protected:
    std::unique_ptr<Expr> makeEmptyCopy() const override;

private:
    Var* m_var;
};

// A structure field of input 0 (MEMBER) or of what input 0 points to (MEMBER_PTR).
class MemberExpr : public Expr {
public:
    ONDO_EXPR_ISA(MemberExpr, code == OP::MEMBER || code == OP::MEMBER_PTR)
    MemberExpr(Cfg* cfg, OP::Code op, Type* type, int fieldIndex, const char* fieldName);
    int fieldIndex() const { return m_fieldIndex; }
    const char* fieldName() const { return m_fieldName; }

protected:
    std::unique_ptr<Expr> makeEmptyCopy() const override;

private:
    int m_fieldIndex;
    const char* m_fieldName;
};

// Calls: data input 0 is the callee (a constant expression of the function),
// the others are the arguments.
class AbstractCallExpr : public Expr {
public:
    ONDO_EXPR_ISA(AbstractCallExpr, OP::isCall(code))

    int numInputs() const { return numInData() - 1; }
    Expr* input(int index) const { return inData(index + 1); }
    void setInput(int index, Expr* argument) { setInData(index + 1, argument); }
    // The called function; a broken invariant when the callee is no function.
    Fcn* calleeFcn() const {
        Fcn* fcn = calleeFcnOrNull();
        CG_ASSERT_AT("ondo/expr", fcn != nullptr);
        return fcn;
    }
    Fcn* calleeFcnOrNull() const {
        const Expr* callee = numInData() > 0 ? inData(0) : nullptr;
        if (callee == nullptr || callee->op() != OP::CONST || callee->isClassicNode()) {
            return nullptr;
        }
        return Fcn::cast(static_cast<const ConstExpr*>(callee)->value());
    }
    ConstExpr* calleeExpr() const { return ConstExpr::cast(inData(0)); }

protected:
    AbstractCallExpr(Cfg* cfg, OP::Code op, Type* type, int numInputs)
        : Expr(cfg, op, type, numInputs + 1) {}
};

class CallExpr : public AbstractCallExpr {
public:
    ONDO_EXPR_ISA(CallExpr, code == OP::CALL || code == OP::OPAQUE_CALL)
    CallExpr(Cfg* cfg, OP::Code op, Type* type, int numInputs)
        : AbstractCallExpr(cfg, op, type, numInputs) {}

protected:
    std::unique_ptr<Expr> makeEmptyCopy() const override;
};

// A call that writes several outputs; the outputs are children after the
// data inputs (lvalue expressions).
class MultiOutputCallExpr : public AbstractCallExpr {
public:
    ONDO_EXPR_ISA(MultiOutputCallExpr, code == OP::MULTI_OUTPUT_CALL)
    MultiOutputCallExpr(Cfg* cfg, Type* type, int numInputs, int numOutputs);

    int numOutputs() const { return numChildren() - numInData(); }
    Expr* output(int index) const { return child(numInData() + index); }
    void setOutput(int index, Expr* target) { setChild(numInData() + index, target); }

protected:
    std::unique_ptr<Expr> makeEmptyCopy() const override;
};

#undef ONDO_EXPR_ISA

inline void Node::attachChild(Expr*& slot, int index, Expr* input) {
    if (input != nullptr) {
        CG_ASSERT_AT("ondo/node", input != static_cast<Node*>(this));
        CG_ASSERT_AT("ondo/node", input->m_cfg == m_cfg);
        // Taken from its consumer (possibly this node, at another slot).
        if (Node* consumer = input->m_consumer) {
            consumer->childSlots()[input->m_consumerIndex] = nullptr;
        }
        input->m_consumer = this;
        input->m_consumerIndex = index;
        input->takeFirstPlace();
    }
    slot = input;
}

inline void Node::setChildrenOfNew(int first, Expr* const* inputs, int count) {
    if (first < 0 || count < 0 || count > m_numChildren - first) {
        failIndex(__LINE__, "index >= 0 && index < numChildren()");
    }
    Expr** slots = childSlots();
    for (int i = 0; i < count; ++i) {
        // A none input leaves the empty slot as it is.
        if (Expr* input = inputs[i]) {
            attachChild(slots[first + i], first + i, input);
        }
    }
}

} // namespace CG
