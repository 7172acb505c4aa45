/*
 * Checks how CoreVekFacade turns table entries into declared functions, constants and rewritten
 * calls. A request by key and types yields a conceptual function, which the table maps to an
 * implementation function; lowering then rewrites a call of the first into a call of the second.
 * ReplaceTest sets up the table and helpers, and RememberedReplacementTest adds one call already
 * lowered, so that its tests can change the entry, the tag or the host and watch the next
 * lowering. Results are mostly compared as printed IR, which fixes the order of arguments and
 * statements. Scopes, maps and table entries outlive a single request, so the order of requests
 * within a test matters.
 */
#include "facade/corevekfacade.h"

#include "base/vekargmatrix.h"
#include "base/vekargstruct.h"
#include "base/vekcontroltestsupport.h"
#include "base/vektypenamecreators.h"
#include "c/cimplementation.h"
#include "c/vekcentrytestsupport.h"
#include "c/vekcfunctionentry.h"
#include "platform/ondo/brokeninvariant.h"
#include "vek_utils/vektools.h"

#include <kadtools/numerictype.h>
#include <kadtools/structtype.h>
#include <libqv/qvarray.h>
#include <ondo/algorithmvekinfo.h>
#include <ondo/assert.h>
#include <ondo/callexprbuilder.h>
#include <ondo/expr.h>
#include <ondo/moxtags.h>
#include <ondo/printer.h>
#include <ondo/stmt.h>
#include <ondo/type.h>
#include <ondo/var.h>
#include <ondo/vekcontrolhost.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace control_test;
using centry_test::arg;
using centry_test::Ptr;
using CG::CoreVekFacade;
using ondo_test::brokenInvariant;
using ZMK_CORE::VekArg;

// Under this mode a request may record an implementation function and answer with an earlier
// conceptual one; kNoEffect, its counterpart in the tests below, does neither for a plain function
// entry.
constexpr CG::MoxLookupMode::Mode kNormal = CG::MoxLookupMode::Normal;

// A table with
//   rSqrt(double) -> my_rsqrt, log2 customized, getInf(double) -> my_inf,
//   a callback entry cbrt(double) -> my_cbrt,
// handed out by the context's host object.
class ReplaceTest : public HostedControlTest {
protected:
    void SetUp() override {
        // Has to come first, because the entries below go into the m_table of the base fixture.
        HostedControlTest::SetUp();
        rsqrt = addFunction(*m_table, "rSqrt", "double", "my_rsqrt", "my_rsqrt.h");
        // The IR has an intrinsic of its own for this key, so the entry shows whether a request
        // stopped at the intrinsic or went on to the table.
        addFunction(*m_table, "sin", "double", "my_sin", "my_sin.h");
        // This entry carries settings instead of an implementation function. The tests read them
        // back from an AlgorithmVekInfo as inline on, precise off and non-finite support 1.
        m_table->registerCustomizationEntry(100, 1, "log2", "double", "double", true, "ENABLE",
                                            false);
        m_table->registerCConstantEntry(100, "getInf", "double", "my_inf", "double", "my_inf.h",
                                        nullptr, nullptr);
        callback = addFunction(*m_table, "cbrt", "double", "my_cbrt", "my_cbrt.h");
        // Both callback settings reach the requester through its AlgorithmVekInfo, as
        // implCallbackName() and isInline().
        callback->setKorlanCallback("cbrtCallback");
        callback->setInlineKorlanFcn(true);
        install();
    }

    // Serves as the input list and as the output list alike, since the functions requested with it
    // take one double and return one.
    CG::Array<CG::Type*>* reals() { return sites.typeList({sites.real}); }
    static CG::VekIntrinsic key(const char* name) { return CG::VekIntrinsic::fromString(name); }
    // Conceptual functions are declared here and implementation functions in implScope(), so
    // named() can count each kind by itself.
    CG::Scope* conceptualScope() { return cg_c_vek(sites.ctx); }
    CG::Scope* implScope() { return cg_c_vek_impl(sites.ctx); }

    // The statement name(x, y) of a library function of two double inputs,
    // a new one unless given.
    CG::CallExpr* twoInputCall(const char* name, CG::Fcn* callee = nullptr) {
        // Without a callee each call declares a function of its own, even under a name used
        // before. Passing the callee of an earlier call makes both calls share one function.
        if (callee == nullptr) {
            callee = CG::FcnBuilder(conceptualScope(), name, nullptr, 1, false, true)
                         .addInput(sites.real)
                         .addInput(sites.real)
                         .addOutput(sites.real)
                         .create();
        }
        CG::CallExprBuilder builder(sites.cfg->pool(), sites.nodes.get());
        // The arguments are the graph's input x and its output y. Having two different names makes
        // a changed argument order visible in the printed text: name(x, y) against name(y, x).
        builder.setCallee(callee)
            .addInput(sites.nodes->varExpr(sites.f->inputs()[0]))
            .addInput(sites.nodes->varExpr(sites.f->outputs()[0]));
        CG::CallExpr* call = builder.create();
        // Appending puts successive calls in the printed graph in the order they were made. The
        // caller gets the call expression, and the statement around it is reachable through
        // outData().
        sites.cfg->appendStmt(sites.nodes->exprStmt(call));
        return call;
    }

