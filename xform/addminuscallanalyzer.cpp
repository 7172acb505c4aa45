/*
 * Turns a call that carries an add/minus tag back into an add or minus node with casts around it,
 * and lets the caller keep or undo that. create() makes the type and argument checks that
 * buildEquivalentExpr() then relies on. The build puts the new expression in the call's place but
 * keeps a pointer to the call, which restoreOriginal() and commit() work on. Both clear the stored
 * pointers, so a commit() after a restore leaves the call alone.
 */
#include "xform/addminuscallanalyzer.h"

#include "base/vekcontrol.h"

#include <ondo_vek/base/vekentry.h>

#include <ondo/assert.h>
#include <ondo/cfg.h>
#include <ondo/exprtools.h>
#include <ondo/fcn.h>
#include <ondo/features.h>
#include <ondo/type.h>

namespace CG {

namespace {

const char* const kSource = "xform/addminuscallanalyzer";

// The scalar of a type: a complex type's base; none for matrices and pointers
// or anything that is not quasi-numeric.
const Type* scalarType(const Type* type) {
    if (const ComplexType* complex = ComplexType::cast(type)) {
        type = complex->base();
    }
    if (type == nullptr || MatrixType::isa(type) || PointerType::isa(type) ||
        !type->isQuasiNumeric()) {
        return nullptr;
    }
    return type;
}

// Both true fixed point of one signedness with the actual word length at
// least (or, for an output, exactly) the tag's; or both the same floating
// point type.
bool compatible(const Type* actual, const Type* tagged, bool sameWordLength) {
    const Type* a = scalarType(actual);
    const Type* t = scalarType(tagged);
    if (a == nullptr || t == nullptr) {
        return false;
    }
    // One floating point side is enough to decide here, so a mix of floating and fixed point is
    // refused before the fixed point test.
    if (a->isFloatingPoint() || t->isFloatingPoint()) {
        return a->isFloatingPoint() && t->isFloatingPoint() && a->equals(t, 0, 1, 0, 0, 0, 0);
    }
    fxpDataTypeProp pa;
    fxpDataTypeProp pt;
    if (!FixptType::tryCreateFxpDtpProp(a, pa) || !FixptType::tryCreateFxpDtpProp(t, pt) ||
        pa.mode != FXP_DT_FIXPT || pt.mode != FXP_DT_FIXPT || pa.isSigned != pt.isSigned) {
        return false;
    }
    // For a signed 16-bit tag, a signed 32-bit input passes and an 8-bit one fails, while an
    // output must have exactly 16 bits. The binary point is not compared; the build reinterprets
    // the values instead.
    return sameWordLength ? pa.wordLength == pt.wordLength : pa.wordLength >= pt.wordLength;
}

bool isAddition(int operation) {
    return operation == OP::ADD || operation == OP::ADD_FIXPT;
}

} // namespace

AddMinusCallAnalyzer::AddMinusCallAnalyzer(CallExpr* call,
                                           const TagMOXAddMinusOpaqueInfoWrapper& info)
    : m_nodeFactory(call->cfg()),
      m_addMinusCallInfo(std::make_unique<TagMOXAddMinusOpaqueInfoWrapper>(info)),
      m_originalCallExpr(call) {}

AddMinusCallAnalyzer::~AddMinusCallAnalyzer() = default;

Expr* AddMinusCallAnalyzer::argumentFor(const CallExpr* call,
                                        const TagMOXAddMinusOpaqueInfoWrapper& info, int input) {
    // The map runs from the conceptual arguments, outputs first, to the
    // implementation's arguments, which are the call's.
    const std::vector<int>& map = info.argumentMap();
    // With one output, input 1 is conceptual argument 2, so map[2] gives its position in the call.
    const std::size_t conceptual = static_cast<std::size_t>(info.numOutputs() + input);
    // The sign needs its own test: -1 outputs and input 1 would add up to 0, an index that looks
    // valid.
    if (info.numOutputs() < 0 || conceptual >= map.size()) {
        return nullptr;
    }
    const int position = map[conceptual];
    return position >= 0 && position < call->numInputs() ? call->input(position) : nullptr;
}

std::unique_ptr<AddMinusCallAnalyzer> AddMinusCallAnalyzer::create(CallExpr* call) {
    if (call == nullptr || !TVFEAT_MoxAddMinusCallAnalyzer->isOn()) {
        return nullptr;
    }
    const TagMOXAddMinusOpaqueInfoWrapper* info =
        TagMOXAddMinusOpaqueInfoWrapper::getTag(call->calleeFcnOrNull());
    if (info == nullptr || call->outData() == nullptr) {
        return nullptr;
    }
    ZMK_CORE::VekEntry* entry = info->entry();
    if (entry == nullptr || entry->getImplementation() == nullptr ||
        entry->getImplReturnConceptualArgIndex() < 0) {
        return nullptr;
    }
    // buildEquivalentExpr() clones these two arguments without a null test, so a missing one has
    // to be refused here.
    for (int i = 0; i < 2; ++i) {
        const Expr* argument = argumentFor(call, *info, i);
        if (argument == nullptr || !compatible(argument->type(), info->inputType(i), false)) {
            return nullptr;
        }
    }
    if (PointerType::isa(call->type())) {
        client_assertion_failed(kSource, __LINE__, "!CG::PointerType::isa(aExpr -> type())");
    }
    if (!compatible(call->type(), info->outputType(), true)) {
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<AddMinusCallAnalyzer>(new AddMinusCallAnalyzer(call, *info));
}

Expr* AddMinusCallAnalyzer::buildEquivalentExpr() {
    if (m_addMinusCallInfo.get() == nullptr) {
        client_assertion_failed(kSource, __LINE__, "fAddMinusCallInfo.get() !=0");
    }
    const TagMOXAddMinusOpaqueInfoWrapper& info = *m_addMinusCallInfo;
    const MathModes& modes = info.mathModes();
    CallExpr* call = m_originalCallExpr;
    Expr* inputs[2] = {nullptr, nullptr};
    for (int i = 0; i < 2; ++i) {
        // Cloning leaves the call's own arguments attached to it, so restoreOriginal() can put the
        // call back whole.
        Expr* argument = argumentFor(call, info, i)->clone();
        if (PointerType::isa(argument->type())) {
            argument = m_nodeFactory.derefExpr(argument);
            argument->derivedFrom(call);
        }
        // The argument may be wider than the tag's input or have another binary point, so it is
        // brought to the tag's type before the operation.
        inputs[i] = ExprTools::reInterpretWithContainerChange(argument, info.inputType(i), modes,
                                                              m_nodeFactory);
        inputs[i]->derivedFrom(call);
    }
    // Any operation that isAddition() does not accept is built as a minus.
    Expr* operation =
        isAddition(info.operation())
            ? static_cast<Expr*>(
                  m_nodeFactory.addExpr(inputs[0], inputs[1], info.accumulatorType(), modes))
            : m_nodeFactory.minusExpr(inputs[0], inputs[1], info.accumulatorType(), modes);
    operation->derivedFrom(call);
    operation->addTag(info.clone());
    Expr* cast = m_nodeFactory.castExpr(operation, info.outputType(), modes);
    cast->derivedFrom(call);
    ++m_equivalentsBuilt;
    // The consumers were built for the call's type, so the result is brought back to it after the
    // cast to the tag's output type.
    m_equivalentExpr =
        ExprTools::reInterpretWithContainerChange(cast, call->type(), modes, m_nodeFactory);
    m_equivalentExpr->derivedFrom(call);
    call->swap(m_equivalentExpr);
    return operation;
}

CallExpr* AddMinusCallAnalyzer::restoreOriginal() {
    // The equivalent is null before a build and again after a restore or commit, so restoring
    // twice ends in this assertion.
    if (m_originalCallExpr == nullptr || m_equivalentExpr == nullptr) {
        client_assertion_failed(kSource, __LINE__,
                                "fOriginalCallExpr != 0 && fEquivalentExpr != 0");
    }
    CallExpr* call = m_originalCallExpr;
    m_equivalentExpr->markAndReplaceWith(call);
    // Clearing the pointer keeps a later commit() from marking the restored call for deletion.
    m_originalCallExpr = nullptr;
    m_equivalentExpr = nullptr;
    return call;
}

void AddMinusCallAnalyzer::commit(ZMK_CORE::VekControl* control) {
    // Usage is adjusted while the call is still unmarked. Without a control only this step is
    // skipped; the call is still marked below.
    if (control != nullptr && m_originalCallExpr != nullptr) {
        control->adjustUsageInfoForUndoRepl(m_addMinusCallInfo->entry(), m_originalCallExpr);
    }
    if (m_originalCallExpr != nullptr) {
        m_originalCallExpr->markForDeletion();
    }
    m_originalCallExpr = nullptr;
    m_equivalentExpr = nullptr;
}

} // namespace CG
