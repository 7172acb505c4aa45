/*
 * Finds a multiply whose result is shifted right and replaces the pair by one call with three
 * inputs: the two factors and the shift amount. The candidate is the shift, which
 * findMulShRightCandidateExpr can locate from a multiply or from a cast above the shift. replace
 * has prepare fill m_records, the product type and any constant shift, and then looks the pattern
 * up in at most two forms. The IR is left alone until a lookup has found an entry, so a failed
 * first form leaves the second one intact operands to work on.
 */
#include "xform/mulshrightcombosearcher.h"

#include "facade/corevekfacade.h"
#include "vek_utils/moxtypetools.h"
#include "vek_utils/vekcastchain.h"
#include "xform/analysis/moxrangeanalyzer.h"

#include <libnumra/fxpblockproperties.h>
#include <libnumra/fxpsupersets.h>
#include <libnumracore/castoracle.h>
#include <ondo/ctx.h>
#include <ondo/expr.h>
#include <ondo/features.h>
#include <ondo/fixptconstructionfacade.h>
#include <ondo/type.h>

#include <boost/logic/tribool.hpp>

#include <limits>

namespace CG {

namespace {

const VekFacade::Intrinsic& mulShiftRightKey() {
    static const VekFacade::Intrinsic key = VekFacade::Intrinsic::fromString("ZMK_OP_MUL_SRA");
    return key;
}

// Looks at scaling alone: each step of the stored integer is worth 1. Sign and width are not
// tested.
bool isPlainInteger(const fxpDataTypeProp& p) {
    return p.fixedExponent == 0 && p.slopeAdjustmentFactor == 1.0 && p.bias == 0.0;
}

} // namespace

// Two records are for the factors and the third for the shift amount; prepare indexes them without
// resizing.
MulShRightComboSearcher::MulShRightComboSearcher(CoreVekFacade* facade, CG_Ctx* ctx)
    : MOXOpPatternSearcher(facade, ctx), m_records(3) {}

MulShRightComboSearcher::~MulShRightComboSearcher() = default;

bool MulShRightComboSearcher::isCandidate() {
    return facade()->exprIsReplaceable(m_candidate, mulShiftRightKey());
}

// A logical shift counts only when unsigned, where it equals the arithmetic one. For a signed
// 8-bit -8, an arithmetic shift by 1 gives -4, but a logical one gives 124.
bool MulShRightComboSearcher::isRightShift(const Node* node) {
    if (ShiftRightArithmeticExpr::isa(node)) {
        return true;
    }
    if (!ShiftRightLogicalExpr::isa(node)) {
        return false;
    }
    const std::optional<fxpDataTypeProp> p = propertiesOf(node->type());
    return p && !p->isSigned;
}

Expr* MulShRightComboSearcher::findMulShRightCandidateExpr(Expr* expr) {
    if (expr == nullptr || !TVFEAT_MoxMulShRight->isOn()) {
        return nullptr;
    }
    Node* reached = nullptr;
    if (MultiplyExpr::isa(expr)) {
        // From the multiply's consumer: the multiply itself is no cast to skip.
        reached = expr->outData() != nullptr ? skipCastsAndStripsUp(expr->outData()) : nullptr;
    } else {
        reached = skipCastsAndStripsDown(expr);
    }
    return isRightShift(reached) ? Expr::cast(reached) : nullptr;
}

Expr* MulShRightComboSearcher::replace(std::vector<Stmt*>* stmts) {
    if (!TVFEAT_MoxMulShRight->isOn() || !isRightShift(m_candidate) || !prepare()) {
        return nullptr;
    }
    Expr* shift = m_candidate;
    // The first form takes in the value-preserving casts above the shift, so the call can yield
    // the final type directly, under the overflow mode found with those casts.
    const std::pair<Expr*, OverflowMode> top =
        findValuePreservingCastConsumerWithOverflow(shift, false, 0);
    if (Expr* result = lookUpAndBuild(m_records, top.first, top.second, stmts)) {
        return result;
    }
    if (recordsArePlain(top.first)) {
        return nullptr;
    }
    // The second form uses the direct inputs. Null reference types make operandLookupType answer
    // with each operand's own type, and the output is the shift itself.
    const std::vector<OperandRecord> plain = {{m_multiply->inData(0), nullptr},
                                              {m_multiply->inData(1), nullptr},
                                              {shift->inData(1), nullptr}};
    return lookUpAndBuild(plain, shift, shift->overflowMode(), stmts);
}

// --- Match ---------------------------------------------------------------------------

bool MulShRightComboSearcher::prepare() {
    // Leftovers from an earlier candidate must go: an old constant shift would otherwise decide
    // the rounding modes of this one.
    for (OperandRecord& record : m_records) {
        record.referenceType = nullptr;
    }
    m_constantShift.reset();
    Expr* shift = m_candidate;
    m_multiply =
        inferMultiplyOperands(shift->inData(0), m_productProperties, m_records[0], m_records[1]);
    if (m_multiply == nullptr || !m_productProperties) {
        return false;
    }
    Expr* amount = shift->numInData() > 1 ? shift->inData(1) : nullptr;
    if (amount == nullptr || m_multiply->inData(0) == nullptr || m_multiply->inData(1) == nullptr) {
        return false;
    }
    // The amount is read beneath its casts, and its value range may give it a narrower type.
    m_records[2].expr = findValuePreservingCastSource(amount);
    std::optional<Range> amountRange;
    m_records[2].referenceType = getRangeTightenedType(m_records[2].expr, &amountRange);
    const std::optional<fxpDataTypeProp> c = propertiesOf(amount->type());
    if (!c) {
        return false;
    }
    const std::optional<fxpDataTypeProp> r = propertiesOf(m_records[2].referenceType);
    // The tightened type stands in for the declared one when there is one. A signed amount can
    // therefore pass if its range yields an unsigned type.
    if (!passesScalingTest(r ? *r : *c) || (r && !isUnbiasedFixpt(*r))) {
        return false;
    }
    // Only a range holding a single value that fits 32 bits makes the shift constant; otherwise
    // m_constantShift stays empty and the general rounding rules apply.
    const std::optional<std::int64_t> point = getPointRangeValue(amountRange);
    if (point && *point >= std::numeric_limits<std::int32_t>::min() &&
        *point <= std::numeric_limits<std::int32_t>::max()) {
        m_constantShift = static_cast<std::int32_t>(*point);
    }
    return true;
}

// The shift's type must hold the exact product, so no high bits are lost before the shift. If that
// product is int32, an int32 shift passes and an int16 one fails. The multiply must also keep
// every low bit, and the amount must be an unsigned integer.
bool MulShRightComboSearcher::passesScalingTest(const fxpDataTypeProp& amount) const {
    const std::optional<fxpDataTypeProp> a = propertiesOf(m_multiply->inDataType(0));
    const std::optional<fxpDataTypeProp> b = propertiesOf(m_multiply->inDataType(1));
    const std::optional<fxpDataTypeProp> m = propertiesOf(m_multiply->type());
    const std::optional<fxpDataTypeProp> c = propertiesOf(m_candidate->inDataType(1));
    const std::optional<fxpDataTypeProp> s = propertiesOf(m_candidate->type());
    if (!a || !b || !m || !c || !s) {
        return false;
    }
    for (const fxpDataTypeProp* p : {&*a, &*b, &*m, &*c, &*s}) {
        if (!isUnbiasedFixpt(*p)) {
            return false;
        }
    }
    return fxpDataTypeSupersetsDataType(*s, *m_productProperties) && !amount.isSigned &&
           isPlainInteger(amount) && MoxTypeTools::hasSameScaling(*s, *m) &&
           isExactProduct(*a, *b, *m);
}

bool MulShRightComboSearcher::recordsArePlain(const Expr* output) const {
    return m_records[0].expr == m_multiply->inData(0) &&
           m_records[1].expr == m_multiply->inData(1) &&
           m_records[2].expr == m_candidate->inData(1) && output == m_candidate;
}

// Widens the lookup to modes that give the same result as the requested ones. If either type is
// not fixed point, the requested modes come back unchanged.
MulShRightComboSearcher::Modes
MulShRightComboSearcher::equivalentModes(const Type* output, RoundingMode rounding,
                                         OverflowMode overflow) const {
    Modes modes;
    modes.overflow = overflow;
    modes.roundings = {static_cast<fxpModeRounding>(rounding)};
    const std::optional<fxpDataTypeProp> t =
        output != nullptr ? propertiesOf(output) : std::nullopt;
    if (!t || t->mode != FXP_DT_FIXPT || !m_productProperties ||
        m_productProperties->mode != FXP_DT_FIXPT) {
        return modes;
    }
    const fxpDataTypeProp& product = *m_productProperties;
    fxpDataTypeProp shifted = *t;
    const bool byConstant = m_constantShift && isPlainInteger(product) && isPlainInteger(*t);
    // With k = 3 the output step becomes 8, so a product of 20 is cast to 20 / 8 = 2.5 and floors
    // to 2, which is 20 >> 3.
    if (byConstant) {
        // The cast then models the shift as a division by 2^k.
        shifted.fixedExponent = *m_constantShift;
    }
    const fxpBlockProperties properties =
        FixptConstructionFacade::initializeFixptBlockProperties(ctx(), "cg_MOX");
    const FXPCORE::CastOracle oracle(properties.getFxpCoreClientInterface(), product, shifted,
                                     static_cast<fxpModeRounding>(rounding),
                                     overflow == OVERFLOW_SATURATE ? FXP_OVERFLOW_SATURATE
                                                                   : FXP_OVERFLOW_WRAP);
    const boost::logic::tribool canOverflow = oracle.CanOverflow();
    // The oracle may answer that it does not know. The negation of that is not true either, so
    // saturation is dropped only when overflow is ruled out.
    if (overflow == OVERFLOW_SATURATE && !canOverflow) {
        modes.overflow = OVERFLOW_WRAP;
    }
    if (byConstant) {
        modes.roundings = oracle.getEquivalentRoundingModes();
    } else if (hasTrivialScaling(product) && hasTrivialScaling(shifted) &&
               MoxTypeTools::hasSameScaling(product, shifted)) {
        // With an unknown amount, rounding matters only for the bits shifted out. Shifting -5
        // right by 1 gives -3, which is floor but not rounding to zero, so signed products do not
        // gain ROUND_ZERO. Unsigned values have no negatives, so there floor and zero agree.
        const bool towardMinus = rounding == ROUND_FLOOR || rounding == ROUND_SIMPLEST;
        if (product.isSigned && towardMinus) {
            modes.roundings = {FXP_ROUND_SIMPLEST, FXP_ROUND_FLOOR};
        } else if (!product.isSigned && (towardMinus || rounding == ROUND_ZERO)) {
            modes.roundings = {FXP_ROUND_SIMPLEST, FXP_ROUND_FLOOR, FXP_ROUND_ZERO};
        }
    }
    return modes;
}

// --- Swap ----------------------------------------------------------------------------

Expr* MulShRightComboSearcher::lookUpAndBuild(const std::vector<OperandRecord>& records,
                                              Expr* output, OverflowMode overflow,
                                              std::vector<Stmt*>* stmts) {
    // The input types must follow the order of the records, because the call takes its inputs from
    // the same list.
    CoreVekFacade::TypeList inTypes(pool());
    for (const OperandRecord& record : records) {
        inTypes.append(operandLookupType(record));
    }
    CoreVekFacade::TypeList outTypes(pool(), {output->type()});
    // The rounding always comes from the shift, even when output is a cast above it. m_candidate
    // is still the shift here, as buildGeneratedCall has not yet run.
    const Modes modes = equivalentModes(output->type(), m_candidate->rndMode(), overflow);
    ZMK_CORE::VekEntry* entry =
        facade()->doVekOpLookup(mulShiftRightKey(), m_candidate, &inTypes, &outTypes,
                                modes.overflow, modes.roundings, nullptr, MoxLookupMode::Normal);
    if (entry == nullptr) {
        return nullptr;
    }
    // The generated call first takes output's place in the tree, and doReplacement then works on
    // that call with the entry found.
    CallExpr* call = buildGeneratedCall("mulshright", exprsOf(records), output);
    return facade()->doReplacement(call, entry, cg_c_vek_impl(ctx()), stmts);
}

} // namespace CG
