#include "vek_utils/vektools.h"

#include "base/argkindtestsupport.h"
#include "base/vekargnumeric.h"
#include "base/vekargpointer.h"
#include "base/vekcontrol.h"
#include "base/vekcontrolimpl.h"
#include "base/vekmisstracing.h"
#include "base/vektracemanager.h"
#include "c/cimplementation.h"
#include "facade/vekcginterface.h"
#include "tests/platform/ondo/irfixture.h"

#include <ondo/callexprbuilder.h>
#include <ondo_vek/base/vekentry.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace argkind_test;
using ZMK_CORE::CImplementation;
using ZMK_CORE::VekArgNumeric;
using ZMK_CORE::VekArgPointer;
using ZMK_CORE::VekEntry;
namespace Checks = ZMK_CORE::VekToolsInstance;
using Entry = Ref<VekEntry>;

// An implementation whose outputs i listed in `needed` arrive through an
// input argument; every other output needs nothing of the call site.
class OutputsThroughInputs : public CImplementation {
public:
    explicit OutputsThroughInputs(std::vector<bool> needed) : m_needed(std::move(needed)) {}
    int getImplInputArgIndex(std::size_t i) const override {
        return i < m_needed.size() && m_needed[i] ? static_cast<int>(i) : -1;
    }
    bool isArgMapsInitialized() const override { return true; }
    std::list<int> getConceptualArgIndexList(std::size_t) const override { return {}; }
    int getImplReturnConceptualArgIndex() const override { return -1; }

private:
    std::vector<bool> m_needed;
};

class HostInterface : public ZMKCG::VekCGInterface {
public:
    bool isStructFieldVar(CG::Var*) override { return false; }
    bool isLocalVar(CG::Var*) override { return true; }
    CG::Var* getVarForAlignment(CG::Var* var) override { return var; }
    bool canAlignVar(CG::Var*, int, BadAlignmentReason*) override { return true; }
    void resetHostState(CG::Scope*) override {}
    void fillTypeAlignmentTable(CG::Type*) override {}
};

class InstanceChecksTest : public ondo_test::IrTest {
protected:
    Entry newEntry() { return Entry::adopt(new VekEntry(100, "myfcn", nullptr, nullptr)); }

    // A query with outputs of the given kinds ('n' numeric, 'p' pointer)
    // followed by one input, made for `site`.
    Entry query(const std::string& outputs, CG::Expr* site) {
        Entry entry = newEntry();
        for (char kind : outputs) {
            Ref<VekArg> output = kind == 'p' ? arg<VekArgPointer>("y", kOut)
                                             : arg<VekArgNumeric>("y", kOut, int16());
            entry->addConceptualArg(output.get());
        }
        Ref<VekArg> input = arg<VekArgNumeric>("u", kIn, int16());
        entry->addConceptualArg(input.get());
        entry->setCGExpr(site);
        return entry;
    }
    Entry candidate(std::vector<bool> needed) {
        Entry entry = newEntry();
        auto implementation =
            Ref<OutputsThroughInputs>::adopt(new OutputsThroughInputs(std::move(needed)));
        entry->setImplementation(implementation.get());
        return entry;
    }

    CG::Fcn* sin() { return libraryFcn("sin", 1, real); }
    // fill(x); a call of a function without result whose value nobody reads.
    CG::CallExpr* unusedCall() {
        CG::Fcn* fill = CG::FcnBuilder(cg_c_vek(ctx), "fill", nullptr, 1, false, true)
                            .addInput(real, "")
                            .create();
        CG::CallExpr* site = call(fill, {nodes->varExpr(x)});
        cfg->appendStmt(nodes->exprStmt(site));
        return site;
    }
    // sin(x); an unused result of an allocated type.
    CG::CallExpr* unusedSinCall() {
        CG::CallExpr* site = call(sin(), {nodes->varExpr(x)});
        cfg->appendStmt(nodes->exprStmt(site));
        return site;
    }
    // y = sin(x);
    CG::CallExpr* usedCall() {
        CG::CallExpr* site = call(sin(), {nodes->varExpr(x)});
        appendAssign(y, site);
        return site;
    }
    CG::MultiOutputCallExpr* multiOutputCall(int numOutputs) {
        CG::MultiOutputCallExprBuilder builder(cfg->pool(), nodes.get());
        builder.setCallee(sin()).addInput(nodes->varExpr(x));
        for (int i = 0; i < numOutputs; ++i) {
            builder.addOutput(nodes->varExpr(y));
        }
        CG::MultiOutputCallExpr* site = builder.create();
        cfg->appendStmt(nodes->exprStmt(site));
        return site;
    }
};

