// The fixed-point operation generator that compares the call's net slope
// itself, without the word-length factor of the plain generator, and that
// also serves the multiply-divide operation and casts and shifts by their
// slope ratio. On a match it makes the concrete operation entry for the call
// (no shift constant is filled in).
#pragma once

#include "c/vekcoperationentryscaledgenerator.h"

namespace ZMK_CORE {

class VekCOperationEntryGenerator_NetSlope : public VekCOperationEntryScaledGenerator {
public:
    // The relative scaling factor is F * 2^E; IsRSF starts true whatever it
    // is.
    explicit VekCOperationEntryGenerator_NetSlope(
        EntryImplType kind = FCN_IMPL_FUNCT, int priority = 100,
        OperationType operation = ZMK_OP_ADD, const char* genCallback = nullptr,
        const char* genFileName = nullptr, bool slopesMustBeTheSame = false,
        bool mustHaveZeroNetBias = false, double f = 1.0, int e = 0);
    VekCOperationEntryGenerator_NetSlope(const VekCOperationEntryGenerator_NetSlope& other);
    // The operation entry's part and the scaling demands.
    VekCOperationEntryGenerator_NetSlope&
    operator=(const VekCOperationEntryGenerator_NetSlope& other);

    // --- Virtual operations -----------------------------------------------------
    ~VekCOperationEntryGenerator_NetSlope() override;
    VekCOperationEntryGenerator_NetSlope* getCopy() const override;
    // The flags that are set, F and E when they are not 1 and 0, then a
    // blank line.
    void serializeDerivedProperties(std::string& out) const override;
    tvsvDiagnosticPtr isValid() override;
    const char* getEntryClassName() const override;
    // "VekCOperationEntryGenerator_NetSlope", the scaling demands, then the
    // operation entry's part.
    void addCheckSum(MD5CheckSumModEndian& md5, bool flag) const override;

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName() { return getKorlanPackageClassName(); }

protected:
    // --- New virtual operations ---------------------------------------------------
    // The net slope of a multiplication or division, S1 * S2 / S0 (or
    // S1 / (S0 * S2)); stored only when it can be formed.
    virtual void computeFactor(VekEntry* query);
    // The net slope of y = u1 * u2 / u3, S1 * S2 / (S0 * S3).
    virtual void computeMulDivFactor(VekEntry* query);

    // -B0 + B1 + B2 (ADD) or -B0 + B1 - B2 (MINUS) of three arguments whose
    // types are numeric; -1.0 for any other query.
    double computeNetBias(VekEntry* query) const override;
    // The concrete entry for a query of two to four arguments (no shift
    // constant is filled in).
    VekCOperationEntry* clone(const VekCOperationEntry& matched, VekEntry* query) const override;
    bool matchesScaling(VekEntry* query, MissList* misses) override;

private:
    // Whether the net slope of this lookup equals the factor; records a
    // "NetScaling" miss otherwise.
    bool netSlopeMatches(MissList* misses) const;
    void recordNetScalingMiss(MissList* misses, double netSlope) const;
};

} // namespace ZMK_CORE
