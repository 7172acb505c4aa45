/*
 * Narrows an ordinary operation match by the call's fixed-point scaling and turns a hit into a
 * concrete entry. The match runs the base class's match, then the family's scaling test, its clone
 * and finally its completion hook; a failure at any step before the hook ends the lookup with
 * null. The demands sit in fields that the shared helpers test, checksum and write as script
 * lines. F and E are the stored pair and the factor is derived from them, so whatever changes one
 * of the pair must also refresh the factor.
 */
#include "c/vekcoperationentryscaledgenerator.h"

#include "base/moxmissinfo.h"
#include "base/vekarg.h"
#include "base/vekdiagnostics.h"

#include <kadtools/md5checksummodendian.h>
#include <kadtools/numerictype.h>
#include <libzent/floatcompare.h>

#include <cmath>
#include <cstring>

namespace ZMK_CORE {

using EmbeddedTypeSystem::NumericType;

// The factor is derived here once, for example F 1.5 and E -3 give 1.5 * 2^-3 = 0.1875.
VekCOperationEntryScaledGenerator::VekCOperationEntryScaledGenerator(
    EntryImplType kind, int priority, OperationType operation, const char* genCallback,
    const char* genFileName, bool slopesMustBeTheSame, bool mustHaveZeroNetBias, double f, int e)
    : VekCOperationEntry(kind, priority, operation, genCallback, genFileName),
      m_slopesMustBeTheSame(slopesMustBeTheSame), m_mustHaveZeroNetBias(mustHaveZeroNetBias),
      m_relativeScalingFactorF(f), m_relativeScalingFactorE(e),
      m_relativeScalingFactor(std::ldexp(f, e)) {}

VekCOperationEntryScaledGenerator::VekCOperationEntryScaledGenerator(
    const VekCOperationEntryScaledGenerator& other) = default;

VekCOperationEntryScaledGenerator& VekCOperationEntryScaledGenerator::operator=(
    const VekCOperationEntryScaledGenerator& other) = default;

VekCOperationEntryScaledGenerator::~VekCOperationEntryScaledGenerator() = default;

VekEntry* VekCOperationEntryScaledGenerator::match(VekEntry* query, const VekControlOptions& opts) {
    VekEntry* const result = VekCOperationEntry::match(query, opts);
    if (result == nullptr) {
        return nullptr;
    }
    // The class test guards the static_cast below: a matched entry that is no operation entry
    // counts as no match.
    if (!matchesScaling(query, missListFor(query, opts.trace)) || !result->isCOperationEntry()) {
        return nullptr;
    }
    VekCOperationEntry* const concrete = clone(*static_cast<VekCOperationEntry*>(result), query);
    // A family's clone may still decline with null, which becomes the result; the completion hook
    // therefore runs only on an entry that exists.
    if (concrete != nullptr) {
        completeConcreteEntry(*concrete, query);
    }
    return concrete;
}

void VekCOperationEntryScaledGenerator::completeConcreteEntry(VekCOperationEntry&,
                                                              VekEntry*) const {}

const char* VekCOperationEntryScaledGenerator::getClassName() const {
    return VekCOperationEntry::getKorlanClassName();
}

// The flag is only ever raised here. After IsRSF was cleared, storing F 0.5 with E 0 gives factor
// 0.5 and raises it; storing E 1 next brings the factor back to 1.0, yet the flag stays raised
// until setIsRSF(false).
void VekCOperationEntryScaledGenerator::setRelativeScalingFactorF(double f) {
    m_relativeScalingFactorF = f;
    m_relativeScalingFactor = std::ldexp(m_relativeScalingFactorF, m_relativeScalingFactorE);
    if (m_relativeScalingFactor != 1.0) {
        m_isRSF = true;
    }
}

void VekCOperationEntryScaledGenerator::setRelativeScalingFactorE(int e) {
    m_relativeScalingFactorE = e;
    m_relativeScalingFactor = std::ldexp(m_relativeScalingFactorF, m_relativeScalingFactorE);
    if (m_relativeScalingFactor != 1.0) {
        m_isRSF = true;
    }
}

void VekCOperationEntryScaledGenerator::setIsRSF(bool isRSF) {
    if (isRSF) {
        m_isRSF = true;
        return;
    }
    // A factor other than 1 must be compared; only a unit factor may go.
    if (m_relativeScalingFactor != 1.0) {
        // Thrown before the flag is written, so a refused call changes nothing. The test looks at
        // the product, not the pair: F 0.5 with E 1 counts as a unit factor.
        throwDiagnostic("CannotChangeIsRSF");
    }
    m_isRSF = false;
}

bool VekCOperationEntryScaledGenerator::additionScalingMatches(VekEntry* query,
                                                               MissList* misses) const {
    bool ok = true;
    // Without a miss list the first failure settles the answer. With one, the failure is
    // remembered in ok and the bias test still runs, so that one trace can report both reasons.
    if (m_slopesMustBeTheSame && !argumentSlopesAreTheSame(query, misses)) {
        if (misses == nullptr) {
            return false;
        }
        ok = false;
    }
    // A query whose biases cannot be read yields -1.0, which is not zero, so it fails this demand
    // without a separate check.
    if (m_mustHaveZeroNetBias && !isZero(computeNetBias(query))) {
        if (misses != nullptr) {
            misses->push_back(new MoxMissInfo(MoxMissInfo::NetBiasNotZero));
        }
        return false;
    }
    return ok;
}

bool VekCOperationEntryScaledGenerator::netSlopeEqualsFactor() const {
    // Compared within a tolerance, because a net slope computed from several slopes can differ
    // from F * 2^E by rounding.
    return zentEqualWithinEps(netSlope(), m_relativeScalingFactor) != 0;
}

// On failure the array is only partly filled: slots after the failing argument are not written, so
// callers must not use the types unless the result is true.
bool VekCOperationEntryScaledGenerator::queryNumericTypes(VekEntry* query,
                                                          const NumericType** types,
                                                          std::size_t count, bool ownTypes) {
    if (query->getNumConceptualArgs() != count) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const VekArg* const arg = query->getConceptualArgAtIndex(i);
        types[i] = nullptr;
        if (arg == nullptr) {
            return false;
        }
        if (ownTypes) {
            const EmbeddedTypeSystem::Type* const type = arg->getType();
            if (type != nullptr && type->isNumeric()) {
                types[i] = static_cast<const NumericType*>(type);
            }
        } else {
            types[i] = arg->getNumericType();
        }
        if (types[i] == nullptr) {
            return false;
        }
    }
    return true;
}

