// The two-dimensional FIR filter information: convolution or correlation,
// the output mode, and the sizes of input, output and mask. Only the mode
// and the output mode take part in matching; the sizes enter the checksum.
#pragma once

#include "base/tabledrivenentryinfo.h"
#include "base/vekentryinfoenums.h"

#include <ivra/cosdatatype.h>

#include <cstdint>
#include <string>

namespace ZMK_CORE {

class VekEntryFir2dInfo : public TableDrivenEntryInfo {
public:
    enum AlgorithmId : std::int32_t { ZMK_ENTRY_INFO_FIR2D_ALGO(ZMK_ENTRY_INFO_ENUMERATOR) };

    enum OutputMode : std::int32_t { ZMK_ENTRY_INFO_FIR2D_OUTPUT_MODE(ZMK_ENTRY_INFO_ENUMERATOR) };

    // Defaults: Algorithm ZMK_FIR2D_UNSPECIFIED, OutputMode
    // ZMK_FIR2D_OUTPUT_UNSPECIFIED, all six sizes 0.
    VekEntryFir2dInfo();
    VekEntryFir2dInfo(const VekEntryFir2dInfo& other);
    VekEntryFir2dInfo& operator=(const VekEntryFir2dInfo& other) = default;
    ~VekEntryFir2dInfo() override;

    VekEntryFir2dInfo* getCopy() const override;

    AlgorithmId getAlgoId() const;
    void setAlgoId(AlgorithmId value);
    OutputMode getOutputMode() const;
    void setOutputMode(OutputMode value);
    int getNumInRows() const;
    void setNumInRows(int value);
    int getNumInCols() const;
    void setNumInCols(int value);
    int getNumOutRows() const;
    void setNumOutRows(int value);
    int getNumOutCols() const;
    void setNumOutCols(int value);
    int getNumMaskRows() const;
    void setNumMaskRows(int value);
    int getNumMaskCols() const;
    void setNumMaskCols(int value);

    // "ZmkVekEntryFir2dInfoAlgo", registered on first use.
    static ivra::COSDataTypePtr getVekEntryFir2dInfoAlgoEnum();
    // The registered name of the Algorithm value; empty for a number
    // that is none.
    std::string getVekEntryFir2dInfoAlgoEnumAsString() const;
    // "ZmkVekEntryFir2dInfoOutputMode", registered on first use.
    static ivra::COSDataTypePtr getVekEntryFir2dInfoOutputModeEnum();
    // The registered name of the OutputMode value; empty for a number
    // that is none.
    std::string getVekEntryFir2dInfoOutputModeEnumAsString() const;

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName();
};

} // namespace ZMK_CORE
