/*
 * Builds a small model function in IR, runs the target-function lowering over it with a
 * replacement table loaded, and gathers what came out into a RoadReport. travel() drives it all:
 * it loads the table into a control, attaches the control to a fresh context, lets Model build the
 * calls, lowers them, then reads back headers, sources, misses and C text. The block text that
 * Model tags on each call is the thread through the run, since unreplacedSites() collects it from
 * the remaining library calls and missesOf() keeps only the miss records that name it. print()
 * works on the finished report alone, with no context or control alive.
 */
#include "road.h"

#include "emitc.h"

#include "base/moxmissinfo.h"
#include "base/vekcontrol.h"
#include "base/vekcontrolimpl.h"
#include "base/vekmisstracing.h"
#include "base/vektable.h"
#include "base/vektracemanager.h"
#include "bindings/heskpackage.h"
#include "facade/corevekfacade.h"
#include "xform/targetfcnsusage.h"
#include "xform/vekfunctionlowering.h"

#include <ondo_vek/base/implementation.h>
#include <ondo_vek/base/vekentry.h>

#include <hesk/stringvector.h>
#include <libqv/qvarray.h>
#include <ondo/callexprbuilder.h>
#include <ondo/const.h>
#include <ondo/ctx.h>
#include <ondo/expr.h>
#include <ondo/fcn.h>
#include <ondo/moxtags.h>
#include <ondo/nodefactory.h>
#include <ondo/printer.h>
#include <ondo/scope.h>
#include <ondo/sourcelocation.h>
#include <ondo/typefactory.h>
#include <ondo/var.h>
#include <ondo/vekcontrolhost.h>
#include <tv_services/hosttablelibrary.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>

