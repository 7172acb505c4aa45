// The rewiring the matrix patterns share: a node taken out of its chain, a
// node moved below its input, and a node's type brought up to date after it.
#pragma once

namespace CG {

class Expr;

namespace matrix_pattern {

// The consumer reads the node's first input in its place; the node is marked
// for deletion.
void unlinkNode(Expr* node);
// x reads y (its first input) before; afterwards x's consumer reads y, y
// reads x and x reads y's former first input.
void moveBelow(Expr* x, Expr* y);
// A transpose takes its input's type with the sizes swapped, a conjugate its
// input's type; other nodes keep theirs.
void updateNode(Expr* node);

} // namespace matrix_pattern
} // namespace CG
