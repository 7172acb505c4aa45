/*
 * Builds the call of an implementation function that takes the place of an operator or call in a
 * graph. buildReplacement tests the fit, sets up m_work through begin, and then either replays a
 * stored plan or normalizes the site, maps the arguments and picks the callee. Outputs that go
 * through a temporary are noted in m_work.moveOutToIn; the call then names a tagged variant
 * function, which finishMoveOutToIn later exchanges for the real one. buildReplacementFromExprs
 * does the same from lists of expressions. The mapping helpers read m_work, so begin has to run
 * before them.
 */
#include "vek_utils/moxreplexprbuilder.h"

#include "base/argument.h"
#include "base/vekarg.h"
#include "base/vekargcharconstant.h"
#include "base/vekargcomplexconstant.h"
#include "base/vekargnumericconstant.h"
#include "base/vekassert.h"
#include "c/cimplementation.h"
#include "vek_utils/callparts.h"
#include "vek_utils/vektools.h"
#include "vek_utils/vektoolstags.h"

#include <kadtools/type.h>
#include <ondo/const.h>
#include <ondo/exprtools.h>
#include <ondo/fcn.h>
#include <ondo/moxtags.h>
#include <ondo/scope.h>
#include <ondo/typetools.h>
#include <ondo/var.h>
#include <ondo/vekfacade.h>
#include <ondo_vek/base/implementation.h>
#include <ondo_vek/base/vekentry.h>

#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

namespace CG {
namespace {

using ZMK_CORE::Argument;
using ZMK_CORE::CImplementation;
using ZMK_CORE::VekArg;
using ZMK_CORE::VekEntry;
using ZMK_CORE::VekTools;

constexpr const char* kAssertPath = "vek_utils/moxreplexprbuilder";
// The call shapes a pair of entry and implementation function keeps plans of.
constexpr std::size_t kMaxPlans = 8;

const VekArg* asVekArg(const Argument* argument);

// An implementation of no arguments but one void argument.
bool takesOnlyVoid(const std::vector<Argument*>& args) {
    return args.size() == 1 && asVekArg(args[0]) && asVekArg(args[0])->isVoid();
}

// Null for a null argument and for one of another class, so that callers can test the result
// instead of the argument.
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
    // Input 0 is skipped, as the subscripts start at input 1. A([1 3], 2) counts because one
    // subscript is itself a matrix; A(1, 2) does not.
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

// Peels from the outside inwards until something other than a cast, strip or reshape is met. The
// result is null when a peeled node has no input.
Expr* underCastsAndReshapes(Expr* expr) {
    while (expr != nullptr && (CastExpr::isa(expr) || StripExpr::isa(expr) ||
                               MatrixReshapeValExpr::isa(expr) || MatrixReshapeExpr::isa(expr))) {
        expr = expr->inData(0);
    }
    return expr;
}

// Covers both complex type classes. The null for other types doubles as the test for being
// complex, which numericValueType and addressOfConstant rely on.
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
    // At most one dereference is looked through, so a read behind two of them names no variable.
    if (DerefExpr::isa(expr)) {
        expr = expr->inData(0);
    }
    const VarExpr* read = VarExpr::cast(expr);
    return read != nullptr ? read->var() : nullptr;
}

// Whether a data input of the call site reads some part of the variable.
bool inputsReferTo(const Expr* site, const Var* var) {
    // Input 0 of a call is its callee expression, so the data inputs of a call start at 1 and
    // those of an operator at 0.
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
    // The consumer and the input position are read before the wrapper is made, because the wrapper
    // takes the expression as its own input and the old link can no longer be asked for
    // afterwards.
    Node* consumer = expr->outData();
    const int index = expr->outDataDstIndex();
    Expr* wrapper = make(expr);
    if (consumer != nullptr) {
        consumer->setChild(index, wrapper);
    }
    return wrapper;
}

MoxReplExprFlags flagsOf(const VekFacade* facade) {
    VEK_ASSERT(facade != nullptr, "fMoxFacade!=0");
    return MoxReplExprFlags(facade->flags());
}

// Lets the constructor check its arguments while it initializes m_cfg, and hands the graph back
// for that purpose.
Cfg* requireGraph(Cfg* acfg, CG_Ctx* actx, MemPool* apool) {
    VEK_ASSERT(acfg != nullptr && actx != nullptr && apool != nullptr,
               "acfg!=0 && actx!=0 && apool!=0");
    VEK_ASSERT(acfg->isCore(), "acfg->isCore()");
    return acfg;
}

// How the call site's value is taken, when a plan can describe it: no
// reshape or strip between the call and its assignment to normalize.
bool describeConsumer(const Expr* site, MoxReplExprBuilder::SitePlan::Consumer& kind) {
    using Consumer = MoxReplExprBuilder::SitePlan::Consumer;
    // Position 1 is the right side of an assignment; a site found on the left side gets no plan.
    // Reshapes and strips are refused because normalizeCallSite may rewrite them, and a replay
    // skips that step.
    const Node* consumer = site->outData();
    if (consumer == nullptr) {
        return false;
    }
    if (ExprStmt::isa(consumer)) {
        kind = Consumer::Statement;
    } else if (AssignExpr::isa(consumer)) {
        if (site->outDataDstIndex() != 1) {
            return false;
        }
        kind = Consumer::Assignment;
    } else if (Expr::isa(consumer) && !MatrixReshapeValExpr::isa(consumer) &&
               !MatrixReshapeExpr::isa(consumer) && !StripExpr::isa(consumer)) {
        // Where the call's value goes makes no decision here.
        kind = Consumer::Expression;
    } else {
        return false;
    }
    return true;
}

} // namespace

MoxReplExprBuilder::MoxReplExprBuilder(const VekFacade* facade, Cfg* cfg, CG_Ctx* ctx,
                                       MemPool* pool, ZMKCG::VekCGInterface* targetInterface)
    : m_flags(flagsOf(facade)), m_cfg(requireGraph(cfg, ctx, pool)), m_ctx(ctx), m_pool(pool),
      m_targetInterface(targetInterface), m_nodes(m_cfg), m_types(ctx) {}

// --- Small helpers ------------------------------------------------------------

// The members of the rewrite's hot road that only this file calls are defined
// inline, so that they inline into their callers whatever the build's
// interposition settings.

Type* MoxReplExprBuilder::lowered(Type* type) const {
    // A null type passes through as null, and without the loweredTypes flag the type comes back
    // unchanged.
    return type != nullptr && m_flags.loweredTypes() ? VekTools::implementationTypeOf(type, m_ctx)
                                                     : type;
}

Type* MoxReplExprBuilder::newTypeFor(const VekArg* arg, bool byValue, bool ignoreQualifiers) const {
    return VekTools::createCGTypeForArg(m_ctx, arg, byValue, ignoreQualifiers, nullptr,
                                        m_flags.loweredTypes());
}

Var* MoxReplExprBuilder::newTemporary(Type* type, const char* name) {
    return VarFactory(m_cfg->scope()).createVar(type, name);
}

// The flag picks which of the two library hoists runs. The statement made comes back through
// stmtOut so that callers can pass it to recordStmt.
Expr* MoxReplExprBuilder::hoist(Expr* expr, Stmt** stmtOut) {
    return m_flags.hoistWithoutVirtualAssign()
               ? ExprTools::hoistExprNoVAssign(expr, m_nodes, nullptr, stmtOut)
               : ExprTools::hoistExpr(expr, m_nodes, nullptr, stmtOut);
}

// The list belongs to the caller and may be null, as it is in the expression form; then statements
// are still made but not reported.
void MoxReplExprBuilder::recordStmt(Stmt* stmt) {
    if (m_work.stmts != nullptr && stmt != nullptr) {
        m_work.stmts->push_back(stmt);
    }
}

// A site whose root statement is not linked into a graph gives an invalid point. insertStmt then
// leaves its statement unplaced, while addressOfConstant appends to the end of the graph instead.
MoxReplExprBuilder::InsertionPoint MoxReplExprBuilder::insertionPointOf(const Expr* site) const {
    Stmt* root = site != nullptr ? site->rootStmt() : nullptr;
    return InsertionPoint{root != nullptr && root->isLinked() ? root : nullptr};
}

void MoxReplExprBuilder::insertStmt(InsertionPoint where, Stmt* stmt) {
    if (where.isValid()) {
        m_cfg->insertBefore(where.before, stmt);
    }
}

// When the types pass as they are, the expression itself is returned and no node is added. A plan
// stores the outcome of this same test in asIs, which lets replay leave out the call.
inline Expr* MoxReplExprBuilder::castTo(Expr* expr, const Type* toType, int direction,
                                        bool allowCast) {
    if (VekTools::passesAsIs(expr->type(), toType)) {
        return expr;
    }
    return VekTools::castForImplArg(expr->type(), toType, expr, &m_nodes, &m_types, allowCast,
                                    direction, nullptr, nullptr);
}