    // memcpy(y1 <- u1, u2) implemented by my_copy(u2, u1), in the table.
    Ptr<ZMK_CORE::VekCFunctionEntry> addCopyEntry() {
        Ptr<ZMK_CORE::VekCFunctionEntry> made(
            new ZMK_CORE::VekCFunctionEntry(ZMK_CORE::VekCEntry::FCN_IMPL_FUNCT, 100, "memcpy"));
        centry_test::addConceptual(*made, {"y1:double:out", "u1:double", "u2:double"});
        centry_test::cImpl(*made).setName("my_copy");
        centry_test::setReturn(*made, "y1:double:out");
        // The order is the reverse of the conceptual one, and arguments are paired by name. For
        // memcpy(x, y), u1 is x and u2 is y, so the lowered call reads my_copy(y, x).
        centry_test::addImplArgs(*made, {"u2:double", "u1:double"});
        // The table keeps this very object: RememberedReplacementTest asserts that a lookup
        // returns made.get(). Changes made through the returned pointer therefore reach the entry
        // that lookups find.
        m_table->addEntry(made.get(), true);
        return made;
    }

    // Functions of the scope with the name, in order.
    static std::vector<CG::Fcn*> named(CG::Scope* scope, const char* name) {
        std::vector<CG::Fcn*> found;
        for (CG::Fcn* fcn : scope->functions()) {
            // The name is wrapped in a string so that contents are compared, not the addresses of
            // two C strings.
            if (std::string(fcn->name()) == name) {
                found.push_back(fcn);
            }
        }
        return found;
    }

    // Points at the table's own entry, so tests can compare identities and read the usage count
    // without a lookup that might change it.
    VekEntry* rsqrt = nullptr;
    VekEntry* callback = nullptr;
};

// --- Implementation functions -----------------------------------------------------

TEST_F(ReplaceTest, EachImplementationFunctionIsANewDeclaration) {
    // Switched on before the facade makes the functions, so that both declarations can be looked
    // up in the map at the end.
    sites.ctx->enableImplFcnEntryMap();
    CoreVekFacade facade(sites.ctx);
    CG::Fcn* first = facade.getImplementationFcn(rsqrt, implScope());
    CG::Fcn* second = facade.getImplementationFcn(rsqrt, implScope());
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->name(), second->name());
    // Both declarations stand in the scope under one name, in order of creation. Code that wants
    // one declaration for several calls has to keep the pointer, as RememberedReplacementTest does
    // with implFcn.
    EXPECT_EQ(named(implScope(), "my_rsqrt"), (std::vector<CG::Fcn*>{first, second}));
    EXPECT_EQ(CG::IRPrinter::toString(first), "function my_rsqrt(real_T u1) -> (real_T y1);\n");
    EXPECT_TRUE(first->isExternal());
    EXPECT_TRUE(first->isImported());
    EXPECT_EQ(sites.ctx->implFcnEntryMap()->get(first, nullptr), rsqrt);
    EXPECT_EQ(sites.ctx->implFcnEntryMap()->get(second, nullptr), rsqrt);
}

TEST_F(ReplaceTest, AMatrixArgumentIsDeclaredAsAMatrixOfUnknownLength) {
    Ptr<ZMK_CORE::VekCFunctionEntry> entry(
        new ZMK_CORE::VekCFunctionEntry(ZMK_CORE::VekCEntry::FCN_IMPL_FUNCT, 100, "rSqrt"));
    entry->addConceptualArg(arg("y1:double:out").get());
    Ptr<VekArg> matrix(
        new ZMK_CORE::VekArgMatrix("u1", ZMK_CORE::Argument::ZMK_IO_INPUT, "double"));
    // The conceptual u1 is a matrix with no dimensions given, while the implementation's u1 is a
    // plain double pointer. The declared input must still be a matrix type: one dimension, of
    // unknown size, over the real type.
    entry->addConceptualArg(matrix.get());
    centry_test::cImpl(*entry).setName("my_rsqrt_vector");
    centry_test::setReturn(*entry, "y1:double:out");
    centry_test::addImplArgs(*entry, {"u1:double*"});

    CoreVekFacade facade(sites.ctx);
    CG::Fcn* fcn = facade.getImplementationFcn(entry.get(), implScope());
    ASSERT_EQ(fcn->numInputs(), 1);
    auto* type = CG::StaticMatrixType::cast(fcn->inputType(0));
    // The cast gives null for a type of another kind, so the test has to stop here before base()
    // is read; the message then shows the type that was found.
    ASSERT_NE(type, nullptr) << fcn->inputType(0)->toString();
    EXPECT_EQ(type->base(), sites.real);
    ASSERT_EQ(type->numDims(), 1);
    EXPECT_TRUE(type->dimensions()[0].isUnknown());
}

TEST_F(ReplaceTest, AVoidArgumentMakesNoInput) {
    Ptr<ZMK_CORE::VekCFunctionEntry> entry(
        new ZMK_CORE::VekCFunctionEntry(ZMK_CORE::VekCEntry::FCN_IMPL_FUNCT, 100, "getInf"));
    entry->addConceptualArg(arg("y1:double:out").get());
    centry_test::cImpl(*entry).setName("my_inf_void");
    centry_test::setReturn(*entry, "y1:double:out");
    // A single void parameter is C's way of writing an empty parameter list. It has no conceptual
    // partner, and the declaration must print with nothing between its parentheses.
    centry_test::addImplArgs(*entry, {"u1:void"});
    CoreVekFacade facade(sites.ctx);
    CG::Fcn* fcn = facade.getImplementationFcn(entry.get(), implScope());
    EXPECT_EQ(CG::IRPrinter::toString(fcn), "function my_inf_void() -> (real_T y1);\n");
}

