/*
 * Builds the statements of one block method from the C implementations that a block entry lists
 * for it. generateBlockFunction drives the work: it gathers the known data in m_allData, collects
 * the arguments of the implementations, emits derived values level by level from m_derivedLevels,
 * then hands each implementation to generateFunctionForCImpl. Derived values meet in
 * resolveDerivedArg, which picks a constant assignment or a function call and recurses through
 * buildCallExprForDerivedFcn for inputs that have no variable yet. Collection must finish before
 * emission, because emission reads the levels and expression names that collection recorded.
 */
#include "base/vekassert.h"
#include "facade/blockvekfacade.h"
#include "facade/blockvekfacadeassert.h"

#include "base/vekarg.h"
#include "base/vekdiagnostics.h"
#include "c/cimplementation.h"
#include "c/vekblockentry.h"
#include "vek_utils/vektools.h"

#include <ondo_vek/base/vekentry.h>

#include <ondo/callexprbuilder.h>
#include <ondo/const.h>
#include <ondo/ctx.h>
#include <ondo/expr.h>
#include <ondo/fcn.h>
#include <ondo/nodefactory.h>
#include <ondo/scope.h>
#include <ondo/type.h>
#include <ondo/typefactory.h>
#include <ondo/typetools.h>
#include <ondo/var.h>
#include <tv_services/diagnostic.h>

#include <algorithm>

namespace CG {

namespace {

using blockvekfacade::kAssertPath;
using ZMK_CORE::CImplementation;
using ZMK_CORE::VekArg;
using ZMK_CORE::VekTools;

// Drops spaces and tabs wherever they stand, inner ones included, so "my var" becomes "myvar"; a
// newline stays.
std::string withoutBlanks(std::string text) {
    text.erase(
        std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; }),
        text.end());
    return text;
}

// The cast is unchecked: it relies on the arguments and the return value of an implementation
// being VekArg objects.
const VekArg* asVekArg(const ZMK_CORE::Argument* argument) {
    return static_cast<const VekArg*>(argument);
}

// A null name and an empty name both mean that the argument shares no buffer.
bool hasInPlacePartner(const VekArg* arg) {
    const char* partner = arg->getArgForInPlaceUse();
    return partner != nullptr && *partner != '\0';
}

} // namespace

// Splits at the first "=", returns the left side without blanks and replaces the expression with
// the right side minus its markers. "y = <%a> + <%b>" returns "y", appends "a" and "b" to names
// and leaves " a + b" in expression. An expression without "=" fails the assertion.
std::string BlockVekFacade::parseExprForVars(std::string& expression,
                                             std::vector<std::string>& names) {
    const std::size_t equals = expression.find('=');
    VEK_ASSERT(equals != std::string::npos, "pos != std::string::npos");
    std::string const lhs = withoutBlanks(expression.substr(0, equals));
    const std::string rhs = expression.substr(equals + 1);
    // Only the markers go: a ">" of a comparison stays where it was written.
    std::string bare;
    std::size_t pos = 0;
    for (std::size_t open = rhs.find("<%"); open != std::string::npos; open = rhs.find("<%", pos)) {
        // The first ">" after the opening marker ends the name, so a name cannot contain that
        // character itself.
        const std::size_t close = rhs.find('>', open + 2);
        VEK_ASSERT(close != std::string::npos, "endPos != std::string::npos");
        const std::string name = rhs.substr(open + 2, close - open - 2);
        // The list gets the name without blanks while the rebuilt text keeps it as written.
        // Repeated names are appended again, after whatever the vector already held.
        names.push_back(withoutBlanks(name));
        bare += rhs.substr(pos, open - pos);
        bare += name;
        pos = close + 1;
    }
    bare += rhs.substr(pos);
    expression = bare;
    return lhs;
}

