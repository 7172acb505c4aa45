// The base of every typed argument: the conceptual arguments of entries (the
// VekArg family) and the arguments of implementations. An argument has a name,
// an input/output kind, an embedded type and an optional descriptor, and lives
// as long as its scripting peer holds it.
//
// For derived classes:
// - each constructor (the copy constructor too) replaces the base's peer by
//   one of its own class: adoptCOSI(<Kind>COS::createPeer(this));
// - a class that overrides toString(bool) adds `using Argument::toString;` so
//   that the short form stays visible;
// - getCopy, addCheckSum and serializeArg are overridden by every kind.
#pragma once

#include <ondo_vek/base/peerref.h>
#include <ondo_vek/base/scriptpeer.h>

#include <hesk/hkinterfaceptr.h>
#include <ivra/cosdatatype.h>

#include <cstdint>
#include <string>

class MD5CheckSumModEndian;
class qvArray;

namespace EmbeddedTypeSystem {
class Type;
}

namespace ivra {
class COSInterface;
}

namespace ZMK_CORE {

class ArgumentDescriptor;

class Argument {
public:
    enum IOType : std::int32_t {
        ZMK_IO_INPUT = 0,
        ZMK_IO_OUTPUT = 1,
        ZMK_IO_INPUT_OUTPUT = 2,
    };

    // How a numeric argument's word length is given: its type's own, or the
    // target's width of a C type, read from the matching options.
    enum TypeMode : std::int32_t {
        ZMK_TYPEMODE_SIZED = 0,
        ZMK_TYPEMODE_UNSIZED_INT = 1,
        ZMK_TYPEMODE_UNSIZED_SIZET = 2,
        ZMK_TYPEMODE_UNSIZED_LONG = 3,
        ZMK_TYPEMODE_UNSIZED_LONGLONG = 4,
    };
    static bool isUnsized(TypeMode mode) {
        return mode >= ZMK_TYPEMODE_UNSIZED_INT && mode <= ZMK_TYPEMODE_UNSIZED_LONGLONG;
    }
    // size_t takes the int width, so the two match each other.
    static bool isUnsizedIntOrSizeT(TypeMode mode) {
        return mode == ZMK_TYPEMODE_UNSIZED_INT || mode == ZMK_TYPEMODE_UNSIZED_SIZET;
    }

    // No name, ZMK_IO_INPUT: the scripting constructors' default.
    Argument();
    // The name is kept only when 1 to 1024 characters long.
    Argument(char const* name, IOType io);
    // Copies name and IOType, clones the type and the descriptor; the copy
    // has its own peer and shares nothing with `other`.
    Argument(const Argument& other);
    // Assignment would have to re-own type, descriptor and name; nothing
    // assigns arguments, so it is not offered.
    Argument& operator=(const Argument&) = delete;

    // Virtual operations, in this order.
    virtual ~Argument();
    virtual void setName(char const* name);
    virtual void setIOType(IOType io);
    virtual TypeMode getBaseTypeMode() const;
    // Null does nothing; an "embedded.type" value sets the type; anything
    // else throws "ArgumentTypePropInvalidType".
    virtual void setTypeProp(qvArray* value);
    // Short (false) or long (true) text in a buffer of the class that the
    // next call overwrites; a plain Argument has none (null).
    virtual const char* toString(bool full) const;
    virtual const char* toFullString() const;
    virtual Argument* getCopy() const;
    virtual void addCheckSum(MD5CheckSumModEndian& md5) const;
    virtual bool isVekArg() const;
    // Appends the script statements that rebuild the argument; nothing here.
    virtual void serializeArg(std::string& out) const;

    // The short text: toString(false).
    const char* toString() const { return toString(false); }

    // --- Peer and lifetime ----------------------------------------------
    // The last freeReference destroys the argument with its peer.
    void getReference() const;
    void freeReference() const;
    ivra::COSInterface* getCOSI() const { return m_peer.get(); }
    // Records a script's instance as the peer (taking no reference); the old
    // peer is unbound and, when it held the creator's reference, released.
    void setCOSI(ivra::COSInterface* instance);

