// The smallest world of the facade's road: a control with the table "T"
// that the context's host object hands out, model functions of doubles built
// through the IR's factories, and the facade's lookup and rewrite of a call.
#pragma once

#include "base/vekcontroltestsupport.h"
#include "c/vekcentrytestsupport.h"
#include "c/vekcfunctionentry.h"
#include "facade/corevekfacade.h"
#include "support/differential/differential.h"

#include <ondo/callexprbuilder.h>
#include <ondo/expr.h>
#include <ondo/nodefactory.h>
#include <ondo/printer.h>
#include <ondo/vekcontrolhost.h>

#include <memory>
#include <string>
#include <vector>

namespace facade_road_test {

using namespace control_test;
using centry_test::arg;
using centry_test::Ptr;
using ZMK_CORE::VekArg;
using ZMK_CORE::VekCFunctionEntry;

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

class FacadeRoadTest : public ControlTest {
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
        // Whatever the test left of its model functions is C that compiles.
        differential::expectScopeCompilesOrIsRefused(module);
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
    // Declared in "<implName>.h" unless declarationFile names the header.
    VekCFunctionEntry* addEntry(const char* key, const std::vector<std::string>& conceptual,
                                const char* implName, const char* returnSpec,
                                const std::vector<Ptr<VekArg>>& implArgs) {
        Ptr<VekCFunctionEntry> entry = centry_test::functionEntry(
            key, conceptual, implName,
            declarationFile.empty() ? std::string(implName) + ".h" : declarationFile, returnSpec,
            implArgs);
        if (!definitionFile.empty()) {
            centry_test::cImpl(*entry).setDefinitionFile(definitionFile.c_str());
        }
        // The table keeps the entry alive.
        VekCFunctionEntry* filed = entry.get();
        table->addEntry(filed, true);
        return filed;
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
        CG::CoreVekFacade facade(m.cfg, nullptr);
        VekEntry* entry = facade.doVekLookup(site, false, CG::MoxLookupMode::Normal);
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
    std::string declarationFile;
    std::string definitionFile;
};

} // namespace facade_road_test
