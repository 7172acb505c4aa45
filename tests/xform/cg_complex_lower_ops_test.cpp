#include "xform/cg_complex_lower_ops.h"

#include "xform/opreplacementtestsupport.h"

namespace {

using namespace opreplacement_test;

class ComplexLowerOpsTest : public OpReplacementTest {
protected:
    CG::Type* cplx() { return types->complexType(types->doubleType()); }
    CG::Type* dbl() { return types->doubleType(); }
};

TEST_F(ComplexLowerOpsTest, AComplexSumIsReplacedByTheComplexEntry) {
    VekEntry* entry = addOperation("ZMK_OP_ADD", {cplx(), cplx()}, cplx(), CG::OVERFLOW_WRAP,
                                   {FXP_ROUND_FLOOR}, "my_cadd");
    useControl();
    CG::Fcn* f = model({cplx(), cplx()}, cplx());
    CG::NodeFactory& n = nodes(f);
    CG::Expr* sum = n.binaryExpr(CG::OP::ADD, in(f, 0), in(f, 1), cplx());
    sum->markVisited(); // left by an earlier walk: it must not decide anything
    assign(f, sum);
    CG::cg_complex_lower_ops_scope(module);
    EXPECT_EQ(body(f), "y = my_cadd(a, b);\n");
    EXPECT_EQ(entry->getUsageCount(), 1);
}

TEST_F(ComplexLowerOpsTest, RealSumsAndTablesWithoutComplexEntriesAreLeftAlone) {
    addOperation("ZMK_OP_ADD", {dbl(), dbl()}, dbl(), CG::OVERFLOW_WRAP, {FXP_ROUND_FLOOR},
                 "my_add");
    useControl();
    CG::Fcn* f = model({cplx(), cplx()}, cplx());
    CG::NodeFactory& n = nodes(f);
    CG::Expr* sum = n.binaryExpr(CG::OP::ADD, in(f, 0), in(f, 1), cplx());
    sum->markVisited();
    assign(f, sum);
    const std::string before = body(f);
    CG::cg_complex_lower_ops_scope(module);
    EXPECT_EQ(body(f), before);
    EXPECT_TRUE(sum->visited()) << "without a complex entry not even the marks change";
}

TEST_F(ComplexLowerOpsTest, ARealSumIsNoCandidate) {
    VekEntry* complexEntry = addOperation("ZMK_OP_ADD", {cplx(), cplx()}, cplx(), CG::OVERFLOW_WRAP,
                                          {FXP_ROUND_FLOOR}, "my_cadd");
    VekEntry* realEntry = addOperation("ZMK_OP_ADD", {dbl(), dbl()}, dbl(), CG::OVERFLOW_WRAP,
                                       {FXP_ROUND_FLOOR}, "my_add");
    useControl();
    CG::Fcn* f = model({dbl(), dbl()}, dbl());
    CG::NodeFactory& n = nodes(f);
    assign(f, n.binaryExpr(CG::OP::ADD, in(f, 0), in(f, 1), dbl()));
    const std::string before = body(f);
    CG::cg_complex_lower_ops_scope(module);
    EXPECT_EQ(body(f), before);
    EXPECT_EQ(complexEntry->getUsageCount(), 0);
    EXPECT_EQ(realEntry->getUsageCount(), 0);
}

TEST_F(ComplexLowerOpsTest, AComplexMultiplyIsReplacedThroughTheMultiplySearcher) {
    VekEntry* entry = addOperation("ZMK_OP_MUL", {cplx(), cplx()}, cplx(), CG::OVERFLOW_WRAP,
                                   {FXP_ROUND_FLOOR}, "my_cmul");
    useControl();
    CG::Fcn* f = model({cplx(), cplx()}, cplx());
    CG::NodeFactory& n = nodes(f);
    assign(f, n.binaryExpr(CG::OP::MULTIPLY, in(f, 0), in(f, 1), cplx()));
    CG::cg_complex_lower_ops_scope(module);
    EXPECT_EQ(body(f), "y = my_cmul(a, b);\n");
    EXPECT_EQ(entry->getUsageCount(), 1);
}

// One record per run, closed on every way out.
void expectOneProfileRecord(CG::Scope* module) {
    const ProfileRecords records =
        profileRecordsOf([&] { CG::cg_complex_lower_ops_scope(module); });
    EXPECT_EQ(records.started, 1);
    EXPECT_EQ(records.stopped, 1);
    EXPECT_EQ(records.lastName, "CG::cg_complex_lower_ops_scope");
}

TEST_F(ComplexLowerOpsTest, ALoweringRunIsOneProfileRecord) {
    addOperation("ZMK_OP_ADD", {cplx(), cplx()}, cplx(), CG::OVERFLOW_WRAP, {FXP_ROUND_FLOOR},
                 "my_cadd");
    useControl();
    CG::Fcn* f = model({cplx(), cplx()}, cplx());
    CG::NodeFactory& n = nodes(f);
    assign(f, n.binaryExpr(CG::OP::ADD, in(f, 0), in(f, 1), cplx()));
    expectOneProfileRecord(module);
    EXPECT_EQ(body(f), "y = my_cadd(a, b);\n");
}

TEST_F(ComplexLowerOpsTest, ARunWithoutComplexEntriesIsOneProfileRecordToo) {
    addOperation("ZMK_OP_ADD", {dbl(), dbl()}, dbl(), CG::OVERFLOW_WRAP, {FXP_ROUND_FLOOR},
                 "my_add");
    useControl();
    expectOneProfileRecord(module);
}

} // namespace
