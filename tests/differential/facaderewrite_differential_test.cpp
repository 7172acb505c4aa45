// The facade's rewrites of a call into a call of its implementation, run as C
// before and after: reordered arguments, an output by pointer, a constant
// argument, structure fields, an inserted cast and a hoisted temporary. And
// the harness's own check: a table entry that passes the arguments in the
// wrong order or with the wrong type makes the comparison fail.
#include "base/vekargstruct.h"
#include "base/vekcontroltestsupport.h"
#include "base/vektypenamecreators.h"
#include "c/vekcentrytestsupport.h"
#include "c/vekcfunctionentry.h"
#include "facade/corevekfacade.h"
#include "support/differential/differential.h"

#include <hesk/stringvector.h>
#include <kadtools/numerictype.h>
#include <kadtools/structtype.h>
#include <libqv/qvarray.h>
#include <ondo/callexprbuilder.h>
#include <ondo/expr.h>
#include <ondo/moxtags.h>
#include <ondo/nodefactory.h>
#include <ondo/vekcontrolhost.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace control_test;
using centry_test::arg;
using centry_test::Ptr;
using ZMK_CORE::Argument;
using ZMK_CORE::VekArg;
using ZMK_CORE::VekCFunctionEntry;

constexpr const char* kHeader = "rewrite_impl.h";
constexpr const char* kSource = "rewrite_impl.c";

