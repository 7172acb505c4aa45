// What a replacement entry calls in generated code: the function (or macro)
// name, its arguments in call order, the header and source files and paths
// that the build needs, and an optional descriptor of the whole. The base of
// the C and C++ implementations, which add the return argument and the maps
// between conceptual and implementation arguments.
#pragma once

#include <ondo_vek/base/peerref.h>
#include <ondo_vek/base/scriptpeer.h>
#include <ondo_vek/base/vekcontroloptions.h>

#include <tv_services/tvsvstring.h>

#include <cstddef>
#include <list>
#include <set>
#include <string>
#include <vector>

class MD5CheckSumModEndian;
class Vector;
class qvArray;

namespace ivra {
class COSInterface;
}

namespace ZMK_CORE {

class Argument;
class ArgumentDescriptor;
class StringResolver;
class VekArg;

class Implementation {
public:
    // The path under which the base class reports broken invariants.
    static constexpr const char* kAssertPath = "export/include/ondo_vek/base/implementation";

    // Each text is kept only when 1 to 1024 characters long.
    explicit Implementation(const char* name = nullptr, const char* headerFile = nullptr,
                            const char* sourceFile = nullptr, const char* headerPath = nullptr,
                            const char* sourcePath = nullptr);
    // Copies the texts, the descriptor and each argument; the argument copies
    // share their originals' types. The copy has its own peer.
    Implementation(const Implementation& other);
    // Implementations are copied only by construction and clone().
    Implementation& operator=(const Implementation&) = delete;

    // --- Virtual operations, in this order --------------------------------------
    virtual ~Implementation();
    // The name that generated code calls.
    virtual const char* getEmitName() const { return getName(); }
    virtual bool isC() const { return false; }
    virtual bool isCPP() const { return false; }
    // Whether every argument fits the target's word lengths.
    virtual bool suitableForHardware(const VekControlOptions& opts) const;
    // Name, header file, source file, then the arguments and the descriptor;
    // the paths are not part of it.
    virtual void addCheckSum(MD5CheckSumModEndian& md5, bool flag) const;
    // Appends the script statements of the arguments and the descriptor.
    virtual void serialize(std::string& out) const;
    virtual tvsvString getPreview() const { return tvsvString(); }
    // getPreview() as a host string; the caller owns it.
    virtual qvArray* getPreviewMethod() const;
    virtual std::string getSpecification(bool strict) const;

    // The argument maps belong to C implementations; asking a plain
    // implementation for them is a broken invariant.
    virtual void populateArgMapsIfNecessary(const std::vector<VekArg*>& conceptualArgs,
                                            const std::vector<VekArg*>* dworkArgs);
    virtual std::list<int> findCargIdx(const std::vector<VekArg*>& conceptualArgs, const char* name,
                                       std::set<std::size_t>* used) const;
    virtual void refreshArgMaps(const std::vector<VekArg*>& conceptualArgs,
                                const std::vector<VekArg*>* dworkArgs);
    virtual void clearArgMaps();
    virtual bool isArgMapsInitialized() const { return false; }
    // The list stays valid while the argument maps do.
    virtual const std::list<int>& getConceptualArgIndexList(std::size_t implIndex) const;
    virtual void getImplArgIndexMap(std::vector<int>& out) const;
    virtual int getImplInputArgIndex(std::size_t conceptualIndex) const;
    virtual int getDWorkArgIndex(std::size_t implIndex) const;
    virtual int getImplReturnConceptualArgIndex() const;
    virtual Implementation* clone() const;

    // --- Arguments ----------------------------------------------------------------
    // Takes one reference on the argument; null is ignored.
    void addArgument(Argument* argument);
    const std::vector<Argument*>& getArgs() const { return m_args; }
    std::vector<Argument*>& getArgs() { return m_args; }
    int getNumInputs() const { return static_cast<int>(m_args.size()); }
    // The count follows the arguments; scripts may write it to no effect.
    void setNumInputs(int) {}
    bool usesDWorkArg() const;
    // Appends each argument's scripting object.
    void populateArgVec(Vector* out) const;

