/*
 * Answers questions about intrinsics from one constant table generated from the definition list.
 * fromName scans it by name, the other lookups by number through rowOf, and both scans stop at the
 * first match.
 */
#include <ondo/irintrinsic.h>

#include <cstring>

namespace CG {
namespace {

struct IntrinsicRow {
    int id;
    const char* name;
    int inputs;
    bool floating;
};

constexpr IntrinsicRow intrinsicRows[] = {
#define IR_INTRINSIC(number, enumerator, name, inputs, floating) {number, name, inputs, floating},
#include <ondo/irintrinsics.def>
#undef IR_INTRINSIC
};

const IntrinsicRow* rowOf(int id) {
    for (const IntrinsicRow& row : intrinsicRows) {
        if (row.id == id) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

Intrinsic::Id Intrinsic::fromName(const char* name) {
    if (name != nullptr) {
        for (const IntrinsicRow& row : intrinsicRows) {
            if (std::strcmp(row.name, name) == 0) {
                return static_cast<Id>(row.id);
            }
        }
    }
    // A null or unknown name ends here.
    return NONE;
}

const char* Intrinsic::name(int id) {
    const IntrinsicRow* row = rowOf(id);
    return row ? row->name : nullptr;
}

int Intrinsic::numInputs(int id) {
    const IntrinsicRow* row = rowOf(id);
    // An unknown id also reports 0 inputs, so the count alone does not tell it from an intrinsic
    // without inputs.
    return row ? row->inputs : 0;
}

bool Intrinsic::isFloating(int id) {
    const IntrinsicRow* row = rowOf(id);
    return row && row->floating;
}

} // namespace CG
