/*
 * Builds small call graphs and checks whether a table entry can serve a query, with the query's
 * call site, the entry's implementation and the host as the parts that vary. Query entries carry
 * conceptual arguments and a call expression, while candidate entries carry a stub implementation
 * that says how its arguments map onto those of the query. The checks are called directly, or
 * through instanceSpecificMatch when the recorded miss reasons matter. Stub hosts answer the
 * alignment questions, and the control holds only a raw pointer to them, so tests clear that
 * pointer before the host goes away. Later tests cover the helpers that find variables and compare
 * types.
 */
#include "vek_utils/vektools.h"

#include "base/argkindtestsupport.h"
#include "base/argumentdescriptor.h"
#include "base/vekargcomplex.h"
#include "base/vekargnumeric.h"
#include "base/vekargpointer.h"
#include "base/vekcontrol.h"
#include "base/vekcontrolimpl.h"
#include "base/vekmisstracing.h"
#include "base/vektracemanager.h"
#include "c/cimplementation.h"
#include "tests/platform/ondo/irfixture.h"
#include "vek_utils/vekcginterface.h"

#include <ondo/assert.h>
#include <ondo/callexprbuilder.h>
#include <ondo/moxtags.h>
#include <ondo_vek/base/vekentry.h>

#include <gtest/gtest.h>

#include <functional>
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
    // The index handed back is i itself, so it says only that some input is involved. With {true,
    // false}, output 0 gives 0, output 1 gives -1, and output 2 gives -1 because it lies past the
    // end of the vector.
    int getImplInputArgIndex(std::size_t i) const override {
        return i < m_needed.size() && m_needed[i] ? static_cast<int>(i) : -1;
    }
    bool isArgMapsInitialized() const override { return true; }
    // The same empty list is returned for every index, so no implementation argument leads back to
    // a conceptual one. The result is a reference, which is why the empty list has to be a member.
    const std::list<int>& getConceptualArgIndexList(std::size_t) const override { return m_none; }
    int getImplReturnConceptualArgIndex() const override { return -1; }

private:
    std::vector<bool> m_needed;
    std::list<int> m_none;
};

// Agrees to every variable and alignment it is asked about, so a refusal seen with this host must
// come from a condition checked elsewhere. The type alignment table is left unfilled.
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
    // The bare entry has neither conceptual arguments nor an implementation. adopt takes over the
    // reference that new created.
    Entry newEntry() { return Entry::adopt(new VekEntry(100, "myfcn", nullptr, nullptr)); }

    // A query with outputs of the given kinds ('n' numeric, 'p' pointer)
    // followed by one input, made for `site`.
    Entry query(const std::string& outputs, CG::Expr* site) {
        // Outputs are added first, so output i has conceptual index i and the input comes right
        // after them. For "nn" the outputs are 0 and 1 and the input is 2.
        Entry entry = newEntry();
        for (char kind : outputs) {
            // Only 'p' selects a pointer; any other letter yields an int16 numeric output.
            Ref<VekArg> output = kind == 'p' ? arg<VekArgPointer>("y", kOut)
                                             : arg<VekArgNumeric>("y", kOut, int16());
            entry->addConceptualArg(output.get());
        }
        Ref<VekArg> input = arg<VekArgNumeric>("u", kIn, int16());
        entry->addConceptualArg(input.get());
        // The site may be null, which the alignment tests use for a query without a call.
        entry->setCGExpr(site);
        return entry;
    }
    // The candidate gets no conceptual arguments of its own. What it needs is stated only by the
    // implementation, one flag for each output of the query.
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
    // Every output is the same variable y, because the tests using this care about which output
    // positions are filled and not about where the values go.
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

