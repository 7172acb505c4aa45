#include <kadtools/type.h>

#include "ordering.h"

#include <libzent/memory.h>

#include <new>

namespace EmbeddedTypeSystem {

Type::Type(TypeKind kind, bool complete) : m_kind(kind), m_complete(complete) {}

Type::Type(const Type& other)
    : m_kind(other.m_kind), m_readOnly(other.m_readOnly), m_volatile(other.m_volatile),
      m_complete(other.m_complete) {}

Type& Type::operator=(const Type& other) {
    m_readOnly = other.m_readOnly;
    m_volatile = other.m_volatile;
    m_complete = other.m_complete;
    return *this;
}

Type::~Type() {
    if (m_hki != nullptr && getHKHooks().release != nullptr) {
        getHKHooks().release(m_hki);
    }
}

bool Type::isScalar() const {
    return false;
}
bool Type::isComplex() const {
    return false;
}
bool Type::isStructure() const {
    return false;
}
bool Type::isMatrix() const {
    return false;
}
bool Type::isVoid() const {
    return false;
}
bool Type::isPointer() const {
    return false;
}
bool Type::isClass() const {
    return false;
}
bool Type::isOpaque() const {
    return false;
}
bool Type::isChar() const {
    return false;
}
bool Type::isNumeric() const {
    return false;
}
bool Type::isEnum() const {
    return false;
}
bool Type::isComplete() const {
    return m_complete;
}

HKClass* Type::getHKClass() const {
    const HKHooks& hooks = getHKHooks();
    return hooks.classOf != nullptr ? hooks.classOf(*this) : nullptr;
}

HKInterface* Type::getHKI() {
    if (m_hki == nullptr && getHKHooks().create != nullptr) {
        m_hki = getHKHooks().create(*this);
    }
    return m_hki;
}

void Type::setHKI(HKInterface* hki) {
    if (hki == m_hki) {
        return;
    }
    HKInterface* old = m_hki;
    m_hki = hki;
    if (old != nullptr && getHKHooks().release != nullptr) {
        getHKHooks().release(old);
    }
}

HKInterface* Type::detachHKI() {
    HKInterface* old = m_hki;
    m_hki = nullptr;
    return old;
}

void* Type::operator new(std::size_t size) {
    void* block = zentMalloc(size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

void Type::operator delete(void* block) noexcept {
    zentFree(block);
}

bool Type::commonEquals(const Type& other) const {
    return m_kind == other.m_kind && m_readOnly == other.m_readOnly &&
           m_volatile == other.m_volatile && m_complete == other.m_complete;
}

int Type::commonCompare(const Type& other) const {
    if (int order = detail::compareValues(m_kind, other.m_kind)) {
        return order;
    }
    if (int order = detail::compareValues(m_readOnly, other.m_readOnly)) {
        return order;
    }
    if (int order = detail::compareValues(m_volatile, other.m_volatile)) {
        return order;
    }
    return detail::compareValues(m_complete, other.m_complete);
}

std::size_t Type::commonHash() const {
    std::size_t seed = static_cast<std::size_t>(m_kind);
    detail::hashCombine(seed,
                        (m_readOnly ? 1u : 0u) | (m_volatile ? 2u : 0u) | (m_complete ? 4u : 0u));
    return seed;
}

void Type::addCommonCheckSum(MD5CheckSumModEndian& md5, const char* kindName) const {
    detail::addText(md5, kindName);
    md5.addInt32(m_readOnly ? 1 : 0);
    md5.addInt32(m_volatile ? 1 : 0);
    md5.addInt32(m_complete ? 1 : 0);
}

} // namespace EmbeddedTypeSystem
