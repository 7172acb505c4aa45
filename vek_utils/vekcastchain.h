// Walks through the casts that the IR wraps around fixed-point operations: the
// expressions below and above a cast chain, the deepest source and topmost
// consumer that a chain of casts leaves unchanged in value, and the class of a
// division's rounding mode. Stateless.
#pragma once

#include <ondo/mathmodes.h>
#include <tv_types/fxpdatatypeprop.h>
#include <tv_types/fxpmodes.h>

#include <utility>

struct CG_Ctx;

namespace CG {

class Expr;
class Node;

// The first expression below a chain of casts and strips (the expression
// itself when it is neither); null for null or when an operand is missing.
Expr* skipCastsAndStripsDown(Expr* e);
// The first node above a chain of casts and strips; null for null or when a
// consumer is missing.
Node* skipCastsAndStripsUp(Node* e);

// The deepest expression reached down through casts, strips and matrix
// reshapes that keep every value of their operand (same scaling, superset), or
// that both contain the reference properties when they are given.
Expr* findValuePreservingCastSource(Expr* e, const fxpDataTypeProp* reference = nullptr);

// The topmost expression reached up through narrowing or keeping casts,
// strips and matrix reshapes of one scaling whose narrowing steps share one
// overflow mode; with it that mode (WRAP when none was remembered). With
// useOwn, e's own overflow mode is the one to share from the start. The types
// are taken under the base-type mode (0 scalar base, 1 without matrix, other
// the type itself).
std::pair<Expr*, OverflowMode> findValuePreservingCastConsumerWithOverflow(Expr* e, bool useOwn,
                                                                           int mode);
Expr* findValuePreservingCastConsumer(Expr* e, int mode);

// 0 when the rounding mode rounds toward zero or floor, 1 otherwise; the
// simplest mode is classified by what it means for a division in the context.
int classifyDivisionRounding(fxpModeRounding mode, const CG_Ctx* ctx);

} // namespace CG
