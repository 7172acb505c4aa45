/*
 * Rewrites calls of f in a small graph into calls of the C function f_impl that a table entry
 * describes, and compares the printed IR. A test describes the entry with an EntrySpec, places a
 * call in the graph, and lets replace() build and install the replacement. An output passed by
 * pointer may first yield a tagged variant call with a temporary in the output's slot; finish()
 * must then run on the installed variant to put the real address there. The graph, node factory
 * and facade are fixture members that belong together, so tests with another model function
 * exchange them together. The last fixture compares rewriting from scratch with replaying kept
 * decisions.
 */
#include "vek_utils/moxreplexprbuilder.h"

#include "base/argkindtestsupport.h"
#include "base/vekargmatrix.h"
#include "base/vekargnumeric.h"
#include "base/vekargstruct.h"
#include "base/vekcontroltestsupport.h"
#include "base/vektypenamecreators.h"
#include "c/cimplementation.h"
#include "c/vekcfunctionentry.h"
#include "facade/corevekfacade.h"
#include "vek_utils/vektools.h"

#include <ondo/assert.h>
#include <ondo/callexprbuilder.h>
#include <ondo/moxtags.h>
#include <ondo/printer.h>
#include <ondo/typetools.h>
#include <ondo/var.h>
#include <ondo/vekcontrolhost.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace control_test;
using argkind_test::doubleType;
using argkind_test::int16;
using argkind_test::integer;
using CG::CoreVekFacade;
using CG::MoxReplExprBuilder;
using ZMK_CORE::Argument;
using ZMK_CORE::CImplementation;
using ZMK_CORE::VekArg;

using ArgRef = PeerRef<VekArg>;
constexpr Argument::IOType kIn = Argument::ZMK_IO_INPUT;
constexpr Argument::IOType kOut = Argument::ZMK_IO_OUTPUT;

// The pass-by rule is set after construction because the constructor takes only the name, the
// direction and the type. Left at ZMK_PASSBY_AUTO, the argument names no particular way of
// passing.
ArgRef numeric(const char* name, EmbeddedTypeSystem::Type* type, Argument::IOType io = kIn,
               VekArg::PassByType passBy = VekArg::ZMK_PASSBY_AUTO) {
    ArgRef made = ArgRef::adopt(new ZMK_CORE::VekArgNumeric(name, io, type));
    made->setPassByType(passBy);
    return made;
}

ArgRef real(const char* name, Argument::IOType io = kIn,
            VekArg::PassByType passBy = VekArg::ZMK_PASSBY_AUTO) {
    return numeric(name, doubleType(), io, passBy);
}

// The structure argument s of double fields a and b, passed by pointer.
ArgRef pairByPointer() {
    // This yields the argument alone. Which call values go into a and b is decided by the packing
    // map that a test sets on the implementation with setStructPackingMapProp.
    auto* structure = new EmbeddedTypeSystem::StructType("S");
    structure->addElement("a", doubleType());
    structure->addElement("b", doubleType());
    ArgRef packed = ArgRef::adopt(new ZMK_CORE::VekArgStruct("s", kIn, structure));
    packed->setPassByType(VekArg::ZMK_PASSBY_POINTER);
    return packed;
}

// What entry() builds from. conceptual lists the outputs and inputs of f as the call site sees
// them; implArgs and implReturn describe the signature of f_impl. The two sides are matched by
// name, so u1 on one side and u1 on the other stand for the same value whatever their positions.
// With implReturn left empty, f_impl returns nothing.
struct EntrySpec {
    std::vector<ArgRef> conceptual;
    std::vector<ArgRef> implArgs;
    ArgRef implReturn;
};

// The world of one replacement: a control handed out by the context, a
// function g with inputs x1..x3 and output y (double), and entries "f" whose
// C implementation "f_impl" the test describes.
class MoxReplExprBuilderTest : public ControlTest {
protected:
    // The steps build on each other: ControlTest::SetUp provides the control that the host wraps,
    // the context must exist before the type factory and the module, and g needs its graph before
    // the node factory and the facade can be made for it.
    void SetUp() override {
        ControlTest::SetUp();
        ctx = cg_ctx_create(nullptr, nullptr, nullptr, CG::WordLengths(), CG::WordLengths());
        host = std::make_unique<CG::SimpleVekControlHost>(control.get());
        ctx->setVekControlHost(host.get());
        types = std::make_unique<CG::TypeFactory>(ctx);
        dbl = types->doubleType();
        module = ctx->createModuleScope("model");
        g = CG::FcnBuilder(module, "g", nullptr, 1, false, false)
                .addInput(dbl, "x1")
                .addInput(dbl, "x2")
                .addInput(dbl, "x3")
                .addOutput(dbl, "y")
                .create();
        cfg = g->createCfg();
        nodes = std::make_unique<CG::NodeFactory>(cfg);
        facade = std::make_unique<CoreVekFacade>(cfg, nullptr);
    }
    // Takes things down against the order of their making: the facade and the factories go before
    // the context they were made from, and the host is detached from the context before it is
    // freed. ctx is a plain pointer, so the explicit cg_ctx_destroy is what ends it.
    void TearDown() override {
        facade.reset();
        entries.clear();
        nodes.reset();
        types.reset();
        ctx->setVekControlHost(nullptr);
        cg_ctx_destroy(ctx);
        host.reset();
        ControlTest::TearDown();
    }

    // Builds the entry in the order the spec gives. The result is a plain pointer that the test
    // does not own: entries holds a reference until TearDown, so the pointer can be used
    // throughout the test.
    ZMK_CORE::VekEntry* entry(EntrySpec spec) {
        auto made = PeerRef<ZMK_CORE::VekEntry>::adopt(
            new ZMK_CORE::VekCFunctionEntry(ZMK_CORE::VekCEntry::FCN_IMPL_FUNCT, 100, "f"));
        for (const ArgRef& a : spec.conceptual) {
            made->addConceptualArg(a.get());
        }
        auto* impl = dynamic_cast<CImplementation*>(made->getImplementation());
        impl->setName("f_impl");
        for (const ArgRef& a : spec.implArgs) {
            impl->addArgument(a.get());
        }
        // Without a return argument the outputs can reach the caller only through arguments, as in
        // pointerOutputEntry.
        if (spec.implReturn) {
            impl->setReturn(spec.implReturn.get());
        }
        entries.push_back(made);
        return made.get();
    }
    // Dereferences the cast at once, so e must carry a C implementation, as the entries made by
    // entry() do.
    CImplementation& implOf(ZMK_CORE::VekEntry* e) {
        return *dynamic_cast<CImplementation*>(e->getImplementation());
    }

    // y = f(u1, ..., un), implemented as double f_impl(double un, ..., double u1).
    ZMK_CORE::VekEntry* reversedInputsEntry(int inputs) {
        // With inputs = 3 the conceptual list is y1, u1, u2, u3 and the implementation's arguments
        // are u3, u2, u1.
        EntrySpec spec;
        spec.conceptual = {real("y1", kOut)};
        // real() takes a const char*, so the strings are held here while both argument lists are
        // made from them.
        std::vector<std::string> names;
        for (int k = 1; k <= inputs; ++k) {
            names.push_back("u" + std::to_string(k));
        }
        for (const std::string& name : names) {
            spec.conceptual.push_back(real(name.c_str()));
        }
        for (auto name = names.rbegin(); name != names.rend(); ++name) {
            spec.implArgs.push_back(real(name->c_str()));
        }
        // A second argument object named y1: the return value is tied to the conceptual output by
        // this name, not by being the same object.
        spec.implReturn = real("y1", kOut);
        return entry(std::move(spec));
    }
    // y = f(x), implemented as void f_impl(double u1, double* y1).
    ZMK_CORE::VekEntry* pointerOutputEntry() {
        // y1 appears among the implementation's arguments and there is no return argument, so
        // f_impl delivers its result through an address alone. This is what leads the builder to a
        // variant.
        EntrySpec spec;
        spec.conceptual = {real("y1", kOut), real("u1")};
        spec.implArgs = {real("u1"), real("y1", kOut, VekArg::ZMK_PASSBY_POINTER)};
        return entry(std::move(spec));
    }
    // y = f(u) on 3-element double vectors, implemented as
    // void f_impl(double* u1, double* y1).
    ZMK_CORE::VekEntry* vectorEntryByBasePointer() {
        // Both sides use the same 3-element type and differ in the pass-by rule.
        // ZMK_PASSBY_BASE_POINTER makes the output slot take the address of the first element,
        // which prints as &pm[0] in a test below.
        auto matrixArg = [](const char* name, Argument::IOType io, VekArg::PassByType passBy) {
            ArgRef made = ArgRef::adopt(new ZMK_CORE::VekArgMatrix(
                name, io, new EmbeddedTypeSystem::MatrixType(doubleType(), {3})));
            made->setPassByType(passBy);
            return made;
        };
        EntrySpec spec;
        spec.conceptual = {matrixArg("y1", kOut, VekArg::ZMK_PASSBY_AUTO),
                           matrixArg("u1", kIn, VekArg::ZMK_PASSBY_AUTO)};
        spec.implArgs = {matrixArg("u1", kIn, VekArg::ZMK_PASSBY_BASE_POINTER),
                         matrixArg("y1", kOut, VekArg::ZMK_PASSBY_BASE_POINTER)};
        return entry(std::move(spec));
    }
    // y = f(x), implemented as double f_impl(double u1).
    ZMK_CORE::VekEntry* returningEntry() {
        EntrySpec spec;
        spec.conceptual = {real("y1", kOut), real("u1")};
        spec.implArgs = {real("u1")};
        spec.implReturn = real("y1", kOut);
        return entry(std::move(spec));
    }

