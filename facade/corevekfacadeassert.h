// The source path under which the facade reports its broken invariants and
// names its pools; its sources check invariants with VEK_ASSERT.
#pragma once

namespace CG {
namespace corevekfacade {

inline constexpr const char* kSourcePath = "facade/corevekfacade";
inline constexpr const char* kAssertPath = kSourcePath;

} // namespace corevekfacade
} // namespace CG
