#include <ondo/vekintrinsic.h>

#include <cstring>
#include <string_view>
#include <unordered_map>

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

struct IntrinsicIndex {
    std::unordered_map<std::int32_t, const IntrinsicRow*> byNumber;
    std::unordered_map<std::string_view, const IntrinsicRow*> byText;

    IntrinsicIndex() {
        for (const IntrinsicRow& row : intrinsicRows) {
            byNumber.emplace(row.number, &row);
            byText.emplace(row.text, &row);
        }
    }
};

const IntrinsicIndex& index() {
    static const IntrinsicIndex theIndex;
    return theIndex;
}

const IntrinsicRow* rowOf(std::int32_t number) {
    const auto& byNumber = index().byNumber;
    auto found = byNumber.find(number);
    return found == byNumber.end() ? nullptr : found->second;
}

} // namespace

VekIntrinsic VekIntrinsic::fromString(const char* key) {
    if (key == nullptr) {
        return VekIntrinsic();
    }
    const auto& byText = index().byText;
    auto found = byText.find(std::string_view(key));
    return found == byText.end() ? VekIntrinsic() : VekIntrinsic(found->second->number);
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
