// The library's one way to check an invariant: VEK_ASSERT(holds, text)
// reports a broken one through the IR library's assertion handler with the
// source path named by the `kAssertPath` in scope where it is used, the line
// of the use and the text, and does not return.
#pragma once

#include <ondo/assert.h>

namespace ZMK_CORE {

// The failure half of VEK_ASSERT; call it through the macro.
[[noreturn]] inline void reportBrokenInvariant(const char* sourcePath, int line, const char* text) {
    client_assertion_failed(sourcePath, line, text);
}
// A few invariants are reported at a line of their own, which the caller
// names after the text.
[[noreturn]] inline void reportBrokenInvariant(const char* sourcePath, int /*line*/,
                                               const char* text, int reportedLine) {
    client_assertion_failed(sourcePath, reportedLine, text);
}

} // namespace ZMK_CORE

// VEK_ASSERT(holds, text) or VEK_ASSERT(holds, text, reportedLine). The text
// is the invariant as reported, which callers may rely on: it is given, not
// derived from the condition.
#define VEK_ASSERT(holds, ...)                                                                     \
    (static_cast<bool>(holds)                                                                      \
         ? static_cast<void>(0)                                                                    \
         : ::ZMK_CORE::reportBrokenInvariant(kAssertPath, __LINE__, __VA_ARGS__))
