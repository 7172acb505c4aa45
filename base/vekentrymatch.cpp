#include <ondo_vek/base/vekentry.h>

#include "base/moxmissalgoinfo.h"
#include "base/moxmissinfo.h"
#include "base/vekarg.h"
#include "base/vekentryinfo.h"
#include "base/vekmisstracing.h"
#include "base/vektracemanager.h"

#include <kadtools/complextype.h>
#include <kadtools/embeddedtypevisitor.h>
#include <kadtools/matrixtype.h>
#include <kadtools/numerictype.h>
#include <kadtools/pointertype.h>
#include <kadtools/structtype.h>
#include <kadtools/type.h>
#include <ondo/expr.h>
#include <ondo/features.h>
#include <ondo_vek/base/implementation.h>

#include <boost/container/small_vector.hpp>

#include <cstring>
#include <limits>
#include <string>
#include <unordered_set>

namespace ZMK_CORE {

namespace {

using EmbeddedTypeSystem::Type;

bool keysEqual(const char* a, const char* b) {
    return std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "") == 0;
}

// Whether a type is made of floating-point numbers only. The answer runs
// across the whole scan: a composite without base type or a structure without
// elements leaves it as the previous type left it.
class FloatOnlyVisitor : public EmbeddedTypeSystem::EmbeddedTypeVisitor {
public:
    bool answer() const { return m_answer; }
    void scan(const Type* type) {
        if (type == nullptr) {
            m_answer = false;
            return;
        }
        type->accept(*this);
    }

    void visit(const EmbeddedTypeSystem::StructType& type) override {
        for (int i = 0; i < type.getNumElements(); ++i) {
            EmbeddedTypeSystem::StructElement* element = type.getElementAt(i);
            scan(element != nullptr ? element->getType() : nullptr);
            if (!m_answer) {
                return;
            }
        }
    }
    void visit(const EmbeddedTypeSystem::PointerType& type) override { visitBase(type); }
    void visit(const EmbeddedTypeSystem::MatrixType& type) override { visitBase(type); }
    void visit(const EmbeddedTypeSystem::ComplexType& type) override { visitBase(type); }
    void visit(const EmbeddedTypeSystem::CharType&) override { m_answer = false; }
    void visit(const EmbeddedTypeSystem::VoidType&) override { m_answer = false; }
    void visit(const EmbeddedTypeSystem::NumericType& type) override { m_answer = type.isFloat(); }

private:
    void visitBase(const EmbeddedTypeSystem::CompositeType& type) {
        if (Type const* base = type.getBaseType()) {
            base->accept(*this);
        }
    }

    bool m_answer = false;
};

// The alignment failure reasons (1 to 11) and the records they leave.
constexpr MoxMissInfo::MissID kAlignmentMisses[] = {
    MoxMissInfo::AlignmentOfCSCNotSupported,
    MoxMissInfo::AlignmentOfScalarIO,
    MoxMissInfo::AlignmentOfLocalNotSpecified,
    MoxMissInfo::AlignmentConflictsWithPresetVal,
    MoxMissInfo::AlignmentOfLocalNotSpecified,
    MoxMissInfo::AlignmentGreaterThanMalloc,
    MoxMissInfo::AlignmentOfStructFieldNotSpecified,
    MoxMissInfo::LowerComplexTypeAlignment,
    MoxMissInfo::AlignmentOfRootIOWithFPCNotSupported,
    MoxMissInfo::AlignmentOfRootIOWithOutSampleMain,
    MoxMissInfo::AlignmentOfAUTOSARAccessFcnVars,
};

// Keys whose implicit conversion may write output arguments.
bool implicitOutputsAllowed(const char* key) {
    static const std::unordered_set<std::string> keys = {"rt_zcFcn"};
    return key != nullptr && keys.count(key) != 0;
}

} // namespace

VekEntry::MissList* VekEntry::missListFor(VekEntry* query, bool tracingSwitch) const {
    if (!m_doTrace || !tracingSwitch || query == nullptr) {
        return nullptr;
    }
    return traceManager()->getMissList(query, query->getCGExpr());
}

