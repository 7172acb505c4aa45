// The zero-crossing information: the crossing direction. There is no
// wildcard (DIR_ANY_ZERO_CROSSING is a direction like the others), and a
// rejection leaves no miss record.
#pragma once

#include "base/tabledrivenentryinfo.h"
#include "base/vekentryinfoenums.h"

#include <ivra/cosdatatype.h>

#include <cstdint>
#include <string>

namespace ZMK_CORE {

class VekEntryZCFCNInfo : public TableDrivenEntryInfo {
public:
    enum AlgorithmId : std::int32_t { ZMK_ENTRY_INFO_ZCFCN_ALGO(ZMK_ENTRY_INFO_ENUMERATOR) };

    // Defaults: Algorithm DIR_FALLING_ZERO_CROSSING.
    VekEntryZCFCNInfo();
    VekEntryZCFCNInfo(const VekEntryZCFCNInfo& other);
    VekEntryZCFCNInfo& operator=(const VekEntryZCFCNInfo& other) = default;
    ~VekEntryZCFCNInfo() override;

    VekEntryZCFCNInfo* getCopy() const override;

    AlgorithmId getAlgoId() const;
    void setAlgoId(AlgorithmId value);

    // "ZmkVekEntryZCFCNInfoAlgo", registered on first use.
    static ivra::COSDataTypePtr getVekEntryZCFCNInfoAlgoEnum();

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName();
};

} // namespace ZMK_CORE
