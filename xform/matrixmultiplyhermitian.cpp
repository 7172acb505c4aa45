#include "xform/matrixpatterns.h"

#include <ondo/assert.h>
#include <ondo/expr.h>

namespace CG {

namespace {

// The conjugate's modes agree with the multiply's, the unspecified mode
// counting for the wrapping one.
bool modesAgree(const Expr* conjugate, const Expr* multiply) {
    return conjugate->overflowMode() == multiply->overflowMode() ||
           (conjugate->overflowMode() == OVERFLOW_WRAP &&
            multiply->overflowMode() == OVERFLOW_UNSPECIFIED);
}

} // namespace

MatrixMultiplyHermitian::MatrixMultiplyHermitian(MemPool* pool, KeyAnswers& answers)
    : MatrixMultiplyPattern(pool, answers, true) {}

bool MatrixMultiplyHermitian::match(Expr* expr, Operands& operands) const {
    CG_ASSERT_AT("xform/matrixmultiplyhermitian",
                 expr->op() == OP::MATRIX_TRANSPOSE || expr->op() == OP::MATRIX_MULTIPLY ||
                     expr->op() == OP::COMPLEX_CONJUGATE || expr->op() == OP::MATRIX_RESHAPE_VAL);
    Expr* m = expr;
    bool transposeLike = isTransposeLike(expr);
    if (transposeLike || isConjugate(expr)) {
        m = Expr::cast(expr->outData());
        while (m != nullptr && m->op() != OP::MATRIX_MULTIPLY) {
            if (!admitted(m) || (transposeLike ? isTransposeLike(m) : isConjugate(m))) {
                return false;
            }
            m = Expr::cast(m->outData());
        }
    }
    if (m == nullptr || m->op() != OP::MATRIX_MULTIPLY) {
        return false;
    }
    bool found = false;
    for (int i = 0; i < 2; ++i) {
        found = matchOperand(m, i, operands.list[i]) || found;
    }
    return found;
}

bool MatrixMultiplyHermitian::matchOperand(Expr* m, int index, PatternNodes& list) const {
    list = {m};
    bool transposed = false;
    bool conjugated = false;
    bool agree = false;
    for (Expr* x = m->inData(index); admitted(x); x = x->inData(0)) {
        if ((isTransposeLike(x) && transposed) || (isConjugate(x) && conjugated) ||
            !isPatternNode(x)) {
            break;
        }
        transposed = transposed || isTransposeLike(x);
        if (isConjugate(x)) {
            conjugated = true;
            agree = agree || modesAgree(x, m);
        }
        list.push_back(x);
        if (transposed && conjugated && agree) {
            return true;
        }
    }
    if (!transposed || conjugated) {
        list.clear();
    }
    return false;
}

int MatrixMultiplyHermitian::transformOf(const PatternNodes& list) const {
    bool transposed = false;
    bool conjugated = false;
    for (Expr* node : list) {
        transposed = transposed || node->op() == OP::MATRIX_TRANSPOSE ||
                     node->op() == OP::MATRIX_RESHAPE_VAL;
        conjugated = conjugated || isConjugate(node);
    }
    if (!transposed) {
        return AlgorithmVekInfoVEKARG::NONE;
    }
    return conjugated ? AlgorithmVekInfoVEKARG::CONJUGATE_TRANSPOSE
                      : AlgorithmVekInfoVEKARG::TRANSPOSE;
}

} // namespace CG
