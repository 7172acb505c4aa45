// The discrete-event engine information: which engine call, or any
// (ZMK_UNSPECIFIED).
#pragma once

#include "base/tabledrivenentryinfo.h"
#include "base/vekentryinfoenums.h"

#include <ivra/cosdatatype.h>

#include <cstdint>
#include <string>

namespace ZMK_CORE {

class VekEntryUXEngineInfo : public TableDrivenEntryInfo {
public:
    enum AlgorithmId : std::int32_t { ZMK_ENTRY_INFO_UX_ENGINE_ALGO(ZMK_ENTRY_INFO_ENUMERATOR) };

    // Defaults: Algorithm ZMK_UNSPECIFIED.
    VekEntryUXEngineInfo();
    VekEntryUXEngineInfo(const VekEntryUXEngineInfo& other);
    VekEntryUXEngineInfo& operator=(const VekEntryUXEngineInfo& other) = default;
    ~VekEntryUXEngineInfo() override;

    VekEntryUXEngineInfo* getCopy() const override;

    AlgorithmId getAlgoId() const;
    void setAlgoId(AlgorithmId value);

    // "ZmkVekEntryUXEngineInfoAlgo", registered on first use.
    static ivra::COSDataTypePtr getVekEntryUXEngineInfoAlgoEnum();
    // The registered name of the Algorithm value; empty for a number
    // that is none.
    std::string getVekEntryInfoAlgoEnumAsString() const;

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName();
};

} // namespace ZMK_CORE
