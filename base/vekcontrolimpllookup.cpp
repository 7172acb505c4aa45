#include "base/vekcontrolimpl.h"

#include "base/csocache.h"
#include "base/modelrevision.h"
#include "base/moxmissinfo.h"
#include "base/vekassert.h"
#include "base/vekdiagnostics.h"
#include "base/vekentryblasinfo.h"
#include "base/vekentryrandomdistributioninfo.h"
#include "base/vekentryrandstreaminfo.h"
#include "base/vekentryrecipinfo.h"
#include "base/vekentryrsqrtinfo.h"
#include "base/vekentrysineinfo.h"
#include "base/vekentrytimerinfo.h"
#include "base/vekentrytvmessagesinfo.h"
#include "base/vekentryuxengineinfo.h"
#include "base/vektable.h"
#include "base/vektracemanager.h"
#include "base/vektypenamecreators.h"
#include "c/vekcfunctionentry.h"
#include "c/vekcoperationentry.h"

#include <ondo_vek/base/vekentry.h>

#include <ondo/expr.h>

#include <cstring>
#include <string>

namespace ZMK_CORE {

namespace {

// Puts the options' candidate list back to none on every path out of a
// lookup, so that no match outside one appends to a list that is gone.
class CandidateCollection {
public:
    CandidateCollection(VekControl::Options_tag& options, VekControl::ImplicitCandidateList& list)
        : m_options(options), m_list(list) {
        m_list.clear();
        m_options.implicitCandidates = &m_list;
    }
    ~CandidateCollection() {
        m_options.implicitCandidates = nullptr;
        m_list.clear();
    }
    CandidateCollection(const CandidateCollection&) = delete;
    CandidateCollection& operator=(const CandidateCollection&) = delete;

private:
    VekControl::Options_tag& m_options;
    VekControl::ImplicitCandidateList& m_list;
};

// The number of inputs of a text-made query, by the key's intrinsic.
int inputCountOf(CG::VekFacade::Intrinsic intrinsic) {
    switch (intrinsic.value()) {
    case 76:
    case 159:
        return 0;
    case 9:
    case 29:
    case 37:
    case 43:
    case 58:
    case 64:
    case 68:
    case 78:
    case 79:
    case 83:
    case 84:
    case 89:
    case 94:
    case 95:
    case 150:
        return 2;
    case 60:
    case 61:
    case 62:
    case 112:
    case 140:
        return 3;
    case 99:
        return 4;
    case 101:
        return 7;
    case 100:
        return 10;
    default:
        return 1;
    }
}

const char* queryKeyOf(const char* key) {
    if (std::strcmp(key, "10^u") == 0) {
        return "ten_u";
    }
    if (std::strcmp(key, "magnitude^2") == 0) {
        return "mag_square";
    }
    return key;
}

template <class Kind> bool setAlgorithmOf(VekEntryInfo* info, std::int32_t value) {
    if (auto* kind = dynamic_cast<Kind*>(info)) {
        kind->setAlgoId(static_cast<typename Kind::AlgorithmId>(value));
        return true;
    }
    return false;
}

// Text-made queries ask for the kind's default algorithm, or leave open the
// algorithm of kinds whose entries do not name one.
void setQueryAlgorithm(VekEntryInfo* info) {
    constexpr std::int32_t kDefault = 2;
    constexpr std::int32_t kUnspecified = 0;
    if (info == nullptr) {
        return;
    }
    setAlgorithmOf<VekEntrySineInfo>(info, kDefault) ||
        setAlgorithmOf<VekEntryRsqrtInfo>(info, kDefault) ||
        setAlgorithmOf<VekEntryRecipInfo>(info, kDefault) ||
        setAlgorithmOf<VekEntryBLASInfo>(info, kDefault) ||
        setAlgorithmOf<VekEntryUXEngineInfo>(info, kUnspecified) ||
        setAlgorithmOf<VekEntryRandStreamInfo>(info, kUnspecified) ||
        setAlgorithmOf<VekEntryRandomDistributionInfo>(info, kUnspecified) ||
        setAlgorithmOf<VekEntryTimerInfo>(info, kUnspecified) ||
        setAlgorithmOf<VekEntryTVMessagesInfo>(info, kUnspecified);
}

// Appends an argument of the type text, or releases the entry and raises
// "UnsupportedDataType".
void addArgumentFromText(PeerRef<VekEntry>& entry, const char* name, const char* typeText,
                         Argument::IOType io) {
    VekArg* argument = createVekArgFromTypeString(name, typeText);
    if (argument == nullptr) {
        entry.reset();
        throwDiagnostic("UnsupportedDataType", {typeText});
    }
    PeerRef<VekArg> held = PeerRef<VekArg>::adopt(argument);
    argument->setIOType(io);
    entry->addConceptualArg(argument);
}

} // namespace

// --- Counting -----------------------------------------------------------------------------

// Asked on every hit.
inline void VekControlImpl::countUse(VekEntry* entry) {
    if (fRecording) {
        entry->setRecordedUsageCount(entry->getRecordedUsageCount() + 1);
    } else {
        entry->setUsageCount(entry->getUsageCount() + 1);
    }
}

// --- The lookup ------------------------------------------------------------------------------

// Asked first on every lookup without a hint.
inline VekControlImpl::HitRecord* VekControlImpl::findHitRecord(VekEntry* query) {
    if (!fHitCache) {
        return nullptr;
    }
    auto const found = fHitIndex.find(query);
    return found != fHitIndex.end() ? &found->second : nullptr;
}

inline VekEntry* VekControlImpl::answerFromHitRecord(VekEntry* query, HitRecord& record,
                                                     LookupMode mode) {
    VekEntry* best =
        record.keptRevision == ModelRevision::current() ? record.kept : chooseHit(query, record);
    if (best == nullptr) {
        return nullptr;
    }
    best->setCGExpr(query->getCGExpr());
    if (mode != CG::MoxLookupMode::Normal) {
        return best;
    }
    if (!best->isCustomization()) {
        best->setExcludeFromBuild(false);
    }
    countUse(best);
    if (fOptions.recordHitSourceLocations) {
        best->recordHitSourceLocation();
    }
    if (fOptions.trace) {
        query->updateMissTraces(best);
    }
    return best;
}

VekEntry* VekControlImpl::getImplementation(VekEntry* query, LookupMode mode) {
    VekControlImplHitHint hint;
    return getImplementation(query, mode, hint);
}

VekEntry* VekControlImpl::getImplementation(VekEntry* query, LookupMode mode,
                                            VekControlImplHitHint& hint) {
    VEK_ASSERT(query != nullptr, "query != nullptr");
    if (!hasUsableTables()) {
        return nullptr;
    }
    VekCOperationEntry::resetMatchParameters();
    fOptions.implicitCandidates = nullptr;
    // A record once made stays in the index at the same place until the
    // generation moves: the hint never goes stale before the caller drops it.
    if (hint.empty()) {
        return lookUpUnhinted(query, mode, hint);
    }
    if (VekEntry* cached =
            answerFromHitRecord(query, *static_cast<HitRecord*>(hint.m_record), mode)) {
        return cached;
    }
    return lookUpBeyondIndex(query, mode);
}

VekEntry* VekControlImpl::lookUpUnhinted(VekEntry* query, LookupMode mode,
                                         VekControlImplHitHint& hint) {
    hint.m_record = findHitRecord(query);
    if (hint.m_record != nullptr) {
        if (VekEntry* cached =
                answerFromHitRecord(query, *static_cast<HitRecord*>(hint.m_record), mode)) {
            return cached;
        }
    }
    VekEntry* answer = lookUpBeyondIndex(query, mode);
    if (hint.empty() && answer != nullptr) {
        // A hit has made the query's record.
        hint.m_record = findHitRecord(query);
    }
    return answer;
}

VekEntry* VekControlImpl::lookUpBeyondIndex(VekEntry* query, LookupMode mode) {
    if (fMissSet.count(query) != 0) {
        if (fOptions.trace) {
            query->updateMissTraces(nullptr);
            // The query's own record (no entry for its key) learns of the
            // call site as well.
            if (VekTraceManager* own = query->traceManager()) {
                own->updateMissSourceLocation(query, query->getCGExpr());
            }
        }
        countUse(query);
        return nullptr;
    }

    CandidateCollection collecting(fOptions, fCandidates);
    VekEntry* winner = nullptr;
    for (const PeerRef<VekTable>& table : fVekTables) {
        if (!table->okToUse()) {
            continue;
        }
        winner = table->match(query, fOptions, fWSPSupported, this);
        if (winner != nullptr) {
            break;
        }
    }
    if (winner != nullptr) {
        if (winner->hasCArgWithOpenType() || winner->isCustomization()) {
            VekEntry* completed = winner->getHybridCopy(query);
            if (winner->isGenerated()) {
                winner->freeReference();
            }
            completed->setIsGenerated(true);
            // A new entry for the hit cache, which counts its own uses.
            completed->setUsageCount(0);
            completed->setRecordedUsageCount(0);
            query->visited(completed);
            winner = completed;
        }
        winner->setCGExpr(query->getCGExpr());
        recordHit(winner, query, mode);
    }

    VekEntry* candidate = pickImplicitCandidate(query);
    if (winner != nullptr) {
        if (candidate != nullptr) {
            candidate->freeReference();
        }
        return winner;
    }
    if (candidate != nullptr) {
        const bool accepted = candidate->instanceSpecificMatch(query, fOptions, this);
        const bool tookOver =
            addToHitCache(candidate, accepted ? mode : CG::MoxLookupMode::NoEffect);
        fHitIndex[query].add(candidate);
        // The hit cache holds a fresh copy from now on; otherwise the
        // candidate's reference is ours to give back.
        if (!tookOver) {
            candidate->freeReference();
        }
        if (accepted) {
            return candidate;
        }
    }

    ensureMissCache();
    query->setUsageCount(query->getUsageCount() + 1);
    recordMissForKey(query);
    fMissCache->addEntry(query, true);
    fMissSet.insert(query);
    return nullptr;
}

void VekControlImpl::recordMissForKey(VekEntry* query) {
    if (!fOptions.trace || keyNameIsRegistered(query->getKey(), false) ||
        IsBlockKeyRegistered(query->getKey())) {
        return;
    }
    VekTraceManager* manager = query->traceManager();
    if (manager == nullptr) {
        return;
    }
    if (VekTraceManager::MissList* list = manager->getMissList(query, query->getCGExpr())) {
        list->push_back(new MoxMissInfo(MoxMissInfo::NoMatchForKey));
    }
}

VekEntry* VekControlImpl::chooseHit(VekEntry* query, HitRecord& record) {
    const std::uint64_t revision = ModelRevision::current();
    VekEntry* best = nullptr;
    {
        bool keep = true;
        for (VekEntry* entry : record.entries) {
            if (best != nullptr && entry->getPriority() >= best->getPriority()) {
                continue;
            }
            keep = keep && entry->instanceSpecificMatchIgnoresCallSite(query);
            if (entry->instanceSpecificMatch(query, fOptions, this)) {
                best = entry;
            }
        }
        // A check that built argument maps has moved the revision.
        if (keep && ModelRevision::current() == revision) {
            record.kept = best;
            record.keptRevision = revision;
        }
    }
    return best;
}

void VekControlImpl::recordHit(VekEntry* entry, VekEntry* query, LookupMode mode) {
    fHitIndex[query].add(entry);
    add2HitCache(entry, mode);
}

void VekControlImpl::add2HitCache(VekEntry* entry, LookupMode mode) {
    addToHitCache(entry, mode);
}

bool VekControlImpl::addToHitCache(VekEntry* entry, LookupMode mode) {
    const bool freshCopy = entry->isGenerated() && entry->getUsageCount() == 0;
    if (mode == CG::MoxLookupMode::Normal) {
        if (!entry->isCustomization()) {
            entry->setExcludeFromBuild(false);
        }
        countUse(entry);
        if (fOptions.recordHitSourceLocations) {
            entry->recordHitSourceLocation();
        }
    }
    VekTable* cache = ensureHitCache();
    if (cache->contains(entry)) {
        return false;
    }
    cache->addEntry(entry, false);
    if (freshCopy) {
        entry->freeReference();
        return true;
    }
    return false;
}

VekEntry* VekControlImpl::pickImplicitCandidate(VekEntry* query) {
    VekControl::ImplicitCandidateList* list = fOptions.implicitCandidates;
    fOptions.implicitCandidates = nullptr;
    if (list == nullptr || list->empty()) {
        return nullptr;
    }
    // Each result holds exactly one reference here: the copy's own, or that
    // of the new entry its match made (the copy then goes).
    PeerRef<VekEntry> best;
    std::uint32_t bestCost = 0;
    while (!list->empty()) {
        auto const [cost, candidate] = list->back();
        list->pop_back();
        PeerRef<VekEntry> copy = PeerRef<VekEntry>::adopt(candidate->getHybridCopy(query));
        copy->setUsageCount(0);
        copy->setRecordedUsageCount(0);
        VekEntry* matched = copy->match(query, fOptions);
        if (matched == nullptr) {
            continue;
        }
        PeerRef<VekEntry> result =
            matched == copy.get() ? std::move(copy) : PeerRef<VekEntry>::adopt(matched);
        const bool better = !best || cost < bestCost ||
                            (cost == bestCost && result->getPriority() < best->getPriority());
        if (better) {
            best = std::move(result);
            bestCost = cost;
        }
    }
    return best.release();
}

bool VekControlImpl::hasImplementation(VekEntry* query) {
    if (query == nullptr) {
        return false;
    }
    bool found = false;
    {
        CandidateCollection collecting(fOptions, fCandidates);
        for (const PeerRef<VekTable>& table : fVekTables) {
            if (!table->okToUse()) {
                continue;
            }
            if (VekEntry* entry = table->findMatch(query, fOptions, fWSPSupported, nullptr)) {
                if (entry->isGenerated()) {
                    entry->freeReference();
                }
                found = true;
                break;
            }
        }
        if (!found) {
            if (VekEntry* candidate = pickImplicitCandidate(query)) {
                candidate->freeReference();
                found = true;
            }
        }
    }
    return found;
}

VekEntry* VekControlImpl::getImplementationMethod(VekEntry* entry) {
    if (entry == nullptr) {
        return nullptr;
    }
    PeerRef<VekEntry> canonical = PeerRef<VekEntry>::adopt(fCsoCache->getCanonicalEntry(entry));
    if (!canonical) {
        return nullptr;
    }
    return getImplementation(canonical.get(), CG::MoxLookupMode::Normal);
}

VekEntry* VekControlImpl::getFcnImplement(const char* key, const char* typeText) {
    PeerRef<VekEntry> query = PeerRef<VekEntry>::adopt(createQueryFcnEntry(key, typeText));
    if (!query) {
        return nullptr;
    }
    VekEntry* result = getImplementation(query.get(), CG::MoxLookupMode::Normal);
    return result != nullptr && result->isCustomization() ? nullptr : result;
}

// --- Usage counting ----------------------------------------------------------------------------

void VekControlImpl::increaseUsageCount(VekEntry* entry, bool recordSourceLocation) {
    countUse(entry);
    if (recordSourceLocation && fOptions.recordHitSourceLocations) {
        entry->recordHitSourceLocation();
    }
}

void VekControlImpl::adjustUsageInfoForUndoRepl(VekEntry* entry, CG::Expr* expr) {
    if (fRecording) {
        VEK_ASSERT(entry->getRecordedUsageCount() > 0, "entry->getRecordedUsageCount()>0");
        entry->setRecordedUsageCount(entry->getRecordedUsageCount() - 1);
    } else {
        VEK_ASSERT(entry->getUsageCount() > 0, "entry->getUsageCount()>0");
        entry->setUsageCount(entry->getUsageCount() - 1);
    }
    if (entry->getUsageCount() == 0 && entry->getRecordedUsageCount() == 0) {
        entry->setExcludeFromBuild(true);
    }
    if (fOptions.recordHitSourceLocations) {
        entry->removeHitSourceLocation(expr);
    }
}

int VekControlImpl::queryUsageCount(VekEntry* query) {
    if (!fHitCache || query == nullptr) {
        return 0;
    }
    return fHitCache->queryFcnImplementUsageCount(query, fOptions);
}

int VekControlImpl::queryFcnImplementUsageCount(const char* key, const char* typeText) {
    PeerRef<VekEntry> query = PeerRef<VekEntry>::adopt(createQueryFcnEntry(key, typeText));
    if (!query) {
        return 0;
    }
    return queryUsageCount(query.get());
}

// --- Key and type questions --------------------------------------------------------------------

bool VekControlImpl::keyNameIsRegistered(const CG::VekFacade::Intrinsic& intrinsic,
                                         bool bypass) const {
    if (bypass && fOptions.trace) {
        return true;
    }
    const std::int32_t value = intrinsic.value();
    if (value < 0 || value >= kRegisteredAnswers) {
        return tablesRegister(intrinsic);
    }
    const std::uint64_t stamp = fLookupChanges + VekTable::registrationGeneration();
    if (fRegisteredAnswers.empty() || stamp != fRegisteredAnswersStamp) {
        fRegisteredAnswers.assign(kRegisteredAnswers, 0);
        fRegisteredAnswersStamp = stamp;
    }
    std::uint8_t& answer = fRegisteredAnswers[static_cast<std::size_t>(value)];
    if (answer == 0) {
        answer = tablesRegister(intrinsic) ? 2 : 1;
    }
    return answer == 2;
}

bool VekControlImpl::tablesRegister(const CG::VekFacade::Intrinsic& intrinsic) const {
    for (const PeerRef<VekTable>& table : fVekTables) {
        if (table->okToUse() && table->keyNameIsRegistered(intrinsic)) {
            return true;
        }
    }
    return false;
}

bool VekControlImpl::keyNameIsRegistered(const CG::VekFacade::Intrinsic& intrinsic,
                                         TypeEntryCheck check, bool bypass) const {
    if (bypass && fOptions.trace) {
        return true;
    }
    for (const PeerRef<VekTable>& table : fVekTables) {
        if (table->okToUse() && table->keyNameIsRegistered(intrinsic, check)) {
            return true;
        }
    }
    return false;
}

bool VekControlImpl::keyNameIsRegistered(const char* key, bool bypass) const {
    if (key == nullptr) {
        return false;
    }
    if (bypass && fOptions.trace) {
        return true;
    }
    const CG::VekFacade::Intrinsic intrinsic = CG::VekFacade::Intrinsic::fromString(key);
    if (!intrinsic.isNone()) {
        return keyNameIsRegistered(intrinsic, false);
    }
    return fRegisteredKeyNames.count(key) != 0;
}

bool VekControlImpl::vekEntryExistsForType(TypeEntryCheck check, TypeEntry type) {
    if (fOptions.trace) {
        return true;
    }
    std::int32_t& answer = fTypeEntryAnswers[check == VekControl::MATRIX_TYPE_CHECK    ? 0
                                             : check == VekControl::COMPLEX_TYPE_CHECK ? 1
                                                                                       : 2];
    if (type == fLastTypeEntry && type != VekControl::NO_TYPE_ENTRY && answer != 0) {
        return answer == 1;
    }
    if (type != fLastTypeEntry || fLastTypeEntry == VekControl::NO_TYPE_ENTRY) {
        fTypeEntryAnswers = {0, 0, 0};
        fLastTypeEntry = type;
    }
    if (fVekTables.empty()) {
        return false;
    }
    const char* className = entryClassName(type);
    for (const PeerRef<VekTable>& table : fVekTables) {
        if (table->okToUse() && table->containsTypeEntry(check, className)) {
            answer = 1;
            return true;
        }
    }
    answer = 2;
    return false;
}

// --- Canonical query entries -------------------------------------------------------------------

VekEntry* VekControlImpl::createVekFcnEntry(const CG::VekFacade::Intrinsic& intrinsic,
                                            const char* key, TypeList* inputs, TypeList* outputs,
                                            CG::AlgorithmVekInfo* algorithmInfo, CG::Expr* expr) {
    // One rounding mode, kept here rather than in a list of the heap.
    const fxpModeRounding_tag rounding =
        expr != nullptr ? static_cast<fxpModeRounding_tag>(expr->rndMode()) : FXP_ROUND_FLOOR;
    const CG::OverflowMode overflow = expr != nullptr ? expr->overflowMode() : CG::OVERFLOW_WRAP;
    return fCsoCache->getQueryEntry(intrinsic, key != nullptr ? key : "", inputs, outputs, overflow,
                                    &rounding, 1, algorithmInfo, expr, CsoCache::FunctionQuery);
}

VekEntry* VekControlImpl::createVekOpEntry(const CG::VekFacade::Intrinsic& intrinsic,
                                           TypeList* inputs, TypeList* outputs,
                                           CG::OverflowMode overflow,
                                           const std::vector<fxpModeRounding_tag>& roundingModes,
                                           CG::AlgorithmVekInfo* algorithmInfo, CG::Expr* expr) {
    return fCsoCache->getQueryEntry(intrinsic, "", inputs, outputs, overflow, roundingModes,
                                    algorithmInfo, expr, CsoCache::OperatorQuery);
}

VekEntry* VekControlImpl::createVekBlockEntry(const char* blockName, TypeList* inputs,
                                              TypeList* outputs, const BlockPropertyValues& values,
                                              const BlockPropertyFlags& flags) {
    if (blockName == nullptr) {
        return nullptr;
    }
    return fCsoCache->getQueryEntry(CG::VekFacade::Intrinsic(0), blockName, inputs, outputs,
                                    CG::OVERFLOW_WRAP, {FXP_ROUND_FLOOR}, nullptr, nullptr,
                                    CsoCache::BlockQuery, &values, &flags);
}

VekEntry* VekControlImpl::createQueryFcnEntry(const char* key, const char* typeText) {
    if (key == nullptr || typeText == nullptr) {
        return nullptr;
    }
    PeerRef<VekEntry> entry = PeerRef<VekEntry>::adopt(new VekCFunctionEntry());
    if (std::strcmp(key, "memcpy") == 0) {
        entry->setKeyAndUpdateEntryInfo(key);
        addArgumentFromText(entry, "y1", "void*", Argument::ZMK_IO_OUTPUT);
        addArgumentFromText(entry, "u1", "void*", Argument::ZMK_IO_INPUT);
        addArgumentFromText(entry, "u2", "void*", Argument::ZMK_IO_INPUT);
        addArgumentFromText(entry, "u3", "size_t", Argument::ZMK_IO_INPUT);
    } else {
        entry->setKeyAndUpdateEntryInfo(queryKeyOf(key));
        setQueryAlgorithm(entry->getEntryInfo());
        addArgumentFromText(entry, "y1", typeText, Argument::ZMK_IO_OUTPUT);
        const int inputs = inputCountOf(CG::VekFacade::Intrinsic::fromString(entry->getKey()));
        for (int i = 1; i <= inputs; ++i) {
            addArgumentFromText(entry, ("u" + std::to_string(i)).c_str(), typeText,
                                Argument::ZMK_IO_INPUT);
        }
    }
    return fCsoCache->getCanonicalEntry(entry.get());
}

// --- Cache tables ----------------------------------------------------------------------------

VekTable* VekControlImpl::ensureHitCache() {
    if (!fHitCache) {
        fHitCache = PeerRef<VekTable>::adopt(new VekTable(kHitCacheName));
        fHitCache->setIsHitCache(true);
    }
    return fHitCache.get();
}

VekTable* VekControlImpl::ensureMissCache() {
    if (!fMissCache) {
        fMissCache = PeerRef<VekTable>::adopt(new VekTable(kMissCacheName));
        fMissCache->setIsMissCache(true);
    }
    return fMissCache.get();
}

void VekControlImpl::fillCacheTable(PeerRef<VekTable>& cache, const char* name, bool hitCache,
                                    qvArray* entries) {
    if (!cache) {
        cache = PeerRef<VekTable>::adopt(new VekTable(name));
        if (hitCache) {
            cache->setIsHitCache(true);
        } else {
            cache->setIsMissCache(true);
        }
    } else {
        cache->clearTable();
    }
    cache->setAllEntriesProp(entries);
}

void VekControlImpl::setHitCache(qvArray* entries) {
    ++fLookupChanges;
    // The index points into the table that is being replaced.
    fHitIndex.clear();
    fillCacheTable(fHitCache, kHitCacheName, true, entries);
}

void VekControlImpl::setMissCache(qvArray* entries) {
    ++fLookupChanges;
    fMissSet.clear();
    fillCacheTable(fMissCache, kMissCacheName, false, entries);
}

std::vector<VekEntry*> VekControlImpl::getHitIndexEntries(VekEntry* query) const {
    auto const found = fHitIndex.find(query);
    return found == fHitIndex.end() ? std::vector<VekEntry*>{} : found->second.entries;
}

} // namespace ZMK_CORE
