#include "vek_utils/vektoolstags.h"
#include "vek_utils/vektools.h"

#include "base/vekarg.h"
#include "base/vekassert.h"
#include "base/vektypenamecreators.h"
#include <ondo_vek/base/peerref.h>

#include <ondo/cgobj.h>
#include <ondo/ctx.h>
#include <ondo/expr.h>
#include <ondo/fcn.h>
#include <ondo/moxtags.h>
#include <ondo/type.h>
#include <ondo_vek/base/vekentry.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace ZMK_CORE {
namespace {

constexpr const char* kAssertPath = "vek_utils/vektools";

std::atomic<std::uint64_t> s_opaqueTagWrites{0};

// Every opaque-function tag the library writes passes here.
CG::TagOpaqueFcnInfo* opaqueTagToWrite(CG::Fcn* fcn) {
    s_opaqueTagWrites.fetch_add(1, std::memory_order_relaxed);
    return CG::TagOpaqueFcnInfo::getOrCreateTag(fcn);
}

// The IR type at the call site that the argument describes, before the
// type-name table is asked; null when the call has no such output or input.
CG::Type* callSiteType(const CG::Expr* call, bool output, int index) {
    if (call == nullptr || index < 0) {
        return nullptr;
    }
    if (!output) {
        const CG::AbstractCallExpr* callExpr = CG::AbstractCallExpr::cast(call);
        if (callExpr == nullptr || index >= callExpr->numInputs()) {
            return nullptr;
        }
        const CG::Expr* input = callExpr->input(index);
        return input != nullptr ? input->type() : nullptr;
    }
    if (const CG::MultiOutputCallExpr* multi = CG::MultiOutputCallExpr::cast(call)) {
        if (index >= multi->numOutputs()) {
            return nullptr;
        }
        const CG::Expr* target = multi->output(index);
        return target != nullptr ? target->type() : nullptr;
    }
    // The assigned target knows the type the call's value must take; an
    // output written through a pointer is typed by what it points to.
    if (const CG::AssignExpr* assign = CG::AssignExpr::cast(call->outData())) {
        if (const CG::Expr* target = assign->inData(0)) {
            CG::Type* type = target->type();
            if (const CG::PointerType* pointer = CG::PointerType::cast(type)) {
                return pointer->base();
            }
            return type;
        }
    }
    return call->type();
}

int replacedOperation(const VekEntry& entry) {
    if (const CG::Expr* site = entry.getCGExpr()) {
        return site->op();
    }
    return VekTools::opFromIntrinsic(entry.getIntrinsic());
}

// For each conceptual argument the implementation argument it feeds, and
// the number of conceptual outputs; both empty without implementation.
struct ArgumentMap {
    std::vector<int> conceptualToImpl;
    int numOutputs = 0;
};

// Fills `result`, whose storage is reused.
void fillArgumentMap(VekEntry& entry, ArgumentMap& result) {
    result.conceptualToImpl.clear();
    result.numOutputs = 0;
    if (entry.getImplementation() == nullptr) {
        return;
    }
    // The maps are derived from the arguments; building them here spares
    // callers a broken invariant when no lookup has built them yet.
    entry.populateArgMapsIfNecessary();
    entry.getImplArgIndexMap(result.conceptualToImpl);
    result.numOutputs = static_cast<int>(entry.getNumOutputs());
}

ArgumentMap argumentMapOf(VekEntry& entry) {
    ArgumentMap result;
    fillArgumentMap(entry, result);
    return result;
}

bool saysSame(const CG::TagOpaqueFcnInfo& tag, int operation, const char* key,
              const std::vector<int>& conceptualToImpl, int numOutputs) {
    // The tag's key came from a C string: no character in it ends one.
    return tag.operation() == operation && tag.numOutputs() == numOutputs &&
           std::strcmp(tag.key().c_str(), key != nullptr ? key : "") == 0 &&
           tag.argumentMap() == conceptualToImpl;
}

// The lowering tags the implementation function again for each of its
// calls: a tag that already says the same is left as it is.
void retagUnlessSame(CG::Fcn* fcn, const VekEntry& entry, const std::vector<int>& conceptualToImpl,
                     int numOutputs) {
    const int operation = replacedOperation(entry);
    CG::TagOpaqueFcnInfo* tag = CG::TagOpaqueFcnInfo::getTag(fcn);
    if (tag == nullptr ||
        !saysSame(*tag, operation, entry.getKey(), conceptualToImpl, numOutputs)) {
        opaqueTagToWrite(fcn)->init(operation, entry.getKey(), conceptualToImpl, numOutputs);
    }
}

} // namespace

