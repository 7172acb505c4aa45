// One step down an embedded type's chain of element types, which the data
// model and the IR helpers walk alike.
#pragma once

namespace EmbeddedTypeSystem {
class Type;
}

namespace ZMK_CORE {

// The base type of a pointer, matrix or complex type (null when it has none),
// the type itself for every other kind, null for null.
EmbeddedTypeSystem::Type* elementTypeOfComposite(EmbeddedTypeSystem::Type* type);

} // namespace ZMK_CORE
