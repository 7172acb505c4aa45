// The base of every replacement entry whose implementation is C or C++ code:
// the kind of implementation (macro, function, constant), the ten lists of
// build information and what the build collects from them, the switch to a
// C++ implementation, validation against the implementation, the match of
// entries written in the scripting language ("do_match") and the script text.
//
// For derived classes: each constructor (the copy constructor too) replaces
// the peer by one of its own class, adoptCOSI(<Kind>COS::createPeer(this)).
#pragma once

#include <ondo_vek/base/vekentry.h>

#include <hesk/stringvector.h>

#include <array>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace ZMK_CORE {

class Argument;
class CImplementation;
class VekArgStruct;

class VekCEntry : public VekEntry {
public:
    // The path under which C entries report broken invariants.
    static constexpr const char* kAssertPath = "c/vekcentry";

    enum EntryImplType : std::int32_t {
        FCN_IMPL_MACRO = 0,
        FCN_IMPL_FUNCT = 1,
        FCN_IMPL_CONST = 2,
    };

    // The build-information lists, in the order in which the entry holds them.
    // (vekcentrylists.def names them in the same order.)
    enum class BuildList : int {
        AdditionalHeaderFiles,
        AdditionalSourceFiles,
        AdditionalIncludePaths,
        AdditionalSourcePaths,
        OtherFiles,
        SearchPaths,
        AdditionalLinkObjs,
        AdditionalLinkFlags,
        AdditionalCompileFlags,
        AdditionalLinkObjsPaths,
    };
    static constexpr std::size_t kNumBuildLists = 10;
    // The list's name as scripts know it ("AdditionalHeaderFiles").
    static const char* getBuildListName(BuildList list);

    // An empty C implementation that only this entry holds, ten empty lists;
    // a macro does not accept expression inputs.
    explicit VekCEntry(EntryImplType kind = FCN_IMPL_FUNCT, int priority = 100,
                       const char* key = nullptr, const char* genCallback = nullptr,
                       const char* genFileName = nullptr);
    // The base's copy, the kind and copies of the lists; the copy has its own
    // peer.
    VekCEntry(const VekCEntry& other);
    // The base part, the kind and the lists' contents; the two entries never
    // share a list.
    VekCEntry& operator=(const VekCEntry& other);

    // --- Virtual operations of VekEntry ---------------------------------------
    ~VekCEntry() override;
    VekCEntry* getCopy() const override;
    // The whole script text, in a buffer that the next call overwrites.
    const char* serialize() override;
    // Null when valid, else the first failure; changes the entry: the argument
    // maps are rebuilt, requiresAlignment set and the outputs recounted. A
    // failure found while comparing an argument pair is thrown instead.
    tvsvDiagnosticPtr isValid() override;
    void setAcceptExprInput(bool accept) override;
    // "VekCEntry".
    const char* getClassName() const override;
    // "VekCEntry", the kind and six of the lists (paths are not part of it),
    // then the base's part with its flag false.
    void addCheckSum(MD5CheckSumModEndian& md5, bool flag) const override;
    void determineStringResolution(StringResolver& resolver) override;
    void resolveStrings(StringResolver& resolver) override;
    bool isC() const override { return true; }
    bool getInPlaceImplInfo(std::map<int, int>* pairs) const override;

