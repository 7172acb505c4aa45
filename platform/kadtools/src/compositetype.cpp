#include <kadtools/compositetype.h>

#include "ordering.h"
#include "ownership.h"

#include <stdexcept>

namespace EmbeddedTypeSystem {

CompositeType::CompositeType(TypeKind kind, Type* baseType, bool complete) : Type(kind, complete) {
    setBaseType(baseType);
}

CompositeType::CompositeType(const CompositeType& other)
    : Type(other), m_baseType(other.m_baseType != nullptr ? other.m_baseType->clone() : nullptr) {
    setOwnerOf(m_baseType, this);
}

CompositeType& CompositeType::operator=(const CompositeType& other) {
    if (this != &other) {
        Type* copy = other.m_baseType != nullptr ? other.m_baseType->clone() : nullptr;
        Type::operator=(other);
        delete m_baseType;
        m_baseType = copy;
        setOwnerOf(m_baseType, this);
    }
    return *this;
}

CompositeType::~CompositeType() {
    delete m_baseType;
}

void CompositeType::setBaseType(Type* baseType) {
    if (baseType == m_baseType) {
        return;
    }
    if (detail::reaches(baseType, this)) {
        throw std::invalid_argument("CompositeType: a type cannot own itself");
    }
    delete m_baseType;
    m_baseType = baseType;
    setOwnerOf(m_baseType, this);
}

Type* CompositeType::takeBaseType() {
    Type* baseType = m_baseType;
    m_baseType = nullptr;
    setOwnerOf(baseType, nullptr);
    return baseType;
}

bool CompositeType::operator==(const Type& other) const {
    return commonEquals(other) && baseEquals(static_cast<const CompositeType&>(other));
}

std::size_t CompositeType::hash() const {
    std::size_t seed = commonHash();
    detail::hashCombine(seed, baseHash());
    return seed;
}

int CompositeType::compare(const Type& other) const {
    if (int order = commonCompare(other)) {
        return order;
    }
    return baseCompare(static_cast<const CompositeType&>(other));
}

bool CompositeType::baseEquals(const CompositeType& other) const {
    if (m_baseType == nullptr || other.m_baseType == nullptr) {
        return m_baseType == other.m_baseType;
    }
    return *m_baseType == *other.m_baseType;
}

int CompositeType::baseCompare(const CompositeType& other) const {
    if (m_baseType == nullptr || other.m_baseType == nullptr) {
        return detail::compareValues(m_baseType != nullptr, other.m_baseType != nullptr);
    }
    return m_baseType->compare(*other.m_baseType);
}

std::size_t CompositeType::baseHash() const {
    return m_baseType != nullptr ? m_baseType->hash() : 0x5bd1e995u;
}

void CompositeType::addBaseCheckSum(MD5CheckSumModEndian& md5) const {
    md5.addInt32(m_baseType != nullptr ? 1 : 0);
    if (m_baseType != nullptr) {
        m_baseType->addCheckSum(md5);
    }
}

} // namespace EmbeddedTypeSystem
