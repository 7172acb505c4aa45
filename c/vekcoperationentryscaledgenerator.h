// What the two families of fixed-point operation generators share: the plain
// generator (with its range descendants) and the NetSlope generator. They
// make demands on the call's scaling (one slope for all arguments, zero net
// bias, a net slope equal to the relative scaling factor F * 2^E), keep them
// in the same fields with the same accessors, checksum and script lines, test
// an addition's scaling the same way, and match in the same frame: the
// operation entry's match, the family's scaling test, the concrete entry.
// The class has no scripting class of its own: each family is bound on its
// own directly under "ZMK.VekCOperationEntry", so neither is a subclass of
// the other for scripts.
#pragma once

#include "c/vekcoperationentry.h"

#include <cstddef>
#include <string>

namespace ZMK_CORE {

class VekCOperationEntryScaledGenerator : public VekCOperationEntry {
public:
    ~VekCOperationEntryScaledGenerator() override;

    // The concrete entry for the query (the caller holds its one reference),
    // or null. Misses are recorded while the entry traces and the options'
    // trace switch is on.
    VekEntry* match(VekEntry* query, const VekControlOptions& opts) override;
    // "VekCOperationEntry": a generator is found by operator queries.
    const char* getClassName() const override;

    // --- Scaling demands ----------------------------------------------------------
    bool getSlopesMustBeTheSame() const { return m_slopesMustBeTheSame; }
    void setSlopesMustBeTheSame(bool same) { m_slopesMustBeTheSame = same; }
    bool getMustHaveZeroNetBias() const { return m_mustHaveZeroNetBias; }
    void setMustHaveZeroNetBias(bool zero) { m_mustHaveZeroNetBias = zero; }
    double getRelativeScalingFactorF() const { return m_relativeScalingFactorF; }
    // Storing F or E recomputes the factor F * 2^E; a factor other than
    // exactly 1.0 sets IsRSF (nothing clears it there).
    void setRelativeScalingFactorF(double f);
    int getRelativeScalingFactorE() const { return m_relativeScalingFactorE; }
    void setRelativeScalingFactorE(int e);
    // F * 2^E.
    double getRelativeScalingFactor() const { return m_relativeScalingFactor; }
    bool getIsRSF() const { return m_isRSF; }
    // False only while the factor is exactly 1.0, else "CannotChangeIsRSF".
    void setIsRSF(bool isRSF);

protected:
    // The operation entry with the first five; the relative scaling factor
    // is F * 2^E, and IsRSF starts true whatever it is.
    VekCOperationEntryScaledGenerator(EntryImplType kind, int priority, OperationType operation,
                                      const char* genCallback, const char* genFileName,
                                      bool slopesMustBeTheSame, bool mustHaveZeroNetBias, double f,
                                      int e);
    VekCOperationEntryScaledGenerator(const VekCOperationEntryScaledGenerator& other);
    // The operation entry's part and the scaling demands.
    VekCOperationEntryScaledGenerator& operator=(const VekCOperationEntryScaledGenerator& other);

    // --- What each family decides -------------------------------------------------
    // Whether the call's scaling satisfies the demands.
    virtual bool matchesScaling(VekEntry* query, MissList* misses) = 0;
    // The concrete entry for the query, or null.
    virtual VekCOperationEntry* clone(const VekCOperationEntry& matched, VekEntry* query) const = 0;
    // What the family fills into a concrete entry that was made; nothing by
    // default.
    virtual void completeConcreteEntry(VekCOperationEntry& concrete, VekEntry* query) const;
    // -B0 + B1 + B2 (ADD) or -B0 + B1 - B2 (MINUS); -1.0 for a query whose
    // biases the family cannot read.
    virtual double computeNetBias(VekEntry* query) const = 0;

    // --- Shared steps -------------------------------------------------------------
    // ADD and MINUS: one slope for all arguments when demanded (while tracing
    // the net bias is tested even after a slope failed), then zero net bias
    // when demanded.
    bool additionScalingMatches(VekEntry* query, MissList* misses) const;
    // Whether the lookup's net slope equals the relative scaling factor.
    bool netSlopeEqualsFactor() const;
    // The numeric types of the query's arguments when it has exactly
    // `count` and each has one; with `ownTypes` the argument's own type must
    // be numeric, else the numeric type it carries is taken.
    static bool queryNumericTypes(VekEntry* query, const EmbeddedTypeSystem::NumericType** types,
                                  std::size_t count, bool ownTypes);
    static bool allBiasesZero(const EmbeddedTypeSystem::NumericType* const* types,
                              std::size_t count);
    // The net bias of a query of three arguments whose numeric types are
    // read as `queryNumericTypes` reads them; -1.0 without them.
    double netBiasOfQuery(VekEntry* query, bool ownTypes) const;
    // The bytes of a class name.
    static void addClassName(MD5CheckSumModEndian& md5, const char* className);
    // `className`, then the demands in a fixed order (they decide what a
    // generator matches, so they are part of what makes two generators the
    // same), then the operation entry's part.
    void addScalingCheckSum(MD5CheckSumModEndian& md5, bool flag, const char* className) const;

    // The script properties under which a family writes F and E, and the
    // format of F.
    struct ScriptNames {
        const char* factorProperty;
        const char* factorFormat;
        const char* exponentProperty;
    };
    // The demand lines that differ from a default generator's (both flags
    // false, F 1.0, E 0); IsRSF is not written.
    void serializeScaling(std::string& out, const ScriptNames& names) const;

private:
    bool m_slopesMustBeTheSame;
    bool m_mustHaveZeroNetBias;
    double m_relativeScalingFactorF;
    int m_relativeScalingFactorE;
    double m_relativeScalingFactor;
    bool m_isRSF = true;
};

} // namespace ZMK_CORE
