// The scripting class "ZMK.VekEntry": the root of every entry class that
// scripts see, with the entry's enumerations, properties and methods.
#pragma once

#include "bindings/cosbinding.h"

#include <ondo_vek/base/vekentry.h>

namespace ZMK_CORE {
class VekEntryCOS;
}

ZMK_COS_ENUMERATION(ZMK_CORE::VekEntry::RoundingMode, "ZmkVekEntryRoundingMode");
ZMK_COS_ENUMERATION(ZMK_CORE::VekEntry::SaturationMode, "ZmkVekEntrySaturationMode");
ZMK_COS_ENUMERATION(ZMK_CORE::VekEntry::TypeConversionMode, "ZmkVekEntryTypeConversionMode");
ZMK_COS_ENUMERATION(ZMK_CORE::VekEntry::EnableDisable, "ZmkVekEntryEnableDisable");
ZMK_COS_BOUND_CLASS(ZMK_CORE::VekEntry, ZMK_CORE::VekEntryCOS);

namespace ZMK_CORE {

class VekEntryCOS : public COSBinding<VekEntryCOS, VekEntry> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
