// The searcher of additions and subtractions with their casts. Until their
// classification is built it recognises no pattern: an addition reaches the
// tables through the searchers after it.
#pragma once

#include "xform/moxoppatternsearcher.h"

namespace CG {

class MOXAddMinusOpSearcher : public MOXOpPatternSearcher {
public:
    using MOXOpPatternSearcher::MOXOpPatternSearcher;
    ~MOXAddMinusOpSearcher() override;
    bool isCandidate() override;
    Expr* replace(std::vector<Stmt*>* stmts) override;
};

} // namespace CG
