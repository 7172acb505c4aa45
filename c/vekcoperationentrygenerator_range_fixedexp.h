// The range generator for y = f(u1, u2) calls whose every argument has
// binary-point scaling with its own fixed exponent in the entry's range. The
// concrete entry's second and fourth implementation arguments (numeric
// constants) receive the fraction lengths of u1 and u2.
#pragma once

#include "c/vekcoperationentrygenerator_range.h"

namespace ZMK_CORE {

class VekCOperationEntryGenerator_Range_FixedExp : public VekCOperationEntryGenerator_Range {
public:
    // The range generator's inputs: the maximum comes before the minimum.
    explicit VekCOperationEntryGenerator_Range_FixedExp(
        EntryImplType kind = FCN_IMPL_FUNCT, int priority = 100,
        OperationType operation = ZMK_OP_ADD, const char* genCallback = nullptr,
        const char* genFileName = nullptr, bool slopesMustBeTheSame = false,
        bool mustHaveZeroNetBias = false, double f = 1.0, int e = 0, int maximum = 0,
        int minimum = 0);
    VekCOperationEntryGenerator_Range_FixedExp(
        const VekCOperationEntryGenerator_Range_FixedExp& other);
    VekCOperationEntryGenerator_Range_FixedExp&
    operator=(const VekCOperationEntryGenerator_Range_FixedExp& other);

    // --- Virtual operations -----------------------------------------------------
    ~VekCOperationEntryGenerator_Range_FixedExp() override;
    VekCOperationEntryGenerator_Range_FixedExp* getCopy() const override;
    // The concrete entry for the query (the caller holds its one reference),
    // or null. Misses are recorded while the options' trace switch is on,
    // whatever the entry's own tracing flag says.
    VekEntry* match(VekEntry* query, const VekControlOptions& opts) override;
    tvsvDiagnosticPtr isValid() override;
    const char* getEntryClassName() const override;
    // "VekCOperationEntryGenerator_Range_FixedExp", then the range part.
    void addCheckSum(MD5CheckSumModEndian& md5, bool flag) const override;

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName() { return getKorlanPackageClassName(); }

private:
    // Whether every argument's scaling fits; while tracing every failure is
    // recorded, otherwise the first ends the test.
    bool argumentsFitTheRange(VekEntry* query, MissList* misses) const;
    // Writes the fraction lengths into implementation arguments 1 and 3.
    bool fillFractionLengths(VekCOperationEntry& concrete, VekEntry* query, MissList* misses) const;
};

} // namespace ZMK_CORE
