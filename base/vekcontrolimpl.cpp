#include "base/vekcontrolimpl.h"

#include "base/csocache.h"
#include "base/dataalignment.h"
#include "base/targetcharacteristics.h"
#include "base/vekassert.h"
#include "base/vektable.h"
#include "base/vektracemanager.h"
#include "base/vektypename.h"
#include "vek_utils/vektools.h"

#include <ondo_vek/base/vekentry.h>

#include <libnumracore/microintegerwordlengths.h>
#include <libquor/diag.h>
#include <libvox/vox.h>
#include <libzent/memory.h>
#include <ondo/ctx.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace ZMK_CORE {

namespace {

constexpr std::array<std::int16_t, 7> kNoMarking{-1, -1, -1, -1, -1, -1, -1};

// The context reports through the host: its fatal errors end the process, its
// messages go to the host's output.
[[noreturn]] void contextFatalExit(int status, void* /*userData*/) {
    quor::diag::terminate("Fatal error, status = " + std::to_string(status), QUOR_SOURCE_LOCATION);
}

void contextPrint(void* /*userData*/, const char* format, std::va_list args) {
    char buffer[2056];
    v_errbuf_createf(buffer, sizeof buffer, format, args);
    voxPrintf("%s", buffer);
}

CG::WordLengths toWordLengths(const MicroIntegerWordLengths& lengths) {
    CG::WordLengths result;
    result.charBits = lengths.charBits;
    result.shortBits = lengths.shortBits;
    result.intBits = lengths.intBits;
    result.longBits = lengths.longBits;
    result.longLongBits = lengths.longLongBits;
    return result;
}

// The widths a new context starts with, whatever the options say.
const MicroIntegerWordLengths& initialWordLengths() {
    static const MicroIntegerWordLengths lengths(8, 16, 32, 64, 64);
    return lengths;
}

std::array<std::int16_t, 7> markedOptionsOf(const VekControl::Options_tag& opts) {
    return {opts.charBits,
            opts.shortBits,
            opts.intBits,
            opts.longBits,
            opts.longLongBits,
            static_cast<std::int16_t>(opts.longLongSupported),
            static_cast<std::int16_t>(opts.supportNonFinite)};
}

bool sameTargetWidths(const VekControl::Options_tag& a, const VekControl::Options_tag& b) {
    return markedOptionsOf(a) == markedOptionsOf(b);
}

bool dataAlignmentSatisfied(VekEntry* query, VekEntry* candidate, VekControlImpl* control) {
    return VekToolsInstance::isDataAlignmentSatisfied(query, candidate, control);
}

// Installed when the library loads, so that every entry's instanceSpecificMatch
// asks the call site.
const bool kChecksInstalled = [] {
    VekEntry::CallSiteChecks checks;
    checks.multiOutputCompatible = &VekToolsInstance::isMultiOutputCompatible;
    checks.multiOutputNeedsPassedOutput = true;
    checks.dataAlignmentSatisfied = &dataAlignmentSatisfied;
    VekEntry::setCallSiteChecks(checks);
    return true;
}();

} // namespace

// --- Construction and destruction ---------------------------------------------------

VekControlImpl::VekControlImpl() : fMarkedOptions(kNoMarking) {
    fOptions.charBits = 0;
    fOptions.shortBits = 0;
    fOptions.intBits = 0;
    fOptions.longBits = 0;
    fOptions.longLongBits = 0;
    fOptions.furtherWidth1 = 0;
    fOptions.furtherWidth2 = 0;
    fOptions.supportNonFinite = true;
    fOptions.language = "c";
    fOptions.languageStandard = "ANSI_C";
    initializeOwnState();
}

