/*
 * Hands an ADD or MINUS expression to the searcher once the key, applicability and replaceability
 * checks pass, and reports whether the search found anything.
 */
#include "xform/matrixpatterns.h"

#include "facade/corevekfacade.h"
#include "xform/moxaddminusopsearcher.h"

#include <ondo/expr.h>
#include <ondo/vekintrinsic.h>

namespace CG {

bool AddMinusOper_Matrix::searchAndReplace(Expr* expr, CG_Ctx* ctx, CoreVekFacade* facade) {
    const char* key = expr->op() == OP::ADD     ? "ZMK_OP_ADD"
                      : expr->op() == OP::MINUS ? "ZMK_OP_MINUS"
                                                : nullptr;
    // The null test must come first, so that fromString() is never given a missing key.
    if (key == nullptr || !keyAnswer(facade, VekIntrinsic::fromString(key), false) ||
        !isApplicable(expr) || !facade->exprIsReplaceable(expr, VekIntrinsic()) || ctx == nullptr) {
        return false;
    }
    m_searcher->setExpr(expr);
    return m_searcher->search(nullptr) != nullptr;
}

} // namespace CG
