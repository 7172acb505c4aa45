// A semaphore entry whose final match decision is made by a "do_match"
// method written in the scripting language, in a user class derived from
// "ZMK.VekCSemaphoreEntryQZ". Copies get a peer of the same class.
#pragma once

#include "c/vekcsemaphoreentry.h"

namespace ZMK_CORE {

class VekCSemaphoreEntryQZ : public VekCSemaphoreEntry {
public:
    // No allocator; the peer is a "ZMK.VekCSemaphoreEntryQZ".
    explicit VekCSemaphoreEntryQZ(EntryImplType kind = FCN_IMPL_FUNCT, int priority = 100,
                                  OperationType operation = ZMK_SEM_INIT,
                                  const char* genCallback = nullptr,
                                  const char* genFileName = nullptr);
    // The semaphore entry's copy; the peer is an instance of the source
    // peer's class and takes over the values of the properties it adds.
    VekCSemaphoreEntryQZ(const VekCSemaphoreEntryQZ& other);
    VekCSemaphoreEntryQZ& operator=(const VekCSemaphoreEntryQZ& other);

    ~VekCSemaphoreEntryQZ() override;
    VekCSemaphoreEntryQZ* getCopy() const override;
    // C queries only: the entry's match, then "do_match" (this entry, a
    // generated entry held by the caller through one reference, or null;
    // null is recorded as DoMatchFailed while tracing).
    VekEntry* match(VekEntry* query, const VekControlOptions& opts) override;
    const char* getEntryClassName() const override;
    // "VekCFunctionEntry", so that function-call queries reach its match.
    const char* getClassName() const override;
    // "VekCSemaphoreEntryQZ", then the semaphore entry's part.
    void addCheckSum(MD5CheckSumModEndian& md5, bool flag) const override;
    virtual VekCEntry* domatch(VekCEntry* query, short charBits, short shortBits, short intBits,
                               short longBits, short longLongBits);

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName() { return getKorlanPackageClassName(); }
};

} // namespace ZMK_CORE
