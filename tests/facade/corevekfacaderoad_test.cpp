// The road from a call in the host's IR to a call of a table entry's
// implementation: a table of entries, the control the host hands out, the
// facade's lookup and rewrite, and the IR as the host prints it afterwards.
#include "facade/corevekfacade.h"

#include "base/vektypenamecreators.h"
#include "facade/facaderoadtestsupport.h"

#include <ondo/assert.h>
#include <ondo/expr.h>
#include <ondo/moxtags.h>
#include <ondo/printer.h>
#include <ondo/stmt.h>
#include <ondo/vekcontrolhost.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace facade_road_test;
using CG::CoreVekFacade;

// The replace helper of the fixture looks up in this same mode, so tests that go through it and
// tests that call the facade directly take the same kind of lookup.
constexpr CG::MoxLookupMode::Mode kNormal = CG::MoxLookupMode::Normal;

class RoadTest : public facade_road_test::FacadeRoadTest {};

// Walks the road one call at a time: lookup finds the entry, doReplacement rewrites the graph,
// add2HitCache records the hit. The replace helper bundles these same steps for the tests that
// check just the resulting IR.
TEST_F(RoadTest, ASineCallBecomesACallOfTheTablesImplementation) {
    VekEntry* sine = addFunction(*table, "sin", "double", "my_sin", "my_sin.h");
    load();
    Model& m = model("f", 1);
    CG::CallExpr* site = m.assignCall("sin", {m.input(0)});
    // Pins the text before the rewrite, so the later comparison shows that the callee's name is
    // the one thing that changed in the function.
    ASSERT_EQ(CG::IRPrinter::toString(m.fcn), "function f(real_T a) -> (real_T y)\n{\n"
                                              "    y = sin(a);\n}\n");

    CoreVekFacade facade(m.cfg, nullptr);
    VekEntry* entry = facade.doVekLookup(site, false, kNormal);
    // Compares addresses: the lookup must return the very entry that was filed, as its build flag
    // is read through the sine pointer at the end.
    ASSERT_EQ(entry, sine);
    CG::Expr* replaced = facade.doReplacement(site, entry, cg_c_vek_impl(ctx), nullptr);
    ASSERT_NE(replaced, nullptr);
    facade.add2HitCache(entry, replaced, "");

    EXPECT_EQ(CG::IRPrinter::toString(m.fcn), "function f(real_T a) -> (real_T y)\n{\n"
                                              "    y = my_sin(a);\n}\n");
    // The returned expression is the new call alone, without the assignment around it.
    EXPECT_EQ(CG::IRPrinter::toString(replaced), "my_sin(a)");
    // The old call is marked and not yet freed, which is why site can still be read after its
    // replacement.
    EXPECT_TRUE(site->markedForDeletion());
    EXPECT_TRUE(m.cfg->testFlags(0x4000));
    EXPECT_EQ(m.cfg->changeCount(), 1);
    // The declaration the build needs.
    EXPECT_EQ(CG::IRPrinter::toString(cg_c_vek_impl(ctx)),
              "function my_sin(real_T u1) -> (real_T y1);\n");
    // The hit is reported with the build information from now on.
    EXPECT_FALSE(sine->excludeFromBuild());
}

// Takes the road in two steps, where doReplacement needs one: the caller first obtains the
// implementation's function and then hands it to lowerCallExpr. This lets one declaration serve
// several calls.
TEST_F(RoadTest, LoweringACallUsesTheGivenImplementationFunction) {
    addFunction(*table, "sin", "double", "my_sin", "my_sin.h");
    load();
    Model& m = model("f", 1);
    CG::CallExpr* site = m.assignCall("sin", {m.input(0)});
    CoreVekFacade facade(m.cfg, nullptr);
    VekEntry* entry = facade.doVekLookup(site, false, kNormal);
    ASSERT_NE(entry, nullptr);
    CG::Fcn* implFcn = facade.getImplementationFcn(entry, cg_c_vek_impl(ctx));
    facade.lowerCallExpr(site, implFcn, entry);
    EXPECT_EQ(body(m), "y = my_sin(a);\n");
    EXPECT_EQ(m.cfg->changeCount(), 1);
}

// The call supplies a for u1 and b for u2. The implementation lists u2 before u1, so the arguments
// are matched by name and come out as (b, a).
TEST_F(RoadTest, ArgumentsArePassedInTheImplementationsOrder) {
    addEntry("hypot", {"y1:double:out", "u1:double", "u2:double"}, "my_hypot", "y1:double:out",
             args({"u2:double", "u1:double"}));
    load();
    Model& m = model("f", 2);
    CG::CallExpr* site = m.assignCall("hypot", {m.input(0), m.input(1)});
    ASSERT_NE(replace(m, site), nullptr);
    EXPECT_EQ(body(m), "y = my_hypot(b, a);\n");
}

