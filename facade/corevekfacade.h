// The facade through which the passes over the IR ask the replacement tables
// whether an expression may be replaced and which table entry implements a
// call or an operator with the call site's types and modes.
#pragma once

#include <ondo/array.h>
#include <ondo/mathmodes.h>
#include <ondo/moxlookupmode.h>
#include <ondo/opcodes.h>
#include <ondo/vekfacade.h>
#include <tv_types/fxpmodes.h>

#include "base/vekcontrol.h"
#include "facade/corevekfacadelookupmemo.h"
#include "facade/corevekfacadereplacememo.h"
#include "vek_utils/equivalentmathmodesmemo.h"
#include "vek_utils/moxreplexprbuilder.h"
#include "vek_utils/operatorreplacementquery.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

struct CG_Ctx;
class MemPool;

namespace EmbeddedTypeSystem {
class Type;
} // namespace EmbeddedTypeSystem

namespace ZMK_CORE {
class VekArg;
class VekEntry;
} // namespace ZMK_CORE

namespace CG {

class AbstractCallExpr;
class AlgorithmVekInfo;
class Cfg;
class Expr;
class Fcn;
class Node;
class Scope;
class Stmt;
class TagMoxMoveOutToIn;
class Type;
class Var;

class CoreVekFacade : public VekFacade, public ZMK_CORE::OperatorReplacementQuery {
public:
    using TypeList = MoxReplExprBuilder::TypeList;
    // Shared by every facade of the process.
    using InjConstMap = MoxReplExprBuilder::InjConstMap;

    explicit CoreVekFacade(CG_Ctx* aCtx);
    // A null pool makes the facade create and own one. Empties injConstMap.
    CoreVekFacade(Cfg* aCfg, MemPool* pool);
    // The state owns a pool and a set; a copy would release them twice.
    CoreVekFacade(const CoreVekFacade&) = delete;
    CoreVekFacade& operator=(const CoreVekFacade&) = delete;
    ~CoreVekFacade() override;

    CG_Ctx* getCGCtx() const override;
    bool isCoreVekFacade() const override { return true; }
    Cfg* cfg() const;
    void setCfg(Cfg* aCfg);
    MemPool* pool() const override;
    ZMK_CORE::VekControl* getVekControl() const;
    void setVekControl(ZMK_CORE::VekControl* control);

    static InjConstMap& injConstMap();

    // --- Static questions to the context's current control ---------------------
    static bool entryWithGivenTypeExists(CG_Ctx* aCtx, ZMK_CORE::VekControl::TypeEntryCheck check,
                                         const ZMK_CORE::VekControl::TypeEntry& type);
    static void overrideInline(CG_Ctx* aCtx, bool on);

    // --- Registration and replaceability ----------------------------------------------
    bool keyIsReplaceable(const Intrinsic& key) const;
    bool keyIsReplaceable(const Intrinsic& key, ZMK_CORE::VekControl::TypeEntryCheck check) const;
    bool keyIsReplaceable(const char* name) const;
    // keyIsReplaceable(name) that hands back what the facade knows of the
    // name, for the doVekLookup of a call of it that follows with nothing
    // else asked of the facade in between; null when it is not replaceable.
    const CoreVekFacadeLookupMemo::Name* replaceableName(const char* name) const;
    // The same for the callee's name, known by the callee once asked.
    const CoreVekFacadeLookupMemo::Name* replaceableName(const Fcn& callee) const;
    bool opIsReplaceable(OP::Code op, bool matrix) const;
    // A zero key takes the key of the expression's operator.
    bool exprIsReplaceable(Expr* expr, Intrinsic key) const;
    bool exprIsSupported(Expr* expr) const;
    // Whether a table entry replaces the call as the coder asks it (its
    // callee always offered, or taking floating-point matrices or complex
    // numbers), looked up without recording and without alignment checks;
    // sameName: the entry's key is its implementation's name; inPlace: the
    // entry has in-place information.
    bool validCoderReplaceEntryExists(Expr* expr, bool& sameName, bool& inPlace);

    // --- Candidates of the operator searchers (casts and strips looked through) ---
    // The multiply or divide under the expression.
    static Expr* findMulDivCandidateExpr(Expr* expr);
    // The divide above a multiply, or under another expression.
    static Expr* findMulDivComboCandidateExpr(Expr* expr);
    // The addition, subtraction or opaque add/minus call under the expression.
    static Expr* findAddMinusCandidateExpr(Expr& expr);