// Each row builds its own call statement in the shared graph and a fresh pair of entries, so rows
// do not depend on each other. A numeric output that arrives through an input needs somewhere to
// be stored: the call's consumer, a matching output of a multi-output call, or a result type that
// can be allocated.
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
        // 100: a multi-output call whose first output is gone, the second there.
        {"first missing, second present", "nn", {true, true}, 100, false},
        // A later output that passes does not undo an earlier failure.
        {"missing numeric, then pointer", "np", {true, true}, 0, false},
        {"pointer, then missing numeric", "pn", {true, true}, 0, false},
    };
    for (const Case& c : cases) {
        CG::Expr* site = nullptr;
        if (c.site == 100) {
            CG::MultiOutputCallExpr* call = multiOutputCall(2);
            // Detaching leaves a null at position 0 and keeps the second output at position 1. The
            // two assertions confirm this, since a list that closed the gap would turn this row
            // into the one that lacks the second output.
            call->output(0)->detach();
            ASSERT_EQ(call->output(0), nullptr);
            ASSERT_NE(call->output(1), nullptr);
            site = call;
        } else {
            // The casts give all branches one pointer type, which the conditional operator needs.
            // For site 4 the last branch makes 4 - 2 = 2 outputs, and for site 3 it makes one.
            site = c.site == -1  ? static_cast<CG::Expr*>(unusedSinCall())
                   : c.site == 0 ? static_cast<CG::Expr*>(unusedCall())
                   : c.site == 1 ? static_cast<CG::Expr*>(usedCall())
                                 : static_cast<CG::Expr*>(multiOutputCall(c.site - 2));
        }
        Entry q = query(c.outputs, site);
        Entry table = candidate(c.needed);
        EXPECT_EQ(Checks::isMultiOutputCompatible(q.get(), table.get()), c.expected) << c.what;
    }
}

// The candidate wants output 0 through an input and the call offers no result, yet the check
// passes, because the query has no conceptual argument for which this could fail.
TEST_F(InstanceChecksTest, QueryWithoutArgumentsPasses) {
    Entry q = newEntry();
    q->setCGExpr(unusedCall());
    Entry table = candidate({true});
    EXPECT_TRUE(Checks::isMultiOutputCompatible(q.get(), table.get()));
}

// Uses the refused combination from the table above, now through the full instance match. The
// control is null, so this failure has to be found without one.
TEST_F(InstanceChecksTest, UnavailableOutputRecordsMissReason32) {
    CG::Expr* site = unusedCall();
    Entry q = query("n", site);
    Entry table = candidate({true});
    // Tracing is switched on before the match, because the record is looked up on the candidate
    // afterwards, with the query as its key.
    ZMK_CORE::ScopedMissTracing const tracing(true);
    EXPECT_FALSE(table->instanceSpecificMatch(q.get(), Options(), nullptr));
    const ZMK_CORE::VekTraceManager::CsoMissMapElement* record =
        table->traceManager()->findMissRecord(q.get());
    // Stops the test here when no record exists, since the next lines dereference it.
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->missInfos->size(), 1u);
    EXPECT_EQ(record->missInfos->front()->getID(), MoxMissInfo::InstanceSpecificCannotRemapOutput);
}

// This is the distinction behind the unused sin(x) case: its double result can be given storage,
// while a void result cannot. A null type is answered with false and does not stop the program.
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

// The steps share one query, one candidate and one control, and each step switches a single
// condition. Putting a condition back before the next step matters, because several steps expect
// the same false answer and could otherwise pass for the wrong reason.
TEST_F(InstanceChecksTest, AlignmentPreconditions) {
    ZMK_CORE::VekControl control;
    ZMK_CORE::VekControlImpl& impl = *control.impl();
    HostInterface host;
    CG::CallExpr* site = usedCall();
    Entry q = query("n", site);
    Entry table = candidate({false});

    EXPECT_FALSE(Checks::isDataAlignmentSatisfied(q.get(), table.get(), &impl))
        << "no target interface";
    // Skipping takes precedence over the missing interface that made the previous check fail, and
    // also over a missing call site, as the next query shows.
    impl.skipAlignmentCheck(true);
    EXPECT_TRUE(Checks::isDataAlignmentSatisfied(q.get(), table.get(), &impl)) << "skipped";
    Entry siteless = query("n", nullptr);
    EXPECT_TRUE(Checks::isDataAlignmentSatisfied(siteless.get(), table.get(), &impl))
        << "skipped without looking at the call site";
    impl.skipAlignmentCheck(false);

    // From here the interface is present. The candidate's implementation has had no argument
    // added, so there is nothing to align and the check succeeds until another condition forbids
    // it.
    impl.setCGInterface(&host);
    EXPECT_TRUE(Checks::isDataAlignmentSatisfied(q.get(), table.get(), &impl))
        << "no implementation arguments";

    host.collectNQExportedFcn(f);
    EXPECT_FALSE(Checks::isDataAlignmentSatisfied(q.get(), table.get(), &impl))
        << "inside an exported function";
    // The checks that follow expect a refusal too, so the exported function must no longer be
    // registered or they would say nothing about their own condition.
    host.resetInterface(module);

    cfg->setDataAlignmentPropagated(true);
    EXPECT_FALSE(Checks::isDataAlignmentSatisfied(q.get(), table.get(), &impl))
        << "alignment already propagated";
    cfg->setDataAlignmentPropagated(false);

    // The same kind of query passed while checks were skipped; with checking on, a null call site
    // is a refusal.
    Entry noSite = query("n", nullptr);
    EXPECT_FALSE(Checks::isDataAlignmentSatisfied(noSite.get(), table.get(), &impl))
        << "no call site";
    // The host is declared after the control and is therefore destroyed first, so the control must
    // not keep its pointer.
    impl.setCGInterface(nullptr);
}

} // namespace

