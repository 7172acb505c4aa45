/*
 * Builds, files and digests the entries of a table and serves them to its scripting peer.
 * Registration creates an entry with its arguments, validates it and passes it to addEntry, the
 * one place that files entries: by class name, then by intrinsic, with extra lists by key for
 * entries without an intrinsic. The table owns one reference per filing, and clearTable gives them
 * back. Filing and clearing also drop the derived reserved identifiers and may advance a
 * generation counter shared by all tables. Copying, checksums and the bulk getters and setters
 * walk the same nested maps, so their order follows the filing.
 */
#include "base/vektable.h"

#include "base/ownedstring.h"
#include "base/scriptingname.h"
#include "base/vekarg.h"
#include "base/vekassert.h"
#include "base/vekcustomization.h"
#include "base/vekdiagnostics.h"
#include "base/vektypenamecreators.h"
#include "bindings/vekentrycos.h"
#include "bindings/vektablecos.h"
#include "c/cimplementation.h"
#include "c/cppimplementation.h"
#include "c/vekcfunctionentry.h"
#include "c/vekpromotablemacroentrygenerator.h"

#include <hesk/vector.h>
#include <ivra/objectarray.h>
#include <kadtools/compositetype.h>
#include <kadtools/type.h>
#include <libqv/qvarray.h>
#include <lustrin/interpreter.h>
#include <ondo_vek/base/vekentry.h>
#include <tv_services/exception.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <utility>

