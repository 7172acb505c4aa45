// The base of the embedded type model: the types in which entry arguments
// carry their data types. Every type has read-only and volatile flags, a
// completeness flag (the trailing constructor flag of every kind), and a
// slot for its object of the host's older object system (hkpeer.h).
//
// Ownership: a type owns everything it refers to (a composite its base
// type, a structure its element types); clone() is deep and never copies
// the older-object-system slot. Types are allocated and freed through the
// utility library's memory.
//
// Owner link: every type knows the type that owns it directly (getOwner),
// so that a question like "does some type still hold this one?" costs a
// walk up the owner chain instead of a search through all types. The link
// is set when a composite takes a base type (construction, setBaseType,
// copies) or a structure an element type (addElement, element setType,
// copies), and cleared when the owner gives the type back (takeBaseType).
// A type that is deleted together with its owner keeps the link until it
// ends. clone() and assignment never copy the link: a copy is unowned until
// something takes it. Handing a type to a second owner while the first still
// holds it is a caller error, as before; the link then names the latest.
#pragma once

#include <kadtools/hkpeer.h>
#include <kadtools/typeenums.h>

#include <cstddef>

class MD5CheckSumModEndian;

namespace EmbeddedTypeSystem {

class EmbeddedTypeVisitor;

class Type {
public:
    virtual ~Type();

    // The width of a value in bits as far as the model knows it: 0 where it
    // depends on the target (pointers) or is unknown (void, unknown sizes).
    virtual int getWidth() const = 0;
    // Numeric, character and pointer types: what a C scalar holds.
    virtual bool isScalar() const;
    virtual bool isComplex() const;
    virtual bool isStructure() const;
    virtual bool isMatrix() const;
    virtual bool isVoid() const;
    virtual bool isPointer() const;
    // The model builds no class, opaque or enumeration types: always false.
    virtual bool isClass() const;
    virtual bool isOpaque() const;
    virtual bool isChar() const;
    virtual bool isNumeric() const;
    virtual bool isEnum() const;
    // Structural equality: same kind, same flags, same fields, and equal
    // parts (base types, elements) all the way down.
    virtual bool operator==(const Type& other) const = 0;
    virtual bool isComplete() const;
    virtual void accept(EmbeddedTypeVisitor& visitor) const = 0;
    // Consistent with operator==: equal types hash alike.
    virtual std::size_t hash() const = 0;
    // A total order, negative, zero or positive; zero exactly when the
    // types are equal. Keys: kind, flags, then the kind's own fields.
    virtual int compare(const Type& other) const = 0;
    // Whether a value of this type converts to `target` as in C: numbers and
    // characters into each other and into complex; complex into complex of a
    // convertible base; pointers into pointers when either pointee is void
    // or missing or the pointees are equal; matrices of the same dimensions
    // with a convertible element; void only into void; structures only
    // into an equal structure.
    virtual bool canBeConvertedTo(const Type& target) const = 0;
    // The older object system's class for this type; null without hooks.
    virtual HKClass* getHKClass() const;
    // Fixed order: the kind's name as a text, the read-only, volatile and
    // completeness flags as 32-bit integers, then the kind's own fields
    // (see each kind). Texts are added as their length (32-bit) and bytes.
    virtual void addCheckSum(MD5CheckSumModEndian& md5) const = 0;
    virtual Type* clone() const = 0;

    bool operator!=(const Type& other) const { return !(*this == other); }

    TypeKind getKind() const { return m_kind; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isVolatile() const { return m_volatile; }
    void setVolatile(bool isVolatile) { m_volatile = isVolatile; }

    // The type's interface of the older object system, made through the
    // create hook on first request; null when there is none and no hook.
    HKInterface* getHKI();
    // The stored interface, without making one.
    HKInterface* peekHKI() const { return m_hki; }
    // Stores `hki`; a different interface held before goes to the release
    // hook.
    void setHKI(HKInterface* hki);
    // Empties the slot without the release hook (for an interface that is
    // itself going away) and returns what it held.
    HKInterface* detachHKI();

    // The type that owns this one directly; null for a type nobody owns.
    const Type* getOwner() const { return m_owner; }

    static void* operator new(std::size_t size);
    static void operator delete(void* block) noexcept;

protected:
    Type(TypeKind kind, bool complete);
    // Copy and assignment take the flags only: the interface slot and the
    // owner link belong to the object's own place in the ownership tree.
    Type(const Type& other);
    Type& operator=(const Type& other);

    // The part of operator==, compare, hash and addCheckSum that every kind
    // shares (kind and flags).
    bool commonEquals(const Type& other) const;
    int commonCompare(const Type& other) const;
    std::size_t commonHash() const;
    void addCommonCheckSum(MD5CheckSumModEndian& md5, const char* kindName) const;

private:
    // Only the owners maintain the owner link.
    friend class CompositeType;
    friend class StructType;
    friend class StructElement;
    static void setOwnerOf(Type* owned, const Type* owner) {
        if (owned != nullptr) {
            owned->m_owner = owner;
        }
    }

    TypeKind m_kind;
    bool m_readOnly = false;
    bool m_volatile = false;
    bool m_complete;
    HKInterface* m_hki = nullptr;
    const Type* m_owner = nullptr;
};

} // namespace EmbeddedTypeSystem
