// The searcher of a fixed-point cast whose change of scaling is a rational
// factor: a "muldiv" call of the cast's input with a numerator and a
// denominator constant, when the tables hold a multiply-divide entry.
#pragma once

#include "xform/moxoppatternsearcher.h"

namespace CG {

class MOXCast2MulDivComboSearcher : public MOXOpPatternSearcher {
public:
    using MOXOpPatternSearcher::MOXOpPatternSearcher;
    ~MOXCast2MulDivComboSearcher() override;
    bool isCandidate() override;
    Expr* replace(std::vector<Stmt*>* stmts) override;

private:
    Expr* buildMulDivCall(const std::vector<Type*>& inputTypes, Type* outputType, double numerator,
                          double denominator);
};

} // namespace CG
