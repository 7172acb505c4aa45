#include "facade/corevekfacade.h"

#include "base/vekcontroltestsupport.h"
#include "base/vektracemanager.h"

#include <ondo/assert.h>
#include <ondo/expr.h>
#include <ondo/moxtags.h>
#include <ondo/type.h>
#include <ondo/vekcontrolhost.h>

#include <type_traits>

namespace {

using namespace control_test;
using CG::CoreVekFacade;

static_assert(!std::is_copy_constructible_v<CoreVekFacade>,
              "a copy would release the owned pool twice");
static_assert(!std::is_copy_assignable_v<CoreVekFacade>, "");

// A control with sin(double) -> my_sin and strcpy(double) -> my_strcpy, handed
// out by the context's host object, and the IR of y = f(x).
class CoreVekFacadeTest : public HostedControlTest {
protected:
    void SetUp() override {
        HostedControlTest::SetUp();
        sine = addFunction(*m_table, "sin", "double", "my_sin", "my_sin.h");
        addFunction(*m_table, "strcpy", "double", "my_strcpy", "my_strcpy.h");
        install();
    }

    VekEntry* sine = nullptr;
};

TEST_F(CoreVekFacadeTest, TakesTheControlFromTheHostObject) {
    CoreVekFacade fromCtx(sites.ctx);
    CoreVekFacade fromCfg(sites.cfg, nullptr);
    EXPECT_EQ(fromCtx.getVekControl(), control.get());
    EXPECT_EQ(fromCfg.getVekControl(), control.get());
    EXPECT_EQ(fromCtx.getCGCtx(), sites.ctx);
    EXPECT_EQ(fromCtx.cfg(), nullptr);
    EXPECT_EQ(fromCfg.cfg(), sites.cfg);
    EXPECT_TRUE(fromCtx.isCoreVekFacade());
    EXPECT_NE(fromCtx.pool(), nullptr);
    EXPECT_TRUE(sites.ctx->isTagCategoryRegistered(CG::TagKind::MoxLookup));
    EXPECT_TRUE(sites.ctx->isTagCategoryRegistered(CG::TagKind::MoxMoveOutToIn));
    EXPECT_TRUE(sites.ctx->isTagCategoryRegistered(CG::TagKind::NonAddressableVar));
}

TEST_F(CoreVekFacadeTest, AGivenPoolIsUsedAndNotOwned) {
    MemPool* pool = sites.ctx->createPool("test", 1);
    {
        CoreVekFacade facade(sites.cfg, pool);
        EXPECT_EQ(facade.pool(), pool);
    }
    // Still alive: the facade did not destroy it.
    EXPECT_NE(pool->allocate(8), nullptr);
    sites.ctx->destroyPool(pool);
}

TEST_F(CoreVekFacadeTest, WithoutAControlEveryAnswerIsNegative) {
    sites.ctx->setVekControlHost(nullptr);
    CG::CallExpr* call = sites.call("sin", sites.real, nullptr);
    CoreVekFacade facade(sites.ctx);
    EXPECT_EQ(facade.getVekControl(), nullptr);
    EXPECT_FALSE(facade.keyIsReplaceable("sin"));
    EXPECT_FALSE(facade.keyIsReplaceable(CG::VekIntrinsic::fromString("sin")));
    EXPECT_EQ(facade.doVekLookup(call, false, kCounted), nullptr);
    EXPECT_EQ(facade.getCurrentHWDevice(), nullptr);
    EXPECT_FALSE(CoreVekFacade::entryWithGivenTypeExists(sites.ctx, VekControl::SCALAR_TYPE_CHECK,
                                                         VekControl::FUNCTION_ENTRY));
}

TEST_F(CoreVekFacadeTest, AHostWithoutAControlGivesNone) {
    CG::SimpleVekControlHost empty;
    sites.ctx->setVekControlHost(&empty);
    CoreVekFacade facade(sites.ctx);
    EXPECT_EQ(facade.getVekControl(), nullptr);
}

TEST_F(CoreVekFacadeTest, ASineCallIsLookedUpToItsEntry) {
    CG::CallExpr* call = sites.call("sin", sites.real, nullptr);
    CoreVekFacade facade(sites.cfg, nullptr);
    VekEntry* query = nullptr;
    EXPECT_EQ(facade.doVekLookup(call, false, kCounted, &query), sine);
    ASSERT_NE(query, nullptr);
    EXPECT_STREQ(query->getKey(), "sin");
    EXPECT_EQ(sine->getUsageCount(), 1);
}

TEST_F(CoreVekFacadeTest, TheCallersLookupModeReachesTheControl) {
    CG::CallExpr* call = sites.call("sin", sites.real, nullptr);
    CoreVekFacade facade(sites.cfg, nullptr);
    EXPECT_EQ(facade.doVekLookup(call, false, kNoEffect), sine);
    EXPECT_EQ(sine->getUsageCount(), 0);
}

TEST_F(CoreVekFacadeTest, ASingleCallMissesTheDoubleEntry) {
    CG::CallExpr* call = sites.call("sin", sites.single, nullptr);
    CoreVekFacade facade(sites.cfg, nullptr);
    EXPECT_EQ(facade.doVekLookup(call, false, kCounted), nullptr);
}

struct KeyCase {
    const char* name;
    bool replaceable;
};

class KeyIsReplaceableTest : public CoreVekFacadeTest,
                             public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyIsReplaceableTest, ByName) {
    CoreVekFacade facade(sites.ctx);
    EXPECT_EQ(facade.keyIsReplaceable(GetParam().name), GetParam().replaceable);
}

