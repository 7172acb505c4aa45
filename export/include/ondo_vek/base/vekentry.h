// The base of every replacement entry: a table entry that a user registers,
// and equally the query entry that the control builds from one call site.
// Holds key, priority, modes, conceptual arguments, implementation, entry
// information, usage counts and trace records, and implements the generic
// match, the checksum and the common writers of the script text.
//
// For derived classes:
// - each constructor (the copy constructor too) replaces the base's peer by
//   one of its own class: adoptCOSI(<Kind>COS::createPeer(this));
// - addCheckSum adds the class's own fields first (with its class name when
//   the flag is set) and then calls its base with the flag false;
// - match tests the kind's own extras and calls VekEntry::match for the
//   generic part.
#pragma once

#include <ondo_vek/base/misslist.h>
#include <ondo_vek/base/peerref.h>
#include <ondo_vek/base/scriptpeer.h>
#include <ondo_vek/base/vekcontroloptions.h>

#include <ivra/cosdatatype.h>
#include <ondo/vekfacade.h>
#include <tv_services/diagnostic.h>
#include <tv_services/tvsvstring.h>

#include <boost/optional.hpp>

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

class MD5CheckSumModEndian;
class StringVector;
class Vector;
class qvArray;
struct CG_Ctx;

namespace CG {
class Expr;
class Type;
} // namespace CG

namespace ivra {
class COSInterface;
}

namespace ZMK_CORE {

class Implementation;
class MoxMissInfo;
class MoxSerializer;
class StringResolver;
class VekArg;
class VekControlImpl;
class VekEntryInfo;
class VekTraceManager;

class VekEntry {
public:
    // The paths under which entries report broken invariants.
    static constexpr const char* kAssertPath = "base/vekentry";
    static constexpr const char* kHeaderAssertPath = "export/include/ondo_vek/base/vekentry";

    using MissList = ZMK_CORE::MissList;

    // 0 matches every rounding mode.
    enum RoundingMode : std::int32_t {
        ZMK_ROUND_UNSPECIFIED = 0,
        ZMK_ROUND_FLOOR = 1,
        ZMK_ROUND_CEILING = 2,
        ZMK_ROUND_ZERO = 3,
        ZMK_ROUND_NEAREST = 4,
        ZMK_ROUND_NEAREST_QZ = 5,
        ZMK_ROUND_SIMPLEST = 6,
        ZMK_ROUND_CONV = 7,
    };
    // 0 matches every saturation mode.
    enum SaturationMode : std::int32_t {
        ZMK_SATURATE_UNSPECIFIED = 0,
        ZMK_SATURATE_ON_OVERFLOW = 1,
        ZMK_WRAP_ON_OVERFLOW = 2,
    };
    enum TypeConversionMode : std::int32_t {
        ZMK_EXPLICIT_CONVERSION = 0,
        ZMK_IMPLICIT_CONVERSION = 1,
        ZMK_IMPLICIT_CONVERSION_ALWAYS_ALLOW = 2,
    };
    enum EnableDisable : std::int32_t {
        UNSPECIFIED = 0,
        ENABLE = 1,
        DISABLE = 2,
    };

    // The call-site checks of instanceSpecificMatch that the IR helpers
    // answer (whether the call site provides every output the candidate's
    // implementation writes; whether it meets the candidate's data-alignment
    // demands). A null check passes.
    struct CallSiteChecks {
        bool (*multiOutputCompatible)(VekEntry* query, VekEntry* candidate) = nullptr;
        bool (*dataAlignmentSatisfied)(VekEntry* query, VekEntry* candidate,
                                       VekControlImpl* control) = nullptr;
        // The multi-output check passes, without reading the call site or
        // recording anything, whenever the candidate's implementation takes
        // none of the query's leading outputs as an argument.
        bool multiOutputNeedsPassedOutput = false;
    };
    // Installs the checks for every entry; answers the previous ones.
    static CallSiteChecks setCallSiteChecks(const CallSiteChecks& checks);
    static const CallSiteChecks& callSiteChecks();

    // The texts are kept only when 1 to 1024 characters long; the key also
    // selects the intrinsic and the entry information.
    explicit VekEntry(int priority = 100, const char* key = nullptr,
                      const char* genCallback = nullptr, const char* genFileName = nullptr);