    // --- Texts --------------------------------------------------------------------
    const char* getName() const { return m_name; }
    void setName(const char* name);
    const char* getDeclarationFile() const { return m_headerFile; }
    void setDeclarationFile(const char* headerFile);
    const char* getDefinitionFile() const { return m_sourceFile; }
    void setDefinitionFile(const char* sourceFile);
    const char* getDeclarationPath() const { return m_headerPath; }
    void setDeclarationPath(const char* headerPath);
    const char* getDefinitionPath() const { return m_sourcePath; }
    void setDefinitionPath(const char* sourcePath);

    // --- Descriptor ---------------------------------------------------------------
    ArgumentDescriptor* getDescriptor() const { return m_descriptor.get(); }
    // Holds one reference on the descriptor; null clears.
    void setDescriptor(ArgumentDescriptor* descriptor);
    // The descriptor's alignment boundary, 0 without descriptor.
    int getAlignment() const;

    // --- String resolution ----------------------------------------------------------
    // The name, header file, header path and source path hold a symbol; the
    // source file is not looked at.
    bool needsStringResolution(StringResolver& resolver) const;
    // Resolves those four texts.
    void resolveStrings(StringResolver& resolver);

    // --- Script text ------------------------------------------------------------------
    // The entry's "'ImplementationHeaderFile', '...'" pairs for the texts that
    // are set (the entry writes the name).
    void serializeProperties(std::string& out) const;

    // --- Scripting properties -------------------------------------------------------
    // An empty 0 x 1 "ZMK.Argument" array, one argument's object, or the
    // arguments' objects concatenated vertically; the caller owns it.
    qvArray* getArgumentsProp() const;
    // Null does nothing, an empty value clears, "ZMK.Argument" objects replace
    // the arguments; anything else throws "ImplArgPropInvalidParam".
    void setArgumentsProp(qvArray* value);
    // A scalar of the descriptor's object, or null; the caller owns it.
    qvArray* getDescriptorProp() const;
    // A "ZMK.ArgumentDescriptor" object replaces the descriptor, an empty value
    // clears it; null or anything else throws "ArgumentDescriptorPropInvalidType".
    void setDescriptorProp(qvArray* value);

    // --- Peer and lifetime ------------------------------------------------------------
    ivra::COSInterface* getCOSI() const { return m_peer.get(); }
    void setCOSI(ivra::COSInterface* instance) { m_peer.set(instance); }
    void getReference() const { m_peer.addReference(); }
    void freeReference() const { m_peer.releaseReference(); }

    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    const char* getFullyQualifiedIvraTypeName() const { return getKorlanPackageClassName(); }

protected:
    // Whether one argument fits the target's word lengths.
    static bool suitableForHardware(const Argument* argument, const VekControlOptions& opts);
    // Replaces the peer by one that createPeer just made for this object.
    void adoptCOSI(ivra::COSInterface* created) { m_peer.adopt(created); }
    // Makes the peer of the object under construction, of the derived class
    // whose constructor runs (its binding's createPeerForRoot).
    using PeerMaker = ivra::COSInterface* (*)(Implementation*);
    // For a derived class that makes its own peer here, instead of replacing
    // one of this class.
    Implementation(const char* name, const char* headerFile, const char* sourceFile,
                   const char* headerPath, const char* sourcePath, PeerMaker makePeer);
    // Releases every argument, the last first.
    void clearArgs();

private:
    ScriptPeer m_peer{getKorlanPackageClassName()};
    std::vector<Argument*> m_args;
    char* m_name = nullptr;
    char* m_headerFile = nullptr;
    char* m_sourceFile = nullptr;
    char* m_headerPath = nullptr;
    char* m_sourcePath = nullptr;
    PeerRef<ArgumentDescriptor> m_descriptor;
};

// Appends `text` as a quoted script text: 'text', with its quotes doubled.
void appendQuotedScriptText(std::string& out, const char* text);

} // namespace ZMK_CORE
