// Turns a call site that a table entry matched into a call of the entry's
// implementation function: maps conceptual to implementation arguments
// (casts, addresses, constants, structure fields, the return value), hoists
// inputs that cannot be passed as they are, and delivers outputs directly or
// through temporaries that a later step moves into the final call.
#pragma once

#include "vek_utils/moxreplexprflags.h"

#include <ondo/array.h>
#include <ondo/nodefactory.h>
#include <ondo/typefactory.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct CG_Ctx;
class MemPool;

namespace ZMK_CORE {
class CImplementation;
class VekArg;
class VekControl;
class VekEntry;
} // namespace ZMK_CORE

namespace ZMKCG {
class VekCGInterface;
} // namespace ZMKCG

namespace CG {

class AbstractCallExpr;
class Expr;
class Fcn;
class MultiOutputCallExpr;
class Stmt;
class StructType;
class TagMoxMoveOutToIn;
class Type;
class Var;
class VekFacade;

class MoxReplExprBuilder {
public:
    using TypeList = Array<Type*>;
    using ExprList = Array<Expr*>;
    // Variables that hold constants an implementation takes by pointer, by
    // (constant argument name, type).
    using InjConstMap = std::map<std::pair<std::string, Type*>, Var*>;
    // Conceptual output index to the implementation argument that delivers it.
    using MoveOutToInMap = std::map<unsigned, unsigned>;

    // Builds as the facade's flags say (read once, here). The target
    // interface decides which inputs must be hoisted to get the alignment
    // their implementation arguments demand; null when the control has none.
    MoxReplExprBuilder(const VekFacade* facade, Cfg* cfg, CG_Ctx* ctx, MemPool* pool,
                       ZMKCG::VekCGInterface* targetInterface);
    MoxReplExprBuilder(const MoxReplExprBuilder&) = delete;
    MoxReplExprBuilder& operator=(const MoxReplExprBuilder&) = delete;

    // The control the context handed out just before the replacements to
    // come, as the caller asked for it (null: unknown, the context is asked).
    void setAskedControl(const ZMK_CORE::VekControl* control) { m_askedControl = control; }

    // The decisions of a rewrite of a call whose every implementation
    // argument is a call input (passed as it is or converted) or a constant,
    // and whose value is the new call (or its conversion): they hold for any
    // call of the same shape, made under the same settings. What may depend
    // on the input expressions themselves is asked again for each call.
    struct SitePlan {
        static constexpr std::size_t kMaxArgs = 8;
        enum class Consumer : std::uint8_t { Statement, Assignment, Expression };
        enum class SlotKind : std::uint8_t { Empty, Constant, Input };
        struct Slot {
            SlotKind kind = SlotKind::Empty;
            // Whether the input's passing must be asked of the input itself.
            bool askPass = false;
            // Whether the input has the argument's type already.
            bool asIs = false;
            std::uint8_t operand = 0;
            int direction = 0;
            Type* argType = nullptr;
        };

        // The shape: callee, type, consumer and input types of the call.
        const Fcn* siteCallee = nullptr;
        const Type* siteType = nullptr;
        Consumer consumer = Consumer::Statement;
        std::size_t numInputs = 0;
        const Type* inputTypes[kMaxArgs] = {};
        // The settings the decisions were made under.
        struct Settings {
            const CG_Ctx* ctx = nullptr;
            const ZMKCG::VekCGInterface* targetInterface = nullptr;
            bool loweredTypes = false;
            bool hoistWithoutVirtualAssign = false;
            bool allowCast = false;
            bool acceptExprInput = false;