    // --- Virtual operations, in this order ------------------------------------
    virtual ~VekEntry();
    // A new entry of the same class with the same contents (uid included);
    // its peer holds the one creation reference.
    virtual VekEntry* getCopy() const;
    // getCopy() with the query's conceptual arguments, rounding list and
    // saturation mode, and a copy of the query's entry information (the
    // copy keeps its own when the query has none).
    virtual VekEntry* getHybridCopy(VekEntry* query) const;
    virtual int getUsageCount() const { return m_usageCount; }
    virtual int getRecordedUsageCount() const { return m_recordedUsageCount; }
    virtual const char* getGenCallback() const { return m_genCallback; }
    virtual const char* getGenFileName() const { return m_genFileName; }
    virtual bool getAcceptExprInput() const { return m_acceptExprInput; }
    // The SideEffects flag, or an output or input-output pointer argument of
    // a C implementation.
    virtual bool getSideEffects() const;
    // The SideEffects flag alone.
    virtual bool getSideEffectsProperty() const { return m_sideEffects; }
    virtual bool getStoreFcnReturnInLocalVar() const { return m_storeFcnReturnInLocalVar; }
    virtual bool allowCast() const { return false; }
    // Whether a use of the entry counts as an operation replacement (for
    // the build information); the operation entries say so.
    virtual bool isOperationReplacement() const { return false; }
    // The entry's whole script text, in a buffer of its class that the next
    // call overwrites; null here.
    virtual const char* serialize();
    // Hooks of the C entries' script text; nothing here.
    virtual void serializeProperties(std::string& out) const;
    virtual void serializeDerivedProperties(std::string& out) const;
    virtual void serializeEntryName(std::string& out) const;
    virtual void setIsSerialized(bool serialized) { m_isSerialized = serialized; }
    virtual void setUsageCount(int count) { m_usageCount = count; }
    virtual void setRecordedUsageCount(int count) { m_recordedUsageCount = count; }
    virtual void setGenCallback(const char* callback);
    virtual void setKorlanCallback(const char* callback);
    virtual void setGenFileName(const char* fileName);
    // This entry when it replaces the call site that `query` describes, else
    // null. Never throws; records why it missed while tracing.
    virtual VekEntry* match(VekEntry* query, const VekControlOptions& opts);
    // Null when valid, else the diagnostic of the first problem.
    virtual tvsvDiagnosticPtr isValid();
    virtual void setAcceptExprInput(bool accept) { m_acceptExprInput = accept; }
    virtual void setStoreFcnReturnInLocalVar(bool store) { m_storeFcnReturnInLocalVar = store; }
    virtual void setSideEffects(bool sideEffects) { m_sideEffects = sideEffects; }
    // The class name that scripts and checksums use: "VekEntry".
    virtual const char* getEntryClassName() const;
    // The class name of the table bucket: "VekEntry".
    virtual const char* getClassName() const;
    // Never null here.
    virtual const std::vector<VekArg*>* getDWorkArgs() const { return &m_dworkArgs; }
    virtual const std::vector<std::string>& getDerivedArgs() const { return m_derivedArgs; }
    // Adds the defining fields; `flag` goes on to the implementation and the
    // entry information.
    virtual void addCheckSum(MD5CheckSumModEndian& md5, bool flag) const;
    // Whether the two digests are equal; `other` must not be null.
    virtual bool compare(const VekEntry* other) const;
    virtual void determineStringResolution(StringResolver& resolver);
    virtual void resolveStrings(StringResolver& resolver);
    virtual int getDerivedArgIndex(int index) const { return index; }
    virtual bool isC() const { return false; }
    virtual bool isCustomization() const { return false; }
    // A "ZMK.Implementation" object, else "EntryInvalidParameterImplType".
    virtual void setImplementationProp(qvArray* value);
    // A new scalar of the implementation's object, or an empty array; the
    // caller owns it.
    virtual qvArray* getImplementationProp() const;
    // The key as a new host text (empty without key); the caller owns it.
    virtual qvArray* getKeyProp() const;
    // A char array sets the key (and with it intrinsic and information);
    // other values are ignored.
    virtual void setKeyProp(qvArray* value);
    virtual bool isCFunctionEntry() const { return false; }
    virtual bool isCOperationEntry() const { return false; }
    virtual bool isCSemaphoreEntry() const { return false; }
    virtual bool isBlockEntry() const { return false; }
    // Whether the implementation works in place (filling `pairs` when given).
    virtual bool getInPlaceImplInfo(std::map<int, int>* pairs) const;
    // Appends the IR types that the entry registers; none here.
    virtual void getRegisteredDataTypes(CG_Ctx* ctx, std::vector<CG::Type*>& out) const;
    // A text describing the conceptual call; empty here.
    virtual tvsvString getConceptualPreview() const;
    // getConceptualPreview() as a new host string; the caller owns it.
    virtual qvArray* getConceptualPreviewProp() const;
    // The call-site checks after a generic match: outputs that the call site
    // cannot take (not for customizations), then data alignment when the
    // entry requires it. Records the failure while tracing.
    virtual bool instanceSpecificMatch(VekEntry* query, const VekControlOptions& opts,
                                       VekControlImpl* control);
    // Whether instanceSpecificMatch passes for the query at every call site
    // and records nothing, so that the hit index may keep its answer while
    // the model revision stands. False here; the kinds that know their
    // checks say more.
    virtual bool instanceSpecificMatchIgnoresCallSite(const VekEntry* query) const;
    // The one-line conceptual signature; empty here.
    virtual std::string getConceptualSpec(const bool& full) const;
    // The implementation's specification, empty without implementation.
    virtual std::string getImplementationSpec() const;
    // Hands this entry to the table writer's visit of its kind (here the
    // one for any entry, which writes serialize()).
    virtual void accept(MoxSerializer& serializer);

