// The classic node-and-edge form: node definitions and data links, the chain
// of control edges with its construction brackets, bypasses and compaction,
// and its printed form.
#include "platform/ondo/brokeninvariant.h"
#include "platform/ondo/classicfixture.h"

#include <ondo/coreanalysisfacade.h>
#include <ondo/sourcelocation.h>
#include <ondo/typetools.h>

namespace {

using ondo_test::ClassicTest;

// The fixture keeps both forms side by side: graph is the classic graph of c, cfg a core one. A
// classic graph has no start statement and an empty statement list, so a walk over stmts() finds
// nothing to do. It still holds a START and an END node before anything is appended, which is why
// the code lists below begin and end with those two.
TEST_F(ClassicTest, AClassicGraphIsNoCoreGraph) {
    EXPECT_TRUE(graph->isClassic());
    EXPECT_FALSE(graph->isCore());
    EXPECT_FALSE(cg_cfg_marked_as_core(graph));
    EXPECT_EQ(cg_fcn_cfg(cg_const(c)), graph);
    EXPECT_EQ(graph->start(), nullptr);
    EXPECT_TRUE(graph->stmts().empty());
    EXPECT_EQ(codes(), (std::vector<int>{CG::OP::START, CG::OP::END}));
    EXPECT_TRUE(cfg->isCore());
}

TEST_F(ClassicTest, ASumPrintsOneLinePerNodeInChainOrder) {
    CG::ClassicNode* sum = append(classic->binary(CG::OP::ADD, cx, cu, real));
    appendAssign(cy, sum);
    EXPECT_EQ(CG::IRPrinter::toString(c), "function c(real_T x, real_T u) -> (real_T y)\n{\n"
                                          "    real_T %1 = x + u;\n"
                                          "    y = %1;\n"
                                          "}\n");
    // A node printed alone gives the same text as its line in the function, without the indent.
    EXPECT_EQ(CG::IRPrinter::toString(sum), "real_T %1 = x + u;");
    EXPECT_TRUE(sum->isLive());
    // The assignment is the sum's one reader.
    EXPECT_EQ(sum->numOutDataClassic(), 1);
    EXPECT_EQ(codes(), (std::vector<int>{CG::OP::START, CG::OP::ADD, CG::OP::ASSIGN, CG::OP::END}));
}

// Numbers go only to nodes that yield a value, in chain order. The call of g and the assignment to
// t take none, so the read that follows them is %3.
TEST_F(ClassicTest, CastsCallsAndModesPrintInTheirOwnWay) {
    CG::Type* i16 = types->integerType(16, true);
    CG::Var* t = classicLocal(i16, "t");
    CG::Fcn* g = CG::FcnBuilder(module, "g", nullptr, 1, false, true)
                     .addInput(real, "a")
                     .addInput(types->pointerType(i16), "out")
                     .create();
    CG::ClassicNode* cast = append(classic->fixptCast(cx, i16));
    // Modes print in braces after the cast they are set on; the last cast of this test has none
    // set and prints no braces.
    cast->setSaturates(true);
    cast->setRndMode(CG::ROUND_NEAREST);
    CG::ClassicNode* strip = append(classic->strip(cast, i16));
    // The second parameter of g is a pointer while t is a plain variable, so that port takes the
    // address and prints &t. The first parameter is a value, and u prints as it is.
    append(classic->call(g, {cu, t}));
    appendAssign(t, strip);
    CG::ClassicNode* read = append(classic->read(t, i16));
    appendAssign(cy, append(classic->cast(read, real)));
    EXPECT_EQ(classicBody(), "int16_T %1 = (int16_T)x {saturate, nearest};\n"
                             "int16_T %2 = reinterpret<int16_T>(%1);\n"
                             "g(u, &t);\n"
                             "t = %2;\n"
                             "int16_T %3 = t;\n"
                             "real_T %4 = (real_T)%3;\n"
                             "y = %4;\n");
}

TEST_F(ClassicTest, AppendedNodesGoBeforeTheConstructionPointInOrder) {
    CG::ClassicNode* sum = append(classic->binary(CG::OP::ADD, cx, cu, real));
    appendAssign(cy, sum);
    // From here until the end of construction, appended nodes go directly before sum instead of at
    // the end of the chain. The second cast lands between the first cast and sum, so the order of
    // appending is kept.
    cg_cfg_start_construction(graph, sum);
    EXPECT_EQ(graph->constructionPoint(), sum);
    cg_cfg_append_node(graph, classic->cast(cx, real));
    cg_cfg_append_node(graph, classic->cast(cu, real));
    cg_cfg_end_construction(graph);
    EXPECT_FALSE(graph->inConstruction());
    // With construction ended, appending works at the chain's end again, behind the assignment.
    append(classic->unary(CG::OP::UNARY_MINUS, cx, real));
    // Numbers follow the place on the chain, not the order of creation: the sum was made first and
    // prints as %3.
    EXPECT_EQ(classicBody(), "real_T %1 = (real_T)x;\n"
                             "real_T %2 = (real_T)u;\n"
                             "real_T %3 = x + u;\n"
                             "y = %3;\n"
                             "real_T %4 = -x;\n");
}

TEST_F(ClassicTest, NodesInsertedOnOneEdgeKeepTheirOrderAndTheEdgeItsDestination) {
    CG::ClassicNode* sum = append(classic->binary(CG::OP::ADD, cx, cu, real));
    CG::ClassicEdge* edge = sum->inEdge(0);
    // The same edge serves both insertions. It still ends at sum after the first one, so a new
    // node comes in on its source side and the second cast follows the first. An edge that ended
    // at the inserted node instead would put the second cast in front.
    graph->insertOnEdge(edge, classic->cast(cx, real));
    graph->insertOnEdge(edge, classic->cast(cu, real));
    EXPECT_EQ(edge->dst(), sum);
    // Inserting splits the control edge and adds no further one into sum.
    EXPECT_EQ(cg_node_def_ninedges(sum), 1);
    EXPECT_EQ(classicBody(), "real_T %1 = (real_T)x;\n"
                             "real_T %2 = (real_T)u;\n"
                             "real_T %3 = x + u;\n");
}

TEST_F(ClassicTest, ABypassTakesTheNodeOffTheChainAndKeepsItsDataLinks) {
    CG::ClassicNode* cast = append(classic->cast(cx, real));
    CG::ClassicNode* sum = append(classic->binary(CG::OP::ADD, cast, cu, real));
    appendAssign(cy, sum);
    // Control edges and data links are separate. The bypass changes only the chain: sum goes on
    // reading the cast, and the cast goes on listing sum as a reader. To be rid of the node for
    // good, its readers have to be linked to something else first.
    graph->bypass(cast);
    EXPECT_FALSE(cast->isOnChain());
    EXPECT_EQ(sum->inDataClassic(0), cast);
    EXPECT_EQ(cast->outDataClassic(0), sum);
    EXPECT_EQ(codes(), (std::vector<int>{CG::OP::START, CG::OP::ADD, CG::OP::ASSIGN, CG::OP::END}));
}

TEST_F(ClassicTest, ConnectingTwoEdgesRemovesTheNodesBetweenThem) {
    CG::ClassicNode* first = append(classic->cast(cx, real));
    append(classic->cast(cu, real));
    CG::ClassicNode* third = append(classic->unary(CG::OP::UNARY_MINUS, cx, real));
    CG::ClassicNode* kept = append(classic->unary(CG::OP::UNARY_MINUS, cu, real));
    // The two edges given are the one into first and the one out of third, so both casts and the
    // first negation leave the chain together.
    cg_edge_connect_classic_edges(graph, first->inEdge(0), third->outEdge(0));
    EXPECT_EQ(codes(), (std::vector<int>{CG::OP::START, CG::OP::UNARY_MINUS, CG::OP::END}));
    // The removed third node and the kept one have the same operation, so the codes alone cannot
    // tell which of them stayed; this compares the node itself.
    EXPECT_EQ(graph->nodes()[1], kept);
    std::vector<CG::Node*> visited;
    // The visitor has to meet the same nodes in the same order as nodes(), also after a stretch of
    // the chain was cut out.
    graph->visitNodes([&visited](CG::Node* node) { visited.push_back(node); });
    EXPECT_EQ(visited, graph->nodes());
    EXPECT_EQ(kept->inEdge(0)->src(), graph->classicStart());
    EXPECT_FALSE(first->isOnChain());
}

TEST_F(ClassicTest, CompactionDropsMarkedNodesExceptThoseAKeptNodeReads) {
    CG::ClassicNode* read = append(classic->cast(cx, real));
    CG::ClassicNode* dead = append(classic->cast(cu, real));
    CG::ClassicNode* sum = append(classic->binary(CG::OP::ADD, read, dead, real));
    CG::ClassicNode* assign = appendAssign(cy, sum);
    int before = cg_cfg_num_nodes(graph);
    // The sum's output moves to the cast of x; the sum and its second operand go.
    assign->setInDataClassic(1, read);
    // The assignment was linked to read before this, so no kept node depends on the sum when
    // compaction runs.
    graph->bypass(sum);
    sum->markForDeletion();
    // Unlike the sum, this node is marked while it is still on the chain; compaction takes it off
    // as well, as the printed body shows.
    dead->markForDeletion();
    // Marked although the assignment reads it: a mark is a request, which compaction declines
    // while a kept node needs the value.
    read->markForDeletion();
    // Three nodes are marked and two go. The sum has no reader left, and dead is read only by the
    // sum, which goes too.
    EXPECT_EQ(graph->makeCompact(), 2);
    EXPECT_TRUE(sum->isDropped());
    EXPECT_TRUE(dead->isDropped());
    EXPECT_FALSE(read->isDropped());
    // Until compaction both the sum and the assignment read this node. Dropping the sum also
    // removes its link, which leaves one.
    EXPECT_EQ(read->numOutDataClassic(), 1);
    EXPECT_EQ(cg_cfg_num_nodes(graph), before - 2);
    EXPECT_EQ(classicBody(), "real_T %1 = (real_T)x;\n"
                             "y = %1;\n");
    EXPECT_EQ(graph->makeCompact(), 0);
}

// A query's call-site expression is made with the core factory on the graph
// and never inserted: the classic graph neither counts nor drops it.
TEST_F(ClassicTest, CoreExpressionsMadeOnAClassicGraphStayOutsideItsNodes) {
    CG::ClassicNode* sum = append(classic->binary(CG::OP::ADD, cx, cu, real));
    // Nothing reads the sum, so the mark alone is enough for compaction to drop it.
    sum->markForDeletion();
    int before = cg_cfg_num_nodes(graph);
    CG::NodeFactory core(graph);
    CG::AddExpr* site = core.addExpr(core.varExpr(cx), core.varExpr(cu), real);
    EXPECT_EQ(cg_cfg_num_nodes(graph), before);
    // The count covers the sum only; the core expression on the same graph is not among the nodes
    // that compaction looks at.
    EXPECT_EQ(graph->makeCompact(), 1);
    EXPECT_FALSE(site->isDropped());
    // Not live does not mean dropped: the expression was never inserted, while the sum below is
    // not live because it was dropped.
    EXPECT_FALSE(site->isLive());
    EXPECT_FALSE(sum->isLive());
    EXPECT_EQ(CG::IRPrinter::toString(site), "x + u");
}

TEST_F(ClassicTest, TheDestinationPortIsFoundForASingleOperationConsumer) {
    CG::ClassicNode* single = append(classic->cast(cx, real));
    CG::ClassicNode* shared = append(classic->cast(cu, real));
    CG::ClassicNode* unused = append(classic->cast(cu, real));
    // Ports count from zero, so single, the second operand, is read at port 1.
    append(classic->binary(CG::OP::MINUS, shared, single, real));
    append(classic->binary(CG::OP::MINUS, shared, cx, real));
    // Starting from -1 shows that the 1 expected below was written by the call.
    int port = -1;
    EXPECT_TRUE(get_dest_port_from_out_obj(single, &port));
    EXPECT_EQ(port, 1);
    // A port is found only where one operation reads the value. Two nodes read shared, none reads
    // unused, and cx is a variable, not the result of an operation.
    EXPECT_FALSE(get_dest_port_from_out_obj(shared, &port));
    EXPECT_FALSE(get_dest_port_from_out_obj(unused, &port));
    EXPECT_FALSE(get_dest_port_from_out_obj(cx, &port));
}

TEST_F(ClassicTest, PortTypesComeFromTheDefinitionTheObjectOrTheDataNode) {
    CG::Type* i8 = cg_ctx_type(ctx, 4);
    CG::Type* result = types->nodeResultType();
    EXPECT_EQ(cg_type_class(result), CG::CG_TYPE_CLASS_NODE_RESULT);
    EXPECT_EQ(cg_type_class(i8), 0);
    CG::ClassicNode* narrow = append(classic->cast(cx, i8));
    // Each input port gets its type in another way. Port 0 is declared as a node result and takes
    // the type of the node linked to it, i8. Port 1 declares nothing and takes the type of the
    // variable, real. Port 2 declares real, which wins over the i8 of the constant.
    CG::ClassicNode* sum = append(
        classic->node(CG::OP::ADD, {narrow, cu, number(1, i8)}, {result, nullptr, real}, {real}));
    EXPECT_EQ(sum->inDataTypeClassic(0), i8);
    EXPECT_EQ(sum->inDataTypeClassic(1), real);
    EXPECT_EQ(sum->inDataTypeClassic(2), real);
    // The definition keeps the node-result marker; it is resolved only when the node is asked for
    // the type of its port.
    EXPECT_EQ(sum->def().inType(0), result);
    EXPECT_EQ(sum->def().outType(0), real);
    // Asking for an output past the last one gives null instead of a failed assertion.
    EXPECT_EQ(sum->def().outType(1), nullptr);
}

TEST_F(ClassicTest, CoreKindsNeverAcceptClassicNodes) {
    CG::ClassicNode* cast = append(classic->cast(cx, real));
    CG::ClassicNode* assign = appendAssign(cy, cast);
    CG::ClassicNode* call = append(classic->call(libraryFcn("sin", 1, real), {cx}));
    // The core kind tests say no even where the operation matches, so code that handles both forms
    // has to ask for classic nodes separately.
    EXPECT_FALSE(CG::CastExpr::isa(cast));
    EXPECT_FALSE(CG::AssignExpr::isa(assign));
    EXPECT_FALSE(CG::AbstractCallExpr::isa(call));
    EXPECT_FALSE(CG::Stmt::isa(graph->classicStart()));
    EXPECT_FALSE(CG::StartStmt::isa(graph->classicStart()));
    EXPECT_TRUE(cg_node_is_classic(cast));
    // A cast and a call with a result count as expressions, an assignment does not.
    EXPECT_TRUE(cg_node_is_expr_node(cast));
    EXPECT_TRUE(cg_node_is_expr_node(call));
    EXPECT_FALSE(cg_node_is_expr_node(assign));
    EXPECT_EQ(cast->id(), CG_NODE);
    EXPECT_EQ(cx->id(), CG_VAR);
    EXPECT_EQ(number(1, real)->id(), CG_CONST);
}

TEST_F(ClassicTest, ACallHasItsFunctionAtInputZeroAndTypedArgumentPorts) {
    CG::Type* pointer = types->pointerType(real);
    CG::Fcn* g = CG::FcnBuilder(module, "g", nullptr, 1, false, true)
                     .addInput(real, "a")
                     .addInput(pointer, "b")
                     .addOutput(real, "r")
                     .create();
    // The function takes input 0, its two parameters inputs 1 and 2, and the one auxiliary input
    // comes last: 1 + 2 + 1 = 4. The node is made off the chain, so a caller has to place it.
    CG::ClassicNode* call = cg_node_create_fcn_call_with_aux_in(graph, g, 1);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->op(), CG::OP::CALL);
    EXPECT_EQ(call->numInDataClassic(), 4);
    EXPECT_EQ(call->inDataClassic(0), g);
    EXPECT_EQ(call->def().inType(2), pointer);
    EXPECT_EQ(call->type(), real);
    EXPECT_FALSE(call->isOnChain());
    call->setInDataClassic(1, cx);
    call->setInDataClassic(2, cy);
    call->setInDataClassic(3, cu);
    EXPECT_FALSE(call->takesAddressOf(1));
    // Port 2 has a pointer type and is given a plain variable, so it takes the address. The
    // auxiliary port 3 passes its value.
    EXPECT_TRUE(call->takesAddressOf(2));
    EXPECT_FALSE(call->takesAddressOf(3));
    // A core graph or a callee that is no function gives null here, not a failed assertion, so
    // callers have to check the result.
    EXPECT_EQ(cg_node_create_fcn_call_with_aux_in(cfg, g, 0), nullptr);
    EXPECT_EQ(cg_node_create_fcn_call_with_aux_in(graph, number(1, real), 0), nullptr);
}

