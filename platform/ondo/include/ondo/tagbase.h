// The tag base class and the tag kinds; see tag.h for typed tags.
#pragma once

#include <memory>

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
    Tag(const Tag&) = default;
    Tag& operator=(const Tag&) = default;

private:
    TagKind m_kind;
};

} // namespace CG
