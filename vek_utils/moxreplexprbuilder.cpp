#include "vek_utils/moxreplexprbuilder.h"

#include "base/argument.h"
#include "base/vekarg.h"
#include "base/vekargcharconstant.h"
#include "base/vekargcomplexconstant.h"
#include "base/vekargnumericconstant.h"
#include "base/vekassert.h"
#include "base/vekcontrol.h"
#include "c/cimplementation.h"
#include "vek_utils/vektools.h"

#include <kadtools/type.h>
#include <ondo/callexprbuilder.h>
#include <ondo/const.h>
#include <ondo/exprtools.h>
#include <ondo/fcn.h>
#include <ondo/moxtags.h>
#include <ondo/scope.h>
#include <ondo/typetools.h>
#include <ondo/var.h>
#include <ondo_vek/base/implementation.h>
#include <ondo_vek/base/vekentry.h>

#include <memory>
#include <string>
#include <utility>

namespace CG {
namespace {

using ZMK_CORE::Argument;
using ZMK_CORE::CImplementation;
using ZMK_CORE::VekArg;
using ZMK_CORE::VekEntry;
using ZMK_CORE::VekTools;

constexpr const char* kAssertPath = "vek_utils/moxreplexprbuilder";

const VekArg* asVekArg(const Argument* argument) {
    return argument != nullptr && argument->isVekArg() ? static_cast<const VekArg*>(argument)
                                                       : nullptr;
}

bool isOutputArg(const Argument* argument) {
    return argument != nullptr && argument->getIOType() == Argument::ZMK_IO_OUTPUT;
}

bool pointsToMatrix(const Type* type) {
    const PointerType* pointer = PointerType::cast(type);
    return pointer != nullptr && MatrixType::isa(pointer->base());
}

// A submatrix whose subscripts include a vector: it selects several
// elements, so only the place itself can receive them.
bool isVectorSubscriptedMatrixRef(const Expr* expr) {
    if (!MatrixSubExpr::isa(expr)) {
        return false;
    }
    for (int i = 1; i < expr->numInData(); ++i) {
        const Expr* subscript = expr->inData(i);
        if (subscript != nullptr && MatrixType::isa(subscript->type())) {
            return true;
        }
    }
    return false;
}

Expr* underCastsAndReshapes(Expr* expr) {
    while (expr != nullptr && (CastExpr::isa(expr) || StripExpr::isa(expr) ||
                               MatrixReshapeValExpr::isa(expr) || MatrixReshapeExpr::isa(expr))) {
        expr = expr->inData(0);
    }
    return expr;
}

Type* complexBase(const Type* type) {
    if (const ComplexType* complex = ComplexType::cast(type)) {
        return complex->base();
    }
    if (const ComplexLowType* low = ComplexLowType::cast(type)) {
        return low->base();
    }
    return nullptr;
}

// The variable a plain read or a dereference of a read names.
Var* namedVar(const Expr* expr) {
    if (DerefExpr::isa(expr)) {
        expr = expr->inData(0);
    }
    const VarExpr* read = VarExpr::cast(expr);
    return read != nullptr ? read->var() : nullptr;
}

// Whether a data input of the call site reads some part of the variable.
bool inputsReferTo(const Expr* site, const Var* var) {
    const int first = AbstractCallExpr::isa(site) ? 1 : 0;
    for (int i = first; i < site->numInData(); ++i) {
        const Expr* input = site->inData(i);
        if (input != nullptr && ExprTools::getPartiallyReferencedVar(input) == var) {
            return true;
        }
    }
    return false;
}

// Puts the wrapper made of the expression where the expression was.
template <class Make> Expr* wrapInPlace(Expr* expr, Make make) {
    Node* consumer = expr->outData();
    const int index = expr->outDataDstIndex();
    Expr* wrapper = make(expr);
    if (consumer != nullptr) {
        consumer->setChild(index, wrapper);
    }
    return wrapper;
}

CoreVekFacade* requireFacade(CoreVekFacade* facade) {
    VEK_ASSERT(facade != nullptr, "fMoxFacade!=0");
    return facade;
}

Cfg* requireGraph(Cfg* acfg, CG_Ctx* actx, MemPool* apool) {
    VEK_ASSERT(acfg != nullptr && actx != nullptr && apool != nullptr,
               "acfg!=0 && actx!=0 && apool!=0");
    VEK_ASSERT(acfg->isCore(), "acfg->isCore()");
    return acfg;
}

} // namespace

MoxReplExprBuilder::MoxReplExprBuilder(CoreVekFacade* facade, Cfg* cfg, CG_Ctx* ctx, MemPool* pool)
    : fMoxFacade(requireFacade(facade)), fCfg(requireGraph(cfg, ctx, pool)), fCtx(ctx), fPool(pool),
      fNodeFactory(fCfg), fTypeFactory(ctx) {}

// --- Small helpers ------------------------------------------------------------

bool MoxReplExprBuilder::useLoweredTypes() const {
    return fMoxFacade->testFlags(1);
}

bool MoxReplExprBuilder::hoistsWithoutVirtualAssign() const {
    return fMoxFacade->testFlags(2);
}

Type* MoxReplExprBuilder::lowered(Type* type) const {
    return type != nullptr && useLoweredTypes() ? VekTools::implementationTypeOf(type, fCtx) : type;
}

Type* MoxReplExprBuilder::newTypeFor(const VekArg* arg, bool byValue, bool ignoreQualifiers) const {
    return VekTools::createCGTypeForArg(fCtx, arg, byValue, ignoreQualifiers, nullptr,
                                        useLoweredTypes());
}

Var* MoxReplExprBuilder::newTemporary(Type* type, const char* name) {
    return VarFactory(fCfg->scope()).createVar(type, name);
}

Expr* MoxReplExprBuilder::hoist(Expr* expr, Stmt** stmtOut) {
    return hoistsWithoutVirtualAssign()
               ? ExprTools::hoistExprNoVAssign(expr, fNodeFactory, nullptr, stmtOut)
               : ExprTools::hoistExpr(expr, fNodeFactory, nullptr, stmtOut);
}

void MoxReplExprBuilder::recordStmt(Stmt* stmt) {
    if (fStmts != nullptr && stmt != nullptr) {
        fStmts->push_back(stmt);
    }
}

MoxReplExprBuilder::InsertionPoint MoxReplExprBuilder::insertionPointOf(const Expr* site) const {
    Stmt* root = site != nullptr ? site->rootStmt() : nullptr;
    return InsertionPoint{root != nullptr && root->isLinked() ? root : nullptr};
}

void MoxReplExprBuilder::insertStmt(InsertionPoint where, Stmt* stmt) {
    if (where.isValid()) {
        fCfg->insertBefore(where.before, stmt);
    }
}

Expr* MoxReplExprBuilder::castTo(Expr* expr, const Type* toType, int direction, bool allowCast) {
    return VekTools::castForImplArg(expr->type(), toType, expr, &fNodeFactory, &fTypeFactory,
                                    allowCast, direction, nullptr, nullptr);
}

int MoxReplExprBuilder::actualInputIndex(Expr* site, int conceptualIndex) const {
    return conceptualIndex - static_cast<int>(fNumConceptualOutputs) +
           (AbstractCallExpr::isa(site) ? 1 : 0);
}

Expr* MoxReplExprBuilder::actualInput(Expr* site, int conceptualIndex) const {
    const int index = actualInputIndex(site, conceptualIndex);
    Expr* actual = index >= 0 && index < site->numInData() ? site->inData(index) : nullptr;
    VEK_ASSERT(actual != nullptr, "actual!=0");
    return actual;
}

bool MoxReplExprBuilder::requiresAlignment(const MoveOutToInMap& map) const {
    for (const auto& [output, implIndex] : map) {
        if (fEntry->getImplArgAlignment(implIndex) > 0) {
            return true;
        }
    }
    return false;
}

// --- Fit test ------------------------------------------------------------------

CImplementation* MoxReplExprBuilder::implementationFits(VekEntry* entry, Fcn* implFcn) const {
    if (entry == nullptr) {
        return nullptr;
    }
    if (entry->requiresAlignment() && fCfg->isDataAlignmentPropagated()) {
        return nullptr;
    }
    if (entry->isCustomization() || implFcn == nullptr) {
        return nullptr;
    }
    ZMK_CORE::Implementation* implementation = entry->getImplementation();
    if (implementation == nullptr || !implementation->isC()) {
        return nullptr;
    }
    auto* impl = dynamic_cast<CImplementation*>(implementation);
    if (impl == nullptr) {
        return nullptr;
    }
    const std::vector<Argument*>& args = impl->getArgs();
    const std::size_t numInputs = static_cast<std::size_t>(implFcn->numInputs());
    const bool onlyVoid =
        numInputs == 0 && args.size() == 1 && asVekArg(args[0]) && asVekArg(args[0])->isVoid();
    if ((numInputs != args.size() && !onlyVoid) || implFcn->numOutputs() > 1) {
        return nullptr;
    }
    entry->populateArgMapsIfNecessary();
    return impl;
}

// --- Types ---------------------------------------------------------------------

Type* MoxReplExprBuilder::returnTypeOf(Expr* site, int index) {
    Type* result = site->type();
    if (const AbstractCallExpr* call = AbstractCallExpr::cast(site)) {
        const Fcn* callee = call->calleeFcnOrNull();
        Type* declared = callee != nullptr && index >= 0 && index < callee->numOutputs()
                             ? callee->outputType(index)
                             : nullptr;
        if (declared != nullptr && !UnknownType::isa(declared)) {
            result = useLoweredTypes() && FixptType::isa(declared)
                         ? VekTools::implementationTypeOf(declared, fCtx)
                         : declared;
        } else if (MultiOutputCallExpr::isa(site)) {
            result = VekTools::argTypeFromTypeName(fCtx, site, true, index);
        } else if (UnknownType::isa(site->type())) {
            if (Type* derived = VekTools::argTypeFromTypeName(fCtx, site, true, index)) {
                result = derived;
            }
        }
    }
    if (result == nullptr) {
        result = fTypeFactory.unknownType();
    }
    return VekTools::copyTypeToContext(result, fCtx, nullptr);
}

Type* MoxReplExprBuilder::numericValueType(Type* type) const {
    if (type == nullptr) {
        return nullptr;
    }
    if (type->isQuasiNumeric()) {
        return type;
    }
    if (const MatrixType* matrix = MatrixType::cast(type)) {
        return matrix->hasKnownSize() && numericValueType(matrix->base()) ? type : nullptr;
    }
    if (cg_type_is_complex_any(type)) {
        return numericValueType(complexBase(type)) ? type : nullptr;
    }
    return nullptr;
}

Type* MoxReplExprBuilder::agreeingType(Type* first, Type* second) {
    if (first == nullptr || second == nullptr) {
        return nullptr;
    }
    second = VekTools::copyTypeToContext(second, first->ctx(), first->scope());
    if (first->isQuasiNumeric()) {
        if (FixptType::isa(first) && !FixptType::isa(second)) {
            Type* stored = cg_type_fixed_point_base(first);
            return cg_type_equals_type_structural(stored, second) ? stored : nullptr;
        }
        return cg_type_equals_type_structural(first, second) ? first : nullptr;
    }
    if (const MatrixType* matrix = MatrixType::cast(first)) {
        if (!matrix->hasKnownSize()) {
            return nullptr;
        }
        Type* element = nullptr;
        if (const PointerType* pointer = PointerType::cast(second)) {
            element = pointer->base();
        } else if (const MatrixType* other = MatrixType::cast(second)) {
            element = other->base();
        }
        Type* agreed = agreeingType(matrix->base(), element);
        if (agreed == nullptr || agreed == matrix->base()) {
            return agreed == nullptr ? nullptr : first;
        }
        TypeFactory factory(first->ctx(), first->scope());
        if (const DynamicMatrixType* dynamic = DynamicMatrixType::cast(first)) {
            return factory.dynamicMatrixType(agreed, dynamic->maxSizes(), dynamic->dynamicDims(),
                                             dynamic->isColumnMajor());
        }
        return factory.staticMatrixType(agreed, matrix->dimensions(), matrix->isColumnMajor());
    }
    if (cg_type_is_complex_any(first)) {
        if (!cg_type_is_complex_any(second)) {
            return nullptr;
        }
        Type* base = complexBase(first);
        Type* agreed = agreeingType(base, complexBase(second));
        if (agreed == nullptr || agreed == base) {
            return agreed == nullptr ? nullptr : first;
        }
        return ComplexType::isa(first)
                   ? TypeFactory(first->ctx(), first->scope()).complexType(agreed)
                   : nullptr;
    }
    if (StructType::isa(first)) {
        return first;
    }
    return nullptr;
}

Type* MoxReplExprBuilder::outputTemporaryType(Type* valueType, Type* argType) {
    return argType != nullptr ? agreeingType(valueType, argType) : numericValueType(valueType);
}

Expr* MoxReplExprBuilder::makeOutputTemporary(Type* type, const CG_Obj* origin) {
    Var* temp = newTemporary(type, ExprTools::tempVarName);
    temp->derivedFrom(origin);
    Expr* read = fNodeFactory.varExpr(temp);
    return MatrixType::isa(type) ? ExprTools::getSubmatrixFirstElem(read, fNodeFactory) : read;
}

// --- Building the replacement --------------------------------------------------

Expr* MoxReplExprBuilder::buildReplacement(Expr*& exprToReplace, Fcn* implFcn, VekEntry* entry,
                                           InjConstMap* injConstMap, std::vector<Stmt*>* stmts) {
    if (exprToReplace == nullptr || exprToReplace->cfg() != fCfg) {
        return nullptr;
    }
    CImplementation* impl = implementationFits(entry, implFcn);
    if (impl == nullptr) {
        return nullptr;
    }
    implFcn->setIsImported(true);

    fEntry = entry;
    fImpl = impl;
    fImplFcn = implFcn;
    fInjConstMap = injConstMap;
    fStmts = stmts;
    fArgs.assign(static_cast<std::size_t>(implFcn->numInputs()), nullptr);
    fMoveOutToIn.clear();
    fAllowCast = entry->allowCast();
    fNumConceptualOutputs = entry->getNumOutputs();

    Expr* site = normalizeCallSite(exprToReplace);
    Expr* replaced = site;
    MultiOutputCallExpr* multi = MultiOutputCallExpr::cast(site);
    fReturnIndex = entry->getImplReturnConceptualArgIndex();

    mapArguments(site);

    const bool delayed = !fMoveOutToIn.empty();
    Fcn* callee = implFcn;
    TagMoxMoveOutToIn* tag = nullptr;
    if (delayed) {
        callee = makeOutputVariant(implFcn, site, nullptr);
        tag = static_cast<TagMoxMoveOutToIn*>(callee->addTag(std::make_unique<TagMoxMoveOutToIn>(
            fMoveOutToIn, fReturnIndex, implFcn, fAllowCast, requiresAlignment(fMoveOutToIn))));
    }
    VekTools::tagOpaqueFcnInfo(callee, entry, tag);

    Expr* result = nullptr;
    if (multi != nullptr && delayed) {
        MultiOutputCallExprBuilder builder(fPool, &fNodeFactory);
        builder.setCallee(callee);
        for (Expr* arg : fArgs) {
            builder.addInput(arg);
        }
        for (int i = 0; i < multi->numOutputs(); ++i) {
            Expr* output = multi->output(i);
            if (i != fReturnIndex && fMoveOutToIn.count(static_cast<unsigned>(i)) == 0) {
                // Delivered through an argument already: the variant's output
                // slot only needs a place of the right type.
                Type* type = output != nullptr ? output->type() : fTypeFactory.unknownType();
                if (const PointerType* pointer = PointerType::cast(type)) {
                    type = pointer->base();
                }
                output = fNodeFactory.varExpr(newTemporary(type, ExprTools::tempVarName));
            }
            builder.addOutput(output);
        }
        result = builder.create();
    } else {
        CallExprBuilder builder(fPool, &fNodeFactory);
        builder.setCallee(callee);
        for (Expr* arg : fArgs) {
            builder.addInput(arg);
        }
        builder.setType(callee->firstOutputType());
        CallExpr* call = builder.create();
        result = call;
        // Mapping may have turned a statement into an assignment of the call
        // site, so its consumer is read anew.
        const bool siteIsStatement = multi == nullptr && ExprStmt::isa(site->outData());
        if (siteIsStatement) {
            // The call stands for itself.
        } else if (fReturnIndex < 0) {
            if (multi == nullptr && !delayed) {
                if (AssignExpr::isa(site->outData())) {
                    replaced = static_cast<Expr*>(site->outData());
                } else {
                    Stmt* stmt = nullptr;
                    hoist(site, &stmt);
                    recordStmt(stmt);
                    replaced = static_cast<Expr*>(site->outData());
                }
            }
        } else {
            VEK_ASSERT(!delayed, "!moiDelayed");
            result = castTo(call, returnTypeOf(site, fReturnIndex), 1, fAllowCast);
            if (multi != nullptr && fReturnIndex < multi->numOutputs()) {
                result = fNodeFactory.assignExpr(multi->output(fReturnIndex), result);
            }
        }
    }
    result->derivedFrom(replaced);
    exprToReplace = replaced;
    return result;
}

Expr* MoxReplExprBuilder::normalizeCallSite(Expr* site) {
    const auto scalarContainer = [this](const Type* type) -> Type* {
        Type* scalar = type != nullptr ? TypeTools::stripMatrixAndComplex(type) : nullptr;
        return scalar != nullptr ? fTypeFactory.containerType(scalar) : nullptr;
    };
    Type* container = scalarContainer(site->type());
    Expr* top = site;
    Node* consumer = site->outData();
    while (consumer != nullptr &&
           (MatrixReshapeValExpr::isa(consumer) || MatrixReshapeExpr::isa(consumer) ||
            (StripExpr::isa(consumer) && site->isContainer()))) {
        Type* through = scalarContainer(consumer->type());
        if (container == nullptr || through == nullptr || !through->equals(container)) {
            return site;
        }
        top = static_cast<Expr*>(consumer);
        consumer = consumer->outData();
    }
    if (top == site || !AssignExpr::isa(consumer) || top->outDataDstIndex() != 1) {
        return site;
    }
    site->detach();
    top->markAndReplaceWith(site);
    VekTools::markTreeForDeletion(top);
    site->setType(consumer->type());
    return site;
}

// --- Mapping ---------------------------------------------------------------------

void MoxReplExprBuilder::mapArguments(Expr* site) {
    ZMK_CORE::VekControl* vekCtrl = VekTools::getVekControl(fCtx);
    VEK_ASSERT(vekCtrl != nullptr, "vekCtrl!=0");
    fTargetInterface = vekCtrl->getCGInterface();
    const bool siteIsStatement = !MultiOutputCallExpr::isa(site) && ExprStmt::isa(site->outData());
    const std::vector<Argument*>& implArgs = fImpl->getArgs();
    for (std::size_t j = 0; j < implArgs.size() && j < fArgs.size(); ++j) {
        const std::list<int>& indices = fEntry->getConceptualArgIndexList(j);
        if (indices.empty()) {
            continue;
        }
        if (indices.size() > 1) {
            mapStructArgument(site, j, indices);
            continue;
        }
        const int c = indices.front();
        if (c < 0) {
            Expr* cExpr =
                makeConstantArgument(asVekArg(implArgs[j]), insertionPointOf(site), fInjConstMap);
            VEK_ASSERT(cExpr != nullptr, "cExpr!=0");
            fArgs[j] = cExpr;
        } else if (isOutputArg(fEntry->getConceptualArgAtIndex(static_cast<std::size_t>(c)))) {
            mapOutputArgument(site, j, c, siteIsStatement);
        } else {
            mapInputArgument(site, j, c);
        }
    }
}

void MoxReplExprBuilder::mapInputArgument(Expr* site, std::size_t implIndex, int conceptualIndex) {
    const VekArg* implArg = asVekArg(fImpl->getArgs()[implIndex]);
    const VekArg* conceptual =
        fEntry->getConceptualArgAtIndex(static_cast<std::size_t>(conceptualIndex));
    Expr* actual = actualInput(site, conceptualIndex);

    if (!VekTools::canPassInputToImplArg(actual, implArg, fEntry->getAcceptExprInput(), true,
                                         nullptr) ||
        VekTools::implArgNeedsHoist(actual, fEntry, static_cast<int>(implIndex), fTargetInterface,
                                    nullptr)) {
        Type* type = actual->type();
        Stmt* stmt = nullptr;
        actual = hoist(actual, &stmt);
        recordStmt(stmt);
        actual->setType(type);
    }

    Type* argType = fImplFcn->inputType(static_cast<int>(implIndex));
    const PointerType* argPointer = PointerType::cast(argType);
    if (pointsToMatrix(actual->type()) &&
        ((argPointer != nullptr && !PointerType::isa(argPointer->base())) ||
         MatrixType::isa(argType))) {
        Var* var = namedVar(actual);
        if (var != nullptr && PointerType::isa(var->type())) {
            Type* matrix = PointerType::cast(actual->type())->base();
            actual =
                wrapInPlace(actual, [&](Expr* e) { return fNodeFactory.derefExpr(e, matrix); });
        }
    }
    fArgs[implIndex] = castTo(actual, argType, conceptual->getIOType(), fAllowCast);
}

void MoxReplExprBuilder::mapOutputArgument(Expr* site, std::size_t implIndex, int conceptualIndex,
                                           bool siteIsStatement) {
    const VekArg* implArg = asVekArg(fImpl->getArgs()[implIndex]);
    const VekArg* conceptual =
        fEntry->getConceptualArgAtIndex(static_cast<std::size_t>(conceptualIndex));
    Type* t = newTypeFor(implArg, false, false);

    if (siteIsStatement) {
        Fcn* fcn = fCfg->fcn();
        const std::vector<int>& refParams = fcn->getRefParamMap();
        Expr* target = nullptr;
        if (TagMoxLookup::hasTag(fcn) && fcn->isMoxFcnInPlace() && !refParams.empty() &&
            refParams[0] >= 0 && refParams[0] < fcn->numInputs()) {
            target = fNodeFactory.derefExpr(
                fNodeFactory.varExpr(fcn->inputs()[static_cast<std::size_t>(refParams[0])]));
        } else {
            Type* cArgType = site->type();
            if (UnknownType::isa(cArgType)) {
                cArgType = returnTypeOf(site, 0);
                if (t != nullptr && cg_type_equals_type_structural(cArgType, t)) {
                    cArgType =
                        VekTools::createCGTypeForArg(fCtx, conceptual, true, true, nullptr, false);
                }
            }
            const EmbeddedTypeSystem::Type* embedded = conceptual->getType();
            VEK_ASSERT(
                (embedded != nullptr && embedded->isPointer()) ||
                    ZMK_CORE::VekToolsInstance::isAllocatedType(cArgType),
                "conceptualArg->getType()->isPointer() || VekTools::isAllocatedType(cArgType)");
            Var* temp = newTemporary(cArgType, ExprTools::tempVarName);
            temp->derivedFrom(site);
            target = fNodeFactory.varExpr(temp);
        }
        Node* stmt = site->outData();
        stmt->setInData(0, fNodeFactory.assignExpr(target, site));
        passOutputDirectly(target, implIndex, t, fArgs, fAllowCast);
        TagMoxLookup::clearTag(fcn);
        return;
    }

    Expr* target = nullptr;
    if (MultiOutputCallExpr* multi = MultiOutputCallExpr::cast(site)) {
        target = conceptualIndex < multi->numOutputs() ? multi->output(conceptualIndex) : nullptr;
    } else {
        AssignExpr* assign = AssignExpr::cast(site->outData());
        if (assign != nullptr && site->outDataDstIndex() == 1) {
            Expr* lhs = assign->inData(0);
            Var* var = nullptr;
            if (lhs != nullptr && ExprTools::canBeFcnInput(lhs, var, true) &&
                !inputsReferTo(site, var) &&
                !VekTools::implArgNeedsHoist(lhs, fEntry, static_cast<int>(implIndex),
                                             fTargetInterface, nullptr) &&
                (fEntry->getAcceptExprInput() || ExprTools::isPurelyMemAccessExpr(lhs))) {
                target = lhs;
            }
        }
        if (target == nullptr) {
            Stmt* stmt = nullptr;
            hoist(site, &stmt);
            recordStmt(stmt);
            target = AssignExpr::cast(site->outData())->inData(0);
        }
    }

    if (!hoistsWithoutVirtualAssign() && target != nullptr) {
        if (const PointerType* pointer = PointerType::cast(t)) {
            Type* argValueType = MatrixType::isa(target->type()) ? t : pointer->base();
            Type* tempType = outputTemporaryType(target->type(), argValueType);
            if (tempType != nullptr && !isVectorSubscriptedMatrixRef(target)) {
                fArgs[implIndex] = makeOutputTemporary(tempType, site);
                fMoveOutToIn[static_cast<unsigned>(conceptualIndex)] =
                    static_cast<unsigned>(implIndex);
                return;
            }
        }
    }
    passOutputDirectly(target, implIndex, t, fArgs, fAllowCast);
}

void MoxReplExprBuilder::passOutputDirectly(Expr* target, std::size_t implIndex, Type* destType,
                                            std::vector<Expr*>& slots, bool allowCast) {
    VEK_ASSERT(target != nullptr && implIndex < slots.size(), "lhs!=0 && inIdx<inExprs.size()");
    Type* toType = destType;
    if (toType == nullptr && slots[implIndex] != nullptr) {
        toType = slots[implIndex]->type();
    }
    Expr* clone = target->clone();
    Expr* result = nullptr;
    if (pointsToMatrix(clone->type())) {
        VEK_ASSERT(PointerType::isa(clone->type()), "CG::PointerType::isa(anExpr.type())");
        Type* element = MatrixType::cast(PointerType::cast(clone->type())->base())->base();
        result = clone;
        Expr* matRefExpr = underCastsAndReshapes(clone);
        if (matRefExpr != nullptr && pointsToMatrix(matRefExpr->type())) {
            VEK_ASSERT(PointerType::isa(matRefExpr->type()),
                       "CG::PointerType::isa(matRefExpr->type())");
            Expr* first = ExprTools::getSubmatrixFirstElem(matRefExpr, fNodeFactory);
            if (matRefExpr == clone) {
                result = first;
            }
        }
        Type* elementPointer = fTypeFactory.pointerType(element);
        if (!cg_type_equals_type_structural(result->type(), elementPointer)) {
            result = fNodeFactory.castExpr(result, elementPointer);
        }
        if (toType != nullptr && cg_type_is_complex_any(element)) {
            Type* destElement = TypeTools::stripMatrix(TypeTools::stripPointers(toType));
            if (!cg_type_is_complex_any(destElement)) {
                result = fNodeFactory.castExpr(result, toType);
            }
        }
    } else {
        if (toType != nullptr &&
            TypeTools::pointerDepth(clone->type()) == TypeTools::pointerDepth(toType) + 1) {
            clone = fNodeFactory.derefExpr(clone);
        }
        VEK_ASSERT(PointerType::isa(toType) || MatrixType::isa(toType),
                   "CG::PointerType::isa(toType) || CG::MatrixType::isa(toType)");
        // In the target's place the conversion can put its copy-back
        // statements after the target's statement.
        target->replaceWith(clone);
        result = castTo(clone, toType, 1, allowCast);
    }
    slots[implIndex] = result;
}

Expr* MoxReplExprBuilder::makeConstantArgument(const VekArg* implArg, InsertionPoint where,
                                               InjConstMap* injConstMap) {
    if (implArg == nullptr || !implArg->isConstant()) {
        return nullptr;
    }
    Type* type = newTypeFor(implArg, true, false);
    ConstFactory constants(fCtx);
    Const* value = nullptr;
    if (implArg->isNumericConstant()) {
        value = VekTools::numericConstantToConst(
            static_cast<const ZMK_CORE::VekArgNumericConstant*>(implArg), type, constants);
    } else if (implArg->isCharConstant()) {
        value = VekTools::charConstantToConst(
            static_cast<const ZMK_CORE::VekArgCharConstant*>(implArg), type, constants);
    } else if (implArg->isComplexConstant()) {
        const auto* complex = static_cast<const ZMK_CORE::VekArgComplexConstant*>(implArg);
        if (ComplexType::isa(type)) {
            value = constants.complex(type, complex->getReValue(), complex->getImValue());
        } else if (StructType* structType = StructType::cast(type)) {
            value = VekTools::complexConstantToStruct(structType, complex, fCtx, nullptr);
        } else {
            return nullptr;
        }
    } else {
        VEK_ASSERT(false, "0");
    }
    if (value == nullptr) {
        return nullptr;
    }
    Expr* constant = fNodeFactory.constExpr(value);
    if (!implArg->isPassByPointer()) {
        return constant;
    }

    VEK_ASSERT(injConstMap != nullptr, "injConstMap!=0");
    const char* name = implArg->getName() != nullptr ? implArg->getName() : "";
    Var*& var = (*injConstMap)[std::make_pair(std::string(name), type)];
    // The map outlives graphs; a variable of another function cannot serve here.
    if (var == nullptr || var->scope() != fCfg->scope()) {
        var = VarFactory(fCfg->scope()).createVar(type, name);
    }
    Stmt* stmt =
        fNodeFactory.exprStmt(fNodeFactory.assignExpr(fNodeFactory.varExpr(var), constant));
    if (where.isValid()) {
        fCfg->insertBefore(where.before, stmt);
    } else {
        fCfg->appendStmt(stmt);
    }

    // The implementation reads the constant through its address.
    var->setAddressed(true);
    Expr* arg = fNodeFactory.addressExpr(fNodeFactory.varExpr(var));
    if (implArg->isPassByVoidPointer()) {
        arg = fNodeFactory.castExpr(arg, fTypeFactory.pointerType(fTypeFactory.voidType()));
    } else if (implArg->isPassByBasePointer()) {
        Type* base = TypeTools::stripMatrix(type);
        if (Type* complex = complexBase(base)) {
            base = complex;
        }
        if (base != type) {
            arg = fNodeFactory.castExpr(arg, fTypeFactory.pointerType(base));
        }
    }
    return arg;
}

void MoxReplExprBuilder::mapStructArgument(Expr* site, std::size_t implIndex,
                                           const std::list<int>& indices) {
    const VekArg* implArg = asVekArg(fImpl->getArgs()[implIndex]);
    Type* byValue = newTypeFor(implArg, true, false);
    Type* baseType = nullptr;
    if (const PointerType* pointer = PointerType::cast(byValue)) {
        baseType = pointer->base();
        VEK_ASSERT(StructType::isa(baseType), "CG::StructType::isa(baseType)");
    } else if (StructType::isa(byValue)) {
        baseType = byValue;
    } else {
        VEK_ASSERT(false, "Expect either a struct type or a pointer to a struct type");
    }
    StructType* structType = StructType::cast(baseType);
    const char* argName = implArg->getName() != nullptr ? implArg->getName() : "";
    Var* var = newTemporary(structType, argName);
    const bool complete = fImpl->isCompleteStructAssignment(argName, structType);

    // The variable is defined as a whole once, before any of its fields.
    bool defined = false;
    Stmt* lastOutputStmt = nullptr;
    for (int c : indices) {
        const VekArg* conceptual = fEntry->getConceptualArgAtIndex(static_cast<std::size_t>(c));
        const std::string fieldName =
            fImpl->getStructFieldNameForConceptualArg(argName, conceptual->getName());
        const int fieldIndex = structType->fieldIndex(fieldName.c_str());
        VEK_ASSERT(fieldIndex >= 0, "fieldIndex >= 0");
        if (!defined && complete) {
            Stmt* definition =
                fNodeFactory.exprStmt(fNodeFactory.virtualAssignExpr(fNodeFactory.varExpr(var)));
            insertStmt(insertionPointOf(site), definition);
            recordStmt(definition);
        }
        defined = true;

        Stmt* stmt = nullptr;
        if (isOutputArg(conceptual)) {
            Expr* target = nullptr;
            if (MultiOutputCallExpr* multi = MultiOutputCallExpr::cast(site)) {
                Expr* output = c < multi->numOutputs() ? multi->output(c) : nullptr;
                VEK_ASSERT(output != nullptr, "CG::Expr::isa(aOutNode)");
                target = output->clone();
            } else {
                Node* aOutNode = site->outData();
                VEK_ASSERT(Expr::isa(aOutNode), "CG::Expr::isa(aOutNode)");
                if (!AssignExpr::isa(aOutNode) || site->outDataDstIndex() != 1) {
                    Stmt* hoisted = nullptr;
                    hoist(site, &hoisted);
                    recordStmt(hoisted);
                    aOutNode = site->outData();
                }
                target = aOutNode->inData(0)->clone();
            }
            Expr* field = fNodeFactory.memberExpr(fNodeFactory.varExpr(var), fieldIndex);
            stmt = fNodeFactory.exprStmt(fNodeFactory.assignExpr(target, field));
            Stmt* after = lastOutputStmt != nullptr ? lastOutputStmt : site->rootStmt();
            if (after != nullptr && after->isLinked()) {
                fCfg->insertAfter(after, stmt);
            }
            lastOutputStmt = stmt;
        } else {
            Expr* field = fNodeFactory.memberExpr(fNodeFactory.varExpr(var), fieldIndex);
            stmt = fNodeFactory.exprStmt(fNodeFactory.assignExpr(field, actualInput(site, c)));
            insertStmt(insertionPointOf(site), stmt);
        }
        recordStmt(stmt);
    }

    if (PointerType::isa(fImplFcn->inputType(static_cast<int>(implIndex)))) {
        var->setAddressed(true);
        fArgs[implIndex] = fNodeFactory.addressExpr(fNodeFactory.varExpr(var));
    } else {
        fArgs[implIndex] = fNodeFactory.varExpr(var);
    }
}

Fcn* MoxReplExprBuilder::makeOutputVariant(Fcn* implFcn, Expr* site, const TypeList* outputTypes) {
    FcnBuilder builder(implFcn->scope(), implFcn->name(), fPool, 1, false, true);
    for (const Var* input : implFcn->inputs()) {
        builder.addInput(input->type(), input->name());
    }
    if (outputTypes != nullptr) {
        for (int i = 0; i < outputTypes->size(); ++i) {
            builder.addOutput(
                lowered(VekTools::copyTypeToContext((*outputTypes)[i], fCtx, nullptr)));
        }
    } else if (const AbstractCallExpr* call = AbstractCallExpr::cast(site)) {
        const Fcn* callee = call->calleeFcnOrNull();
        const int numOutputs = callee != nullptr ? callee->numOutputs() : 0;
        for (int i = 0; i < numOutputs; ++i) {
            Type* type = i == fReturnIndex
                             ? returnTypeOf(site, i)
                             : VekTools::copyTypeToContext(callee->outputType(i), fCtx, nullptr);
            builder.addOutput(lowered(type));
        }
    } else {
        builder.addOutput(lowered(returnTypeOf(site, 0)));
    }
    Fcn* variant = builder.create();
    variant->copyObjectAttributes(*implFcn);
    return variant;
}

// --- Finishing a variant call ----------------------------------------------------

Expr* MoxReplExprBuilder::finishMoveOutToIn(Expr*& exprToReplace, TagMoxMoveOutToIn* moxTag) {
    VEK_ASSERT(exprToReplace != nullptr && moxTag != nullptr,
               "exprToReplRef!=0 && (*exprToReplRef)!=0 && moxTag!=0");
    VEK_ASSERT(
        !moxTag->requiresAlignment() || !exprToReplace->cfg()->isDataAlignmentPropagated(),
        "!moxTag->requiresAlignment() || !(**exprToReplRef).cfg()->isDataAlignmentPropagated()");
    VEK_ASSERT(AbstractCallExpr::isa(exprToReplace), "CG::AbstractCallExpr::isa(*exprToReplRef)");
    AbstractCallExpr* call = AbstractCallExpr::cast(exprToReplace);
    if (!moxTag->hasOutputs()) {
        return call;
    }

    MultiOutputCallExpr* multi = MultiOutputCallExpr::cast(call);
    Node* consumer = call->outData();
    Expr* replaced = nullptr;
    if (multi != nullptr || ExprStmt::isa(consumer)) {
        replaced = call;
    } else if (AssignExpr::isa(consumer)) {
        replaced = static_cast<Expr*>(consumer);
    } else {
        VEK_ASSERT(false, "Unexpected IR!");
    }

    std::vector<Expr*> newInputs;
    for (int i = 0; i < call->numInputs(); ++i) {
        newInputs.push_back(call->input(i));
    }
    std::vector<Expr*> targets;
    if (multi != nullptr) {
        for (int i = 0; i < multi->numOutputs(); ++i) {
            targets.push_back(multi->output(i));
        }
    } else if (replaced != call) {
        targets.push_back(replaced->inData(0));
    }

    Fcn* origImplFcn = moxTag->implFcn();
    VEK_ASSERT(origImplFcn != nullptr, "origImplFcn!=0");
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const int index = moxTag->moveOutToInIndex(static_cast<unsigned>(i));
        if (index < 0) {
            continue;
        }
        // The final call's own argument type: the variant's slot holds only a
        // stand-in of the output's value type.
        Type* destType = index < origImplFcn->numInputs() ? origImplFcn->inputType(index) : nullptr;
        passOutputDirectly(targets[i], static_cast<std::size_t>(index), destType, newInputs,
                           moxTag->allowCast());
    }

