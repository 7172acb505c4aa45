/*
 * Replaces calls, and the bodies of whole functions, by calls of target functions found in the
 * replacement tables. A run lists the scope's functions first, lowers the calls inside those that
 * are not to be lowered whole, and then walks the same list again for the whole-function work. A
 * function whose body could not be replaced has its calls lowered at that point. Both paths share
 * one lookup, one record per matched entry and the facade's rewriting, and they report the target
 * functions they used to the usage record when there is one.
 */
#include "xform/vekfunctionlowering.h"

#include "base/vekassert.h"
#include "c/vekcentry.h"
#include "facade/corevekfacade.h"
#include "vek_utils/callparts.h"
#include "vek_utils/moxreplexprflags.h"
#include "vek_utils/vekcginterface.h"
#include "vek_utils/vektools.h"
#include "xform/passtools.h"
#include "xform/vekmemset2zero.h"

#include <ondo_vek/base/vekentry.h>

#include <ondo/cfg.h>
#include <ondo/ctx.h>
#include <ondo/expr.h>
#include <ondo/exprtools.h>
#include <ondo/fcn.h>
#include <ondo/irintrinsic.h>
#include <ondo/mempool.h>
#include <ondo/moxlookupmode.h>
#include <ondo/moxtags.h>
#include <ondo/nodefactory.h>
#include <ondo/scope.h>
#include <ondo/sourcelocation.h>
#include <ondo/type.h>
#include <ondo/typetools.h>
#include <ondo/var.h>
#include <ondo/vekcontrolhost.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace CG {
namespace lowering {

namespace {

using ZMK_CORE::VekControl;
using ZMK_CORE::VekEntry;

constexpr const char* kAssertPath = "xform/vekfunctionlowering";
constexpr const char* kProfileName = "CG::lowering::cg_transform_target_fcns";

// Callee expressions of these IR codes are never lowered in the matrix mode.
constexpr std::int32_t kExcludedMatrixCalleeCodes[] = {OP::HOST_NODE_1081, OP::HOST_NODE_1082};
// The context's built-in type to which single-precision intrinsics go.
constexpr int kPromotedTypeNumber = 3;

// The single-precision intrinsics that have a double form to go to.
bool isPromotableIntrinsic(int intrinsic) {
    // The list decides which intrinsics may change type at all. Whether the promoted form exists
    // is checked again by promoteSinglePrecisionCall, which leaves the call alone when the lookup
    // gives null.
    switch (intrinsic) {
    case Intrinsic::SIN:
    case Intrinsic::COS:
    case Intrinsic::TAN:
    case Intrinsic::ASIN:
    case Intrinsic::ACOS:
    case Intrinsic::ATAN:
    case Intrinsic::ATAN2:
    case Intrinsic::SINH:
    case Intrinsic::COSH:
    case Intrinsic::TANH:
    case Intrinsic::EXP:
    case Intrinsic::LOG:
    case Intrinsic::LOG10:
    case Intrinsic::SQRT:
    case Intrinsic::POW:
    case Intrinsic::FLOOR:
    case Intrinsic::CEIL:
    case Intrinsic::ROUND:
    case Intrinsic::FIX:
    case Intrinsic::HYPOT:
    case Intrinsic::FMOD:
    case Intrinsic::REM:
    case Intrinsic::ASINH:
    case Intrinsic::ACOSH:
        return true;
    default:
        return false;
    }
}

bool hasPointerType(const Var* var) {
    return var->type() != nullptr && cg_type_is_pointer(var->type());
}

// A null name equals nothing, not even another null, so unnamed variables never pair up in
// inPlacePairsAgree.
bool sameName(const char* a, const char* b) {
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

// A pointer to a matrix becomes the matrix.
Type* withoutPointerToMatrix(Type* type) {
    // Only one pointer level is looked through, and only when a matrix lies directly below it; a
    // pointer to a pointer or to a scalar comes back unchanged, as does null.
    if (type != nullptr && PointerType::isa(type)) {
        Type* base = static_cast<PointerType*>(type)->base();
        if (base != nullptr && MatrixType::isa(base)) {
            return base;
        }
    }
    return type;
}

Type* withoutOnePointer(Type* type) {
    return type != nullptr && PointerType::isa(type) ? static_cast<PointerType*>(type)->base()
                                                     : type;
}

bool fcnHasComplexIO(const Fcn* fcn) {
    for (int i = 0; i < fcn->numInputs(); ++i) {
        if (cg_type_contains_complex_type(fcn->inputType(i))) {
            return true;
        }
    }
    for (int i = 0; i < fcn->numOutputs(); ++i) {
        if (cg_type_contains_complex_type(fcn->outputType(i))) {
            return true;
        }
    }
    return false;
}

// A variable as the place an output goes: through the pointer when it is one.
Expr* outputPlace(NodeFactory& nodes, Var* var) {
    // A pointer variable stands for an output passed by reference, so the write must go to what it
    // points to and not to the pointer itself.
    VarExpr* read = nodes.varExpr(var);
    return hasPointerType(var) ? static_cast<Expr*>(nodes.derefExpr(read)) : read;
}

// The statements between the graph's start and end.
std::vector<Stmt*> bodyOf(Cfg* cfg) {
    std::vector<Stmt*> body;
    for (Stmt* s = cfg->start()->next(); s != nullptr && s != cfg->end(); s = s->next()) {
        body.push_back(s);
    }
    return body;
}

// The name under which a callee is looked up: its template's, else its own.
// The facade reads the key from the callee's name, so the lowering names the
// callee so for the lookup and the rewrite (ScopedFcnName gives it back).
const char* lookupKey(const Fcn* callee) {
    const Fcn* templateFcn = TagMoxLookup::getTemplateFcn(callee);
    return templateFcn != nullptr && templateFcn->name() != nullptr ? templateFcn->name()
                                                                    : callee->name();
}

// The lookup record of one matched entry for one run.
struct LoweredEntryRecord {
    // The callee of the lookup that first matched the entry; later hits of the same entry reuse
    // the record and do not change it.
    Fcn* conceptualFcn = nullptr;
    // Made when first needed.
    Fcn* implFcn = nullptr;
    // The key of the record in EntryRecordCache. It is never a customization, because lookUp
    // filters those out before asking for a record.
    VekEntry* entry = nullptr;
    VekEntry* queryEntry = nullptr;
    // The first header of the entry's C implementation, or null.
    const char* headerName = nullptr;
    // Whether implFcn has complex inputs or outputs, once asked (the
    // function the answer is of, else null).
    const Fcn* complexIOFcn = nullptr;
    // Has a meaning only while complexIOFcn equals implFcn.
    bool complexIO = false;
    // The host's constant of a function the record's uses name, once asked
    // (the function it is of, else null).
    Fcn* usedFcn = nullptr;
    Const* usedConst = nullptr;
};

// The answer is worked out again only when implFcn has changed since the last question. While
// implFcn is still null both pointers are equal and the default false comes back, so callers test
// implFcn first.
bool implHasComplexIO(LoweredEntryRecord& record) {
    if (record.complexIOFcn != record.implFcn) {
        record.complexIO = fcnHasComplexIO(record.implFcn);
        record.complexIOFcn = record.implFcn;
    }
    return record.complexIO;
}

// The records of a run by entry.
class EntryRecordCache {
public:
    // The map is authoritative and holds every record; the small table in front of it only
    // shortens the search for the first entries of a run.
    explicit EntryRecordCache(MemPool* pool)
        : m_pool(pool), m_map(cg_prop_create_1_to_n_ptr_map(pool, nullptr)) {}
    // Only the map is given back here; the records were made in the pool and stay there.
    ~EntryRecordCache() { m_pool->destroy(m_map); }
    EntryRecordCache(const EntryRecordCache&) = delete;
    EntryRecordCache& operator=(const EntryRecordCache&) = delete;

    LoweredEntryRecord* find(const VekEntry* entry) {
        // Records are never dropped during a run: a remembered one stays the
        // entry's own.
        std::size_t slot = recentSlot(entry);
        // The probe ends at the entry or at the first empty slot, and the slot where it stopped is
        // then the right place to remember the entry. The loop is sure to end because remember
        // never fills more than half of the table.
        for (; m_recent[slot].entry != nullptr; slot = (slot + 1) & (kRecentSlots - 1)) {
            if (m_recent[slot].entry == entry) {
                return m_recent[slot].record;
            }
        }
        const std::vector<const void*>* values = m_map->values(entry);
        if (values == nullptr || values->empty()) {
            return nullptr;
        }
        auto* record = static_cast<LoweredEntryRecord*>(const_cast<void*>(values->front()));
        remember(slot, entry, record);
        return record;
    }
    // Expects that find has just failed for this entry, as in recordOf; it does not look for an
    // existing record. The record is copied into the pool, so the returned pointer stays valid
    // while the caller's own copy goes away.
    LoweredEntryRecord* add(const LoweredEntryRecord& record) {
        auto* stored = m_pool->make<LoweredEntryRecord>(record);
        m_map->add(record.entry, stored);
        std::size_t slot = recentSlot(record.entry);
        while (m_recent[slot].entry != nullptr) {
            slot = (slot + 1) & (kRecentSlots - 1);
        }
        remember(slot, record.entry, stored);
        return stored;
    }

private:
    // The first records found, by the entry's address (open addressing,
    // linear probing); the map answers for the others.
    static constexpr std::size_t kRecentSlots = 64;
    // With 64 slots at most 32 are used. The empty ones are what ends a probe for an entry that is
    // not in the table, so the limit must stay below kRecentSlots.
    static constexpr std::size_t kMostRecent = kRecentSlots / 2;
    struct Recent {
        const VekEntry* entry = nullptr;
        LoweredEntryRecord* record = nullptr;
    };
    // Shifting a 64-bit product right by 58 leaves its top 6 bits, a number from 0 to 63. The
    // shift is therefore tied to kRecentSlots being 64 and has to change along with it.
    static std::size_t recentSlot(const VekEntry* entry) {
        const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(entry));
        return static_cast<std::size_t>((bits * 0x9e3779b97f4a7c15ULL) >> 58);
    }
    // The slot must be the one where a probe for this same entry stopped, or find would not reach
    // it later. Once 32 entries are remembered this does nothing, and further entries are answered
    // by the map.
    void remember(std::size_t emptySlot, const VekEntry* entry, LoweredEntryRecord* record) {
        if (m_numRecent < kMostRecent) {
            m_recent[emptySlot] = Recent{entry, record};
            ++m_numRecent;
        }
    }

    MemPool* m_pool;
    OneToManyPtrMap* m_map;
    Recent m_recent[kRecentSlots] = {};
    std::size_t m_numRecent = 0;
};

// The state of one run: what it was asked to do and what it found so far.
struct LoweringRun {
    // Takes the context from the scope and the host interface from the context's control. Without
    // a control cgInterface stays null, and isCandidateCall then skips its ground connector test.
    LoweringRun(Scope* scope, MemPool* pool, const char* name, bool replace,
                VekFcnLoweringMode mode, TargetFcnsUsage* usage)
        : scope(scope), ctx(scope->ctx()), pool(pool), name(name), replace(replace), mode(mode),
          usage(usage), cache(pool) {
        if (VekControl* control = ZMK_CORE::VekTools::getVekControl(ctx)) {
            cgInterface = control->getCGInterface();
        }
    }

