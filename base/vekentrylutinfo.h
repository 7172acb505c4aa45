// The lookup-table object information: the name of the lookup-table object
// an entry is for. An empty name on the table side accepts every query.
#pragma once

#include "base/vekentryinfo.h"

#include <string>

namespace ZMK_CORE {

class VekEntryLUTInfo : public VekEntryInfo {
public:
    // An empty name.
    VekEntryLUTInfo();
    VekEntryLUTInfo(const VekEntryLUTInfo& other);
    VekEntryLUTInfo& operator=(const VekEntryLUTInfo& other) = default;
    ~VekEntryLUTInfo() override;

    VekEntryLUTInfo* getCopy() const override;
    // Equal names (case-sensitive), or an empty table-side name; rejections
    // leave no miss record.
    bool operator==(const VekEntryInfo& other) const override;
    // "hEnt.EntryInfo.ObjectName = '<name>';" with the name's quotes doubled.
    void serialize(std::string& out) const override;
    // The InfoId, then the name's bytes when it is not empty.
    void addCheckSum(MD5CheckSumModEndian& md5, bool withClassNames) const override;

    std::string getLutObjectName() const { return m_objectName; }
    void setLutObjectName(std::string name) { m_objectName = std::move(name); }

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName();

private:
    std::string m_objectName;
};

} // namespace ZMK_CORE