// Each pointer is dereferenced unchecked, so the array must come from a successful
// queryNumericTypes. A count of 0 gives true.
bool VekCOperationEntryScaledGenerator::allBiasesZero(const NumericType* const* types,
                                                      std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (!isZero(types[i]->getBias())) {
            return false;
        }
    }
    return true;
}

// Index 0 is the output and 1 and 2 are the inputs. For ADD, biases 5, 2 and 3 give -5 + 2 + 3 =
// 0; for MINUS, 5, 8 and 3 give -5 + 8 - 3 = 0.
double VekCOperationEntryScaledGenerator::netBiasOfQuery(VekEntry* query, bool ownTypes) const {
    const NumericType* types[3] = {};
    if (!queryNumericTypes(query, types, 3, ownTypes)) {
        return -1.0;
    }
    return netBiasOf(getOperation(), types);
}

void VekCOperationEntryScaledGenerator::addClassName(MD5CheckSumModEndian& md5,
                                                     const char* className) {
    md5.addn(className, std::strlen(className));
}

// F and E go in separately rather than as their product, so F 0.5 with E 1 and F 1.0 with E 0 get
// different checksums although both factors are 1.0. Changing the order or width of these items
// changes every generator's checksum.
void VekCOperationEntryScaledGenerator::addScalingCheckSum(MD5CheckSumModEndian& md5, bool flag,
                                                           const char* className) const {
    addClassName(md5, className);
    md5.addInt32(m_slopesMustBeTheSame ? 1 : 0);
    md5.addInt32(m_mustHaveZeroNetBias ? 1 : 0);
    md5.addReal64(m_relativeScalingFactorF);
    md5.addInt32(m_relativeScalingFactorE);
    VekCOperationEntry::addCheckSum(md5, flag);
}

void VekCOperationEntryScaledGenerator::serializeScaling(std::string& out,
                                                         const ScriptNames& names) const {
    if (m_slopesMustBeTheSame) {
        out += "hEnt.SlopesMustBeTheSame = ";
        serializeBoolean(out, true);
        out += ";\n";
    }
    if (m_mustHaveZeroNetBias) {
        out += "hEnt.MustHaveZeroNetBias = ";
        serializeBoolean(out, true);
        out += ";\n";
    }
    // F and E are each compared with their own default, not through the product: F 0.5 with E 1
    // writes both lines, although the factor is 1.0.
    if (m_relativeScalingFactorF != 1.0) {
        out += "hEnt.";
        out += names.factorProperty;
        out += " = ";
        out += scriptNumberText(m_relativeScalingFactorF, names.factorFormat);
        out += ";\n";
    }
    if (m_relativeScalingFactorE != 0) {
        out += "hEnt.";
        out += names.exponentProperty;
        out += " = ";
        out += std::to_string(m_relativeScalingFactorE);
        out += ";\n";
    }
}

} // namespace ZMK_CORE