VekEntry* VekEntry::match(VekEntry* query, const VekControlOptions& opts) {
    if (query == nullptr) {
        return nullptr;
    }
    // Fetched before the keys are compared, so that the query's record
    // exists in this manager whatever follows.
    MissList* const misses = missListFor(query, opts.trace);
    bool const tracing = misses != nullptr;

    if (m_intrinsic.isNone() && !keysEqual(m_key, query->m_key)) {
        return nullptr;
    }

    bool ok = isMatchEntryInfo(query);
    if (ok || tracing) {
        // Under tracing the modes are checked after an information mismatch
        // too, so that their reasons are recorded as well.
        bool const modes = isMatchMathModes(query, misses);
        ok = ok && modes;
    }
    if (!ok && !tracing) {
        return nullptr;
    }

    std::size_t const count = m_conceptualArgs.size();
    if (query->m_conceptualArgs.size() != count) {
        if (tracing) {
            misses->push_back(
                new MoxMissAlgoInfo(MoxMissInfo::WrongNumConcepArgs, "NumberConceptualArgs",
                                    std::to_string(query->m_conceptualArgs.size()).c_str(),
                                    std::to_string(count).c_str()));
        }
        return nullptr;
    }
    if (count == 0) {
        return ok ? this : nullptr;
    }

    // Bit i: argument i matched exactly. Without tracing the scan stops at
    // the first failure, and the later bits stay clear. Kept off the heap:
    // only the implicit conversion below needs them as a list.
    boost::container::small_vector<bool, 8> exact(count, false);
    bool allMatched = true;
    // An argument refused for its symbolic dimensions must not come back
    // through an implicit conversion, which knows nothing of them.
    bool refusedForSymbolicDims = false;
    for (std::size_t i = 0; i < count; ++i) {
        VekArg* entryArg = m_conceptualArgs[i];
        VekArg* actual = query->m_conceptualArgs[i];
        bool matched = false;
        if (entryArg == nullptr || actual == nullptr) {
            matched = false;
        } else if (!m_supportSymbolicDimensions && actual->containsSymbolicDimensions()) {
            matched = false;
            refusedForSymbolicDims = true;
        } else {
            matched = entryArg->match(actual, opts, tracing ? misses : nullptr);
        }
        exact[i] = matched;
        if (!matched) {
            allMatched = false;
            if (!tracing) {
                break;
            }
        }
    }

    if (allMatched && ok) {
        setHasCArgWithOpenType();
        return this;
    }

    if (opts.implicitCandidates != nullptr && ok && !refusedForSymbolicDims) {
        if (boost::optional<std::uint32_t> const cost =
                isMatchArgsImplicit(query, std::vector<bool>(exact.begin(), exact.end()), opts)) {
            opts.implicitCandidates->emplace_back(*cost, this);
        }
    }
    return nullptr;
}

bool VekEntry::isMatchEntryInfo(VekEntry* query) {
    VekEntryInfo* const theirs = query->getEntryInfo();
    if (theirs != nullptr) {
        theirs->setCSO(query->getCGExpr());
    }
    VekEntryInfo* const mine = getEntryInfo();
    if (mine == nullptr) {
        return theirs == nullptr;
    }
    if (theirs == nullptr) {
        return false;
    }
    mine->setMissInfoList(missListFor(query, isMissTracingOn()));
    bool result = true;
    if (!TVFEAT_MoxAlgoClassification->isOn() && mine->getInfoId() == VekEntryInfo::AddMinus &&
        theirs->getInfoId() == VekEntryInfo::AddMinus) {
        result = true;
    } else {
        result = *mine == *theirs;
    }
    // The list belongs to the trace manager; nothing may record into it
    // between comparisons.
    mine->setMissInfoList(nullptr);
    return result;
}

bool VekEntry::isMatchMathModes(VekEntry* query, MissList* misses) {
    if (query->containsOnlyFloatType()) {
        return true;
    }
    bool result = true;
    if (m_saturation != ZMK_SATURATE_UNSPECIFIED &&
        query->m_saturation != ZMK_SATURATE_UNSPECIFIED && m_saturation != query->m_saturation) {
        result = false;
        if (misses == nullptr) {
            return false;
        }
        misses->push_back(new MoxMissAlgoInfo(
            MoxMissInfo::MismatchedAlgorithmProperty, "SaturationMode",
            query->getSaturationAsString().c_str(), getSaturationAsString().c_str()));
    }
    // The test sits in the inner loop: an empty list on either side agrees
    // with nothing.
    for (RoundingMode q : query->m_roundingModes) {
        for (RoundingMode e : m_roundingModes) {
            if (q == ZMK_ROUND_UNSPECIFIED || e == ZMK_ROUND_UNSPECIFIED || q == e) {
                return result;
            }
        }
    }
    if (misses != nullptr) {
        misses->push_back(new MoxMissAlgoInfo(MoxMissInfo::MismatchedAlgorithmProperty,
                                              "RoundingMode", query->getRoundingAsString().c_str(),
                                              getRoundingAsString().c_str()));
    }
    return false;
}

bool VekEntry::containsOnlyFloatType() const {
    if (m_conceptualArgs.empty()) {
        return true;
    }
    FloatOnlyVisitor visitor;
    for (const VekArg* argument : m_conceptualArgs) {
        visitor.scan(argument != nullptr ? argument->getType() : nullptr);
        if (!visitor.answer()) {
            return false;
        }
    }
    return true;
}

bool VekEntry::conversionToLongAllowed(const VekControlOptions& opts) const {
    for (const VekArg* argument : m_conceptualArgs) {
        if (argument != nullptr && argument->biggerThanTargetInt(opts.intBits)) {
            return true;
        }
    }
    return false;
}

