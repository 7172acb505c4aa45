// The one-dimensional convolution and correlation information: the mode
// and the row counts of the two inputs. Only the mode takes part in
// matching; the row counts enter the checksum.
#pragma once

#include "base/tabledrivenentryinfo.h"
#include "base/vekentryinfoenums.h"

#include <ivra/cosdatatype.h>

#include <cstdint>
#include <string>

namespace ZMK_CORE {

class VekEntryConvCorrInfo : public TableDrivenEntryInfo {
public:
    enum AlgorithmId : std::int32_t { ZMK_ENTRY_INFO_CONVCORR_ALGO(ZMK_ENTRY_INFO_ENUMERATOR) };

    // Defaults: Algorithm ZMK_CONVCORR1D_UNSPECIFIED, NumIn1Rows 0, NumIn2Rows 0.
    VekEntryConvCorrInfo();
    VekEntryConvCorrInfo(const VekEntryConvCorrInfo& other);
    VekEntryConvCorrInfo& operator=(const VekEntryConvCorrInfo& other) = default;
    ~VekEntryConvCorrInfo() override;

    VekEntryConvCorrInfo* getCopy() const override;

    AlgorithmId getAlgoId() const;
    void setAlgoId(AlgorithmId value);
    int getNumIn1Rows() const;
    void setNumIn1Rows(int value);
    int getNumIn2Rows() const;
    void setNumIn2Rows(int value);

    // "ZmkVekEntryConvCorr1dMode", registered on first use.
    static ivra::COSDataTypePtr getVekEntryConvCorrInfoAlgoEnum();
    // The registered name of the Algorithm value; empty for a number
    // that is none.
    std::string getVekEntryConvCorrInfoAlgoEnumAsString() const;

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName();
};

} // namespace ZMK_CORE
