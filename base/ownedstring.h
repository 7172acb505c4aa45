// The text fields that data-model objects own as C strings (malloc'ed copies,
// null when empty or too long).
#pragma once

namespace ZMK_CORE {

// Longest text that an owned text field keeps.
constexpr unsigned kMaxOwnedStringLength = 1024;

// Frees the field's old text, then keeps a fresh copy of `text` only when it
// is 1 to kMaxOwnedStringLength characters long; otherwise the field is null.
void setOwnedString(char*& field, char const* text);

// Frees the field's text and leaves it null.
void freeOwnedString(char*& field);

} // namespace ZMK_CORE