    // --- Peer and lifetime ------------------------------------------------------
    // The last freeReference destroys the entry with its peer.
    void getReference() const { m_peer.addReference(); }
    void freeReference() const { m_peer.releaseReference(); }
    ivra::COSInterface* getCOSI() const { return m_peer.get(); }
    // Records a script's instance as the peer (taking no reference); the old
    // peer is unbound and, when it held the creator's reference, released.
    void setCOSI(ivra::COSInterface* instance) { m_peer.set(instance); }

    // --- Key, intrinsic and entry information ---------------------------------------
    const char* getKey() const { return m_key; }
    CG::VekFacade::Intrinsic getIntrinsic() const { return m_intrinsic; }
    // Stores the key; when its intrinsic differs from the stored one and is
    // not 0, the information becomes the factory's for it (a change to 0
    // keeps the old information).
    void setKeyAndUpdateEntryInfo(const char* key);
    // The key becomes the intrinsic's text; when the intrinsic differs, the
    // information becomes the factory's answer, even none.
    void setKeyAndUpdateEntryInfo(const CG::VekFacade::Intrinsic& intrinsic);
    VekEntryInfo* getEntryInfo() const { return m_entryInfo.get(); }
    // Takes over the caller's reference on `info` (a new information from
    // the factory or a getCopy) and releases the old one.
    void setEntryInfo(VekEntryInfo* info);
    // A new scalar of the information's object, or an empty array.
    qvArray* getEntryInfoProp() const;
    // An empty value changes nothing; a "ZMK.VekEntryInfo" object replaces
    // the information (one reference taken); anything else throws
    // "InvalidParamInfoType".
    void setEntryInfoProp(qvArray* value);

    // --- Implementation ---------------------------------------------------------
    Implementation* getImplementation() const {
        return m_implementation || m_makeImplementation == nullptr ? m_implementation.get()
                                                                   : makeImplementation();
    }
    // Holds one reference on the implementation (null clears); maps that
    // the new one has built already are rebuilt for this entry's arguments.
    void setImplementation(Implementation* implementation);
    // These forward to the implementation's argument maps with this entry's
    // conceptual and DWork arguments; without implementation they report a
    // broken invariant.
    void populateArgMapsIfNecessary();
    void refreshArgMaps();
    bool isArgMapsInitialized() const;
    void getImplArgIndexMap(std::vector<int>& out) const;
    int getImplInputArgIndex(std::size_t implArgIndex) const;
    int getImplReturnConceptualArgIndex() const;
    int getDWorkArgIndex(std::size_t implArgIndex) const;
    const std::list<int>& getConceptualArgIndexList(std::size_t implArgIndex) const;
    std::list<int> findCargIdx(const char* name, std::set<std::size_t>* dworkIndices) const;
    // The alignment that implementation argument `implArgIndex` demands: its
    // descriptor's, else the implementation's for matrix and pointer
    // arguments, else 0 (also without implementation).
    int getImplArgAlignment(std::size_t implArgIndex) const;
    // Registers each implementation argument by name.
    void addImplArgsInfo(Implementation* implementation);
    void* getImplArgsInfo(const std::string& name) const;
    // The whole map, for hosts that read it directly.
    std::map<std::string, void*>* getImplArgsInfoMap() { return &m_implArgsInfo; }
    // The implementation's emit name; empty without implementation.
    const char* getEmitNameMethod() const;

