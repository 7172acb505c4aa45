#include "facade/corevekfacade.h"

#include "base/vekcontroltestsupport.h"
#include "vek_utils/vektools.h"

#include <ondo/algorithmvekinfo.h>
#include <ondo/expr.h>
#include <ondo/fcn.h>
#include <ondo/irintrinsic.h>
#include <ondo/mempool.h>
#include <ondo/vekcontrolhost.h>

namespace {

using namespace control_test;
using CG::CoreVekFacade;

// A table entry under the key of scalar "+" that matches every query of that
// key, or none, as the test says.
class PlusProbe : public VekEntry {
public:
    explicit PlusProbe(const char* key) : VekEntry(100, key) {}
    PlusProbe(const PlusProbe& other) : VekEntry(other), accept(other.accept) {}
    VekEntry* getCopy() const override { return new PlusProbe(*this); }
    const char* getClassName() const override { return "VekCOperationEntry"; }
    VekEntry* match(VekEntry*, const VekControl::Options_tag&) override {
        ++matches;
        return accept ? this : nullptr;
    }
    bool instanceSpecificMatch(VekEntry*, const VekControl::Options_tag&,
                               VekControlImpl*) override {
        return true;
    }

    bool accept = true;
    int matches = 0;
};

class CoreVekFacadeOperatorTest : public HostedControlTest {
protected:
    void SetUp() override {
        HostedControlTest::SetUp();
        plusKey = ZMK_CORE::VekTools::intrinsicFromOp(CG::OP::ADD, false);
        ASSERT_FALSE(plusKey.isNone());
        sine = addFunction(*m_table, "sin", "double", "my_sin", "my_sin.h");
        PeerRef<PlusProbe> made = PeerRef<PlusProbe>::adopt(new PlusProbe(plusKey.toString()));
        m_table->addEntry(made.get(), true);
        plus = made.get();
        install();
    }

    // A call of the intrinsic sine whose algorithm information is that of an
    // addition with the operation key of "+".
    CG::CallExpr* addMinusCall() {
        CG::IntrinsicFcn* callee = CG::IntrinsicFcn::lookup(sites.ctx, 0, sites.real);
        EXPECT_STREQ(callee->name(), "sin");
        auto* info = sites.cfg->pool()->make<CG::AlgorithmVekInfoAddMinus>();
        info->setOpKey(plusKey.value());
        callee->setAlgorithmInfo(info);
        CG::CallExprBuilder builder(sites.cfg->pool(), sites.nodes.get());
        builder.setCallee(callee).addInput(sites.nodes->varExpr(sites.f->inputs()[0]));
        return builder.create();
    }

    CG::VekIntrinsic plusKey;
    VekEntry* sine = nullptr;
    PlusProbe* plus = nullptr;
};

TEST_F(CoreVekFacadeOperatorTest, AnOperatorIsLookedUpCountedWhateverTheMode) {
    CG::Expr* x = sites.nodes->varExpr(sites.f->inputs()[0]);
    CG::Expr* sum = sites.nodes->addExpr(x, sites.nodes->varExpr(sites.f->inputs()[0]));
    CoreVekFacade facade(sites.cfg, nullptr);
    VekEntry* query = nullptr;
    EXPECT_EQ(facade.doVekLookup(sum, false, kNoEffect, &query), plus);
    EXPECT_EQ(plus->getUsageCount(), 1);
    // Operator queries are not handed out.
    EXPECT_EQ(query, nullptr);
}

TEST_F(CoreVekFacadeOperatorTest, AnOperatorWithoutRegisteredKeyIsNotLookedUp) {
    CG::Expr* x = sites.nodes->varExpr(sites.f->inputs()[0]);
    CG::Expr* product = sites.nodes->multiplyExpr(x, sites.nodes->varExpr(sites.f->inputs()[0]));
    CoreVekFacade facade(sites.cfg, nullptr);
    EXPECT_EQ(facade.doVekLookup(product, false, kCounted), nullptr);
    EXPECT_EQ(plus->matches, 0);
}

struct AddMinusCase {
    bool operatorMatches;
    bool answerIsOperator;
};

class AddMinusKeyTest : public CoreVekFacadeOperatorTest,
                        public ::testing::WithParamInterface<AddMinusCase> {};

TEST_P(AddMinusKeyTest, TheOperationKeyIsTriedBeforeTheFunctionKey) {
    plus->accept = GetParam().operatorMatches;
    CG::CallExpr* call = addMinusCall();
    CoreVekFacade facade(sites.cfg, nullptr);
    VekEntry* found = facade.doVekLookup(call, false, kCounted);
    EXPECT_EQ(found, GetParam().answerIsOperator ? static_cast<VekEntry*>(plus) : sine);
    EXPECT_GE(plus->matches, 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, AddMinusKeyTest,
                         ::testing::Values(AddMinusCase{true, true}, AddMinusCase{false, false}));

TEST_F(CoreVekFacadeOperatorTest, AnOperatorQueryAsksWithoutRecording) {
    CG::Expr* x = sites.nodes->varExpr(sites.f->inputs()[0]);
    CG::Expr* sum = sites.nodes->addExpr(x, sites.nodes->varExpr(sites.f->inputs()[0]));
    CoreVekFacade facade(sites.cfg, nullptr);
    EXPECT_TRUE(facade.opReplacementExists(sum, sites.typeList({sites.real, sites.real}),
                                           sites.typeList({sites.real}), CG::OVERFLOW_WRAP,
                                           FXP_ROUND_FLOOR));
    EXPECT_EQ(plus->getUsageCount(), 0);
    EXPECT_EQ(facade.doVekOpLookup(plusKey, sum, sites.typeList({sites.real, sites.real}),
                                   sites.typeList({sites.real}), CG::OVERFLOW_WRAP, FXP_ROUND_FLOOR,
                                   nullptr, kCounted),
              plus);
    EXPECT_EQ(plus->getUsageCount(), 1);
}

} // namespace
