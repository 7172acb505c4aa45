/*
 * Checks the cast pass on core graphs: a cast that fits a table entry becomes a call of its
 * function, and other casts keep their text. Tests fill the table, call useControl, build small
 * functions and then run either the whole scope through castReplaceModuleScope or one graph
 * through replaceCastsInCoreGraph, which reports through the count in the CoreCastReplacement
 * passed to it. Results are read from the printed body, the entry's usage count and the node count
 * of the graph.
 */
#include "xform/cg_target_cast_replacement.h"

#include "xform/opreplacementtestsupport.h"

#include <dlfcn.h>

namespace {

using namespace opreplacement_test;

class CastReplacementTest : public OpReplacementTest {
protected:
    // The saturating int16 -> int8 cast entry "my_sat8".
    VekEntry* addSaturatingCast() {
        return addOperation("ZMK_OP_CAST", {s(16)}, s(8), CG::OVERFLOW_SATURATE, {FXP_ROUND_FLOOR},
                            "my_sat8");
    }
    // f(int16 a) -> (int8 y) with the body "y = (int8_T)a", saturating.
    CG::Fcn* saturatingModel(const char* name) {
        CG::Fcn* f = model({s(16)}, s(8), name);
        // The cast asks for the same saturation and floor rounding as the entry of
        // addSaturatingCast, so types and modes both fit.
        assign(f, nodes(f).castExpr(in(f, 0), s(8), modes(CG::OVERFLOW_SATURATE, CG::ROUND_FLOOR)));
        return f;
    }
};

TEST_F(CastReplacementTest, ACastBecomesACallOfItsEntry) {
    VekEntry* entry = addSaturatingCast();
    useControl();
    CG::Fcn* f = saturatingModel("f");
    CG::Stmt* stmt = f->cfg()->stmts()[1];
    // Input 0 of the statement is the assignment and input 1 of that is the assigned value, so the
    // same path finds the cast before the pass and the call after it.
    CG::TagSourceLocation::getOrCreateTag(stmt->inData(0)->inData(1))->setText("<S3>/Cast");
    // A cast no entry matches stays.
    CG::Fcn* g = model({s(16)}, s(32), "g");
    assign(g, nodes(g).castExpr(in(g, 0), s(32)));
    const std::string unmatched = body(g);
    CG::castReplaceModuleScope(module);
    EXPECT_EQ(body(f), "y = my_sat8(a);\n");
    CG::TagSourceLocation* location = CG::TagSourceLocation::getTag(stmt->inData(0)->inData(1));
    ASSERT_NE(location, nullptr) << "the call takes the cast's source location";
    EXPECT_EQ(location->text(), "<S3>/Cast");
    EXPECT_EQ(body(g), unmatched);
    EXPECT_EQ(entry->getUsageCount(), 1);
    EXPECT_EQ(module->moxFlags(), 0u) << "the scope's replacement flags are given back";
}

TEST_F(CastReplacementTest, TheCoreWalkCountsItsReplacementsAndCompactsOnlyAfterOne) {
    addSaturatingCast();
    useControl();
    CG::Fcn* f = saturatingModel("f");
    CG::Fcn* g = model({s(16)}, s(32), "g");
    assign(g, nodes(g).castExpr(in(g, 0), s(32)));
    // Garbage of an earlier rewrite that only a compaction drops.
    for (CG::Fcn* fcn : {f, g}) {
        CG::NodeFactory& n = nodes(fcn);
        // Removing the statement leaves its nodes in the graph's count, so a later drop in
        // numNodes shows a compaction.
        CG::Stmt* dead = n.exprStmt(n.assignExpr(n.varExpr(fcn->outputs()[0]), in(fcn, 0)));
        fcn->cfg()->appendStmt(dead);
        fcn->cfg()->removeStmt(dead);
    }
    const int gNodes = g->cfg()->numNodes();
    const int fNodes = f->cfg()->numNodes();
    CG::CoreCastReplacement unmatched{ctx, g, 0};
    // True only says the walk could run; the number of replacements is in count, which stays 0
    // here.
    EXPECT_TRUE(CG::replaceCastsInCoreGraph(unmatched));
    EXPECT_EQ(unmatched.count, 0);
    EXPECT_EQ(g->cfg()->numNodes(), gNodes) << "a graph without a replacement is not compacted";
    CG::CoreCastReplacement matched{ctx, f, 0};
    EXPECT_TRUE(CG::replaceCastsInCoreGraph(matched));
    EXPECT_EQ(matched.count, 1);
    EXPECT_LT(f->cfg()->numNodes(), fNodes);
}

TEST_F(CastReplacementTest, WithoutACastKeyTheWalkStopsAtTheFirstGraph) {
    addOperation("ZMK_OP_ADD", {s(16), s(16)}, s(16));
    useControl();
    // A declaration without a body comes first and is passed over.
    CG::FcnBuilder(module, "declared", nullptr, 1, false, true).addInput(s(16)).create();
    CG::Fcn* f = saturatingModel("f");
    const std::string before = body(f);
    CG::CoreCastReplacement run{ctx, f, 0};
    EXPECT_FALSE(CG::replaceCastsInCoreGraph(run));
    EXPECT_EQ(body(f), before);
    CG::castReplaceModuleScope(module);
    EXPECT_EQ(body(f), before);
}

TEST_F(CastReplacementTest, ACastOfAFunctionIsNeverReplaced) {
    addSaturatingCast();
    useControl();
    CG::Fcn* callee = libraryFcn("h", s(16));
    CG::Fcn* f = model({s(16)}, s(8));
    CG::NodeFactory& n = nodes(f);
    assign(f, n.castExpr(n.fcnExpr(callee), s(8)));
    const std::string before = body(f);
    CG::castReplaceModuleScope(module);
    EXPECT_EQ(body(f), before);
}

TEST_F(CastReplacementTest, ANullScopeOnlyOpensAndClosesTheProfileRecord) {
    const ProfileRecords records = profileRecordsOf([] {
        CG::castReplaceModuleScope(nullptr);
        cg_target_cast_replacement(nullptr);
    });
    EXPECT_EQ(records.started, 2);
    EXPECT_EQ(records.stopped, 2);
    // The second call went through the C entry, yet the record has the C++ name and two calls made
    // two records, so the C entry opens none of its own.
    EXPECT_EQ(records.lastName, "CG::castReplaceModuleScope");
}

TEST_F(CastReplacementTest, TheCEntryForwardsToThePass) {
    addSaturatingCast();
    useControl();
    CG::Fcn* f = saturatingModel("f");
    cg_target_cast_replacement(module);
    EXPECT_EQ(body(f), "y = my_sat8(a);\n");
}

TEST(CastReplacementExports, TheHostFindsThePassByName) {
    EXPECT_NE(dlsym(RTLD_DEFAULT, "cg_target_cast_replacement"), nullptr);
    // The mangled form spells out the namespace and the Scope pointer parameter, so changing
    // either breaks a lookup by this name even if callers still compile.
    EXPECT_NE(dlsym(RTLD_DEFAULT, "_ZN2CG22castReplaceModuleScopeEPNS_5ScopeE"), nullptr);
}

} // namespace
