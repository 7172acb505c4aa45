// A pointer to a base (pointed-to) type; a pointer without base type is an
// untyped pointer. Owns its base type (compositetype.h).
#pragma once

#include <kadtools/compositetype.h>

namespace EmbeddedTypeSystem {

class PointerType : public CompositeType {
public:
    // Without a pointed-to type.
    explicit PointerType(bool complete = true);
    // Takes ownership of `baseType`.
    explicit PointerType(Type* baseType, bool complete = true);
    PointerType(const PointerType& other) = default;
    PointerType& operator=(const PointerType& other) = default;

    // 0: a pointer's width is the target's.
    int getWidth() const override { return 0; }
    bool isScalar() const override { return true; }
    bool isPointer() const override { return true; }
    void accept(EmbeddedTypeVisitor& visitor) const override;
    bool canBeConvertedTo(const Type& target) const override;
    // "PointerType", flags, then 1 and the base's checksum, or 0 without one.
    void addCheckSum(MD5CheckSumModEndian& md5) const override;
    Type* clone() const override;
};

} // namespace EmbeddedTypeSystem
