// Generation of a block method from the matched block entry, stated on the
// printed IR: parameter assignments, derived data in dependency order, work
// data, and the calls of the entry's C implementations.
#include "facade/blockfacadetestsupport.h"

#include "base/moxmissinfo.h"
#include "base/vekmisstracing.h"
#include "base/vektracemanager.h"
#include "support/differential/differential.h"
#include "vek_utils/vektools.h"

#include <ondo/ctx.h>
#include <ondo/expr.h>

#include <gtest/gtest.h>

namespace {

using namespace block_facade_test;
using ZMK_CORE::MoxMissInfo;

// Each test files C implementations under a block method, fills the maps of info, and compares the
// printed statements. The maps tie the argument names of the implementations ("u1") to objects of
// the model function (u), so the expected text shows the model's names, not the arguments'.
class BlockGenerationTest : public BlockFacadeTest {
protected:
    // The base set-up comes first because block and info belong to it. info.fEntry gets a plain
    // pointer, so block has to hold its reference for as long as anything is generated.
    void SetUp() override {
        BlockFacadeTest::SetUp();
        block = PeerRef<VekBlockEntry>::adopt(new VekBlockEntry());
        block->setKeyAndUpdateEntryInfo("Filter");
        info.fEntry = block.get();
    }
    // Files the implementation under one method. A block may have different ones for initialize,
    // output and update, and generation picks by the method's name.
    void add(VekBlockEntry::BlockMethodName method, const PeerRef<CImplementation>& made) {
        block->addImplementation(method, made.get());
    }
    // The default type passes the value itself, so a call prints "u". With a pointer type such as
    // "double*" the call prints an address instead.
    static PeerRef<VekArg> in(const char* name, const char* type = "double") {
        return typed(name, type, Argument::ZMK_IO_INPUT);
    }
    // An output is a pointer by default, because the implementation writes through it. The call
    // then prints "&y", and the argument counts among the function's inputs.
    static PeerRef<VekArg> out(const char* name, const char* type = "double*") {
        return typed(name, type, Argument::ZMK_IO_OUTPUT);
    }
};

// Filter: the parameter Gain, the derived constant K and the derived K2 =
// twice(Gain), and the work vector "state" (a constant start value).
class FilterBlockTest : public BlockGenerationTest {
protected:
    // K and K2 are put into none of the variable maps, unlike Gain and state. The expected
    // statements still assign them, under the names of their data.
    void SetUp() override {
        BlockGenerationTest::SetUp();
        add(VekBlockEntry::initialize, blockImpl("filter_init", {dwork("state", "double*")}));
        add(VekBlockEntry::output,
            blockImpl("filter_step",
                      {in("u1"), in("K"), in("K2"), dwork("state", "double*"), out("y1")}));
        fcn = model("blk", {{"u", real}}, {{"y", real}});
        // The output y1 stands in the same map as the input u1: both are signals of the model
        // function, while parameters and work vectors have maps of their own.
        info.m_dataMapA = {{"u1", fcn->inputs()[0]}, {"y1", fcn->outputs()[0]}};
        info.m_dataMapB = {{"Gain", local(fcn, "Gain", real)}};
        info.m_dworkMap = {{"state", local(fcn, "state", real)}};
        info.m_transformedParamValues = {{"Gain", value(qvCreateDoubleScalar(2))}};
        // The last number of each datum is its level. K and state have level 0 and K2 has level 1,
        // so K2 is generated after both.
        info.m_derivedDataMap = {{"K", constant(0.5, 0)},
                                 {"K2", computed(derivedFcn("twice", {"Gain"}), 1)},
                                 {"state", constant(1, 0)}};
    }
    CG::Fcn* fcn = nullptr;
};

// K and K2 are missing from the expected text because filter_init names neither. Derived data that
// are not work data are generated for a method that needs them.
TEST_F(FilterBlockTest, InitializeAssignsTheParametersThenTheWorkVectorThenCalls) {
    EXPECT_EQ(generate("initialize"), "Gain = 2;\n"
                                      "state = 1;\n"
                                      "filter_init(&state);\n");
    // Assigned once: the record is consumed.
    EXPECT_EQ(info.m_derivedDataMap.count("state"), 0u);
}

// Gain is not assigned here: its value 2 belongs to initialize. The state is still assigned,
// because no initialize ran before in this test and its record has not been used up.
TEST_F(FilterBlockTest, OutputComputesTheDerivedDataByLevelBeforeTheCall) {
    EXPECT_EQ(generate("output"), "K = 0.5;\n"
                                  "state = 1;\n"
                                  "K2 = twice(Gain);\n"
                                  "filter_step(u, K, K2, &state, &y);\n");
}

TEST_F(FilterBlockTest, TheImplementationIsDeclaredAsAnImportedFunctionOfTheEntry) {
    // The map from functions to entries has to be switched on before generation, since the call is
    // what fills it.
    ctx->enableImplFcnEntryMap();
    generate("output");
    CG::Fcn* declared = cg_c_vek_impl(ctx)->lookupFcn("filter_step");
    ASSERT_NE(declared, nullptr);
    EXPECT_TRUE(declared->isImported());
    EXPECT_FALSE(declared->storesAddress());
    // Five inputs: u1, K, K2, state and y1. The output is counted because it is passed by pointer
    // and not returned.
    EXPECT_EQ(declared->numInputs(), 5);
    EXPECT_EQ(*ctx->implFcnEntryMap()->find(declared), block.get());
}

TEST_F(FilterBlockTest, AMethodWithoutImplementationsAssignsOnlyTheParameters) {
    block->setImplementationVectorProp(nullptr);
    // This local reference must outlive the call of generate, since info keeps just the plain
    // pointer to the entry.
    PeerRef<VekBlockEntry> bare = PeerRef<VekBlockEntry>::adopt(new VekBlockEntry());
    bare->setKeyAndUpdateEntryInfo("Filter");
    info.fEntry = bare.get();
    EXPECT_EQ(generate("initialize"), "Gain = 2;\n");
    // The three records K, K2 and state remain. Without an implementation no derived datum is
    // generated, so none is consumed.
    EXPECT_EQ(info.m_derivedDataMap.size(), 3u);
}

// Runs two methods on one info, so what the first consumed is gone for the second. The count
// record disappears with initialize, while the computed rate has to be worked out again from the
// current u.
TEST_F(BlockGenerationTest, ConstantWorkDataOnceAndComputedWorkDataInEveryStep) {
    add(VekBlockEntry::initialize,
        blockImpl("start", {dwork("count", "double*"), dwork("rate", "double*")}));
    add(VekBlockEntry::output, blockImpl("step", {dwork("count", "double*")}));
    add(VekBlockEntry::update, blockImpl("advance", {in("u1")}));
    CG::Fcn* fcn = model("blk", {{"u", real}}, {});
    info.m_dataMapA = {{"u1", fcn->inputs()[0]}};
    info.m_dworkMap = {{"count", local(fcn, "count", real)}, {"rate", local(fcn, "rate", real)}};
    info.m_derivedDataMap = {{"count", constant(0, 0)},
                             {"rate", computed(derivedFcn("rateOf", {"u1"}), 0)}};
    EXPECT_EQ(generate("initialize"), "count = 0;\n"
                                      "rate = rateOf(u);\n"
                                      "start(&count, &rate);\n");
    // The second method needs an empty body, so the function gets a new graph. info.m_cfg still
    // refers to the removed one and must be set again before the next generation.
    fcn->removeCfg();
    fcn->createCfg();
    info.m_cfg = fcn->cfg();
    // The constant is not assigned again; the computed datum is, though the
    // method names it nowhere.
    EXPECT_EQ(generate("update"), "rate = rateOf(u);\n"
                                  "advance(u);\n");
}

// Levels 0 and 2 are in use and level 1 is empty, so generation must not stop at the first level
// without data. The call keeps the order of its arguments, a before b, although b is computed
// first.
TEST_F(BlockGenerationTest, LevelsAreGeneratedInOrderAcrossAGap) {
    add(VekBlockEntry::output, blockImpl("use", {in("a"), in("b")}));
    model("blk", {}, {});
    info.m_derivedDataMap = {{"a", constant(2, 2)}, {"b", constant(1, 0)}};
    EXPECT_EQ(generate("output"), "b = 1;\n"
                                  "a = 2;\n"
                                  "use(a, b);\n");
}

// The implementation names just c. The datum d is found through the input of half, and its level 0
// places it before c at level 1.
TEST_F(BlockGenerationTest, ADerivedInputThatNoImplementationNamesIsComputedFirst) {
    add(VekBlockEntry::output, blockImpl("use", {in("c")}));
    model("blk", {}, {});
    info.m_derivedDataMap = {{"c", computed(derivedFcn("half", {"d"}), 1)}, {"d", constant(8, 0)}};
    EXPECT_EQ(generate("output"), "d = 8;\n"
                                  "c = half(d);\n"
                                  "use(c);\n");
}

TEST_F(BlockGenerationTest, AMatrixConstantFlattensItsVariable) {
    model("blk", {}, {});
    // The variable starts as a scalar. The model must exist by now, because the function is
    // reached through info.m_cfg.
    CG::Var* table = local(info.m_cfg->fcn(), "T", real);
    info.m_dataMapB = {{"T", table}};
    info.m_transformedParamValues = {
        {"T", value(qvCreateArray(qvArray::doubleMatrix(2, 3, {1, 2, 3, 4, 5, 6})))}};
    block->addImplementation(VekBlockEntry::initialize, blockImpl("noop", {}).get());
    generate("initialize");
    // The 2 by 3 constant has 6 elements, and the variable takes the flat type of that many
    // instead of keeping its scalar type.
    EXPECT_EQ(table->type()->toString(), "real_T[6]");
}

TEST_F(BlockGenerationTest, AnInPlaceInputIsCopiedIntoItsOutputsBuffer) {
    PeerRef<VekArg> u1 = in("u1", "double*");
    // The partner is given by the name of the output argument, so this string has to agree with
    // the name passed to out below.
    u1->setArgForInPlaceUse("y1");
    add(VekBlockEntry::output, blockImpl("scale_inplace", {u1, out("y1")}));
    CG::Type* vector = types->staticMatrixType(real, {4});
    CG::Fcn* fcn = model("blk", {{"u", vector}}, {{"y", vector}});
    info.m_dataMapA = {{"u1", fcn->inputs()[0]}, {"y1", fcn->outputs()[0]}};
    // The implementation works on one buffer and would otherwise read old contents of y. The input
    // is therefore copied first, and both arguments then point to y.
    EXPECT_EQ(generate("output"), "y = u;\n"
                                  "scale_inplace(&y[0], &y[0]);\n");
}

// Both argument names lead to the same output object. The buffer already holds the input, and a
// copy would just assign y to itself.
TEST_F(BlockGenerationTest, AnInPlacePairOfOneObjectNeedsNoCopy) {
    PeerRef<VekArg> u1 = in("u1", "double*");
    u1->setArgForInPlaceUse("y1");
    add(VekBlockEntry::output, blockImpl("scale_inplace", {u1, out("y1")}));
    CG::Fcn* fcn = model("blk", {}, {{"y", real}});
    info.m_dataMapA = {{"u1", fcn->outputs()[0]}, {"y1", fcn->outputs()[0]}};
    EXPECT_EQ(generate("output"), "scale_inplace(&y, &y);\n");
}

// A copy between buffers of different sizes or element types would overrun
// or reinterpret memory: nothing is generated and the failure is recorded.
TEST_F(BlockGenerationTest, AnUnsoundBufferCopyGeneratesNothingAndIsRecorded) {
    // The failure is recorded while tracing is on, so the scope has to cover the generation below.
    ZMK_CORE::ScopedMissTracing tracing(true);
    PeerRef<VekArg> u1 = in("u1", "double*");
    u1->setArgForInPlaceUse("y1");
    add(VekBlockEntry::output, blockImpl("scale_inplace", {u1, out("y1")}));
    // The input has 2 * 3 = 6 elements and the output 3 * 4 = 12, so the counts differ although
    // the element type is the same.
    CG::Fcn* fcn = model("blk", {{"u", types->staticMatrixType(real, {2, 3})}},
                         {{"y", types->staticMatrixType(real, {3, 4})}});
    info.m_dataMapA = {{"u1", fcn->inputs()[0]}, {"y1", fcn->outputs()[0]}};
    info.m_transformedParamValues = {};
    info.m_methodName = "output";
    // The facade is driven directly here, because the test looks at the statement list itself and
    // not at its printed text.
    CG::BlockVekFacade facade(ctx, &info);
    std::list<CG::Node*> statements;
    facade.generateBlockFunction(statements);
    EXPECT_TRUE(statements.empty());
    const auto& records = block->traceManager()->getMissRecords();
    // The sizes are asserted before begin and front are used, since either would be undefined on
    // an empty container.
    ASSERT_EQ(records.size(), 1u);
    const auto& reasons = *records.begin()->second->missInfos;
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons.front()->getID(), MoxMissInfo::BlockReplacementFailure);
    // The reason names both objects with their types, so that a reader of the record can see which
    // buffers did not fit.
    EXPECT_NE(
        std::string(reasons.front()->toString()).find("u (real_T[2][3]) into y (real_T[3][4])"),
        std::string::npos)
        << reasons.front()->toString();
}