// Appends the generated statements to the caller's list, or adds nothing and records a miss reason
// when checkBufferCopies reports a problem. The entry must be a VekBlockEntry that is not a
// customization.
void BlockVekFacade::generateBlockFunction(std::list<Node*>& statements) {
    VEK_ASSERT(m_blockInfo->fEntry != 0, "m_blockInfo->fEntry != 0");
    VEK_ASSERT(!m_blockInfo->fEntry->isCustomization(), "!m_blockInfo->fEntry->isCustomization()");
    VEK_ASSERT(ctx() != 0, "ctx()!=0");
    auto* be = dynamic_cast<ZMK_CORE::VekBlockEntry*>(m_blockInfo->fEntry);
    VEK_ASSERT(be != 0, "be != 0");

    // Both containers describe one method only. Names left from an earlier call would look known
    // here and get no variable of their own.
    m_allData.clear();
    m_derivedLevels.clear();
    for (const BlockInstanceInfo::DataMap* group :
         {&m_blockInfo->m_dataMapA, &m_blockInfo->m_dataMapB, &m_blockInfo->m_dworkMap}) {
        // insert keeps an entry that is already there, so for a name found in several groups the
        // first group in this order wins.
        m_allData.insert(group->begin(), group->end());
    }

    // Built aside: nothing reaches the caller's list when the method cannot
    // be generated soundly.
    std::list<Node*> generated;
    // Runs before the implementations are looked up, so the parameter values come first in the
    // list and are delivered even when the entry has nothing for this method.
    createTransformedParamAssignment(generated);
    const ZMK_CORE::VekBlockEntry::ImplementationVector* vector =
        be->getImplementationVector(m_blockInfo->m_methodName.c_str());
    if (vector == nullptr) {
        statements.splice(statements.end(), generated);
        return;
    }
    std::vector<const CImplementation*> impls;
    for (const CImplementation* impl : *vector) {
        // Null entries are dropped here, which lets the later loops dereference each element
        // without a check of their own.
        if (impl != nullptr && impl->isC()) {
            impls.push_back(impl);
        }
    }
    DWorkTypeMap dwTypes;
    DerivedExprMap derivedExprs;
    // All implementations are collected before anything derived is emitted, since a level can hold
    // values that come from several of them.
    for (const CImplementation* impl : impls) {
        collectVarsForCImpl(impl, dwTypes, derivedExprs);
    }
    const std::string problem = checkBufferCopies(impls);
    if (!problem.empty()) {
        // The levels were filled during collection, so this early exit has to release them just as
        // the normal path does.
        releaseLevels();
        tvsvDiagnosticPtr diagnostic = tvsvCreateDiagnostic(ZMK_CORE::makeMessageID(
            "BlockInPlaceBufferMismatch",
            {tvsvMessageArgument(be->getKey() ? be->getKey() : ""), tvsvMessageArgument(problem)}));
        addMissReason(be, m_lastQuery != nullptr ? m_lastQuery : be, std::string(),
                      diagnostic.get());
        return;
    }
    HandledMap handled;
    generateDerivedFunction(derivedExprs, handled, generated);
    generatePersistVarsForStep(handled, generated);
    // The last reader of the levels is done at this point; generateFunctionForCImpl must not count
    // on finding them.
    releaseLevels();
    for (const CImplementation* impl : impls) {
        generateFunctionForCImpl(impl, dwTypes, generated);
    }
    statements.splice(statements.end(), generated);
}

// Gives the level vectors back to the pool and empties the map. Only the vectors are destroyed,
// not the expressions they point to.
void BlockVekFacade::releaseLevels() {
    // The size is read again on each pass because the lookup below adds missing levels. With only
    // level 2 queued, the size grows from 1 to 2 to 3 while levels 0 and 1 are created, and the
    // loop ends after level 2.
    for (int level = 0; level < static_cast<int>(m_derivedLevels.size()); ++level) {
        std::vector<Expr*>*& exprs = m_derivedLevels[level];
        if (exprs == nullptr) {
            exprs = m_pool->make<std::vector<Expr*>>();
        }
    }
    for (auto& level : m_derivedLevels) {
        m_pool->destroy(level.second);
    }
    m_derivedLevels.clear();
}

// Only the "initialize" method gets these assignments. Each parameter must already have a
// variable, and one whose type is not a pointer.
void BlockVekFacade::createTransformedParamAssignment(std::list<Node*>& statements) {
    if (m_blockInfo->m_methodName != "initialize") {
        return;
    }
    for (const auto& [name, value] : m_blockInfo->m_transformedParamValues) {
        Var* var = Var::cast(dataObject(name));
        VEK_ASSERT(var != 0, "dit != m_allData.end()");
        Type* baseT = var->type();
        VEK_ASSERT(!CG::PointerType::isa(baseT), "!CG::PointerType::isa(baseT)");
        // A value that cannot be turned into a constant yields null, and that parameter then gets
        // no statement.
        if (Node* assignment = createValueAssignment(value, nodes().varExpr(var), name, baseT)) {
            statements.push_back(assignment);
        }
    }
}

