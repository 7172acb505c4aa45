// Text encodings of char arrays, whose elements are UTF-16 code units.
#pragma once

#include <string>

// Bytes that are not valid UTF-8 are taken as Latin-1 characters.
std::u16string qvUtf8ToUtf16(const std::string& text);
// Unpaired surrogates are encoded as if they were characters.
std::string qvUtf16ToUtf8(const std::u16string& text);