TEST_F(ReplaceTest, ACustomizationHasNoImplementationFunction) {
    CoreVekFacade facade(sites.ctx);
    // Asks the control directly, because the facade answers a request for a customization with
    // null and the entry itself is needed here.
    VekEntry* customization = control->getImplementation(query("log2", "double").get(), kNoEffect);
    ASSERT_NE(customization, nullptr);
    ASSERT_TRUE(customization->isCustomization());
    // brokenInvariant runs the callable and gives back the text of the condition that failed, so
    // the expected strings must match the facade's conditions character for character.
    EXPECT_EQ(brokenInvariant([&] { facade.getImplementationFcn(customization, implScope()); }),
              "!entry->isCustomization()");
    // A null entry must be caught by its own condition, before the entry is asked whether it is a
    // customization.
    EXPECT_EQ(brokenInvariant([&] { facade.getImplementationFcn(nullptr, implScope()); }),
              "entry != 0");
}

// --- Conceptual functions ---------------------------------------------------------------

TEST_F(ReplaceTest, AConceptualFunctionIsMappedToItsImplementation) {
    CoreVekFacade facade(sites.ctx);
    CG::Fcn* fcn = facade.getConceptualFcn(key("rSqrt"), reals(), reals(), kNormal, nullptr);
    ASSERT_NE(fcn, nullptr);
    EXPECT_EQ(fcn->scope(), conceptualScope());
    EXPECT_EQ(CG::IRPrinter::toString(fcn), "function rSqrt(real_T u1) -> (real_T y1);\n");
    EXPECT_TRUE(fcn->inputs()[0]->isReadOnly());
    EXPECT_TRUE(fcn->isImported());
    // A normal request does more than declare the conceptual function: it also declares the
    // implementation in the other scope and records the link between them. Later steps can get
    // from one to the other through this map.
    CG::Fcn* impl = sites.ctx->conceptToImplFcnMap()->get(fcn, nullptr);
    ASSERT_NE(impl, nullptr);
    EXPECT_STREQ(impl->name(), "my_rsqrt");
    EXPECT_EQ(impl->scope(), implScope());
    // Both functions are in the same map but under different kinds of name: the conceptual one
    // under the table key, the implementation under its own C name.
    EXPECT_STREQ(sites.ctx->vekFcnToKeyNameMap()->get(fcn, nullptr), "rSqrt");
    EXPECT_STREQ(sites.ctx->vekFcnToKeyNameMap()->get(impl, nullptr), "my_rsqrt");
    // The overload taking a plain name finds the function made above, since both requests carry
    // the same types and no information.
    EXPECT_EQ(facade.getConceptualFcn("rSqrt", reals(), reals(), kNormal, nullptr), fcn);
}

TEST_F(ReplaceTest, AConceptualFunctionIsReusedOnlyForEqualInformation) {
    CoreVekFacade facade(sites.ctx);
    CG::AlgorithmVekInfo info(1000);
    info.setPrecise(true);
    CG::Fcn* first = facade.getConceptualFcn(key("rSqrt"), reals(), reals(), kNormal, &info);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(CG::TagTargetFunctionData::getTag(first), nullptr);
    // The information stays with the function in this tag. Where the tag is not written, as in the
    // next test, even an equal request gets a new function.
    EXPECT_TRUE(CG::TagTargetFunctionData::getTag(first)->info()->equals(info));
    // Read after the first request, so that the comparison below measures the second request
    // alone.
    const int uses = rsqrt->getUsageCount();

    CG::AlgorithmVekInfo equal(info);
    EXPECT_EQ(facade.getConceptualFcn(key("rSqrt"), reals(), reals(), kNormal, &equal), first);
    // The earlier function answers without a lookup.
    EXPECT_EQ(rsqrt->getUsageCount(), uses);

    CG::AlgorithmVekInfo different(info);
    // One differing field is enough to rule out reuse; the rest is copied from the first
    // information.
    different.setPrecise(false);
    CG::Fcn* second = facade.getConceptualFcn(key("rSqrt"), reals(), reals(), kNormal, &different);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // Without information none of the two fits either.
    CG::Fcn* third = facade.getConceptualFcn(key("rSqrt"), reals(), reals(), kNormal, nullptr);
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
    // One function each for precise, not precise and no information. The request with the equal
    // copy added none.
    EXPECT_EQ(named(conceptualScope(), "rSqrt").size(), 3u);
}

TEST_F(ReplaceTest, WithoutTheTargetFunctionDataHandlerNothingIsReused) {
    // Turned off before the first request, so no function gets the tag that a later request would
    // be matched against.
    sites.ctx->setTagHandler(CG_Ctx::targetFunctionDataHandler, false);
    CoreVekFacade facade(sites.ctx);
    CG::AlgorithmVekInfo info(1000);
    CG::Fcn* first = facade.getConceptualFcn(key("rSqrt"), reals(), reals(), kNormal, &info);
    EXPECT_EQ(CG::TagTargetFunctionData::getTag(first), nullptr);
    EXPECT_NE(facade.getConceptualFcn(key("rSqrt"), reals(), reals(), kNormal, &info), first);
}