    // Makes the function f as call sites know it, in the context's cg_c_vek scope, while
    // implementations are looked up in cg_c_vek_impl. The inputs and outputs share one type. Each
    // use creates another function, even for equal arguments, and EachShapeHasItsOwnPlan relies on
    // that.
    CG::Fcn* callee(int numInputs, CG::Type* type, int numOutputs = 1) {
        CG::FcnBuilder builder(cg_c_vek(ctx), "f", nullptr, 1, false, true);
        for (int i = 0; i < numInputs; ++i) {
            builder.addInput(type, "");
        }
        for (int i = 0; i < numOutputs; ++i) {
            builder.addOutput(type, "");
        }
        return builder.create();
    }
    // Builds f(args) without placing it in a statement; the test does that. The pool comes from
    // the factory's own graph, so a call meant for another graph needs that graph's factory, and
    // its arguments must be made there too.
    CG::CallExpr* call(CG::Fcn* fcn, std::vector<CG::Expr*> args,
                       CG::NodeFactory* factory = nullptr) {
        CG::NodeFactory* f = factory ? factory : nodes.get();
        CG::CallExprBuilder builder(f->cfg()->pool(), f);
        builder.setCallee(fcn);
        for (CG::Expr* a : args) {
            builder.addInput(a);
        }
        return builder.create();
    }
    // Zero-based: read(0) is a read of x1. It goes by g's inputs, so it no longer fits once a test
    // has switched to a model function of its own.
    CG::Expr* read(int input) {
        return nodes->varExpr(g->inputs()[static_cast<std::size_t>(input)]);
    }
    CG::Var* y() { return g->outputs()[0]; }
    // Appends "lhs = f(...)" and returns the call.
    CG::CallExpr* assignCall(CG::Expr* lhs, CG::CallExpr* site) {
        // The call has to stand in a statement before it is replaced, because its consumer, here
        // the assignment, decides how the output is delivered.
        cfg->appendStmt(nodes->exprStmt(nodes->assignExpr(lhs, site)));
        return site;
    }

    // The IR function that stands for the entry's f_impl. The builder expects it to fit the
    // entry's implementation arguments and gives no replacement for one of another shape.
    CG::Fcn* implFcnOf(ZMK_CORE::VekEntry* e) {
        return facade->getImplementationFcn(e, cg_c_vek_impl(ctx));
    }
    // Takes the cfg and facade members as they are at the moment, so a test with another model
    // function must exchange both beforehand. Each use gives a new builder that has decided
    // nothing yet.
    MoxReplExprBuilder builder() {
        return MoxReplExprBuilder(facade.get(), cfg, ctx, facade->pool(),
                                  control->getCGInterface());
    }

    // Builds and installs the replacement of the expression; the replacement.
    CG::Expr* replace(CG::Expr* site, ZMK_CORE::VekEntry* e,
                      std::vector<CG::Stmt*>* stmts = nullptr) {
        // ref starts at the call, but the builder may move it to an enclosing expression, and the
        // replacement goes in the place ref then names. When y = f(x1) becomes f_impl(x1, &y), for
        // example, it is the assignment that is replaced and not just the call within it.
        CG::Expr* ref = site;
        MoxReplExprBuilder b = builder();
        CG::Expr* replacement =
            b.buildReplacement(ref, implFcnOf(e), e, &CoreVekFacade::injConstMap(), stmts);
        // Null means that the call cannot be rewritten; nothing is installed then and the graph
        // keeps its call.
        if (replacement != nullptr) {
            ref->markAndReplaceWith(replacement);
        }
        return replacement;
    }
    // Finishes a variant call as the facade's moveOutToIn does.
    CG::Expr* finish(CG::Expr* variantCall) {
        // variantCall must be a call whose callee carries the move tag, and it must already stand
        // in a statement, since the address to pass is found from where its value goes. As in
        // replace(), ref may move outward: y = f_impl(x1, tempVar) gives way as a whole to
        // f_impl(x1, &y).
        auto* call = CG::AbstractCallExpr::cast(variantCall);
        CG::TagMoxMoveOutToIn* tag = CG::TagMoxMoveOutToIn::getTag(call->calleeFcn());
        CG::Expr* ref = call;
        CG::Expr* final = builder().finishMoveOutToIn(ref, tag);
        ref->markAndReplaceWith(final);
        return final;
    }

    // Prints the graph that cfg names now. Tests compare the whole text, so the names and
    // numbering of temporaries count as well.
    std::string body() const { return CG::IRPrinter::toString(cfg); }

    // Created in SetUp and destroyed by hand in TearDown, after the objects that were built on it.
    CG_Ctx* ctx = nullptr;
    std::unique_ptr<CG::SimpleVekControlHost> host;
    std::unique_ptr<CG::TypeFactory> types;
    CG::Type* dbl = nullptr;
    CG::Scope* module = nullptr;
    CG::Fcn* g = nullptr;
    // The graph under test. cfg, nodes and facade are exchanged together when a test brings its
    // own model function, because builder() pairs the facade with this graph.
    CG::Cfg* cfg = nullptr;
    std::unique_ptr<CG::NodeFactory> nodes;
    std::unique_ptr<CoreVekFacade> facade;
    // Keeps the entries alive, since entry() hands out plain pointers.
    std::vector<PeerRef<ZMK_CORE::VekEntry>> entries;
};

// A returned value takes the place of a returned value, so the callee changes while the assignment
// to y stays, and no temporary is needed.
TEST_F(MoxReplExprBuilderTest, AReturnedValueIsAssignedAsTheCallSiteWas) {
    CG::CallExpr* site = assignCall(nodes->varExpr(y()), call(callee(1, dbl), {read(0)}));
    ASSERT_NE(replace(site, returningEntry()), nullptr);
    EXPECT_EQ(body(), "y = f_impl(x1);\n");
}

