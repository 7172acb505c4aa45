// The n-dimensional lookup information: the interpolation and
// extrapolation algorithm and the number of dimensions, both matched
// exactly.
#pragma once

#include "base/tabledrivenentryinfo.h"
#include "base/vekentryinfoenums.h"

#include <ivra/cosdatatype.h>

#include <cstdint>
#include <string>

namespace ZMK_CORE {

class VekEntryLookupNDParamInfo : public TableDrivenEntryInfo {
public:
    enum AlgorithmId : std::int32_t {
        ZMK_ENTRY_INFO_LOOKUP_ND_PARAM_ALGO(ZMK_ENTRY_INFO_ENUMERATOR)
    };

    // Defaults: Algorithm ZMK_LINEARLINEAR, NumberDimensions 1.
    VekEntryLookupNDParamInfo();
    VekEntryLookupNDParamInfo(const VekEntryLookupNDParamInfo& other);
    VekEntryLookupNDParamInfo& operator=(const VekEntryLookupNDParamInfo& other) = default;
    ~VekEntryLookupNDParamInfo() override;

    VekEntryLookupNDParamInfo* getCopy() const override;

    AlgorithmId getAlgoId() const;
    void setAlgoId(AlgorithmId value);
    int getNumDimensions() const;
    void setNumDimensions(int value);

    // "ZmkVekEntryLookupNDParamInfoAlgo", registered on first use.
    static ivra::COSDataTypePtr getVekEntryLookupNDParamInfoAlgoEnum();
    // The registered name of the Algorithm value; empty for a number
    // that is none.
    std::string getVekEntryLookupNDParamInfoAlgoEnumAsString() const;

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName();
};

} // namespace ZMK_CORE
