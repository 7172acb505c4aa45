// The searcher of a fixed-point multiply or divide: looked up as itself, with
// its output after the value-preserving casts above it when no scaling is
// involved, else at the operation; failing that, on its stored integers.
#pragma once

#include "xform/moxoppatternsearcher.h"

#include <ondo/vekfacade.h>
#include <tv_types/fxpdatatypeprop.h>

#include <cstdint>

namespace CG {

class Node;

class MOXMulDivSearcher : public MOXOpPatternSearcher {
public:
    MOXMulDivSearcher(CoreVekFacade* facade, CG_Ctx* ctx);
    ~MOXMulDivSearcher() override;
    void setExpr(Expr* candidate) override;
    Expr* replace(std::vector<Stmt*>* stmts) override;

private:
    enum FixptState : std::int32_t { NOT_FIXPT = 0, ALL_FIXPT = 1, NOT_TESTED = 2 };

    // --- Match -------------------------------------------------------------------
    bool isMulDiv() const;
    bool mayReplaceWithoutOutputCast();
    bool hasBothInputs() const;
    // The inputs and the output node all binary-point fixed point.
    bool fixptCheck(Node* output);

    // --- Swap --------------------------------------------------------------------
    void tryOutput(Expr* output, std::vector<Stmt*>* stmts);
    Expr* replaceAsItself(Expr* output, std::vector<Stmt*>* stmts);
    Expr* replaceOnStoredIntegers(Expr* output, std::vector<Stmt*>* stmts);
    Type* lookupOutputType(Expr* output) const;

    VekFacade::Intrinsic m_intrinsic;
    Expr* m_result = nullptr;
    FixptState m_fixptState = NOT_TESTED;
    fxpDataTypeProp m_input0Properties;
    fxpDataTypeProp m_input1Properties;
    Node* m_testedOutput = nullptr;
    fxpDataTypeProp m_outputProperties;
};

} // namespace CG