namespace ZMK_CORE {

namespace {

// The creation reference of a new argument, released on every path.
using ArgHold = PeerRef<VekArg>;

// A new argument from the type text, else "UnsupportedDataType" with the
// text.
ArgHold requireArg(const char* name, const char* typeText, Argument::IOType io) {
    // A null type text becomes "", so the lookup and the diagnostic both get a real string.
    std::string const text = typeText != nullptr ? typeText : "";
    VekArg* argument = VekTable::getVekArgFromString(name, text);
    if (argument == nullptr) {
        throwDiagnostic("UnsupportedDataType", {text});
    }
    // From here the holder owns the creation reference. Callers pass get() and let the temporary
    // die at the end of the statement, so whatever keeps the argument must take a reference of its
    // own.
    ArgHold held = ArgHold::adopt(argument);
    if (io != Argument::ZMK_IO_INPUT) {
        argument->setIOType(io);
    }
    return held;
}

std::string inputName(int index) {
    // Sixteen bytes hold even the longest result, "u-2147483648", which takes 13 with its
    // terminator.
    char name[16];
    std::snprintf(name, sizeof name, "u%d", index);
    return name;
}

// Takes over the caller's creation reference. The host value is made before that reference is
// dropped; in the other order the argument could be gone before the host holds it. Callers may
// pass null straight from a lookup and get the error with their type text.
qvArray* handOverArg(VekArg* argument, const std::string& typeText) {
    if (argument == nullptr) {
        throwDiagnostic("UnsupportedDataType", {typeText});
    }
    qvArray* result = ivra::omCreateIVRAScalar(argument->getCOSI());
    argument->freeReference();
    return result;
}

} // namespace

// --- Construction, copy, destruction ----------------------------------------------

std::uint64_t VekTable::s_registrationGeneration = 0;

VekTable::VekTable(const char* name) : m_reservedIds(std::make_unique<VekRsvId>()) {
    setOwnedString(m_name, name);
    m_peer.adopt(VekTableCOS::createPeer(this));
}

// Settings and the uid counter are copied, entries are cloned rather than shared, and the stored
// argument value is not taken over.
VekTable::VekTable(const VekTable& other)
    : m_majorVersion(other.m_majorVersion), m_minorVersion(other.m_minorVersion),
      m_isHitCache(other.m_isHitCache), m_isMissCache(other.m_isMissCache),
      m_reservedIds(std::make_unique<VekRsvId>(*other.m_reservedIds)),
      m_stringResolver(other.m_stringResolver), m_datenum(other.m_datenum),
      m_inhouse(other.m_inhouse), m_doTrace(other.m_doTrace),
      m_useInAccelOnly(other.m_useInAccelOnly), m_currentModeIsAccel(other.m_currentModeIsAccel),
      m_uidCounter(other.m_uidCounter) {
    setOwnedString(m_name, other.m_name);
    setOwnedString(m_fullName, other.m_fullName);
    setOwnedString(m_postLoadCallback, other.m_postLoadCallback);
    setOwnedString(m_preBuildCallback, other.m_preBuildCallback);
    setOwnedString(m_os, other.m_os);
    setOwnedString(m_currentOS, other.m_currentOS);
    setOwnedString(m_targetOS, other.m_targetOS);
    m_peer.adopt(VekTableCOS::createPeer(this));
    // A clone's creation reference ends with each round, after addEntry has taken the table's own.
    // No uid is generated here, and since the counter was copied, later registrations go on from
    // the other table's number. An entry that gives no copy is left out.
    other.forEachEntry([this](VekEntry* entry) {
        if (VekEntry* clone = entry->getCopy()) {
            PeerRef<VekEntry> const creation = PeerRef<VekEntry>::adopt(clone);
            addEntry(clone, false);
        }
    });
    // This comes last because each addEntry above drops the derived identifiers again.
    if (other.m_reservedIdInfosBuilt) {
        getReservedIdInfos();
    }
}

VekTable::~VekTable() {
    freeOwnedString(m_name);
    freeOwnedString(m_fullName);
    freeOwnedString(m_postLoadCallback);
    freeOwnedString(m_preBuildCallback);
    freeOwnedString(m_os);
    freeOwnedString(m_currentOS);
    freeOwnedString(m_targetOS);
    clearTable();
    qvDestroyArray(m_argValue);
    m_argValue = nullptr;
}

VekTable* VekTable::getCopy() const {
    return new VekTable(*this);
}

qvArray* VekTable::getCopyMethod() const {
    VekTable* copy = getCopy();
    qvArray* result = ivra::omCreateIVRAScalar(copy->getCOSI());
    // The host value holds the copy now.
    copy->freeReference();
    return result;
}

// --- Entries ------------------------------------------------------------------------

const std::vector<VekEntry*>* VekTable::Bucket::candidates(std::int32_t intrinsic) const {
    // The index leads to the list that byIntrinsic owns, so the returned pointer must not be kept
    // across clearTable. Null means that no entry is filed under the number.
    auto const found = index.find(intrinsic);
    return found == index.end() ? nullptr : found->second;
}

// A null key reads as "" here, and so does a null class name in findBucket, just as addEntry files
// them. Entries without such a text are therefore found by passing null.
const std::vector<VekEntry*>* VekTable::Bucket::namedCandidates(const char* key) const {
    auto const found = namedByKey.find(key != nullptr ? key : "");
    return found == namedByKey.end() ? nullptr : &found->second;
}

const VekTable::Bucket* VekTable::findBucket(const char* className) const {
    auto const found = m_classMap.find(className != nullptr ? className : "");
    return found == m_classMap.end() ? nullptr : &found->second;
}

// m_held lists the intrinsics under which an entry was filed. If it was filed under 5 and its
// intrinsic is now 9, the answer is false and addEntry files it again under 9, with a second
// reference. Both filings stay until clearTable.
bool VekTable::contains(const VekEntry* entry) const {
    if (entry == nullptr) {
        return false;
    }
    auto const held = m_held.find(entry);
    if (held == m_held.end()) {
        return false;
    }
    // An entry whose key changed after it was added no longer stands under
    // its current intrinsic.
    std::int32_t const intrinsic = entry->getIntrinsic().value();
    for (std::int32_t filed : held->second) {
        if (filed == intrinsic) {
            return true;
        }
    }
    return false;
}

// Adding an entry again under an unchanged intrinsic does nothing: no new reference, no new uid
// and no higher count. Otherwise the entry is filed under the class name, intrinsic and key it has
// at this moment; later changes to these do not move it.
void VekTable::addEntry(VekEntry* entry, bool generateUid) {
    if (entry == nullptr) {
        throwDiagnostic("AddEntryInvalidType");
    }
    if (contains(entry)) {
        return;
    }
    // Only a table that is no cache puts its in-house flag on the entry; a cache leaves the
    // entry's flag as it is.
    if (!isCache()) {
        entry->setInhouse(m_inhouse);
    }
    if (generateUid) {
        // A table named "vek" with its counter at 7 gives "vek:7" and moves to 8; a table without
        // a name gives "7". clearTable does not reset the counter, so numbers are not used again
        // after clearing.
        std::string uid = m_name != nullptr ? std::string(m_name) + ":" : std::string();
        uid += std::to_string(m_uidCounter);
        ++m_uidCounter;
        entry->setUid(std::move(uid));
    }

    const char* const className = entry->getClassName() != nullptr ? entry->getClassName() : "";
    auto bucketAt = m_classMap.find(className);
    if (bucketAt == m_classMap.end()) {
        bucketAt = m_classMap.emplace(className, Bucket()).first;
    }
    Bucket& bucket = bucketAt->second;
    std::int32_t const intrinsic = entry->getIntrinsic().value();
    // The index stores the address of the list inside byIntrinsic, so it gets a row only when the
    // list is new. Later entries with the same intrinsic join that list and need no index change.
    auto [keyAt, isNewKey] = bucket.byIntrinsic.try_emplace(intrinsic);
    if (isNewKey) {
        bucket.index.emplace(intrinsic, &keyAt->second);
    }
    keyAt->second.push_back(entry);
    // The intrinsic list does not separate these entries by key, so they also go into a list per
    // key, which namedCandidates reads.
    if (entry->getIntrinsic().isNone()) {
        const char* const key = entry->getKey();
        bucket.namedByKey[key != nullptr ? key : ""].push_back(entry);
    }
    m_held[entry].push_back(intrinsic);
    // The generation moves only when the intrinsic is new to this table. A second entry under
    // intrinsic 5 leaves it alone, and so does a 5 under another class name, because m_intrinsics
    // spans all buckets.
    if (m_intrinsics.insert(intrinsic).second) {
        ++s_registrationGeneration;
    }
    ++m_numEntries;
    // The table's own reference, one per filing. The caller still holds its reference and must
    // release it separately.
    entry->getReference();
    // The derived identifiers were built without this entry's names, so they have to be built
    // anew.
    dropReservedIdInfos();
}

void VekTable::addEntryMethod(qvArray* value, bool validate) {
    // An empty array has no element 0 to take the entry from.
    if (value == nullptr || !value->isA(VekEntry::getKorlanPackageClassName()) ||
        value->isEmpty()) {
        throwDiagnostic("AddEntryInvalidType");
    }
    // An instance without a bound entry adds nothing.
    VekEntry* entry = VekEntryCOS::findBoundObject(ivra::omGetArrayElement(value, 0));
    if (entry == nullptr) {
        return;
    }
    // A failed validation throws before addEntry, so the table stays as it was. Only element 0 of
    // the value is read, even if it holds more.
    if (validate) {
        if (tvsvDiagnosticPtr diagnostic = entry->isValid()) {
            tvsvThrowIExceptionFromDiagnostic(std::move(diagnostic));
        }
    }
    addEntry(entry, true);
}

void VekTable::clearTable() {
    // Detach first: releasing an entry may run script code that asks this
    // table about its entries.
    ClassMap entries;
    entries.swap(m_classMap);
    m_held.clear();
    // Clearing a table that holds no entries leaves the shared generation unchanged.
    if (!m_intrinsics.empty()) {
        m_intrinsics.clear();
        ++s_registrationGeneration;
    }
    m_numEntries = 0;
    dropReservedIdInfos();
    while (!entries.empty()) {
        auto bucket = entries.begin();
        auto& byIntrinsic = bucket->second.byIntrinsic;
        // The index points into byIntrinsic and the key lists hold the same entries, so both are
        // emptied before any entry is released.
        bucket->second.index.clear();
        bucket->second.namedByKey.clear();
        while (!byIntrinsic.empty()) {
            std::vector<VekEntry*>& list = byIntrinsic.begin()->second;
            // The list belongs to the local map, so an entry that script code adds meanwhile lands
            // in m_classMap and cannot disturb this loop. An entry filed twice is met twice and
            // gives back both references.
            for (VekEntry* entry : list) {
                entry->freeReference();
            }
            byIntrinsic.erase(byIntrinsic.begin());
        }
        entries.erase(bucket);
    }
    m_resolvedTexts.clear();
}

// Visits by class name, then by intrinsic, then in the order of adding within a list. An entry
// filed under two intrinsics is visited twice. The visitor must not add entries to this table or
// clear it, since that could invalidate the iterators in use here.
void VekTable::forEachEntry(const std::function<void(VekEntry*)>& visit) const {
    for (const auto& [className, bucket] : m_classMap) {
        for (const auto& [intrinsic, list] : bucket.byIntrinsic) {
            for (VekEntry* entry : list) {
                visit(entry);
            }
        }
    }
}

// Chooses the result by count: no entry gives a 0-by-1 handle array, one gives a scalar without
// calling the interpreter, and more are joined by the host's vertcat. Vector holds untyped
// pointers, so the elements must be COS interface pointers, as getEntries appends them, and not
// VekEntry pointers.
qvArray* VekTable::getAllEntriesHelper(const Vector& entries) {
    if (entries.isEmpty()) {
        return qvCreateArray(qvArray::objectArray(0, 1, "handle"));
    }
    if (entries.size() == 1) {
        return ivra::omCreateIVRAScalar(entries.elementAt<ivra::COSInterface>(0));
    }
    std::vector<qvArray> scalars;
    scalars.reserve(entries.size());
    for (void* element : entries) {
        scalars.push_back(
            qvArray::objectScalar(qvObjectRef(static_cast<ivra::COSInterface*>(element))));
    }
    std::vector<qvArray> outputs;
    // A nonzero status and a missing output are treated alike, because front() needs at least one
    // output.
    if (inCallFcnWithTrap("vertcat", 1, scalars, outputs) != 0 || outputs.empty()) {
        throwDiagnostic("vertcatFailed");
    }
    return qvCreateArray(std::move(outputs.front()));
}

void VekTable::getEntries(Vector* out, bool usedOnly) const {
    if (out == nullptr) {
        return;
    }
    forEachEntry([out, usedOnly](VekEntry* entry) {
        // Either count is enough to call an entry used: with a usage count of 0 and a recorded
        // count of 2 it is kept, with 0 and 0 it is skipped. The entries are appended, so what the
        // caller's vector already holds stays.
        if (usedOnly && entry->getUsageCount() < 1 && entry->getRecordedUsageCount() < 1) {
            return;
        }
        out->addElement(entry->getCOSI());
    });
}

qvArray* VekTable::getAllEntriesProp() const {
    Vector entries;
    getEntries(&entries, false);
    return getAllEntriesHelper(entries);
}

qvArray* VekTable::getAllUsedEntries() const {
    Vector entries;
    getEntries(&entries, true);
    return getAllEntriesHelper(entries);
}

qvArray* VekTable::getUnusedEntries() const {
    Vector entries;
    forEachEntry([&entries](VekEntry* entry) {
        // The entry itself decides here; neither of the counts that getEntries compares is read in
        // this method.
        if (entry->excludeFromBuild()) {
            entries.addElement(entry->getCOSI());
        }
    });
    return getAllEntriesHelper(entries);
}

// Null changes nothing, while an empty value clears the table. The class is checked before the
// clearing, so a value of another class throws and leaves the table as it was.
void VekTable::setAllEntriesProp(qvArray* value) {
    if (value == nullptr) {
        return;
    }
    if (value->isEmpty()) {
        clearTable();
        return;
    }
    if (!value->isA(VekEntry::getKorlanPackageClassName())) {
        throwDiagnostic("AllEntriesInvalidType");
    }
    // The value holds its own references, so entries that it shares with the
    // table outlive the clearing.
    clearTable();
    for (std::size_t i = 0; i < value->numel(); ++i) {
        VekEntry* entry = VekEntryCOS::findOrCreateBoundObject(ivra::omGetArrayElement(value, i));
        if (entry == nullptr) {
            continue;
        }
        // A miss cache takes entries without validation. In any other table an invalid element
        // ends the loop with an exception; the old entries are gone by then, and the elements
        // before the invalid one stay filed.
        if (!isMissCache()) {
            if (tvsvDiagnosticPtr diagnostic = entry->isValid()) {
                tvsvThrowIExceptionFromDiagnostic(std::move(diagnostic));
            }
        }
        // Entries keep the uid they came with. The same entry given twice with an unchanged
        // intrinsic is filed once, since addEntry ignores the second.
        addEntry(entry, false);
    }
}

// --- Registration -------------------------------------------------------------------

VekEntry* VekTable::finishRegistration(VekEntry* entry) {
    // Takes over the creation reference that the caller released, so a failed validation gives the
    // entry back. After addEntry the table's own reference keeps the entry alive, and the returned
    // pointer is only borrowed: the caller must not release it.
    PeerRef<VekEntry> const creation = PeerRef<VekEntry>::adopt(entry);
    if (tvsvDiagnosticPtr diagnostic = entry->isValid()) {
        tvsvThrowIExceptionFromDiagnostic(std::move(diagnostic));
    }
    // Filed only after validation, so a rejected entry uses up no uid and leaves the table
    // unchanged.
    addEntry(entry, true);
    return entry;
}

// Fills the implementation side and the conceptual side in step. With two inputs, argType "double"
// and implReturnType "single", the implementation returns a single y1 and takes double u1 and u2,
// while the conceptual arguments are y1, u1 and u2, all double. With zero inputs only the two y1
// arguments are made.
void VekTable::populateFunctionEntry(VekEntry* entry, int numInputs, const char* argType,
                                     const char* implName, const char* implReturnType,
                                     const char* declFile) {
    // The entry must already carry a C implementation when it arrives here; this method fills one
    // but does not create it.
    auto* impl = dynamic_cast<CImplementation*>(entry->getImplementation());
    VEK_ASSERT(impl != nullptr, "impl != 0");
    impl->setName(implName);
    impl->setDeclarationFile(declFile);
    impl->setReturn(requireArg("y1", implReturnType, Argument::ZMK_IO_OUTPUT).get());
    entry->addConceptualArg(requireArg("y1", argType, Argument::ZMK_IO_OUTPUT).get());
    for (int i = 1; i <= numInputs; ++i) {
        std::string const name = inputName(i);
        // Each side gets an argument object of its own, so changing the implementation's u1 later
        // does not change the conceptual u1.
        impl->addArgument(requireArg(name.c_str(), argType, Argument::ZMK_IO_INPUT).get());
        entry->addConceptualArg(requireArg(name.c_str(), argType, Argument::ZMK_IO_INPUT).get());
    }
}

void VekTable::populateCustomizationEntry(VekEntry* entry, int priority, int numInputs,
                                          const char* key, const char* inputType,
                                          const char* outputType, bool inlineFcn,
                                          const char* supportNonFinite, bool precise) {
    // The cast is not checked at run time, so a caller must pass a VekCustomization, as
    // registerCustomizationEntry does.
    auto* customization = static_cast<VekCustomization*>(entry);
    customization->setPriority(priority);
    customization->setKeyAndUpdateEntryInfo(key);
    customization->setInline(inlineFcn);
    customization->setPrecise(precise);
    struct NamedValue {
        const char* text;
        VekEntry::EnableDisable value;
    };
    static constexpr NamedValue kSupportNonFinite[] = {
        {"ENABLE", VekEntry::ENABLE},
        {"DISABLE", VekEntry::DISABLE},
        {"UNSPECIFIED", VekEntry::UNSPECIFIED},
    };
    const NamedValue* chosen = nullptr;
    // The match is exact, including case: "ENABLE" is found, "enable" is not and ends in the
    // exception below. The entry is partly filled by then, but it is not yet in the table, and the
    // caller's holder gives it back.
    for (const NamedValue& named : kSupportNonFinite) {
        if (supportNonFinite != nullptr && std::strcmp(named.text, supportNonFinite) == 0) {
            chosen = &named;
        }
    }
    if (chosen == nullptr) {
        throwDiagnostic("InvalidPropertyValue", {supportNonFinite});
    }
    customization->setSupportNonFinite(chosen->value);
    // Only conceptual arguments are added, the output first. With two inputs, inputType "double"
    // and outputType "single", the result is y1 as single, then u1 and u2 as double.
    entry->addConceptualArg(requireArg("y1", outputType, Argument::ZMK_IO_OUTPUT).get());
    for (int i = 1; i <= numInputs; ++i) {
        entry->addConceptualArg(
            requireArg(inputName(i).c_str(), inputType, Argument::ZMK_IO_INPUT).get());
    }
}

// Unlike handOverArg, this drops no reference: finishRegistration has already given back the
// creation reference, and the one that remains from registration belongs to the table.
qvArray* VekTable::handOverEntry(VekEntry* entry) {
    return ivra::omCreateIVRAScalar(entry->getCOSI());
}

namespace {

// A new function entry whose creation reference goes if filling throws.
PeerRef<VekEntry> newFunctionEntry(VekCEntry::EntryImplType kind, int priority, const char* key,
                                   const char* genCallback, const char* genFileName) {
    return PeerRef<VekEntry>::adopt(
        new VekCFunctionEntry(kind, priority, key, genCallback, genFileName, false, false));
}

} // namespace

// Shows the steps that the other registrations vary: create, fill, then release to
// finishRegistration. Until the release the local holder owns the entry, so a type text that
// populateFunctionEntry rejects gives the entry back and leaves the table untouched.
VekEntry* VekTable::registerCFunctionEntry(int priority, int numInputs, const char* key,
                                           const char* argType, const char* implName,
                                           const char* implReturnType, const char* declFile,
                                           const char* genCallback, const char* genFileName) {
    PeerRef<VekEntry> entry =
        newFunctionEntry(VekCEntry::FCN_IMPL_FUNCT, priority, key, genCallback, genFileName);
    populateFunctionEntry(entry.get(), numInputs, argType, implName, implReturnType, declFile);
    return finishRegistration(entry.release());
}

VekEntry* VekTable::registerCFunctionEntryWithSE(int priority, int numInputs, const char* key,
                                                 const char* argType, const char* implName,
                                                 const char* implReturnType, const char* declFile,
                                                 const char* genCallback, const char* genFileName) {
    PeerRef<VekEntry> entry =
        newFunctionEntry(VekCEntry::FCN_IMPL_FUNCT, priority, key, genCallback, genFileName);
    populateFunctionEntry(entry.get(), numInputs, argType, implName, implReturnType, declFile);
    // Set before finishRegistration, so that validation already sees the complete entry.
    entry->setSideEffects(true);
    return finishRegistration(entry.release());
}

// Differs from registerCFunctionEntry only in the implementation kind, which is fixed when the
// entry is constructed.
VekEntry* VekTable::registerCMacroEntry(int priority, int numInputs, const char* key,
                                        const char* argType, const char* implName,
                                        const char* implReturnType, const char* declFile,
                                        const char* genCallback, const char* genFileName) {
    PeerRef<VekEntry> entry =
        newFunctionEntry(VekCEntry::FCN_IMPL_MACRO, priority, key, genCallback, genFileName);
    populateFunctionEntry(entry.get(), numInputs, argType, implName, implReturnType, declFile);
    return finishRegistration(entry.release());
}

VekEntry* VekTable::registerCConstantEntry(int priority, const char* key, const char* argType,
                                           const char* implName, const char* implReturnType,
                                           const char* declFile, const char* genCallback,
                                           const char* genFileName) {
    PeerRef<VekEntry> entry =
        newFunctionEntry(VekCEntry::FCN_IMPL_CONST, priority, key, genCallback, genFileName);
    populateFunctionEntry(entry.get(), 1, argType, implName, implReturnType, declFile);
    return finishRegistration(entry.release());
}

VekEntry* VekTable::registerCPPFunctionEntry(int priority, int numInputs, const char* key,
                                             const char* argType, const char* implName,
                                             const char* implReturnType, const char* declFile,
                                             const char* nameSpace, const char* genCallback,
                                             const char* genFileName) {
    PeerRef<VekEntry> entry =
        newFunctionEntry(VekCEntry::FCN_IMPL_FUNCT, priority, key, genCallback, genFileName);
    populateFunctionEntry(entry.get(), numInputs, argType, implName, implReturnType, declFile);
    static_cast<VekCEntry*>(entry.get())->enableNpopulateCPP();
    // A namespace can be set only on a CPPImplementation, so the implementation is fetched again
    // after enableNpopulateCPP and not taken from before it. populateFunctionEntry has run by then
    // and needs a CImplementation.
    auto* impl = dynamic_cast<CPPImplementation*>(entry->getImplementation());
    VEK_ASSERT(impl != nullptr, "impl != 0");
    impl->setNameSpace(nameSpace);
    return finishRegistration(entry.release());
}

VekEntry* VekTable::registerCPromotableMacroEntry(int priority, int numInputs, const char* key,
                                                  const char* argType, const char* implName,
                                                  const char* implReturnType, const char* declFile,
                                                  const char* genCallback,
                                                  const char* genFileName) {
    // The generator is constructed directly, because newFunctionEntry makes only VekCFunctionEntry
    // objects. From here on it is filled and filed like any function entry.
    PeerRef<VekEntry> entry = PeerRef<VekEntry>::adopt(
        new VekPromotableMacroEntryGenerator(priority, key, genCallback, genFileName));
    populateFunctionEntry(entry.get(), numInputs, argType, implName, implReturnType, declFile);
    return finishRegistration(entry.release());
}

VekEntry* VekTable::registerCustomizationEntry(int priority, int numInputs, const char* key,
                                               const char* inputType, const char* outputType,
                                               bool inlineFcn, const char* supportNonFinite,
                                               bool precise) {
    PeerRef<VekEntry> entry = PeerRef<VekEntry>::adopt(new VekCustomization());
    populateCustomizationEntry(entry.get(), priority, numInputs, key, inputType, outputType,
                               inlineFcn, supportNonFinite, precise);
    return finishRegistration(entry.release());
}

// The scripting forms of the registrations take the same arguments, register first and then wrap
// the filed entry. The script gets a handle to the entry that the table holds, so changes through
// it reach the table's entry; errors pass through before a value is made.
qvArray* VekTable::registerCFunctionEntryMethod(int priority, int numInputs, const char* key,
                                                const char* argType, const char* implName,
                                                const char* implReturnType, const char* declFile,
                                                const char* genCallback, const char* genFileName) {
    return handOverEntry(registerCFunctionEntry(priority, numInputs, key, argType, implName,
                                                implReturnType, declFile, genCallback,
                                                genFileName));
}

qvArray* VekTable::registerCFunctionEntryWithSEMethod(int priority, int numInputs, const char* key,
                                                      const char* argType, const char* implName,
                                                      const char* implReturnType,
                                                      const char* declFile, const char* genCallback,
                                                      const char* genFileName) {
    return handOverEntry(registerCFunctionEntryWithSE(priority, numInputs, key, argType, implName,
                                                      implReturnType, declFile, genCallback,
                                                      genFileName));
}

qvArray* VekTable::registerCMacroEntryMethod(int priority, int numInputs, const char* key,
                                             const char* argType, const char* implName,
                                             const char* implReturnType, const char* declFile,
                                             const char* genCallback, const char* genFileName) {
    return handOverEntry(registerCMacroEntry(priority, numInputs, key, argType, implName,
                                             implReturnType, declFile, genCallback, genFileName));
}

qvArray* VekTable::registerCConstantEntryMethod(int priority, const char* key, const char* argType,
                                                const char* implName, const char* implReturnType,
                                                const char* declFile, const char* genCallback,
                                                const char* genFileName) {
    return handOverEntry(registerCConstantEntry(priority, key, argType, implName, implReturnType,
                                                declFile, genCallback, genFileName));
}

qvArray* VekTable::registerCPPFunctionEntryMethod(int priority, int numInputs, const char* key,
                                                  const char* argType, const char* implName,
                                                  const char* implReturnType, const char* declFile,
                                                  const char* nameSpace, const char* genCallback,
                                                  const char* genFileName) {
    return handOverEntry(registerCPPFunctionEntry(priority, numInputs, key, argType, implName,
                                                  implReturnType, declFile, nameSpace, genCallback,
                                                  genFileName));
}

qvArray* VekTable::registerCPromotableMacroEntryMethod(int priority, int numInputs, const char* key,
                                                       const char* argType, const char* implName,
                                                       const char* implReturnType,
                                                       const char* declFile,
                                                       const char* genCallback,
                                                       const char* genFileName) {
    return handOverEntry(registerCPromotableMacroEntry(priority, numInputs, key, argType, implName,
                                                       implReturnType, declFile, genCallback,
                                                       genFileName));
}

qvArray* VekTable::registerCustomizationEntryMethod(int priority, int numInputs, const char* key,
                                                    const char* inputType, const char* outputType,
                                                    bool inlineFcn, const char* supportNonFinite,
                                                    bool precise) {
    return handOverEntry(registerCustomizationEntry(priority, numInputs, key, inputType, outputType,
                                                    inlineFcn, supportNonFinite, precise));
}

// --- Arguments from type text ---------------------------------------------------------

VekArg* VekTable::getVekArgFromString(const std::string& name, const std::string& typeText) {
    // Null means that the type text gave no argument; this level does not throw. Otherwise the
    // caller owns the creation reference, which requireArg adopts and handOverArg frees.
    return createVekArgFromTypeString(name, typeText);
}

VekArg* VekTable::getVekArgFromString(const std::string& name, const std::string& typeText,
                                      double re, double im) {
    return createVekConstantArgFromTypeString(name, typeText, re, im);
}

VekArg* VekTable::getVekDWorkFromString(const std::string& name, const std::string& typeText) {
    return createVekDWorkArgFromTypeString(name, typeText);
}

qvArray* VekTable::getVekArgFromStringMethod(const std::string& name, const std::string& typeText) {
    return handOverArg(getVekArgFromString(name, typeText), typeText);
}

// A real value takes the same path as a complex one, with an imaginary part of 0.0.
qvArray* VekTable::getVekArgFromStringMethod(const std::string& name, const std::string& typeText,
                                             double value) {
    return handOverArg(getVekArgFromString(name, typeText, value, 0.0), typeText);
}

qvArray* VekTable::getVekArgFromStringMethod(const std::string& name, const std::string& typeText,
                                             double re, double im) {
    return handOverArg(getVekArgFromString(name, typeText, re, im), typeText);
}

qvArray* VekTable::getVekDWorkFromStringMethod(const std::string& name,
                                               const std::string& typeText) {
    return handOverArg(getVekDWorkFromString(name, typeText), typeText);
}

// For a type text such as "double*" the double pointed to becomes read-only, not the pointer; for
// "double" the type itself does. A pointer without a base type is marked itself. If no argument
// was made, the marking is skipped and handOverArg throws.
qvArray* VekTable::getReadOnlyVekArgFromStringMethod(const std::string& name,
                                                     const std::string& typeText) {
    VekArg* argument = getVekArgFromString(name, typeText);
    if (argument != nullptr) {
        if (EmbeddedTypeSystem::Type* type = argument->getType()) {
            if (type->isPointer()) {
                if (EmbeddedTypeSystem::Type* pointee =
                        static_cast<EmbeddedTypeSystem::CompositeType*>(type)->getBaseType()) {
                    type = pointee;
                }
            }
            type->setReadOnly(true);
        }
    }
    return handOverArg(argument, typeText);
}

// --- Attributes -------------------------------------------------------------------------

void VekTable::setName(const char* name) {
    setOwnedString(m_name, name);
}

void VekTable::setFullName(const char* fullName) {
    setOwnedString(m_fullName, fullName);
}

void VekTable::setOS(const char* os) {
    setOwnedString(m_os, os);
    // Each of the three OS setters advances the shared generation, even when the text is the same
    // as before; the setters for the names and callbacks do not.
    ++s_registrationGeneration;
}

void VekTable::setCurrentOS(const char* os) {
    setOwnedString(m_currentOS, os);
    ++s_registrationGeneration;
}

void VekTable::setTargetOS(const char* os) {
    setOwnedString(m_targetOS, os);
    ++s_registrationGeneration;
}

void VekTable::setPostLoadCallback(const char* callback) {
    setOwnedString(m_postLoadCallback, callback);
}

void VekTable::setPreZMKBuildCallback(const char* callback) {
    setOwnedString(m_preBuildCallback, callback);
}

void VekTable::setInhouse(bool inhouse) {
    m_inhouse = inhouse;
    // Brings the entries already filed into line; entries added later get the flag from addEntry.
    forEachEntry([inhouse](VekEntry* entry) { entry->setInhouse(inhouse); });
}

// Takes ownership of the value. Without the comparison, setting the pointer already stored would
// destroy it and then keep it.
void VekTable::setArgValue(qvArray* value) {
    if (value != m_argValue) {
        qvDestroyArray(m_argValue);
        m_argValue = value;
    }
}

qvArray* VekTable::getArgValueProp() const {
    // The caller gets a copy to own, so destroying it leaves the stored value intact.
    return m_argValue != nullptr ? qvCreateSharedDataCopy(m_argValue) : nullptr;
}

void VekTable::setArgValueProp(qvArray* value) {
    // Unlike setArgValue, this leaves the caller's value with the caller and stores a copy. The
    // copy is made before the old value is destroyed, because both may be the same array or share
    // data.
    qvArray* copy = value != nullptr ? qvCreateSharedDataCopy(value) : nullptr;
    qvDestroyArray(m_argValue);
    m_argValue = copy;
}

const char* VekTable::getVersionNumberString() const {
    // One buffer serves all tables, so the next call on any table overwrites the text; a caller
    // that keeps it must copy it first.
    static char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d.%d", m_majorVersion, m_minorVersion);
    return buffer;
}

void VekTable::setVersionNumber(const char* text) {
    // Reads a number, one separator character and a second number: "2.10" gives major 2 and minor
    // 10, not 1. The separator may be another character than a dot, and text after the second
    // number is not read. Null, empty text and a number beyond 16 bits, such as 40000, throw.
    std::istringstream in(text != nullptr ? text : "");
    std::int16_t major = 0;
    if (!(in >> major)) {
        throwDiagnostic("BadVersionNumber");
    }
    m_majorVersion = major;
    char separator = 0;
    std::int16_t minor = 0;
    if (!(in >> separator) || !(in >> minor)) {
        throwDiagnostic("BadVersionNumber");
    }
    m_minorVersion = minor;
}

const char* VekTable::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::VekTable);
}

