/*
 * Checks the walks along chains of casts and strips, and the split of rounding modes into two
 * classes for division. A test builds its chain from the operand outwards, hangs it below an
 * assignment to y where a consumer is needed, and compares the node that a walk returns with the
 * one expected. The plain walks ignore types. Those for a value-preserving source go down towards
 * the operand and compare scaling and range, while those for a consumer go up and also heed
 * overflow modes.
 */
#include "vek_utils/vekcastchain.h"

#include "platform/ondo/irfixture.h"

#include <libnumra/fxpblockproperties.h>
#include <libnumracore/divisionrounding.h>
#include <ondo/fixptconstructionfacade.h>

#include <string>

namespace {

using CG::Expr;
using CG::Type;

class CastChainTest : public ondo_test::IrTest {
protected:
    Type* fixpt(bool isSigned, int wordLength, int exponent) {
        return types->fixptTypeBinptScaling(isSigned, wordLength, exponent);
    }

    // Creates a new local variable of f and returns a read of it. The chosen name is what
    // identifies the operand when expressions are compared as printed text.
    Expr* read(Type* type, const char* name) {
        return nodes->varExpr(CG::VarFactory(f->localScope()).createVarWithExactName(type, name));
    }

    // Sets only the overflow mode; the other modes keep the defaults of MathModes.
    CG::MathModes overflow(CG::OverflowMode mode) {
        CG::MathModes modes;
        modes.overflow = mode;
        return modes;
    }

    // Hangs the expression into "y = e;" so that it has a consumer at the top.
    void assignToY(Expr* e) { appendAssign(y, e); }

