/*
 * Runs the pass that swaps calls for table implementations over small model functions and compares
 * the printed bodies, usage counts and record of used functions and headers with what the tables
 * offer. Typically a test fills the table, calls useControl to hand it to the context, builds
 * functions and calls, and lets run walk the whole module scope; callees needed later are fetched
 * before the calls are replaced. The fixture keeps one usage record, so runs within a test add up.
 * Derived fixtures prepare whole-function replacement, matrix calls and functions with outputs
 * moved into inputs.
 */
#include "xform/vekfunctionlowering.h"

#include "facade/corevekfacade.h"
#include "vek_utils/vekcginterface.h"
#include "xform/passtestsupport.h"

#include "base/vekargmatrix.h"

#include <ondo/prof.h>
#include <ondo/sourcelocation.h>

#include <cstdio>
#include <limits>
#include <string>

namespace {

using namespace pass_test;
using CG::lowering::cg_transform_target_fcns;
using CG::lowering::TargetFcnsUsage;
using CG::lowering::VekFcnLoweringMode;

// A table with sin(double) -> my_sin and g(double) -> my_g.
class FcnLoweringTest : public PassTest {
protected:
    // useControl is left to the tests: some add entries or swap the table before it is registered,
    // and some run without a host object.
    void SetUp() override {
        PassTest::SetUp();
        sine = addFunction(*table, "sin", "double", "my_sin", "my_sin.h");
        addFunction(*table, "g", "double", "my_g", "my_g.h");
    }
    void run(VekFcnLoweringMode mode = CG::lowering::VEK_LOWER_ALL, bool replace = true) {
        cg_transform_target_fcns(module, pool, "lowering", replace, mode, &usage());
    }
    // Made on first use, because the context and the pool exist only once SetUp has run; later
    // runs in the same test add to it.
    TargetFcnsUsage& usage() {
        if (!m_usage) {
            m_usage = std::make_unique<TargetFcnsUsage>(ctx, pool);
        }
        return *m_usage;
    }
    std::vector<std::string> headers() {
        std::vector<std::string> texts;
        for (const void* header : *usage().module_used_headers()) {
            texts.emplace_back(static_cast<const char*>(header));
        }
        return texts;
    }
    CG::Scope* implScope() { return cg_c_vek_impl(ctx); }

