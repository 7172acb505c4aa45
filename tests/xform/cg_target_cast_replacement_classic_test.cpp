// The cast pass over a scope whose functions have graphs of both forms.
#include "xform/cg_target_cast_replacement.h"

#include "xform/opreplacementtestsupport.h"

#include <ondo/cfg.h>
#include <ondo/classicnode.h>
#include <ondo/classicnodefactory.h>
#include <ondo/printer.h>

namespace {

using namespace opreplacement_test;

// Builds the same int16 cast in either graph form, so that one module can hold both and a single
// run of the pass can be checked on each.
class ClassicCastReplacementTest : public OpReplacementTest {
protected:
    // name(int16 a) -> (int8 y) with the classic body "y = (int8_T)a".
    CG::Fcn* classicCast(const char* name, CG::Type* to) {
        CG::Fcn* f = CG::FcnBuilder(module, name, nullptr, 1, false, false)
                         .addInput(s(16), "a")
                         .addOutput(to, "y")
                         .create();
        CG::Cfg* cfg = f->createClassicCfg();
        CG::ClassicNodeFactory n(cfg);
        // The cast is a node of its own and goes into the graph before the assignment that reads
        // it. That is why the replaced body prints the call into %1 first and then assigns %1 to
        // y, while the core form has one nested expression.
        CG::ClassicNode* cast = n.cast(f->inputs()[0], to);
        cfg->appendNode(cast);
        cfg->appendNode(n.assign(f->outputs()[0], cast));
        return f;
    }
    CG::Fcn* coreCast(const char* name, CG::Type* to) {
        CG::Fcn* f = model({s(16)}, to, name);
        assign(f, nodes(f).castExpr(in(f, 0), to));
        return f;
    }
};

TEST_F(ClassicCastReplacementTest, EachGraphFormGoesToItsOwnFacade) {
    addOperation("ZMK_OP_CAST", {s(16)}, s(8), CG::OVERFLOW_WRAP, {FXP_ROUND_FLOOR}, "my_cast8");
    useControl();
    CG::Fcn* core = coreCast("core", s(8));
    CG::Fcn* classic = classicCast("classic", s(8));
    // The table's cast entry returns int8, so this cast to int32 finds nothing and its text must
    // come out unchanged.
    CG::Fcn* unmatched = classicCast("unmatched", s(32));
    const std::string unmatchedBefore = body(unmatched);
    const int classicNodes = classic->cfg()->numNodes();

    CG::castReplaceModuleScope(module);

    EXPECT_EQ(body(core), "y = my_cast8(a);\n");
    EXPECT_EQ(body(classic), "int8_T %1 = my_cast8(a);\ny = %1;\n");
    EXPECT_EQ(classic->cfg()->numNodes(), classicNodes)
        << "the call takes the dropped cast's place";
    EXPECT_EQ(body(unmatched), unmatchedBefore);
}

TEST_F(ClassicCastReplacementTest, WithoutACastKeyTheClassicWalkAnswersFalse) {
    addOperation("ZMK_OP_ADD", {s(16), s(16)}, s(16));
    useControl();
    CG::Fcn* f = classicCast("f", s(8));
    const std::string before = body(f);
    // The false is about the table, which holds only an addition, and not about this one cast
    // failing to match.
    EXPECT_FALSE(CG::replaceCastsInClassicGraph(cg_const(f)));
    EXPECT_EQ(body(f), before);
}

} // namespace
