// The linear-algebra lowering: matrix expressions (products, transposes,
// conjugates, Hermitians, relational operators, shifts, casts) become calls
// of the operation entries the tables hold for them, and calls of the IR's
// linear-algebra library functions become calls of their implementations.
#pragma once

namespace CG {

class Scope;

void cg_linalg_lowering_scope(Scope* scope);

} // namespace CG
