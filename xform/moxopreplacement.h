// The exported pass that replaces IR operators of chosen kinds, in every
// function of a scope, by calls of the implementations the replacement
// tables name. It chooses the candidates; the lowering-op driver and its
// pattern searchers decide and rewrite.
#pragma once

#include "xform/vekloweringop.h"

#include <ondo/opcodes.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

struct CG_Ctx;
class MemPool;

namespace CG {

class Fcn;
class Scope;

class MOXOpReplacement {
public:
    MOXOpReplacement(Scope* scope, std::vector<OP::Code> ops);
    // A copy works in the pool of the object it copies; the pool goes when
    // the last object that works in it goes.
    MOXOpReplacement(const MOXOpReplacement& other);
    MOXOpReplacement& operator=(const MOXOpReplacement& other);
    ~MOXOpReplacement();

    void run();
    void runWithCastAbsorption();

    // For tests: the codes the pass replaces (true) or met (false).
    const std::map<std::int32_t, bool>& registeredOps() const { return m_registeredOps; }

private:
    void populateRegisteredOps();
    bool replaceOpInFcn(Fcn* fcn);
    bool replaceOpAndCastsInFcn(Fcn* fcn);
    // The walk: every value-producing node of every statement, in post-order.
    bool walkFcn(Fcn* fcn, bool absorbCasts);
    // Whether the walk hands the node to the driver (one map lookup).
    bool isRegistered(OP::Code op);
    void runOverFunctions(bool absorbCasts);
    std::vector<Fcn*> scopeFunctions() const;

    Scope* m_scope;
    CG_Ctx* m_ctx;
    std::shared_ptr<MemPool> m_pool;
    VekLoweringOp m_driver;
    std::vector<OP::Code> m_requestedOps;
    std::map<std::int32_t, bool> m_registeredOps;
};

// The six relational operators of the scope, with cast absorption, while the
// scope's replacement flags are held at 2. A null scope does nothing.
void MOXReplaceRelOpsInModule(Scope* scope);

} // namespace CG
