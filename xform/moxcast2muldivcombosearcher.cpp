#include "xform/moxcast2muldivcombosearcher.h"

#include "facade/corevekfacade.h"
#include "vek_utils/moxtypetools.h"
#include "vek_utils/vektools.h"

#include <libnumra/fxpnetslope.h>
#include <ondo/callexprbuilder.h>
#include <ondo/ctx.h>
#include <ondo/expr.h>
#include <ondo/fcn.h>
#include <ondo/features.h>
#include <ondo/fixptconstructionfacade.h>
#include <ondo/type.h>

namespace CG {

namespace {

const VekFacade::Intrinsic& mulDivKey() {
    static const VekFacade::Intrinsic key = VekFacade::Intrinsic::fromString("ZMK_OP_MULDIV");
    return key;
}

// Containers beyond this hold no C integer the entry could take.
constexpr int kWidestContainer = 128;

} // namespace

MOXCast2MulDivComboSearcher::~MOXCast2MulDivComboSearcher() = default;

bool MOXCast2MulDivComboSearcher::isCandidate() {
    return facade()->exprIsReplaceable(m_candidate, mulDivKey());
}

Expr* MOXCast2MulDivComboSearcher::replace(std::vector<Stmt*>* stmts) {
    if (!TVFEAT_MoxCast2MulDiv->isOn() || !CastExpr::isa(m_candidate)) {
        return nullptr;
    }
    Expr* cast = m_candidate;
    Expr* input = cast->inData(0);
    if (input == nullptr) {
        return nullptr;
    }
    const MoxTypeTools::OptionalDataType in = MoxTypeTools::optionalFxpDataType(input->type());
    const MoxTypeTools::OptionalDataType out = MoxTypeTools::optionalFxpDataType(cast->type());
    if (!in || !out || in->bias() != 0.0 || out->bias() != 0.0) {
        return nullptr;
    }
    const fxpBlockProperties properties =
        FixptConstructionFacade::initializeFixptBlockProperties(ctx(), "cg_MOX");
    fxpDataTypeProp netInput;
    fxpDataTypeProp netOutput;
    if (!fxpCastGetNetNominalDatatypes(out->prop(), in->prop(), netInput, netOutput)) {
        return nullptr;
    }
    FXP::DataValue numerator = FXP::DataValue::fromDouble(1.0);
    FXP::DataValue denominator = FXP::DataValue::fromDouble(1.0);
    FXP::MathMode choices;
    choices.rounding = static_cast<fxpModeRounding>(cast->rndMode());
    choices.overflow =
        cast->overflowMode() == OVERFLOW_SATURATE ? FXP_OVERFLOW_SATURATE : FXP_OVERFLOW_WRAP;
    bool mayOverflow = false;
    if (!fxpCastCanComputNetSlopeViaRationalApproximation(
            properties, numerator, denominator, netOutput, netInput, choices, mayOverflow)) {
        return nullptr;
    }
    // A factor of 1 is left to the multiply and divide searchers.
    if (numerator.toDouble() == 1.0 || denominator.toDouble() == 1.0) {
        return nullptr;
    }
    for (const FXP::DataValue* v : {&numerator, &denominator}) {
        if (getCurrentTargetContainerWordLength(ctx(), v->dataType().wordLength(),
                                                TARGET_CONTAINER_ANY_INTEGER) > kWidestContainer) {
            return nullptr;
        }
    }
    const std::vector<Type*> inTypes = {
        typeFactory().containerType(createFixptType(netInput)),
        typeFactory().containerType(createFixptType(numerator.dataType().prop())),
        typeFactory().containerType(createFixptType(denominator.dataType().prop()))};
    Type* outType = createFixptType(netOutput);
    const OverflowMode overflow = mayOverflow ? cast->overflowMode() : OVERFLOW_WRAP;
    CoreVekFacade::TypeList inList(pool(), {inTypes[0], inTypes[1], inTypes[2]});
    CoreVekFacade::TypeList outList(pool(), {outType});
    ZMK_CORE::VekEntry* entry = facade()->doVekOpLookup(
        mulDivKey(), cast, &inList, &outList, overflow,
        static_cast<fxpModeRounding>(cast->rndMode()), nullptr, MoxLookupMode::Normal);
    if (entry == nullptr) {
        return nullptr;
    }
    Expr* call = buildMulDivCall(inTypes, outType, numerator.toDouble(), denominator.toDouble());
    return facade()->doReplacement(call, entry, cg_c_vek_impl(ctx()), stmts);
}

Expr* MOXCast2MulDivComboSearcher::buildMulDivCall(const std::vector<Type*>& inputTypes,
                                                   Type* outputType, double numerator,
                                                   double denominator) {
    Expr* cast = m_candidate;
    NodeFactory& nodes = nodeFactory();
    FcnBuilder builder(cg_c_vek_impl(ctx()), "muldiv", pool(), 1, false, true);
    for (Type* t : inputTypes) {
        builder.addInput(t, "");
    }
    Fcn* fcn = builder.addOutput(outputType).create();
    Expr* input = cast->inData(0)->clone();
    if (!input->type()->equals(inputTypes[0])) {
        input = nodes.stripExpr(input, inputTypes[0]);
    }
    CallExprBuilder call(pool(), &nodes);
    call.setCallee(fcn)
        .addInput(input)
        .addInput(nodes.numericConstExpr(numerator, inputTypes[1]))
        .addInput(nodes.numericConstExpr(denominator, inputTypes[2]));
    CallExpr* made = call.create();
    made->setType(fcn->firstOutputType());
    Expr* result = made;
    if (!outputType->equals(cast->type())) {
        result = nodes.stripExpr(made, cast->type());
    }
    result->derivedFrom(cast);
    ZMK_CORE::VekTools::replaceExpr(cast, result);
    m_candidate = made;
    return made;
}

} // namespace CG