TEST_F(ClassicTest, RelinkingAnInputMovesTheOutputLink) {
    CG::ClassicNode* a = append(classic->cast(cx, real));
    CG::ClassicNode* b = append(classic->cast(cu, real));
    CG::ClassicNode* assign = appendAssign(cy, a);
    // Setting the input updates both ends: the link disappears from a and appears at b with the
    // reader and its port. The port is 1 because input 0 of an assignment is its target.
    assign->setInDataClassic(1, b);
    EXPECT_EQ(a->numOutDataClassic(), 0);
    ASSERT_EQ(b->numOutDataClassic(), 1);
    EXPECT_EQ(b->outLinks().front().consumer, assign);
    EXPECT_EQ(b->outLinks().front().port, 1);
}

TEST_F(ClassicTest, RedefiningACastKeepsItsLinksAndModes) {
    CG::ClassicNode* cast = append(classic->cast(cx, real));
    cast->setSaturates(true);
    CG::ClassicNode* assign = appendAssign(cy, cast);
    // The operation changes in place, so the assignment's link stays good and no reader has to be
    // moved to a new node.
    cast->redefine(CG::OP::CAST_FIXPT);
    EXPECT_EQ(cast->op(), CG::OP::CAST_FIXPT);
    EXPECT_EQ(cast->def().code(), CG::OP::CAST_FIXPT);
    EXPECT_EQ(assign->inDataClassic(1), cast);
    EXPECT_EQ(cast->overflowFlags(), CG::CG_NODE_FLAG_SATURATE);
    CG::ClassicNode* copy = classic->cast(cu, real);
    // Only the modes are copied; the new node keeps its own operand.
    copy->copyMathModesFrom(*cast);
    EXPECT_TRUE(copy->saturates());
}

