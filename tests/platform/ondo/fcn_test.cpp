#include "platform/ondo/irfixture.h"

#include <ondo/features.h>
#include <ondo/prof.h>
#include <ondo/pst.h>
#include <ondo/vekfacade.h>

#include <string>
#include <vector>

namespace {

using ondo_test::IrTest;

TEST_F(IrTest, IntrinsicFunctionsAreMadeOncePerType) {
    EXPECT_EQ(CG::Intrinsic::fromName("sqrt"), CG::Intrinsic::SQRT);
    EXPECT_EQ(CG::Intrinsic::fromName("memset2zero"), CG::Intrinsic::NONE);
    EXPECT_EQ(CG::Intrinsic::NONE, 46);
    CG::IntrinsicFcn* single =
        CG::IntrinsicFcn::lookup(ctx, CG::Intrinsic::SIN, types->singleType());
    ASSERT_NE(single, nullptr);
    EXPECT_TRUE(CG::SingleType::isa(single->inputType(0)));
    CG::IntrinsicFcn* dbl = CG::IntrinsicFcn::lookup(ctx, CG::Intrinsic::SIN, cg_ctx_type(ctx, 3));
    EXPECT_NE(single, dbl);
    EXPECT_EQ(dbl, CG::IntrinsicFcn::lookup(ctx, 0, real));
    EXPECT_EQ(dbl->scope(), ctx->intrinsicScope());
    EXPECT_STREQ(dbl->name(), "sin");
    EXPECT_TRUE(CG::IntrinsicFcn::isa(dbl));
    EXPECT_FALSE(CG::LibraryFcn::isa(dbl));
    // Floating intrinsics need floating types; the others quasi-numeric ones.
    EXPECT_EQ(CG::IntrinsicFcn::lookup(ctx, CG::Intrinsic::SIN, types->integerType(16, true)),
              nullptr);
    EXPECT_NE(CG::IntrinsicFcn::lookup(ctx, CG::Intrinsic::ABS, types->integerType(16, true)),
              nullptr);
    EXPECT_EQ(CG::IntrinsicFcn::lookup(ctx, 46, real), nullptr);
    EXPECT_EQ(
        CG::IntrinsicFcn::lookup(ctx, CG::Intrinsic::ATAN2, {real, real}, {real}, CG::MathModes()),
        CG::IntrinsicFcn::lookup(ctx, CG::Intrinsic::ATAN2, real));
    EXPECT_EQ(CG::IntrinsicFcn::lookup(ctx, CG::Intrinsic::ATAN2, {real}, {real}, CG::MathModes()),
              nullptr);
}

TEST_F(IrTest, LibraryFunctionsOfLinearAlgebra) {
    CG::Type* m = types->staticMatrixType(real, {3, 3});
    CG::LibraryFcn* inv = CG::LibraryFcn::lookup(ctx, CG::Intrinsic::INV, {m}, m);
    ASSERT_NE(inv, nullptr);
    EXPECT_EQ(inv->intrinsic(), 42);
    EXPECT_TRUE(inv->isLowerable());
    EXPECT_EQ(inv, CG::LibraryFcn::lookup(ctx, 42, {m}, m));
    EXPECT_EQ(CG::LibraryFcn::lookup(ctx, CG::Intrinsic::SIN, {real}, real), nullptr);
    CG::Type* im = types->staticMatrixType(types->integerType(8, true), {3, 3});
    EXPECT_FALSE(CG::LibraryFcn::lookup(ctx, 42, {im}, im)->isLowerable());
}

TEST_F(IrTest, FunctionsAreConstants) {
    CG::Const* constant = cg_const(f);
    EXPECT_TRUE(cg_const_is_function(constant));
    EXPECT_EQ(CG::Fcn::cast(constant), f);
    EXPECT_EQ(cg_fcn_cfg(constant), cfg);
    EXPECT_EQ(f->id(), CG_CONST);
    EXPECT_TRUE(CG::FcnType::isa(f->type()));
    CG::ConstFactory values(ctx);
    EXPECT_FALSE(cg_const_is_function(values.numeric(real, 1)));
    EXPECT_EQ(CG::Fcn::cast(values.numeric(real, 1)), nullptr);
    EXPECT_TRUE(CG::ConstTools::isZero(values.complex(types->complexType(real), 0, 0)));
    EXPECT_FALSE(CG::ConstTools::isZero(values.complex(types->complexType(real), 0, 1)));
}

TEST_F(IrTest, FunctionBuilderDeclaresEachTime) {
    CG::FcnBuilder builder(cg_c_vek_impl(ctx), "my_sin", nullptr, 1, false, true);
    builder.addInput(real, "u1").addOutput(real, "y1");
    CG::Fcn* first = builder.create();
    CG::Fcn* second = builder.create();
    EXPECT_NE(first, second);
    EXPECT_EQ(first->name(), second->name());
    EXPECT_EQ(cg_c_vek_impl(ctx)->functions().size(), 2u);
    EXPECT_TRUE(first->isExternal());
    EXPECT_EQ(first->numInputs(), 1);
    EXPECT_EQ(first->outputType(0), real);
    EXPECT_EQ(first->cfg(), nullptr);
}

// The builder sets the type once after all arguments; a function given its
// arguments one by one updates it each time. Both end alike.
TEST_F(IrTest, ABuiltFunctionIsTheOneMadeArgumentByArgument) {
    CG::Type* single = types->singleType();
    const std::vector<std::vector<CG::Type*>> inputLists = {{}, {real}, {real, single, real}};
    const std::vector<std::vector<CG::Type*>> outputLists = {{}, {single}, {real, real}};
    int made = 0;
    for (const auto& inputs : inputLists) {
        for (const auto& outputs : outputLists) {
            const std::string name = "h" + std::to_string(made++);
            CG::FcnBuilder builder(module, name.c_str(), nullptr, 2, true, false);
            auto plain = std::make_unique<CG::Fcn>(module, name.c_str(), 2, true, false);
            // The builder keeps the names until it creates.
            const char* const inputNames[] = {"u0", "u1", "u2"};
            const char* const outputNames[] = {"y0", "y1"};
            for (std::size_t i = 0; i < inputs.size(); ++i) {
                builder.addInput(inputs[i], inputNames[i]);
                plain->addInput(inputs[i], inputNames[i]);
            }
            for (std::size_t i = 0; i < outputs.size(); ++i) {
                builder.addOutput(outputs[i], outputNames[i]);
                plain->addOutput(outputs[i], outputNames[i]);
            }
            CG::Fcn* built = builder.create();
            SCOPED_TRACE(name);
            EXPECT_EQ(built->type(), plain->type());
            EXPECT_EQ(built->fcnKind(), plain->fcnKind());
            EXPECT_EQ(built->isVariadic(), plain->isVariadic());
            EXPECT_EQ(built->isExternal(), plain->isExternal());
            EXPECT_EQ(CG::IRPrinter::toString(built), CG::IRPrinter::toString(plain.get()));
            ASSERT_EQ(built->ioScope()->symbols().size(), plain->ioScope()->symbols().size());
            for (std::size_t i = 0; i < built->ioScope()->symbols().size(); ++i) {
                const auto* a = CG::Var::cast(built->ioScope()->symbols()[i]);
                const auto* b = CG::Var::cast(plain->ioScope()->symbols()[i]);
                ASSERT_TRUE(a != nullptr && b != nullptr);
                EXPECT_EQ(a->name(), b->name());
                EXPECT_EQ(a->type(), b->type());
            }
        }
    }
}

TEST_F(IrTest, EffectLevels) {
    int start = f->classicEffectLevel();
    CG::EffectTools::raiseClassicFcnLevel(f, start + 1);
    EXPECT_EQ(f->classicEffectLevel(), start + 1);
    CG::EffectTools::lowerClassicFcnLevel(f, 1);
    EXPECT_EQ(f->classicEffectLevel(), 1);
    CG::EffectTools::raiseClassicFcnLevel(f, 0);
    EXPECT_EQ(f->classicEffectLevel(), 1);
    CG::EffectTools::markAllEffects(f, 1);
    EXPECT_EQ(f->effectStatus(), 1);
}

TEST_F(IrTest, FacadeFlagsStartAsTheScopeReplacementFlags) {
    {
        CG::VekFacade::ScopedMoxFlagsSetter hold(module, 2);
        CG::VekFacade onGraph(cfg, nullptr);
        EXPECT_TRUE(onGraph.testFlags(2));
        EXPECT_FALSE(onGraph.testFlags(1));
        onGraph.setFlags(1);
        EXPECT_TRUE(onGraph.testFlags(1));
        EXPECT_EQ(module->moxFlags(), 2u);
        EXPECT_EQ(onGraph.getCGCtx(), ctx);
    }
    EXPECT_EQ(module->moxFlags(), 0u);
    CG::VekFacade onContext(ctx);
    EXPECT_EQ(onContext.flags(), 0u);
    EXPECT_FALSE(onContext.isCoreVekFacade());
    EXPECT_TRUE(
        CG::VekFacade::isOperationIntrinsic(CG::VekFacade::Intrinsic::fromString("ZMK_OP_ADD")));
}

TEST(FeatureSwitches, ReadsCountUses) {
    CG::FeatureSwitch* range = TVFEAT_MoxRangeAnalysis;
    EXPECT_EQ(CG::findFeature("MoxRangeAnalysis"), range);
    EXPECT_EQ(CG::findFeature("NoSuchSwitch"), nullptr);
    int uses = range->useCount();
    {
        CG::ScopedFeatureValue off(range, 0);
        EXPECT_FALSE(range->isOn());
    }
    EXPECT_EQ(range->useCount(), uses + 1);
    EXPECT_TRUE(range->isOn());
    CG::ScopedFeatureValue two(TVFEAT_MoxMulDiv, 2);
    EXPECT_EQ(TVFEAT_MoxMulDiv->value(), 2);
    EXPECT_EQ(TVFEAT_TVLookupTableObject->peek(), 0);
}

TEST(Profiling, RecordsCountStartsAndStops) {
    CG::Prof::ProfileSet& set = CG::Prof::ALL_PROFILES;
    int starts = set.numStarts();
    EXPECT_FALSE(set.isOn());
    CG::Prof::RecordStart("CG::lowering::cg_transform_memset_to_zero", "xform/vekmemset2zero", 218,
                          true);
    CG::Prof::RecordStop();
    EXPECT_EQ(set.numStarts(), starts + 1);
    EXPECT_STREQ(set.lastName(), "CG::lowering::cg_transform_memset_to_zero");
}

TEST_F(IrTest, ProgramStructureTreeOfIfAndSwitch) {
    CG::Type* m = types->staticMatrixType(types->booleanType(), {2});
    CG::Var* cond = CG::VarFactory(f->localScope()).createVar(m, "c");
    CG::IfStmt* outer = nodes->ifStmt(nodes->varExpr(cond));
    cfg->appendStmt(outer);
    CG::SwitchStmt* inner = nodes->switchStmt(nodes->varExpr(x));
    cfg->appendStmt(inner);
    cfg->appendStmt(nodes->caseStmt(nodes->numericConstExpr(1, real)));
    appendAssign(y, nodes->varExpr(x));
    cfg->appendStmt(nodes->endSwitchStmt());
    cfg->appendStmt(nodes->elseStmt());
    cfg->appendStmt(nodes->endIfStmt());
    appendAssign(y, nodes->numericConstExpr(0, real));

    CG::Pst pst(cfg, 1);
    CG::Region* root = pst.root();
    ASSERT_EQ(root->children().size(), 1u);
    CG::RegionChildIterator children(root);
    ASSERT_TRUE(children.hasCurrent());
    CG::Region* ifRegion = children.current();
    EXPECT_TRUE(ifRegion->isIfRegion());
    EXPECT_EQ(ifRegion->entryStmt(), outer);
    EXPECT_EQ(ifRegion->stmts().size(), 7u);
    ASSERT_EQ(ifRegion->children().size(), 1u);
    EXPECT_TRUE(ifRegion->children()[0]->isSwitchRegion());
    EXPECT_EQ(ifRegion->children()[0]->entryStmt(), inner);
    EXPECT_EQ(ifRegion->children()[0]->stmts().size(), 4u);
    EXPECT_EQ(body(), "if (c) {\n"
                      "    switch (x) {\n"
                      "        case 1:\n"
                      "        y = x;\n"
                      "    }\n"
                      "} else {\n"
                      "}\n"
                      "y = 0;\n");
}

} // namespace