// Records the work data types and makes sure that each argument has a variable, queueing the
// derived ones on the way. The return value is treated as one more argument.
void BlockVekFacade::collectVarsForCImpl(const CImplementation* impl, DWorkTypeMap& dwTypes,
                                         DerivedExprMap& derivedExprs) {
    std::vector<const ZMK_CORE::Argument*> args(impl->getArgs().begin(), impl->getArgs().end());
    if (impl->getReturn() != nullptr) {
        args.push_back(impl->getReturn());
    }
    for (const ZMK_CORE::Argument* argument : args) {
        const VekArg* arg = asVekArg(argument);
        Type* type = resolveTypeFromVekArg(arg);
        const std::string name = arg->getName() != nullptr ? arg->getName() : "";
        if (arg->isDWork()) {
            // emplace keeps the first type recorded for a name when several implementations use
            // the same work datum.
            dwTypes.emplace(name, type);
        }
        const bool known = m_allData.count(name) != 0;
        // Work data are in m_allData from the start, so being known is not enough to skip them: a
        // derived one still has to be queued for its assignment.
        const bool derivedWork = m_blockInfo->m_derivedDataMap.count(name) != 0 &&
                                 m_blockInfo->m_dworkMap.count(name) != 0;
        if (!known || derivedWork) {
            findAndResolveVarFromName(name, type, derivedExprs);
        }
    }
}

// Starts from the type the argument describes, then lets the type of the actual variable take over
// for work data and for some in-place arguments.
Type* BlockVekFacade::resolveTypeFromVekArg(const VekArg* arg) {
    Type* type = VekTools::createCGTypeForArg(m_ctx, arg, false, false, nullptr, false);
    const std::string name = arg->getName() != nullptr ? arg->getName() : "";
    if (arg->isDWork()) {
        Var* var = variableBehind(dataObject(name));
        const bool isAddressable = var != nullptr;
        VEK_ASSERT(isAddressable == true, "isAddressable == true");
        Type* stripped = TypeTools::stripPointers(var->type());
        if (StaticMatrixType::isa(stripped)) {
            stripped = StaticMatrixType::cast(stripped)->base();
        }
        // Work data are described by their element: a pointer to a matrix of doubles gives double.
        // A void pointer would strip down to plain void, so there the variable's full type is
        // kept.
        type = cg_type_is_void(stripped) ? var->type() : stripped;
    }
    if (hasInPlacePartner(arg)) {
        VEK_ASSERT(m_allData.count(name) != 0, "it != m_allData.end()");
        // The variable's own type is taken only while the partner has no data object. If the
        // partner is known, the type found so far stands.
        if (m_allData.count(arg->getArgForInPlaceUse()) == 0) {
            Var* var = variableBehind(dataObject(name));
            const bool isAddressable = var != nullptr;
            VEK_ASSERT(isAddressable == true, "isAddressable == true");
            type = var->type();
        }
    }
    return type;
}

Var* BlockVekFacade::newLocalVar(Type* type, const std::string& name) {
    VEK_ASSERT(m_blockInfo->m_cfg != 0, "m_blockInfo->m_cfg != 0");
    return VarFactory(m_blockInfo->m_cfg->fcn()->localScope())
        .createVar(type, m_ctx->cgString(name.c_str()));
}

