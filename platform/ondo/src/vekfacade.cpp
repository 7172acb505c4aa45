#include <ondo/vekfacade.h>

#include <ondo/assert.h>
#include <ondo/cfg.h>
#include <ondo/fcn.h>
#include <ondo/scope.h>

namespace CG {

VekFacade::ScopedMoxFlagsSetter::ScopedMoxFlagsSetter(Scope* scope, std::uint32_t value)
    : m_scope(scope), m_previous(scope ? scope->moxFlags() : 0) {
    if (m_scope != nullptr) {
        m_scope->setMoxFlags(value);
    }
}

VekFacade::ScopedMoxFlagsSetter::~ScopedMoxFlagsSetter() {
    if (m_scope != nullptr) {
        m_scope->setMoxFlags(m_previous);
    }
}

VekFacade::VekFacade(CG_Ctx* ctx) : m_ctx(ctx) {}

VekFacade::VekFacade(Cfg* cfg, MemPool* pool)
    : m_ctx(cfg ? cfg->ctx() : nullptr), m_cfg(cfg), m_pool(pool) {
    if (cfg != nullptr) {
        m_flags = cfg->fcn()->scope()->moxFlags();
    }
}

VekFacade::~VekFacade() = default;

} // namespace CG
