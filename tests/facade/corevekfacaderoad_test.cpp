// The road from a call in the host's IR to a call of a table entry's
// implementation: a table of entries, the control the host hands out, the
// facade's lookup and rewrite, and the IR as the host prints it afterwards.
#include "facade/corevekfacade.h"

#include "base/vekargstruct.h"
#include "base/vekcontroltestsupport.h"
#include "base/vektypenamecreators.h"
#include "c/vekcentrytestsupport.h"
#include "c/vekcfunctionentry.h"

#include <kadtools/numerictype.h>
#include <kadtools/structtype.h>
#include <libqv/qvarray.h>
#include <ondo/expr.h>
#include <ondo/moxtags.h>
#include <ondo/printer.h>
#include <ondo/stmt.h>
#include <ondo/vekcontrolhost.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace control_test;
using centry_test::arg;
using centry_test::Ptr;
using CG::CoreVekFacade;
using ZMK_CORE::Argument;
using ZMK_CORE::VekArg;
using ZMK_CORE::VekCFunctionEntry;

constexpr CG::MoxLookupMode::Mode kNormal = CG::MoxLookupMode::Normal;

// A model function of double inputs a, b, ... and the output y, as the
// host's code generator makes it before any replacement.
struct Model {
    CG::Fcn* fcn = nullptr;
    CG::Cfg* cfg = nullptr;
    std::unique_ptr<CG::NodeFactory> nodes;

    CG::Expr* input(int index) { return nodes->varExpr(fcn->inputs()[index]); }
    CG::Expr* y() { return nodes->varExpr(fcn->outputs()[0]); }
    // y = key(arguments), the callee declared as the host declares library
    // functions: double inputs and a double output.
    CG::CallExpr* assignCall(const char* key, const std::vector<CG::Expr*>& arguments) {
        CG_Ctx* ctx = fcn->ctx();
        CG::TypeFactory types(ctx);
        CG::FcnBuilder callee(cg_c_vek(ctx), key, nullptr, 1, false, true);
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            callee.addInput(types.doubleType());
        }
        callee.addOutput(types.doubleType());
        CG::CallExprBuilder builder(cfg->pool(), nodes.get());
        builder.setCallee(callee.create());
        for (CG::Expr* argument : arguments) {
            builder.addInput(argument);
        }
        CG::CallExpr* call = builder.create();
        cfg->appendStmt(nodes->exprStmt(nodes->assignExpr(y(), call)));
        return call;
    }
};

class RoadTest : public ControlTest {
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
        models.clear();
        table.reset();
        types.reset();
        cg_ctx_destroy(ctx);
        ControlTest::TearDown();
    }

    Model& model(const char* name, int numInputs) {
        static const char* const names[] = {"a", "b", "c"};
        CG::FcnBuilder builder(module, name, nullptr, 1, false, false);
        for (int i = 0; i < numInputs; ++i) {
            builder.addInput(types->doubleType(), names[i]);
        }
        builder.addOutput(types->doubleType(), "y");
        auto made = std::make_unique<Model>();
        made->fcn = builder.create();
        made->cfg = made->fcn->createCfg();
        made->nodes = std::make_unique<CG::NodeFactory>(made->cfg);
        models.push_back(std::move(made));
        return *models.back();
    }

    // An entry of the conceptual arguments ("name:type[:out]") whose C
    // implementation `implName` returns `returnSpec` (none for null) and
    // takes the arguments; the table files it before the control loads it.
    VekCFunctionEntry* addEntry(const char* key, const std::vector<std::string>& conceptual,
                                const char* implName, const char* returnSpec,
                                const std::vector<Ptr<VekArg>>& implArgs) {
        Ptr<VekCFunctionEntry> entry(
            new VekCFunctionEntry(ZMK_CORE::VekCEntry::FCN_IMPL_FUNCT, 100, key));
        centry_test::addConceptual(*entry, conceptual);
        ZMK_CORE::CImplementation& impl = centry_test::cImpl(*entry);
        impl.setName(implName);
        impl.setDeclarationFile((std::string(implName) + ".h").c_str());
        if (returnSpec != nullptr) {
            centry_test::setReturn(*entry, returnSpec);
        }
        for (const Ptr<VekArg>& implArg : implArgs) {
            impl.addArgument(implArg.get());
        }
        // The table keeps the entry alive after this function's reference goes.
        VekCFunctionEntry* const added = entry.get();
        table->addEntry(added, true);
        return added;
    }
    static std::vector<Ptr<VekArg>> args(const std::vector<std::string>& specs) {
        std::vector<Ptr<VekArg>> made;
        for (const std::string& spec : specs) {
            made.push_back(arg(spec));
        }
        return made;
    }
    void load() { control->registerTable(table.get()); }

    // Looks the call up and rewrites it, as a pass over the graph does.
    CG::Expr* replace(Model& m, CG::CallExpr* site) {
        CoreVekFacade facade(m.cfg, nullptr);
        VekEntry* entry = facade.doVekLookup(site, false, kNormal);
        EXPECT_NE(entry, nullptr) << "no entry for " << site->calleeFcn()->name();
        if (entry == nullptr) {
            return nullptr;
        }
        CG::Expr* replaced = facade.doReplacement(site, entry, cg_c_vek_impl(ctx), nullptr);
        if (replaced != nullptr) {
            facade.add2HitCache(entry, replaced, "");
        }
        return replaced;
    }
    static std::string body(const Model& m) { return CG::IRPrinter::toString(m.cfg); }

    CG_Ctx* ctx = nullptr;
    std::unique_ptr<CG::TypeFactory> types;
    CG::Scope* module = nullptr;
    PeerRef<VekTable> table;
    std::unique_ptr<CG::SimpleVekControlHost> host;
    std::vector<std::unique_ptr<Model>> models;
};