    // --- Conceptual, DWork and derived arguments --------------------------------
    // Append and take a reference; an argument without peer throws
    // "EntryInvalidHKI".
    void addConceptualArg(VekArg* argument);
    // Room for `count` conceptual arguments, for a builder that knows them.
    void reserveConceptualArgs(std::size_t count) { m_conceptualArgs.reserve(count); }
    void addDWorkArg(VekArg* argument);
    // Release the arguments, the last first.
    void clearArgs();
    void clearDWorkArgs();
    void clearDerivedArgs() { m_derivedArgs.clear(); }
    // Replace this entry's list by copies of the other's.
    void copyArgs(const VekEntry& other);
    void copyDWorkArgs(const VekEntry& other);
    void copyDerivedArgs(const VekEntry& other);
    const std::vector<VekArg*>& getConceptualArgs() const { return m_conceptualArgs; }
    // Range-checked: std::out_of_range outside the list.
    VekArg* getConceptualArgAtIndex(std::size_t index) const;
    VekArg* getDWorkArgAtIndex(std::size_t index) const;
    const std::string& getDerivedArgAtIndex(std::size_t index) const;
    std::size_t getNumConceptualArgs() const { return m_conceptualArgs.size(); }
    // Arguments of IO type output (input-output ones do not count).
    std::size_t getNumOutputs() const;
    std::uint64_t getOutputArgCount() const { return m_outputArgCount; }
    void setOutputArgCount(std::uint64_t count) { m_outputArgCount = count; }
    void addDerivedArg(const char* text);
    // A host text or a cell array of texts, else "InvalidDerivedParamExpr".
    void addDerivedArgMethod(qvArray* value);
    // A new argument of the kind that the type text names in the type-name
    // table, or with values a constant argument; null for a text that names
    // none. The caller owns the one reference.
    static VekArg* getVekArgFromString(const std::string& name, const std::string& typeText);
    static VekArg* getVekArgFromString(const std::string& name, const std::string& typeText,
                                       double real, double imag = 0.0);
    // The scripting form: the argument's object, or an empty array.
    static qvArray* getVekArgFromStringMethod(const std::string& name, const std::string& typeText);
    static qvArray* getVekArgFromStringMethod(const std::string& name, const std::string& typeText,
                                              double real, double imag);
    // The control's type-entry check: 0 some matrix, 1 some scalar, 2 some
    // complex argument (false without arguments); other checks are true.
    bool isGivenType(std::uint32_t check) const;
    // Appends each conceptual argument's peer.
    void populateArgVec(Vector* out) const;
    // Copies the values of the properties that the other entry's scripting
    // class defines itself onto this entry's object.
    void setCustomClassProps(const VekEntry& other);
    // Whether every conceptual argument's numeric type equals the first's;
    // false without conceptual arguments.
    bool isConceptualNumericTypesHomogenous() const;

    // --- Scripting list properties ------------------------------------------------
    // A "ZMK.VekArg" array (joined with "vertcat"); the caller owns it.
    qvArray* getConceptualArgsProp() const;
    // "ZMK.VekArg" objects replace the list; else "EntryInvalidParameterArgType".
    void setConceptualArgsProp(qvArray* value);
    qvArray* getDWorkArgsProp() const;
    // "ZMK.VekArgDWork" objects replace the list; else
    // "EntryInvalidParameterArgType".
    void setDWorkArgsProp(qvArray* value);
    qvArray* getDerivedArgsProp() const;
    // A cell array of texts, else "InvalidDerivedParamExprCell" (not a cell)
    // or "InvalidDerivedParamExpr" (an element that is no text).
    void setDerivedArgsProp(qvArray* value);
    // A "ZMK.VekArg" object, else "EntryInvalidParameterArgType".
    void addConceptualArgMethod(qvArray* value);
    // A "ZMK.VekArgDWork" object, else "EntryInvalidParameterArgType".
    void addDWorkArgMethod(qvArray* value);