TEST_F(ReplaceTest, AnEffectFreeRequestBuildsAFunctionWithoutImplementation) {
    CoreVekFacade facade(sites.ctx);
    CG::Fcn* first = facade.getConceptualFcn(key("rSqrt"), reals(), reals(), kNoEffect, nullptr);
    ASSERT_NE(first, nullptr);
    // The second argument of get() is the answer for an absent key, so null means that no
    // implementation was recorded for this function.
    EXPECT_EQ(sites.ctx->conceptToImplFcnMap()->get(first, nullptr), nullptr);
    EXPECT_TRUE(named(implScope(), "my_rsqrt").empty());
    EXPECT_EQ(rsqrt->getUsageCount(), 0);
    // No search for an earlier function either.
    EXPECT_NE(facade.getConceptualFcn(key("rSqrt"), reals(), reals(), kNoEffect, nullptr), first);
}

TEST_F(ReplaceTest, TheIRsOwnIntrinsicAnswersUnlessEffectFree) {
    CoreVekFacade facade(sites.ctx);
    CG::Fcn* own = facade.getConceptualFcn(key("sin"), reals(), reals(), kNormal, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(CG::IntrinsicFcn::isa(own));
    // Key and types are the same as above and only the mode differs: the intrinsic is passed over
    // and the table's entry yields a conceptual function.
    CG::Fcn* conceptual = facade.getConceptualFcn(key("sin"), reals(), reals(), kNoEffect, nullptr);
    ASSERT_NE(conceptual, nullptr);
    EXPECT_FALSE(CG::IntrinsicFcn::isa(conceptual));
    EXPECT_EQ(conceptual->scope(), conceptualScope());
}

TEST_F(ReplaceTest, NoFunctionForAnUnknownOrUnregisteredKey) {
    CoreVekFacade facade(sites.ctx);
    EXPECT_EQ(facade.getConceptualFcn(CG::VekIntrinsic(), reals(), reals(), kNormal, nullptr),
              nullptr);
    EXPECT_EQ(facade.getConceptualFcn(key("exp2"), reals(), reals(), kNormal, nullptr), nullptr);
    // A registered key whose types match nothing.
    CG::Array<CG::Type*>* singles = sites.typeList({sites.single});
    EXPECT_EQ(facade.getConceptualFcn(key("rSqrt"), singles, singles, kNormal, nullptr), nullptr);
    // Without a control a request simply gives null. Lowering is stricter and breaks an invariant
    // in that case, as TheControlIsTheOneTheHostHandsOut shows.
    facade.setVekControl(nullptr);
    EXPECT_EQ(facade.getConceptualFcn(key("rSqrt"), reals(), reals(), kNormal, nullptr), nullptr);
}

TEST_F(ReplaceTest, ACustomizationUpdatesTheInformationAndGivesNoFunction) {
    CoreVekFacade facade(sites.ctx);
    CG::AlgorithmVekInfo info(1000);
    // Starts from values the entry does not carry, so that each update shows: precise goes from
    // true to false and non-finite support from 2 to 1.
    info.setPrecise(true);
    info.setNonFiniteSupport(2);
    EXPECT_EQ(facade.getConceptualFcn(key("log2"), reals(), reals(), kNormal, &info), nullptr);
    EXPECT_TRUE(info.isInline());
    EXPECT_FALSE(info.isPrecise());
    EXPECT_EQ(info.nonFiniteSupport(), 1);
    EXPECT_TRUE(named(conceptualScope(), "log2").empty());

    // An override of inlining by the context's control wins.
    CoreVekFacade::overrideInline(sites.ctx, true);
    // The information still says inline from the request above, so the false read below is the
    // work of this request. Passing true to overrideInline thus suppresses the entry's inline
    // setting; it does not force inlining on.
    EXPECT_EQ(facade.getConceptualFcn(key("log2"), reals(), reals(), kNormal, &info), nullptr);
    EXPECT_FALSE(info.isInline());
    // The override is set on the context through a static call, not on this facade, so it is put
    // back explicitly.
    CoreVekFacade::overrideInline(sites.ctx, false);
}

TEST_F(ReplaceTest, AScriptingCallbackFillsTheInformation) {
    CoreVekFacade facade(sites.ctx);
    CG::AlgorithmVekInfo info(1000);
    // The callback needs the implementation even for an effect-free request.
    CG::Fcn* fcn = facade.getConceptualFcn(key("cbrt"), reals(), reals(), kNoEffect, &info);
    ASSERT_NE(fcn, nullptr);
    EXPECT_EQ(info.implCallbackName(), "cbrtCallback");
    EXPECT_TRUE(info.isInline());
    ASSERT_NE(info.implFcn(), nullptr);
    EXPECT_STREQ(info.implFcn()->name(), "my_cbrt");
    // The information and the context's map must name the same function, not two declarations of
    // my_cbrt. An effect-free request for rSqrt, which has no callback, leaves this map empty.
    EXPECT_EQ(sites.ctx->conceptToImplFcnMap()->get(fcn, nullptr), info.implFcn());
}

TEST_F(ReplaceTest, AddMinusInformationNeedsAnEffectFreeRequest) {
    CoreVekFacade facade(sites.ctx);
    CG::AlgorithmVekInfoAddMinus info;
    // This fixture registers no entry for the key, yet the request breaks an invariant instead of
    // giving null: the mode is checked against the kind of information whatever the table holds.
    EXPECT_EQ(brokenInvariant([&] {
                  facade.getConceptualFcn(key("ZMK_OP_ADD"), reals(), reals(), kNormal, &info);
              }),
              "effectFree == CG::MoxLookupMode::NoEffect");
    EXPECT_EQ(brokenInvariant([&] {
                  facade.getConceptualFcn(key("rSqrt"), nullptr, reals(), kNormal, nullptr);
              }),
              "inTypes!=0");
}

// --- Conceptual calls and constants -----------------------------------------------------

TEST_F(ReplaceTest, AConceptualCallTakesTheInputsOrPlaceholders) {
    CoreVekFacade facade(sites.cfg, nullptr);
    auto* inputs = sites.cfg->pool()->make<CG::Array<CG::Expr*>>(
        sites.cfg->pool(),
        std::initializer_list<CG::Expr*>{sites.nodes->varExpr(sites.f->inputs()[0])});
    CG::Expr* call = facade.getConceptualExpr(key("rSqrt"), reals(), inputs, reals(), nullptr);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(CG::IRPrinter::toString(call), "rSqrt(x)");
    EXPECT_EQ(call->type(), sites.real);

    // Null inputs are allowed here, unlike a null type list: the types alone fix the number of
    // arguments, and a nil expression fills each place. The only argument sits at index 1 of the
    // call node.
    CG::Expr* open = facade.getConceptualExpr(key("rSqrt"), reals(), nullptr, reals(), nullptr);
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(CG::NilExpr::isa(open->inData(1)));

    EXPECT_EQ(facade.getConceptualExpr(key("exp2"), reals(), nullptr, reals(), nullptr), nullptr);
    CG::Expr* x = sites.nodes->varExpr(sites.f->inputs()[0]);
    // Two expressions against the one type in reals(), so the counts 1 and 2 disagree.
    auto* twoInputs = sites.cfg->pool()->make<CG::Array<CG::Expr*>>(
        sites.cfg->pool(),
        std::initializer_list<CG::Expr*>{x, sites.nodes->varExpr(sites.f->inputs()[0])});
    EXPECT_EQ(brokenInvariant([&] {
                  facade.getConceptualExpr(key("rSqrt"), reals(), twoInputs, reals(), nullptr);
              }),
              "numIn == inputData->size()");
}

TEST_F(ReplaceTest, AConstantIsOneGlobalVariableNamedAfterItsImplementation) {
    CoreVekFacade facade(sites.ctx);
    CG::Var* first = facade.getConstantVar(key("getInf"), sites.real);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->name(), "my_inf");
    EXPECT_EQ(first->scope(), sites.ctx->globalScope());
    EXPECT_EQ(first->type(), sites.real);
    EXPECT_TRUE(first->testFlags(0x600));
    EXPECT_TRUE(CG::TagNonAddressableVar::hasTag(first));
    // A second request, by plain name this time, must give the same variable and not declare
    // another my_inf in the global scope.
    EXPECT_EQ(facade.getConstantVar("getInf", sites.real), first);
    EXPECT_STREQ(facade.getConstantName("getInf", sites.real), "my_inf");
    // The map is keyed by the variable's name, which is the implementation's name and not the
    // table key getInf.
    CG::Fcn* impl = sites.ctx->constantNameToImplFcnMap()->get(first->name(), nullptr);
    ASSERT_NE(impl, nullptr);
    EXPECT_STREQ(impl->name(), "my_inf");

    EXPECT_EQ(facade.getConstantName("exp2", sites.real), nullptr);
    EXPECT_EQ(facade.getConstantVar("exp2", sites.real), nullptr);
}

