// The base of function-entry generators: entries that build a concrete
// function entry for each call they serve (the IPP BLAS and promotable macro
// generators derive from it). On its own it never matches. Tables find it in
// the bucket of plain function entries, so that a query of a function call
// reaches it.
#pragma once

#include "c/vekcfunctionentry.h"

namespace ZMK_CORE {

class VekCFunctionEntryGenerator : public VekCFunctionEntry {
public:
    // Both sameness flags false.
    explicit VekCFunctionEntryGenerator(EntryImplType kind = FCN_IMPL_FUNCT, int priority = 100,
                                        const char* key = nullptr,
                                        const char* genCallback = nullptr,
                                        const char* genFileName = nullptr);
    VekCFunctionEntryGenerator(const VekCFunctionEntryGenerator& other);
    VekCFunctionEntryGenerator& operator=(const VekCFunctionEntryGenerator& other);

    ~VekCFunctionEntryGenerator() override;
    VekCFunctionEntryGenerator* getCopy() const override;
    // Never matches: the kinds that derive from it complete an entry.
    VekEntry* match(VekEntry* query, const VekControlOptions& opts) override;
    // "VekCFunctionEntryGenerator", the name that scripts and checksums use.
    const char* getEntryClassName() const override;
    // "VekCFunctionEntry", the table bucket of the calls it serves.
    const char* getClassName() const override;
    // The class name, then the function entry's part.
    void addCheckSum(MD5CheckSumModEndian& md5, bool flag) const override;

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName() { return getKorlanPackageClassName(); }
};

} // namespace ZMK_CORE
