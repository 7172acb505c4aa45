// The void type: no value (void arguments, the target of untyped pointers).
#pragma once

#include <kadtools/type.h>

namespace EmbeddedTypeSystem {

class VoidType : public Type {
public:
    explicit VoidType(bool complete = true);
    VoidType(const VoidType& other) = default;
    VoidType& operator=(const VoidType& other) = default;

    int getWidth() const override { return 0; }
    bool isVoid() const override { return true; }
    bool operator==(const Type& other) const override;
    void accept(EmbeddedTypeVisitor& visitor) const override;
    std::size_t hash() const override;
    int compare(const Type& other) const override;
    bool canBeConvertedTo(const Type& target) const override;
    // "VoidType" and the flags.
    void addCheckSum(MD5CheckSumModEndian& md5) const override;
    Type* clone() const override;
};

} // namespace EmbeddedTypeSystem
