/*
 * Lowers the matrix code of a scope in two stages. The operator stage runs only if the tables hold
 * an operation entry with a matrix argument: for each function it registers the patterns whose
 * keys have an entry, gathers and orders the candidate expressions, and offers each one to its
 * patterns until one succeeds. LinalgLowering holds the state that this stage carries from
 * function to function. The library-call stage then runs in any case and lowers calls to the
 * functions in kLibraryAlgorithms for which a lookup finds an entry.
 */
#include "xform/cg_linalg_lowering.h"

#include "facade/corevekfacade.h"
#include "xform/matrixpatterns.h"
#include "xform/moxaddminusopsearcher.h"
#include "xform/passtools.h"
#include "xform/vekfunctionlowering.h"

#include <ondo_vek/base/vekentry.h>

#include <ondo/assert.h>
#include <ondo/cfg.h>
#include <ondo/ctx.h>
#include <ondo/expr.h>
#include <ondo/fcn.h>
#include <ondo/idlinkedlist.h>
#include <ondo/irintrinsic.h>
#include <ondo/mempool.h>
#include <ondo/pst.h>
#include <ondo/scope.h>
#include <ondo/sourcelocation.h>
#include <ondo/stmt.h>
#include <ondo/type.h>
#include <ondo/vekintrinsic.h>

#include <algorithm>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace CG {

namespace {

constexpr const char* kAssertPath = "xform/cg_linalg_lowering";
constexpr const char* kProfileName = "CG::cg_linalg_lowering_scope";

// The operation codes whose matrix expressions are candidates.
constexpr OP::Code kCandidateCodes[] = {OP::EQUAL,
                                        OP::NOT_EQUAL,
                                        OP::LESS_THAN,
                                        OP::LESS_THAN_OR_EQUAL,
                                        OP::GREATER_THAN,
                                        OP::GREATER_THAN_OR_EQUAL,
                                        OP::SHIFT_LEFT,
                                        OP::SHIFT_RIGHT,
                                        OP::SHIFT_RIGHT_LOGICAL,
                                        OP::SHIFT_RIGHT_ARITHMETIC,
                                        OP::ADD,
                                        OP::MINUS,
                                        OP::MULTIPLY,
                                        OP::CAST,
                                        OP::COMPLEX_CONJUGATE,
                                        OP::MATRIX_TRANSPOSE,
                                        OP::MATRIX_MULTIPLY,
                                        OP::MATRIX_RESHAPE_VAL};

// An input made by one of these codes keeps its consumer out of the candidates.
constexpr std::int32_t kBlockingInputCodes[] = {OP::HOST_NODE_1081, OP::HOST_NODE_1082,
                                                OP::OPAQUE_CALL};

// The library functions whose calls the library-call stage lowers.
constexpr Intrinsic::Id kLibraryAlgorithms[] = {Intrinsic::INV, Intrinsic::DET, Intrinsic::MLDIVIDE,
                                                Intrinsic::MRDIVIDE};

// The values index LinalgLowering::patterns, so NUM_PATTERNS must stay last.
enum PatternId {
    MULTIPLY_HERMITIAN,
    MULTIPLY_TRANSPOSE,
    HERMITIAN,
    ATOMIC_WITH_CAST_REMOVAL,
    ATOMIC,
    ADD_MINUS,
    MUL_DIV,
    NUM_PATTERNS
};

// One row of the registration: the key asked, the pattern it enables and
// the operation codes whose lists receive the pattern. The composites come
// first, so a transpose or conjugate is taken whole before alone.
struct Registration {
    const char* key;
    PatternId pattern;
    std::vector<OP::Code> codes;
};

const std::vector<Registration>& registrations() {
    // Built once, on the first call. The row order becomes the order in which patterns are tried,
    // because registerPatterns appends to the lists row by row.
    static const std::vector<Registration> table = {
#define LINALG_PATTERN(key, pattern, ...) {key, pattern, {__VA_ARGS__}},
#include "xform/cg_linalg_patterns.def"
#undef LINALG_PATTERN
    };
    return table;
}

// The state of the operator stage for one run of the pass.
struct LinalgLowering {
    explicit LinalgLowering(Scope* aScope)
        : scope(aScope), ctx(aScope->ctx()), pool(ctx->createPool(kAssertPath, __LINE__)),
          facade(std::make_unique<CoreVekFacade>(ctx)) {
        for (OP::Code code : kCandidateCodes) {
            patternLists[code];
        }
        patterns[MULTIPLY_HERMITIAN] = std::make_unique<MatrixMultiplyHermitian>(pool, answers);
        patterns[MULTIPLY_TRANSPOSE] = std::make_unique<MatrixMultiplyTranspose>(pool, answers);
        patterns[HERMITIAN] = std::make_unique<HermitianOper_Matrix>(pool, answers);
        patterns[ATOMIC_WITH_CAST_REMOVAL] =
            std::make_unique<AtomicOperWithCastRemoval_Matrix>(pool, answers);
        patterns[ATOMIC] = std::make_unique<AtomicOper_Matrix>(pool, answers);
        // The searcher has to exist before AddMinusOper_Matrix, which is given its raw pointer
        // while this struct keeps ownership.
        addMinus = std::make_unique<MOXAddMinusOpSearcher>(facade.get(), ctx);
        patterns[ADD_MINUS] = std::make_unique<AddMinusOper_Matrix>(pool, answers, addMinus.get());
        patterns[MUL_DIV] = std::make_unique<MulDivOper_Matrix>(pool, answers);
    }
    ~LinalgLowering() {
        // Members would normally be destroyed after this body, and so after the pool. The resets
        // bring the patterns and the facade down while the pool still exists.
        addMinus.reset();
        for (auto& pattern : patterns) {
            pattern.reset();
        }
        facade.reset();
        ctx->destroyPool(pool);
    }
    LinalgLowering(const LinalgLowering&) = delete;
    LinalgLowering& operator=(const LinalgLowering&) = delete;