TEST_F(RoadTest, ASineCallBecomesACallOfTheTablesImplementation) {
    VekEntry* sine = addFunction(*table, "sin", "double", "my_sin", "my_sin.h");
    load();
    Model& m = model("f", 1);
    CG::CallExpr* site = m.assignCall("sin", {m.input(0)});
    ASSERT_EQ(CG::IRPrinter::toString(m.fcn), "function f(real_T a) -> (real_T y)\n{\n"
                                              "    y = sin(a);\n}\n");

    CoreVekFacade facade(m.cfg, nullptr);
    VekEntry* entry = facade.doVekLookup(site, false, kNormal);
    ASSERT_EQ(entry, sine);
    CG::Expr* replaced = facade.doReplacement(site, entry, cg_c_vek_impl(ctx), nullptr);
    ASSERT_NE(replaced, nullptr);
    facade.add2HitCache(entry, replaced, "");

    EXPECT_EQ(CG::IRPrinter::toString(m.fcn), "function f(real_T a) -> (real_T y)\n{\n"
                                              "    y = my_sin(a);\n}\n");
    EXPECT_EQ(CG::IRPrinter::toString(replaced), "my_sin(a)");
    EXPECT_TRUE(site->markedForDeletion());
    EXPECT_TRUE(m.cfg->testFlags(0x4000));
    EXPECT_EQ(m.cfg->changeCount(), 1);
    // The declaration the build needs.
    EXPECT_EQ(CG::IRPrinter::toString(cg_c_vek_impl(ctx)),
              "function my_sin(real_T u1) -> (real_T y1);\n");
    // The hit is reported with the build information from now on.
    EXPECT_FALSE(sine->excludeFromBuild());
}

TEST_F(RoadTest, LoweringACallUsesTheGivenImplementationFunction) {
    addFunction(*table, "sin", "double", "my_sin", "my_sin.h");
    load();
    Model& m = model("f", 1);
    CG::CallExpr* site = m.assignCall("sin", {m.input(0)});
    CoreVekFacade facade(m.cfg, nullptr);
    VekEntry* entry = facade.doVekLookup(site, false, kNormal);
    ASSERT_NE(entry, nullptr);
    CG::Fcn* implFcn = facade.getImplementationFcn(entry, cg_c_vek_impl(ctx));
    facade.lowerCallExpr(site, implFcn, entry);
    EXPECT_EQ(body(m), "y = my_sin(a);\n");
    EXPECT_EQ(m.cfg->changeCount(), 1);
}

TEST_F(RoadTest, ArgumentsArePassedInTheImplementationsOrder) {
    addEntry("hypot", {"y1:double:out", "u1:double", "u2:double"}, "my_hypot", "y1:double:out",
             args({"u2:double", "u1:double"}));
    load();
    Model& m = model("f", 2);
    CG::CallExpr* site = m.assignCall("hypot", {m.input(0), m.input(1)});
    ASSERT_NE(replace(m, site), nullptr);
    EXPECT_EQ(body(m), "y = my_hypot(b, a);\n");
}