    // The context's scope of target library functions; made when first
    // asked for, as cg_c_vek makes it, and the same ever after.
    Scope* cVekScope() {
        if (cVek == nullptr) {
            cVek = cg_c_vek(ctx);
        }
        return cVek;
    }

    Scope* scope;
    CG_Ctx* ctx;
    MemPool* pool;
    Scope* cVek = nullptr;
    // Kept but not read.
    const char* name;
    // When false, no function is lowered whole, and without a host object calls are at most
    // promoted from single precision instead of being looked up.
    bool replace;
    VekFcnLoweringMode mode;
    // May be null; recordUse then records nothing.
    TargetFcnsUsage* usage;
    ZMKCG::VekCGInterface* cgInterface = nullptr;
    EntryRecordCache cache;
    // The host's constant of the function whose uses were recorded last.
    Fcn* lastUser = nullptr;
    // Belongs to lastUser and is renewed together with it in recordUse.
    Const* lastUserConst = nullptr;
};

// What a lookup found: the run's record of the entry (null on a miss or a
// customization: a record's entry is never one) and the query it made (null
// when it made none).
struct Lookup {
    // Both pointers may be set independently: a customization leaves record null but keeps the
    // query, which the callers still have to detach from a call they remove.
    LoweredEntryRecord* record = nullptr;
    VekEntry* query = nullptr;
};

// What lowering a function whole calls in its body's place.
struct WholeFcnPlan {
    // The template of the function, or a new function of its shape.
    Fcn* callee = nullptr;
    // The function whose output names inPlacePairsAgree compares. It differs from callee only when
    // a template exists but the outputs were not moved, so that a new function was built for the
    // lookup.
    Fcn* templateFcn = nullptr;
    // The function's outputs moved into inputs: the replacement works on
    // implementation types.
    bool loweredTypes = false;
    // The places of the template's outputs that the function does not have.
    std::vector<Var*> missing;
    // The locals made among them; the others are the function's own inputs.
    std::vector<Var*> created;
};

// One object serves one run over one scope. The entry records, the scope of library functions and
// the last user are kept in m_run, so nothing found here carries over to the next run.
class FcnLoweringPass {
public:
    FcnLoweringPass(Scope* scope, MemPool* pool, const char* name, bool replace,
                    VekFcnLoweringMode mode, TargetFcnsUsage* usage)
        : m_run(scope, pool, name, replace, mode, usage) {}
    FcnLoweringPass(const FcnLoweringPass&) = delete;
    FcnLoweringPass& operator=(const FcnLoweringPass&) = delete;

    void run();

private:
    // --- Decisions ----------------------------------------------------------------
    bool tablesHaveEntriesOfMode() const;
    bool isOfModeKind(const Type* type) const;
    bool hasIOOfModeKind(const Fcn* fcn) const;
    bool outputsMovedToInputs(const Fcn* fcn) const;
    bool isWholeFcnCandidate(const Fcn* fcn) const;
    bool isWholeFcnLowerable(const Fcn* fcn) const;
    bool isCandidateCall(const AbstractCallExpr* call) const;
    bool callIsOfModeKind(const AbstractCallExpr* call) const;
    bool refersToGroundConnector(Expr* input) const;
    bool hasHostObject() const { return m_run.ctx->vekControlHost() != nullptr; }
    bool korlanCoder() const;
    // Whether F passes the output of the index through one of its inputs.
    static bool passesOutputByRef(const Fcn* fcn, int output);
    bool inPlacePairsAgree(const Fcn* fcn, const Fcn* templateFcn, const VekEntry* entry) const;

