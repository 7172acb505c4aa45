/*
 * Peels off one layer per call: a pointer to a matrix gives the matrix, and a second call gives
 * that matrix's element type.
 */
#include "base/elementtype.h"

#include <kadtools/compositetype.h>
#include <kadtools/type.h>

namespace ZMK_CORE {

EmbeddedTypeSystem::Type* elementTypeOfComposite(EmbeddedTypeSystem::Type* type) {
    if (type == nullptr) {
        return nullptr;
    }
    if (type->isPointer() || type->isMatrix() || type->isComplex()) {
        return static_cast<EmbeddedTypeSystem::CompositeType*>(type)->getBaseType();
    }
    return type;
}

} // namespace ZMK_CORE
