// The classifier adapter of one addition or subtraction of the IR: eight
// candidate groups from "every cast around it" down to "the operation alone",
// consolidated so that groups that take the same casts are tried once, and
// pruned after each classification by what the classifier said failed.
#pragma once

#include "vek_utils/algoclassifieradapter.h"

namespace FXP {
class AlgoClassifierBuilder;
}

namespace CG {

class AddMinusClassifierAdapter : public AlgoClassifierAdapter {
public:
    AddMinusClassifierAdapter(Expr* operation, bool caoRequested, bool cboRequested);
    ~AddMinusClassifierAdapter() override;

    int32_t classify() override;
    std::unique_ptr<FXP::AlgoClassifier> createClassifier(NodeGroup& group) override;

private:
    void consolidate();
    void mergeEqualNeighbours();
    void disableGroupsWithCasts();
    void prune(const NodeGroup& classified);
    bool walkInput(NodeGroup& group, int index, FXP::AlgoClassifierBuilder& builder) const;
    bool walkOutput(NodeGroup& group, FXP::AlgoClassifierBuilder& builder) const;
    bool involvesFloatingPoint() const;
};

} // namespace CG
