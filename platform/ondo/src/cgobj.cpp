/*
 * Manages the tags of an object: an owned singly linked list plus a mask with one bit for a kind
 * in the list. The list holds at most one tag of a kind, so adding replaces, and the mask lets a
 * removal skip the walk when the kind is absent. The copy methods clone the source's tags, because
 * a tag carries the link of the one list that deletes it.
 */
#include <ondo/cgobj.h>

#include <ondo/sourcelocation.h>
#include <ondo/tag.h>

CG_Obj::~CG_Obj() {
    for (CG::Tag* tag = m_firstTag; tag != nullptr;) {
        // Read before the delete, which frees the link as well.
        CG::Tag* next = tag->m_nextTag;
        delete tag;
        tag = next;
    }
}

static_assert(static_cast<unsigned>(CG::TagKind::NumKinds) <= 16, "a bit per tag kind");

CG::Tag* CG_Obj::findStoredTag(CG::TagKind kind) const {
    for (CG::Tag* tag = m_firstTag; tag != nullptr; tag = tag->m_nextTag) {
        if (tag->kind() == kind) {
            return tag;
        }
    }
    return nullptr;
}

CG::Tag* CG_Obj::addTag(std::unique_ptr<CG::Tag> tag) {
    const CG::TagKind kind = tag->kind();
    removeTag(kind);
    CG::Tag** end = &m_firstTag;
    while (*end != nullptr) {
        end = &(*end)->m_nextTag;
    }
    *end = tag.release();
    m_tagKinds = static_cast<std::uint16_t>(m_tagKinds | kindBit(kind));
    return *end;
}

void CG_Obj::removeTag(CG::TagKind kind) {
    if ((m_tagKinds & kindBit(kind)) == 0) {
        return;
    }
    m_tagKinds = static_cast<std::uint16_t>(m_tagKinds & ~kindBit(kind));
    // At most one tag of a kind.
    for (CG::Tag** link = &m_firstTag; *link != nullptr; link = &(*link)->m_nextTag) {
        if ((*link)->kind() == kind) {
            CG::Tag* removed = *link;
            *link = removed->m_nextTag;
            delete removed;
            return;
        }
    }
}

std::size_t CG_Obj::numTags() const {
    std::size_t count = 0;
    for (const CG::Tag* tag = m_firstTag; tag != nullptr; tag = tag->m_nextTag) {
        ++count;
    }
    return count;
}

void CG_Obj::copyLocationFrom(const CG_Obj& origin) {
    addTag(origin.findStoredTag(CG::TagKind::SourceLocation)->clone());
}

// Flags are replaced as a whole but tags are merged: a kind found here and not in other stays.
void CG_Obj::copyAttributesFrom(const CG_Obj& other) {
    m_flags = other.m_flags;
    for (const CG::Tag* tag = other.m_firstTag; tag != nullptr; tag = tag->m_nextTag) {
        addTag(tag->clone());
    }
}
