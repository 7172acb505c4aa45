// The conversion of IR types into the embedded type model in which
// replacement entries describe their arguments, with a memory of the types
// already converted.
#pragma once

#include <ondo/idmap.h>

namespace EmbeddedTypeSystem {
class Type;
}

namespace CG {

class Type;

// One conversion: the IR type (interned, so its qualifiers are part of its
// identity) and the two conversion flags, which change the result.
struct QualifiedCGTypeKey {
    const Type* type = nullptr;
    bool ignoreQualifiers = false;
    bool storedIntegers = false;
};

// A strict order of the keys: by type identity, then by the flags.
struct QualifiedCGTypeKeyComparator {
    bool operator()(const QualifiedCGTypeKey& a, const QualifiedCGTypeKey& b) const;
};

// The converted types by key. Whoever holds the map owns the embedded types
// stored in it and deletes them before it drops the map.
using EmbeddedTypeConversionMap =
    Map<QualifiedCGTypeKey, EmbeddedTypeSystem::Type*, QualifiedCGTypeKeyComparator>;

} // namespace CG

// The embedded type of an IR type, as a new type that the caller owns (null
// for none). Integers, fixed point and scaled doubles become numeric types
// (fixed point with binary-point or slope-and-bias scaling, a typedef name
// such as "ptrdiff_t" kept as the alias name), double, single and boolean
// their numeric classes, char a character of the target's char width, void
// void; complex numbers (both forms), pointers, matrices and structures
// convert their parts. A matrix size that is not a known number is unknown;
// a pointer to a type without embedded form points to void. Unknown, string
// and function types, and aggregates with such a part, have none.
//
// ignoreQualifiers drops read-only and volatile at every level;
// storedIntegers converts fixed-point types into their stored integers (a
// scaled double into double). With a map, the first conversion of a key is
// stored there (owned by the map's holder) and every call returns a copy.
EmbeddedTypeSystem::Type* create_embedded_type_from_cg_type(const CG::Type* type,
                                                            CG::EmbeddedTypeConversionMap* map,
                                                            bool ignoreQualifiers,
                                                            bool storedIntegers);
