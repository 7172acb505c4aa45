#include "base/vekassert.h"
#include "facade/corevekfacade.h"
#include "facade/corevekfacadeassert.h"

#include "base/argument.h"
#include "base/vekarg.h"
#include "base/vekargdwork.h"
#include "c/cimplementation.h"
#include "c/vekcentry.h"
#include "vek_utils/vekcginterface.h"
#include "vek_utils/vektools.h"

#include <ondo_vek/base/implementation.h>
#include <ondo_vek/base/vekentry.h>

#include <ondo/ctx.h>
#include <ondo/expr.h>
#include <ondo/fcn.h>
#include <ondo/type.h>
#include <ondo/var.h>

#include <kadtools/type.h>

#include <cstring>
#include <list>
#include <set>

namespace CG {

namespace {

using corevekfacade::kAssertPath;
using corevekfacade::kSourcePath;

using ZMK_CORE::Argument;
using ZMK_CORE::VekArg;
using ZMK_CORE::VekEntry;
using ZMK_CORE::VekTools;

// The intrinsic whose third conceptual argument may be an input pointer that
// stands for an output (frexp's exponent).
const char* const kPointerOutputKey = "frexp";
constexpr int kPointerOutputConceptualIndex = 2;

// Header paths go into C string literals: every single backslash is doubled,
// a pair already doubled is kept as it is.
std::string escapeBackslashes(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            escaped += text[i];
            continue;
        }
        escaped += "\\\\";
        if (i + 1 < text.size() && text[i + 1] == '\\') {
            ++i;
        }
    }
    return escaped;
}

const char* inPlacePartner(const Argument& argument) {
    return argument.isVekArg() ? static_cast<const VekArg&>(argument).getArgForInPlaceUse()
                               : nullptr;
}

// The record of one (implementation argument, conceptual argument) pair; the
// expression and signedness are the caller's.
CoreVekFacade::ArgInfo unsizedArgInfo(const VekEntry& entry, const Argument& implArg,
                                      std::int32_t implIndex, int conceptualIndex) {
    CoreVekFacade::ArgInfo info;
    info.index = implIndex;
    info.typeMode = static_cast<std::uint32_t>(implArg.getBaseTypeMode());
    bool ioTypeIsFinal = false;
    const std::vector<VekArg*>& conceptual = entry.getConceptualArgs();
    if (conceptualIndex >= 0 && static_cast<std::size_t>(conceptualIndex) < conceptual.size()) {
        const VekArg& carg = *conceptual[static_cast<std::size_t>(conceptualIndex)];
        info.type = carg.getType();
        info.ioType = static_cast<std::uint32_t>(carg.getIOType());
        if (entry.getIntrinsic() == VekFacade::Intrinsic::fromString(kPointerOutputKey) &&
            conceptualIndex == kPointerOutputConceptualIndex &&
            carg.getIOType() == Argument::ZMK_IO_INPUT && info.type != nullptr &&
            info.type->isPointer()) {
            info.type = VekTools::elementTypeOfComposite(info.type);
            info.ioType = Argument::ZMK_IO_OUTPUT;
        }
        ioTypeIsFinal = info.ioType == Argument::ZMK_IO_INPUT_OUTPUT;
    } else {
        info.type = implArg.getType();
        info.ioType = Argument::ZMK_IO_INPUT;
    }
    const char* partner = inPlacePartner(implArg);
    if (!ioTypeIsFinal && partner != nullptr && *partner != '\0' &&
        implArg.getIOType() == Argument::ZMK_IO_INPUT_OUTPUT) {
        info.ioType = Argument::ZMK_IO_INPUT_OUTPUT;
    }
    return info;
}

// Appends the records of the call's unsized implementation arguments, the
// return value first; false when one of them has no numeric base type, whose
// signedness cannot be told.
bool collectUnsizedArgs(AbstractCallExpr& call, const VekEntry& entry,
                        const ZMK_CORE::Implementation& impl,
                        std::vector<CoreVekFacade::ArgInfo>& out) {
    if (const auto* cImpl = dynamic_cast<const ZMK_CORE::CImplementation*>(&impl)) {
        const Argument* ret = cImpl->getReturn();
        if (ret != nullptr && ret->getBaseTypeMode() != Argument::ZMK_TYPEMODE_SIZED) {
            const boost::optional<bool> isSigned = VekTools::innermostSignedness(ret->getType());
            if (!isSigned) {
                return false;
            }
            const int c = entry.getImplReturnConceptualArgIndex();
            const std::vector<VekArg*>& conceptual = entry.getConceptualArgs();
            CoreVekFacade::ArgInfo info;
            info.expr = &call;
            info.index = -1;
            info.typeMode = static_cast<std::uint32_t>(ret->getBaseTypeMode());
            info.isSigned = *isSigned;
            info.ioType = Argument::ZMK_IO_OUTPUT;
            // A return that feeds no conceptual argument prints its own type.
            info.type = c >= 0 && static_cast<std::size_t>(c) < conceptual.size()
                            ? conceptual[static_cast<std::size_t>(c)]->getType()
                            : ret->getType();
            out.push_back(info);
        }
    }
    const std::vector<Argument*>& implArgs = impl.getArgs();
    for (std::size_t j = 0; j < implArgs.size(); ++j) {
        const Argument* implArg = implArgs[j];
        if (implArg == nullptr || implArg->getBaseTypeMode() == Argument::ZMK_TYPEMODE_SIZED) {
            continue;
        }
        const boost::optional<bool> isSigned = VekTools::innermostSignedness(implArg->getType());
        if (!isSigned) {
            return false;
        }
        const auto index = static_cast<std::int32_t>(j);
        for (int c : entry.getConceptualArgIndexList(j)) {
            CoreVekFacade::ArgInfo info = unsizedArgInfo(entry, *implArg, index, c);
            info.expr = call.input(index);
            info.isSigned = *isSigned;
            out.push_back(info);
        }
    }
    return true;
}

} // namespace

