// The random-distribution information: which distribution, or any
// (ZMK_UNSPECIFIED).
#pragma once

#include "base/tabledrivenentryinfo.h"
#include "base/vekentryinfoenums.h"

#include <ivra/cosdatatype.h>

#include <cstdint>
#include <string>

namespace ZMK_CORE {

class VekEntryRandomDistributionInfo : public TableDrivenEntryInfo {
public:
    enum AlgorithmId : std::int32_t {
        ZMK_ENTRY_INFO_RANDOM_DISTRIBUTION_ALGO(ZMK_ENTRY_INFO_ENUMERATOR)
    };

    // Defaults: Algorithm ZMK_UNSPECIFIED.
    VekEntryRandomDistributionInfo();
    VekEntryRandomDistributionInfo(const VekEntryRandomDistributionInfo& other);
    VekEntryRandomDistributionInfo&
    operator=(const VekEntryRandomDistributionInfo& other) = default;
    ~VekEntryRandomDistributionInfo() override;

    VekEntryRandomDistributionInfo* getCopy() const override;

    AlgorithmId getAlgoId() const;
    void setAlgoId(AlgorithmId value);

    // "ZmkVekEntryRandomDistributionInfoAlgo", registered on first use.
    static ivra::COSDataTypePtr getVekEntryRandomDistributionInfoAlgoEnum();
    // The registered name of the Algorithm value; empty for a number
    // that is none.
    std::string getVekEntryInfoAlgoEnumAsString() const;

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName();
};

} // namespace ZMK_CORE