    // --- Call lowering --------------------------------------------------------------
    void lowerCalls(Fcn* fcn);
    void lowerCall(CoreVekFacade& facade, Fcn* fcn, AbstractCallExpr* call);
    void promoteSinglePrecisionCall(AbstractCallExpr* call);
    AbstractCallExpr* buildWrapperCall(AbstractCallExpr* call, Fcn* callee);
    Fcn* buildWrapperFcn(AbstractCallExpr* call, Fcn* callee);

    // --- Whole-function lowering: plan, build, replace, clean up --------------------
    void lowerWholeFcn(Fcn* fcn);
    void releaseIfNeverLookedUp(Fcn* fcn);
    std::optional<WholeFcnPlan> planWholeFcn(Fcn* fcn);
    void collectMissingOutputs(Fcn* fcn, Fcn* templateFcn, std::vector<Var*>& missing,
                               std::vector<Var*>& created) const;
    AbstractCallExpr* buildConceptualCall(NodeFactory& nodes, Fcn* fcn,
                                          const WholeFcnPlan& plan) const;
    std::vector<Expr*> conceptualOutputs(NodeFactory& nodes, Fcn* fcn,
                                         const WholeFcnPlan& plan) const;
    ExprStmt* buildConceptualStmt(NodeFactory& nodes, Fcn* fcn, const WholeFcnPlan& plan,
                                  AbstractCallExpr* call) const;
    bool replaceBody(CoreVekFacade& facade, Fcn* fcn, const WholeFcnPlan& plan,
                     AbstractCallExpr* call, ExprStmt* stmt);
    bool rewriteBody(CoreVekFacade& facade, Fcn* fcn, AbstractCallExpr* call, const Lookup& found,
                     MoxLookupMode::Mode mode, const std::vector<Stmt*>& oldBody);
    void finishWholeFcn(Fcn* fcn, const WholeFcnPlan& plan, bool replaced);

    // --- Lookups and records ----------------------------------------------------------
    Lookup lookUp(CoreVekFacade& facade, AbstractCallExpr* call, Fcn* callee,
                  MoxLookupMode::Mode mode);
    LoweredEntryRecord* recordOf(VekEntry* entry, VekEntry* query, Fcn* callee);
    Fcn* implementationFcn(CoreVekFacade& facade, LoweredEntryRecord* record);
    void findHeaderName(LoweredEntryRecord& record) const;
    // Records that the function's generated code calls the target function.
    void recordUse(Fcn* user, Fcn* targetFcn, LoweredEntryRecord* record);

