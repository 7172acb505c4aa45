#include "xform/moxaddminusopsearcher.h"

namespace CG {

MOXAddMinusOpSearcher::~MOXAddMinusOpSearcher() = default;

bool MOXAddMinusOpSearcher::isCandidate() {
    return false;
}

Expr* MOXAddMinusOpSearcher::replace(std::vector<Stmt*>*) {
    return nullptr;
}

} // namespace CG
