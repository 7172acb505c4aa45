/*
 * Checks how operation nodes of a classic graph are replaced by calls of the table entries that
 * match them. A test usually adds an entry, installs the control, builds a small function node by
 * node and then asks a facade for the replacement. The outcome is read from the printed body or
 * from the live nodes of the chain. Where an entry is to be found, the control is in place before
 * the facade is made. A facade also keeps state between calls, namely the nodes it must not
 * replace and the variables that hold constants, and several tests pin down who shares that state.
 */
#include "facade/classicvekfacade.h"

#include "base/vekentryaddminusinfo.h"
#include "base/vekfeatureswitches.h"
#include "base/vekmisstracing.h"
#include "c/vekcentrytestsupport.h"
#include "platform/ondo/brokeninvariant.h"
#include "xform/opreplacementtestsupport.h"

#include <ondo/cfg.h>
#include <ondo/classicnode.h>
#include <ondo/classicnodefactory.h>
#include <ondo/fcn.h>
#include <ondo/printer.h>
#include <ondo/scope.h>
#include <ondo/sourcelocation.h>
#include <ondo/var.h>
#include <tv_services/tvfeature.h>

#include <string>
#include <vector>

namespace {

using namespace opreplacement_test;
using CG::ClassicNode;
using CG::ClassicVekFacade;
using ondo_test::brokenInvariant;

// Sets a host switch for the test's lifetime.
class ScopedSwitch {
public:
    // The old value is read while the members are initialized, before the body sets the new one.
    // In the other order the destructor would restore the wrong value.
    ScopedSwitch(TvFeature* feature, int value) : m_feature(feature), m_old(feature->peekValue()) {
        m_feature->set(value);
    }
    ~ScopedSwitch() { m_feature->set(m_old); }
    // A copy would restore the switch a second time, possibly after another scope has changed it,
    // so copying is ruled out.
    ScopedSwitch(const ScopedSwitch&) = delete;
    ScopedSwitch& operator=(const ScopedSwitch&) = delete;

private:
    TvFeature* m_feature;
    int m_old;
};

// Model functions with classic bodies, and entries of the operators.
class ClassicFacadeTest : public OpReplacementTest {
protected:
    // Appends the node to the function's chain.
    static ClassicNode* put(CG::Fcn* fcn, ClassicNode* node) {
        // Nodes run and print in the order they are appended, so a test has to put an operand
        // before the node that reads it.
        fcn->cfg()->appendNode(node);
        return node;
    }
    // y = a op b.
    ClassicNode* binaryBody(CG::Fcn* fcn, CG::OP::Code op, CG::Type* type) {
        // The operands are the function's two inputs, and type is the type of the result. The
        // operation node is returned, not the assignment, because it is what replaceOp takes.
        CG::ClassicNodeFactory n(fcn->cfg());
        ClassicNode* node = put(fcn, n.binary(op, fcn->inputs()[0], fcn->inputs()[1], type));
        put(fcn, n.assign(fcn->outputs()[0], node));
        return node;
    }
    // y = a[a + b]; the index sum.
    ClassicNode* submatrixBody(CG::Fcn* fcn) {
        // The input a serves twice, as the object that is indexed and as a summand of the index.
        // The sum is returned so that a test can try to replace it.
        CG::ClassicNodeFactory n(fcn->cfg());
        ClassicNode* index =
            put(fcn, n.binary(CG::OP::ADD, fcn->inputs()[0], fcn->inputs()[1], s(16)));
        ClassicNode* sub =
            put(fcn, n.node(CG::OP::MATRIX_SUB, {fcn->inputs()[0], index}, {}, {s(16)}));
        put(fcn, n.assign(fcn->outputs()[0], sub));
        return index;
    }
    // my_addp(u1, u2, y1*): an int16 sum whose result goes through an argument.
    ZMK_CORE::VekEntry* addOutputArgumentAdd() {
        ZMK_CORE::VekEntry* entry = addOperation("ZMK_OP_ADD", {s(16), s(16)}, s(16),
                                                 CG::OVERFLOW_WRAP, {FXP_ROUND_FLOOR}, "my_addp");
        auto* impl = dynamic_cast<ZMK_CORE::CImplementation*>(entry->getImplementation());
        // The return goes and y1 is appended after u1 and u2. Since operand 0 of a call is the
        // callee, y1 becomes operand 3, the number the tests below expect as output index.
        impl->setReturn(nullptr);
        impl->addArgument(centry_test::arg("y1:int16*").get());
        return entry;
    }
    // The function and the two nodes a test needs: inner is the operand that is an expression, and
    // add is the node to be replaced.
    struct NestedSum {
        CG::Fcn* fcn;
        ClassicNode* inner;
        ClassicNode* add;
    };
    // y = (a - b) + b, with an int16 add entry (my_add16) that takes no
    // expressions as inputs.
    NestedSum nestedSumOfAnEntryTakingNoExpressions() {
        ZMK_CORE::VekEntry* entry = addOperation("ZMK_OP_ADD", {s(16), s(16)}, s(16),
                                                 CG::OVERFLOW_WRAP, {FXP_ROUND_FLOOR}, "my_add16");
        // This makes the difference for the callers: the value of inner may not be passed as it is
        // and has to be stored in a variable first.
        entry->setAcceptExprInput(false);
        useControl();
        CG::Fcn* f = classicModel({s(16), s(16)}, s(16));
        CG::ClassicNodeFactory n(f->cfg());
        ClassicNode* inner = put(f, n.binary(CG::OP::MINUS, f->inputs()[0], f->inputs()[1], s(16)));
        ClassicNode* add = put(f, n.binary(CG::OP::ADD, inner, f->inputs()[1], s(16)));
        put(f, n.assign(f->outputs()[0], add));
        return {f, inner, add};
    }
    // The live nodes of the chain, start and end left out.
    static std::vector<ClassicNode*> chain(CG::Cfg* cfg) {
        // Replaced nodes stay in the graph, marked, until it is compacted. Filtering them here
        // lets a test look at the result without calling makeCompact.
        std::vector<ClassicNode*> out;
        for (CG::Node* node : cfg->nodes()) {
            ClassicNode* classic = ClassicNode::cast(node);
            if (classic != nullptr && classic != cfg->classicStart() &&
                classic != cfg->classicEnd() && !classic->markedForDeletion()) {
                out.push_back(classic);
            }
        }
        return out;
    }
    static CG::Fcn* calleeOf(const ClassicNode* call) {
        // Operand 0 of a call holds the function, so the arguments start at operand 1.
        return CG::Fcn::cast(call->inDataClassic(0));
    }
};

// --- Operation nodes -------------------------------------------------------------------

TEST_F(ClassicFacadeTest, ASumNodeBecomesACallOfItsEntry) {
    addOperation("ZMK_OP_ADD", {s(16), s(16)}, s(16), CG::OVERFLOW_WRAP, {FXP_ROUND_FLOOR},
                 "my_add16");
    useControl();
    CG::Fcn* f = classicModel({s(16), s(16)}, s(16));
    ClassicNode* add = binaryBody(f, CG::OP::ADD, s(16));

    // The text before the replacement is checked too, so that a change in the printer or the model
    // is not mistaken for a fault of the replacement.
    EXPECT_EQ(body(f), "int16_T %1 = a + b;\ny = %1;\n");
    ClassicVekFacade facade(f->cfg(), nullptr);
    ASSERT_TRUE(facade.replaceOp(add, CG::OP::ADD, f));

    EXPECT_EQ(body(f), "int16_T %1 = my_add16(a, b);\ny = %1;\n");
    // The old node is marked and not removed at once, so the pointer can still be read here.
    EXPECT_TRUE(add->markedForDeletion());
    const std::vector<ClassicNode*> nodes = chain(f->cfg());
    ASSERT_EQ(nodes.size(), 2u);
    ClassicNode* call = nodes[0];
    ASSERT_EQ(call->op(), CG::OP::CALL);
    ASSERT_NE(calleeOf(call), nullptr);
    EXPECT_STREQ(calleeOf(call)->name(), "my_add16");
    EXPECT_TRUE(calleeOf(call)->isExported());
    EXPECT_EQ(call->inDataClassic(1), f->inputs()[0]);
    EXPECT_EQ(call->inDataClassic(2), f->inputs()[1]);
    EXPECT_EQ(nodes[1]->op(), CG::OP::ASSIGN);
    // The assignment now reads the call. Without this rewiring it would still refer to the node
    // marked for deletion.
    EXPECT_EQ(nodes[1]->inDataClassic(1), call);
}

// Every node a replacement makes carries the replaced node's location.
TEST_F(ClassicFacadeTest, TheNewNodesTakeTheReplacedNodesSourceLocation) {
    const NestedSum sum = nestedSumOfAnEntryTakingNoExpressions();
    CG::Fcn* f = sum.fcn;
    ClassicNode* inner = sum.inner;
    ClassicNode* add = sum.add;
    // The location has to be on the node before the replacement, because that is when it is passed
    // on to the new nodes.
    CG::TagSourceLocation::getOrCreateTag(add)->setText("<S2>/Sum");
    ClassicVekFacade facade(f->cfg(), nullptr);
    ASSERT_TRUE(facade.replaceOp(add, CG::OP::ADD, f));
    int made = 0;
    for (ClassicNode* node : chain(f->cfg())) {
        // Two nodes of the chain were there before: the subtraction and the assignment to y. They
        // carry no location of the sum and are skipped.
        const bool old = node == inner || (node->op() == CG::OP::ASSIGN &&
                                           node->inDataClassic(0) == f->outputs()[0]);
        if (old) {
            continue;
        }
        CG::TagSourceLocation* location = CG::TagSourceLocation::getTag(node);
        ASSERT_NE(location, nullptr) << CG::IRPrinter::toString(node);
        EXPECT_EQ(location->text(), "<S2>/Sum");
        ++made;
    }
    // The store into the temporary, the read of it and the call make three. Without this count the
    // loop would also pass if nothing had been made.
    EXPECT_GE(made, 3) << "the store, the read and the call";
}

TEST_F(ClassicFacadeTest, AMissLeavesTheGraphAsItWas) {
    // The entry takes int32 and the operands are int16, so it does not match.
    addOperation("ZMK_OP_ADD", {s(32), s(32)}, s(32));
    useControl();
    CG::Fcn* f = classicModel({s(16), s(16)}, s(16));
    ClassicNode* add = binaryBody(f, CG::OP::ADD, s(16));
    const int before = f->cfg()->numNodes();

    ClassicVekFacade facade(f->cfg(), nullptr);
    EXPECT_FALSE(facade.replaceOp(add, CG::OP::ADD, f));
    EXPECT_FALSE(add->markedForDeletion());
    // An equal node count shows that the failed lookup left no casts or temporaries behind.
    EXPECT_EQ(f->cfg()->numNodes(), before);
}

// y8 = (int8)((int16)a8 + (int16)b8): looked up as an 8-bit sum, the casts go.
TEST_F(ClassicFacadeTest, WideningCastsAroundASumAreLookedThroughAndRemoved) {
    // The entry is for int8, while the sum in the graph is an int16 one. It can match just when
    // the casts around the sum are taken into account.
    addOperation("ZMK_OP_ADD", {s(8), s(8)}, s(8), CG::OVERFLOW_WRAP, {FXP_ROUND_FLOOR}, "my_add8");
    useControl();
    CG::Fcn* f = classicModel({s(8), s(8)}, s(8));
    CG::ClassicNodeFactory n(f->cfg());
    ClassicNode* wideA = put(f, n.cast(f->inputs()[0], s(16)));
    ClassicNode* wideB = put(f, n.cast(f->inputs()[1], s(16)));
    ClassicNode* add = put(f, n.binary(CG::OP::ADD, wideA, wideB, s(16)));
    // Narrowing after the wide sum gives what a wrapping int8 sum gives: 100 + 100 is 200 in int16
    // and becomes -56 in int8, the same as the wrapped 8-bit result.
    ClassicNode* narrow = put(f, n.cast(add, s(8)));
    put(f, n.assign(f->outputs()[0], narrow));

    ClassicVekFacade facade(f->cfg(), nullptr);
    ASSERT_TRUE(facade.replaceOp(add, CG::OP::ADD, f));

    f->cfg()->makeCompact();
    EXPECT_EQ(body(f), "int8_T %1 = my_add8(a, b);\ny = %1;\n");
    // The pointers are read after the compaction, so the removed nodes must still exist as objects
    // although they have left the chain.
    for (ClassicNode* gone : {wideA, wideB, add, narrow}) {
        EXPECT_TRUE(gone->markedForDeletion());
    }
    const std::vector<ClassicNode*> nodes = chain(f->cfg());
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_STREQ(calleeOf(nodes[0])->name(), "my_add8");
    EXPECT_EQ(nodes[0]->inDataClassic(1), f->inputs()[0]);
    EXPECT_EQ(nodes[1]->inDataClassic(1), nodes[0]);
}

// A result that two consumers read has no single place to go: the node
// stays, without a broken invariant.
TEST_F(ClassicFacadeTest, ASumReadTwiceStays) {
    addOperation("ZMK_OP_ADD", {s(16), s(16)}, s(16));
    useControl();
    CG::Fcn* f = classicModel({s(16), s(16)}, s(16));
    CG::ClassicNodeFactory n(f->cfg());
    ClassicNode* add = put(f, n.binary(CG::OP::ADD, f->inputs()[0], f->inputs()[1], s(16)));
    // Both operands of this one node read the sum, and that already counts as two reads. The entry
    // does match its types, so the refusal comes from the reads alone.
    ClassicNode* twice = put(f, n.binary(CG::OP::ADD, add, add, s(16)));
    put(f, n.assign(f->outputs()[0], twice));
    ClassicVekFacade facade(f->cfg(), nullptr);
    EXPECT_FALSE(facade.replaceOp(add, CG::OP::ADD, f));
    EXPECT_FALSE(add->markedForDeletion());
}

// An entry that takes no expressions reads an operation's value from a
// "tempVar" local.
TEST_F(ClassicFacadeTest, AnExpressionOperandIsStoredFirstWhenTheEntryTakesNone) {
    const NestedSum sum = nestedSumOfAnEntryTakingNoExpressions();
    CG::Fcn* f = sum.fcn;
    ClassicNode* add = sum.add;
    ClassicVekFacade facade(f->cfg(), nullptr);
    ASSERT_TRUE(facade.replaceOp(add, CG::OP::ADD, f));
    f->cfg()->makeCompact();
    // The difference is stored in tempVar and read back as %2, which the call takes. The second
    // operand b is a plain variable and is passed directly.
    EXPECT_EQ(body(f), "int16_T %1 = a - b;\n"
                       "tempVar = %1;\n"
                       "int16_T %2 = tempVar;\n"
                       "int16_T %3 = my_add16(%2, b);\n"
                       "y = %3;\n");
}

TEST_F(ClassicFacadeTest, AnArgumentOfTwoConceptualArgumentsIsABrokenInvariant) {
    ZMK_CORE::VekEntry* entry = addOperation("ZMK_OP_ADD", {s(16), s(16)}, s(16), CG::OVERFLOW_WRAP,
                                             {FXP_ROUND_FLOOR}, "my_add16");
    // The index lists are filled on demand. They have to exist before the next statement can
    // change one of them.
    entry->populateArgMapsIfNecessary();
    // Argument 0 now stands for two conceptual arguments, so its list has two elements where the
    // replacement expects exactly one.
    const_cast<std::list<int>&>(entry->getConceptualArgIndexList(0)).push_back(2);
    useControl();
    CG::Fcn* f = classicModel({s(16), s(16)}, s(16));
    ClassicNode* add = binaryBody(f, CG::OP::ADD, s(16));
    ClassicVekFacade facade(f->cfg(), nullptr);
    // The helper returns the text of the condition that failed, which shows that this check
    // stopped the replacement and not some other one.
    EXPECT_EQ(brokenInvariant([&] { facade.replaceOp(add, CG::OP::ADD, f); }), "aList.size() == 1");
}

TEST_F(ClassicFacadeTest, ArithmeticBelowASubmatrixIsNeverReplaced) {
    addOperation("ZMK_OP_ADD", {s(16), s(16)}, s(16));
    useControl();
    CG::Fcn* f = classicModel({s(16), s(16)}, s(16));
    ClassicNode* index = submatrixBody(f);

    ClassicVekFacade facade(f->cfg(), nullptr);
    // The set is filled by this call and not by the constructor, so it has to run before the
    // graph's sums are asked about.
    facade.computeSetOfNonReplacableOperationNodes();
    EXPECT_TRUE(facade.isNonReplaceable(index));
    // The entry fits the types of the sum, so the refusal is due to the set of nodes that must
    // stay.
    EXPECT_FALSE(facade.replaceOp(index, CG::OP::ADD, f));
}

TEST_F(ClassicFacadeTest, ACustomizationHitLeavesTheNode) {
    table->registerCustomizationEntry(100, 2, "ZMK_OP_ADD", "int16", "int16", true, "ENABLE",
                                      false);
    useControl();
    CG::Fcn* f = classicModel({s(16), s(16)}, s(16));
    ClassicNode* add = binaryBody(f, CG::OP::ADD, s(16));
    ClassicVekFacade facade(f->cfg(), nullptr);
    // A hit of this kind counts as no replacement for the caller: the result is false and the sum
    // keeps its place in the graph.
    EXPECT_FALSE(facade.replaceOp(add, CG::OP::ADD, f));
    EXPECT_FALSE(add->markedForDeletion());
}

// --- Replaceability ----------------------------------------------------------------------

TEST_F(ClassicFacadeTest, WithoutAControlNothingIsReplaceable) {
    CG::Fcn* f = classicModel({s(16), s(16)}, s(16));
    ClassicVekFacade facade(f->cfg(), nullptr);
    EXPECT_FALSE(facade.opIsReplaceable(CG::OP::ADD));
    // Null lists and types are passed, so the missing control has to be noticed before any of them
    // is read.
    EXPECT_EQ(facade.getSumBlkReplEntry(true, nullptr, nullptr, nullptr, FXP_ROUND_FLOOR,
                                        CG::OVERFLOW_WRAP, nullptr, nullptr),
              nullptr);
}

// Tracing makes every code with a rule replaceable so that misses are
// recorded; a code without one stays unreplaceable and never reaches the
// query builder.
TEST_F(ClassicFacadeTest, TracingKeepsCodesWithoutARuleUnreplaceable) {
    useControl();
    CG::Fcn* f = classicModel({s(16), s(16)}, s(16));
    ClassicVekFacade facade(f->cfg(), nullptr);
    // The control is there but the table has no entry for a sum, so without tracing the answer is
    // no. The same question is asked again once tracing is on.
    EXPECT_FALSE(facade.opIsReplaceable(CG::OP::ADD));
    // Tracing holds from here to the end of the test, so it also covers the call of replaceOp
    // below.
    ZMK_CORE::ScopedMissTracing tracing(true);
    for (CG::OP::Code op : {CG::OP::ADD, CG::OP::CAST_FIXPT, CG::OP::SHIFT_RIGHT_ARITHMETIC}) {
        EXPECT_TRUE(facade.opIsReplaceable(op)) << op;
    }
    // Transpose and conjugate get a plain no while tracing is on. Without tracing the same
    // question is a broken invariant, as the next test shows.
    for (CG::OP::Code op : {CG::OP::MATRIX_MULTIPLY, CG::OP::MATRIX_TRANSPOSE,
                            CG::OP::COMPLEX_CONJUGATE, CG::OP::BIT_AND}) {
        EXPECT_FALSE(facade.opIsReplaceable(op)) << op;
    }
    CG::ClassicNodeFactory n(f->cfg());
    ClassicNode* product =
        put(f, n.node(CG::OP::MATRIX_MULTIPLY, {f->inputs()[0], f->inputs()[1]}, {}, {s(16)}));
    put(f, n.assign(f->outputs()[0], product));
    // The replacement has to stop at the same answer: a product without a rule is refused before a
    // query is built for it.
    EXPECT_FALSE(facade.replaceOp(product, CG::OP::MATRIX_MULTIPLY, f));
}

TEST_F(ClassicFacadeTest, TransposeAndConjugateMustNotBeAskedAbout) {
    useControl();
    CG::Fcn* f = classicModel({s(16), s(16)}, s(16));
    ClassicVekFacade facade(f->cfg(), nullptr);
    // Tracing is off in this test, which is the condition under which the two codes run into the
    // assertion. The caller has to sort them out before it asks.
    EXPECT_EQ(brokenInvariant([&] { facade.opIsReplaceable(CG::OP::MATRIX_TRANSPOSE); }),
              "curOp != CG_NODEDEF_MATRIX_TRANSPOSE");
    EXPECT_EQ(brokenInvariant([&] { facade.opIsReplaceable(CG::OP::COMPLEX_CONJUGATE); }),
              "curOp != CG_NODEDEF_CONJUGATE");
}

// --- Copies --------------------------------------------------------------------------------

TEST_F(ClassicFacadeTest, CopiesShareTheWorkingStateThatTheLastReleases) {
    addOperation("ZMK_OP_ADD", {s(16), s(16)}, s(16));
    useControl();
    CG::Fcn* f = classicModel({s(16), s(16)}, s(16));
    ClassicNode* index = submatrixBody(f);

    // Held by pointer so that the test can destroy it while the copies live on.
    auto original = std::make_unique<ClassicVekFacade>(f->cfg(), nullptr);
    ClassicVekFacade copy(*original);
    // This facade starts with the graph and state of another function. The assignment below must
    // let go of both and take over those of copy.
    ClassicVekFacade assigned(classicModel({s(16)}, s(16), "g")->cfg(), nullptr);
    assigned = copy;
    // The set is computed after the copies were made. They can know about index just because they
    // share one state with the original.
    original->computeSetOfNonReplacableOperationNodes();
    // The first owner goes away here. The state has to survive, since two facades still use it.
    original.reset();
    EXPECT_TRUE(copy.isNonReplaceable(index));
    EXPECT_TRUE(assigned.isNonReplaceable(index));
    EXPECT_EQ(assigned.cfg(), f->cfg());
}

// --- Constant arguments -------------------------------------------------------------------

// An entry y1 = my_scale(u1, k) whose constant k (3) is passed by pointer.
class ConstantArgumentTest : public ClassicFacadeTest {
protected:
    void SetUp() override {
        ClassicFacadeTest::SetUp();
        ZMK_CORE::VekEntry* entry = addOperation("ZMK_OP_ADD", {s(16), s(16)}, s(16),
                                                 CG::OVERFLOW_WRAP, {FXP_ROUND_FLOOR}, "my_scale");
        auto* impl = dynamic_cast<ZMK_CORE::CImplementation*>(entry->getImplementation());
        // The constant is the third argument and therefore operand 3 of the call, after the callee
        // and the two operands of the sum.
        centry_test::Ptr<ZMK_CORE::VekArg> k = centry_test::arg("k:const");
        // Passing by pointer needs something with an address. A literal has none, so the facade
        // must make a variable that holds the constant.
        k->setPassByType(ZMK_CORE::VekArg::ZMK_PASSBY_POINTER);
        impl->addArgument(k.get());
        // The control is installed last, when the entry already has its complete argument list.
        useControl();
    }
    // The variable the call reads its constant from.
    static CG::Var* constantOf(CG::Cfg* cfg) {
        // Takes the first call of the chain. The result is null if there is no call or if operand
        // 3 is not a variable, so a test has to check it before use.
        for (ClassicNode* node : chain(cfg)) {
            if (node->op() == CG::OP::CALL) {
                return CG::Var::cast(node->inDataClassic(3));
            }
        }
        return nullptr;
    }
};

TEST_F(ConstantArgumentTest, OneFacadeSharesTheVariableOfAConstant) {
    CG::Fcn* f = classicModel({s(16), s(16)}, s(16));
    CG::ClassicNodeFactory n(f->cfg());
    ClassicNode* first = put(f, n.binary(CG::OP::ADD, f->inputs()[0], f->inputs()[1], s(16)));
    // The second sum reads the result of the first. By the time it is replaced, its operand has
    // already become a call.
    ClassicNode* second = put(f, n.binary(CG::OP::ADD, first, f->inputs()[1], s(16)));
    put(f, n.assign(f->outputs()[0], second));

    ClassicVekFacade facade(f->cfg(), nullptr);
    ASSERT_TRUE(facade.replaceOp(first, CG::OP::ADD, f));
    ASSERT_TRUE(facade.replaceOp(second, CG::OP::ADD, f));
    // Two replacements with the same constant leave one cached variable, and the loop below checks
    // that both calls read it.
    ASSERT_EQ(facade.constVarCache().size(), 1u);
    CG::Var* k = facade.constVarCache().begin()->second;
    // The variable belongs to the function's local scope, so it can be shared within this function
    // but not with another one.
    EXPECT_EQ(k->scope(), f->localScope());
    int calls = 0;
    for (ClassicNode* node : chain(f->cfg())) {
        if (node->op() == CG::OP::CALL) {
            EXPECT_EQ(node->inDataClassic(3), k);
            ++calls;
        }
    }
    EXPECT_EQ(calls, 2);
}

// Interleaved facades of two graphs: each passes a variable of its own function.
TEST_F(ConstantArgumentTest, AFacadeNeverPassesAVariableOfAnotherGraph) {
    CG::Fcn* f = classicModel({s(16), s(16)}, s(16), "f");
    CG::Fcn* g = classicModel({s(16), s(16)}, s(16), "g");
    ClassicNode* addF = binaryBody(f, CG::OP::ADD, s(16));
    ClassicNode* addG = binaryBody(g, CG::OP::ADD, s(16));
    // Both facades exist before either replaces anything. If they shared one cache of constants,
    // the second call would be handed the local variable of f.
    ClassicVekFacade first(f->cfg(), nullptr);
    ClassicVekFacade second(g->cfg(), nullptr);
    ASSERT_TRUE(first.replaceOp(addF, CG::OP::ADD, f));
    ASSERT_TRUE(second.replaceOp(addG, CG::OP::ADD, g));
    ASSERT_NE(constantOf(f->cfg()), nullptr);
    ASSERT_NE(constantOf(g->cfg()), nullptr);
    // Each variable has to be in the local scope of the function whose call reads it. A local of
    // the other function would not be visible there.
    EXPECT_EQ(constantOf(f->cfg())->scope(), f->localScope());
    EXPECT_EQ(constantOf(g->cfg())->scope(), g->localScope());
}

// --- Sum blocks --------------------------------------------------------------------------

class SumBlockTest : public ClassicFacadeTest {
protected:
    // The list is made in the pool, so the pointer stays valid after this function returns and
    // nobody has to delete it.
    CG::Array<CG::Type*>* list(std::initializer_list<CG::Type*> types) {
        return pool->make<CG::Array<CG::Type*>>(pool, types);
    }
    // Asks for a sum of two q(4) inputs with one q(4) output. Just the accumulator varies, and
    // rounding and overflow are fixed at floor and wrap.
    ZMK_CORE::VekEntry* entryFor(ClassicVekFacade& facade, CG::Type* accumulator) {
        return facade.getSumBlkReplEntry(true, list({q(4), q(4)}), accumulator, list({q(4)}),
                                         FXP_ROUND_FLOOR, CG::OVERFLOW_WRAP, nullptr, nullptr);
    }
    // The argument is the number of fraction bits, and the sign is turned for the type: q(4) has
    // the exponent -4, so its steps are 1/16.
    CG::Type* q(int exponent) { return fix(true, 16, -exponent); }
};

// The classifier finds no algorithm for an accumulator without fixed-point
// properties: no hit, even where the plain query would match; the legacy
// switch takes the plain one.
TEST_F(SumBlockTest, AnUnclassifiedSumBlockHasNoEntryUnlessLegacyIsOn) {
    // This entry fits inputs, output, rounding and overflow of the query, so a null answer below
    // cannot come from a mismatch of those.
    ZMK_CORE::VekEntry* plain = addOperation("ZMK_OP_ADD", {q(4), q(4)}, q(4));
    useControl();
    CG::ScopedFeatureValue classification(TVFEAT_MoxAlgoClassification, 1);
    CG::Fcn* f = classicModel({q(4), q(4)}, q(4));
    ClassicVekFacade facade(f->cfg(), nullptr);
    // A pointer type has no fixed-point properties, which leaves the classifier without an
    // algorithm.
    CG::Type* unclassifiable = types->pointerType(q(4));
    EXPECT_EQ(entryFor(facade, unclassifiable), nullptr);
    {
        // The inner block limits the switch. It is back at its old value before classification is
        // turned off below, so the two ways to the plain query are tested apart.
        ScopedSwitch legacy(TVFEAT_LegacyVEKSumBlock, 1);
        EXPECT_EQ(entryFor(facade, unclassifiable), plain);
    }
    // This scope lies inside the one that set the feature to 1. They end in reverse order, so the
    // value goes back to 1 first and then to what it was before the test.
    CG::ScopedFeatureValue off(TVFEAT_MoxAlgoClassification, 0);
    EXPECT_EQ(entryFor(facade, unclassifiable), plain);
}

// A sum block of one scaling classifies; its entry is found under the
// classification.
TEST_F(SumBlockTest, AClassifiedSumBlockFindsItsEntry) {
    // The entry saturates, and entryFor asks for wrap. The query is therefore written out below
    // with the overflow mode of the entry.
    ZMK_CORE::VekEntry* entry =
        addOperation("ZMK_OP_ADD", {q(4), q(4)}, q(4), CG::OVERFLOW_SATURATE, {FXP_ROUND_FLOOR});
    useControl();
    CG::ScopedFeatureValue classification(TVFEAT_MoxAlgoClassification, 1);
    CG::Fcn* f = classicModel({q(4), q(4)}, q(4));
    ClassicVekFacade facade(f->cfg(), nullptr);
    EXPECT_EQ(facade.getSumBlkReplEntry(true, list({q(4), q(4)}), q(4), list({q(4)}),
                                        FXP_ROUND_FLOOR, CG::OVERFLOW_SATURATE, nullptr, nullptr),
              entry);
}

// y = a + b as a sum block: the entry's call is appended and returned.
TEST_F(SumBlockTest, TheSumBlockNodeIsTheEntrysCall) {
    addOperation("ZMK_OP_ADD", {q(4), q(4)}, q(4), CG::OVERFLOW_WRAP, {FXP_ROUND_FLOOR}, "my_sum");
    useControl();
    // The legacy switch selects the plain query, so this test does not depend on how the sum would
    // be classified.
    ScopedSwitch legacy(TVFEAT_LegacyVEKSumBlock, 1);
    CG::Fcn* f = classicModel({q(4), q(4)}, q(4));
    ClassicVekFacade facade(f->cfg(), nullptr);
    ClassicVekFacade::ObjList inputs{f->inputs()[0], f->inputs()[1]};
    // Starts at 0 so that the -1 expected below must have been written by the call. It says that
    // the result is the return value and not an argument.
    int outputIndex = 0;
    CG::Node* last = facade.getSumBlkReplacementNode(
        true, list({q(4), q(4)}), &inputs, q(4), list({q(4)}), FXP_ROUND_FLOOR, CG::OVERFLOW_WRAP,
        &outputIndex, f->outputs()[0]);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(outputIndex, -1);
    ClassicNode* call = ClassicNode::cast(last);
    ASSERT_NE(call, nullptr);
    EXPECT_STREQ(calleeOf(call)->name(), "my_sum");
    // The call stands alone in the chain. Although y was given as output object, no assignment to
    // it is made, and that is left to the caller.
    EXPECT_EQ(chain(f->cfg()), std::vector<ClassicNode*>{call});
}

// --- Named calls ----------------------------------------------------------------------------

TEST_F(ClassicFacadeTest, ANamedCallBecomesTheCallOfItsEntryAndAMissBuildsNothing) {
    control_test::addFunction(*table, "rSqrt", "double", "my_rsqrt", "my_rsqrt.h");
    useControl();
    CG::Fcn* f = classicModel({real}, real);
    ClassicVekFacade facade(f->cfg(), nullptr);
    ClassicVekFacade::ObjList inputs{f->inputs()[0]};
    CG::Array<CG::Type*> reals(pool, {real});
    int outputIndex = 0;
    // The table has no entry for "sin". The empty chain afterwards shows that the lookup comes
    // before any node is made.
    EXPECT_EQ(facade.getFcnReplacementNode("sin", &reals, nullptr, &inputs, &reals, &outputIndex,
                                           f->outputs()[0]),
              nullptr);
    EXPECT_TRUE(chain(f->cfg()).empty());
    CG::Node* last = facade.getFcnReplacementNode("rSqrt", &reals, nullptr, &inputs, &reals,
                                                  &outputIndex, f->outputs()[0]);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(outputIndex, -1);
    // As for a sum block, the value is returned as a node and not assigned to y, which is why the
    // output index is -1 here too.
    EXPECT_EQ(body(f), "real_T %1 = my_rsqrt(a);\n");
}

// --- Outputs through an argument ------------------------------------------------------

// my_addp(u1, u2, y1*): with casts allowed, the output argument is wired to
// a temporary before the value is converted back.
TEST_F(SumBlockTest, AnOutputThroughAnArgumentIsWiredAndCopiedBack) {
    ZMK_CORE::VekEntry* entry = addOutputArgumentAdd();
    // Allowing casts is what brings in the temporary and the copy back. In the test of replaceOp
    // below, without this setting, the output goes straight to y.
    dynamic_cast<ZMK_CORE::VekCOperationEntry*>(entry)->setAllowCast(true);
    useControl();
    ScopedSwitch legacy(TVFEAT_LegacyVEKSumBlock, 1);
    CG::Fcn* f = classicModel({s(16), s(16)}, s(16));
    ClassicVekFacade facade(f->cfg(), nullptr);
    ClassicVekFacade::ObjList inputs{f->inputs()[0], f->inputs()[1]};
    int outputIndex = 0;
    CG::Node* last = facade.getSumBlkReplacementNode(
        true, list({s(16), s(16)}), &inputs, s(16), list({s(16)}), FXP_ROUND_FLOOR,
        CG::OVERFLOW_WRAP, &outputIndex, f->outputs()[0]);
    ASSERT_NE(last, nullptr);
    // Operand 3 is y1: the callee is operand 0, and u1 and u2 are operands 1 and 2. The caller
    // learns from this index that the output is already wired.
    EXPECT_EQ(outputIndex, 3);
    const std::vector<ClassicNode*> nodes = chain(f->cfg());
    ASSERT_EQ(nodes.front()->op(), CG::OP::CALL);
    // The call writes into the temporary. The output y has to be assigned after the call, from
    // that value, so the order of the nodes matters.
    CG::Var* temp = CG::Var::cast(nodes.front()->inDataClassic(3));
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(std::string(temp->name()).rfind("tempVar", 0), 0u) << temp->name();
    // The returned node is the copy back at the end of the chain and not the call. Anything that
    // uses y has to come after it.
    EXPECT_EQ(nodes.back(), last);
    EXPECT_EQ(nodes.back()->op(), CG::OP::ASSIGN);
    EXPECT_EQ(nodes.back()->inDataClassic(0), f->outputs()[0]);
}

// The output of my_addp(u1, u2, y1*) goes straight into the variable the
// sum was assigned to; the assignment goes.
TEST_F(ClassicFacadeTest, AnOutputThroughAnArgumentGoesToTheAssignedVariable) {
    addOutputArgumentAdd();
    useControl();
    CG::Fcn* f = classicModel({s(16), s(16)}, s(16));
    ClassicNode* add = binaryBody(f, CG::OP::ADD, s(16));
    ClassicVekFacade facade(f->cfg(), nullptr);
    ASSERT_TRUE(facade.replaceOp(add, CG::OP::ADD, f));
    f->cfg()->makeCompact();
    // One statement is left. The call writes y through its address, so the old assignment would
    // have nothing more to read.
    EXPECT_EQ(body(f), "my_addp(a, b, &y);\n");
}

// Without an output object the output argument still gets a temporary: the
// call never has an empty argument.
TEST_F(SumBlockTest, AnOutputArgumentWithoutAnOutputObjectGetsATemporary) {
    addOutputArgumentAdd();
    useControl();
    // Turning classification off leads to the plain query, as the legacy switch does in the tests
    // above.
    CG::ScopedFeatureValue classification(TVFEAT_MoxAlgoClassification, 0);
    CG::Fcn* f = classicModel({s(16), s(16)}, s(16));
    ClassicVekFacade facade(f->cfg(), nullptr);
    ClassicVekFacade::ObjList inputs{f->inputs()[0], f->inputs()[1]};
    int outputIndex = 0;
    CG::Node* last =
        facade.getSumBlkReplacementNode(true, list({s(16), s(16)}), &inputs, s(16), list({s(16)}),
                                        FXP_ROUND_FLOOR, CG::OVERFLOW_WRAP, &outputIndex, nullptr);
    // With no output object there is nothing to copy back to, so the last node is the call itself
    // and its operand 3 can be read directly.
    ClassicNode* call = ClassicNode::cast(last);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(outputIndex, 3);
    EXPECT_NE(CG::Var::cast(call->inDataClassic(3)), nullptr);
}

} // namespace