// Conceptual arguments count the outputs first, and a call holds its callee at input 0. With one
// output, conceptual argument 2 is the second input: 2 - 1 = 1 for an operator, and 1 + 1 = 2 for
// a call.
inline int MoxReplExprBuilder::actualInputIndex(Expr* site, int conceptualIndex) const {
    return conceptualIndex - static_cast<int>(m_work.numConceptualOutputs) +
           (AbstractCallExpr::isa(site) ? 1 : 0);
}

Expr* MoxReplExprBuilder::actualInput(Expr* site, int conceptualIndex) const {
    const int index = actualInputIndex(site, conceptualIndex);
    Expr* actual = index >= 0 && index < site->numInData() ? site->inData(index) : nullptr;
    VEK_ASSERT(actual != nullptr, "actual!=0");
    return actual;
}

// One aligned argument among the moved outputs is enough. The answer is stored in the variant's
// tag, and finishMoveOutToIn asserts on it before it builds the final call.
bool MoxReplExprBuilder::requiresAlignment(const MoveOutToInMap& map) const {
    for (const auto& [output, implIndex] : map) {
        if (m_work.entry->getImplArgAlignment(implIndex) > 0) {
            return true;
        }
    }
    return false;
}

// --- Fit test and working state -------------------------------------------------

CImplementation* MoxReplExprBuilder::implementationFits(VekEntry* entry, Fcn* implFcn) const {
    // Tells whether the entry can be served by a call of implFcn, and returns null as soon as one
    // condition fails, before the graph is touched. An entry that requires alignment is refused
    // once the graph's data alignment has been propagated.
    if (entry == nullptr) {
        return nullptr;
    }
    if (entry->requiresAlignment() && m_cfg->isDataAlignmentPropagated()) {
        return nullptr;
    }
    if (entry->isCustomization() || implFcn == nullptr) {
        return nullptr;
    }
    ZMK_CORE::Implementation* implementation = entry->getImplementation();
    if (implementation == nullptr || !implementation->isC()) {
        return nullptr;
    }
    // The exact class needs no search of the class graph.
    auto* impl = typeid(*implementation) == typeid(CImplementation)
                     ? static_cast<CImplementation*>(implementation)
                     : dynamic_cast<CImplementation*>(implementation);
    if (impl == nullptr) {
        return nullptr;
    }
    const std::vector<Argument*>& args = impl->getArgs();
    if (!argumentsFit(args.size(), takesOnlyVoid(args), implFcn)) {
        return nullptr;
    }
    // The maps are built last, only for an entry that fits. begin reads the return index from the
    // implementation and mapArguments its index lists, so an implementation must not be handed on
    // without them.
    if (!impl->isArgMapsInitialized()) {
        entry->populateArgMapsIfNecessary();
    }
    return impl;
}

// A function declared with void has one implementation argument but no input: 0 and 1 differ, yet
// it fits through onlyVoid. More than one output never fits.
inline bool MoxReplExprBuilder::argumentsFit(std::size_t numImplArgs, bool onlyVoidArg,
                                             const Fcn* implFcn) {
    const std::size_t numInputs = static_cast<std::size_t>(implFcn->numInputs());
    const bool onlyVoid = numInputs == 0 && onlyVoidArg;
    return (numInputs == numImplArgs || onlyVoid) && implFcn->numOutputs() <= 1;
}

// The facts were filled by begin after a full fit test, so the class of the implementation and its
// maps are not tested again. What can differ from call to call is: the graph's alignment state and
// the function passed in. The facts must belong to this entry.
inline CImplementation* MoxReplExprBuilder::knownImplementationFits(VekEntry* entry, Fcn* implFcn,
                                                                    const EntryFacts& facts) const {
    if (entry->requiresAlignment() && m_cfg->isDataAlignmentPropagated()) {
        return nullptr;
    }
    if (implFcn == nullptr || !argumentsFit(facts.numImplArgs, facts.onlyVoidArg, implFcn)) {
        return nullptr;
    }
    return facts.impl;
}

// Sets the working state for one replacement. The argument slots are sized by the function's
// inputs, not by the implementation's arguments, so a void-only implementation gets zero slots and
// mapArguments has nothing to fill.
inline void MoxReplExprBuilder::begin(VekEntry* entry, CImplementation* impl, Fcn* implFcn,
                                      InjConstMap* injConstMap, std::vector<Stmt*>* stmts,
                                      EntryFacts* facts) {
    m_work.entry = entry;
    m_work.facts = facts;
    m_work.impl = impl;
    m_work.implFcn = implFcn;
    m_work.injConstMap = injConstMap;
    m_work.stmts = stmts;
    m_work.args.reset(static_cast<std::size_t>(implFcn->numInputs()));
    // Most replacements move no output: clearing an empty map still costs a call.
    if (!m_work.moveOutToIn.empty()) {
        m_work.moveOutToIn.clear();
    }
    m_work.allowCast = entry->allowCast();
    if (facts != nullptr && facts->impl == impl) {
        m_work.returnIndex = facts->returnIndex;
        m_work.numConceptualOutputs = facts->numConceptualOutputs;
        return;
    }
    // The maps are built (implementationFits): read from the implementation.
    m_work.returnIndex = impl->getImplReturnConceptualArgIndex();
    m_work.numConceptualOutputs = entry->getNumOutputs();
    // Facts held for another implementation are replaced as a whole, stored plans and remembered
    // tag included, because those describe calls of the old one. The return index and output count
    // are written back from m_work afterwards.
    if (facts != nullptr) {
        const std::vector<Argument*>& args = impl->getArgs();
        *facts = EntryFacts{};
        facts->impl = impl;
        facts->numImplArgs = args.size();
        facts->onlyVoidArg = takesOnlyVoid(args);
        facts->returnIndex = m_work.returnIndex;
        facts->numConceptualOutputs = m_work.numConceptualOutputs;
    }
}

// --- Types ---------------------------------------------------------------------

Type* MoxReplExprBuilder::returnTypeOf(Expr* site, int index, bool* declaredOnly) {
    // Looks for the type in a fixed order: the callee's declared output if it is known, then the
    // type derived from the site's type name, then the site's own type. declaredOnly reports that
    // the first source answered, which means the type follows from the callee alone;
    // buildPlainCall keeps a plan only in that case. The result is never left null: the unknown
    // type stands in before the copy into m_ctx.
    Type* result = site->type();
    if (declaredOnly != nullptr) {
        *declaredOnly = false;
    }
    if (const AbstractCallExpr* call = AbstractCallExpr::cast(site)) {
        const Fcn* callee = call->calleeFcnOrNull();
        Type* declared = callee != nullptr && index >= 0 && index < callee->numOutputs()
                             ? callee->outputType(index)
                             : nullptr;
        if (declared != nullptr && !UnknownType::isa(declared)) {
            // Only fixed-point types are lowered here; other declared types stay as declared,
            // whatever the flag says.
            result = m_flags.loweredTypes() && FixptType::isa(declared)
                         ? VekTools::implementationTypeOf(declared, m_ctx)
                         : declared;
            if (declaredOnly != nullptr) {
                *declaredOnly = true;
            }
        } else if (MultiOutputCallExpr::isa(site)) {
            result = VekTools::argTypeFromTypeName(m_ctx, site, true, index);
        } else if (UnknownType::isa(site->type())) {
            if (Type* derived = VekTools::argTypeFromTypeName(m_ctx, site, true, index)) {
                result = derived;
            }
        }
    }
    if (result == nullptr) {
        result = m_types.unknownType();
    }
    return VekTools::copyTypeToContext(result, m_ctx, nullptr);
}

// Serves as a test that hands back the type itself. A 3-by-4 matrix of complex doubles passes,
// since both the element and its base are followed down; a matrix of unknown size, a pointer or a
// struct gives null.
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

// Finds a type for a temporary that can hold the first type's value and also be passed where the
// second is expected. The answer is the first type itself, a version of it on its storage type, or
// null when the two do not agree.
Type* MoxReplExprBuilder::agreeingType(Type* first, Type* second) {
    if (first == nullptr || second == nullptr) {
        return nullptr;
    }
    // The second type is brought into the first one's context and scope, so that the comparison
    // and whatever is built from it stay in one place.
    second = VekTools::copyTypeToContext(second, first->ctx(), first->scope());
    if (first->isQuasiNumeric()) {
        // A fixed-point value facing a plain integer argument is compared by its storage type: a
        // value stored in a signed 16-bit integer agrees with a signed 16-bit argument, and the
        // temporary takes the integer type.
        if (FixptType::isa(first) && !FixptType::isa(second)) {
            Type* stored = cg_type_fixed_point_base(first);
            return cg_type_equals_type_structural(stored, second) ? stored : nullptr;
        }
        return cg_type_equals_type_structural(first, second) ? first : nullptr;
    }
    if (MatrixType::isa(first)) {
        return agreeingMatrixType(first, second);
    }
    if (cg_type_is_complex_any(first)) {
        return agreeingComplexType(first, second);
    }
    // A struct is accepted without being compared with the second type.
    if (StructType::isa(first)) {
        return first;
    }
    return nullptr;
}

