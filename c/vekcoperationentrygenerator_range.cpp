#include "c/vekcoperationentrygenerator_range.h"

#include "base/moxmissalgoinfo.h"
#include "base/moxmissarginfo.h"
#include "base/scriptingname.h"
#include "base/vekarg.h"
#include "base/vekargnumericconstant.h"
#include "base/vekdiagnostics.h"
#include "bindings/vekcoperationentrygenerator_rangecos.h"

#include <kadtools/md5checksummodendian.h>
#include <kadtools/numerictype.h>
#include <libzent/floatcompare.h>
#include <ondo_vek/base/implementation.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace ZMK_CORE {

using EmbeddedTypeSystem::NumericType;

namespace {

constexpr const char* kClassName =
    scriptingClassName(ScriptingClass::VekCOperationEntryGenerator_Range);

tvsvDiagnosticPtr diagnostic(const char* name,
                             std::initializer_list<tvsvMessageArgument> arguments) {
    return tvsvCreateDiagnosticFromMessageID(makeMessageID(name, arguments));
}

} // namespace

VekCOperationEntryGenerator_Range::VekCOperationEntryGenerator_Range(
    EntryImplType kind, int priority, OperationType operation, const char* genCallback,
    const char* genFileName, bool slopesMustBeTheSame, bool mustHaveZeroNetBias, double f, int e,
    int maximum, int minimum)
    : VekCOperationEntryGenerator(kind, priority, operation, genCallback, genFileName,
                                  slopesMustBeTheSame, mustHaveZeroNetBias, f, e),
      m_maxGenerator_Range(maximum), m_minGenerator_Range(minimum) {
    adoptCOSI(VekCOperationEntryGenerator_RangeCOS::createPeer(this));
}

VekCOperationEntryGenerator_Range::VekCOperationEntryGenerator_Range(
    const VekCOperationEntryGenerator_Range& other)
    : VekCOperationEntryGenerator(other), m_maxGenerator_Range(other.m_maxGenerator_Range),
      m_minGenerator_Range(other.m_minGenerator_Range) {
    adoptCOSI(VekCOperationEntryGenerator_RangeCOS::createPeer(this));
}

VekCOperationEntryGenerator_Range&
VekCOperationEntryGenerator_Range::operator=(const VekCOperationEntryGenerator_Range& other) {
    if (this != &other) {
        VekCOperationEntryGenerator::operator=(other);
        m_maxGenerator_Range = other.m_maxGenerator_Range;
        m_minGenerator_Range = other.m_minGenerator_Range;
    }
    return *this;
}

VekCOperationEntryGenerator_Range::~VekCOperationEntryGenerator_Range() = default;

VekCOperationEntryGenerator_Range* VekCOperationEntryGenerator_Range::getCopy() const {
    return new VekCOperationEntryGenerator_Range(*this);
}

void VekCOperationEntryGenerator_Range::serializeDerivedProperties(std::string& out) const {
    // The generator's lines already carry F and E under the properties that
    // a range generator has; the bounds are its own.
    VekCOperationEntryGenerator::serializeDerivedProperties(out);
    if (m_maxGenerator_Range != 0) {
        out += "hEnt.MaxValue = " + std::to_string(m_maxGenerator_Range) + ";\n";
    }
    if (m_minGenerator_Range != 0) {
        out += "hEnt.MinValue = " + std::to_string(m_minGenerator_Range) + ";\n";
    }
    out += "\n";
}