// Follows both stages. The first replacement keeps the form y = call, with a temporary in the
// pointer slot, so that the statement still assigns a value. finish() then removes the assignment,
// puts &y in that slot and calls the function that the tag names.
TEST_F(MoxReplExprBuilderTest, AnOutputByPointerGoesThroughAVariantUntilItIsMovedIn) {
    CG::CallExpr* site = assignCall(nodes->varExpr(y()), call(callee(1, dbl), {read(0)}));
    ZMK_CORE::VekEntry* e = pointerOutputEntry();
    CG::Expr* variant = replace(site, e);
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(body(), "y = f_impl(x1, tempVar);\n");

    auto* variantCall = CG::AbstractCallExpr::cast(variant);
    ASSERT_NE(variantCall, nullptr);
    CG::Fcn* variantFcn = variantCall->calleeFcn();
    CG::TagMoxMoveOutToIn* tag = CG::TagMoxMoveOutToIn::getTag(variantFcn);
    ASSERT_NE(tag, nullptr);
    // The map leads from output index to argument index: output 0 goes to argument 1, behind x1 in
    // argument 0.
    EXPECT_EQ(tag->moveOutToInMap(), (MoxReplExprBuilder::MoveOutToInMap{{0u, 1u}}));
    // -1 says that none of the outputs is the implementation's return value.
    EXPECT_EQ(tag->returnIndex(), -1);
    EXPECT_FALSE(tag->requiresAlignment());
    ASSERT_NE(tag->implFcn(), nullptr);
    // Two functions share the name f_impl: the variant, which still has an output, and the
    // implementation, which has none. The printed text does not show which one is called, hence
    // the comparison of the functions themselves.
    EXPECT_NE(tag->implFcn(), variantFcn);
    // The variant keeps the call site's type; the implementation returns nothing.
    EXPECT_EQ(variantCall->type(), dbl);
    EXPECT_EQ(tag->implFcn()->numOutputs(), 0);
    EXPECT_STREQ(variantFcn->name(), "f_impl");

    CG::Expr* final = finish(variant);
    EXPECT_EQ(body(), "f_impl(x1, &y);\n");
    EXPECT_EQ(CG::AbstractCallExpr::cast(final)->calleeFcn(), tag->implFcn());
    EXPECT_TRUE(tag->implFcn()->isImported());
}

// With this flag the address is passed in the first step. The entry and call that give a tagged
// variant by default end here as f_impl(x1, &y), with no tag on the callee, so there is nothing
// left for finish() to do.
TEST_F(MoxReplExprBuilderTest, FacadeFlag2PassesTheOutputsAddressDirectly) {
    facade->setFlags(CG::MoxReplExprFlags::kHoistWithoutVirtualAssign);
    CG::CallExpr* site = assignCall(nodes->varExpr(y()), call(callee(1, dbl), {read(0)}));
    CG::Expr* replacement = replace(site, pointerOutputEntry());
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(body(), "f_impl(x1, &y);\n");
    EXPECT_EQ(CG::TagMoxMoveOutToIn::getTag(CG::AbstractCallExpr::cast(replacement)->calleeFcn()),
              nullptr);
}

// Flag 1: the variant that stands for a fixed-point call site until its
// outputs are moved in has the implementation type of the output, not the
// fixed-point type.
TEST_F(MoxReplExprBuilderTest, FacadeFlag1LowersTheVariantsOutputTypes) {
    // A signed 16-bit type in steps of 2^-2, or 0.25. The assertion below makes sure that its
    // implementation type is really a different one; were they equal, the two rounds of the loop
    // could not be told apart.
    CG::Type* fixpt = types->fixptTypeBinptScaling(true, 16, -2);
    ASSERT_FALSE(cg_type_equals_type_structural(
        ZMK_CORE::VekTools::implementationTypeOf(fixpt, ctx), fixpt));
    for (const bool loweredTypes : {false, true}) {
        CG::Fcn* h = CG::FcnBuilder(module, "h", nullptr, 1, false, false)
                         .addInput(fixpt, "a")
                         .addOutput(fixpt, "b")
                         .create();
        // Points the fixture at h, since assignCall(), replace() and builder() work through these
        // members.
        cfg = h->createCfg();
        nodes = std::make_unique<CG::NodeFactory>(cfg);
        facade = std::make_unique<CoreVekFacade>(cfg, nullptr);
        // The flag is set on a facade made for this round, so the round without it is not touched
        // by the other.
        facade->setFlags(loweredTypes ? CG::MoxReplExprFlags::kLoweredTypes : 0);
        EntrySpec spec;
        spec.conceptual = {real("y1", kOut), real("u1")};
        spec.implArgs = {numeric("u1", int16()),
                         numeric("y1", int16(), kOut, VekArg::ZMK_PASSBY_POINTER)};
        CG::CallExpr* site = assignCall(nodes->varExpr(h->outputs()[0]),
                                        call(callee(1, fixpt), {nodes->varExpr(h->inputs()[0])}));
        CG::Expr* variant = replace(site, entry(std::move(spec)));
        ASSERT_NE(variant, nullptr) << loweredTypes;
        CG::Fcn* variantFcn = CG::AbstractCallExpr::cast(variant)->calleeFcn();
        ASSERT_TRUE(CG::TagMoxMoveOutToIn::hasTag(variantFcn)) << loweredTypes;
        // The same call site is used in both rounds; the flag alone decides whether the variant's
        // output is the fixed-point type or the type it is implemented with.
        CG::Type* expected =
            loweredTypes ? ZMK_CORE::VekTools::implementationTypeOf(fixpt, ctx) : fixpt;
        EXPECT_TRUE(cg_type_equals_type_structural(variantFcn->outputType(0), expected))
            << loweredTypes;
    }
}

// The call is a statement of its own, so no assignment offers a target for the output. f_impl
// still needs an address to write to, and a temporary's address is passed at once: there is no
// second stage, because no place is left to be found.
TEST_F(MoxReplExprBuilderTest, AnUnusedOutputGoesToATemporary) {
    CG::CallExpr* site = call(callee(1, dbl), {read(0)});
    cfg->appendStmt(nodes->exprStmt(site));
    ASSERT_NE(replace(site, pointerOutputEntry()), nullptr);
    EXPECT_EQ(body(), "f_impl(x1, &tempVar);\n");
}

// A temporary can stand in for the output only if the target can take what f_impl writes. The
// 16-bit fixed-point target agrees with an int16 output through its stored integer, so a variant
// is made. A 16-bit target and a 32-bit output do not agree, and the output is then dealt with in
// the first step.
TEST_F(MoxReplExprBuilderTest, AnOutputTemporaryNeedsTypesThatAgree) {
    struct Case {
        const char* what;
        CG::Type* target;
        // A function and not a type, so that the input and the output argument each get a type
        // object of their own.
        std::function<EmbeddedTypeSystem::Type*()> implType;
        // The stand-in's type, or null when the output is passed directly.
        CG::Type* temporary;
    };
    CG::Type* fixpt = types->fixptTypeBinptScaling(true, 16, -2);
    CG::Type* i16 = types->integerType(16, true);
    const std::vector<Case> cases = {
        {"same type", dbl, doubleType, dbl},
        {"fixed point by its stored integer", fixpt, int16, i16},
        {"other width", i16, [] { return integer(true, 32); }, nullptr},
    };
    for (const Case& c : cases) {
        CG::Fcn* h = CG::FcnBuilder(module, "h", nullptr, 1, false, false)
                         .addInput(c.target, "a")
                         .addOutput(c.target, "b")
                         .create();
        cfg = h->createCfg();
        nodes = std::make_unique<CG::NodeFactory>(cfg);
        facade = std::make_unique<CoreVekFacade>(cfg, nullptr);
        EntrySpec spec;
        spec.conceptual = {real("y1", kOut), real("u1")};
        spec.implArgs = {numeric("u1", c.implType()),
                         numeric("y1", c.implType(), kOut, VekArg::ZMK_PASSBY_POINTER)};
        CG::CallExpr* site =
            assignCall(nodes->varExpr(h->outputs()[0]),
                       call(callee(1, c.target), {nodes->varExpr(h->inputs()[0])}));
        CG::Expr* replacement = replace(site, entry(std::move(spec)));
        ASSERT_NE(replacement, nullptr) << c.what;
        const bool delayed =
            CG::TagMoxMoveOutToIn::hasTag(CG::AbstractCallExpr::cast(replacement)->calleeFcn());
        EXPECT_EQ(delayed, c.temporary != nullptr) << c.what << ": " << body();
        if (c.temporary != nullptr) {
            CG::Var* temp = h->localScope()->lookupVar("tempVar");
            ASSERT_NE(temp, nullptr) << c.what;
            EXPECT_EQ(temp->type(), c.temporary) << c.what;
        }
    }
}

// The conceptual order ties u1 to x1 and u2 to x2; the implementation lists u2 before u1, so the
// call becomes f_impl(x2, x1). Values passed by position would come out as (x1, x2).
TEST_F(MoxReplExprBuilderTest, ArgumentsFollowTheImplementationsOrder) {
    EntrySpec spec;
    spec.conceptual = {real("y1", kOut), real("u1"), real("u2")};
    spec.implArgs = {real("u2"), real("u1")};
    spec.implReturn = real("y1", kOut);
    CG::CallExpr* site = assignCall(nodes->varExpr(y()), call(callee(2, dbl), {read(0), read(1)}));
    ASSERT_NE(replace(site, entry(std::move(spec))), nullptr);
    EXPECT_EQ(body(), "y = f_impl(x2, x1);\n");
}

