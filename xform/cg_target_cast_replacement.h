// The cast replacement pass: the casts of a scope's functions become calls of
// the cast entries of the loaded replacement tables.
#pragma once

struct CG_Ctx;

namespace CG {

class Const;
class Fcn;
class Scope;

// Replaces the casts of every function of the scope that an entry matches.
// The walk ends at the first function with a graph when the tables hold no
// cast key.
void castReplaceModuleScope(Scope* scope);

// One function's walk over its core-form graph.
struct CoreCastReplacement {
    CG_Ctx* ctx;
    Fcn* fcn;
    // The casts replaced so far.
    int count;
};

// Replaces the casts of the function's core-form graph; false only when the
// tables hold no cast key, which ends the scope's walk.
bool replaceCastsInCoreGraph(CoreCastReplacement& run);

// Replaces the casts of the function's node-and-edge graph (the function's
// constant); false only when no cast is replaceable, which ends the walk.
bool replaceCastsInClassicGraph(Const* fcnConst);

} // namespace CG

// The code generator's entry of the pass; forwards to castReplaceModuleScope.
extern "C" __attribute__((visibility("default"))) void cg_target_cast_replacement(CG::Scope* scope);
