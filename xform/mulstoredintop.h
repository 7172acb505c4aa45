// A fixed-point multiply on stored integers: input 0, then input 1, is shifted
// left so that the integer product is the output's stored integer.
#pragma once

#include "xform/muldivstoredintop.h"

namespace CG {

class MulStoredIntOp : public MulDivStoredIntOp {
public:
    MulStoredIntOp(Expr* candidate, Expr* output, const fxpDataTypeProp& input0,
                   const fxpDataTypeProp& input1, const fxpDataTypeProp& outputProperties);
    ~MulStoredIntOp() override;

protected:
    int shiftedInputIndex() const override { return m_alternativeIndex <= 1 ? 0 : 1; }
    bool overflowPossible() const override;
    std::vector<fxpModeRounding> roundings() const override;
};

} // namespace CG
