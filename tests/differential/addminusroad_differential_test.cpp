// The add/minus road run as C before and after the operator pass: a sum block
// (int16 inputs summed in an int32 accumulator, cast back to int16) replaced
// through the accumulator types, and a fixed-point sum replaced by an entry
// of its stored integers. The entries' C functions are written here,
// independently of the code generator, into the case's own folder; both
// programs are compared bit for bit over the inputs' whole range.
#include "xform/moxopreplacement.h"
#include "xform/opreplacementtestsupport.h"

#include "base/vekentryaddminusinfo.h"
#include "c/cimplementation.h"

#include <ondo_vek/base/vekentry.h>

#include <hesk/stringvector.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace opreplacement_test;

const char* const kHeader = R"(#ifndef ACC_OPS_H
#define ACC_OPS_H
#include "host_types.h"
/* int16 +/- int16 -> int16 through an exact sum, saturating or wrapping */
int16_T acc_add_sat(int16_T u1, int16_T u2);
int16_T acc_minus_sat(int16_T u1, int16_T u2);
int16_T acc_add_wrap(int16_T u1, int16_T u2);
#endif
)";

const char* const kSource = R"(#include "acc_ops.h"
static int16_T saturate16(long long v) {
    return (int16_T)(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
}
static int16_T wrap16(long long v) {
    unsigned long long bits = (unsigned long long)v & 0xFFFFull;
    return (int16_T)(bits >= 0x8000ull ? (long long)bits - 0x10000ll : (long long)bits);
}
int16_T acc_add_sat(int16_T u1, int16_T u2) { return saturate16((long long)u1 + u2); }
int16_T acc_minus_sat(int16_T u1, int16_T u2) { return saturate16((long long)u1 - u2); }
int16_T acc_add_wrap(int16_T u1, int16_T u2) { return wrap16((long long)u1 + u2); }
)";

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
    std::string writeData(const std::string& name) {
        const std::filesystem::path dir =
            std::filesystem::path(::testing::TempDir()) / ("addminus_" + name);
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "acc_ops.h") << kHeader;
        std::ofstream(dir / "acc_ops.c") << kSource;
        return dir.string();
    }
    // b's values span int16 unless a narrower b is given.
    differential::Outcome runAndCompare(CG::Fcn* f, CG::OP::Code op, const std::string& name,
                                        double bLow = -32768, double bHigh = 32767) {
        before = differential::emitProgram(f, {});
        CG::MOXOpReplacement(module, {op}).run();
        StringVector headers;
        control->getUsedHeaders(&headers);
        after = differential::emitProgram(f, texts(headers));
        differential::DifferentialCase run;
        run.name = name;
        run.comparison = differential::Comparison::bitwise();
        const std::string data = writeData(name);
        run.includeDirs.push_back(data);
        StringVector sources;
        control->getUsedSourceFiles(&sources);
        for (const std::string& source : texts(sources)) {
            run.sources.push_back(data + "/" + source);
        }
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

class AccumulatorDifferential : public AddMinusRoadDifferential,
                                public ::testing::WithParamInterface<AccumulatorCase> {};

// y = (int16)(a op b), the sum of the int16 inputs in an int32 accumulator.
TEST_P(AccumulatorDifferential, TheSumBlockComputesTheSameBits) {
    const AccumulatorCase c = GetParam();
    VekEntry* entry = implemented(addOperation(c.key, {s(16), s(16)}, s(16), c.overflow,
                                               {FXP_ROUND_FLOOR}, c.implName, "acc_ops.h"));
    useControl();
    CG::Fcn* f = model({s(16), s(16)}, s(16));
    CG::NodeFactory& n = nodes(f);
    const CG::MathModes m = modes(c.overflow, CG::ROUND_FLOOR);
    assign(f, n.castExpr(n.binaryExpr(c.op, in(f, 0), in(f, 1), s(32), m), s(16), m));
    differential::Outcome outcome = runAndCompare(f, c.op, c.name);
    EXPECT_NE(after.unit.source.find(c.implName), std::string::npos) << after.unit.source;
    EXPECT_EQ(entry->getUsageCount(), 1);
    EXPECT_TRUE(outcome.equal()) << outcome.summary();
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
