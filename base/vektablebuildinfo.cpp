/*
 * Collects from the table's C entries what a build of the generated code needs, runs the table's
 * script callbacks, and derives the list of reserved identifiers. The build queries share one walk
 * over the entries and let each C entry write into the caller's container. The derived identifier
 * records are built on first request and kept behind a flag, which the setters for the identifiers
 * and the symbol map clear. Building them switches the shared string resolver's expansion on and
 * off, so the earlier setting is saved first and put back afterwards.
 */
#include "base/vektable.h"

#include "c/vekcentry.h"

#include <hesk/stringvector.h>
#include <hesk/vector.h>
#include <libqv/qvarray.h>
#include <ondo_vek/base/implementation.h>
#include <ondo_vek/base/vekentry.h>
#include <tv_services/exception.h>
#include <tv_services/feval.h>

#include <cstring>

namespace ZMK_CORE {

namespace {

// Calls `get` on every C entry, in class-map order.
template <class Get> void forEachCEntry(const VekTable& table, Get get) {
    // The downcast below relies on the isC() test, since the table can also hold entries that are
    // not C entries. Those are passed over without a word to the caller.
    table.forEachEntry([&get](VekEntry* entry) {
        if (entry->isC()) {
            get(*static_cast<const VekCEntry*>(entry));
        }
    });
}

// Null text counts as having no symbol, so a missing name or header can be passed in directly.
bool containsNonFiniteSymbol(const char* text) {
    return text != nullptr && std::strstr(text, getNonFiniteSymbol()) != nullptr;
}

// Restores the resolver's "$N" expansion, also when building records throws.
class NonFiniteExpansionRestorer {
public:
    // Reads the current setting at construction, so the object has to exist before the first
    // switch of the expansion. Created later, it would save and restore the switched value.
    explicit NonFiniteExpansionRestorer(StringResolver& resolver)
        : m_resolver(resolver), m_enabled(resolver.symbolExpansionEnabled(getNonFiniteSymbol())) {}
    ~NonFiniteExpansionRestorer() {
        m_resolver.enableSymbolExpansion(getNonFiniteSymbol(), m_enabled);
    }
    // A copy would write the saved setting back a second time, possibly after someone else had
    // changed it.
    NonFiniteExpansionRestorer(const NonFiniteExpansionRestorer&) = delete;
    NonFiniteExpansionRestorer& operator=(const NonFiniteExpansionRestorer&) = delete;

private:
    // Held by reference, so the resolver must outlive this object. That holds for a local object
    // in a method of the table that owns the resolver.
    StringResolver& m_resolver;
    bool m_enabled;
};

} // namespace

// --- Build information -------------------------------------------------------------

void VekTable::getHeaders(std::set<std::string>* headers, bool inlineUtil) const {
    // Entries without a current use are left out, so the generated code gets no headers for
    // replacements it does not call. The queries for source files, paths and flags further down
    // have no such filter.
    forEachCEntry(*this, [&](const VekCEntry& entry) {
        if (entry.getUsageCount() > 0) {
            entry.getHeaders(headers, inlineUtil);
        }
    });
}

// Works like getHeaders but goes by the recorded usage count. An entry with a usage count of 0 and
// a recorded count of 2 contributes here and not there.
void VekTable::getRecordedHeaders(std::set<std::string>* headers, bool inlineUtil) const {
    forEachCEntry(*this, [&](const VekCEntry& entry) {
        if (entry.getRecordedUsageCount() > 0) {
            entry.getHeaders(headers, inlineUtil);
        }
    });
}

void VekTable::getSourceFiles(std::set<std::string>* files) const {
    forEachCEntry(*this, [&](const VekCEntry& entry) { entry.getSourceFiles(files); });
}

void VekTable::getUncopiedSourceFiles(std::set<std::string>* files) const {
    forEachCEntry(*this, [&](const VekCEntry& entry) { entry.getUncopiedSourceFiles(files); });
}

void VekTable::getFilesCopiedToBldDir(std::set<std::string>* files) const {
    forEachCEntry(*this, [&](const VekCEntry& entry) { entry.getFilesCopiedToBldDir(files); });
}

void VekTable::getSourcePaths(StringVector* paths) const {
    forEachCEntry(*this, [&](const VekCEntry& entry) { entry.getSourcePaths(paths); });
}

void VekTable::getUncopiedSourcePaths(StringVector* paths) const {
    forEachCEntry(*this, [&](const VekCEntry& entry) { entry.getUncopiedSourcePaths(paths); });
}

void VekTable::getIncludePaths(StringVector* paths) const {
    forEachCEntry(*this, [&](const VekCEntry& entry) { entry.getIncludePaths(paths); });
}

void VekTable::getUncopiedIncludePaths(StringVector* paths) const {
    forEachCEntry(*this, [&](const VekCEntry& entry) { entry.getUncopiedIncludePaths(paths); });
}

void VekTable::getCompileFlags(StringVector* flags) const {
    forEachCEntry(*this, [&](const VekCEntry& entry) { entry.getCompileFlags(flags); });
}

void VekTable::getLinkFlags(StringVector* flags) const {
    forEachCEntry(*this, [&](const VekCEntry& entry) { entry.getLinkFlags(flags); });
}

void VekTable::getLinkObjs(StringVector* objects) const {
    forEachCEntry(*this, [&](const VekCEntry& entry) { entry.getLinkObjs(objects); });
}

void VekTable::getLinkObjsPaths(StringVector* paths) const {
    forEachCEntry(*this, [&](const VekCEntry& entry) { entry.getLinkObjsPaths(paths); });
}

void VekTable::getOtherFiles(StringVector* files) const {
    forEachCEntry(*this, [&](const VekCEntry& entry) { entry.getOtherFiles(files); });
}

void VekTable::getSearchPaths(StringVector* paths) const {
    forEachCEntry(*this, [&](const VekCEntry& entry) { entry.getSearchPaths(paths); });
}

// Unlike the file and flag queries this visits entries of every kind, not just C entries. An entry
// has to pass three tests: it takes part in the build, it has been used at least once, and its
// generation callback names a ".wsp" file.
void VekTable::getWSPCallList(Vector* out) const {
    if (out == nullptr) {
        return;
    }
    forEachEntry([out](VekEntry* entry) {
        if (!entry->excludeFromBuild() && entry->getUsageCount() > 0 && hasWspCallback(*entry)) {
            out->addElement(entry->getCOSI());
        }
    });
}

// --- Callbacks ---------------------------------------------------------------------

void VekTable::runCallback(const char* name) {
    if (name == nullptr) {
        return;
    }
    std::vector<qvArray> inputs;
    inputs.push_back(qvArray::objectScalar(qvObjectRef(getCOSI())));
    tvsvMarkAsLocalScopeValue(&inputs.front());
    // The call reports failure through its result instead of throwing, so the result must be
    // checked. The diagnostic is then thrown on, which lets the caller see the callback's own
    // error.
    tvsvFevalResult result = tvsvFEVAL_NoThrow(name, 0, inputs);
    if (!result.succeeded()) {
        tvsvThrowIExceptionFromDiagnostic(std::move(result.diagnostic));
    }
}

void VekTable::doPostLoadCallback() {
    runCallback(m_postLoadCallback);
}

void VekTable::doPreZMKBuildCallback() {
    runCallback(m_preBuildCallback);
}

void VekTable::doPostLoadProcessing() {
    forEachEntry([this](VekEntry* entry) { entry->determineStringResolution(m_stringResolver); });
    // Resolution decides which names the entries declare.
    dropReservedIdInfos();
}

// Entries excluded from the build are skipped, the same rule that getWSPCallList applies.
void VekTable::runFcnImpCallbacks(const char* text) {
    forEachEntry([text](VekEntry* entry) {
        if (!entry->excludeFromBuild()) {
            entry->runFcnImpCallback(text);
        }
    });
}

// --- Reserved identifiers ------------------------------------------------------------

qvArray* VekTable::getReservedIdentifiers() const {
    return m_reservedIds->VekRsvIdGetFcn();
}

// The derived records are marked stale before the new value is set, so they are rebuilt on the
// next request even if the setter throws.
void VekTable::setReservedIdentifiers(qvArray* value) {
    dropReservedIdInfos();
    m_reservedIds->VekRsvIdSetFcn(value);
}

void VekTable::getReservedSymbols(StringVector* out) const {
    m_reservedIds->getReservedSymbols(out);
}

// Clears only the flag. The old records stay in place until the next getReservedIdInfos call
// resets and refills them.
void VekTable::dropReservedIdInfos() {
    m_reservedIdInfosBuilt = false;
}

// Keeps the text in the table because callers pass on the bare character pointer, which would
// dangle once the local string was gone. Adding at the front leaves the texts stored earlier where
// they are, so their pointers stay usable.
const char* VekTable::storeResolvedText(std::string text) {
    m_resolvedTexts.push_front(std::move(text));
    return m_resolvedTexts.front().c_str();
}

const VekRsvId::RsvInfoMap& VekTable::getReservedIdInfos() {
    if (m_reservedIdInfosBuilt) {
        return m_reservedIds->getDerivedRsvInfos();
    }
    // Without this reset a rebuild would add its records on top of those from the previous build.
    m_reservedIds->resetDerivedRsvInfos();
    m_reservedIdInfosBuilt = true;
    if (m_numEntries == 0) {
        return m_reservedIds->getDerivedRsvInfos();
    }
    // Must come before the walk, because getReservedIdInfoFromImpl leaves the expansion switched
    // off after an entry that needs resolution.
    NonFiniteExpansionRestorer const restorer(m_stringResolver);
    forEachEntry([this](VekEntry* entry) {
        // Customization entries and entries without an implementation contribute no reserved
        // names.
        if (entry->isCustomization()) {
            return;
        }
        if (const Implementation* impl = entry->getImplementation()) {
            getReservedIdInfoFromImpl(impl, entry->needsStringResolution());
        }
    });
    return m_reservedIds->getDerivedRsvInfos();
}

// Adds one record for an implementation whose text needs no resolution, and up to two for one that
// does. For a name holding the symbol and a header without it, both records carry the same header,
// one with the expanded name and one with the symbol removed.
void VekTable::getReservedIdInfoFromImpl(const Implementation* impl, bool needsResolution) {
    const char* const name = impl->getName();
    const char* const header = impl->getDeclarationFile();
    if (!needsResolution) {
        m_reservedIds->addRsvInfo(name, header, m_name);
        return;
    }
    // Generated code may use neither the name with "$N" expanded nor the one
    // with it removed.
    auto const resolvedOrNull = [this](const char* text) -> const char* {
        return containsNonFiniteSymbol(text) ? storeResolvedText(m_stringResolver.resolve(text))
                                             : nullptr;
    };
    // Both passes resolve the original name and header, not each other's output, so the order of
    // the two switches decides only which record is added first.
    m_stringResolver.enableSymbolExpansion(getNonFiniteSymbol(), true);
    const char* const expandedName = resolvedOrNull(name);
    const char* const expandedHeader = resolvedOrNull(header);
    m_reservedIds->addRsvInfo(expandedName != nullptr ? expandedName : name,
                              expandedHeader != nullptr ? expandedHeader : header, m_name);
    m_stringResolver.enableSymbolExpansion(getNonFiniteSymbol(), false);
    const char* const removedName = resolvedOrNull(name);
    const char* const removedHeader = resolvedOrNull(header);
    // Neither text holds the symbol, so a second record would merely repeat the first.
    if (removedName == nullptr && removedHeader == nullptr) {
        return;
    }
    m_reservedIds->addRsvInfo(removedName != nullptr ? removedName : name,
                              removedHeader != nullptr ? removedHeader : header, m_name);
}

// --- String resolution ----------------------------------------------------------------

qvArray* VekTable::getStringResolutionMap() const {
    return m_stringResolver.getSymbolMap();
}

// Resolved names depend on this map, so the derived records become stale along with it.
void VekTable::setStringResolutionMap(qvArray* value) {
    dropReservedIdInfos();
    m_stringResolver.setSymbolMap(value);
}

// The derived records need no rebuild here, since they cover both the expanded and the removed
// form whatever this switch says.
void VekTable::supportNonFinite(bool on) {
    m_stringResolver.enableSymbolExpansion(getNonFiniteSymbol(), on);
}

} // namespace ZMK_CORE
