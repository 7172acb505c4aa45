/*
 * Gives the matrix patterns their lookups in the replacement tables and remembers each answer,
 * misses included. A lookup goes through lookupCached, which finds or makes a record for the key,
 * types and modes and asks the facade when the record cannot answer. Answers on whole keys are
 * kept apart, in a map the pass owns and shares. The static tests at the end tell a pattern
 * whether an input is a transpose, a reshape acting as one, or a conjugate.
 */
#include "xform/patternsearch.h"

#include "facade/corevekfacade.h"

#include <ondo/array.h>
#include <ondo/assert.h>
#include <ondo/ctx.h>
#include <ondo/expr.h>
#include <ondo/type.h>

#include <ondo_vek/base/vekentry.h>

namespace CG {

namespace {

constexpr const char* kAssertPath = "xform/patternsearch";

// An extent left open is marked with all bits set; it equals only another open one.
bool sameExtent(const Size64& a, const Size64& b) {
    return a == b;
}
bool isOne(const Size64& a) {
    return a == Size64(1);
}

// Types are compared by structure, not by address; a null type matches only another null.
bool sameType(Type* a, Type* b) {
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    return a->equals(b, 0, 1, 0, 0, 0, 0);
}

Array<Type*> toArray(MemPool* pool, const PatternSearch::TypeList& types) {
    Array<Type*> made(pool);
    for (Type* type : types) {
        made.append(type);
    }
    return made;
}

} // namespace

bool PatternSearch::isApplicable(Expr* expr) {
    for (int i = 0; i < expr->numInData(); ++i) {
        Expr* input = expr->inData(i);
        if (input != nullptr && MatrixType::isa(input->type())) {
            return true;
        }
    }
    return false;
}

Expr* PatternSearch::replace(Expr* root, ZMK_CORE::VekEntry* entry, CG_Ctx* ctx,
                             CoreVekFacade* facade) {
    return facade->doReplacement(root, entry, cg_c_vek_impl(ctx), nullptr);
}

bool PatternSearch::keyAnswer(CoreVekFacade* facade, VekFacade::Intrinsic key, bool matrixCheck) {
    auto found = m_answers.find(key.value());
    if (found != m_answers.end()) {
        return found->second;
    }
    bool answer = matrixCheck
                      ? facade->keyIsReplaceable(key, ZMK_CORE::VekControl::MATRIX_TYPE_CHECK)
                      : facade->keyIsReplaceable(key);
    m_answers[key.value()] = answer;
    return answer;
}

// Decides whether a remembered lookup answers this one. Modes and types must agree; the second
// input type is compared only when there are exactly two inputs, since getCacheEntry stores null
// for it otherwise.
bool PatternSearch::sameRecord(const CacheEntryT& record, Expr* expr, const TypeList& in,
                               const TypeList& out, const AlgorithmVekInfoVEKARG* info) {
    CG_ASSERT_AT(kAssertPath, in.size() >= 1);
    CG_ASSERT_AT(kAssertPath, out.size() == 1);
    return record.overflow == expr->overflowMode() && record.rounding == expr->rndMode() &&
           sameType(record.firstInputType, in[0]) &&
           (in.size() != 2 || sameType(record.secondInputType, in[1])) &&
           sameType(record.outputType, out[0]) && (info == nullptr || record.info == *info);
}

PatternSearch::CacheEntryT* PatternSearch::getCacheEntry(VekFacade::Intrinsic key, Expr* expr,
                                                         const TypeList& in, const TypeList& out,
                                                         const AlgorithmVekInfoVEKARG* info) {
    // One key can have several records, one for each combination of types and modes, so the whole
    // range is searched before a new one is made.
    auto range = m_cache.equal_range(key.value());
    for (auto it = range.first; it != range.second; ++it) {
        if (sameRecord(*it->second, expr, in, out, info)) {
            return it->second.get();
        }
    }
    CG_ASSERT_AT(kAssertPath, in.size() >= 1);
    CG_ASSERT_AT(kAssertPath, out.size() == 1);
    auto record = std::make_shared<CacheEntryT>();
    record->firstInputType = in[0];
    record->secondInputType = in.size() == 2 ? in[1] : nullptr;
    record->outputType = out[0];
    record->overflow = expr->overflowMode();
    record->rounding = expr->rndMode();
    if (info != nullptr) {
        record->info.setFirstArgOp(info->firstArgOp());
        record->info.setSecondArgOp(info->secondArgOp());
    }
    // The raw pointer is taken before the record is moved into the map; it stays valid because the
    // map holds a shared pointer to the record.
    CacheEntryT* made = record.get();
    m_cache.emplace(key.value(), std::move(record));
    return made;
}

ZMK_CORE::VekEntry* PatternSearch::lookupCached(CoreVekFacade* facade, VekFacade::Intrinsic key,
                                                Expr* expr, const TypeList& in, const TypeList& out,
                                                const AlgorithmVekInfoVEKARG* info, Expr* modes) {
    // The modes may come from another expression than the call site, for instance when a cast
    // above the operation decides rounding and overflow. The record is therefore matched on
    // modeSource, while a hit is recorded for expr.
    Expr* modeSource = modes != nullptr ? modes : expr;
    CacheEntryT* record = getCacheEntry(key, modeSource, in, out, info);
    CG_ASSERT_AT(kAssertPath, record != nullptr);
    ZMK_CORE::VekControl* control = facade->getVekControl();
    bool alignment = control != nullptr && control->requiresAlignment();
    // When the control requires alignment, a remembered answer is not reused and the tables are
    // asked again each time.
    if (record->lookedUp && !alignment) {
        if (record->entry != nullptr) {
            // A hit from the cache bypasses the facade's lookup, so the call site and the usage
            // count must be brought up to date here.
            record->entry->setCGExpr(expr);
            facade->increaseUsageCount(record->entry);
            return record->entry;
        }
        // With tracing on, a remembered miss falls through and is looked up again.
        if (control == nullptr || !control->trace()) {
            return nullptr;
        }
    }
    Array<Type*> inTypes = toArray(m_pool, in);
    Array<Type*> outTypes = toArray(m_pool, out);
    AlgorithmVekInfoVEKARG asked = info != nullptr ? *info : AlgorithmVekInfoVEKARG();
    ZMK_CORE::VekEntry* entry =
        facade->doVekOpLookup(key, expr, &inTypes, &outTypes, modeSource->overflowMode(),
                              static_cast<fxpModeRounding>(modeSource->rndMode()),
                              info != nullptr ? &asked : nullptr, MoxLookupMode::Mode(0));
    // A customization entry counts as a miss here and is remembered as one.
    if (entry != nullptr && entry->isCustomization()) {
        entry = nullptr;
    }
    record->entry = entry;
    record->lookedUp = true;
    return entry;
}

ZMK_CORE::VekEntry* PatternSearch::lookupWithOwnTypes(Expr* expr, CoreVekFacade* facade,
                                                      VekFacade::Intrinsic key) {
    TypeList in;
    // Only the first operand of a reshape, the matrix itself, takes part in the lookup.
    int count = expr->op() == OP::MATRIX_RESHAPE_VAL ? 1 : expr->numInData();
    for (int i = 0; i < count; ++i) {
        in.push_back(expr->inDataType(i));
    }
    return lookupCached(facade, key, expr, in, {expr->type()}, nullptr);
}

bool PatternSearch::isTransposingReshape(const Expr* expr) {
    if (expr->op() != OP::MATRIX_RESHAPE_VAL) {
        return false;
    }
    // A reshape that feeds a transpose or is fed by one does not count as a transpose of its own.
    Node* consumer = expr->outData();
    if (consumer != nullptr) {
        Expr* consumerFirst = consumer->numInData() > 0 ? consumer->inData(0) : nullptr;
        if (consumer->op() == OP::MATRIX_TRANSPOSE ||
            (consumerFirst != nullptr && consumerFirst->op() == OP::HOST_NODE_1082)) {
            return false;
        }
    }
    Expr* input = expr->numInData() > 0 ? expr->inData(0) : nullptr;
    if (input == nullptr || input->op() == OP::MATRIX_TRANSPOSE) {
        return false;
    }
    const StaticMatrixType* to = StaticMatrixType::cast(expr->type());
    const StaticMatrixType* from = StaticMatrixType::cast(input->type());
    if (to == nullptr || from == nullptr) {
        return false;
    }
    const std::vector<Size64>& i = from->dimensions();
    const std::vector<Size64>& o = to->dimensions();
    // Only a vector's reshape turns it: a 2x3 into a 3x2 keeps the linear
    // element order and is no transpose.
    if (i.size() == 2 && o.size() == 2) {
        // Both extents must swap and one must be 1: 1x5 to 5x1 passes, as 5 equals 5 and 1 equals
        // 1.
        return sameExtent(i[1], o[0]) && sameExtent(i[0], o[1]) && (isOne(i[0]) || isOne(i[1]));
    }
    // A one-dimensional type is treated as a column: 1x5 to 5 turns the vector, but 5x1 to 5 does
    // not. The reverse case below follows the same rule, so 5 to 1x5 passes and 5 to 5x1 fails.
    if (i.size() == 2 && o.size() == 1) {
        return sameExtent(i[1], o[0]) && isOne(i[0]);
    }
    if (i.size() == 1 && o.size() == 2) {
        return sameExtent(o[1], i[0]) && isOne(o[0]);
    }
    return false;
}

bool PatternSearch::isTransposeLike(const Expr* expr) {
    return expr != nullptr && (expr->op() == OP::MATRIX_TRANSPOSE || isTransposingReshape(expr));
}

bool PatternSearch::isConjugate(const Expr* expr) {
    return expr != nullptr && expr->op() == OP::COMPLEX_CONJUGATE;
}

} // namespace CG