class FacadeRewriteDifferential : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        ctx = cg_ctx_create(nullptr, nullptr, nullptr, CG::WordLengths(), CG::WordLengths());
        types = std::make_unique<CG::TypeFactory>(ctx);
        module = ctx->createModuleScope("model");
        table = makeTable("T");
        host = std::make_unique<CG::SimpleVekControlHost>(control.get());
        ctx->setVekControlHost(host.get());
    }
    void TearDown() override {
        nodes.reset();
        ctx->setVekControlHost(nullptr);
        table.reset();
        types.reset();
        ControlTest::TearDown();
        cg_ctx_destroy(ctx);
    }

    // An entry of the conceptual arguments ("name:type[:out]") whose C
    // implementation returns `returnSpec` (none for null) and takes the
    // arguments; declared in the rewrite cases' header and source.
    VekCFunctionEntry* addEntry(const char* key, const std::vector<std::string>& conceptual,
                                const char* implName, const char* returnSpec,
                                std::vector<Ptr<VekArg>> implArgs) {
        Ptr<VekCFunctionEntry> entry(
            new VekCFunctionEntry(ZMK_CORE::VekCEntry::FCN_IMPL_FUNCT, 100, key));
        centry_test::addConceptual(*entry, conceptual);
        ZMK_CORE::CImplementation& impl = centry_test::cImpl(*entry);
        impl.setName(implName);
        impl.setDeclarationFile(kHeader);
        impl.setDefinitionFile(kSource);
        if (returnSpec != nullptr) {
            centry_test::setReturn(*entry, returnSpec);
        }
        for (const Ptr<VekArg>& implArg : implArgs) {
            impl.addArgument(implArg.get());
        }
        table->addEntry(entry.get(), true);
        return entry.get();
    }
    static std::vector<Ptr<VekArg>> args(const std::vector<std::string>& specs) {
        std::vector<Ptr<VekArg>> made;
        for (const std::string& spec : specs) {
            made.push_back(arg(spec));
        }
        return made;
    }

    // f(a[, b]) -> (y) of doubles.
    void model(int numInputs) {
        CG::FcnBuilder builder(module, "f", nullptr, 1, false, false);
        static const char* const names[] = {"a", "b"};
        for (int i = 0; i < numInputs; ++i) {
            builder.addInput(types->doubleType(), names[i]);
        }
        fcn = builder.addOutput(types->doubleType(), "y").create();
        fcn->createCfg();
        nodes = std::make_unique<CG::NodeFactory>(fcn->cfg());
    }
    CG::Expr* input(int index) { return nodes->varExpr(fcn->inputs()[index]); }
    // y = key(arguments) with the callee declared as the host declares C
    // library functions.
    CG::CallExpr* assignCall(const char* key, const std::vector<CG::Expr*>& arguments) {
        CG::FcnBuilder callee(cg_c_vek(ctx), key, nullptr, 1, false, true);
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            callee.addInput(types->doubleType());
        }
        callee.addOutput(types->doubleType());
        CG::CallExprBuilder builder(fcn->cfg()->pool(), nodes.get());
        builder.setCallee(callee.create());
        for (CG::Expr* argument : arguments) {
            builder.addInput(argument);
        }
        CG::CallExpr* call = builder.create();
        fcn->cfg()->appendStmt(
            nodes->exprStmt(nodes->assignExpr(nodes->varExpr(fcn->outputs()[0]), call)));
        return call;
    }

    // Emits the model, rewrites the call as a pass does (moving a pointer
    // output into the final call as the host then does), emits it again
    // with the control's used headers and compares the two runs.
    differential::Outcome rewriteAndCompare(CG::CallExpr* site,
                                            const differential::DifferentialCase& how) {
        control->registerTable(table.get());
        before = differential::emitProgram(fcn, {});
        CG::CoreVekFacade facade(fcn->cfg(), nullptr);
        VekEntry* entry = facade.doVekLookup(site, false, CG::MoxLookupMode::Normal);
        EXPECT_NE(entry, nullptr);
        if (entry == nullptr) {
            return {};
        }
        CG::Expr* replaced = facade.doReplacement(site, entry, cg_c_vek_impl(ctx), nullptr);
        EXPECT_NE(replaced, nullptr);
        facade.add2HitCache(entry, replaced, "");
        auto* variant = CG::AbstractCallExpr::cast(replaced);
        CG::TagMoxMoveOutToIn* tag = variant != nullptr
                                         ? CG::TagMoxMoveOutToIn::getTag(variant->calleeFcnOrNull())
                                         : nullptr;
        if (tag != nullptr) {
            facade.moveOutToIn(variant, tag);
        }
        StringVector headers;
        control->getUsedHeaders(&headers);
        after = differential::emitProgram(fcn, texts(headers));
        StringVector sources;
        control->getUsedSourceFiles(&sources);
        return differential::compare(withData(how, texts(sources)), before, after);
    }
    // The case with the rewrite cases' data folder and the sources.
    static differential::DifferentialCase withData(const differential::DifferentialCase& how,
                                                   const std::vector<std::string>& sources) {
        differential::DifferentialCase run = how;
        std::string data = differential::dataDir() + "/rewrite";
        run.includeDirs.push_back(data);
        for (const std::string& source : sources) {
            run.sources.push_back(data + "/" + source);
        }
        return run;
    }

    static differential::DifferentialCase bitwise(const char* name) {
        differential::DifferentialCase made;
        made.name = name;
        made.comparison = differential::Comparison::bitwise();
        return made;
    }

    CG_Ctx* ctx = nullptr;
    std::unique_ptr<CG::TypeFactory> types;
    CG::Scope* module = nullptr;
    PeerRef<VekTable> table;
    std::unique_ptr<CG::SimpleVekControlHost> host;
    CG::Fcn* fcn = nullptr;
    std::unique_ptr<CG::NodeFactory> nodes;
    differential::CProgram before;
    differential::CProgram after;
};

TEST_F(FacadeRewriteDifferential, ReorderedArgumentsReachTheirParameters) {
    addEntry("atan2", {"y1:double:out", "u1:double", "u2:double"}, "my_atan2_swapped",
             "y1:double:out", args({"u2:double", "u1:double"}));
    model(2);
    CG::CallExpr* site = assignCall("atan2", {input(0), input(1)});
    differential::Outcome outcome = rewriteAndCompare(site, bitwise("reordered"));
    EXPECT_TRUE(outcome.equal()) << outcome.summary();
    EXPECT_NE(after.unit.source.find("y = my_atan2_swapped(b, a);"), std::string::npos)
        << after.unit.source;
}

