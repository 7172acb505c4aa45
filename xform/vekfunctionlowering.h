// The function lowering pass: replaces calls, and whole functions the host
// tagged for lookup, by the target functions of the replacement tables, and
// records in the host's usage record which target functions and headers the
// generated code now needs.
#pragma once

#include "xform/targetfcnsusage.h"

#include <ondo/idlinkedlist.h>

#include <cstdint>

struct CG_Ctx;
class MemPool;

namespace CG {

class Fcn;
class Scope;

namespace lowering {

// Which functions and calls a run considers.
enum VekFcnLoweringMode : std::int32_t {
    // Every function and call, whatever its types; runs the memset pass first.
    VEK_LOWER_ALL = 0,
    VEK_LOWER_COMPLEX = 1,
    VEK_LOWER_MATRIX = 2,
    VEK_LOWER_FIXED_POINT = 3,
    // Matrix calls of the IR's own functions, through wrapper functions; no
    // whole-function lowering.
    VEK_LOWER_MATRIX_WRAPPER = 4,
};

// The functions of the scope in symbol order, in a list made in the pool
// (give it back with pool->destroy).
IdLinkedList<Fcn*>* collectScopeFunctions(Scope* scope, MemPool* pool);

// Lowers the calls of every function of the scope, and the functions tagged
// for lookup, to the target functions the tables name. Without the replace
// flag and without a replacement host object in the context, calls of the
// IR's single-precision intrinsics are promoted to their double form instead.
// The usage record may be null; the name is kept but not read.
void cg_transform_target_fcns(Scope* scope, MemPool* pool, const char* name, bool replace,
                              VekFcnLoweringMode mode, TargetFcnsUsage* usage);

// Mode 0 with the replace flag, with the scope's replacement flags held at 2.
void cg_mox_transform_memset(Scope* scope, MemPool* pool);

} // namespace lowering
} // namespace CG