// More arguments than the builder keeps in itself, then fewer again, with
// one builder.
TEST_F(MoxReplExprBuilderTest, ManyArgumentsFollowTheImplementationsOrderToo) {
    ZMK_CORE::VekEntry* manyEntry = reversedInputsEntry(10);
    EntrySpec two;
    two.conceptual = {real("y1", kOut), real("u1"), real("u2")};
    two.implArgs = {real("u2"), real("u1")};
    two.implReturn = real("y1", kOut);
    ZMK_CORE::VekEntry* twoEntry = entry(std::move(two));

    std::vector<CG::Expr*> inputs;
    // k % 3 cycles through the model's inputs, so u1 to u10 are x1, x2, x3, x1 and so on up to x1.
    // Reversed, the expected text begins with u10 = x1, u9 = x3, u8 = x2.
    for (int k = 0; k < 10; ++k) {
        inputs.push_back(read(k % 3));
    }
    CG::CallExpr* first = assignCall(nodes->varExpr(y()), call(callee(10, dbl), inputs));
    CG::CallExpr* second =
        assignCall(nodes->varExpr(y()), call(callee(2, dbl), {read(0), read(1)}));
    // One builder does both calls. Arguments left over from the call with ten would show up in the
    // call with two, which must print just x2 and x1.
    MoxReplExprBuilder b = builder();
    for (auto [site, e] : {std::pair<CG::Expr*, ZMK_CORE::VekEntry*>{first, manyEntry},
                           std::pair<CG::Expr*, ZMK_CORE::VekEntry*>{second, twoEntry}}) {
        CG::Expr* ref = site;
        CG::Expr* replacement =
            b.buildReplacement(ref, implFcnOf(e), e, &CoreVekFacade::injConstMap(), nullptr);
        ASSERT_NE(replacement, nullptr);
        ref->markAndReplaceWith(replacement);
    }
    EXPECT_EQ(body(), "y = f_impl(x1, x3, x2, x1, x3, x2, x1, x3, x2, x1);\n"
                      "y = f_impl(x2, x1);\n");
}

// The model works in int16 and f_impl in int32. The argument is therefore cast to int32 on the way
// in and the result back to int16, so that both the call and the assignment to b see the types
// they expect.
TEST_F(MoxReplExprBuilderTest, DifferentTypesAreCastBothWays) {
    CG::Type* i16 = types->integerType(16, true);
    CG::Fcn* h = CG::FcnBuilder(module, "h", nullptr, 1, false, false)
                     .addInput(i16, "a")
                     .addOutput(i16, "b")
                     .create();
    cfg = h->createCfg();
    nodes = std::make_unique<CG::NodeFactory>(cfg);
    facade = std::make_unique<CoreVekFacade>(cfg, nullptr);
    EntrySpec spec;
    spec.conceptual = {numeric("y1", int16(), kOut), numeric("u1", int16())};
    spec.implArgs = {numeric("u1", integer(true, 32))};
    spec.implReturn = numeric("y1", integer(true, 32), kOut);
    CG::CallExpr* site = assignCall(nodes->varExpr(h->outputs()[0]),
                                    call(callee(1, i16), {nodes->varExpr(h->inputs()[0])}));
    ASSERT_NE(replace(site, entry(std::move(spec))), nullptr);
    EXPECT_EQ(body(), "b = (int16_T)f_impl((int32_T)a);\n");
}

// The constant c has no conceptual counterpart, so its value comes from the entry and not from the
// call site. Passing it by pointer needs something with an address: a variable is assigned before
// the call and &c is passed. The second call finds the same variable again through the map, yet
// the assignment is repeated in front of it.
TEST_F(MoxReplExprBuilderTest, AConstantByPointerLivesInOneVariablePerNameAndType) {
    EntrySpec spec;
    spec.conceptual = {real("y1", kOut), real("u1")};
    ArgRef constant =
        ArgRef::adopt(ZMK_CORE::createVekConstantArgFromTypeString("c", "double", 2.5, 0));
    constant->setPassByType(VekArg::ZMK_PASSBY_POINTER);
    spec.implArgs = {real("u1"), constant};
    spec.implReturn = real("y1", kOut);
    ZMK_CORE::VekEntry* e = entry(std::move(spec));
    CG::CallExpr* first = assignCall(nodes->varExpr(y()), call(callee(1, dbl), {read(0)}));
    CG::CallExpr* second =
        assignCall(nodes->varExpr(y()), call(callee(1, dbl), {nodes->varExpr(y())}));
    ASSERT_NE(replace(first, e), nullptr);
    ASSERT_NE(replace(second, e), nullptr);
    EXPECT_EQ(body(), "c = 2.5;\ny = f_impl(x1, &c);\nc = 2.5;\ny = f_impl(y, &c);\n");
    // The map is reached through a static function and not through the fixture, so a size of 1
    // also requires that no constant of an earlier test is left in it.
    ASSERT_EQ(CoreVekFacade::injConstMap().size(), 1u);
    CG::Var* var = CoreVekFacade::injConstMap().begin()->second;
    EXPECT_EQ(var->scope(), cfg->scope());
    // f_impl receives the variable's address, so the variable must be marked as addressed.
    EXPECT_TRUE(var->isAddressed());
}

// With no pass-by rule set, the literal goes straight into the argument list. No variable is made,
// and so nothing is entered in the constant map either.
TEST_F(MoxReplExprBuilderTest, AConstantByValueIsPassedAsItIs) {
    EntrySpec spec;
    spec.conceptual = {real("y1", kOut), real("u1")};
    spec.implArgs = {real("u1"), ArgRef::adopt(ZMK_CORE::createVekConstantArgFromTypeString(
                                     "c", "double", 2.5, 0))};
    spec.implReturn = real("y1", kOut);
    CG::CallExpr* site = assignCall(nodes->varExpr(y()), call(callee(1, dbl), {read(0)}));
    ASSERT_NE(replace(site, entry(std::move(spec))), nullptr);
    EXPECT_EQ(body(), "y = f_impl(x1, 2.5);\n");
    EXPECT_TRUE(CoreVekFacade::injConstMap().empty());
}

// Inputs u1..u3 packed into the fields of one structure argument s.
class StructArgumentTest : public MoxReplExprBuilderTest,
                           public ::testing::WithParamInterface<bool> {
protected:
    // Gives f_impl a single argument, a pointer to the structure s, in place of three separate
    // inputs. With complete set, the map below covers each field; otherwise the structure has one
    // field more than there are inputs.
    ZMK_CORE::VekEntry* packedEntry(bool complete) {
        auto* structure = new EmbeddedTypeSystem::StructType("S");
        for (const char* field : {"a", "b", "c"}) {
            structure->addElement(field, doubleType());
        }
        // d is not named in the map, so nothing at the call site supplies a value for it.
        if (!complete) {
            structure->addElement("d", doubleType());
        }
        ArgRef packed = ArgRef::adopt(new ZMK_CORE::VekArgStruct("s", kIn, structure));
        packed->setPassByType(VekArg::ZMK_PASSBY_POINTER);
        EntrySpec spec;
        spec.conceptual = {real("y1", kOut), real("u1"), real("u2"), real("u3")};
        spec.implArgs = {packed};
        spec.implReturn = real("y1", kOut);
        ZMK_CORE::VekEntry* e = entry(std::move(spec));
        // The map is a row that pairs the structure argument's name with a row of its own, in
        // which field names and conceptual names take turns: a takes u1, b takes u2 and c takes
        // u3.
        qvArray map =
            qvArray::cellRow({qvArray::string("s"),
                              qvArray::cellRow({qvArray::string("a"), qvArray::string("u1"),
                                                qvArray::string("b"), qvArray::string("u2"),
                                                qvArray::string("c"), qvArray::string("u3")})});
        // The property belongs to the implementation, which entry() has to make first, and it must
        // be in place before the call is rewritten.
        implOf(e).setStructPackingMapProp(&map);
        return e;
    }
};

