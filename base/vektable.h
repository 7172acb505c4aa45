// One named replacement table: the entries that users register, filed by the
// entry's class name and its key (intrinsic id), in insertion order within a
// key. Tables are searched by the control for the best entry of a query, give
// the build information of the entries used, carry the post-load and
// pre-build callbacks, the reserved identifiers and the string-resolution map.
// The control also keeps two tables of its own, its hit cache and miss cache.
#pragma once

#include "base/stringresolver.h"
#include "base/vekcontrol.h"
#include "base/vekrsvid.h"
#include <ondo_vek/base/peerref.h>
#include <ondo_vek/base/scriptpeer.h>

#include <ondo/vekfacade.h>

#include <kadtools/md5checksummodendian.h>

#include <boost/container/small_vector.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class StringVector;
class Vector;
class qvArray;

namespace ivra {
class COSInterface;
}

namespace ZMK_CORE {

class Implementation;
class VekArg;
class VekControlImpl;
class VekEntry;

// The 16-byte seed of a table's content checksum.
struct TestArgs_tag {
    std::array<unsigned char, 16> bytes{};
};

class VekTable {
public:
    static constexpr const char* kAssertPath = "base/vektable";

    // A table named `name` (null: none), version 1.0, tracing on.
    explicit VekTable(const char* name = nullptr);
    // Copies the attributes and the uid counter, and clones every entry
    // (uids kept); a new peer, no argument value.
    VekTable(const VekTable& other);
    VekTable& operator=(const VekTable&) = delete;
    // Releases the table's reference on every entry.
    ~VekTable();

    // A new copy; the caller holds its creation reference.
    VekTable* getCopy() const;
    // A scalar object of a new copy, which then lives by that value alone; the
    // caller owns it.
    qvArray* getCopyMethod() const;

    // --- Peer and lifetime ------------------------------------------------------
    ivra::COSInterface* getCOSI() const { return m_peer.get(); }
    void setCOSI(ivra::COSInterface* instance) { m_peer.set(instance); }
    // The last freeReference destroys the table with its peer.
    void getReference() const { m_peer.addReference(); }
    void freeReference() const { m_peer.releaseReference(); }

    // --- Entries ------------------------------------------------------------------
    // Files the entry under its class name and intrinsic, after the entries
    // already there, and takes one reference on it; an entry already held
    // there changes nothing. With generateUid the entry's uid becomes the
    // table name, ":" and the running counter ("0", "1", ... without name).
    // Null throws "AddEntryInvalidType".
    void addEntry(VekEntry* entry, bool generateUid);
    // A "ZMK.VekEntry" object (its first element), else "AddEntryInvalidType";
    // with validate the entry's own diagnostic is thrown first.
    void addEntryMethod(qvArray* value, bool validate = true);
    // Whether this very object stands under its class name and intrinsic.
    bool contains(const VekEntry* entry) const;
    // Releases every entry; the uid counter stays.
    void clearTable();
    std::size_t getNumEntries() const { return m_numEntries; }
    // Calls `visit` with every entry in class-map order: class names in byte
    // order, intrinsics ascending, insertion order within an intrinsic.
    void forEachEntry(const std::function<void(VekEntry*)>& visit) const;

    // The property "AllEntries": the entries as one host value ("handle"
    // 0 x 1 when none, a scalar for one, else their "vertcat"); the caller
    // owns it.
    qvArray* getAllEntriesProp() const;
    // Null does nothing; an empty value clears; "ZMK.VekEntry" objects replace
    // the entries (validated unless this is the miss cache; a failure is
    // thrown and leaves the entries added before it); anything else throws
    // "AllEntriesInvalidType" and changes nothing.
    void setAllEntriesProp(qvArray* value);
    qvArray* getAllUsedEntries() const;
    // The entries still excluded from the build.
    qvArray* getUnusedEntries() const;
    // Appends the peer of every entry; with usedOnly only of those with a
    // usage or recorded usage count of 1 or more.
    void getEntries(Vector* out, bool usedOnly) const;