// --- Rewrites ----------------------------------------------------------------------------

TEST_F(ReplaceTest, SwapReplacesAHitAndLeavesAMiss) {
    CG::CallExpr* hit = sites.call("rSqrt", sites.real, nullptr);
    // Same name as the hit but with a single argument; the table's rSqrt takes double, so the
    // types alone make this a miss.
    CG::CallExpr* miss = sites.call("rSqrt", sites.single, nullptr);
    CoreVekFacade facade(sites.cfg, nullptr);
    // Read once both calls are in place, so that only the effect of swap is counted: none for the
    // miss, exactly one for the hit.
    const int changes = sites.cfg->changeCount();
    EXPECT_EQ(facade.swap(miss, implScope(), nullptr), nullptr);
    EXPECT_EQ(sites.cfg->changeCount(), changes);
    CG::Expr* replaced = facade.swap(hit, implScope(), nullptr);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(sites.cfg->changeCount(), changes + 1);
    EXPECT_TRUE(sites.cfg->testFlags(0x4000));
    EXPECT_EQ(CG::IRPrinter::toString(sites.cfg), "my_rsqrt(x);\nrSqrt(x);\n");

    CoreVekFacade fromCtx(sites.ctx);
    // A facade built from the context has no graph, and swap insists on one even though the call
    // itself belongs to a graph. moveOutToIn, by contrast, falls back on the call's graph.
    EXPECT_EQ(brokenInvariant([&] { fromCtx.swap(miss, implScope(), nullptr); }), "m_cfg!=0");
}

