/*
 * Replaces one operator node of a classic graph by a call of the function that a replacement table
 * entry names. replaceOp checks that the node may be replaced and, for a sum operator, offers
 * replaceNode a series of candidate types before a last try with the node's own types. With a
 * candidate, replaceNode looks through the conversions around the node, so the lookup sees the
 * operands and result that lie beyond them. Types and data are collected first, and the graph
 * changes only after a usable hit. The conversions passed on the way are gathered in a chain and
 * removed with the node.
 */
#include "base/vekassert.h"
#include "facade/classicvekfacade.h"
#include "facade/classicvekfacadeassert.h"

#include "base/vekcontrol.h"
#include "vek_utils/vektools.h"

#include <ondo_vek/base/vekentry.h>

#include <libnumra/fxpsupersets.h>
#include <ondo/cfg.h>
#include <ondo/classicnode.h>
#include <ondo/classicnodefactory.h>
#include <ondo/const.h>
#include <ondo/coreanalysisfacade.h>
#include <ondo/ctx.h>
#include <ondo/fcn.h>
#include <ondo/features.h>
#include <ondo/sourcelocation.h>
#include <ondo/type.h>
#include <ondo/typetools.h>
#include <ondo/var.h>

#include <map>
#include <vector>

namespace CG {

using classicvekfacade::kAssertPath;
using ZMK_CORE::VekEntry;
using ZMK_CORE::VekTools;

namespace {

// Tried from left to right, and the first type that leads to a replacement wins, so the order is a
// preference.
constexpr int kCandidateTypes[] = {4, 8, 5, 9, 10, 6};

bool isConversion(OP::Code code) {
    return code == OP::CAST || code == OP::CAST_FIXPT || code == OP::STRIP;
}

// False for a null type as well as for one without fixed-point properties; `out` may be read only
// after true.
bool propsOf(const Type* type, fxpDataTypeProp& out) {
    return type != nullptr && cg_type_try_2_fxpDtpProp(type, out);
}

// The mode needs its own test because isEqualIgnoreMode leaves it out.
bool sameProps(const fxpDataTypeProp& a, const fxpDataTypeProp& b) {
    return a.mode == b.mode && a.isEqualIgnoreMode(b);
}

// Compares exponent, slope and bias exactly; word length and sign may still differ, as between an
// 8-bit and a 32-bit integer.
bool sameScaling(const fxpDataTypeProp& a, const fxpDataTypeProp& b) {
    return a.fixedExponent == b.fixedExponent &&
           a.slopeAdjustmentFactor == b.slopeAdjustmentFactor && a.bias == b.bias;
}

// The source and target properties of a conversion read at the port; the
// target is the conversion's own type, else the operand's.
bool conversionProps(const ClassicNode* conversion, int port, Type* operandType,
                     fxpDataTypeProp& source, fxpDataTypeProp& target) {
    Type* targetType = conversion->def().outType(0);
    if (targetType == nullptr) {
        targetType = operandType;
    }
    return propsOf(conversion->inDataTypeClassic(port), source) && propsOf(targetType, target);
}

// A live conversion node at the object, or null.
ClassicNode* liveConversion(CG_Obj* object) {
    ClassicNode* node = ClassicNode::cast(object);
    return node != nullptr && isConversion(node->def().code()) && !node->markedForDeletion()
               ? node
               : nullptr;
}

// Whether a conversion node converts from something of the candidate's word
// length and sign.
bool convertsFromCandidateWidth(const ClassicNode* node, const fxpDataTypeProp& candidate) {
    fxpDataTypeProp operand;
    if (!isConversion(node->def().code()) || node->numInDataClassic() < 1 ||
        !propsOf(node->inDataTypeClassic(0), operand)) {
        // A conversion without operands fails here too, so a node accepted by this test has an
        // input 0 to read.
        return false;
    }
    return operand.wordLength == candidate.wordLength && operand.isSigned == candidate.isSigned;
}

// The conversion above input `index` of the node that starts from the
// candidate type, seen through widenings and reinterpretations; the
// conversions on the way (nearest first) go to `chain`.
ClassicNode* searchInputConversion(ClassicNode* node, int index, const fxpDataTypeProp& candidate,
                                   std::vector<ClassicNode*>& chain) {
    fxpDataTypeProp operand;
    Type* operandType = node->def().inType(index);
    const bool hasOperand = operandType != nullptr && cg_type_class(operandType) == 0;
    // Only an operand type of class 0 has to yield properties; a missing type or one of another
    // class does not stop the search.
    if (hasOperand && !propsOf(operandType, operand)) {
        return nullptr;
    }
    // A conversion that others read too stays where it is.
    ClassicNode* conversion = liveConversion(node->inDataClassic(index));
    // The chain is removed after a hit, so a conversion with a second reader would be taken away
    // from that reader.
    if (conversion == nullptr || conversion->numInDataClassic() < 1 ||
        conversion->numOutDataClassic() != 1) {
        return nullptr;
    }
    fxpDataTypeProp source;
    fxpDataTypeProp target;
    if (!conversionProps(conversion, 0, operandType, source, target)) {
        return nullptr;
    }
    // A conversion that changes the scaling is not looked through. The search then ends at the
    // node already reached, provided that node is itself a conversion from the candidate's width
    // and sign; on the first level it is usually the operator, which gives null.
    if (!sameScaling(source, target)) {
        return convertsFromCandidateWidth(node, candidate) ? node : nullptr;
    }
    // Entered before the outcome is known: after a null result the chain can hold leftovers, and
    // the caller has to discard it.
    chain.push_back(conversion);
    const bool widens =
        conversion->def().code() == OP::STRIP || fxpDataTypeSupersetsDataType(target, source);
    // With an int8 candidate and int8 -> int16 -> int32 above the input, the int16 -> int32 step
    // widens but starts from int16, so the search goes on; the int8 -> int16 step starts from the
    // candidate and is returned, with both steps in the chain.
    if (widens && !sameProps(source, candidate)) {
        return searchInputConversion(conversion, 0, candidate, chain);
    }
    // A step that does not widen ends the search, yet it still counts when it starts exactly from
    // the candidate.
    return sameProps(source, candidate) ? conversion : nullptr;
}

// The conversion below the node's output that ends in the candidate type,
// seen through narrowings and reinterpretations of one overflow mode.
ClassicNode* searchOutputConversion(ClassicNode* node, const fxpDataTypeProp& candidate,
                                    std::vector<ClassicNode*>& chain) {
    // Several readers could each convert differently, so there is no single conversion to follow.
    if (node->numOutDataClassic() != 1) {
        return nullptr;
    }
    const ClassicOutLink link = node->outLinks().front();
    fxpDataTypeProp operand;
    Type* operandType = node->def().outType(0);
    if (operandType != nullptr && cg_type_class(operandType) == 0 &&
        !propsOf(operandType, operand)) {
        return nullptr;
    }
    ClassicNode* conversion = liveConversion(link.consumer);
    if (conversion == nullptr) {
        return nullptr;
    }
    fxpDataTypeProp source;
    fxpDataTypeProp target;
    if (!conversionProps(conversion, link.port, operandType, source, target)) {
        return nullptr;
    }
    // Mirrors the input search: a change of scaling ends the walk at the node reached so far,
    // which must be a conversion whose result has the candidate's width and sign.
    if (!sameScaling(source, target)) {
        return isConversion(node->def().code()) && operand.wordLength == candidate.wordLength &&
                       operand.isSigned == candidate.isSigned
                   ? node
                   : nullptr;
    }
    chain.push_back(conversion);
    const bool narrows =
        conversion->def().code() == OP::STRIP || fxpDataTypeSupersetsDataType(source, target);
    // The superset test runs the other way round than for inputs: here the source must hold every
    // value of the target. int32 -> int16 -> int8 is followed down to int8 in two steps.
    if (narrows && !sameProps(target, candidate)) {
        ClassicNode* result = searchOutputConversion(conversion, candidate, chain);
        if (result == nullptr) {
            return nullptr;
        }
        // One call has one overflow mode, so int32 -> int16 saturating followed by int16 -> int8
        // wrapping cannot be merged. Strips are left out of the comparison.
        if (conversion->def().code() != OP::STRIP && result->def().code() != OP::STRIP &&
            conversion->saturates() != result->saturates()) {
            return nullptr;
        }
        return result;
    }
    return sameProps(target, candidate) ? conversion : nullptr;
}

// The type a data object gives a port without a declared type.
Type* typeOfDataObject(CG_Obj* object) {
    if (const Const* value = Const::cast(object)) {
        return value->type();
    }
    if (const Var* var = Var::cast(object)) {
        return var->type();
    }
    if (const ClassicNode* node = ClassicNode::cast(object)) {
        VEK_ASSERT(node->def().numOutData() == 1,
                   "Expression components should always have one output data.");
        return node->def().outType(0);
    }
    VEK_ASSERT(false, "0");
    return nullptr;
}

bool isFloatOrScaledDouble(const Type* type) {
    return type != nullptr && cg_type_fixed_point_FloatOrSclDbl(type);
}

void bypassAndMark(Cfg* cfg, ClassicNode* node) {
    // Null and already marked nodes are skipped, so callers can pass an optional node without
    // testing it first.
    if (node != nullptr && !node->markedForDeletion()) {
        // A node that is off the chain has nothing to be unlinked from and is just marked.
        if (node->isOnChain()) {
            cfg->bypass(node);
        }
        node->markForDeletion();
    }
}

} // namespace

bool ClassicVekFacade::replaceOp(Node* node, OP::Code op, Const* fcn) {
    // Lives until replaceOp returns, and so spans the nodes that replaceNode creates as well.
    TagCreatorSourceLocationPropagator location(node);
    if (!opIsReplaceable(op)) {
        return false;
    }
    ClassicNode* classic = ClassicNode::cast(node);
    if (classic == nullptr || classic->cfg() != cfg() || isNonReplaceable(classic)) {
        return false;
    }
    // Without a function the graph's own keeps the temporaries.
    setCurrentFunction(fcn != nullptr && Fcn::cast(fcn) != nullptr ? Fcn::cast(fcn) : cfg()->fcn());
    if (classicvekfacade::isSumOp(op)) {
        for (int number : kCandidateTypes) {
            fxpDataTypeProp candidate;
            const bool converted = cg_type_try_2_fxpDtpProp(cg_ctx_type(m_ctx, number), candidate);
            VEK_ASSERT(converted, "0");
            // Trying one candidate after another on the same node works because each false return
            // of replaceNode comes before it starts to change the graph.
            if (replaceNode(classic, op, &candidate)) {
                return true;
            }
        }
    }
    // Reached by operators that are not sums and by sums for which no candidate matched; no
    // conversion is looked through here.
    return replaceNode(classic, op, nullptr);
}

// A null candidate means the node's own types. With a candidate, each input and the output need a
// matching conversion, or the attempt fails.
bool ClassicVekFacade::replaceNode(ClassicNode* node, OP::Code op,
                                   const fxpDataTypeProp* candidate) {
    ZMK_CORE::VekControl* control = getVekControl();
    if (control == nullptr || !opIsReplaceable(op)) {
        return false;
    }
    const NodeDef& def = node->def();
    const int numInputs = def.numInData();
    VEK_ASSERT(def.numOutData() == 1, "numOutputs == 1");
    TypeList inTypes(pool());
    TypeList outTypes(pool());
    ObjList inData;
    // The conversions looked through, to be removed on a hit.
    std::vector<ClassicNode*> chain;

    for (int i = 0; i < numInputs; ++i) {
        Type* type = def.inType(i);
        CG_Obj* object = node->inDataClassic(i);
        VEK_ASSERT(object != 0, "inObj != 0");
        if (type == nullptr) {
            type = typeOfDataObject(object);
        }
        if (candidate != nullptr) {
            ClassicNode* conversion = searchInputConversion(node, i, *candidate, chain);
            if (conversion == nullptr) {
                return false;
            }
            // The call will read the value above the outermost conversion found, so type and data
            // are both taken from that conversion's input.
            object = conversion->inDataClassic(0);
            type = conversion->inDataTypeClassic(0);
        }
        if (ClassicNode* producer = ClassicNode::cast(object)) {
            // A node-result type says only that some node delivers the value; the lookup needs the
            // type which that producer declares.
            if (cg_type_class(type) == CG_TYPE_CLASS_NODE_RESULT) {
                type = producer->def().outType(0);
            }
        }
        if (isFloatOrScaledDouble(type)) {
            return false;
        }
        // Both lists grow together, so entry i of each describes input i; wireArguments receives
        // them as a pair.
        inTypes.push_back(type);
        inData.push_back(object);
    }

    // The output: the consumer and the port it reads the result at. A result
    // read by several consumers has no single place to go.
    Type* outType = def.outType(0);
    // The node whose reader will be redirected: the operator itself, or the last conversion below
    // it when a candidate is used.
    ClassicNode* valueNode = node;
    if (candidate != nullptr) {
        ClassicNode* conversion = searchOutputConversion(node, *candidate, chain);
        if (conversion == nullptr) {
            return false;
        }
        valueNode = conversion;
        outType = conversion->def().outType(0);
    }
    int dstPort = -1;
    if (!get_dest_port_from_out_obj(valueNode, &dstPort)) {
        return false;
    }
    ClassicNode* consumer = ClassicNode::cast(valueNode->outDataClassic(0));
    if (consumer == nullptr) {
        return false;
    }
    // As for the inputs, a node-result type is no use to the lookup; here the consumer's output
    // type stands in for it.
    if (cg_type_class(outType) == CG_TYPE_CLASS_NODE_RESULT) {
        outType = consumer->def().outType(0);
    }
    if (isFloatOrScaledDouble(outType)) {
        return false;
    }
    outTypes.push_back(outType);

    // Modes: a saturating conversion looked through makes the sum saturate.
    std::uint32_t overflowFlags = node->overflowFlags();
    if (!chain.empty() && node->numOutDataClassic() == 1) {
        if (ClassicNode* first = ClassicNode::cast(node->outDataClassic(0))) {
            overflowFlags |= first->overflowFlags();
        }
    }
    const OverflowMode overflow = CoreAnalysisFacade::CGFlags2MathModesOverflow(overflowFlags);
    const RoundingMode rounding =
        CoreAnalysisFacade::CGFlags2MathModesRounding(static_cast<int>(node->rndMode()));

    VekEntry* query = createOperatorQuery(op, &inTypes, &outTypes,
                                          static_cast<fxpModeRounding_tag>(rounding), overflow);
    if (query == nullptr) {
        return false;
    }
    if (node->isExpr()) {
        query->setCGExpr(node);
    }
    VekEntry* hit = control->getImplementation(query, MoxLookupMode::Normal);
    // Released before the hit is tested, so the miss and the hit path both give the query back.
    query->freeReference();
    if (hit == nullptr || hit->isCustomization()) {
        return false;
    }

    // The call goes where the node stands; temporaries go before the call.
    Cfg* graph = cfg();
    graph->startConstruction(node);
    Fcn* implFcn = createImplementationFcn(hit);
    VEK_ASSERT(implFcn != 0, "fcnConst != 0");
    // The detailed tag needs the node's type and exactly two operands; in other cases the call
    // gets the general tag.
    if (TVFEAT_MoxAddMinusCallAnalyzer->value() == 1 && classicvekfacade::isSumOp(op) &&
        node->type() != nullptr && inTypes.size() == 2) {
        VekTools::tagAddMinusOpaqueInfo(implFcn, hit, node->type(), inTypes[0], inTypes[1], outType,
                                        overflow, rounding);
    } else {
        VekTools::tagOpaqueFcnInfo(implFcn, hit, nullptr);
    }
    ClassicNode* call = cg_node_create_fcn_call_with_aux_in(graph, implFcn, 0);
    VEK_ASSERT(call != 0, "fcnNode != 0");
    call->derivedFrom(node);
    graph->appendNode(call);
    // The result is 1-based: 1 or more names the argument that carries the output, and anything
    // lower means the function returns it.
    const int outputIndex = wireArguments(hit, call, &inData, &inTypes, call, true);
    VEK_ASSERT(hit->getNumOutputs() == 1, "numOutputs == 1");

    ClassicNode* redundant = nullptr;
    if (outputIndex >= 1) {
        std::vector<Type*> argTypes = implArgTypes(hit);
        // An outputIndex of 3 reads argTypes[2], and the in-out question is likewise asked for
        // argument 2.
        Type* argType = argTypes[static_cast<std::size_t>(outputIndex - 1)];
        VEK_ASSERT(argType != 0, "(*impl_arg)[*outputIndex-1] != 0");
        const bool inOut = isInOutArg(hit, outputIndex - 1);
        // Gives back a node that the remapping left without a use, or null; it is removed below
        // with the others.
        redundant =
            remapOutputToInput(node, call, consumer, outType, argType, outputIndex, dstPort, inOut,
                               hit, nullptr, nullptr, static_cast<fxpModeRounding_tag>(rounding));
    } else {
        // The consumer now reads the returned value at the port where it read the old result.
        consumer->setInDataClassic(dstPort, deliverReturnValue(hit, call, outType));
    }
    graph->endConstruction();

    // The old nodes go last, once the call has its operands and its result is delivered.
    for (ClassicNode* conversion : chain) {
        bypassAndMark(graph, conversion);
    }
    bypassAndMark(graph, node);
    bypassAndMark(graph, redundant);
    return true;
}

} // namespace CG