// The second type may be a pointer, whose pointed-to type then counts as the element, or a matrix.
// Its dimensions are not compared. Anything else leaves the element null, and agreeingType answers
// null for that.
Type* MoxReplExprBuilder::agreeingMatrixType(Type* first, Type* second) {
    const MatrixType* matrix = MatrixType::cast(first);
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
    // Reached only when the element type changed. The sizes and the layout are kept: a 4-by-1
    // matrix of fixed-point values facing a pointer to their storage integer becomes a 4-by-1
    // matrix of that integer.
    TypeFactory factory(first->ctx(), first->scope());
    if (const DynamicMatrixType* dynamic = DynamicMatrixType::cast(first)) {
        return factory.dynamicMatrixType(agreed, dynamic->maxSizes(), dynamic->dynamicDims(),
                                         dynamic->isColumnMajor());
    }
    return factory.staticMatrixType(agreed, matrix->dimensions(), matrix->isColumnMajor());
}

Type* MoxReplExprBuilder::agreeingComplexType(Type* first, Type* second) {
    if (!cg_type_is_complex_any(second)) {
        return nullptr;
    }
    Type* base = complexBase(first);
    Type* agreed = agreeingType(base, complexBase(second));
    if (agreed == nullptr || agreed == base) {
        return agreed == nullptr ? nullptr : first;
    }
    // With a changed base only a ComplexType is rebuilt; the other complex class gives null, and
    // so no temporary.
    return ComplexType::isa(first) ? TypeFactory(first->ctx(), first->scope()).complexType(agreed)
                                   : nullptr;
}

// Without an argument type there is nothing to agree with, and the value type only has to be
// numeric. The expression form uses it that way.
Type* MoxReplExprBuilder::outputTemporaryType(Type* valueType, Type* argType) {
    return argType != nullptr ? agreeingType(valueType, argType) : numericValueType(valueType);
}

// A matrix temporary is passed by its first element, any other by a plain read of the variable.
Expr* MoxReplExprBuilder::makeOutputTemporary(Type* type, const CG_Obj* origin) {
    Var* temp = newTemporary(type, ExprTools::tempVarName);
    temp->derivedFrom(origin);
    Expr* read = m_nodes.varExpr(temp);
    return MatrixType::isa(type) ? ExprTools::getSubmatrixFirstElem(read, m_nodes) : read;
}

inline bool MoxReplExprBuilder::hasControl() const {
    return m_askedControl != nullptr || VekTools::getVekControl(m_ctx) != nullptr;
}

// --- Building the replacement --------------------------------------------------

Expr* MoxReplExprBuilder::buildReplacement(Expr*& exprToReplace, Fcn* implFcn, VekEntry* entry,
                                           InjConstMap* injConstMap, std::vector<Stmt*>* stmts,
                                           EntryFacts* facts) {
    // exprToReplace is both input and output: on return it names the expression the caller has to
    // exchange for the result, which can be the assignment around the site instead of the site
    // itself. A null result means that the entry does not fit, and nothing in the graph has
    // changed.
    if (exprToReplace == nullptr || exprToReplace->cfg() != m_cfg) {
        return nullptr;
    }
    CImplementation* impl = facts != nullptr && facts->impl != nullptr && entry != nullptr
                                ? knownImplementationFits(entry, implFcn, *facts)
                                : implementationFits(entry, implFcn);
    if (impl == nullptr) {
        return nullptr;
    }
    implFcn->setIsImported(true);
    begin(entry, impl, implFcn, injConstMap, stmts, facts);
    // A stored plan is tried first, before normalization and mapping. Recording a new one starts
    // only while fewer than eight are held and the site can be described; the draft is then filled
    // in during mapping and may still be given up there.
    if (facts != nullptr) {
        if (const SitePlan* plan = planFor(exprToReplace)) {
            return replay(*plan, exprToReplace);
        }
        m_work.recording =
            facts->plans.size() < kMaxPlans && describeSite(exprToReplace, m_work.draft);
    }

    // Normalizing has to come before mapping: it can put the site directly under its assignment,
    // and the output mapping and buildPlainCall decide by the site's consumer.
    Expr* site = normalizeCallSite(exprToReplace);
    mapArguments(site);
    Fcn* callee = replacementCallee(site, nullptr);
    MultiOutputCallExpr* multi = MultiOutputCallExpr::cast(site);
    Expr* replaced = site;
    Expr* result = multi != nullptr && !m_work.moveOutToIn.empty()
                       ? buildVariantMultiOutputCall(multi, callee)
                       : buildPlainCall(site, callee, replaced);
    result->derivedFrom(replaced);
    exprToReplace = replaced;
    // The draft is kept only if no step called it off and no output was moved, because replay
    // always calls the plain function and knows nothing of variants.
    if (m_work.recording && m_work.moveOutToIn.empty()) {
        facts->plans.push_back(m_work.draft);
    }
    m_work.recording = false;
    return result;
}

// --- Replaying a plan ---------------------------------------------------------------

bool MoxReplExprBuilder::describeSite(Expr* site, SitePlan& shape) const {
    // Fills in what planFor later compares and refuses sites that a plan cannot describe. The
    // argument limits matter because inputTypes and slots are arrays of fixed size.
    const CallExpr* call = CallExpr::cast(site);
    if (call == nullptr || MultiOutputCallExpr::isa(site) ||
        !describeConsumer(site, shape.consumer) || m_work.args.size() > SitePlan::kMaxArgs) {
        return false;
    }
    const int numInputs = call->numInputs();
    if (numInputs < 0 || static_cast<std::size_t>(numInputs) > SitePlan::kMaxArgs) {
        return false;
    }
    shape.numInputs = static_cast<std::size_t>(numInputs);
    for (int i = 0; i < numInputs; ++i) {
        const Expr* input = call->input(i);
        if (input == nullptr) {
            return false;
        }
        shape.inputTypes[i] = input->type();
    }
    shape.siteCallee = call->calleeFcnOrNull();
    shape.siteType = site->type();
    shape.settings = currentSettings();
    // The draft is reused from site to site, so the parts that mapping fills in are put back to
    // their initial state here; otherwise slots of an earlier site could end up in the new plan.
    shape.numSlots = 0;
    shape.asksInputs = false;
    std::fill(shape.slots, shape.slots + SitePlan::kMaxArgs, SitePlan::Slot{});
    shape.resultType = nullptr;
    shape.resultAsIs = true;
    return true;
}

// Holds the settings that steer the mapping's decisions. A plan recorded under other settings does
// not match, so a new setting that influences the mapping has to be added here as well.
inline MoxReplExprBuilder::SitePlan::Settings MoxReplExprBuilder::currentSettings() const {
    SitePlan::Settings settings;
    settings.ctx = m_ctx;
    settings.targetInterface = m_targetInterface;
    settings.loweredTypes = m_flags.loweredTypes();
    settings.hoistWithoutVirtualAssign = m_flags.hoistWithoutVirtualAssign();
    settings.allowCast = m_work.allowCast;
    settings.acceptExprInput = m_work.entry->getAcceptExprInput();
    return settings;
}

inline const MoxReplExprBuilder::SitePlan* MoxReplExprBuilder::planFor(Expr* site) const {
    const std::vector<SitePlan>& plans = m_work.facts->plans;
    // A multi-output call is no CallExpr.
    const CallExpr* call = CallExpr::cast(site);
    // A statement, the usual consumer, is told here without a call.
    SitePlan::Consumer consumer = SitePlan::Consumer::Statement;
    if (plans.empty() || call == nullptr ||
        (!ExprStmt::isa(site->outData()) && !describeConsumer(site, consumer))) {
        return nullptr;
    }
    const std::size_t numInputs = static_cast<std::size_t>(call->numInputs());
    const Fcn* siteCallee = call->calleeFcnOrNull();
    const SitePlan::Settings settings = currentSettings();
    // Callee and types are compared by pointer. All parts must be equal, the consumer kind
    // included, since it decides whether the result is cast and what is replaced.
    for (const SitePlan& plan : plans) {
        if (plan.siteCallee != siteCallee || plan.siteType != site->type() ||
            plan.consumer != consumer || plan.numInputs != numInputs || plan.settings != settings ||
            plan.numSlots != m_work.args.size()) {
            continue;
        }
        bool sameInputs = true;
        for (std::size_t i = 0; sameInputs && i < numInputs; ++i) {
            const Expr* input = call->input(static_cast<int>(i));
            sameInputs = input != nullptr && input->type() == plan.inputTypes[i];
        }
        if (sameInputs) {
            // Equal types do not settle whether the input expression itself can be passed, so that
            // is asked again where it matters. If the plan does not hold, the search ends and the
            // general mapping takes over; it meets the same condition, hoists the input and stops
            // recording, so the shape is not stored twice.
            const bool asks = plan.asksInputs || m_targetInterface != nullptr;
            return !asks || planHolds(plan, site) ? &plan : nullptr;
        }
    }
    return nullptr;
}