    // --- Registration shortcuts ---------------------------------------------------
    // Each makes an entry, fills it from the texts ("y1" output, inputs "u1"
    // ... "uN" of the argument type text), validates it and adds it with a new
    // uid; the table then holds the only reference. A failure throws and adds
    // nothing ("UnsupportedDataType" for a type text that names no type, or
    // the entry's own diagnostic). The Method forms answer the entry's object
    // as a new scalar.
    VekEntry* registerCFunctionEntry(int priority, int numInputs, const char* key,
                                     const char* argType, const char* implName,
                                     const char* implReturnType, const char* declFile,
                                     const char* genCallback, const char* genFileName);
    VekEntry* registerCFunctionEntryWithSE(int priority, int numInputs, const char* key,
                                           const char* argType, const char* implName,
                                           const char* implReturnType, const char* declFile,
                                           const char* genCallback, const char* genFileName);
    VekEntry* registerCMacroEntry(int priority, int numInputs, const char* key, const char* argType,
                                  const char* implName, const char* implReturnType,
                                  const char* declFile, const char* genCallback,
                                  const char* genFileName);
    VekEntry* registerCConstantEntry(int priority, const char* key, const char* argType,
                                     const char* implName, const char* implReturnType,
                                     const char* declFile, const char* genCallback,
                                     const char* genFileName);
    VekEntry* registerCPPFunctionEntry(int priority, int numInputs, const char* key,
                                       const char* argType, const char* implName,
                                       const char* implReturnType, const char* declFile,
                                       const char* nameSpace, const char* genCallback,
                                       const char* genFileName);
    // A macro entry whose return type the target's int width promotes.
    VekEntry* registerCPromotableMacroEntry(int priority, int numInputs, const char* key,
                                            const char* argType, const char* implName,
                                            const char* implReturnType, const char* declFile,
                                            const char* genCallback, const char* genFileName);
    // supportNonFinite is "ENABLE", "DISABLE" or "UNSPECIFIED" (exactly), else
    // "InvalidPropertyValue".
    VekEntry* registerCustomizationEntry(int priority, int numInputs, const char* key,
                                         const char* inputType, const char* outputType,
                                         bool inlineFcn, const char* supportNonFinite,
                                         bool precise);

    qvArray* registerCFunctionEntryMethod(int priority, int numInputs, const char* key,
                                          const char* argType, const char* implName,
                                          const char* implReturnType, const char* declFile,
                                          const char* genCallback, const char* genFileName);
    qvArray* registerCFunctionEntryWithSEMethod(int priority, int numInputs, const char* key,
                                                const char* argType, const char* implName,
                                                const char* implReturnType, const char* declFile,
                                                const char* genCallback, const char* genFileName);
    qvArray* registerCMacroEntryMethod(int priority, int numInputs, const char* key,
                                       const char* argType, const char* implName,
                                       const char* implReturnType, const char* declFile,
                                       const char* genCallback, const char* genFileName);
    qvArray* registerCConstantEntryMethod(int priority, const char* key, const char* argType,
                                          const char* implName, const char* implReturnType,
                                          const char* declFile, const char* genCallback,
                                          const char* genFileName);
    qvArray* registerCPPFunctionEntryMethod(int priority, int numInputs, const char* key,
                                            const char* argType, const char* implName,
                                            const char* implReturnType, const char* declFile,
                                            const char* nameSpace, const char* genCallback,
                                            const char* genFileName);
    qvArray* registerCPromotableMacroEntryMethod(int priority, int numInputs, const char* key,
                                                 const char* argType, const char* implName,
                                                 const char* implReturnType, const char* declFile,
                                                 const char* genCallback, const char* genFileName);
    qvArray* registerCustomizationEntryMethod(int priority, int numInputs, const char* key,
                                              const char* inputType, const char* outputType,
                                              bool inlineFcn, const char* supportNonFinite,
                                              bool precise = true);

    // --- Arguments from type text -------------------------------------------------
    // A new argument (the caller holds its one reference), or null for a text
    // that names no type.
    static VekArg* getVekArgFromString(const std::string& name, const std::string& typeText);
    static VekArg* getVekArgFromString(const std::string& name, const std::string& typeText,
                                       double re, double im);
    static VekArg* getVekDWorkFromString(const std::string& name, const std::string& typeText);
    // The argument's object as a new scalar; "UnsupportedDataType" with the
    // type text when it names no type.
    static qvArray* getVekArgFromStringMethod(const std::string& name, const std::string& typeText);
    static qvArray* getVekArgFromStringMethod(const std::string& name, const std::string& typeText,
                                              double value);
    static qvArray* getVekArgFromStringMethod(const std::string& name, const std::string& typeText,
                                              double re, double im);
    static qvArray* getVekDWorkFromStringMethod(const std::string& name,
                                                const std::string& typeText);
    // As getVekArgFromStringMethod, with the type (a pointer's pointed-to
    // type) read-only.
    static qvArray* getReadOnlyVekArgFromStringMethod(const std::string& name,
                                                      const std::string& typeText);