VekControlImpl::VekControlImpl(const VekControlImpl& other)
    : fOverrideInline(other.fOverrideInline), fOptions(other.fOptions), fMarkedOptions(kNoMarking),
      fWSPSupported(other.fWSPSupported), fRecording(other.fRecording),
      fLoadedLibrary(other.fLoadedLibrary ? std::make_unique<std::string>(*other.fLoadedLibrary)
                                          : nullptr),
      fTypeEntryAnswers(other.fTypeEntryAnswers), fLastTypeEntry(other.fLastTypeEntry),
      fInlineUtil(other.fInlineUtil), fRequiresAlignment(other.fRequiresAlignment),
      fSkipAlignmentCheck(other.fSkipAlignmentCheck), fRequiresCAOSearch(other.fRequiresCAOSearch),
      fRequiresCBOSearch(other.fRequiresCBOSearch), fCGInterface(other.fCGInterface),
      fBlockKeys(other.fBlockKeys), fRegisteredKeyNames(other.fRegisteredKeyNames) {
    // The other's candidate list belongs to its own lookup.
    fOptions.implicitCandidates = nullptr;
    // The context and call-site cache come first: the post-load callbacks of
    // the copied tables may already ask this control.
    initializeOwnState();
    for (const PeerRef<VekTable>& table : other.fVekTables) {
        PeerRef<VekTable> copy = PeerRef<VekTable>::adopt(table->getCopy());
        addTable(copy.get());
    }
    fTargetMarkingPending = other.fTargetMarkingPending;
    fMarkedOptions = other.fMarkedOptions;
    if (other.fHitCache) {
        fHitCache = PeerRef<VekTable>::adopt(other.fHitCache->getCopy());
    }
    if (other.fMissCache) {
        fMissCache = PeerRef<VekTable>::adopt(other.fMissCache->getCopy());
    }
    if (other.fTargetCharacteristics) {
        fTargetCharacteristics =
            PeerRef<TargetCharacteristics>::adopt(other.fTargetCharacteristics->getCopy());
    }
}

void VekControlImpl::initializeOwnState() {
    // Each implementation counts its changes from a base of its own: a caller
    // that remembered an earlier implementation of the same control by its
    // lookup generation never takes this one for it.
    static std::atomic<std::uint64_t> implementations{0};
    fLookupChanges = (implementations.fetch_add(1) + 1) << kGenerationBaseBits;
    fFcnXformNotSupported.insert("strcpy");
    TypeNameMap& typeNames = getTypeNameMap();
    if (typeNames.empty()) {
        initTypeNameMap(typeNames);
    }
    fEntryClassNameMap[VekControl::OPERATION_ENTRY] = "VekCOperationEntry";
    fEntryClassNameMap[VekControl::FUNCTION_ENTRY] = "VekCFunctionEntry";
    createContext();
}

void VekControlImpl::createContext() {
    CG_ClientServices services;
    services.allocate = &zentMalloc;
    services.release = &zentFree;
    services.fatalExit = &contextFatalExit;
    services.print = &contextPrint;
    const CG::WordLengths lengths = toWordLengths(initialWordLengths());
    fCGCtx = cg_ctx_create(&services, nullptr, nullptr, lengths, lengths);
    fCsoCache = std::make_unique<CsoCache>(fCGCtx, fCGCtx->globalScope(), fCGCtx->pool());
}

VekControlImpl::~VekControlImpl() {
    // A table may outlive this control (held by a script or another
    // control); its entries must not keep records of this control's queries.
    forgetMissRecordsOfTables();
    releaseTables();
    fHitCache.reset();
    fHitIndex.clear();
    fMissCache.reset();
    fMissSet.clear();
    fLoadedLibrary.reset();
    fRsvIdInfos.reset();
    fRsvIdTexts.clear();
    fTargetCharacteristics.reset();
    fEntryClassNameMap.clear();
    fCsoCache.reset();
    cg_ctx_destroy(fCGCtx);
    fCGCtx = nullptr;
}

void VekControlImpl::releaseTables() {
    // Dropping a slot releases that slot's reference only: a table held in
    // another slot, or by another control, lives on.
    while (!fVekTables.empty()) {
        fVekTables.pop_back();
    }
}

// --- Options -----------------------------------------------------------------------------

void VekControlImpl::setOptions(const Options_tag& options) {
    // The candidate list belongs to the lookup that is running, not to the
    // caller's record.
    VekControl::ImplicitCandidateList* const candidates = fOptions.implicitCandidates;
    ++fLookupChanges;
    if (!sameTargetWidths(options, fOptions)) {
        fTargetMarkingPending = true;
        const CG::WordLengths lengths = toWordLengths(
            MicroIntegerWordLengths(options.charBits, options.shortBits, options.intBits,
                                    options.longBits, options.longLongBits));
        fCGCtx->setEmbeddedHWWordLengths(lengths);
        fCGCtx->setCurrentHWWordLengths(lengths);
        // Matches made under the old widths no longer hold, and the query
        // objects they are keyed by go with the call-site cache.
        dropQueryKeyedState();
    }
    fOptions = options;
    fOptions.implicitCandidates = candidates;
}

