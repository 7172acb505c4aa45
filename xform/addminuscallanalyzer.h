// A call of an opaque add/minus function, made by an earlier replacement, seen
// again as the cast and add/minus it stands for, so that a replacement that
// takes more of the casts around it can be looked for. The analyser ends
// committed (the call is gone), restored (the call stands as before) or
// untouched.
#pragma once

#include <ondo/moxtags.h>
#include <ondo/nodefactory.h>

#include <cstdint>
#include <memory>

namespace ZMK_CORE {
class VekControl;
}

namespace CG {

class CallExpr;
class Expr;

class AddMinusCallAnalyzer {
public:
    // An analyser when the call is an opaque add/minus whose types allow the
    // equivalent expression; none otherwise.
    static std::unique_ptr<AddMinusCallAnalyzer> create(CallExpr* call);
    ~AddMinusCallAnalyzer();
    AddMinusCallAnalyzer(const AddMinusCallAnalyzer&) = delete;
    AddMinusCallAnalyzer& operator=(const AddMinusCallAnalyzer&) = delete;

    // Puts the equivalent expression in the call's place; returns its
    // add/minus.
    Expr* buildEquivalentExpr();
    // Puts the call back; returns it.
    CallExpr* restoreOriginal();
    // Gives the control back the usage the call's replacement counted.
    void commit(ZMK_CORE::VekControl* control);
    std::int32_t equivalentsBuilt() const { return m_equivalentsBuilt; }

private:
    AddMinusCallAnalyzer(CallExpr* call, const TagMOXAddMinusOpaqueInfoWrapper& info);
    // The call's argument that feeds the tag's input, or null.
    static Expr* argumentFor(const CallExpr* call, const TagMOXAddMinusOpaqueInfoWrapper& info,
                             int input);

    NodeFactory m_nodeFactory;
    std::int32_t m_equivalentsBuilt = 0;
    std::unique_ptr<TagMOXAddMinusOpaqueInfoWrapper> m_addMinusCallInfo;
    CallExpr* m_originalCallExpr;
    Expr* m_equivalentExpr = nullptr;
};

} // namespace CG
