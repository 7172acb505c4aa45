// getEquivalentMathModes remembered. Its answer depends only on the context's
// hardware word lengths, the key, the operand types and the modes asked, and
// working it out runs the cast analysis in exact arithmetic (thousands of
// instructions), so a graph's operators of one shape widen their modes once.
#pragma once

#include "vek_utils/vekequivalentmathmodes.h"

#include <ondo/wordlengths.h>

#include <cstddef>
#include <vector>

namespace CG {

class EquivalentMathModesMemo {
public:
    // As getEquivalentMathModes. The types are compared by identity: the
    // context's types are interned and never change.
    void widen(const CG_Ctx* ctx, VekFacade::Intrinsic key, const Array<Type*>& inputTypes,
               const Array<Type*>& outputTypes, OverflowMode& overflow,
               std::vector<fxpModeRounding>& roundings);

private:
    struct Record {
        const CG_Ctx* ctx = nullptr;
        WordLengths lengths;
        VekFacade::Intrinsic key;
        // The inputs, then the outputs.
        std::vector<Type*> types;
        int numInputs = 0;
        OverflowMode overflowAsked = OVERFLOW_WRAP;
        std::vector<fxpModeRounding> roundingsAsked;
        OverflowMode overflow = OVERFLOW_WRAP;
        std::vector<fxpModeRounding> roundings;

        bool answers(const CG_Ctx* askedCtx, VekFacade::Intrinsic askedKey,
                     const Array<Type*>& inputTypes, const Array<Type*>& outputTypes,
                     OverflowMode asked, const std::vector<fxpModeRounding>& askedRoundings) const;
    };

    // A graph has few operator shapes; past this many the memo starts over.
    static constexpr std::size_t kMaxRecords = 64;

    std::vector<Record> m_records;
    // The record that answered last: operators of one shape come in runs.
    std::size_t m_last = 0;
};

} // namespace CG