// Reuses the work variable of a derived work datum; any other name gets a new local whose type has
// its pointers stripped. The variable, and the members of a structure, are then queued if a
// derived record exists.
void BlockVekFacade::findAndResolveVarFromName(std::string dataName, Type* type,
                                               DerivedExprMap& derivedExprs) {
    Type* stripped = TypeTools::stripPointers(type);
    Var* var = nullptr;
    if (m_allData.count(dataName) != 0 && m_blockInfo->m_derivedDataMap.count(dataName) != 0) {
        VEK_ASSERT(m_blockInfo->m_dworkMap.count(dataName) > 0,
                   "m_blockInfo->m_dworkMap.count(dataName) > 0");
        var = Var::cast(m_blockInfo->m_dworkMap[dataName]);
        VEK_ASSERT(var != 0, "var != 0");
    } else {
        var = newLocalVar(stripped, dataName);
        // Entering the name here makes the next implementation that uses it share this variable
        // instead of declaring a second one.
        m_allData.emplace(dataName, var);
    }
    if (StructType::isa(stripped)) {
        resolveDerivedStructVar(var, derivedExprs);
    }
    sortDerivedVarWithDependencyLevel(var);
}

// Creates the vector of a level on first use. Within a level, expressions keep the order in which
// they were queued.
void BlockVekFacade::queueDerived(int level, Expr* expr) {
    std::vector<Expr*>*& exprs = m_derivedLevels[level];
    if (exprs == nullptr) {
        exprs = m_pool->make<std::vector<Expr*>>();
    }
    exprs->push_back(expr);
}

void BlockVekFacade::resolveDerivedStructVar(Var* structVar, DerivedExprMap& derivedExprs) {
    // The caller tests the type with its pointers stripped, so a pointer to a structure can arrive
    // here; it has no direct members and is left alone.
    if (!StructType::isa(structVar->type())) {
        return;
    }
    const std::string prefix = std::string(structVar->name()) + ".";
    for (const auto& [key, record] : m_blockInfo->m_derivedDataMap) {
        if (key.find(prefix) == std::string::npos) {
            continue;
        }
        // Everything after the first dot is the member: the key "cfg.gain" gives "gain" for the
        // variable "cfg".
        const std::string member = key.substr(key.find('.') + 1);
        Expr* expr = nodes().memberExpr(nodes().varExpr(structVar), member.c_str());
        // A member expression has no variable name to look up, so generateDerivedFunction finds
        // its record through this entry.
        derivedExprs[expr] = key;
        queueDerived(record->level, expr);
    }
}

// Looks the variable up under its alias if it has one. A variable without a derived record is not
// queued and gets no assignment from here.
void BlockVekFacade::sortDerivedVarWithDependencyLevel(Var* var) {
    std::string name = var->name();
    auto alias = m_blockInfo->m_dataAliasMap.find(name);
    if (alias != m_blockInfo->m_dataAliasMap.end()) {
        name = alias->second;
    }
    auto found = m_blockInfo->m_derivedDataMap.find(name);
    if (found == m_blockInfo->m_derivedDataMap.end()) {
        return;
    }
    queueDerived(found->second->level, nodes().varExpr(var));
}

// Walks the levels upwards from 0, so values of a lower level are assigned before those of a
// higher one that may read them. Gaps between levels are filled with empty vectors, which keeps
// the size in step with the highest level.
void BlockVekFacade::generateDerivedFunction(DerivedExprMap& derivedExprs, HandledMap& handled,
                                             std::list<Node*>& statements) {
    for (int level = 0; level < static_cast<int>(m_derivedLevels.size()); ++level) {
        std::vector<Expr*>*& exprs = m_derivedLevels[level];
        if (exprs == nullptr) {
            exprs = m_pool->make<std::vector<Expr*>>();
        }
        // Nothing reached from this loop queues further expressions. Doing so for the same level
        // could move the vector's storage and break the iteration.
        for (Expr* expr : *exprs) {
            std::string name;
            Type* type = nullptr;
            if (VarExpr* read = VarExpr::cast(expr)) {
                name = read->var()->name();
                auto alias = m_blockInfo->m_dataAliasMap.find(name);
                if (alias != m_blockInfo->m_dataAliasMap.end()) {
                    name = alias->second;
                }
                type = read->var()->type();
            } else {
                name = derivedExprs[expr];
                type = expr->type();
            }
            NodeVector out;
            resolveDerivedArg(out, name, type, expr);
            statements.insert(statements.end(), out.begin(), out.end());
            // The name marked is the one after alias lookup, the same form that
            // generatePersistVarsForStep tests against the work map.
            handled[name] = name;
            auto record = m_blockInfo->m_derivedDataMap.find(name);
            if (m_blockInfo->m_dworkMap.count(name) != 0 &&
                record != m_blockInfo->m_derivedDataMap.end() && record->second->kind == 0) {
                // A constant work datum is assigned once, in the first method
                // that names it.
                m_blockInfo->releaseDerivedData(name);
            }
        }
    }
}

