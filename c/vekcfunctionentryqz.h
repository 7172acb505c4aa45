// A function entry whose final match decision is made by a "do_match" method
// written in the scripting language, in a user class derived from the
// scripting class "ZMK.VekCFunctionEntryQZ". Its peer may be an instance of
// that user class; copies get a peer of the same class. Tables find it in the
// bucket of plain function entries, so that a query of a function call
// reaches it.
#pragma once

#include "c/vekcfunctionentry.h"

namespace ZMK_CORE {

class VekCFunctionEntryQZ : public VekCFunctionEntry {
public:
    // Both sameness flags false; the peer is a "ZMK.VekCFunctionEntryQZ".
    explicit VekCFunctionEntryQZ(EntryImplType kind = FCN_IMPL_FUNCT, int priority = 100,
                                 const char* key = nullptr, const char* genCallback = nullptr,
                                 const char* genFileName = nullptr);
    // The function entry's copy; the peer is an instance of the source
    // peer's class and takes over the values of the properties that this
    // class adds.
    VekCFunctionEntryQZ(const VekCFunctionEntryQZ& other);
    VekCFunctionEntryQZ& operator=(const VekCFunctionEntryQZ& other);

    ~VekCFunctionEntryQZ() override;
    VekCFunctionEntryQZ* getCopy() const override;
    // The function entry's match, then "do_match": this entry, the entry that
    // "do_match" returns (held by the caller through one reference), or null.
    VekEntry* match(VekEntry* query, const VekControlOptions& opts) override;
    // "VekCFunctionEntryQZ", the name that scripts and checksums use.
    const char* getEntryClassName() const override;
    // "VekCFunctionEntry", the table bucket of the calls it serves.
    const char* getClassName() const override;
    // The class name, then the function entry's part.
    void addCheckSum(MD5CheckSumModEndian& md5, bool flag) const override;
    // Asks the scripting class's "do_match" with the target's widths of char,
    // short, int, long and long long.
    virtual VekCEntry* domatch(VekCEntry* query, short charBits, short shortBits, short intBits,
                               short longBits, short longLongBits);

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName() { return getKorlanPackageClassName(); }
};

} // namespace ZMK_CORE