    // Marks the arithmetic below submatrices and casts of function pointers
    // as never replaceable.
    void computeSetOfNonReplacableOperationNodes();

    // --- Lookups ------------------------------------------------------------------------
    // The entry that implements the call or operator, or null. For a function
    // query, queryOut receives the query (kept alive by the call-site cache).
    ZMK_CORE::VekEntry* doVekLookup(Expr* expr, bool deriveTypes, MoxLookupMode::Mode mode,
                                    ZMK_CORE::VekEntry** queryOut = nullptr);
    // doVekLookup of a call of `callee` (the call's callee) whose name
    // replaceableName just answered with `known`.
    ZMK_CORE::VekEntry* doVekLookup(AbstractCallExpr* call, Fcn* callee,
                                    const CoreVekFacadeLookupMemo::Name& known, bool deriveTypes,
                                    MoxLookupMode::Mode mode, ZMK_CORE::VekEntry** queryOut);
    ZMK_CORE::VekEntry* doVekOpLookup(const Intrinsic& key, Expr* expr, TypeList* inTypes,
                                      TypeList* outTypes, OverflowMode overflow,
                                      fxpModeRounding rounding, AlgorithmVekInfo* info,
                                      MoxLookupMode::Mode mode);
    ZMK_CORE::VekEntry* doVekOpLookup(const Intrinsic& key, Expr* expr, TypeList* inTypes,
                                      TypeList* outTypes, OverflowMode overflow,
                                      const std::vector<fxpModeRounding>& roundings,
                                      AlgorithmVekInfo* info, MoxLookupMode::Mode mode);
    ZMK_CORE::VekEntry* getVekEntry(const Intrinsic& key, TypeList* inTypes, TypeList* outTypes,
                                    MoxLookupMode::Mode mode, AlgorithmVekInfo* info);
    // The operator query for the key, types and modes (equivalent modes
    // widened), or null without a control; the caller releases it.
    ZMK_CORE::VekEntry* createOpCSOVekEntry(const Intrinsic& key, Expr* expr, TypeList* inTypes,
                                            TypeList* outTypes, OverflowMode overflow,
                                            const std::vector<fxpModeRounding>& roundings,
                                            AlgorithmVekInfo* info);
    // Whether an operator entry matches, without recording anything.
    bool opReplacementExists(Expr* expr, TypeList* inTypes, TypeList* outTypes,
                             OverflowMode overflow, fxpModeRounding rounding);
    // opReplacementExists with the operator's own overflow and rounding modes.
    bool operatorReplacementExists(Expr* op, TypeList* inputTypes, TypeList* outputTypes) override;

    // --- Replacing a matched call (corevekfacadereplace.cpp) -----------------------
    using ExprList = MoxReplExprBuilder::ExprList;

    // Declares a new external function for the entry's C implementation in
    // the scope; never reuses an earlier declaration.
    Fcn* getImplementationFcn(ZMK_CORE::VekEntry* entry, Scope* scope);
    // The same for any facade: an implementation argument of a matrix
    // becomes a matrix of unknown length; `lowered` gives lowered types.
    static Fcn* declareImplementationFcn(ZMK_CORE::VekEntry* entry, Scope* scope, MemPool* pool,
                                         bool lowered);
    // Rewrites the expression into a call of the entry's implementation;
    // the node now in the expression's place, or null when nothing changed.
    Expr* doReplacement(Expr* expr, ZMK_CORE::VekEntry* entry, Scope* scope,
                        std::vector<Stmt*>* stmts);
    void lowerCallExpr(AbstractCallExpr* call, Fcn* implFcn, ZMK_CORE::VekEntry* entry);
    // Looks the expression up and replaces a hit; null on a miss.
    Expr* swap(Expr* expr, Scope* scope, std::vector<Stmt*>* stmts);
    // Turns a call with outputs delivered through temporaries into the final call.
    Expr* moveOutToIn(AbstractCallExpr* call, TagMoxMoveOutToIn* tag);
    Expr* getReplacementExpr(const Intrinsic& key, TypeList* inTypes, ExprList* inputs,
                             TypeList* outTypes, ExprList* outputs, AlgorithmVekInfo* info);
    // The conceptual function that names the operation for the types, or null.
    Fcn* getConceptualFcn(const Intrinsic& key, TypeList* inTypes, TypeList* outTypes,
                          MoxLookupMode::Mode mode, AlgorithmVekInfo* info);
    Fcn* getConceptualFcn(const char* name, TypeList* inTypes, TypeList* outTypes,
                          MoxLookupMode::Mode mode, AlgorithmVekInfo* info);
    Expr* getConceptualExpr(const Intrinsic& key, TypeList* inTypes, ExprList* inputs,
                            TypeList* outTypes, AlgorithmVekInfo* info);
    // The implementation name of a replaced constant (an IR string), or null.
    const char* getConstantName(const Intrinsic& key, Type* type);
    const char* getConstantName(const char* name, Type* type);
    // The global variable standing for a replaced constant, or null.
    Var* getConstantVar(const Intrinsic& key, Type* type);
    Var* getConstantVar(const char* name, Type* type);

