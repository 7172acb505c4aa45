/*
 * Turns a matched table entry into nodes of the graph: it declares the entry's C implementation,
 * creates a call of it, wires the inputs and brings the output to where the caller wants it. Data
 * runs from the input objects through casts, reinterpretations or temporaries to the call's ports,
 * and back by the return value or a pointer argument. Both ways work on stored integers for
 * non-integral fixed point, so a conversion is strip, cast, strip. Order on the chain carries the
 * meaning: whatever prepares an argument must stand before the call, and whatever copies a result
 * back must follow it. The cache of constant variables is shared through the facade's state.
 */
#include "base/vekassert.h"
#include "facade/classicvekfacade.h"
#include "facade/classicvekfacadeassert.h"

#include "base/vekarg.h"
#include "c/cimplementation.h"
#include "facade/corevekfacade.h"
#include "vek_utils/vektools.h"

#include <ondo_vek/base/vekentry.h>

#include <ondo/cfg.h>
#include <ondo/classicnode.h>
#include <ondo/classicnodefactory.h>
#include <ondo/ctx.h>
#include <ondo/fcn.h>
#include <ondo/features.h>
#include <ondo/scope.h>
#include <ondo/type.h>
#include <ondo/typefactory.h>
#include <ondo/typetools.h>
#include <ondo/var.h>

