// The reciprocal information: Newton-Raphson, the default, or any
// (ZMK_UNSPECIFIED).
#pragma once

#include "base/tabledrivenentryinfo.h"
#include "base/vekentryinfoenums.h"

#include <ivra/cosdatatype.h>

#include <cstdint>
#include <string>

namespace ZMK_CORE {

class VekEntryRecipInfo : public TableDrivenEntryInfo {
public:
    enum AlgorithmId : std::int32_t { ZMK_ENTRY_INFO_RECIP_ALGO(ZMK_ENTRY_INFO_ENUMERATOR) };

    // Defaults: Algorithm ZMK_UNSPECIFIED.
    VekEntryRecipInfo();
    VekEntryRecipInfo(const VekEntryRecipInfo& other);
    VekEntryRecipInfo& operator=(const VekEntryRecipInfo& other) = default;
    ~VekEntryRecipInfo() override;

    VekEntryRecipInfo* getCopy() const override;

    AlgorithmId getAlgoId() const;
    void setAlgoId(AlgorithmId value);

    // "ZmkVekEntryRecipInfoAlgo", registered on first use.
    static ivra::COSDataTypePtr getVekEntryRecipInfoAlgoEnum();
    // The registered name of the Algorithm value; empty for a number
    // that is none.
    std::string getVekEntryRecipInfoAlgoEnumAsString() const;

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName();
};

} // namespace ZMK_CORE
