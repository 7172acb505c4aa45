// The searcher of last resort: hands the candidate unchanged to the facade,
// which looks its operation up with its own types and modes.
#pragma once

#include "xform/moxoppatternsearcher.h"

namespace CG {

class MOXGenericOpSearcher : public MOXOpPatternSearcher {
public:
    using MOXOpPatternSearcher::MOXOpPatternSearcher;
    ~MOXGenericOpSearcher() override;
    Expr* replace(std::vector<Stmt*>* stmts) override;
};

} // namespace CG