const char* VekTable::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekTable);
}

// --- Usage and target --------------------------------------------------------------------

void VekTable::resetUsageCounts() {
    forEachEntry([](VekEntry* entry) { entry->reset(); });
    // The resolver is reset together with the entries, as its state is also part of the checksum.
    m_stringResolver.reset();
}

void VekTable::resetRecordedUsageCounts() {
    // getAllUsedEntries looks at both counts, so an entry with a usage count above zero still
    // counts as used after this.
    forEachEntry([](VekEntry* entry) { entry->setRecordedUsageCount(0); });
}

void VekTable::setSuitableForHardware(const VekControl::Options_tag& opts) {
    forEachEntry([&opts](VekEntry* entry) { entry->setSuitableForHardware(opts); });
}

// --- Checksum and integrity --------------------------------------------------------------

void VekTable::unittest(const TestArgs_tag& args, MD5CheckSumModEndian& md5, bool withClassNames) {
    // MD5 depends on order, so the steps are fixed: seed, entries, reserved identifiers, resolver.
    // Entries go in filing order, hence the same entries added in another order within one list
    // can give another sum. The table's own name, version and OS texts are not added here.
    md5.addn(args.bytes.data(), args.bytes.size());
    for (const auto& [className, bucket] : m_classMap) {
        if (withClassNames && !className.empty()) {
            md5.addn(className.data(), className.size());
        }
        for (const auto& [intrinsic, list] : bucket.byIntrinsic) {
            for (const VekEntry* entry : list) {
                entry->addCheckSum(md5, withClassNames);
            }
        }
    }
    // Asking for the identifiers may build the derived map first, which is why a checksum cannot
    // be taken on a const table. The library of an identifier is not part of the sum.
    for (const auto& [id, info] : getReservedIdInfos()) {
        if (id != nullptr && *id != '\0') {
            md5.addn(id, std::strlen(id));
        }
        if (info.header != nullptr && *info.header != '\0') {
            md5.addn(info.header, std::strlen(info.header));
        }
    }
    m_stringResolver.addCheckSum(md5);
}