TEST_F(ClassicTest, ACloneReadsTheSameObjectsOffTheChain) {
    CG::ClassicNode* cast = append(classic->cast(cx, real));
    cast->setSaturates(true);
    CG::ClassicNode* sum = append(classic->binary(CG::OP::ADD, cast, cu, real));
    // The clone is linked to the same inputs as its source, so it counts as another reader of the
    // cast, which then has two, even though the clone is not on the chain.
    CG::ClassicNode* copy = CG::ClassicNode::cast(sum->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->inDataClassic(0), cast);
    EXPECT_EQ(copy->inDataClassic(1), cu);
    EXPECT_EQ(cast->numOutDataClassic(), 2);
    EXPECT_FALSE(copy->isOnChain());
    CG::ClassicNode* castCopy = CG::ClassicNode::cast(cast->clone());
    // Modes come along with a clone, without a separate copyMathModesFrom.
    EXPECT_TRUE(castCopy->saturates());
    EXPECT_EQ(castCopy->overflowMode(), CG::OVERFLOW_SATURATE);
}

TEST_F(ClassicTest, NodeFlagsTurnIntoMathModes) {
    EXPECT_EQ(CG::CoreAnalysisFacade::CGFlags2MathModesOverflow(CG::CG_NODE_FLAG_SATURATE),
              CG::OVERFLOW_SATURATE);
    EXPECT_EQ(CG::CoreAnalysisFacade::CGFlags2MathModesOverflow(0), CG::OVERFLOW_WRAP);
    // A flag that says nothing about overflow leaves the mode at wrap, as no flags do.
    EXPECT_EQ(CG::CoreAnalysisFacade::CGFlags2MathModesOverflow(CG::CG_NODE_FLAG_CONTAINER),
              CG::OVERFLOW_WRAP);
    EXPECT_EQ(CG::CoreAnalysisFacade::CGFlags2MathModesRounding(CG::ROUND_CEILING),
              CG::ROUND_CEILING);
    // A value that is no rounding mode falls back to floor.
    EXPECT_EQ(CG::CoreAnalysisFacade::CGFlags2MathModesRounding(99), CG::ROUND_FLOOR);
}

