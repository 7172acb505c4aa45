// The tag base class and the tag kinds; see tag.h for typed tags.
#pragma once

#include <memory>

class CG_Obj;

namespace CG {

enum class TagKind : int {
    SourceLocation,
    MoxLookup,
    MoxMoveOutToIn,
    NonAddressableVar,
    OpaqueFcnInfo,
    MOXAddMinusOpaqueInfoWrapper,
    TargetFunctionData,
    MemcpyCompleteCopy,
    NumKinds
};

class Tag {
public:
    virtual ~Tag() = default;
    // Kept in the tag: searches of an object's tags read it without a call.
    TagKind kind() const { return m_kind; }
    // A copy for another object (tags travel with derived and cloned objects).
    virtual std::unique_ptr<Tag> clone() const = 0;

protected:
    explicit Tag(TagKind kind) : m_kind(kind) {}
    // A copy belongs to no object yet.
    Tag(const Tag& other) : m_kind(other.m_kind) {}
    Tag& operator=(const Tag& other) {
        m_kind = other.m_kind;
        return *this;
    }

private:
    friend class ::CG_Obj;

    TagKind m_kind;
    // The next tag of the object that holds this one, which owns them all.
    Tag* m_nextTag = nullptr;
};

} // namespace CG