// Both sides have 4 elements, so the count alone would allow the copy. The element types, single
// against real, are what rules it out.
TEST_F(BlockGenerationTest, BuffersOfEqualSizeButAnotherElementTypeAreNotCopied) {
    ZMK_CORE::ScopedMissTracing tracing(true);
    PeerRef<VekArg> u1 = in("u1", "double*");
    u1->setArgForInPlaceUse("y1");
    add(VekBlockEntry::output, blockImpl("scale_inplace", {u1, out("y1")}));
    CG::Fcn* fcn = model("blk", {{"u", types->staticMatrixType(types->singleType(), {4})}},
                         {{"y", types->staticMatrixType(real, {4})}});
    info.m_dataMapA = {{"u1", fcn->inputs()[0]}, {"y1", fcn->outputs()[0]}};
    info.m_methodName = "output";
    CG::BlockVekFacade facade(ctx, &info);
    std::list<CG::Node*> statements;
    facade.generateBlockFunction(statements);
    EXPECT_TRUE(statements.empty());
    EXPECT_EQ(block->traceManager()->getMissRecords().size(), 1u);
}

// Shapes may differ as long as the element type and the count agree: 2 * 3 = 6 elements fill the
// vector of 6. The search covers just the copy, not the call after it.
TEST_F(BlockGenerationTest, AReshapeOfEqualCountIsCopied) {
    PeerRef<VekArg> u1 = in("u1", "double*");
    u1->setArgForInPlaceUse("y1");
    add(VekBlockEntry::output, blockImpl("scale_inplace", {u1, out("y1")}));
    CG::Fcn* fcn = model("blk", {{"u", types->staticMatrixType(real, {2, 3})}},
                         {{"y", types->staticMatrixType(real, {6})}});
    info.m_dataMapA = {{"u1", fcn->inputs()[0]}, {"y1", fcn->outputs()[0]}};
    EXPECT_NE(generate("output").find("y = u;\n"), std::string::npos);
}