            bool operator==(const Settings& other) const {
                return ctx == other.ctx && targetInterface == other.targetInterface &&
                       loweredTypes == other.loweredTypes &&
                       hoistWithoutVirtualAssign == other.hoistWithoutVirtualAssign &&
                       allowCast == other.allowCast && acceptExprInput == other.acceptExprInput;
            }
            bool operator!=(const Settings& other) const { return !(*this == other); }
        };
        Settings settings;
        // One slot per implementation argument; whether any of them asks
        // something of its input.
        std::size_t numSlots = 0;
        bool asksInputs = false;
        Slot slots[kMaxArgs];
        // The call's value: converted to resultType unless resultAsIs; the
        // assignment is replaced when the implementation returns nothing.
        Type* resultType = nullptr;
        bool resultAsIs = true;
    };

    // What a replacement derives of the entry and its implementation
    // function and would derive again for each of its calls. Kept by the
    // caller only while nothing the entry is made of changes (the model
    // revision) and for one implementation function; empty until the first
    // replacement fills it.
    struct EntryFacts {
        // Null until the implementation was found to fit.
        ZMK_CORE::CImplementation* impl = nullptr;
        std::size_t numImplArgs = 0;
        bool onlyVoidArg = false;
        int returnIndex = -1;
        std::size_t numConceptualOutputs = 0;
        // The callee's opaque-function tag as it was seen right, and the
        // count of tag writes then: the same tag after no write is still right.
        const void* rightTag = nullptr;
        const Fcn* rightTagFcn = nullptr;
        // The operation and the key text (the entry's own copy) the tag names.
        int rightTagOperation = 0;
        const char* rightTagKey = nullptr;
        std::uint64_t tagWrites = 0;
        // The plans of the call shapes rewritten so far, a few at most.
        std::vector<SitePlan> plans;
    };

    // The replacement of the expression, or null when the expression belongs
    // to another graph or the implementation does not fit. The reference may
    // change to the expression the caller must replace instead. With facts,
    // what they hold is not derived again, and what is derived is kept there.
    Expr* buildReplacement(Expr*& exprToReplace, Fcn* implFcn, ZMK_CORE::VekEntry* entry,
                           InjConstMap* injConstMap, std::vector<Stmt*>* stmts,
                           EntryFacts* facts = nullptr);
    // The final call of a variant whose outputs were delivered through
    // temporaries; the reference becomes the expression the caller replaces.
    Expr* finishMoveOutToIn(Expr*& exprToReplace, TagMoxMoveOutToIn* tag);
    // The replacement of an operation given as separate expressions, or null.
    Expr* buildReplacementFromExprs(ExprList* inputs, TypeList* outputTypes, ExprList* outputs,
                                    Fcn* implFcn, ZMK_CORE::VekEntry* entry);

private:
    // Where new statements go: before a statement of the sequence, or
    // nowhere (an expression that sits in no statement).
    struct InsertionPoint {
        Stmt* before = nullptr;
        bool isValid() const { return before != nullptr; }
    };

    // One slot per argument of the implementation function. A builder
    // lives for one replacement: the usual few slots stay in it (no heap
    // block), more go to the vector.
    class ArgSlots {
    public:
        // count empty slots
        void reset(std::size_t count) {
            m_size = count;
            if (count <= kFew) {
                // All of them: a fixed count clears in a few stores, where
                // the count asked for would cost a call of memset.
                std::fill_n(m_few, kFew, nullptr);
            } else {
                m_more.assign(count, nullptr);
            }
        }
        std::size_t size() const { return m_size; }
        Expr** data() { return m_size <= kFew ? m_few : m_more.data(); }
        Expr*& operator[](std::size_t index) { return data()[index]; }

    private:
        static constexpr std::size_t kFew = 8;
        Expr* m_few[kFew] = {};
        std::vector<Expr*> m_more;
        std::size_t m_size = 0;
    };

