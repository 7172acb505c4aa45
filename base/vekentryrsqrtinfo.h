// The reciprocal square root information: Newton-Raphson, the default, or
// any (ZMK_UNSPECIFIED).
#pragma once

#include "base/tabledrivenentryinfo.h"
#include "base/vekentryinfoenums.h"

#include <ivra/cosdatatype.h>

#include <cstdint>
#include <string>

namespace ZMK_CORE {

class VekEntryRsqrtInfo : public TableDrivenEntryInfo {
public:
    enum AlgorithmId : std::int32_t { ZMK_ENTRY_INFO_RSQRT_ALGO(ZMK_ENTRY_INFO_ENUMERATOR) };

    // Defaults: Algorithm ZMK_UNSPECIFIED.
    VekEntryRsqrtInfo();
    VekEntryRsqrtInfo(const VekEntryRsqrtInfo& other);
    VekEntryRsqrtInfo& operator=(const VekEntryRsqrtInfo& other) = default;
    ~VekEntryRsqrtInfo() override;

    VekEntryRsqrtInfo* getCopy() const override;

    AlgorithmId getAlgoId() const;
    void setAlgoId(AlgorithmId value);

    // "ZmkVekEntryRsqrtInfoAlgo", registered on first use.
    static ivra::COSDataTypePtr getVekEntryRsqrtInfoAlgoEnum();
    // The registered name of the Algorithm value; empty for a number
    // that is none.
    std::string getVekEntryRsqrtInfoAlgoEnumAsString() const;

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName();
};

} // namespace ZMK_CORE
