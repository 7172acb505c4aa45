// Creates the entry information of the kind that an intrinsic selects (the
// sine kind for the sine intrinsics, and so on), or none for intrinsics
// without algorithm parameters.
#pragma once

#include "base/vekentryinfo.h"

#include <ondo/vekfacade.h>

#include <cstdint>
#include <map>

namespace ZMK_CORE {

class VekEntryInfoFactory {
public:
    VekEntryInfoFactory() = default;
    ~VekEntryInfoFactory() = default;
    VekEntryInfoFactory(const VekEntryInfoFactory&) = default;
    VekEntryInfoFactory& operator=(const VekEntryInfoFactory&) = default;

    // A new information of the intrinsic's kind with its defaults, holding
    // its creator's reference; null for an intrinsic that selects no kind.
    static VekEntryInfo* getVekEntryInfo(const CG::VekFacade::Intrinsic& intrinsic);

private:
    // Fills the map on the first request; it never changes afterwards.
    static void initMap();

    // Keyed by the intrinsic's signed number.
    static std::map<std::int32_t, VekEntryInfo::InfoId> m_intrinsicToIdMap;
};

} // namespace ZMK_CORE
