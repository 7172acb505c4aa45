// The scripting class "ZMK.VekCEntry": the entries with a C implementation,
// with their implementation kind, build-information lists and namespace.
#pragma once

#include "bindings/vekentrycos.h"

#include "base/vekdiagnostics.h"
#include "c/vekcentry.h"

namespace ZMK_CORE {
class VekCEntryCOS;
}

ZMK_COS_ENUMERATION(ZMK_CORE::VekCEntry::EntryImplType, "ZmkImplementationType");
ZMK_COS_BOUND_CLASS(ZMK_CORE::VekCEntry, ZMK_CORE::VekCEntryCOS);

namespace ZMK_CORE {

class VekCEntryCOS : public COSBinding<VekCEntryCOS, VekCEntry, VekEntryCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

// The copy that the one-input constructors of the entry kinds make: an empty
// input names no entry to copy and is refused as a value that is no entry
// ("InvalidParamEntryType"), before anything is built.
template <class Entry> Entry* copyOfSourceEntry(const Entry* source) {
    if (source == nullptr) {
        throwDiagnostic("InvalidParamEntryType");
    }
    return new Entry(*source);
}

} // namespace ZMK_CORE
