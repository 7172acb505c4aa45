/*
 * Matches fixed-point operator calls by their plain net slope, the factor left over between input
 * and output scaling, without any word-length term. matchesScaling has the slope computed by
 * computeFactor, by computeMulDivFactor or, for casts and shifts, in place; netSlopeMatches then
 * compares it with the generator's relative scaling factor. The value is kept in process-wide
 * state shared with the other generators, marked as the plain kind, and must be cleared before
 * each lookup. A null miss list means that no reasons are recorded.
 */
#include "c/vekcoperationentrygenerator_netslope.h"

#include "base/moxmissalgoinfo.h"
#include "base/moxmissinfo.h"
#include "base/scriptingname.h"
#include "base/vekarg.h"
#include "bindings/vekcoperationentrygenerator_netslopecos.h"

#include <kadtools/md5checksummodendian.h>
#include <kadtools/numerictype.h>
#include <libzent/floatcompare.h>

#include <cstring>
#include <iterator>
#include <limits>
#include <string>

namespace ZMK_CORE {

using EmbeddedTypeSystem::NumericType;

namespace {

constexpr const char* kClassName =
    scriptingClassName(ScriptingClass::VekCOperationEntryGenerator_NetSlope);

// The operations a NetSlope generator may be keyed on, sorted.
constexpr VekCOperationEntry::OperationType kSupportedOperations[] = {
    VekCOperationEntry::ZMK_OP_ADD,       VekCOperationEntry::ZMK_OP_MINUS,
    VekCOperationEntry::ZMK_OP_MUL,       VekCOperationEntry::ZMK_OP_ELEM_MUL,
    VekCOperationEntry::ZMK_OP_DIV,       VekCOperationEntry::ZMK_OP_MULDIV,
    VekCOperationEntry::ZMK_OP_CAST,      VekCOperationEntry::ZMK_OP_SL,
    VekCOperationEntry::ZMK_OP_SRA,       VekCOperationEntry::ZMK_OP_SRL,
    VekCOperationEntry::ZMK_OP_TRANS,     VekCOperationEntry::ZMK_OP_CONJUGATE,
    VekCOperationEntry::ZMK_OP_HERMITIAN, VekCOperationEntry::ZMK_OP_TRMUL,
    VekCOperationEntry::ZMK_OP_HMMUL,
};

} // namespace

VekCOperationEntryGenerator_NetSlope::VekCOperationEntryGenerator_NetSlope(
    EntryImplType kind, int priority, OperationType operation, const char* genCallback,
    const char* genFileName, bool slopesMustBeTheSame, bool mustHaveZeroNetBias, double f, int e)
    : VekCOperationEntryScaledGenerator(kind, priority, operation, genCallback, genFileName,
                                        slopesMustBeTheSame, mustHaveZeroNetBias, f, e) {
    // Each constructor makes a peer for its own object, of this class's peer type; a copy
    // therefore never shares the peer of its source.
    adoptCOSI(VekCOperationEntryGenerator_NetSlopeCOS::createPeer(this));
}

VekCOperationEntryGenerator_NetSlope::VekCOperationEntryGenerator_NetSlope(
    const VekCOperationEntryGenerator_NetSlope& other)
    : VekCOperationEntryScaledGenerator(other) {
    adoptCOSI(VekCOperationEntryGenerator_NetSlopeCOS::createPeer(this));
}

VekCOperationEntryGenerator_NetSlope& VekCOperationEntryGenerator_NetSlope::operator=(
    const VekCOperationEntryGenerator_NetSlope& other) = default;

VekCOperationEntryGenerator_NetSlope::~VekCOperationEntryGenerator_NetSlope() = default;

// A class derived from this one needs its own override, or the copy would lose the derived part.
VekCOperationEntryGenerator_NetSlope* VekCOperationEntryGenerator_NetSlope::getCopy() const {
    return new VekCOperationEntryGenerator_NetSlope(*this);
}

void VekCOperationEntryGenerator_NetSlope::serializeDerivedProperties(std::string& out) const {
    serializeScaling(out, {"NetSlopeAdjustmentFactor", "%0.15f", "NetFixedExponent"});
    // Appended even when no scaling property was written, so the script text always gains this
    // line end.
    out += "\n";
}

bool VekCOperationEntryGenerator_NetSlope::matchesScaling(VekEntry* query, MissList* misses) {
    switch (getOperation()) {
    case ZMK_OP_ADD:
    case ZMK_OP_MINUS:
        return additionScalingMatches(query, misses);
    case ZMK_OP_MUL:
    case ZMK_OP_ELEM_MUL:
    case ZMK_OP_DIV:
    case ZMK_OP_TRMUL:
    case ZMK_OP_HMMUL:
        // Multiplications and divisions need an output and two inputs in the generator's own
        // argument list. Another count, or no relative scaling factor demand, accepts the call
        // without looking at its slopes.
        if (getNumConceptualArgs() != 3 || !getIsRSF()) {
            return true;
        }
        // Can be called unconditionally, because it returns at once when a plain net slope is
        // already stored. Whether it managed to store one is left to netSlopeMatches.
        computeFactor(query);
        return netSlopeMatches(misses);
    case ZMK_OP_MULDIV:
        // Four arguments here: the output, the two factors and the divisor.
        if (getNumConceptualArgs() != 4 || !getIsRSF()) {
            return true;
        }
        computeMulDivFactor(query);
        return netSlopeMatches(misses);
    case ZMK_OP_CAST:
    case ZMK_OP_SL:
    case ZMK_OP_SRA:
    case ZMK_OP_SRL: {
        const std::vector<VekArg*>& args = query->getConceptualArgs();
        const NumericType* const first =
            args.size() >= 2 && args[0] != nullptr ? args[0]->getNumericType() : nullptr;
        const NumericType* const second =
            args.size() >= 2 && args[1] != nullptr ? args[1]->getNumericType() : nullptr;
        // Both types are needed to form the ratio, so a query with fewer than two arguments or an
        // untyped one does not match. Unlike the multiplications, casts and shifts reach the
        // comparison whatever getIsRSF returns.
        if (first == nullptr || second == nullptr) {
            return false;
        }
        if (!hasNetSlope(NetSlopeKind::Plain)) {
            // Dividing by a zero output slope is avoided. The miss reports infinity as the net
            // slope, and nothing is stored, so later generators do not pick up an unusable value.
            if (isZero(first->getSlope())) {
                recordNetScalingMiss(misses, std::numeric_limits<double>::infinity());
                return false;
            }
            // Input slope over output slope: an input slope of 0.5 and an output slope of 0.125
            // give 4, which a generator with F = 1 and E = 2 matches.
            storeNetSlope(NetSlopeKind::Plain, second->getSlope() / first->getSlope());
        }
        return netSlopeMatches(misses);
    }
    case ZMK_OP_TRANS:
    case ZMK_OP_CONJUGATE:
    case ZMK_OP_HERMITIAN:
        return true;
    default:
        return false;
    }
}

// Needs one of the computations to have run first. A net slope that could not be formed is a
// mismatch, and no miss is recorded for it here.
bool VekCOperationEntryGenerator_NetSlope::netSlopeMatches(MissList* misses) const {
    if (!hasNetSlope(NetSlopeKind::Plain)) {
        return false;
    }
    if (!netSlopeEqualsFactor()) {
        recordNetScalingMiss(misses, netSlope());
        return false;
    }
    return true;
}

// Takes the net slope as a parameter, which hides the inherited netSlope(), because the zero-slope
// case of casts reports a value that was never stored.
void VekCOperationEntryGenerator_NetSlope::recordNetScalingMiss(MissList* misses,
                                                                double netSlope) const {
    if (misses != nullptr) {
        misses->push_back(new MoxMissAlgoInfo(MoxMissInfo::MismatchedAlgorithmProperty,
                                              "NetScaling", numberText(netSlope).c_str(),
                                              numberText(getRelativeScalingFactor()).c_str()));
    }
}

// Stores the plain net slope of a product or quotient, or nothing when a type is missing, a bias
// is not zero or a divisor slope is zero. The early return lets generators of one lookup share the
// result.
void VekCOperationEntryGenerator_NetSlope::computeFactor(VekEntry* query) {
    if (hasNetSlope(NetSlopeKind::Plain)) {
        return;
    }
    const NumericType* types[3] = {};
    // A single factor describes the scaling only when all three biases are zero; otherwise the
    // product or quotient would carry extra bias terms.
    if (!queryNumericTypes(query, types, 3, false) || !allBiasesZero(types, 3)) {
        return;
    }
    double const s0 = types[0]->getSlope();
    double const s1 = types[1]->getSlope();
    double const s2 = types[2]->getSlope();
    switch (getOperation()) {
    case ZMK_OP_MUL:
    case ZMK_OP_ELEM_MUL:
    case ZMK_OP_TRMUL:
    case ZMK_OP_HMMUL:
        if (!isZero(s0)) {
            // Slopes s1 = 0.5, s2 = 0.25 and s0 = 0.125 give 1, whatever the word lengths are.
            storeNetSlope(NetSlopeKind::Plain, s1 * s2 / s0);
        }
        break;
    case ZMK_OP_DIV:
        if (!isZero(s0) && !isZero(s2)) {
            // The second input divides, so its slope joins the output's below the line: s1 = 0.5,
            // s0 = 0.25 and s2 = 0.5 give 4.
            storeNetSlope(NetSlopeKind::Plain, s1 / (s0 * s2));
        }
        break;
    default:
        break;
    }
}

// The same contract as computeFactor for y = u1 * u2 / u3: the slopes of the output and the
// divisor u3 must not be zero, and all four biases must be.
void VekCOperationEntryGenerator_NetSlope::computeMulDivFactor(VekEntry* query) {
    if (hasNetSlope(NetSlopeKind::Plain)) {
        return;
    }
    const NumericType* types[4] = {};
    if (!queryNumericTypes(query, types, 4, false) || !allBiasesZero(types, 4)) {
        return;
    }
    double const s0 = types[0]->getSlope();
    double const s3 = types[3]->getSlope();
    if (!isZero(s0) && !isZero(s3)) {
        // With s1 = s2 = 0.5, s0 = 0.25 and s3 = 0.5 this stores 0.25 / 0.125 = 2.
        storeNetSlope(NetSlopeKind::Plain, types[1]->getSlope() * types[2]->getSlope() / (s0 * s3));
    }
}

double VekCOperationEntryGenerator_NetSlope::computeNetBias(VekEntry* query) const {
    return netBiasOfQuery(query, true);
}

// Four arguments at most, so that a combined multiply and divide with its three inputs can be made
// concrete as well.
VekCOperationEntry* VekCOperationEntryGenerator_NetSlope::clone(const VekCOperationEntry& matched,
                                                                VekEntry* query) const {
    return makeConcreteEntry(matched, query, 4);
}

// An operation added to the supported list also needs a case in matchesScaling, whose default
// rejects the call. A three-input operation needs a larger type array too, as computeMulDivFactor
// has.
tvsvDiagnosticPtr VekCOperationEntryGenerator_NetSlope::isValid() {
    return validateGenerator(std::begin(kSupportedOperations), std::end(kSupportedOperations),
                             kClassName, getKorlanPackageClassName());
}

const char* VekCOperationEntryGenerator_NetSlope::getEntryClassName() const {
    return getKorlanClassName();
}

// The class name goes in with the scaling demands, which sets this generator apart from another
// kind with the same demands.
void VekCOperationEntryGenerator_NetSlope::addCheckSum(MD5CheckSumModEndian& md5, bool flag) const {
    addScalingCheckSum(md5, flag, kClassName);
}

const char* VekCOperationEntryGenerator_NetSlope::getKorlanClassName() {
    return kClassName;
}

const char* VekCOperationEntryGenerator_NetSlope::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekCOperationEntryGenerator_NetSlope);
}

} // namespace ZMK_CORE
