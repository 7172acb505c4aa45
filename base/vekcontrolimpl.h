// The state behind one replacement control: the loaded tables in load order,
// the hit index, miss set and the two cache tables of earlier answers, the
// target options and characteristics, the control's own IR context with its
// call-site cache, and the registries of keys. Every operation of VekControl
// lands here.
#pragma once

#include "base/csocache.h"
#include "base/vekcontrol.h"
#include "base/vekcontrolimplhithint.h"
#include "base/vekrsvid.h"
#include "vek_utils/alignmentqueries.h"
#include <ondo_vek/base/peerref.h>

#include <ondo/array.h>
#include <ondo/mathmodes.h>
#include <ondo/moxlookupmode.h>
#include <ondo/vekfacade.h>
#include <tv_types/fxpmodes.h>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class HKInterface;
class StringVector;
class Vector;
class qvArray;
struct CG_Ctx;

namespace CG {
class AlgorithmVekInfo;
class Expr;
class Type;
} // namespace CG

namespace ZMKCG {
class VekCGInterface;
}

namespace ZMK_CORE {

class CsoCache;
class TargetCharacteristics;
class VekEntry;
class VekTable;

class VekControlImpl final : public AlignmentQueries {
public:
    using Options_tag = VekControl::Options_tag;
    using TypeEntry = VekControl::TypeEntry;
    using TypeEntryCheck = VekControl::TypeEntryCheck;
    using LookupMode = CG::MoxLookupMode::Mode;
    using TypeList = CG::Array<CG::Type*>;
    using BlockPropertyValues = std::map<std::string, qvArray*>;
    using BlockPropertyFlags = std::map<std::string, bool>;

    static constexpr const char* kAssertPath = "base/vekcontrolimpl";
    static constexpr const char* kHitCacheName = "VekControlHitCache";
    static constexpr const char* kMissCacheName = "VekControlMissCache";

    // An empty control: no tables, all widths 0, non-finite support on,
    // language "c", standard "ANSI_C"; its own IR context and call-site cache.
    VekControlImpl();
    // Copies the settings, copies and registers the other's tables anew,
    // copies its cache tables and target characteristics; a new context, an
    // empty call-site cache and no lookup history.
    VekControlImpl(const VekControlImpl& other);
    VekControlImpl& operator=(const VekControlImpl&) = delete;
    ~VekControlImpl();

