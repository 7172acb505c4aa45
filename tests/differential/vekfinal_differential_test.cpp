// The final pass run as C before and after: calls moved into temporaries
// compute what the calls computed in place.
#include "xform/cg_target_vek_final.h"
#include "xform/passtestsupport.h"

#include <string>

namespace {

using namespace pass_test;

// Checks that moving calls into temporaries leaves the computed values alone. The model is
// my_sin(x1) * my_sqrt(x2), emitted before and after the final pass and compared bit for bit.
class VekFinalDifferential : public PassTest {};

TEST_F(VekFinalDifferential, HoistedCallsComputeTheSameValues) {
    ctx->enableImplFcnEntryMap();
    CG::Fcn* f = modelFcn("f", 2);
    CG::NodeFactory& n = nodes(f);
    CG::Expr* sum = nullptr;
    for (const char* name : {"my_sin", "my_sqrt"}) {
        VekEntry* entry = addFunction(*table, name, "double", name, "my_math.h");
        // Marks the entry's result for a local variable, which the temporary searched for below
        // depends on.
        entry->setStoreFcnReturnInLocalVar(true);
        CG::Fcn* impl = libraryFcn(name, real, 1, cg_c_vek_impl(ctx));
        // Links the library function to its entry; the map has to be enabled first, as done at the
        // top of the test.
        ctx->implFcnEntryMap()->set(impl, entry);
        CG::CallExprBuilder call(f->cfg()->pool(), &n);
        CG::Expr* argument = n.varExpr(f->inputs()[sum == nullptr ? 0 : 1]);
        CG::Expr* made = call.setCallee(impl).addInput(argument).create();
        // The null sum marks the first round, which takes the first input; the second round takes
        // the other input and multiplies.
        sum = sum == nullptr ? made : n.multiplyExpr(sum, made);
    }
    f->cfg()->appendStmt(n.exprStmt(n.assignExpr(n.varExpr(f->outputs()[0]), sum)));
    const differential::CProgram before = differential::emitProgram(f, {"my_math.h"});
    cg_target_vek_final(module);
    const differential::CProgram after = differential::emitProgram(f, {"my_math.h"});
    EXPECT_NE(after.unit.source.find("tempVar_1 = my_sqrt(x2);"), std::string::npos)
        << after.unit.source;
    differential::DifferentialCase run;
    run.name = "hoisted";
    run.comparison = differential::Comparison::bitwise();
    const std::string data = differential::dataDir() + "/road";
    run.includeDirs.push_back(data);
    // Both programs link the same my_math.c, so a difference can only come from the pass.
    run.sources.push_back(data + "/my_math.c");
    run.linkFlags.push_back("-lm");
    differential::Outcome outcome = differential::compare(run, before, after);
    EXPECT_TRUE(outcome.equal()) << outcome.summary();
}

} // namespace
