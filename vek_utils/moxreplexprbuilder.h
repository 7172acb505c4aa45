// Turns a call site that a table entry matched into a call of the entry's
// implementation function: maps conceptual to implementation arguments
// (casts, addresses, constants, structure fields, the return value), hoists
// inputs that cannot be passed as they are, and delivers outputs directly or
// through temporaries that a later step moves into the final call.
#pragma once

#include "facade/corevekfacade.h"

#include <ondo/nodefactory.h>
#include <ondo/typefactory.h>

#include <map>
#include <vector>

struct CG_Ctx;
class MemPool;

namespace ZMK_CORE {
class CImplementation;
class VekEntry;
} // namespace ZMK_CORE

namespace CG {

class AbstractCallExpr;
class Expr;
class Fcn;
class Stmt;
class TagMoxMoveOutToIn;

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
    CoreVekFacade* fMoxFacade;
    Cfg* fCfg;
    CG_Ctx* fCtx;
    MemPool* fPool;
    NodeFactory fNodeFactory;
    TypeFactory fTypeFactory;
};

} // namespace CG