    // --- Options and switches ----------------------------------------------------
    const Options_tag& getOptions() const { return fOptions; }
    // A change of the five widths, the long-long or the non-finite switch
    // renews the context's word lengths and drops everything keyed by query
    // objects (call-site cache, hit index, miss set, their cache tables and
    // trace records); other fields are only stored.
    void setOptions(const Options_tag& options);
    bool getSupportNonFinite() const { return fOptions.supportNonFinite; }
    // Through setOptions: the switch takes part in the change rule.
    void setSupportNonFinite(bool on);
    const char* getTargetLangStdVek() const { return fOptions.languageStandard.c_str(); }
    // Null is the empty text.
    void setTargetLangStdVek(const char* standard);
    const char* getCurrentHWDevice() const { return fOptions.currentHWDevice.c_str(); }
    bool trace() const { return fOptions.trace; }
    // Tracing answers every name as registered: what callers learnt by name
    // no longer holds.
    void trace(bool on) {
        fOptions.trace = on;
        ++fLookupChanges;
    }
    bool korlanCoder() const { return fOptions.korlanCoder; }
    void korlanCoder(bool on) { fOptions.korlanCoder = on; }
    bool getRecording() const { return fRecording; }
    // Switching recording on resets the hit cache's recorded usage counts.
    void setRecording(bool on);
    bool getWSPSupported() const { return fWSPSupported; }
    void setWSPSupported(bool supported) { fWSPSupported = supported; }
    bool getOverrideInline() const { return fOverrideInline; }
    void setOverrideInline(bool on) { fOverrideInline = on; }
    bool getInlineUtil() const { return fInlineUtil; }
    void setInlineUtil(bool on) { fInlineUtil = on; }
    bool skipAlignmentCheck() const override { return fSkipAlignmentCheck; }
    void skipAlignmentCheck(bool skip) { fSkipAlignmentCheck = skip; }
    bool requiresAlignment() const { return fRequiresAlignment; }
    bool requiresCAOSearch() const { return fRequiresCAOSearch; }
    bool requiresCBOSearch() const { return fRequiresCBOSearch; }
    // Null when none is loaded.
    const char* getLoadedLibrary() const;
    void setLoadedLibrary(const char* name);
    ZMKCG::VekCGInterface* getCGInterface() const override { return fCGInterface; }
    void setCGInterface(ZMKCG::VekCGInterface* cgInterface) { fCGInterface = cgInterface; }
    // "char,short,int,long" and ",longlong" when long long is supported; the
    // text lives until the next call.
    const char* getTargetHWWordLengths() const;
    bool entriesHaveBeenMarkedForTgtCompatibility() const;
    // The per-build reset: usage counts and hardware marks of the tables,
    // both caches with their index and set, the additional headers, the
    // code-generator interface and the call-site cache.
    void resetUsageCounts();
    // "VekCOperationEntry" (0) or "VekCFunctionEntry" (1); a broken
    // invariant for any other type.
    const char* entryClassName(TypeEntry type) const;
    CG_Ctx* getCGCtx() const { return fCGCtx; }
    CsoCache* getCsoCache() const { return fCsoCache.get(); }

    // --- Lookup --------------------------------------------------------------------
    // The entry that replaces the call site the query describes, or null; the
    // entry stays owned by its table or the hit cache. The query must not be
    // null.
    VekEntry* getImplementation(VekEntry* query, LookupMode mode);
    // The same, taking the query's hit record from the hint when it holds
    // one and leaving the record there when the index has one (the hint
    // must have been taken under the current lookup generation).
    VekEntry* getImplementation(VekEntry* query, LookupMode mode, VekControlImplHitHint& hint);
    // The scripting form: looks up the canonical query of a script-built one.
    VekEntry* getImplementationMethod(VekEntry* entry);
    // Null for a customization.
    VekEntry* getFcnImplement(const char* key, const char* typeText);
    // Whether some usable table or implicit candidate matches; counts and
    // caches nothing.
    bool hasImplementation(VekEntry* query);
    void add2HitCache(VekEntry* entry, LookupMode mode);
    void recordHit(VekEntry* entry, VekEntry* query, LookupMode mode);
    void increaseUsageCount(VekEntry* entry, bool recordSourceLocation);
    // Takes back one counted use of an undone replacement.
    void adjustUsageInfoForUndoRepl(VekEntry* entry, CG::Expr* expr);
    int queryUsageCount(VekEntry* query);
    int queryFcnImplementUsageCount(const char* key, const char* typeText);
    // While tracing with the bypass on, every key counts as registered.
    bool keyNameIsRegistered(const CG::VekFacade::Intrinsic& intrinsic, bool bypass) const;
    bool keyNameIsRegistered(const CG::VekFacade::Intrinsic& intrinsic, TypeEntryCheck check,
                             bool bypass) const;
    bool keyNameIsRegistered(const char* key, bool bypass) const;
    // Whether a usable table holds an entry of the type's class with an
    // argument that passes the check; answers are kept per check slot.
    bool vekEntryExistsForType(TypeEntryCheck check, TypeEntry type);

