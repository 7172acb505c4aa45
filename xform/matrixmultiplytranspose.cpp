#include "xform/matrixpatterns.h"

#include <ondo/assert.h>
#include <ondo/expr.h>

namespace CG {

MatrixMultiplyTranspose::MatrixMultiplyTranspose(MemPool* pool, KeyAnswers& answers)
    : MatrixMultiplyPattern(pool, answers, false) {}

bool MatrixMultiplyTranspose::match(Expr* expr, Operands& operands) const {
    CG_ASSERT_AT("xform/matrixmultiplytranspose", expr->op() == OP::MATRIX_TRANSPOSE ||
                                                      expr->op() == OP::MATRIX_MULTIPLY ||
                                                      expr->op() == OP::MATRIX_RESHAPE_VAL);
    // A transpose is taken only right under its multiply; no other node is
    // ever taken for the multiply.
    Expr* m = isTransposeLike(expr) ? Expr::cast(expr->outData()) : expr;
    if (m == nullptr || m->op() != OP::MATRIX_MULTIPLY) {
        return false;
    }
    bool found = false;
    for (int i = 0; i < 2; ++i) {
        operands.list[i].clear();
        if (isTransposeLike(m->inData(i))) {
            operands.list[i] = {m, m->inData(i)};
            found = true;
        }
    }
    return found;
}

int MatrixMultiplyTranspose::transformOf(const PatternNodes&) const {
    return AlgorithmVekInfoVEKARG::TRANSPOSE;
}

} // namespace CG
