// The add/minus information of fixed-point addition and subtraction entries:
// whether the implementation casts the inputs before the operation, after it,
// or accepts both. A query also carries the add/minus classifier's reason for
// rejecting each of the two algorithms, so that a failed match can explain
// itself in the miss records.
#pragma once

#include "base/tabledrivenentryinfo.h"
#include "base/vekentryinfoenums.h"

#include <ivra/cosdatatype.h>

#include <cstdint>
#include <string>

namespace ZMK_CORE {

class VekEntryAddMinusInfo : public TableDrivenEntryInfo {
public:
    // Only the two single algorithms have scripting names; 2 (both) and the
    // classifier's codes 3 and 4 are numbers only.
    enum AlgorithmId : std::int32_t { ZMK_ENTRY_INFO_ADD_MINUS_ALGO(ZMK_ENTRY_INFO_ENUMERATOR) };

    // The classifier's fail codes; kNoFailCode means none.
    static constexpr std::int32_t kNoFailCode = 6;

    // Defaults: Algorithm ZMK_CAST_BEFORE_OP, both fail codes kNoFailCode.
    VekEntryAddMinusInfo();
    VekEntryAddMinusInfo(const VekEntryAddMinusInfo& other);
    VekEntryAddMinusInfo& operator=(const VekEntryAddMinusInfo& other) = default;
    ~VekEntryAddMinusInfo() override;

    VekEntryAddMinusInfo* getCopy() const override;
    // A table value 2 accepts 0 and 1, a query value 2 is accepted by 0 and
    // 1, and equal values accept each other. A rejection records the
    // algorithm miss, then one plain record for each of the query's fail
    // codes that names a reason (cast after the operation first).
    bool operator==(const VekEntryInfo& other) const override;

    AlgorithmId getAlgoId() const;
    void setAlgoId(AlgorithmId value);
    AlgorithmId getAlgorithm() const { return getAlgoId(); }
    void setAlgorithm(AlgorithmId value) { setAlgoId(value); }

    std::int32_t getCastAfterOpFailCode() const { return m_castAfterOpFailCode; }
    void setCastAfterOpFailCode(std::int32_t code) { m_castAfterOpFailCode = code; }
    std::int32_t getCastBeforeOpFailCode() const { return m_castBeforeOpFailCode; }
    void setCastBeforeOpFailCode(std::int32_t code) { m_castBeforeOpFailCode = code; }

    // "ZmkVekEntryAddMinusInfoAlgo", registered on first use.
    static ivra::COSDataTypePtr getVekEntryAddMinusInfoAlgoEnum();
    // The registered name of the algorithm; empty for a value without one.
    std::string getVekEntryAddMinusInfoAlgoEnumAsString() const;

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName();

private:
    std::int32_t m_castAfterOpFailCode = kNoFailCode;
    std::int32_t m_castBeforeOpFailCode = kNoFailCode;
};

} // namespace ZMK_CORE