namespace road {

namespace {

using ZMK_CORE::VekEntry;
using ZMK_CORE::VekTable;

// Used both to register the script with the host and to load the library, so the two calls must
// keep sharing it.
constexpr const char* kLibrary = "ExampleLib";
constexpr const char* kTableFile = "example_math_table.m";

// The table script as the host finds it in the library's folder.
std::string tableScript() {
    // A file that cannot be opened yields an empty text here, with no error raised.
    std::ifstream file(ZMK_ROAD_TABLE_SCRIPT);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> texts(const StringVector& list) {
    return list.elements();
}

// The model: step(x, xs, buf) computing y1..y4 in double and s1..s4 in single.
struct Model {
    // The order of the body matters: the graph must exist before the node factory is made on it,
    // and assign() and zeroFill() both need that factory as well as step.
    Model(CG_Ctx* ctx) : types(ctx) {
        CG::Type* real = types.doubleType();
        CG::Type* single = types.singleType();
        CG::Type* bytes = types.pointerType(types.integerType(8, false));
        CG::Scope* module = ctx->createModuleScope("model");
        // The position of each input and output counts, because the body below picks them by
        // index: outputs 0 to 3 are the doubles y1 to y4, and 4 to 7 the singles s1 to s4.
        step = CG::FcnBuilder(module, "step", nullptr, 1, false, false)
                   .addInput(real, "x")
                   .addInput(single, "xs")
                   .addInput(bytes, "buf")
                   .addOutput(real, "y1")
                   .addOutput(real, "y2")
                   .addOutput(real, "y3")
                   .addOutput(real, "y4")
                   .addOutput(single, "s1")
                   .addOutput(single, "s2")
                   .addOutput(single, "s3")
                   .addOutput(single, "s4")
                   .create();
        step->createCfg();
        nodes = std::make_unique<CG::NodeFactory>(step->cfg());
        CG::Var* x = step->inputs()[0];
        CG::Var* xs = step->inputs()[1];
        const std::vector<CG::Var*>& out = step->outputs();
        // Becomes y1 = sin(x), with the call tagged "model/Sine"; the seven lines after it follow
        // the same pattern.
        assign(out[0], libraryFcn(ctx, "sin", real), x, "model/Sine");
        assign(out[1], libraryFcn(ctx, "cos", real), x, "model/Cosine");
        assign(out[2], libraryFcn(ctx, "sqrt", real), x, "model/Sqrt");
        assign(out[3], libraryFcn(ctx, "exp", real), x, "model/Exp");
        assign(out[4], libraryFcn(ctx, "sin", single), xs, "model/SineSingle");
        assign(out[5], libraryFcn(ctx, "cos", single), xs, "model/CosineSingle");
        assign(out[6], libraryFcn(ctx, "sqrt", single), xs, "model/SqrtSingle");
        // No entry has exp on single.
        assign(out[7], libraryFcn(ctx, "exp", single), xs, "model/ExpSingle");
        zeroFill(ctx, step->inputs()[2]);
    }

    // Declares the callee in the C library scope, which is the mark unreplacedSites() later tests
    // for. Each call makes a new function, so "sin" exists once with double and once with single
    // types under the same name.
    CG::Fcn* libraryFcn(CG_Ctx* ctx, const char* name, CG::Type* type) {
        return CG::FcnBuilder(cg_c_vek(ctx), name, nullptr, 1, false, true)
            .addInput(type)
            .addOutput(type)
            .create();
    }
    // Appends target = callee(input) to the graph. The block text goes on the call itself and not
    // on the statement, because unreplacedSites() looks for it on call nodes.
    void assign(CG::Var* target, CG::Fcn* callee, CG::Var* input, const char* block) {
        CG::CallExprBuilder builder(step->cfg()->pool(), nodes.get());
        CG::CallExpr* call = builder.setCallee(callee).addInput(nodes->varExpr(input)).create();
        CG::TagSourceLocation::getOrCreateTag(call)->setText(block);
        step->cfg()->appendStmt(nodes->exprStmt(nodes->assignExpr(nodes->varExpr(target), call)));
    }
    // memset(buf, 0, 16);
    void zeroFill(CG_Ctx* ctx, CG::Var* buffer) {
        CG::Type* int32 = types.integerType(32, true);
        CG::Type* size = types.integerType(32, false);
        // This function gets no output, so its call is appended as a plain statement, not as the
        // right side of an assignment.
        CG::Fcn* memset = CG::FcnBuilder(cg_c_vek(ctx), "memset", nullptr, 1, false, true)
                              .addInput(buffer->type())
                              .addInput(int32)
                              .addInput(size)
                              .create();
        CG::CallExprBuilder builder(step->cfg()->pool(), nodes.get());
        CG::CallExpr* call = builder.setCallee(memset)
                                 .addInput(nodes->varExpr(buffer))
                                 .addInput(nodes->numericConstExpr(0, int32))
                                 .addInput(nodes->numericConstExpr(16, size))
                                 .create();
        CG::TagSourceLocation::getOrCreateTag(call)->setText("model/Reset");
        step->cfg()->appendStmt(nodes->exprStmt(call));
    }

    // The host's later step: calls whose outputs the replacement delivered
    // through temporaries become the final calls of the implementations. The
    // temporary stays declared until the host drops unused variables.
    void finishMovedOutputs(MemPool* pool) {
        // Must run after the lowering passes and before the result is printed or searched for
        // remaining calls, since it changes the same graph.
        CG::CoreVekFacade facade(step->cfg(), pool);
        for (CG::Node* node : step->cfg()->nodes()) {
            // The cast gives null for nodes that are not calls, and a call may have no known
            // callee; both end with a null tag and are passed over.
            auto* call = CG::AbstractCallExpr::cast(node);
            CG::Fcn* callee = call != nullptr ? call->calleeFcnOrNull() : nullptr;
            CG::TagMoxMoveOutToIn* tag =
                callee != nullptr ? CG::TagMoxMoveOutToIn::getTag(callee) : nullptr;
            if (tag != nullptr && !call->markedForDeletion()) {
                facade.moveOutToIn(call, tag);
            }
        }
    }

    // The model blocks whose calls still call the C library.
    std::set<std::string> unreplacedSites() const {
        std::set<std::string> sites;
        CG_Ctx* ctx = step->ctx();
        for (CG::Node* node : step->cfg()->nodes()) {
            auto* call = CG::AbstractCallExpr::cast(node);
            CG::Fcn* callee = call != nullptr ? call->calleeFcnOrNull() : nullptr;
            // A call marked for deletion may still be in the graph, so it is left out here, or a
            // replaced site could be reported as unreplaced.
            if (callee != nullptr && callee->scope() == cg_c_vek(ctx) &&
                !call->markedForDeletion()) {
                const CG::TagSourceLocation* where = CG::TagSourceLocation::getTag(call);
                // Sites are a set, so several calls with one block text count once, and calls
                // without a tag share a single empty text.
                sites.insert(where != nullptr ? where->text() : std::string());
            }
        }
        return sites;
    }

    // Members are destroyed in reverse order, so the node factory goes before the type factory.
    CG::TypeFactory types;
    CG::Fcn* step = nullptr;
    std::unique_ptr<CG::NodeFactory> nodes;
};

// The miss records of the call sites that stayed calls of the C library, one
// per entry that was tried there.
std::vector<MissRecord> missesOf(const VekTable& table, const std::set<std::string>& sites) {
    std::vector<MissRecord> misses;
    table.forEachEntry([&](VekEntry* entry) {
        const ZMK_CORE::VekTraceManager* manager = entry->traceManager();
        if (manager == nullptr) {
            return;
        }
        // One record can cover several call sites, while its reasons apply to all of them; it
        // therefore gives at most one MissRecord for the entry.
        for (const auto& [query, record] : manager->getMissRecords()) {
            if (record->missInfos == nullptr || record->missInfos->empty()) {
                continue;
            }
            MissRecord miss;
            for (const tvsvString& tvid : *record->TVIDs) {
                if (sites.count(tvid.toUTF8()) != 0) {
                    // Joins the sites that stayed: with model/ExpSingle and model/SineSingle both
                    // in the set, the location reads "model/ExpSingle, model/SineSingle". Sites
                    // that were replaced in the end are dropped.
                    miss.location += (miss.location.empty() ? "" : ", ") + tvid.toUTF8();
                }
            }
            // An entry can miss at a site that another entry then replaced; such a record has no
            // remaining site and is not reported.
            if (miss.location.empty()) {
                continue;
            }
            miss.entry =
                std::string(entry->getKey()) + " -> " + entry->getImplementation()->getName();
            for (const ZMK_CORE::MoxMissInfo* info : *record->missInfos) {
                miss.reasons.push_back(
                    std::string(ZMK_CORE::MoxMissInfo::getMissIDName(info->getID())) + ": " +
                    info->toString());
            }
            misses.push_back(std::move(miss));
        }
    });
    return misses;
}

// The function as C including the headers.
void emitC(const CG::Fcn* fcn, const std::vector<std::string>& headers, CG::CUnit& unit,
           RoadReport& report) {
    // Both calls from travel() write the same signatureC, so the report holds the one from the
    // last successful emission.
    std::string refusal = road::emitFunctionAsC(fcn, headers, unit, report.signatureC);
    if (!refusal.empty()) {
        report.cRefusal = refusal;
    }
}

} // namespace

RoadReport travel() {
    ondo_vek_getIVRA_ZMKPackage();
    // Lives until travel() returns, so it spans the loading, the passes and the reading of the
    // misses.
    ZMK_CORE::ScopedMissTracing tracing(true);
    RoadReport report;

    // The host lists the library's table files and runs their scripts.
    tvsvHostTableLibrary host;
    // The script must be registered before loadLibrary() asks for the library by the same name.
    host.addScriptFile(kLibrary, kTableFile, tableScript());
    ZMK_CORE::VekControl control;
    control.trace(true);
    // On failure the report goes back with its default values, an empty table name and zero
    // entries. The context is not created yet, so there is nothing to tear down.
    if (!control.loadLibrary(kLibrary)) {
        return report;
    }
    const VekTable* loaded = control.impl()->getVekTables().front();
    // The name may be null, and a std::string must not be built from a null pointer.
    report.tableFile = loaded->getFullName() != nullptr ? loaded->getFullName() : "";
    report.tableEntries = loaded->getNumEntries();
    control.resetUsageCounts();
    control.validateLibrary();

    CG_Ctx* ctx = cg_ctx_create(nullptr, nullptr, nullptr, CG::WordLengths(), CG::WordLengths());
    {
        // The inner block makes the model and this host end before cg_ctx_destroy(), as the
        // model's factories and function belong to that context.
        CG::SimpleVekControlHost controlHost(&control);
        ctx->setVekControlHost(&controlHost);
        Model model(ctx);
        // The passes rewrite step in place, so the text and C of the earlier state have to be
        // taken now.
        report.before = CG::IRPrinter::toString(model.step);
        emitC(model.step, {}, report.beforeC, report);

        MemPool* pool = ctx->createPool("examples/road", __LINE__);
        {
            // Has its own block so that it is gone before the pool it was given is destroyed. What
            // it knows must be copied into the report inside that block.
            CG::lowering::TargetFcnsUsage usage(ctx, pool);
            CG::lowering::cg_transform_target_fcns(model.step->scope(), pool, "step", true,
                                                   CG::lowering::VEK_LOWER_ALL, &usage);
            model.finishMovedOutputs(pool);
            report.after = CG::IRPrinter::toString(model.step);
            for (const void* element : *usage.module_used_target_fcns()) {
                // A function without a keyword name still adds an empty text, which keeps one item
                // per used function.
                const char* keyword = usage.keywordName(static_cast<const CG::Const*>(element));
                report.usedFunctions.push_back(keyword != nullptr ? keyword : "");
            }
        }
        ctx->destroyPool(pool);

        StringVector headers;
        control.getUsedHeaders(&headers);
        // Read after the passes and before the last emitC(), which turns this list into the
        // includes of the final C text.
        report.usedHeaders = texts(headers);
        StringVector sources;
        control.getUsedSourceFiles(&sources);
        report.usedSources = texts(sources);
        // Sites are collected from the lowered graph, so only calls that are still library calls
        // there select miss records.
        report.misses = missesOf(*control.impl()->getVekTables().front(), model.unreplacedSites());
        emitC(model.step, report.usedHeaders, report.afterC, report);
        // Detaches the host while it still exists; it is a local of this block, and the context
        // outlives it.
        ctx->setVekControlHost(nullptr);
    }
    cg_ctx_destroy(ctx);
    return report;
}

void print(const RoadReport& report, std::FILE* out) {
    // Prints one line per list, such as "Used headers: a.h b.h"; an empty list leaves just the
    // title and colon.
    auto list = [out](const char* title, const std::vector<std::string>& items) {
        std::fprintf(out, "%s:", title);
        for (const std::string& item : items) {
            std::fprintf(out, " %s", item.c_str());
        }
        std::fprintf(out, "\n");
    };
    std::fprintf(out, "Before the passes\n%s\n", report.before.c_str());
    std::fprintf(out, "After the passes\n%s\n", report.after.c_str());
    // A refusal message takes the place of the C text. The C from before the passes, the signature
    // and the table's name and entry count are not printed, and are there for callers that read
    // the report themselves.
    if (report.cRefusal.empty()) {
        std::fprintf(out, "After the passes, as C\n%s\n", report.afterC.source.c_str());
    } else {
        std::fprintf(out, "After the passes, as C: %s\n\n", report.cRefusal.c_str());
    }
    list("Used target functions", report.usedFunctions);
    list("Used headers", report.usedHeaders);
    list("Used sources", report.usedSources);
    std::fprintf(out, "Misses\n");
    for (const MissRecord& miss : report.misses) {
        std::fprintf(out, "  at %s, entry %s\n", miss.location.c_str(), miss.entry.c_str());
        for (const std::string& reason : miss.reasons) {
            std::fprintf(out, "    %s\n", reason.c_str());
        }
    }
}

} // namespace road