// The implementation has no return value here, since its return specification is null, and y1 is
// its second argument, a pointer. The rewrite therefore takes two stages: a variant call that
// still yields a value, then moveOutToIn, which turns the assignment into a plain call statement.
TEST_F(RoadTest, AnOutputPassedByPointerIsMovedIntoTheFinalCall) {
    addEntry("exp", {"y1:double:out", "u1:double"}, "f_impl", nullptr,
             args({"u1:double", "y1:double*:out"}));
    load();
    Model& m = model("f", 1);
    CG::CallExpr* site = m.assignCall("exp", {m.input(0)});
    CG::Expr* replaced = replace(m, site);
    ASSERT_NE(replaced, nullptr);

    // Until the output moves in, the call is a variant whose value y takes.
    EXPECT_EQ(body(m).rfind("y = f_impl(a, ", 0), 0u) << body(m);
    auto* variant = CG::AbstractCallExpr::cast(replaced);
    ASSERT_NE(variant, nullptr) << CG::IRPrinter::toString(replaced);
    CG::TagMoxMoveOutToIn* tag = CG::TagMoxMoveOutToIn::getTag(variant->calleeFcn());
    ASSERT_NE(tag, nullptr);
    // Output 0 goes to argument position 1, counted from zero: in f_impl(a, &y) the input a holds
    // position 0.
    EXPECT_EQ(tag->moveOutToInMap(), (std::map<unsigned, unsigned>{{0, 1}}));
    ASSERT_NE(tag->implFcn(), nullptr);
    EXPECT_STREQ(tag->implFcn()->name(), "f_impl");

    // A second facade finishes what another one began. The tag on the variant's callee carries the
    // map and the final function, so no state of the first facade is needed.
    CoreVekFacade facade(m.cfg, nullptr);
    CG::Expr* final = facade.moveOutToIn(variant, tag);
    ASSERT_NE(final, nullptr);
    EXPECT_EQ(CG::IRPrinter::toString(final), "f_impl(a, &y)");
    EXPECT_EQ(body(m), "f_impl(a, &y);\n");
}

// The constant c belongs to the implementation's arguments and has no conceptual partner. The site
// passes one argument and the rewritten call has two, the second taken from the entry.
TEST_F(RoadTest, AConstantArgumentIsPassedAsItsValue) {
    std::vector<Ptr<VekArg>> implArgs = args({"u1:double"});
    implArgs.emplace_back(ZMK_CORE::createVekConstantArgFromTypeString("c", "double", 2, 0));
    addEntry("cbrt", {"y1:double:out", "u1:double"}, "my_scaled_cbrt", "y1:double:out", implArgs);
    load();
    Model& m = model("f", 1);
    CG::CallExpr* site = m.assignCall("cbrt", {m.input(0)});
    ASSERT_NE(replace(m, site), nullptr);
    EXPECT_EQ(body(m), "y = my_scaled_cbrt(a, 2);\n");
}

TEST_F(RoadTest, InputsArePackedIntoTheFieldsOfAStructure) {
    std::vector<Ptr<VekArg>> implArgs;
    implArgs.push_back(centry_test::pairArgument("s"));
    VekCFunctionEntry* entry = addEntry("pow", {"y1:double:out", "u1:double", "u2:double"},
                                        "my_pow", "y1:double:out", implArgs);
    // The fields are bound on the filed entry before load, so the control sees the finished entry
    // when it registers the table. Here u1 goes to s.first and u2 to s.second.
    centry_test::packIntoPair(*entry, "s", "u1", "u2");
    load();
    Model& m = model("f", 2);
    CG::CallExpr* site = m.assignCall("pow", {m.input(0), m.input(1)});
    ASSERT_NE(replace(m, site), nullptr);
    // Every field is assigned: the whole structure counts as written first.
    EXPECT_EQ(body(m), "virtual_assign(s);\ns.first = a;\ns.second = b;\ny = my_pow(&s);\n");
}

// The conceptual types are double and the implementation works in single. The argument is narrowed
// on the way in and the result widened on the way out, so y keeps its type.
TEST_F(RoadTest, ACastAdaptsTheArgumentAndTheResult) {
    addEntry("log", {"y1:double:out", "u1:double"}, "my_logf", "y1:single:out",
             args({"u1:single"}));
    load();
    Model& m = model("f", 1);
    CG::CallExpr* site = m.assignCall("log", {m.input(0)});
    ASSERT_NE(replace(m, site), nullptr);
    EXPECT_EQ(body(m), "y = (real_T)my_logf((real32_T)a);\n");
}

