#pragma once

// The verdict on one addition or subtraction together with the casts and
// reinterpretations around it: does the group compute cast-after-op (CAO: the
// exact sum, converted once to the output type) and does it compute
// cast-before-op (CBO: each input converted to the output type, the operation
// done there), under which types and modes, and why not.

#include <libnumra/fxpdatatype.h>
#include <tv_types/fxpmodes.h>

#include <cstdint>
#include <vector>

namespace FXP {

class AlgoClassifier {
public:
    // Why an algorithm was rejected.
    enum DiagnosticsT : int32_t {
        INPUT0_CAST_CHAIN = 0,       // the casts below input 0 change its values
        INPUT1_CAST_CHAIN = 1,       // the casts below input 1 change its values
        NOT_IDEAL_ACCUMULATOR = 2,   // the operation's type does not hold the exact result
        OPERATION_TYPE_MISMATCH = 3, // the operation works neither exactly nor in the output type
        OUTPUT_CAST_CHAIN = 4,       // the casts above do not form one conversion to the output
        NON_UNIT_NET_SLOPE = 5,      // the scalings differ by more than a binary point
        NON_ZERO_NET_BIAS = 6,       // a type carries a bias
        NOT_CLASSIFIED = 7,          // a type is missing or cannot be analysed
        CLASSIFIED = 8,              // no failure
    };

    enum class Operation { Add, Minus };

    bool isCastAfterOp() const { return m_caoFail == CLASSIFIED; }
    bool isCastBeforeOp() const { return m_cboFail == CLASSIFIED; }

    // The data types, overflow mode and rounding modes under the algorithm:
    // cast-after-op when the group computes it, else cast-before-op, else the
    // group's own types and the operation's modes. Input types are the
    // inputs' own types, the output type the type above the last cast.
    const DataType& getInputDataType(int index) const;
    const DataType& getOutputDataType() const { return m_outputType; }
    fxpModeOverflow getOverflowMode() const { return m_overflow; }
    const std::vector<fxpModeRounding>& getRoundingModes() const { return m_roundings; }

    DiagnosticsT getCAOFailCode() const { return m_caoFail; }
    DiagnosticsT getCBOFailCode() const { return m_cboFail; }

private:
    friend class AlgoClassifierBuilder;
    AlgoClassifier() = default;

    DiagnosticsT m_caoFail = NOT_CLASSIFIED;
    DiagnosticsT m_cboFail = NOT_CLASSIFIED;
    DataType m_inputTypes[2];
    DataType m_outputType;
    fxpModeOverflow m_overflow = FXP_OVERFLOW_WRAP;
    std::vector<fxpModeRounding> m_roundings;
};

} // namespace FXP
