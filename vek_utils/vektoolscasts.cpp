#include "vek_utils/vektools.h"

#include <libnumra/fxpsupersets.h>
#include <ondo/assert.h>
#include <ondo/expr.h>
#include <ondo/nodefactory.h>
#include <ondo/type.h>
#include <ondo/typetools.h>

namespace ZMK_CORE {
namespace {

constexpr const char* kSourcePath = "vek_utils/vektools";

bool differsStructurally(const CG::Type* a, const CG::Type* b) {
    return !cg_type_equals_type_structural(a, b);
}

// The scalar under a complex type, then its stored integer when fixed point.
CG::Type* storedBase(const CG::Type* type) {
    return cg_type_fixed_point_base(CG::TypeTools::stripComplex(type));
}

bool fixedPointProperties(const CG::Type* type, fxpDataTypeProp& out) {
    return type != nullptr && CG::FixptType::tryCreateFxpDtpProp(type, out) &&
           out.mode == FXP_DT_FIXPT;
}

bool sameValues(const fxpDataTypeProp& a, const fxpDataTypeProp& b) {
    return a.isSigned == b.isSigned && a.wordLength == b.wordLength &&
           a.fixedExponent == b.fixedExponent &&
           a.slopeAdjustmentFactor == b.slopeAdjustmentFactor && a.bias == b.bias;
}

bool sameScaling(const fxpDataTypeProp& a, const fxpDataTypeProp& b) {
    return a.fixedExponent == b.fixedExponent &&
           a.slopeAdjustmentFactor == b.slopeAdjustmentFactor && a.bias == b.bias;
}

bool isChainCast(const CG::Node* node) {
    return node->op() == CG::OP::CAST || node->op() == CG::OP::CAST_FIXPT ||
           node->op() == CG::OP::STRIP;
}

} // namespace

CG::Expr* VekTools::castThroughStoredBase(const CG::Type* fromType, const CG::Type* toType,
                                          CG::Expr* expression, CG::NodeFactory* nodeFactory) {
    const CG::Type* fromBase = CG::TypeTools::stripComplex(fromType);
    const CG::Type* toBase = CG::TypeTools::stripComplex(toType);
    CG::Type* fromStored = storedBase(fromType);
    CG::Type* toStored = storedBase(toType);
    CG::Expr* value = expression;
    if (differsStructurally(fromBase, fromStored)) {
        value = nodeFactory->stripExpr(value, CG::TypeTools::replaceBase(fromType, fromStored));
    }
    if (differsStructurally(fromStored, toStored)) {
        value = nodeFactory->castExpr(value, CG::TypeTools::replaceBase(toType, toStored));
    }
    if (differsStructurally(toBase, toStored)) {
        value = nodeFactory->stripExpr(value, const_cast<CG::Type*>(toType));
    }
    return value;
}

CG::AssignExpr* VekTools::assignConverted(const CG::Type* targetType, const CG::Type* sourceType,
                                          CG::Expr* target, CG::Expr* source,
                                          CG::NodeFactory* nodeFactory, bool derefSource) {
    CG::Type* targetBase = CG::TypeTools::stripPointers(targetType);
    CG::Type* sourceBase = CG::TypeTools::stripPointers(sourceType);
    CG::Expr* value = source;
    if (cg_type_is_pointer(sourceType)) {
        CG::assertAt(derefSource, kSourcePath, __LINE__, "deref_rhs");
    }
    if (derefSource) {
        value = nodeFactory->derefExpr(value);
    }
    return nodeFactory->assignExpr(
        target, castThroughStoredBase(sourceBase, targetBase, value, nodeFactory), targetBase);
}

CG::Type* VekTools::typeDifference(const CG::Type* oldType, const CG::Type* newType) {
    if (oldType == nullptr || newType == nullptr) {
        return nullptr;
    }
    CG::Type* changed = const_cast<CG::Type*>(newType);
    if (oldType->isQuasiNumeric() && newType->isQuasiNumeric()) {
        return oldType->equals(newType, 0, 1, 0, 0, 0, 0) ? nullptr : changed;
    }
    if (cg_type_is_complex_any(oldType) && cg_type_is_complex_any(newType)) {
        const bool formsDiffer = cg_type_is_complex_hi(oldType) != cg_type_is_complex_hi(newType);
        const bool basesDiffer = !CG::TypeTools::stripComplex(oldType)->equals(
            CG::TypeTools::stripComplex(newType), 0, 1, 0, 0, 0, 0);
        return formsDiffer || basesDiffer ? changed : nullptr;
    }
    const CG::MatrixType* oldMatrix = CG::MatrixType::cast(oldType);
    const CG::MatrixType* newMatrix = CG::MatrixType::cast(newType);
    if (oldMatrix != nullptr && newMatrix != nullptr) {
        CG::Type* baseDifference = typeDifference(oldMatrix->base(), newMatrix->base());
        return baseDifference != nullptr ? CG::TypeTools::replaceBase(oldType, baseDifference)
                                         : nullptr;
    }
    return nullptr;
}

void VekTools::markTreeForDeletion(CG::Node* node) {
    if (node == nullptr) {
        return;
    }
    node->markForDeletion();
    for (int i = 0; i < node->numChildren(); ++i) {
        markTreeForDeletion(node->child(i));
    }
}

void VekTools::replaceExpr(CG::Expr* oldExpr, CG::Expr* newExpr) {
    if (oldExpr == newExpr || oldExpr == nullptr || newExpr == nullptr) {
        return;
    }
    newExpr->detach();
    oldExpr->swap(newExpr);
    markTreeForDeletion(oldExpr);
}

CG::Node* VekTools::findCastToType(CG::Node* node, const fxpDataTypeProp& from,
                                   const fxpDataTypeProp& to, bool downward) {
    if (from.mode != FXP_DT_FIXPT || to.mode != FXP_DT_FIXPT) {
        return nullptr;
    }
    CG::Node* current = node;
    fxpDataTypeProp currentProperties = from;
    while (current != nullptr) {
        if (sameValues(currentProperties, to)) {
            return current;
        }
        if (current->markedForDeletion()) {
            return nullptr;
        }
        CG::Node* next = downward ? (current->numInData() > 0 ? current->inData(0) : nullptr)
                                  : current->outData();
        fxpDataTypeProp nextProperties;
        if (next == nullptr || !isChainCast(next) ||
            !fixedPointProperties(numericBaseType(next->type()), nextProperties)) {
            return nullptr;
        }
        if (sameScaling(nextProperties, currentProperties) &&
            fxpDataTypeSupersetsDataType(currentProperties, nextProperties)) {
            if (!downward && next->op() != CG::OP::STRIP) {
                const CG::Expr* currentExpr = CG::Expr::cast(current);
                const CG::Expr* nextExpr = CG::Expr::cast(next);
                if (currentExpr == nullptr ||
                    currentExpr->overflowMode() != nextExpr->overflowMode()) {
                    return nullptr;
                }
            }
            current = next;
            currentProperties = nextProperties;
            continue;
        }
        const bool fitsTarget = currentProperties.wordLength == to.wordLength &&
                                currentProperties.isSigned == to.isSigned;
        return fitsTarget ? current : nullptr;
    }
    return nullptr;
}

CG::Node* VekTools::findCastToType(CG::Node* node, const CG::Type* toType, bool downward) {
    fxpDataTypeProp from;
    fxpDataTypeProp to;
    if (node == nullptr || !fixedPointProperties(numericBaseType(node->type()), from) ||
        !fixedPointProperties(numericBaseType(toType), to)) {
        return nullptr;
    }
    return findCastToType(node, from, to, downward);
}

} // namespace ZMK_CORE
