// The timer information: the count direction and the tick rate. They
// describe the implementation rather than select it: a timer entry accepts
// every query information without comparing, and both enter the checksum.
#pragma once

#include "base/tabledrivenentryinfo.h"
#include "base/vekentryinfoenums.h"

#include <ivra/cosdatatype.h>

#include <cstdint>
#include <string>

namespace ZMK_CORE {

class VekEntryTimerInfo : public TableDrivenEntryInfo {
public:
    enum AlgorithmId : std::int32_t { ZMK_ENTRY_INFO_TIMER_ALGO(ZMK_ENTRY_INFO_ENUMERATOR) };

    // Defaults: CountDirection ZMK_UNSPECIFIED, TicksPerSecond 0.
    VekEntryTimerInfo();
    VekEntryTimerInfo(const VekEntryTimerInfo& other);
    VekEntryTimerInfo& operator=(const VekEntryTimerInfo& other) = default;
    ~VekEntryTimerInfo() override;

    VekEntryTimerInfo* getCopy() const override;
    // True for every information, whatever its kind.
    bool operator==(const VekEntryInfo& other) const override;
    // The CountDirection line, then "hEnt.EntryInfo.TicksPerSecond = " with
    // the rate as "%.21g;".
    void serialize(std::string& out) const override;
    // InfoId and count direction, then the rate as a 64-bit real.
    void addCheckSum(MD5CheckSumModEndian& md5, bool withClassNames) const override;

    AlgorithmId getAlgoId() const;
    void setAlgoId(AlgorithmId value);
    double getTicksPerSecond() const { return m_ticksPerSecond; }
    void setTicksPerSecond(double ticksPerSecond) { m_ticksPerSecond = ticksPerSecond; }

    // "ZmkVekEntryTimerInfoAlgo", registered on first use.
    static ivra::COSDataTypePtr getVekEntryTimerInfoAlgoEnum();
    // The registered name of the CountDirection value; empty for a number
    // that is none.
    std::string getVekEntryInfoAlgoEnumAsString() const;

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName();

private:
    double m_ticksPerSecond = 0.0;
};

} // namespace ZMK_CORE