TEST_F(InstanceChecksTest, MultiOutputCases) {
    struct Case {
        const char* what;
        std::string outputs;
        std::vector<bool> needed;
        // -1 unused double call, 0 unused call without result, 1 used call,
        // 2.. multi-output call with site-2 outputs
        int site;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"nothing needed", "n", {false}, 0, true},
        {"unused result needed", "n", {true}, 0, false},
        {"used result", "n", {true}, 1, true},
        {"unused result of allocated type", "n", {true}, -1, true},
        {"pointer output may be missing", "p", {true}, 0, true},
        {"multi-output call provides both", "nn", {true, true}, 4, true},
        {"multi-output call lacks the second", "nn", {true, true}, 3, false},
        {"second not needed", "nn", {true, false}, 3, true},
        // A later output that passes does not undo an earlier failure.
        {"missing numeric, then pointer", "np", {true, true}, 0, false},
        {"pointer, then missing numeric", "pn", {true, true}, 0, false},
    };
    for (const Case& c : cases) {
        CG::Expr* site = c.site == -1  ? static_cast<CG::Expr*>(unusedSinCall())
                         : c.site == 0 ? static_cast<CG::Expr*>(unusedCall())
                         : c.site == 1 ? static_cast<CG::Expr*>(usedCall())
                                       : static_cast<CG::Expr*>(multiOutputCall(c.site - 2));
        Entry q = query(c.outputs, site);
        Entry table = candidate(c.needed);
        EXPECT_EQ(Checks::isMultiOutputCompatible(q.get(), table.get()), c.expected) << c.what;
    }
}

TEST_F(InstanceChecksTest, QueryWithoutArgumentsPasses) {
    Entry q = newEntry();
    q->setCGExpr(unusedCall());
    Entry table = candidate({true});
    EXPECT_TRUE(Checks::isMultiOutputCompatible(q.get(), table.get()));
}

TEST_F(InstanceChecksTest, UnavailableOutputRecordsMissReason32) {
    CG::Expr* site = unusedCall();
    Entry q = query("n", site);
    Entry table = candidate({true});
    ZMK_CORE::ScopedMissTracing const tracing(true);
    EXPECT_FALSE(table->instanceSpecificMatch(q.get(), Options(), nullptr));
    const ZMK_CORE::VekTraceManager::CsoMissMapElement* record =
        table->traceManager()->findMissRecord(q.get());
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->missInfos->size(), 1u);
    EXPECT_EQ(record->missInfos->front()->getID(), MoxMissInfo::InstanceSpecificCannotRemapOutput);
}

TEST_F(InstanceChecksTest, AllocatedTypes) {
    struct Case {
        const char* what;
        CG::Type* type;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"double", real, true},
        {"int16", types->integerType(16, true), true},
        {"complex", types->complexType(real), true},
        {"matrix of double", types->staticMatrixType(real, {2, 2}), true},
        {"pointer", types->pointerType(real), false},
        {"void", types->voidType(), false},
        {"null", nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Checks::isAllocatedType(c.type), c.expected) << c.what;
    }
}

TEST_F(InstanceChecksTest, AlignmentPreconditions) {
    ZMK_CORE::VekControl control;
    ZMK_CORE::VekControlImpl& impl = *control.impl();
    HostInterface host;
    CG::CallExpr* site = usedCall();
    Entry q = query("n", site);
    Entry table = candidate({false});

    EXPECT_FALSE(Checks::isDataAlignmentSatisfied(q.get(), table.get(), &impl))
        << "no target interface";
    impl.skipAlignmentCheck(true);
    EXPECT_TRUE(Checks::isDataAlignmentSatisfied(q.get(), table.get(), &impl)) << "skipped";
    impl.skipAlignmentCheck(false);

    impl.setCGInterface(&host);
    EXPECT_TRUE(Checks::isDataAlignmentSatisfied(q.get(), table.get(), &impl))
        << "no implementation arguments";

    host.collectNQExportedFcn(f);
    EXPECT_FALSE(Checks::isDataAlignmentSatisfied(q.get(), table.get(), &impl))
        << "inside an exported function";
    host.resetInterface(module);

    cfg->setDataAlignmentPropagated(true);
    EXPECT_FALSE(Checks::isDataAlignmentSatisfied(q.get(), table.get(), &impl))
        << "alignment already propagated";
    cfg->setDataAlignmentPropagated(false);

    Entry noSite = query("n", nullptr);
    EXPECT_FALSE(Checks::isDataAlignmentSatisfied(noSite.get(), table.get(), &impl))
        << "no call site";
    impl.setCGInterface(nullptr);
}

} // namespace

namespace {

TEST_F(InstanceChecksTest, ImplementationWithoutArgumentMapsNeedsNoOutput) {
    Entry q = query("n", unusedCall());
    Entry table = newEntry();
    auto implementation = Ref<CImplementation>::adopt(new CImplementation());
    table->setImplementation(implementation.get());
    EXPECT_TRUE(Checks::isMultiOutputCompatible(q.get(), table.get()));
}

} // namespace
