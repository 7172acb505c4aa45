// The add/minus lookups of one function, keyed by the conceptual operation
// (intrinsic, algorithm, modes and types), so that equal additions are looked
// up once. The fail codes stored with an entry are those of the call site
// that created it; every lookup reports its own call site's codes.
#pragma once

#include <ondo/mathmodes.h>
#include <ondo/mempool.h>
#include <ondo/moxlookupmode.h>
#include <ondo/vekfacade.h>
#include <tv_types/fxpmodes.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

struct CG_Ctx;

namespace ZMK_CORE {
class VekEntry;
}

namespace CG {

class CoreVekFacade;
class Expr;
class Type;
template <class T> class Array;

class MOXAddMinusCache {
public:
    struct CacheEntryT {
        ZMK_CORE::VekEntry* result = nullptr;
        Type* inputType0 = nullptr;
        Type* inputType1 = nullptr;
        Type* outputType = nullptr;
        OverflowMode overflow = OVERFLOW_WRAP;
        std::vector<fxpModeRounding> roundings;
        int32_t algorithm = 0;
        uint32_t caoFailCode = 0;
        uint32_t cboFailCode = 0;
        bool lookedUp = false;
    };

    MOXAddMinusCache(CoreVekFacade* facade, CG_Ctx* ctx);
    ~MOXAddMinusCache();
    MOXAddMinusCache(const MOXAddMinusCache&) = delete;
    MOXAddMinusCache& operator=(const MOXAddMinusCache&) = delete;

    ZMK_CORE::VekEntry* lookup(int32_t intrinsic, Expr* expr, Array<Type*>* inputTypes,
                               Array<Type*>* outputTypes, OverflowMode overflow,
                               const std::vector<fxpModeRounding>& roundings, int32_t algorithm,
                               uint32_t caoFailCode, uint32_t cboFailCode,
                               MoxLookupMode::Mode mode);
    ZMK_CORE::VekEntry* lookup(int32_t intrinsic, Expr* expr, Type* input0, Type* input1,
                               Type* output, OverflowMode overflow,
                               const std::vector<fxpModeRounding>& roundings, int32_t algorithm,
                               uint32_t caoFailCode, uint32_t cboFailCode,
                               MoxLookupMode::Mode mode);
    std::shared_ptr<CacheEntryT> findOrCreateEntry(int32_t intrinsic, Array<Type*>* inputTypes,
                                                   Array<Type*>* outputTypes, OverflowMode overflow,
                                                   const std::vector<fxpModeRounding>& roundings,
                                                   int32_t algorithm, uint32_t caoFailCode,
                                                   uint32_t cboFailCode);

    CG_Ctx* context() const { return m_ctx; }
    // The number of lookups that reached the tables.
    int tableLookups() const { return m_tableLookups; }

private:
    ZMK_CORE::VekEntry* lookUpInTables(int32_t intrinsic, Expr* expr, Array<Type*>* inputTypes,
                                       Array<Type*>* outputTypes, OverflowMode overflow,
                                       const std::vector<fxpModeRounding>& roundings,
                                       int32_t algorithm, uint32_t caoFailCode,
                                       uint32_t cboFailCode, MoxLookupMode::Mode mode);

    CoreVekFacade* m_facade;
    CG_Ctx* m_ctx;
    MemPool m_pool;
    std::multimap<int32_t, std::shared_ptr<CacheEntryT>> m_entries;
    int m_tableLookups = 0;
};

} // namespace CG