    // --- Virtual operations of VekCEntry --------------------------------------
    // Each adds nothing while the entry is excluded from the build. Lists
    // contribute their non-empty texts; the implementation its texts that are
    // set. Sets keep one copy of a text, lists append.
    virtual void getHeaders(std::set<std::string>* headers, bool inlineUtil) const;
    virtual void getSourceFiles(std::set<std::string>* files) const;
    virtual void getUncopiedSourceFiles(std::set<std::string>* files) const;
    virtual void getSourcePaths(StringVector* paths) const;
    virtual void getUncopiedSourcePaths(StringVector* paths) const;
    virtual void getIncludePaths(StringVector* paths) const;
    virtual void getUncopiedIncludePaths(StringVector* paths) const;
    virtual void getFilesCopiedToBldDir(std::set<std::string>* files) const;
    // Replaces a C implementation by a C++ copy of it; a C++ one stays.
    virtual void enableNpopulateCPP();
    // Only the entry kinds that reach it have algorithm parameters; here it
    // is a broken invariant.
    virtual void serializeAlgorithmParams(std::string& out) const;

protected:
    // For a derived class: its peer is made first, in the base constructor.
    VekCEntry(EntryImplType kind, int priority, const char* key, const char* genCallback,
              const char* genFileName, PeerMaker makePeer);

    // Outputs "y1", "y2", ... and inputs "u1", "u2", ... each numbered in
    // order, the first argument "y1"; "BadConArgName" (name, expected).
    virtual tvsvDiagnosticPtr validateConceptualArgNames() const;
    // Whether an implementation argument that no conceptual argument feeds
    // may be other than a constant.
    virtual bool allowNonConstImplArg() const { return false; }

public:
    // --- Build information ------------------------------------------------------
    void getCompileFlags(StringVector* flags) const;
    void getLinkFlags(StringVector* flags) const;
    void getLinkObjs(StringVector* objects) const;
    void getLinkObjsPaths(StringVector* paths) const;
    void getOtherFiles(StringVector* files) const;
    void getSearchPaths(StringVector* paths) const;

    // The lists themselves (never null), their appenders, and their scripting
    // properties: a new host array the caller owns; a null value does
    // nothing, anything that is not a list of texts raises
    // "InvalidPropertyValue" and leaves the list as it was.
    StringVector* getBuildList(BuildList list) const;
    qvArray* getBuildListProp(BuildList list) const;
    void setBuildListProp(BuildList list, qvArray* value);

    void addAdditionalHeaderFile(const char* text) {
        getBuildList(BuildList::AdditionalHeaderFiles)->addElement(text);
    }
    void addAdditionalSourceFile(const char* text) {
        getBuildList(BuildList::AdditionalSourceFiles)->addElement(text);
    }
    void addAdditionalIncludePath(const char* text) {
        getBuildList(BuildList::AdditionalIncludePaths)->addElement(text);
    }
    void addAdditionalSourcePath(const char* text) {
        getBuildList(BuildList::AdditionalSourcePaths)->addElement(text);
    }
    void addOtherFile(const char* text) { getBuildList(BuildList::OtherFiles)->addElement(text); }
    void addSearchPath(const char* text) { getBuildList(BuildList::SearchPaths)->addElement(text); }
    void addAdditionalLinkObj(const char* text) {
        getBuildList(BuildList::AdditionalLinkObjs)->addElement(text);
    }
    void addAdditionalLinkFlag(const char* text) {
        getBuildList(BuildList::AdditionalLinkFlags)->addElement(text);
    }
    void addAdditionalCompileFlag(const char* text) {
        getBuildList(BuildList::AdditionalCompileFlags)->addElement(text);
    }
    void addAdditionalLinkObjPath(const char* text) {
        getBuildList(BuildList::AdditionalLinkObjsPaths)->addElement(text);
    }

    StringVector* getAdditionalHeaderFiles() const {
        return getBuildList(BuildList::AdditionalHeaderFiles);
    }
    StringVector* getAdditionalSourceFiles() const {
        return getBuildList(BuildList::AdditionalSourceFiles);
    }
    StringVector* getAdditionalIncludePaths() const {
        return getBuildList(BuildList::AdditionalIncludePaths);
    }
    StringVector* getAdditionalSourcePaths() const {
        return getBuildList(BuildList::AdditionalSourcePaths);
    }
    StringVector* getOtherFiles() const { return getBuildList(BuildList::OtherFiles); }
    StringVector* getSearchPaths() const { return getBuildList(BuildList::SearchPaths); }
    StringVector* getAdditionalLinkObjs() const {
        return getBuildList(BuildList::AdditionalLinkObjs);
    }
    StringVector* getAdditionalLinkFlags() const {
        return getBuildList(BuildList::AdditionalLinkFlags);
    }
    StringVector* getAdditionalCompileFlags() const {
        return getBuildList(BuildList::AdditionalCompileFlags);
    }
    StringVector* getAdditionalLinkObjsPaths() const {
        return getBuildList(BuildList::AdditionalLinkObjsPaths);
    }

