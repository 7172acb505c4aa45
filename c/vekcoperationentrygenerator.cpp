#include "c/vekcoperationentrygenerator.h"

#include "base/moxmissalgoinfo.h"
#include "base/moxmissarginfo.h"
#include "base/scriptingname.h"
#include "base/vekarg.h"
#include "base/vekargnumericconstant.h"
#include "base/vekdiagnostics.h"
#include "bindings/vekcoperationentrygeneratorcos.h"

#include <kadtools/md5checksummodendian.h>
#include <kadtools/numerictype.h>
#include <libzent/floatcompare.h>
#include <ondo_vek/base/implementation.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace ZMK_CORE {

using EmbeddedTypeSystem::NumericType;

namespace {

constexpr const char* kClassName = scriptingClassName(ScriptingClass::VekCOperationEntryGenerator);

// The operations a generator may be keyed on, sorted.
constexpr VekCOperationEntry::OperationType kSupportedOperations[] = {
    VekCOperationEntry::ZMK_OP_ADD,       VekCOperationEntry::ZMK_OP_MINUS,
    VekCOperationEntry::ZMK_OP_MUL,       VekCOperationEntry::ZMK_OP_ELEM_MUL,
    VekCOperationEntry::ZMK_OP_DIV,       VekCOperationEntry::ZMK_OP_CAST,
    VekCOperationEntry::ZMK_OP_SL,        VekCOperationEntry::ZMK_OP_SRA,
    VekCOperationEntry::ZMK_OP_SRL,       VekCOperationEntry::ZMK_OP_TRANS,
    VekCOperationEntry::ZMK_OP_CONJUGATE, VekCOperationEntry::ZMK_OP_HERMITIAN,
    VekCOperationEntry::ZMK_OP_TRMUL,     VekCOperationEntry::ZMK_OP_HMMUL,
};

void addText(MD5CheckSumModEndian& md5, const char* text) {
    md5.addn(text, std::strlen(text));
}

// The numeric types of a query's three arguments, when all have one.
bool threeNumericTypes(VekEntry* query, const NumericType* (&types)[3]) {
    if (query->getNumConceptualArgs() != 3) {
        return false;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        const VekArg* const arg = query->getConceptualArgAtIndex(i);
        types[i] = arg != nullptr ? arg->getNumericType() : nullptr;
        if (types[i] == nullptr) {
            return false;
        }
    }
    return true;
}

bool isMultiplication(VekCOperationEntry::OperationType operation) {
    return operation == VekCOperationEntry::ZMK_OP_MUL ||
           operation == VekCOperationEntry::ZMK_OP_ELEM_MUL ||
           operation == VekCOperationEntry::ZMK_OP_TRMUL ||
           operation == VekCOperationEntry::ZMK_OP_HMMUL;
}

} // namespace

VekCOperationEntryGenerator::VekCOperationEntryGenerator(
    EntryImplType kind, int priority, OperationType operation, const char* genCallback,
    const char* genFileName, bool slopesMustBeTheSame, bool mustHaveZeroNetBias, double f, int e)
    : VekCOperationEntry(kind, priority, operation, genCallback, genFileName),
      m_scaling(slopesMustBeTheSame, mustHaveZeroNetBias, f, e) {
    adoptCOSI(VekCOperationEntryGeneratorCOS::createPeer(this));
}

VekCOperationEntryGenerator::VekCOperationEntryGenerator(const VekCOperationEntryGenerator& other)
    : VekCOperationEntry(other), m_scaling(other.m_scaling) {
    adoptCOSI(VekCOperationEntryGeneratorCOS::createPeer(this));
}

VekCOperationEntryGenerator&
VekCOperationEntryGenerator::operator=(const VekCOperationEntryGenerator& other) {
    if (this != &other) {
        VekCOperationEntry::operator=(other);
        m_scaling = other.m_scaling;
    }
    return *this;
}

VekCOperationEntryGenerator::~VekCOperationEntryGenerator() = default;

VekCOperationEntryGenerator* VekCOperationEntryGenerator::getCopy() const {
    return new VekCOperationEntryGenerator(*this);
}

