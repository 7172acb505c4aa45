/*
 * Builds the tree of If and Switch regions in one pass over a graph's statements. The stack named
 * open holds the path from the root to the innermost region.
 */
#include <ondo/pst.h>

#include <ondo/assert.h>
#include <ondo/cfg.h>

namespace CG {

Pst::Pst(Cfg* cfg, int) {
    CG_ASSERT_AT("ondo/pst", cfg != nullptr);
    m_regions.push_back(std::make_unique<Region>());
    Region* root = m_regions.front().get();
    std::vector<Region*> open = {root};
    for (Stmt* stmt : cfg->stmts()) {
        OP::Code op = stmt->op();
        if (op == OP::IF || op == OP::SWITCH) {
            auto region = std::make_unique<Region>();
            region->m_kind = op == OP::IF ? RegionKind::If : RegionKind::Switch;
            region->m_entry = stmt;
            region->m_parent = open.back();
            open.back()->m_children.push_back(region.get());
            open.push_back(region.get());
            m_regions.push_back(std::move(region));
        }
        // A statement joins its enclosing regions too. Pushing before and popping after this loop
        // puts the opening and closing statements into their own region.
        for (Region* region : open) {
            region->m_stmts.push_back(stmt);
        }
        // With IF, SWITCH, END_IF the innermost region is the Switch: it becomes Unstructured and
        // is popped, while the If stays open.
        bool closes = (op == OP::END_IF && open.back()->isIfRegion()) ||
                      (op == OP::END_SWITCH && open.back()->isSwitchRegion());
        if (closes) {
            open.pop_back();
        } else if ((op == OP::END_IF || op == OP::END_SWITCH) && open.size() > 1) {
            // A closing statement that does not match: the region is not structured.
            open.back()->m_kind = RegionKind::Unstructured;
            open.pop_back();
        }
    }
}

} // namespace CG