    Scope* scope;
    CG_Ctx* ctx;
    MemPool* pool;
    std::unique_ptr<CoreVekFacade> facade;
    std::map<std::int32_t, std::vector<PatternSearch*>> patternLists;
    KeyAnswers answers;
    std::unique_ptr<MOXAddMinusOpSearcher> addMinus;
    std::unique_ptr<PatternSearch> patterns[NUM_PATTERNS];
};

// --- Walk ---------------------------------------------------------------------------

template <class Visit> void forEachFunction(Scope* scope, MemPool* pool, Visit visit) {
    // The functions are listed before the first visit, so the walk doesn't step through the
    // scope's symbols while a visit changes them.
    IdLinkedList<Fcn*>* fcns = lowering::collectScopeFunctions(scope, pool);
    for (auto* link = fcns->first(); link != nullptr; link = link->next) {
        visit(link->value);
    }
}

// --- Decisions ------------------------------------------------------------------------

void registerPatterns(LinalgLowering& pass) {
    // Emptied first: the lists of a function never hold another's patterns.
    for (auto& codeAndList : pass.patternLists) {
        codeAndList.second.clear();
    }
    for (const Registration& row : registrations()) {
        VekIntrinsic key = VekIntrinsic::fromString(row.key);
        // Asked anew for each function, with the facade already set to its graph.
        bool answer = pass.facade->keyIsReplaceable(key, ZMK_CORE::VekControl::MATRIX_TYPE_CHECK);
        // A negative answer is stored too, replacing what the previous function left for the key.
        pass.answers[key.value()] = answer;
        if (!answer) {
            continue;
        }
        for (OP::Code code : row.codes) {
            pass.patternLists[code].push_back(pass.patterns[row.pattern].get());
        }
    }
}

// True for a region that starts with an if or switch on a matrix-valued condition; a region
// without an entry statement has none.
bool hasMatrixSwitch(const Region* region) {
    Stmt* entry = region->entryStmt();
    if (entry == nullptr || (!IfStmt::isa(entry) && !SwitchStmt::isa(entry))) {
        return false;
    }
    Expr* condition = entry->inData(0);
    return condition != nullptr && MatrixType::isa(condition->type());
}

// Walks the region tree with an explicit stack and puts aside the statements of regions governed
// by a matrix condition, so that isCandidate turns their expressions down.
std::set<const Stmt*> collectExcludedStmts(Cfg* cfg) {
    std::set<const Stmt*> excluded;
    Pst pst(cfg, 1);
    std::vector<const Region*> stack{pst.root()};
    while (!stack.empty()) {
        const Region* region = stack.back();
        stack.pop_back();
        for (RegionChildIterator it(region); it.hasCurrent(); it.advance()) {
            stack.push_back(it.current());
        }
        bool structured =
            region->isIfRegion() || region->isSwitchRegion() || region->isUnstructuredRegion();
        // A parent region is popped before its children, so a nested region whose entry statement
        // is already excluded isn't gone through again.
        if (structured && excluded.count(region->entryStmt()) == 0 && hasMatrixSwitch(region)) {
            for (RegionStmtIterator it(region); it.hasCurrent(); it.advance()) {
                excluded.insert(it.current());
            }
        }
    }
    return excluded;
}

bool isCandidateCode(OP::Code code) {
    return std::find(std::begin(kCandidateCodes), std::end(kCandidateCodes), code) !=
           std::end(kCandidateCodes);
}

bool hasBlockingInput(const Expr* expr) {
    for (int i = 0; i < expr->numInData(); ++i) {
        const Expr* input = expr->inData(i);
        if (input != nullptr &&
            std::find(std::begin(kBlockingInputCodes), std::end(kBlockingInputCodes),
                      static_cast<std::int32_t>(input->op())) != std::end(kBlockingInputCodes)) {
            return true;
        }
    }
    return false;
}

bool touchesStaticMatrix(const Expr* expr) {
    if (StaticMatrixType::isa(expr->type())) {
        return true;
    }
    for (int i = 0; i < expr->numInData(); ++i) {
        if (StaticMatrixType::isa(expr->inDataType(i))) {
            return true;
        }
    }
    return false;
}

bool isCandidate(const Expr* expr, const std::set<const Stmt*>& excluded) {
    // The exclusion goes by the root statement, so an operator nested deep inside an excluded
    // statement is left out as well.
    return excluded.count(expr->rootStmt()) == 0 && isCandidateCode(expr->op()) &&
           !hasBlockingInput(expr) && touchesStaticMatrix(expr);
}

using Candidates = std::list<Expr*>;

Candidates collectCandidates(Cfg* cfg, const std::set<const Stmt*>& excluded) {
    Candidates found;
    for (Node* node : cfg->nodes()) {
        Expr* expr = Expr::cast(node);
        if (expr != nullptr && isCandidate(expr, excluded)) {
            found.push_back(expr);
        }
    }
    return found;
}

void moveBefore(Candidates& list, Expr* node, Candidates::iterator before) {
    // before must not point at node itself: remove erases that element and would leave the
    // iterator dangling. Iterators to other elements of a std::list stay valid.
    list.remove(node);
    list.insert(before, node);
}

Candidates::iterator find(Candidates& list, const Expr* node) {
    return std::find(list.begin(), list.end(), node);
}

// Consumers are visited after their producers.
void producersFirst(const Candidates& graphOrder, Candidates& visit) {
    // Places a candidate directly before its consumer if that is listed too. With p and q feeding
    // m and a graph order of m, p, q, the list becomes p, m, q and then p, q, m. A candidate whose
    // consumer isn't an expression in the list is not moved by its own turn.
    for (Expr* candidate : graphOrder) {
        Expr* consumer = Expr::cast(candidate->outData());
        if (consumer != nullptr && find(visit, consumer) != visit.end()) {
            visit.remove(candidate);
            moveBefore(visit, candidate, find(visit, consumer));
        }
    }
}

bool anyMultiply(const Candidates& candidates) {
    return std::any_of(candidates.begin(), candidates.end(),
                       [](const Expr* e) { return e->op() == OP::MATRIX_MULTIPLY; });
}

// Each operator of two or more inputs is grouped with its operand chains at
// the end, after them, so the multiply patterns meet the chains whole.
void groupOperandChains(const Candidates& snapshot, Candidates& visit) {
    Expr* anchor = nullptr;
    // Runs backwards over the snapshot and builds the new order from the end. For t1, t2, m, where
    // t1 and t2 are one-input operands of m, m goes to the end, t1 before m and t2 before t1,
    // which gives t2, t1, m.
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        Expr* e = *it;
        if (e->numInData() < 2) {
            continue;
        }
        moveBefore(visit, e, anchor == nullptr ? visit.end() : find(visit, anchor));
        anchor = e;
        for (int i = 0; i < e->numInData(); ++i) {
            // The chain ends at an operand with two or more inputs, which gets its own turn if
            // listed, at one that isn't in the list, or below a leaf.
            for (Expr* x = e->inData(i);
                 x != nullptr && x->numInData() < 2 && find(visit, x) != visit.end();
                 x = x->numInData() > 0 ? x->inData(0) : nullptr) {
                moveBefore(visit, x, find(visit, anchor));
                anchor = x;
            }
        }
    }
}