// A constant datum whose target is a structure member gets no assignment:
// the host's list receives no null statement for it.
TEST_F(BlockGenerationTest, AMemberTargetWithoutAssignmentLeavesNoNullStatement) {
    CG::Type* params = types->structType("P", nullptr, {{"gain", real}, {"bias", real}});
    // The structure the implementation reads, made for the block.
    PeerRef<VekArg> shape = PeerRef<VekArg>::adopt(
        ZMK_CORE::VekTools::createVekArgFromCGType(params, "p", Argument::ZMK_IO_INPUT, nullptr));
    ASSERT_TRUE(shape);
    shape->setPassByType(VekArg::ZMK_PASSBY_POINTER);
    add(VekBlockEntry::output, blockImpl("use", {shape}));
    model("blk", {}, {});
    // The key is a path: the argument's name p, a dot, and the member gain. It names a part of the
    // argument and no variable of its own.
    info.m_derivedDataMap = {{"p.gain", constant(3, 0)}};
    info.m_methodName = "output";
    CG::BlockVekFacade facade(ctx, &info);
    std::list<CG::Node*> statements;
    facade.generateBlockFunction(statements);
    ASSERT_FALSE(statements.empty());
    for (CG::Node* node : statements) {
        EXPECT_NE(node, nullptr);
    }
    // The member "p.gain" was queued and generated without a statement:
    // only the call is listed.
    EXPECT_EQ(statements.size(), 1u);
    // The record stays, because nothing was assigned for it. Compare the work vector "state"
    // above, whose record goes with its assignment.
    EXPECT_EQ(info.m_derivedDataMap.count("p.gain"), 1u);
}

