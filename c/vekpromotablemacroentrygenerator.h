// A function-entry generator whose implementation is a macro. A macro
// computes in the target's C arithmetic, where small integer operands are
// promoted to the target's int, so the type of the value it gives depends on
// the target: a match answers a concrete function entry whose implementation
// returns the promoted type for the target's int width.
#pragma once

#include "c/vekcfunctionentrygenerator.h"

namespace ZMK_CORE {

class VekPromotableMacroEntryGenerator : public VekCFunctionEntryGenerator {
public:
    explicit VekPromotableMacroEntryGenerator(int priority = 100, const char* key = nullptr,
                                              const char* genCallback = nullptr,
                                              const char* genFileName = nullptr);
    VekPromotableMacroEntryGenerator(const VekPromotableMacroEntryGenerator& other);
    VekPromotableMacroEntryGenerator& operator=(const VekPromotableMacroEntryGenerator& other);

    ~VekPromotableMacroEntryGenerator() override;
    VekPromotableMacroEntryGenerator* getCopy() const override;
    // Function-call queries only; the generic entry match (no algorithm
    // parameters), then a new generated function entry, held by the caller
    // through one reference, with the promoted return type.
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
    // The return type of the concrete entry's C implementation becomes the
    // type that the first conceptual argument promotes to under the
    // target's int width; an output that does not promote, or a return that
    // is not numeric, stays.
    static void promoteDataType(VekEntry* concrete, const VekControlOptions& opts);
};

} // namespace ZMK_CORE
