// The size of one matrix dimension: a known 64-bit number, an open extent
// (all bits set), or a symbolic size named by an identifier.
#pragma once

#include <cstdint>
#include <string>

namespace CG {

class Size64 {
public:
    static constexpr std::uint64_t unknownValue = ~std::uint64_t(0);

    constexpr Size64() = default;
    constexpr explicit Size64(std::uint64_t value) : m_value(value) {}
    static constexpr Size64 unknown() { return Size64(unknownValue); }
    // The identifier text must live as long as the size (an interned string).
    static Size64 idSize(const char* identifier);

    bool isKnown() const { return m_identifier == nullptr && m_value != unknownValue; }
    bool isUnknown() const { return m_identifier == nullptr && m_value == unknownValue; }
    bool isSymbolic() const { return m_identifier != nullptr; }
    // The value; a size that is not known is a broken invariant.
    std::uint64_t value() const;
    std::uint64_t rawValue() const { return m_value; }
    const char* identifier() const { return m_identifier; }
    std::string toString() const;

    friend bool operator==(const Size64& a, const Size64& b);
    friend bool operator!=(const Size64& a, const Size64& b) { return !(a == b); }

private:
    std::uint64_t m_value = 0;
    const char* m_identifier = nullptr;
};

} // namespace CG