namespace CG {

using classicvekfacade::kAssertPath;
using ZMK_CORE::Argument;
using ZMK_CORE::CImplementation;
using ZMK_CORE::VekArg;
using ZMK_CORE::VekEntry;
using ZMK_CORE::VekTools;

namespace {

// Two nulls compare equal and one null is unequal to any type, so callers may pass the null that
// baseOfPointer gives for a non-pointer.
bool structurallyEqual(const Type* a, const Type* b) {
    return a == b || (a != nullptr && b != nullptr && cg_type_equals_type_structural(a, b));
}

// A fixed-point type whose values are not its stored integers.
bool isNonIntegralFixpt(const Type* type) {
    const FixptType* fixpt = FixptType::cast(type);
    return fixpt != nullptr && !fixpt->properties().isInteger();
}

// Null for a type that is no pointer; otherwise the pointee in its plain form, ready for
// structural comparison.
Type* baseOfPointer(const Type* type) {
    const PointerType* pointer = PointerType::cast(type);
    return pointer != nullptr ? cg_type_plain_type(pointer->base()) : nullptr;
}

// Null when the entry has no implementation or one that is not C; the callers that need the
// argument list assert on the result.
const CImplementation* cImplementationOf(const VekEntry* entry) {
    ZMK_CORE::Implementation* implementation = entry->getImplementation();
    return implementation != nullptr && implementation->isC()
               ? dynamic_cast<const CImplementation*>(implementation)
               : nullptr;
}

// The index is not checked here, so it must be below the size of the argument list. The result is
// null when the argument is not a VekArg.
const VekArg* implArgAt(const CImplementation* impl, std::size_t index) {
    return dynamic_cast<const VekArg*>(impl->getArgs()[index]);
}

// The one conceptual index of an implementation argument.
int conceptualIndexOf(const VekEntry* entry, std::size_t implIndex) {
    // The list must hold exactly one index. A negative one means that the argument matches no
    // conceptual argument; it is then work data or a constant, which wireArguments tells apart by
    // the work index.
    const std::list<int>& list = entry->getConceptualArgIndexList(implIndex);
    VEK_ASSERT(list.size() == 1, "aList.size() == 1");
    return list.front();
}

} // namespace

// Element a belongs to implementation argument a, and so to call port a + 1. Null and void types
// keep their place in the list; dropping them would shift the ports of the arguments after them.
std::vector<Type*> ClassicVekFacade::implArgTypes(VekEntry* entry) const {
    const CImplementation* impl = cImplementationOf(entry);
    VEK_ASSERT(impl != 0, "impl != 0");
    std::vector<Type*> types;
    for (std::size_t a = 0; a < impl->getArgs().size(); ++a) {
        types.push_back(
            VekTools::createCGTypeForArg(m_ctx, implArgAt(impl, a), false, false, nullptr, false));
    }
    return types;
}

// Takes the zero-based implementation index, not the call port. An argument without a conceptual
// counterpart, such as work data or a constant, gives false.
bool ClassicVekFacade::isInOutArg(VekEntry* entry, int implIndex) const {
    const int ca = conceptualIndexOf(entry, static_cast<std::size_t>(implIndex));
    const VekArg* conceptual =
        ca >= 0 ? entry->getConceptualArgAtIndex(static_cast<std::size_t>(ca)) : nullptr;
    return conceptual != nullptr && conceptual->getIOType() == Argument::ZMK_IO_INPUT_OUTPUT;
}

// Falls back to the graph's own function while no current function is set.
Var* ClassicVekFacade::tempVar(Type* type) {
    Fcn* fcn = currentFunction() != nullptr ? currentFunction() : cfg()->fcn();
    return VarFactory(fcn->localScope()).createVar(type, "tempVar");
}

// An insertion point that is not on the chain yet counts as none. This suits a call under
// construction: its argument nodes are appended first and the call after them, so they still run
// before it.
void ClassicVekFacade::place(ClassicNode* node, ClassicNode* insertionPoint) {
    if (insertionPoint != nullptr && insertionPoint->isOnChain()) {
        cfg()->insertBefore(insertionPoint, node);
    } else {
        cfg()->appendNode(node);
    }
}

void ClassicVekFacade::append(ClassicNode* node) {
    cfg()->appendNode(node);
}

// --- The implementation function -------------------------------------------------------

Fcn* ClassicVekFacade::createImplementationFcn(VekEntry* entry) {
    VEK_ASSERT(entry != 0, "entry != 0");
    // A customization has no C function to declare; buildReplacementNode treats this null as a
    // broken invariant.
    if (entry->isCustomization()) {
        return nullptr;
    }
    const CImplementation* impl = cImplementationOf(entry);
    VEK_ASSERT(impl != 0, "impl != 0");
    // The index lists read in the loop below come from these maps, so they must be filled first.
    entry->populateArgMapsIfNecessary();
    for (std::size_t a = 0; a < impl->getArgs().size(); ++a) {
        // Called for its assertion alone: every argument must map to exactly one conceptual index
        // before the function is declared.
        conceptualIndexOf(entry, a);
    }
    Fcn* fcn = CoreVekFacade::declareImplementationFcn(entry, cg_c_vek_impl(m_ctx), pool(), false);
    fcn->setIsExported(true);
    return fcn;
}

// --- The call ------------------------------------------------------------------------------

ClassicNode* ClassicVekFacade::deliverReturnValue(VekEntry* entry, ClassicNode* call,
                                                  Type* expected) {
    // The call goes onto the chain here, once its arguments are wired, so that it follows the
    // nodes that feed it.
    if (!call->isOnChain()) {
        append(call);
    }
    ClassicNode* last = call;
    Type* result = call->def().outType(0);
    // The call's result is handed on as it is when nothing is expected, when a matrix is expected,
    // when the types already agree, or when the entry forbids casts.
    if (expected == nullptr || StaticMatrixType::isa(expected) ||
        structurallyEqual(result, expected) || !entry->allowCast()) {
        return last;
    }
    ClassicNodeFactory nodes(cfg());
    // The conversion goes by way of the stored integer. With a result of int32 and an expected
    // non-integral type stored in int16, the value is cast to int16 and then reinterpreted as the
    // expected type. If the result is int16 already, the cast drops out and the reinterpretation
    // remains.
    Type* stored = cg_type_fixed_point_base(expected);
    if (!structurallyEqual(result, stored)) {
        last = nodes.fixptCast(last, stored);
        last->copyMathModesFrom(*call);
        append(last);
    }
    if (isNonIntegralFixpt(expected) || isNonIntegralFixpt(result)) {
        last = nodes.strip(last, expected);
        append(last);
    }
    return last;
}

// Declares and tags the function, creates the call off the chain and wires its inputs, then takes
// one of four ways for the output: return value, matrix argument, void pointer, or a temporary
// that is copied back. The node returned is the last one appended, which is the call itself when
// no conversion or copy follows.
Node* ClassicVekFacade::buildReplacementNode(VekEntry* entry, TypeList* inTypes, ObjList* inData,
                                             TypeList* outTypes, int* outputIndex, CG_Obj* outObj,
                                             const Accumulator* accumulator) {
    VEK_ASSERT(entry != 0, "entry != 0");
    const CImplementation* impl = cImplementationOf(entry);
    VEK_ASSERT(impl != 0, "impl != 0");
    Fcn* implFcn = createImplementationFcn(entry);
    VEK_ASSERT(implFcn != 0, "fcnConst != 0");
    Type* expected = outTypes != nullptr && outTypes->size() > 0 ? (*outTypes)[0] : nullptr;
    // The add/minus tag reads the first two input types, so both must exist and an accumulator
    // must be given; otherwise the general tag is used.
    if (TVFEAT_MoxAddMinusCallAnalyzer->value() == 1 && accumulator != nullptr &&
        inTypes != nullptr && inTypes->size() >= 2) {
        VekTools::tagAddMinusOpaqueInfo(implFcn, entry, accumulator->type, (*inTypes)[0],
                                        (*inTypes)[1], expected, accumulator->overflow,
                                        static_cast<RoundingMode>(accumulator->rounding));
    } else {
        VekTools::tagOpaqueFcnInfo(implFcn, entry, nullptr);
    }
    ClassicNode* call = cg_node_create_fcn_call_with_aux_in(cfg(), implFcn, 0);
    VEK_ASSERT(call != 0, "fcnNode != 0");
    // No insertion point is given, so the nodes made for arguments are appended. The call must
    // therefore stay off the chain until its output argument is wired too. Reads whose address is
    // taken stay in place.
    const int index = wireArguments(entry, call, inData, inTypes, nullptr, false);
    if (outputIndex != nullptr) {
        *outputIndex = index;
    }
    VEK_ASSERT(entry->getNumOutputs() == 1, "numOutputs == 1");
    // Ports of arguments start at 1, so -1 marks the return value.
    if (index < 1) {
        return deliverReturnValue(entry, call, expected);
    }

    // The output goes through implementation argument index - 1: the call
    // gets its argument before it is appended, and the value is converted on
    // the way back.
    const std::vector<Type*> argTypes = implArgTypes(entry);
    // From port to argument: an output at port 3 has its type in argTypes[2].
    Type* argType = argTypes[static_cast<std::size_t>(index - 1)];
    VEK_ASSERT(argType != 0, "(*impl_arg)[*outputIndex-1] != 0");
    ClassicNodeFactory nodes(cfg());
    TypeFactory types(m_ctx);
    if (expected != nullptr && StaticMatrixType::isa(expected)) {
        const auto* matrix = StaticMatrixType::cast(expected);
        Type* lhsContainerType =
            cg_type_fixed_point_base(TypeTools::stripComplex(TypeTools::stripMatrix(
                PointerType::isa(argType) ? PointerType::cast(argType)->base() : argType)));
        Type* rhsContainerType = cg_type_fixed_point_base(TypeTools::stripComplex(matrix->base()));
        // The stored element types must match because assignConverted cannot cast a matrix; at
        // most it reinterprets one on the way back.
        VEK_ASSERT(structurallyEqual(lhsContainerType, rhsContainerType),
                   "cg_type_equals_type_structural(lhsContainerType, rhsContainerType)");
        // A variable can be handed to the implementation directly, so neither a temporary nor a
        // copy is needed.
        if (Var* var = Var::cast(outObj)) {
            call->setInDataClassic(index, var);
            append(call);
            return call;
        }
        VEK_ASSERT(PointerType::isa(argType), "CG::PointerType::isa(cgT)");
        // The implementation's element type may differ from the expected one in its fixed-point
        // reading, so the temporary takes the pointee as element and just the dimensions from the
        // expected matrix.
        Var* temp = tempVar(
            types.staticMatrixType(PointerType::cast(argType)->base(), matrix->dimensions()));
        call->setInDataClassic(index, temp);
        append(call);
        // With no output object the result stays in the temporary and there is nothing to copy to.
        if (outObj == nullptr) {
            return call;
        }
        ClassicNode* copyBack =
            assignConverted(expected, temp->type(), outObj, temp, false, nullptr, nullptr, nullptr);
        return copyBack;
    }
    Type* toType = argType;
    VEK_ASSERT(cg_type_is_pointer(toType), "cg_type_is_pointer(toType)");
    Type* base = baseOfPointer(toType);
    // A void pointer has no type to convert to, so the implementation writes straight into the
    // output object. The address is appended first because the call uses it.
    if (outObj != nullptr && cg_type_is_void(base)) {
        ClassicNode* address = nodes.cast(outObj, toType);
        append(address);
        call->setInDataClassic(index, address);
        append(call);
        return call;
    }
    // A complex output may be passed by a pointer to its real type. With an expected complex value
    // and a double pointer, the temporary becomes complex double and has room for both parts.
    if (expected != nullptr && cg_type_is_complex_any(expected) && !cg_type_is_complex_any(base)) {
        base = types.complexType(base);
    }
    Var* temp = tempVar(base);
    if (outObj != nullptr && isInOutArg(entry, index - 1)) {
        assignConverted(base, expected, temp, outObj, false, nullptr, nullptr, nullptr);
    }
    call->setInDataClassic(index, temp);
    append(call);
    if (outObj == nullptr) {
        return call;
    }
    // The source type given is the pointer type, so readThrough must be true; assignConverted
    // asserts on a pointer source otherwise.
    return assignConverted(expected, toType, outObj, temp, true, nullptr, nullptr, nullptr);
}

// --- Arguments -----------------------------------------------------------------------------

int ClassicVekFacade::wireArguments(VekEntry* entry, ClassicNode* call, ObjList* inData,
                                    TypeList* inTypes, ClassicNode* insertionPoint,
                                    bool removeReads) {
    VEK_ASSERT(!entry->isCustomization(), "!entry->isCustomization()");
    const CImplementation* impl = cImplementationOf(entry);
    VEK_ASSERT(impl != 0, "impl != 0");
    const std::size_t numData = inData != nullptr ? inData->size() : 0;
    const std::size_t numTypes = inTypes != nullptr ? static_cast<std::size_t>(inTypes->size()) : 0;
    // Data and types are indexed together below; a null list counts as empty.
    VEK_ASSERT(numData == numTypes, "inputData->size() == inputTypes->size()");
    const std::vector<Type*> argTypes = implArgTypes(entry);
    const int numOutputs = static_cast<int>(entry->getNumOutputs());
    const int numConceptual = static_cast<int>(entry->getNumConceptualArgs());
    const bool allowCast = entry->allowCast();
    ClassicNodeFactory nodes(cfg());
    TypeFactory types(m_ctx);
    int outputIndex = -1;

    for (std::size_t a = 0; a < argTypes.size(); ++a) {
        // The port follows from the argument's position, so an argument that is skipped below
        // still uses up its number.
        const int port = static_cast<int>(a) + 1;
        const int ca = conceptualIndexOf(entry, a);
        const int da = entry->getDWorkArgIndex(a);
        if (argTypes[a] == nullptr || cg_type_is_void(argTypes[a])) {
            // The function has no input for it.
            continue;
        }
        if (ca >= 0) {
            const VekArg* conceptual = entry->getConceptualArgAtIndex(static_cast<std::size_t>(ca));
            // The output has no input datum. Its port is recorded and left unwired for the caller
            // to fill, and it has to be conceptual argument 0.
            if (conceptual != nullptr && conceptual->getIOType() == Argument::ZMK_IO_OUTPUT) {
                VEK_ASSERT(ca == 0, "ca_index==0");
                outputIndex = port;
                continue;
            }
        }
        // An argument that is neither conceptual nor work data must be a constant of the
        // implementation; anything else fails the assertion.
        if (ca < 0 && da < 0) {
            VEK_ASSERT(cfg() != 0, "cfg() != 0");
            CG_Obj* constant = makeConstantArgument(entry, static_cast<int>(a), insertionPoint);
            VEK_ASSERT(constant != 0, "cExpr!=0");
            call->setInDataClassic(port, constant);
            continue;
        }
        const bool isWork = ca < 0;
        VEK_ASSERT(!isWork || da >= 0, "da_index >= 0");
        // The data list has no outputs and puts work data after the inputs. With one output and
        // three conceptual arguments, conceptual 1 and 2 take data 0 and 1, and work argument 0
        // takes 0 + 3 - 1 = 2.
        const int dataIndex = isWork ? da + numConceptual - numOutputs : ca - numOutputs;
        VEK_ASSERT(dataIndex >= 0 && static_cast<std::size_t>(dataIndex) < numData,
                   "dataIndex < inputData->size()");
        CG_Obj* data = (*inData)[static_cast<std::size_t>(dataIndex)];
        Type* dataType = cg_type_plain_type((*inTypes)[dataIndex]);
        Type* argType = cg_type_plain_type(argTypes[a]);

        // An implementation that takes no expressions reads its operand from
        // a variable.
        ClassicNode* producer = ClassicNode::cast(data);
        // The expression is stored in a temporary and read back. Data and producer both move on to
        // that read, so the pointer handling below does not see the old expression. Without a
        // current function the expression is kept.
        if (!entry->getAcceptExprInput() && currentFunction() != nullptr && producer != nullptr &&
            producer->isExpr()) {
            Type* valueType = producer->def().outType(0);
            Var* temp = tempVar(valueType);
            place(nodes.assign(temp, producer), insertionPoint);
            ClassicNode* read = nodes.read(temp, valueType);
            place(read, insertionPoint);
            data = read;
            producer = read;
        }

        // What the argument receives: the value, or storage behind a pointer.
        Type* dataBase = TypeTools::stripPointers(dataType);
        Type* argBase = PointerType::isa(argType) ? baseOfPointer(argType) : argType;
        Type* dataFixpt = cg_type_fixed_point_base(dataType);
        // Both sides are complex but their parts differ, as with single against double. If the
        // entry forbids casts, the value has to go through a temporary; otherwise insertConversion
        // deals with it.
        const bool complexMismatch =
            cg_type_is_complex_any(dataType) && cg_type_is_complex_any(argType) &&
            !structurallyEqual(TypeTools::stripComplex(dataType), TypeTools::stripComplex(argType));
        // Direct means that the value itself goes to the port, with no pointer on either side.
        const bool direct = !PointerType::isa(dataType) && !PointerType::isa(argType) &&
                            !PointerType::isa(dataBase) && !PointerType::isa(argBase) &&
                            !(complexMismatch && !allowCast);
        if (!direct) {
            if (producer == nullptr) {
                // A constant has no storage to point to, so it gets a variable. Data that is
                // already a variable is passed unchanged.
                if (Const::isa(data)) {
                    Var* temp = tempVar(argBase);
                    place(nodes.assign(temp, data), insertionPoint);
                    data = temp;
                }
            } else if (producer->isExpr()) {
                // A void pointer gives no type for the temporary, so it takes the stored form of
                // the data's own type, and the variable is then cast to the pointer type.
                if (cg_type_is_void(argBase)) {
                    Var* temp = tempVar(dataFixpt);
                    assignConverted(dataFixpt, dataType, temp, data, false, nullptr, nullptr,
                                    insertionPoint);
                    ClassicNode* cast = nodes.cast(temp, argType);
                    place(cast, insertionPoint);
                    data = cast;
                } else if (producer->def().code() == OP::DEREF &&
                           producer->numInDataClassic() > 0 &&
                           structurallyEqual(cg_type_fixed_point_base(argBase),
                                             cg_type_fixed_point_base(dataBase))) {
                    // The pointer the read reads through is the address.
                    data = producer->inDataClassic(0);
                    if (removeReads && producer->isOnChain()) {
                        cfg()->bypass(producer);
                        producer->markForDeletion();
                    }
                } else {
                    // The temporary has the type the implementation sees behind its pointer, and
                    // assignConverted converts on the way in. A complex value for a double pointer
                    // makes it complex double.
                    Type* tempType = argBase;
                    if (cg_type_is_complex_any(dataType) && !cg_type_is_complex_any(tempType)) {
                        tempType = types.complexType(tempType);
                    }
                    Var* temp = tempVar(tempType);
                    assignConverted(tempType, dataType, temp, data, false, nullptr, nullptr,
                                    insertionPoint);
                    data = temp;
                }
            }
        }
        // The port must be set before insertConversion runs, since that reads the operand back
        // from the port and replaces it.
        call->setInDataClassic(port, data);
        const bool agree = isWork ? structurallyEqual(dataBase, baseOfPointer(argBase))
                                  : structurallyEqual(dataType, argType);
        // Operands that went through a temporary or an address have been dealt with above, so just
        // the direct ones still need a cast.
        if (!agree && allowCast && direct) {
            insertConversion(call, port, dataType, argType);
        }
    }
    return outputIndex;
}

CG_Obj* ClassicVekFacade::makeConstantArgument(VekEntry* entry, int implArgIndex,
                                               ClassicNode* insertionPoint) {
    const CImplementation* impl = cImplementationOf(entry);
    VEK_ASSERT(impl != 0, "impl != 0");
    const VekArg* arg = implArgAt(impl, static_cast<std::size_t>(implArgIndex));
    // The null for a non-constant argument makes the assertion in wireArguments fail.
    if (arg == nullptr || !arg->isConstant()) {
        return nullptr;
    }
    Type* type = VekTools::createCGTypeForArg(m_ctx, arg, true, false, nullptr, false);
    Const* value = VekTools::constantArgValue(arg, type, m_ctx);
    // A constant passed by value needs no storage.
    if (value == nullptr || !arg->isPassByPointer()) {
        return value;
    }
    const char* name = arg->getName() != nullptr ? arg->getName() : "";
    // A first lookup creates a null slot, and the reference lets the code below fill it. Later
    // arguments with the same name and type then share the variable. Types are compared by address
    // here, not by structure.
    Var*& var = constVars()[std::make_pair(std::string(name), static_cast<const Type*>(type))];
    if (var == nullptr) {
        var = VarFactory(cfg()->fcn()->localScope()).createVar(type, name);
    }
    ClassicNodeFactory nodes(cfg());
    // The assignment is made on a cache hit as well: the variable is shared, but its value must be
    // set ahead of the call being built.
    place(nodes.assign(var, value), insertionPoint);
    TypeFactory types(m_ctx);
    Type* pointee = nullptr;
    if (arg->isPassByVoidPointer()) {
        pointee = types.voidType();
    } else if (arg->isPassByBasePointer()) {
        // For a matrix or complex constant this gives the element type, so a complex double is
        // passed as a pointer to double. A scalar yields its own type and needs no cast.
        Type* base = TypeTools::stripComplex(TypeTools::stripMatrix(type));
        pointee = base != type ? base : nullptr;
    }
    if (pointee == nullptr) {
        // The variable at a pointer port stands for its address.
        return var;
    }
    // Placed after the assignment, so the address is handed on once the variable has its value.
    ClassicNode* cast = nodes.cast(var, types.pointerType(pointee));
    place(cast, insertionPoint);
    return cast;
}

// --- Conversions ---------------------------------------------------------------------------

ClassicNode* ClassicVekFacade::assignConverted(Type* lhsType, Type* rhsType, CG_Obj* destination,
                                               CG_Obj* source, bool readThrough,
                                               const ClassicNode* modes,
                                               ClassicNode** reinterpretation,
                                               ClassicNode* insertionPoint) {
    // Up to five nodes are chained: read, strip to the stored type, cast, strip to the destination
    // type, assign. From a non-integral type stored in int16 to one stored in int32, the value is
    // stripped to int16, cast to int32 and stripped to the destination. Steps whose types already
    // agree are left out.
    ClassicNodeFactory nodes(cfg());
    Type* lhs = PointerType::isa(lhsType) ? baseOfPointer(lhsType) : cg_type_plain_type(lhsType);
    Type* rhs = cg_type_plain_type(rhsType);
    // A pointer source must be read first, so from here on the source type is the pointee.
    if (PointerType::isa(rhs)) {
        VEK_ASSERT(readThrough, "deref_rhs");
        rhs = baseOfPointer(rhs);
    }
    Type* lhsScalar = TypeTools::stripComplex(TypeTools::stripMatrix(lhs));
    Type* rhsScalar = TypeTools::stripComplex(TypeTools::stripMatrix(rhs));
    Type* lhsFixpt = cg_type_fixed_point_base(lhsScalar);
    Type* rhsFixpt = cg_type_fixed_point_base(rhsScalar);

    CG_Obj* value = source;
    // Each new node takes the current value as its input and becomes the value for the next step,
    // so the order of the steps below must not change.
    auto add = [&](ClassicNode* node) {
        place(node, insertionPoint);
        value = node;
        return node;
    };
    if (readThrough) {
        add(nodes.read(value, rhs));
    }
    // Rebasing keeps the shape and swaps the element for its stored type; a difference means that
    // the value is not in stored form yet.
    if (!structurallyEqual(rhs, VekTools::rebaseType(rhs, rhsFixpt))) {
        add(nodes.strip(value, VekTools::rebaseType(rhs, rhsFixpt)));
    }
    // The cast works on stored types, so a change of scaling alone needs none. Matrices must come
    // with equal storage.
    if (!structurallyEqual(lhsFixpt, rhsFixpt)) {
        VEK_ASSERT(!MatrixType::isa(rhs) && !MatrixType::isa(lhs),
                   "!CG::MatrixType::isa(rhsType) && !CG::MatrixType::isa(lhsType)");
        ClassicNode* cast = add(nodes.cast(value, VekTools::rebaseType(lhs, lhsFixpt)));
        if (modes != nullptr) {
            cast->copyMathModesFrom(*modes);
        }
    }
    // The caller's pointer is written just when this strip is made, so the caller has to set it to
    // null beforehand.
    if (!structurallyEqual(lhs, VekTools::rebaseType(lhs, lhsFixpt))) {
        ClassicNode* strip = add(nodes.strip(value, lhs));
        if (reinterpretation != nullptr) {
            *reinterpretation = strip;
        }
    }
    ClassicNode* assignment = nodes.assign(destination, value, lhs);
    place(assignment, insertionPoint);
    return assignment;
}

// New nodes go in front of the node, or to the end of the chain while the node is off it.
void ClassicVekFacade::insertConversion(ClassicNode* node, int k, Type* from, Type* to) {
    if (structurallyEqual(from, to)) {
        return;
    }
    if (node->numInEdges() > 0) {
        VEK_ASSERT(cg_node_def_ninedges(node) == 1, "cg_node_def_ninedges(parentNode) == 1");
    }
    ClassicNodeFactory nodes(cfg());
    CG_Obj* source = node->inDataClassic(k);
    // For non-integral fixed point the port receives the stored integer of the target, not a value
    // of the target type. Two types both stored in int16 need the strip alone; from int16 to int32
    // storage a fixed-point cast follows it.
    const bool nonIntegral = isNonIntegralFixpt(from) || isNonIntegralFixpt(to);
    if (nonIntegral) {
        // Non-integral values pass as their stored integers.
        ClassicNode* strip = nodes.strip(source, cg_type_fixed_point_base(from));
        strip->copyMathModesFrom(*node);
        place(strip, node);
        source = strip;
    }
    Type* target = nonIntegral ? cg_type_fixed_point_base(to) : to;
    // The stored types agree, so the strip is the whole conversion.
    if (structurallyEqual(cg_type_fixed_point_base(from), target) && nonIntegral) {
        node->setInDataClassic(k, source);
        return;
    }
    ClassicNode* cast = nodes.cast(source, target);
    if (nonIntegral) {
        cast->redefine(OP::CAST_FIXPT);
    }
    if (node->testFlags(CG_NODE_FLAG_CONTAINER)) {
        cast->setFlags(CG_NODE_FLAG_CONTAINER);
    }
    place(cast, node);
    node->setInDataClassic(k, cast);
}

// A consumer that is an assignment gets its target filled by the call, directly or through a
// temporary, and is returned because it has nothing left to do. Any other consumer is rewired to
// read a variable that holds the output. Nodes that copy the result back are appended, so the call
// must already be on the chain for them to follow it.
ClassicNode* ClassicVekFacade::remapOutputToInput(ClassicNode* replaced, ClassicNode* call,
                                                  ClassicNode* consumer, Type* dataType,
                                                  Type* toPointerType, int outputIndex,
                                                  int consumerPort, bool inOut, VekEntry* entry,
                                                  Type* castFrom, Type* castTo,
                                                  fxpModeRounding_tag rounding) {
    VEK_ASSERT(cg_type_is_pointer(toPointerType), "cg_type_is_pointer(toPointerType)");
    Type* base = baseOfPointer(toPointerType);
    // Both types are needed. A request keeps the output from going straight into the target, even
    // when the two types are equal.
    const bool castRequested = castFrom != nullptr && castTo != nullptr;
    ClassicNodeFactory nodes(cfg());
    if (consumer->def().code() == OP::ASSIGN) {
        CG_Obj* target = consumer->inDataClassic(0);
        Type* targetType = consumer->inDataTypeClassic(0);
        Type* stored = cg_type_fixed_point_base(dataType);
        // The variable takes the output as it is only when the assignment
        // converted nothing.
        const bool sameStorage =
            structurallyEqual(base, stored) &&
            structurallyEqual(stored, cg_type_fixed_point_base(cg_type_plain_type(targetType)));
        // The implementation may write into the target itself if it takes a void pointer or if
        // pointee, result and target share one stored type.
        if (!castRequested && entry != nullptr && (cg_type_is_void(base) || sameStorage)) {
            CG_Obj* argument = target;
            if (cg_type_is_void(base)) {
                ClassicNode* cast = nodes.cast(target, toPointerType);
                place(cast, call);
                argument = cast;
            }
            call->setInDataClassic(outputIndex, argument);
            return consumer;
        }
        Var* temp = tempVar(base);
        // The implementation reads the argument as well, so the temporary is loaded with the
        // target's current value before the call.
        if (inOut) {
            assignConverted(base, targetType, temp, target, false, nullptr, nullptr, call);
        }
        call->setInDataClassic(outputIndex, temp);
        ClassicNode* reinterpretation = nullptr;
        ClassicNode* copyBack = assignConverted(targetType, toPointerType, target, temp, true,
                                                replaced, &reinterpretation, nullptr);
        // The requested cast goes between the reinterpretation and its input, while the value is
        // still a stored integer. It takes the replaced node's modes first and then the given
        // rounding, which would be overwritten in the other order.
        if (castRequested && !structurallyEqual(castFrom, castTo) && reinterpretation != nullptr) {
            ClassicNode* cast = nodes.cast(reinterpretation->inDataClassic(0), castTo);
            cast->copyMathModesFrom(*replaced);
            cast->setRndMode(static_cast<RoundingMode>(rounding));
            place(cast, reinterpretation);
            reinterpretation->setInDataClassic(0, cast);
        }
        (void)copyBack;
        return consumer;
    }
    // A node-result type does not describe a value that a variable can hold, so the node's own
    // type is used in its place.
    Type* outType = replaced->def().outType(0);
    if (cg_type_class(outType) == CG_TYPE_CLASS_NODE_RESULT) {
        outType = replaced->type();
    }
    VEK_ASSERT(!cg_type_is_void(outType), "!cg_type_is_void(typeOfoutData)");
    Var* value = nullptr;
    // Behind a void pointer the implementation fills a variable of the consumer's type, so no
    // conversion follows; the cast to the pointer must precede the call.
    if (cg_type_is_void(base)) {
        value = tempVar(outType);
        ClassicNode* cast = nodes.cast(value, toPointerType);
        place(cast, call);
        call->setInDataClassic(outputIndex, cast);
    } else {
        Var* temp = tempVar(base);
        call->setInDataClassic(outputIndex, temp);
        value = temp;
        // With a pointee of int32 and an output of int16, the call fills an int32 temporary and a
        // second variable takes the converted int16.
        if (!structurallyEqual(outType, base)) {
            value = tempVar(outType);
            assignConverted(outType, toPointerType, value, temp, true, replaced, nullptr, nullptr);
        }
    }
    // The consumer gets a read of the variable in place of the replaced node. The null returned
    // afterwards says that no assignment became redundant.
    ClassicNode* read = nodes.read(value, outType);
    append(read);
    consumer->setInDataClassic(consumerPort, read);
    return nullptr;
}

} // namespace CG
