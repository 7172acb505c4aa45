#include "xform/moxmuldivsearcher.h"

#include "facade/corevekfacade.h"
#include "vek_utils/vekcastchain.h"
#include "vek_utils/vektools.h"
#include "xform/divstoredintop.h"
#include "xform/mulstoredintop.h"

#include <ondo/ctx.h>
#include <ondo/expr.h>
#include <ondo/features.h>
#include <ondo/mempool.h>
#include <ondo/type.h>

#include <memory>

namespace CG {

namespace {

using ZMK_CORE::VekTools;

// The fixed-point properties of the node's type without its matrix.
bool fixptPropertiesOf(const Node* node, fxpDataTypeProp& out) {
    Type* base = node != nullptr ? VekTools::baseTypeByMode(node->type(), 1) : nullptr;
    return base != nullptr && FixptType::tryCreateFxpDtpProp(base, out) && out.mode == FXP_DT_FIXPT;
}

} // namespace

MOXMulDivSearcher::MOXMulDivSearcher(CoreVekFacade* facade, CG_Ctx* ctx)
    : MOXOpPatternSearcher(facade, ctx) {}

MOXMulDivSearcher::~MOXMulDivSearcher() = default;

void MOXMulDivSearcher::setExpr(Expr* candidate) {
    MOXOpPatternSearcher::setExpr(candidate);
    m_intrinsic =
        candidate != nullptr
            ? VekTools::intrinsicFromOp(candidate->op(), MatrixType::isa(candidate->type()))
            : VekFacade::Intrinsic();
    m_fixptState = NOT_TESTED;
    m_testedOutput = nullptr;
}

Expr* MOXMulDivSearcher::replace(std::vector<Stmt*>* stmts) {
    if (!isMulDiv()) {
        return nullptr;
    }
    m_result = nullptr;
    Expr* output = m_candidate;
    const bool withoutCast = mayReplaceWithoutOutputCast();
    if (withoutCast) {
        output = findValuePreservingCastConsumer(m_candidate, 1);
        tryOutput(output, stmts);
    }
    // Reads only what the step before set: the candidate is tried as its own
    // output unless it just was.
    if (m_result == nullptr && (!withoutCast || output != m_candidate)) {
        tryOutput(m_candidate, stmts);
    }
    return m_result;
}

// --- Match ---------------------------------------------------------------------------

bool MOXMulDivSearcher::isMulDiv() const {
    const OP::Code op = m_candidate->op();
    return op == OP::DIVIDE || op == OP::MULTIPLY || op == OP::MATRIX_MULTIPLY;
}

bool MOXMulDivSearcher::hasBothInputs() const {
    return m_candidate->numInData() >= 2 && m_candidate->inData(0) != nullptr &&
           m_candidate->inData(1) != nullptr;
}

bool MOXMulDivSearcher::mayReplaceWithoutOutputCast() {
    const OP::Code op = m_candidate->op();
    if (op == OP::MULTIPLY) {
        if (!TVFEAT_MoxMulWithOutCast->isOn()) {
            return false;
        }
    } else if (op == OP::DIVIDE) {
        if (!ctx()->divideRewrite() || !TVFEAT_MoxDivWithOutCast->isOn()) {
            return false;
        }
    } else {
        return false;
    }
    return hasBothInputs() && fixptCheck(m_candidate) && hasTrivialScaling(m_input0Properties) &&
           hasTrivialScaling(m_input1Properties) && hasTrivialScaling(m_outputProperties);
}

bool MOXMulDivSearcher::fixptCheck(Node* output) {
    if (m_fixptState == NOT_TESTED) {
        const bool all = hasBothInputs() &&
                         fixptPropertiesOf(m_candidate->inData(0), m_input0Properties) &&
                         fixptPropertiesOf(m_candidate->inData(1), m_input1Properties) &&
                         fixptPropertiesOf(output, m_outputProperties);
        m_fixptState = all ? ALL_FIXPT : NOT_FIXPT;
        m_testedOutput = output;
        return all;
    }
    if (m_fixptState == NOT_FIXPT) {
        return false;
    }
    if (output != m_testedOutput) {
        fxpDataTypeProp properties;
        if (!fixptPropertiesOf(output, properties)) {
            return false;
        }
        m_outputProperties = properties;
        m_testedOutput = output;
    }
    return true;
}

// --- Swap ----------------------------------------------------------------------------

void MOXMulDivSearcher::tryOutput(Expr* output, std::vector<Stmt*>* stmts) {
    if (!hasBothInputs()) {
        return;
    }
    m_result = replaceAsItself(output, stmts);
    if (m_result == nullptr) {
        m_result = replaceOnStoredIntegers(output, stmts);
    }
}

Type* MOXMulDivSearcher::lookupOutputType(Expr* output) const {
    if (output != m_candidate && MatrixType::isa(m_candidate->type())) {
        return VekTools::rebaseType(m_candidate->type(), VekTools::numericBaseTypeOfExpr(output));
    }
    return output->type();
}

Expr* MOXMulDivSearcher::replaceAsItself(Expr* output, std::vector<Stmt*>* stmts) {
    Type* outType = lookupOutputType(output);
    CoreVekFacade::TypeList inTypes(pool(),
                                    {m_candidate->inDataType(0), m_candidate->inDataType(1)});
    CoreVekFacade::TypeList outTypes(pool(), {outType});
    ZMK_CORE::VekEntry* entry = facade()->doVekOpLookup(
        m_intrinsic, m_candidate, &inTypes, &outTypes, m_candidate->overflowMode(),
        static_cast<fxpModeRounding>(m_candidate->rndMode()), nullptr, MoxLookupMode::Normal);
    if (entry == nullptr) {
        return nullptr;
    }
    VekTools::retypeAndReplace(m_candidate, output, outType);
    return facade()->doReplacement(m_candidate, entry, cg_c_vek_impl(ctx()), stmts);
}

Expr* MOXMulDivSearcher::replaceOnStoredIntegers(Expr* output, std::vector<Stmt*>* stmts) {
    const OP::Code op = m_candidate->op();
    if (op == OP::MULTIPLY ? !TVFEAT_MoxMulStoredIntRepl->isOn()
                           : op != OP::DIVIDE || !TVFEAT_MoxDivStoredIntRepl->isOn()) {
        return nullptr;
    }
    if (!fixptCheck(output)) {
        return nullptr;
    }
    std::unique_ptr<MulDivStoredIntOp> rewrite;
    if (op == OP::MULTIPLY) {
        rewrite = std::make_unique<MulStoredIntOp>(m_candidate, output, m_input0Properties,
                                                   m_input1Properties, m_outputProperties);
    } else {
        rewrite = std::make_unique<DivStoredIntOp>(m_candidate, output, m_input0Properties,
                                                   m_input1Properties, m_outputProperties);
    }
    CoreVekFacade::TypeList inTypes(pool());
    CoreVekFacade::TypeList outTypes(pool());
    std::vector<fxpModeRounding> roundings;
    while (rewrite->hasNextAlternative()) {
        if (!rewrite->nextAlternative()) {
            continue;
        }
        OverflowMode overflow = OVERFLOW_WRAP;
        rewrite->getAlternative(&inTypes, &outTypes, overflow, roundings);
        ZMK_CORE::VekEntry* entry =
            facade()->doVekOpLookup(m_intrinsic, m_candidate, &inTypes, &outTypes, overflow,
                                    roundings, nullptr, MoxLookupMode::Normal);
        if (entry != nullptr) {
            m_candidate = rewrite->applyAlternative(nullptr);
            return facade()->doReplacement(m_candidate, entry, cg_c_vek_impl(ctx()), stmts);
        }
    }
    return nullptr;
}

} // namespace CG
