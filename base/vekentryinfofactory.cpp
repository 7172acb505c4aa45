#include "base/vekentryinfofactory.h"

#include "base/vekentryaddminusinfo.h"
#include "base/vekentryblasinfo.h"
#include "base/vekentryconvcorrinfo.h"
#include "base/vekentryfir2dinfo.h"
#include "base/vekentrylookupinfo.h"
#include "base/vekentrylookupndparaminfo.h"
#include "base/vekentrylutinfo.h"
#include "base/vekentryrandomdistributioninfo.h"
#include "base/vekentryrandstreaminfo.h"
#include "base/vekentryrecipinfo.h"
#include "base/vekentryrsqrtinfo.h"
#include "base/vekentrysineinfo.h"
#include "base/vekentrytimerinfo.h"
#include "base/vekentrytvmessagesinfo.h"
#include "base/vekentryuxengineinfo.h"
#include "base/vekentryzcfcninfo.h"

#include <iterator>
#include <new>

namespace ZMK_CORE {

namespace {

struct IntrinsicKind {
    std::int32_t intrinsic;
    VekEntryInfo::InfoId kind;
};

// In insertion order.
constexpr IntrinsicKind kIntrinsicKinds[] = {
    {146, VekEntryInfo::Sine},
    {16, VekEntryInfo::Sine},
    {147, VekEntryInfo::Sine},
    {57, VekEntryInfo::Sine},
    {9, VekEntryInfo::Sine},
    {30, VekEntryInfo::BLAS},
    {156, VekEntryInfo::UXEngine},
    {91, VekEntryInfo::Rsqrt},
    {132, VekEntryInfo::Recip},
    {157, VekEntryInfo::RandStream},
    {158, VekEntryInfo::RandomDistribution},
    {159, VekEntryInfo::Timer},
    {26, VekEntryInfo::Fir2d},
    {14, VekEntryInfo::ConvCorr},
    {50, VekEntryInfo::Lookup},
    {51, VekEntryInfo::LUT},
    {52, VekEntryInfo::LUT},
    {118, VekEntryInfo::LUT},
    {119, VekEntryInfo::LUT},
    {115, VekEntryInfo::LUT},
    {127, VekEntryInfo::LookupNDParam},
    {113, VekEntryInfo::ZCFCN},
    {5, VekEntryInfo::AddMinus},
    {66, VekEntryInfo::AddMinus},
    {184, VekEntryInfo::TVMessages},
};

template <class Kind> VekEntryInfo* create() {
    return new (std::nothrow) Kind();
}

using Create = VekEntryInfo* (*)();

// Indexed by InfoId.
constexpr Create kCreators[] = {
#define ZMK_ENTRY_INFO_KIND(kind, infoId, stampedId) &create<VekEntry##kind##Info>,
#include "base/vekentryinfokinds.def"
#undef ZMK_ENTRY_INFO_KIND
};
static_assert(std::size(kCreators) == VekEntryInfo::NumInfoIds, "one creator per kind");

// kCreators is indexed by InfoId only while the kinds table lists them in
// InfoId order.
constexpr bool kindsAreInInfoIdOrder() {
    std::int32_t expected = 0;
#define ZMK_ENTRY_INFO_KIND(kind, infoId, stampedId)                                               \
    if ((infoId) != expected++) {                                                                  \
        return false;                                                                              \
    }
#include "base/vekentryinfokinds.def"
#undef ZMK_ENTRY_INFO_KIND
    return true;
}
static_assert(kindsAreInInfoIdOrder(), "the kinds table lists the kinds in InfoId order");

} // namespace

std::map<std::int32_t, VekEntryInfo::InfoId> VekEntryInfoFactory::m_intrinsicToIdMap;

void VekEntryInfoFactory::initMap() {
    if (!m_intrinsicToIdMap.empty()) {
        return;
    }
    for (const IntrinsicKind& pair : kIntrinsicKinds) {
        m_intrinsicToIdMap.emplace(pair.intrinsic, pair.kind);
    }
}

VekEntryInfo* VekEntryInfoFactory::getVekEntryInfo(const CG::VekFacade::Intrinsic& intrinsic) {
    initMap();
    auto const found = m_intrinsicToIdMap.find(intrinsic.value());
    if (found == m_intrinsicToIdMap.end() || found->second < 0 ||
        found->second >= VekEntryInfo::NumInfoIds) {
        return nullptr;
    }
    return kCreators[found->second]();
}

} // namespace ZMK_CORE