// Each input is stored in its field ahead of the call, which then receives just &s. The
// virtual_assign of the structure as a whole comes in front only when the map covers all of its
// fields; with the extra field d it is left out.
TEST_P(StructArgumentTest, InputsAreAssignedToFieldsBeforeTheCall) {
    const bool complete = GetParam();
    CG::CallExpr* site =
        assignCall(nodes->varExpr(y()), call(callee(3, dbl), {read(0), read(1), read(2)}));
    std::vector<CG::Stmt*> stmts;
    ASSERT_NE(replace(site, packedEntry(complete), &stmts), nullptr);
    const std::string fields = "s.a = x1;\ns.b = x2;\ns.c = x3;\ny = f_impl(&s);\n";
    EXPECT_EQ(body(), complete ? "virtual_assign(s);\n" + fields : fields);
    // stmts collects what was inserted before the call: three field assignments, and in the
    // complete case the virtual_assign as a fourth.
    EXPECT_EQ(stmts.size(), complete ? 4u : 3u);
}

INSTANTIATE_TEST_SUITE_P(CompleteOrNot, StructArgumentTest, ::testing::Bool());

// Field a carries the output and b the input. b must therefore be written before the call and a
// read after it, so the assignment to y becomes a statement of its own behind f_impl(&s).
TEST_F(MoxReplExprBuilderTest, OutputFieldsAreReadAfterTheCall) {
    EntrySpec spec;
    spec.conceptual = {real("y1", kOut), real("u1")};
    spec.implArgs = {pairByPointer()};
    ZMK_CORE::VekEntry* e = entry(std::move(spec));
    // a is tied to the output y1 and b to the input u1; the direction of the conceptual argument
    // decides on which side of the call the field is accessed.
    qvArray map = qvArray::cellRow(
        {qvArray::string("s"), qvArray::cellRow({qvArray::string("a"), qvArray::string("y1"),
                                                 qvArray::string("b"), qvArray::string("u1")})});
    implOf(e).setStructPackingMapProp(&map);
    CG::CallExpr* site = assignCall(nodes->varExpr(y()), call(callee(1, dbl), {read(0)}));
    ASSERT_NE(replace(site, e), nullptr);
    EXPECT_EQ(body(), "virtual_assign(s);\ns.b = x1;\nf_impl(&s);\ny = s.a;\n");
}

// h has no output: the result of f belongs in what p points to. p already is a pointer, so it goes
// into the output slot as it is, with no address taken and no temporary, although the call is a
// statement whose value nobody uses.
TEST_F(MoxReplExprBuilderTest, AnInPlaceFunctionsOutputIsWrittenThroughItsInput) {
    CG::Fcn* h = CG::FcnBuilder(module, "h", nullptr, 1, false, false)
                     .addInput(dbl, "x")
                     .addInput(types->pointerType(dbl), "p")
                     .create();
    h->setIsMoxFcnInPlace(true);
    // Zero-based index into h's inputs: 1 is p, behind x.
    h->setRefParamMap({1});
    // Put on by hand here; the rewrite is expected to take it off again, which the last line of
    // the test checks.
    CG::TagMoxLookup::getOrCreateTag(h);
    cfg = h->createCfg();
    nodes = std::make_unique<CG::NodeFactory>(cfg);
    facade = std::make_unique<CoreVekFacade>(cfg, nullptr);
    CG::CallExpr* site = call(callee(1, dbl), {nodes->varExpr(h->inputs()[0])});
    cfg->appendStmt(nodes->exprStmt(site));
    ASSERT_NE(replace(site, pointerOutputEntry()), nullptr);
    EXPECT_EQ(body(), "f_impl(x, p);\n");
    EXPECT_FALSE(CG::TagMoxLookup::hasTag(h));
}

// The two outputs take different roads: y1 comes back as the return value and y2 through a
// pointer. The first stage keeps one call with two targets and a single temporary, in y2's slot.
// finish() turns the returned output into an assignment to y and passes &x2 for the other.
TEST_F(MoxReplExprBuilderTest, AReturnedOutputOfAMultiOutputCallIsAssigned) {
    EntrySpec spec;
    spec.conceptual = {real("y1", kOut), real("y2", kOut), real("u1")};
    spec.implArgs = {real("u1"), real("y2", kOut, VekArg::ZMK_PASSBY_POINTER)};
    spec.implReturn = real("y1", kOut);
    ZMK_CORE::VekEntry* e = entry(std::move(spec));
    CG::MultiOutputCallExprBuilder multi(cfg->pool(), nodes.get());
    multi.setCallee(callee(1, dbl, 2)).addInput(read(0));
    // The second target is x2, an input of g, so the test needs no further variable to write to.
    multi.addOutput(nodes->varExpr(y())).addOutput(read(1));
    CG::MultiOutputCallExpr* site = multi.create();
    cfg->appendStmt(nodes->exprStmt(site));

    CG::Expr* variant = replace(site, e);
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(body(), "f_impl(x1, tempVar) -> (y, x2);\n");
    finish(variant);
    EXPECT_EQ(body(), "y = f_impl(x1, &x2);\n");
}

// y = reinterpret<real_T>(f(x1)): the reinterpretation is passed only for a
// call computed in its container.
class ReinterpretedCallSiteTest : public MoxReplExprBuilderTest,
                                  public ::testing::WithParamInterface<bool> {};

// The call is the same in both rounds. With the container mark the replacement takes the place of
// the reinterpretation and the call together; without it, only the inner call is replaced and
// reinterpret<real_T> stays around f_impl.
TEST_P(ReinterpretedCallSiteTest, OnlyAContainerCallTakesTheChainsPlace) {
    const bool container = GetParam();
    CG::CallExpr* site = call(callee(1, dbl), {read(0)});
    site->setContainer(container);
    cfg->appendStmt(
        nodes->exprStmt(nodes->assignExpr(nodes->varExpr(y()), nodes->stripExpr(site, dbl))));
    ASSERT_NE(replace(site, returningEntry()), nullptr);
    EXPECT_EQ(body(), container ? "y = f_impl(x1);\n" : "y = reinterpret<real_T>(f_impl(x1));\n");
}

INSTANTIATE_TEST_SUITE_P(ContainerOrNot, ReinterpretedCallSiteTest, ::testing::Bool());

TEST_F(MoxReplExprBuilderTest, AVectorSubscriptedMatrixOutputIsNeverDeliveredThroughATemporary) {
    CG::Type* vector3 = types->staticMatrixType(dbl, {3});
    CG::Type* index3 = types->staticMatrixType(types->intType(), {3});
    CG::Fcn* h = CG::FcnBuilder(module, "h", nullptr, 1, false, false)
                     .addInput(vector3, "u")
                     .addInput(index3, "idx")
                     .addOutput(types->staticMatrixType(dbl, {5}), "m")
                     .create();
    cfg = h->createCfg();
    nodes = std::make_unique<CG::NodeFactory>(cfg);
    facade = std::make_unique<CoreVekFacade>(cfg, nullptr);

    ZMK_CORE::VekEntry* e = vectorEntryByBasePointer();

    CG::Expr* target = nodes->matrixSubExpr(nodes->varExpr(h->outputs()[0]),
                                            {nodes->varExpr(h->inputs()[1])}, vector3);
    CG::CallExpr* site =
        assignCall(target, call(callee(1, vector3), {nodes->varExpr(h->inputs()[0])}));
    CG::Expr* replacement = replace(site, e);
    ASSERT_NE(replacement, nullptr);
    // Argument 0 of the call is u and argument 1 is the slot of the output, the one looked at
    // below.
    auto* final = CG::AbstractCallExpr::cast(replacement);
    EXPECT_EQ(CG::TagMoxMoveOutToIn::getTag(final->calleeFcn()), nullptr);
    // No stand-in read in the output's slot: the place itself is converted
    // (the conversion may copy it in and back).
    EXPECT_FALSE(CG::VarExpr::isa(final->input(1))) << body();
    EXPECT_NE(body().find("m[idx]"), std::string::npos) << body();
}

TEST_F(MoxReplExprBuilderTest, AnOutputReadByAnExpressionIsHoistedFirst) {
    CG::CallExpr* site = call(callee(1, dbl), {read(0)});
    cfg->appendStmt(
        nodes->exprStmt(nodes->assignExpr(nodes->varExpr(y()), nodes->addExpr(site, read(1)))));
    CG::Expr* variant = replace(site, pointerOutputEntry());
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(body(), "tempVar = f_impl(x1, tempVar_1);\ny = tempVar + x2;\n");
    finish(variant);
    EXPECT_EQ(body(), "f_impl(x1, &tempVar);\ny = tempVar + x2;\n");
}

