// A complex value over a base type (the type of its real and imaginary
// parts, numeric in practice). Owns its base type (compositetype.h).
#pragma once

#include <kadtools/compositetype.h>

namespace EmbeddedTypeSystem {

class ComplexType : public CompositeType {
public:
    // Without a base type.
    explicit ComplexType(bool complete = true);
    // Takes ownership of `baseType`.
    explicit ComplexType(Type* baseType, bool complete = true);
    ComplexType(const ComplexType& other) = default;
    ComplexType& operator=(const ComplexType& other) = default;

    // Twice the base type's width; 0 without a base.
    int getWidth() const override;
    bool isComplex() const override { return true; }
    void accept(EmbeddedTypeVisitor& visitor) const override;
    bool canBeConvertedTo(const Type& target) const override;
    // "ComplexType", flags, then 1 and the base's checksum, or 0 without one.
    void addCheckSum(MD5CheckSumModEndian& md5) const override;
    Type* clone() const override;
};

} // namespace EmbeddedTypeSystem
