// The searcher of a divide whose numerator is a multiply, (a * b) / c:
// one call of a generated "muldiv" function when the multiply is exact and
// the tables hold a multiply-divide entry.
#pragma once

#include "xform/moxoppatternsearcher.h"

#include <ondo/mathmodes.h>

#include <optional>

namespace CG {

class MultiplyExpr;

class MOXMulDivComboSearcher : public MOXOpPatternSearcher {
public:
    MOXMulDivComboSearcher(CoreVekFacade* facade, CG_Ctx* ctx);
    ~MOXMulDivComboSearcher() override;
    bool isCandidate() override;
    Expr* replace(std::vector<Stmt*>* stmts) override;

private:
    // --- Match -------------------------------------------------------------------
    bool prepare(int switchValue);
    bool recordsArePlain(const Expr* output) const;

    // --- Swap --------------------------------------------------------------------
    Expr* lookUpAndBuild(const std::vector<OperandRecord>& records, Expr* output,
                         OverflowMode overflow, std::vector<Stmt*>* stmts);

    MultiplyExpr* m_multiply = nullptr;
    Type* m_productType = nullptr;
    std::optional<fxpDataTypeProp> m_productProperties;
    std::vector<OperandRecord> m_records;
};

} // namespace CG
