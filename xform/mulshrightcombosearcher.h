// The searcher of a product shifted right, (a * b) >> s, with the value-
// preserving casts above it: one call of a generated "mulshright" function
// when the multiply is exact and the shift a pure integer shift, looked up
// with the modes a cast oracle shows to be equivalent.
#pragma once

#include "xform/moxoppatternsearcher.h"

#include <ondo/mathmodes.h>
#include <tv_types/fxpmodes.h>

#include <cstdint>
#include <optional>

namespace CG {

class MultiplyExpr;

class MulShRightComboSearcher : public MOXOpPatternSearcher {
public:
    MulShRightComboSearcher(CoreVekFacade* facade, CG_Ctx* ctx);
    ~MulShRightComboSearcher() override;
    bool isCandidate() override;
    Expr* replace(std::vector<Stmt*>* stmts) override;

    // The right shift above a multiply, or below another expression, through
    // casts and strips; null unless TVFEAT_MoxMulShRight is on.
    static Expr* findMulShRightCandidateExpr(Expr* expr);
    // An arithmetic right shift, or a logical one of an unsigned type.
    static bool isRightShift(const Node* node);

    // The modes of the last lookup (for tests of what was asked).
    struct Modes {
        OverflowMode overflow = OVERFLOW_WRAP;
        std::vector<fxpModeRounding> roundings;
    };
    Modes equivalentModes(const Type* output, RoundingMode rounding, OverflowMode overflow) const;
    const std::optional<std::int32_t>& constantShift() const { return m_constantShift; }

private:
    // --- Match -------------------------------------------------------------------
    bool prepare();
    bool passesScalingTest(const fxpDataTypeProp& shiftAmount) const;
    bool recordsArePlain(const Expr* output) const;

    // --- Swap --------------------------------------------------------------------
    Expr* lookUpAndBuild(const std::vector<OperandRecord>& records, Expr* output,
                         OverflowMode overflow, std::vector<Stmt*>* stmts);

    MultiplyExpr* m_multiply = nullptr;
    std::optional<fxpDataTypeProp> m_productProperties;
    std::vector<OperandRecord> m_records;
    std::optional<std::int32_t> m_constantShift;
};

} // namespace CG
