/*
 * Finds the entry that best replaces a query, and answers questions about which keys, types and
 * uses the table holds. The search picks a class bucket, narrows it by key, lets each candidate
 * match the query and keeps the one with the lowest priority number. A match may be a table entry
 * or a copy made for this query; the search result says which, because a fresh copy comes with a
 * reference that the receiver must release or pass on. The public lookups are thin layers over
 * that one search and differ in whether ".wsp" callbacks are allowed and hits are recorded.
 */
#include "base/vektable.h"

#include "base/moxmissinfo.h"
#include "base/vekcontrolimpl.h"
#include "base/vekmisstracing.h"
#include "base/vektracemanager.h"
#include "bindings/vekentrycos.h"
#include "c/vekcoperationentry.h"

#include <ivra/objectarray.h>
#include <libqv/qvarray.h>
#include <ondo/moxlookupmode.h>
#include <ondo_vek/base/vekentry.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace ZMK_CORE {

namespace {

// A bit width from a script: truncated toward zero, kept in range.
std::int16_t toBitWidth(double value) {
    // NaN fails both range comparisons below and would reach the cast, so it is handled first.
    if (std::isnan(value)) {
        return 0;
    }
    // The range checks come before the cast because converting an out-of-range double to an
    // integer is undefined. So 32.9 gives 32, -1.5 gives -1 and 40000 gives 32767.
    double const truncated = std::trunc(value);
    if (truncated <= std::numeric_limits<std::int16_t>::min()) {
        return std::numeric_limits<std::int16_t>::min();
    }
    if (truncated >= std::numeric_limits<std::int16_t>::max()) {
        return std::numeric_limits<std::int16_t>::max();
    }
    return static_cast<std::int16_t>(truncated);
}

} // namespace

// An entry without a callback has none of this kind. The extension is looked for anywhere in the
// text, not just at its end.
bool VekTable::hasWspCallback(const VekEntry& entry) {
    const char* const callback = entry.getGenCallback();
    return callback != nullptr && std::strstr(callback, ".wsp") != nullptr;
}

// Resolves the strings of a match without touching the table's own entry. If the match is the
// candidate itself, a copy is made and resolved, so the stored entry keeps its symbols for later
// queries. If the match is already a copy, it is resolved in place. Caches get their entries back
// unchanged.
VekEntry* VekTable::resolveStrings(VekEntry* result, const VekEntry* candidate,
                                   PeerRef<VekEntry>& fresh) {
    if (isCache() || !result->needsStringResolution()) {
        return result;
    }
    if (result == candidate) {
        VekEntry* copy = result->getCopy();
        copy->setIsGenerated(true);
        // A new entry for the hit cache, which counts its uses from here on.
        copy->setUsageCount(0);
        copy->setRecordedUsageCount(0);
        // Ownership goes to the caller's reference, which frees the copy unless the caller keeps
        // it or releases it.
        fresh = PeerRef<VekEntry>::adopt(copy);
        result = copy;
    }
    result->resolveStrings(m_stringResolver);
    return result;
}

