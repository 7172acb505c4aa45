// The scripting class "ZMK.VekCOperationEntry": the entries that replace an
// operator, keyed by the operation enumeration "ZmkOperationEnum".
#pragma once

#include "bindings/vekcentrycos.h"
#include "c/vekcoperationentry.h"

namespace ZMK_CORE {
class VekCOperationEntryCOS;
}

ZMK_COS_ENUMERATION(ZMK_CORE::VekCOperationEntry::OperationType, "ZmkOperationEnum");
ZMK_COS_BOUND_CLASS(ZMK_CORE::VekCOperationEntry, ZMK_CORE::VekCOperationEntryCOS);

namespace ZMK_CORE {

class VekCOperationEntryCOS
    : public COSBinding<VekCOperationEntryCOS, VekCOperationEntry, VekCEntryCOS> {
public:
    static constexpr const char* kDescription = "";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