    qvArray* getAdditionalHeaderFilesProp() const {
        return getBuildListProp(BuildList::AdditionalHeaderFiles);
    }
    void setAdditionalHeaderFilesProp(qvArray* value) {
        setBuildListProp(BuildList::AdditionalHeaderFiles, value);
    }
    qvArray* getAdditionalSourceFilesProp() const {
        return getBuildListProp(BuildList::AdditionalSourceFiles);
    }
    void setAdditionalSourceFilesProp(qvArray* value) {
        setBuildListProp(BuildList::AdditionalSourceFiles, value);
    }
    qvArray* getAdditionalIncludePathsProp() const {
        return getBuildListProp(BuildList::AdditionalIncludePaths);
    }
    void setAdditionalIncludePathsProp(qvArray* value) {
        setBuildListProp(BuildList::AdditionalIncludePaths, value);
    }
    qvArray* getAdditionalSourcePathsProp() const {
        return getBuildListProp(BuildList::AdditionalSourcePaths);
    }
    void setAdditionalSourcePathsProp(qvArray* value) {
        setBuildListProp(BuildList::AdditionalSourcePaths, value);
    }
    qvArray* getOtherFilesProp() const { return getBuildListProp(BuildList::OtherFiles); }
    void setOtherFilesProp(qvArray* value) { setBuildListProp(BuildList::OtherFiles, value); }
    qvArray* getSearchPathsProp() const { return getBuildListProp(BuildList::SearchPaths); }
    void setSearchPathsProp(qvArray* value) { setBuildListProp(BuildList::SearchPaths, value); }
    qvArray* getAdditionalLinkObjsProp() const {
        return getBuildListProp(BuildList::AdditionalLinkObjs);
    }
    void setAdditionalLinkObjsProp(qvArray* value) {
        setBuildListProp(BuildList::AdditionalLinkObjs, value);
    }
    qvArray* getAdditionalLinkFlagsProp() const {
        return getBuildListProp(BuildList::AdditionalLinkFlags);
    }
    void setAdditionalLinkFlagsProp(qvArray* value) {
        setBuildListProp(BuildList::AdditionalLinkFlags, value);
    }
    qvArray* getAdditionalCompileFlagsProp() const {
        return getBuildListProp(BuildList::AdditionalCompileFlags);
    }
    void setAdditionalCompileFlagsProp(qvArray* value) {
        setBuildListProp(BuildList::AdditionalCompileFlags, value);
    }
    qvArray* getAdditionalLinkObjsPathsProp() const {
        return getBuildListProp(BuildList::AdditionalLinkObjsPaths);
    }
    void setAdditionalLinkObjsPathsProp(qvArray* value) {
        setBuildListProp(BuildList::AdditionalLinkObjsPaths, value);
    }

    // --- Implementation kind and C++ ----------------------------------------------
    EntryImplType getImplType() const { return m_implType; }
    void setImplType(EntryImplType kind);
    // The "ImplType" property.
    void setImplTypeProp(EntryImplType kind);
    // The C++ implementation's namespace; "NotInCPPMode" unless the
    // implementation is C++.
    const char* getNameSpaceMethod() const;
    void setNameSpaceMethod(const char* nameSpace);

