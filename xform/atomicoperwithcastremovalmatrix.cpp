/*
 * Replaces matrix comparisons and shifts by table entries that may take in the casts around them.
 * searchAndReplace collects the types seen through the casts, asks for the cache record that
 * belongs to them, absorbs the casts and then either reuses the remembered entry or goes on to
 * replaceByLookup. The record spares a lookup for type combinations met before.
 */
#include "xform/matrixpatterns.h"

#include "facade/corevekfacade.h"
#include "vek_utils/vektools.h"

#include <ondo/assert.h>
#include <ondo/expr.h>
#include <ondo/vekintrinsic.h>

#include <ondo_vek/base/vekentry.h>

namespace CG {

namespace {

constexpr const char* kAssertPath = "xform/atomicoperwithcastremovalmatrix";

// The operator's own types now, to tell whether the casts were absorbed.
bool seesTypes(const Expr* expr, const PatternSearch::CacheEntryT& record) {
    if (expr->numInData() < 1 || expr->inDataType(0) != record.firstInputType ||
        expr->type() != record.outputType) {
        return false;
    }
    // The second input is compared only for two-input operators; otherwise the record's second
    // type plays no part.
    return expr->numInData() != 2 || expr->inDataType(1) == record.secondInputType;
}

} // namespace

std::int32_t AtomicOperWithCastRemoval_Matrix::keyOf(const Expr* expr) {
    switch (expr->op()) {
    case OP::EQUAL:
        return VekIntrinsic::fromString("ZMK_OP_EQUAL").value();
    case OP::NOT_EQUAL:
        return VekIntrinsic::fromString("ZMK_OP_NOT_EQUAL").value();
    case OP::LESS_THAN:
        return VekIntrinsic::fromString("ZMK_OP_LESS_THAN").value();
    case OP::LESS_THAN_OR_EQUAL:
        return VekIntrinsic::fromString("ZMK_OP_LESS_THAN_OR_EQUAL").value();
    case OP::GREATER_THAN:
        return VekIntrinsic::fromString("ZMK_OP_GREATER_THAN").value();
    case OP::GREATER_THAN_OR_EQUAL:
        return VekIntrinsic::fromString("ZMK_OP_GREATER_THAN_OR_EQUAL").value();
    case OP::SHIFT_LEFT:
        return VekIntrinsic::fromString("ZMK_OP_SL").value();
    case OP::SHIFT_RIGHT:
    case OP::SHIFT_RIGHT_LOGICAL:
        return VekIntrinsic::fromString("ZMK_OP_SRL").value();
    case OP::SHIFT_RIGHT_ARITHMETIC:
        return VekIntrinsic::fromString("ZMK_OP_SRA").value();
    default:
        return 0;
    }
}

bool AtomicOperWithCastRemoval_Matrix::searchAndReplace(Expr* expr, CG_Ctx* ctx,
                                                        CoreVekFacade* facade) {
    std::int32_t key = keyOf(expr);
    if (key == 0 || !keyAnswer(facade, key, true) || !isApplicable(expr)) {
        return false;
    }
    // One place per operator input, as the cast view fills them.
    TypeList in(static_cast<std::size_t>(expr->numInData()), nullptr);
    Type* outType = nullptr;
    ZMK_CORE::VekTools::getTypesThroughCasts(expr, in, outType);
    CacheEntryT* record = getCacheEntry(key, expr, in, {outType}, nullptr);
    CG_ASSERT_AT(kAssertPath, record != nullptr);
    ZMK_CORE::VekControl* control = facade->getVekControl();
    bool tracing = control != nullptr && control->trace();
    // A remembered miss leaves before the casts are touched, so the expression stays as it was.
    // While tracing it goes on, and the lookup runs again.
    if (record->lookedUp && record->entry == nullptr && !tracing) {
        return false;
    }
    // This has to follow the type collection, which reads through the casts, and precede
    // seesTypes, which compares the types left after it.
    ZMK_CORE::VekTools::absorbCastsIfReplaceable(expr, pool(), facade);
    // A remembered hit serves this call site only when its casts went as
    // they did for the one that was looked up.
    if (record->lookedUp && record->entry != nullptr && seesTypes(expr, *record)) {
        // The remembered entry may come from another call site, so it is pointed at this
        // expression before replace runs.
        record->entry->setCGExpr(expr);
        facade->increaseUsageCount(record->entry);
        replace(expr, record->entry, ctx, facade);
        return true;
    }
    // Reached on a first lookup, on a hit whose casts went differently here, and on a remembered
    // miss while tracing.
    return replaceByLookup(expr, ctx, facade, key);
}

} // namespace CG
