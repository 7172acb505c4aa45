// The final pass after replacement: calls of implementation functions whose
// entry wants its return value in a local variable are moved out of their
// expressions into temporaries, so that the generated code calls each once
// into a local and uses the local.
#pragma once

struct CG_Ctx;

namespace CG {

class Fcn;
class Scope;

// One function's part of the pass.
struct LocalReturnHoist {
    CG_Ctx* ctx;
    Fcn* fcn;
};

// Hoists, one per walk over the graph, every call that the context's map of
// implementation functions names with an entry that stores its return value
// in a local and has no side effects.
void hoistLocalReturnCalls(const LocalReturnHoist& run);

} // namespace CG

// The code generator's entry of the pass: every function of the scope.
extern "C" __attribute__((visibility("default"))) void cg_target_vek_final(CG::Scope* scope);
