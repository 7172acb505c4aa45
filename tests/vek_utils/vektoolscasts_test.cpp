#include "vek_utils/vektools.h"

#include "platform/ondo/irfixture.h"

#include <ondo/typetools.h>

#include <string>

namespace {

using CG::Expr;
using CG::Type;
using ZMK_CORE::VekTools;

class VekToolsCastsTest : public ondo_test::IrTest {
protected:
    Type* fixpt(bool isSigned, int wordLength, int exponent) {
        return types->fixptTypeBinptScaling(isSigned, wordLength, exponent);
    }
    Type* int16() { return types->integerType(16, true); }
    Type* int32() { return types->integerType(32, true); }

    Expr* read(Type* type, const char* name) {
        return nodes->varExpr(CG::VarFactory(f->localScope()).createVarWithExactName(type, name));
    }

    CG::MathModes overflow(CG::OverflowMode mode) {
        CG::MathModes modes;
        modes.overflow = mode;
        return modes;
    }

    static std::string text(const CG::Node* node) {
        return node != nullptr ? CG::IRPrinter::toString(node) : "null";
    }
};

TEST_F(VekToolsCastsTest, CastThroughStoredBaseReinterpretsAroundTheStoredCast) {
    Expr* same = read(int16(), "a");
    EXPECT_EQ(VekTools::castThroughStoredBase(int16(), int16(), same, nodes.get()), same);

    Expr* widen = read(int16(), "b");
    Expr* cast = VekTools::castThroughStoredBase(int16(), int32(), widen, nodes.get());
    ASSERT_TRUE(CG::CastExpr::isa(cast));
    EXPECT_EQ(cast->inData(0), widen);
    EXPECT_TRUE(cg_type_equals_type_structural(cast->type(), int32()));

    Type* scaled = fixpt(true, 16, -4);
    Expr* value = read(scaled, "c");
    Expr* converted = VekTools::castThroughStoredBase(scaled, int32(), value, nodes.get());
    // strip to the stored int16, then the cast to int32; no final strip
    ASSERT_TRUE(CG::CastExpr::isa(converted));
    ASSERT_TRUE(CG::StripExpr::isa(converted->inData(0)));
    EXPECT_EQ(converted->inData(0)->inData(0), value);
    EXPECT_TRUE(cg_type_equals_type_structural(converted->inData(0)->type(), int16()));

    Expr* back = VekTools::castThroughStoredBase(int32(), scaled, read(int32(), "d"), nodes.get());
    ASSERT_TRUE(CG::StripExpr::isa(back)) << "reinterpreted to the fixed-point target";
    EXPECT_EQ(back->type(), scaled);
    EXPECT_TRUE(CG::CastExpr::isa(back->inData(0)));
}

TEST_F(VekToolsCastsTest, AssignConvertedDereferencesAPointerSource) {
    CG::Var* p =
        CG::VarFactory(f->localScope()).createVarWithExactName(types->pointerType(int32()), "p");
    Expr* target = read(int16(), "t");
    CG::AssignExpr* assign = VekTools::assignConverted(int16(), types->pointerType(int32()), target,
                                                       nodes->varExpr(p), nodes.get(), true);
    EXPECT_EQ(assign->type(), int16());
    EXPECT_EQ(assign->inData(0), target);
    ASSERT_TRUE(CG::CastExpr::isa(assign->inData(1)));
    EXPECT_TRUE(CG::DerefExpr::isa(assign->inData(1)->inData(0)));
}

TEST_F(VekToolsCastsTest, TypeDifference) {
    Type* complex16 = types->complexType(int16());
    Type* complexLow16 = cg_type_complex_low_create(ctx, int16());
    Type* m16 = types->staticMatrixType(int16(), {3, 4});
    Type* m32 = types->staticMatrixType(int32(), {3, 4});
    struct Case {
        const char* what;
        Type* oldType;
        Type* newType;
        Type* expected;
    } const cases[] = {
        {"equal scalars", int16(), int16(), nullptr},
        {"different scalars", int16(), int32(), int32()},
        {"complex forms differ", complex16, complexLow16, complexLow16},
        {"complex bases differ", complex16, types->complexType(int32()),
         types->complexType(int32())},
        {"equal complex", complex16, types->complexType(int16()), nullptr},
        {"equal matrices", m16, types->staticMatrixType(int16(), {3, 4}), nullptr},
        {"scalar and matrix", int16(), m16, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VekTools::typeDifference(c.oldType, c.newType), c.expected) << c.what;
    }
    Type* matrixDifference = VekTools::typeDifference(m16, m32);
    ASSERT_NE(matrixDifference, nullptr);
    EXPECT_TRUE(cg_type_equals_type_structural(matrixDifference, m32));
}

TEST_F(VekToolsCastsTest, ReplaceExprSwapsInTheNewTreeAndMarksTheOld) {
    Expr* a = read(int16(), "a");
    Expr* b = read(int16(), "b");
    Expr* sum = nodes->addExpr(a, b, int16());
    CG::ExprStmt* stmt = nodes->exprStmt(nodes->assignExpr(read(int16(), "t"), sum));
    cfg->appendStmt(stmt);
    Expr* replacement = read(int16(), "c");
    VekTools::replaceExpr(sum, replacement);
    EXPECT_NE(body().find("t = c;"), std::string::npos) << body();
    EXPECT_TRUE(sum->markedForDeletion());
    EXPECT_TRUE(a->markedForDeletion());
    EXPECT_TRUE(b->markedForDeletion());
    EXPECT_FALSE(replacement->markedForDeletion());
    VekTools::replaceExpr(replacement, replacement);
    EXPECT_FALSE(replacement->markedForDeletion()) << "an expression replacing itself";
}

TEST_F(VekToolsCastsTest, FindCastToTypeFollowsValueKeepingCasts) {
    // y = (double)(int32)(int16)u, u an int8 variable.
    Expr* u = read(fixpt(true, 8, 0), "u");
    Expr* to16 = nodes->castExpr(u, fixpt(true, 16, 0));
    Expr* to32 = nodes->castExpr(to16, fixpt(true, 32, 0));
    appendAssign(y, nodes->castExpr(to32, types->doubleType()));

    struct Case {
        const char* what;
        CG::Node* start;
        Type* target;
        bool downward;
        CG::Node* expected;
    } const cases[] = {
        {"already there", to16, fixpt(true, 16, 0), true, to16},
        {"down to a narrower cast", to32, fixpt(true, 16, 0), true, to16},
        {"the operand below is no cast", to32, fixpt(true, 8, 0), true, nullptr},
        {"up from a narrower cast", to16, fixpt(true, 32, 0), false, nullptr},
        {"up into a wider cast is not passed", u, fixpt(true, 32, 0), false, nullptr},
        {"not fixed point", nodes->varExpr(x), fixpt(true, 16, 0), true, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VekTools::findCastToType(c.start, c.target, c.downward), c.expected) << c.what;
    }
}

TEST_F(VekToolsCastsTest, FindCastToTypeUpwardNeedsOneOverflowMode) {
    Expr* e = read(fixpt(true, 32, 0), "e");
    e->setOverflowMode(CG::OVERFLOW_SATURATE);
    Expr* keep = nodes->castExpr(e, fixpt(true, 32, 0), overflow(CG::OVERFLOW_SATURATE));
    Expr* narrow = nodes->castExpr(keep, fixpt(true, 16, 0), overflow(CG::OVERFLOW_WRAP));
    appendAssign(y, nodes->castExpr(narrow, types->doubleType()));
    EXPECT_EQ(VekTools::findCastToType(e, fixpt(true, 16, 0), false), nullptr)
        << "the wrapping cast differs from the saturating one below";
    narrow->setOverflowMode(CG::OVERFLOW_SATURATE);
    EXPECT_EQ(VekTools::findCastToType(e, fixpt(true, 16, 0), false), narrow);
    narrow->markForDeletion();
    EXPECT_EQ(VekTools::findCastToType(e, fixpt(true, 8, 0), false), nullptr)
        << "a node marked for deletion ends the search";
}

} // namespace