bool CoreVekFacade::TextLess::operator()(const char* a, const char* b) const {
    if (a == nullptr || b == nullptr) {
        return a == nullptr && b != nullptr;
    }
    return std::strcmp(a, b) < 0;
}

ZMK_CORE::VekControl* CoreVekFacade::contextControl() const {
    VEK_ASSERT(m_impl != nullptr, "m_impl!=0");
    return ZMK_CORE::VekTools::getVekControl(m_impl->ctx);
}

std::string CoreVekFacade::getFieldAlignmentSyntax(const char* typeName, const char* varName,
                                                   int alignment) const {
    ZMK_CORE::VekControl* control = contextControl();
    return control != nullptr
               ? control->getAlignmentSyntax4StructField(typeName, varName, alignment)
               : std::string();
}

std::string CoreVekFacade::getGlobalAlignmentSyntax(const char* typeName, const char* varName,
                                                    int alignment) const {
    ZMK_CORE::VekControl* control = contextControl();
    return control != nullptr ? control->getAlignmentSyntax4GlobalVar(typeName, varName, alignment)
                              : std::string();
}

std::string CoreVekFacade::getLocalAlignmentSyntax(const char* typeName, const char* varName,
                                                   int alignment) const {
    ZMK_CORE::VekControl* control = contextControl();
    return control != nullptr ? control->getAlignmentSyntax4LocalVar(typeName, varName, alignment)
                              : std::string();
}

bool CoreVekFacade::supportDataAlignment() const {
    ZMK_CORE::VekControl* control = contextControl();
    return control != nullptr && control->supportDataAlignment();
}

bool CoreVekFacade::supportFieldAlignment() const {
    ZMK_CORE::VekControl* control = contextControl();
    return control != nullptr && control->supportStructFieldsAlignment();
}

bool CoreVekFacade::supportLocalAlignment() const {
    ZMK_CORE::VekControl* control = contextControl();
    return control != nullptr && control->supportLocalVarAlignment();
}

bool CoreVekFacade::supportStructAlignment() const {
    ZMK_CORE::VekControl* control = contextControl();
    return control != nullptr && control->supportWholeStructAlignment();
}

int CoreVekFacade::getDefaultMallocAlignment() const {
    ZMK_CORE::VekControl* control = contextControl();
    return control != nullptr ? control->getDefaultMallocAlignment() : -1;
}

// --- Headers ----------------------------------------------------------------------------

bool CoreVekFacade::getHeadersForFcn(Fcn* fcn, HeaderSet& headers, bool flag) const {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    CG_Ctx* ctx = m_impl->ctx;
    Map<Fcn*, VekEntry*>* entries = ctx->implFcnEntryMap();
    if (fcn == nullptr || entries == nullptr) {
        return false;
    }
    const auto* entry = dynamic_cast<const ZMK_CORE::VekCEntry*>(entries->get(fcn, nullptr));
    if (entry == nullptr || !entry->isC()) {
        return false;
    }
    std::set<std::string> texts;
    entry->getHeaders(&texts, flag);
    for (const std::string& text : texts) {
        if (!text.empty()) {
            headers.insert(ctx->cgString(escapeBackslashes(text).c_str()));
        }
    }
    return true;
}

bool CoreVekFacade::getHeadersForConst(const char* name, HeaderSet& headers, bool flag) const {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    CG_Ctx* ctx = m_impl->ctx;
    Map<const char*, Fcn*>* constants = ctx->constantNameToImplFcnMap();
    VEK_ASSERT(constants != 0, "constantNameToImplFcnMap != 0");
    Fcn* implFcn = constants->get(ctx->cgString(name), nullptr);
    return implFcn != nullptr && getHeadersForFcn(implFcn, headers, flag);
}

// --- Unsized arguments ---------------------------------------------------------------------

