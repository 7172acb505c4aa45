// The facade's option flags that the replacement-expression builder reads,
// by name: the bits of the facade's flag word, and the builder's view of them.
#pragma once

#include <cstdint>

namespace CG {

class MoxReplExprFlags {
public:
    // Arguments and variants take the implementation types of fixed-point
    // values (the passes that lower whole functions set it).
    static constexpr std::uint32_t kLoweredTypes = 1;
    // Hoisting assigns without a virtual assignment, and outputs are never
    // delivered through temporaries.
    static constexpr std::uint32_t kHoistWithoutVirtualAssign = 2;

    explicit MoxReplExprFlags(std::uint32_t word) : m_word(word) {}

    bool loweredTypes() const { return (m_word & kLoweredTypes) != 0; }
    bool hoistWithoutVirtualAssign() const { return (m_word & kHoistWithoutVirtualAssign) != 0; }

private:
    std::uint32_t m_word;
};

} // namespace CG