TEST_F(RoadTest, AnOutputPassedByPointerIsMovedIntoTheFinalCall) {
    addEntry("exp", {"y1:double:out", "u1:double"}, "f_impl", nullptr,
             args({"u1:double", "y1:double*:out"}));
    load();
    Model& m = model("f", 1);
    CG::CallExpr* site = m.assignCall("exp", {m.input(0)});
    CG::Expr* replaced = replace(m, site);
    ASSERT_NE(replaced, nullptr);

    // Until the output moves in, the call is a variant whose value y takes.
    EXPECT_EQ(body(m).rfind("y = f_impl(a, ", 0), 0u) << body(m);
    auto* variant = CG::AbstractCallExpr::cast(replaced);
    ASSERT_NE(variant, nullptr) << CG::IRPrinter::toString(replaced);
    CG::TagMoxMoveOutToIn* tag = CG::TagMoxMoveOutToIn::getTag(variant->calleeFcn());
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->moveOutToInMap(), (std::map<unsigned, unsigned>{{0, 1}}));
    ASSERT_NE(tag->implFcn(), nullptr);
    EXPECT_STREQ(tag->implFcn()->name(), "f_impl");

    CoreVekFacade facade(m.cfg, nullptr);
    CG::Expr* final = facade.moveOutToIn(variant, tag);
    ASSERT_NE(final, nullptr);
    EXPECT_EQ(CG::IRPrinter::toString(final), "f_impl(a, &y)");
    EXPECT_EQ(body(m), "f_impl(a, &y);\n");
}

TEST_F(RoadTest, AConstantArgumentIsPassedAsItsValue) {
    std::vector<Ptr<VekArg>> implArgs = args({"u1:double"});
    implArgs.emplace_back(ZMK_CORE::createVekConstantArgFromTypeString("c", "double", 2, 0));
    addEntry("cbrt", {"y1:double:out", "u1:double"}, "my_scaled_cbrt", "y1:double:out", implArgs);
    load();
    Model& m = model("f", 1);
    CG::CallExpr* site = m.assignCall("cbrt", {m.input(0)});
    ASSERT_NE(replace(m, site), nullptr);
    EXPECT_EQ(body(m), "y = my_scaled_cbrt(a, 2);\n");
}

TEST_F(RoadTest, InputsArePackedIntoTheFieldsOfAStructure) {
    auto* pair = new EmbeddedTypeSystem::StructType("Pair");
    using Numeric = EmbeddedTypeSystem::NumericType;
    pair->addElement("first", new Numeric(Numeric::DTMODE_DOUBLE, 1, 64, 1.0, 0, 0.0));
    pair->addElement("second", new Numeric(Numeric::DTMODE_DOUBLE, 1, 64, 1.0, 0, 0.0));
    Ptr<VekArg> packed(new ZMK_CORE::VekArgStruct("s", Argument::ZMK_IO_INPUT, pair));
    packed->setPassByType(VekArg::ZMK_PASSBY_POINTER);
    std::vector<Ptr<VekArg>> implArgs;
    implArgs.push_back(std::move(packed));
    VekCFunctionEntry* entry = addEntry("pow", {"y1:double:out", "u1:double", "u2:double"},
                                        "my_pow", "y1:double:out", implArgs);
    qvArray packing =
        qvArray::cellRow({qvArray::string("s"),
                          qvArray::cellRow({qvArray::string("first"), qvArray::string("u1"),
                                            qvArray::string("second"), qvArray::string("u2")})});
    centry_test::cImpl(*entry).setStructPackingMapProp(&packing);
    load();
    Model& m = model("f", 2);
    CG::CallExpr* site = m.assignCall("pow", {m.input(0), m.input(1)});
    ASSERT_NE(replace(m, site), nullptr);
    // Every field is assigned: the whole structure counts as written first.
    EXPECT_EQ(body(m), "virtual_assign(s);\ns.first = a;\ns.second = b;\ny = my_pow(&s);\n");
}

TEST_F(RoadTest, ACastAdaptsTheArgumentAndTheResult) {
    addEntry("log", {"y1:double:out", "u1:double"}, "my_logf", "y1:single:out",
             args({"u1:single"}));
    load();
    Model& m = model("f", 1);
    CG::CallExpr* site = m.assignCall("log", {m.input(0)});
    ASSERT_NE(replace(m, site), nullptr);
    EXPECT_EQ(body(m), "y = (real_T)my_logf((real32_T)a);\n");
}

TEST_F(RoadTest, AnExpressionInputGoesThroughATemporary) {
    VekEntry* entry = addEntry("sqrt", {"y1:double:out", "u1:double"}, "my_sqrt", "y1:double:out",
                               args({"u1:double"}));
    entry->setAcceptExprInput(false);
    load();
    Model& m = model("f", 2);
    CG::CallExpr* site = m.assignCall("sqrt", {m.nodes->addExpr(m.input(0), m.input(1))});
    ASSERT_NE(replace(m, site), nullptr);
    EXPECT_EQ(CG::IRPrinter::toString(m.fcn), "function f(real_T a, real_T b) -> (real_T y)\n{\n"
                                              "    real_T tempVar;\n"
                                              "    tempVar = a + b;\n"
                                              "    y = my_sqrt(tempVar);\n}\n");
}

} // namespace