INSTANTIATE_TEST_SUITE_P(Names, KeyIsReplaceableTest,
                         ::testing::Values(KeyCase{"sin", true}, KeyCase{"cos", false},
                                           // Registered, but never transformed.
                                           KeyCase{"strcpy", false}, KeyCase{nullptr, false}));

TEST_F(CoreVekFacadeTest, AnExcludedFunctionIsNotLookedUpThoughRegistered) {
    CG::CallExpr* call = sites.call("strcpy", sites.real, nullptr);
    CoreVekFacade facade(sites.cfg, nullptr);
    EXPECT_TRUE(control->keyNameIsRegistered("strcpy"));
    EXPECT_EQ(facade.doVekLookup(call, false, kCounted), nullptr);
}

TEST_F(CoreVekFacadeTest, SetVekControlReplacesTheAnsweringControl) {
    CG::CallExpr* call = sites.call("sin", sites.real, nullptr);
    CoreVekFacade facade(sites.cfg, nullptr);
    facade.setVekControl(nullptr);
    EXPECT_EQ(facade.doVekLookup(call, false, kCounted), nullptr);
    facade.setVekControl(control.get());
    EXPECT_EQ(facade.doVekLookup(call, false, kCounted), sine);
}

TEST_F(CoreVekFacadeTest, GetVekEntryLooksUpAKeyWithTypes) {
    CoreVekFacade facade(sites.ctx);
    CG::VekIntrinsic key = CG::VekIntrinsic::fromString("sin");
    EXPECT_EQ(facade.getVekEntry(key, sites.typeList({sites.real}), sites.typeList({sites.real}),
                                 kCounted, nullptr),
              sine);
    EXPECT_EQ(facade.getVekEntry(CG::VekIntrinsic(), sites.typeList({sites.real}),
                                 sites.typeList({sites.real}), kCounted, nullptr),
              nullptr);
}

TEST_F(CoreVekFacadeTest, AHitWithoutSourceRecordsUnknown) {
    CoreVekFacade facade(sites.ctx);
    ASSERT_TRUE(sine->excludeFromBuild());
    facade.add2HitCache(sine, nullptr, "");
    EXPECT_EQ(sine->traceManager()->getHitLocations(), std::set<std::string>{"Unknown"});
    EXPECT_FALSE(sine->excludeFromBuild());
}

TEST_F(CoreVekFacadeTest, AHitRecordsTheCallerTextOrTheCallSite) {
    CG::CallExpr* call = sites.call("sin", sites.real, "model:3");
    CoreVekFacade facade(sites.ctx);
    facade.add2HitCache(sine, nullptr, "caller");
    facade.add2HitCache(sine, call, "ignored");
    EXPECT_EQ(sine->traceManager()->getHitLocations(),
              (std::set<std::string>{"caller", "model:3"}));
}