bool answered(const LinalgLowering& pass, const char* key) {
    auto found = pass.answers.find(VekIntrinsic::fromString(key).value());
    return found != pass.answers.end() && found->second;
}

Candidates orderCandidates(const LinalgLowering& pass, const Candidates& graphOrder) {
    Candidates visit = graphOrder;
    producersFirst(graphOrder, visit);
    // Regrouping is done only if there is a matrix multiply and at least one of these two keys is
    // replaceable; otherwise the order from producersFirst stands.
    if (!anyMultiply(visit) ||
        (!answered(pass, "ZMK_OP_TRMUL") && !answered(pass, "ZMK_OP_HMMUL"))) {
        return visit;
    }
    // groupOperandChains moves elements of visit as it goes, so it needs a fixed copy to iterate
    // over.
    Candidates snapshot = visit;
    groupOperandChains(snapshot, visit);
    return visit;
}

// --- Rewrite --------------------------------------------------------------------------

bool offer(LinalgLowering& pass, Expr* candidate) {
    // The candidates are raw pointers gathered up front; replacing a larger pattern may already
    // have taken this node away.
    if (!candidate->isLive() || candidate->markedForDeletion()) {
        return false;
    }
    TagCreatorSourceLocationPropagator location(candidate);
    std::vector<PatternSearch*> list = pass.patternLists[candidate->op()];
    for (PatternSearch* pattern : list) {
        // The first pattern that replaces the expression ends the search, so the order of the list
        // decides between patterns that would both match.
        if (pattern->searchAndReplace(candidate, pass.ctx, pass.facade.get())) {
            return true;
        }
    }
    return false;
}

