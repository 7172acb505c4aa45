// The message-service information: which memory-pool, queue or message
// call, or any (ZMKTVMSGS_UNSPECIFIED). The call does not enter the
// checksum: stored table digests were made without it.
#pragma once

#include "base/tabledrivenentryinfo.h"
#include "base/vekentryinfoenums.h"

#include <ivra/cosdatatype.h>

#include <cstdint>
#include <string>

namespace ZMK_CORE {

class VekEntryTVMessagesInfo : public TableDrivenEntryInfo {
public:
    enum AlgorithmId : std::int32_t { ZMK_ENTRY_INFO_TV_MESSAGES_ALGO(ZMK_ENTRY_INFO_ENUMERATOR) };

    // Defaults: Algorithm ZMKTVMSGS_UNSPECIFIED.
    VekEntryTVMessagesInfo();
    VekEntryTVMessagesInfo(const VekEntryTVMessagesInfo& other);
    VekEntryTVMessagesInfo& operator=(const VekEntryTVMessagesInfo& other) = default;
    ~VekEntryTVMessagesInfo() override;

    VekEntryTVMessagesInfo* getCopy() const override;

    AlgorithmId getAlgoId() const;
    void setAlgoId(AlgorithmId value);

    // "ZmkVekEntryTVMessagesInfoAlgo", registered on first use.
    static ivra::COSDataTypePtr getVekEntryTVMessagesInfoAlgoEnum();
    // The registered name of the Algorithm value; empty for a number
    // that is none.
    std::string getVekEntryInfoAlgoEnumAsString() const;

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName();
};

} // namespace ZMK_CORE
