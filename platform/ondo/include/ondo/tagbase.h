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
    virtual TagKind kind() const = 0;
    // A copy for another object (tags travel with derived and cloned objects).
    virtual std::unique_ptr<Tag> clone() const = 0;
};

} // namespace CG