    // Points into the current table; the tests that replace the table assign it again.
    VekEntry* sine = nullptr;

private:
    std::unique_ptr<TargetFcnsUsage> m_usage;
};

TEST_F(FcnLoweringTest, AHitBecomesACallOfTheImplementationAndIsRecorded) {
    useControl();
    CG::Fcn* f = modelFcn("f");
    CG::CallExpr* sinCall = callOf(f, "sin");
    // The callee is taken from the call now, since the run replaces the call. It must still carry
    // its own name afterwards.
    CG::Fcn* sinCallee = sinCall->calleeFcn();
    callOf(f, "cos");
    run();
    EXPECT_EQ(body(f), "y = my_sin(x);\ny = cos(x);\n");
    EXPECT_STREQ(sinCallee->name(), "sin");
    CG::Fcn* impl = first(implScope(), "my_sin");
    ASSERT_NE(impl, nullptr);
    EXPECT_TRUE(impl->isImported());
    EXPECT_TRUE(cg_set_is_member(usage().module_used_target_fcns(), impl));
    EXPECT_EQ(usage().module_used_target_fcns()->size(), 1u);
    EXPECT_STREQ(usage().keywordName(impl), "my_sin");
    EXPECT_EQ(headers(), std::vector<std::string>{"my_sin.h"});
    EXPECT_EQ(sine->getUsageCount(), 1);
}

TEST_F(FcnLoweringTest, AQueryNamesTheCallThatReplacedItsCallSite) {
    useControl();
    // The query must exist before the run, so that the pass finds it in the control and moves its
    // call site. The probe call lives in another module scope, which the run does not walk.
    VekEntry* query = probeQuery("sin", sine);
    ASSERT_NE(query, nullptr);
    CG::Fcn* f = modelFcn("f");
    CG::CallExpr* call = callOf(f, "sin");
    run();
    EXPECT_EQ(body(f), "y = my_sin(x);\n");
    // The original call leaves the IR; a query still naming it would point at a dead node, so it
    // has to follow to the replacement.
    EXPECT_FALSE(call->isLive());
    ASSERT_NE(query->getCGExpr(), nullptr);
    EXPECT_TRUE(query->getCGExpr()->isLive());
    EXPECT_EQ(CG::IRPrinter::toString(query->getCGExpr()), "my_sin(x)");
}

TEST_F(FcnLoweringTest, OneEntryAtManySitesMakesOneRecord) {
    sine->setAcceptExprInput(false);
    useControl();
    CG::Fcn* f = modelFcn("f");
    CG::Fcn* firstCallee = callOf(f, "sin")->calleeFcn();
    CG::Fcn* h = modelFcn("h");
    CG::Fcn* secondCallee = callOf(h, "sin")->calleeFcn();
    callOf(h, "sin");
    run();
    EXPECT_EQ(body(f), "y = my_sin(x);\n");
    EXPECT_EQ(body(h), "y = my_sin(x);\ny = my_sin(x);\n");
    // The implementation is declared once for the run.
    EXPECT_EQ(count(implScope(), "my_sin"), 1);
    // The marks of the entry go to the callee of the first site only.
    EXPECT_TRUE(firstCallee->isFoldingSuppressed());
    EXPECT_EQ(firstCallee->effectStatus(), 1);
    EXPECT_FALSE(secondCallee->isFoldingSuppressed());
    EXPECT_EQ(secondCallee->effectStatus(), 0);
    // The count goes by call sites, one in f and two in h, while the declaration above is shared.
    EXPECT_EQ(sine->getUsageCount(), 3);
}

TEST_F(FcnLoweringTest, ASideEffectingEntryLowersTheCalleesEffectLevel) {
    table->registerCFunctionEntryWithSE(100, 1, "tan", "double", "my_tan", "double", "my_tan.h",
                                        nullptr, nullptr);
    useControl();
    CG::Fcn* f = modelFcn("f");
    CG::Fcn* callee = callOf(f, "tan")->calleeFcn();
    run();
    EXPECT_EQ(body(f), "y = my_tan(x);\n");
    EXPECT_EQ(callee->classicEffectLevel(), 1);
}

TEST_F(FcnLoweringTest, TheCalleeIsLookedUpUnderItsTemplatesNameAndKeepsItsOwn) {
    useControl();
    CG::Fcn* f = modelFcn("f");
    CG::Fcn* hitCallee = callOf(f, "sinVariant")->calleeFcn();
    // The table knows sin but not sinVariant, so the hit can come only through the template's
    // name. cosVariant goes the same way and misses, which covers both exits of the lookup.
    CG::TagMoxLookup::getOrCreateTag(hitCallee)->setTemplateFcn(libraryFcn("sin", real));
    CG::Fcn* missCallee = callOf(f, "cosVariant")->calleeFcn();
    CG::TagMoxLookup::getOrCreateTag(missCallee)->setTemplateFcn(libraryFcn("cos", real));
    const char* hitName = hitCallee->name();
    const char* missName = missCallee->name();
    run();
    EXPECT_EQ(body(f), "y = my_sin(x);\ny = cosVariant(x);\n");
    // Both sides are char pointers, so this compares addresses: the callee must get back the very
    // string it had, and an equal copy would not do.
    EXPECT_EQ(hitCallee->name(), hitName);
    EXPECT_EQ(missCallee->name(), missName);
}

TEST_F(FcnLoweringTest, WithoutAnyEntryNothingChanges) {
    useControl();
    CG::Fcn* f = modelFcn("f");
    CG::Fcn* callee = callOf(f, "atan")->calleeFcn();
    run();
    EXPECT_EQ(body(f), "y = atan(x);\n");
    // A miss marks the callee as well, which lets the tests tell a failed lookup from a lookup
    // that did not take place.
    EXPECT_TRUE(CG::TagMoxLookup::isVisited(callee));
    EXPECT_TRUE(usage().module_used_target_fcns()->empty());
    EXPECT_TRUE(usage().module_used_headers()->empty());
}

// The host's view: reads of the variable "ground" are ground connectors.
class GroundHost : public ZMKCG::VekCGInterface {
public:
    bool isStructFieldVar(CG::Var*) override { return false; }
    bool isLocalVar(CG::Var*) override { return true; }
    CG::Var* getVarForAlignment(CG::Var* var) override { return var; }
    bool canAlignVar(CG::Var*, int, BadAlignmentReason*) override { return true; }
    void resetHostState(CG::Scope*) override {}
    void fillTypeAlignmentTable(CG::Type*) override {}
    // The cast gives null for anything but a plain variable read, so a nested expression that
    // contains ground is not recognised here.
    bool hasGroundDataConnectorVar(CG::Expr* expr) override {
        const CG::VarExpr* read = CG::VarExpr::cast(expr);
        return read != nullptr && std::string(read->var()->name()) == "ground";
    }
};

TEST_F(FcnLoweringTest, ACallReadingAGroundConnectorIsNotLowered) {
    useControl();
    GroundHost target;
    // The control outlives this local host, so the pointer is cleared below before target goes out
    // of scope.
    control->setCGInterface(&target);
    CG::Fcn* f = modelFcn("f");
    // The connector's variable is a global that nothing writes: it reads as zero.
    CG::Var* ground = CG::VarFactory(module).createVar(real, "ground");
    assignCall(f, f->outputs()[0], libraryFcn("sin", real), {nodes(f).varExpr(ground)});
    callOf(f, "sin");
    run();
    control->setCGInterface(nullptr);
    EXPECT_EQ(body(f), "y = sin(ground);\ny = my_sin(x);\n");
}

TEST_F(FcnLoweringTest, TheRunIsProfiledWhenProfilingIsOn) {
    useControl();
    modelFcn("f");
    CG::Prof::ALL_PROFILES.setOn(true);
    // The counters belong to a process-wide object and may already have moved, so the checks use
    // differences.
    const int starts = CG::Prof::ALL_PROFILES.numStarts();
    const int stops = CG::Prof::ALL_PROFILES.numStops();
    run();
    CG::Prof::ALL_PROFILES.setOn(false);
    // The memset pass of mode 0 opens its own record first.
    EXPECT_EQ(CG::Prof::ALL_PROFILES.numStarts(), starts + 2);
    EXPECT_EQ(CG::Prof::ALL_PROFILES.numStops(), stops + 2);
    EXPECT_STREQ(CG::Prof::ALL_PROFILES.lastName(), "CG::lowering::cg_transform_target_fcns");
}

// --- Modes ---------------------------------------------------------------------

struct ModeCase {
    VekFcnLoweringMode mode;
    bool complexEntry;
    // Speaks of the complex call alone; the double call is lowered just in VEK_LOWER_ALL.
    bool lowered;
};

class LoweringModeTest : public FcnLoweringTest, public ::testing::WithParamInterface<ModeCase> {};

// A complex call and a double call; the complex mode asks for complex
// entries first and lowers only complex calls.
TEST_P(LoweringModeTest, ConsidersTheCallsOfItsKind) {
    if (GetParam().complexEntry) {
        addFunction(*table, "exp", "cdouble", "my_cexp", "my_cexp.h");
    }
    useControl();
    CG::Type* complex = types->complexType(real);
    CG::Fcn* f = modelFcn("f");
    CG::Var* z = CG::VarFactory(f->localScope()).createVar(complex, "z");
    assignCall(f, z, libraryFcn("exp", complex), {nodes(f).varExpr(z)});
    callOf(f, "sin");
    run(GetParam().mode);
    const std::string complexCall = GetParam().lowered ? "z = my_cexp(z);\n" : "z = exp(z);\n";
    // For VEK_LOWER_MATRIX the case gives lowered = false, so both lines stay: z = exp(z) and then
    // y = sin(x). For VEK_LOWER_COMPLEX with an entry the first becomes my_cexp and the second
    // still stays.
    const std::string realCall =
        GetParam().mode == CG::lowering::VEK_LOWER_ALL ? "y = my_sin(x);\n" : "y = sin(x);\n";
    EXPECT_EQ(body(f), complexCall + realCall);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LoweringModeTest,
    ::testing::Values(ModeCase{CG::lowering::VEK_LOWER_ALL, true, true},
                      ModeCase{CG::lowering::VEK_LOWER_COMPLEX, true, true},
                      // No complex function entry: the run ends before any lookup.
                      ModeCase{CG::lowering::VEK_LOWER_COMPLEX, false, false},
                      ModeCase{CG::lowering::VEK_LOWER_MATRIX, true, false},
                      ModeCase{CG::lowering::VEK_LOWER_FIXED_POINT, true, false}));

TEST_F(FcnLoweringTest, TheComplexModeStopsBeforeAnyLookupWithoutComplexEntries) {
    useControl();
    CG::Type* complex = types->complexType(real);
    CG::Fcn* f = modelFcn("f");
    CG::Var* z = CG::VarFactory(f->localScope()).createVar(complex, "z");
    // The callee is kept in a variable because its visited mark, not the printed body, separates
    // an early stop from an ordinary miss.
    CG::Fcn* callee = libraryFcn("exp", complex);
    assignCall(f, z, callee, {nodes(f).varExpr(z)});
    run(CG::lowering::VEK_LOWER_COMPLEX);
    // A lookup would have marked the callee visited.
    EXPECT_FALSE(CG::TagMoxLookup::isVisited(callee));
}

// --- Whole-function lowering ----------------------------------------------------------

class WholeFcnTest : public FcnLoweringTest {
protected:
    // g(x) -> y = sin(x), an entry point the host lets the tables replace.
    CG::Fcn* entryPoint() {
        // With neither the coder setting nor the entry point mark, VEK_LOWER_ALL takes the export
        // away from a function open to lookup, as the last test of this group shows.
        control->korlanCoder(true);
        CG::Fcn* g = modelFcn("g");
        g->setAllowMoxLookup(true);
        g->setIsCoderEntryPointFcn(true);
        g->setIsExported(true);
        callOf(g, "sin");
        return g;
    }
};

TEST_F(WholeFcnTest, AHitReplacesTheWholeBody) {
    useControl();
    CG::Fcn* g = entryPoint();
    const char* name = g->name();
    run();
    EXPECT_EQ(body(g), "y = my_g(x);\n");
    EXPECT_EQ(g->name(), name);
    // A hit removes the lookup tag, while a miss leaves it in place with the visited mark, as the
    // next test checks.
    EXPECT_FALSE(CG::TagMoxLookup::hasTag(g));
    CG::Fcn* impl = first(implScope(), "my_g");
    ASSERT_NE(impl, nullptr);
    EXPECT_TRUE(cg_set_is_member(usage().module_used_target_fcns(), impl));
    EXPECT_EQ(headers(), std::vector<std::string>{"my_g.h"});
    // The calls of the replaced body were not lowered.
    EXPECT_EQ(count(implScope(), "my_sin"), 0);
    // The whole function is tried before its inner calls, so after a hit there is no sin call left
    // to look up or count.
    EXPECT_EQ(sine->getUsageCount(), 0);
}

TEST_F(WholeFcnTest, AMissLeavesNoLookupStatementAndLowersTheInnerCalls) {
    // "g" is registered, but for single only: the lookup has a query and misses.
    table = makeTable("T2");
    // The fixture's table already has g for double, which would hit. A new table with g for single
    // is needed, and sine must follow it.
    sine = addFunction(*table, "sin", "double", "my_sin", "my_sin.h");
    addFunction(*table, "g", "single", "my_g", "my_g.h");
    useControl();
    CG::Fcn* g = entryPoint();
    // The query of g's signature, taken from a call outside the scope.
    VekEntry* query = probeQuery("g", nullptr);
    ASSERT_NE(query, nullptr);
    run();
    EXPECT_EQ(body(g), "y = my_sin(x);\n");
    EXPECT_STREQ(g->name(), "g");
    EXPECT_TRUE(CG::TagMoxLookup::isVisited(g));
    EXPECT_TRUE(g->isExported());
    // A miss must leave no helper variable behind: the local scope is as empty as modelFcn left
    // it.
    EXPECT_EQ(g->localScope()->symbols().size(), 0u);
    // The pass's lookup made its call the query's call site; that call left
    // the IR, so the query names none.
    EXPECT_EQ(query->getCGExpr(), nullptr);
}

// An entry g(u1) -> y1 whose implementation my_g_ip(u1) writes y1 over u1;
// g passes no output in place, so the two disagree.
TEST_F(WholeFcnTest, AnInPlaceMismatchRecordsAMissAndKeepsTheFunction) {
    table = makeTable("T2");
    sine = addFunction(*table, "sin", "double", "my_sin", "my_sin.h");
    Ptr<ZMK_CORE::VekCFunctionEntry> entry(
        new ZMK_CORE::VekCFunctionEntry(ZMK_CORE::VekCEntry::FCN_IMPL_FUNCT, 100, "g"));
    centry_test::addConceptual(*entry, {"y1:double:out", "u1:double"});
    centry_test::cImpl(*entry).setName("my_g_ip");
    centry_test::setReturn(*entry, "y1:void:out");
    // The implementation returns void and takes a pointer that serves as input u1 and output y1,
    // so a caller must have the same variable in both roles.
    Ptr<ZMK_CORE::VekArg> inPlace = centry_test::arg("u1:double*");
    inPlace->setArgForInPlaceUse("y1");
    centry_test::cImpl(*entry).addArgument(inPlace.get());
    entry->setDoTrace(true);
    // If the entry were not seen as in place, the lookup could miss for some other reason and the
    // test would prove nothing.
    ASSERT_TRUE(entry->getInPlaceImplInfo(nullptr));
    table->addEntry(entry.get(), true);
    useControl();
    control->trace(true);
    CG::Fcn* g = entryPoint();
    // The in-place mark is set without a map of reference parameters, which movedFcn further down
    // does set; that leaves g with no output to match the entry's y1.
    g->setIsMoxFcnInPlace(true);
    run();
    EXPECT_EQ(body(g), "y = my_sin(x);\n");
    EXPECT_EQ(count(implScope(), "my_g_ip"), 0);
    EXPECT_EQ(entry->getCGExpr(), nullptr);
}

TEST_F(WholeFcnTest, WithoutTheReplaceFlagNoFunctionIsLookedUpWhole) {
    useControl();
    CG::Fcn* g = entryPoint();
    run(CG::lowering::VEK_LOWER_ALL, false);
    EXPECT_EQ(body(g), "y = my_sin(x);\n");
}

TEST_F(WholeFcnTest, AnUntouchedLookupFunctionLosesItsTagAndExportInModeZero) {
    useControl();
    CG::Fcn* f = modelFcn("f");
    f->setAllowMoxLookup(true);
    f->setIsExported(true);
    CG::TagMoxLookup::getOrCreateTag(f);
    // Starts from 0 so that the level 2 found after the run must come from the pass; the tag is
    // likewise made by hand so that its removal shows.
    f->setClassicEffectLevel(0);
    run();
    EXPECT_FALSE(f->isExported());
    EXPECT_FALSE(CG::TagMoxLookup::hasTag(f));
    EXPECT_EQ(f->classicEffectLevel(), 2);
}

// --- Single-precision promotion -----------------------------------------------------

TEST_F(FcnLoweringTest, WithoutReplacementSinglePrecisionIntrinsicsArePromoted) {
    // No useControl here: the promotion applies while the context has no host object, as the next
    // test shows from the other side. modelFcn builds double signatures, hence the builder.
    CG::Fcn* f = CG::FcnBuilder(module, "f", nullptr, 1, false, false)
                     .addInput(single, "x")
                     .addOutput(single, "y")
                     .create();
    f->createCfg();
    CG::Fcn* sinSingle = CG::IntrinsicFcn::lookup(ctx, CG::Intrinsic::SIN, single);
    CG::Fcn* absSingle = CG::IntrinsicFcn::lookup(ctx, CG::Intrinsic::ABS, single);
    ASSERT_NE(sinSingle, nullptr);
    ASSERT_NE(absSingle, nullptr);
    assignCall(f, f->outputs()[0], sinSingle, {nodes(f).varExpr(f->inputs()[0])});
    assignCall(f, f->outputs()[0], absSingle, {nodes(f).varExpr(f->inputs()[0])});
    // abs is no intrinsic with a double form to go to: left as it is, no abort.
    EXPECT_EQ(brokenInvariant([&] { run(CG::lowering::VEK_LOWER_ALL, false); }), "");
    // sin goes to its double form with a cast on the way in and one back, so y keeps its single
    // type.
    EXPECT_EQ(body(f), "y = (real32_T)sin((real_T)x);\ny = abs(x);\n");
}

TEST_F(FcnLoweringTest, WithAHostObjectNothingIsPromoted) {
    useControl();
    CG::Fcn* f = CG::FcnBuilder(module, "f", nullptr, 1, false, false)
                     .addInput(single, "x")
                     .addOutput(single, "y")
                     .create();
    f->createCfg();
    CG::Fcn* sinSingle = CG::IntrinsicFcn::lookup(ctx, CG::Intrinsic::SIN, single);
    assignCall(f, f->outputs()[0], sinSingle, {nodes(f).varExpr(f->inputs()[0])});
    run(CG::lowering::VEK_LOWER_ALL, false);
    EXPECT_EQ(body(f), "y = sin(x);\n");
}

// --- The usage record ---------------------------------------------------------------

TEST_F(FcnLoweringTest, TheUsageRecordKeepsModuleAndSharedSets) {
    CG::Fcn* impl = libraryFcn("my_sin", real, 1, implScope());
    CG::Fcn* other = libraryFcn("my_cos", real, 1, implScope());
    CG::Fcn* shared = modelFcn("shared");
    TargetFcnsUsage record(ctx, pool);
    record.register_used_fcn("first", impl, "my_sin.h");
    // The same function comes twice: the set keeps one member and the later keyword replaces the
    // earlier one.
    record.register_used_fcn("second", impl, "my_sin.h");
    EXPECT_STREQ(record.keywordName(impl), "second");
    EXPECT_EQ(record.keywordName(other), nullptr);
    EXPECT_EQ(record.shared_fcn_used_fcns(shared), nullptr);
    EXPECT_EQ(record.shared_fcn_used_headers(shared), nullptr);

    record.register_used_fcn("my_cos", other, shared, nullptr);
    record.register_used_fcn("my_sin", impl, shared, "my_sin.h");
    ASSERT_NE(record.shared_fcn_used_fcns(shared), nullptr);
    EXPECT_EQ(record.shared_fcn_used_fcns(shared)->size(), 2u);
    EXPECT_TRUE(cg_set_is_member(record.shared_fcn_used_fcns(shared), other));
    // No null header enters a header set; equal texts are one header.
    ASSERT_NE(record.shared_fcn_used_headers(shared), nullptr);
    EXPECT_EQ(record.shared_fcn_used_headers(shared)->size(), 1u);
    EXPECT_EQ(record.module_used_headers()->size(), 1u);
    EXPECT_TRUE(cg_set_is_member(record.module_used_headers(), cg_string_create(ctx, "my_sin.h")));
    // other was registered only under shared, yet the module set holds it beside impl: uses of a
    // shared function count for the module too.
    EXPECT_EQ(record.module_used_target_fcns()->size(), 2u);
    EXPECT_FALSE(record.fcn_is_shared(shared));
}

// Repeated uses skip the record when a function comes again with the same
// interned texts; whatever comes in between, the record must read as if
// every use were recorded in full.
TEST_F(FcnLoweringTest, RepeatedUsesReadAsIfEachWereRecordedInFull) {
    std::vector<CG::Fcn*> fcns;
    // More functions than the record keeps in mind at once.
    for (int i = 0; i < 100; ++i) {
        fcns.push_back(libraryFcn(("impl_" + std::to_string(i)).c_str(), real, 1, implScope()));
    }
    const char* sinHeader = cg_string_create(ctx, "my_sin.h");
    const char* cosHeader = cg_string_create(ctx, "my_cos.h");
    const char* first = cg_string_create(ctx, "first");
    const char* second = cg_string_create(ctx, "second");
    TargetFcnsUsage record(ctx, pool);
    // The second and third rounds repeat the first. With 100 functions and fewer remembered, a
    // function may have been forgotten by the time it returns, and recording it again must change
    // nothing.
    for (int round = 0; round < 3; ++round) {
        for (CG::Fcn* fcn : fcns) {
            record.register_used_fcn(first, fcn, sinHeader);
        }
    }
    for (CG::Fcn* fcn : fcns) {
        EXPECT_EQ(record.keywordName(fcn), first);
    }
    // A new keyword, then the old one again: the last one holds.
    record.register_used_fcn(second, fcns[0], sinHeader);
    EXPECT_EQ(record.keywordName(fcns[0]), second);
    // The pair of first and fcns[0] was seen before, but second came between. A shortcut that
    // still remembered the old pair would skip this call and leave second as the keyword.
    record.register_used_fcn(first, fcns[0], sinHeader);
    EXPECT_EQ(record.keywordName(fcns[0]), first);
    // A new header for a function already recorded is a new header.
    record.register_used_fcn(first, fcns[1], cosHeader);
    EXPECT_EQ(record.module_used_headers()->size(), 2u);
    // A text that is not interned is read, not compared by address.
    char buffer[16] = "third";
    record.register_used_fcn(buffer, fcns[2], nullptr);
    EXPECT_STREQ(record.keywordName(fcns[2]), "third");
    std::snprintf(buffer, sizeof buffer, "fourth");
    // The buffer has the address of the last call and a new text. Taken by address it would look
    // like a repeat, and the keyword would remain third.
    record.register_used_fcn(buffer, fcns[2], nullptr);
    EXPECT_STREQ(record.keywordName(fcns[2]), "fourth");
    EXPECT_EQ(record.module_used_target_fcns()->size(), fcns.size());
    EXPECT_EQ(record.module_used_headers()->size(), 2u);
    // A null keyword is recorded as such and then replaced.
    record.register_used_fcn(nullptr, fcns[3], sinHeader);
    // keywordName also gives null for a function it does not know, so a null keyword reads the
    // same as no record.
    EXPECT_EQ(record.keywordName(fcns[3]), nullptr);
    record.register_used_fcn(first, fcns[3], sinHeader);
    EXPECT_EQ(record.keywordName(fcns[3]), first);
}

// A host record that keeps the usage of the functions "f" and "g" on their own.
class SharingUsage : public TargetFcnsUsage {
public:
    using TargetFcnsUsage::TargetFcnsUsage;
    bool fcn_is_shared(CG::Const* fcn) const override {
        const CG::Fcn* function = CG::Fcn::cast(fcn);
        // Sharing goes by name, so tests pick it by calling their functions f or g. The cast gives
        // null for a constant that is not a function, which then counts as unshared.
        return function != nullptr &&
               (std::string(function->name()) == "f" || std::string(function->name()) == "g");
    }
};

TEST_F(FcnLoweringTest, UsesInASharedFunctionAreRecordedUnderIt) {
    useControl();
    CG::Fcn* f = modelFcn("f");
    callOf(f, "sin");
    // h lies between the two shared functions, so a user carried over from f would show up as a
    // record under h.
    CG::Fcn* h = modelFcn("h");
    callOf(h, "sin");
    // Each user's uses are its own, one after another.
    CG::Fcn* g = modelFcn("g");
    callOf(g, "sin");
    SharingUsage record(ctx, pool);
    // Called directly because run would pass the fixture's own record instead of this one.
    cg_transform_target_fcns(module, pool, nullptr, true, CG::lowering::VEK_LOWER_ALL, &record);
    CG::Fcn* impl = first(implScope(), "my_sin");
    for (CG::Fcn* shared : {f, g}) {
        ASSERT_NE(record.shared_fcn_used_fcns(shared), nullptr) << shared->name();
        EXPECT_TRUE(cg_set_is_member(record.shared_fcn_used_fcns(shared), impl));
        EXPECT_TRUE(cg_set_is_member(record.shared_fcn_used_headers(shared),
                                     cg_string_create(ctx, "my_sin.h")));
    }
    EXPECT_EQ(record.shared_fcn_used_fcns(h), nullptr);
    EXPECT_TRUE(cg_set_is_member(record.module_used_target_fcns(), impl));
}

TEST_F(FcnLoweringTest, AUseIsRecordedUnderItsUserOnlyWhenTheHostSharesTheUser) {
    CG::Fcn* impl = libraryFcn("my_sin", real, 1, implScope());
    CG::Fcn* f = modelFcn("f");
    CG::Fcn* h = modelFcn("h");
    SharingUsage record(ctx, pool);
    record.registerUseBy(cg_const(h), "my_sin", cg_const(impl), "my_sin.h");
    // A null user is accepted and, like the unshared h, adds no record of its own.
    record.registerUseBy(nullptr, "my_sin", cg_const(impl), "my_sin.h");
    EXPECT_EQ(record.shared_fcn_used_fcns(h), nullptr);
    EXPECT_EQ(record.shared_fcn_used_fcns(f), nullptr);
    record.registerUseBy(cg_const(f), "sin_kw", cg_const(impl), "my_sin.h");
    ASSERT_NE(record.shared_fcn_used_fcns(f), nullptr);
    EXPECT_TRUE(cg_set_is_member(record.shared_fcn_used_fcns(f), impl));
    EXPECT_TRUE(cg_set_is_member(record.module_used_target_fcns(), impl));
    EXPECT_STREQ(record.keywordName(impl), "sin_kw");
}

TEST_F(FcnLoweringTest, ScopeFunctionsComeInSymbolOrder) {
    CG::Fcn* a = modelFcn("a");
    CG::Fcn* b = modelFcn("b");
    CG::IdLinkedList<CG::Fcn*>* list = CG::lowering::collectScopeFunctions(module, pool);
    std::vector<CG::Fcn*> fcns;
    for (auto* link = list->first(); link != nullptr; link = link->next) {
        fcns.push_back(link->value);
    }
    // The list comes from the pool and is given back by the caller, after its values were copied.
    pool->destroy(list);
    EXPECT_EQ(fcns, (std::vector<CG::Fcn*>{a, b}));
}

} // namespace

