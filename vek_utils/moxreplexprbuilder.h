// Turns a call site that a table entry matched into a call of the entry's
// implementation function: maps conceptual to implementation arguments
// (casts, addresses, constants, structure fields, the return value), hoists
// inputs that cannot be passed as they are, and delivers outputs directly or
// through temporaries that a later step moves into the final call.
#pragma once

#include "facade/corevekfacade.h"

#include <ondo/nodefactory.h>
#include <ondo/typefactory.h>

#include <cstddef>
#include <list>
#include <map>
#include <vector>

struct CG_Ctx;
class MemPool;

namespace ZMK_CORE {
class CImplementation;
class VekArg;
class VekEntry;
} // namespace ZMK_CORE

namespace ZMKCG {
class VekCGInterface;
} // namespace ZMKCG

namespace CG {

class AbstractCallExpr;
class Expr;
class Fcn;
class Stmt;
class TagMoxMoveOutToIn;
class Type;
class Var;

class MoxReplExprBuilder {
public:
    using InjConstMap = CoreVekFacade::InjConstMap;
    using TypeList = CoreVekFacade::TypeList;
    using ExprList = CoreVekFacade::ExprList;
    // Conceptual output index to the implementation argument that delivers it.
    using MoveOutToInMap = std::map<unsigned, unsigned>;

    MoxReplExprBuilder(CoreVekFacade* facade, Cfg* cfg, CG_Ctx* ctx, MemPool* pool);
    MoxReplExprBuilder(const MoxReplExprBuilder&) = delete;
    MoxReplExprBuilder& operator=(const MoxReplExprBuilder&) = delete;

    // The replacement of the expression, or null when the expression belongs
    // to another graph or the implementation does not fit. The reference may
    // change to the expression the caller must replace instead.
    Expr* buildReplacement(Expr*& exprToReplace, Fcn* implFcn, ZMK_CORE::VekEntry* entry,
                           InjConstMap* injConstMap, std::vector<Stmt*>* stmts);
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

    // The entry's C implementation when the entry and the function can make
    // the replacement, else null.
    ZMK_CORE::CImplementation* implementationFits(ZMK_CORE::VekEntry* entry, Fcn* implFcn) const;
    // A call whose value reaches an assignment only through reshapes and
    // reinterpretations that keep its container type takes the chain's place.
    Expr* normalizeCallSite(Expr* site);
    // Fills fArgs (and fMoveOutToIn) for the call site.
    void mapArguments(Expr* site);
    void mapInputArgument(Expr* site, std::size_t implIndex, int conceptualIndex);
    void mapOutputArgument(Expr* site, std::size_t implIndex, int conceptualIndex,
                           bool siteIsStatement);
    // The value of a constant implementation argument (stored once per name
    // and type in a variable when it is passed by pointer), or null when the
    // argument is no constant.
    Expr* makeConstantArgument(const ZMK_CORE::VekArg* implArg, InsertionPoint where,
                               InjConstMap* injConstMap);
    // Packs the conceptual arguments into fields of a local structure.
    void mapStructArgument(Expr* site, std::size_t implIndex, const std::list<int>& indices);
    // The implementation function's twin whose outputs are those of the call
    // site, so that its calls keep the call site's type until the outputs
    // are moved into the final call.
    Fcn* makeOutputVariant(Fcn* implFcn, Expr* site, const TypeList* outputTypes);
    // The expression for the target (an output lvalue) in slot implIndex,
    // converted to destType.
    void passOutputDirectly(Expr* target, std::size_t implIndex, Type* destType,
                            std::vector<Expr*>& slots, bool allowCast);
    // The type of the temporary through which a target of valueType can be
    // delivered to an argument of type argType (null: no argument type to
    // agree with), or null when there is none.
    Type* outputTemporaryType(Type* valueType, Type* argType);
    Type* agreeingType(Type* first, Type* second);
    Type* numericValueType(Type* type) const;
    // A fresh local temporary standing for an output until the final call;
    // a matrix one as the address of its first element.
    Expr* makeOutputTemporary(Type* type, const CG_Obj* origin);
    // The call site's output type at the index, in the builder's context.
    Type* returnTypeOf(Expr* site, int index);
    Expr* hoist(Expr* expr, Stmt** stmtOut);
    // The call site's data input that carries conceptual input c.
    Expr* actualInput(Expr* site, int conceptualIndex) const;
    int actualInputIndex(Expr* site, int conceptualIndex) const;
    InsertionPoint insertionPointOf(const Expr* site) const;
    void insertStmt(InsertionPoint where, Stmt* stmt);
    void recordStmt(Stmt* stmt);
    Expr* castTo(Expr* expr, const Type* toType, int direction, bool allowCast);
    Type* lowered(Type* type) const;
    bool useLoweredTypes() const;
    bool hoistsWithoutVirtualAssign() const;
    Type* newTypeFor(const ZMK_CORE::VekArg* arg, bool byValue, bool ignoreQualifiers) const;
    bool requiresAlignment(const MoveOutToInMap& map) const;
    Var* newTemporary(Type* type, const char* name);

    CoreVekFacade* fMoxFacade;
    Cfg* fCfg;
    CG_Ctx* fCtx;
    MemPool* fPool;
    NodeFactory fNodeFactory;
    TypeFactory fTypeFactory;

    // Working data of one replacement.
    ZMK_CORE::VekEntry* fEntry = nullptr;
    ZMK_CORE::CImplementation* fImpl = nullptr;
    Fcn* fImplFcn = nullptr;
    InjConstMap* fInjConstMap = nullptr;
    std::vector<Stmt*>* fStmts = nullptr;
    std::vector<Expr*> fArgs;
    MoveOutToInMap fMoveOutToIn;
    bool fAllowCast = false;
    int fReturnIndex = -1;
    std::size_t fNumConceptualOutputs = 0;
    ZMKCG::VekCGInterface* fTargetInterface = nullptr;
};

} // namespace CG