int opaqueFcnTagOperation(const VekEntry& entry) {
    return replacedOperation(entry);
}

std::uint64_t opaqueFcnTagWrites() {
    return s_opaqueTagWrites.load(std::memory_order_relaxed);
}

CG::Type* VekTools::argTypeFromTypeName(CG_Ctx* aCtx, const CG::Expr* call, bool output,
                                        int index) {
    VekControl* vekc = getVekControl(aCtx);
    VEK_ASSERT(vekc != nullptr, "vekc!=0");

    CG::Type* type = callSiteType(call, output, index);
    if (const CG::PointerType* pointer = CG::PointerType::cast(type)) {
        if (CG::MatrixType::isa(pointer->base())) {
            type = pointer->base();
        }
    }
    if (type == nullptr || type->name() == nullptr || *type->name() == '\0') {
        return type;
    }
    const std::string name = (output ? "y" : "u") + std::to_string(index + 1);
    auto argument = PeerRef<VekArg>::adopt(createVekArgFromTypeString(name, type->name()));
    if (!argument) {
        return type;
    }
    return createCGTypeForArg(aCtx, argument.get(), false, false, nullptr, false);
}

void VekTools::tagOpaqueFcnInfo(CG::Fcn* fcn, VekEntry* entry,
                                const CG::TagMoxMoveOutToIn* moveOutToIn) {
    if (fcn == nullptr || entry == nullptr) {
        return;
    }
    if (moveOutToIn == nullptr) {
        thread_local ArgumentMap scratch;
        fillArgumentMap(*entry, scratch);
        retagUnlessSame(fcn, *entry, scratch.conceptualToImpl, scratch.numOutputs);
        return;
    }
    const int operation = replacedOperation(*entry);
    ArgumentMap map = argumentMapOf(*entry);
    if (CG::Fcn* implFcn = moveOutToIn->implFcn()) {
        opaqueTagToWrite(implFcn)->init(operation, entry->getKey(), map.conceptualToImpl,
                                        map.numOutputs);
    }
    // The variant receives its outputs through inputs: they feed no
    // implementation argument of its own.
    const auto outputs = std::min<std::size_t>(
        map.conceptualToImpl.size(), static_cast<std::size_t>(std::max(map.numOutputs, 0)));
    std::fill_n(map.conceptualToImpl.begin(), outputs, -1);
    opaqueTagToWrite(fcn)->init(operation, entry->getKey(), std::move(map.conceptualToImpl),
                                map.numOutputs);
}

void VekTools::tagOpaqueFcnInfo(CG::Fcn* fcn, VekEntry* entry,
                                const std::vector<int>& conceptualToImpl, int numOutputs) {
    if (fcn == nullptr || entry == nullptr) {
        return;
    }
    retagUnlessSame(fcn, *entry, conceptualToImpl, numOutputs);
}

void VekTools::tagAddMinusOpaqueInfo(CG_Obj* node, VekEntry* entry, CG::Type* accumulatorType,
                                     CG::Type* inputType0, CG::Type* inputType1,
                                     CG::Type* outputType, CG::OverflowMode overflowMode,
                                     CG::RoundingMode roundingMode) {
    if (node == nullptr || entry == nullptr) {
        return;
    }
    CG::MathModes modes;
    modes.overflow = overflowMode;
    modes.rounding = roundingMode;
    ArgumentMap map = argumentMapOf(*entry);
    CG::TagMOXAddMinusOpaqueInfoWrapper::getOrCreateTag(node)->init(
        entry, inputType0, inputType1, outputType, accumulatorType, modes,
        replacedOperation(*entry), entry->getKey(), std::move(map.conceptualToImpl),
        map.numOutputs);
}

void VekTools::markFcnAsImported(CG::Fcn* fcn, const VekEntry* entry) {
    if (fcn == nullptr || entry == nullptr) {
        return;
    }
    fcn->setIsImported(true);
    if (entry->getSideEffects()) {
        CG::EffectTools::lowerClassicFcnLevel(fcn, 1);
    } else {
        CG::EffectTools::markAllEffects(fcn, 1);
    }
    if (!entry->getAcceptExprInput()) {
        fcn->setFoldingSuppressed(true);
    }
    fcn->setStoresAddress(false);
    fcn->setGlobalIndependent(true);
}

} // namespace ZMK_CORE
