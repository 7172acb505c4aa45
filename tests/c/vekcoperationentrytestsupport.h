// Test helpers for operation entries and their generators: fixed-point types
// of a given scaling, call-site queries, table entries whose arguments leave
// the scaling to the generator, implementations with constant arguments, and
// the miss records that an entry keeps for a query.
#pragma once

#include "base/argkindtestsupport.h"

#include "base/moxmissinfo.h"
#include "base/vekargnumeric.h"
#include "base/vekargnumericconstant.h"
#include "base/vekmisstracing.h"
#include "base/vektracemanager.h"
#include "c/cimplementation.h"
#include "c/vekcoperationentry.h"

#include <kadtools/numerictype.h>

#include <string>
#include <vector>

namespace opentry_test {

using namespace argkind_test;
using ZMK_CORE::CImplementation;
using ZMK_CORE::VekArgNumeric;
using ZMK_CORE::VekArgNumericConstant;
using ZMK_CORE::VekCEntry;
using ZMK_CORE::VekCOperationEntry;
using ZMK_CORE::VekEntry;
using ZMK_CORE::VekTraceManager;
using NumericType = EmbeddedTypeSystem::NumericType;
using Operation = VekCOperationEntry::OperationType;

// The scaling of one fixed-point argument: slopeAdjustment * 2^exponent +
// bias, of a word length and signedness (0 unsigned, 1 signed, 2 unspecified).
struct Scaling {
    int exponent = 0;
    double slopeAdjustment = 1.0;
    double bias = 0.0;
    int wordLength = 16;
    int signedness = 1;
};

inline Scaling binaryPoint(int exponent, int wordLength = 16, int signedness = 1) {
    return Scaling{exponent, 1.0, 0.0, wordLength, signedness};
}

inline NumericType* typeOf(const Scaling& s) {
    bool const binary = s.slopeAdjustment == 1.0 && s.bias == 0.0;
    return new NumericType(binary ? NumericType::DTMODE_FIXPT_BINARY_POINT
                                  : NumericType::DTMODE_FIXPT_SLOPE_BIAS,
                           s.signedness, s.wordLength, s.slopeAdjustment, s.exponent, s.bias);
}

// "y1", "u1", "u2", ...
inline std::string conceptualName(std::size_t index) {
    return index == 0 ? "y1" : "u" + std::to_string(index);
}

inline Ref<VekCOperationEntry> operationEntry(Operation operation) {
    return Ref<VekCOperationEntry>::adopt(
        new VekCOperationEntry(VekCEntry::FCN_IMPL_FUNCT, 100, operation));
}

// The query of a call y1 = op(u1, u2, ...): every argument checks its whole
// type, as the call-site builders make them.
inline Ref<VekCOperationEntry> callOf(Operation operation, const std::vector<Scaling>& scalings) {
    Ref<VekCOperationEntry> query = operationEntry(operation);
    for (std::size_t i = 0; i < scalings.size(); ++i) {
        Ref<VekArg> const argument =
            arg<VekArgNumeric>(conceptualName(i).c_str(), i == 0 ? kOut : kIn, true, true, kSized,
                               typeOf(scalings[i]));
        query->addConceptualArg(argument.get());
    }
    return query;
}

// The conceptual arguments of a generator: 16-bit signed fixed point whose
// slope and bias the generator decides.
inline void addOpenArgs(VekEntry& entry, std::size_t count, int wordLength = 16,
                        int signedness = 1) {
    for (std::size_t i = 0; i < count; ++i) {
        Ref<VekArg> const argument =
            arg<VekArgNumeric>(conceptualName(i).c_str(), i == 0 ? kOut : kIn, false, false, kSized,
                               typeOf(binaryPoint(0, wordLength, signedness)));
        entry.addConceptualArg(argument.get());
    }
}

inline CImplementation& cImplOf(VekEntry& entry) {
    auto* impl = dynamic_cast<CImplementation*>(entry.getImplementation());
    EXPECT_NE(impl, nullptr);
    return *impl;
}

// The implementation `name(u1, u2, ...)` returning y1, all int16; names
// given as "=<name>" become numeric constants of that name (value 0).
inline void implement(VekEntry& entry, const char* name, const std::vector<std::string>& args) {
    CImplementation& impl = cImplOf(entry);
    impl.setName(name);
    Ref<VekArg> const ret = arg<VekArgNumeric>("y1", kOut, int16());
    impl.setReturn(ret.get());
    for (const std::string& spec : args) {
        Ref<VekArg> const argument =
            spec[0] == '='
                ? arg<VekArgNumericConstant>(spec.substr(1).c_str(), kIn, true, 16, 0, kSized, 0.0)
                : arg<VekArgNumeric>(spec.c_str(), kIn, int16());
        impl.addArgument(argument.get());
    }
}

// The implementation argument of that name as a numeric constant, or null.
inline VekArgNumericConstant* constantNamed(VekEntry& entry, const std::string& name) {
    for (Argument* argument : entry.getImplementation()->getArgs()) {
        if (argument != nullptr && argument->getName() != nullptr && argument->getName() == name &&
            argument->isVekArg() && static_cast<VekArg*>(argument)->isNumericConstant()) {
            return static_cast<VekArgNumericConstant*>(static_cast<VekArg*>(argument));
        }
    }
    return nullptr;
}

inline Options tracing() {
    Options opts;
    opts.trace = true;
    return opts;
}

// "<reason>" or "<reason>: <text>" of each record that the table entry keeps
// for the query.
inline std::vector<std::string> recorded(const VekEntry& table, const VekEntry& query) {
    std::vector<std::string> names;
    const VekTraceManager::CsoMissMapElement* record = table.traceManager()->findMissRecord(&query);
    if (record == nullptr) {
        return names;
    }
    for (const MoxMissInfo* reason : *record->missInfos) {
        const char* name = MoxMissInfo::getMissIDName(reason->getID());
        const char* text = reason->toString();
        names.push_back(std::string(name) + (text != nullptr ? std::string(": ") + text : ""));
    }
    return names;
}

// What a match gave: an entry (held), or none.
inline Ref<VekEntry> held(VekEntry* result, VekEntry& table) {
    // A generator's answer comes with the caller's reference; the table
    // entry itself is only lent.
    return result == &table || result == nullptr ? Ref<VekEntry>(result)
                                                 : Ref<VekEntry>::adopt(result);
}

// The numeric type of a conceptual argument.
inline const NumericType* typeAt(const VekEntry& entry, std::size_t index) {
    return entry.getConceptualArgAtIndex(index)->getNumericType();
}

// Every test leaves no peer or type behind and the net slope and the
// process-wide miss tracing cleared.
class OperationEntryTest : public ArgKindTest {
protected:
    void SetUp() override {
        ArgKindTest::SetUp();
        ZMK_CORE::setMissTracing(false);
        VekCOperationEntry::resetMatchParameters();
    }
    void TearDown() override {
        VekCOperationEntry::resetMatchParameters();
        ZMK_CORE::setMissTracing(false);
        ArgKindTest::TearDown();
    }
};

} // namespace opentry_test
