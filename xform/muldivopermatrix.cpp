/*
 * Offers elementwise and matrix multiplies to the multiply/divide searcher once the operator's
 * key, the operand check and the replaceability test have all passed.
 */
#include "xform/matrixpatterns.h"

#include "facade/corevekfacade.h"
#include "xform/moxmuldivsearcher.h"

#include <ondo/expr.h>
#include <ondo/vekintrinsic.h>

namespace CG {

bool MulDivOper_Matrix::searchAndReplace(Expr* expr, CG_Ctx* ctx, CoreVekFacade* facade) {
    const char* key = expr->op() == OP::MULTIPLY          ? "ZMK_OP_ELEM_MUL"
                      : expr->op() == OP::MATRIX_MULTIPLY ? "ZMK_OP_MUL"
                                                          : nullptr;
    // A null ctx must be refused here, because the searcher creates its pool from it on
    // construction.
    if (key == nullptr || !keyAnswer(facade, VekIntrinsic::fromString(key), false) ||
        !isApplicable(expr) || !facade->exprIsReplaceable(expr, VekIntrinsic()) || ctx == nullptr) {
        return false;
    }
    MOXMulDivSearcher searcher(facade, ctx);
    searcher.setExpr(expr);
    return searcher.search(nullptr) != nullptr;
}

} // namespace CG