namespace {

// The same query is refused when a candidate needs output 0 through an input. A plain
// implementation that was given no argument maps makes no such demand, so the check passes.
TEST_F(InstanceChecksTest, ImplementationWithoutArgumentMapsNeedsNoOutput) {
    Entry q = query("n", unusedCall());
    Entry table = newEntry();
    auto implementation = Ref<CImplementation>::adopt(new CImplementation());
    table->setImplementation(implementation.get());
    EXPECT_TRUE(Checks::isMultiOutputCompatible(q.get(), table.get()));
}

} // namespace

namespace {

using ZMK_CORE::VekArgComplex;
using ZMK_CORE::VekTools;

// An implementation whose arguments map one to one onto conceptual indices
// (-1: none), with the return value bound to one of them.
class MappedImplementation : public CImplementation {
public:
    // Turns each entry of the map into a list with one index or none. For {0, -1} argument 0 maps
    // to conceptual index 0 and argument 1 gets an empty list.
    MappedImplementation(const std::vector<int>& map, int returnIndex) : m_return(returnIndex) {
        for (int c : map) {
            m_lists.push_back(c >= 0 ? std::list<int>{c} : std::list<int>{});
        }
    }
    bool isArgMapsInitialized() const override { return true; }
    // An index past the map gets the empty list, the same answer as an argument mapped to -1.
    const std::list<int>& getConceptualArgIndexList(std::size_t i) const override {
        return i < m_lists.size() ? m_lists[i] : m_none;
    }
    int getImplReturnConceptualArgIndex() const override { return m_return; }

private:
    std::vector<std::list<int>> m_lists;
    std::list<int> m_none;
    int m_return;
};

// A host that aligns every variable but the one it refuses, and remembers
// which variables it was asked about.
class AligningHost : public ZMKCG::VekCGInterface {
public:
    bool isStructFieldVar(CG::Var*) override { return false; }
    bool isLocalVar(CG::Var*) override { return true; }
    // Returning null here is how a test says that the host knows no variable to carry the
    // alignment.
    CG::Var* getVarForAlignment(CG::Var* var) override { return givesCarrier ? var : nullptr; }
    bool canAlignVar(CG::Var* var, int, BadAlignmentReason* reason) override {
        // Recorded before the decision, so a refused variable appears in the list too. Tests
        // compare the exact order of questions and clear the list between rows where needed.
        asked.push_back(var);
        if (var == refused) {
            *reason = BadAlignmentReason(refusal);
            return false;
        }
        return true;
    }
    void resetHostState(CG::Scope*) override {}
    void fillTypeAlignmentTable(CG::Type*) override {
        // Only these three entries are set. The double entry of 8 is the one that later decides
        // between a demand of 8, which fits, and one of 16, which does not.
        typeAlignmentTable()[kCharEntry] = 1;
        typeAlignmentTable()[kSingleEntry] = 4;
        typeAlignmentTable()[kDoubleEntry] = 8;
        setTypeAlignmentTableFilled(true);
    }
    void setCoder(int value) { setCoderEnumValue(CoderEnum(value)); }

