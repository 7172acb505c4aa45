// The common implementation of the entry-information kinds whose parameters
// are 32-bit values: a kind describes its fields (scripting property,
// enumeration, default, whether the checksum takes it) and its comparisons
// (which field, wildcard, miss-record name) in tables, and comparison,
// checksum and script text walk those tables. Kinds add named accessors.
#pragma once

#include "base/entryinfoenumeration.h"
#include "base/vekentryinfo.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace ZMK_CORE {

// A fixed table of a kind's description.
template <class T> class EntryInfoTable {
public:
    constexpr EntryInfoTable() = default;
    template <std::size_t N>
    constexpr EntryInfoTable(const T (&rows)[N]) : m_rows(rows), m_size(N) {}
    const T* begin() const { return m_rows; }
    const T* end() const { return m_rows + m_size; }
    std::size_t size() const { return m_size; }

private:
    const T* m_rows = nullptr;
    std::size_t m_size = 0;
};

struct EntryInfoField {
    // The scripting property, which the script line names.
    const char* property;
    // Null for a count, written in decimal.
    const EntryInfoEnumeration* enumeration;
    std::int32_t defaultValue;
    bool inChecksum;
};

struct EntryInfoComparison {
    enum Rule : std::int32_t {
        // The table's wildcard value accepts every query value.
        Wildcard,
        // Only an equal value is accepted.
        Exact,
    };
    std::size_t field;
    Rule rule;
    std::int32_t wildcard;
    // The property name of the miss record; null records nothing.
    const char* missProperty;
};

struct EntryInfoKindDescription {
    VekEntryInfo::InfoId infoId;
    EntryInfoTable<EntryInfoField> fields;
    // In the order in which rejections are recorded.
    EntryInfoTable<EntryInfoComparison> comparisons;
};

class TableDrivenEntryInfo : public VekEntryInfo {
public:
    static constexpr std::size_t kMaxFields = 8;

    // Requires equal InfoIds and the same kind (kinds that share an InfoId
    // reject each other, without record), then runs every comparison, also
    // after a rejection, so that each rejected field leaves its record.
    bool operator==(const VekEntryInfo& other) const override;
    // One line per field in field order: enumerations as
    // "hEnt.EntryInfo.<property> = '<name>';", counts as "... = <n>;".
    void serialize(std::string& out) const override;
    // The InfoId, then the fields that the checksum takes, in field order.
    void addCheckSum(MD5CheckSumModEndian& md5, bool withClassNames) const override;

protected:
    // The kind's stamped InfoId and its defaults.
    explicit TableDrivenEntryInfo(const EntryInfoKindDescription& kind);
    TableDrivenEntryInfo(const TableDrivenEntryInfo& other) = default;
    TableDrivenEntryInfo& operator=(const TableDrivenEntryInfo& other) = default;

    std::int32_t field(std::size_t index) const { return m_fields[index]; }
    void setField(std::size_t index, std::int32_t value) { m_fields[index] = value; }
    // The enumerator name of the field's value, or its decimal text.
    std::string fieldText(std::size_t index) const;

private:
    const EntryInfoKindDescription* m_kind;
    std::array<std::int32_t, kMaxFields> m_fields{};
};

} // namespace ZMK_CORE