    LoweringRun m_run;
};

// --- The walk -------------------------------------------------------------------

void FcnLoweringPass::run() {
    // Asking the tables once spares the walk over the scope when they hold no function entry that
    // this mode could use.
    if (!tablesHaveEntriesOfMode()) {
        return;
    }
    // The list is complete before any lowering starts, so functions that the run itself declares
    // are not visited.
    IdLinkedList<Fcn*>* fcns = collectScopeFunctions(m_run.scope, m_run.pool);
    for (auto* link = fcns->first(); link != nullptr; link = link->next) {
        Fcn* fcn = link->value;
        // A function lowered whole has its calls lowered only when that fails.
        if (isWholeFcnCandidate(fcn) && hasIOOfModeKind(fcn)) {
            continue;
        }
        if (Cfg* cfg = fcn->cfg()) {
            lowerCalls(fcn);
            cfg->makeCompact();
        }
    }
    // This needs a walk of its own: a miss in lowerCall marks the callee as visited, and that
    // callee may come earlier in the list than its caller. Releasing it during the first walk
    // could happen before the mark is set.
    for (auto* link = fcns->first(); link != nullptr; link = link->next) {
        Fcn* fcn = link->value;
        lowerWholeFcn(fcn);
        releaseIfNeverLookedUp(fcn);
    }
    m_run.pool->destroy(fcns);
}

// A function the host offered for lookup that no run looked up is the IR's
// own again.
void FcnLoweringPass::releaseIfNeverLookedUp(Fcn* fcn) {
    // All three conditions count: other modes leave the function to later runs, a function not
    // offered for lookup was never changed, and a visited one was tried either as a callee or as a
    // whole function.
    if (m_run.mode == VEK_LOWER_ALL && fcn->allowMoxLookup() && !TagMoxLookup::isVisited(fcn)) {
        EffectTools::raiseClassicFcnLevel(fcn, 2);
        fcn->setIsExported(false);
        TagMoxLookup::clearTag(fcn);
    }
}

// --- Decisions ------------------------------------------------------------------

bool FcnLoweringPass::tablesHaveEntriesOfMode() const {
    // Only the complex and matrix modes can be ruled out in advance; for the others the answer is
    // true without asking the tables.
    const VekFcnLoweringMode mode = m_run.mode;
    if (mode != VEK_LOWER_COMPLEX && mode != VEK_LOWER_MATRIX && mode != VEK_LOWER_MATRIX_WRAPPER) {
        return true;
    }
    const VekControl::TypeEntryCheck check =
        mode == VEK_LOWER_COMPLEX ? VekControl::COMPLEX_TYPE_CHECK : VekControl::MATRIX_TYPE_CHECK;
    return CoreVekFacade::entryWithGivenTypeExists(m_run.ctx, check, VekControl::FUNCTION_ENTRY);
}

// Tests whether a type matters to the mode of the run. A null type counts only in VEK_LOWER_ALL,
// where the type is not examined.
bool FcnLoweringPass::isOfModeKind(const Type* type) const {
    switch (m_run.mode) {
    case VEK_LOWER_ALL:
        return true;
    case VEK_LOWER_COMPLEX:
        return type != nullptr && cg_type_contains_complex_type(type);
    case VEK_LOWER_FIXED_POINT:
        return type != nullptr && cg_type_contains_fixed_point_type(type);
    case VEK_LOWER_MATRIX:
    case VEK_LOWER_MATRIX_WRAPPER:
        return type != nullptr && cg_type_contains_matrix_type(type);
    }
    return false;
}

// One matching input or output is enough. A function without an I/O scope, or with neither inputs
// nor outputs, answers false even in VEK_LOWER_ALL because no loop finds anything to test.
bool FcnLoweringPass::hasIOOfModeKind(const Fcn* fcn) const {
    if (fcn->ioScope() == nullptr) {
        return false;
    }
    for (const Var* input : fcn->inputs()) {
        if (isOfModeKind(input->type())) {
            return true;
        }
    }
    for (const Var* output : fcn->outputs()) {
        if (isOfModeKind(output->type())) {
            return true;
        }
    }
    return false;
}

// Recognizes moved outputs by the count alone: a template with two outputs and a function with
// none gives true, equal counts give false. Without a template there is nothing to compare with,
// and the answer is false.
bool FcnLoweringPass::outputsMovedToInputs(const Fcn* fcn) const {
    if (!m_run.replace || !fcn->allowMoxLookup()) {
        return false;
    }
    const Fcn* templateFcn = TagMoxLookup::getTemplateFcn(fcn);
    return templateFcn != nullptr && hasIOOfModeKind(fcn) &&
           fcn->numOutputs() < templateFcn->numOutputs();
}

// True without a host object, whatever the control says. With a host object the control decides,
// and a missing control means false.
bool FcnLoweringPass::korlanCoder() const {
    VekControl* control = ZMK_CORE::VekTools::getVekControl(m_run.ctx);
    return !hasHostObject() || (control != nullptr && control->korlanCoder());
}

// Tells only whether the function is of the sort that is lowered whole. The type test and the
// check for a body are left to isWholeFcnLowerable, because lowerCall asks this about callees too
// and must leave their calls alone in either case.
bool FcnLoweringPass::isWholeFcnCandidate(const Fcn* fcn) const {
    return m_run.replace && fcn->allowMoxLookup() &&
           ((fcn->isCoderEntryPointFcn() && korlanCoder()) || outputsMovedToInputs(fcn));
}

// The visited test keeps a function from being lowered whole twice, since lowerWholeFcn sets the
// mark before it knows the result. In the wrapper mode this is never true.
bool FcnLoweringPass::isWholeFcnLowerable(const Fcn* fcn) const {
    return !TagMoxLookup::isVisited(fcn) && isWholeFcnCandidate(fcn) && hasIOOfModeKind(fcn) &&
           m_run.mode != VEK_LOWER_MATRIX_WRAPPER && fcn->cfg() != nullptr;
}

// The map goes from output index to input index, with a negative number where there is no pair.
// With {-1, 2}, output 0 is not passed by reference, while output 1 is if input 2 exists and has a
// pointer type.
bool FcnLoweringPass::passesOutputByRef(const Fcn* fcn, int output) {
    const std::vector<int>& refMap = fcn->getRefParamMap();
    if (!fcn->isMoxFcnInPlace() || output < 0 || output >= static_cast<int>(refMap.size())) {
        return false;
    }
    const int input = refMap[static_cast<std::size_t>(output)];
    return input >= 0 && input < fcn->numInputs() && hasPointerType(fcn->inputs()[input]);
}

// Follows dereferences down to their base: for **p it asks about **p, *p and p, then stops,
// because another kind of expression ends the chain. The interface pointer is used unchecked, so
// the caller must have tested it.
bool FcnLoweringPass::refersToGroundConnector(Expr* input) const {
    if (input == nullptr || ExprTools::getPartiallyReferencedVar(input) == nullptr) {
        return false;
    }
    for (Expr* e = input; e != nullptr; e = DerefExpr::isa(e) ? e->inData(0) : nullptr) {
        if (m_run.cgInterface->hasGroundDataConnectorVar(e)) {
            return true;
        }
    }
    return false;
}

bool FcnLoweringPass::isCandidateCall(const AbstractCallExpr* call) const {
    const Fcn* callee = call->calleeFcnOrNull();
    // A call through a pointer has no function to look up.
    if (callee == nullptr) {
        return false;
    }
    if (m_run.mode == VEK_LOWER_MATRIX) {
        // Input 0 of a call node is the callee expression; the arguments start at 1.
        const Expr* calleeExpr = call->inData(0);
        for (std::int32_t code : kExcludedMatrixCalleeCodes) {
            if (calleeExpr != nullptr && calleeExpr->op() == code) {
                return false;
            }
        }
    }
    // The wrapper mode takes only intrinsic or library functions that live in the context's
    // intrinsic scope and are marked as lowerable. User functions stay out, whatever their types.
    if (m_run.mode == VEK_LOWER_MATRIX_WRAPPER &&
        (!(IntrinsicFcn::isa(callee) || LibraryFcn::isa(callee)) ||
         callee->scope() != m_run.ctx->intrinsicScope() ||
         !cg_fcn_is_lowerable_intrinsic(callee))) {
        return false;
    }
    if (!callIsOfModeKind(call)) {
        return false;
    }
    if (m_run.cgInterface != nullptr) {
        // One argument that refers to a ground data connector is enough to leave the whole call as
        // it is.
        for (int i = 0; i < call->numInputs(); ++i) {
            if (refersToGroundConnector(call->input(i))) {
                return false;
            }
        }
    }
    return true;
}

bool FcnLoweringPass::callIsOfModeKind(const AbstractCallExpr* call) const {
    // More than one data input means at least one argument, since input 0 is the callee.
    if (m_run.mode == VEK_LOWER_ALL && call->numInData() > 1) {
        // Every type is of this mode's kind: the first input answers.
        return true;
    }
    for (int i = 1; i < call->numInData(); ++i) {
        if (isOfModeKind(call->inDataType(i))) {
            return true;
        }
    }
    // A multi-output call is judged by its outputs and not by the type of the call node itself. An
    // output slot may be null and is then passed over.
    if (const MultiOutputCallExpr* multi = MultiOutputCallExpr::cast(call)) {
        for (int i = 0; i < multi->numOutputs(); ++i) {
            if (multi->output(i) != nullptr && isOfModeKind(multi->output(i)->type())) {
                return true;
            }
        }
        return false;
    }
    return isOfModeKind(call->type());
}

// Checks that every input and output the entry wants to share storage are shared by the function
// as well. For a pair of input 0 and output 1, refMap[1] must be 0, and input 0 must be a pointer
// with the name of the template's output 1. One pair that fails rejects the entry; a function that
// is not in place has nothing to check.
bool FcnLoweringPass::inPlacePairsAgree(const Fcn* fcn, const Fcn* templateFcn,
                                        const VekEntry* entry) const {
    if (!fcn->isMoxFcnInPlace()) {
        return true;
    }
    std::map<int, int> pairs;
    entry->getInPlaceImplInfo(&pairs);
    const std::vector<int>& refMap = fcn->getRefParamMap();
    for (const auto& [input, output] : pairs) {
        // The order of these tests matters: the range checks come before the places where the two
        // numbers are used as indices.
        const bool agrees =
            output >= 0 && output < static_cast<int>(refMap.size()) &&
            refMap[static_cast<std::size_t>(output)] == input && input >= 0 &&
            input < fcn->numInputs() && output < templateFcn->numOutputs() &&
            sameName(fcn->inputs()[static_cast<std::size_t>(input)]->name(),
                     templateFcn->outputs()[static_cast<std::size_t>(output)]->name()) &&
            hasPointerType(fcn->inputs()[static_cast<std::size_t>(input)]);
        if (!agrees) {
            return false;
        }
    }
    return true;
}

// --- Call lowering --------------------------------------------------------------

void FcnLoweringPass::lowerCalls(Fcn* fcn) {
    Cfg* cfg = fcn->cfg();
    CoreVekFacade facade(cfg, m_run.pool);
    // The calls are collected first and lowered afterwards, because lowering changes the graph
    // that the visit walks over.
    std::vector<AbstractCallExpr*> calls;
    cfg->visitNodes([&](Node* node) {
        AbstractCallExpr* call = AbstractCallExpr::cast(node);
        if (call != nullptr && isCandidateCall(call)) {
            calls.push_back(call);
        }
    });
    for (AbstractCallExpr* call : calls) {
        // An earlier rewrite may have taken the call out of the graph.
        if (!call->isLive()) {
            continue;
        }
        TagCreatorSourceLocationPropagator location(call);
        lowerCall(facade, fcn, call);
    }
}

// Lowers one call in four steps: look up the callee under its key, get the implementation
// function, let the facade rewrite the call, and record the use if the call really changed. Each
// step that gives nothing ends the attempt and leaves the call in place.
void FcnLoweringPass::lowerCall(CoreVekFacade& facade, Fcn* fcn, AbstractCallExpr* call) {
    if (!m_run.replace && !hasHostObject()) {
        promoteSinglePrecisionCall(call);
        return;
    }
    Fcn* callee = call->calleeFcn();
    // A callee that is lowered whole keeps its callers: its new body will call the target
    // function. Returning here also avoids marking it as visited, which would stop
    // isWholeFcnLowerable from accepting it later.
    if (isWholeFcnCandidate(callee) || callee->isMoxFcnInPlace()) {
        return;
    }
    // Stays in force through the lookup, the wrapper's construction and the rewrite, which all
    // read the callee's name. It is given back explicitly once the facade is done, and by the
    // destructor on the early returns.
    ScopedFcnName keyName(callee, lookupKey(callee));
    const Lookup found = lookUp(facade, call, callee, MoxLookupMode::Normal);
    LoweredEntryRecord* record = found.record;
    if (record == nullptr) {
        // The mark says that a lookup was tried, so releaseIfNeverLookedUp leaves this callee's
        // effects and tag as they are.
        TagMoxLookup::isVisited(callee, true);
        return;
    }
    if (m_run.mode == VEK_LOWER_ALL && record->implFcn != nullptr && implHasComplexIO(*record)) {
        return;
    }
    Fcn* implFcn = implementationFcn(facade, record);
    if (implFcn == nullptr) {
        return;
    }
    if (callee->allowMoxLookup()) {
        EffectTools::raiseClassicFcnLevel(callee, 2);
    }
    AbstractCallExpr* target = call;
    const Fcn* targetCallee = callee;
    if (m_run.mode == VEK_LOWER_MATRIX_WRAPPER) {
        // The wrapper call takes the original's place in the graph before the lowering, which then
        // works on the wrapper. The query and the entry still name the old call as their call site
        // and must be moved along with it.
        target = buildWrapperCall(call, callee);
        targetCallee = target->calleeFcnOrNull();
        call->markAndReplaceWith(target);
        moveCallSite({found.query, record->entry}, call, target);
    }
    // Must be taken before the lowering, since it notes the consumer and the operand position of
    // the call; afterwards a replaced call could no longer tell where it stood.
    CallPlace place(target, targetCallee);
    facade.lowerCallExpr(target, implFcn, record->entry);
    keyName.restore();
    // The facade may leave the call unchanged. Then neither the call site nor the usage record is
    // touched, so no header is listed for a function that is not called.
    if (place.rewritten()) {
        moveCallSite({found.query, record->entry}, call, place.current());
        recordUse(fcn, implFcn, record);
    }
}

// Turns a single-precision intrinsic call into the same intrinsic in the promoted type, with casts
// around it: sin(x) on a single x becomes single(sin(promoted(x))). Only the type of the first
// input decides whether the callee counts as single precision.
void FcnLoweringPass::promoteSinglePrecisionCall(AbstractCallExpr* call) {
    IntrinsicFcn* callee = IntrinsicFcn::cast(call->calleeFcnOrNull());
    if (callee == nullptr || callee->numInputs() == 0 || !SingleType::isa(callee->inputType(0))) {
        return;
    }
    // Any other single-precision intrinsic is left as it is.
    if (!isPromotableIntrinsic(callee->intrinsic())) {
        return;
    }
    IntrinsicFcn* promoted = IntrinsicFcn::lookup(m_run.ctx, callee->intrinsic(),
                                                  cg_ctx_type(m_run.ctx, kPromotedTypeNumber));
    // The call stays as it is when there is no promoted form, when the lookup gives the same
    // function back, or when the number of inputs differs, as the arguments are matched one to one
    // below.
    if (promoted == nullptr || promoted == callee || promoted->numInputs() != call->numInputs()) {
        return;
    }
    // All inputs are tested before the first node is made, so giving up here leaves no half-built
    // call in the graph.
    for (int i = 0; i < call->numInputs(); ++i) {
        if (call->input(i) == nullptr) {
            return;
        }
    }
    NodeFactory nodes(call->cfg());
    CallParts parts;
    parts.callee = promoted;
    for (int i = 0; i < call->numInputs(); ++i) {
        Type* inputType = promoted->inputType(i);
        Expr* input = call->input(i);
        // An input that already has the promoted type goes in directly; the others get a cast.
        parts.inputs.push_back(input->type() != nullptr &&
                                       input->type()->equals(inputType, 0, 0, 0, 0, 0)
                                   ? input
                                   : nodes.castExpr(input, inputType));
    }
    parts.type = promoted->firstOutputType();
    // The result is cast back to the type of the old call, so its consumer sees no change of type.
    Expr* result = nodes.castExpr(buildCall(nodes, m_run.pool, parts), call->type());
    call->swap(result);
}

// Declares a function with the shape of this particular call, taking the types from the call's
// operands and not from the callee's declaration. It gets the callee's current name, which at this
// point is the lookup key set by lowerCall.
Fcn* FcnLoweringPass::buildWrapperFcn(AbstractCallExpr* call, Fcn* callee) {
    FcnBuilder wrapper(cg_c_vek(m_run.ctx), callee->name(), m_run.pool, 1, false, true);
    for (int i = 0; i < call->numInputs(); ++i) {
        // The callee takes position 0 among the data inputs, hence i + 1 for argument i.
        wrapper.addInput(withoutPointerToMatrix(call->inDataType(i + 1)));
    }
    if (const MultiOutputCallExpr* multi = MultiOutputCallExpr::cast(call)) {
        for (int i = 0; i < multi->numOutputs(); ++i) {
            wrapper.addOutput(withoutPointerToMatrix(multi->output(i)->type()));
        }
        return wrapper.create();
    }
    Type* outputType = call->type();
    const Node* consumer = call->outData();
    // When the call is the right side of an assignment, operand 1, the destination gives the
    // output type. One pointer level is taken off, since the destination may be an address: for a
    // pointer to a matrix the wrapper returns the matrix.
    if (consumer != nullptr && AssignExpr::isa(consumer) && call->outDataDstIndex() == 1 &&
        consumer->inData(0) != nullptr) {
        outputType = withoutOnePointer(consumer->inData(0)->type());
    }
    wrapper.addOutput(withoutPointerToMatrix(outputType));
    return wrapper.create();
}

// Builds the call of the wrapper with the operands of the original but does not put it into the
// graph; lowerCall does that. A single-output call keeps its type, while a multi-output call
// passes its output places on.
AbstractCallExpr* FcnLoweringPass::buildWrapperCall(AbstractCallExpr* call, Fcn* callee) {
    CallParts parts;
    parts.callee = buildWrapperFcn(call, callee);
    for (int i = 0; i < call->numInputs(); ++i) {
        parts.inputs.push_back(call->input(i));
    }
    if (MultiOutputCallExpr* multi = MultiOutputCallExpr::cast(call)) {
        parts.multiOutput = true;
        for (int i = 0; i < multi->numOutputs(); ++i) {
            parts.outputs.push_back(multi->output(i));
        }
    } else {
        parts.type = call->type();
    }
    NodeFactory nodes(call->cfg());
    AbstractCallExpr* wrapperCall = buildCall(nodes, m_run.pool, parts);
    wrapperCall->derivedFrom(call);
    return wrapperCall;
}

// --- Whole-function lowering ------------------------------------------------------

void FcnLoweringPass::lowerWholeFcn(Fcn* fcn) {
    if (!isWholeFcnLowerable(fcn)) {
        return;
    }
    // From here on the function is either rewritten to call the target function or, through
    // finishWholeFcn, has the calls in its body lowered. A missing plan is the exception: then the
    // function is left untouched and is not marked as visited.
    Cfg* cfg = fcn->cfg();
    CoreVekFacade facade(cfg, m_run.pool);
    std::optional<WholeFcnPlan> plan = planWholeFcn(fcn);
    if (!plan) {
        return;
    }
    // The flag has to be set before replaceBody makes its lookup through this facade.
    if (plan->loweredTypes) {
        facade.setFlags(MoxReplExprFlags::kLoweredTypes);
    }
    NodeFactory nodes(cfg);
    // A null call means that the function's shape does not fit the callee. The statement is then
    // null too, replaceBody is skipped, and the case is finished like a miss.
    AbstractCallExpr* call = buildConceptualCall(nodes, fcn, *plan);
    ExprStmt* stmt = call != nullptr ? buildConceptualStmt(nodes, fcn, *plan, call) : nullptr;
    // Set before the outcome is known: the function counts as tried even if its body stays, which
    // keeps it from a second attempt and from releaseIfNeverLookedUp.
    TagMoxLookup::isVisited(fcn, true);
    const bool replaced = stmt != nullptr && replaceBody(facade, fcn, *plan, call, stmt);
    finishWholeFcn(fcn, *plan, replaced);
}

// Chooses what the new body will call. A function whose outputs were moved into inputs calls its
// template directly; any other gets a new function with the same name, inputs and outputs, as the
// function cannot be made to call itself.
std::optional<WholeFcnPlan> FcnLoweringPass::planWholeFcn(Fcn* fcn) {
    WholeFcnPlan plan;
    Fcn* templateFcn = TagMoxLookup::getTemplateFcn(fcn);
    if (outputsMovedToInputs(fcn)) {
        // Functions with moved outputs are handled only in VEK_LOWER_ALL. In the other modes an
        // empty plan comes back, and as run has skipped their calls already, they pass through
        // unchanged.
        if (m_run.mode != VEK_LOWER_ALL) {
            return std::nullopt;
        }
        plan.loweredTypes = true;
        plan.callee = templateFcn;
        plan.templateFcn = templateFcn;
        collectMissingOutputs(fcn, templateFcn, plan.missing, plan.created);
        return plan;
    }
    // The new function is made in the scope of target library functions, which is one of the
    // places lookUp accepts a callee from.
    FcnBuilder builder(cg_c_vek(m_run.ctx), fcn->name(), m_run.pool, 1, false, true);
    for (const Var* input : fcn->inputs()) {
        builder.addInput(input->type(), input->name());
    }
    for (const Var* output : fcn->outputs()) {
        builder.addOutput(output->type(), output->name());
    }
    plan.callee = builder.create();
    plan.templateFcn = templateFcn != nullptr ? templateFcn : plan.callee;
    return plan;
}

void FcnLoweringPass::collectMissingOutputs(Fcn* fcn, Fcn* templateFcn, std::vector<Var*>& missing,
                                            std::vector<Var*>& created) const {
    // Moved outputs show up as surplus inputs at the end of the list, counted only when the
    // function has no outputs left. With a template of 2 inputs and 2 outputs, a function with 4
    // inputs and no outputs has 2 extra ones; 0 + 2 equals 2, so nothing is missing.
    const int extraInputs = fcn->numInputs() > templateFcn->numInputs() && fcn->numOutputs() == 0
                                ? fcn->numInputs() - templateFcn->numInputs()
                                : 0;
    if (fcn->numOutputs() + extraInputs == templateFcn->numOutputs()) {
        return;
    }
    VarFactory locals(fcn->localScope());
    for (int j = 0; j < templateFcn->numOutputs(); ++j) {
        const Var* output = templateFcn->outputs()[static_cast<std::size_t>(j)];
        // An output shared with an input goes on the missing list as the function's own variable.
        // It is left out of created, because finishWholeFcn destroys what is listed there when the
        // replacement fails.
        if (passesOutputByRef(fcn, j)) {
            missing.push_back(fcn->inputs()[fcn->getRefParamMap()[static_cast<std::size_t>(j)]]);
            continue;
        }
        bool present = false;
        if (extraInputs == 0) {
            for (const Var* own : fcn->outputs()) {
                // Comparing the addresses is enough because names are interned.
                present = present || own->name() == output->name();
            }
        } else {
            for (int i = fcn->numInputs() - extraInputs; i < fcn->numInputs(); ++i) {
                present =
                    present || fcn->inputs()[static_cast<std::size_t>(i)]->name() == output->name();
            }
        }
        if (present) {
            continue;
        }
        // The call needs a place for every output of the template, even one the function does not
        // deliver. The local takes the lowered form of the output's type, in keeping with a call
        // that works on implementation types.
        Var* local = locals.createVar(CoreVekFacade::createLoweredType(output->type(), m_run.ctx),
                                      output->name());
        missing.push_back(local);
        created.push_back(local);
    }
}

// Builds the call that stands for the whole function, passing its leading variables as arguments:
// a callee with 2 inputs gets variables 0 and 1, and whatever follows is left for the outputs.
// Null means that the shapes do not match.
AbstractCallExpr* FcnLoweringPass::buildConceptualCall(NodeFactory& nodes, Fcn* fcn,
                                                       const WholeFcnPlan& plan) const {
    Fcn* callee = plan.callee;
    if (callee->numInputs() > fcn->numInputs()) {
        return nullptr;
    }
    CallParts parts;
    parts.callee = callee;
    for (int i = 0; i < callee->numInputs(); ++i) {
        parts.inputs.push_back(nodes.varExpr(fcn->inputs()[static_cast<std::size_t>(i)]));
    }
    // A single output is not handled here but becomes the left side of an assignment in
    // buildConceptualStmt. From two outputs on, each needs a place, and a wrong count makes the
    // call impossible.
    if (callee->numOutputs() >= 2) {
        parts.multiOutput = true;
        parts.outputs = conceptualOutputs(nodes, fcn, plan);
        if (static_cast<int>(parts.outputs.size()) != callee->numOutputs()) {
            return nullptr;
        }
    }
    return buildCall(nodes, m_run.pool, parts);
}

// The places of a multi-output template call's outputs: F's outputs (or the
// inputs they were moved into), then the missing ones.
std::vector<Expr*> FcnLoweringPass::conceptualOutputs(NodeFactory& nodes, Fcn* fcn,
                                                      const WholeFcnPlan& plan) const {
    const Fcn* callee = plan.callee;
    std::vector<Expr*> outputs;
    // Equal input counts mean that no outputs were appended as inputs, so the function's own
    // outputs are used. Otherwise the surplus inputs are the places: with 2 template inputs and 4
    // of its own, inputs 2 and 3.
    if (fcn->numInputs() == callee->numInputs()) {
        for (int k = 0; k < fcn->numOutputs(); ++k) {
            Var* place = passesOutputByRef(fcn, k)
                             ? fcn->inputs()[fcn->getRefParamMap()[static_cast<std::size_t>(k)]]
                             : fcn->outputs()[static_cast<std::size_t>(k)];
            outputs.push_back(outputPlace(nodes, place));
        }
    } else {
        for (int i = callee->numInputs(); i < fcn->numInputs(); ++i) {
            outputs.push_back(outputPlace(nodes, fcn->inputs()[static_cast<std::size_t>(i)]));
        }
    }
    for (Var* var : plan.missing) {
        // Stops as soon as each output of the callee has a place, so surplus entries of the
        // missing list are not used.
        if (static_cast<int>(outputs.size()) >= callee->numOutputs()) {
            break;
        }
        outputs.push_back(outputPlace(nodes, var));
    }
    return outputs;
}

ExprStmt* FcnLoweringPass::buildConceptualStmt(NodeFactory& nodes, Fcn* fcn,
                                               const WholeFcnPlan& plan,
                                               AbstractCallExpr* call) const {
    const Fcn* callee = plan.callee;
    Expr* root = call;
    // A single output needs an assignment around the call, unless it already goes out through an
    // in-place input. In all other cases the call is the statement by itself.
    if (callee->numOutputs() == 1 && !passesOutputByRef(fcn, 0)) {
        Expr* lhs = nullptr;
        // The destination is searched in a fixed order: the function's own output, then the first
        // missing one, then the first input beyond the callee's. The assertion holds the rule that
        // one of them must exist.
        if (fcn->numOutputs() > 0) {
            lhs = nodes.varExpr(fcn->outputs()[0]);
        } else if (!plan.missing.empty()) {
            lhs = outputPlace(nodes, plan.missing.front());
        } else if (fcn->numInputs() > callee->numInputs()) {
            // The output was moved into F's first input beyond the template's.
            lhs = outputPlace(nodes, fcn->inputs()[static_cast<std::size_t>(callee->numInputs())]);
        }
        VEK_ASSERT(lhs != nullptr, "missingOutputVarList.size() > 0");
        Type* type = call->type();
        root = nodes.assignExpr(lhs, call, type);
        root->derivedFrom(call);
    }
    ExprStmt* stmt = nodes.exprStmt(root);
    nodes.cfg()->markDirty();
    return stmt;
}

// Puts the call of the template first in F's body and looks it up; the old
// body goes only once the call has been lowered.
bool FcnLoweringPass::replaceBody(CoreVekFacade& facade, Fcn* fcn, const WholeFcnPlan& plan,
                                  AbstractCallExpr* call, ExprStmt* stmt) {
    // The new call is inserted ahead of the old statements and both stay in the graph during the
    // lookup. A failure at any step can then be undone by taking out the one new statement.
    Cfg* cfg = fcn->cfg();
    // Guards the function's name against whatever the lookup and the rewrite do. The callee's key
    // name is set in the inner block and therefore given back first.
    ScopedFcnName fcnName(fcn);
    // Has to be listed before the insertion; otherwise the new statement would be among those that
    // rewriteBody removes.
    const std::vector<Stmt*> oldBody = bodyOf(cfg);
    cfg->insertStmt(cfg->start()->outEdge(), stmt);
    // A function offered for lookup is queried without counting a hit, because the match can still
    // fail on its in-place pairs. rewriteBody adds the hit once the body has really changed.
    const MoxLookupMode::Mode mode =
        fcn->allowMoxLookup() ? MoxLookupMode::QueryOnly : MoxLookupMode::Normal;
    bool replaced = false;
    {
        ScopedFcnName keyName(plan.callee, lookupKey(plan.callee));
        const Lookup found = lookUp(facade, call, plan.callee, mode);
        LoweredEntryRecord* record = found.record;
        if (record != nullptr) {
            if (inPlacePairsAgree(fcn, plan.templateFcn, record->entry)) {
                replaced = rewriteBody(facade, fcn, call, found, mode, oldBody);
            } else if (found.query != nullptr) {
                // The mismatch is reported on the query, which must name the call as its call site
                // first. The call is taken off again just below.
                found.query->setCGExpr(call);
                record->entry->instanceSpecificFailureForCSO_IP(found.query);
            }
        }
        if (!replaced) {
            // The call leaves the IR: no query or entry may keep it as a call site.
            moveCallSite({found.query, record != nullptr ? record->entry : nullptr}, call, nullptr);
        }
    }
    if (!replaced) {
        cfg->removeStmt(stmt);
    }
    return replaced;
}

bool FcnLoweringPass::rewriteBody(CoreVekFacade& facade, Fcn* fcn, AbstractCallExpr* call,
                                  const Lookup& found, MoxLookupMode::Mode mode,
                                  const std::vector<Stmt*>& oldBody) {
    LoweredEntryRecord* record = found.record;
    Fcn* implFcn = implementationFcn(facade, record);
    if (implFcn == nullptr) {
        return false;
    }
    // Noted before the lowering, for the same reason as in lowerCall: the replaced call cannot be
    // traced to its successor afterwards.
    CallPlace place(call);
    facade.lowerCallExpr(call, implFcn, record->entry);
    // The old statements have not been touched yet, so returning false leaves a complete body to
    // fall back on.
    if (!place.rewritten()) {
        return false;
    }
    Cfg* cfg = fcn->cfg();
    for (Stmt* s : oldBody) {
        // The lowering may have unlinked some of the old statements itself; removing those again
        // is avoided.
        if (s->isLinked()) {
            cfg->removeStmt(s);
        }
    }
    Expr* lowered = place.current();
    moveCallSite({found.query, record->entry}, call, lowered);
    TagMoxLookup::clearTag(fcn);
    lowered->derivedFrom(fcn);
    // Makes up for the uncounted query in replaceBody. This comes before recordUse, which looks
    // for the header again because the entry may list it only now.
    if (mode == MoxLookupMode::QueryOnly) {
        facade.add2HitCache(record->entry, lowered, "");
    }
    // F's body now calls the target function: its header is needed too.
    recordUse(fcn, implFcn, record);
    return true;
}

void FcnLoweringPass::finishWholeFcn(Fcn* fcn, const WholeFcnPlan& plan, bool replaced) {
    Cfg* cfg = fcn->cfg();
    if (!replaced) {
        // F's shape gave no call of its template, or the call was not
        // lowered: as after a miss, F keeps its body and only its calls are
        // lowered.
        lowerCalls(fcn);
    }
    // Compacting comes first in both cases, after a replacement as well as after the lowering of
    // the single calls.
    cfg->makeCompact();
    // Only now that no node of the graph reads them.
    if (!replaced) {
        // Only the locals made for the attempt go away, not the function's own inputs from the
        // missing list. After a successful replacement they stay, because the new body writes the
        // surplus outputs to them.
        for (Var* var : plan.created) {
            fcn->localScope()->destroySymbol(var);
        }
    }
}

// --- Lookups and records ------------------------------------------------------------

Lookup FcnLoweringPass::lookUp(CoreVekFacade& facade, AbstractCallExpr* call, Fcn* callee,
                               MoxLookupMode::Mode mode) {
    // Filters from cheap to expensive before the real lookup: a usable name, a name the tables can
    // replace at all, and a callee of an accepted origin. A rejected callee gives an empty result
    // without a query, which callers treat as a miss.
    Lookup found;
    const char* key = callee->name();
    // A function with moved outputs no longer has the shape of its template, so it is not looked
    // up as a callee; planWholeFcn puts the template in its place.
    if (outputsMovedToInputs(callee) || key == nullptr || key[0] == '\0') {
        return found;
    }
    const CoreVekFacadeLookupMemo::Name* known = facade.replaceableName(*callee);
    if (known == nullptr) {
        return found;
    }
    // Ordinary functions are looked up only if they were offered for it. Intrinsics, library
    // functions and those made in the target library scope always pass, and the wrapper mode
    // accepts every callee.
    if (callee->scope() != m_run.cVekScope() && !IntrinsicFcn::isa(callee) &&
        !LibraryFcn::isa(callee) && !callee->allowMoxLookup() &&
        m_run.mode != VEK_LOWER_MATRIX_WRAPPER) {
        return found;
    }
    VEK_ASSERT(callee != nullptr, "aFcn != 0");
    VekEntry* entry = facade.doVekLookup(
        call, callee, *known, m_run.mode == VEK_LOWER_MATRIX_WRAPPER, mode, &found.query);
    if (entry != nullptr && !entry->isCustomization()) {
        found.record = recordOf(entry, found.query, callee);
    }
    return found;
}

// Returns the entry's record and makes it on the first hit. The callee's effects and folding are
// set from the entry at that moment only, so later hits cost no more than the search.
LoweredEntryRecord* FcnLoweringPass::recordOf(VekEntry* entry, VekEntry* query, Fcn* callee) {
    if (LoweredEntryRecord* existing = m_run.cache.find(entry)) {
        return existing;
    }
    VEK_ASSERT(entry != nullptr, "entry->valid()");
    LoweredEntryRecord fresh;
    fresh.conceptualFcn = callee;
    fresh.entry = entry;
    fresh.queryEntry = query;
    if (entry->getSideEffects()) {
        EffectTools::lowerClassicFcnLevel(callee, 1);
    } else {
        EffectTools::markAllEffects(callee, 1);
    }
    if (!entry->getAcceptExprInput()) {
        callee->setFoldingSuppressed(true);
    }
    findHeaderName(fresh);
    return m_run.cache.add(fresh);
}

void FcnLoweringPass::findHeaderName(LoweredEntryRecord& record) const {
    // May be called repeatedly: a name that was found is kept, while an empty answer is asked for
    // again the next time. Entries that are not C entries have no header to find.
    if (record.headerName != nullptr || !record.entry->isC()) {
        return;
    }
    VekControl* control = ZMK_CORE::VekTools::getVekControl(m_run.ctx);
    std::set<std::string> headers;
    static_cast<const ZMK_CORE::VekCEntry*>(record.entry)
        ->getHeaders(&headers, control != nullptr && control->getInlineUtil());
    if (!headers.empty()) {
        // The set is sorted, so the name taken is the alphabetically first: of b.h and a.h it is
        // a.h. The text must be interned because the set ends with this method, and the usage
        // record recognizes repeated uses by the address of the text.
        record.headerName = cg_string_create(m_run.ctx, headers.begin()->c_str());
    }
}

// The implementation function is declared when first needed and then kept in the record for all
// calls that match the entry. A failed attempt is not remembered, so the next call asks the facade
// again. Callers must expect null.
Fcn* FcnLoweringPass::implementationFcn(CoreVekFacade& facade, LoweredEntryRecord* record) {
    if (record->implFcn == nullptr && !record->entry->isCustomization()) {
        if (Fcn* implFcn = facade.getImplementationFcn(record->entry, cg_c_vek_impl(m_run.ctx))) {
            implFcn->setIsImported(true);
            record->implFcn = implFcn;
        }
    }
    return record->implFcn;
}

void FcnLoweringPass::recordUse(Fcn* user, Fcn* targetFcn, LoweredEntryRecord* record) {
    if (m_run.usage == nullptr) {
        return;
    }
    // An entry found by an uncounted lookup lists its headers only once its
    // hit is counted.
    findHeaderName(*record);
    // A function's constant is the same each time asked: asked once per
    // user in a row and once per record's target.
    if (user != m_run.lastUser) {
        // The function and its constant are renewed together; updating just one would file later
        // uses under the wrong user.
        m_run.lastUser = user;
        m_run.lastUserConst = cg_const(user);
    }
    if (record->usedFcn != targetFcn) {
        record->usedFcn = targetFcn;
        record->usedConst = cg_const(targetFcn);
    }
    // The user's constant goes along so that the usage record can also file the use under the user
    // when the host shares that function.
    m_run.usage->registerUseBy(m_run.lastUserConst, targetFcn->name(), record->usedConst,
                               record->headerName);
}

} // namespace

// Lists the functions in symbol order and leaves out the other symbols. The list is made in the
// pool, and the caller gives it back there, as run does at its end.
IdLinkedList<Fcn*>* collectScopeFunctions(Scope* scope, MemPool* pool) {
    auto* list = pool->make<IdLinkedList<Fcn*>>(pool);
    for (CG_Obj* symbol = scope->firstSymbol(); symbol != nullptr;
         symbol = scope->nextSymbol(symbol)) {
        const Const* value = Const::cast(symbol);
        if (value != nullptr && cg_const_is_function(value)) {
            list->append(Fcn::cast(symbol));
        }
    }
    return list;
}

void cg_transform_target_fcns(Scope* scope, MemPool* pool, const char* name, bool replace,
                              VekFcnLoweringMode mode, TargetFcnsUsage* usage) {
    // Runs before the main lowering, and only in this mode, so that the lowering sees the memset
    // calls already transformed. The usage record is the same for both steps.
    if (mode == VEK_LOWER_ALL) {
        cg_transform_memset_to_zero(scope, pool, usage);
    }
    // Opened after the memset step, whose time is therefore not part of this record; it closes
    // when the function returns.
    ScopedProfileRecord profile(kProfileName, kAssertPath, __LINE__);
    FcnLoweringPass(scope, pool, name, replace, mode, usage).run();
}

void cg_mox_transform_memset(Scope* scope, MemPool* pool) {
    // The flag applies to the scope as long as this object lives, so it has to be declared before
    // the lowering is started.
    VekFacade::ScopedMoxFlagsSetter flags(scope, MoxReplExprFlags::kHoistWithoutVirtualAssign);
    // This is the full lowering in VEK_LOWER_ALL, of which the memset step is only the first part.
    // The null usage record means that the target functions and headers used here are not
    // reported.
    cg_transform_target_fcns(scope, pool, nullptr, true, VEK_LOWER_ALL, nullptr);
}

} // namespace lowering
} // namespace CG