CoreVekFacade::ArgInfoVector CoreVekFacade::getMoxUnsizedArgs(AbstractCallExpr* call) const {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    ArgInfoVector result;
    Map<Fcn*, VekEntry*>* entries = m_impl->ctx->implFcnEntryMap();
    if (call == nullptr || entries == nullptr) {
        return result;
    }
    Fcn* callee = call->calleeFcnOrNull();
    VekEntry* entry = callee != nullptr ? entries->get(callee, nullptr) : nullptr;
    if (entry == nullptr || entry->getImplementation() == nullptr) {
        return result;
    }
    if (!collectUnsizedArgs(*call, *entry, *entry->getImplementation(), result.args)) {
        // Without a signedness the emitter could not choose the C type; the
        // call is then treated as having no unsized arguments at all.
        return ArgInfoVector();
    }
    result.inHouse = entry->getInhouse();
    return result;
}

// --- Work vectors ---------------------------------------------------------------------------

int CoreVekFacade::convertDWorkArgstoCGType(VekEntry* entry, Scope* scope,
                                            std::vector<Type*>& types,
                                            std::vector<std::string>* names,
                                            std::vector<std::string>* dimNames,
                                            bool lowered) const {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    VEK_ASSERT(entry != 0, "entry != 0");
    const std::vector<VekArg*>* dworks = entry->getDWorkArgs();
    if (dworks == nullptr || dworks->empty()) {
        return 0;
    }
    for (const VekArg* dwork : *dworks) {
        Type* cgT = VekTools::createCGTypeForArg(m_impl->ctx, dwork, false, false, scope, lowered);
        VEK_ASSERT(cgT != 0, "cgT!=0");
        types.push_back(cgT);
        if (names != nullptr) {
            const char* name = dwork->getName();
            names->push_back(name != nullptr ? name : "");
            if (dimNames != nullptr) {
                const auto* typed = dynamic_cast<const ZMK_CORE::VekArgDWork*>(dwork);
                dimNames->push_back(typed != nullptr ? typed->getArgForDimInfo() : std::string());
            }
        }
    }
    return static_cast<int>(dworks->size());
}

int CoreVekFacade::getNumDWorkFromVekLookup(const char* name, TypeList* inTypes, TypeList* outTypes,
                                            std::vector<Type*>& types) {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    ZMK_CORE::VekControl* control = m_impl->control;
    if (name == nullptr || control == nullptr || control->fcnXformNotSupported(name) ||
        !control->keyNameIsRegistered(name)) {
        return 0;
    }
    VekEntry* query = control->createVekFcnEntry(ZMK_CORE::VekControl::vekIntrinsicFromString(name),
                                                 name, inTypes, outTypes, nullptr, nullptr);
    VekEntry* entry = answerAndRelease(query, MoxLookupMode::NoEffect);
    if (entry == nullptr || entry->isCustomization()) {
        return 0;
    }
    return convertDWorkArgstoCGType(entry, nullptr, types, nullptr, nullptr, false);
}

// --- Alignment of a variable ---------------------------------------------------------------

std::string CoreVekFacade::getAlignmentSyntaxForVar(Var* var) const {
    ZMK_CORE::VekControl* control = contextControl();
    if (control == nullptr || var == nullptr) {
        return std::string();
    }
    ZMKCG::VekCGInterface* It = control->getCGInterface();
    VEK_ASSERT(It != 0, "It != 0");
    const char* typeName = var->type()->className();
    const char* varName = var->name();
    const int alignment = var->alignment();
    if (It->isLocalVar(var)) {
        return control->supportLocalVarAlignment()
                   ? control->getAlignmentSyntax4LocalVar(typeName, varName, alignment)
                   : std::string();
    }
    if (It->isStructFieldVar(var)) {
        return control->supportStructFieldsAlignment()
                   ? control->getAlignmentSyntax4StructField(typeName, varName, alignment)
                   : std::string();
    }
    return control->getAlignmentSyntax4GlobalVar(typeName, varName, alignment);
}

// --- Entries and arguments ------------------------------------------------------------------

bool CoreVekFacade::getInPlaceImplInfo(VekEntry* entry, std::map<int, int>* inPlace) const {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    return entry != nullptr && entry->getInPlaceImplInfo(inPlace);
}

void CoreVekFacade::getRegisteredTypes(CG_Ctx* ctx, VekEntry* entry,
                                       std::vector<Type*>& types) const {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    if (entry != nullptr) {
        entry->getRegisteredDataTypes(ctx, types);
    }
}

Type* CoreVekFacade::getCGTypeForVekArg(const VekArg* arg, Scope* scope, bool lower) const {
    VEK_ASSERT(m_impl != 0, "m_impl!=0");
    return VekTools::createCGTypeForArg(m_impl->ctx, arg, false, false, scope, lower);
}

Type* CoreVekFacade::createLoweredType(const Type* type, CG_Ctx* ctx) {
    return VekTools::implementationTypeOf(type, ctx);
}

bool CoreVekFacade::getArgHasPersistData(const void* arg) {
    return arg != nullptr && static_cast<const VekArg*>(arg)->getPersistData();
}

std::map<std::string, void*>* CoreVekFacade::getImplArgsInfo(void* object) {
    return object != nullptr ? static_cast<VekEntry*>(object)->getImplArgsInfoMap() : nullptr;
}

} // namespace CG