void VekTable::digestToWords(const MD5CheckSumModEndian::Digest& digest, std::uint32_t words[4]) {
    for (std::size_t i = 0; i < 4; ++i) {
        // The lowest byte comes first: bytes 01 02 03 04 give 0x04030201, whatever the byte order
        // of the machine. Each byte is widened before its shift, so a top byte of 0x80 or more
        // stays within unsigned arithmetic.
        words[i] = static_cast<std::uint32_t>(digest[4 * i]) |
                   static_cast<std::uint32_t>(digest[4 * i + 1]) << 8 |
                   static_cast<std::uint32_t>(digest[4 * i + 2]) << 16 |
                   static_cast<std::uint32_t>(digest[4 * i + 3]) << 24;
    }
}

void VekTable::calculateCheckSum(std::uint32_t words[4]) {
    MD5CheckSumModEndian md5;
    // Every table starts from the same default seed and includes the class names, which makes the
    // sums of two tables comparable.
    unittest(TestArgs_tag{}, md5, true);
    digestToWords(md5.finish(), words);
}

bool VekTable::compare(VekTable* other) {
    VEK_ASSERT(other != nullptr, "t != 0");
    // Equality means equal checksums, not a comparison entry by entry, so tables that differ only
    // in their name or version can compare equal.
    std::uint32_t mine[4];
    std::uint32_t theirs[4];
    calculateCheckSum(mine);
    other->calculateCheckSum(theirs);
    return std::equal(mine, mine + 4, theirs);
}

