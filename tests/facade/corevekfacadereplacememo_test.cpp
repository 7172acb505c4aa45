/*
 * Checks a memo that hands out a changeable record of facts for a pair of table entry and
 * function. One test fills 24 times 3, or 72, pairs and reads them back in a second sweep, so a
 * record lost or shared while the memo grows shows up as a wrong number. The other writes facts,
 * makes the memo forget, and expects the same pairs to start from zero again.
 */
#include "facade/corevekfacadereplacememo.h"

#include "base/modelrevision.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace {

using CG::CoreVekFacadeReplaceMemo;

// Pairs are told by their addresses alone: stand-ins that are never read.
class ReplaceMemoTest : public ::testing::Test {
protected:
    static constexpr std::size_t kEntries = 24;
    static constexpr std::size_t kFcns = 3;

    // Each index selects its own 64-byte cell, so two indexes give two addresses for as long as
    // the fixture lives.
    const ZMK_CORE::VekEntry* entry(std::size_t i) const {
        return reinterpret_cast<const ZMK_CORE::VekEntry*>(&m_entries[i]);
    }
    const CG::Fcn* fcn(std::size_t i) const { return reinterpret_cast<const CG::Fcn*>(&m_fcns[i]); }
    // A value of its own for each pair, in the facts the memo hands out.
    static std::size_t mark(std::size_t e, std::size_t f) { return e * kFcns + f + 1; }

    CoreVekFacadeReplaceMemo memo;

private:
    alignas(64) char m_entries[kEntries][64] = {};
    alignas(64) char m_fcns[kFcns][64] = {};
};

TEST_F(ReplaceMemoTest, EachPairKeepsItsOwnFactsAsTheMemoGrows) {
    for (std::size_t e = 0; e < kEntries; ++e) {
        for (std::size_t f = 0; f < kFcns; ++f) {
            CoreVekFacadeReplaceMemo::Facts& facts = memo.factsOf(nullptr, entry(e), fcn(f));
            EXPECT_EQ(facts.numImplArgs, 0u) << e << "," << f;
            // The write goes through the returned reference into the memo. Marks start at 1, so a
            // kept fact differs from a fresh zero: pair (2, 1) gets 2 * 3 + 1 + 1 = 8.
            facts.numImplArgs = mark(e, f);
        }
    }
    for (std::size_t e = 0; e < kEntries; ++e) {
        for (std::size_t f = 0; f < kFcns; ++f) {
            EXPECT_EQ(memo.factsOf(nullptr, entry(e), fcn(f)).numImplArgs, mark(e, f))
                << e << "," << f;
        }
    }
}

TEST_F(ReplaceMemoTest, AMovedRevisionOrAClearForgetsEverything) {
    const std::vector<std::pair<const char*, void (*)(CoreVekFacadeReplaceMemo&)>> forgetting = {
        {"revision", [](CoreVekFacadeReplaceMemo&) { ZMK_CORE::ModelRevision::advance(); }},
        {"clear", [](CoreVekFacadeReplaceMemo& memo) { memo.clear(); }},
    };
    for (const auto& [name, forget] : forgetting) {
        for (std::size_t e = 0; e < kEntries; ++e) {
            memo.factsOf(nullptr, entry(e), fcn(0)).numImplArgs = mark(e, 0);
        }
        // Both ways of forgetting run on the same memo, so the second round also shows that it can
        // be filled again after the first.
        forget(memo);
        for (std::size_t e = 0; e < kEntries; ++e) {
            EXPECT_EQ(memo.factsOf(nullptr, entry(e), fcn(0)).numImplArgs, 0u) << name << " " << e;
        }
    }
}

} // namespace