    // --- Modes -------------------------------------------------------------------
    int getPriority() const { return m_priority; }
    // Raises the model revision: the hit index keeps the best by priority.
    void setPriority(int priority);
    const std::vector<RoundingMode>& getRoundingModes() const { return m_roundingModes; }
    void setRoundingModes(const std::vector<RoundingMode>& modes) { m_roundingModes = modes; }
    // The list becomes the one mode.
    void setRoundingMode(RoundingMode mode) { m_roundingModes.assign(1, mode); }
    // The first mode of the list (unspecified for an empty list).
    RoundingMode getRoundingMode1() const;
    // A cell array of rounding values; the caller owns it.
    qvArray* getRoundingModesProp() const;
    // A cell array of values convertible to the rounding enumeration, else
    // "RoundingModesUsage"; a failed element leaves the list as it was.
    void setRoundingModesProp(qvArray* value);
    SaturationMode getSaturation() const { return m_saturation; }
    void setSaturation(SaturationMode mode) { m_saturation = mode; }
    TypeConversionMode getTypeConversionMode() const { return m_typeConversionMode; }
    void setTypeConversionMode(TypeConversionMode mode) { m_typeConversionMode = mode; }
    // The enumeration name of the saturation mode.
    std::string getSaturationAsString() const;
    // The names of the rounding list joined by ", ".
    std::string getRoundingAsString() const;
    static const char* getRoundingModeName(RoundingMode mode);
    static const char* getSaturationModeName(SaturationMode mode);
    static const char* getTypeConversionModeName(TypeConversionMode mode);
    static const char* getEnableDisableName(EnableDisable value);

    // --- Flags and texts -----------------------------------------------------------
    const char* getKorlanCallback() const { return m_korlanCallback; }
    const char* getDescription() const { return m_description; }
    void setDescription(const char* description);
    bool getDoNotUse() const { return m_doNotUse; }
    void setDoNotUse(bool doNotUse) { m_doNotUse = doNotUse; }
    bool isGenerated() const { return m_isGenerated; }
    void setIsGenerated(bool generated) { m_isGenerated = generated; }
    bool doTrace() const { return m_doTrace; }
    void setDoTrace(bool trace) { m_doTrace = trace; }
    bool excludeFromBuild() const { return m_excludeFromBuild; }
    void setExcludeFromBuild(bool exclude) { m_excludeFromBuild = exclude; }
    bool requiresAlignment() const { return m_requiresAlignment; }
    bool supportSymbolicDims() const { return m_supportSymbolicDimensions; }
    void setSupportSymbolicDims(bool support) { m_supportSymbolicDimensions = support; }
    bool hasCArgWithOpenType() const { return m_hasCArgWithOpenType; }
    bool getIsSerialized() const { return m_isSerialized; }
    bool needsStringResolution() const { return m_needsStringResolution; }
    bool needsNonFiniteSupport() const { return m_needsNonFiniteSupport; }
    void setNonFiniteSupport(bool) {}
    bool getInlineKorlanFcn() const { return m_inlineKorlanFcn; }
    void setInlineKorlanFcn(bool inlineFcn) { m_inlineKorlanFcn = inlineFcn; }
    // Reports a broken invariant while unset.
    bool getInhouse() const;
    void setInhouse(bool inhouse) { m_inhouse = inhouse; }
    bool hasInhouse() const { return m_inhouse.has_value(); }
    // -1 unset, else 0 or 1; a negative value is ignored, a positive one is
    // true.
    int getInhouseMethod() const;
    void setInhouseMethod(int value);
    CG::Expr* getCGExpr() const { return m_cgExpr; }
    void setCGExpr(CG::Expr* expr) { m_cgExpr = expr; }

    // Marks the entry unusable on targets that it does not fit.
    void setSuitableForHardware(const VekControlOptions& opts);

    // Calls the gen callback (unless it names a ".wsp" file) with the
    // entry's object and the text; a failure throws "fcnCallFailed".
    void runFcnImpCallback(const char* text);

    // --- Uid ------------------------------------------------------------------------
    std::string getUid() const { return m_uid; }
    void setUid(std::string uid) { m_uid = std::move(uid); }
    // prefix + ":" + uid; null does nothing.
    void updateUid(const char* prefix);

