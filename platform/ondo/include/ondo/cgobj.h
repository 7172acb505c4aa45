// The base of every IR object (types, constants, variables, nodes): its object
// kind, its flag bits, its tags and the object it was derived from.
#pragma once

#include <ondo/tagbase.h>

#include <cstddef>
#include <cstdint>
#include <memory>

// Object kinds, as id() reports them.
enum CG_ObjKind : int {
    CG_BOGUS = 0,
    CG_TYPE = 1,
    CG_CONST = 2,
    CG_VAR = 3,
    CG_SCOPE = 4,
    CG_NODE = 10
};

class CG_Obj {
public:
    virtual ~CG_Obj();
    CG_Obj(const CG_Obj&) = delete;
    CG_Obj& operator=(const CG_Obj&) = delete;

    CG_ObjKind id() const { return static_cast<CG_ObjKind>(m_kind); }

    std::uint32_t flags() const { return m_flags; }
    // Sets the bits of the mask (the others keep their value).
    void setFlags(std::uint32_t mask) { m_flags |= mask; }
    void clearFlags(std::uint32_t mask) { m_flags &= ~mask; }
    bool testFlags(std::uint32_t mask) const { return (m_flags & mask) != 0; }

    // Tags: at most one of each kind. Most objects have none of the asked
    // kind: a bit per kind answers that without a walk.
    CG::Tag* findTag(CG::TagKind kind) const {
        return (m_tagKinds & kindBit(kind)) != 0 ? findStoredTag(kind) : nullptr;
    }
    // Replaces a tag of the same kind; returns the stored tag.
    CG::Tag* addTag(std::unique_ptr<CG::Tag> tag);
    void removeTag(CG::TagKind kind);
    std::size_t numTags() const;

    // Records that this object replaces or was made from the origin: it takes
    // the origin's source location when it has none.
    void derivedFrom(const CG_Obj* origin) {
        if (origin == nullptr || origin == this) {
            return;
        }
        m_derivedFrom = origin;
        const std::uint16_t location = kindBit(CG::TagKind::SourceLocation);
        if ((m_tagKinds & location) == 0 && (origin->m_tagKinds & location) != 0) {
            copyLocationFrom(*origin);
        }
    }
    const CG_Obj* derivedFromObj() const { return m_derivedFrom; }

protected:
    explicit CG_Obj(CG_ObjKind kind) : m_kind(static_cast<std::uint16_t>(kind)) {}
    // Copies flags and tags of another object (attributes, not identity).
    void copyAttributesFrom(const CG_Obj& other);

private:
    static std::uint16_t kindBit(CG::TagKind kind) {
        return static_cast<std::uint16_t>(1u << static_cast<unsigned>(kind));
    }
    CG::Tag* findStoredTag(CG::TagKind kind) const;
    void copyLocationFrom(const CG_Obj& origin);

    // The object kind and the kinds of the tags held share one word.
    std::uint16_t m_kind;
    std::uint16_t m_tagKinds = 0;
    std::uint32_t m_flags = 0;
    const CG_Obj* m_derivedFrom = nullptr;
    // The tags in the order added, linked through the tags themselves: most
    // objects have none, and a pointer costs every object less than a list.
    CG::Tag* m_firstTag = nullptr;
};