// Assigns derived work data that this method's own arguments did not bring up, in every method
// except "initialize" and "terminate". Constants are left out, as they do not need computing
// again.
void BlockVekFacade::generatePersistVarsForStep(HandledMap& handled, std::list<Node*>& statements) {
    if (m_blockInfo->m_methodName == "initialize" || m_blockInfo->m_methodName == "terminate") {
        return;
    }
    for (const auto& work : m_blockInfo->m_dworkMap) {
        const std::string& name = work.first;
        auto record = m_blockInfo->m_derivedDataMap.find(name);
        if (record == m_blockInfo->m_derivedDataMap.end() || handled.count(name) != 0 ||
            record->second->kind == 0) {
            continue;
        }
        Var* var = Var::cast(dataObject(name));
        VEK_ASSERT(var != 0, "var != 0");
        NodeVector out;
        resolveDerivedArg(out, name, var->type(), nodes().varExpr(var));
        statements.insert(statements.end(), out.begin(), out.end());
    }
}

// Appends to out the statements that give one derived datum its value: first whatever the value
// depends on, then the assignment. A name without a record adds nothing.
void BlockVekFacade::resolveDerivedArg(NodeVector& out, std::string dataName, Type* type,
                                       Expr* target) {
    auto found = m_blockInfo->m_derivedDataMap.find(dataName);
    if (found == m_blockInfo->m_derivedDataMap.end()) {
        return;
    }
    const DerivedDataInfo* record = found->second;
    Type* stripped = TypeTools::stripPointers(type);
    if (target == nullptr) {
        Var* var = newLocalVar(stripped, dataName);
        // The variable is registered before its call is built. If the inputs of that call lead
        // back to this name, they find the variable and the recursion stops.
        m_allData.emplace(dataName, var);
        target = nodes().varExpr(var);
    } else if (VarExpr* read = VarExpr::cast(target)) {
        if (dataName != read->var()->name()) {
            // An aliased variable takes the name of its derived datum. The key in m_allData does
            // not change, so lookups by the earlier name still reach it.
            read->var()->setName(m_ctx->cgString(dataName.c_str()));
        }
    }
    Node* statement = nullptr;
    if (record->kind == 0) {
        statement = createValueAssignment(record->value, target, dataName, stripped);
    } else {
        Fcn* fcn = Fcn::cast(record->function);
        statement = createFcnCallNode(fcn, target, stripped, out);
        if (fcn != nullptr) {
            recordImplFcnEntry(fcn);
        }
    }
    // A target that gets no assignment leaves nothing in the host's list.
    if (statement != nullptr) {
        out.push_back(statement);
    }
}

// Returns the constant itself when neither its type nor its element type has flags; otherwise
// builds a new constant with the same numbers on unflagged types.
Const* BlockVekFacade::constWithoutTypeFlags(Const* value) {
    Type* type = value->type();
    Type* element = StaticMatrixType::isa(type) ? StaticMatrixType::cast(type)->base() : nullptr;
    if (type->flags() == 0 && (element == nullptr || element->flags() == 0)) {
        return value;
    }
    // Types are shared by everyone who made the same description: the flags
    // go on a copy in the block function's own scope, never on the original.
    Scope* scope = m_blockInfo->m_cfg->scope();
    auto unflagged = [&](Type* original) {
        if (original->flags() == 0) {
            return original;
        }
        Type* copy = original->copy(m_ctx, scope, original->name(), original->qualifiers());
        // copy may hand back the original type, and clearing flags on that would change it for
        // everyone else who uses it.
        if (copy != original) {
            copy->clearFlags(copy->flags());
        }
        return copy;
    };
    if (element == nullptr) {
        return m_ctx->adoptConst(
            std::make_unique<Const>(unflagged(type), value->real(), value->imag()));
    }
    // The element type comes first because the matrix type is built on it. The elements are then
    // rebuilt as well, so that their type agrees with the new matrix type.
    Type* newElement = unflagged(element);
    const auto* matrix = StaticMatrixType::cast(type);
    Type* newType =
        unflagged(TypeFactory(m_ctx, scope)
                      .staticMatrixType(newElement, matrix->dimensions(), matrix->isColumnMajor()));
    std::vector<Const*> elements;
    for (const Const* item : value->elements()) {
        elements.push_back(
            m_ctx->adoptConst(std::make_unique<Const>(newElement, item->real(), item->imag())));
    }
    return m_ctx->adoptConst(std::make_unique<Const>(newType, std::move(elements)));
}