void VekCOperationEntryGenerator::serializeDerivedProperties(std::string& out) const {
    PeerRef<VekCOperationEntryGenerator> const defaults =
        PeerRef<VekCOperationEntryGenerator>::adopt(new VekCOperationEntryGenerator());
    if (getSlopesMustBeTheSame() != defaults->getSlopesMustBeTheSame()) {
        out += "hEnt.SlopesMustBeTheSame = ";
        serializeBoolean(out, getSlopesMustBeTheSame());
        out += ";\n";
    }
    if (getMustHaveZeroNetBias() != defaults->getMustHaveZeroNetBias()) {
        out += "hEnt.MustHaveZeroNetBias = ";
        serializeBoolean(out, getMustHaveZeroNetBias());
        out += ";\n";
    }
    if (getRelativeScalingFactorF() != defaults->getRelativeScalingFactorF()) {
        out += "hEnt.RelativeScalingFactorF = ";
        out += scriptNumberText(getRelativeScalingFactorF(), "%f");
        out += ";\n";
    }
    if (getRelativeScalingFactorE() != defaults->getRelativeScalingFactorE()) {
        out += "hEnt.RelativeScalingFactorE = ";
        out += std::to_string(getRelativeScalingFactorE());
        out += ";\n";
    }
}

VekEntry* VekCOperationEntryGenerator::match(VekEntry* query, const VekControlOptions& opts) {
    VekEntry* const result = VekCOperationEntry::match(query, opts);
    if (result == nullptr) {
        return nullptr;
    }
    if (!matchesScaling(query, missListFor(query, opts.trace)) || !result->isCOperationEntry()) {
        return nullptr;
    }
    VekCOperationEntry* const concrete = clone(*static_cast<VekCOperationEntry*>(result), query);
    if (concrete != nullptr) {
        fillShiftValue(*concrete, query);
    }
    return concrete;
}

bool VekCOperationEntryGenerator::matchesScaling(VekEntry* query, MissList* misses) {
    const std::vector<VekArg*>& args = query->getConceptualArgs();
    switch (getOperation()) {
    case ZMK_OP_ADD:
    case ZMK_OP_MINUS: {
        bool ok = true;
        if (m_scaling.m_slopesMustBeTheSame && !argumentSlopesAreTheSame(query, misses)) {
            if (misses == nullptr) {
                return false;
            }
            ok = false;
        }
        if (m_scaling.m_mustHaveZeroNetBias && !isZero(computeNetBias(query))) {
            if (misses != nullptr) {
                misses->push_back(new MoxMissInfo(MoxMissInfo::NetBiasNotZero));
            }
            return false;
        }
        return ok;
    }
    case ZMK_OP_MUL:
    case ZMK_OP_ELEM_MUL:
    case ZMK_OP_DIV:
    case ZMK_OP_TRMUL:
    case ZMK_OP_HMMUL: {
        if (getNumConceptualArgs() != 3 || !m_scaling.m_isRSF) {
            return true;
        }
        if (!hasNetSlope(NetSlopeKind::WordLengthScaled)) {
            computeFactor(query);
        }
        if (!hasNetSlope(NetSlopeKind::WordLengthScaled)) {
            return false;
        }
        if (zentEqualWithinEps(netSlope(), m_scaling.m_relativeScalingFactor) == 0) {
            if (misses != nullptr) {
                misses->push_back(
                    new MoxMissAlgoInfo(MoxMissInfo::MismatchedAlgorithmProperty,
                                        "RelativeScalingFactor", numberText(netSlope()).c_str(),
                                        numberText(m_scaling.m_relativeScalingFactor).c_str()));
            }
            return false;
        }
        return true;
    }
    case ZMK_OP_CAST:
    case ZMK_OP_SL:
    case ZMK_OP_SRA:
    case ZMK_OP_SRL: {
        const NumericType* const first =
            args.size() >= 2 && args[0] != nullptr ? args[0]->getNumericType() : nullptr;
        if (!m_scaling.m_slopesMustBeTheSame || first == nullptr) {
            return true;
        }
        const NumericType* const second = args[1] != nullptr ? args[1]->getNumericType() : nullptr;
        if (second == nullptr) {
            return false;
        }
        bool ok = true;
        if (!slopesEqual(*first, *second)) {
            if (misses == nullptr) {
                return false;
            }
            misses->push_back(new MoxMissInfo(MoxMissInfo::SlopesNotSame));
            ok = false;
        }
        if (!isZero(second->getBias())) {
            if (misses == nullptr) {
                return false;
            }
            misses->push_back(new MoxMissArgInfo(MoxMissInfo::BiasNotZero, args[1]->getName(),
                                                 numberText(second->getBias()).c_str(),
                                                 numberText(0.0).c_str()));
            ok = false;
        }
        if (!isZero(first->getBias())) {
            if (misses != nullptr) {
                misses->push_back(new MoxMissArgInfo(MoxMissInfo::BiasNotZero, args[0]->getName(),
                                                     numberText(first->getBias()).c_str(),
                                                     numberText(0.0).c_str()));
            }
            return false;
        }
        return ok;
    }
    case ZMK_OP_TRANS:
    case ZMK_OP_CONJUGATE:
    case ZMK_OP_HERMITIAN:
        return true;
    default:
        return false;
    }
}

