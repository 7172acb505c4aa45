// What the IR hands the fixed-point libraries: the block properties through
// which their core reads the current target of a context.
#pragma once

#include <libnumra/fxpblockproperties.h>

struct CG_Ctx;

namespace CG {

class FixptConstructionFacade {
public:
    // Properties named blockName (code generation uses "cg_MOX") for the
    // context's current hardware word lengths. The core client interface they
    // hand out lives as long as the returned object.
    static fxpBlockProperties initializeFixptBlockProperties(const CG_Ctx* ctx,
                                                             const char* blockName);
};

} // namespace CG