    // Printing null as a word lets a walk that wrongly returned null show up as a text mismatch.
    static std::string text(const CG::Node* node) {
        return node != nullptr ? CG::IRPrinter::toString(node) : "null";
    }
};

TEST_F(CastChainTest, SkipDownStopsBelowCastsAndStrips) {
    Expr* u = read(fixpt(true, 16, 0), "u");
    // The strip also changes the sign, from sfix32 to ufix32. The plain walk passes it regardless,
    // because it looks at node kinds and not at types.
    Expr* chain = nodes->stripExpr(nodes->castExpr(u, fixpt(true, 32, 0)), fixpt(false, 32, 0));
    EXPECT_EQ(CG::skipCastsAndStripsDown(chain), u);
    EXPECT_EQ(CG::skipCastsAndStripsDown(u), u) << "a non-cast is its own answer";
    EXPECT_EQ(CG::skipCastsAndStripsDown(nullptr), nullptr);

    Expr* orphan = nodes->castExpr(read(fixpt(true, 8, 0), "v"), fixpt(true, 16, 0));
    // Detaching the operand leaves the cast with an empty input. The walk then runs off the end
    // and returns null, not the last cast it saw.
    orphan->inData(0)->detach();
    EXPECT_EQ(CG::skipCastsAndStripsDown(orphan), nullptr) << "a cast without operand";
}

TEST_F(CastChainTest, SkipUpReachesTheFirstConsumerAboveTheChain) {
    Expr* u = read(fixpt(true, 16, 0), "u");
    Expr* cast = nodes->castExpr(u, fixpt(true, 32, 0));
    Expr* sum = nodes->binaryExpr(CG::OP::ADD, cast, read(fixpt(true, 32, 0), "w"));
    EXPECT_EQ(CG::skipCastsAndStripsUp(cast), sum);
    // A start node that is neither cast nor strip is returned as it is, even when started from
    // above the chain.
    EXPECT_EQ(CG::skipCastsAndStripsUp(sum), sum);
    EXPECT_EQ(CG::skipCastsAndStripsUp(nullptr), nullptr);
    // This cast was never placed below another expression, so there is no consumer to reach.
    Expr* detached = nodes->castExpr(read(fixpt(true, 8, 0), "v"), fixpt(true, 16, 0));
    EXPECT_EQ(CG::skipCastsAndStripsUp(detached), nullptr) << "a chain without consumer";
}

TEST_F(CastChainTest, ValuePreservingSourceFollowsWideningsOfOneScaling) {
    // A cast is passed when its type has the operand's scaling and holds all of its values. 0 to
    // 255 fits int16, so uint8 passes. An int16 of -1 has no place in ufix32, so that cast stays.
    // Going from exponent -4 to -2 widens the range but loses steps such as 1/16.
    struct Case {
        const char* what;
        Type* operand;
        Type* cast;
        bool passed;
    } const cases[] = {
        {"int16 to int32", fixpt(true, 16, 0), fixpt(true, 32, 0), true},
        {"uint8 to int16", fixpt(false, 8, 0), fixpt(true, 16, 0), true},
        {"sfix16_En4 to sfix32_En4", fixpt(true, 16, -4), fixpt(true, 32, -4), true},
        {"exponent changes", fixpt(true, 16, -4), fixpt(true, 32, -2), false},
        {"narrowing", fixpt(true, 32, 0), fixpt(true, 16, 0), false},
        {"sign lost", fixpt(true, 16, 0), fixpt(false, 32, 0), false},
    };
    for (const Case& c : cases) {
        Expr* u = read(c.operand, "u");
        Expr* cast = nodes->castExpr(u, c.cast);
        // When the cast may not be passed, the answer is the cast itself and not null.
        EXPECT_EQ(text(CG::findValuePreservingCastSource(cast)), text(c.passed ? u : cast))
            << c.what;
    }
}

TEST_F(CastChainTest, ValuePreservingSourceWalksAWholeChainAndStopsAtALoss) {
    Expr* u = read(fixpt(true, 8, 0), "u");
    // int8 to ufix16 loses the negative values, which makes this the loss in the middle of the
    // chain. The strip and the widening above it are both passed, since sfix32 holds all of
    // ufix16, and the walk ends on this node, not on u.
    Expr* lossy = nodes->castExpr(u, fixpt(false, 16, 0));
    Expr* widen = nodes->castExpr(lossy, fixpt(true, 32, 0));
    Expr* strip = nodes->stripExpr(widen, fixpt(true, 32, 0));
    EXPECT_EQ(CG::findValuePreservingCastSource(strip), lossy);
    EXPECT_EQ(CG::findValuePreservingCastSource(nullptr), nullptr);
    Expr* real = nodes->varExpr(x);
    // A double has no fixed-point type to compare, so the expression is its own source.
    EXPECT_EQ(CG::findValuePreservingCastSource(real), real);
}

TEST_F(CastChainTest, AReferenceContainedInBothLetsANarrowingPass) {
    Expr* u = read(fixpt(true, 32, 0), "u");
    Expr* narrow = nodes->castExpr(u, fixpt(true, 16, 0));
    // The reference type narrows the question to the values that matter. -128 to 127 lies in both
    // sfix16 and sfix32, so for int8 the narrowing cast changes nothing. An int32 reference fails
    // on the sfix16 side, and 0.25 from the En2 reference has no exact form in steps of 1.
    const fxpDataTypeProp int8(true, 8, 0);
    const fxpDataTypeProp int32(true, 32, 0);
    const fxpDataTypeProp int8En2(true, 8, -2);
    EXPECT_EQ(CG::findValuePreservingCastSource(narrow), narrow);
    EXPECT_EQ(CG::findValuePreservingCastSource(narrow, &int8), u);
    EXPECT_EQ(CG::findValuePreservingCastSource(narrow, &int32), narrow)
        << "the narrow type does not hold the reference";
    EXPECT_EQ(CG::findValuePreservingCastSource(narrow, &int8En2), narrow)
        << "finer reference values are in neither type";
    // int8 would fit into both types here as well, as sfix32_En1 has steps of 1/2. The differing
    // exponents alone keep the cast from being passed.
    Expr* rescale = nodes->castExpr(read(fixpt(true, 32, -1), "v"), fixpt(true, 16, 0));
    EXPECT_EQ(CG::findValuePreservingCastSource(rescale, &int8), rescale)
        << "different scalings never pass";
}

TEST_F(CastChainTest, ConsumerWalkStopsBelowACastOfAnotherOverflowMode) {
    Expr* e = nodes->binaryExpr(CG::OP::ADD, read(fixpt(true, 32, 0), "a"),
                                read(fixpt(true, 32, 0), "b"));
    e->setOverflowMode(CG::OVERFLOW_WRAP);
    Expr* keep = nodes->castExpr(e, fixpt(true, 32, 0), overflow(CG::OVERFLOW_WRAP));
    Expr* narrow = nodes->castExpr(keep, fixpt(true, 16, 0), overflow(CG::OVERFLOW_SATURATE));
    assignToY(narrow);
    // The sum wraps and so does the cast called keep, hence it is passed. The saturating cast
    // above it would behave differently for values beyond 16 bits, so the walk stops below it.
    EXPECT_EQ(CG::findValuePreservingCastConsumer(e, 0), keep);

    // With false, the mode of the start node is not held against the casts. The cast called keep
    // has equal width and does not settle a mode, so the narrowing may do so.
    const auto withoutOwn = CG::findValuePreservingCastConsumerWithOverflow(e, false, 0);
    EXPECT_EQ(withoutOwn.first, narrow) << "the first narrowing sets the mode";
    EXPECT_EQ(withoutOwn.second, CG::OVERFLOW_SATURATE);
}

TEST_F(CastChainTest, ConsumerWalkRemembersTheFirstNarrowingsMode) {
    Expr* e = read(fixpt(true, 32, 0), "a");
    // Saturating in two stages equals saturating once: 100000 becomes 32767 and then 127, just as
    // it would directly in 8 bits. The wrapping cast to 4 bits breaks this, because 127 wraps to
    // -1 while 100000 wraps to 0. The walk therefore has to end at the 8-bit cast.
    Expr* narrow16 = nodes->castExpr(e, fixpt(true, 16, 0), overflow(CG::OVERFLOW_SATURATE));
    Expr* narrow8 = nodes->castExpr(narrow16, fixpt(true, 8, 0), overflow(CG::OVERFLOW_SATURATE));
    Expr* wrap4 = nodes->castExpr(narrow8, fixpt(true, 4, 0), overflow(CG::OVERFLOW_WRAP));
    assignToY(wrap4);
    const auto found = CG::findValuePreservingCastConsumerWithOverflow(e, false, 0);
    EXPECT_EQ(found.first, narrow8);
    EXPECT_EQ(found.second, CG::OVERFLOW_SATURATE);

    // The chain goes from 16 to 32 and back to 16 bits. Although the ends have equal width, the
    // upward walk halts at once because its next consumer widens.
    Expr* widen = nodes->castExpr(read(fixpt(true, 16, 0), "b"), fixpt(true, 32, 0));
    Expr* above = nodes->castExpr(widen, fixpt(true, 16, 0), overflow(CG::OVERFLOW_SATURATE));
    assignToY(above);
    EXPECT_EQ(CG::findValuePreservingCastConsumer(widen->inData(0), 0), widen->inData(0))
        << "a widening consumer is not passed";
}

TEST_F(CastChainTest, SameWidthCastsWithoutOwnModeGiveOverflowZero) {
    Expr* e = read(fixpt(true, 16, 0), "a");
    e->setOverflowMode(CG::OVERFLOW_SATURATE);
    Expr* first = nodes->castExpr(e, fixpt(true, 16, 0), overflow(CG::OVERFLOW_SATURATE));
    Expr* second = nodes->stripExpr(first, fixpt(true, 16, 0));
    // The strip was built without modes, so its mode is set on the node afterwards. The walk that
    // honours the start node's saturation passes it below.
    second->setOverflowMode(CG::OVERFLOW_SATURATE);
    Expr* third = nodes->castExpr(second, fixpt(true, 16, 0), overflow(CG::OVERFLOW_WRAP));
    assignToY(third);
    // None of the three casts narrows, so none settles a mode. All are passed, and the reported
    // mode is OVERFLOW_WRAP even though the first two casts saturate.
    const auto found = CG::findValuePreservingCastConsumerWithOverflow(e, false, 0);
    EXPECT_EQ(found.first, third);
    EXPECT_EQ(found.second, CG::OVERFLOW_WRAP);
    const auto own = CG::findValuePreservingCastConsumerWithOverflow(e, true, 0);
    EXPECT_EQ(own.first, second) << "own saturation stops below the wrapping cast";
    EXPECT_EQ(own.second, CG::OVERFLOW_SATURATE);
    EXPECT_EQ(CG::findValuePreservingCastConsumerWithOverflow(nullptr, true, 0).first, nullptr);
}

// The last argument of the consumer walks selects how the base type is found. Modes 0 and 1 look
// through the matrix to its sfix16 and sfix8 elements and see a narrowing. Mode 2 keeps the matrix
// type, so the walk does not leave its start.
TEST_F(CastChainTest, BaseTypeModeOneSeesMatrixElements) {
    Type* m16 = types->staticMatrixType(fixpt(true, 16, 0), {2, 2});
    Type* m8 = types->staticMatrixType(fixpt(true, 8, 0), {2, 2});
    Expr* e = read(m16, "m");
    Expr* cast = nodes->castExpr(e, m8);
    assignToY(cast);
    EXPECT_EQ(CG::findValuePreservingCastConsumer(e, 0), cast);
    EXPECT_EQ(CG::findValuePreservingCastConsumer(e, 1), cast);
    EXPECT_EQ(CG::findValuePreservingCastConsumer(e, 2), e) << "a matrix type is not fixed point";
}

// Rounding towards zero and towards minus infinity share class 0, although they differ for
// negative quotients: -7 / 2 gives -3 and -4. The other modes in the table are class 1.
TEST_F(CastChainTest, DivisionRoundingClasses) {
    struct Case {
        fxpModeRounding mode;
        int expected;
    } const cases[] = {
        {FXP_ROUND_ZERO, 0},    {FXP_ROUND_FLOOR, 0},      {FXP_ROUND_CEILING, 1},
        {FXP_ROUND_NEAREST, 1}, {FXP_ROUND_NEAREST_QZ, 1}, {FXP_ROUND_CONVERGENT, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CG::classifyDivisionRounding(c.mode, ctx), c.expected) << c.mode;
    }
    // What FXP_ROUND_SIMPLEST stands for depends on the block properties. The expected class is
    // therefore derived by resolving the mode with properties built from the same ctx and applying
    // the rule of the table above.
    const fxpBlockProperties properties =
        CG::FixptConstructionFacade::initializeFixptBlockProperties(ctx, "cg_MOX");
    const fxpModeRounding resolved =
        FXPCORE::resolveSimplestForDivision(properties.getFxpCoreClientInterface());
    EXPECT_EQ(CG::classifyDivisionRounding(FXP_ROUND_SIMPLEST, ctx),
              resolved == FXP_ROUND_ZERO || resolved == FXP_ROUND_FLOOR ? 0 : 1);
}

} // namespace