    std::vector<CG::Var*> asked;
    CG::Var* refused = nullptr;
    int refusal = 0;
    bool givesCarrier = true;
};

// An entry whose alignment demand a test can switch on.
class AlignedEntry : public VekEntry {
public:
    using VekEntry::setRequiresAlignment;
    using VekEntry::VekEntry;
};

// Describes one implementation argument: the conceptual index it stands for, and the alignment it
// demands, where 0 means no demand.
struct MappedArg {
    Ref<VekArg> arg;
    int conceptualIndex;
    int alignment;
};

// Keeps one control and one host per test and connects them during set-up, so a test configures
// the host and then calls check or tracedMisses.
class AlignmentTest : public InstanceChecksTest {
protected:
    void SetUp() override {
        InstanceChecksTest::SetUp();
        impl().setCGInterface(&host);
    }
    void TearDown() override {
        // The pointer is cleared before the members are destroyed, since the host, declared after
        // the control, goes first.
        impl().setCGInterface(nullptr);
        InstanceChecksTest::TearDown();
    }
    ZMK_CORE::VekControlImpl& impl() { return *control.impl(); }

    // The argument is always created as an input, even when a test names it "y". The conceptual
    // index it is paired with decides whether it stands for the query's output.
    static Ref<VekArg> realArg(const char* name) {
        return arg<VekArgNumeric>(name, kIn, doubleType());
    }
    Entry alignedCandidate(const std::vector<MappedArg>& args, int returnIndex = -1,
                           const char* key = "myfcn") {
        // The raw pointer keeps the derived type, because setRequiresAlignment is made accessible
        // only there. The entry is then adopted as a plain VekEntry.
        auto* aligned = new AlignedEntry(100, key, nullptr, nullptr);
        aligned->setRequiresAlignment(true);
        Entry entry = Entry::adopt(aligned);
        // The map is built by position, so args[i] and implementation argument i must stay in the
        // same order. The second loop adds the arguments in that order.
        std::vector<int> map;
        for (const MappedArg& a : args) {
            map.push_back(a.conceptualIndex);
        }
        auto implementation =
            Ref<MappedImplementation>::adopt(new MappedImplementation(map, returnIndex));
        for (const MappedArg& a : args) {
            // An argument without a demand gets no descriptor at all, rather than one with a
            // boundary of 0.
            if (a.alignment > 0) {
                auto descriptor =
                    Ref<ZMK_CORE::ArgumentDescriptor>::adopt(new ZMK_CORE::ArgumentDescriptor("d"));
                descriptor->setAlignmentBoundary(a.alignment);
                a.arg->setDescriptor(descriptor.get());
            }
            implementation->addArgument(a.arg.get());
        }
        entry->setImplementation(implementation.get());
        return entry;
    }
    // v = sin(u);
    CG::CallExpr* assignedCall(CG::Var* v, CG::Var* u) {
        CG::CallExpr* site = call(sin(), {nodes->varExpr(u)});
        appendAssign(v, site);
        return site;
    }
    bool check(VekEntry* q, VekEntry* table) {
        // Reset first, so that the reason and data seen after the call cannot be left over from an
        // earlier check.
        failure = Checks::AlignmentFailure();
        return Checks::isDataAlignmentSatisfied(q, table, &impl(), &failure);
    }
    // Expects the match to fail and returns the miss ids in the order they were recorded. An empty
    // result means the candidate holds no record for this query.
    std::vector<int> tracedMisses(VekEntry* q, VekEntry* table) {
        ZMK_CORE::ScopedMissTracing const tracing(true);
        EXPECT_FALSE(table->instanceSpecificMatch(q, Options(), &impl()));
        std::vector<int> ids;
        if (const auto* record = table->traceManager()->findMissRecord(q)) {
            for (const auto* info : *record->missInfos) {
                ids.push_back(info->getID());
            }
        }
        return ids;
    }

