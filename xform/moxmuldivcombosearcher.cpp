#include "xform/moxmuldivcombosearcher.h"

#include "facade/corevekfacade.h"
#include "vek_utils/moxtypetools.h"
#include "vek_utils/vekcastchain.h"
#include "xform/analysis/moxrangeanalyzer.h"

#include <ondo/ctx.h>
#include <ondo/expr.h>
#include <ondo/features.h>
#include <ondo/type.h>
#include <ondo/typetools.h>

#include <cmath>

namespace CG {

namespace {

const VekFacade::Intrinsic& mulDivKey() {
    static const VekFacade::Intrinsic key = VekFacade::Intrinsic::fromString("ZMK_OP_MULDIV");
    return key;
}

const VekFacade::Intrinsic& divideKey() {
    static const VekFacade::Intrinsic key = VekFacade::Intrinsic::fromString("ZMK_OP_DIV");
    return key;
}

bool hasUnitScaling(const fxpDataTypeProp& p) {
    return std::ldexp(p.slopeAdjustmentFactor, p.fixedExponent) == 1.0;
}

} // namespace

MOXMulDivComboSearcher::MOXMulDivComboSearcher(CoreVekFacade* facade, CG_Ctx* ctx)
    : MOXOpPatternSearcher(facade, ctx), m_records(3) {}

MOXMulDivComboSearcher::~MOXMulDivComboSearcher() = default;

bool MOXMulDivComboSearcher::isCandidate() {
    return facade()->exprIsReplaceable(m_candidate, mulDivKey());
}

Expr* MOXMulDivComboSearcher::replace(std::vector<Stmt*>* stmts) {
    const int switchValue = TVFEAT_MoxMulDiv->value();
    if (switchValue <= 0 || !DivideExpr::isa(m_candidate) || !prepare(switchValue)) {
        return nullptr;
    }
    Expr* divide = m_candidate;
    Expr* output = ctx()->divideRewrite() ? findValuePreservingCastConsumer(divide, 0) : divide;
    if (Expr* result = lookUpAndBuild(m_records, output, divide->overflowMode(), stmts)) {
        return result;
    }
    if (recordsArePlain(output)) {
        return nullptr;
    }
    const std::vector<OperandRecord> plain = {{m_multiply->inData(0), nullptr},
                                              {m_multiply->inData(1), nullptr},
                                              {divide->inData(1), nullptr}};
    return lookUpAndBuild(plain, divide, divide->overflowMode(), stmts);
}

// --- Match ---------------------------------------------------------------------------

bool MOXMulDivComboSearcher::prepare(int switchValue) {
    for (OperandRecord& record : m_records) {
        record.referenceType = nullptr;
    }
    Expr* divide = m_candidate;
    m_multiply =
        inferMultiplyOperands(divide->inData(0), m_productProperties, m_records[0], m_records[1]);
    if (m_multiply == nullptr || !m_productProperties || divide->inData(1) == nullptr) {
        return false;
    }
    m_productType = cg_type_fixed_point_create_from_dtprop(
        ctx(), nullptr, m_multiply->type()->scope(), *m_productProperties);
    const std::optional<fxpDataTypeProp> a = propertiesOf(m_multiply->inDataType(0));
    const std::optional<fxpDataTypeProp> b = propertiesOf(m_multiply->inDataType(1));
    const std::optional<fxpDataTypeProp> c = propertiesOf(divide->inDataType(1));
    const std::optional<fxpDataTypeProp> m = propertiesOf(m_multiply->type());
    const std::optional<fxpDataTypeProp> d = propertiesOf(divide->type());
    if (!a || !b || !c || !m || !d) {
        return false;
    }
    for (const fxpDataTypeProp* p : {&*a, &*b, &*c, &*m, &*d}) {
        if (!isUnbiasedFixpt(*p)) {
            return false;
        }
    }
    if (!isExactProduct(*a, *b, *m)) {
        return false;
    }
    if (switchValue == 2 &&
        !(hasUnitScaling(*a) && hasUnitScaling(*b) && hasUnitScaling(*c) && hasUnitScaling(*d))) {
        return false;
    }
    Expr* source = findValuePreservingCastSource(divide->inData(1));
    m_records[2].expr = source;
    const boost::optional<FXP::DataType> tight = getRangeTightenedFxpDataType(source);
    const std::optional<fxpDataTypeProp> own = propertiesOf(source->type());
    if (tight && own && MoxTypeTools::hasSameScaling(tight->prop(), *own)) {
        m_records[2].referenceType = cg_type_fixed_point_create_from_dtprop(
            ctx(), nullptr, source->type()->scope(), tight->prop());
    }
    return true;
}

bool MOXMulDivComboSearcher::recordsArePlain(const Expr* output) const {
    return m_records[0].expr == m_multiply->inData(0) &&
           m_records[1].expr == m_multiply->inData(1) &&
           m_records[2].expr == m_candidate->inData(1) && output == m_candidate;
}

// --- Swap ----------------------------------------------------------------------------

Expr* MOXMulDivComboSearcher::lookUpAndBuild(const std::vector<OperandRecord>& records,
                                             Expr* output, OverflowMode overflow,
                                             std::vector<Stmt*>* stmts) {
    CoreVekFacade::TypeList inTypes(pool());
    for (const OperandRecord& record : records) {
        inTypes.append(operandLookupType(record));
    }
    CoreVekFacade::TypeList outTypes(pool(), {output->type()});
    std::vector<fxpModeRounding> roundings = {static_cast<fxpModeRounding>(m_candidate->rndMode())};
    // The modes that give the same results for the divide step.
    CoreVekFacade::TypeList divideInTypes(pool(), {m_productType, inTypes[2]});
    facade()->getEquivMathModes(divideKey(), &divideInTypes, &outTypes, overflow, roundings);
    ZMK_CORE::VekEntry* entry =
        facade()->doVekOpLookup(mulDivKey(), m_candidate, &inTypes, &outTypes, overflow, roundings,
                                nullptr, MoxLookupMode::Normal);
    if (entry == nullptr) {
        return nullptr;
    }
    CallExpr* call = buildGeneratedCall("muldiv", exprsOf(records), output);
    return facade()->doReplacement(call, entry, cg_c_vek_impl(ctx()), stmts);
}

} // namespace CG
