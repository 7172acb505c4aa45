// The scripting class "ZMK.VekTable": the table that table-definition scripts
// create, fill through its register methods or "addEntry", and return.
#pragma once

#include "base/vektable.h"
#include "bindings/cosbinding.h"

namespace ZMK_CORE {
class VekTableCOS;
}

ZMK_COS_BOUND_CLASS(ZMK_CORE::VekTable, ZMK_CORE::VekTableCOS);

namespace ZMK_CORE {

class VekTableCOS : public COSBinding<VekTableCOS, VekTable> {
public:
    static constexpr const char* kDescription = "some description";

    void defineMembers(ivra::COSClassBuilder& builder) override;
};

} // namespace ZMK_CORE
