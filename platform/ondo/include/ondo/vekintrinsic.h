// The replacement key of an operation or function: a 32-bit intrinsic number
// with its text. 0 is no intrinsic. The numbers and texts are one table,
// vekintrinsics.def. Reached as CG::VekFacade::Intrinsic.
#pragma once

#include <cstdint>

namespace CG {

class VekIntrinsic {
public:
    // The text of "no intrinsic", and of any number the table does not know.
    static constexpr const char* noneText = "none";

    constexpr VekIntrinsic() = default;
    // Implicit: the passes and tables speak of intrinsics by number.
    constexpr VekIntrinsic(std::int32_t value) : m_value(value) {}

    // The intrinsic whose text equals the given key (exactly); 0 for an unknown
    // or null key.
    static VekIntrinsic fromString(const char* key);

    // The key text; noneText for 0 and for numbers outside the table. The text
    // is static and lives for the process.
    const char* toString() const;

    constexpr std::int32_t value() const { return m_value; }
    constexpr bool isNone() const { return m_value == 0; }

    // Whether the intrinsic names an operator (the keys of operation entries).
    bool isOperation() const;
    // Whether the number is one of the table's.
    bool isKnown() const;

    friend constexpr bool operator==(VekIntrinsic a, VekIntrinsic b) {
        return a.m_value == b.m_value;
    }
    friend constexpr bool operator!=(VekIntrinsic a, VekIntrinsic b) {
        return a.m_value != b.m_value;
    }
    friend constexpr bool operator<(VekIntrinsic a, VekIntrinsic b) {
        return a.m_value < b.m_value;
    }

private:
    std::int32_t m_value = 0;
};

// The numbers of the operator keys, by their names.
namespace VekOperatorKey {
#define VEK_INTRINSIC(number, text, isOperation)
#define VEK_OPERATOR(number, name) constexpr std::int32_t name = number;
#include <ondo/vekintrinsics.def>
#undef VEK_OPERATOR
#undef VEK_INTRINSIC
} // namespace VekOperatorKey

} // namespace CG