void VekCOperationEntryGenerator::fillShiftValue(VekCOperationEntry& concrete,
                                                 VekEntry* query) const {
    Implementation* const impl = concrete.getImplementation();
    if (impl == nullptr || impl->getArgs().size() != 3) {
        return;
    }
    Argument* const third = impl->getArgs()[2];
    if (third == nullptr || !third->isVekArg() ||
        !static_cast<VekArg*>(third)->isNumericConstant()) {
        return;
    }
    const NumericType* types[3] = {};
    if (!threeNumericTypes(query, types)) {
        return;
    }
    for (const NumericType* type : types) {
        if (!isZero(type->getBias())) {
            return;
        }
    }
    int const e0 = types[0]->getFixedExponent();
    int const e1 = types[1]->getFixedExponent();
    int const e2 = types[2]->getFixedExponent();
    auto* const shift = static_cast<VekArgNumericConstant*>(static_cast<VekArg*>(third));
    if (isMultiplication(getOperation())) {
        shift->setValue(e1 + e2 - e0);
    } else if (getOperation() == ZMK_OP_DIV) {
        shift->setValue(e1 - e2 - e0);
    }
}

void VekCOperationEntryGenerator::computeFactor(VekEntry* query) {
    if (hasNetSlope(NetSlopeKind::WordLengthScaled)) {
        return;
    }
    const NumericType* types[3] = {};
    if (!threeNumericTypes(query, types)) {
        return;
    }
    for (const NumericType* type : types) {
        if (!isZero(type->getBias())) {
            return;
        }
    }
    double const s0 = types[0]->getSlope();
    double const s1 = types[1]->getSlope();
    double const s2 = types[2]->getSlope();
    double factor = 0.0;
    if (isMultiplication(getOperation()) && !isZero(s0)) {
        factor = s1 * s2 / s0;
    } else if (getOperation() == ZMK_OP_DIV && !isZero(s0) && !isZero(s2)) {
        factor = s1 / (s0 * s2);
    } else {
        return;
    }
    // Nothing is stored before the word-length factor is known, so a failure
    // here leaves the net slope uncomputed for the next generator.
    int wordLength = types[2]->getWordLength();
    switch (types[2]->getSignedness()) {
    case NumericType::SIGNEDNESS_UNSIGNED:
        break;
    case NumericType::SIGNEDNESS_UNSPECIFIED:
        throwDiagnostic("UnspecifiedSign");
    default:
        wordLength -= 1;
        break;
    }
    storeNetSlope(NetSlopeKind::WordLengthScaled, std::ldexp(factor, wordLength));
}

double VekCOperationEntryGenerator::computeNetBias(VekEntry* query) const {
    const NumericType* types[3] = {};
    if (!threeNumericTypes(query, types)) {
        return -1.0;
    }
    return netBiasOf(getOperation(), types);
}

VekCOperationEntry* VekCOperationEntryGenerator::clone(const VekCOperationEntry& matched,
                                                       VekEntry* query) const {
    return makeConcreteEntry(matched, query, 3);
}

tvsvDiagnosticPtr VekCOperationEntryGenerator::isValid() {
    return validateGenerator(std::begin(kSupportedOperations), std::end(kSupportedOperations),
                             kClassName, getKorlanPackageClassName());
}

const char* VekCOperationEntryGenerator::getEntryClassName() const {
    return getKorlanClassName();
}

const char* VekCOperationEntryGenerator::getClassName() const {
    return VekCOperationEntry::getKorlanClassName();
}

void VekCOperationEntryGenerator::addCheckSum(MD5CheckSumModEndian& md5, bool flag) const {
    addText(md5, kClassName);
    m_scaling.addCheckSum(md5);
    VekCOperationEntry::addCheckSum(md5, flag);
}

const char* VekCOperationEntryGenerator::getKorlanClassName() {
    return kClassName;
}

const char* VekCOperationEntryGenerator::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekCOperationEntryGenerator);
}

} // namespace ZMK_CORE
