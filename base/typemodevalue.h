// The TypeMode that an argument kind keeps for its type (or its base type):
// sized or one of the unsized widths, with the rule of the scripting
// properties that switch an unsized mode on and off. Reads and assigns as a
// plain TypeMode.
#pragma once

#include "base/argument.h"

namespace ZMK_CORE {

class TypeModeValue {
public:
    using Mode = Argument::TypeMode;

    constexpr TypeModeValue(Mode mode = Argument::ZMK_TYPEMODE_SIZED) : m_mode(mode) {}
    constexpr operator Mode() const { return m_mode; }

    // True sets `mode`; false goes back to sized only from `mode`.
    void setUnsized(Mode mode, bool on) {
        if (on) {
            m_mode = mode;
        } else if (m_mode == mode) {
            m_mode = Argument::ZMK_TYPEMODE_SIZED;
        }
    }

private:
    Mode m_mode;
};

} // namespace ZMK_CORE