    ZMK_CORE::VekControl control;
    AligningHost host;
    Checks::AlignmentFailure failure;
};

TEST_F(AlignmentTest, AsksTheHostForTheVariablesOfOutputAndInput) {
    CG::CallExpr* site = assignedCall(y, x);
    Entry q = query("n", site);
    Entry table = alignedCandidate({{realArg("y"), 0, 16}, {realArg("u"), 1, 16}});
    EXPECT_TRUE(check(q.get(), table.get()));
    // Argument 0 maps to the output, whose variable is the assignment target y, and argument 1
    // maps to the input x. The host is asked in the order of the implementation arguments.
    EXPECT_EQ(host.asked, (std::vector<CG::Var*>{y, x}));

    // Refusing y with code 3 shows both values passing through: the host's code becomes the
    // failure reason, and the demanded boundary of 16 becomes its data.
    host.refused = y;
    host.refusal = 3;
    EXPECT_FALSE(check(q.get(), table.get()));
    EXPECT_EQ(failure.reason, 3);
    EXPECT_EQ(failure.data, std::vector<int>{16});
    EXPECT_EQ(table->getCGExpr(), site) << "the candidate takes the failing call site";
    // The specific cause is recorded first and the general alignment miss after it.
    EXPECT_EQ(tracedMisses(q.get(), table.get()),
              (std::vector<int>{MoxMissInfo::AlignmentOfLocalNotSpecified,
                                MoxMissInfo::InstanceSpecificCannotAlignInput}));
}

// An output has no variable of its own, so it is looked for in whatever consumes the call. A
// reshape in between is looked through, while an addition is not, because y then holds the sum and
// not the call's result. Where no variable is found the check still passes and the host is not
// asked.
TEST_F(AlignmentTest, OutputVariableThroughItsConsumer) {
    CG::Type* column = types->staticMatrixType(real, {4});
    CG::Type* square = types->staticMatrixType(real, {2, 2});
    CG::Var* m = CG::VarFactory(cfg->scope()).createVar(square, "m");
    CG::Fcn* g = libraryFcn("g", 1, column);
    struct Case {
        const char* what;
        // Stored as a function so that each call is built only when its row runs.
        std::function<CG::Expr*()> site;
        std::vector<CG::Var*> asked;
    };
    const std::vector<Case> cases = {
        {"m = reshape(g(x))",
         [&] {
             CG::CallExpr* site = call(g, {nodes->varExpr(x)});
             appendAssign(m, nodes->matrixReshapeValExpr(site, square));
             return site;
         },
         {m}},
        {"x + sin(x) has no variable",
         [&] {
             CG::CallExpr* site = call(sin(), {nodes->varExpr(x)});
             appendAssign(y, nodes->addExpr(nodes->varExpr(x), site));
             return site;
         },
         {}},
        {"unused result",
         [&] {
             CG::CallExpr* site = call(sin(), {nodes->varExpr(x)});
             cfg->appendStmt(nodes->exprStmt(site));
             return site;
         },
         {}},
    };
    for (const Case& c : cases) {
        host.asked.clear();
        Entry q = query("n", c.site());
        // The input demands nothing, so x stays out of the list and only the handling of the
        // output is seen.
        Entry table = alignedCandidate({{realArg("y"), 0, 16}, {realArg("u"), 1, 0}});
        EXPECT_TRUE(check(q.get(), table.get())) << c.what;
        EXPECT_EQ(host.asked, c.asked) << c.what;
    }
}

// In y = sin(y) the target is also read by the call, so it does not count as the output's
// variable. The demand of 16 then leads to no question, and the check passes.
TEST_F(AlignmentTest, OutputThatIsAlsoAnInputHasNoVariable) {
    struct Case {
        const char* what;
        CG::Var* input;
        std::vector<CG::Var*> asked;
    };
    // Only the output demands an alignment.
    const std::vector<Case> cases = {{"y = sin(x)", x, {y}}, {"y = sin(y)", y, {}}};
    for (const Case& c : cases) {
        host.asked.clear();
        Entry q = query("n", assignedCall(y, c.input));
        Entry table = alignedCandidate({{realArg("y"), 0, 16}, {realArg("u"), 1, 0}});
        EXPECT_TRUE(check(q.get(), table.get())) << c.what;
        EXPECT_EQ(host.asked, c.asked) << c.what;
    }
}

// The output demands nothing, so the refusal comes from the complex input alone. The failure data
// holds two values here, and the demanded 16 is the second.
TEST_F(AlignmentTest, ComplexArgumentAboveTheTargetsComplexAlignment) {
    Entry q = query("n", assignedCall(y, x));
    Entry table = alignedCandidate(
        {{realArg("y"), 0, 0}, {arg<VekArgComplex>("u", kIn, complexOf(doubleType())), 1, 16}});
    EXPECT_FALSE(check(q.get(), table.get()));
    EXPECT_EQ(failure.reason, 8);
    EXPECT_EQ(failure.data, (std::vector<int>{-1, 16}));
    EXPECT_EQ(tracedMisses(q.get(), table.get()),
              (std::vector<int>{MoxMissInfo::LowerComplexTypeAlignment,
                                MoxMissInfo::InstanceSpecificCannotAlignInput}));
}

// Without an interface the check fails before any argument is examined, so there is no specific
// cause to record and only the general miss appears.
TEST_F(AlignmentTest, WithoutTargetInterfaceOnlyTheEntryRecordsItsMiss) {
    impl().setCGInterface(nullptr);
    Entry q = query("n", assignedCall(y, x));
    Entry table = alignedCandidate({{realArg("y"), 0, 16}});
    EXPECT_EQ(tracedMisses(q.get(), table.get()),
              std::vector<int>{MoxMissInfo::InstanceSpecificCannotAlignInput});
    EXPECT_TRUE(failure.data.empty());
}

// With coder value 1 the demand is compared with the type table: 16 exceeds 8 and fails with
// reason 5, while 8 equals it and passes. With coder value 0 the same demand of 16 passes.
TEST_F(AlignmentTest, CoderKindOneComparesTheTableForArgumentsWithoutVariable) {
    struct Case {
        int coder;
        int alignment;
        bool expected;
    };
    // The output is the return value, so it has no variable; double aligns to 8.
    const std::vector<Case> cases = {{1, 16, false}, {1, 8, true}, {0, 16, true}};
    for (const Case& c : cases) {
        host.setCoder(c.coder);
        Entry q = query("n", assignedCall(y, x));
        Entry table = alignedCandidate({{realArg("y"), 0, c.alignment}}, 0);
        EXPECT_EQ(check(q.get(), table.get()), c.expected) << c.coder << " " << c.alignment;
        if (!c.expected) {
            EXPECT_EQ(failure.reason, 5);
            EXPECT_EQ(failure.data, std::vector<int>{c.alignment});
        }
    }
    // The list is never cleared between rows, so this shows that no row asked about a variable.
    EXPECT_TRUE(host.asked.empty());
}

// A hoist is needed only when three things meet: the key is an addition or subtraction, the
// argument demands an alignment, and the host offers no carrier. The first row meets all three,
// and each later row lacks at least one.
TEST_F(AlignmentTest, AdditionWithoutCarrierNeedsAHoist) {
    CG::Expr* read = nodes->varExpr(x);
    struct Case {
        const char* what;
        const char* key;
        int alignment;
        bool givesCarrier;
        bool hoist;
        CG::Var* var;
    };
    const std::vector<Case> cases = {
        {"addition without carrier", "ZMK_OP_ADD", 16, false, true, nullptr},
        {"subtraction with carrier", "ZMK_OP_MINUS", 16, true, false, x},
        {"other key ignores the carrier", "myfcn", 16, false, false, x},
        {"no demand", "ZMK_OP_ADD", 0, false, false, x},
    };
    for (const Case& c : cases) {
        host.givesCarrier = c.givesCarrier;
        Entry table = alignedCandidate({{realArg("y"), 0, c.alignment}}, -1, c.key);
        // The variable is both passed in and written back. It starts as x in each row, because the
        // hoist case sets it to null and the other cases must leave it as x.
        CG::Var* var = x;
        EXPECT_EQ(VekTools::implArgNeedsHoist(read, table.get(), 0, &host, &var), c.hoist)
            << c.what;
        EXPECT_EQ(var, c.var) << c.what;
    }
    Entry table = alignedCandidate({{realArg("y"), 0, 16}}, -1, "ZMK_OP_ADD");
    CG::Var* var = x;
    // Nobody can be asked for a carrier here, and the answer is then no hoist, even with an
    // addition that demands 16.
    EXPECT_FALSE(VekTools::implArgNeedsHoist(read, table.get(), 0, nullptr, &var))
        << "no target interface";
}

// The comparison looks through pointers, matrices and complex types down to the element. A
// fixed-point type counts as the integer that stores it, so 16 bits with scaling -4 equals int16.
// A null type matches nothing.
TEST_F(InstanceChecksTest, BaseTypesAndComplexElements) {
    CG::Type* int16Type = types->integerType(16, true);
    CG::Type* complexReal = types->complexType(real);
    struct Case {
        const char* what;
        CG::Type* a;
        CG::Type* b;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"pointer to matrix of double", types->pointerType(types->staticMatrixType(real, {3})),
         real, true},
        {"complex double", complexReal, real, true},
        {"fixed point stored in int16", types->fixptTypeBinptScaling(true, 16, -4), int16Type,
         true},
        {"double and single", real, types->singleType(), false},
        {"null", nullptr, real, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VekTools::haveSameBaseType(c.a, c.b), c.expected) << c.what;
    }

