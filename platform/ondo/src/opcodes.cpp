/*
 * Maps operator codes to their names and source text through a table generated from the code list,
 * and tells which codes are statements. Codes are taken as plain integers, so unknown numbers may
 * be asked about.
 */
#include <ondo/opcodes.h>

#include <unordered_map>

namespace CG {
namespace {

struct OpRow {
    const char* name;
    const char* text;
};

const std::unordered_map<std::int32_t, OpRow>& opRows() {
    // Built on the first call, so other static initializers can already use it.
    static const std::unordered_map<std::int32_t, OpRow> rows = {
#define OPCODE(number, name, text) {number, {#name, text}},
#include <ondo/opcodes.def>
#undef OPCODE
    };
    return rows;
}

} // namespace

const char* OP::name(std::int32_t code) {
    auto found = opRows().find(code);
    return found == opRows().end() ? nullptr : found->second.name;
}

const char* OP::text(std::int32_t code) {
    auto found = opRows().find(code);
    // An unknown code gives an empty text but a null name, so callers of name must test the
    // result.
    return found == opRows().end() ? "" : found->second.text;
}

bool OP::isKnown(std::int32_t code) {
    return opRows().count(code) != 0;
}

bool OP::isStatement(std::int32_t code) {
    switch (code) {
    case START:
    case END:
    case EXPR_STMT:
    case IF:
    case ELSE:
    case END_IF:
    case SWITCH:
    case CASE:
    case END_SWITCH:
        return true;
    default:
        return false;
    }
}

} // namespace CG
