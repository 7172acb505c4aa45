#include "xform/targetfcnsusage.h"

#include <ondo/ctx.h>
#include <ondo/mempool.h>

#include <algorithm>
#include <iterator>

namespace CG {
namespace lowering {

TargetFcnsUsage::TargetFcnsUsage(CG_Ctx* ctx, MemPool* pool)
    : m_ctx(ctx), m_pool(pool), m_keywords(pool->make<IdMap<const Const*, const char*>>()),
      m_moduleHeaders(cg_set_create(pool)), m_moduleTargetFcns(cg_set_create(pool)),
      m_sharedFcnHeaders(cg_prop_create_1_to_n_ptr_map(pool, nullptr)),
      m_sharedFcnTargetFcns(cg_prop_create_1_to_n_ptr_map(pool, nullptr)) {}

// The sets go with the pool: the host may well release the pool first.
TargetFcnsUsage::~TargetFcnsUsage() = default;

bool TargetFcnsUsage::fcn_is_shared(Const* /*fcn*/) const {
    return false;
}

TargetFcnsUsage::RecentUse& TargetFcnsUsage::probeRecentUse(const Const* fcn, std::size_t slot) {
    for (;; slot = (slot + 1) % kRecentUses) {
        RecentUse& use = m_recentUses[slot];
        if (use.fcn == fcn) {
            return use;
        }
        if (use.fcn == nullptr) {
            break;
        }
    }
    if (m_numRecentUses == kRecentUses * 3 / 4) {
        // Forgetting only costs the full record of the next use.
        std::fill(std::begin(m_recentUses), std::end(m_recentUses), RecentUse{});
        m_numRecentUses = 0;
        return recentUse(fcn);
    }
    ++m_numRecentUses;
    RecentUse& use = m_recentUses[slot];
    use.fcn = fcn;
    return use;
}

void TargetFcnsUsage::recordInFull(const char* keyword, Const* fcn, const char* header,
                                   RecentUse* recent) {
    // Interned, so that the header set holds each text once.
    const char* headerText = cg_string_create(m_ctx, header);
    const char* keywordText = cg_string_create(m_ctx, keyword);
    if (fcn != nullptr) {
        cg_set_insert(m_moduleTargetFcns, fcn);
    }
    if (headerText != nullptr) {
        cg_set_insert(m_moduleHeaders, headerText);
    }
    m_keywords->set(fcn, keywordText);
    if (recent != nullptr) {
        // Only interned texts are remembered; a fresh entry (null keyword)
        // never matches.
        const bool interned = headerText == header && keywordText == keyword;
        recent->keyword = interned ? keyword : nullptr;
        recent->header = interned ? header : nullptr;
    }
}

void TargetFcnsUsage::register_used_fcn(const char* keyword, Const* fcn, Const* sharedFcn,
                                        const char* header) {
    register_used_fcn(keyword, fcn, header);
    const char* headerText = cg_string_create(m_ctx, header);
    CG_Set* headers = sharedSet(m_sharedFcnHeaders, sharedFcn);
    CG_Set* fcns = sharedSet(m_sharedFcnTargetFcns, sharedFcn);
    if (headerText != nullptr) {
        cg_set_insert(headers, headerText);
    }
    if (fcn != nullptr) {
        cg_set_insert(fcns, fcn);
    }
}

// Out of line, so that its callers stay small; the repeated use's test is
// inline in it.
void TargetFcnsUsage::registerUseBy(Const* user, const char* keyword, Const* fcn,
                                    const char* header) {
    if (user != nullptr && fcn_is_shared(user)) {
        register_used_fcn(keyword, fcn, user, header);
    } else {
        register_used_fcn(keyword, fcn, header);
    }
}

const char* TargetFcnsUsage::keywordName(const Const* fcn) const {
    return m_keywords->get(fcn, nullptr);
}

const CG_Set* TargetFcnsUsage::shared_fcn_used_fcns(const Const* sharedFcn) const {
    return findSharedSet(m_sharedFcnTargetFcns, sharedFcn);
}

const CG_Set* TargetFcnsUsage::shared_fcn_used_headers(const Const* sharedFcn) const {
    return findSharedSet(m_sharedFcnHeaders, sharedFcn);
}

// Each shared function maps to exactly one set of its own.
CG_Set* TargetFcnsUsage::sharedSet(OneToManyPtrMap* map, const Const* sharedFcn) {
    if (const CG_Set* existing = findSharedSet(map, sharedFcn)) {
        return const_cast<CG_Set*>(existing);
    }
    CG_Set* created = cg_set_create(m_pool);
    map->add(sharedFcn, created);
    return created;
}

const CG_Set* TargetFcnsUsage::findSharedSet(const OneToManyPtrMap* map, const Const* sharedFcn) {
    const std::vector<const void*>* values = map->values(sharedFcn);
    return values != nullptr && !values->empty() ? static_cast<const CG_Set*>(values->front())
                                                 : nullptr;
}

} // namespace lowering
} // namespace CG
