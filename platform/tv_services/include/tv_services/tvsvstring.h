// Wide host strings: UTF-16 text, as in host char arrays, ordered by code
// unit. The host's 8-bit texts are UTF-8.
#pragma once

#include <string>

class tvsvString {
public:
    tvsvString() = default;
    // UTF-16 text converts implicitly, so it can be an operand of the operators below; 8-bit and
    // wide texts need an explicit construction.
    tvsvString(const char16_t* text);
    tvsvString(std::u16string text) : m_text(std::move(text)) {}
    explicit tvsvString(const char* utf8); // null is empty
    explicit tvsvString(const std::string& utf8);
    explicit tvsvString(const wchar_t* wide); // null is empty
    explicit tvsvString(const std::wstring& wide);

    std::string toUTF8() const;
    std::wstring toWide() const;
    const std::u16string& str() const { return m_text; }
    // The pointer lasts only until the string is changed or destroyed.
    const char16_t* c_str() const { return m_text.c_str(); }
    // Counts code units, so a character outside the basic plane counts as two.
    std::size_t size() const { return m_text.size(); }
    bool empty() const { return m_text.empty(); }
    void clear() { m_text.clear(); }
    tvsvString& operator+=(const tvsvString& other) {
        m_text += other.m_text;
        return *this;
    }

    friend bool operator==(const tvsvString& a, const tvsvString& b) {
        return a.m_text == b.m_text;
    }
    friend bool operator!=(const tvsvString& a, const tvsvString& b) {
        return a.m_text != b.m_text;
    }
    // Surrogates sort below U+E000 to U+FFFF, so U+1F600 (first unit D83D) comes before U+FF01,
    // unlike in code point order. The other orderings derive from this one.
    friend bool operator<(const tvsvString& a, const tvsvString& b) { return a.m_text < b.m_text; }
    friend bool operator>(const tvsvString& a, const tvsvString& b) { return b < a; }
    friend bool operator<=(const tvsvString& a, const tvsvString& b) { return !(b < a); }
    friend bool operator>=(const tvsvString& a, const tvsvString& b) { return !(a < b); }

private:
    std::u16string m_text;
};

// The left operand is taken by value, so a temporary's buffer can be reused in chained sums.
inline tvsvString operator+(tvsvString a, const tvsvString& b) {
    a += b;
    return a;
}
