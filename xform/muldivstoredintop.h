// What the multiply and the divide share of their stored-integer forms: one
// input is shifted so that the integer operation gives the output's stored
// integer, the other is only reinterpreted. The members say which input is
// shifted, by how much, and with which overflow mode the integer operation is
// looked up.
#pragma once

#include "xform/fixpt2storedintop.h"

#include <tv_types/fxpdatatypeprop.h>

namespace CG {

class MulDivStoredIntOp : public Fixpt2StoredIntOp {
public:
    ~MulDivStoredIntOp() override;
    void getAlternative(Array<Type*>* inputTypes, Array<Type*>* outputTypes, OverflowMode& overflow,
                        std::vector<fxpModeRounding>& roundings) override;

    Expr* candidate() const { return m_candidate; }
    std::uint32_t shift() const { return m_shift; }
    int shiftedInput() const { return shiftedInputIndex(); }

protected:
    MulDivStoredIntOp(Expr* candidate, Expr* output, const fxpDataTypeProp& input0,
                      const fxpDataTypeProp& input1, const fxpDataTypeProp& outputProperties);

    // Whether the candidate is of the operation and all types allow a shift.
    bool qualifies(OP::Code op) const;
    virtual int shiftedInputIndex() const = 0;
    // Saturation the integer operation can never reach becomes wrap.
    virtual bool overflowPossible() const = 0;
    virtual std::vector<fxpModeRounding> roundings() const = 0;

    bool computeAlternative() override;
    Expr* rewriteCandidate() override;

    Expr* m_candidate;
    Expr* m_output;
    fxpDataTypeProp m_inputProperties[2];
    fxpDataTypeProp m_outputProperties;
    bool m_alternativeValid = false;
    std::uint32_t m_shift = 0;
    Type* m_storedInputTypes[2] = {nullptr, nullptr};
    fxpDataTypeProp m_storedInputProperties[2];
    Type* m_storedOutputType = nullptr;
};

} // namespace CG
