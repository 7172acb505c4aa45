// The host's record of what the generated code of a module uses of the
// replacement tables: target functions with their keywords and headers.
#pragma once

#include <ondo/idmap.h>
#include <ondo/idset.h>

#include <cstddef>
#include <cstdint>

struct CG_Ctx;
class MemPool;

namespace CG {

class Const;

namespace lowering {

// What the generated code of a module uses of the replacement tables: the
// target functions with their keywords and headers, for the module and, for
// functions the host shares between modules, per shared function. The host
// creates it, hands it to the passes and reads it afterwards. Its sets live in
// the pool, which must outlive the record; texts are interned in the context.
class TargetFcnsUsage {
public:
    TargetFcnsUsage(CG_Ctx* ctx, MemPool* pool);
    TargetFcnsUsage(const TargetFcnsUsage&) = delete;
    TargetFcnsUsage& operator=(const TargetFcnsUsage&) = delete;
    virtual ~TargetFcnsUsage();

    // Whether the function's usage is recorded on its own; false here.
    virtual bool fcn_is_shared(Const* fcn) const;

    // Records the function and its header for the module and sets the
    // function's keyword (a later call overwrites it). A null header is not
    // recorded.
    void register_used_fcn(const char* keyword, Const* fcn, const char* header) {
        // Texts compare by address only when interned (they never change then).
        RecentUse* recent = fcn != nullptr ? &recentUse(fcn) : nullptr;
        if (recent == nullptr || recent->keyword != keyword || recent->header != header ||
            keyword == nullptr) {
            recordInFull(keyword, fcn, header, recent);
        }
    }
    // The same, and records the function and its header under the shared
    // function.
    void register_used_fcn(const char* keyword, Const* fcn, Const* sharedFcn, const char* header);

    // Records the use of the function by the user, a function whose graph
    // calls it: under the user as well when the host shares the user.
    void registerUseBy(Const* user, const char* keyword, Const* fcn, const char* header);

    // The recorded keyword, or null.
    const char* keywordName(const Const* fcn) const;
    const CG_Set* module_used_target_fcns() const { return m_moduleTargetFcns; }
    const CG_Set* module_used_headers() const { return m_moduleHeaders; }
    // Null when nothing was recorded for the shared function.
    const CG_Set* shared_fcn_used_fcns(const Const* sharedFcn) const;
    const CG_Set* shared_fcn_used_headers(const Const* sharedFcn) const;

private:
    // The last module record of each function, by the function's address
    // (open addressing; emptied when it fills up). A lowering records the
    // same few functions once per call: when a function comes again with the
    // same interned texts, the sets and the keyword already say so.
    struct RecentUse {
        const Const* fcn = nullptr;
        const char* keyword = nullptr;
        const char* header = nullptr;
    };
    static constexpr std::size_t kRecentUses = 64;
    RecentUse& recentUse(const Const* fcn) {
        const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(fcn));
        const std::size_t slot = static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ull) >> 58);
        RecentUse& first = m_recentUses[slot];
        return first.fcn == fcn ? first : probeRecentUse(fcn, slot);
    }
    // The search past the function's first slot, and the new record there.
    RecentUse& probeRecentUse(const Const* fcn, std::size_t slot);
    // The record of a use that the recent one does not already say; out of
    // line, so that a repeated use costs only its test.
    [[gnu::noinline]] void recordInFull(const char* keyword, Const* fcn, const char* header,
                                        RecentUse* recent);

    CG_Set* sharedSet(OneToManyPtrMap* map, const Const* sharedFcn);
    static const CG_Set* findSharedSet(const OneToManyPtrMap* map, const Const* sharedFcn);

    CG_Ctx* m_ctx;
    MemPool* m_pool;
    IdMap<const Const*, const char*>* m_keywords;
    CG_Set* m_moduleHeaders;
    CG_Set* m_moduleTargetFcns;
    OneToManyPtrMap* m_sharedFcnHeaders;
    OneToManyPtrMap* m_sharedFcnTargetFcns;
    RecentUse m_recentUses[kRecentUses];
    std::size_t m_numRecentUses = 0;
};

} // namespace lowering
} // namespace CG
