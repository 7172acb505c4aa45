#include "ownership.h"

#include <kadtools/compositetype.h>
#include <kadtools/structtype.h>

namespace EmbeddedTypeSystem {
namespace detail {

bool reaches(const Type* root, const Type* target) {
    if (root == nullptr) {
        return false;
    }
    if (root == target) {
        return true;
    }
    if (const auto* composite = dynamic_cast<const CompositeType*>(root)) {
        return reaches(composite->getBaseType(), target);
    }
    if (const auto* structure = dynamic_cast<const StructType*>(root)) {
        for (int index = 0; index < structure->getNumElements(); ++index) {
            if (reaches(structure->getElementAt(index)->getType(), target)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace detail
} // namespace EmbeddedTypeSystem
