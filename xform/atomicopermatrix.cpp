/*
 * Replaces a single matrix cast, conjugate or transpose by a table entry: keyOf maps the operator
 * to a key, searchAndReplace filters, and replaceByLookup looks the entry up with the expression's
 * own types and swaps it in.
 */
#include "xform/matrixpatterns.h"

#include <ondo/expr.h>
#include <ondo/vekintrinsic.h>

namespace CG {

std::int32_t AtomicOper_Matrix::keyOf(const Expr* expr) {
    switch (expr->op()) {
    case OP::CAST:
        return VekIntrinsic::fromString("ZMK_OP_CAST").value();
    case OP::COMPLEX_CONJUGATE:
        return VekIntrinsic::fromString("ZMK_OP_CONJUGATE").value();
    case OP::MATRIX_TRANSPOSE:
        return VekIntrinsic::fromString("ZMK_OP_TRANS").value();
    case OP::MATRIX_RESHAPE_VAL:
        // A reshape counts as a transpose only when isTransposingReshape confirms it; other
        // reshapes get 0, which means no key.
        return isTransposingReshape(expr) ? VekIntrinsic::fromString("ZMK_OP_TRANS").value() : 0;
    default:
        return 0;
    }
}

bool AtomicOper_Matrix::searchAndReplace(Expr* expr, CG_Ctx* ctx, CoreVekFacade* facade) {
    std::int32_t key = keyOf(expr);
    if (key == 0 || !keyAnswer(facade, key, true) || !isApplicable(expr)) {
        return false;
    }
    return replaceByLookup(expr, ctx, facade, key);
}

bool AtomicOper_Matrix::replaceByLookup(Expr* expr, CG_Ctx* ctx, CoreVekFacade* facade,
                                        std::int32_t key) {
    ZMK_CORE::VekEntry* entry = lookupWithOwnTypes(expr, facade, key);
    if (entry == nullptr) {
        return false;
    }
    replace(expr, entry, ctx, facade);
    return true;
}

} // namespace CG