    CG::Type* found = nullptr;
    EXPECT_TRUE(VekTools::complexElementType(
        types->pointerType(types->staticMatrixType(complexReal, {2})), found));
    // The result is the complex type itself and not its real component. The failed lookup that
    // follows must overwrite it with null, so a caller cannot read an old type.
    EXPECT_EQ(found, complexReal);
    EXPECT_FALSE(VekTools::complexElementType(types->staticMatrixType(real, {2}), found));
    EXPECT_EQ(found, nullptr);

    EXPECT_EQ(VekTools::complexBaseTypeName(arg<VekArgComplex>("u", kIn, complexOf(int16())).get()),
              "int16");
    EXPECT_EQ(VekTools::complexBaseTypeName(
                  arg<VekArgPointer>("p", kIn, pointerTo(complexOf(doubleType()))).get()),
              "double");
    // An argument that is not complex yields an empty name, while a pointer is followed to the
    // complex type it points to.
    EXPECT_EQ(VekTools::complexBaseTypeName(arg<VekArgNumeric>("u", kIn, int16()).get()), "");
}

TEST_F(InstanceChecksTest, VariablesBehindExpressions) {
    CG::Var* found = nullptr;
    EXPECT_TRUE(VekTools::findVarOfExpr(nodes->varExpr(x), found, true));
    EXPECT_EQ(found, x);
    CG::Var* matrix =
        CG::VarFactory(cfg->scope()).createVar(types->staticMatrixType(real, {4}), "m");
    CG::Expr* element = nodes->matrixSubExpr(
        nodes->varExpr(matrix), {nodes->numericConstExpr(1, types->integerType(32, true))});
    // An element access leads to the whole matrix variable, not to the element.
    EXPECT_TRUE(VekTools::findVarOfExpr(element, found, true));
    EXPECT_EQ(found, matrix);
    EXPECT_FALSE(
        VekTools::findVarOfExpr(nodes->addExpr(nodes->varExpr(x), nodes->varExpr(x)), found, true));
    // The previous lookup had left the matrix here, so null shows that a failed lookup clears the
    // result.
    EXPECT_EQ(found, nullptr);
    // Tagged only after the element lookup above, which had to find this matrix while it was still
    // addressable.
    CG::TagNonAddressableVar::getOrCreateTag(matrix);
    EXPECT_FALSE(VekTools::findVarOfExpr(nodes->varExpr(matrix), found, true))
        << "a non-addressable variable cannot be passed";

    // Makes a failed assertion throw, so the test can catch it and compare its path and text.
    // Changing the asserted expression therefore means changing the expected string too.
    CG::ScopedThrowingAssertionHandler handler;
    try {
        VekTools::findUnderlyingVar(nodes->varExpr(x), found);
        FAIL() << "the walk is for graphs that are not core";
    } catch (const CG::AssertionFailure& failure) {
        EXPECT_EQ(failure.sourcePath(), "vek_utils/vektools");
        EXPECT_EQ(failure.expression(), "!cg_cfg_marked_as_core((CG::Cfg*)aNode->cfg())");
    }
}

