// The facade's rewrites of a call into a call of its implementation, run as C
// before and after: reordered arguments, an output by pointer, a constant
// argument, structure fields, an inserted cast and a hoisted temporary. And
// the harness's own check: a table entry that passes the arguments in the
// wrong order or with the wrong type makes the comparison fail.
#include "base/vektypenamecreators.h"
#include "facade/facaderoadtestsupport.h"
#include "support/differential/differential.h"

#include <hesk/stringvector.h>
#include <ondo/callexprbuilder.h>
#include <ondo/expr.h>
#include <ondo/moxtags.h>
#include <ondo/nodefactory.h>
#include <ondo/vekcontrolhost.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace facade_road_test;

constexpr const char* kHeader = "rewrite_impl.h";
constexpr const char* kSource = "rewrite_impl.c";

class FacadeRewriteDifferential : public facade_road_test::FacadeRoadTest {
protected:
    void SetUp() override {
        FacadeRoadTest::SetUp();
        declarationFile = kHeader;
        definitionFile = kSource;
    }

    // Emits the model, rewrites the call as a pass does (moving a pointer
    // output into the final call as the host then does), emits it again
    // with the control's used headers and compares the two runs.
    differential::Outcome rewriteAndCompare(Model& m, CG::CallExpr* site,
                                            const differential::DifferentialCase& how) {
        load();
        before = differential::emitProgram(m.fcn, {});
        CG::Expr* replaced = replace(m, site);
        EXPECT_NE(replaced, nullptr);
        auto* variant = CG::AbstractCallExpr::cast(replaced);
        CG::TagMoxMoveOutToIn* tag = variant != nullptr
                                         ? CG::TagMoxMoveOutToIn::getTag(variant->calleeFcnOrNull())
                                         : nullptr;
        if (tag != nullptr) {
            CG::CoreVekFacade(m.cfg, nullptr).moveOutToIn(variant, tag);
        }
        return emitAfterAndCompare(m, how);
    }
    // Emits the rewritten model with the control's used headers and compares
    // it with the run before, with the used sources.
    differential::Outcome emitAfterAndCompare(Model& m, const differential::DifferentialCase& how) {
        StringVector headers;
        control->getUsedHeaders(&headers);
        after = differential::emitProgram(m.fcn, texts(headers));
        StringVector sources;
        control->getUsedSourceFiles(&sources);
        return differential::compare(withData(how, texts(sources)), before, after);
    }
    // The case with the rewrite cases' data folder and the sources.
    static differential::DifferentialCase withData(const differential::DifferentialCase& how,
                                                   const std::vector<std::string>& sources) {
        differential::DifferentialCase run = how;
        std::string data = differential::dataDir() + "/rewrite";
        run.includeDirs.push_back(data);
        for (const std::string& source : sources) {
            run.sources.push_back(data + "/" + source);
        }
        return run;
    }

    static differential::DifferentialCase bitwise(const char* name) {
        differential::DifferentialCase made;
        made.name = name;
        made.comparison = differential::Comparison::bitwise();
        return made;
    }

