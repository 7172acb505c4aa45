// The IR's own intrinsic functions (irintrinsics.def), numbered 0 to 45; 46
// means none. Not to be confused with the replacement keys (VekIntrinsic).
#pragma once

namespace CG {

struct Intrinsic {
    enum Id : int {
#define IR_INTRINSIC(number, enumerator, name, inputs, floating) enumerator = number,
#include <ondo/irintrinsics.def>
#undef IR_INTRINSIC
        NONE = 46
    };

    // The intrinsic of the name, or NONE (also for null).
    static Id fromName(const char* name);
    // The name, or null for NONE and other numbers.
    static const char* name(int id);
    static int numInputs(int id);
    static bool isFloating(int id);
    // The linear-algebra library functions.
    static bool isLibrary(int id) {
        return id >= INV && id <= MRDIVIDE;
    }
};

} // namespace CG