    // Canonical query entries from the call-site cache, each with one
    // reference for the caller (freeReference when done), or null.
    // Asked on every call lookup.
    std::uint64_t lookupGeneration() const { return fLookupChanges + fCsoCache->generation(); }
    VekEntry* createVekFcnEntry(const CG::VekFacade::Intrinsic& intrinsic, const char* key,
                                TypeList* inputs, TypeList* outputs,
                                CG::AlgorithmVekInfo* algorithmInfo, CG::Expr* expr);
    VekEntry* createVekOpEntry(const CG::VekFacade::Intrinsic& intrinsic, TypeList* inputs,
                               TypeList* outputs, CG::OverflowMode overflow,
                               const std::vector<fxpModeRounding_tag>& roundingModes,
                               CG::AlgorithmVekInfo* algorithmInfo, CG::Expr* expr);
    VekEntry* createVekBlockEntry(const char* blockName, TypeList* inputs, TypeList* outputs,
                                  const BlockPropertyValues& values,
                                  const BlockPropertyFlags& flags);
    // A canonical query function entry of the key with its inputs and output
    // of the type text, with one reference for the caller; null for a null
    // text; "UnsupportedDataType" for a type text that names no type.
    VekEntry* createQueryFcnEntry(const char* key, const char* typeText);

    // The scripting setters of "HitCache" and "MissCache".
    void setHitCache(qvArray* entries);
    void setMissCache(qvArray* entries);
    // Null until the first hit (miss) is cached.
    VekTable* getHitCache() const { return fHitCache.get(); }
    VekTable* getMissCache() const { return fMissCache.get(); }
    // Whether a query already missed.
    bool isInMissSet(VekEntry* query) const { return fMissSet.count(query) != 0; }
    // The entries that answered the query, in the order they were recorded.
    std::vector<VekEntry*> getHitIndexEntries(VekEntry* query) const;

    // --- Loading ---------------------------------------------------------------------
    // Loads the named library when no table is loaded; true when tables are
    // loaded afterwards.
    bool loadLibrary(const char* name);
    // Adds the table and registers its entries; null and a name already
    // loaded are ignored.
    void registerTable(VekTable* table);
    // Unloads every table and empties every cache and index.
    void clearAllVekTables();
    // Unloads the first loaded table of that name.
    void clearVekTable(const char* name);
    // The host's table property: appends the table without registering it
    // and holds one reference on it.
    void appendVekTable(VekTable* table);
    // The loaded tables in load order.
    std::vector<VekTable*> getVekTables() const;
    // "VekTables": an N x 1 array of the tables' objects (the caller owns
    // it); the setter appends the table bound to each element, skipping
    // elements without one.
    qvArray* getVekTablesProp() const;
    void setVekTablesProp(qvArray* value);
    void setTargetOS(const char* os);
    void clearTargetOS() { setTargetOS(nullptr); }
    void setCurrentModeIsAccel(bool accel);
    // Holds one reference on the target characteristics (null drops them).
    void setTargetCharacteristics(TargetCharacteristics* characteristics);
    // Null or empty drops them; a "ZMK.TargetCharacteristics" object sets
    // them; anything else throws "InvalidTgtChar".
    void setTargetCharacteristicsProp(qvArray* value);
    TargetCharacteristics* getTargetCharacteristics() const { return fTargetCharacteristics.get(); }
    // A new scalar of their object, or null; the caller owns it.
    qvArray* getTargetCharacteristicsProp() const;

