// The smallest world of the function passes: a control with a table that the
// context's host object hands out, a module scope of model functions built
// through the IR's factories, and the IR's printer to read the result.
#pragma once

#include "base/vekcontroltestsupport.h"
#include "c/vekcentrytestsupport.h"
#include "c/vekcfunctionentry.h"
#include "facade/corevekfacade.h"
#include "platform/ondo/brokeninvariant.h"
#include "support/differential/differential.h"

#include <hesk/stringvector.h>

#include <ondo/assert.h>
#include <ondo/callexprbuilder.h>
#include <ondo/ctx.h>
#include <ondo/expr.h>
#include <ondo/fcn.h>
#include <ondo/mempool.h>
#include <ondo/moxtags.h>
#include <ondo/nodefactory.h>
#include <ondo/printer.h>
#include <ondo/prof.h>
#include <ondo/scope.h>
#include <ondo/type.h>
#include <ondo/typefactory.h>
#include <ondo/var.h>
#include <ondo/vekcontrolhost.h>

#include <memory>
#include <string>
#include <vector>

namespace pass_test {

using namespace control_test;
using centry_test::Ptr;
using ondo_test::brokenInvariant;

// The profile records a statement opens and closes with profiling on.
struct ProfileRecords {
    int started;
    int stopped;
    std::string lastName;
};
template <class Statement> ProfileRecords profileRecordsOf(Statement statement) {
    CG::Prof::ProfileSet& profiles = CG::Prof::ALL_PROFILES;
    const int starts = profiles.numStarts();
    const int stops = profiles.numStops();
    profiles.setOn(true);
    statement();
    profiles.setOn(false);
    return {profiles.numStarts() - starts, profiles.numStops() - stops,
            profiles.lastName() != nullptr ? profiles.lastName() : ""};
}

class PassTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        ctx = cg_ctx_create(nullptr, nullptr, nullptr, CG::WordLengths(), CG::WordLengths());
        types = std::make_unique<CG::TypeFactory>(ctx);
        real = types->doubleType();
        single = types->singleType();
        module = ctx->createModuleScope("model");
        pool = ctx->createPool("tests/xform", __LINE__);
        table = makeTable("T");
    }
    void TearDown() override {
        // Whatever the test left of its model functions is C that compiles.
        differential::expectScopeCompilesOrIsRefused(module);
        ctx->setVekControlHost(nullptr);
        table.reset();
        // The control's caches name types of the context: the control goes first.
        ControlTest::TearDown();
        factories.clear();
        types.reset();
        cg_ctx_destroy(ctx);
    }

    // Registers the table and installs the host object that hands out the control.
    void useControl() {
        control->registerTable(table.get());
        control->resetUsageCounts();
        host = std::make_unique<CG::SimpleVekControlHost>(control.get());
        ctx->setVekControlHost(host.get());
    }

    // The function as C after a pass: it includes the headers the control used.
    differential::CProgram emitAfterPass(const CG::Fcn* fcn) {
        StringVector headers;
        control->getUsedHeaders(&headers);
        return differential::emitProgram(fcn, texts(headers));
    }
    // A bit-for-bit comparison built with the C sources the control used,
    // found with their headers in tests/data/<folder>.
    differential::DifferentialCase usedSourcesCase(const char* name, const char* folder) {
        differential::DifferentialCase run;
        run.name = name;
        run.comparison = differential::Comparison::bitwise();
        const std::string data = differential::dataDir() + "/" + folder;
        run.includeDirs.push_back(data);
        StringVector sources;
        control->getUsedSourceFiles(&sources);
        for (const std::string& source : texts(sources)) {
            run.sources.push_back(data + "/" + source);
        }
        return run;
    }

    // A model function name(double x...) -> (double y) with an empty body,
    // in the module or the given scope.
    CG::Fcn* modelFcn(const char* name, int numInputs = 1, int numOutputs = 1,
                      CG::Scope* scope = nullptr) {
        CG::FcnBuilder builder(scope != nullptr ? scope : module, name, nullptr, 1, false, false);
        const char* inputNames[] = {"x", "x2", "x3", "x4"};
        const char* outputNames[] = {"y", "y2", "y3", "y4"};
        for (int i = 0; i < numInputs; ++i) {
            builder.addInput(real, inputNames[i]);
        }
        for (int i = 0; i < numOutputs; ++i) {
            builder.addOutput(real, outputNames[i]);
        }
        CG::Fcn* fcn = builder.create();
        fcn->createCfg();
        return fcn;
    }
    CG::NodeFactory& nodes(CG::Fcn* fcn) {
        for (auto& factory : factories) {
            if (factory->cfg() == fcn->cfg()) {
                return *factory;
            }
        }
        factories.push_back(std::make_unique<CG::NodeFactory>(fcn->cfg()));
        return *factories.back();
    }
    // A new declaration of a C library function name(type...) -> type.
    CG::Fcn* libraryFcn(const char* name, CG::Type* type, int numInputs = 1,
                        CG::Scope* scope = nullptr) {
        CG::FcnBuilder builder(scope != nullptr ? scope : cg_c_vek(ctx), name, nullptr, 1, false,
                               true);
        for (int i = 0; i < numInputs; ++i) {
            builder.addInput(type);
        }
        return builder.addOutput(type).create();
    }
    // Appends "out = callee(inputs)" to the function's body; returns the call.
    CG::CallExpr* assignCall(CG::Fcn* fcn, CG::Var* out, CG::Fcn* callee,
                             const std::vector<CG::Expr*>& inputs) {
        CG::NodeFactory& factory = nodes(fcn);
        CG::CallExprBuilder builder(fcn->cfg()->pool(), &factory);
        builder.setCallee(callee);
        for (CG::Expr* input : inputs) {
            builder.addInput(input);
        }
        CG::CallExpr* call = builder.create();
        fcn->cfg()->appendStmt(factory.exprStmt(factory.assignExpr(factory.varExpr(out), call)));
        return call;
    }
    // "y = name(x)" with a new double declaration of name.
    CG::CallExpr* callOf(CG::Fcn* fcn, const char* name) {
        return assignCall(fcn, fcn->outputs()[0], libraryFcn(name, real),
                          {nodes(fcn).varExpr(fcn->inputs()[0])});
    }
    // The query the control keeps for "y = name(x)" on doubles, made from a
    // call in a module outside the scope; the lookup must answer `answer`.
    VekEntry* probeQuery(const char* name, VekEntry* answer) {
        CG::Scope* other = ctx->createModuleScope("other");
        CG::Fcn* probeFcn = CG::FcnBuilder(other, "probe", nullptr, 1, false, false)
                                .addInput(real, "x")
                                .addOutput(real, "y")
                                .create();
        probeFcn->createCfg();
        CG::CallExpr* probe = callOf(probeFcn, name);
        VekEntry* query = nullptr;
        CG::CoreVekFacade facade(probeFcn->cfg(), nullptr);
        EXPECT_EQ(facade.doVekLookup(probe, false, CG::MoxLookupMode::QueryOnly, &query), answer);
        return query;
    }
    std::string body(const CG::Fcn* fcn) { return CG::IRPrinter::toString(fcn->cfg()); }
    // The declarations of the scope with the name.
    static int count(const CG::Scope* scope, const char* name) {
        int found = 0;
        for (CG::Fcn* fcn : scope->functions()) {
            found += std::string(fcn->name()) == name ? 1 : 0;
        }
        return found;
    }
    static CG::Fcn* first(const CG::Scope* scope, const char* name) {
        for (CG::Fcn* fcn : scope->functions()) {
            if (std::string(fcn->name()) == name) {
                return fcn;
            }
        }
        return nullptr;
    }

    CG_Ctx* ctx = nullptr;
    std::unique_ptr<CG::TypeFactory> types;
    std::vector<std::unique_ptr<CG::NodeFactory>> factories;
    CG::Type* real = nullptr;
    CG::Type* single = nullptr;
    CG::Scope* module = nullptr;
    MemPool* pool = nullptr;
    PeerRef<VekTable> table;
    std::unique_ptr<CG::SimpleVekControlHost> host;
};

} // namespace pass_test