inline bool MoxReplExprBuilder::planHolds(const SitePlan& plan, Expr* site) const {
    // The questions the mapping asks of the inputs themselves; a call whose
    // input would go through a temporary takes the general road.
    const std::vector<Argument*>& implArgs = m_work.impl->getArgs();
    // Only inputs are asked about. slot.askPass spares the first question where the types alone
    // decide it, and the hoist question arises only with a target interface.
    for (std::size_t j = 0; j < plan.numSlots; ++j) {
        const SitePlan::Slot& slot = plan.slots[j];
        if (slot.kind != SitePlan::SlotKind::Input) {
            continue;
        }
        Expr* actual = site->inData(slot.operand);
        if (slot.askPass &&
            !VekTools::canPassInputToImplArg(actual, asVekArg(implArgs[j]),
                                             plan.settings.acceptExprInput, true, nullptr)) {
            return false;
        }
        if (m_targetInterface != nullptr &&
            VekTools::implArgNeedsHoist(actual, m_work.entry, static_cast<int>(j),
                                        m_targetInterface, nullptr)) {
            return false;
        }
    }
    return true;
}

// Repeats the mapping's recorded outcome without its decisions. Constants are made anew for this
// site, because one passed by pointer needs its assignment in front of this site's statement.
inline Expr* MoxReplExprBuilder::replay(const SitePlan& plan, Expr*& exprToReplace) {
    VEK_ASSERT(hasControl(), "vekCtrl!=0");
    Expr* site = exprToReplace;
    for (std::size_t j = 0; j < plan.numSlots; ++j) {
        const SitePlan::Slot& slot = plan.slots[j];
        if (slot.kind == SitePlan::SlotKind::Input) {
            Expr* actual = site->inData(slot.operand);
            m_work.args[j] =
                slot.asIs ? actual
                          : castTo(actual, slot.argType, slot.direction, plan.settings.allowCast);
        } else if (slot.kind == SitePlan::SlotKind::Constant) {
            m_work.args[j] = makeConstantArgument(asVekArg(m_work.impl->getArgs()[j]),
                                                  insertionPointOf(site), m_work.injConstMap);
        }
    }
    Fcn* callee = replacementCallee(site, nullptr);
    Expr* call =
        buildCall(m_nodes, m_pool, callee, m_work.args.data(), m_work.args.size(), nullptr);
    Expr* replaced = site;
    Expr* result = call;
    // A statement uses no value, so the bare call is enough. Otherwise a function without a return
    // value replaces the whole assignment around the site, and a returned value is cast only when
    // the plan says its type does not pass as it is.
    if (plan.consumer != SitePlan::Consumer::Statement) {
        if (m_work.returnIndex < 0) {
            replaced = static_cast<Expr*>(site->outData());
        } else if (!plan.resultAsIs) {
            result = castTo(call, plan.resultType, 1, plan.settings.allowCast);
        }
    }
    result->derivedFrom(replaced);
    exprToReplace = replaced;
    return result;
}

// Without moved outputs the callee is implFcn itself. With them a new variant function is made
// that returns those outputs, and its tag carries the map, the return index and implFcn, from
// which finishMoveOutToIn rebuilds the real call.
inline Fcn* MoxReplExprBuilder::replacementCallee(Expr* site, const TypeList* outputTypes) {
    Fcn* callee = m_work.implFcn;
    TagMoxMoveOutToIn* tag = nullptr;
    if (!m_work.moveOutToIn.empty()) {
        callee = makeOutputVariant(m_work.implFcn, site, outputTypes);
        tag = static_cast<TagMoxMoveOutToIn*>(callee->addTag(std::make_unique<TagMoxMoveOutToIn>(
            m_work.moveOutToIn, m_work.returnIndex, m_work.implFcn, m_work.allowCast,
            requiresAlignment(m_work.moveOutToIn))));
    }
    if (tag == nullptr) {
        // Tagging is skipped when the facts show that this function already has the right tag. A
        // variant is freshly made and gets its tag without this test.
        if (tagKnownRight(callee)) {
            return callee;
        }
        VekTools::tagOpaqueFcnInfo(callee, m_work.entry, m_work.impl->implArgIndexMap(),
                                   static_cast<int>(m_work.numConceptualOutputs));
        rememberRightTag(callee);
    } else {
        VekTools::tagOpaqueFcnInfo(callee, m_work.entry, tag);
    }
    return callee;
}

// The tag, the function, the key, the operation and the value of opaqueFcnTagWrites must all be as
// remembered. A difference in one of them sends the callee through tagOpaqueFcnInfo again.
inline bool MoxReplExprBuilder::tagKnownRight(const Fcn* callee) const {
    const EntryFacts* facts = m_work.facts;
    if (facts == nullptr || facts->rightTag == nullptr) {
        return false;
    }
    return TagOpaqueFcnInfo::getTag(callee) == facts->rightTag && callee == facts->rightTagFcn &&
           m_work.entry->getKey() == facts->rightTagKey &&
           ZMK_CORE::opaqueFcnTagOperation(*m_work.entry) == facts->rightTagOperation &&
           facts->tagWrites == ZMK_CORE::opaqueFcnTagWrites();
}

// Must run right after tagOpaqueFcnInfo: taken earlier, it would remember the tag and the write
// value from before the tagging.
void MoxReplExprBuilder::rememberRightTag(const Fcn* callee) {
    EntryFacts* facts = m_work.facts;
    if (facts == nullptr) {
        return;
    }
    facts->rightTag = TagOpaqueFcnInfo::getTag(callee);
    facts->rightTagFcn = callee;
    facts->rightTagOperation = ZMK_CORE::opaqueFcnTagOperation(*m_work.entry);
    facts->rightTagKey = m_work.entry->getKey();
    facts->tagWrites = ZMK_CORE::opaqueFcnTagWrites();
}

// Outputs that the variant returns keep the site's own targets. With three outputs, return index 0
// and output 1 in the map, outputs 0 and 1 keep theirs, while output 2, already passed as an
// argument, gets a fresh temporary. The number and order of outputs thus stay those of the site.
Expr* MoxReplExprBuilder::buildVariantMultiOutputCall(MultiOutputCallExpr* site, Fcn* callee) {
    CallParts parts;
    parts.callee = callee;
    parts.inputs.assign(m_work.args.data(), m_work.args.data() + m_work.args.size());
    parts.multiOutput = true;
    for (int i = 0; i < site->numOutputs(); ++i) {
        Expr* output = site->output(i);
        if (i != m_work.returnIndex && m_work.moveOutToIn.count(static_cast<unsigned>(i)) == 0) {
            // Delivered through an argument already: the variant's output
            // slot only needs a place of the right type.
            Type* type = output != nullptr ? output->type() : m_types.unknownType();
            // An output given as a pointer needs a temporary of the pointed-to type, because the
            // temporary is the place and not its address.
            if (const PointerType* pointer = PointerType::cast(type)) {
                type = pointer->base();
            }
            output = m_nodes.varExpr(newTemporary(type, ExprTools::tempVarName));
        }
        parts.outputs.push_back(output);
    }
    return buildCall(m_nodes, m_pool, parts);
}

