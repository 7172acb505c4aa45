// The add/minus road run as C before and after the operator pass: a sum block
// (int16 inputs summed in an int32 accumulator, cast back to int16) replaced
// through the accumulator types, and fixed-point sums replaced by entries of
// their stored integers, before the op or after it with a binary point moved. The entries' C
// functions are tests/data/operators/ acc_ops; both programs are compared bit for bit over the
// inputs' whole range.
#include "xform/moxopreplacement.h"
#include "xform/opreplacementtestsupport.h"

#include "base/vekentryaddminusinfo.h"
#include "c/cimplementation.h"

#include <ondo_vek/base/vekentry.h>

#include <initializer_list>
#include <string>

namespace {

using namespace opreplacement_test;

class AddMinusRoadDifferential : public OpReplacementTest {
protected:
    // The entry's implementation in acc_ops.c, of cast-after-op.
    VekEntry* implemented(VekEntry* entry) {
        auto* impl = dynamic_cast<ZMK_CORE::CImplementation*>(entry->getImplementation());
        EXPECT_NE(impl, nullptr);
        impl->setDefinitionFile("acc_ops.c");
        auto* info = dynamic_cast<ZMK_CORE::VekEntryAddMinusInfo*>(entry->getEntryInfo());
        EXPECT_NE(info, nullptr);
        info->setAlgorithm(ZMK_CORE::VekEntryAddMinusInfo::ZMK_CAST_AFTER_OP);
        return entry;
    }
    // b's values span int16 unless a narrower b is given.
    differential::Outcome runAndCompare(CG::Fcn* f, CG::OP::Code op, const std::string& name,
                                        double bLow = -32768, double bHigh = 32767) {
        before = differential::emitProgram(f, {});
        CG::MOXOpReplacement(module, {op}).run();
        after = emitAfterPass(f);
        differential::DifferentialCase run = usedSourcesCase(name.c_str(), "operators");
        differential::InputValues whole;
        whole.low = -32768;
        whole.high = 32767;
        differential::InputValues b;
        b.low = bLow;
        b.high = bHigh;
        run.inputs = {{"a", whole}, {"b", b}};
        run.sweep = 400;
        return differential::compare(run, before, after);
    }