    // Emits the model, rewrites its calls of the entry's function as the
    // pass does, with one facade that keeps what it derived of the first
    // call for the others, emits it again and compares the two runs.
    differential::Outcome lowerAllAndCompare(Model& m, const std::vector<CG::CallExpr*>& sites,
                                             const differential::DifferentialCase& how) {
        load();
        before = differential::emitProgram(m.fcn, {});
        CG::CoreVekFacade facade(m.cfg, nullptr);
        // One declaration serves the graph's calls, as in the pass.
        CG::Fcn* implFcn = nullptr;
        for (CG::CallExpr* site : sites) {
            VekEntry* entry = facade.doVekLookup(site, false, CG::MoxLookupMode::Normal);
            EXPECT_NE(entry, nullptr);
            if (entry == nullptr) {
                continue;
            }
            if (implFcn == nullptr) {
                implFcn = facade.getImplementationFcn(entry, cg_c_vek_impl(ctx));
            }
            facade.lowerCallExpr(site, implFcn, entry);
        }
        return emitAfterAndCompare(m, how);
    }
    // A library function of double inputs and output, as the host declares it.
    CG::Fcn* libraryFcn(const char* key, int numInputs) {
        CG::FcnBuilder callee(cg_c_vek(ctx), key, nullptr, 1, false, true);
        for (int i = 0; i < numInputs; ++i) {
            callee.addInput(types->doubleType());
        }
        callee.addOutput(types->doubleType());
        return callee.create();
    }
    // y = callee(arguments), appended to the model.
    static CG::CallExpr* assignCallOf(Model& m, CG::Fcn* callee,
                                      const std::vector<CG::Expr*>& arguments) {
        CG::CallExprBuilder builder(m.cfg->pool(), m.nodes.get());
        builder.setCallee(callee);
        for (CG::Expr* argument : arguments) {
            builder.addInput(argument);
        }
        CG::CallExpr* call = builder.create();
        m.cfg->appendStmt(m.nodes->exprStmt(m.nodes->assignExpr(m.y(), call)));
        return call;
    }

    differential::CProgram before;
    differential::CProgram after;
};

TEST_F(FacadeRewriteDifferential, ReorderedArgumentsReachTheirParameters) {
    addEntry("atan2", {"y1:double:out", "u1:double", "u2:double"}, "my_atan2_swapped",
             "y1:double:out", args({"u2:double", "u1:double"}));
    Model& m = model("f", 2);
    CG::CallExpr* site = m.assignCall("atan2", {m.input(0), m.input(1)});
    differential::Outcome outcome = rewriteAndCompare(m, site, bitwise("reordered"));
    EXPECT_TRUE(outcome.equal()) << outcome.summary();
    EXPECT_NE(after.unit.source.find("y = my_atan2_swapped(b, a);"), std::string::npos)
        << after.unit.source;
}

TEST_F(FacadeRewriteDifferential, ReorderedArgumentsOfHypot) {
    addEntry("hypot", {"y1:double:out", "u1:double", "u2:double"}, "my_hypot", "y1:double:out",
             args({"u2:double", "u1:double"}));
    Model& m = model("f", 2);
    CG::CallExpr* site = m.assignCall("hypot", {m.input(0), m.input(1)});
    differential::Outcome outcome = rewriteAndCompare(m, site, bitwise("hypot"));
    EXPECT_TRUE(outcome.equal()) << outcome.summary();
}

TEST_F(FacadeRewriteDifferential, AnOutputByPointerIsWrittenThroughIt) {
    addEntry("exp", {"y1:double:out", "u1:double"}, "f_impl", nullptr,
             args({"u1:double", "y1:double*:out"}));
    Model& m = model("f", 1);
    CG::CallExpr* site = m.assignCall("exp", {m.input(0)});
    differential::Outcome outcome = rewriteAndCompare(m, site, bitwise("pointer"));
    EXPECT_TRUE(outcome.equal()) << outcome.summary();
    EXPECT_NE(after.unit.source.find("f_impl(a, &y);"), std::string::npos) << after.unit.source;
}

TEST_F(FacadeRewriteDifferential, AConstantArgumentSelectsTheComputation) {
    std::vector<Ptr<VekArg>> implArgs = args({"u1:double"});
    implArgs.emplace_back(ZMK_CORE::createVekConstantArgFromTypeString("n", "double", 3, 0));
    addEntry("cbrt", {"y1:double:out", "u1:double"}, "my_root", "y1:double:out", implArgs);
    Model& m = model("f", 1);
    CG::CallExpr* site = m.assignCall("cbrt", {m.input(0)});
    differential::Outcome outcome = rewriteAndCompare(m, site, bitwise("constant"));
    EXPECT_TRUE(outcome.equal()) << outcome.summary();
    EXPECT_NE(after.unit.source.find("y = my_root(a, 3.0);"), std::string::npos)
        << after.unit.source;
}