// Builds the call and decides what it replaces. replaced comes in as the site and is changed only
// when the surrounding assignment has to go as well.
Expr* MoxReplExprBuilder::buildPlainCall(Expr* site, Fcn* callee, Expr*& replaced) {
    Expr* call =
        buildCall(m_nodes, m_pool, callee, m_work.args.data(), m_work.args.size(), nullptr);
    const bool delayed = !m_work.moveOutToIn.empty();
    MultiOutputCallExpr* multi = MultiOutputCallExpr::cast(site);
    // Mapping may have turned a statement into an assignment of the call
    // site, so its consumer is read anew.
    if (multi == nullptr && ExprStmt::isa(site->outData())) {
        // The call stands for itself.
        return call;
    }
    // The function returns nothing, so its result has already been written through an argument and
    // the assignment around the site has no value left to assign; the assignment as a whole is
    // replaced. A site without an assignment is hoisted first so that it has one. A variant still
    // yields the value, so there the site alone is replaced.
    if (m_work.returnIndex < 0) {
        if (multi == nullptr && !delayed) {
            if (!AssignExpr::isa(site->outData())) {
                Stmt* stmt = nullptr;
                hoist(site, &stmt);
                recordStmt(stmt);
                stopRecording();
            }
            replaced = static_cast<Expr*>(site->outData());
        }
        return call;
    }
    // A single-output site has its output either returned or moved, not both, and a multi-output
    // site with moved outputs was built by buildVariantMultiOutputCall.
    VEK_ASSERT(!delayed, "!moiDelayed");
    bool declaredOnly = false;
    Type* returnType = returnTypeOf(site, m_work.returnIndex, &declaredOnly);
    if (m_work.recording) {
        // The plan survives only if the result type came from the callee's declaration. A type
        // derived from the site could differ at another site with the same callee and input types.
        m_work.recording = declaredOnly;
        m_work.draft.resultType = returnType;
        m_work.draft.resultAsIs = VekTools::passesAsIs(call->type(), returnType);
    }
    Expr* result = castTo(call, returnType, 1, m_work.allowCast);
    // The returned value of a multi-output site is assigned to its output explicitly, since the
    // new plain call has no output list of its own.
    if (multi != nullptr && m_work.returnIndex < multi->numOutputs()) {
        result = m_nodes.assignExpr(multi->output(m_work.returnIndex), result);
    }
    return result;
}

