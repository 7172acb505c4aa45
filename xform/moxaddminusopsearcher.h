// The searcher of additions and subtractions with the casts around them: the
// classifier adapter proposes groups from "every cast" down to "the operation
// alone"; the first group whose classification the tables implement is
// rewritten into one call. Misses are cached per function.
#pragma once

#include "xform/moxaddminuscache.h"
#include "xform/moxoppatternsearcher.h"

#include <memory>

namespace ZMK_CORE {
class VekControl;
}

namespace CG {

class AddMinusClassifierAdapter;

class MOXAddMinusOpSearcher : public MOXOpPatternSearcher {
public:
    MOXAddMinusOpSearcher(CoreVekFacade* facade, CG_Ctx* ctx);
    ~MOXAddMinusOpSearcher() override;
    void setExpr(Expr* candidate) override;
    bool isCandidate() override;
    Expr* replace(std::vector<Stmt*>* stmts) override;

    // Code 4 is rejected; code 3 becomes 0 only where the target allows
    // relaxed cast-before-op matching (no target characteristics: it does not).
    static bool acceptClassification(int32_t& code, const ZMK_CORE::VekControl* control);

    MOXAddMinusCache& cache() { return m_cache; }

private:
    // What one replace works on.
    struct Run {
        ZMK_CORE::VekEntry* entry = nullptr;
        // Casts a hit must take to beat what was found before (-1: none).
        int64_t threshold = -1;
    };

    // Match.
    bool isAddMinus() const;
    ZMK_CORE::VekEntry* tryGroup(AddMinusClassifierAdapter& adapter);
    // Rewrite.
    void rewriteByGroup(AddMinusClassifierAdapter& adapter);

    int32_t m_intrinsic = 0;
    bool m_matrix = false;
    bool m_caoSearch = false;
    bool m_cboSearch = true;
    MOXAddMinusCache m_cache;
};

} // namespace CG
