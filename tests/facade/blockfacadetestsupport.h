// The smallest world of whole-block replacement: a control with a table of
// block entries that the context's host object hands out, a model function
// whose data are the block's data, and the block instance information the
// host fills for it.
#pragma once

#include "base/vekargdwork.h"
#include "base/vekcontroltestsupport.h"
#include "base/vektypenamecreators.h"
#include "c/cimplementation.h"
#include "c/vekblockentry.h"
#include "facade/blockinstanceinfo.h"
#include "facade/blockvekfacade.h"

#include <kadtools/numerictype.h>
#include <libqv/qvarray.h>
#include <ondo/cfg.h>
#include <ondo/fcn.h>
#include <ondo/nodefactory.h>
#include <ondo/printer.h>
#include <ondo/scope.h>
#include <ondo/typefactory.h>
#include <ondo/var.h>
#include <ondo/vekcontrolhost.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace block_facade_test {

using namespace control_test;
using ZMK_CORE::Argument;
using ZMK_CORE::CImplementation;
using ZMK_CORE::VekArg;
using ZMK_CORE::VekBlockEntry;

// Sets up what whole-block replacement needs and generates a block's method into a model function.
// The fixture links a control, a table and a host to one context; a test files a block entry,
// creates a model, fills the block instance information and calls generate. Creating the model
// also stores its graph in that information, which generate later appends to and prints, so the
// model must come first. Data records and host arrays made by the helpers are released at
// teardown.
inline PeerRef<VekArg> dwork(const char* name, const char* type) {
    PeerRef<VekArg> made = PeerRef<VekArg>::adopt(ZMK_CORE::createVekArgFromTypeString(name, type));
    // The parsed argument serves only to turn the type text into a type. The work argument gets a
    // clone, so it does not depend on the temporary, which is released on return.
    PeerRef<VekArg> work = PeerRef<VekArg>::adopt(
        new ZMK_CORE::VekArgDWork(name, Argument::ZMK_IO_INPUT_OUTPUT, made->getType()->clone()));
    return work;
}

// A C implementation "name" of the arguments, returning nothing ("y0").
inline PeerRef<CImplementation> blockImpl(const char* name, std::vector<PeerRef<VekArg>> args,
                                          const char* header = "block.h") {
    auto made = PeerRef<CImplementation>::adopt(new CImplementation(name, header));
    made->setReturn(typed("y0", "void", Argument::ZMK_IO_OUTPUT).get());
    for (const PeerRef<VekArg>& a : args) {
        made->addArgument(a.get());
    }
    return made;
}

class BlockFacadeTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        ctx = cg_ctx_create(nullptr, nullptr, nullptr, CG::WordLengths(), CG::WordLengths());
        types = std::make_unique<CG::TypeFactory>(ctx);
        real = types->doubleType();
        module = ctx->createModuleScope("model");
        table = makeTable("T");
        // Takes the control that the base fixture's SetUp has created, so that call has to stay
        // first.
        host = std::make_unique<CG::SimpleVekControlHost>(control.get());
        ctx->setVekControlHost(host.get());
    }
    void TearDown() override {
        // The map owns the records still in it. Those the library has consumed are already erased
        // from the map and so are not deleted twice.
        for (auto& [name, record] : info.m_derivedDataMap) {
            delete record;
        }
        info.m_derivedDataMap.clear();
        // The arrays go after the records, because a constant record points to one of them without
        // owning it.
        for (qvArray* value : values) {
            qvDestroyArray(value);
        }
        // The context is detached from the host before both go away; it holds only a plain pointer
        // to it.
        ctx->setVekControlHost(nullptr);
        // Entries, tables and types are given up while the context still exists, since the type
        // factory was built on it.
        block.reset();
        table.reset();
        types.reset();
        cg_ctx_destroy(ctx);
        ControlTest::TearDown();
    }

    // Gain: y1 = Gain(u1) over doubles, with the block property Gain = 2;
    // its output method calls gain_output(u1, &y1).
    void fileGainBlock() {
        block = PeerRef<VekBlockEntry>::adopt(new VekBlockEntry());
        block->setKeyAndUpdateEntryInfo("Gain");
        block->addConceptualArg(typed("y1", "double", Argument::ZMK_IO_OUTPUT).get());
        block->addConceptualArg(typed("u1", "double", Argument::ZMK_IO_INPUT).get());
        // The property is filed as text but compared with a numeric host value: a lookup with 2
        // finds the block, one with 3 misses.
        block->addBlockProperty("Gain", "2");
        // Filed for the output method only. The result is delivered through the pointer argument
        // y1, as the implementation itself returns void.
        block->addImplementation(
            VekBlockEntry::output,
            blockImpl("gain_output", {typed("u1", "double", Argument::ZMK_IO_INPUT),
                                      typed("y1", "double*", Argument::ZMK_IO_OUTPUT)})
                .get());
        table->addEntry(block.get(), true);
        control->registerTable(table.get());
        // Starts the counts from zero, so that tests can tell whether a later lookup counted a
        // use.
        control->resetUsageCounts();
    }

    // The model function the block's code goes into: inputs and outputs of
    // the given types.
    CG::Fcn* model(const char* name, const std::vector<std::pair<const char*, CG::Type*>>& inputs,
                   const std::vector<std::pair<const char*, CG::Type*>>& outputs) {
        CG::FcnBuilder builder(module, name, nullptr, 1, false, false);
        for (const auto& [n, t] : inputs) {
            builder.addInput(t, n);
        }
        for (const auto& [n, t] : outputs) {
            builder.addOutput(t, n);
        }
        CG::Fcn* fcn = builder.create();
        fcn->createCfg();
        // Remembers the graph of the latest model; a second call would send generated code to the
        // newer function.
        info.m_cfg = fcn->cfg();
        return fcn;
    }
    CG::Var* local(CG::Fcn* fcn, const char* name, CG::Type* type) {
        return CG::VarFactory(fcn->localScope()).createVarWithExactName(type, name);
    }
    // Hands the array to the fixture, which destroys it at teardown; a caller must not destroy it
    // as well.
    const qvArray* value(qvArray* made) {
        values.push_back(made);
        return made;
    }
    // The caller has to put the record into the information's map, as only records found there are
    // deleted at teardown.
    CG::DerivedDataInfo* constant(double number, int level) {
        auto* record = new CG::DerivedDataInfo();
        record->value = value(qvCreateDoubleScalar(number));
        record->level = level;
        return record;
    }
    CG::DerivedDataInfo* computed(CG::Fcn* fcn, int level) {
        auto* record = new CG::DerivedDataInfo();
        record->function = fcn;
        // A computed record names the function that yields the value instead of holding an array,
        // and is told apart by kind 1; a constant keeps the default kind.
        record->kind = 1;
        record->level = level;
        return record;
    }
    // A derived function name(inputs...) -> double in the model's scope.
    CG::Fcn* derivedFcn(const char* name, const std::vector<const char*>& inputs) {
        CG::FcnBuilder builder(module, name, nullptr, 1, false, true);
        for (const char* input : inputs) {
            builder.addInput(real, input);
        }
        builder.addOutput(real, "out");
        // No graph is created for it: the function is there to be called by the block's code, not
        // to be generated.
        return builder.create();
    }

    // Generates the method into the model's body and prints the body.
    std::string generate(const char* method) {
        // The method name selects which of the block's implementations is generated, so it is set
        // before the facade runs.
        info.m_methodName = method;
        CG::BlockVekFacade facade(ctx, &info);
        std::list<CG::Node*> statements;
        facade.generateBlockFunction(statements);
        for (CG::Node* node : statements) {
            EXPECT_NE(node, nullptr);
            if (node != nullptr) {
                // The facade only returns the statements; they become part of the model when
                // appended here, in list order.
                info.m_cfg->appendStmt(CG::Stmt::cast(node));
            }
        }
        std::string body = CG::IRPrinter::toString(info.m_cfg);
        return body;
    }

    CG_Ctx* ctx = nullptr;
    std::unique_ptr<CG::TypeFactory> types;
    CG::Type* real = nullptr;
    CG::Scope* module = nullptr;
    PeerRef<VekTable> table;
    PeerRef<VekBlockEntry> block;
    std::unique_ptr<CG::SimpleVekControlHost> host;
    CG::BlockInstanceInfo info;
    // Arrays owned by the fixture, filled through value().
    std::vector<qvArray*> values;
};

} // namespace block_facade_test