namespace {

// --- Matrix calls of the IR's library functions --------------------------------------

class MatrixLoweringTest : public FcnLoweringTest {
protected:
    void SetUp() override {
        FcnLoweringTest::SetUp();
        Ptr<ZMK_CORE::VekCFunctionEntry> entry(
            new ZMK_CORE::VekCFunctionEntry(ZMK_CORE::VekCEntry::FCN_IMPL_FUNCT, 100, "det"));
        entry->addConceptualArg(centry_test::arg("y1:double:out").get());
        Ptr<ZMK_CORE::VekArgMatrix> matrix(
            new ZMK_CORE::VekArgMatrix("u1", ZMK_CORE::Argument::ZMK_IO_INPUT, "double"));
        // Two dimensions of any extent.
        const double any = std::numeric_limits<double>::infinity();
        const qvArray range = qvArray::doubleMatrix(2, 2, {1, any, 1, any});
        matrix->setDimRange(&range);
        entry->addConceptualArg(matrix.get());
        centry_test::cImpl(*entry).setName("my_det");
        centry_test::cImpl(*entry).setDeclarationFile("my_det.h");
        centry_test::setReturn(*entry, "y1:double:out");
        centry_test::addImplArgs(*entry, {"u1:double*"});
        table->addEntry(entry.get(), true);
        // This fixture installs the control itself once det is in the table, so its tests do not
        // call useControl.
        useControl();
        matrixType = types->staticMatrixType(real, {2, 2});
        f = modelFcn("f");
        m = CG::VarFactory(f->localScope()).createVar(matrixType, "m");
        det = CG::LibraryFcn::lookup(ctx, CG::Intrinsic::DET, {matrixType}, real);
        call = assignCall(f, f->outputs()[0], det, {nodes(f).varExpr(m)});
    }