// Flag bits of a constant's type go on a copy; the interned type that every
// other user shares keeps them.
TEST_F(BlockGenerationTest, FlagBitsAreClearedOnACopyNeverOnTheSharedType) {
    constexpr std::uint32_t kFlag = 0x10;
    // The bit is set on the shared type itself, so a generator that cleared it in place would be
    // caught below. It is taken off again at the end of the test.
    real->setFlags(kFlag);
    add(VekBlockEntry::output, blockImpl("use", {in("k")}));
    model("blk", {}, {});
    info.m_derivedDataMap = {{"k", constant(4, 0)}};
    info.m_methodName = "output";
    CG::BlockVekFacade facade(ctx, &info);
    std::list<CG::Node*> statements;
    facade.generateBlockFunction(statements);
    EXPECT_TRUE(real->testFlags(kFlag));
    ASSERT_FALSE(statements.empty());
    auto* assignment = CG::AssignExpr::cast(statements.front()->inData(0));
    ASSERT_NE(assignment, nullptr);
    CG::Expr* valueExpr = assignment->inData(1);
    // The constant may be wrapped in other expressions such as conversions, so the loop follows
    // the first operand down until it meets the constant.
    while (!CG::ConstExpr::isa(valueExpr)) {
        valueExpr = valueExpr->inData(0);
    }
    EXPECT_EQ(CG::ConstExpr::cast(valueExpr)->value()->type()->flags(), 0u);
    real->clearFlags(kFlag);
}

