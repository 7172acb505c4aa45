// The binding shape that every entry-information kind shares: the kind's
// enumeration types, the superclass "ZMK.VekEntryInfo", the kind's
// properties and the constructor without inputs that makes the kind with its
// defaults. A kind's binding gives only what differs, as data:
//
//   class VekEntrySineInfoCOS : public EntryInfoKindCOS<VekEntrySineInfoCOS, VekEntrySineInfo> {
//   public:
//       static constexpr const char* kClassName = "VekEntrySineInfo";
//       static constexpr std::array<EnumerationRegistration, 1> kEnumerations{
//           &VekEntrySineInfo::getVekEntrySineInfoAlgoEnum};
//       static void properties(MemberTable<VekEntrySineInfoCOS>& table);
//   };
//
// The binding class's destructor destroys the enumeration types by name, in
// registration order.
#pragma once

#include "bindings/cosbinding.h"
#include "bindings/vekentryinfocos.h"

#include <ivra/cosdatatype.h>

#include <array>

namespace ZMK_CORE {

// A kind's static enumeration registration function.
using EnumerationRegistration = ivra::COSDataTypePtr (*)();

template <class Self, class Kind>
class EntryInfoKindCOS : public COSBinding<Self, Kind, VekEntryInfoCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) final {
        MemberTable<Self> table = this->members(builder);
        for (EnumerationRegistration registerType : Self::kEnumerations) {
            table.enumeration(registerType);
        }
        table.superclass();
        Self::properties(table);
        table.template constructor<>();
    }
};

} // namespace ZMK_CORE
