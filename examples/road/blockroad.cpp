#include "blockroad.h"

#include "emitc.h"

#include "base/moxmissinfo.h"
#include "base/vekcontrol.h"
#include "base/vekmisstracing.h"
#include "base/vektable.h"
#include "base/vektracemanager.h"
#include "base/vektypenamecreators.h"
#include "bindings/heskpackage.h"
#include "c/cimplementation.h"
#include "c/vekblockentry.h"
#include "facade/blockinstanceinfo.h"
#include "facade/blockvekfacade.h"

#include <hesk/stringvector.h>
#include <libqv/qvarray.h>
#include <ondo/ctx.h>
#include <ondo/fcn.h>
#include <ondo/nodefactory.h>
#include <ondo/printer.h>
#include <ondo/scope.h>
#include <ondo/typefactory.h>
#include <ondo/var.h>
#include <ondo/vekcontrolhost.h>

#include <list>
#include <map>

namespace road {

namespace {

using ZMK_CORE::Argument;
using ZMK_CORE::PeerRef;
using ZMK_CORE::VekArg;
using ZMK_CORE::VekBlockEntry;
using ZMK_CORE::VekEntry;

constexpr double kGain = 2.5;

PeerRef<VekArg> argument(const char* name, const char* type, Argument::IOType io) {
    PeerRef<VekArg> made = PeerRef<VekArg>::adopt(ZMK_CORE::createVekArgFromTypeString(name, type));
    made->setIOType(io);
    return made;
}

// Gain: y1 = Gain(u1) over doubles for the gain 2.5; its output method calls
// gain_output(u1, K, &y1) with the derived datum K, the block's gain.
PeerRef<VekBlockEntry> gainBlock() {
    auto entry = PeerRef<VekBlockEntry>::adopt(new VekBlockEntry());
    entry->setKeyAndUpdateEntryInfo("Gain");
    entry->addConceptualArg(argument("y1", "double", Argument::ZMK_IO_OUTPUT).get());
    entry->addConceptualArg(argument("u1", "double", Argument::ZMK_IO_INPUT).get());
    entry->addBlockProperty("Gain", "2.5");
    auto impl =
        PeerRef<ZMK_CORE::CImplementation>::adopt(new ZMK_CORE::CImplementation("gain_output"));
    impl->setDeclarationFile("gain_block.h");
    impl->setDefinitionFile("gain_block.c");
    impl->setReturn(argument("y0", "void", Argument::ZMK_IO_OUTPUT).get());
    impl->addArgument(argument("u1", "double", Argument::ZMK_IO_INPUT).get());
    impl->addArgument(argument("K", "double", Argument::ZMK_IO_INPUT).get());
    impl->addArgument(argument("y1", "double*", Argument::ZMK_IO_OUTPUT).get());
    entry->addImplementation(VekBlockEntry::output, impl.get());
    return entry;
}

// The block query of a Gain block of the gain, as the host builds it.
VekEntry* lookupGain(CG::BlockVekFacade& facade, CG_Ctx* ctx, double gain, VekEntry** query) {
    CG::Type* real = CG::TypeFactory(ctx).doubleType();
    qvArray* value = qvCreateDoubleScalar(gain);
    const std::map<std::string, qvArray*> values{{"Gain", value}};
    const std::map<std::string, bool> mustMatch{{"Gain", true}};
    CG::Array<CG::Type*> in(ctx->pool(), {real});
    CG::Array<CG::Type*> out(ctx->pool(), {real});
    VekEntry* entry = facade.doVekBlockLookup("Gain", values, mustMatch, in, out, query);
    qvDestroyArray(value);
    return entry;
}

void emitC(const CG::Fcn* fcn, const std::vector<std::string>& headers, CG::CUnit& unit,
           BlockRoadReport& report) {
    std::string refusal = road::emitFunctionAsC(fcn, headers, unit, report.signatureC);
    if (!refusal.empty()) {
        report.cRefusal = refusal;
    }
}

} // namespace

BlockRoadReport travelBlock() {
    ondo_vek_getIVRA_ZMKPackage();
    ZMK_CORE::ScopedMissTracing tracing(true);
    BlockRoadReport report;

    ZMK_CORE::VekControl control;
    control.trace(true);
    PeerRef<ZMK_CORE::VekTable> table =
        PeerRef<ZMK_CORE::VekTable>::adopt(new ZMK_CORE::VekTable("BlockLib"));
    PeerRef<VekBlockEntry> block = gainBlock();
    table->addEntry(block.get(), true);
    control.registerTable(table.get());
    control.resetUsageCounts();

    CG_Ctx* ctx = cg_ctx_create(nullptr, nullptr, nullptr, CG::WordLengths(), CG::WordLengths());
    {
        CG::SimpleVekControlHost controlHost(&control);
        ctx->setVekControlHost(&controlHost);
        CG::TypeFactory types(ctx);
        CG::Type* real = types.doubleType();
        // step(u) -> y with the host's own code of the Gain block.
        CG::Fcn* step =
            CG::FcnBuilder(ctx->createModuleScope("model"), "step", nullptr, 1, false, false)
                .addInput(real, "u")
                .addOutput(real, "y")
                .create();
        {
            CG::NodeFactory nodes(step->createCfg());
            step->cfg()->appendStmt(nodes.exprStmt(
                nodes.assignExpr(nodes.varExpr(step->outputs()[0]),
                                 nodes.multiplyExpr(nodes.varExpr(step->inputs()[0]),
                                                    nodes.numericConstExpr(kGain, real)))));
        }
        report.before = CG::IRPrinter::toString(step);
        emitC(step, {}, report.beforeC, report);

        CG::BlockInstanceInfo info;
        info.m_dataMapA = {{"u1", step->inputs()[0]}, {"y1", step->outputs()[0]}};
        qvArray* gainValue = qvCreateDoubleScalar(kGain);
        auto* derivedGain = new CG::DerivedDataInfo();
        derivedGain->value = gainValue;
        info.m_derivedDataMap = {{"K", derivedGain}};
        info.m_methodName = "output";
        {
            CG::BlockVekFacade facade(ctx, &info);
            VekEntry* query = nullptr;
            VekEntry* entry = lookupGain(facade, ctx, kGain, &query);
            if (entry != nullptr) {
                report.entry = entry->getKey();
                // The block entry's code takes the place of the host's own.
                step->removeCfg();
                info.m_cfg = step->createCfg();
                info.fEntry = entry;
                std::list<CG::Node*> statements;
                facade.generateBlockFunction(statements);
                for (CG::Node* node : statements) {
                    info.m_cfg->appendStmt(CG::Stmt::cast(node));
                }
                facade.increaseUsageCount(entry);
                facade.add2HitCache(entry, nullptr, "model/Gain");
            }
            // A Gain block of another gain has no entry; the entry says why.
            VekEntry* other = nullptr;
            if (lookupGain(facade, ctx, 4.0, &other) == nullptr && other != nullptr) {
                const auto& records = block->traceManager()->getMissRecords();
                auto found = records.find(other);
                if (found != records.end() && found->second->missInfos) {
                    for (const ZMK_CORE::MoxMissInfo* miss : *found->second->missInfos) {
                        report.missReasons.push_back(
                            std::string(ZMK_CORE::MoxMissInfo::getMissIDName(miss->getID())) +
                            ": " + miss->toString());
                    }
                }
            }
        }
        for (auto& [name, record] : info.m_derivedDataMap) {
            delete record;
        }
        qvDestroyArray(gainValue);

        report.after = CG::IRPrinter::toString(step);
        StringVector headers;
        control.getUsedHeaders(&headers);
        report.usedHeaders = headers.elements();
        StringVector sources;
        control.getUsedSourceFiles(&sources);
        report.usedSources = sources.elements();
        emitC(step, report.usedHeaders, report.afterC, report);
        ctx->setVekControlHost(nullptr);
    }
    cg_ctx_destroy(ctx);
    return report;
}

void print(const BlockRoadReport& report, std::FILE* out) {
    std::fprintf(out, "Before the block facade\n%s\n", report.before.c_str());
    std::fprintf(out, "With the block entry %s\n%s\n", report.entry.c_str(), report.after.c_str());
    std::fprintf(out, "Used headers:");
    for (const std::string& header : report.usedHeaders) {
        std::fprintf(out, " %s", header.c_str());
    }
    std::fprintf(out, "\nA Gain block of another gain misses:\n");
    for (const std::string& reason : report.missReasons) {
        std::fprintf(out, "  %s\n", reason.c_str());
    }
}

} // namespace road
