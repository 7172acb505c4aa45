/*
 * Checks remembered answers against computed ones: CG::getEquivalentMathModes widens the overflow
 * and rounding modes of an operation directly, EquivalentMathModesMemo does it with a memory, and
 * the two must agree. An Ask holds the question and a Modes the answer; direct() and remembered()
 * each start from a copy of the ask's modes, because the calls under test change them in place.
 * One test repeats differing questions through one memo in several orders, the other asks for many
 * more shapes, twice over.
 */
#include "vek_utils/equivalentmathmodesmemo.h"

#include "platform/ondo/irfixture.h"

#include <string>
#include <vector>

namespace {

using CG::Type;
using Roundings = std::vector<fxpModeRounding>;

namespace Key = CG::VekOperatorKey;

class EquivalentMathModesMemoTest : public ondo_test::IrTest {
protected:
    // A question: operator key, operand and result types, and the modes before widening. The text
    // in what only labels a failure.
    struct Ask {
        std::string what;
        int key;
        std::vector<Type*> inputs;
        std::vector<Type*> outputs;
        CG::OverflowMode overflow;
        Roundings roundings;
    };
    struct Modes {
        CG::OverflowMode overflow;
        Roundings roundings;
        bool operator==(const Modes& other) const {
            return overflow == other.overflow && roundings == other.roundings;
        }
    };

    Modes direct(const Ask& ask) {
        Modes modes{ask.overflow, ask.roundings};
        CG::getEquivalentMathModes(ctx, ask.key, ask.inputs, ask.outputs, modes.overflow,
                                   modes.roundings);
        return modes;
    }

    // Puts the same question to the memo, with the types in pool arrays as widen takes them. The
    // arrays and their pool are gone on return, so a later ask cannot lean on them.
    Modes remembered(CG::EquivalentMathModesMemo& memo, const Ask& ask) {
        MemPool* pool = ctx->createPool("tests/equivalentmathmodesmemo", __LINE__);
        Modes modes{ask.overflow, ask.roundings};
        {
            // The inner scope ends the arrays' lives before destroyPool takes their memory away.
            CG::Array<Type*> inputs(pool);
            CG::Array<Type*> outputs(pool);
            for (Type* type : ask.inputs) {
                inputs.append(type);
            }
            for (Type* type : ask.outputs) {
                outputs.append(type);
            }
            memo.widen(ctx, ask.key, inputs, outputs, modes.overflow, modes.roundings);
        }
        ctx->destroyPool(pool);
        return modes;
    }