VekTable::SearchResult VekTable::search(VekEntry* query, const VekControl::Options_tag& opts,
                                        bool allowWspCallbacks, VekControlImpl* control) {
    SearchResult found;
    if (query == nullptr) {
        return found;
    }
    // Entries are grouped by class name, so a query is compared only with entries filed under its
    // own class.
    const Bucket* bucket = findBucket(query->getClassName());
    if (bucket == nullptr) {
        return found;
    }
    // Without tracing, a named entry under another key would refuse the query
    // at its key test and leave nothing behind (no miss record; its place in
    // the visited set is only read while tracing), so only the entries of the
    // query's key are tried. With tracing each tried entry keeps a miss
    // record for the query, so the whole walk stays.
    const std::vector<VekEntry*>* candidates =
        query->getIntrinsic().isNone() && !opts.trace
            ? bucket->namedCandidates(query->getKey())
            : bucket->candidates(query->getIntrinsic().value());
    if (candidates == nullptr) {
        return found;
    }

    // Miss tracing can only be narrowed here: it stays on when it was already on and this table
    // traces as well. Each candidate narrows it again for its own match.
    ScopedMissTracing const tableTracing(m_doTrace && isMissTracingOn());
    // Holds the best while the search made it (a generated copy).
    PeerRef<VekEntry> freshBest;
    // Indexed: a scripted match may add entries under this key meanwhile.
    for (std::size_t i = 0; i < candidates->size(); ++i) {
        // Read through the vector each time round, since an added entry may move the vector's
        // storage.
        VekEntry* const candidate = (*candidates)[i];
        bool const skipped =
            (!allowWspCallbacks && hasWspCallback(*candidate)) || candidate->getDoNotUse();
        if (skipped) {
            if (candidate->getDoNotUse() && candidate->doTrace() && opts.trace) {
                // The list can be null when no further miss record may be created, and the reason
                // is then dropped.
                if (VekTraceManager::MissList* misses =
                        candidate->traceManager()->getMissList(query, query->getCGExpr())) {
                    misses->push_back(new MoxMissInfo(MoxMissInfo::NotSuitableForHardware));
                }
            }
            continue;
        }

        VekEntry* result = nullptr;
        {
            ScopedMissTracing const candidateTracing(candidate->doTrace() && isMissTracingOn());
            result = candidate->match(query, opts);
            // Marked whether or not the candidate matched. Caches leave the query's visited set
            // alone.
            if (!isCache()) {
                query->visited(candidate);
            }
        }
        if (result == nullptr) {
            continue;
        }
        // A result other than the candidate is a copy that the match made
        // for this query; the search holds it until it hands it on.
        PeerRef<VekEntry> fresh =
            result != candidate ? PeerRef<VekEntry>::adopt(result) : PeerRef<VekEntry>();

        if (candidate->getImplementation() != nullptr) {
            candidate->populateArgMapsIfNecessary();
        }
        if (result != candidate && result->getImplementation() != nullptr) {
            result->populateArgMapsIfNecessary();
        }

        // A match can still be refused for this particular call. The search then goes on with the
        // next candidate, after noting the refused one with the control as a hit without effect,
        // unless this table is a miss cache or no control was given.
        if (!result->instanceSpecificMatch(query, opts, control)) {
            if (!isMissCache() && control != nullptr) {
                VekEntry* const rejected = resolveStrings(result, candidate, fresh);
                control->recordHit(rejected, query, CG::MoxLookupMode::NoEffect);
                // The hit cache holds a fresh copy now.
                fresh.release();
            }
            continue;
        }

        // The lower number wins and a tie keeps the earlier entry. With priorities 100, 50 and 50
        // in that order, the second candidate is returned.
        if (found.entry != nullptr && found.entry->getPriority() <= candidate->getPriority()) {
            continue;
        }
        found.entry = resolveStrings(result, candidate, fresh);
        found.candidate = candidate;
        // Replaces the copy held for an earlier best. If the new best is the table's own entry,
        // this leaves freshBest empty, which is what makes found.fresh false below.
        freshBest = std::move(fresh);
    }

    // A table that does not trace also turns tracing off on the entry it returns, even if that
    // entry is its own.
    if (found.entry != nullptr && !m_doTrace) {
        found.entry->setDoTrace(false);
    }
    // The flag has to be read before the release, which empties the reference and leaves the copy
    // to the caller.
    found.fresh = static_cast<bool>(freshBest);
    freshBest.release();
    return found;
}

VekEntry* VekTable::findMatch(VekEntry* query, const VekControl::Options_tag& opts,
                              bool allowWspCallbacks, VekControlImpl* control) {
    return search(query, opts, allowWspCallbacks, control).entry;
}

VekEntry* VekTable::match(VekEntry* query, const VekControl::Options_tag& opts,
                          bool allowWspCallbacks, VekControlImpl* control) {
    if (query == nullptr) {
        return nullptr;
    }
    return findMatch(query, opts, allowWspCallbacks, control);
}

