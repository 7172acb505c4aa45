/*
 * Converts between the texts and the numbers of intrinsics and tells which numbers are operations.
 * One definition list expands into a constant table, and the first lookup builds an index over it
 * by number and by text. Later lookups only read that index. Row texts are handed out by pointer,
 * not copied.
 */
#include <ondo/vekintrinsic.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <vector>

namespace CG {
namespace {

struct IntrinsicRow {
    std::int32_t number;
    const char* text;
    bool isOperation;
};

constexpr IntrinsicRow intrinsicRows[] = {
#define VEK_INTRINSIC(number, text, isOperation) {number, text, isOperation},
#include <ondo/vekintrinsics.def>
#undef VEK_INTRINSIC
};

// The rows by number (the numbers are small and dense) and by text (open
// addressing over an FNV-1a hash). Every call lookup converts its callee's
// name, so a text costs one pass over its characters and one comparison.
class IntrinsicIndex {
public:
    IntrinsicIndex() {
        std::int32_t largest = 0;
        for (const IntrinsicRow& row : intrinsicRows) {
            largest = std::max(largest, row.number);
        }
        // One entry for each number from 0 to the largest, null where no row has it: rows 0, 1 and
        // 3 give four entries, with entry 2 null.
        m_byNumber.assign(static_cast<std::size_t>(largest) + 1, nullptr);
        for (const IntrinsicRow& row : intrinsicRows) {
            // The first row of a number stays. A later row with the same number acts as an alias:
            // its text still converts to the number, but the number converts back to the first
            // row's text.
            if (row.number >= 0 && m_byNumber[static_cast<std::size_t>(row.number)] == nullptr) {
                m_byNumber[static_cast<std::size_t>(row.number)] = &row;
            }
        }
        std::size_t slots = 16;
        // A power of two lets a mask stand in for the modulo, and four slots per row leave at
        // least three quarters of them empty. 100 rows take the size from 16 up to 512.
        while (slots < 4 * std::size(intrinsicRows)) {
            slots *= 2;
        }
        m_slots.assign(slots, Slot{});
        for (const IntrinsicRow& row : intrinsicRows) {
            const Hashed hashed = hash(row.text);
            std::size_t at = hashed.value & (slots - 1);
            while (m_slots[at].row != nullptr) {
                if (m_slots[at].length == hashed.length &&
                    std::memcmp(m_slots[at].row->text, row.text, hashed.length) == 0) {
                    break; // the first row of a text stays
                }
                at = (at + 1) & (slots - 1);
            }
            if (m_slots[at].row == nullptr) {
                m_slots[at] = Slot{&row, hashed.length};
            }
        }
    }

    const IntrinsicRow* byNumber(std::int32_t number) const {
        return number >= 0 && static_cast<std::size_t>(number) < m_byNumber.size()
                   ? m_byNumber[static_cast<std::size_t>(number)]
                   : nullptr;
    }

    const IntrinsicRow* byText(const char* text) const {
        const Hashed hashed = hash(text);
        const std::size_t mask = m_slots.size() - 1;
        // The loop ends because empty slots always remain. An empty slot proves the text absent:
        // insertion walked the same path and rows are never removed.
        for (std::size_t at = hashed.value & mask;; at = (at + 1) & mask) {
            const Slot& slot = m_slots[at];
            if (slot.row == nullptr) {
                return nullptr;
            }
            // Comparing lengths first keeps memcmp inside both texts.
            if (slot.length == hashed.length &&
                std::memcmp(slot.row->text, text, hashed.length) == 0) {
                return slot.row;
            }
        }
    }

private:
    struct Hashed {
        std::size_t value;
        std::size_t length;
    };
    struct Slot {
        const IntrinsicRow* row = nullptr;
        std::size_t length = 0;
    };

    static Hashed hash(const char* text) {
        std::size_t h = 14695981039346656037ULL;
        const char* c = text;
        for (; *c != '\0'; ++c) {
            h = (h ^ static_cast<unsigned char>(*c)) * 1099511628211ULL;
        }
        // The slot mask keeps only low bits, so high bits are folded into them.
        return {h ^ (h >> 29), static_cast<std::size_t>(c - text)};
    }

    std::vector<const IntrinsicRow*> m_byNumber;
    std::vector<Slot> m_slots;
};

const IntrinsicIndex& index() {
    // Built on the first call; the language makes this initialization thread-safe.
    static const IntrinsicIndex theIndex;
    return theIndex;
}

const IntrinsicRow* rowOf(std::int32_t number) {
    return index().byNumber(number);
}

} // namespace

VekIntrinsic VekIntrinsic::fromString(const char* key) {
    // A null key gives the same default value as an unknown text.
    if (key == nullptr) {
        return VekIntrinsic();
    }
    const IntrinsicRow* row = index().byText(key);
    return row == nullptr ? VekIntrinsic() : VekIntrinsic(row->number);
}

const char* VekIntrinsic::toString() const {
    const IntrinsicRow* row = rowOf(m_value);
    return row ? row->text : noneText;
}

bool VekIntrinsic::isOperation() const {
    const IntrinsicRow* row = rowOf(m_value);
    return row && row->isOperation;
}

bool VekIntrinsic::isKnown() const {
    return rowOf(m_value) != nullptr;
}

} // namespace CG
