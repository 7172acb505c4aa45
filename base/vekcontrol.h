// The replacement control: the exported, copyable handle through which the
// host and the code-generation passes use a library of replacement tables for
// one target. It owns a VekControlImpl and forwards to it; the handle answers
// only a few questions itself (options, flags, version, class names) and
// keeps the block facade's replacement cache.
#pragma once

#include <ondo_vek/base/vekcontroloptions.h>

#include <ondo/array.h>
#include <ondo/mathmodes.h>
#include <ondo/moxlookupmode.h>
#include <ondo/vekfacade.h>
#include <tv_types/fxpmodes.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class HKInterface;
class StringVector;
class Vector;
class qvArray;

namespace CG {
class AlgorithmVekInfo;
class Expr;
class Type;
} // namespace CG

namespace ZMKCG {
class VekCGInterface;
}

namespace ZMK_CORE {

class TargetCharacteristics;
class VekControlImpl;
class VekEntry;
class VekTable;

class VekControl {
public:
    using ImplicitCandidateList = ZMK_CORE::ImplicitCandidateList;
    // The target options (vekcontroloptions.h).
    using Options_tag = VekControlOptions;

    // The type test with which passes ask whether the tables hold entries for
    // a kind of data (VekEntry::isGivenType); other values pass every entry.
    enum TypeEntryCheck : std::uint32_t {
        MATRIX_TYPE_CHECK = 0,
        SCALAR_TYPE_CHECK = 1,
        COMPLEX_TYPE_CHECK = 2,
    };

    // The entry class that such a question is about; NO_TYPE_ENTRY stands for
    // no question asked yet.
    enum TypeEntry : std::int32_t {
        OPERATION_ENTRY = 0,
        FUNCTION_ENTRY = 1,
        NO_TYPE_ENTRY = 2,
    };

    using LookupMode = CG::MoxLookupMode::Mode;
    using TypeList = CG::Array<CG::Type*>;
    using BlockPropertyValues = std::map<std::string, qvArray*>;
    using BlockPropertyFlags = std::map<std::string, bool>;
    using BlockReplaceMap = std::map<void*, void*>;

    // How a control gets its interface in the older object system. The
    // bindings install their factory when they register the class; until
    // then a control makes an interface of a class of its own, which leaves
    // the control to its owner. Answers the previous.
    using HKIFactory = HKInterface* (*)(VekControl* control);
    static HKIFactory setHKIFactory(HKIFactory factory);

    VekControl();
    // A copy of the other's implementation (tables copied, no lookup
    // history) with an interface of its own.
    VekControl(const VekControl& other);
    // The implementation becomes a copy of the other's; the interface stays.
    VekControl& operator=(const VekControl& other);
    ~VekControl();

    // A new copy; the caller owns it.
    VekControl* getCopy() const;
    VekControlImpl* impl() const { return m_impl; }
    HKInterface* getHKI() const { return m_hki; }
    void setHKI(HKInterface* hki) { m_hki = hki; }

    // --- Options and switches ----------------------------------------------------
    const Options_tag& getOptions() const;
    void setOptions(Options_tag options);
    bool trace() const;
    void trace(bool on);
    bool korlanCoder() const;
    void korlanCoder(bool on);
    bool getSupportNonFinite() const;
    void setSupportNonFinite(bool on);
    const char* getTargetLangStdVek() const;
    void setTargetLangStdVek(const char* standard);
    const char* getCurrentHWDevice() const;
    bool getRecording() const;
    void setRecording(bool on);
    bool getWSPSupported() const;
    void setWSPSupported(bool supported);
    bool getOverrideInline() const;
    void setOverrideInline(bool on);
    bool getInlineUtil() const;
    void setInlineUtil(bool on);
    bool skipAlignmentCheck() const;
    void skipAlignmentCheck(bool skip);
    bool requiresAlignment() const;
    bool requiresCAOSearch() const;
    bool requiresCBOSearch() const;
    const char* getLoadedLibrary() const;
    void setLoadedLibrary(const char* name);
    ZMKCG::VekCGInterface* getCGInterface() const;
    void setCGInterface(ZMKCG::VekCGInterface* cgInterface);
    const char* getTargetHWWordLengths() const;
    bool entriesHaveBeenMarkedForTgtCompatibility() const;
    // The per-build reset; also empties the block-replacement cache.
    void resetUsageCounts();