// Both implementations take the same "double*" argument p. They differ in the persistence mark
// alone, so that mark must be what makes "keep" store an address.
TEST_F(BlockGenerationTest, PersistentDataMakeTheFunctionStoreAddresses) {
    PeerRef<VekArg> kept = in("p", "double*");
    kept->setPersistData(true);
    add(VekBlockEntry::output, blockImpl("keep", {kept}));
    add(VekBlockEntry::update, blockImpl("forget", {in("p", "double*")}));
    CG::Fcn* fcn = model("blk", {}, {{"y", real}});
    info.m_dataMapA = {{"p", fcn->outputs()[0]}};
    generate("output");
    generate("update");
    EXPECT_TRUE(cg_c_vek_impl(ctx)->lookupFcn("keep")->storesAddress());
    EXPECT_FALSE(cg_c_vek_impl(ctx)->lookupFcn("forget")->storesAddress());
}

TEST_F(BlockGenerationTest, AFieldPathThroughAPointerReachesTheInnerField) {
    CG::Type* inner = types->structType("B_tag", "B", {{"b", real}});
    CG::Type* outer = types->structType("S_tag", "S", {{"a", inner}});
    PeerRef<VekArg> field = in("v", "double*");
    // The path begins with the name of a mapped datum, here the pointer s, and goes on through the
    // members a and b. The call is built from this path and not from v, though v is mapped as
    // well.
    field->setReferenceStructField("s.a.b");
    add(VekBlockEntry::output, blockImpl("read_b", {field}));
    CG::Fcn* fcn = model("blk", {{"s", types->pointerType(outer)}}, {});
    CG::Var* v = local(fcn, "v", real);
    info.m_dataMapA = {{"s", fcn->inputs()[0]}, {"v", v}};
    EXPECT_EQ(generate("output"), "read_b(&*s.a.b);\n");
}

// The 12 elements are copied in column-major order: element (r, c) of the 3 by 4 matrix goes to r
// + 3 * c. So u[0, 1] lands in tempVar[3] and u[2, 3] in tempVar[11].
TEST_F(BlockGenerationTest, AFixedPointMatrixIsConvertedForAnIntegerPointer) {
    add(VekBlockEntry::output, blockImpl("use_ints", {in("u1", "int32*")}));
    CG::Type* fixed = types->fixptTypeBinptScaling(true, 16, -4);
    CG::Fcn* fcn = model("blk", {{"u", types->staticMatrixType(fixed, {3, 4})}}, {});
    info.m_dataMapA = {{"u1", fcn->inputs()[0]}};
    // The stored integers are converted into a copy whose first element is
    // passed; the data are never read at another width.
    const std::string body = generate("output");
    // Each element is first taken as its stored int16 and then widened to int32. The pointer
    // passed to use_ints thus refers to real int32 objects.
    EXPECT_EQ(body.rfind("tempVar[0] = (int32_T)reinterpret<int16_T>(u[0, 0]);\n", 0), 0u) << body;
    EXPECT_NE(body.find("tempVar[3] = (int32_T)reinterpret<int16_T>(u[0, 1]);\n"),
              std::string::npos)
        << body;
    EXPECT_NE(body.find("tempVar[11] = (int32_T)reinterpret<int16_T>(u[2, 3]);\n"
                        "use_ints(&tempVar[0]);\n"),
              std::string::npos)
        << body;
    differential::expectScopeCompilesOrIsRefused(module);
}