TEST_F(ReplaceTest, ACopyWhoseEndsMeetInOneArgumentIsABrokenInvariant) {
    // Destination and source packed into the fields of one structure.
    auto* ends = new EmbeddedTypeSystem::StructType("Ends");
    using Numeric = EmbeddedTypeSystem::NumericType;
    ends->addElement("dst", new Numeric(Numeric::DTMODE_DOUBLE, 1, 64, 1.0, 0, 0.0));
    ends->addElement("src", new Numeric(Numeric::DTMODE_DOUBLE, 1, 64, 1.0, 0, 0.0));
    Ptr<VekArg> packed(new ZMK_CORE::VekArgStruct("s", ZMK_CORE::Argument::ZMK_IO_INPUT, ends));
    packed->setPassByType(VekArg::ZMK_PASSBY_POINTER);
    Ptr<ZMK_CORE::VekCFunctionEntry> entry(
        new ZMK_CORE::VekCFunctionEntry(ZMK_CORE::VekCEntry::FCN_IMPL_FUNCT, 100, "memcpy"));
    centry_test::addConceptual(*entry, {"y1:double:out", "u1:double", "u2:double"});
    centry_test::cImpl(*entry).setName("my_packed_copy");
    centry_test::setReturn(*entry, "y1:double:out");
    centry_test::cImpl(*entry).addArgument(packed.get());
    // The map pairs the argument s with a list of field and conceptual name in turn: s.dst comes
    // from u1 and s.src from u2.
    qvArray packing = qvArray::cellRow(
        {qvArray::string("s"), qvArray::cellRow({qvArray::string("dst"), qvArray::string("u1"),
                                                 qvArray::string("src"), qvArray::string("u2")})});
    centry_test::cImpl(*entry).setStructPackingMapProp(&packing);

    CG::CallExpr* copy = twoInputCall("memcpy");
    CG::MemcpyCompleteCopyTag::getOrCreateTag(copy)->setArgIndex(0, 1);
    CoreVekFacade facade(sites.cfg, nullptr);
    CG::Fcn* implFcn = facade.getImplementationFcn(entry.get(), implScope());
    // The tag says destination 0 and source 1. Both inputs end up in s, the implementation's only
    // argument, so the translated indexes are equal and can no longer tell the two ends apart.
    EXPECT_EQ(brokenInvariant([&] { facade.lowerCallExpr(copy, implFcn, entry.get()); }),
              "newDstIndex != newSrcIndex");
}

TEST_F(ReplaceTest, ACopyKeepsItsEndsInImplementationNumbering) {
    Ptr<ZMK_CORE::VekCFunctionEntry> made = addCopyEntry();

    CG::CallExpr* copy = twoInputCall("memcpy");
    // Kept because lowering puts a new call in place of the old one; the statement stays and leads
    // to the new call through inData(0).
    CG::Node* stmt = copy->outData();
    // Destination: the first input, source: the second.
    CG::MemcpyCompleteCopyTag::getOrCreateTag(copy)->setArgIndex(0, 1);

    CoreVekFacade facade(sites.cfg, nullptr);
    VekEntry* entry = facade.doVekLookup(copy, false, kNormal);
    ASSERT_NE(entry, nullptr);
    facade.lowerCallExpr(copy, facade.getImplementationFcn(entry, implScope()), entry);
    EXPECT_EQ(CG::IRPrinter::toString(sites.cfg), "my_copy(y, x);\n");
    CG::MemcpyCompleteCopyTag* tag = CG::MemcpyCompleteCopyTag::getTag(stmt->inData(0));
    ASSERT_NE(tag, nullptr);
    // The destination was input 0, x, and x is argument 1 of my_copy(y, x). The source was input
    // 1, y, now argument 0.
    EXPECT_EQ(tag->dstIndex(), 1);
    EXPECT_EQ(tag->srcIndex(), 0);
}

// What one facade remembers of an entry and its implementation function
// between two lowered calls must follow changes made in between.
class RememberedReplacementTest : public ReplaceTest {
protected:
    // The copy entry, looked up and lowered once.
    void SetUp() override {
        ReplaceTest::SetUp();
        made = addCopyEntry();
        // Held as a member because the tests are about what this one facade remembers; a new
        // facade would start with nothing. It is made here since the graph exists only after the
        // base SetUp.
        facade = std::make_unique<CoreVekFacade>(sites.cfg, nullptr);
        CG::CallExpr* first = twoInputCall("memcpy");
        entry = facade->doVekLookup(first, false, kNormal);
        ASSERT_EQ(entry, made.get());
        implFcn = facade->getImplementationFcn(entry, implScope());
        facade->lowerCallExpr(first, implFcn, entry);
        ASSERT_EQ(CG::IRPrinter::toString(sites.cfg), "my_copy(y, x);\n");
    }
    void TearDown() override {
        // Released before the base fixture is torn down. Left to the destructor, the facade would
        // outlive the teardown of the graph and control it works with.
        facade.reset();
        made.reset();
        ReplaceTest::TearDown();
    }

    // Lowers a new call with the remembering facade.
    void lowerAnotherCall() { facade->lowerCallExpr(twoInputCall("memcpy"), implFcn, entry); }

    const CG::TagOpaqueFcnInfo& tag() const {
        // Fetched anew on each use, because the tests rewrite or clear the tag between two
        // lowerings.
        const CG::TagOpaqueFcnInfo* found = CG::TagOpaqueFcnInfo::getTag(implFcn);
        EXPECT_NE(found, nullptr);
        return *found;
    }
    std::vector<int> entryMap() const {
        std::vector<int> map;
        // Worked out from the entry as it is now, so it gives the right map to compare with even
        // after the implementation was changed.
        entry->getImplArgIndexMap(map);
        return map;
    }

    Ptr<ZMK_CORE::VekCFunctionEntry> made;
    std::unique_ptr<CoreVekFacade> facade;
    VekEntry* entry = nullptr;
    CG::Fcn* implFcn = nullptr;
};

