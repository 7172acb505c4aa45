#include "vek_utils/vektools.h"

#include "base/argument.h"
#include "base/datatypeprinter.h"
#include "base/vekarg.h"
#include "base/vekassert.h"
#include "c/cimplementation.h"
#include "vek_utils/alignmentqueries.h"
#include "vek_utils/vekcginterface.h"

#include <ondo/cfg.h>
#include <ondo/expr.h>
#include <ondo/exprtools.h>
#include <ondo/fcn.h>
#include <ondo/moxtags.h>
#include <ondo/stmt.h>
#include <ondo/type.h>
#include <ondo/typetools.h>
#include <ondo/var.h>
#include <ondo_vek/base/implementation.h>
#include <ondo_vek/base/vekentry.h>

#include <kadtools/compositetype.h>
#include <kadtools/type.h>

#include <cstring>
#include <list>

namespace ZMK_CORE {

namespace {

constexpr const char* kAssertPath = "vek_utils/vektools";

bool isExpressionStatement(const CG::Node* node) {
    return CG::ExprStmt::isa(node);
}

// The single conceptual index of an implementation argument; -1 for none.
int singleConceptualIndex(const Implementation* implementation, std::size_t implArgIndex) {
    if (implementation == nullptr || !implementation->isArgMapsInitialized()) {
        return -1;
    }
    const std::list<int>& indices = implementation->getConceptualArgIndexList(implArgIndex);
    if (indices.empty()) {
        return -1;
    }
    if (indices.size() != 1) {
        VEK_ASSERT(false, "0");
    }
    return indices.front();
}

bool isOutput(const VekArg* argument) {
    return argument != nullptr && argument->getIOType() == Argument::ZMK_IO_OUTPUT;
}

bool isAddOrMinusKey(const char* key) {
    return key != nullptr &&
           (std::strcmp(key, "ZMK_OP_ADD") == 0 || std::strcmp(key, "ZMK_OP_MINUS") == 0);
}

// Whether a node is one of the reads the walk to a variable looks through,
// and if so the operand it reads.
const CG::Node* operandTowardsVar(const CG::Node* node) {
    switch (node->op()) {
    case CG::OP::MATRIX_SUB:
    case CG::OP::DEREF:
    case CG::OP::MEMBER:
    case CG::OP::CAST_FIXPT:
    case CG::OP::MATRIX_SUB_PTR:
    case CG::OP::COMPLEX_PART:
        return node->inData(0);
    default:
        return nullptr;
    }
}

} // namespace

bool VekTools::findUnderlyingVar(const CG::Node* node, CG::Var*& var) {
    var = nullptr;
    const CG_Obj* current = node;
    const CG_Obj* previous = nullptr;
    while (CG::Node::isa(current) && current != previous) {
        const CG::Node* aNode = CG::Node::cast(current);
        if (cg_cfg_marked_as_core(aNode->cfg())) {
            VEK_ASSERT(false, "!cg_cfg_marked_as_core((CG::Cfg*)aNode->cfg())");
        }
        if (const CG::VarExpr* read = CG::VarExpr::cast(aNode)) {
            var = read->var();
            return var != nullptr;
        }
        const CG::Node* next = operandTowardsVar(aNode);
        if (next == nullptr) {
            return false;
        }
        previous = current;
        current = next;
    }
    if (CG::Var* found = CG::Var::cast(current)) {
        var = found;
        return true;
    }
    return false;
}

bool VekTools::findVarOfExpr(CG::Expr* expression, CG::Var*& var, bool core) {
    var = nullptr;
    if (!core) {
        return findUnderlyingVar(expression, var);
    }
    CG::Var* found = nullptr;
    const CG::Expr* candidate = CG::Expr::isa(expression) ? expression : nullptr;
    if (!CG::ExprTools::canBeFcnInput(candidate, found, true) || found == nullptr ||
        found->findTag(CG::TagKind::NonAddressableVar) != nullptr) {
        return false;
    }
    var = found;
    return true;
}

bool VekTools::canPassInputToImplArg(CG::Expr* input, const VekArg* implArg, bool acceptExprInput,
                                     bool core, CG::Var** var) {
    if (input == nullptr || implArg == nullptr) {
        VEK_ASSERT(false, "inData!=0 && implArg!=0");
    }
    if (var != nullptr) {
        if (!findVarOfExpr(input, *var, core)) {
            return false;
        }
    } else if (CG::MatrixType::isa(input->type())) {
        CG::Var* matrixVar = nullptr;
        if (!findVarOfExpr(input, matrixVar, core)) {
            return false;
        }
    }
    if (!core) {
        return acceptExprInput || !cg_node_is_expr_node(input);
    }
    if (!acceptExprInput && !CG::ExprTools::isPurelyMemAccessExpr(input)) {
        return false;
    }
    if (implArg->isPointer() && implArg->getIOType() == Argument::ZMK_IO_INPUT_OUTPUT) {
        // The implementation writes through the pointer.
        CG::Var* referenced = CG::ExprTools::getPartiallyReferencedVar(input);
        if (referenced != nullptr && referenced->isReadOnly()) {
            return false;
        }
    }
    return true;
}

bool VekTools::inputPassDependsOnExpr(const CG::Type* inputType, const VekArg* implArg,
                                      bool acceptExprInput) {
    // The questions canPassInputToImplArg asks of the expression, in a core
    // graph without a variable to find.
    return CG::MatrixType::isa(inputType) || !acceptExprInput || implArg == nullptr ||
           (implArg->isPointer() && implArg->getIOType() == Argument::ZMK_IO_INPUT_OUTPUT);
}

bool VekTools::implArgNeedsHoist(CG::Expr* expression, VekEntry* candidate, int implArgIndex,
                                 ZMKCG::VekCGInterface* target, CG::Var** var) {
    if (candidate == nullptr || implArgIndex < 0) {
        return false;
    }
    auto const index = static_cast<std::size_t>(implArgIndex);
    int const alignment = candidate->getImplArgAlignment(index);
    int const conceptual = singleConceptualIndex(candidate->getImplementation(), index);
    if (alignment < 1 || conceptual < 0 || target == nullptr) {
        return false;
    }
    if (var != nullptr && *var != nullptr && isAddOrMinusKey(candidate->getKey())) {
        // The host names the variable that carries an addition's alignment;
        // without one the result has to go through a temporary.
        *var = target->getVarForAlignment(*var);
        if (*var == nullptr) {
            return true;
        }
    }
    return target->needHoistToAlign(expression, alignment);
}

bool VekTools::haveSameBaseType(const CG::Type* a, const CG::Type* b) {
    if (a == nullptr || b == nullptr) {
        return false;
    }
    const CG::Type* baseA = CG::TypeTools::innermostBase(CG::TypeTools::stripPointers(a));
    const CG::Type* baseB = CG::TypeTools::innermostBase(CG::TypeTools::stripPointers(b));
    if (baseA == nullptr || baseB == nullptr) {
        return false;
    }
    return cg_type_equals_type_structural(cg_type_fixed_point_base(baseA),
                                          cg_type_fixed_point_base(baseB));
}

bool VekTools::complexElementType(const CG::Type* type, CG::Type*& complexType) {
    complexType = nullptr;
    const CG::Type* current = type;
    while (current != nullptr) {
        if (auto* matrix = CG::MatrixType::cast(current)) {
            current = matrix->base();
        } else if (auto* pointer = CG::PointerType::cast(current)) {
            current = pointer->base();
        } else {
            break;
        }
    }
    if (current == nullptr || !cg_type_is_complex_any(current)) {
        return false;
    }
    complexType = const_cast<CG::Type*>(current);
    return true;
}

std::string VekTools::complexBaseTypeName(const VekArg* implArg) {
    if (implArg == nullptr) {
        return std::string();
    }
    EmbeddedTypeSystem::Type* type = implArg->getType();
    if (implArg->isPointer()) {
        type = type != nullptr && type->isPointer()
                   ? static_cast<EmbeddedTypeSystem::CompositeType*>(type)->getBaseType()
                   : nullptr;
    }
    if (type == nullptr || !type->isComplex()) {
        return std::string();
    }
    Argument::TypeMode const mode = implArg->isPointer() || implArg->isComplex()
                                        ? implArg->getBaseTypeMode()
                                        : Argument::ZMK_TYPEMODE_SIZED;
    auto* complex = static_cast<EmbeddedTypeSystem::CompositeType*>(type);
    if (complex->getBaseType() == nullptr) {
        return std::string();
    }
    EmbeddedTypeSystem::DataTypePrinter printer;
    return printer.print(complex->getBaseType(), mode, true, true);
}

namespace VekToolsInstance {

namespace {

// The variable behind an output's consumer that can take the argument's
// alignment: of the same base type as the argument and reachable without a
// hoist. `expression` is what the variable is found behind.
CG::Var* countedVar(CG::Expr* expression, const CG::Type* comparedType, const CG::Type* argType,
                    VekEntry* candidate, int implArgIndex, ZMKCG::VekCGInterface* target,
                    bool core) {
    CG::Var* var = nullptr;
    if (!VekTools::findVarOfExpr(expression, var, core)) {
        return nullptr;
    }
    if (comparedType == nullptr) {
        comparedType = var->type();
    }
    if (!VekTools::haveSameBaseType(comparedType, argType) ||
        VekTools::implArgNeedsHoist(expression, candidate, implArgIndex, target, &var)) {
        return nullptr;
    }
    return var;
}

CG::Var* outputVar(CG::Expr* site, const CG::Type* argType, VekEntry* candidate, int implArgIndex,
                   ZMKCG::VekCGInterface* target, bool core) {
    CG::Node* consumer = site->outData();
    if (consumer == nullptr || isExpressionStatement(consumer)) {
        return nullptr;
    }
    if (auto* read = CG::VarExpr::cast(consumer)) {
        return read->var();
    }
    if (CG::AssignExpr::isa(consumer)) {
        return countedVar(consumer->inData(0), nullptr, argType, candidate, implArgIndex, target,
                          core);
    }
    CG::Node* next = consumer->outData();
    if (CG::MatrixReshapeValExpr::isa(consumer) && CG::AssignExpr::isa(next)) {
        return countedVar(next->inData(0), nullptr, argType, candidate, implArgIndex, target, core);
    }
    if (CG::StripExpr::isa(consumer) && CG::MatrixReshapeValExpr::isa(next) &&
        CG::AssignExpr::isa(next->outData())) {
        auto* reshape = CG::Expr::cast(next);
        return countedVar(reshape, reshape->type(), argType, candidate, implArgIndex, target, core);
    }
    if (auto* expression = CG::Expr::cast(consumer)) {
        return countedVar(expression, expression->type(), argType, candidate, implArgIndex, target,
                          core);
    }
    return nullptr;
}

bool readsVar(CG::Expr* site, CG::Var* var, bool core) {
    for (int k = 0; k < site->numInData(); ++k) {
        CG::Var* input = nullptr;
        if (site->inData(k) != nullptr && VekTools::findVarOfExpr(site->inData(k), input, core) &&
            input == var) {
            return true;
        }
    }
    return false;
}

bool fail(AlignmentFailure* failure, int reason, std::vector<int> data) {
    if (failure != nullptr) {
        failure->reason = reason;
        failure->data = std::move(data);
    }
    return false;
}

// The test without its report; on a failure with a reason, `failure` says
// which and with what data.
bool checkDataAlignment(VekEntry* query, VekEntry* candidate, const AlignmentQueries* control,
                        AlignmentFailure* failure) {
    if (control != nullptr && control->skipAlignmentCheck()) {
        return true;
    }
    ZMKCG::VekCGInterface* target = control != nullptr ? control->getCGInterface() : nullptr;
    if (target == nullptr) {
        return false;
    }
    CG::Expr* site = query != nullptr ? query->getCGExpr() : nullptr;
    if (site == nullptr || site->cfg() == nullptr || site->cfg()->isDataAlignmentPropagated() ||
        target->isFcnNQExportedFcn(site->cfg()->fcn())) {
        return false;
    }
    auto* implementation = dynamic_cast<CImplementation*>(candidate->getImplementation());
    if (implementation == nullptr || site->outData() == nullptr) {
        return false;
    }
    bool const core = site->cfg()->isCore();
    const std::vector<Argument*>& implArgs = implementation->getArgs();
    const std::vector<VekArg*>& conceptual = query->getConceptualArgs();
    int numOutputs = 0;
    while (numOutputs < static_cast<int>(conceptual.size()) && isOutput(conceptual[numOutputs])) {
        ++numOutputs;
    }
    int const firstInputOperand = CG::AbstractCallExpr::isa(site) ? 1 : 0;
    int const returnIndex = implementation->isArgMapsInitialized()
                                ? implementation->getImplReturnConceptualArgIndex()
                                : -1;

    std::vector<CG::Type*> types(implArgs.size(), nullptr);
    std::vector<CG::Var*> vars(implArgs.size(), nullptr);
    for (std::size_t i = 0; i < implArgs.size(); ++i) {
        int const c = singleConceptualIndex(implementation, i);
        auto* implArg = dynamic_cast<const VekArg*>(implArgs[i]);
        if (implArg != nullptr) {
            types[i] =
                VekTools::createCGTypeForArg(site->ctx(), implArg, true, true, nullptr, false);
        }
        if (c < 0 || c >= static_cast<int>(conceptual.size())) {
            continue;
        }
        int const argIndex = static_cast<int>(i);
        CG::Var* var = nullptr;
        if (isOutput(conceptual[c])) {
            if (c != returnIndex) {
                var = outputVar(site, types[i], candidate, argIndex, target, core);
                // An output that is also read as an input (y = f(y)) cannot
                // take an alignment of its own.
                if (var != nullptr && readsVar(site, var, core)) {
                    var = nullptr;
                }
            }
        } else if (implArg != nullptr) {
            int const operand = c - numOutputs + firstInputOperand;
            CG::Expr* input =
                operand >= 0 && operand < site->numInData() ? site->inData(operand) : nullptr;
            CG::Var* inputVar = nullptr;
            if (input != nullptr &&
                VekTools::canPassInputToImplArg(input, implArg, candidate->getAcceptExprInput(),
                                                core, &inputVar) &&
                VekTools::haveSameBaseType(inputVar->type(), types[i]) &&
                !VekTools::implArgNeedsHoist(input, candidate, argIndex, target, &inputVar)) {
                var = inputVar;
            }
        }
        vars[i] = var;
    }

    bool const localsAlign = control->supportLocalVarAlignment();
    for (std::size_t i = 0; i < implArgs.size(); ++i) {
        int const demand = candidate->getImplArgAlignment(i);
        if (demand < 1) {
            continue;
        }
        if (vars[i] != nullptr) {
            ZMKCG::VekCGInterface::BadAlignmentReason reason{};
            if (!target->canAlignVar(vars[i], demand, &reason)) {
                return fail(failure, static_cast<int>(reason), {demand});
            }
        } else if (target->getCoderEnumValue() == 1 && types[i] != nullptr) {
            int const natural = target->getTypeAlignmentFromTable(types[i]);
            if (!localsAlign && demand > natural) {
                return fail(failure, 5, {demand});
            }
        }
        std::string const baseName =
            VekTools::complexBaseTypeName(dynamic_cast<const VekArg*>(implArgs[i]));
        if (!baseName.empty()) {
            int const available = control->getComplexTypeAlignment(baseName.c_str());
            if (available < demand) {
                return fail(failure, 8, {available, demand});
            }
        } else if (!localsAlign && vars[i] != nullptr) {
            CG::Type* complexType = nullptr;
            if (VekTools::complexElementType(vars[i]->type(), complexType)) {
                int const available = target->getTypeAlignmentFromTable(complexType);
                if (available < demand) {
                    return fail(failure, 8, {available, demand});
                }
            }
        }
    }
    return true;
}

} // namespace

bool isAllocatedType(const CG::Type* type) {
    if (type == nullptr) {
        return false;
    }
    if (type->isQuasiNumeric() || CG::ComplexType::isa(type) || CG::ComplexLowType::isa(type)) {
        return true;
    }
    auto* matrix = CG::MatrixType::cast(type);
    return matrix != nullptr && matrix->hasKnownSize() && isAllocatedType(matrix->base());
}

bool isMultiOutputCompatible(VekEntry* query, VekEntry* candidate) {
    const std::vector<VekArg*>& args = query->getConceptualArgs();
    const Implementation* implementation = candidate->getImplementation();
    CG::Expr* site = query->getCGExpr();
    // Without its argument maps the implementation names no output it needs.
    if (args.empty() || implementation == nullptr || site == nullptr ||
        !implementation->isArgMapsInitialized()) {
        return true;
    }
    // Read only once an output is passed to the implementation: most outputs
    // are returned.
    CG::MultiOutputCallExpr* multiOutput = nullptr;
    bool siteRead = false;
    for (std::size_t i = 0; i < args.size() && isOutput(args[i]); ++i) {
        if (implementation->getImplInputArgIndex(i) < 0) {
            continue;
        }
        if (!siteRead) {
            multiOutput = CG::MultiOutputCallExpr::cast(site);
            siteRead = true;
        }
        bool provided = false;
        if (multiOutput != nullptr) {
            provided = static_cast<std::size_t>(multiOutput->numOutputs()) > i &&
                       multiOutput->output(static_cast<int>(i)) != nullptr;
        } else {
            provided = !isExpressionStatement(site->outData());
        }
        bool const substitutable =
            args[i]->isPointer() ||
            (multiOutput == nullptr && CG::CallExpr::isa(site) && isAllocatedType(site->type()));
        // One missing output is enough: a later output that the call site
        // does provide cannot bring it back.
        if (!provided && !substitutable) {
            return false;
        }
    }
    return true;
}

bool isDataAlignmentSatisfied(VekEntry* query, VekEntry* candidate, const AlignmentQueries* control,
                              AlignmentFailure* failure) {
    AlignmentFailure found;
    if (checkDataAlignment(query, candidate, control, &found)) {
        return true;
    }
    if (!found.data.empty()) {
        candidate->setCGExpr(query->getCGExpr());
        candidate->reportAlignmentFailure(query, found.reason, found.data.data());
    }
    if (failure != nullptr) {
        *failure = found;
    }
    return false;
}

bool isDataAlignmentSatisfied(VekEntry* query, VekEntry* candidate,
                              const AlignmentQueries* control) {
    return isDataAlignmentSatisfied(query, candidate, control, nullptr);
}

} // namespace VekToolsInstance
} // namespace ZMK_CORE
