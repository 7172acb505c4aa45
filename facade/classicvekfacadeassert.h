// The source path under which the classic facade reports its broken
// invariants, and the operation table its sources share.
#pragma once

#include <ondo/opcodes.h>
#include <ondo/vekfacade.h>

namespace CG {
namespace classicvekfacade {

inline constexpr const char* kSourcePath = "facade/classicvekfacade";
inline constexpr const char* kAssertPath = kSourcePath;

// The replacement key of an operation code (none without a rule).
VekFacade::Intrinsic intrinsicOfOp(OP::Code op);
bool isSumOp(OP::Code op);

} // namespace classicvekfacade
} // namespace CG
