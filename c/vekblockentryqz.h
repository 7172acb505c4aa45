// A block entry whose final match decision is made by a "do_match" method
// written in the scripting language, in a user class derived from
// "ZMK.VekBlockEntryQZ". Copies get a peer of the same class.
#pragma once

#include "c/vekblockentry.h"

namespace ZMK_CORE {

class VekBlockEntryQZ : public VekBlockEntry {
public:
    VekBlockEntryQZ();
    // The block entry's copy; the peer is an instance of the source peer's
    // class and takes over the values of the properties it adds.
    VekBlockEntryQZ(const VekBlockEntryQZ& other);
    VekBlockEntryQZ& operator=(const VekBlockEntryQZ& other);

    ~VekBlockEntryQZ() override;
    VekBlockEntryQZ* getCopy() const override;
    // C queries only: the block entry's match, then "do_match" (this entry, a
    // generated entry held by the caller through one reference, or null;
    // null is recorded as DoMatchFailed while tracing).
    VekEntry* match(VekEntry* query, const VekControlOptions& opts) override;
    const char* getEntryClassName() const override;
    // "VekBlockEntry", the table bucket of block queries.
    const char* getClassName() const override;
    // "VekBlockEntryQZ", then the block entry's part.
    void addCheckSum(MD5CheckSumModEndian& md5, bool flag) const override;

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName() { return getKorlanPackageClassName(); }
};

} // namespace ZMK_CORE