void lowerFunction(LinalgLowering& pass, Cfg* cfg) {
    if (cfg == nullptr) {
        return;
    }
    // The facade was built without a graph and is reused, so it is set to this one before
    // registerPatterns questions it.
    pass.facade->setCfg(cfg);
    registerPatterns(pass);
    Candidates candidates =
        orderCandidates(pass, collectCandidates(cfg, collectExcludedStmts(cfg)));
    bool changed = false;
    for (Expr* candidate : candidates) {
        // offer stands to the left of || so that it runs for each candidate, even after one has
        // changed the graph.
        changed = offer(pass, candidate) || changed;
    }
    if (changed) {
        cg_cfg_make_compact(cfg);
    }
}

// --- Library-call stage -----------------------------------------------------------------

bool isLoweredAlgorithm(const Fcn* callee) {
    const LibraryFcn* library = LibraryFcn::cast(callee);
    return library != nullptr &&
           std::find(std::begin(kLibraryAlgorithms), std::end(kLibraryAlgorithms),
                     library->intrinsic()) != std::end(kLibraryAlgorithms) &&
           library->isLowerable();
}

void lowerLibraryCall(MemPool* pool, Cfg* cfg, AbstractCallExpr* call) {
    CoreVekFacade facade(cfg, pool);
    Scope* implScope = cg_c_vek_impl(cfg->ctx());
    ZMK_CORE::VekEntry* entry = facade.doVekLookup(call, false, MoxLookupMode::Mode(0), nullptr);
    // With no entry, or with a customization entry, the call stays as it is.
    if (entry == nullptr || entry->isCustomization()) {
        return;
    }
    facade.lowerCallExpr(call, facade.getImplementationFcn(entry, implScope), entry);
}

void lowerLibraryCalls(MemPool* pool, Fcn* fcn) {
    Cfg* cfg = fcn->cfg();
    if (cfg == nullptr) {
        return;
    }
    // Calls are gathered first and lowered afterwards, so the loop over the nodes isn't disturbed
    // by the rewriting.
    std::vector<AbstractCallExpr*> calls;
    for (Node* node : cfg->nodes()) {
        if (AbstractCallExpr* call = AbstractCallExpr::cast(node)) {
            Fcn* callee = call->calleeFcnOrNull();
            // Checked for each call in the graph, not just library calls: a call without a known
            // callee breaks the invariant.
            CG_ASSERT_AT(kAssertPath, callee != 0);
            if (isLoweredAlgorithm(callee)) {
                calls.push_back(call);
            }
        }
    }
    for (AbstractCallExpr* call : calls) {
        lowerLibraryCall(pool, cfg, call);
    }
    // Unlike lowerFunction, this compacts the graph even when no call in it was lowered.
    cg_cfg_make_compact(cfg);
}

} // namespace

void cg_linalg_lowering_scope(Scope* scope) {
    lowering::ScopedProfileRecord profile(kProfileName, kAssertPath, __LINE__);
    CG_Ctx* ctx = scope->ctx();
    // Only the operator stage depends on this test. pass lives inside the block, so its pool and
    // facade are gone before the library-call stage starts.
    if (CoreVekFacade::entryWithGivenTypeExists(ctx, ZMK_CORE::VekControl::MATRIX_TYPE_CHECK,
                                                ZMK_CORE::VekControl::OPERATION_ENTRY)) {
        LinalgLowering pass(scope);
        forEachFunction(scope, pass.pool, [&](Fcn* fcn) { lowerFunction(pass, fcn->cfg()); });
    }
    MemPool* pool = ctx->createPool(kAssertPath, __LINE__);
    forEachFunction(scope, pool, [&](Fcn* fcn) { lowerLibraryCalls(pool, fcn); });
    ctx->destroyPool(pool);
}

} // namespace CG