    // --- Script text ------------------------------------------------------------------
    void serializeClassName(std::string& out) const;
    void serializeImplementationType(std::string& out) const;
    // The parameter lines that the entry kinds' parameter calls hold: Key,
    // Priority and ImplementationName, then what differs from `defaults` (a
    // default entry of the same kind) and the lists that are not empty.
    void serializeGeneralProps(std::string& out, const VekCEntry* defaults) const;
    // The lines after those three, each beginning with ", ..." and a line
    // end: the table writer's common parameters follow its Priority line
    // with them.
    void serializeParametersAgainst(std::string& out, const VekCEntry& defaults) const;
    void serializeEntryInfo(std::string& out) const;
    void serializeConceptualArgs(std::string& out) const;
    void serializeDWorkArgs(std::string& out) const;

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName() { return getKorlanPackageClassName(); }
    // "ZmkImplementationType", registered on first use.
    static ivra::COSDataTypePtr getVekEntryImplTypeEnum();
    static const char* getImplTypeName(EntryImplType kind);

protected:
    // Pairs (input index - number of outputs, output index) of conceptual
    // arguments that `impl` computes in place.
    bool getInPlaceImplInfo(Implementation* impl, std::map<int, int>* pairs) const;
    // Whether an argument of the implementation names an in-place partner:
    // without one there is no pair. Reads no argument map.
    bool implNamesInPlacePartner() const;

    // Checks one conceptual argument against the implementation argument of
    // its name; each throws its first failure.
    void validateArgs(Argument* conceptual, Argument* impl);
    void validateArgs(VekArgStruct* conceptual, VekArg* impl);

    // Whether both types agree once matrix, pointer and complex layers are
    // taken off.
    static bool ArgsHaveSameBaseType(const Argument* a, const Argument* b);
    // A matrix or pointer argument, by its class or its type.
    static bool isArgumentMatrixOrPointerType(const Argument* arg);
    // A complex argument, or one whose type is complex below its matrix and
    // pointer layers.
    static bool isArgumentComplexType(const Argument* arg);
    // The first conceptual argument of that name (null finds nothing) and its
    // position, else null and -1.
    Argument* findConceptualArg(const char* name, int& index) const;

    // Asks the scripting class's "do_match" for the entry that serves
    // `query`: this entry, a new generated entry that the caller holds
    // through one reference, or null. Why it gave none is recorded while
    // tracing; a returned entry that fails isValid is thrown after the host
    // state is restored.
    VekCEntry* callDoMatchInKORLAN(VekCEntry* query, short charBits, short shortBits, short intBits,
                                   short longBits, short longLongBits);

    bool determineStringResolution(StringVector* texts, StringResolver& resolver);
    void resolveStrings(StringVector* texts, StringResolver& resolver);

    // Whether the gen callback copies the files into the build folder.
    bool isCopiedToBuildFolder() const;
    // Whether getHeaders with the inline-utility flag adds nothing at all:
    // the gen callback is a ".wsp" file, or `impl` declares in the
    // non-finite header a constant that the key names.
    bool headersSuppressed(const Implementation* impl, bool inlineUtil) const;

private:
    void appendList(StringVector* out, BuildList list) const;
    void insertList(std::set<std::string>* out, BuildList list) const;
    void copyListsFrom(const VekCEntry& other);
    // A diagnostic of the implementation arguments, or null.
    tvsvDiagnosticPtr validateImplementationArgs(CImplementation& impl);
    tvsvDiagnosticPtr validateConceptualArgs(CImplementation& impl);
    tvsvDiagnosticPtr validateReturn(CImplementation& impl);
    // The entry that "do_match" answered in `output`, checked; a failure of a
    // new entry's validation goes into `failure`.
    VekCEntry* entryFromDoMatch(VekCEntry* query, const qvArray* output,
                                std::exception_ptr& failure);

    EntryImplType m_implType = FCN_IMPL_FUNCT;
    // Empty until getBuildList first asks for it.
    mutable std::array<std::unique_ptr<StringVector>, kNumBuildLists> m_lists;
}; // namespace ZMK_CORE

} // namespace ZMK_CORE