    CG::Type* matrixType = nullptr;
    CG::Fcn* f = nullptr;
    CG::Var* m = nullptr;
    CG::Fcn* det = nullptr;
    CG::CallExpr* call = nullptr;
};

TEST_F(MatrixLoweringTest, TheMatrixModeLowersTheCallItself) {
    ASSERT_NE(det, nullptr);
    run(CG::lowering::VEK_LOWER_MATRIX);
    // The implementation takes a double pointer, so the address of the 2 by 2 matrix is passed as
    // a pointer to 2 * 2 = 4 elements.
    EXPECT_EQ(body(f), "y = my_det(reshape<real_T[4]*>(&m));\n");
    EXPECT_EQ(count(cg_c_vek(ctx), "det"), 0);
    EXPECT_STREQ(det->name(), "det");
}

TEST_F(MatrixLoweringTest, TheWrapperModeLowersAWrapperCall) {
    ASSERT_NE(det, nullptr);
    run(CG::lowering::VEK_LOWER_MATRIX_WRAPPER);
    EXPECT_EQ(body(f), "y = my_det(reshape<real_T[4]*>(&m));\n");
    // The printed body is the same as in matrix mode; the declaration of det in the C library
    // scope is what tells the two modes apart.
    CG::Fcn* wrapper = first(cg_c_vek(ctx), "det");
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->inputType(0), matrixType);
    EXPECT_EQ(wrapper->outputType(0), real);
    EXPECT_TRUE(cg_set_is_member(usage().module_used_target_fcns(), first(implScope(), "my_det")));
}

