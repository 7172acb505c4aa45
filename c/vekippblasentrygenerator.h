// A function-entry generator for BLAS-style library functions replaced as
// C function calls (keyed by function name): a match answers a concrete
// function entry whose implementation constants (transposition flags, sizes,
// leading dimensions, scale factors, increments) follow from the query's
// matrix sizes. The routine kind (gemm, gemv, dot) comes from the
// implementation's name, case-sensitively.
#pragma once

#include "c/vekcfunctionentrygenerator.h"

namespace ZMK_CORE {

class VekIPPBlasEntryGenerator : public VekCFunctionEntryGenerator {
public:
    static constexpr const char* kAssertPath = "c/vekippblasentrygenerator";

    explicit VekIPPBlasEntryGenerator(EntryImplType kind = FCN_IMPL_FUNCT, int priority = 100,
                                      const char* key = nullptr, const char* genCallback = nullptr,
                                      const char* genFileName = nullptr);
    VekIPPBlasEntryGenerator(const VekIPPBlasEntryGenerator& other);
    VekIPPBlasEntryGenerator& operator=(const VekIPPBlasEntryGenerator& other);

    ~VekIPPBlasEntryGenerator() override;
    VekIPPBlasEntryGenerator* getCopy() const override;
    // The function entry's match, then a new generated function entry, held
    // by the caller through one reference, with the constants of its
    // routine filled in. A query of fewer than three arguments, one whose
    // read dimensions are not matrices, or a constant of an unfitting kind
    // gives null.
    VekEntry* match(VekEntry* query, const VekControlOptions& opts) override;
    const char* getEntryClassName() const override;
    // "VekCFunctionEntry", the table bucket of the calls it serves.
    const char* getClassName() const override;
    // The class name, then the generator's part.
    void addCheckSum(MD5CheckSumModEndian& md5, bool flag) const override;

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName() { return getKorlanPackageClassName(); }

private:
    // A plain function entry copied from `matched` whose matrices take the
    // query's sizes, with the query's modes.
    static VekCFunctionEntry* clone(const VekCFunctionEntry* matched, const VekEntry* query);
    // The routine's constants; false when the query cannot give them.
    static bool fill(VekEntry& concrete, const VekEntry& query);
};

} // namespace ZMK_CORE