    // --- Build information -------------------------------------------------------------
    void getUsedHeaders(StringVector* out) const;
    void getRecordedUsedHeaders(StringVector* out) const;
    void getUsedSourceFiles(StringVector* out) const;
    void getUncopiedUsedSourceFiles(StringVector* out) const;
    void getFilesCopiedToBldDir(StringVector* out) const;
    void getUsedIncludePaths(StringVector* out) const;
    void getUncopiedUsedIncludePaths(StringVector* out) const;
    void getUsedSourcePaths(StringVector* out) const;
    void getUncopiedUsedSourcePaths(StringVector* out) const;
    void getUsedSearchPaths(StringVector* out) const;
    void getUsedLinkObjs(StringVector* out) const;
    void getUsedLinkObjsPaths(StringVector* out) const;
    void getUsedLinkFlags(StringVector* out) const;
    void getUsedCompileFlags(StringVector* out) const;
    void getUsedOtherFiles(StringVector* out) const;
    // The peers of the used entries of the hit cache.
    void getUsedEntries(Vector* out) const;
    void addAdditionalHeaderFile(const char* header);
    void clearAdditionalHeaderFiles() { fAdditionalHeaderFiles.clear(); }
    void getAdditionalHeaderFiles(StringVector* out) const;
    void runFcnImpCallbacks(const char* name);
    void doPreZMKBuildProcessing();
    bool operationReplacementOccurred() const;
    void getIncrBuildNum(std::uint32_t words[4]) const;
    bool fcnXformNotSupported(const char* name) const;
    bool IsBlockKeyRegistered(const char* name) const;
    bool hasBlockReplacementEntry() const { return !fBlockKeys.empty(); }
    // Over all loaded tables, the first loaded table winning; the map and its
    // texts are the control's own and live until the tables change.
    const VekRsvId::RsvInfoMap& getReservedIdInfos();
    // The integrity gate over the loaded tables.
    bool checkChecksum();

    // --- Validation, alignment and target queries --------------------------------------
    void validateLibrary();
    void validateLangConstraint(qvArray* value);
    // `handle` is the control's interface in the older object system.
    void validateVekHw(const char* first, const char* second, HKInterface* handle);
    bool supportDataAlignment() const;
    bool supportLocalVarAlignment() const override;
    bool supportStructFieldsAlignment() const;
    bool supportWholeStructAlignment() const;
    bool complexTypeAlignmentSpecified() const;
    int getComplexTypeAlignment(const char* typeName) const override;
    int getDefaultMallocAlignment() const;
    // `position` receives a static text.
    void alignmentSupport(const char* alignmentType, bool& supported, const char*& position) const;
    std::string getAlignmentSyntax4GlobalVar(const char* first, const char* second,
                                             int alignment) const;
    std::string getAlignmentSyntax4LocalVar(const char* first, const char* second,
                                            int alignment) const;
    std::string getAlignmentSyntax4StructField(const char* first, const char* second,
                                               int alignment) const;

private:
    // The hit index: per query, the entries that answered it in the order
    // they were recorded. Hashed by the query's address for the hit path.
    // When every entry the choice asks passes whatever the call site, the
    // chosen one is kept with the model revision it was chosen under (0:
    // none kept), and a later hit under the same revision takes it without
    // asking again.
    struct HitRecord {
        std::vector<VekEntry*> entries;
        std::uint64_t keptRevision = 0;
        VekEntry* kept = nullptr;

        void add(VekEntry* entry) {
            entries.push_back(entry);
            keptRevision = 0;
        }
    };
    using HitIndex = std::unordered_map<VekEntry*, HitRecord>;
    // The hit of the query among the record's entries, asking each; keeps it
    // when that is allowed.
    VekEntry* chooseHit(VekEntry* query, HitRecord& record);