TEST_F(MatrixLoweringTest, ScalarModesLeaveMatrixCallsAlone) {
    run(CG::lowering::VEK_LOWER_COMPLEX);
    // The first run must change nothing, or this one would not start from the original call; the
    // body is therefore checked once, after both.
    run(CG::lowering::VEK_LOWER_FIXED_POINT);
    EXPECT_EQ(body(f), "y = det(m);\n");
}

// --- The callee's name ------------------------------------------------------------

// In mode 0 a later site of an entry whose implementation takes complex
// values is skipped; the callee still gets its own name back.
TEST_F(FcnLoweringTest, ASkippedComplexSiteKeepsItsCalleesName) {
    addFunction(*table, "csin", "cdouble", "my_csin", "my_csin.h");
    useControl();
    CG::Type* complex = types->complexType(real);
    CG::Fcn* f = modelFcn("f");
    CG::Var* z = CG::VarFactory(f->localScope()).createVar(complex, "z");
    CG::Fcn* csin = libraryFcn("csin", complex);
    assignCall(f, z, csin, {nodes(f).varExpr(z)});
    CG::Fcn* variant = libraryFcn("csinVariant", complex);
    // The template leads variant to the csin entry as well, which makes its call the later site of
    // an entry already used.
    CG::TagMoxLookup::getOrCreateTag(variant)->setTemplateFcn(csin);
    assignCall(f, z, variant, {nodes(f).varExpr(z)});
    run();
    EXPECT_EQ(body(f), "z = my_csin(z);\nz = csinVariant(z);\n");
    EXPECT_STREQ(variant->name(), "csinVariant");
    EXPECT_STREQ(csin->name(), "csin");
}