TEST_F(ClassicTest, NewNodesTakeTheLocationOfThePropagatorsNode) {
    CG::ClassicNode* cast = append(classic->cast(cx, real));
    cast->addTag(std::make_unique<CG::TagSourceLocation>("model/Gain"));
    CG::ClassicNode* made = nullptr;
    {
        // The propagator works for as long as it lives: made is created inside this block and gets
        // the location, after is created behind it and gets none.
        CG::TagCreatorSourceLocationPropagator propagator(cast);
        made = classic->cast(cu, real);
    }
    CG::ClassicNode* after = classic->cast(cu, real);
    ASSERT_NE(CG::TagSourceLocation::getTag(made), nullptr);
    EXPECT_EQ(CG::TagSourceLocation::getTag(made)->text(), "model/Gain");
    EXPECT_EQ(CG::TagSourceLocation::getTag(after), nullptr);
    // A node without a location of its own has the one of what reads it.
    CG::ClassicNode* operand = append(classic->cast(cu, real));
    CG::ClassicNode* negation = append(classic->unary(CG::OP::UNARY_MINUS, operand, real));
    negation->addTag(std::make_unique<CG::TagSourceLocation>("model/Sum"));
    // The addition is a second reader of operand but has no location itself. The one found has to
    // be that of the negation, not that of made, which is merely the other operand here.
    append(classic->binary(CG::OP::ADD, operand, made, real));
    ASSERT_NE(CG::getNearbyTagNoDummy(operand), nullptr);
    EXPECT_EQ(CG::getNearbyTagNoDummy(operand)->text(), "model/Sum");
    // This node has neither a location nor a reader, so there is nothing to find.
    EXPECT_EQ(CG::getNearbyTagNoDummy(after), nullptr);
}