    differential::CProgram before;
    differential::CProgram after;
};

struct AccumulatorCase {
    const char* name;
    CG::OP::Code op;
    CG::OverflowMode overflow;
    const char* key;
    const char* implName;
};

// A road of one entry per case, of cast-after-op, int16 out.
class AccumulatorDifferential : public AddMinusRoadDifferential,
                                public ::testing::WithParamInterface<AccumulatorCase> {
protected:
    VekEntry* caseEntry(std::initializer_list<CG::Type*> inputs) {
        const AccumulatorCase& c = GetParam();
        return implemented(addOperation(c.key, inputs, s(16), c.overflow, {FXP_ROUND_FLOOR},
                                        c.implName, "acc_ops.h"));
    }
    // The entry replaced the sum, and both programs computed the same bits.
    void expectReplacedAlike(const VekEntry* entry, const differential::Outcome& outcome) {
        EXPECT_NE(after.unit.source.find(std::string(GetParam().implName) + "("), std::string::npos)
            << after.unit.source;
        EXPECT_EQ(entry->getUsageCount(), 1);
        EXPECT_TRUE(outcome.equal()) << outcome.summary();
    }
};

// y = (int16)(a op b), the sum of the int16 inputs in an int32 accumulator.
TEST_P(AccumulatorDifferential, TheSumBlockComputesTheSameBits) {
    const AccumulatorCase c = GetParam();
    VekEntry* entry = caseEntry({s(16), s(16)});
    useControl();
    CG::Fcn* f = model({s(16), s(16)}, s(16));
    CG::NodeFactory& n = nodes(f);
    const CG::MathModes m = modes(c.overflow, CG::ROUND_FLOOR);
    assign(f, n.castExpr(n.binaryExpr(c.op, in(f, 0), in(f, 1), s(32), m), s(16), m));
    differential::Outcome outcome = runAndCompare(f, c.op, c.name);
    expectReplacedAlike(entry, outcome);
    EXPECT_GT(outcome.cases, 400);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AccumulatorDifferential,
    ::testing::Values(AccumulatorCase{"addSaturate", CG::OP::ADD, CG::OVERFLOW_SATURATE,
                                      "ZMK_OP_ADD", "acc_add_sat"},
                      AccumulatorCase{"minusSaturate", CG::OP::MINUS, CG::OVERFLOW_SATURATE,
                                      "ZMK_OP_MINUS", "acc_minus_sat"},
                      AccumulatorCase{"addWrap", CG::OP::ADD, CG::OVERFLOW_WRAP, "ZMK_OP_ADD",
                                      "acc_add_wrap"}),
    [](const auto& info) { return std::string(info.param.name); });

// y = (sfix16_En4)a + (sfix16_En4)b, a: sfix16_En6 rounded down, b: int8:
// no entry for the fixed-point types, one for their stored integers.
TEST_F(AddMinusRoadDifferential, ASumOnStoredIntegersComputesTheSameBits) {
    VekEntry* entry =
        implemented(addOperation("ZMK_OP_ADD", {s(16), s(16)}, s(16), CG::OVERFLOW_WRAP,
                                 {FXP_ROUND_FLOOR}, "acc_add_wrap", "acc_ops.h"));
    dynamic_cast<ZMK_CORE::VekEntryAddMinusInfo*>(entry->getEntryInfo())
        ->setAlgorithm(ZMK_CORE::VekEntryAddMinusInfo::ZMK_CAST_BEFORE_OP);
    useControl();
    CG::Type* q4 = fix(true, 16, -4);
    CG::Fcn* f = model({fix(true, 16, -6), s(8)}, q4);
    CG::NodeFactory& n = nodes(f);
    const CG::MathModes m = modes(CG::OVERFLOW_WRAP, CG::ROUND_FLOOR);
    assign(f, n.binaryExpr(CG::OP::ADD, n.castExpr(in(f, 0), q4, m), n.castExpr(in(f, 1), q4, m),
                           q4, m));
    differential::Outcome outcome = runAndCompare(f, CG::OP::ADD, "storedIntegers", -128, 127);
    EXPECT_NE(after.unit.source.find("acc_add_wrap("), std::string::npos) << after.unit.source;
    EXPECT_TRUE(outcome.equal()) << outcome.summary();
}

class BinaryPointShiftDifferential : public AccumulatorDifferential {};

// y = (sfix16_En6)((sfix32_En6)a op (sfix32_En6)b), a: sfix16_En4,
// b: sfix16_En6: the exact sum cast after the op, replaced by an entry of the
// stored integers, a's moved two bits up to b's binary point.
TEST_P(BinaryPointShiftDifferential, ASumOfShiftedStoredIntegersComputesTheSameBits) {
    const AccumulatorCase c = GetParam();
    VekEntry* entry = caseEntry({s(32), s(16)});
    useControl();
    CG::Type* q6 = fix(true, 16, -6);
    CG::Type* wide6 = fix(true, 32, -6);
    CG::Fcn* f = model({fix(true, 16, -4), q6}, q6);
    CG::NodeFactory& n = nodes(f);
    const CG::MathModes m = modes(c.overflow, CG::ROUND_FLOOR);
    assign(f, n.castExpr(n.binaryExpr(c.op, n.castExpr(in(f, 0), wide6, m),
                                      n.castExpr(in(f, 1), wide6, m), wide6, m),
                         q6, m));
    expectReplacedAlike(entry, runAndCompare(f, c.op, c.name));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, BinaryPointShiftDifferential,
    ::testing::Values(AccumulatorCase{"addWrap", CG::OP::ADD, CG::OVERFLOW_WRAP, "ZMK_OP_ADD",
                                      "acc_add_wrap_q4_q6"},
                      AccumulatorCase{"minusSaturate", CG::OP::MINUS, CG::OVERFLOW_SATURATE,
                                      "ZMK_OP_MINUS", "acc_minus_sat_q4_q6"}),
    [](const auto& info) { return std::string(info.param.name); });

// The case's own check: an entry that claims to wrap but saturates is caught.
TEST_F(AddMinusRoadDifferential, AnEntryOfAnotherOverflowIsCaught) {
    implemented(addOperation("ZMK_OP_ADD", {s(16), s(16)}, s(16), CG::OVERFLOW_WRAP,
                             {FXP_ROUND_FLOOR}, "acc_add_sat", "acc_ops.h"));
    useControl();
    CG::Fcn* f = model({s(16), s(16)}, s(16));
    CG::NodeFactory& n = nodes(f);
    const CG::MathModes m = modes(CG::OVERFLOW_WRAP, CG::ROUND_FLOOR);
    assign(f, n.castExpr(n.binaryExpr(CG::OP::ADD, in(f, 0), in(f, 1), s(32), m), s(16), m));
    differential::Outcome outcome = runAndCompare(f, CG::OP::ADD, "wrongOverflow");
    EXPECT_TRUE(outcome.ran) << outcome.summary();
    EXPECT_GT(outcome.mismatches, 0) << outcome.summary();
}

} // namespace