TEST_F(RememberedReplacementTest, ASecondCallIsLoweredAsTheFirst) {
    // Copied before the second lowering; otherwise the comparison below could not show a change
    // made by it.
    const std::vector<int> map = tag().argumentMap();
    lowerAnotherCall();
    EXPECT_EQ(CG::IRPrinter::toString(sites.cfg), "my_copy(y, x);\nmy_copy(y, x);\n");
    EXPECT_EQ(tag().key(), "memcpy");
    EXPECT_EQ(tag().argumentMap(), map);
    EXPECT_EQ(tag().argumentMap(), entryMap());
}

TEST_F(RememberedReplacementTest, ReorderedImplementationArgumentsAreFollowed) {
    Ptr<ZMK_CORE::CImplementation> reordered(new ZMK_CORE::CImplementation("my_copy"));
    reordered->setReturn(centry_test::arg("y1:double:out").get());
    reordered->addArgument(centry_test::arg("u1:double").get());
    reordered->addArgument(centry_test::arg("u2:double").get());
    // The declared function still fits, as both arguments are double, but their order is now u1,
    // u2. For memcpy(x, y) the new call must read my_copy(x, y), while the call lowered earlier
    // keeps its order.
    made->setImplementation(reordered.get());
    lowerAnotherCall();
    EXPECT_EQ(CG::IRPrinter::toString(sites.cfg), "my_copy(y, x);\nmy_copy(x, y);\n");
    EXPECT_EQ(tag().argumentMap(), entryMap());
}

TEST_F(RememberedReplacementTest, AnImplementationThatNoLongerFitsIsNotUsed) {
    // One argument more than the declared function takes.
    centry_test::addImplArgs(*made, {"u3:double"});
    lowerAnotherCall();
    // The new call stays a memcpy, with no invariant broken; the first was lowered before the
    // change and is not touched again.
    EXPECT_EQ(CG::IRPrinter::toString(sites.cfg), "my_copy(y, x);\nmemcpy(x, y);\n");
}

TEST_F(RememberedReplacementTest, ATagRewrittenMeanwhileIsMadeRightAgain) {
    // Overwrites the tag with the data of another entry, so the facade cannot rely on the tag
    // still being as its last lowering left it.
    ZMK_CORE::VekTools::tagOpaqueFcnInfo(implFcn, rsqrt, nullptr);
    ASSERT_EQ(tag().key(), "rSqrt");
    lowerAnotherCall();
    EXPECT_EQ(tag().key(), "memcpy");
    EXPECT_EQ(tag().argumentMap(), entryMap());

    // Removed meanwhile: made again.
    CG::TagOpaqueFcnInfo::clearTag(implFcn);
    lowerAnotherCall();
    EXPECT_EQ(tag().key(), "memcpy");
    EXPECT_EQ(tag().argumentMap(), entryMap());
}

TEST_F(RememberedReplacementTest, ANewKeyIsFollowedByTheTag) {
    // The new call is still named memcpy. That does no harm, since lowering is handed the entry
    // and takes the tag's key from it, not from the call.
    made->setKeyAndUpdateEntryInfo("memmove");
    lowerAnotherCall();
    EXPECT_EQ(tag().key(), "memmove");
}

// A host object of its own class, handing out a control.
class OwnHost : public CG::VekControlHost {
public:
    // Only borrows the control, which must outlive the host.
    explicit OwnHost(ZMK_CORE::VekControl* control) : m_control(control) {}
    bool hasVekControl() const override { return m_control != nullptr; }
    ZMK_CORE::VekControl* getVekControl() const override { return m_control; }

private:
    ZMK_CORE::VekControl* m_control;
};

// A plain host's subclass that holds the control but hands out none.
class WithholdingHost : public CG::SimpleVekControlHost {
public:
    using SimpleVekControlHost::SimpleVekControlHost;
    // Overrides this one answer and still passes the control to the base class. A lowering that
    // read the plain host's control without asking would go through instead of breaking the
    // invariant.
    bool hasVekControl() const override { return false; }
};

// The lowering asks the context's host for its control, whatever the host's
// class: only the plain host's answer may be read without asking.
TEST_F(RememberedReplacementTest, TheControlIsTheOneTheHostHandsOut) {
    OwnHost own(control.get());
    sites.ctx->setVekControlHost(&own);
    lowerAnotherCall();
    EXPECT_EQ(CG::IRPrinter::toString(sites.cfg), "my_copy(y, x);\nmy_copy(y, x);\n");

    WithholdingHost withholding(control.get());
    sites.ctx->setVekControlHost(&withholding);
    EXPECT_EQ(brokenInvariant([&] { lowerAnotherCall(); }), "vekCtrl!=0");
    // Put back while both local hosts still exist, so that the context is not left pointing at a
    // destroyed object when the fixture is torn down.
    sites.ctx->setVekControlHost(host.get());
}

