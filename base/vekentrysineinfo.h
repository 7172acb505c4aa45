// The sine information: which algorithm computes the sine, sine-cosine or
// angle function (CORDIC or the default), or any (ZMK_UNSPECIFIED).
#pragma once

#include "base/tabledrivenentryinfo.h"
#include "base/vekentryinfoenums.h"

#include <ivra/cosdatatype.h>

#include <cstdint>
#include <string>

namespace ZMK_CORE {

class VekEntrySineInfo : public TableDrivenEntryInfo {
public:
    enum AlgorithmId : std::int32_t { ZMK_ENTRY_INFO_SINE_ALGO(ZMK_ENTRY_INFO_ENUMERATOR) };

    // Defaults: Algorithm ZMK_UNSPECIFIED.
    VekEntrySineInfo();
    VekEntrySineInfo(const VekEntrySineInfo& other);
    VekEntrySineInfo& operator=(const VekEntrySineInfo& other) = default;
    ~VekEntrySineInfo() override;

    VekEntrySineInfo* getCopy() const override;

    AlgorithmId getAlgoId() const;
    void setAlgoId(AlgorithmId value);

    // "ZmkVekEntrySineInfoAlgo", registered on first use.
    static ivra::COSDataTypePtr getVekEntrySineInfoAlgoEnum();
    // The registered name of the Algorithm value; empty for a number
    // that is none.
    std::string getVekEntrySineInfoAlgoEnumAsString() const;

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName();
};

} // namespace ZMK_CORE