TEST_F(FacadeRewriteDifferential, InputsPackedIntoStructureFields) {
    std::vector<Ptr<VekArg>> implArgs;
    implArgs.push_back(centry_test::pairArgument("s"));
    VekCFunctionEntry* entry = addEntry("pow", {"y1:double:out", "u1:double", "u2:double"},
                                        "my_pow", "y1:double:out", implArgs);
    centry_test::packIntoPair(*entry, "s", "u1", "u2");
    Model& m = model("f", 2);
    CG::CallExpr* site = m.assignCall("pow", {m.input(0), m.input(1)});
    differential::Outcome outcome = rewriteAndCompare(m, site, bitwise("struct"));
    EXPECT_TRUE(outcome.equal()) << outcome.summary();
    EXPECT_NE(after.unit.source.find("    Pair s;\n"), std::string::npos) << after.unit.source;
}

// The implementation computes in single precision: the results agree within
// single precision's rounding of the input and the result, for inputs that
// single precision holds (no denormals of double, nothing beyond 3.4e38).
TEST_F(FacadeRewriteDifferential, AnInsertedCastAgreesWithinSinglePrecision) {
    addEntry("log", {"y1:double:out", "u1:double"}, "my_logf", "y1:single:out",
             args({"u1:single"}));
    Model& m = model("f", 1);
    CG::CallExpr* site = m.assignCall("log", {m.input(0)});
    differential::DifferentialCase how;
    how.name = "cast";
    how.comparison = differential::Comparison::within(2e-7, 2e-7);
    differential::InputValues positive;
    const double inf = std::numeric_limits<double>::infinity();
    positive.edges = {
        0.0, 1.0, 0.5, 2.0, 1e-30, 1e30, -1.0, inf, std::numeric_limits<double>::quiet_NaN()};
    positive.low = 1e-3;
    positive.high = 1e3;
    how.inputs["a"] = positive;
    differential::Outcome outcome = rewriteAndCompare(m, site, how);
    EXPECT_TRUE(outcome.equal()) << outcome.summary();
    EXPECT_NE(after.unit.source.find("y = (real_T)my_logf((real32_T)a);"), std::string::npos)
        << after.unit.source;
    // Bit for bit they differ: the comparison needs its tolerance.
    how.comparison = differential::Comparison::bitwise();
    differential::Outcome exact = differential::compare(withData(how, {kSource}), before, after);
    EXPECT_TRUE(exact.ran) << exact.summary();
    EXPECT_GT(exact.mismatches, 0);
}

TEST_F(FacadeRewriteDifferential, AnExpressionInputGoesThroughATemporary) {
    VekEntry* entry = addEntry("sqrt", {"y1:double:out", "u1:double"}, "my_sqrt", "y1:double:out",
                               args({"u1:double"}));
    entry->setAcceptExprInput(false);
    Model& m = model("f", 2);
    CG::CallExpr* site = m.assignCall("sqrt", {m.nodes->addExpr(m.input(0), m.input(1))});
    differential::Outcome outcome = rewriteAndCompare(m, site, bitwise("temporary"));
    EXPECT_TRUE(outcome.equal()) << outcome.summary();
    EXPECT_NE(after.unit.source.find("    real_T tempVar;\n    tempVar = a + b;\n"),
              std::string::npos)
        << after.unit.source;
}

