// The memset-to-zero pass: calls memset(p, 0, n) of the C library become
// calls of the table entry registered under "memset2zero".
#pragma once

class MemPool;

namespace CG {

class Scope;

namespace lowering {

class TargetFcnsUsage;

// Rewrites the zero-filling memset calls of the scope's functions that the
// tables replace; records each used implementation in the usage record when
// one is given.
void cg_transform_memset_to_zero(Scope* scope, MemPool* pool, TargetFcnsUsage* usage);

} // namespace lowering
} // namespace CG
