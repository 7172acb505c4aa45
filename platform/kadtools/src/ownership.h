// Guards of the ownership tree: a type may not come to own itself.
#pragma once

namespace EmbeddedTypeSystem {

class Type;

namespace detail {

// Whether `target` is `root` or any type that `root` owns (base types and
// element types, all the way down).
bool reaches(const Type* root, const Type* target);

} // namespace detail
} // namespace EmbeddedTypeSystem