// With setAcceptExprInput(false) the entry refuses expressions as arguments. The sum x1 + x2 is
// computed into a temporary first and the temporary is passed. stmts reports that one inserted
// statement.
TEST_F(MoxReplExprBuilderTest, AnInputThatCannotBePassedIsHoisted) {
    ZMK_CORE::VekEntry* e = returningEntry();
    e->setAcceptExprInput(false);
    CG::CallExpr* site =
        assignCall(nodes->varExpr(y()), call(callee(1, dbl), {nodes->addExpr(read(0), read(1))}));
    std::vector<CG::Stmt*> stmts;
    ASSERT_NE(replace(site, e, &stmts), nullptr);
    EXPECT_EQ(body(), "tempVar = x1 + x2;\ny = f_impl(tempVar);\n");
    EXPECT_EQ(stmts.size(), 1u);
}

// The site lives in otherCfg, while builder() works on cfg. Temporaries and statements made for
// one graph would be of no use in the other, so the answer is null, ref still names the site and
// the other graph prints as before.
TEST_F(MoxReplExprBuilderTest, ACallSiteOfAnotherGraphIsNotReplaced) {
    CG::Fcn* other = CG::FcnBuilder(module, "other", nullptr, 1, false, false)
                         .addInput(dbl, "x")
                         .addOutput(dbl, "z")
                         .create();
    CG::Cfg* otherCfg = other->createCfg();
    CG::NodeFactory otherNodes(otherCfg);
    // The call gets otherNodes explicitly; the default factory would take its node from g's graph.
    CG::CallExpr* site =
        call(callee(1, dbl), {otherNodes.varExpr(other->inputs()[0])}, &otherNodes);
    otherCfg->appendStmt(
        otherNodes.exprStmt(otherNodes.assignExpr(otherNodes.varExpr(other->outputs()[0]), site)));
    CG::Expr* ref = site;
    ZMK_CORE::VekEntry* e = returningEntry();
    EXPECT_EQ(
        builder().buildReplacement(ref, implFcnOf(e), e, &CoreVekFacade::injConstMap(), nullptr),
        nullptr);
    EXPECT_EQ(ref, site);
    EXPECT_EQ(CG::IRPrinter::toString(otherCfg), "z = f(x);\n");
}

// Covers two misfits: a function with two inputs for an implementation with one argument, and no
// function at all. Each gives null and leaves the statement y = f(x1) as it was, so a caller can
// simply keep the call.
TEST_F(MoxReplExprBuilderTest, AnImplementationThatDoesNotFitReplacesNothing) {
    CG::CallExpr* site = assignCall(nodes->varExpr(y()), call(callee(1, dbl), {read(0)}));
    ZMK_CORE::VekEntry* e = returningEntry();
    // A function of another shape than the implementation's arguments.
    CG::Fcn* wrong = CG::FcnBuilder(cg_c_vek_impl(ctx), "f_impl", nullptr, 1, false, true)
                         .addInput(dbl, "a")
                         .addInput(dbl, "b")
                         .create();
    CG::Expr* ref = site;
    EXPECT_EQ(builder().buildReplacement(ref, wrong, e, &CoreVekFacade::injConstMap(), nullptr),
              nullptr);
    EXPECT_EQ(builder().buildReplacement(ref, nullptr, e, &CoreVekFacade::injConstMap(), nullptr),
              nullptr);
    EXPECT_EQ(body(), "y = f(x1);\n");
}

// The outputs stand in another order in the call than in f_impl. y1 is output 0 and goes to
// argument 2, while y2 is output 1 and goes to argument 1, which gives the map {0, 2}, {1, 1}.
// After finish() the address of x2 therefore comes before that of y.
TEST_F(MoxReplExprBuilderTest, MultiOutputCallsMoveEveryPointerOutputIn) {
    EntrySpec spec;
    spec.conceptual = {real("y1", kOut), real("y2", kOut), real("u1")};
    spec.implArgs = {real("u1"), real("y2", kOut, VekArg::ZMK_PASSBY_POINTER),
                     real("y1", kOut, VekArg::ZMK_PASSBY_POINTER)};
    ZMK_CORE::VekEntry* e = entry(std::move(spec));
    CG::MultiOutputCallExprBuilder multi(cfg->pool(), nodes.get());
    multi.setCallee(callee(1, dbl, 2)).addInput(read(0));
    multi.addOutput(nodes->varExpr(y())).addOutput(read(1));
    CG::MultiOutputCallExpr* site = multi.create();
    cfg->appendStmt(nodes->exprStmt(site));

    CG::Expr* variant = replace(site, e);
    ASSERT_NE(variant, nullptr);
    // The temporaries are named in argument order, so tempVar stands in for y2 and tempVar_1 for
    // y1.
    EXPECT_EQ(body(), "f_impl(x1, tempVar, tempVar_1) -> (y, x2);\n");
    EXPECT_EQ(CG::TagMoxMoveOutToIn::getTag(CG::AbstractCallExpr::cast(variant)->calleeFcn())
                  ->moveOutToInMap(),
              (MoxReplExprBuilder::MoveOutToInMap{{0u, 2u}, {1u, 1u}}));
    finish(variant);
    EXPECT_EQ(body(), "f_impl(x1, &x2, &y);\n");
}

// In this form the inputs, output types and targets are given as lists and there is no call site
// to replace. The result is a whole assignment, which is not in the graph until the caller appends
// it.
TEST_F(MoxReplExprBuilderTest, ExpressionFormCallsTheImplementation) {
    ZMK_CORE::VekEntry* e = returningEntry();
    CoreVekFacade::ExprList inputs(cfg->pool(), {read(0)});
    CoreVekFacade::ExprList outputs(cfg->pool(), {nodes->varExpr(y())});
    CoreVekFacade::TypeList outputTypes(cfg->pool(), {dbl});
    CG::Expr* replacement =
        builder().buildReplacementFromExprs(&inputs, &outputTypes, &outputs, implFcnOf(e), e);
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(CG::IRPrinter::toString(replacement), "y = f_impl(x1)");

    // Two targets but still one output type, and an entry with one output: the lists do not fit
    // together, so the result is null.
    CoreVekFacade::ExprList two(cfg->pool(), {nodes->varExpr(y()), read(1)});
    EXPECT_EQ(builder().buildReplacementFromExprs(&inputs, &outputTypes, &two, implFcnOf(e), e),
              nullptr);
}

// The target is given as the pointer p and not as a variable to take the address of. The
// expression first assigns to p as if the call returned a value, with a temporary in the output
// slot; once it is finished, p itself is the argument.
TEST_F(MoxReplExprBuilderTest, ExpressionFormDelaysAPointerOutput) {
    ZMK_CORE::VekEntry* e = pointerOutputEntry();
    CG::Var* p = CG::VarFactory(cfg->scope()).createVar(types->pointerType(dbl), "p");
    CoreVekFacade::ExprList inputs(cfg->pool(), {read(0)});
    CoreVekFacade::ExprList outputs(cfg->pool(), {nodes->varExpr(p)});
    CoreVekFacade::TypeList outputTypes(cfg->pool(), {dbl});
    CG::Expr* replacement =
        builder().buildReplacementFromExprs(&inputs, &outputTypes, &outputs, implFcnOf(e), e);
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(CG::IRPrinter::toString(replacement), "p = f_impl(x1, tempVar)");
    // The expression must be in the graph before it is finished, because finish() replaces it
    // where it stands.
    cfg->appendStmt(nodes->exprStmt(replacement));
    // inData(1) is the right-hand side of the assignment, that is the variant call that carries
    // the tag.
    finish(replacement->inData(1));
    EXPECT_EQ(body(), "f_impl(x1, p);\n");
}

