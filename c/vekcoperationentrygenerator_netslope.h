// The fixed-point operation generator that compares the call's net slope
// itself, without the word-length factor of the plain generator, and that
// also serves the multiply-divide operation and casts and shifts by their
// slope ratio. On a match it makes the concrete operation entry for the call
// (no shift constant is filled in).
#pragma once

#include "c/vekcoperationentry.h"

namespace ZMK_CORE {

class VekCOperationEntryGenerator_NetSlope : public VekCOperationEntry {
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
    // The concrete entry for the query (the caller holds its one reference),
    // or null. Misses are recorded while the entry traces and the options'
    // trace switch is on.
    VekEntry* match(VekEntry* query, const VekControlOptions& opts) override;
    tvsvDiagnosticPtr isValid() override;
    const char* getEntryClassName() const override;
    // "VekCOperationEntry": a generator is found by operator queries.
    const char* getClassName() const override;
    // "VekCOperationEntryGenerator_NetSlope", the scaling demands, then the
    // operation entry's part.
    void addCheckSum(MD5CheckSumModEndian& md5, bool flag) const override;

    // --- Scaling demands ----------------------------------------------------------
    bool getSlopesMustBeTheSame() const { return m_scaling.m_slopesMustBeTheSame; }
    void setSlopesMustBeTheSame(bool same) { m_scaling.m_slopesMustBeTheSame = same; }
    bool getMustHaveZeroNetBias() const { return m_scaling.m_mustHaveZeroNetBias; }
    void setMustHaveZeroNetBias(bool zero) { m_scaling.m_mustHaveZeroNetBias = zero; }
    double getRelativeScalingFactorF() const { return m_scaling.m_relativeScalingFactorF; }
    void setRelativeScalingFactorF(double f) { m_scaling.setF(f); }
    int getRelativeScalingFactorE() const { return m_scaling.m_relativeScalingFactorE; }
    void setRelativeScalingFactorE(int e) { m_scaling.setE(e); }
    // F * 2^E.
    double getRelativeScalingFactor() const { return m_scaling.m_relativeScalingFactor; }
    bool getIsRSF() const { return m_scaling.m_isRSF; }
    // False only while the factor is exactly 1.0, else "CannotChangeIsRSF".
    void setIsRSF(bool isRSF) { m_scaling.setIsRSF(isRSF); }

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
    double computeNetBias(VekEntry* query) const;
    // The concrete entry for a query of two to four arguments.
    VekCOperationEntry* clone(const VekCOperationEntry& matched, VekEntry* query) const;

private:
    // Whether the call's scaling satisfies the generator's demands.
    bool matchesScaling(VekEntry* query, MissList* misses);
    // Whether the net slope of this lookup equals the factor; records a
    // "NetScaling" miss otherwise.
    bool netSlopeMatches(MissList* misses) const;
    void recordNetScalingMiss(MissList* misses, double netSlope) const;

    GeneratorScaling m_scaling;
};

} // namespace ZMK_CORE