TEST_F(CoreVekFacadeTest, OnlyAGraphFacadeEmptiesTheConstantVariables) {
    CoreVekFacade::injConstMap()[{"c", sites.real}] = nullptr;
    { CoreVekFacade fromCtx(sites.ctx); }
    EXPECT_EQ(CoreVekFacade::injConstMap().size(), 1u);
    { CoreVekFacade fromCfg(sites.cfg, nullptr); }
    EXPECT_TRUE(CoreVekFacade::injConstMap().empty());
}

TEST_F(CoreVekFacadeTest, ArithmeticBelowASubmatrixIsNeverReplaced) {
    // While tracing every key counts as registered, so "+" is replaceable.
    control->trace(true);
    CG::Type* matrix = sites.types->staticMatrixType(sites.real, {4});
    CG::Type* index = sites.types->intType();
    CG::Fcn* g = CG::FcnBuilder(sites.ctx->createModuleScope("m2"), "g", nullptr, 1, false, false)
                     .addInput(matrix, "m")
                     .addInput(index, "i")
                     .addOutput(sites.real, "y")
                     .create();
    CG::Cfg* cfg = g->createCfg();
    CG::NodeFactory nodes(cfg);
    CG::Expr* i = nodes.varExpr(g->inputs()[1]);
    CG::Expr* inner = nodes.addExpr(i, nodes.numericConstExpr(1, index));
    CG::Expr* sub = nodes.matrixSubExpr(nodes.varExpr(g->inputs()[0]), {inner});
    CG::Expr* outside = nodes.addExpr(sub, nodes.numericConstExpr(2, sites.real));
    cfg->appendStmt(nodes.exprStmt(outside));

    CoreVekFacade facade(cfg, nullptr);
    EXPECT_TRUE(facade.exprIsReplaceable(inner, CG::VekIntrinsic()));
    facade.computeSetOfNonReplacableOperationNodes();
    EXPECT_FALSE(facade.exprIsReplaceable(inner, CG::VekIntrinsic()));
    EXPECT_FALSE(facade.exprIsSupported(inner));
    EXPECT_TRUE(facade.exprIsReplaceable(outside, CG::VekIntrinsic()));
    EXPECT_TRUE(facade.exprIsSupported(outside));
    control->trace(false);
}

TEST_F(CoreVekFacadeTest, BrokenInvariantsAreAsserted) {
    CG::ScopedThrowingAssertionHandler throwing;
    EXPECT_THROW(CoreVekFacade(static_cast<CG_Ctx*>(nullptr)), CG::AssertionFailure);
    EXPECT_THROW(CoreVekFacade(static_cast<CG::Cfg*>(nullptr), nullptr), CG::AssertionFailure);
    CoreVekFacade facade(sites.ctx);
    try {
        facade.doVekLookup(nullptr, false, kCounted);
        ADD_FAILURE() << "no assertion";
    } catch (const CG::AssertionFailure& failure) {
        EXPECT_EQ(failure.expression(), "expr!=0");
    }
}

} // namespace

namespace {

TEST_F(CoreVekFacadeTest, AlignmentIsAnsweredByTheContextsCurrentControl) {
    CoreVekFacade facade(sites.ctx);
    // The facade's own control does not answer these questions.
    facade.setVekControl(nullptr);
    EXPECT_EQ(facade.getDefaultMallocAlignment(), control->getDefaultMallocAlignment());
    EXPECT_EQ(facade.supportDataAlignment(), control->supportDataAlignment());
    EXPECT_EQ(facade.supportLocalAlignment(), control->supportLocalVarAlignment());
    // A target without data alignment refuses the syntax through the control.
    EXPECT_THROW(facade.getGlobalAlignmentSyntax("double", "g", 8), std::exception);
    sites.ctx->setVekControlHost(nullptr);
    EXPECT_EQ(facade.getDefaultMallocAlignment(), -1);
    EXPECT_FALSE(facade.supportDataAlignment());
    EXPECT_FALSE(facade.supportFieldAlignment());
    EXPECT_FALSE(facade.supportStructAlignment());
    EXPECT_EQ(facade.getFieldAlignmentSyntax("double", "f", 8), "");
    EXPECT_EQ(facade.getLocalAlignmentSyntax("double", "l", 8), "");
}

} // namespace
