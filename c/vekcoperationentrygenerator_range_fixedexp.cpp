#include "c/vekcoperationentrygenerator_range_fixedexp.h"

#include "base/moxmissalgoinfo.h"
#include "base/moxmissarginfo.h"
#include "base/scriptingname.h"
#include "base/vekarg.h"
#include "base/vekargnumericconstant.h"
#include "base/vektracemanager.h"
#include "bindings/vekcoperationentrygenerator_range_fixedexpcos.h"

#include <kadtools/md5checksummodendian.h>
#include <kadtools/numerictype.h>
#include <libzent/floatcompare.h>
#include <ondo/expr.h>
#include <ondo_vek/base/implementation.h>

#include <cstring>
#include <string>

namespace ZMK_CORE {

using EmbeddedTypeSystem::NumericType;

namespace {

constexpr const char* kClassName =
    scriptingClassName(ScriptingClass::VekCOperationEntryGenerator_Range_FixedExp);

// Implementation argument `index` when it is a numeric constant.
VekArgNumericConstant* numericConstantAt(Implementation& impl, std::size_t index) {
    Argument* const arg = index < impl.getArgs().size() ? impl.getArgs()[index] : nullptr;
    if (arg == nullptr || !arg->isVekArg() || !static_cast<VekArg*>(arg)->isNumericConstant()) {
        return nullptr;
    }
    return static_cast<VekArgNumericConstant*>(static_cast<VekArg*>(arg));
}

} // namespace

VekCOperationEntryGenerator_Range_FixedExp::VekCOperationEntryGenerator_Range_FixedExp(
    EntryImplType kind, int priority, OperationType operation, const char* genCallback,
    const char* genFileName, bool slopesMustBeTheSame, bool mustHaveZeroNetBias, double f, int e,
    int maximum, int minimum)
    : VekCOperationEntryGenerator_Range(kind, priority, operation, genCallback, genFileName,
                                        slopesMustBeTheSame, mustHaveZeroNetBias, f, e, maximum,
                                        minimum) {
    adoptCOSI(VekCOperationEntryGenerator_Range_FixedExpCOS::createPeer(this));
}

VekCOperationEntryGenerator_Range_FixedExp::VekCOperationEntryGenerator_Range_FixedExp(
    const VekCOperationEntryGenerator_Range_FixedExp& other)
    : VekCOperationEntryGenerator_Range(other) {
    adoptCOSI(VekCOperationEntryGenerator_Range_FixedExpCOS::createPeer(this));
}

VekCOperationEntryGenerator_Range_FixedExp& VekCOperationEntryGenerator_Range_FixedExp::operator=(
    const VekCOperationEntryGenerator_Range_FixedExp& other) {
    VekCOperationEntryGenerator_Range::operator=(other);
    return *this;
}

VekCOperationEntryGenerator_Range_FixedExp::~VekCOperationEntryGenerator_Range_FixedExp() = default;

VekCOperationEntryGenerator_Range_FixedExp*
VekCOperationEntryGenerator_Range_FixedExp::getCopy() const {
    return new VekCOperationEntryGenerator_Range_FixedExp(*this);
}

VekEntry* VekCOperationEntryGenerator_Range_FixedExp::match(VekEntry* query,
                                                            const VekControlOptions& opts) {
    if (query == nullptr || !query->isCOperationEntry()) {
        return nullptr;
    }
    VekEntry* result = VekEntry::match(query, opts);
    MissList* const misses = opts.trace && traceManager() != nullptr
                                 ? traceManager()->getMissList(query, query->getCGExpr())
                                 : nullptr;
    if (result == nullptr && misses == nullptr) {
        return nullptr;
    }
    if (query->getNumConceptualArgs() != 3 || getImplementation() == nullptr ||
        getImplementation()->getNumInputs() != 4) {
        return nullptr;
    }
    if (!argumentsFitTheRange(query, misses) || result == nullptr || !result->isCOperationEntry()) {
        return nullptr;
    }
    PeerRef<VekCOperationEntry> concrete =
        PeerRef<VekCOperationEntry>::adopt(clone(*static_cast<VekCOperationEntry*>(result), query));
    if (!concrete || concrete->getImplementation() == nullptr ||
        !fillFractionLengths(*concrete, query, misses)) {
        return nullptr;
    }
    return concrete.release();
}

bool VekCOperationEntryGenerator_Range_FixedExp::argumentsFitTheRange(VekEntry* query,
                                                                      MissList* misses) const {
    bool fits = true;
    auto fail = [&](const char* property, const std::string& callSite, const std::string& entry) {
        fits = false;
        if (misses != nullptr) {
            misses->push_back(new MoxMissAlgoInfo(MoxMissInfo::MismatchedAlgorithmProperty,
                                                  property, callSite.c_str(), entry.c_str()));
        }
        return misses != nullptr;
    };
    for (const VekArg* arg : query->getConceptualArgs()) {
        const NumericType* const type = arg != nullptr ? arg->getNumericType() : nullptr;
        if (type == nullptr) {
            return false;
        }
        if (!isZero(type->getBias()) && !fail("Bias", numberText(type->getBias()), "0.0")) {
            return false;
        }
        if (zentEqualWithinEps(type->getSlopeAdjustment(), 1.0) == 0 &&
            !fail("SlopeAdjustmentFactor", numberText(type->getSlopeAdjustment()), "1.0")) {
            return false;
        }
        int const exponent = type->getFixedExponent();
        if ((exponent < getMinGenerator_Range() || exponent > getMaxGenerator_Range()) &&
            !fail("FixedExponent", std::to_string(exponent), rangeText("fe"))) {
            return false;
        }
    }
    return fits;
}

bool VekCOperationEntryGenerator_Range_FixedExp::fillFractionLengths(VekCOperationEntry& concrete,
                                                                     VekEntry* query,
                                                                     MissList* misses) const {
    Implementation& impl = *concrete.getImplementation();
    VekArgNumericConstant* const first = numericConstantAt(impl, 1);
    VekArgNumericConstant* const second = numericConstantAt(impl, 3);
    bool filled = true;
    for (std::size_t index : {std::size_t{1}, std::size_t{3}}) {
        if (numericConstantAt(impl, index) != nullptr) {
            continue;
        }
        filled = false;
        if (misses == nullptr) {
            return false;
        }
        Argument* const arg = index < impl.getArgs().size() ? impl.getArgs()[index] : nullptr;
        const char* const name = arg != nullptr ? arg->getName() : nullptr;
        std::string const text =
            arg != nullptr && arg->toString() != nullptr ? arg->toString() : "";
        misses->push_back(new MoxMissArgInfo(MoxMissInfo::MismatchedDataType, name,
                                             "numeric constant", text.c_str()));
    }
    if (!filled) {
        return false;
    }
    first->setValue(-query->getConceptualArgAtIndex(1)->getNumericType()->getFixedExponent());
    second->setValue(-query->getConceptualArgAtIndex(2)->getNumericType()->getFixedExponent());
    return true;
}

tvsvDiagnosticPtr VekCOperationEntryGenerator_Range_FixedExp::isValid() {
    return validateRange(kClassName);
}

const char* VekCOperationEntryGenerator_Range_FixedExp::getEntryClassName() const {
    return getKorlanClassName();
}

void VekCOperationEntryGenerator_Range_FixedExp::addCheckSum(MD5CheckSumModEndian& md5,
                                                             bool flag) const {
    addClassName(md5, kClassName);
    VekCOperationEntryGenerator_Range::addCheckSum(md5, flag);
}

const char* VekCOperationEntryGenerator_Range_FixedExp::getKorlanClassName() {
    return kClassName;
}

const char* VekCOperationEntryGenerator_Range_FixedExp::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekCOperationEntryGenerator_Range_FixedExp);
}

} // namespace ZMK_CORE
