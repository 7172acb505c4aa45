#include "vek_utils/vekcastchain.h"

#include "vek_utils/moxtypetools.h"

#include <libnumra/fxpblockproperties.h>
#include <libnumra/fxpsupersets.h>
#include <libnumracore/divisionrounding.h>
#include <ondo/expr.h>
#include <ondo/fixptconstructionfacade.h>
#include <ondo/type.h>

namespace CG {
namespace {

bool isCastOrStrip(const Node* node) {
    return CastExpr::isa(node) || StripExpr::isa(node);
}

bool isValuePreservingStep(const Node* node) {
    return isCastOrStrip(node) || MatrixReshapeValExpr::isa(node);
}

// The properties of the node's type under the base-type mode; false when the
// type cannot be described.
bool propertiesOf(const Node* node, int mode, fxpDataTypeProp& out) {
    const Type* type = MoxTypeTools::baseTypeByMode(node->type(), mode);
    out = fxpDataTypeProp();
    return type != nullptr && FixptType::tryCreateFxpDtpProp(type, out);
}

} // namespace

Expr* skipCastsAndStripsDown(Expr* e) {
    Expr* current = e;
    while (current != nullptr && isCastOrStrip(current)) {
        current = current->numInData() > 0 ? current->inData(0) : nullptr;
    }
    return current;
}

Node* skipCastsAndStripsUp(Node* e) {
    Node* current = e;
    while (current != nullptr && isCastOrStrip(current)) {
        current = current->outData();
    }
    return current;
}

Expr* findValuePreservingCastSource(Expr* e, const fxpDataTypeProp* reference) {
    if (e == nullptr) {
        return nullptr;
    }
    fxpDataTypeProp p;
    if (!propertiesOf(e, 0, p)) {
        return e;
    }
    Expr* current = e;
    for (;;) {
        if (!isValuePreservingStep(current) || current->numInData() == 0) {
            return current;
        }
        Expr* operand = current->inData(0);
        fxpDataTypeProp q;
        if (operand == nullptr || !propertiesOf(operand, 0, q)) {
            return current;
        }
        const bool sameScaling = MoxTypeTools::hasSameScaling(p, q);
        const bool keepsEveryValue = sameScaling && fxpDataTypeSupersetsDataType(p, q);
        const bool holdsReference = sameScaling && reference != nullptr &&
                                    fxpDataTypeSupersetsDataType(p, *reference) &&
                                    fxpDataTypeSupersetsDataType(q, *reference);
        if (!keepsEveryValue && !holdsReference) {
            return current;
        }
        current = operand;
        p = q;
    }
}

std::pair<Expr*, OverflowMode> findValuePreservingCastConsumerWithOverflow(Expr* e, bool useOwn,
                                                                           int mode) {
    if (e == nullptr) {
        return {nullptr, OVERFLOW_WRAP};
    }
    fxpDataTypeProp p;
    if (!propertiesOf(e, mode, p)) {
        return {e, OVERFLOW_WRAP};
    }
    bool isRemembered = useOwn;
    OverflowMode remembered = useOwn ? e->overflowMode() : OVERFLOW_WRAP;
    Expr* current = e;
    for (;;) {
        Node* consumer = current->outData();
        if (consumer == nullptr || !isValuePreservingStep(consumer)) {
            break;
        }
        Expr* next = Expr::cast(consumer);
        fxpDataTypeProp q;
        if (!propertiesOf(next, mode, q) || !MoxTypeTools::hasSameScalingAndSupersets(p, q)) {
            break;
        }
        if (q.wordLength < p.wordLength && !isRemembered) {
            isRemembered = true;
            remembered = next->overflowMode();
        }
        if (isRemembered && next->overflowMode() != remembered) {
            break;
        }
        current = next;
        p = q;
    }
    return {current, remembered};
}

Expr* findValuePreservingCastConsumer(Expr* e, int mode) {
    return findValuePreservingCastConsumerWithOverflow(e, true, mode).first;
}

int classifyDivisionRounding(fxpModeRounding mode, const CG_Ctx* ctx) {
    fxpModeRounding resolved = mode;
    if (mode == FXP_ROUND_SIMPLEST) {
        const fxpBlockProperties properties =
            FixptConstructionFacade::initializeFixptBlockProperties(ctx, "cg_MOX");
        // Classified once: a resolution that gives the simplest mode again
        // falls to the general class instead of resolving forever.
        resolved = FXPCORE::resolveSimplestForDivision(properties.getFxpCoreClientInterface());
    }
    return resolved == FXP_ROUND_ZERO || resolved == FXP_ROUND_FLOOR ? 0 : 1;
}

} // namespace CG
