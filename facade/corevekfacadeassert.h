// The facade's broken invariants, reported under its own source name.
#pragma once

#include <ondo/assert.h>

namespace CG {
namespace corevekfacade {

inline constexpr const char* kSourcePath = "facade/corevekfacade";

// The texts are the invariants as reported, kept apart from the code's layout.
inline void assertHolds(bool holds, const char* text, int line) {
    CG::assertAt(holds, kSourcePath, line, text);
}

} // namespace corevekfacade
} // namespace CG
