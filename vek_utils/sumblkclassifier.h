// Which add/minus algorithm a sum block computes, from its types alone: the
// two inputs, the accumulator and the output, with the block's modes. It has
// no node groups and feeds the fixed-point classifier directly.
#pragma once

#include "vek_utils/algoclassifieradapter.h"

namespace CG {

class SumBlkClassifier : public AlgoClassifierAdapter {
public:
    SumBlkClassifier(bool isAdd, Type* input0, Type* input1, Type* accumulator, Type* output,
                     fxpModeRounding_tag rounding, fxpModeOverflow_tag overflow, bool caoRequested,
                     bool cboRequested);
    ~SumBlkClassifier() override;

    bool hasNextGroup() override { return false; }
    void nextGroup() override {}
    // 0 (CBO), 1 (CAO), 2 (both) or 4 (none); never 3.
    int32_t classify() override;
    uint32_t getGroupCastCount() override { return 1; }
    Node* getGroupInput(int) override { return nullptr; }
    Node* getGroupOutput() override { return nullptr; }
    std::unique_ptr<FXP::AlgoClassifier> createClassifier(NodeGroup&) override { return {}; }

private:
    std::unique_ptr<FXP::AlgoClassifier> buildClassifier() const;

    bool m_isAdd;
    std::vector<Type*> m_inputTypes;
    Type* m_accumulatorType;
    Type* m_outputType;
    fxpModeRounding_tag m_rounding;
    fxpModeOverflow_tag m_overflow;
};

} // namespace CG