TEST_F(RoadTest, AnExpressionInputGoesThroughATemporary) {
    VekEntry* entry = addEntry("sqrt", {"y1:double:out", "u1:double"}, "my_sqrt", "y1:double:out",
                               args({"u1:double"}));
    // With expression inputs refused, a + b has to be evaluated into a variable before the call
    // can take it.
    entry->setAcceptExprInput(false);
    load();
    Model& m = model("f", 2);
    CG::CallExpr* site = m.assignCall("sqrt", {m.nodes->addExpr(m.input(0), m.input(1))});
    ASSERT_NE(replace(m, site), nullptr);
    // Printing the whole function rather than its body also checks the declaration of the
    // temporary.
    EXPECT_EQ(CG::IRPrinter::toString(m.fcn), "function f(real_T a, real_T b) -> (real_T y)\n{\n"
                                              "    real_T tempVar;\n"
                                              "    tempVar = a + b;\n"
                                              "    y = my_sqrt(tempVar);\n}\n");
}

// A facade that rewrote a call of one shape replays its decisions for the
// next; with the context's control gone meanwhile, the replay refuses as a
// rewrite deciding anew does.
TEST_F(RoadTest, AReplayedRewriteWithoutAControlIsTheSameBrokenInvariant) {
    addEntry("sin", {"y1:double:out", "u1:double"}, "my_sin", "y1:double:out", args({"u1:double"}));
    load();
    Model& m = model("f", 1);
    CG::FcnBuilder declared(cg_c_vek(ctx), "sin", nullptr, 1, false, true);
    // The three calls share one callee. The assignCall helper would declare a new one for each
    // call, and these calls are meant to be of one shape.
    CG::Fcn* callee =
        declared.addInput(types->doubleType()).addOutput(types->doubleType()).create();
    auto assignSin = [&] {
        CG::CallExprBuilder builder(m.cfg->pool(), m.nodes.get());
        builder.setCallee(callee);
        builder.addInput(m.input(0));
        CG::CallExpr* site = builder.create();
        m.cfg->appendStmt(m.nodes->exprStmt(m.nodes->assignExpr(m.y(), site)));
        return site;
    };
    CG::CallExpr* first = assignSin();
    CG::CallExpr* second = assignSin();
    CG::CallExpr* third = assignSin();
    // This facade completes one rewrite while the control is still there, which gives it decisions
    // to replay. The fresh one below has none.
    CoreVekFacade warm(m.cfg, nullptr);
    VekEntry* entry = warm.doVekLookup(first, false, kNormal);
    ASSERT_NE(entry, nullptr);
    CG::Fcn* implFcn = warm.getImplementationFcn(entry, cg_c_vek_impl(ctx));
    warm.lowerCallExpr(first, implFcn, entry);
    // The host is removed after the lookup and after implFcn is made, so the lowering itself is
    // what meets the missing control. The entry stays valid, as the fixture still holds the table.
    ctx->setVekControlHost(nullptr);
    CG::ScopedThrowingAssertionHandler throwing;
    // Turns the outcome into text: the failed condition, or a fixed phrase when nothing was
    // thrown, so that a missing refusal shows as a readable mismatch.
    auto refusal = [&](CoreVekFacade& facade, CG::CallExpr* site) {
        try {
            facade.lowerCallExpr(site, implFcn, entry);
        } catch (const CG::AssertionFailure& failure) {
            return std::string(failure.expression());
        }
        return std::string("no assertion");
    };
    CoreVekFacade fresh(m.cfg, nullptr);
    // Each facade gets a call of its own that has not been lowered yet, so neither attempt depends
    // on what the other left behind.
    EXPECT_EQ(refusal(warm, second), "vekCtrl!=0");
    EXPECT_EQ(refusal(fresh, third), "vekCtrl!=0");
    // Puts the host back, so the fixture's teardown runs with the same context as after the other
    // tests.
    ctx->setVekControlHost(host.get());
}