// pm points to a 3-element vector as a whole, while f_impl wants the address of a double. The
// output slot therefore holds the address of element 0, first as &tempVar[0] and after finish() as
// &pm[0].
TEST_F(MoxReplExprBuilderTest, ExpressionFormMovesAMatrixOutputInAsItsFirstElement) {
    CG::Type* vector3 = types->staticMatrixType(dbl, {3});
    ZMK_CORE::VekEntry* e = vectorEntryByBasePointer();
    CG::VarFactory locals(cfg->scope());
    CG::Var* u = locals.createVar(vector3, "u");
    CG::Var* pm = locals.createVar(types->pointerType(vector3), "pm");
    CoreVekFacade::ExprList inputs(cfg->pool(), {nodes->varExpr(u)});
    CoreVekFacade::ExprList outputs(cfg->pool(), {nodes->varExpr(pm)});
    CoreVekFacade::TypeList outputTypes(cfg->pool(), {vector3});
    CG::Expr* replacement =
        builder().buildReplacementFromExprs(&inputs, &outputTypes, &outputs, implFcnOf(e), e);
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(CG::IRPrinter::toString(replacement), "pm = f_impl(&u, &tempVar[0])");
    cfg->appendStmt(nodes->exprStmt(replacement));
    finish(replacement->inData(1));
    EXPECT_EQ(body(), "f_impl(&u, &pm[0]);\n");
}

TEST_F(MoxReplExprBuilderTest, BrokenInvariantsAreAsserted) {
    // While this handler is in scope, a failed assertion throws, so that the test can look at it
    // and go on.
    CG::ScopedThrowingAssertionHandler throwing;
    // Runs one step and returns the text of the condition that failed, or "no assertion" when the
    // step passes. The source path is checked here as well, so each case below also shows that the
    // failure came from the builder.
    const auto expression = [](const std::function<void()>& run) {
        try {
            run();
        } catch (const CG::AssertionFailure& failure) {
            EXPECT_EQ(failure.sourcePath(), "vek_utils/moxreplexprbuilder");
            return failure.expression();
        }
        return std::string("no assertion");
    };
    EXPECT_EQ(expression([&] { MoxReplExprBuilder(nullptr, cfg, ctx, facade->pool(), nullptr); }),
              "fMoxFacade!=0");
    EXPECT_EQ(expression(
                  [&] { MoxReplExprBuilder(facade.get(), nullptr, ctx, facade->pool(), nullptr); }),
              "acfg!=0 && actx!=0 && apool!=0");
    EXPECT_EQ(expression([&] {
                  // finishMoveOutToIn is given a variable that holds null, since it works on the
                  // caller's expression pointer and may move it.
                  CG::Expr* none = nullptr;
                  builder().finishMoveOutToIn(none, nullptr);
              }),
              "exprToReplRef!=0 && (*exprToReplRef)!=0 && moxTag!=0");
    // Without a control nothing can be mapped.
    ctx->setVekControlHost(nullptr);
    CG::CallExpr* site = assignCall(nodes->varExpr(y()), call(callee(1, dbl), {read(0)}));
    ZMK_CORE::VekEntry* e = returningEntry();
    // The function is fetched outside the checked step, so the assertion caught below cannot come
    // from this lookup.
    CG::Fcn* implFcn = implFcnOf(e);
    EXPECT_EQ(expression([&] {
                  CG::Expr* ref = site;
                  builder().buildReplacement(ref, implFcn, e, &CoreVekFacade::injConstMap(),
                                             nullptr);
              }),
              "vekCtrl!=0");
}

// The same calls rewritten by builders that decide everything anew and by one
// builder that keeps the entry's facts, so that a call of a shape rewritten
// before replays the decisions: the IR must be the same. Each graph holds
// calls of one shape, of other consumers, and an expression input.
class ReplayedRewriteTest : public MoxReplExprBuilderTest {
protected:
    struct Case {
        const char* what;
        // A function, so that the entry is made when the case is run.
        std::function<ZMK_CORE::VekEntry*()> makeEntry;
        // The type of the model's inputs and output.
        CG::Type* type;
        // The number of inputs of f. The graph has three values to offer, so with more than three
        // they repeat.
        int numInputs;
        // Whether calls of one shape are replayed (a plan is kept).
        bool replayed;
        // Calls as statements only (their outputs go by pointer).
        bool statements = false;
        // The model function lowers in place into its pointer input p.
        bool inPlace = false;
    };

    // g(x1, x2, x3, p) -> y in a module of its own, and its calls of f.
    struct Graph {
        // The model function with its own graph and factory, kept apart from the fixture's. sites
        // lists the calls in the order of their making, which is also the order in which lower()
        // rewrites them.
        CG::Fcn* fcn = nullptr;
        CG::Cfg* cfg = nullptr;
        std::unique_ptr<CG::NodeFactory> nodes;
        std::vector<CG::CallExpr*> sites;
    };

    // Builds the same statements on each use, so two graphs of one case differ in nothing but the
    // module's name. The callee is passed in and shared, because a second f would count as another
    // shape.
    Graph graph(const Case& c, const char* moduleName, CG::Fcn* calleeFcn) {
        Graph made;
        CG::Scope* scope = ctx->createModuleScope(moduleName);
        made.fcn = CG::FcnBuilder(scope, "g", nullptr, 1, false, false)
                       .addInput(c.type, "x1")
                       .addInput(c.type, "x2")
                       .addInput(c.type, "x3")
                       .addInput(types->pointerType(c.type), "p")
                       .addOutput(c.type, "y")
                       .create();
        if (c.inPlace) {
            made.fcn->setIsMoxFcnInPlace(true);
            // Zero-based: 3 is p, behind x1, x2 and x3.
            made.fcn->setRefParamMap({3});
            CG::TagMoxLookup::getOrCreateTag(made.fcn);
        }
        made.cfg = made.fcn->createCfg();
        made.nodes = std::make_unique<CG::NodeFactory>(made.cfg);
        CG::NodeFactory& n = *made.nodes;
        auto in = [&](int k) { return n.varExpr(made.fcn->inputs()[static_cast<std::size_t>(k)]); };
        auto out = [&] { return n.varExpr(made.fcn->outputs()[0]); };
        // Input j reads in((first + j) % 3), unless firstInput replaces input 0. With two inputs,
        // site(2, nullptr) gives f(x3, x1): (2 + 0) % 3 = 2 is x3 and (2 + 1) % 3 = 0 is x1.
        auto site = [&](int first, CG::Expr* firstInput) {
            std::vector<CG::Expr*> inputs;
            for (int j = 0; j < c.numInputs; ++j) {
                inputs.push_back(j == 0 && firstInput != nullptr ? firstInput
                                                                 : in((first + j) % 3));
            }
            made.sites.push_back(call(calleeFcn, inputs, &n));
            return made.sites.back();
        };
        // Three calls with no assignment around them. Their outputs go to temporaries or, in the
        // in-place case, through p.
        if (c.statements) {
            for (int k = 0; k < 3; ++k) {
                made.cfg->appendStmt(n.exprStmt(site(k, nullptr)));
            }
            return made;
        }
        // y = f(x1); y = f(x2); f(x3); y = f(x1) + x2; y = f(x1 + x2); y = f(x3);
        made.cfg->appendStmt(n.exprStmt(n.assignExpr(out(), site(0, nullptr))));
        // Has the shape of the statement before, with other variables, so this is the first call
        // that a kept plan can serve.
        made.cfg->appendStmt(n.exprStmt(n.assignExpr(out(), site(1, nullptr))));
        // Nothing uses the value here and the next call is an operand of a sum, so consumers other
        // than the assignment come in between.
        made.cfg->appendStmt(n.exprStmt(site(2, nullptr)));
        made.cfg->appendStmt(n.exprStmt(n.assignExpr(out(), n.addExpr(site(0, nullptr), in(1)))));
        made.cfg->appendStmt(n.exprStmt(n.assignExpr(out(), site(0, n.addExpr(in(0), in(1))))));
        // Returns to the shape of the first two calls after the others, so their plan must still
        // hold.
        made.cfg->appendStmt(n.exprStmt(n.assignExpr(out(), site(2, nullptr))));
        return made;
    }

    // Rewrites every call of the graph; with facts, through one builder that
    // keeps them, else through a new builder each.
    void lower(Graph& made, ZMK_CORE::VekEntry* e, CG::Fcn* implFcn,
               MoxReplExprBuilder::EntryFacts* facts) {
        std::unique_ptr<MoxReplExprBuilder> kept;
        for (CG::CallExpr* site : made.sites) {
            auto fresh = std::make_unique<MoxReplExprBuilder>(
                facade.get(), made.cfg, ctx, facade->pool(), control->getCGInterface());
            // The first builder moves into kept and serves the remaining sites too. Builders made
            // in later rounds then go unused; without facts each site is rewritten by its own.
            if (facts != nullptr && !kept) {
                kept = std::move(fresh);
            }
            MoxReplExprBuilder& b = facts != nullptr ? *kept : *fresh;
            CG::Expr* ref = site;
            CG::Expr* replacement =
                b.buildReplacement(ref, implFcn, e, &CoreVekFacade::injConstMap(), nullptr, facts);
            ASSERT_NE(replacement, nullptr) << CG::IRPrinter::toString(site);
            ref->markAndReplaceWith(replacement);
        }
    }

