#include "vek_utils/vektools.h"

#include "base/argument.h"
#include "base/vekarg.h"
#include "base/vekcontrolimpl.h"
#include "c/cimplementation.h"
#include "facade/vekcginterface.h"

#include <ondo/assert.h>
#include <ondo/cfg.h>
#include <ondo/expr.h>
#include <ondo/fcn.h>
#include <ondo/stmt.h>
#include <ondo/type.h>
#include <ondo/var.h>
#include <ondo_vek/base/implementation.h>
#include <ondo_vek/base/vekentry.h>

#include <cstring>
#include <list>

namespace ZMK_CORE {
namespace VekToolsInstance {

namespace {

constexpr const char* kAssertPath = "vek_utils/vektools";

bool isExpressionStatement(const CG::Node* node) {
    return CG::ExprStmt::isa(node);
}

// The single conceptual index of an implementation argument; -1 for none.
int singleConceptualIndex(const Implementation& implementation, std::size_t implArgIndex) {
    if (!implementation.isArgMapsInitialized()) {
        return -1;
    }
    std::list<int> const indices = implementation.getConceptualArgIndexList(implArgIndex);
    if (indices.empty()) {
        return -1;
    }
    if (indices.size() != 1) {
        client_assertion_failed(kAssertPath, __LINE__, "0");
    }
    return indices.front();
}

bool isOutput(const VekArg* argument) {
    return argument != nullptr && argument->getIOType() == Argument::ZMK_IO_OUTPUT;
}

// Pointers dropped, matrices and complex numbers reduced to their elements.
const CG::Type* baseElementType(const CG::Type* type) {
    while (type != nullptr) {
        if (auto* pointer = CG::PointerType::cast(type)) {
            type = pointer->base();
        } else if (auto* matrix = CG::MatrixType::cast(type)) {
            type = matrix->base();
        } else if (auto* complex = CG::ComplexType::cast(type)) {
            type = complex->base();
        } else {
            return type;
        }
    }
    return nullptr;
}

bool haveSameBaseType(const CG::Type* a, const CG::Type* b) {
    const CG::Type* baseA = baseElementType(a);
    const CG::Type* baseB = baseElementType(b);
    return baseA != nullptr && baseB != nullptr && baseA->equals(baseB, 0, 1, 1, 1, 1, 1);
}

// The variable an expression reads or writes directly, when it is one.
CG::Var* directVar(const CG::Node* node) {
    auto* varExpr = CG::VarExpr::cast(node);
    return varExpr != nullptr ? varExpr->var() : nullptr;
}

// The variable that will carry an alignment; the addition and subtraction
// entries let the host name it, and none means a hoist would be needed.
CG::Var* alignableVar(CG::Var* var, const VekEntry* candidate, ZMKCG::VekCGInterface* target) {
    if (var == nullptr) {
        return nullptr;
    }
    const char* key = candidate->getKey();
    if (key != nullptr &&
        (std::strcmp(key, "ZMK_OP_ADD") == 0 || std::strcmp(key, "ZMK_OP_MINUS") == 0)) {
        return target->getVarForAlignment(var);
    }
    return var;
}

CG::Var* outputVar(CG::Expr* site, CG::Type* argType) {
    CG::Node* consumer = site->outData();
    if (consumer == nullptr || isExpressionStatement(consumer)) {
        return nullptr;
    }
    if (CG::Var* var = directVar(consumer)) {
        return var;
    }
    if (auto* assign = CG::AssignExpr::cast(consumer)) {
        CG::Var* var = directVar(assign->inData(0));
        if (var != nullptr && haveSameBaseType(var->type(), argType)) {
            return var;
        }
    }
    return nullptr;
}

bool failAlignment(VekEntry* query, VekEntry* candidate, int reason) {
    candidate->setCGExpr(query->getCGExpr());
    candidate->reportAlignmentFailure(query, reason, nullptr);
    return false;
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
    auto* multiOutput = CG::MultiOutputCallExpr::cast(site);
    for (std::size_t i = 0; i < args.size() && isOutput(args[i]); ++i) {
        if (implementation->getImplInputArgIndex(i) < 0) {
            continue;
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

bool isDataAlignmentSatisfied(VekEntry* query, VekEntry* candidate, VekControlImpl* control) {
    bool const skip = control != nullptr && control->skipAlignmentCheck();
    ZMKCG::VekCGInterface* target = control != nullptr ? control->getCGInterface() : nullptr;
    if (skip) {
        return true;
    }
    if (target == nullptr) {
        return false;
    }
    CG::Expr* site = query != nullptr ? query->getCGExpr() : nullptr;
    if (site == nullptr || site->cfg() == nullptr || site->cfg()->isDataAlignmentPropagated() ||
        target->isFcnNQExportedFcn(site->cfg()->fcn()) || site->outData() == nullptr) {
        return false;
    }
    auto* implementation = dynamic_cast<CImplementation*>(candidate->getImplementation());
    if (implementation == nullptr) {
        return false;
    }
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
        int const c = singleConceptualIndex(*implementation, i);
        auto* implArg = dynamic_cast<const VekArg*>(implArgs[i]);
        if (implArg != nullptr) {
            types[i] =
                VekTools::createCGTypeForArg(site->ctx(), implArg, true, true, nullptr, false);
        }
        if (c < 0 || c >= static_cast<int>(conceptual.size())) {
            continue;
        }
        CG::Var* var = nullptr;
        if (isOutput(conceptual[c])) {
            if (c != returnIndex) {
                var = outputVar(site, types[i]);
                // An output that is also read as an input cannot take an
                // alignment of its own.
                for (int k = 0; var != nullptr && k < site->numInData(); ++k) {
                    if (directVar(site->inData(k)) == var) {
                        var = nullptr;
                    }
                }
            }
        } else {
            int const operand = c - numOutputs + firstInputOperand;
            if (operand >= 0 && operand < site->numInData()) {
                CG::Var* input = directVar(site->inData(operand));
                if (input != nullptr && haveSameBaseType(input->type(), types[i])) {
                    var = input;
                }
            }
        }
        vars[i] = var;
    }

    for (std::size_t i = 0; i < implArgs.size(); ++i) {
        int const demand = candidate->getImplArgAlignment(i);
        if (demand < 1) {
            continue;
        }
        if (vars[i] != nullptr) {
            CG::Var* carrier = alignableVar(vars[i], candidate, target);
            ZMKCG::VekCGInterface::BadAlignmentReason reason{};
            if (carrier == nullptr || !target->canAlignVar(carrier, demand, &reason)) {
                return failAlignment(query, candidate, static_cast<int>(reason));
            }
        } else if (target->getCoderEnumValue() == 1 && types[i] != nullptr) {
            int const natural = target->getTypeAlignmentFromTable(types[i]);
            if (!control->supportLocalVarAlignment() && demand > natural) {
                return failAlignment(query, candidate, 5);
            }
        }
    }
    return true;
}

namespace {

// Installed when the library loads, so that every entry's instanceSpecificMatch
// asks the call site.
const bool kChecksInstalled = [] {
    VekEntry::CallSiteChecks checks;
    checks.multiOutputCompatible = &isMultiOutputCompatible;
    checks.dataAlignmentSatisfied = &isDataAlignmentSatisfied;
    VekEntry::setCallSiteChecks(checks);
    return true;
}();

} // namespace

} // namespace VekToolsInstance
} // namespace ZMK_CORE
