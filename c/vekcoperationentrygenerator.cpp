/*
 * Decides whether a fixed-point operator call meets a generator's scaling demands, and supplies
 * the steps that turn a match into a concrete entry. matchesScaling picks the test by operation: a
 * shared check for additions, a net slope for multiplications and divisions, slopes and biases for
 * casts and shifts. The net slope is process-wide state: computeFactor fills it, and later
 * generators that compare the same quantity reuse it until resetMatchParameters clears it for the
 * next lookup. clone copies the matched entry for the call, and completeConcreteEntry derives its
 * shift constant from the call's exponents.
 */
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

// These four share one net slope formula and one shift formula, so computeFactor and
// completeConcreteEntry treat them alike; division has its own branch in both.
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
    : VekCOperationEntryScaledGenerator(kind, priority, operation, genCallback, genFileName,
                                        slopesMustBeTheSame, mustHaveZeroNetBias, f, e) {
    // The scripting peer is tied to this object's address, so each constructor makes its own and
    // the copy constructor does not take over the peer of its source.
    adoptCOSI(VekCOperationEntryGeneratorCOS::createPeer(this));
}

VekCOperationEntryGenerator::VekCOperationEntryGenerator(const VekCOperationEntryGenerator& other)
    : VekCOperationEntryScaledGenerator(other) {
    adoptCOSI(VekCOperationEntryGeneratorCOS::createPeer(this));
}

VekCOperationEntryGenerator&
VekCOperationEntryGenerator::operator=(const VekCOperationEntryGenerator& other) = default;

VekCOperationEntryGenerator::~VekCOperationEntryGenerator() = default;

// Goes through the copy constructor, so the copy gets a peer of its own. A derived generator has
// to override this, or its copies would be sliced to this type.
VekCOperationEntryGenerator* VekCOperationEntryGenerator::getCopy() const {
    return new VekCOperationEntryGenerator(*this);
}

void VekCOperationEntryGenerator::serializeDerivedProperties(std::string& out) const {
    serializeScaling(out, {"RelativeScalingFactorF", "%f", "RelativeScalingFactorE"});
}