    // Lowers two equal graphs, one without facts and one with, and compares the whole printed
    // functions, names of temporaries included. The entry and the callee are shared by both sides,
    // so a difference can only come from the way the decisions were reached.
    void expectSameRewrites(const Case& c) {
        SCOPED_TRACE(c.what);
        ZMK_CORE::VekEntry* e = c.makeEntry();
        CG::Fcn* calleeFcn = callee(c.numInputs, c.type);
        Graph general = graph(c, (std::string("general_") + c.what).c_str(), calleeFcn);
        Graph replayed = graph(c, (std::string("replayed_") + c.what).c_str(), calleeFcn);
        lower(general, e, implFcnOf(e), nullptr);
        MoxReplExprBuilder::EntryFacts facts;
        lower(replayed, e, implFcnOf(e), &facts);
        EXPECT_EQ(CG::IRPrinter::toString(replayed.fcn), CG::IRPrinter::toString(general.fcn));
        // Equal IR alone would not show that anything was replayed; a plan in facts shows that
        // this case is open to it, and an empty list that it is not.
        EXPECT_EQ(!facts.plans.empty(), c.replayed);
        // Calls that go back to the general road leave no second plan of the
        // shape they share with a planned one.
        EXPECT_LE(facts.plans.size(), 3u);
    }

    // f_impl takes the constant first and u1 second, so the call's input 0 lands in argument 1.
    // Copying inputs by position would go wrong here.
    ZMK_CORE::VekEntry* constantEntry(VekArg::PassByType passBy) {
        EntrySpec spec;
        spec.conceptual = {real("y1", kOut), real("u1")};
        ArgRef constant =
            ArgRef::adopt(ZMK_CORE::createVekConstantArgFromTypeString("c", "double", 2.5, 0));
        constant->setPassByType(passBy);
        spec.implArgs = {constant, real("u1")};
        spec.implReturn = real("y1", kOut);
        return entry(std::move(spec));
    }
};

TEST_F(ReplayedRewriteTest, ReplayedDecisionsGiveTheIROfTheGeneralRoad) {
    CG::Type* i16 = types->integerType(16, true);
    // The fifth field states whether a plan must be kept. It is false for outputs by pointer, for
    // the packed structure and for ten arguments: those calls are decided anew each time, and the
    // printed IR has to agree all the same.
    const std::vector<Case> cases = {
        {"returned", [&] { return returningEntry(); }, dbl, 1, true},
        {"reordered",
         [&] {
             EntrySpec spec;
             spec.conceptual = {real("y1", kOut), real("u1"), real("u2")};
             spec.implArgs = {real("u2"), real("u1")};
             spec.implReturn = real("y1", kOut);
             return entry(std::move(spec));
         },
         dbl, 2, true},
        {"cast",
         [&] {
             // A replayed call has to repeat both casts, int16 to int32 on the argument and back
             // on the result.
             EntrySpec spec;
             spec.conceptual = {numeric("y1", int16(), kOut), numeric("u1", int16())};
             spec.implArgs = {numeric("u1", integer(true, 32))};
             spec.implReturn = numeric("y1", integer(true, 32), kOut);
             return entry(std::move(spec));
         },
         i16, 1, true},
        {"constant by value", [&] { return constantEntry(VekArg::ZMK_PASSBY_AUTO); }, dbl, 1, true},
        {"constant by pointer", [&] { return constantEntry(VekArg::ZMK_PASSBY_POINTER); }, dbl, 1,
         true},
        {"no expression input",
         [&] {
             // Among the graph's calls this concerns f(x1 + x2), whose sum has to go into a
             // temporary first; the others pass plain variables.
             ZMK_CORE::VekEntry* e = returningEntry();
             e->setAcceptExprInput(false);
             return e;
         },
         dbl, 1, true},
        {"nothing returned",
         [&] {
             // y1 is on the conceptual side only: f_impl neither returns it nor takes an address
             // for it. The case requires just that both ways treat such an entry alike.
             EntrySpec spec;
             spec.conceptual = {real("y1", kOut), real("u1")};
             spec.implArgs = {real("u1")};
             return entry(std::move(spec));
         },
         dbl, 1, true},
        {"more arguments than a plan holds", [&] { return reversedInputsEntry(10); }, dbl, 10,
         false},
        {"output by pointer", [&] { return pointerOutputEntry(); }, dbl, 1, false},
        {"packed structure",
         [&] {
             EntrySpec spec;
             spec.conceptual = {real("y1", kOut), real("u1"), real("u2")};
             spec.implArgs = {pairByPointer()};
             spec.implReturn = real("y1", kOut);
             ZMK_CORE::VekEntry* e = entry(std::move(spec));
             qvArray map = qvArray::cellRow(
                 {qvArray::string("s"),
                  qvArray::cellRow({qvArray::string("a"), qvArray::string("u1"),
                                    qvArray::string("b"), qvArray::string("u2")})});
             implOf(e).setStructPackingMapProp(&map);
             return e;
         },
         dbl, 2, false},
        {"output statements", [&] { return pointerOutputEntry(); }, dbl, 1, false, true},
        {"in place", [&] { return pointerOutputEntry(); }, dbl, 1, false, true, true},
    };
    for (const Case& c : cases) {
        expectSameRewrites(c);
    }
}

// A plan holds for its shape only: a call of another input type, consumer
// or callee is rewritten as new and adds its own plan.
TEST_F(ReplayedRewriteTest, EachShapeHasItsOwnPlan) {
    ZMK_CORE::VekEntry* e = returningEntry();
    CG::Fcn* implFcn = implFcnOf(e);
    CG::Fcn* f = callee(1, dbl);
    MoxReplExprBuilder::EntryFacts facts;
    MoxReplExprBuilder b = builder();
    // Each rewrite uses the same builder and the same facts, so the number of plans after each
    // step shows whether the call was replayed or decided as new.
    auto rewrite = [&](CG::CallExpr* site) {
        CG::Expr* ref = site;
        CG::Expr* replacement =
            b.buildReplacement(ref, implFcn, e, &CoreVekFacade::injConstMap(), nullptr, &facts);
        ASSERT_NE(replacement, nullptr);
        ref->markAndReplaceWith(replacement);
    };
    rewrite(assignCall(nodes->varExpr(y()), call(f, {read(0)})));
    // x2 has the type of x1 and the call is assigned in the same way, so the first plan is used
    // again and the count stays at 1.
    rewrite(assignCall(nodes->varExpr(y()), call(f, {read(1)})));
    EXPECT_EQ(facts.plans.size(), 1u);
    CG::CallExpr* statement = call(f, {read(2)});
    cfg->appendStmt(nodes->exprStmt(statement));
    // Same callee and input type, but the value is not used, so the plan for an assigned call does
    // not apply.
    rewrite(statement);
    EXPECT_EQ(facts.plans.size(), 2u);
    // callee() makes another f with the same signature. A plan belongs to the function itself and
    // not to its name and types, so the count rises although the printed result equals that of the
    // first call.
    rewrite(assignCall(nodes->varExpr(y()), call(callee(1, dbl), {read(0)})));
    EXPECT_EQ(facts.plans.size(), 3u);
    CG::Type* i16 = types->integerType(16, true);
    // The argument is now int16 while f's input is double. The plan for a double argument has no
    // cast in it, so this call needs its own, which adds the outer (real_T) in the expected text.
    rewrite(assignCall(nodes->varExpr(y()), call(f, {nodes->castExpr(read(0), i16)})));
    EXPECT_EQ(facts.plans.size(), 4u);
    EXPECT_EQ(body(), "y = f_impl(x1);\ny = f_impl(x2);\nf_impl(x3);\ny = f_impl(x1);\n"
                      "y = f_impl((real_T)(int16_T)x1);\n");
}

} // namespace
