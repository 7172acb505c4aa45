/*
 * Widens overflow and rounding modes through getEquivalentMathModes and keeps the answers in a
 * small list of records. A question is matched first against the record that answered last, then
 * against all of them, and computed only when none fits. The modes are both question and answer,
 * overwritten in place.
 */
#include "vek_utils/equivalentmathmodesmemo.h"

#include <ondo/ctx.h>

#include <algorithm>

namespace CG {

bool EquivalentMathModesMemo::Record::answers(
    const CG_Ctx* askedCtx, VekFacade::Intrinsic askedKey, const Array<Type*>& inputTypes,
    const Array<Type*>& outputTypes, OverflowMode asked,
    const std::vector<fxpModeRounding>& askedRoundings) const {
    // numInputs is compared on its own because one input with two outputs and two inputs with one
    // output both make three types. The size test must come before std::equal, which does not
    // check the length of types.
    return ctx == askedCtx && key == askedKey && overflowAsked == asked &&
           numInputs == inputTypes.size() &&
           types.size() == static_cast<std::size_t>(inputTypes.size() + outputTypes.size()) &&
           std::equal(inputTypes.begin(), inputTypes.end(), types.begin()) &&
           std::equal(outputTypes.begin(), outputTypes.end(), types.begin() + numInputs) &&
           roundingsAsked == askedRoundings && lengths == askedCtx->getCurrentHWWordLengths();
}

void EquivalentMathModesMemo::widen(const CG_Ctx* ctx, VekFacade::Intrinsic key,
                                    const Array<Type*>& inputTypes, const Array<Type*>& outputTypes,
                                    OverflowMode& overflow,
                                    std::vector<fxpModeRounding>& roundings) {
    // What changes nothing, or has no context to ask, is not worth a record.
    if (ctx == nullptr || (overflow != OVERFLOW_SATURATE && roundings.size() != 1)) {
        getEquivalentMathModes(ctx, key, inputTypes, outputTypes, overflow, roundings);
        return;
    }
    if (m_last < m_records.size() &&
        m_records[m_last].answers(ctx, key, inputTypes, outputTypes, overflow, roundings)) {
        overflow = m_records[m_last].overflow;
        roundings = m_records[m_last].roundings;
        return;
    }
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        if (m_records[i].answers(ctx, key, inputTypes, outputTypes, overflow, roundings)) {
            m_last = i;
            overflow = m_records[i].overflow;
            roundings = m_records[i].roundings;
            return;
        }
    }
    // The question is copied before the call below overwrites overflow and roundings with the
    // answer.
    Record record;
    record.ctx = ctx;
    record.lengths = ctx->getCurrentHWWordLengths();
    record.key = key;
    record.types.assign(inputTypes.begin(), inputTypes.end());
    record.types.insert(record.types.end(), outputTypes.begin(), outputTypes.end());
    record.numInputs = inputTypes.size();
    record.overflowAsked = overflow;
    record.roundingsAsked = roundings;
    // A broken invariant raises here, before anything is remembered.
    getEquivalentMathModes(ctx, key, inputTypes, outputTypes, overflow, roundings);
    record.overflow = overflow;
    record.roundings = roundings;
    // A full list is emptied whole, so m_last is set anew after the push; the bounds test on
    // m_last covers the time when no record exists.
    if (m_records.size() == kMaxRecords) {
        m_records.clear();
    }
    m_records.push_back(std::move(record));
    m_last = m_records.size() - 1;
}

} // namespace CG