// Script entry point for a search. Returns null if the value is null or not an entry object, if no
// entry is bound to it, or if nothing matches. No control is passed, so the search records no
// hits.
qvArray* VekTable::matchMethod(qvArray* value, double charBits, double shortBits, double intBits,
                               double longBits, bool coder) {
    if (value == nullptr || !value->isA(VekEntry::getKorlanPackageClassName())) {
        return nullptr;
    }
    VekEntry* query = VekEntryCOS::findOrCreateBoundObject(ivra::omGetArrayElement(value, 0));
    if (query == nullptr) {
        return nullptr;
    }
    VekControl::Options_tag opts;
    opts.charBits = toBitWidth(charBits);
    opts.shortBits = toBitWidth(shortBits);
    opts.intBits = toBitWidth(intBits);
    opts.longBits = toBitWidth(longBits);
    opts.longLongBits = 64;
    opts.furtherWidth1 = 32;
    opts.furtherWidth2 = 64;
    opts.korlanCoder = coder;
    SearchResult const found = search(query, opts, true, nullptr);
    if (found.entry == nullptr) {
        return nullptr;
    }
    qvArray* result = ivra::omCreateIVRAScalar(found.entry->getCOSI());
    if (found.fresh) {
        // The host value holds the copy now.
        found.entry->freeReference();
    }
    return result;
}

int VekTable::queryFcnImplementUsageCount(VekEntry* query, const VekControl::Options_tag& opts) {
    if (query == nullptr) {
        return 0;
    }
    SearchResult const found = search(query, opts, false, nullptr);
    if (found.entry == nullptr) {
        return 0;
    }
    // The count is read before the reference is given up, as that may destroy a fresh copy.
    int const count = found.entry->getUsageCount();
    if (found.fresh) {
        found.entry->freeReference();
    }
    return count;
}

// A table without an operating system fits them all. Otherwise the target system decides if it is
// set, and the current system only if it is not: a table for "A" with target "B" is refused even
// when the current system is "A". A table meant for accelerator use also needs that mode to be on.
bool VekTable::okToUse() const {
    bool ok = true;
    if (m_os != nullptr) {
        if (m_targetOS != nullptr) {
            ok = std::strcmp(m_os, m_targetOS) == 0;
        } else if (m_currentOS != nullptr) {
            ok = std::strcmp(m_os, m_currentOS) == 0;
        }
    }
    if (m_useInAccelOnly) {
        ok = ok && m_currentModeIsAccel;
    }
    return ok;
}

bool VekTable::keyNameIsRegistered(const char* key) const {
    return keyNameIsRegistered(CG::VekFacade::Intrinsic::fromString(key));
}

bool VekTable::keyNameIsRegistered(const CG::VekFacade::Intrinsic& intrinsic) const {
    return m_intrinsics.count(intrinsic.value()) != 0;
}

// The key alone is not enough here. Some entry under it, in a bucket of any class, must also be of
// the given type.
bool VekTable::keyNameIsRegistered(const CG::VekFacade::Intrinsic& intrinsic,
                                   VekControl::TypeEntryCheck check) const {
    for (const auto& [className, bucket] : m_classMap) {
        if (const std::vector<VekEntry*>* entries = bucket.candidates(intrinsic.value())) {
            for (const VekEntry* entry : *entries) {
                if (entry->isGivenType(check)) {
                    return true;
                }
            }
        }
    }
    return false;
}

// With a class name only that class's bucket is checked, and an unknown class gives false. A null
// class name checks all buckets.
bool VekTable::containsTypeEntry(VekControl::TypeEntryCheck check, const char* className) const {
    auto const bucketHasType = [check](const Bucket& bucket) {
        for (const auto& [intrinsic, list] : bucket.byIntrinsic) {
            for (const VekEntry* entry : list) {
                if (entry->isGivenType(check)) {
                    return true;
                }
            }
        }
        return false;
    };
    if (className != nullptr) {
        const Bucket* bucket = findBucket(className);
        return bucket != nullptr && bucketHasType(*bucket);
    }
    for (const auto& [name, bucket] : m_classMap) {
        if (bucketHasType(bucket)) {
            return true;
        }
    }
    return false;
}

// One operation entry with a usage count above 0 is enough. Entries of other classes do not count,
// however often they were used.
bool VekTable::operationReplacementOccurred() const {
    const Bucket* bucket = findBucket(VekCOperationEntry::getKorlanClassName());
    if (bucket == nullptr) {
        return false;
    }
    for (const auto& [intrinsic, list] : bucket->byIntrinsic) {
        for (const VekEntry* entry : list) {
            if (entry->getUsageCount() > 0) {
                return true;
            }
        }
    }
    return false;
}

} // namespace ZMK_CORE