    // --- Search -------------------------------------------------------------------
    // The best entry for the query among the entries of its class name and
    // intrinsic, in insertion order: a strictly lower priority number wins,
    // the first wins ties. Skips template-language (".wsp") generators unless
    // allowed, and entries that do not suit the hardware. A rejected
    // candidate goes to the control (when given) as a hit without effect.
    // The process-wide miss-tracing switch is off while the table's trace
    // flag is off or a candidate that does not trace is matched, and has its
    // old value again afterwards, also when a match throws.
    // The answer is a table entry, or a generated copy (isGenerated) whose one
    // reference the caller takes over. Never raises a diagnostic.
    VekEntry* findMatch(VekEntry* query, const VekControl::Options_tag& opts,
                        bool allowWspCallbacks, VekControlImpl* control);
    // Null for a null query, else findMatch.
    VekEntry* match(VekEntry* query, const VekControl::Options_tag& opts, bool allowWspCallbacks,
                    VekControlImpl* control);
    // The scripting method "match": the winner's object for the first
    // "ZMK.VekEntry" element of `value` with these bit widths, else null.
    qvArray* matchMethod(qvArray* value, double charBits, double shortBits, double intBits,
                         double longBits, bool coder);
    // The usage count of the table entry that wins for the query; 0 without.
    int queryFcnImplementUsageCount(VekEntry* query, const VekControl::Options_tag& opts);
    // Whether the table fits the operating system and the host's mode.
    bool okToUse() const;
    bool keyNameIsRegistered(const char* key) const;
    bool keyNameIsRegistered(const CG::VekFacade::Intrinsic& intrinsic) const;
    // Raised, over all tables of the process, whenever a table's answer of
    // keyNameIsRegistered(intrinsic) or okToUse() may change: a key new to
    // a table, a table emptied, or a change of the operating systems or the
    // accelerator mode. Whoever keeps such answers keys them by it.
    static std::uint64_t registrationGeneration() { return s_registrationGeneration; }
    // Some entry of that intrinsic passes VekEntry::isGivenType(check).
    bool keyNameIsRegistered(const CG::VekFacade::Intrinsic& intrinsic,
                             VekControl::TypeEntryCheck check) const;
    // Some entry of the named bucket (every bucket for null) passes
    // VekEntry::isGivenType(check).
    bool containsTypeEntry(VekControl::TypeEntryCheck check, const char* className) const;
    // Whether some operation entry has been used.
    bool operationReplacementOccurred() const;

    // --- Build information ----------------------------------------------------------
    // Each appends the lists of the C entries (only those no longer excluded
    // from the build give anything), in class-map order.
    // Headers: entries with a usage count of 1 or more.
    void getHeaders(std::set<std::string>* headers, bool inlineUtil) const;
    // Headers: entries with a recorded usage count of 1 or more.
    void getRecordedHeaders(std::set<std::string>* headers, bool inlineUtil) const;
    void getSourceFiles(std::set<std::string>* files) const;
    void getUncopiedSourceFiles(std::set<std::string>* files) const;
    void getFilesCopiedToBldDir(std::set<std::string>* files) const;
    void getSourcePaths(StringVector* paths) const;
    void getUncopiedSourcePaths(StringVector* paths) const;
    void getIncludePaths(StringVector* paths) const;
    void getUncopiedIncludePaths(StringVector* paths) const;
    void getCompileFlags(StringVector* flags) const;
    void getLinkFlags(StringVector* flags) const;
    void getLinkObjs(StringVector* objects) const;
    void getLinkObjsPaths(StringVector* paths) const;
    void getOtherFiles(StringVector* files) const;
    void getSearchPaths(StringVector* paths) const;
    // The peers of the used entries, included in the build, whose gen
    // callback names a ".wsp" file.
    void getWSPCallList(Vector* out) const;

    // --- Callbacks ---------------------------------------------------------------------
    // Call the named scripting function with the table's object; a host
    // failure is thrown. Nothing without a name.
    void doPostLoadCallback();
    void doPreZMKBuildCallback();
    // Every entry decides with the table's resolver whether it needs string
    // resolution.
    void doPostLoadProcessing();
    // The gen callback of every entry included in the build, with the text.
    void runFcnImpCallbacks(const char* text);

    // --- Reserved identifiers and string resolution -----------------------------------
    // The property "ReservedSymbols"; the getter's value is the caller's.
    qvArray* getReservedIdentifiers() const;
    void setReservedIdentifiers(qvArray* value);
    // Appends every user-given reserved identifier.
    void getReservedSymbols(StringVector* out) const;
    // The user-given identifiers and the names (with headers) that the
    // entries' implementations declare, with this table as library; built on
    // first demand and kept until the entries or the identifiers change.
    const VekRsvId::RsvInfoMap& getReservedIdInfos();
    // The property "StringResolutionMap"; the getter's value is the caller's.
    qvArray* getStringResolutionMap() const;
    void setStringResolutionMap(qvArray* value);
    StringResolver& getStringResolver() { return m_stringResolver; }
    // Switches the expansion of "$N".
    void supportNonFinite(bool on);

