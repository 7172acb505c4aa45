/*
 * Defines the one shared counter, which starts at 1, not 0.
 */
#include "base/modelrevision.h"

namespace ZMK_CORE {

std::uint64_t ModelRevision::s_current = 1;

} // namespace ZMK_CORE
