// A fixed-point addition or subtraction on stored integers: each input is
// shifted by its own distance to the output's binary point, so that the
// integer sum is the output's stored integer. Which shifts are allowed
// depends on the algorithm the sum was classified as.
#pragma once

#include "xform/fixpt2storedintop.h"

#include <tv_types/fxpdatatypeprop.h>

namespace CG {

class AddMinusStoredIntOp : public Fixpt2StoredIntOp {
public:
    AddMinusStoredIntOp(Type* input0, Type* input1, Type* output, int32_t algorithm,
                        OverflowMode overflow, CG_Ctx* ctx, Cfg* cfg);
    ~AddMinusStoredIntOp() override;

    void getAlternative(Array<Type*>* inputTypes, Array<Type*>* outputTypes, OverflowMode& overflow,
                        std::vector<fxpModeRounding>& roundings) override;

    std::int32_t shift(int input) const { return m_shifts[input]; }

protected:
    bool computeAlternative() override;
    Expr* rewriteExpr(Expr* expression) override;

private:
    bool allowsShift(double shift) const;

    std::int32_t m_algorithm;
    std::vector<Type*> m_inputTypes;
    Type* m_outputType;
    bool m_alternativeValid = false;
    std::vector<fxpDataTypeProp> m_inputProperties{2};
    fxpDataTypeProp m_outputProperties;
    std::vector<std::int32_t> m_shifts{0, 0};
    std::vector<Type*> m_storedInputTypes{nullptr, nullptr};
    std::vector<fxpDataTypeProp> m_storedInputProperties{2};
    Type* m_storedOutputType = nullptr;
    OverflowMode m_overflow;
};

} // namespace CG