// A null `misses` asks just for the answer, so the tests can stop at the first failure; with a
// list, the cast and shift case goes on after a failure to record further reasons.
bool VekCOperationEntryGenerator::matchesScaling(VekEntry* query, MissList* misses) {
    const std::vector<VekArg*>& args = query->getConceptualArgs();
    switch (getOperation()) {
    case ZMK_OP_ADD:
    case ZMK_OP_MINUS:
        return additionScalingMatches(query, misses);
    case ZMK_OP_MUL:
    case ZMK_OP_ELEM_MUL:
    case ZMK_OP_DIV:
    case ZMK_OP_TRMUL:
    case ZMK_OP_HMMUL: {
        // The count is the generator's own, not the query's. Without three arguments or the
        // relative scaling factor demand there is no net slope to compare, and the scaling is
        // accepted as it is.
        if (getNumConceptualArgs() != 3 || !getIsRSF()) {
            return true;
        }
        if (!hasNetSlope(NetSlopeKind::WordLengthScaled)) {
            computeFactor(query);
        }
        // computeFactor returns without storing when a type is missing, a bias is not zero or a
        // divisor slope is zero. That has to be tested again here, because netSlope() would
        // otherwise return a value that does not belong to this query.
        if (!hasNetSlope(NetSlopeKind::WordLengthScaled)) {
            return false;
        }
        if (!netSlopeEqualsFactor()) {
            if (misses != nullptr) {
                misses->push_back(
                    new MoxMissAlgoInfo(MoxMissInfo::MismatchedAlgorithmProperty,
                                        "RelativeScalingFactor", numberText(netSlope()).c_str(),
                                        numberText(getRelativeScalingFactor()).c_str()));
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
        // Without the same-slope demand, or with no type on the output, casts and shifts pass
        // unchecked. A non-null `first` also proves that the query has at least two arguments,
        // which makes the access to args[1] below valid.
        if (!getSlopesMustBeTheSame() || first == nullptr) {
            return true;
        }
        const NumericType* const second = args[1] != nullptr ? args[1]->getNumericType() : nullptr;
        if (second == nullptr) {
            return false;
        }
        // Remembers a failure while tracing. With slopes 0.5 and 0.25 and an input bias of 3, the
        // list receives SlopesNotSame and then BiasNotZero, and the result is false.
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
    // These rearrange or conjugate elements, and no scaling demand is tested for them.
    case ZMK_OP_TRANS:
    case ZMK_OP_CONJUGATE:
    case ZMK_OP_HERMITIAN:
        return true;
    default:
        return false;
    }
}

void VekCOperationEntryGenerator::completeConcreteEntry(VekCOperationEntry& concrete,
                                                        VekEntry* query) const {
    Implementation* const impl = concrete.getImplementation();
    if (impl == nullptr || impl->getArgs().size() != 3) {
        return;
    }
    Argument* const third = impl->getArgs()[2];
    // Both tests must come before the downcasts below: the argument has to be a VekArg and then a
    // numeric constant before setValue can be reached.
    if (third == nullptr || !third->isVekArg() ||
        !static_cast<VekArg*>(third)->isNumericConstant()) {
        return;
    }
    const NumericType* types[3] = {};
    // A shift alone cannot express a bias. When a type is missing or a bias is not zero, the
    // constant keeps the value it came with.
    if (!queryNumericTypes(query, types, 3, false) || !allBiasesZero(types, 3)) {
        return;
    }
    int const e0 = types[0]->getFixedExponent();
    int const e1 = types[1]->getFixedExponent();
    int const e2 = types[2]->getFixedExponent();
    auto* const shift = static_cast<VekArgNumericConstant*>(static_cast<VekArg*>(third));
    // With value = integer * 2^e, the output integer of a product is q1 * q2 * 2^(e1 + e2 - e0).
    // Exponents e1 = -4, e2 = -3 and e0 = -5 give -2. For a quotient, e1 = -8, e2 = -3 and e0 = -4
    // give -8 + 3 + 4 = -1. Other operations leave the constant alone.
    if (isMultiplication(getOperation())) {
        shift->setValue(e1 + e2 - e0);
    } else if (getOperation() == ZMK_OP_DIV) {
        shift->setValue(e1 - e2 - e0);
    }
}

// Reports through the stored net slope rather than a result, so callers have to ask hasNetSlope
// afterwards.
void VekCOperationEntryGenerator::computeFactor(VekEntry* query) {
    if (hasNetSlope(NetSlopeKind::WordLengthScaled)) {
        return;
    }
    const NumericType* types[3] = {};
    if (!queryNumericTypes(query, types, 3, false) || !allBiasesZero(types, 3)) {
        return;
    }
    double const s0 = types[0]->getSlope();
    double const s1 = types[1]->getSlope();
    double const s2 = types[2]->getSlope();
    double factor = 0.0;
    // A multiplication with a zero output slope fails this test and the division test too, so it
    // ends in the return and nothing is divided by zero.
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
    // There is no break because the diagnostic leaves the function; an unspecified sign must not
    // be counted as signed.
    case NumericType::SIGNEDNESS_UNSPECIFIED:
        throwDiagnostic("UnspecifiedSign");
    default:
        // The sign bit does not count towards the magnitude, so a signed 16-bit input contributes
        // 15.
        wordLength -= 1;
        break;
    }
    // Multiplies by 2^wordLength. Slopes s1 = 0.5, s2 = 0.25 and s0 = 0.125 give a factor of 1,
    // and a signed 16-bit second input turns it into 32768. Storing it under its own kind keeps it
    // from being taken for the plain net slope.
    storeNetSlope(NetSlopeKind::WordLengthScaled, std::ldexp(factor, wordLength));
}

double VekCOperationEntryGenerator::computeNetBias(VekEntry* query) const {
    return netBiasOfQuery(query, false);
}

// Three covers the output and two inputs, the largest form among the supported operations. The
// result can be null when the first two arguments lack numeric types.
VekCOperationEntry* VekCOperationEntryGenerator::clone(const VekCOperationEntry& matched,
                                                       VekEntry* query) const {
    return makeConcreteEntry(matched, query, 3);
}

// Keep the supported list in step with the switch in matchesScaling: an operation that is listed
// but has no case there would pass validation and then never match.
tvsvDiagnosticPtr VekCOperationEntryGenerator::isValid() {
    return validateGenerator(std::begin(kSupportedOperations), std::end(kSupportedOperations),
                             kClassName, getKorlanPackageClassName());
}

// Names the generator kind itself. getClassName is not overridden here, since tables file
// operation entries under the common name that operator queries look for.
const char* VekCOperationEntryGenerator::getEntryClassName() const {
    return getKorlanClassName();
}

void VekCOperationEntryGenerator::addCheckSum(MD5CheckSumModEndian& md5, bool flag) const {
    addScalingCheckSum(md5, flag, kClassName);
}

const char* VekCOperationEntryGenerator::getKorlanClassName() {
    return kClassName;
}

const char* VekCOperationEntryGenerator::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekCOperationEntryGenerator);
}

} // namespace ZMK_CORE