    void initializeOwnState();
    void createContext();
    // The add-table step shared by registration and copying.
    void addTable(VekTable* table);
    bool hasUsableTables() const { return !fVekTables.empty(); }
    // The tables' own answer, walked.
    bool tablesRegister(const CG::VekFacade::Intrinsic& intrinsic) const;
    inline void countUse(VekEntry* entry);
    inline HitRecord* findHitRecord(VekEntry* query);
    inline VekEntry* answerFromHitRecord(VekEntry* query, HitRecord& record, LookupMode mode);
    // The lookup of a query whose hint holds no record: the index first,
    // which then leaves the record in the hint.
    VekEntry* lookUpUnhinted(VekEntry* query, LookupMode mode, VekControlImplHitHint& hint);
    // The lookup once the hit index had no answer: the miss set, the tables
    // and the implicit candidates.
    VekEntry* lookUpBeyondIndex(VekEntry* query, LookupMode mode);
    // True when the hit cache took over the caller's reference on a fresh
    // copy.
    bool addToHitCache(VekEntry* entry, LookupMode mode);
    VekEntry* pickImplicitCandidate(VekEntry* query);
    void recordMissForKey(VekEntry* query);
    VekTable* ensureHitCache();
    VekTable* ensureMissCache();
    void fillCacheTable(PeerRef<VekTable>& cache, const char* name, bool hitCache,
                        qvArray* entries);
    // Empties the hit and miss caches with their index and set.
    void clearLookupHistory();
    // Everything keyed by query objects: the history, the tables' miss
    // records of queries and the call-site cache.
    void dropQueryKeyedState();
    void forgetMissRecordsOfTables();
    void resetTypeEntryAnswers();
    std::vector<PeerRef<VekTable>> loadTableFiles(const char* library, std::string& standard,
                                                  bool coder);
    void fetchTargetCharacteristics(const char* library);
    void releaseTables();
    void buildReservedIdInfos();
    std::string getAlignmentSyntax(const char* first, const char* second, int alignment,
                                   const char* alignmentType) const;

    PeerRef<VekTable> fHitCache;
    PeerRef<VekTable> fMissCache;
    std::unordered_set<VekEntry*> fMissSet;
    HitIndex fHitIndex;
    // One reference per slot: a table appended twice is held twice.
    std::vector<PeerRef<VekTable>> fVekTables;
    std::unique_ptr<VekRsvId::RsvInfoMap> fRsvIdInfos;
    // The texts that fRsvIdInfos points to.
    std::deque<std::string> fRsvIdTexts;
    // Looked up by C text on every call lookup: compared without a copy.
    std::set<std::string, std::less<>> fFcnXformNotSupported;
    std::set<std::string> fAdditionalHeaderFiles;
    bool fOverrideInline = false;
    Options_tag fOptions;
    bool fTargetMarkingPending = false;
    std::array<std::int16_t, 7> fMarkedOptions;
    bool fWSPSupported = true;
    bool fRecording = false;
    std::unique_ptr<std::string> fLoadedLibrary;
    std::array<std::int32_t, 3> fTypeEntryAnswers{};
    TypeEntry fLastTypeEntry = VekControl::NO_TYPE_ENTRY;
    PeerRef<TargetCharacteristics> fTargetCharacteristics;
    bool fInlineUtil = false;
    bool fRequiresAlignment = false;
    bool fSkipAlignmentCheck = false;
    bool fRequiresCAOSearch = true;
    bool fRequiresCBOSearch = true;
    ZMKCG::VekCGInterface* fCGInterface = nullptr;
    CG_Ctx* fCGCtx = nullptr;
    std::unique_ptr<CsoCache> fCsoCache;
    // Changes of tables, options and lookup history, from this
    // implementation's own base; the call-site cache counts its own
    // clearing.
    static constexpr int kGenerationBaseBits = 40;
    std::uint64_t fLookupChanges = 0;
    std::set<std::string> fBlockKeys;
    std::multiset<std::string> fRegisteredKeyNames;
    // The tables' answers of keyNameIsRegistered by intrinsic number (0
    // unknown, 1 no, 2 yes), asked on every call lookup; they hold while
    // neither the control's changes nor the tables' registration generation
    // move (their sum is the stamp).
    static constexpr std::int32_t kRegisteredAnswers = 1024;
    mutable std::vector<std::uint8_t> fRegisteredAnswers;
    mutable std::uint64_t fRegisteredAnswersStamp = 0;
    std::map<TypeEntry, std::string> fEntryClassNameMap;
    // Where a lookup collects its implicit-conversion candidates; the
    // options point here only while one runs.
    VekControl::ImplicitCandidateList fCandidates;
};

} // namespace ZMK_CORE
