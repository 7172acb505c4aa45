#include "xform/moxaddminuscache.h"

#include "base/vekcontrol.h"
#include "base/vekentryaddminusinfo.h"
#include "facade/corevekfacade.h"

#include <ondo_vek/base/vekentry.h>

#include <ondo/algorithmvekinfo.h>
#include <ondo/array.h>
#include <ondo/assert.h>
#include <ondo/type.h>

namespace CG {

namespace {

const char* const kSource = "xform/moxaddminuscache";

bool sameType(const Type* a, const Type* b) {
    if (a == b) {
        return true;
    }
    return a != nullptr && b != nullptr &&
           a->equals(b, Type::DONT_IGNORE_ENUMS, Type::IGNORE_SCOPES, Type::DONT_IGNORE_NAMES,
                     Type::DONT_IGNORE_DIMS, Type::DONT_IGNORE_QUALIFIERS,
                     Type::DONT_IGNORE_STRUCT_TAGS);
}

bool matches(const MOXAddMinusCache::CacheEntryT& entry, Array<Type*>* in, Array<Type*>* out,
             OverflowMode overflow, const std::vector<fxpModeRounding>& roundings,
             int32_t algorithm) {
    return entry.algorithm == algorithm && entry.overflow == overflow &&
           entry.roundings == roundings && sameType(entry.inputType0, (*in)[0]) &&
           sameType(entry.inputType1, (*in)[1]) && sameType(entry.outputType, (*out)[0]);
}

} // namespace

MOXAddMinusCache::MOXAddMinusCache(CoreVekFacade* facade, CG_Ctx* ctx)
    : m_facade(facade), m_ctx(ctx), m_pool(ctx, kSource, 23) {}

MOXAddMinusCache::~MOXAddMinusCache() = default;

std::shared_ptr<MOXAddMinusCache::CacheEntryT>
MOXAddMinusCache::findOrCreateEntry(int32_t intrinsic, Array<Type*>* inputTypes,
                                    Array<Type*>* outputTypes, OverflowMode overflow,
                                    const std::vector<fxpModeRounding>& roundings,
                                    int32_t algorithm, uint32_t caoFailCode, uint32_t cboFailCode) {
    if (inputTypes == nullptr || inputTypes->size() != 2) {
        client_assertion_failed(kSource, __LINE__, "inputTypes.size()==2");
    }
    if (outputTypes == nullptr || outputTypes->size() != 1) {
        client_assertion_failed(kSource, __LINE__, "outputTypes.size()==1");
    }
    auto range = m_entries.equal_range(intrinsic);
    for (auto it = range.first; it != range.second; ++it) {
        if (matches(*it->second, inputTypes, outputTypes, overflow, roundings, algorithm)) {
            return it->second;
        }
    }
    auto entry = std::make_shared<CacheEntryT>();
    entry->inputType0 = (*inputTypes)[0];
    entry->inputType1 = (*inputTypes)[1];
    entry->outputType = (*outputTypes)[0];
    entry->overflow = overflow;
    entry->roundings = roundings;
    entry->algorithm = algorithm;
    entry->caoFailCode = caoFailCode;
    entry->cboFailCode = cboFailCode;
    // Inserted after the entries of the same key already there.
    m_entries.emplace_hint(range.second, intrinsic, entry);
    return entry;
}

ZMK_CORE::VekEntry* MOXAddMinusCache::lookup(int32_t intrinsic, Expr* expr, Type* input0,
                                             Type* input1, Type* output, OverflowMode overflow,
                                             const std::vector<fxpModeRounding>& roundings,
                                             int32_t algorithm, uint32_t caoFailCode,
                                             uint32_t cboFailCode, MoxLookupMode::Mode mode) {
    Array<Type*> in(&m_pool, {input0, input1});
    Array<Type*> out(&m_pool, {output});
    return lookup(intrinsic, expr, &in, &out, overflow, roundings, algorithm, caoFailCode,
                  cboFailCode, mode);
}

ZMK_CORE::VekEntry* MOXAddMinusCache::lookup(int32_t intrinsic, Expr* expr,
                                             Array<Type*>* inputTypes, Array<Type*>* outputTypes,
                                             OverflowMode overflow,
                                             const std::vector<fxpModeRounding>& roundings,
                                             int32_t algorithm, uint32_t caoFailCode,
                                             uint32_t cboFailCode, MoxLookupMode::Mode mode) {
    std::shared_ptr<CacheEntryT> cached =
        findOrCreateEntry(intrinsic, inputTypes, outputTypes, overflow, roundings, algorithm,
                          caoFailCode, cboFailCode);
    if (!cached) {
        client_assertion_failed(kSource, __LINE__, "cachedEntry!=0");
    }
    ZMK_CORE::VekControl* control = m_facade->getVekControl();
    const bool alignment = control != nullptr && control->requiresAlignment();
    if (cached->lookedUp && !alignment) {
        if (cached->result != nullptr) {
            if (ZMK_CORE::VekEntryInfo* info = cached->result->getEntryInfo()) {
                info->setCSO(expr);
            }
            if (mode == MoxLookupMode::Normal) {
                cached->result->setExcludeFromBuild(false);
                m_facade->increaseUsageCount(cached->result);
            }
            return cached->result;
        }
        if (control == nullptr || !control->trace()) {
            return nullptr;
        }
        // Traced: the miss is recorded again, for this call site.
    }
    // The codes of this call site, not those stored with a shared entry.
    cached->result = lookUpInTables(intrinsic, expr, inputTypes, outputTypes, overflow, roundings,
                                    algorithm, caoFailCode, cboFailCode, mode);
    cached->lookedUp = true;
    return cached->result;
}

ZMK_CORE::VekEntry* MOXAddMinusCache::lookUpInTables(
    int32_t intrinsic, Expr* expr, Array<Type*>* inputTypes, Array<Type*>* outputTypes,
    OverflowMode overflow, const std::vector<fxpModeRounding>& roundings, int32_t algorithm,
    uint32_t caoFailCode, uint32_t cboFailCode, MoxLookupMode::Mode mode) {
    ++m_tableLookups;
    if (algorithm < 0 || algorithm > 4) {
        CG_UNREACHABLE_AT(kSource);
    }
    // Carries the IR library's add/minus algorithm id (88).
    AlgorithmVekInfoAddMinus info(algorithm);
    ZMK_CORE::VekEntry* query = m_facade->createOpCSOVekEntry(
        VekFacade::Intrinsic(intrinsic), expr, inputTypes, outputTypes, overflow, roundings, &info);
    if (query == nullptr) {
        return nullptr;
    }
    if (auto* addMinus = dynamic_cast<ZMK_CORE::VekEntryAddMinusInfo*>(query->getEntryInfo())) {
        addMinus->setAlgorithm(static_cast<ZMK_CORE::VekEntryAddMinusInfo::AlgorithmId>(algorithm));
        addMinus->setCastAfterOpFailCode(static_cast<int32_t>(caoFailCode));
        addMinus->setCastBeforeOpFailCode(static_cast<int32_t>(cboFailCode));
    }
    ZMK_CORE::VekControl* control = m_facade->getVekControl();
    ZMK_CORE::VekEntry* entry =
        control != nullptr ? control->getImplementation(query, mode) : nullptr;
    query->freeReference();
    return entry;
}

} // namespace CG
