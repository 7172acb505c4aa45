// An operation entry for matrix products whose implementation is a CBLAS
// routine (xGEMM or xGEMV, the C interface: order and numeric transposition codes). A match answers
// a concrete copy of the entry whose implementation constants follow from the query's sizes; the
// routine kind comes from the implementation's name.
#pragma once

#include "c/vekblasroutine.h"
#include "c/vekcoperationentry.h"

namespace ZMK_CORE {

class VekCBlasEntryGenerator : public VekCOperationEntry {
public:
    explicit VekCBlasEntryGenerator(EntryImplType kind = FCN_IMPL_FUNCT, int priority = 100,
                                    OperationType operation = ZMK_OP_MUL,
                                    const char* genCallback = nullptr,
                                    const char* genFileName = nullptr);
    VekCBlasEntryGenerator(const VekCBlasEntryGenerator& other);
    VekCBlasEntryGenerator& operator=(const VekCBlasEntryGenerator& other);

    ~VekCBlasEntryGenerator() override;
    VekCBlasEntryGenerator* getCopy() const override;
    // A product (MUL, TRMUL, HMMUL) through a GEMM or GEMV implementation:
    // a new generated operation entry, held by the caller through one
    // reference, with the completed argument list; else null (an
    // unsupported operation or routine recorded as UnsupportedBlasKey).
    VekEntry* match(VekEntry* query, const VekControlOptions& opts) override;
    // The C entry's validation and a key that names an operation.
    tvsvDiagnosticPtr isValid() override;
    const char* getEntryClassName() const override;
    // "VekCOperationEntry", the table bucket of operator queries.
    const char* getClassName() const override;
    // The class name, then the operation entry's part.
    void addCheckSum(MD5CheckSumModEndian& md5, bool flag) const override;

    // "UNKNOWN", "GEMM" or "GEMV": the routine of the last match.
    const char* getSpecName() const { return VekBlasRoutine::specName(m_spec); }

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName() { return getKorlanPackageClassName(); }

private:
    VekBlasRoutine::Spec m_spec = VekBlasRoutine::Unknown;
};

} // namespace ZMK_CORE
