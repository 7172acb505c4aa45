// The set of live interfaces, kept for the leak count and for the classes
// that look for the owners of their objects.
#pragma once

#include <unordered_set>

class HKInterface;

namespace hesk::detail {

// Never destroyed, so that interfaces that end during process exit can
// still leave it.
std::unordered_set<HKInterface*>& liveInterfaces();

} // namespace hesk::detail