// --- Functions whose outputs the host moved into inputs ------------------------------

class MovedOutputsTest : public FcnLoweringTest {
protected:
    // The template g(x) -> (y, y2) and g(x, double* p) -> (y), which passes
    // y2 through p in place; its body is y = sin(x).
    CG::Fcn* movedFcn() {
        CG::Fcn* templateFcn = CG::FcnBuilder(cg_c_vek(ctx), "g", nullptr, 1, false, true)
                                   .addInput(real, "x")
                                   .addOutput(real, "y")
                                   .addOutput(real, "y2")
                                   .create();
        CG::Fcn* g = CG::FcnBuilder(module, "g", nullptr, 1, false, false)
                         .addInput(real, "x")
                         .addInput(types->pointerType(real), "p")
                         .addOutput(real, "y")
                         .create();
        g->createCfg();
        g->setAllowMoxLookup(true);
        g->setIsMoxFcnInPlace(true);
        // Ties the template's y2, output 1 counted from zero, to p, which is input 1 of g; -1
        // stands where nothing was moved.
        g->setRefParamMap({-1, 1});
        CG::TagMoxLookup::getOrCreateTag(g)->setTemplateFcn(templateFcn);
        callOf(g, "sin");
        return g;
    }
};

TEST_F(MovedOutputsTest, AMissKeepsTheFunctionsOwnVariables) {
    useControl();
    // The table's g returns one double while the template has y and y2, so the whole-function
    // lookup misses.
    CG::Fcn* g = movedFcn();
    const std::string before = CG::IRPrinter::toString(g);
    run();
    EXPECT_EQ(g->numInputs(), 2);
    // x, p and y make three; a variable for the template's y2 would be a fourth.
    EXPECT_EQ(g->ioScope()->symbols().size(), 3u);
    // The text before the first brace is the signature, taken from the snapshot so that a changed
    // name or type shows up here.
    EXPECT_EQ(CG::IRPrinter::toString(g),
              before.substr(0, before.find('{')) + "{\n    y = my_sin(x);\n}\n");
}

TEST_F(MovedOutputsTest, OnlyModeZeroLooksThemUpWhole) {
    useControl();
    CG::Fcn* g = movedFcn();
    run(CG::lowering::VEK_LOWER_FIXED_POINT);
    // movedFcn has already created the tag, so the visited mark, and not the tag's presence, shows
    // whether a lookup took place.
    EXPECT_FALSE(CG::TagMoxLookup::isVisited(g));
    EXPECT_EQ(body(g), "y = sin(x);\n");
}

} // namespace