// The second call replays the rewrite of the first: its constant goes to the
// same variable, the one the process's map keeps.
TEST_F(ReplaceTest, AReplayedConstantByPointerLivesInTheProcesssVariable) {
    Ptr<VekArg> constant =
        centry_test::adopt(ZMK_CORE::createVekConstantArgFromTypeString("c", "double", 2.5, 0));
    // Passing by pointer needs something with an address, so the value goes into a variable first:
    // c = 2.5, then &c as the third argument. By name it matches no conceptual argument; its value
    // comes from the entry.
    constant->setPassByType(VekArg::ZMK_PASSBY_POINTER);
    std::vector<Ptr<VekArg>> implArgs;
    implArgs.push_back(arg("u1:double"));
    implArgs.push_back(arg("u2:double"));
    implArgs.push_back(std::move(constant));
    Ptr<ZMK_CORE::VekCFunctionEntry> made =
        centry_test::functionEntry("hypot", {"y1:double:out", "u1:double", "u2:double"}, "my_hypot",
                                   "my_hypot.h", "y1:double:out", implArgs);
    CoreVekFacade facade(sites.cfg, nullptr);
    CG::Fcn* implFcn = facade.getImplementationFcn(made.get(), implScope());
    CG::CallExpr* first = twoInputCall("hypot");
    // Shares the callee of the first call, so the two calls differ only in being separate
    // statements.
    CG::CallExpr* second = twoInputCall("hypot", first->calleeFcnOrNull());
    facade.lowerCallExpr(first, implFcn, made.get());
    facade.lowerCallExpr(second, implFcn, made.get());
    // The replay must repeat the assignment as well as the call; each call has its own c = 2.5
    // directly before it.
    EXPECT_EQ(CG::IRPrinter::toString(sites.cfg),
              "c = 2.5;\nmy_hypot(x, y, &c);\nc = 2.5;\nmy_hypot(x, y, &c);\n");
    // The map is reached through the class, not through a facade. Two lowerings leave one variable
    // in it, not one each.
    ASSERT_EQ(CoreVekFacade::injConstMap().size(), 1u);
    EXPECT_EQ(std::string(CoreVekFacade::injConstMap().begin()->second->name()), "c");
}

TEST_F(ReplaceTest, ACallOfAnotherGraphIsLeftAlone) {
    CG::CallExpr* call = sites.call("rSqrt", sites.real, nullptr);
    CG::Fcn* g =
        CG::FcnBuilder(sites.ctx->createModuleScope("other"), "g", nullptr, 1, false, false)
            .create();
    CoreVekFacade facade(g->createCfg(), nullptr);
    // The entry is handed over directly, so the null result cannot come from a failed lookup: the
    // call lies in another graph than the facade's, and neither graph may change.
    EXPECT_EQ(facade.doReplacement(call, rsqrt, implScope(), nullptr), nullptr);
    EXPECT_EQ(CG::IRPrinter::toString(sites.cfg), "rSqrt(x);\n");
    EXPECT_EQ(facade.cfg()->changeCount(), 0);
    EXPECT_FALSE(facade.cfg()->testFlags(0x4000));
}

TEST_F(ReplaceTest, ACallWithoutOutputsToMoveStaysAsItIs) {
    CG::CallExpr* call = sites.call("rSqrt", sites.real, nullptr);
    // As constructed, the tag names no output to move, so the call comes back as the same object
    // and its graph counts no change.
    CG::TagMoxMoveOutToIn nothingToMove;
    CoreVekFacade facade(sites.ctx);
    // A facade without a graph works on the call's.
    EXPECT_EQ(facade.moveOutToIn(call, &nothingToMove), call);
    EXPECT_EQ(CG::IRPrinter::toString(sites.cfg), "rSqrt(x);\n");
    EXPECT_FALSE(call->markedForDeletion());
    EXPECT_EQ(sites.cfg->changeCount(), 0);
}

TEST_F(ReplaceTest, AReplacementExpressionIsBuiltFromSeparateExpressions) {
    CoreVekFacade facade(sites.cfg, nullptr);
    MemPool* pool = sites.cfg->pool();
    auto* inputs = pool->make<CG::Array<CG::Expr*>>(
        pool, std::initializer_list<CG::Expr*>{sites.nodes->varExpr(sites.f->inputs()[0])});
    auto* outputs = pool->make<CG::Array<CG::Expr*>>(
        pool, std::initializer_list<CG::Expr*>{sites.nodes->varExpr(sites.f->outputs()[0])});
    CG::Expr* replacement =
        facade.getReplacementExpr(key("rSqrt"), reals(), inputs, reals(), outputs, nullptr);
    ASSERT_NE(replacement, nullptr);
    // The result is one assignment expression: the given output expression on the left, the call
    // of the implementation on the right.
    EXPECT_EQ(CG::IRPrinter::toString(replacement), "y = my_rsqrt(x)");
    EXPECT_EQ(named(implScope(), "my_rsqrt").size(), 1u);

    EXPECT_EQ(facade.getReplacementExpr(key("exp2"), reals(), inputs, reals(), outputs, nullptr),
              nullptr);
    CG::Array<CG::Type*>* singles = sites.typeList({sites.single});
    EXPECT_EQ(facade.getReplacementExpr(key("rSqrt"), singles, inputs, singles, outputs, nullptr),
              nullptr);
}

TEST_F(ReplaceTest, ACustomizedReplacementExpressionOnlyUpdatesTheInformation) {
    CoreVekFacade facade(sites.cfg, nullptr);
    CG::AlgorithmVekInfo info(1000);
    info.setPrecise(true);
    // The expression lists may be null here, because a customization builds no expression from
    // them.
    EXPECT_EQ(facade.getReplacementExpr(key("log2"), reals(), nullptr, reals(), nullptr, &info),
              nullptr);
    EXPECT_TRUE(info.isInline());
    EXPECT_EQ(info.nonFiniteSupport(), 1);
    // Precision is a matter of the conceptual function only.
    EXPECT_TRUE(info.isPrecise());
    facade.setVekControl(nullptr);
    // Set back to false after the request above turned it on, so that an update made without a
    // control would show.
    info.setInline(false);
    EXPECT_EQ(facade.getReplacementExpr(key("log2"), reals(), nullptr, reals(), nullptr, &info),
              nullptr);
    EXPECT_FALSE(info.isInline());
}

} // namespace