// Calls of one function and shape in one graph: the later ones are rewritten
// by the decisions of the first, and each reaches its own parameters.
TEST_F(FacadeRewriteDifferential, CallsOfOneShapeRewrittenByOneFacade) {
    addEntry("atan2", {"y1:double:out", "u1:double", "u2:double"}, "my_atan2_swapped",
             "y1:double:out", args({"u2:double", "u1:double"}));
    Model& m = model("f", 2);
    CG::Fcn* atan2 = libraryFcn("atan2", 2);
    const std::vector<CG::CallExpr*> sites = {assignCallOf(m, atan2, {m.input(0), m.input(1)}),
                                              assignCallOf(m, atan2, {m.y(), m.input(0)}),
                                              assignCallOf(m, atan2, {m.input(1), m.y()})};
    differential::Outcome outcome = lowerAllAndCompare(m, sites, bitwise("one-shape"));
    EXPECT_TRUE(outcome.equal()) << outcome.summary();
    const std::string& source = after.unit.source;
    for (const char* line : {"y = my_atan2_swapped(b, a);", "y = my_atan2_swapped(a, y);",
                             "y = my_atan2_swapped(y, b);"}) {
        EXPECT_NE(source.find(line), std::string::npos) << line << "\n" << source;
    }
}

// Between calls of one shape, an expression input that the entry does not
// take goes through a temporary; the calls after it are rewritten as before.
TEST_F(FacadeRewriteDifferential, AnExpressionInputAmongCallsOfOneShape) {
    VekEntry* entry = addEntry("sqrt", {"y1:double:out", "u1:double"}, "my_sqrt", "y1:double:out",
                               args({"u1:double"}));
    entry->setAcceptExprInput(false);
    Model& m = model("f", 2);
    CG::Fcn* sqrtFcn = libraryFcn("sqrt", 1);
    const std::vector<CG::CallExpr*> sites = {
        assignCallOf(m, sqrtFcn, {m.input(0)}),
        assignCallOf(m, sqrtFcn, {m.nodes->addExpr(m.y(), m.input(1))}),
        assignCallOf(m, sqrtFcn, {m.y()})};
    differential::Outcome outcome = lowerAllAndCompare(m, sites, bitwise("temporary-among"));
    EXPECT_TRUE(outcome.equal()) << outcome.summary();
    EXPECT_NE(after.unit.source.find("    y = my_sqrt(a);\n    tempVar = y + b;\n"
                                     "    y = my_sqrt(tempVar);\n    y = my_sqrt(y);\n"),
              std::string::npos)
        << after.unit.source;
}

// --- The harness detects a wrong table entry ----------------------------------------------

TEST_F(FacadeRewriteDifferential, AnEntryWithTheArgumentsInTheWrongOrderFails) {
    // my_atan2_swapped takes (x, y); the entry passes (y, x).
    addEntry("atan2", {"y1:double:out", "u1:double", "u2:double"}, "my_atan2_swapped",
             "y1:double:out", args({"u1:double", "u2:double"}));
    Model& m = model("f", 2);
    CG::CallExpr* site = m.assignCall("atan2", {m.input(0), m.input(1)});
    differential::Outcome outcome = rewriteAndCompare(m, site, bitwise("wrong-order"));
    ASSERT_TRUE(outcome.ran) << outcome.summary();
    EXPECT_GT(outcome.mismatches, 0) << outcome.summary();
    EXPECT_FALSE(outcome.equal());
    ASSERT_FALSE(outcome.firstMismatches.empty());
    EXPECT_NE(outcome.firstMismatches.front().find("y before"), std::string::npos)
        << outcome.firstMismatches.front();
}

TEST_F(FacadeRewriteDifferential, AnEntryWithTheWrongArgumentTypeFails) {
    // my_sqrt computes on double; the entry says single, so the call site
    // rounds its argument and result to single.
    addEntry("sqrt", {"y1:double:out", "u1:double"}, "my_sqrt", "y1:single:out",
             args({"u1:single"}));
    Model& m = model("f", 1);
    CG::CallExpr* site = m.assignCall("sqrt", {m.input(0)});
    differential::Outcome outcome = rewriteAndCompare(m, site, bitwise("wrong-type"));
    ASSERT_TRUE(outcome.ran) << outcome.summary();
    EXPECT_GT(outcome.mismatches, 0) << outcome.summary();
    EXPECT_NE(after.unit.source.find("(real_T)my_sqrt((real32_T)a)"), std::string::npos)
        << after.unit.source;
}

} // namespace