const TestArgs_tag& VekTable::integritySeed() {
    // Computed on the first call and then kept; the initialization of a function-local static runs
    // once, even with several threads.
    static const TestArgs_tag seed = [] {
        MD5CheckSumModEndian md5;
        md5.addn(kIntegrityText, std::strlen(kIntegrityText));
        TestArgs_tag digest;
        digest.bytes = md5.finish();
        return digest;
    }();
    return seed;
}

qvArray* VekTable::testArgMethod(const char* text) {
    MD5CheckSumModEndian textDigest;
    if (text != nullptr) {
        textDigest.addn(text, std::strlen(text));
    }
    // Any text whose digest differs from the seed gives null, and the table is not walked.
    if (textDigest.finish() != integritySeed().bytes) {
        return nullptr;
    }
    MD5CheckSumModEndian md5;
    // This sum starts from the integrity seed and leaves out class names, so its words are not
    // comparable with those of calculateCheckSum.
    unittest(integritySeed(), md5, false);
    std::uint32_t words[4];
    digestToWords(md5.finish(), words);
    static const char* const kFields[] = {"Arg_1", "Arg_2", "Arg_3", "Arg_4"};
    qvArray result = qvArray::structScalar({kFields[0], kFields[1], kFields[2], kFields[3]});
    for (std::size_t i = 0; i < 4; ++i) {
        // A double holds each 32-bit word exactly, so the script gets the words without rounding.
        result.setField(0, kFields[i], qvArray::doubleScalar(static_cast<double>(words[i])));
    }
    return qvCreateArray(std::move(result));
}

} // namespace ZMK_CORE