// Returns the assignment statement, or null if there is no target, the value has no constant form
// or the target is not a plain variable. It may change the variable's type to suit the constant.
Node* BlockVekFacade::createValueAssignment(const qvArray* value, Expr* target,
                                            std::string dataName, Type* elementType) {
    if (target == nullptr) {
        return nullptr;
    }
    Const* constant = VekTools::hostArrayToConst(const_cast<qvArray*>(value), m_ctx, nullptr);
    if (constant == nullptr) {
        return nullptr;
    }
    constant = constWithoutTypeFlags(constant);
    VarExpr* read = VarExpr::cast(target);
    if (read == nullptr) {
        return nullptr;
    }
    Var* var = read->var();
    NodeFactory& factory = nodes();
    TypeFactory types(m_ctx);
    TypeFactory localTypes(m_ctx, m_blockInfo->m_cfg->scope());
    // Only variables outside the work map may be retyped here. A work datum keeps its declared
    // type and the constant is converted to it further down.
    if (m_blockInfo->m_dworkMap.count(dataName) == 0) {
        Type* constType = constant->type();
        if (ComplexType::isa(constType)) {
            Type* baseT = elementType;
            VEK_ASSERT(!CG::ComplexType::isa(baseT) && !CG::PointerType::isa(baseT),
                       "!CG::ComplexType::isa(baseT) && !CG::PointerType::isa(baseT)");
            var->setType(
                localTypes.customComplexType(baseT, constType->name(), constType->qualifiers()));
            // The read is built again after the type change, so that the expression is made from
            // the variable's new type.
            target = factory.varExpr(var);
        } else if (StaticMatrixType::isa(constType)) {
            const auto* matrix = StaticMatrixType::cast(constType);
            // A 2 by 3 constant gives length 6: the variable and the constant both become
            // one-dimensional with 6 elements, in the order in which the constant stored them.
            const std::uint64_t length = matrix->numElements();
            // The variable holds the elements in one dimension; a matrix
            // variable gives its element, not a matrix of matrices.
            var->setType(types.staticMatrixType(TypeTools::stripMatrix(elementType), {length}));
            std::vector<Const*> elements(constant->elements());
            constant = m_ctx->adoptConst(std::make_unique<Const>(
                types.staticMatrixType(matrix->base(), {length}), std::move(elements)));
            target = factory.varExpr(var);
        }
    }
    Expr* valueExpr = factory.constExpr(constant);
    std::vector<Stmt*> pre;
    std::vector<Stmt*> post;
    // Types that differ only in scope count as equal. This matters because flag-free copies live
    // in the block function's own scope.
    if (!var->type()->equals(constant->type(), Type::DONT_IGNORE_ENUMS, Type::IGNORE_SCOPES)) {
        valueExpr = VekTools::castForImplArg(constant->type(), var->type(), valueExpr, &factory,
                                             &factory.types(), false, 0, &pre, &post);
    }
    return factory.exprStmt(factory.assignExpr(target, valueExpr));
}