TEST_F(FacadeRewriteDifferential, ASymmetricFunctionWithReorderedArguments) {
    addEntry("hypot", {"y1:double:out", "u1:double", "u2:double"}, "my_hypot", "y1:double:out",
             args({"u2:double", "u1:double"}));
    model(2);
    CG::CallExpr* site = assignCall("hypot", {input(0), input(1)});
    differential::Outcome outcome = rewriteAndCompare(site, bitwise("hypot"));
    EXPECT_TRUE(outcome.equal()) << outcome.summary();
}

TEST_F(FacadeRewriteDifferential, AnOutputByPointerIsWrittenThroughIt) {
    addEntry("exp", {"y1:double:out", "u1:double"}, "f_impl", nullptr,
             args({"u1:double", "y1:double*:out"}));
    model(1);
    CG::CallExpr* site = assignCall("exp", {input(0)});
    differential::Outcome outcome = rewriteAndCompare(site, bitwise("pointer"));
    EXPECT_TRUE(outcome.equal()) << outcome.summary();
    EXPECT_NE(after.unit.source.find("f_impl(a, &y);"), std::string::npos) << after.unit.source;
}

TEST_F(FacadeRewriteDifferential, AConstantArgumentSelectsTheComputation) {
    std::vector<Ptr<VekArg>> implArgs = args({"u1:double"});
    implArgs.emplace_back(ZMK_CORE::createVekConstantArgFromTypeString("n", "double", 3, 0));
    addEntry("cbrt", {"y1:double:out", "u1:double"}, "my_root", "y1:double:out",
             std::move(implArgs));
    model(1);
    CG::CallExpr* site = assignCall("cbrt", {input(0)});
    differential::Outcome outcome = rewriteAndCompare(site, bitwise("constant"));
    EXPECT_TRUE(outcome.equal()) << outcome.summary();
    EXPECT_NE(after.unit.source.find("y = my_root(a, 3.0);"), std::string::npos)
        << after.unit.source;
}

TEST_F(FacadeRewriteDifferential, InputsPackedIntoStructureFields) {
    auto* pair = new EmbeddedTypeSystem::StructType("Pair");
    using Numeric = EmbeddedTypeSystem::NumericType;
    pair->addElement("first", new Numeric(Numeric::DTMODE_DOUBLE, 1, 64, 1.0, 0, 0.0));
    pair->addElement("second", new Numeric(Numeric::DTMODE_DOUBLE, 1, 64, 1.0, 0, 0.0));
    Ptr<VekArg> packed(new ZMK_CORE::VekArgStruct("s", Argument::ZMK_IO_INPUT, pair));
    packed->setPassByType(VekArg::ZMK_PASSBY_POINTER);
    std::vector<Ptr<VekArg>> implArgs;
    implArgs.push_back(std::move(packed));
    VekCFunctionEntry* entry = addEntry("pow", {"y1:double:out", "u1:double", "u2:double"},
                                        "my_pow", "y1:double:out", std::move(implArgs));
    qvArray packing =
        qvArray::cellRow({qvArray::string("s"),
                          qvArray::cellRow({qvArray::string("first"), qvArray::string("u1"),
                                            qvArray::string("second"), qvArray::string("u2")})});
    centry_test::cImpl(*entry).setStructPackingMapProp(&packing);
    model(2);
    CG::CallExpr* site = assignCall("pow", {input(0), input(1)});
    differential::Outcome outcome = rewriteAndCompare(site, bitwise("struct"));
    EXPECT_TRUE(outcome.equal()) << outcome.summary();
    EXPECT_NE(after.unit.source.find("    Pair s;\n"), std::string::npos) << after.unit.source;
}