Expr* MoxReplExprBuilder::normalizeCallSite(Expr* site) {
    // Reduces a type to the container of its scalar, without matrix and complex, so that types
    // differing only in shape or fixed-point scaling compare equal.
    const auto scalarContainer = [this](const Type* type) -> Type* {
        Type* scalar = type != nullptr ? TypeTools::stripMatrixAndComplex(type) : nullptr;
        return scalar != nullptr ? m_types.containerType(scalar) : nullptr;
    };
    // Looked up on the first reshape: most call sites have none.
    Type* container = nullptr;
    Expr* top = site;
    Node* consumer = site->outData();
    // Climbs through the reshapes above the site, and through strips if the site is a container. A
    // step that changes the scalar's container ends the attempt, because dropping it would change
    // the stored value. Nothing has been modified up to this point, so returning early is
    // harmless.
    while (consumer != nullptr &&
           (MatrixReshapeValExpr::isa(consumer) || MatrixReshapeExpr::isa(consumer) ||
            (StripExpr::isa(consumer) && site->isContainer()))) {
        if (top == site) {
            container = scalarContainer(site->type());
        }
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
    // The site lies below top, so it is detached first; otherwise it would belong to the tree that
    // is marked for deletion. It then takes top's place on the right side and the assignment's
    // type, which makes up for the dropped reshapes.
    site->detach();
    top->markAndReplaceWith(site);
    VekTools::markTreeForDeletion(top);
    site->setType(consumer->type());
    return site;
}

// --- Mapping ---------------------------------------------------------------------

void MoxReplExprBuilder::mapArguments(Expr* site) {
    VEK_ASSERT(hasControl(), "vekCtrl!=0");
    // Taken once before the loop, because mapping an output can turn the statement into an
    // assignment and change the answer.
    const bool siteIsStatement = !MultiOutputCallExpr::isa(site) && ExprStmt::isa(site->outData());
    const std::vector<Argument*>& implArgs = m_work.impl->getArgs();
    // The second bound matters for a void-only implementation, which has one argument here but no
    // slot.
    for (std::size_t j = 0; j < implArgs.size() && j < m_work.args.size(); ++j) {
        const std::list<int>& indices = m_work.impl->getConceptualArgIndexList(j);
        // The number of conceptual arguments picks the road: none leaves the slot as it is,
        // several are gathered in a struct, and a single one is an input, an output or, when its
        // index is negative, a constant.
        if (indices.empty()) {
            continue;
        }
        if (indices.size() > 1) {
            stopRecording();
            mapStructArgument(site, j, indices);
            continue;
        }
        const int c = indices.front();
        if (c < 0) {
            Expr* cExpr = makeConstantArgument(asVekArg(implArgs[j]), insertionPointOf(site),
                                               m_work.injConstMap);
            VEK_ASSERT(cExpr != nullptr, "cExpr!=0");
            m_work.args[j] = cExpr;
            if (m_work.recording) {
                m_work.draft.slots[j].kind = SitePlan::SlotKind::Constant;
            }
        } else if (isOutputArg(
                       m_work.entry->getConceptualArgAtIndex(static_cast<std::size_t>(c)))) {
            // Struct and output arguments end the recording: they rewrite statements or create
            // variables around this one site, which a plan cannot repeat.
            stopRecording();
            mapOutputArgument(site, j, c, siteIsStatement);
        } else {
            mapInputArgument(site, j, c);
        }
    }
    m_work.draft.numSlots = m_work.args.size();
}

void MoxReplExprBuilder::mapInputArgument(Expr* site, std::size_t implIndex, int conceptualIndex) {
    VekEntry* entry = m_work.entry;
    const VekArg* implArg = asVekArg(m_work.impl->getArgs()[implIndex]);
    const VekArg* conceptual =
        entry->getConceptualArgAtIndex(static_cast<std::size_t>(conceptualIndex));
    Expr* actual = actualInput(site, conceptualIndex);

    // Without a target interface no argument is hoisted for its alignment,
    // and the alignment need not be read.
    if (!VekTools::canPassInputToImplArg(actual, implArg, entry->getAcceptExprInput(), true,
                                         nullptr) ||
        (m_targetInterface != nullptr &&
         VekTools::implArgNeedsHoist(actual, entry, static_cast<int>(implIndex), m_targetInterface,
                                     nullptr))) {
        // The type is saved and set again on the hoisted expression, because the pointer and cast
        // decisions below go by the type of the original input.
        Type* type = actual->type();
        Stmt* stmt = nullptr;
        actual = hoist(actual, &stmt);
        recordStmt(stmt);
        actual->setType(type);
        stopRecording();
    }

    Type* argType = m_work.implFcn->inputType(static_cast<int>(implIndex));
    const PointerType* argPointer = PointerType::cast(argType);
    if (pointsToMatrix(actual->type())) {
        // Whether the input is read through its pointer depends on its variable.
        stopRecording();
        // The implementation wants the elements, but the input is read from a variable that is
        // itself a pointer to the matrix. The added dereference gives the matrix, and castTo then
        // converts that instead of the outer pointer.
        if ((argPointer != nullptr && !PointerType::isa(argPointer->base())) ||
            MatrixType::isa(argType)) {
            Var* var = namedVar(actual);
            if (var != nullptr && PointerType::isa(var->type())) {
                Type* matrix = PointerType::cast(actual->type())->base();
                actual = wrapInPlace(actual, [&](Expr* e) { return m_nodes.derefExpr(e, matrix); });
            }
        }
    }
    // Reaching this point while recording means that the input was neither hoisted nor
    // dereferenced, so actual is still the site's own operand and its index is enough for replay
    // to find it again.
    if (m_work.recording) {
        SitePlan::Slot& slot = m_work.draft.slots[implIndex];
        slot.kind = SitePlan::SlotKind::Input;
        slot.operand = static_cast<std::uint8_t>(actualInputIndex(site, conceptualIndex));
        slot.askPass =
            VekTools::inputPassDependsOnExpr(actual->type(), implArg, entry->getAcceptExprInput());
        m_work.draft.asksInputs = m_work.draft.asksInputs || slot.askPass;
        slot.asIs = VekTools::passesAsIs(actual->type(), argType);
        slot.direction = conceptual->getIOType();
        slot.argType = argType;
    }
    m_work.args[implIndex] = castTo(actual, argType, conceptual->getIOType(), m_work.allowCast);
}

// An output takes one of three roads: a bare statement is first given a target to assign to, an
// assigned output may go through a temporary that finishMoveOutToIn resolves later, and the rest
// is passed by its own address at once.
void MoxReplExprBuilder::mapOutputArgument(Expr* site, std::size_t implIndex, int conceptualIndex,
                                           bool siteIsStatement) {
    const VekArg* implArg = asVekArg(m_work.impl->getArgs()[implIndex]);
    const VekArg* conceptual =
        m_work.entry->getConceptualArgAtIndex(static_cast<std::size_t>(conceptualIndex));
    Type* t = newTypeFor(implArg, false, false);

    if (siteIsStatement) {
        Fcn* fcn = m_cfg->fcn();
        // Turns the bare statement f(x) into target = f(x), so that passOutputDirectly has a
        // target standing in the graph that it can replace. The TagMoxLookup tag is cleared only
        // at the end, because statementOutputTarget reads it to choose the target.
        Expr* target = statementOutputTarget(site, conceptual, t);
        Node* stmt = site->outData();
        stmt->setInData(0, m_nodes.assignExpr(target, site));
        passOutputDirectly(target, implIndex, t, m_work.args.data(), m_work.args.size(),
                           m_work.allowCast);
        TagMoxLookup::clearTag(fcn);
        return;
    }

    Expr* target = assignedOutputTarget(site, implIndex, conceptualIndex);
    if (!m_flags.hoistWithoutVirtualAssign() && target != nullptr) {
        if (const PointerType* pointer = PointerType::cast(t)) {
            // For a matrix target the pointer type itself is compared, as agreeingMatrixType takes
            // the element from it; for a scalar the pointed-to type is. A double matrix and a
            // double scalar thus both agree with a pointer to double.
            Type* argValueType = MatrixType::isa(target->type()) ? t : pointer->base();
            Type* tempType = outputTemporaryType(target->type(), argValueType);
            if (tempType != nullptr && !isVectorSubscriptedMatrixRef(target)) {
                // The map entry leads from the conceptual output to the implementation argument
                // that holds its temporary. A map that is not empty is what makes
                // replacementCallee build a variant.
                m_work.args[implIndex] = makeOutputTemporary(tempType, site);
                m_work.moveOutToIn[static_cast<unsigned>(conceptualIndex)] =
                    static_cast<unsigned>(implIndex);
                return;
            }
        }
    }
    passOutputDirectly(target, implIndex, t, m_work.args.data(), m_work.args.size(),
                       m_work.allowCast);
}

Expr* MoxReplExprBuilder::statementOutputTarget(Expr* site, const VekArg* conceptual,
                                                Type* argType) {
    // In an in-place function that carries the lookup tag, the output goes through the parameter
    // named first in the reference map, provided its index lies within the function's inputs.
    // Otherwise a temporary receives it.
    Fcn* fcn = m_cfg->fcn();
    const std::vector<int>& refParams = fcn->getRefParamMap();
    if (TagMoxLookup::hasTag(fcn) && fcn->isMoxFcnInPlace() && !refParams.empty() &&
        refParams[0] >= 0 && refParams[0] < fcn->numInputs()) {
        return m_nodes.derefExpr(
            m_nodes.varExpr(fcn->inputs()[static_cast<std::size_t>(refParams[0])]));
    }
    Type* cArgType = site->type();
    // A site without a known type takes the type its callee declares. If that equals the
    // argument's own type, the conceptual argument's by-value type is used instead, so that the
    // temporary holds the value and not a pointer to it.
    if (UnknownType::isa(cArgType)) {
        cArgType = returnTypeOf(site, 0);
        if (argType != nullptr && cg_type_equals_type_structural(cArgType, argType)) {
            cArgType = VekTools::createCGTypeForArg(m_ctx, conceptual, true, true, nullptr, false);
        }
    }
    const EmbeddedTypeSystem::Type* embedded = conceptual->getType();
    VEK_ASSERT((embedded != nullptr && embedded->isPointer()) ||
                   ZMK_CORE::VekToolsInstance::isAllocatedType(cArgType),
               "conceptualArg->getType()->isPointer() || VekTools::isAllocatedType(cArgType)");
    Var* temp = newTemporary(cArgType, ExprTools::tempVarName);
    temp->derivedFrom(site);
    return m_nodes.varExpr(temp);
}

// Finds the place that the implementation may write into. Null is possible only for a multi-output
// site with fewer outputs than the index asks for.
Expr* MoxReplExprBuilder::assignedOutputTarget(Expr* site, std::size_t implIndex,
                                               int conceptualIndex) {
    if (MultiOutputCallExpr* multi = MultiOutputCallExpr::cast(site)) {
        return conceptualIndex < multi->numOutputs() ? multi->output(conceptualIndex) : nullptr;
    }
    AssignExpr* assign = AssignExpr::cast(site->outData());
    if (assign != nullptr && site->outDataDstIndex() == 1) {
        Expr* lhs = assign->inData(0);
        Var* var = nullptr;
        // The left side can be passed directly only if the call does not also read it: in x = f(x)
        // the function would overwrite x while still reading it, so such a site is hoisted.
        // canBeFcnInput supplies var and has to be tested before inputsReferTo uses it.
        if (lhs != nullptr && ExprTools::canBeFcnInput(lhs, var, true) &&
            !inputsReferTo(site, var) &&
            !VekTools::implArgNeedsHoist(lhs, m_work.entry, static_cast<int>(implIndex),
                                         m_targetInterface, nullptr) &&
            (m_work.entry->getAcceptExprInput() || ExprTools::isPurelyMemAccessExpr(lhs))) {
            return lhs;
        }
    }
    Stmt* stmt = nullptr;
    // After the hoist the site is the right side of an assignment, and that assignment's left side
    // is the place to write to.
    hoist(site, &stmt);
    recordStmt(stmt);
    return AssignExpr::cast(site->outData())->inData(0);
}

// Without a destination type the type of the expression already in the slot is used, so the slot
// must be filled in that case. The target is cloned, since one node cannot stand both in its
// assignment and in the argument list.
void MoxReplExprBuilder::passOutputDirectly(Expr* target, std::size_t implIndex, Type* destType,
                                            Expr** slots, std::size_t numSlots, bool allowCast) {
    VEK_ASSERT(target != nullptr && implIndex < numSlots, "lhs!=0 && inIdx<inExprs.size()");
    Type* toType = destType;
    if (toType == nullptr && slots[implIndex] != nullptr) {
        toType = slots[implIndex]->type();
    }
    Expr* clone = target->clone();
    if (pointsToMatrix(clone->type())) {
        slots[implIndex] = matrixOutputPointer(clone, toType);
        return;
    }
    // A target with exactly one pointer level more than the argument is dereferenced once, for
    // example a pointer to a pointer to double where a pointer to double is expected.
    if (toType != nullptr &&
        TypeTools::pointerDepth(clone->type()) == TypeTools::pointerDepth(toType) + 1) {
        clone = m_nodes.derefExpr(clone);
    }
    VEK_ASSERT(PointerType::isa(toType) || MatrixType::isa(toType),
               "CG::PointerType::isa(toType) || CG::MatrixType::isa(toType)");
    // In the target's place the conversion can put its copy-back
    // statements after the target's statement.
    target->replaceWith(clone);
    slots[implIndex] = castTo(clone, toType, 1, allowCast);
}

Expr* MoxReplExprBuilder::matrixOutputPointer(Expr* clone, Type* toType) {
    VEK_ASSERT(PointerType::isa(clone->type()), "CG::PointerType::isa(anExpr.type())");
    Type* element = MatrixType::cast(PointerType::cast(clone->type())->base())->base();
    Expr* result = clone;
    // The matrix reference can be hidden under casts or reshapes. Its first element becomes the
    // result only when nothing lies over it; a wrapped expression is kept and converted by the
    // cast below.
    Expr* matRefExpr = underCastsAndReshapes(clone);
    if (matRefExpr != nullptr && pointsToMatrix(matRefExpr->type())) {
        VEK_ASSERT(PointerType::isa(matRefExpr->type()),
                   "CG::PointerType::isa(matRefExpr->type())");
        Expr* first = ExprTools::getSubmatrixFirstElem(matRefExpr, m_nodes);
        if (matRefExpr == clone) {
            result = first;
        }
    }
    Type* elementPointer = m_types.pointerType(element);
    if (!cg_type_equals_type_structural(result->type(), elementPointer)) {
        result = m_nodes.castExpr(result, elementPointer);
    }
    // An implementation may take complex data through a pointer to the real type. A complex double
    // matrix passed to a pointer to double therefore needs this second cast.
    if (toType != nullptr && cg_type_is_complex_any(element)) {
        Type* destElement = TypeTools::stripMatrix(TypeTools::stripPointers(toType));
        if (!cg_type_is_complex_any(destElement)) {
            result = m_nodes.castExpr(result, toType);
        }
    }
    return result;
}

// Gives null when the argument is no constant or its value cannot be made in the requested type;
// the mapping methods assert on that. A constant passed by value needs no variable, one passed by
// pointer does.
Expr* MoxReplExprBuilder::makeConstantArgument(const VekArg* implArg, InsertionPoint where,
                                               InjConstMap* injConstMap) {
    if (implArg == nullptr || !implArg->isConstant()) {
        return nullptr;
    }
    Type* type = newTypeFor(implArg, true, false);
    Const* value = VekTools::constantArgValue(implArg, type, m_ctx);
    if (value == nullptr) {
        return nullptr;
    }
    Expr* constant = m_nodes.constExpr(value);
    if (!implArg->isPassByPointer()) {
        return constant;
    }
    return addressOfConstant(implArg, type, constant, where, injConstMap);
}

// The map must be given whenever a constant is passed by pointer; the expression form passes none,
// so such an argument fails the assertion there.
Expr* MoxReplExprBuilder::addressOfConstant(const VekArg* implArg, Type* type, Expr* constant,
                                            InsertionPoint where, InjConstMap* injConstMap) {
    VEK_ASSERT(injConstMap != nullptr, "injConstMap!=0");
    const char* name = implArg->getName() != nullptr ? implArg->getName() : "";
    // var refers to the map's own entry, so creating a variable also stores it. Arguments of the
    // same name and type share one variable, also across sites of the same function.
    Var*& var = (*injConstMap)[std::make_pair(std::string(name), type)];
    // The map outlives graphs; a variable of another function cannot serve here.
    if (var == nullptr || var->scope() != m_cfg->scope()) {
        var = VarFactory(m_cfg->scope()).createVar(type, name);
    }
    // The assignment is made for each use, even if the variable was already in the map, and stands
    // directly before the site's statement when there is an insertion point.
    Stmt* stmt = m_nodes.exprStmt(m_nodes.assignExpr(m_nodes.varExpr(var), constant));
    if (where.isValid()) {
        m_cfg->insertBefore(where.before, stmt);
    } else {
        m_cfg->appendStmt(stmt);
    }

    // The implementation reads the constant through its address.
    var->setAddressed(true);
    Expr* arg = m_nodes.addressExpr(m_nodes.varExpr(var));
    if (implArg->isPassByVoidPointer()) {
        arg = m_nodes.castExpr(arg, m_types.pointerType(m_types.voidType()));
    } else if (implArg->isPassByBasePointer()) {
        // The matrix is stripped first and then the complex type: a 2-by-1 matrix of complex
        // doubles ends as a pointer to double. A scalar real type is unchanged and needs no cast.
        Type* base = TypeTools::stripMatrix(type);
        if (Type* complex = complexBase(base)) {
            base = complex;
        }
        if (base != type) {
            arg = m_nodes.castExpr(arg, m_types.pointerType(base));
        }
    }
    return arg;
}

// The by-value type may still be a pointer to the struct; both forms lead to the struct itself,
// and any other type fails the assertion.
StructType* MoxReplExprBuilder::structArgumentType(const VekArg* implArg) const {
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
    return StructType::cast(baseType);
}

// Gathers several conceptual arguments in one struct variable. Input fields are assigned before
// the site's statement, and output fields are copied to their targets after it, so the call stands
// between the two groups.
void MoxReplExprBuilder::mapStructArgument(Expr* site, std::size_t implIndex,
                                           const std::list<int>& indices) {
    const VekArg* implArg = asVekArg(m_work.impl->getArgs()[implIndex]);
    StructType* structType = structArgumentType(implArg);
    const char* argName = implArg->getName() != nullptr ? implArg->getName() : "";
    Var* var = newTemporary(structType, argName);
    const bool complete = m_work.impl->isCompleteStructAssignment(argName, structType);

    // The variable is defined as a whole once, before any of its fields.
    bool defined = false;
    Stmt* lastOutputStmt = nullptr;
    for (int c : indices) {
        const VekArg* conceptual =
            m_work.entry->getConceptualArgAtIndex(static_cast<std::size_t>(c));
        const std::string fieldName =
            m_work.impl->getStructFieldNameForConceptualArg(argName, conceptual->getName());
        const int fieldIndex = structType->fieldIndex(fieldName.c_str());
        VEK_ASSERT(fieldIndex >= 0, "fieldIndex >= 0");
        if (!defined && complete) {
            Stmt* definition = m_nodes.exprStmt(m_nodes.virtualAssignExpr(m_nodes.varExpr(var)));
            insertStmt(insertionPointOf(site), definition);
            recordStmt(definition);
        }
        defined = true;

        Stmt* stmt = nullptr;
        if (isOutputArg(conceptual)) {
            // Each output copy is placed after the previous one. With outputs a and b the order is
            // the call, the copy of a, the copy of b; inserting both directly after the call would
            // reverse them.
            stmt = fieldToOutput(site, c, var, fieldIndex, lastOutputStmt);
            lastOutputStmt = stmt;
        } else {
            Expr* field = m_nodes.memberExpr(m_nodes.varExpr(var), fieldIndex);
            stmt = m_nodes.exprStmt(m_nodes.assignExpr(field, actualInput(site, c)));
            insertStmt(insertionPointOf(site), stmt);
        }
        recordStmt(stmt);
    }

    // The function's own parameter type decides between address and value, and a variable whose
    // address is passed must be marked as addressed.
    if (PointerType::isa(m_work.implFcn->inputType(static_cast<int>(implIndex)))) {
        var->setAddressed(true);
        m_work.args[implIndex] = m_nodes.addressExpr(m_nodes.varExpr(var));
    } else {
        m_work.args[implIndex] = m_nodes.varExpr(var);
    }
}

// The target is cloned because the original stays in its output list or assignment. When the site
// is not the right side of an assignment it is hoisted, and the consumer is read again afterwards,
// as it is a different node by then.
Stmt* MoxReplExprBuilder::fieldToOutput(Expr* site, int conceptualIndex, Var* var, int fieldIndex,
                                        Stmt* after) {
    Expr* target = nullptr;
    if (MultiOutputCallExpr* multi = MultiOutputCallExpr::cast(site)) {
        Expr* output =
            conceptualIndex < multi->numOutputs() ? multi->output(conceptualIndex) : nullptr;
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
    Expr* field = m_nodes.memberExpr(m_nodes.varExpr(var), fieldIndex);
    Stmt* stmt = m_nodes.exprStmt(m_nodes.assignExpr(target, field));
    // The copy goes after the preceding output copy or, for the first one, after the site's
    // statement. If that is not linked, the copy is returned unplaced and mapStructArgument still
    // reports it.
    Stmt* place = after != nullptr ? after : site->rootStmt();
    if (place != nullptr && place->isLinked()) {
        m_cfg->insertAfter(place, stmt);
    }
    return stmt;
}

// The variant shares scope, name and inputs with implFcn but has the outputs of the replaced
// operation. They come from the given list, else from the site's callee, else from the single
// value of an operator.
Fcn* MoxReplExprBuilder::makeOutputVariant(Fcn* implFcn, Expr* site, const TypeList* outputTypes) {
    FcnBuilder builder(implFcn->scope(), implFcn->name(), m_pool, 1, false, true);
    for (const Var* input : implFcn->inputs()) {
        builder.addInput(input->type(), input->name());
    }
    if (outputTypes != nullptr) {
        for (int i = 0; i < outputTypes->size(); ++i) {
            builder.addOutput(
                lowered(VekTools::copyTypeToContext((*outputTypes)[i], m_ctx, nullptr)));
        }
    } else if (const AbstractCallExpr* call = AbstractCallExpr::cast(site)) {
        const Fcn* callee = call->calleeFcnOrNull();
        const int numOutputs = callee != nullptr ? callee->numOutputs() : 0;
        for (int i = 0; i < numOutputs; ++i) {
            // Only the returned output uses returnTypeOf, which can derive a type where the
            // declared one is unknown; the others are copied as declared. Both kinds are then
            // lowered.
            Type* type = i == m_work.returnIndex
                             ? returnTypeOf(site, i)
                             : VekTools::copyTypeToContext(callee->outputType(i), m_ctx, nullptr);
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
    // Replaces a call of a variant by one of the original implementation function, with the real
    // output places in the slots that held temporaries. Like buildReplacement, it changes
    // exprToReplace to what the result stands for. A tag without moved outputs returns the call
    // unchanged.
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

    Node* consumer = call->outData();
    Expr* replaced = nullptr;
    if (MultiOutputCallExpr::isa(call) || ExprStmt::isa(consumer)) {
        replaced = call;
    } else if (AssignExpr::isa(consumer)) {
        replaced = static_cast<Expr*>(consumer);
    } else {
        VEK_ASSERT(false, "Unexpected IR!");
    }

    CallParts parts;
    // The inputs are copied with the temporaries still in them; the loop below overwrites the
    // slots of the moved outputs.
    for (int i = 0; i < call->numInputs(); ++i) {
        parts.inputs.push_back(call->input(i));
    }
    const std::vector<Expr*> targets = variantTargets(call, replaced);
    Fcn* origImplFcn = moxTag->implFcn();
    VEK_ASSERT(origImplFcn != nullptr, "origImplFcn!=0");
    // Targets are numbered by output. With output 1 mapped to argument 2, targets[1] is put into
    // input slot 2, while an output outside the map gives a negative index and is skipped.
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const int index = moxTag->moveOutToInIndex(static_cast<unsigned>(i));
        if (index < 0) {
            continue;
        }
        // The final call's own argument type: the variant's slot holds only a
        // stand-in of the output's value type.
        Type* destType = index < origImplFcn->numInputs() ? origImplFcn->inputType(index) : nullptr;
        passOutputDirectly(targets[i], static_cast<std::size_t>(index), destType,
                           parts.inputs.data(), parts.inputs.size(), moxTag->allowCast());
    }

    parts.callee = origImplFcn;
    AbstractCallExpr* newCall = buildCall(m_nodes, m_pool, parts);
    newCall->derivedFrom(replaced);
    if (newCall->calleeExpr() != nullptr && call->calleeExpr() != nullptr) {
        newCall->calleeExpr()->derivedFrom(call->calleeExpr());
    }

    Expr* result = newCall;
    const int returnIndex = moxTag->returnIndex();
    // The returned value has no argument slot, so it is assigned to its target here, after a cast
    // to the type that the variant declared for that output.
    if (!targets.empty() && returnIndex >= 0 &&
        static_cast<std::size_t>(returnIndex) < targets.size()) {
        const Fcn* finished = call->calleeFcnOrNull();
        Type* outputType = finished != nullptr && returnIndex < finished->numOutputs()
                               ? finished->outputType(returnIndex)
                               : newCall->type();
        Expr* value = castTo(newCall, outputType, 1, moxTag->allowCast());
        result = m_nodes.assignExpr(targets[static_cast<std::size_t>(returnIndex)], value);
    }
    origImplFcn->setIsImported(true);
    exprToReplace = replaced;
    return result;
}

// A bare statement has no targets, and the result is then empty: no slot is overwritten, and the
// call goes on writing into its temporaries.
std::vector<Expr*> MoxReplExprBuilder::variantTargets(AbstractCallExpr* call, Expr* replaced) {
    std::vector<Expr*> targets;
    if (MultiOutputCallExpr* multi = MultiOutputCallExpr::cast(call)) {
        for (int i = 0; i < multi->numOutputs(); ++i) {
            targets.push_back(multi->output(i));
        }
    } else if (replaced != call) {
        targets.push_back(replaced->inData(0));
    }
    return targets;
}

// --- The expression form -----------------------------------------------------------

Expr* MoxReplExprBuilder::buildReplacementFromExprs(ExprList* inputs, TypeList* outputTypes,
                                                    ExprList* outputs, Fcn* implFcn,
                                                    VekEntry* entry) {
    // Refuses more than one output and any expression from another graph before begin touches the
    // working state. The lists and their elements may be null here.
    if (outputs != nullptr && outputs->size() > 1) {
        return nullptr;
    }
    for (ExprList* list : {inputs, outputs}) {
        for (int i = 0; list != nullptr && i < list->size(); ++i) {
            if ((*list)[i] != nullptr && (*list)[i]->cfg() != m_cfg) {
                return nullptr;
            }
        }
    }
    CImplementation* impl = implementationFits(entry, implFcn);
    if (impl == nullptr) {
        return nullptr;
    }
    // No constant map, statement list or facts are passed: this form reports no statements and
    // neither uses nor records plans.
    begin(entry, impl, implFcn, nullptr, nullptr);

    Expr* output = outputs != nullptr && outputs->size() == 1 ? (*outputs)[0] : nullptr;
    const std::size_t numImplArgs = impl->getArgs().size();
    for (std::size_t j = 0; j < numImplArgs && j < m_work.args.size(); ++j) {
        m_work.args[j] = exprFormArgument(j, inputs, output);
    }
    const bool delayed = !m_work.moveOutToIn.empty();
    // Each moved output becomes an output of the variant, so the caller has to supply at least
    // that many output types.
    if (delayed) {
        VEK_ASSERT(outputTypes != nullptr &&
                       static_cast<int>(m_work.moveOutToIn.size()) <= outputTypes->size(),
                   "outputTypes!=0 && (int)moiMap.size()<=outputTypes->size()");
    }
    CallParts parts;
    parts.callee = replacementCallee(nullptr, outputTypes);
    parts.inputs.assign(m_work.args.data(), m_work.args.data() + m_work.args.size());
    return exprFormResult(buildCall(m_nodes, m_pool, parts), output, delayed);
}

// Decides by two indices what fills the slot. An output index must be 0, as this form knows a
// single output; with neither a conceptual nor a DWork index the argument has to be a constant.
Expr* MoxReplExprBuilder::exprFormArgument(std::size_t implIndex, ExprList* inputs, Expr* output) {
    VekEntry* entry = m_work.entry;
    const std::list<int>& indices = entry->getConceptualArgIndexList(implIndex);
    VEK_ASSERT(indices.size() <= 1, "0");
    const int c_index = indices.empty() ? -1 : indices.front();
    const int dworkIndex = entry->getDWorkArgIndex(implIndex);

    if (c_index >= 0 &&
        isOutputArg(entry->getConceptualArgAtIndex(static_cast<std::size_t>(c_index)))) {
        VEK_ASSERT(c_index == 0, "c_index==0");
        VEK_ASSERT(output != nullptr, "output!=0");
        return exprFormOutputArgument(implIndex, output);
    }
    if (c_index < 0 && dworkIndex < 0) {
        Expr* cExpr = makeConstantArgument(asVekArg(m_work.impl->getArgs()[implIndex]),
                                           InsertionPoint{}, nullptr);
        VEK_ASSERT(cExpr != nullptr, "cExpr!=0");
        return cExpr;
    }
    const int numOutputs = static_cast<int>(m_work.numConceptualOutputs);
    // DWork arguments follow the conceptual inputs in the list. With one output and two inputs,
    // conceptual argument 2 is at 2 - 1 = 1, and DWork argument 0 at 0 + 2 = 2.
    int index = c_index - numOutputs;
    if (c_index < 0) {
        const int numConceptualInputs =
            static_cast<int>(entry->getNumConceptualArgs()) - numOutputs;
        const int da_index = dworkIndex + numConceptualInputs;
        VEK_ASSERT(da_index >= 0, "da_index >= 0");
        index = da_index;
    }
    Expr* input =
        inputs != nullptr && index >= 0 && index < inputs->size() ? (*inputs)[index] : nullptr;
    VEK_ASSERT(input != nullptr, "input!=0");
    // Matrices are not passed by value: one selected by a vector subscript goes by its first
    // element, any other by its address.
    if (isVectorSubscriptedMatrixRef(input)) {
        return ExprTools::getSubmatrixFirstElem(input, m_nodes);
    }
    if (MatrixType::isa(input->type())) {
        return ExprTools::takeAddress(input, m_nodes);
    }
    return input;
}

// A pointer output whose pointed-to type is numeric goes through a temporary and is entered in the
// map as output 0. Otherwise the place itself is passed: a matrix by first element or address,
// anything else as it is.
Expr* MoxReplExprBuilder::exprFormOutputArgument(std::size_t implIndex, Expr* output) {
    if (const PointerType* pointer = PointerType::cast(output->type())) {
        Type* tempType = isVectorSubscriptedMatrixRef(output)
                             ? nullptr
                             : outputTemporaryType(pointer->base(), nullptr);
        if (tempType != nullptr) {
            m_work.moveOutToIn[0] = static_cast<unsigned>(implIndex);
            return makeOutputTemporary(tempType, output);
        }
        if (MatrixType::isa(pointer->base())) {
            return ExprTools::getSubmatrixFirstElem(output, m_nodes);
        }
        return output;
    }
    if (isVectorSubscriptedMatrixRef(output)) {
        return ExprTools::getSubmatrixFirstElem(output, m_nodes);
    }
    if (MatrixType::isa(output->type())) {
        return ExprTools::takeAddress(output, m_nodes);
    }
    return output;
}

// When the function returns nothing and no output was moved, the output was already written
// through its argument and the call stands alone.
Expr* MoxReplExprBuilder::exprFormResult(Expr* call, Expr* output, bool delayed) {
    if (output == nullptr || (!delayed && m_work.returnIndex < 0)) {
        return call;
    }
    Expr* target = output;
    // A returned value goes where the output points.
    if (!delayed) {
        // The dereference is added only where the pointed-to type equals the call's type;
        // otherwise the output expression itself is the target.
        const PointerType* pointer = PointerType::cast(output->type());
        if (pointer != nullptr && cg_type_equals_type_structural(pointer->base(), call->type())) {
            target = m_nodes.derefExpr(output);
        }
    }
    return m_nodes.assignExpr(target, call);
}

} // namespace CG