TEST_F(InstanceChecksTest, PassingInputsToImplementationArguments) {
    Ref<VekArg> value = arg<VekArgNumeric>("u", kIn, doubleType());
    Ref<VekArg> inOut =
        arg<VekArgPointer>("p", Argument::ZMK_IO_INPUT_OUTPUT, pointerTo(doubleType()));
    CG::Expr* sum = nodes->addExpr(nodes->varExpr(x), nodes->varExpr(x));
    CG::Var* found = nullptr;
    // The third parameter says whether the entry takes expressions. The last one, when not null,
    // also demands a variable, which is why the same sum passes with null and fails with a place
    // to store the result.
    EXPECT_FALSE(VekTools::canPassInputToImplArg(sum, value.get(), false, true, nullptr))
        << "an expression where the entry takes none";
    EXPECT_TRUE(VekTools::canPassInputToImplArg(sum, value.get(), true, true, nullptr));
    EXPECT_FALSE(VekTools::canPassInputToImplArg(sum, value.get(), true, true, &found))
        << "no variable behind the expression";
    EXPECT_TRUE(
        VekTools::canPassInputToImplArg(nodes->varExpr(x), inOut.get(), false, true, &found));
    EXPECT_EQ(found, x);
    // Set only after x was accepted for the same argument, so the read-only flag is the single
    // difference between the two answers.
    x->setReadOnly(true);
    EXPECT_FALSE(
        VekTools::canPassInputToImplArg(nodes->varExpr(x), inOut.get(), false, true, &found))
        << "the implementation would write a read-only variable";

    CG::ScopedThrowingAssertionHandler handler;
    try {
        VekTools::canPassInputToImplArg(nullptr, value.get(), true, true, nullptr);
        FAIL() << "an input is required";
    } catch (const CG::AssertionFailure& failure) {
        EXPECT_EQ(failure.expression(), "inData!=0 && implArg!=0");
    }
}

