#include "base/tabledrivenentryinfo.h"

#include "base/vekassert.h"

#include <kadtools/md5checksummodendian.h>

namespace ZMK_CORE {

namespace {
constexpr const char* kAssertPath = "base/tabledrivenentryinfo";
} // namespace

TableDrivenEntryInfo::TableDrivenEntryInfo(const EntryInfoKindDescription& kind)
    : VekEntryInfo(kind.infoId), m_kind(&kind) {
    VEK_ASSERT(kind.fields.size() <= kMaxFields, "kind.fields.size() <= kMaxFields");
    std::size_t index = 0;
    for (const EntryInfoField& description : kind.fields) {
        m_fields[index++] = description.defaultValue;
    }
}

bool TableDrivenEntryInfo::operator==(const VekEntryInfo& other) const {
    if (getInfoId() != other.getInfoId()) {
        return false;
    }
    auto const* query = dynamic_cast<const TableDrivenEntryInfo*>(&other);
    if (query == nullptr || query->m_kind != m_kind) {
        return false;
    }
    bool accepted = true;
    for (const EntryInfoComparison& comparison : m_kind->comparisons) {
        std::int32_t const tableValue = field(comparison.field);
        std::int32_t const queryValue = query->field(comparison.field);
        if (tableValue == queryValue || (comparison.rule == EntryInfoComparison::Wildcard &&
                                         tableValue == comparison.wildcard)) {
            continue;
        }
        accepted = false;
        if (comparison.missProperty != nullptr) {
            recordPropertyMiss(comparison.missProperty, query->fieldText(comparison.field),
                               fieldText(comparison.field));
        }
    }
    return accepted;
}

void TableDrivenEntryInfo::serialize(std::string& out) const {
    std::size_t index = 0;
    for (const EntryInfoField& description : m_kind->fields) {
        out += "hEnt.EntryInfo.";
        out += description.property;
        if (description.enumeration != nullptr) {
            // Enumerator names carry no quotes to escape.
            out += " = '" + fieldText(index) + "';\n";
        } else {
            out += " = " + fieldText(index) + ";\n";
        }
        ++index;
    }
}

void TableDrivenEntryInfo::addCheckSum(MD5CheckSumModEndian& md5, bool withClassNames) const {
    VekEntryInfo::addCheckSum(md5, withClassNames);
    std::size_t index = 0;
    for (const EntryInfoField& description : m_kind->fields) {
        if (description.inChecksum) {
            md5.addInt32(m_fields[index]);
        }
        ++index;
    }
}

std::string TableDrivenEntryInfo::fieldText(std::size_t index) const {
    const EntryInfoField& description = *(m_kind->fields.begin() + index);
    if (description.enumeration != nullptr) {
        return description.enumeration->nameOf(m_fields[index]);
    }
    return std::to_string(m_fields[index]);
}

} // namespace ZMK_CORE
