// An operation entry that matches a whole family of fixed-point operator
// calls and, on a match, makes the concrete operation entry for the call: a
// plain operation entry with the call's exact scaling and modes, whose
// constant implementation argument (the shift) follows from the call's
// exponents. The match decides from the call's scaling: one slope for all
// arguments, zero net bias, and a net slope that equals the generator's
// relative scaling factor F * 2^E. The base of the range generators.
#pragma once

#include "c/vekcoperationentryscaledgenerator.h"

namespace ZMK_CORE {

class VekCOperationEntryGenerator : public VekCOperationEntryScaledGenerator {
public:
    // The relative scaling factor is F * 2^E; IsRSF starts true whatever it
    // is.
    explicit VekCOperationEntryGenerator(EntryImplType kind = FCN_IMPL_FUNCT, int priority = 100,
                                         OperationType operation = ZMK_OP_ADD,
                                         const char* genCallback = nullptr,
                                         const char* genFileName = nullptr,
                                         bool slopesMustBeTheSame = false,
                                         bool mustHaveZeroNetBias = false, double f = 1.0,
                                         int e = 0);
    VekCOperationEntryGenerator(const VekCOperationEntryGenerator& other);
    // The operation entry's part and the scaling demands.
    VekCOperationEntryGenerator& operator=(const VekCOperationEntryGenerator& other);

    // --- Virtual operations -----------------------------------------------------
    ~VekCOperationEntryGenerator() override;
    VekCOperationEntryGenerator* getCopy() const override;
    // The scaling lines that differ from a default generator.
    void serializeDerivedProperties(std::string& out) const override;
    // The C entry's validation, a supported operation, and arguments whose
    // slope (and non-zero bias) the generator decides.
    tvsvDiagnosticPtr isValid() override;
    const char* getEntryClassName() const override;
    // "VekCOperationEntryGenerator", the scaling demands, then the operation
    // entry's part.
    void addCheckSum(MD5CheckSumModEndian& md5, bool flag) const override;

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName() { return getKorlanPackageClassName(); }

protected:
    // --- New virtual operations ---------------------------------------------------
    // The net slope of a multiplication or division, 2^w * S1 * S2 / S0 (or
    // 2^w * S1 / (S0 * S2)) with w the second input's word length (less one
    // when it is signed); stored only when it can be formed. A second input
    // of unspecified signedness raises "UnspecifiedSign".
    virtual void computeFactor(VekEntry* query);

    // -B0 + B1 + B2 (ADD) or -B0 + B1 - B2 (MINUS); -1.0 for any other query.
    double computeNetBias(VekEntry* query) const override;
    // The concrete entry for a query of two or three arguments.
    VekCOperationEntry* clone(const VekCOperationEntry& matched, VekEntry* query) const override;
    bool matchesScaling(VekEntry* query, MissList* misses) override;
    // The shift constant of the implementation's third argument.
    void completeConcreteEntry(VekCOperationEntry& concrete, VekEntry* query) const override;
};

} // namespace ZMK_CORE