// Where the answer cannot depend on the input expression, every input of the
// type is passed: a rewrite may then skip the question.
TEST_F(InstanceChecksTest, AnInputsPassingDependsOnTheExpressionOnlyWhereSaid) {
    Ref<VekArg> value = arg<VekArgNumeric>("u", kIn, doubleType());
    Ref<VekArg> inOut =
        arg<VekArgPointer>("p", Argument::ZMK_IO_INPUT_OUTPUT, pointerTo(doubleType()));
    CG::Var* readOnly = CG::VarFactory(cfg->scope()).createVar(x->type(), "r");
    readOnly->setReadOnly(true);
    CG::Var* matrix =
        CG::VarFactory(cfg->scope()).createVar(types->staticMatrixType(x->type(), {3}), "m");
    CG::TagNonAddressableVar::getOrCreateTag(matrix);
    // One input of each sort: a writable variable, a read-only one, a computed value and a
    // constant. An argument that treats them differently shows up as at least one refusal.
    const std::vector<CG::Expr*> scalars = {nodes->varExpr(x), nodes->varExpr(readOnly),
                                            nodes->addExpr(nodes->varExpr(x), nodes->varExpr(x)),
                                            nodes->numericConstExpr(2, x->type())};
    for (const VekArg* implArg : {value.get(), inOut.get()}) {
        for (bool accept : {true, false}) {
            SCOPED_TRACE(std::string(implArg->getName()) + (accept ? " accepting" : ""));
            const bool depends = VekTools::inputPassDependsOnExpr(x->type(), implArg, accept);
            // Of the four combinations, only the plain value that accepts expressions is
            // independent of the input. Without acceptance the sum is refused, and an argument
            // that is also written cannot take the read-only variable.
            EXPECT_EQ(depends, implArg == inOut.get() || !accept);
            bool allPass = true;
            for (CG::Expr* input : scalars) {
                allPass = allPass &&
                          VekTools::canPassInputToImplArg(input, implArg, accept, true, nullptr);
            }
            // The two directions keep the prediction honest: independence requires all four inputs
            // to pass, and dependence requires at least one refusal. A wrong "independent" would
            // let a caller skip a question that matters.
            if (!depends) {
                EXPECT_TRUE(allPass);
            } else {
                EXPECT_FALSE(allPass) << "some input of the type is not passed";
            }
            // For a matrix type the answer is dependence in all four combinations, since a
            // non-addressable matrix is refused even by the argument that accepts every scalar
            // above.
            EXPECT_TRUE(VekTools::inputPassDependsOnExpr(matrix->type(), implArg, accept));
        }
    }
    EXPECT_FALSE(
        VekTools::canPassInputToImplArg(nodes->varExpr(matrix), value.get(), true, true, nullptr))
        << "a matrix input depends on its variable";
}

} // namespace
