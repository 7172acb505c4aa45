/*
 * A size is a number, unknown or a symbolic identifier; a set identifier decides text and
 * equality.
 */
#include <ondo/size64.h>

#include <ondo/assert.h>

#include <cstring>

namespace CG {

Size64 Size64::idSize(const char* identifier) {
    Size64 size;
    // Keeps just the pointer, so the string must outlive the size.
    size.m_identifier = identifier;
    return size;
}

std::uint64_t Size64::value() const {
    CG_ASSERT_AT("ondo/size64", isKnown());
    return m_value;
}

std::string Size64::toString() const {
    if (m_identifier != nullptr) {
        return m_identifier;
    }
    if (m_value == unknownValue) {
        return "?";
    }
    return std::to_string(m_value);
}

// Two unknown sizes are equal; a symbolic size does not equal a number.
bool operator==(const Size64& a, const Size64& b) {
    if (a.m_identifier != nullptr || b.m_identifier != nullptr) {
        return a.m_identifier != nullptr && b.m_identifier != nullptr &&
               std::strcmp(a.m_identifier, b.m_identifier) == 0;
    }
    return a.m_value == b.m_value;
}

} // namespace CG
