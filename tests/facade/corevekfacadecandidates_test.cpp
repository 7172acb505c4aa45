// What the operator searchers start from, and whether the coder's
// replacement of a whole call exists.
#include "facade/corevekfacade.h"

#include "base/vekcontroltestsupport.h"

#include <ondo/expr.h>
#include <ondo/moxtags.h>
#include <ondo/type.h>
#include <ondo/vekcontrolhost.h>

namespace {

using namespace control_test;
using CG::CoreVekFacade;

class CandidateTest : public ::testing::Test {
protected:
    CG::Expr* x() { return sites.nodes->varExpr(sites.f->inputs()[0]); }
    CG::Expr* cast(CG::Expr* e) { return sites.nodes->castExpr(e, sites.single); }
    CG::Expr* strip(CG::Expr* e) { return sites.nodes->stripExpr(e, sites.real); }

    CallSites sites;
};

TEST_F(CandidateTest, MultipliesAndDividesAreFoundBelowCastsAndStrips) {
    CG::NodeFactory& n = *sites.nodes;
    CG::Expr* product = n.multiplyExpr(x(), x());
    CG::Expr* quotient = n.divideExpr(x(), x());
    CG::Expr* sum = n.binaryExpr(CG::OP::ADD, x(), x());
    CG::Expr* castProduct = cast(strip(product));
    CG::Expr* castQuotient = cast(quotient);
    EXPECT_EQ(CoreVekFacade::findMulDivCandidateExpr(castProduct), product);
    EXPECT_EQ(CoreVekFacade::findMulDivCandidateExpr(castQuotient), quotient);
    EXPECT_EQ(CoreVekFacade::findMulDivCandidateExpr(product), product);
    EXPECT_EQ(CoreVekFacade::findMulDivCandidateExpr(cast(sum)), nullptr);
    EXPECT_EQ(CoreVekFacade::findMulDivCandidateExpr(nullptr), nullptr);
}

TEST_F(CandidateTest, AComboIsADivideAboveAMultiplyOrBelowTheExpression) {
    CG::NodeFactory& n = *sites.nodes;
    CG::Expr* product = n.multiplyExpr(x(), x());
    CG::Expr* quotient = n.divideExpr(cast(product), x());
    EXPECT_EQ(CoreVekFacade::findMulDivComboCandidateExpr(product), quotient);
    EXPECT_EQ(CoreVekFacade::findMulDivComboCandidateExpr(strip(quotient)), quotient);
    // A multiply nobody consumes, and one whose consumer is no divide.
    EXPECT_EQ(CoreVekFacade::findMulDivComboCandidateExpr(n.multiplyExpr(x(), x())), nullptr);
    CG::Expr* lone = n.multiplyExpr(x(), x());
    n.binaryExpr(CG::OP::ADD, cast(lone), x());
    EXPECT_EQ(CoreVekFacade::findMulDivComboCandidateExpr(lone), nullptr);
    EXPECT_EQ(CoreVekFacade::findMulDivComboCandidateExpr(nullptr), nullptr);
}

TEST_F(CandidateTest, AdditionsSubtractionsAndOpaqueAddMinusCallsAreAddMinusCandidates) {
    CG::NodeFactory& n = *sites.nodes;
    CG::Expr* sum = n.binaryExpr(CG::OP::ADD, x(), x());
    CG::Expr* difference = n.binaryExpr(CG::OP::MINUS_FIXPT, x(), x());
    EXPECT_EQ(CoreVekFacade::findAddMinusCandidateExpr(*cast(sum)), sum);
    EXPECT_EQ(CoreVekFacade::findAddMinusCandidateExpr(*difference), difference);
    EXPECT_EQ(CoreVekFacade::findAddMinusCandidateExpr(*n.multiplyExpr(x(), x())), nullptr);

    CG::CallExpr* plain = sites.call("accumulate", sites.real, nullptr);
    EXPECT_EQ(CoreVekFacade::findAddMinusCandidateExpr(*plain), nullptr);
    CG::CallExpr* opaque = sites.call("opaque_add", sites.real, nullptr);
    CG::TagMOXAddMinusOpaqueInfoWrapper::getOrCreateTag(opaque->calleeFcn());
    EXPECT_EQ(CoreVekFacade::findAddMinusCandidateExpr(*cast(opaque)), opaque);
}

// exp on complex doubles -> my_cexp, and exp on doubles -> exp.
class CoderReplacementTest : public HostedControlTest {
protected:
    void SetUp() override {
        HostedControlTest::SetUp();
        complexExp = addFunction(*m_table, "exp", "cdouble", "my_cexp", "my_cexp.h");
        addFunction(*m_table, "exp", "double", "exp", "math.h");
        install();
    }

    VekEntry* complexExp = nullptr;
};

TEST_F(CoderReplacementTest, AComplexCallIsOfferedWithoutRecordingOrAlignmentChecks) {
    CG::Type* complexDouble = sites.types->complexType(sites.real);
    CG::CallExpr* call = sites.call("exp", complexDouble, "model/Exp");
    CoreVekFacade facade(sites.cfg, nullptr);
    bool sameName = true;
    bool inPlace = true;
    EXPECT_TRUE(facade.validCoderReplaceEntryExists(call, sameName, inPlace));
    EXPECT_FALSE(sameName);
    EXPECT_FALSE(inPlace);
    EXPECT_EQ(complexExp->getUsageCount(), 0);
    // The switch is back as it was.
    EXPECT_FALSE(control->skipAlignmentCheck());
}

TEST_F(CoderReplacementTest, AnEntryNamedAfterItsKeyHasTheSameName) {
    CG::Type* complexDouble = sites.types->complexType(sites.real);
    m_table->registerCFunctionEntry(10, 1, "exp", "cdouble", "exp", "cdouble", "math.h", nullptr,
                                    nullptr);
    CoreVekFacade facade(sites.cfg, nullptr);
    bool sameName = false;
    bool inPlace = true;
    control->skipAlignmentCheck(true);
    EXPECT_TRUE(facade.validCoderReplaceEntryExists(sites.call("exp", complexDouble, nullptr),
                                                    sameName, inPlace));
    EXPECT_TRUE(sameName);
    EXPECT_TRUE(control->skipAlignmentCheck());
}

TEST_F(CoderReplacementTest, ScalarRealCallsAndMissesAreNotOffered) {
    CoreVekFacade facade(sites.cfg, nullptr);
    bool sameName = true;
    bool inPlace = true;
    // Scalar doubles only: the coder does not ask, whatever the table has.
    EXPECT_FALSE(facade.validCoderReplaceEntryExists(sites.call("exp", sites.real, nullptr),
                                                     sameName, inPlace));
    EXPECT_FALSE(sameName);
    EXPECT_FALSE(inPlace);
    CG::Type* complexSingle = sites.types->complexType(sites.single);
    EXPECT_FALSE(facade.validCoderReplaceEntryExists(sites.call("exp", complexSingle, nullptr),
                                                     sameName, inPlace));
    sites.ctx->setVekControlHost(nullptr);
    CoreVekFacade withoutControl(sites.cfg, nullptr);
    EXPECT_FALSE(withoutControl.validCoderReplaceEntryExists(
        sites.call("exp", sites.types->complexType(sites.real), nullptr), sameName, inPlace));
}

} // namespace
