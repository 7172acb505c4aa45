#include "vek_utils/vektools.h"

#include "base/vekassert.h"
#include "vek_utils/operatorreplacementquery.h"

#include <libnumra/fxpsupersets.h>
#include <ondo/array.h>
#include <ondo/cfg.h>
#include <ondo/expr.h>
#include <ondo/exprtools.h>
#include <ondo/mempool.h>
#include <ondo/nodefactory.h>
#include <ondo/stmt.h>
#include <ondo/type.h>
#include <ondo/typefactory.h>
#include <ondo/typetools.h>
#include <ondo/var.h>

namespace ZMK_CORE {
namespace {

constexpr const char* kAssertPath = "vek_utils/vektools";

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
        VEK_ASSERT(derefSource, "deref_rhs");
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

namespace {

// Builds a wrapper of the expression and puts it in the expression's place,
// as the IR's own rewriting tools do, so that a caller holding the consumer
// finds the converted argument where the actual one was.
template <class Make> CG::Expr* wrapInPlace(CG::Expr* inner, Make make) {
    CG::Node* consumer = inner->outData();
    const int index = inner->outDataDstIndex();
    CG::Expr* wrapper = make(inner);
    if (consumer != nullptr && wrapper != inner) {
        consumer->setChild(index, wrapper);
    }
    return wrapper;
}

CG::Expr* castInPlace(CG::Expr* expression, CG::Type* toType, CG::NodeFactory* nodeFactory) {
    return wrapInPlace(expression,
                       [&](CG::Expr* inner) { return nodeFactory->castExpr(inner, toType); });
}

bool isPlaced(const CG::Stmt* root) {
    return root != nullptr && root->isLinked();
}

// Copy-in statements run before the expression's statement; an expression
// that sits in no statement yet hands them to the caller's list.
void addInputStmt(CG::Cfg* cfg, CG::Stmt* root, CG::Stmt* stmt,
                  std::vector<CG::Stmt*>* inputStmts) {
    if (isPlaced(root)) {
        cfg->insertBefore(root, stmt);
        return;
    }
    VEK_ASSERT(inputStmts != nullptr, "inputNodes != 0");
    inputStmts->push_back(stmt);
}

// Copy-back statements, in the order they run, after the expression's
// statement or into the caller's list.
void addOutputStmts(CG::Cfg* cfg, CG::Stmt* root, const std::vector<CG::Stmt*>& stmts,
                    std::vector<CG::Stmt*>* outputStmts) {
    if (stmts.empty()) {
        return;
    }
    if (isPlaced(root)) {
        for (auto it = stmts.rbegin(); it != stmts.rend(); ++it) {
            cfg->insertAfter(root, *it);
        }
        return;
    }
    VEK_ASSERT(outputStmts != nullptr, "outputNodes != 0");
    outputStmts->insert(outputStmts->end(), stmts.begin(), stmts.end());
}

CG::Var* newTemporary(CG::Cfg* cfg, CG::Type* type, const CG::Expr* origin) {
    CG::Var* temp = CG::VarFactory(cfg->scope()).createVar(type, CG::ExprTools::tempVarName);
    temp->derivedFrom(origin);
    return temp;
}

// Where a value written through the argument's pointer goes back to: the
// operand of an address, what a pointer points to, else the expression.
CG::Expr* writeBackPlace(CG::Expr* expression, CG::NodeFactory* nodeFactory) {
    if (CG::AddressExpr::isa(expression)) {
        CG::Expr* operand = expression->inData(0);
        operand->detach();
        expression->markForDeletion();
        return operand;
    }
    if (CG::PointerType::isa(expression->type())) {
        return nodeFactory->derefExpr(expression);
    }
    return expression;
}

// The expression kinds whose matrix the IR addresses in memory.
bool isAddressableMatrixExpr(const CG::Expr* expression) {
    return CG::DerefExpr::isa(expression) || CG::StripExpr::isa(expression) ||
           CG::VarExpr::isa(expression) || CG::MatrixReshapeValExpr::isa(expression) ||
           CG::MemberExpr::isa(expression);
}

CG::MatrixType* withElement(const CG::MatrixType* matrix, CG::Type* element) {
    CG::TypeFactory types(matrix->ctx(), matrix->scope());
    if (const CG::DynamicMatrixType* dynamic = CG::DynamicMatrixType::cast(matrix)) {
        return types.customDynamicMatrixType(element, dynamic->maxSizes(), dynamic->dynamicDims(),
                                             dynamic->isColumnMajor(), matrix->name(),
                                             matrix->qualifiers());
    }
    return types.customStaticMatrixType(element, matrix->dimensions(), matrix->isColumnMajor(),
                                        matrix->name(), matrix->qualifiers());
}

CG::Type* lowComplexOf(CG_Ctx* ctx, CG::Type* base, CG::TypeQualifiers qualifiers) {
    CG::Type* low = cg_type_complex_low_create(ctx, base);
    return CG::TypeFactory(low->ctx(), low->scope()).withQualifiers(low, qualifiers);
}

bool elementFixedPoint(const CG::Type* type, fxpDataTypeProp& out) {
    return fixedPointProperties(CG::TypeTools::stripMatrix(type), out);
}

// Every value of the lower type is a value of the upper one.
bool containsValuesOf(const CG::Type* upper, const CG::Type* lower) {
    fxpDataTypeProp upperProperties;
    fxpDataTypeProp lowerProperties;
    return elementFixedPoint(upper, upperProperties) && elementFixedPoint(lower, lowerProperties) &&
           fxpDataTypeSupersetsDataType(upperProperties, lowerProperties);
}

// Down from an operator input through casts that keep every value of their
// operand; the input itself when there is none.
CG::Expr* sourceBelowWideningCasts(CG::Expr* input) {
    fxpDataTypeProp properties;
    if (input == nullptr || !elementFixedPoint(input->type(), properties)) {
        return input;
    }
    CG::Expr* node = input;
    while (!node->markedForDeletion() && node->op() == CG::OP::CAST && node->numInData() > 0) {
        CG::Expr* operand = node->inData(0);
        if (operand == nullptr || !containsValuesOf(node->type(), operand->type())) {
            break;
        }
        node = operand;
    }
    return node;
}

// Up from the operator through casts that keep every value below them; the
// operator itself when there is none.
CG::Expr* topOfWideningCasts(CG::Expr* op) {
    fxpDataTypeProp properties;
    if (!elementFixedPoint(op->type(), properties) || op->outData() == nullptr) {
        return op;
    }
    CG::Expr* node = op;
    while (!node->markedForDeletion()) {
        CG::Expr* consumer = CG::Expr::cast(node->outData());
        if (consumer == nullptr || consumer->markedForDeletion() ||
            consumer->op() != CG::OP::CAST || !containsValuesOf(consumer->type(), node->type())) {
            break;
        }
        node = consumer;
    }
    return node;
}

// One interned type on both sides: nothing to convert, and no plain type
// to look up for the test below (a type's plain form is of its own kind).
bool sameType(const CG::Type* fromType, const CG::Type* toType) {
    return fromType != nullptr && fromType == toType;
}

// A structure goes by its address; a complex number in its low form is none.
bool isStructArg(const CG::Type* plain) {
    return CG::StructType::isa(plain) && !CG::ComplexLowType::isa(plain);
}

} // namespace

CG::Expr* VekTools::castForImplArg(const CG::Type* fromType, const CG::Type* toType,
                                   CG::Expr* expression, CG::NodeFactory* nodeFactory,
                                   CG::TypeFactory* typeFactory, bool directCast, int direction,
                                   std::vector<CG::Stmt*>* inputStmts,
                                   std::vector<CG::Stmt*>* outputStmts) {
    const CG::Type* fromPlain =
        sameType(fromType, toType) ? fromType : cg_type_plain_type(fromType);
    if (isStructArg(fromPlain)) {
        // A hoist of an expression outside any statement has nowhere to put
        // its statement: it goes to the caller's list here.
        if (expression != nullptr && !CG::ExprTools::canTakeAddress(expression, true) &&
            !isPlaced(expression->rootStmt())) {
            CG::Stmt* hoisted = nullptr;
            expression = CG::ExprTools::hoistExpr(expression, *nodeFactory, nullptr, &hoisted);
            addInputStmt(nodeFactory->cfg(), nullptr, hoisted, inputStmts);
        }
        return addressOfStructArg(fromType, toType, expression, nodeFactory, typeFactory);
    }
    return convertArgExpr(fromType, toType, expression, nodeFactory, typeFactory, directCast,
                          direction, inputStmts, outputStmts);
}

bool VekTools::passesAsIs(const CG::Type* fromType, const CG::Type* toType) {
    return sameType(fromType, toType) && !isStructArg(fromType);
}

CG::Expr* VekTools::addressOfStructArg(const CG::Type* fromType, const CG::Type* toType,
                                       CG::Expr* expression, CG::NodeFactory* nodeFactory,
                                       CG::TypeFactory* /*typeFactory*/) {
    const CG::Type* fromTypePlain = cg_type_plain_type(fromType);
    const CG::Type* toTypePlain = cg_type_plain_type(toType);
    VEK_ASSERT(fromTypePlain != nullptr && toTypePlain != nullptr,
               "fromTypePlain != nullptr && toTypePlain != nullptr");
    VEK_ASSERT(CG::PointerType::isa(toTypePlain), "CG::PointerType::isa(toTypePlain)");
    CG::Expr* value = expression;
    if (!CG::ExprTools::canTakeAddress(value, true)) {
        CG::Stmt* hoisted = nullptr;
        value = CG::ExprTools::hoistExpr(value, *nodeFactory, nullptr, &hoisted);
        // Without a statement to go before, the temporary would never be set.
        VEK_ASSERT(hoisted != nullptr && hoisted->isLinked(),
                   "hoisted != nullptr && hoisted->isLinked()");
    }
    return CG::ExprTools::takeAddressForFcnArg(value, *nodeFactory);
}

CG::Expr* VekTools::convertArgExpr(const CG::Type* fromType, const CG::Type* toType,
                                   CG::Expr* expression, CG::NodeFactory* nodeFactory,
                                   CG::TypeFactory* typeFactory, bool directCast, int direction,
                                   std::vector<CG::Stmt*>* inputStmts,
                                   std::vector<CG::Stmt*>* outputStmts) {
    CG::Cfg* acfg = nodeFactory != nullptr ? nodeFactory->cfg() : nullptr;
    VEK_ASSERT(acfg != nullptr, "acfg!=0");
    CG_Ctx* actx = acfg->ctx();
    VEK_ASSERT(actx != nullptr, "actx!=0");
    if (sameType(fromType, toType)) {
        return expression;
    }
    CG::TypeFactory& types = typeFactory != nullptr ? *typeFactory : nodeFactory->types();

    CG::Type* fromPlain = cg_type_plain_type(fromType);
    CG::Type* toPlain = cg_type_plain_type(toType);
    if (cg_type_equals_type_structural(fromPlain, toPlain)) {
        return expression;
    }
    const CG::PointerType* toPointer = CG::PointerType::cast(toPlain);
    if (CG::StringType::isa(fromPlain) && toPointer != nullptr) {
        VEK_ASSERT(cg_type_is_char(CG::PointerType::cast(toType)->base()),
                   "cg_type_is_char(CG::PointerType::cast(toType)->base())");
        return expression;
    }

    const CG::MatrixType* fromMatrix = CG::MatrixType::cast(fromPlain);
    const CG::MatrixType* toMatrix = CG::MatrixType::cast(toPlain);
    if (fromMatrix != nullptr && isAddressableMatrixExpr(expression)) {
        CG::Expr* address = CG::ExprTools::takeAddressForFcnArg(expression, *nodeFactory);
        if (fromMatrix->numDims() > 1 && fromMatrix->hasKnownSize()) {
            CG::Type* flat = types.staticMatrixType(
                fromMatrix->base(), {static_cast<std::uint64_t>(fromMatrix->numElements())});
            address =
                CG::ExprTools::maybeReshapeExpr(address, types.pointerType(flat), *nodeFactory);
        }
        CG::Type* toBaseType = toMatrix != nullptr    ? toMatrix->base()
                               : toPointer != nullptr ? toPointer->base()
                                                      : nullptr;
        VEK_ASSERT(toBaseType != nullptr, "toBaseType != 0");
        if (cg_type_is_complex_any(fromMatrix->base()) && !cg_type_is_complex_any(toBaseType)) {
            address = castInPlace(address, types.pointerType(toBaseType), nodeFactory);
        }
        return address;
    }

    const bool complexMismatch =
        direction != 1 && cg_type_is_complex_any(fromPlain) && cg_type_is_complex_any(toPlain) &&
        !CG::TypeTools::stripComplex(fromPlain)->equals(CG::TypeTools::stripComplex(toPlain), 0, 0,
                                                        0, 0, 0, 0) &&
        !directCast;
    if (toPointer == nullptr && !complexMismatch) {
        if (!directCast) {
            if (!cg_type_is_complex_any(fromPlain) && !fromPlain->isQuasiNumeric()) {
                return expression;
            }
            return wrapInPlace(expression, [&](CG::Expr* inner) {
                CG::Expr* converted = castThroughStoredBase(fromPlain, toPlain, inner, nodeFactory);
                return converted != inner ? converted : nodeFactory->castExpr(inner, toPlain);
            });
        }
        if (CG::StripExpr::isa(expression) && expression->inData(0) != nullptr &&
            cg_type_equals_type_structural(expression->inData(0)->type(), toPlain)) {
            return expression;
        }
        if (fromMatrix != nullptr && toMatrix != nullptr &&
            cg_type_is_complex_any(fromMatrix->base()) &&
            !cg_type_is_complex_any(toMatrix->base())) {
            return castInPlace(expression, types.pointerType(toMatrix->base()), nodeFactory);
        }
        return castInPlace(expression, toPlain, nodeFactory);
    }

    CG::Type* toBase = cg_type_plain_type(toPointer != nullptr ? toPointer->base() : toPlain);
    if (cg_type_is_void(toBase)) {
        return expression;
    }
    // Copies go around the statement the actual argument sits in now.
    CG::Stmt* root = expression->rootStmt();
    const CG::PointerType* fromPointer = CG::PointerType::cast(fromPlain);
    const bool copyIn = direction != 1;
    // Nothing comes back through an argument passed by value.
    const bool copyBack = (direction == 1 || direction == 2) && toPointer != nullptr;
    // Copy-backs in the order they run: the one into the source temporary
    // (added last) must follow the one out of the target temporary.
    std::vector<CG::Stmt*> copyBacks;
    CG::Stmt* sourceCopyBack = nullptr;
    CG::Expr* value = expression;
    bool addressed = false;
    if (fromPointer == nullptr && toPointer != nullptr) {
        CG::Var* var = nullptr;
        const bool passable = value->numOutData() > 0 &&
                              CG::ExprTools::canBeFcnInput(value, var, true) && var != nullptr &&
                              var->findTag(CG::TagKind::NonAddressableVar) == nullptr &&
                              fromMatrix == nullptr;
        if (passable) {
            value = CG::ExprTools::takeAddressForFcnArg(value, *nodeFactory);
        } else {
            CG::Var* temp = newTemporary(acfg, fromPlain, value);
            // What the implementation writes into this temporary would be
            // lost without a copy back into the memory it stands for.
            if (copyBack && CG::ExprTools::isPurelyMemAccessExpr(value)) {
                sourceCopyBack = nodeFactory->exprStmt(
                    nodeFactory->assignExpr(value->clone(), nodeFactory->varExpr(temp), fromPlain));
            }
            CG::VarExpr* read = nodeFactory->varExpr(temp);
            read->derivedFrom(value);
            if (value->outData() != nullptr) {
                value->replaceWith(read);
            }
            CG::AssignExpr* assign =
                nodeFactory->assignExpr(nodeFactory->varExpr(temp), value, fromPlain);
            assign->derivedFrom(value);
            addInputStmt(acfg, root, nodeFactory->exprStmt(assign), inputStmts);
            value = CG::ExprTools::takeAddressForFcnArg(read, *nodeFactory);
        }
        addressed = true;
    }
    auto finish = [&](CG::Expr* result) {
        if (sourceCopyBack != nullptr) {
            copyBacks.push_back(sourceCopyBack);
        }
        addOutputStmts(acfg, root, copyBacks, outputStmts);
        return result;
    };
    CG::Type* fromBase = fromPointer != nullptr ? fromPointer->base() : fromPlain;
    if (const CG::MatrixType* matrixBase = CG::MatrixType::cast(fromBase)) {
        if (differsStructurally(toBase, matrixBase->base())) {
            return finish(castInPlace(value, types.pointerType(toBase), nodeFactory));
        }
        return finish(value);
    }
    if (!differsStructurally(toBase, fromBase)) {
        return finish(value);
    }

    CG::Type* sourceBase = CG::TypeTools::stripPointers(fromBase);
    const bool sourceComplex = cg_type_is_complex_any(sourceBase);
    const bool targetComplex = cg_type_is_complex_any(toBase);
    if ((sourceComplex && !targetComplex &&
         cg_type_equals_type_structural(toBase, CG::TypeTools::stripComplex(sourceBase))) ||
        cg_type_is_void(sourceBase)) {
        return finish(castInPlace(value, types.pointerType(toBase), nodeFactory));
    }
    CG::Type* targetBase = toBase;
    if (sourceComplex && !targetComplex) {
        if (CG::Type* rebased = rebaseType(sourceBase, toBase)) {
            targetBase = rebased;
        }
    }
    CG::Var* temp = newTemporary(acfg, targetBase, value);
    CG::Node* consumer = value->outData();
    const int index = value->outDataDstIndex();
    CG::Expr* backPlace =
        copyIn && copyBack ? writeBackPlace(value->clone(), nodeFactory) : nullptr;
    if (copyIn) {
        CG::AssignExpr* assign =
            assignConverted(targetBase, sourceBase, nodeFactory->varExpr(temp), value, nodeFactory,
                            fromPointer != nullptr || addressed);
        addInputStmt(acfg, root, nodeFactory->exprStmt(assign), inputStmts);
    }
    CG::Expr* result =
        toPointer != nullptr
            ? CG::ExprTools::takeAddressForFcnArg(nodeFactory->varExpr(temp), *nodeFactory)
            : nodeFactory->varExpr(temp);
    if (consumer != nullptr) {
        consumer->setChild(index, result);
    }
    if (copyBack) {
        if (backPlace == nullptr) {
            backPlace = writeBackPlace(value, nodeFactory);
        }
        CG::AssignExpr* assign = assignConverted(sourceBase, targetBase, backPlace,
                                                 nodeFactory->varExpr(temp), nodeFactory, false);
        copyBacks.push_back(nodeFactory->exprStmt(assign));
    }
    return finish(result);
}

CG::Type* VekTools::rebaseType(const CG::Type* oldType, CG::Type* newBase) {
    if (oldType == nullptr || newBase == nullptr || oldType->isQuasiNumeric() ||
        !newBase->isQuasiNumeric()) {
        return newBase;
    }
    CG::Type* base = copyTypeToContext(newBase, oldType->ctx(), oldType->scope());
    if (const CG::MatrixType* matrix = CG::MatrixType::cast(oldType)) {
        CG::Type* element = matrix->base();
        CG::Type* newElement = base;
        if (CG::ComplexLowType::isa(element)) {
            newElement = lowComplexOf(oldType->ctx(), base, element->qualifiers());
        } else if (CG::ComplexType::isa(element)) {
            newElement = CG::TypeTools::replaceBase(element, base);
        }
        return withElement(matrix, newElement);
    }
    if (CG::ComplexLowType::isa(oldType)) {
        return lowComplexOf(oldType->ctx(), base, oldType->qualifiers());
    }
    if (CG::ComplexType::isa(oldType)) {
        return CG::TypeTools::replaceBase(oldType, base);
    }
    return nullptr;
}

CG::Expr* VekTools::reinterpretExprAsType(CG::Expr* expression, CG::Type* type) {
    if (expression == nullptr || type == nullptr) {
        return expression;
    }
    CG::NodeFactory nodes(expression->cfg());
    CG::Expr* result = expression;
    if (CG::Type* difference = typeDifference(expression->type(), type)) {
        result = wrapInPlace(result,
                             [&](CG::Expr* inner) { return nodes.stripExpr(inner, difference); });
    }
    if (CG::MatrixType::isa(type)) {
        result = CG::ExprTools::maybeReshapeExpr(result, type, nodes);
    }
    return result;
}

CG::Expr* VekTools::retypeAndReplace(CG::Expr*& expression, CG::Expr* replaced, CG::Type* newType) {
    if (expression == nullptr || replaced == nullptr || newType == nullptr) {
        return expression;
    }
    if (expression != replaced) {
        CG::Expr* retyped = expression->clone();
        retyped->setType(newType);
        CG::Expr* inPlace = reinterpretExprAsType(retyped, replaced->type());
        replaceExpr(replaced, inPlace);
        expression = retyped;
        return inPlace;
    }
    CG::Type* oldType = expression->type();
    if (oldType != nullptr && oldType->equals(newType, 0, 1, 0, 0, 0, 0)) {
        return expression;
    }
    expression->setType(newType);
    return reinterpretExprAsType(expression, oldType);
}

void VekTools::getTypesThroughCasts(CG::Expr* op, std::vector<CG::Type*>& inputTypes,
                                    CG::Type*& outputType) {
    const int numInData = op->numInData();
    VEK_ASSERT(static_cast<int>(inputTypes.size()) == numInData, "inputTypes.size() == numInData");
    for (int i = 0; i < numInData; ++i) {
        CG::Expr* source = sourceBelowWideningCasts(op->inData(i));
        inputTypes[static_cast<std::size_t>(i)] = source != nullptr ? source->type() : nullptr;
    }
    outputType = topOfWideningCasts(op)->type();
}

void VekTools::absorbCastsIfReplaceable(CG::Expr* expression, MemPool* pool,
                                        OperatorReplacementQuery* facade) {
    if (expression == nullptr || facade == nullptr) {
        return;
    }
    MemPool* workPool = pool != nullptr ? pool : facade->pool();
    CG::Array<CG::Type*> inputTypes(workPool);
    CG::Array<CG::Expr*> sources(workPool);
    CG::Array<CG::Type*> outputTypes(workPool);
    bool changed = false;
    for (int i = 0; i < expression->numInData(); ++i) {
        CG::Expr* input = expression->inData(i);
        CG::Expr* source = sourceBelowWideningCasts(input);
        sources.append(source);
        inputTypes.append(source != nullptr ? source->type() : nullptr);
        changed = changed || source != input;
    }
    CG::Expr* top = topOfWideningCasts(expression);
    outputTypes.append(top->type());
    changed = changed || top != expression;
    if (!changed || !facade->operatorReplacementExists(expression, &inputTypes, &outputTypes)) {
        return;
    }
    for (int i = 0; i < expression->numInData(); ++i) {
        replaceExpr(expression->inData(i), sources[i]);
    }
    if (top != expression) {
        CG::Type* resultType = top->type();
        replaceExpr(top, expression);
        expression->setType(resultType);
    }
}

} // namespace ZMK_CORE