    // --- Accessors --------------------------------------------------------
    const char* getName() const { return m_name; }
    IOType getIOType() const { return m_ioType; }
    // The registered name of the IOType ("ZMK_IO_OUTPUT").
    const char* getIOTypeAsString() const;
    bool isInput() const { return m_ioType == ZMK_IO_INPUT || m_ioType == ZMK_IO_INPUT_OUTPUT; }
    bool isOutput() const { return m_ioType == ZMK_IO_OUTPUT || m_ioType == ZMK_IO_INPUT_OUTPUT; }
    bool isInputOutput() const { return m_ioType == ZMK_IO_INPUT_OUTPUT; }

    // Null when unset, and once a type owned by another type has gone with
    // its owner.
    EmbeddedTypeSystem::Type* getType() const;
    // Takes one reference on the type's interface of the older object system
    // (making it when the type has none) and releases the old type's; the
    // type is freed with the last such reference. Null clears.
    void setType(EmbeddedTypeSystem::Type* type);
    // Following pointer, matrix and complex types down to their first other
    // type; null without type.
    EmbeddedTypeSystem::Type* getBaseType() const;

    ArgumentDescriptor* getDescriptor() const { return m_descriptor.get(); }
    // Holds one reference on the descriptor; null clears.
    void setDescriptor(ArgumentDescriptor* descriptor);
    // The descriptor's AlignmentBoundary, 0 without descriptor. An unset
    // boundary (-1) reads as 0xFFFFFFFF.
    std::uint32_t getArgAlignment() const;

    // --- Scripting properties ---------------------------------------------
    // A new host value of the type, or null without type; the caller owns it.
    qvArray* getTypeProp() const;
    // A new scalar object of the descriptor's peer, or null; the caller owns it.
    qvArray* getDescriptorProp() const;
    // A "ZMK.ArgumentDescriptor" object replaces the descriptor, an empty
    // value clears it; null or anything else throws
    // "ArgumentDescriptorPropInvalidType".
    void setDescriptorProp(qvArray* value);

    // --- Class names and enumerations ---------------------------------------
    static const char* getKorlanClassName();
    static const char* getKorlanPackageClassName();
    static const char* getFullyQualifiedIvraTypeName();
    // "ZmkArgIOTypeEnum", registered on first use.
    static ivra::COSDataTypePtr getIOTypeEnum();

    // Whether the type and every type reachable from it carry an interface of
    // the older object system (true for null).
    static bool isNullOrHkiAttached(EmbeddedTypeSystem::Type* type);

protected:
    // Makes the peer of the object under construction, of the derived class
    // whose constructor runs (its binding's createPeerForRoot).
    using PeerMaker = ivra::COSInterface* (*)(Argument*);
    // For a derived class that makes its own peer here, instead of replacing
    // one of this class.
    Argument(char const* name, IOType io, PeerMaker makePeer);

    // Replaces the peer by one that createPeer just made for this object.
    void adoptCOSI(ivra::COSInterface* created) { m_peer.adopt(created); }
    static EmbeddedTypeSystem::Type* getBaseType(EmbeddedTypeSystem::Type* type);

private:
    // Gives `type` and the types below it interfaces where they have none.
    static void attachHkiIfNecessary(EmbeddedTypeSystem::Type* type);

    ScriptPeer m_peer{getKorlanPackageClassName()};
    char* m_name = nullptr;
    IOType m_ioType = ZMK_IO_INPUT;
    // The type, read through its interface: the reference held here keeps
    // the type alive, and a type that its owner destroyed reads as null.
    HKInterfacePtr m_typeInterface;
    PeerRef<ArgumentDescriptor> m_descriptor;
};

} // namespace ZMK_CORE