void VekControlImpl::setSupportNonFinite(bool on) {
    Options_tag options = fOptions;
    options.supportNonFinite = on;
    setOptions(options);
}

void VekControlImpl::setTargetLangStdVek(const char* standard) {
    fOptions.languageStandard = standard != nullptr ? standard : "";
}

void VekControlImpl::setRecording(bool on) {
    if (on && !fRecording && fHitCache) {
        fHitCache->resetRecordedUsageCounts();
    }
    fRecording = on;
}

const char* VekControlImpl::getLoadedLibrary() const {
    return fLoadedLibrary ? fLoadedLibrary->c_str() : nullptr;
}

void VekControlImpl::setLoadedLibrary(const char* name) {
    if (name == nullptr) {
        fLoadedLibrary.reset();
    } else {
        fLoadedLibrary = std::make_unique<std::string>(name);
    }
}

const char* VekControlImpl::getTargetHWWordLengths() const {
    static char buffer[64];
    int length = std::snprintf(buffer, sizeof buffer, "%d,%d,%d,%d", fOptions.charBits,
                               fOptions.shortBits, fOptions.intBits, fOptions.longBits);
    if (fOptions.longLongSupported && length > 0 &&
        static_cast<std::size_t>(length) < sizeof buffer) {
        // Appended at the end: printing the buffer into itself would overlap.
        std::snprintf(buffer + length, sizeof buffer - static_cast<std::size_t>(length), ",%d",
                      fOptions.longLongBits);
    }
    return buffer;
}

bool VekControlImpl::entriesHaveBeenMarkedForTgtCompatibility() const {
    return !fTargetMarkingPending || fMarkedOptions == markedOptionsOf(fOptions);
}

const char* VekControlImpl::entryClassName(TypeEntry type) const {
    auto const found = fEntryClassNameMap.find(type);
    VEK_ASSERT(found != fEntryClassNameMap.end(), "found != fEntryClassNameMap.end()");
    return found->second.c_str();
}

// --- Per-build reset -----------------------------------------------------------------------

void VekControlImpl::resetUsageCounts() {
    for (const PeerRef<VekTable>& table : fVekTables) {
        table->resetUsageCounts();
        table->supportNonFinite(fOptions.supportNonFinite);
        if (fTargetMarkingPending) {
            table->setSuitableForHardware(fOptions);
        }
    }
    if (fTargetMarkingPending) {
        if (fTargetCharacteristics && fTargetCharacteristics->getDataAlignment() != nullptr) {
            fTargetCharacteristics->getDataAlignment()->initComplexTypeAlignmentMap(fOptions);
        }
        fMarkedOptions = markedOptionsOf(fOptions);
    }
    clearLookupHistory();
    fAdditionalHeaderFiles.clear();
    fCGInterface = nullptr;
    fTargetMarkingPending = false;
    fCsoCache->clear();
}

void VekControlImpl::clearLookupHistory() {
    ++fLookupChanges;
    if (fHitCache) {
        fHitCache->clearTable();
    }
    fHitIndex.clear();
    if (fMissCache) {
        fMissCache->clearTable();
    }
    fMissSet.clear();
}

void VekControlImpl::dropQueryKeyedState() {
    clearLookupHistory();
    forgetMissRecordsOfTables();
    fCsoCache->clear();
}

void VekControlImpl::forgetMissRecordsOfTables() {
    // The tables' entries keep miss records per query object; those objects
    // may go with the call-site cache.
    for (const PeerRef<VekTable>& table : fVekTables) {
        table->forEachEntry([](VekEntry* entry) {
            if (VekTraceManager* manager = entry->traceManager()) {
                manager->setMissSourceLocations(nullptr);
            }
        });
    }
}

void VekControlImpl::resetTypeEntryAnswers() {
    fTypeEntryAnswers = {0, 0, 0};
    fLastTypeEntry = VekControl::NO_TYPE_ENTRY;
}

} // namespace ZMK_CORE