    // --- Lookup --------------------------------------------------------------------
    VekEntry* getImplementation(VekEntry* query, LookupMode mode);
    VekEntry* getImplementationMethod(VekEntry* entry);
    VekEntry* getFcnImplement(const char* key, const char* typeText);
    bool hasImplementation(VekEntry* query);
    // Counts the hit (lookup mode 0).
    void add2HitCache(VekEntry* entry);
    void recordHit(VekEntry* entry, VekEntry* query, LookupMode mode);
    // Records the source location too.
    void increaseUsageCount(VekEntry* entry);
    void adjustUsageInfoForUndoRepl(VekEntry* entry, CG::Expr* expr);
    int queryUsageCount(VekEntry* query);
    int queryFcnImplementUsageCount(const char* key, const char* typeText);
    // While tracing, every key counts as registered here.
    bool keyNameIsRegistered(const CG::VekFacade::Intrinsic& intrinsic) const;
    bool keyNameIsRegistered(const CG::VekFacade::Intrinsic& intrinsic, TypeEntryCheck check) const;
    bool keyNameIsRegistered(const char* key) const;
    bool vekEntryExistsForType(TypeEntryCheck check, TypeEntry type);
    // Rises whenever what a caller learnt from earlier lookups may no longer
    // hold: the tables, the options (word lengths among them), the lookup
    // history or the call-site cache changed.
    std::uint64_t lookupGeneration() const;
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
    VekEntry* createQueryFcnEntry(const char* key, const char* typeText);
    static CG::VekFacade::Intrinsic vekIntrinsicFromString(const char* text);

    // --- Block facade's replacement cache -----------------------------------------------
    // A key already there keeps its first value.
    void cacheBlockReplacement(void* key, void* value);
    BlockReplaceMap& getBlockReplaceMap() { return m_blockReplaceMap; }

    // --- Loading ---------------------------------------------------------------------
    bool loadLibrary(const char* name);
    void registerTable(VekTable* table);
    void clearAllVekTables();
    void clearVekTable(const char* name);
    void setTargetOS(const char* os);
    void clearTargetOS();
    void setCurrentModeIsAccel(bool accel);
    void setTargetCharacteristics(TargetCharacteristics* characteristics);
    void setTargetCharacteristicsProp(qvArray* value);
    TargetCharacteristics* getTargetCharacteristics() const;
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
    void getUsedEntries(Vector* out) const;
    void addAdditionalHeaderFile(const char* header);
    void clearAdditionalHeaderFiles();
    void getAdditionalHeaderFiles(StringVector* out) const;
    void runFcnImpCallbacks(const char* name);
    void doPreZMKBuildProcessing();
    bool operationReplacementOccurred() const;
    void getIncrBuildNum(std::uint32_t words[4]) const;
    bool fcnXformNotSupported(const char* name) const;
    bool IsBlockKeyRegistered(const char* name) const;
    bool hasBlockReplacementEntry() const;
    bool checkChecksum();

    // --- Validation, alignment and target queries --------------------------------------
    void validateLibrary();
    void validateLangConstraint(qvArray* value);
    // With the control's interface as the host's handle.
    void validateVekHw(const char* first, const char* second);
    bool supportDataAlignment() const;
    bool supportLocalVarAlignment() const;
    bool supportStructFieldsAlignment() const;
    bool supportWholeStructAlignment() const;
    bool complexTypeAlignmentSpecified() const;
    int getComplexTypeAlignment(const char* typeName) const;
    int getDefaultMallocAlignment() const;
    void alignmentSupport(const char* alignmentType, bool& supported, const char*& position) const;
    std::string getAlignmentSyntax4GlobalVar(const char* first, const char* second,
                                             int alignment) const;
    std::string getAlignmentSyntax4LocalVar(const char* first, const char* second,
                                            int alignment) const;
    std::string getAlignmentSyntax4StructField(const char* first, const char* second,
                                               int alignment) const;

    // --- Names -------------------------------------------------------------------------
    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    // "1.0"; the text lives until the next call.
    static const char* getVersionNumberString();

private:
    HKInterface* m_hki = nullptr;
    VekControlImpl* m_impl = nullptr;
    BlockReplaceMap m_blockReplaceMap;
};

} // namespace ZMK_CORE