boost::optional<std::uint32_t> VekEntry::isMatchArgsImplicit(VekEntry* query,
                                                             std::vector<bool> exact,
                                                             const VekControlOptions& opts) {
    if (m_typeConversionMode != ZMK_IMPLICIT_CONVERSION &&
        m_typeConversionMode != ZMK_IMPLICIT_CONVERSION_ALWAYS_ALLOW) {
        return boost::none;
    }
    bool const allowLong = m_typeConversionMode == ZMK_IMPLICIT_CONVERSION_ALWAYS_ALLOW ||
                           query->conversionToLongAllowed(opts);
    std::size_t const count = std::min(m_conceptualArgs.size(), query->m_conceptualArgs.size());
    std::uint32_t cost = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (i < exact.size() && exact[i]) {
            continue;
        }
        VekArg* entryArg = m_conceptualArgs[i];
        VekArg* actual = query->m_conceptualArgs[i];
        if (entryArg == nullptr || actual == nullptr) {
            return boost::none;
        }
        if (entryArg->isOutput()) {
            if (query->m_saturation == ZMK_SATURATE_ON_OVERFLOW ||
                m_typeConversionMode == ZMK_IMPLICIT_CONVERSION || !implicitOutputsAllowed(m_key)) {
                return boost::none;
            }
        }
        unsigned int distance = 0;
        if (!entryArg->computeDistance(actual, &distance, opts, allowLong)) {
            return boost::none;
        }
        // Saturating: a wrapped sum would make a costly candidate look cheap.
        std::uint32_t const room = std::numeric_limits<std::uint32_t>::max() - cost;
        cost = distance > room ? std::numeric_limits<std::uint32_t>::max() : cost + distance;
    }
    return cost;
}

void VekEntry::setHasCArgWithOpenType() {
    for (const VekArg* argument : m_conceptualArgs) {
        if (argument != nullptr && !argument->getCheckType()) {
            m_hasCArgWithOpenType = true;
            return;
        }
    }
}

bool VekEntry::instanceSpecificMatch(VekEntry* query, const VekControlOptions& /*opts*/,
                                     VekControlImpl* control) {
    bool ok = true;
    const CallSiteChecks& checks = callSiteChecks();
    if (!isCustomization() && query != nullptr && query->getCGExpr() != nullptr &&
        query->getCGExpr()->outData() != nullptr && checks.multiOutputCompatible != nullptr &&
        !checks.multiOutputCompatible(query, this)) {
        instanceSpecificFailureForCSO_MO(query);
        ok = false;
    }
    if (!m_requiresAlignment) {
        return ok;
    }
    if (checks.dataAlignmentSatisfied == nullptr ||
        checks.dataAlignmentSatisfied(query, this, control)) {
        return ok;
    }
    instanceSpecificFailureForCSO_DA(query);
    return false;
}

bool VekEntry::passesNoOutputOf(const VekEntry* query) const {
    // An implementation still to be made has built no maps either.
    const Implementation* implementation = m_implementation.get();
    // Maps built later would not raise the revision.
    if (implementation == nullptr || !implementation->isArgMapsInitialized()) {
        return false;
    }
    const std::vector<VekArg*>& args = query->m_conceptualArgs;
    for (std::size_t i = 0;
         i < args.size() && args[i] != nullptr && args[i]->getIOType() == Argument::ZMK_IO_OUTPUT;
         ++i) {
        if (implementation->getImplInputArgIndex(i) >= 0) {
            return false;
        }
    }
    return true;
}

bool VekEntry::instanceSpecificMatchIgnoresCallSite(const VekEntry* /*query*/) const {
    return false;
}

bool VekEntry::genericChecksIgnoreCallSite(const VekEntry* query) const {
    if (query == nullptr) {
        return false;
    }
    const CallSiteChecks& checks = callSiteChecks();
    if (m_requiresAlignment && checks.dataAlignmentSatisfied != nullptr) {
        return false;
    }
    if (isCustomization() || checks.multiOutputCompatible == nullptr) {
        return true;
    }
    return checks.multiOutputNeedsPassedOutput && passesNoOutputOf(query);
}

void VekEntry::recordPlainMiss(VekEntry* query, std::int32_t id) {
    if (MissList* list = missListFor(query, isMissTracingOn())) {
        list->push_back(new MoxMissInfo(static_cast<MoxMissInfo::MissID>(id)));
    }
}

void VekEntry::instanceSpecificFailureForCSO_MO(VekEntry* query) {
    recordPlainMiss(query, MoxMissInfo::InstanceSpecificCannotRemapOutput);
}

void VekEntry::instanceSpecificFailureForCSO_DA(VekEntry* query) {
    recordPlainMiss(query, MoxMissInfo::InstanceSpecificCannotAlignInput);
}

void VekEntry::instanceSpecificFailureForCSO_IP(VekEntry* query) {
    recordPlainMiss(query, MoxMissInfo::InPlaceNotSupported);
}

void VekEntry::reportAlignmentFailure(VekEntry* query, int reason, void* /*unused*/) {
    if (reason < 1 || reason > static_cast<int>(std::size(kAlignmentMisses))) {
        return;
    }
    recordPlainMiss(query, kAlignmentMisses[reason - 1]);
}

} // namespace ZMK_CORE