    CallExprBuilder builder(fPool, &fNodeFactory);
    builder.setCallee(origImplFcn);
    for (Expr* input : newInputs) {
        builder.addInput(input);
    }
    builder.setType(origImplFcn->firstOutputType());
    CallExpr* newCall = builder.create();
    newCall->derivedFrom(replaced);
    if (newCall->calleeExpr() != nullptr && call->calleeExpr() != nullptr) {
        newCall->calleeExpr()->derivedFrom(call->calleeExpr());
    }

    Expr* result = newCall;
    const int returnIndex = moxTag->returnIndex();
    if (!targets.empty() && returnIndex >= 0 &&
        static_cast<std::size_t>(returnIndex) < targets.size()) {
        const Fcn* finished = call->calleeFcnOrNull();
        Type* outputType = finished != nullptr && returnIndex < finished->numOutputs()
                               ? finished->outputType(returnIndex)
                               : newCall->type();
        Expr* value = castTo(newCall, outputType, 1, moxTag->allowCast());
        result = fNodeFactory.assignExpr(targets[static_cast<std::size_t>(returnIndex)], value);
    }
    origImplFcn->setIsImported(true);
    exprToReplace = replaced;
    return result;
}

// --- The expression form -----------------------------------------------------------

Expr* MoxReplExprBuilder::buildReplacementFromExprs(ExprList* inputs, TypeList* outputTypes,
                                                    ExprList* outputs, Fcn* implFcn,
                                                    VekEntry* entry) {
    if (outputs != nullptr && outputs->size() > 1) {
        return nullptr;
    }
    for (ExprList* list : {inputs, outputs}) {
        for (int i = 0; list != nullptr && i < list->size(); ++i) {
            if ((*list)[i] != nullptr && (*list)[i]->cfg() != fCfg) {
                return nullptr;
            }
        }
    }
    CImplementation* impl = implementationFits(entry, implFcn);
    if (impl == nullptr) {
        return nullptr;
    }

    fEntry = entry;
    fImpl = impl;
    fImplFcn = implFcn;
    fInjConstMap = nullptr;
    fStmts = nullptr;
    fArgs.assign(static_cast<std::size_t>(implFcn->numInputs()), nullptr);
    fMoveOutToIn.clear();
    fAllowCast = entry->allowCast();
    fNumConceptualOutputs = entry->getNumOutputs();
    fReturnIndex = entry->getImplReturnConceptualArgIndex();

    Expr* output = outputs != nullptr && outputs->size() == 1 ? (*outputs)[0] : nullptr;
    const std::vector<Argument*>& implArgs = impl->getArgs();
    const int numConceptualInputs =
        static_cast<int>(entry->getNumConceptualArgs() - fNumConceptualOutputs);
    for (std::size_t j = 0; j < implArgs.size() && j < fArgs.size(); ++j) {
        const std::list<int>& indices = entry->getConceptualArgIndexList(j);
        VEK_ASSERT(indices.size() <= 1, "0");
        const int c_index = indices.empty() ? -1 : indices.front();
        const int dworkIndex = entry->getDWorkArgIndex(j);

        if (c_index >= 0 &&
            isOutputArg(entry->getConceptualArgAtIndex(static_cast<std::size_t>(c_index)))) {
            VEK_ASSERT(c_index == 0, "c_index==0");
            VEK_ASSERT(output != nullptr, "output!=0");
            Expr* arg = output;
            if (const PointerType* pointer = PointerType::cast(output->type())) {
                Type* tempType = isVectorSubscriptedMatrixRef(output)
                                     ? nullptr
                                     : outputTemporaryType(pointer->base(), nullptr);
                if (tempType != nullptr) {
                    arg = makeOutputTemporary(tempType, output);
                    fMoveOutToIn[0] = static_cast<unsigned>(j);
                } else if (MatrixType::isa(pointer->base())) {
                    arg = ExprTools::getSubmatrixFirstElem(output, fNodeFactory);
                }
            } else if (isVectorSubscriptedMatrixRef(output)) {
                arg = ExprTools::getSubmatrixFirstElem(output, fNodeFactory);
            } else if (MatrixType::isa(output->type())) {
                arg = ExprTools::takeAddress(output, fNodeFactory);
            }
            fArgs[j] = arg;
            continue;
        }
        if (c_index < 0 && dworkIndex < 0) {
            Expr* cExpr = makeConstantArgument(asVekArg(implArgs[j]), InsertionPoint{}, nullptr);
            VEK_ASSERT(cExpr != nullptr, "cExpr!=0");
            fArgs[j] = cExpr;
            continue;
        }
        int index = c_index - static_cast<int>(fNumConceptualOutputs);
        if (c_index < 0) {
            const int da_index = dworkIndex + numConceptualInputs;
            VEK_ASSERT(da_index >= 0, "da_index >= 0");
            index = da_index;
        }
        Expr* input =
            inputs != nullptr && index >= 0 && index < inputs->size() ? (*inputs)[index] : nullptr;
        VEK_ASSERT(input != nullptr, "input!=0");
        if (isVectorSubscriptedMatrixRef(input)) {
            input = ExprTools::getSubmatrixFirstElem(input, fNodeFactory);
        } else if (MatrixType::isa(input->type())) {
            input = ExprTools::takeAddress(input, fNodeFactory);
        }
        fArgs[j] = input;
    }

    const bool delayed = !fMoveOutToIn.empty();
    Fcn* callee = implFcn;
    TagMoxMoveOutToIn* tag = nullptr;
    if (delayed) {
        VEK_ASSERT(outputTypes != nullptr &&
                       static_cast<int>(fMoveOutToIn.size()) <= outputTypes->size(),
                   "outputTypes!=0 && (int)moiMap.size()<=outputTypes->size()");
        callee = makeOutputVariant(implFcn, nullptr, outputTypes);
        tag = static_cast<TagMoxMoveOutToIn*>(callee->addTag(std::make_unique<TagMoxMoveOutToIn>(
            fMoveOutToIn, fReturnIndex, implFcn, fAllowCast, requiresAlignment(fMoveOutToIn))));
    }
    VekTools::tagOpaqueFcnInfo(callee, entry, tag);

    CallExprBuilder builder(fPool, &fNodeFactory);
    builder.setCallee(callee);
    for (Expr* arg : fArgs) {
        builder.addInput(arg);
    }
    builder.setType(callee->firstOutputType());
    Expr* call = builder.create();
    if (output == nullptr || (!delayed && fReturnIndex < 0)) {
        return call;
    }
    Expr* target = output;
    // A returned value goes where the output points.
    if (!delayed) {
        const PointerType* pointer = PointerType::cast(output->type());
        if (pointer != nullptr && cg_type_equals_type_structural(pointer->base(), call->type())) {
            target = fNodeFactory.derefExpr(output);
        }
    }
    return fNodeFactory.assignExpr(target, call);
}

} // namespace CG