    // The working state of one replacement, set up by begin.
    struct Replacement {
        ZMK_CORE::VekEntry* entry = nullptr;
        ZMK_CORE::CImplementation* impl = nullptr;
        Fcn* implFcn = nullptr;
        InjConstMap* injConstMap = nullptr;
        // Where the statements made for the arguments are listed, or null.
        std::vector<Stmt*>* stmts = nullptr;
        ArgSlots args;
        MoveOutToInMap moveOutToIn;
        bool allowCast = false;
        // The conceptual output the implementation returns, or -1.
        int returnIndex = -1;
        std::size_t numConceptualOutputs = 0;
        // The caller's facts of the entry, or null.
        EntryFacts* facts = nullptr;
        // The plan of this rewrite while it is being made and stays one.
        bool recording = false;
        SitePlan draft;
    };

    // The entry's C implementation when the entry and the function can make
    // the replacement, else null.
    ZMK_CORE::CImplementation* implementationFits(ZMK_CORE::VekEntry* entry, Fcn* implFcn) const;
    // The same from the entry's known facts: only what the graph and the
    // function decide is asked.
    ZMK_CORE::CImplementation* knownImplementationFits(ZMK_CORE::VekEntry* entry, Fcn* implFcn,
                                                       const EntryFacts& facts) const;
    // The fit test's answer on the implementation's arguments alone.
    static bool argumentsFit(std::size_t numImplArgs, bool onlyVoidArg, const Fcn* implFcn);
    void begin(ZMK_CORE::VekEntry* entry, ZMK_CORE::CImplementation* impl, Fcn* implFcn,
               InjConstMap* injConstMap, std::vector<Stmt*>* stmts, EntryFacts* facts = nullptr);
    // The shape and settings of a call site that a plan can describe, or
    // false.
    bool describeSite(Expr* site, SitePlan& shape) const;
    // The settings of the rewrite under way, as a plan keeps them.
    SitePlan::Settings currentSettings() const;
    // The facts' plan for the call site, when its decisions hold for it.
    const SitePlan* planFor(Expr* site) const;
    bool planHolds(const SitePlan& plan, Expr* site) const;
    // The rewrite of the call site by the plan's decisions.
    Expr* replay(const SitePlan& plan, Expr*& exprToReplace);
    void stopRecording() { m_work.recording = false; }
    // A call whose value reaches an assignment only through reshapes and
    // reinterpretations that keep its container type takes the chain's place.
    Expr* normalizeCallSite(Expr* site);
    // Fills the argument slots (and the delayed outputs) for the call site.
    void mapArguments(Expr* site);
    void mapInputArgument(Expr* site, std::size_t implIndex, int conceptualIndex);
    void mapOutputArgument(Expr* site, std::size_t implIndex, int conceptualIndex,
                           bool siteIsStatement);
    // The output target of a call site that is a statement: the in-place
    // input of a function lowered whole, or a new temporary.
    Expr* statementOutputTarget(Expr* site, const ZMK_CORE::VekArg* conceptual, Type* argType);
    // Where the call site's output goes: the multi-output call's target, the
    // left side of its assignment, or the left side once it is hoisted.
    Expr* assignedOutputTarget(Expr* site, std::size_t implIndex, int conceptualIndex);
    // The value of a constant implementation argument (stored once per name
    // and type in a variable when it is passed by pointer), or null when the
    // argument is no constant.
    Expr* makeConstantArgument(const ZMK_CORE::VekArg* implArg, InsertionPoint where,
                               InjConstMap* injConstMap);
    Expr* addressOfConstant(const ZMK_CORE::VekArg* implArg, Type* type, Expr* constant,
                            InsertionPoint where, InjConstMap* injConstMap);
    // Packs the conceptual arguments into fields of a local structure.
    void mapStructArgument(Expr* site, std::size_t implIndex, const std::list<int>& indices);
    StructType* structArgumentType(const ZMK_CORE::VekArg* implArg) const;
    // The structure field's output written back to where the call site's
    // output goes, after the statement of the call site.
    Stmt* fieldToOutput(Expr* site, int conceptualIndex, Var* var, int fieldIndex, Stmt* after);
    // The callee of the new call: the implementation function, or its output
    // variant (tagged for the final call) when outputs are delayed.
    // Whether the callee's opaque-function tag is the one the facts saw
    // right, unwritten since, for the same key text and operation.
    bool tagKnownRight(const Fcn* callee) const;
    void rememberRightTag(const Fcn* callee);
    Fcn* replacementCallee(Expr* site, const TypeList* outputTypes);
    // The implementation function's twin whose outputs are those of the call
    // site, so that its calls keep the call site's type until the outputs
    // are moved into the final call.
    Fcn* makeOutputVariant(Fcn* implFcn, Expr* site, const TypeList* outputTypes);
    // The variant call of a multi-output call site with delayed outputs.
    Expr* buildVariantMultiOutputCall(MultiOutputCallExpr* site, Fcn* callee);
    // The plain call and what takes the call site's value; replaced becomes
    // the expression the caller replaces.
    Expr* buildPlainCall(Expr* site, Fcn* callee, Expr*& replaced);
    // The expression for the target (an output lvalue) in slot implIndex,
    // converted to destType.
    void passOutputDirectly(Expr* target, std::size_t implIndex, Type* destType, Expr** slots,
                            std::size_t numSlots, bool allowCast);
    Expr* matrixOutputPointer(Expr* clone, Type* toType);
    // The expression form's argument j from the given inputs and output.
    Expr* exprFormArgument(std::size_t implIndex, ExprList* inputs, Expr* output);
    Expr* exprFormOutputArgument(std::size_t implIndex, Expr* output);
    // The new call of the expression form, assigned to its output when it has one.
    Expr* exprFormResult(Expr* call, Expr* output, bool delayed);
    // The targets of the outputs a variant call moves into its final call.
    static std::vector<Expr*> variantTargets(AbstractCallExpr* call, Expr* replaced);
    // The type of the temporary through which a target of valueType can be
    // delivered to an argument of type argType (null: no argument type to
    // agree with), or null when there is none.
    Type* outputTemporaryType(Type* valueType, Type* argType);
    Type* agreeingType(Type* first, Type* second);
    Type* agreeingMatrixType(Type* first, Type* second);
    Type* agreeingComplexType(Type* first, Type* second);
    Type* numericValueType(Type* type) const;
    // A fresh local temporary standing for an output until the final call;
    // a matrix one as the address of its first element.
    Expr* makeOutputTemporary(Type* type, const CG_Obj* origin);
    // The call site's output type at the index, in the builder's context.
    // declaredOnly, when given, tells whether the type is the callee's
    // declared one (no type text of the call site was read).
    Type* returnTypeOf(Expr* site, int index, bool* declaredOnly = nullptr);
    Expr* hoist(Expr* expr, Stmt** stmtOut);
    // The call site's data input that carries conceptual input c.
    Expr* actualInput(Expr* site, int conceptualIndex) const;
    int actualInputIndex(Expr* site, int conceptualIndex) const;
    InsertionPoint insertionPointOf(const Expr* site) const;
    void insertStmt(InsertionPoint where, Stmt* stmt);
    void recordStmt(Stmt* stmt);
    Expr* castTo(Expr* expr, const Type* toType, int direction, bool allowCast);
    Type* lowered(Type* type) const;
    Type* newTypeFor(const ZMK_CORE::VekArg* arg, bool byValue, bool ignoreQualifiers) const;
    bool requiresAlignment(const MoveOutToInMap& map) const;
    Var* newTemporary(Type* type, const char* name);
    // Whether the context has a control (every replacement needs one).
    bool hasControl() const;

    MoxReplExprFlags m_flags;
    Cfg* m_cfg;
    CG_Ctx* m_ctx;
    MemPool* m_pool;
    ZMKCG::VekCGInterface* m_targetInterface;
    const ZMK_CORE::VekControl* m_askedControl = nullptr;
    NodeFactory m_nodes;
    TypeFactory m_types;
    Replacement m_work;
};

} // namespace CG
