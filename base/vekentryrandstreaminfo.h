// The random-stream information: which operation (reset, advance, uniform
// draw) of which generator, or any (ZMK_UNSPECIFIED).
#pragma once

#include "base/tabledrivenentryinfo.h"
#include "base/vekentryinfoenums.h"

#include <ivra/cosdatatype.h>

#include <cstdint>
#include <string>

namespace ZMK_CORE {

class VekEntryRandStreamInfo : public TableDrivenEntryInfo {
public:
    enum AlgorithmId : std::int32_t { ZMK_ENTRY_INFO_RAND_STREAM_ALGO(ZMK_ENTRY_INFO_ENUMERATOR) };

    // Defaults: Algorithm ZMK_UNSPECIFIED.
    VekEntryRandStreamInfo();
    VekEntryRandStreamInfo(const VekEntryRandStreamInfo& other);
    VekEntryRandStreamInfo& operator=(const VekEntryRandStreamInfo& other) = default;
    ~VekEntryRandStreamInfo() override;

    VekEntryRandStreamInfo* getCopy() const override;

    AlgorithmId getAlgoId() const;
    void setAlgoId(AlgorithmId value);

    // "ZmkVekEntryRandStreamInfoAlgo", registered on first use.
    static ivra::COSDataTypePtr getVekEntryRandStreamInfoAlgoEnum();
    // The registered name of the Algorithm value; empty for a number
    // that is none.
    std::string getVekEntryInfoAlgoEnumAsString() const;

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName();
};

} // namespace ZMK_CORE