    // --- Usage and trace bookkeeping ------------------------------------------------
    // Usage counts to 0, trace records and visited set cleared.
    void reset();
    // Made on first use: most entries, queries above all, never trace.
    VekTraceManager* traceManager() const {
        return m_traceManager ? m_traceManager.get() : makeTraceManager();
    }
    // Holds one reference on the manager; null is refused (the entry always
    // has one).
    void setTraceManager(VekTraceManager* manager);
    // A new scalar of the manager's object; the caller owns it.
    qvArray* getTraceManagerProp() const;
    // A "ZMK.VekTraceManager" object, else "EntryInvalidParameterTraceMgrType".
    void setTraceManagerProp(qvArray* value);
    void recordHitSourceLocation();
    void removeHitSourceLocation(CG::Expr* callExpr);
    // On a query: notes a table entry tried for it.
    void visited(VekEntry* candidate);
    const std::set<VekEntry*>& getVisited() const { return m_visited; }
    // On a query: every visited entry except `skip` adds the query's current
    // call site to its miss record for the query.
    void updateMissTraces(VekEntry* skip);
    // Appends `missInfo` to the list that this entry's trace manager keeps
    // for `query`; both must be of their classes, else
    // "EntryInvalidParameterArgType".
    void addToMissTraceMethod(qvArray* query, qvArray* missInfo);

    // --- Matching steps ----------------------------------------------------------
    bool isMatchEntryInfo(VekEntry* query);
    bool isMatchMathModes(VekEntry* query, MissList* misses);
    // The summed conversion cost of the arguments whose bit in `exact` is
    // clear; none when implicit conversion does not serve.
    boost::optional<std::uint32_t> isMatchArgsImplicit(VekEntry* query, std::vector<bool> exact,
                                                       const VekControlOptions& opts);
    // Whether every conceptual type is made of floating-point numbers only
    // (true without arguments).
    bool containsOnlyFloatType() const;
    bool conversionToLongAllowed(const VekControlOptions& opts) const;
    void setHasCArgWithOpenType();
    // Plain miss records for the query: outputs (32), alignment (33) and in
    // place (8), while the entry traces and miss tracing is on.
    void instanceSpecificFailureForCSO_MO(VekEntry* query);
    void instanceSpecificFailureForCSO_DA(VekEntry* query);
    void instanceSpecificFailureForCSO_IP(VekEntry* query);
    // The miss record of an alignment failure reason (1 to 11; others
    // record nothing). `reason` takes the target interface's
    // BadAlignmentReason.
    void reportAlignmentFailure(VekEntry* query, int reason, void* unused);

    // --- Checksum and script text --------------------------------------------------
    // The digest, seeded with 16 zero bytes, of addCheckSum(md5, true).
    void calculateCheckSum(std::uint32_t words[4]) const;
    static void serializeBoolean(std::string& out, bool value);
    // Nothing for an empty list or one that starts unspecified; else the
    // names in the brace form.
    void serializeRoundingModes(std::string& out) const;
    // The brace form of the texts; callers pass non-empty lists.
    static void serializeStringVector(std::string& out, const StringVector* texts);

    // --- Scripting methods ----------------------------------------------------------
    // The copy's object as a new host value; the caller owns it.
    qvArray* getCopyMethod() const;
    // Throws the diagnostic of isValid, or answers true.
    bool isValidMethod();
    // Whether the object's class has a property of that name.
    bool isValidProperty(const char* name) const;
    // Sets or reads a property of the object's class by name; an unknown
    // name throws "VekInvalidProperty", a conversion error
    // "InvalidPropertyValue".
    void set(const char* name, qvArray* value);
    qvArray* get(const char* name) const;
    bool compareMethod(qvArray* other) const;

    // --- Class names and enumerations ------------------------------------------------
    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName() { return getKorlanPackageClassName(); }
    // The scripting enumerations, registered on first use.
    static ivra::COSDataTypePtr getVekEntryRoundingModeEnum();
    static ivra::COSDataTypePtr getVekEntrySaturationModeEnum();
    static ivra::COSDataTypePtr getVekEntryTypeConversionModeEnum();
    static ivra::COSDataTypePtr getVekEntryEnableDisableEnum();

protected:
    // Copies as the data model copies entries: own peer, own arguments,
    // implementation clone, information copy, trace manager copy; not
    // serialized, nothing visited.
    VekEntry(const VekEntry& other);
    // Assigns the values and deep-copies the owned objects; the peer stays.
    VekEntry& operator=(const VekEntry& other);

