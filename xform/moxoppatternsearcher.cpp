/*
 * Carries the steps shared by searchers that turn a matched operator pattern into a call. Control
 * enters through setExpr, which fixes the candidate and binds a node factory to its CFG, and then
 * through search, which guards the derived class's replace. A derived replace can use the helpers
 * here to find operands and the types to look them up under, and buildGeneratedCall to change the
 * IR. That last step moves m_candidate on to the new call, so code running after it no longer sees
 * the original expression there.
 */
#include "xform/moxoppatternsearcher.h"

#include "base/vekassert.h"
#include "facade/corevekfacade.h"
#include "vek_utils/moxtypetools.h"
#include "vek_utils/vektools.h"
#include "xform/analysis/moxmultiplytypeanalyzer.h"

#include <libnumra/fxpsupersets.h>
#include <ondo/callexprbuilder.h>
#include <ondo/cfg.h>
#include <ondo/ctx.h>
#include <ondo/expr.h>
#include <ondo/fcn.h>
#include <ondo/scope.h>
#include <ondo/type.h>
#include <ondo/typetools.h>

#include <cmath>

namespace CG {

namespace {
constexpr const char* kAssertPath = "xform/moxoppatternsearcher";
} // namespace

// The type checker takes the address of m_typeFactory, so the factory has to stay declared before
// it.
MOXOpPatternSearcher::MOXOpPatternSearcher(CoreVekFacade* facade, CG_Ctx* ctx)
    : m_facade(facade), m_ctx(ctx), m_pool(cg_pool_create_(ctx, kAssertPath, 30)),
      m_typeFactory(ctx), m_typeChecker(ctx, &m_typeFactory) {}

MOXOpPatternSearcher::~MOXOpPatternSearcher() {
    cg_pool_destroy(m_ctx, m_pool);
}

// The node factory belongs to one CFG and is rebuilt for each non-null candidate. A null candidate
// leaves the old factory in place, and search then returns null before using it.
void MOXOpPatternSearcher::setExpr(Expr* candidate) {
    m_candidate = candidate;
    if (candidate != nullptr) {
        m_nodeFactory.emplace(candidate->cfg(), &m_typeChecker);
    }
}

bool MOXOpPatternSearcher::isCandidate() {
    return m_facade->exprIsReplaceable(m_candidate, VekFacade::Intrinsic());
}

// Null means that nothing was replaced: there was no candidate, it was already marked for
// deletion, isCandidate refused it, or replace found no match.
Expr* MOXOpPatternSearcher::search(std::vector<Stmt*>* stmts) {
    if (m_candidate == nullptr || m_candidate->markedForDeletion() || !isCandidate()) {
        return nullptr;
    }
    Expr* result = replace(stmts);
    if (result == nullptr) {
        return nullptr;
    }
    // replace may have moved m_candidate to a generated call, so this tests whichever expression
    // is the candidate now.
    if (!m_candidate->markedForDeletion() &&
        ZMK_CORE::VekTools::isInDeletedChain(m_candidate->outData())) {
        m_candidate->markForDeletion();
    }
    return result;
}

CallExpr* MOXOpPatternSearcher::buildGeneratedCall(std::string name,
                                                   const std::vector<Expr*>& inputs,
                                                   Expr* outExpr) {
    VEK_ASSERT(outExpr != nullptr, "aOutExpr!=nullptr");
    FcnBuilder builder(cg_c_vek_impl(m_ctx), name.c_str(), m_pool, 1, false, true);
    for (Expr* input : inputs) {
        VEK_ASSERT(input != nullptr, "inE!=nullptr");
        builder.addInput(input->type(), "");
    }
    Fcn* fcn = builder.addOutput(outExpr->type()).create();
    CallExprBuilder call(m_pool, &*m_nodeFactory);
    // The inputs may lie beneath outExpr, so they are cloned before replaceExpr takes outExpr out
    // of the tree.
    for (Expr* input : inputs) {
        call.addInput(input->clone());
    }
    CallExpr* made = call.setCallee(fcn).create();
    // The function's output was declared with outExpr's type, so the consumer still reads the type
    // it read before.
    made->setType(fcn->firstOutputType());
    made->derivedFrom(m_candidate);
    ZMK_CORE::VekTools::replaceExpr(outExpr, made);
    m_candidate = made;
    name.clear();
    return made;
}

// Null comes back only for a missing expression or type. For example, an int32 operand known to
// fit 10 unsigned bits is looked up as uint16 if the target's container for it has 16 bits. An
// int8 operand whose reference widens to uint8 keeps int8, because int8 cannot hold 200.
Type* MOXOpPatternSearcher::operandLookupType(const OperandRecord& record) const {
    if (record.expr == nullptr || record.expr->type() == nullptr) {
        return nullptr;
    }
    Type* own = record.expr->type();
    if (own->ctx() == nullptr || record.referenceType == nullptr || record.referenceType == own) {
        return own;
    }
    const MoxTypeTools::OptionalDataType ownData = MoxTypeTools::optionalFxpDataType(own);
    const MoxTypeTools::OptionalDataType reference =
        MoxTypeTools::optionalFxpDataType(record.referenceType);
    if (!ownData || !reference || !ownData->isTrueFixpt() || !reference->isTrueFixpt()) {
        return own;
    }
    const fxpDataTypeProp widened =
        MoxTypeTools::withContainerWordLength(reference->prop(), own->ctx());
    if (!fxpDataTypeSupersetsDataType(ownData->prop(), widened)) {
        return own;
    }
    return cg_type_fixed_point_create_from_dtprop(own->ctx(), nullptr, own->scope(), widened);
}

Type* MOXOpPatternSearcher::createFixptType(fxpDataTypeProp properties) const {
    Scope* scope = m_candidate != nullptr ? m_candidate->cfg()->scope() : nullptr;
    return cg_type_fixed_point_create_from_dtprop(m_ctx, nullptr, scope, properties);
}

// When no multiply is found, both records keep what they held, so the caller must test the result
// before reading them.
MultiplyExpr* MOXOpPatternSearcher::inferMultiplyOperands(Expr* numerator,
                                                          std::optional<fxpDataTypeProp>& product,
                                                          OperandRecord& a,
                                                          OperandRecord& b) const {
    MultiplyOperandInfo infos[2];
    MultiplyExpr* multiply = findIdealTypeMultiply(numerator, &product, &infos[0], &infos[1]);
    if (multiply == nullptr) {
        return nullptr;
    }
    OperandRecord* records[2] = {&a, &b};
    for (int i = 0; i < 2; ++i) {
        records[i]->expr = infos[i].source;
        records[i]->referenceType = nullptr;
        if (infos[i].source == nullptr || !infos[i].type) {
            continue;
        }
        Type* own = infos[i].source->type();
        const MoxTypeTools::OptionalDataType ownData = MoxTypeTools::optionalFxpDataType(own);
        // With another scaling, the inferred type would give the operand's stored integer a
        // different value, so such a type is not kept as reference.
        if (ownData && MoxTypeTools::hasSameScaling(*infos[i].type, ownData->prop())) {
            records[i]->referenceType = cg_type_fixed_point_create_from_dtprop(
                m_ctx, nullptr, own->scope(), *infos[i].type);
        }
    }
    return multiply;
}

// The scale is the product's step over m's step. Exponents -4 and -3 with m at -7 give 2^0 = 1,
// which is exact; with m at -6 they give 0.5, so the lowest product bit would be lost.
bool MOXOpPatternSearcher::isExactProduct(const fxpDataTypeProp& a, const fxpDataTypeProp& b,
                                          const fxpDataTypeProp& m) {
    const double scale =
        std::ldexp(a.slopeAdjustmentFactor * b.slopeAdjustmentFactor / m.slopeAdjustmentFactor,
                   a.fixedExponent + b.fixedExponent - m.fixedExponent);
    return scale == 1.0;
}

bool MOXOpPatternSearcher::isUnbiasedFixpt(const fxpDataTypeProp& p) {
    return p.mode == FXP_DT_FIXPT && p.bias == 0.0;
}

bool MOXOpPatternSearcher::hasTrivialScaling(const fxpDataTypeProp& p) {
    return p.slopeAdjustmentFactor == 1.0 && p.bias == 0.0;
}

std::optional<fxpDataTypeProp> MOXOpPatternSearcher::propertiesOf(const Type* type) {
    const MoxTypeTools::OptionalDataType data = MoxTypeTools::optionalFxpDataType(type);
    return data ? std::optional<fxpDataTypeProp>(data->prop()) : std::nullopt;
}

std::vector<Expr*> MOXOpPatternSearcher::exprsOf(const std::vector<OperandRecord>& records) {
    std::vector<Expr*> exprs;
    for (const OperandRecord& record : records) {
        exprs.push_back(record.expr);
    }
    return exprs;
}

} // namespace CG
