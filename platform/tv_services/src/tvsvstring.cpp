#include <tv_services/tvsvstring.h>

#include <libqv/qvtext.h>

namespace {

// wchar_t holds whole code points here; char16_t code units need pairs.
std::u16string wideToUtf16(const wchar_t* text, std::size_t size) {
    std::u16string out;
    out.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        const auto cp = static_cast<char32_t>(text[i]);
        if (sizeof(wchar_t) > 2 && cp >= 0x10000 && cp <= 0x10FFFF) {
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp > 0x10FFFF ? 0xFFFD : cp));
        }
    }
    return out;
}

} // namespace

tvsvString::tvsvString(const char16_t* text) : m_text(text ? text : u"") {}

tvsvString::tvsvString(const char* utf8) : m_text(qvUtf8ToUtf16(utf8 ? utf8 : "")) {}

tvsvString::tvsvString(const std::string& utf8) : m_text(qvUtf8ToUtf16(utf8)) {}

tvsvString::tvsvString(const wchar_t* wide)
    : m_text(wide ? wideToUtf16(wide, std::char_traits<wchar_t>::length(wide)) : u"") {}

tvsvString::tvsvString(const std::wstring& wide) : m_text(wideToUtf16(wide.data(), wide.size())) {}

std::string tvsvString::toUTF8() const {
    return qvUtf16ToUtf8(m_text);
}

std::wstring tvsvString::toWide() const {
    std::wstring out;
    out.reserve(m_text.size());
    for (std::size_t i = 0; i < m_text.size(); ++i) {
        char32_t cp = m_text[i];
        if (sizeof(wchar_t) > 2 && cp >= 0xD800 && cp < 0xDC00 && i + 1 < m_text.size() &&
            m_text[i + 1] >= 0xDC00 && m_text[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (m_text[i + 1] - 0xDC00);
            ++i;
        }
        out.push_back(static_cast<wchar_t>(cp));
    }
    return out;
}