    // Makes the peer of the object under construction, of the derived class
    // whose constructor runs (its binding's createPeerForRoot).
    using PeerMaker = ivra::COSInterface* (*)(VekEntry*);
    // For a derived class that makes its own peer in this constructor,
    // before anything below it that needs one.
    VekEntry(int priority, const char* key, const char* genCallback, const char* genFileName,
             PeerMaker makePeer);

    // Replaces the peer by one that createPeer just made for this object.
    void adoptCOSI(ivra::COSInterface* created) { m_peer.adopt(created); }
    // The empty implementation that an entry of a derived class starts with,
    // made when first asked for: a query never asks. It stands as
    // setImplementation would have held it; copies inherit the promise.
    using ImplementationMaker = Implementation* (*)();
    void setDefaultImplementation(ImplementationMaker make);
    void setRequiresAlignment(bool required);
    void setNeedsStringResolution(bool needs) { m_needsStringResolution = needs; }
    void setNeedsNonFiniteSupport(bool needs) { m_needsNonFiniteSupport = needs; }
    // The trace manager's list for the query, under the entry's own DoTrace
    // and the given switch; null when not recording.
    MissList* missListFor(VekEntry* query, bool tracingSwitch) const;
    // Appends a plain record of `id` to the query's list while the entry
    // traces and miss tracing is on.
    void recordPlainMiss(VekEntry* query, std::int32_t id);
    // Whether the checks of VekEntry::instanceSpecificMatch pass for the
    // query at every call site and record nothing.
    bool genericChecksIgnoreCallSite(const VekEntry* query) const;

private:
    // Whether the implementation takes none of the query's leading outputs
    // as an argument, by argument maps that are built.
    bool passesNoOutputOf(const VekEntry* query) const;

    void copyOwnedFrom(const VekEntry& other);
    static void releaseArgs(std::vector<VekArg*>& args);
    static void appendCopies(std::vector<VekArg*>& to, const std::vector<VekArg*>& from);
    Implementation& requireImplementation(int line) const;
    VekTraceManager* makeTraceManager() const;
    Implementation* makeImplementation() const;

    boost::optional<bool> m_inhouse;
    // Null while m_makeImplementation still promises one.
    mutable PeerRef<Implementation> m_implementation;
    mutable ImplementationMaker m_makeImplementation = nullptr;
    ScriptPeer m_peer{getKorlanPackageClassName()};
    std::vector<RoundingMode> m_roundingModes;
    std::int32_t m_priority = 100;
    char* m_key = nullptr;
    CG::VekFacade::Intrinsic m_intrinsic;
    char* m_genCallback = nullptr;
    char* m_genFileName = nullptr;
    char* m_korlanCallback = nullptr;
    // Each holds one reference.
    std::vector<VekArg*> m_conceptualArgs;
    SaturationMode m_saturation = ZMK_SATURATE_UNSPECIFIED;
    bool m_doNotUse = false;
    std::int32_t m_usageCount = 0;
    std::int32_t m_recordedUsageCount = 0;
    bool m_acceptExprInput = true;
    bool m_storeFcnReturnInLocalVar = false;
    bool m_sideEffects = false;
    bool m_isGenerated = false;
    bool m_needsStringResolution = false;
    bool m_needsNonFiniteSupport = false;
    bool m_requiresAlignment = false;
    bool m_inlineKorlanFcn = false;
    char* m_description = nullptr;
    std::uint64_t m_outputArgCount = 0;
    TypeConversionMode m_typeConversionMode = ZMK_EXPLICIT_CONVERSION;
    PeerRef<VekEntryInfo> m_entryInfo;
    CG::Expr* m_cgExpr = nullptr;
    // Each holds one reference.
    std::vector<VekArg*> m_dworkArgs;
    bool m_isSerialized = false;
    // Null until traceManager() first asks; a fresh manager holds nothing.
    mutable PeerRef<VekTraceManager> m_traceManager;
    bool m_excludeFromBuild = true;
    bool m_doTrace = true;
    std::vector<std::string> m_derivedArgs;
    std::map<std::string, void*> m_implArgsInfo;
    bool m_hasCArgWithOpenType = false;
    std::string m_uid = "None";
    std::set<VekEntry*> m_visited;
    bool m_supportSymbolicDimensions = false;
};

} // namespace ZMK_CORE
