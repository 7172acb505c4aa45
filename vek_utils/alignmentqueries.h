// What the data-alignment check of a call site asks of the replacement
// control: the control answers through this interface, so that the check
// (an IR helper) does not depend on the control above it.
#pragma once

namespace ZMKCG {
class VekCGInterface;
}

namespace ZMK_CORE {

class AlignmentQueries {
public:
    virtual bool skipAlignmentCheck() const = 0;
    // The target interface; null when the control has none.
    virtual ZMKCG::VekCGInterface* getCGInterface() const = 0;
    virtual bool supportLocalVarAlignment() const = 0;
    // The alignment of a complex type by its base type's name.
    virtual int getComplexTypeAlignment(const char* typeName) const = 0;

protected:
    ~AlignmentQueries() = default;
};

} // namespace ZMK_CORE
