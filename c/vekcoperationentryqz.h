// An operation entry whose final match decision is made by the "do_match"
// method of a scripting class derived from "ZMK.VekCOperationEntryQZ". Before
// the method runs, each input of the query is tagged with the transpose or
// conjugate operation that the call applies to it.
#pragma once

#include "c/vekcoperationentry.h"

namespace ZMK_CORE {

class VekCOperationEntryQZ : public VekCOperationEntry {
public:
    explicit VekCOperationEntryQZ(EntryImplType kind = FCN_IMPL_FUNCT, int priority = 100,
                                  OperationType operation = ZMK_OP_ADD,
                                  const char* genCallback = nullptr,
                                  const char* genFileName = nullptr);
    // The operation entry's part; the copy's object is of the same scripting
    // class as the source's and takes over the properties that class defines.
    VekCOperationEntryQZ(const VekCOperationEntryQZ& other);
    VekCOperationEntryQZ& operator=(const VekCOperationEntryQZ& other);

    // --- Virtual operations -----------------------------------------------------
    ~VekCOperationEntryQZ() override;
    VekCOperationEntryQZ* getCopy() const override;
    // The generic match, then the scripting class's "do_match" with the
    // query's inputs tagged; an implementation that works in place never
    // matches. Misses are recorded while the entry traces and the options'
    // trace switch is on.
    VekEntry* match(VekEntry* query, const VekControlOptions& opts) override;
    // The C entry's validation and a key that names an operation.
    tvsvDiagnosticPtr isValid() override;
    const char* getEntryClassName() const override;
    // "VekCOperationEntry": the entry is found by operator queries.
    const char* getClassName() const override;
    // "VekCOperationEntryQZ", then the operation entry's part.
    void addCheckSum(MD5CheckSumModEndian& md5, bool flag) const override;

    // --- New virtual operations -------------------------------------------------
    // The entry that "do_match" answers with the query's argument operations
    // at the query's argument positions (as far as the entry has arguments),
    // or null. When "do_match" answers this entry, the answer is a generated
    // copy of it (the caller holds its one reference), so that the table
    // entry keeps its own argument operations.
    virtual VekCEntry* domatch(VekCEntry* query, short charBits, short shortBits, short intBits,
                               short longBits, short longLongBits);

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName() { return getKorlanPackageClassName(); }

    // The "TransOP" structure that tells "do_match" the operation that the
    // call applies to an input; ArgOp any clears the argument's metadata.
    static void tagArgumentOperation(VekArg& arg);
};

} // namespace ZMK_CORE