    // --- Queries for generated code (corevekfacadequeries.cpp) -------------------
    // Ordered by text; the texts are IR strings of the context.
    struct TextLess {
        bool operator()(const char* a, const char* b) const;
    };
    using HeaderSet = std::set<const char*, TextLess>;
    // An implementation argument whose C integer type is chosen at emission.
    struct ArgInfo {
        Expr* expr = nullptr;
        std::int32_t index = -1;
        std::uint32_t typeMode = 0;
        bool isSigned = false;
        std::uint32_t ioType = 0;
        EmbeddedTypeSystem::Type* type = nullptr;
    };
    struct ArgInfoVector {
        bool inHouse = false;
        std::vector<ArgInfo> args;
    };

    // Fills the headers of the function's implementation entry (backslashes
    // doubled); false when the function was not declared from a C entry.
    bool getHeadersForFcn(Fcn* fcn, HeaderSet& headers, bool flag) const;
    bool getHeadersForConst(const char* name, HeaderSet& headers, bool flag) const;
    // The unsized arguments of a call of a function declared from an entry,
    // the return value first (index -1). Empty, and not in-house, for any
    // other call and when an unsized argument has no numeric base type.
    ArgInfoVector getMoxUnsizedArgs(AbstractCallExpr* call) const;
    // Appends the IR type of each work vector of the entry (with `names`, its
    // name, and with `dimNames` the argument it takes its dimensions from);
    // answers their number.
    int convertDWorkArgstoCGType(ZMK_CORE::VekEntry* entry, Scope* scope, std::vector<Type*>& types,
                                 std::vector<std::string>* names,
                                 std::vector<std::string>* dimNames, bool lowered) const;
    int getNumDWorkFromVekLookup(const char* name, TypeList* inTypes, TypeList* outTypes,
                                 std::vector<Type*>& types);
    // Local, field or global syntax as the target interface classes the
    // variable; answered by the context's current control.
    std::string getAlignmentSyntaxForVar(Var* var) const;
    bool getInPlaceImplInfo(ZMK_CORE::VekEntry* entry, std::map<int, int>* inPlace) const;
    void getRegisteredTypes(CG_Ctx* ctx, ZMK_CORE::VekEntry* entry,
                            std::vector<Type*>& types) const;
    Type* getCGTypeForVekArg(const ZMK_CORE::VekArg* arg, Scope* scope, bool lower) const;
    static Type* createLoweredType(const Type* type, CG_Ctx* ctx);
    // `arg` is a ZMK_CORE::VekArg* (false for null).
    static bool getArgHasPersistData(const void* arg);
    // `object` is a ZMK_CORE::VekEntry* converted to void*; the answer is the
    // entry's own map of implementation arguments by name. Null for null.
    static std::map<std::string, void*>* getImplArgsInfo(void* object);

    // --- Hits and usage -------------------------------------------------------------------
    void increaseUsageCount(ZMK_CORE::VekEntry* entry);
    void add2HitCache(ZMK_CORE::VekEntry* entry, Expr* expr, std::string callerText);
    const char* getCurrentHWDevice() const;

    // Widens the modes to every mode that gives the same results for the
    // key and types.
    void getEquivMathModes(const Intrinsic& key, TypeList* inTypes, TypeList* outTypes,
                           OverflowMode& overflow, std::vector<fxpModeRounding>& roundings) const;

