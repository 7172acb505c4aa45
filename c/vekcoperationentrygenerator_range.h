// The fixed-point operation generator for calls whose arguments all use
// binary-point scaling and whose net fixed exponent (of a multiplication or
// cast) lies in the entry's range. The concrete entry's numeric-constant
// implementation argument "ShiftValue" receives the size of that exponent.
#pragma once

#include "c/vekcoperationentrygenerator.h"

namespace ZMK_CORE {

class VekCOperationEntryGenerator_Range : public VekCOperationEntryGenerator {
public:
    // The generator's inputs, then the maximum and the minimum, in that
    // order.
    explicit VekCOperationEntryGenerator_Range(EntryImplType kind = FCN_IMPL_FUNCT,
                                               int priority = 100,
                                               OperationType operation = ZMK_OP_ADD,
                                               const char* genCallback = nullptr,
                                               const char* genFileName = nullptr,
                                               bool slopesMustBeTheSame = false,
                                               bool mustHaveZeroNetBias = false, double f = 1.0,
                                               int e = 0, int maximum = 0, int minimum = 0);
    VekCOperationEntryGenerator_Range(const VekCOperationEntryGenerator_Range& other);
    VekCOperationEntryGenerator_Range& operator=(const VekCOperationEntryGenerator_Range& other);

    // --- Virtual operations -----------------------------------------------------
    ~VekCOperationEntryGenerator_Range() override;
    VekCOperationEntryGenerator_Range* getCopy() const override;
    // The generator's lines, the bounds that differ from 0, a blank line.
    void serializeDerivedProperties(std::string& out) const override;
    // The concrete entry for the query (the caller holds its one reference),
    // or null. Misses are recorded while the entry traces and the options'
    // trace switch is on.
    VekEntry* match(VekEntry* query, const VekControlOptions& opts) override;
    // The C entry's validation and binary-point scaling of every argument.
    tvsvDiagnosticPtr isValid() override;
    const char* getEntryClassName() const override;
    // "VekCOperationEntryGenerator_Range", both bounds, then the generator's
    // part.
    void addCheckSum(MD5CheckSumModEndian& md5, bool flag) const override;

    int getMaxGenerator_Range() const { return m_maxGenerator_Range; }
    void setMaxGenerator_Range(int maximum) { m_maxGenerator_Range = maximum; }
    int getMinGenerator_Range() const { return m_minGenerator_Range; }
    void setMinGenerator_Range(int minimum) { m_minGenerator_Range = minimum; }

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName() { return getKorlanPackageClassName(); }

protected:
    // The range classes' validation, naming `className` in its messages.
    tvsvDiagnosticPtr validateRange(const char* className);
    // "min < <what> < max".
    std::string rangeText(const char* what) const;

private:
    int m_maxGenerator_Range = 0;
    int m_minGenerator_Range = 0;
};

} // namespace ZMK_CORE