    // fixpt(true, 16, -4) is a signed 16-bit type whose stored integer counts steps of 2^-4, that
    // is 0.0625.
    Type* fixpt(bool isSigned, int wordLength, int exponent) {
        return types->fixptTypeBinptScaling(isSigned, wordLength, exponent);
    }
};

// Asked in any order and again, the memo answers each question as the
// analysis does: the same types with other modes, the same modes with the
// types in another order or on the other side, and another key stay apart.
TEST_F(EquivalentMathModesMemoTest, AnswersAsTheAnalysisDoesInAnyOrder) {
    Type* s16En4 = fixpt(true, 16, -4);
    Type* s32En4 = fixpt(true, 32, -4);
    Type* s8 = types->integerType(8, true);
    Type* s16 = types->integerType(16, true);
    Type* s32 = types->integerType(32, true);
    Type* u8En4 = fixpt(false, 8, -4);
    Type* matrix = types->staticMatrixType(s16, {2});
    const CG::OverflowMode sat = CG::OVERFLOW_SATURATE;
    const CG::OverflowMode wrap = CG::OVERFLOW_WRAP;
    // Neighbouring asks differ in little, so an answer filed under too short a key would surface:
    // s8 * s8 -> s16 with floor is asked under ZMK_OP_MUL and ZMK_OP_ELEM_MUL, and the operator
    // key alone tells them apart.
    const std::vector<Ask> asks = {
        {"s16En4 * s16En4 -> s16En4, floor",
         Key::ZMK_OP_MUL,
         {s16En4, s16En4},
         {s16En4},
         sat,
         {FXP_ROUND_FLOOR}},
        {"the same, nearest",
         Key::ZMK_OP_MUL,
         {s16En4, s16En4},
         {s16En4},
         sat,
         {FXP_ROUND_NEAREST}},
        {"the same, wrapping",
         Key::ZMK_OP_MUL,
         {s16En4, s16En4},
         {s16En4},
         wrap,
         {FXP_ROUND_FLOOR}},
        {"the same, two modes",
         Key::ZMK_OP_MUL,
         {s16En4, s16En4},
         {s16En4},
         sat,
         {FXP_ROUND_FLOOR, FXP_ROUND_ZERO}},
        {"s16En4 * s16En4 -> s32En4",
         Key::ZMK_OP_MUL,
         {s16En4, s16En4},
         {s32En4},
         sat,
         {FXP_ROUND_FLOOR}},
        {"s8 * s8 -> s16", Key::ZMK_OP_MUL, {s8, s8}, {s16}, sat, {FXP_ROUND_FLOOR}},
        {"s8 * s16 -> s8", Key::ZMK_OP_MUL, {s8, s16}, {s8}, sat, {FXP_ROUND_FLOOR}},
        {"s16 * s8 -> s8", Key::ZMK_OP_MUL, {s16, s8}, {s8}, sat, {FXP_ROUND_FLOOR}},
        {"u8En4 * u8En4 -> s16", Key::ZMK_OP_MUL, {u8En4, u8En4}, {s16}, sat, {FXP_ROUND_ZERO}},
        {"element-wise", Key::ZMK_OP_ELEM_MUL, {s8, s8}, {s16}, sat, {FXP_ROUND_FLOOR}},
        {"s16 / s16 -> s32", Key::ZMK_OP_DIV, {s16, s16}, {s32}, sat, {FXP_ROUND_ZERO}},
        {"s16 / s16 -> s16", Key::ZMK_OP_DIV, {s16, s16}, {s16}, sat, {FXP_ROUND_ZERO}},
        {"addition", Key::ZMK_OP_ADD, {s16, s16}, {s32}, sat, {FXP_ROUND_FLOOR}},
        {"matrix product", Key::ZMK_OP_MUL, {matrix, s16}, {matrix}, sat, {FXP_ROUND_FLOOR}},
        {"double", Key::ZMK_OP_MUL, {real, real}, {real}, sat, {FXP_ROUND_FLOOR}},
    };
    std::vector<Modes> expected;
    for (const Ask& ask : asks) {
        expected.push_back(direct(ask));
    }
    // One memo serves the three rounds: round 0 meets each question for the first time, the later
    // rounds repeat it.
    CG::EquivalentMathModesMemo memo;
    for (int round = 0; round < 3; ++round) {
        // With 15 asks, n = 0 in round 1 gives i = 14, the question that closed round 0, so the
        // same ask comes twice in a row at each turn.
        for (std::size_t n = 0; n < asks.size(); ++n) {
            // Forward, backward, then forward again.
            const std::size_t i = round == 1 ? asks.size() - 1 - n : n;
            EXPECT_TRUE(remembered(memo, asks[i]) == expected[i])
                << asks[i].what << " in round " << round;
        }
    }
}

// More shapes than the memo keeps: it starts over and still answers each.
TEST_F(EquivalentMathModesMemoTest, MoreShapesThanItKeeps) {
    std::vector<Ask> asks;
    // Exponents -40 to 39 give 80 operand types and so 80 shapes; the result type stays the same.
    for (int exponent = -40; exponent < 40; ++exponent) {
        Type* operand = fixpt(true, 16, exponent);
        asks.push_back({"s16 2^" + std::to_string(exponent),
                        Key::ZMK_OP_MUL,
                        {operand, operand},
                        {fixpt(true, 16, -4)},
                        CG::OVERFLOW_SATURATE,
                        {FXP_ROUND_NEAREST}});
    }
    CG::EquivalentMathModesMemo memo;
    // The second pass begins again at 2^-40, after 79 other shapes. Whether its answer was kept or
    // dropped meanwhile, it must equal the one computed directly.
    for (int round = 0; round < 2; ++round) {
        for (const Ask& ask : asks) {
            EXPECT_TRUE(remembered(memo, ask) == direct(ask)) << ask.what;
        }
    }
}

} // namespace