    // --- Alignment of generated code --------------------------------------------------
    // Answered by the context's current control, asked anew at each call.
    std::string getFieldAlignmentSyntax(const char* typeName, const char* varName,
                                        int alignment) const;
    std::string getGlobalAlignmentSyntax(const char* typeName, const char* varName,
                                         int alignment) const;
    std::string getLocalAlignmentSyntax(const char* typeName, const char* varName,
                                        int alignment) const;
    bool supportDataAlignment() const;
    bool supportFieldAlignment() const;
    bool supportLocalAlignment() const;
    bool supportStructAlignment() const;
    // -1 without a control.
    int getDefaultMallocAlignment() const;

private:
    ZMK_CORE::VekControl* contextControl() const;

    struct Impl {
        CoreVekFacade* facade = nullptr;
        Cfg* m_cfg = nullptr;
        CG_Ctx* ctx = nullptr;
        MemPool* pool = nullptr;
        // Null until computeSetOfNonReplacableOperationNodes runs.
        std::unique_ptr<std::unordered_set<const Node*>> nonReplaceable;
        ZMK_CORE::VekControl* control = nullptr;
        bool ownsPool = false;
        // The type lists of the outermost call lookup, reused from one lookup
        // to the next so that a hit costs no pool blocks; made on first use,
        // released before the pool.
        std::optional<TypeList> lookupInTypes;
        std::optional<TypeList> lookupOutTypes;
        bool lookupTypesTaken = false;
        CoreVekFacadeLookupMemo lookupMemo;
        // The replacement builder, kept from one replacement to the next
        // while its graph, context, pool, target interface and the facade's
        // flags stay; null while it builds (a nested replacement makes its own).
        std::optional<MoxReplExprBuilder> builder;
        bool builderBusy = false;
        Cfg* builderCfg = nullptr;
        CG_Ctx* builderCtx = nullptr;
        MemPool* builderPool = nullptr;
        ZMKCG::VekCGInterface* builderInterface = nullptr;
        std::uint32_t builderFlags = 0;
        CoreVekFacadeReplaceMemo replaceMemo;
        EquivalentMathModesMemo mathModes;
        // injConstMap, found once rather than through its guard at each replacement.
        InjConstMap* injConsts = &injConstMap();
    };

    // Lends the kept builder (or a fresh one while it is lent) for one replacement.
    class BuilderLease;

    void finishState();
    // What the facade knows of the callee name under the current control.
    const CoreVekFacadeLookupMemo::Name& knownName(const char* name) const;
    // replaceableName of the name of the callee (or of no callee).
    const CoreVekFacadeLookupMemo::Name* replaceableNameOf(const Fcn* callee,
                                                           const char* name) const;
    const CoreVekFacadeLookupMemo::Name& namedRecord(const Fcn* callee, const char* name) const;
    // Whether the control's tables register the name (the control is set).
    bool nameIsRegistered(const CoreVekFacadeLookupMemo::Name& known) const;
    ZMK_CORE::VekEntry* answerAndRelease(ZMK_CORE::VekEntry* query, MoxLookupMode::Mode mode);
    ZMK_CORE::VekEntry* lookupOperator(Expr* expr);
    ZMK_CORE::VekEntry* lookupCall(Expr* expr, bool deriveTypes, MoxLookupMode::Mode mode,
                                   AlgorithmVekInfo* info, ZMK_CORE::VekEntry** queryOut);
    // lookupCall of the call's callee, with what is known of its name (null:
    // found here).
    ZMK_CORE::VekEntry* lookupNamedCall(AbstractCallExpr* call, Fcn* callee,
                                        const CoreVekFacadeLookupMemo::Name* known,
                                        bool deriveTypes, MoxLookupMode::Mode mode,
                                        AlgorithmVekInfo* info, ZMK_CORE::VekEntry** queryOut);
    // Its part for a signature the memo does not answer.
    ZMK_CORE::VekEntry* lookupNewSignature(AbstractCallExpr* call, Fcn* callee,
                                           const CoreVekFacadeLookupMemo::Name& known,
                                           Intrinsic nameKey, AlgorithmVekInfo* info, bool usual,
                                           bool deriveTypes, MoxLookupMode::Mode mode,
                                           ZMK_CORE::VekEntry** queryOut);

    std::unique_ptr<Impl> m_impl;
};

} // namespace CG
