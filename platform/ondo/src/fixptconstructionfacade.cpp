/*
 * Builds the properties of a fixed-point block from its name and the integer widths of the
 * context's current hardware.
 */
#include <ondo/fixptconstructionfacade.h>

#include <ondo/assert.h>
#include <ondo/ctx.h>

namespace CG {

fxpBlockProperties FixptConstructionFacade::initializeFixptBlockProperties(const CG_Ctx* ctx,
                                                                           const char* blockName) {
    CG_ASSERT_AT("ondo/fixptconstructionfacade", ctx != nullptr);
    const WordLengths& lengths = ctx->getCurrentHWWordLengths();
    // A null block name becomes the empty string; the widths go in order from char up to long
    // long.
    return fxpBlockProperties(blockName != nullptr ? blockName : "",
                              MicroIntegerWordLengths(lengths.charBits, lengths.shortBits,
                                                      lengths.intBits, lengths.longBits,
                                                      lengths.longLongBits));
}

} // namespace CG
