// The operation code of every IR node, defined once in opcodes.def.
#pragma once

#include <cstdint>

namespace CG {

struct OP {
    enum Code : std::int32_t {
#define OPCODE(number, name, text) name = number,
#include <ondo/opcodes.def>
#undef OPCODE
    };

    // The code's name ("ADD"), or null for a number that is no code.
    static const char* name(std::int32_t code);
    // The operator text the printer writes ("" when it prints the node its own way).
    static const char* text(std::int32_t code);
    static bool isKnown(std::int32_t code);

    static bool isAdd(std::int32_t code) {
        return code == ADD || code == ADD_FIXPT;
    }
    static bool isMinus(std::int32_t code) {
        return code == MINUS || code == MINUS_FIXPT;
    }
    static bool isMultiply(std::int32_t code) {
        return code == MULTIPLY || code == MULTIPLY_FIXPT;
    }
    static bool isDivide(std::int32_t code) {
        return code == DIVIDE || code == DIVIDE_FIXPT;
    }
    static bool isCast(std::int32_t code) {
        return code == CAST || code == CAST_FIXPT;
    }
    static bool isRelational(std::int32_t code) {
        return code >= EQUAL && code <= GREATER_THAN_OR_EQUAL;
    }
    static bool isShift(std::int32_t code) {
        return code >= SHIFT_LEFT && code <= SHIFT_RIGHT_ARITHMETIC;
    }
    static bool isCall(std::int32_t code) {
        return code == CALL || code == MULTI_OUTPUT_CALL || code == OPAQUE_CALL;
    }
    static bool isStatement(std::int32_t code);
};

} // namespace CG
