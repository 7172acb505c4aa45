/*
 * Runs the pass that turns zero-filling memset calls into the table's replacement, and compares
 * the printed body of a model function before and after. The fixture supplies one table entry, one
 * function and one buffer. The tests then vary a single condition, such as the fill value, the
 * callee's scope, the table, the buffer type or the number of inputs. The last test reaches the
 * pass through the function lowering and checks when it runs and what it leaves behind.
 */
#include "xform/vekmemset2zero.h"

#include "xform/passtestsupport.h"
#include "xform/targetfcnsusage.h"
#include "xform/vekfunctionlowering.h"

#include <ondo/prof.h>

namespace {

using namespace pass_test;
using CG::lowering::cg_transform_memset_to_zero;
using CG::lowering::TargetFcnsUsage;

// A table with memset2zero(double* p, int32 c, uint32 n) -> my_zero(p, n),
// declared in my_zero.h, and a model function with a local buffer.
class Memset2ZeroTest : public PassTest {
protected:
    // The base set-up goes first, because the entry is added to the table that the base class
    // holds.
    void SetUp() override {
        PassTest::SetUp();
        Ptr<ZMK_CORE::VekCFunctionEntry> entry(new ZMK_CORE::VekCFunctionEntry(
            ZMK_CORE::VekCEntry::FCN_IMPL_FUNCT, 100, "memset2zero"));
        centry_test::addConceptual(*entry, {"u1:double*", "u2:int32", "u3:uint32"});
        centry_test::cImpl(*entry).setName("my_zero");
        centry_test::cImpl(*entry).setDeclarationFile("my_zero.h");
        // Arguments are matched by name, and u2, the fill value, is left out. That is how
        // memset(&buf, 0, 8) becomes my_zero(&buf, 8).
        centry_test::addImplArgs(*entry, {"u1:double*", "u3:uint32"});
        table->addEntry(entry.get(), true);
        // A plain pointer that outlives the local entry, so it depends on the table keeping the
        // entry. A test that replaces the table should not read it.
        zero = entry.get();
        f = modelFcn("f");
        buffer = CG::VarFactory(f->localScope()).createVar(real, "buf");
    }

    // memset(&buf, fill, 8) of the C library, as a statement of f; the
    // declaration takes a pointer to the buffer's type.
    CG::CallExpr* memsetCall(CG::Expr* fill, CG::Scope* scope = nullptr) {
        // Without a scope the declaration goes into the C library's; passing another one gives a
        // user function of the same name and shape. The pointer parameter follows the buffer's
        // type at this moment, so a test that changes that type must do so before calling
        // memsetCall.
        CG::Fcn* memset = CG::FcnBuilder(scope != nullptr ? scope : cg_c_vek(ctx), "memset",
                                         nullptr, 1, false, true)
                              .addInput(types->pointerType(buffer->type()))
                              .addInput(types->integerType(32, true))
                              .addInput(types->integerType(32, false))
                              .create();
        CG::NodeFactory& factory = nodes(f);
        CG::CallExprBuilder builder(f->cfg()->pool(), &factory);
        builder.setCallee(memset)
            .addInput(factory.addressExpr(factory.varExpr(buffer)))
            .addInput(fill)
            .addInput(factory.numericConstExpr(8, types->integerType(32, false)));
        CG::CallExpr* call = builder.create();
        // Statements are appended, so the expected bodies list the calls in the order in which a
        // test made them.
        f->cfg()->appendStmt(factory.exprStmt(call));
        return call;
    }
    // A signed 32-bit constant, the type that the declared memset takes for its fill.
    CG::Expr* int32(double value) {
        return nodes(f).numericConstExpr(value, types->integerType(32, true));
    }

