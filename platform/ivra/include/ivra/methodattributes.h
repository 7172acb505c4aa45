// Attributes of factory methods, joined with + and taken away with -.
#pragma once

#include <cstdint>

namespace ivra::factory {

class MethodAttributes {
public:
    constexpr MethodAttributes() = default;
    explicit constexpr MethodAttributes(std::uint32_t bits) : m_bits(bits) {}

    constexpr bool has(MethodAttributes other) const {
        return other.m_bits != 0 && (m_bits & other.m_bits) == other.m_bits;
    }
    constexpr std::uint32_t bits() const { return m_bits; }

    friend constexpr MethodAttributes operator+(MethodAttributes a, MethodAttributes b) {
        return MethodAttributes(a.m_bits | b.m_bits);
    }
    friend constexpr MethodAttributes operator-(MethodAttributes a, MethodAttributes b) {
        return MethodAttributes(a.m_bits & ~b.m_bits);
    }
    friend constexpr bool operator==(MethodAttributes a, MethodAttributes b) {
        return a.m_bits == b.m_bits;
    }
    friend constexpr bool operator!=(MethodAttributes a, MethodAttributes b) {
        return a.m_bits != b.m_bits;
    }

private:
    std::uint32_t m_bits = 0;
};

// Sealed: subclasses may not redefine the method. Hidden: left out of method
// lists. ForceMembership: the first input is the object even where the
// method does not dispatch on it. Static: called through the class, with no
// object.
inline constexpr MethodAttributes NoMethodAttributes{};
inline constexpr MethodAttributes Sealed{0x1};
inline constexpr MethodAttributes Hidden{0x2};
inline constexpr MethodAttributes ForceMembership{0x4};
inline constexpr MethodAttributes Static{0x8};

} // namespace ivra::factory