// Builds the assignment of the call's result and returns it without adding it to out, while
// statements for the inputs are already there. A null function gives null; the function must have
// exactly one output.
Node* BlockVekFacade::createFcnCallNode(Fcn* fcn, Expr* target, Type* elementType,
                                        NodeVector& out) {
    if (fcn == nullptr) {
        return nullptr;
    }
    VEK_ASSERT(fcn->numOutputs() == 1, "fcn->numOutputs() == 1");
    CallExpr* call = buildCallExprForDerivedFcn(fcn, out);
    NodeFactory& factory = nodes();
    VarExpr* read = VarExpr::cast(target);
    // A structure member takes the call's result as it is: there is no variable to retype and no
    // conversion is applied.
    if (read == nullptr) {
        return factory.exprStmt(factory.assignExpr(target, call));
    }
    Var* var = read->var();
    std::string name = var->name();
    auto alias = m_blockInfo->m_dataAliasMap.find(name);
    if (alias != m_blockInfo->m_dataAliasMap.end()) {
        name = alias->second;
    }
    if (m_blockInfo->m_dworkMap.count(name) == 0) {
        TypeFactory types(m_ctx);
        TypeFactory localTypes(m_ctx, m_blockInfo->m_cfg->scope());
        Type* newVarType = elementType;
        Type* callType = call->type();
        // Complex is handled before matrix so that the two combine. For an element type of double,
        // a 2 by 2 complex result first gives complex double and then a matrix of 4 of those.
        if (ComplexType::isa(TypeTools::stripMatrix(callType))) {
            VEK_ASSERT(!CG::ComplexType::isa(newVarType) && !CG::PointerType::isa(newVarType),
                       "!CG::ComplexType::isa(baseT) && !CG::PointerType::isa(baseT)");
            newVarType = localTypes.complexType(newVarType);
        }
        if (MatrixType::isa(callType)) {
            VEK_ASSERT(!CG::MatrixType::isa(newVarType) && !CG::PointerType::isa(newVarType),
                       "!CG::MatrixType::isa(newVarType) && !CG::PointerType::isa(newVarType)");
            newVarType =
                types.staticMatrixType(newVarType, {MatrixType::cast(callType)->numElements()});
        }
        if (newVarType != elementType) {
            var->setType(newVarType);
            target = factory.varExpr(var);
        }
    }
    Expr* value = call;
    if (!var->type()->equals(call->type(), Type::DONT_IGNORE_ENUMS, Type::IGNORE_SCOPES)) {
        std::vector<Stmt*> pre;
        std::vector<Stmt*> post;
        value = VekTools::castForImplArg(call->type(), var->type(), call, &factory,
                                         &factory.types(), false, 0, &pre, &post);
        out.insert(out.end(), pre.begin(), pre.end());
    }
    return factory.exprStmt(factory.assignExpr(target, value));
}

// Matches inputs by name: each parameter name of the function is looked up as a data name, and one
// that has no variable yet is generated first, with its statements placed in out.
CallExpr* BlockVekFacade::buildCallExprForDerivedFcn(Fcn* fcn, NodeVector& out) {
    NodeFactory& factory = nodes();
    CallExprBuilder builder(m_pool, &factory);
    builder.setCallee(fcn);
    for (int i = 0; i < fcn->numInputs(); ++i) {
        // The call is created with empty inputs as placeholders, one for each parameter; the
        // second loop replaces them all.
        builder.addInput(factory.nilExpr());
    }
    CallExpr* call = builder.create();
    for (int i = 0; i < fcn->numInputs(); ++i) {
        const std::string name = fcn->inputs()[i]->name();
        Type* inputType = fcn->inputType(i);
        if (m_allData.count(name) == 0) {
            Type* plain = TypeTools::stripPointers(TypeTools::stripMatrix(inputType));
            // If the name has no derived record either, this adds no variable, and the assertion
            // on the data object below reports it.
            resolveDerivedArg(out, name, plain, nullptr);
        }
        CG_Obj* obj = dataObject(name);
        VEK_ASSERT(obj != 0, "obj != 0");
        Var* var = Var::cast(obj);
        VEK_ASSERT(var != 0, "(((obj)!=nullptr?((obj)->id()):CG_BOGUS) == CG_VAR)");
        // A read of the variable: the core graph's variable expression.
        Expr* expr = factory.varExpr(var);
        call->setInput(i, expr);
        std::vector<Stmt*> pre;
        std::vector<Stmt*> post;
        expr = VekTools::castForImplArg(var->type(), inputType, expr, &factory, &factory.types(),
                                        false, 0, &pre, &post);
        out.insert(out.end(), pre.begin(), pre.end());
        out.insert(out.end(), post.begin(), post.end());
        // The plain read is already in place, so the input is set again only when the conversion
        // produced a different expression.
        if (call->input(i) != expr) {
            call->setInput(i, expr);
        }
    }
    return call;
}

} // namespace CG