// The implementation computes in single precision: the results agree within
// single precision's rounding of the input and the result, for inputs that
// single precision holds (no denormals of double, nothing beyond 3.4e38).
TEST_F(FacadeRewriteDifferential, AnInsertedCastAgreesWithinSinglePrecision) {
    addEntry("log", {"y1:double:out", "u1:double"}, "my_logf", "y1:single:out",
             args({"u1:single"}));
    model(1);
    CG::CallExpr* site = assignCall("log", {input(0)});
    differential::DifferentialCase how;
    how.name = "cast";
    how.comparison = differential::Comparison::within(2e-7, 2e-7);
    differential::InputValues positive;
    const double inf = std::numeric_limits<double>::infinity();
    positive.edges = {
        0.0, 1.0, 0.5, 2.0, 1e-30, 1e30, -1.0, inf, std::numeric_limits<double>::quiet_NaN()};
    positive.low = 1e-3;
    positive.high = 1e3;
    how.inputs["a"] = positive;
    differential::Outcome outcome = rewriteAndCompare(site, how);
    EXPECT_TRUE(outcome.equal()) << outcome.summary();
    EXPECT_NE(after.unit.source.find("y = (real_T)my_logf((real32_T)a);"), std::string::npos)
        << after.unit.source;
    // Bit for bit they differ: the comparison needs its tolerance.
    how.comparison = differential::Comparison::bitwise();
    differential::Outcome exact = differential::compare(withData(how, {kSource}), before, after);
    EXPECT_TRUE(exact.ran) << exact.summary();
    EXPECT_GT(exact.mismatches, 0);
}

TEST_F(FacadeRewriteDifferential, AnExpressionInputGoesThroughATemporary) {
    VekEntry* entry = addEntry("sqrt", {"y1:double:out", "u1:double"}, "my_sqrt", "y1:double:out",
                               args({"u1:double"}));
    entry->setAcceptExprInput(false);
    model(2);
    CG::CallExpr* site = assignCall("sqrt", {nodes->addExpr(input(0), input(1))});
    differential::Outcome outcome = rewriteAndCompare(site, bitwise("temporary"));
    EXPECT_TRUE(outcome.equal()) << outcome.summary();
    EXPECT_NE(after.unit.source.find("    real_T tempVar;\n    tempVar = a + b;\n"),
              std::string::npos)
        << after.unit.source;
}

// --- The harness detects a wrong table entry ----------------------------------------------

TEST_F(FacadeRewriteDifferential, AnEntryWithTheArgumentsInTheWrongOrderFails) {
    // my_atan2_swapped takes (x, y); the entry passes (y, x).
    addEntry("atan2", {"y1:double:out", "u1:double", "u2:double"}, "my_atan2_swapped",
             "y1:double:out", args({"u1:double", "u2:double"}));
    model(2);
    CG::CallExpr* site = assignCall("atan2", {input(0), input(1)});
    differential::Outcome outcome = rewriteAndCompare(site, bitwise("wrong-order"));
    ASSERT_TRUE(outcome.ran) << outcome.summary();
    EXPECT_GT(outcome.mismatches, 0) << outcome.summary();
    EXPECT_FALSE(outcome.equal());
    ASSERT_FALSE(outcome.firstMismatches.empty());
    EXPECT_NE(outcome.firstMismatches.front().find("y before"), std::string::npos)
        << outcome.firstMismatches.front();
}

TEST_F(FacadeRewriteDifferential, AnEntryWithTheWrongArgumentTypeFails) {
    // my_sqrt computes on double; the entry says single, so the call site
    // rounds its argument and result to single.
    addEntry("sqrt", {"y1:double:out", "u1:double"}, "my_sqrt", "y1:single:out",
             args({"u1:single"}));
    model(1);
    CG::CallExpr* site = assignCall("sqrt", {input(0)});
    differential::Outcome outcome = rewriteAndCompare(site, bitwise("wrong-type"));
    ASSERT_TRUE(outcome.ran) << outcome.summary();
    EXPECT_GT(outcome.mismatches, 0) << outcome.summary();
    EXPECT_NE(after.unit.source.find("(real_T)my_sqrt((real32_T)a)"), std::string::npos)
        << after.unit.source;
}

} // namespace
