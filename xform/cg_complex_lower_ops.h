// Hands the operators on complex values (add, minus, multiply, divide, casts,
// conjugates) of every function of a scope to the operator replacement, when
// the tables hold an operation entry with a complex argument.
#pragma once

namespace CG {

class Scope;

void cg_complex_lower_ops_scope(Scope* scope);

} // namespace CG