// The calls of a function lowered by a new facade each, which derives every
// decision anew, and by one facade, which replays the decisions of the calls
// of a shape it rewrote before: the same IR.
TEST_F(RoadTest, AWarmFacadeLowersAsFreshFacadesDo) {
    struct Case {
        const char* key;
        int numInputs;
    };
    // The five entries cover different decisions: swapped arguments, casts, an added constant, a
    // temporary for an expression, and an output passed by pointer.
    addEntry("hypot", {"y1:double:out", "u1:double", "u2:double"}, "my_hypot", "y1:double:out",
             args({"u2:double", "u1:double"}));
    addEntry("log", {"y1:double:out", "u1:double"}, "my_logf", "y1:single:out",
             args({"u1:single"}));
    std::vector<Ptr<VekArg>> scaled = args({"u1:double"});
    scaled.emplace_back(ZMK_CORE::createVekConstantArgFromTypeString("c", "double", 2, 0));
    addEntry("cbrt", {"y1:double:out", "u1:double"}, "my_scaled_cbrt", "y1:double:out", scaled);
    addEntry("sqrt", {"y1:double:out", "u1:double"}, "my_sqrt", "y1:double:out",
             args({"u1:double"}))
        ->setAcceptExprInput(false);
    addEntry("exp", {"y1:double:out", "u1:double"}, "f_impl", nullptr,
             args({"u1:double", "y1:double*:out"}));
    load();
    for (const Case& c :
         {Case{"hypot", 2}, Case{"log", 1}, Case{"cbrt", 1}, Case{"sqrt", 1}, Case{"exp", 1}}) {
        SCOPED_TRACE(c.key);
        CG::TypeFactory factory(ctx);
        CG::FcnBuilder declared(cg_c_vek(ctx), c.key, nullptr, 1, false, true);
        for (int i = 0; i < c.numInputs; ++i) {
            declared.addInput(factory.doubleType());
        }
        // One callee per key serves both models, so their calls differ in nothing but the function
        // that holds them.
        CG::Fcn* callee = declared.addOutput(factory.doubleType()).create();
        // y = key(a, b); y = key(y, a); y = key(a + b, y); key(b, a);
        auto calls = [&](Model& m) {
            std::vector<CG::CallExpr*> sites;
            // A function of one input uses the first of each pair, so for log the four calls are
            // log(a), log(y), log(a + b) and log(b).
            const std::vector<std::vector<CG::Expr*>> inputs = {
                {m.input(0), m.input(1)},
                {m.y(), m.input(0)},
                {m.nodes->addExpr(m.input(0), m.input(1)), m.y()},
                {m.input(1), m.input(0)}};
            for (std::size_t k = 0; k < inputs.size(); ++k) {
                CG::CallExprBuilder builder(m.cfg->pool(), m.nodes.get());
                builder.setCallee(callee);
                for (int i = 0; i < c.numInputs; ++i) {
                    builder.addInput(inputs[k][static_cast<std::size_t>(i)]);
                }
                CG::CallExpr* site = builder.create();
                CG::Expr* root = site;
                // The last call, k = 3, is appended without an assignment, which covers a call
                // whose value is dropped.
                if (k + 1 < inputs.size()) {
                    root = m.nodes->assignExpr(m.y(), site);
                }
                m.cfg->appendStmt(m.nodes->exprStmt(root));
                sites.push_back(site);
            }
            return sites;
        };
        auto lower = [&](Model& m, const std::vector<CG::CallExpr*>& sites, bool warm) {
            std::unique_ptr<CoreVekFacade> kept;
            // One declaration serves the graph's calls, as in the pass.
            CG::Fcn* implFcn = nullptr;
            for (CG::CallExpr* site : sites) {
                auto facade = std::make_unique<CoreVekFacade>(m.cfg, nullptr);
                // In the warm run the first facade is moved into kept and serves each later call
                // as well; the facades built after it go unused. After that move the local pointer
                // is null, so the choice below has to read kept.
                if (warm && !kept) {
                    kept = std::move(facade);
                }
                CoreVekFacade& used = warm ? *kept : *facade;
                VekEntry* entry = used.doVekLookup(site, false, kNormal);
                // A fatal failure leaves this lambda and not the test, so the comparisons after it
                // still run on a half lowered model.
                ASSERT_NE(entry, nullptr);
                if (implFcn == nullptr) {
                    implFcn = used.getImplementationFcn(entry, cg_c_vek_impl(ctx));
                }
                used.lowerCallExpr(site, implFcn, entry);
            }
        };
        // The fixture stores its models behind pointers, so this reference survives the growth of
        // the list when the second model is added. Both have two inputs even for keys of one,
        // because the calls use a and b regardless.
        Model& fresh = model("fresh", 2);
        Model& warm = model("warm", 2);
        lower(fresh, calls(fresh), false);
        lower(warm, calls(warm), true);
        EXPECT_EQ(body(warm), body(fresh));
        // Compares the declared locals too, where a temporary declared twice or under another name
        // would show.
        EXPECT_EQ(CG::IRPrinter::toString(warm.fcn->localScope()),
                  CG::IRPrinter::toString(fresh.fcn->localScope()));
    }
}

} // namespace