    // --- Script text -------------------------------------------------------------------
    // Writes the table as a function file of the scripting language that
    // rebuilds it (the scripting method "serialize").
    void serialize(const char* fileName);
    // The string-resolution map's and the reserved identifiers' lines of that
    // text; nothing without a map or identifiers. A text that cannot be read
    // raises the host's extension error.
    void serializeStringResolutionMap(std::ostream& out) const;
    void serializeReservedIdentifies(std::ostream& out) const;

    // --- Checksum and integrity -------------------------------------------------------
    // Feeds the seed, the entries (with their class names when asked), the
    // derived reserved identifiers and the string-resolution map.
    void unittest(const TestArgs_tag& args, MD5CheckSumModEndian& md5, bool withClassNames);
    // The content digests (zero seed, class names) are equal; `other` must
    // not be null.
    bool compare(VekTable* other);
    // The scripting method "testArgs": null unless the text is the integrity
    // text; else a 1 x 1 structure "Arg_1" ... "Arg_4" holding the words of
    // the table's digest seeded with integritySeed(), without class names.
    qvArray* testArgMethod(const char* text);
    // The text that unlocks testArgs.
    static constexpr const char* kIntegrityText = "ZMK.VekTable:testArgs";
    // The seed of the integrity check (the MD5 digest of the integrity text);
    // the control seeds its check of a table's "ArgValue" with it.
    static const TestArgs_tag& integritySeed();
    // The digest as four 32-bit words, each from four bytes in the digest's
    // fixed (little-endian) order.
    static void digestToWords(const MD5CheckSumModEndian::Digest& digest, std::uint32_t words[4]);

    // --- Usage and target -----------------------------------------------------------------
    // Every entry's reset (counts, trace records, visited set), then the
    // resolver's (cache cleared, every symbol enabled).
    void resetUsageCounts();
    void resetRecordedUsageCounts();
    void setSuitableForHardware(const VekControl::Options_tag& opts);

    // --- Attributes ---------------------------------------------------------------------
    // Texts are kept only when 1 to 1024 characters long, else null.
    const char* getName() const { return m_name; }
    void setName(const char* name);
    const char* getFullName() const { return m_fullName; }
    void setFullName(const char* fullName);
    double getDatenum() const { return m_datenum; }
    void setDatenum(double datenum) { m_datenum = datenum; }
    const char* getOS() const { return m_os; }
    void setOS(const char* os);
    const char* getCurrentOS() const { return m_currentOS; }
    void setCurrentOS(const char* os);
    const char* getTargetOS() const { return m_targetOS; }
    void setTargetOS(const char* os);
    const char* getPostLoadCallback() const { return m_postLoadCallback; }
    void setPostLoadCallback(const char* callback);
    const char* getPreZMKBuildCallback() const { return m_preBuildCallback; }
    void setPreZMKBuildCallback(const char* callback);
    bool getUseInAccelOnly() const { return m_useInAccelOnly; }
    void setUseInAccelOnly(bool accelOnly) {
        m_useInAccelOnly = accelOnly;
        ++s_registrationGeneration;
    }
    bool getCurrentModeIsAccel() const { return m_currentModeIsAccel; }
    void setCurrentModeIsAccel(bool accel) {
        m_currentModeIsAccel = accel;
        ++s_registrationGeneration;
    }
    bool doTrace() const { return m_doTrace; }
    void setDoTrace(bool trace) { m_doTrace = trace; }
    bool getInhouse() const { return m_inhouse; }
    // Also the in-house flag of every entry held.
    void setInhouse(bool inhouse);
    // The control's own cache tables.
    bool isHitCache() const { return m_isHitCache; }
    bool isMissCache() const { return m_isMissCache; }
    bool isCache() const { return m_isHitCache || m_isMissCache; }
    void setIsHitCache(bool hitCache) { m_isHitCache = hitCache; }
    void setIsMissCache(bool missCache) { m_isMissCache = missCache; }

    // The test-argument value. The table owns what setArgValue gives it (the
    // old value is destroyed); the Prop forms exchange shared data copies,
    // the getter's being the caller's.
    qvArray* getArgValue() const { return m_argValue; }
    void setArgValue(qvArray* value);
    qvArray* getArgValueProp() const;
    void setArgValueProp(qvArray* value);

