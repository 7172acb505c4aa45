// The source path under which the block facade reports its broken invariants.
#pragma once

namespace CG {
namespace blockvekfacade {

inline constexpr const char* kAssertPath = "facade/blockvekfacade";

} // namespace blockvekfacade
} // namespace CG