TEST_F(ClassicTest, FloatingAndScaledDoubleFixedPointTypesAreTold) {
    fxpDataTypeProp scaled;
    scaled.mode = FXP_DT_SCALED_DOUBLE;
    scaled.isSigned = true;
    scaled.wordLength = 16;
    scaled.fixedExponent = -4;
    EXPECT_TRUE(cg_type_fixed_point_FloatOrSclDbl(types->fixptType(scaled)));
    // Sign, word length and exponent equal those of the scaled double above, so the mode alone
    // makes the difference. The plain real type is told apart as well, since it is no fixed-point
    // type.
    EXPECT_FALSE(cg_type_fixed_point_FloatOrSclDbl(types->fixptTypeBinptScaling(true, 16, -4)));
    EXPECT_FALSE(cg_type_fixed_point_FloatOrSclDbl(real));
}

TEST_F(ClassicTest, MisuseIsABrokenInvariant) {
    // While this handler lives, a failed assertion is thrown as an exception, so it has to stand
    // before the first misuse.
    CG::ScopedThrowingAssertionHandler handler;
    CG::ClassicNode* sum = append(classic->binary(CG::OP::ADD, cx, cu, real));
    CG::ClassicNode* core = nullptr;
    EXPECT_THROW(CG::ClassicNodeFactory{cfg}, CG::AssertionFailure);
    // A binary node has inputs 0 and 1, so 2 is out of range.
    EXPECT_THROW(sum->inDataClassic(2), CG::AssertionFailure);
    // A node may not read its own result.
    EXPECT_THROW(sum->setInDataClassic(0, sum), CG::AssertionFailure);
    // The sum is already on the chain, and a node can stand there only once.
    EXPECT_THROW(graph->appendNode(sum), CG::AssertionFailure);
    // No construction was started, so there is none to end.
    EXPECT_THROW(graph->endConstruction(), CG::AssertionFailure);
    EXPECT_THROW(cg_cfg_start_construction(cfg, core), CG::AssertionFailure);
    CG::ClassicNode* other = append(classic->cast(cx, real));
    // Swapping and replacing in this way are refused for classic nodes.
    EXPECT_THROW(sum->swap(other), CG::AssertionFailure);
    EXPECT_THROW(sum->markAndReplaceWith(other), CG::AssertionFailure);
    // The refused replacement must leave no mark behind: nothing reads the sum, so the next
    // compaction would drop it.
    EXPECT_FALSE(sum->markedForDeletion());
}

} // namespace
