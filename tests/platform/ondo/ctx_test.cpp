/*
 * Checks what a context owns or hands out: library scopes, interned strings, word lengths,
 * registries, pools, symbols and client services. Most tests run on the shared fixture, which
 * supplies the context, a module, the function f and the real type. The service tests create and
 * destroy contexts of their own, because services and the assertion handler are passed in at
 * creation. Their callbacks are plain functions, so they leave their results in file-level
 * variables for the test to read.
 */
#include "platform/ondo/irfixture.h"

#include <ondo/mempool.h>
#include <ondo/tag.h>
#include <ondo/vekcontrolhost.h>

#include <cstring>

namespace ZMK_CORE {
// Only its address matters here.
class VekControl {};
} // namespace ZMK_CORE

namespace {

using ondo_test::IrTest;

TEST_F(IrTest, LibraryScopesAreMadeOnceOnDemand) {
    CG::Scope* vek = cg_c_vek(ctx);
    CG::Scope* impl = cg_c_vek_impl(ctx);
    ASSERT_NE(vek, nullptr);
    EXPECT_NE(vek, impl);
    // Compares addresses: a second request must return the very same scope.
    EXPECT_EQ(cg_c_vek(ctx), vek);
    EXPECT_STREQ(vek->name(), "cg_c_vek");
    EXPECT_STREQ(impl->name(), "cg_c_vek_impl");
    EXPECT_EQ(vek->ctx(), ctx);
    EXPECT_EQ(module->parent(), ctx->globalScope());
}

TEST_F(IrTest, StringsAreInterned) {
    std::string text = "memset2zero";
    const char* a = cg_string_create(ctx, text.c_str());
    const char* b = cg_string_create(ctx, "memset2zero");
    // Both sides are plain character pointers, so this compares addresses, while the next check
    // compares the text.
    EXPECT_EQ(a, b);
    EXPECT_STREQ(a, "memset2zero");
    EXPECT_EQ(cg_string_create(ctx, nullptr), nullptr);
    // Function names are interned too: identity may be compared.
    f->setName(text.c_str());
    EXPECT_EQ(f->name(), a);
    EXPECT_EQ(cg_string_create(ctx, a), a) << "an interned text answers itself";
    f->setName(text.c_str());
    EXPECT_EQ(f->name(), a) << "the same name again keeps the interned text";
    f->setName("renamed");
    EXPECT_STREQ(f->name(), "renamed");
    EXPECT_EQ(f->name(), cg_string_create(ctx, "renamed"));
    // A null name reads back as an empty string, unlike interning null, which yields null.
    f->setName(nullptr);
    EXPECT_STREQ(f->name(), "");
    f->setName(text.c_str());
    EXPECT_EQ(f->name(), a);
}

TEST_F(IrTest, HostObjectHandsOutTheControl) {
    EXPECT_EQ(ctx->vekControlHost(), nullptr);
    ZMK_CORE::VekControl control;
    CG::SimpleVekControlHost host(&control);
    ctx->setVekControlHost(&host);
    ASSERT_TRUE(ctx->vekControlHost()->hasVekControl());
    EXPECT_EQ(ctx->vekControlHost()->getVekControl(), &control);
    // The control is removed on the host alone, yet the context sees it, because it refers to this
    // same host object and keeps no copy of its state.
    host.setVekControl(nullptr);
    EXPECT_FALSE(ctx->vekControlHost()->hasVekControl());
}

TEST_F(IrTest, WordLengthsAreSetAndReset) {
    CG::WordLengths target{8, 16, 16, 32, 32};
    ctx->setEmbeddedHWWordLengths(target);
    ctx->setCurrentHWWordLengths(target);
    EXPECT_EQ(ctx->getEmbeddedHWWordLengths(), target);
    EXPECT_EQ(ctx->getCurrentHWWordLengths().intBits, 16);
    // The widest entry of 8, 16, 16, 32, 32 is 32.
    EXPECT_EQ(CG::getCurrentTargetLargestInteger(ctx), 32);
    ctx->resetHWWordLengths();
    // After the reset the current lengths equal default-constructed ones; the embedded lengths are
    // not checked again.
    EXPECT_EQ(ctx->getCurrentHWWordLengths(), CG::WordLengths());
}

TEST_F(IrTest, PropertyMapsAndRegistries) {
    CG::Fcn* concept = libraryFcn("sin", 1, real);
    CG::Fcn* impl = CG::FcnBuilder(cg_c_vek_impl(ctx), "my_sin", nullptr, 1, false, true).create();
    ctx->conceptToImplFcnMap()->set(concept, impl);
    ctx->vekFcnToKeyNameMap()->set(impl, impl->name());
    ctx->constantNameToImplFcnMap()->set(impl->name(), impl);
    EXPECT_EQ(ctx->conceptToImplFcnMap()->get(concept), impl);
    EXPECT_STREQ(ctx->vekFcnToKeyNameMap()->get(impl), "my_sin");
    // The key is interned afresh from the text, yet it is the same pointer the map was filled
    // with, since function names are interned too.
    EXPECT_EQ(ctx->constantNameToImplFcnMap()->get(cg_string_create(ctx, "my_sin")), impl);

    // This map does not exist until it is enabled, so callers have to expect null.
    EXPECT_EQ(ctx->implFcnEntryMap(), nullptr);
    ctx->enableImplFcnEntryMap();
    ASSERT_NE(ctx->implFcnEntryMap(), nullptr);

    EXPECT_FALSE(ctx->isTagCategoryRegistered(CG::TagKind::MoxLookup));
    ctx->registerTagCategory(CG::TagKind::MoxLookup);
    EXPECT_TRUE(ctx->isTagCategoryRegistered(CG::TagKind::MoxLookup));
    EXPECT_TRUE(ctx->hasTagHandler(CG_Ctx::targetFunctionDataHandler));
    ctx->setTagHandler(CG_Ctx::targetFunctionDataHandler, false);
    EXPECT_FALSE(ctx->hasTagHandler(13));
}

TEST_F(IrTest, PoolsUseTheClientServicesAndEndWithTheContext) {
    // The fixture has already allocated by now, so the test takes a baseline and checks only that
    // the count grows.
    int before = ondo_test::counters().allocations;
    MemPool* pool = cg_pool_create_(ctx, "xform/moxopreplacement", 42);
    EXPECT_STREQ(pool->sourcePath(), "xform/moxopreplacement");
    void* block = mempool_alloc_fast(pool, 64);
    ASSERT_NE(block, nullptr);
    // Byte 63 is the last of the 64 requested, a probe that the block arrives zeroed to its end.
    EXPECT_EQ(static_cast<unsigned char*>(block)[63], 0);
    EXPECT_GT(ondo_test::counters().allocations, before);
    mempool_recycle(pool, block, 64);
    EXPECT_EQ(pool->liveBlocks(), 0u);
    mempool_alloc_fast(pool, 16);
    // Not destroyed here: the context takes the pool with it (TearDown checks
    // that every block went back).
}

TEST_F(IrTest, SymbolsAreFoundByNameAndKind) {
    CG::Var* local = CG::VarFactory(module).createVar(real, "gain");
    EXPECT_EQ(module->lookupVar("gain"), local);
    EXPECT_EQ(module->lookupFcn("f"), f);
    // Lookup respects the kind: f is a function, so asking for a variable of that name finds
    // nothing.
    EXPECT_EQ(module->lookup("f", CG_VAR), nullptr);
    EXPECT_EQ(module->firstSymbol(), f);
    // Iteration follows creation order, f from the fixture and then the variable, and ends with
    // null.
    EXPECT_EQ(module->nextSymbol(f), local);
    EXPECT_EQ(module->nextSymbol(local), nullptr);
    module->destroySymbol(local);
    // The pointer is dead after the symbol is destroyed, so the check goes by name.
    EXPECT_EQ(module->lookupVar("gain"), nullptr);
}

int g_fatalStatus = 0;

// Must not return to its caller; throwing satisfies that and lets the test carry on and destroy
// the context.
[[noreturn]] void throwingFatalExit(int status, void*) {
    g_fatalStatus = status;
    throw std::runtime_error("fatal");
}

std::string g_printed;

// Appends to the captured text, so output from several calls accumulates; one call contributes at
// most 255 characters because of the buffer.
void capturingPrint(void*, const char* format, std::va_list args) {
    char buffer[256];
    v_errbuf_createf(buffer, sizeof buffer, format, args);
    g_printed += buffer;
}

TEST(CtxServices, FatalExitAndPrintingGoToTheClient) {
    CG_ClientServices services;
    services.fatalExit = &throwingFatalExit;
    services.print = &capturingPrint;
    CG_Ctx* ctx = cg_ctx_create(&services, nullptr, nullptr, {}, {});
    ctx->printf("%s = %d", "status", 7);
    EXPECT_EQ(g_printed, "status = 7");
    EXPECT_THROW(ctx->fatalExit(3), std::runtime_error);
    EXPECT_EQ(g_fatalStatus, 3);
    cg_ctx_destroy(ctx);
}

TEST(CtxServices, AssertionHandlerGivenAtCreationLivesWithTheContext) {
    CG_Ctx* ctx = cg_ctx_create(nullptr, &CG::throwAssertionFailure, nullptr, {}, {});
    EXPECT_THROW(client_assertion_failed("p", 1, "e"), CG::AssertionFailure);
    cg_ctx_destroy(ctx);
    // The context took its handler with it, so the same failure now ends the process; the death
    // test runs it in a child process, and the empty pattern accepts any message.
    EXPECT_DEATH(client_assertion_failed("p", 1, "e"), "");
}

TEST(CtxServices, ErrorBufferIsAlwaysTerminated) {
    char buffer[8];
    // A variadic lambda is used because the function under test takes an argument list that only a
    // variadic function can start.
    auto format = [&](const char* fmt, ...) {
        std::va_list args;
        va_start(args, fmt);
        int n = v_errbuf_createf(buffer, sizeof buffer, fmt, args);
        va_end(args);
        return n;
    };
    // The result is the full length of the text, 13, not what fitted: eight bytes hold "much to",
    // seven characters, and the terminator.
    EXPECT_EQ(format("%s", "much too long"), 13);
    EXPECT_STREQ(buffer, "much to");
}

} // namespace