VekEntry* VekCOperationEntryGenerator_Range::match(VekEntry* query, const VekControlOptions& opts) {
    if (query == nullptr || !query->isCOperationEntry()) {
        return nullptr;
    }
    VekEntry* const result = VekEntry::match(query, opts);
    if (result == nullptr || !result->isCOperationEntry()) {
        return nullptr;
    }
    MissList* const misses = missListFor(query, opts.trace);
    std::size_t const count = query->getNumConceptualArgs();
    if (count < 2 || count > 3) {
        return nullptr;
    }

    // Binary-point scaling only: bias 0 and slope adjustment 1.
    int exponents[3] = {};
    for (std::size_t i = 0; i < count; ++i) {
        const VekArg* const arg = query->getConceptualArgAtIndex(i);
        const NumericType* const type = arg != nullptr ? arg->getNumericType() : nullptr;
        if (type == nullptr) {
            return nullptr;
        }
        if (!isZero(type->getBias())) {
            if (misses != nullptr) {
                misses->push_back(new MoxMissArgInfo(MoxMissInfo::BiasNotZero, arg->getName(),
                                                     numberText(type->getBias()).c_str(),
                                                     numberText(0.0).c_str()));
            }
            return nullptr;
        }
        if (zentEqualWithinEps(type->getSlopeAdjustment(), 1.0) == 0) {
            if (misses != nullptr) {
                misses->push_back(new MoxMissArgInfo(MoxMissInfo::NonUnarySAF, arg->getName(),
                                                     numberText(type->getSlopeAdjustment()).c_str(),
                                                     numberText(1.0).c_str()));
            }
            return nullptr;
        }
        exponents[i] = type->getFixedExponent();
    }

    int netFixedExponent = 0;
    if (getOperation() == ZMK_OP_MUL || getOperation() == ZMK_OP_CAST) {
        for (std::size_t i = 1; i < count; ++i) {
            netFixedExponent += exponents[i];
        }
        netFixedExponent -= exponents[0];
        if (netFixedExponent < m_minGenerator_Range || netFixedExponent > m_maxGenerator_Range) {
            if (misses != nullptr) {
                misses->push_back(new MoxMissAlgoInfo(
                    MoxMissInfo::MismatchedAlgorithmProperty, "NetFixedExponent",
                    std::to_string(netFixedExponent).c_str(), rangeText("nfe").c_str()));
            }
            return nullptr;
        }
    }

    VekCOperationEntry* const concrete = clone(*static_cast<VekCOperationEntry*>(result), query);
    if (concrete == nullptr || getImplementation() == nullptr ||
        static_cast<std::size_t>(getImplementation()->getNumInputs()) != count) {
        return concrete;
    }
    PeerRef<VekCOperationEntry> held = PeerRef<VekCOperationEntry>::adopt(concrete);
    if (Implementation* const impl = concrete->getImplementation()) {
        for (Argument* arg : impl->getArgs()) {
            if (arg == nullptr || !arg->isVekArg() || arg->getName() == nullptr ||
                std::strcmp(arg->getName(), "ShiftValue") != 0 ||
                !static_cast<VekArg*>(arg)->isNumericConstant()) {
                continue;
            }
            static_cast<VekArgNumericConstant*>(static_cast<VekArg*>(arg))
                ->setValue(std::abs(netFixedExponent));
            return held.release();
        }
        if (misses != nullptr) {
            misses->push_back(new MoxMissInfo(MoxMissInfo::ShiftValArgMissing));
        }
    }
    return nullptr;
}

tvsvDiagnosticPtr VekCOperationEntryGenerator_Range::isValid() {
    return validateRange(kClassName);
}

tvsvDiagnosticPtr VekCOperationEntryGenerator_Range::validateRange(const char* className) {
    // The plain generator's rules do not apply: the range decides the scaling.
    if (tvsvDiagnosticPtr failure = VekCEntry::isValid()) {
        return failure;
    }
    for (const VekArg* arg : getConceptualArgs()) {
        if (arg == nullptr) {
            continue;
        }
        const NumericType* const type = arg->getNumericType();
        if (type == nullptr) {
            return diagnostic("IncompleteConceptualArgType", {arg->getName(), className});
        }
        if (!isZero(type->getBias()) || zentEqualWithinEps(type->getSlopeAdjustment(), 1.0) == 0) {
            return diagnostic("MoxEntryUnsupportedNonBinptScaling", {arg->getName(), className});
        }
    }
    return nullptr;
}

std::string VekCOperationEntryGenerator_Range::rangeText(const char* what) const {
    return std::to_string(m_minGenerator_Range) + " < " + what + " < " +
           std::to_string(m_maxGenerator_Range);
}

const char* VekCOperationEntryGenerator_Range::getEntryClassName() const {
    return getKorlanClassName();
}

void VekCOperationEntryGenerator_Range::addCheckSum(MD5CheckSumModEndian& md5, bool flag) const {
    addClassName(md5, kClassName);
    md5.addInt32(m_maxGenerator_Range);
    md5.addInt32(m_minGenerator_Range);
    VekCOperationEntryGenerator::addCheckSum(md5, flag);
}

const char* VekCOperationEntryGenerator_Range::getKorlanClassName() {
    return kClassName;
}

const char* VekCOperationEntryGenerator_Range::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekCOperationEntryGenerator_Range);
}

} // namespace ZMK_CORE