    // "major.minor"; the text lives until the next call.
    const char* getVersionNumberString() const;
    // Number, any one character, number; else "BadVersionNumber" (a major
    // number read before the failure stays).
    void setVersionNumber(const char* text);
    std::int16_t getMajorVersion() const { return m_majorVersion; }
    std::int16_t getMinorVersion() const { return m_minorVersion; }
    std::uint64_t getUidCounter() const { return m_uidCounter; }

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();

private:
    // The entries of one class name: by intrinsic id in ascending order, each
    // list in insertion order, with a hashed index for the search. The entries
    // without intrinsic (named functions) are filed by key text as well, in
    // insertion order, so that a search need not walk every named function.
    struct Bucket {
        std::map<std::int32_t, std::vector<VekEntry*>> byIntrinsic;
        std::unordered_map<std::int32_t, std::vector<VekEntry*>*> index;
        std::unordered_map<std::string, std::vector<VekEntry*>> namedByKey;

        const std::vector<VekEntry*>* candidates(std::int32_t intrinsic) const;
        // The named entries filed under the key text (null: empty), or null.
        const std::vector<VekEntry*>* namedCandidates(const char* key) const;
    };
    using ClassMap = std::map<std::string, Bucket, std::less<>>;

    // What a search found: the answer, whether the search made it (and holds
    // its reference), and the table entry it came from.
    struct SearchResult {
        VekEntry* entry = nullptr;
        bool fresh = false;
        VekEntry* candidate = nullptr;
    };
    SearchResult search(VekEntry* query, const VekControl::Options_tag& opts,
                        bool allowWspCallbacks, VekControlImpl* control);
    // The result ready for use with the table's resolver: itself, or a
    // resolved generated copy. A table entry (`candidate`) is never resolved
    // in place; `fresh` holds whatever the search made.
    VekEntry* resolveStrings(VekEntry* result, const VekEntry* candidate, PeerRef<VekEntry>& fresh);

    const Bucket* findBucket(const char* className) const;
    static bool hasWspCallback(const VekEntry& entry);

    // Registration pieces.
    VekEntry* finishRegistration(VekEntry* entry);
    void populateFunctionEntry(VekEntry* entry, int numInputs, const char* argType,
                               const char* implName, const char* implReturnType,
                               const char* declFile);
    void populateCustomizationEntry(VekEntry* entry, int priority, int numInputs, const char* key,
                                    const char* inputType, const char* outputType, bool inlineFcn,
                                    const char* supportNonFinite, bool precise);
    static qvArray* handOverEntry(VekEntry* entry);

    // Build-information pieces.
    void getReservedIdInfoFromImpl(const Implementation* impl, bool needsResolution);
    const char* storeResolvedText(std::string text);
    void dropReservedIdInfos();
    void runCallback(const char* name);
    void calculateCheckSum(std::uint32_t words[4]);
    static qvArray* getAllEntriesHelper(const Vector& entries);

    static std::uint64_t s_registrationGeneration;

    ScriptPeer m_peer{getKorlanPackageClassName()};
    char* m_name = nullptr;
    ClassMap m_classMap;
    // Where each entry stands (the intrinsic ids it was filed under); makes
    // contains and addEntry independent of the number of entries per key.
    // Nearly every entry stands under one id, kept in the map's node.
    std::unordered_map<const VekEntry*, boost::container::small_vector<std::int32_t, 1>> m_held;
    // The intrinsic ids of all buckets: whether the table registers a key is
    // asked on every call lookup.
    std::unordered_set<std::int32_t> m_intrinsics;
    std::size_t m_numEntries = 0;
    std::int16_t m_majorVersion = 1;
    std::int16_t m_minorVersion = 0;
    bool m_isHitCache = false;
    bool m_isMissCache = false;
    std::unique_ptr<VekRsvId> m_reservedIds;
    bool m_reservedIdInfosBuilt = false;
    char* m_postLoadCallback = nullptr;
    char* m_preBuildCallback = nullptr;
    StringResolver m_stringResolver;
    std::list<std::string> m_resolvedTexts;
    qvArray* m_argValue = nullptr;
    char* m_fullName = nullptr;
    double m_datenum = 0;
    char* m_os = nullptr;
    char* m_currentOS = nullptr;
    char* m_targetOS = nullptr;
    bool m_inhouse = false;
    bool m_doTrace = true;
    bool m_useInAccelOnly = false;
    bool m_currentModeIsAccel = false;
    std::uint64_t m_uidCounter = 0;
};

} // namespace ZMK_CORE