    VekEntry* zero = nullptr;
    CG::Fcn* f = nullptr;
    CG::Var* buffer = nullptr;
};

TEST_F(Memset2ZeroTest, AZeroFillBecomesTheEntrysCallAndIsRecorded) {
    useControl();
    // The callee is saved before the pass runs, because afterwards the call refers to my_zero and
    // no longer leads to this declaration.
    CG::Fcn* memset = memsetCall(int32(0))->calleeFcn();
    memsetCall(int32(1));
    TargetFcnsUsage usage(ctx, pool);
    cg_transform_memset_to_zero(module, pool, &usage);
    EXPECT_EQ(body(f), "my_zero(&buf, 8);\nmemset(&buf, 1, 8);\n");
    // The replacement redirects the call and does not rename the declaration, which the second
    // call still prints.
    EXPECT_STREQ(memset->name(), "memset");
    CG::Fcn* impl = first(cg_c_vek_impl(ctx), "my_zero");
    // Ends the test on null, since impl is passed to the usage queries below.
    ASSERT_NE(impl, nullptr);
    EXPECT_STREQ(usage.keywordName(impl), "my_zero");
    EXPECT_TRUE(cg_set_is_member(usage.module_used_target_fcns(), impl));
    EXPECT_TRUE(cg_set_is_member(usage.module_used_headers(), cg_string_create(ctx, "my_zero.h")));
    // Two memset calls were made but one was replaced, so the count is 1 and not 2.
    EXPECT_EQ(zero->getUsageCount(), 1);
}

TEST_F(Memset2ZeroTest, ZerosOfOtherTypesCount) {
    useControl();
    memsetCall(nodes(f).numericConstExpr(0.0, real));
    // The zero sits beneath a cast to char, so the pass has to see through the cast to recognise
    // it.
    memsetCall(nodes(f).castExpr(int32(0), types->charType()));
    // A null usage is accepted: the calls are rewritten without anything being recorded.
    cg_transform_memset_to_zero(module, pool, nullptr);
    EXPECT_EQ(body(f), "my_zero(&buf, 8);\nmy_zero(&buf, 8);\n");
}

TEST_F(Memset2ZeroTest, AUserMemsetOutsideTheCLibraryIsNotTouched) {
    useControl();
    // Name, parameters and zero fill are those of the replaced call; the module scope of the
    // callee is the one difference.
    memsetCall(int32(0), module);
    const std::string before = body(f);
    cg_transform_memset_to_zero(module, pool, nullptr);
    EXPECT_EQ(body(f), before);
}

TEST_F(Memset2ZeroTest, WithoutTheKeyNothingIsLookedUpOrCompacted) {
    // Replaced before useControl, so that the control works with a table that lacks the
    // memset2zero entry.
    table = makeTable("Empty");
    useControl();
    CG::Fcn* memset = memsetCall(int32(0))->calleeFcn();
    const int nodesBefore = f->cfg()->numNodes();
    // A detached expression: compaction would drop it.
    nodes(f).varExpr(buffer);
    cg_transform_memset_to_zero(module, pool, nullptr);
    // The count was taken before the detached node was made, so the extra one is that node, still
    // present after the pass.
    EXPECT_EQ(f->cfg()->numNodes(), nodesBefore + 1);
    EXPECT_STREQ(memset->name(), "memset");
    // A lookup would show as a tag on the function, so its absence means that none was tried.
    EXPECT_FALSE(CG::TagMoxLookup::hasTag(memset));
}

TEST_F(Memset2ZeroTest, AMissKeepsTheCallAndTheName) {
    // The entry is for double pointers; an int64 buffer (of the 8 bytes the
    // call fills) misses.
    useControl();
    // Has to come before memsetCall, which derives the parameter's pointer type from the buffer.
    buffer->setType(types->integerType(64, true));
    CG::CallExpr* call = memsetCall(int32(0));
    const std::string before = body(f);
    cg_transform_memset_to_zero(module, pool, nullptr);
    EXPECT_EQ(body(f), before);
    EXPECT_STREQ(call->calleeFcn()->name(), "memset");
}

TEST_F(Memset2ZeroTest, AMemsetOfAnotherShapeIsLeftAsItIs) {
    useControl();
    // Right name and right scope, but no length parameter. Code that went by the name alone would
    // reach for a third argument that this call does not have.
    CG::Fcn* twoInputs = CG::FcnBuilder(cg_c_vek(ctx), "memset", nullptr, 1, false, true)
                             .addInput(types->pointerType(real))
                             .addInput(types->integerType(32, true))
                             .create();
    CG::NodeFactory& factory = nodes(f);
    CG::CallExprBuilder builder(f->cfg()->pool(), &factory);
    builder.setCallee(twoInputs)
        .addInput(factory.addressExpr(factory.varExpr(buffer)))
        .addInput(int32(0));
    f->cfg()->appendStmt(factory.exprStmt(builder.create()));
    EXPECT_EQ(brokenInvariant([&] { cg_transform_memset_to_zero(module, pool, nullptr); }), "");
    EXPECT_EQ(body(f), "memset(&buf, 0);\n");
}

TEST_F(Memset2ZeroTest, TheFunctionLoweringRunsItFirstInModeZeroOnly) {
    useControl();
    memsetCall(int32(0));
    const std::string before = body(f);
    // In the fixed-point mode the lowering leaves the memset alone, so the same call is still
    // there for the second half of the test.
    CG::lowering::cg_transform_target_fcns(module, pool, nullptr, true,
                                           CG::lowering::VEK_LOWER_FIXED_POINT, nullptr);
    EXPECT_EQ(body(f), before);
    CG::Prof::ALL_PROFILES.setOn(true);
    // Read after profiling is switched on and just before the call, so the difference of 2 belongs
    // to cg_mox_transform_memset.
    const int starts = CG::Prof::ALL_PROFILES.numStarts();
    CG::lowering::cg_mox_transform_memset(module, pool);
    // ALL_PROFILES is shared state outside the fixture, so it is switched off again to keep later
    // tests unaffected.
    CG::Prof::ALL_PROFILES.setOn(false);
    EXPECT_EQ(body(f), "my_zero(&buf, 8);\n");
    EXPECT_EQ(CG::Prof::ALL_PROFILES.numStarts(), starts + 2);
    // The replacement flags of the scope are back.
    EXPECT_EQ(module->moxFlags(), 0u);
}

} // namespace