TEST_F(BlockGenerationTest, AWorkVectorOfAnotherTypeIsABrokenInvariant) {
    // Turns a failed assertion into an exception, so the test can catch it. It has to exist before
    // the facade is called.
    CG::ScopedThrowingAssertionHandler handler;
    add(VekBlockEntry::output, blockImpl("step", {dwork("count", "int32*")}));
    CG::Fcn* fcn = model("blk", {}, {});
    // The work vector is a real local while the implementation expects int32. Unlike an input,
    // work data cannot go through a converted copy, since the block keeps its state in the object
    // itself.
    info.m_dworkMap = {{"count", local(fcn, "count", real)}};
    info.m_methodName = "output";
    CG::BlockVekFacade facade(ctx, &info);
    std::list<CG::Node*> statements;
    try {
        facade.generateBlockFunction(statements);
        ADD_FAILURE() << "no assertion";
    } catch (const CG::AssertionFailure& failure) {
        EXPECT_EQ(failure.sourcePath(), "facade/blockvekfacade");
        EXPECT_EQ(failure.expression(),
                  "cgT->equals(tit->second, CG::Type::DONT_IGNORE_ENUMS, CG::Type::IGNORE_SCOPES)");
    }
}

TEST_F(BlockGenerationTest, AResultIsAssignedToTheReturnObject) {
    auto made = PeerRef<CImplementation>::adopt(new CImplementation("peak", "block.h"));
    // The output is declared as a plain double and set as the return, so it does not appear among
    // the call's arguments. Its name y1 still leads to y, which receives the result.
    made->setReturn(typed("y1", "double", Argument::ZMK_IO_OUTPUT).get());
    made->addArgument(in("u1").get());
    add(VekBlockEntry::output, made);
    CG::Fcn* fcn = model("blk", {{"u", real}}, {{"y", real}});
    info.m_dataMapA = {{"u1", fcn->inputs()[0]}, {"y1", fcn->outputs()[0]}};
    EXPECT_EQ(generate("output"), "y = peak(u);\n");
}

// The part left of "=" is returned without its blanks, and the string keeps the part to the right.
// There " <% a > + <%b>" loses its markers but not its blanks, which gives "  a  + b", while the
// collected name is "a".
TEST(BlockParseExprTest, PlaceholdersBecomeNamesAndTheirMarkersGo) {
    std::string expression = " y = <% a > + <%b>";
    std::vector<std::string> names;
    EXPECT_EQ(CG::BlockVekFacade::parseExprForVars(expression, names), "y");
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(expression, "  a  + b");
}

// A comparison written before a placeholder keeps its ">".
TEST(BlockParseExprTest, AComparisonKeepsItsGreaterThan) {
    std::string expression = "y = (x > 0) * <%gain> + (<%limit> > 1)";
    std::vector<std::string> names;
    EXPECT_EQ(CG::BlockVekFacade::parseExprForVars(expression, names), "y");
    EXPECT_EQ(names, (std::vector<std::string>{"gain", "limit"}));
    EXPECT_EQ(expression, " (x > 0) * gain + (limit > 1)");
}

// Two malformed inputs: the first has no "=", so there is no target to return, and the second
// opens a placeholder without closing it.
TEST(BlockParseExprTest, AnExpressionWithoutAssignmentIsABrokenInvariant) {
    CG::ScopedThrowingAssertionHandler handler;
    std::string expression = "<%a>";
    std::vector<std::string> names;
    EXPECT_THROW(CG::BlockVekFacade::parseExprForVars(expression, names), CG::AssertionFailure);
    std::string unclosed = "y = <%a";
    EXPECT_THROW(CG::BlockVekFacade::parseExprForVars(unclosed, names), CG::AssertionFailure);
}

} // namespace
