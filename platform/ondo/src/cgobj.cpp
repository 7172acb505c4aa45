#include <ondo/cgobj.h>

#include <ondo/sourcelocation.h>
#include <ondo/tag.h>

#include <algorithm>

CG_Obj::~CG_Obj() = default;

static_assert(static_cast<unsigned>(CG::TagKind::NumKinds) <= 16, "a bit per tag kind");

CG::Tag* CG_Obj::findStoredTag(CG::TagKind kind) const {
    // Called only for a kind the object holds: a lone tag is that one.
    if (m_tags.size() == 1) {
        return m_tags.front().get();
    }
    for (const auto& tag : m_tags) {
        if (tag->kind() == kind) {
            return tag.get();
        }
    }
    return nullptr;
}

CG::Tag* CG_Obj::addTag(std::unique_ptr<CG::Tag> tag) {
    const CG::TagKind kind = tag->kind();
    removeTag(kind);
    m_tags.push_back(std::move(tag));
    m_tagKinds = static_cast<std::uint16_t>(m_tagKinds | kindBit(kind));
    return m_tags.back().get();
}

void CG_Obj::removeTag(CG::TagKind kind) {
    if ((m_tagKinds & kindBit(kind)) == 0) {
        return;
    }
    m_tagKinds = static_cast<std::uint16_t>(m_tagKinds & ~kindBit(kind));
    m_tags.erase(
        std::remove_if(m_tags.begin(), m_tags.end(),
                       [kind](const std::unique_ptr<CG::Tag>& t) { return t->kind() == kind; }),
        m_tags.end());
}

void CG_Obj::copyLocationFrom(const CG_Obj& origin) {
    addTag(origin.findStoredTag(CG::TagKind::SourceLocation)->clone());
}

void CG_Obj::copyAttributesFrom(const CG_Obj& other) {
    m_flags = other.m_flags;
    for (const auto& tag : other.m_tags) {
        addTag(tag->clone());
    }
}
