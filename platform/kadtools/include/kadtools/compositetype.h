// The common part of the types over one base type (complex, matrix,
// pointer). The composite owns its base type: setBaseType takes it over and
// deletes the one held before, the destructor deletes it, and copies clone
// it.
#pragma once

#include <kadtools/type.h>

namespace EmbeddedTypeSystem {

class CompositeType : public Type {
public:
    ~CompositeType() override;

    // The base (element or pointed-to) type; null when there is none.
    Type* getBaseType() const { return m_baseType; }
    // Takes ownership of `baseType` (null clears). Giving the held base
    // again does nothing; a base that is this type or owns it somewhere
    // below throws std::invalid_argument.
    void setBaseType(Type* baseType);
    // Gives up the base type to the caller, leaving none.
    Type* takeBaseType();

    // Kind, flags and base type; kinds with fields of their own extend these.
    bool operator==(const Type& other) const override;
    std::size_t hash() const override;
    int compare(const Type& other) const override;

protected:
    CompositeType(TypeKind kind, Type* baseType, bool complete);
    CompositeType(const CompositeType& other);
    CompositeType& operator=(const CompositeType& other);

    // Base types compare as a missing base before any present one.
    bool baseEquals(const CompositeType& other) const;
    int baseCompare(const CompositeType& other) const;
    std::size_t baseHash() const;
    // 1 and the base's checksum, or 0 when there is no base.
    void addBaseCheckSum(MD5CheckSumModEndian& md5) const;

private:
    Type* m_baseType = nullptr;
};

} // namespace EmbeddedTypeSystem
