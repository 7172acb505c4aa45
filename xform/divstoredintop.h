// A fixed-point divide on stored integers: the dividend is shifted left when
// the exponents leave room, else the divisor, so that the integer quotient is
// the output's stored integer.
#pragma once

#include "xform/muldivstoredintop.h"

namespace CG {

class DivStoredIntOp : public MulDivStoredIntOp {
public:
    DivStoredIntOp(Expr* candidate, Expr* output, const fxpDataTypeProp& input0,
                   const fxpDataTypeProp& input1, const fxpDataTypeProp& outputProperties);
    ~DivStoredIntOp() override;

    bool dividendShifted() const { return m_dividendShifted; }

protected:
    int shiftedInputIndex() const override { return m_dividendShifted ? 0 : 1; }
    bool overflowPossible() const override;
    std::vector<fxpModeRounding> roundings() const override;

private:
    bool m_dividendShifted = false;
};

} // namespace CG
