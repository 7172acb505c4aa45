// Test helpers for block entries: arguments from type texts, C
// implementations of a block method, and an entry whose output method
// reads its input and a state work vector.
#pragma once

#include "base/argkindtestsupport.h"
#include "bindings/heskpackage.h"

#include "base/vekargdwork.h"
#include "base/vekmisstracing.h"
#include "base/vektracemanager.h"
#include "base/vektypenamecreators.h"
#include "c/cimplementation.h"
#include "c/vekblockentry.h"

#include <string>
#include <vector>

namespace block_test {

using namespace argkind_test;
using ZMK_CORE::BlockProperty;
using ZMK_CORE::CImplementation;
using ZMK_CORE::VekArgDWork;
using ZMK_CORE::VekBlockEntry;
using ZMK_CORE::VekCEntry;
using ZMK_CORE::VekEntry;
using ZMK_CORE::VekTraceManager;
using Block = Ref<VekBlockEntry>;
using Impl = Ref<CImplementation>;

inline Ref<VekArg> typed(const std::string& name, const std::string& type,
                         Argument::IOType io = kIn) {
    Ref<VekArg> made = Ref<VekArg>::adopt(ZMK_CORE::createVekArgFromTypeString(name, type));
    EXPECT_TRUE(made) << type;
    if (made) {
        made->setIOType(io);
    }
    return made;
}

// A work vector of the type that the text names; each "*" beyond the first
// adds a pointer level.
inline Ref<VekArg> dwork(const std::string& name, const std::string& type) {
    std::string base = type;
    int extraLevels = 0;
    while (base.size() > 2 && base.compare(base.size() - 2, 2, "**") == 0) {
        base.pop_back();
        ++extraLevels;
    }
    Ref<VekArg> const typeOf = typed(name, base);
    EmbeddedTypeSystem::Type* made = typeOf->getType()->clone();
    for (int i = 0; i < extraLevels; ++i) {
        made = pointerTo(made);
    }
    return arg<VekArgDWork>(name.c_str(), kIn, made);
}

// name(<args>) returning void; "dwork:<name>:<type>" specs are work
// vectors, others "<name>:<type>" arguments.
inline Impl implementation(const char* name, const std::vector<std::string>& specs,
                           const char* header = nullptr, const char* source = nullptr) {
    Impl impl = Impl::adopt(new CImplementation(name, header, source));
    impl->setReturn(typed("y", "void", kOut).get());
    for (const std::string& spec : specs) {
        const bool isDWork = spec.compare(0, 6, "dwork:") == 0;
        const std::string rest = isDWork ? spec.substr(6) : spec;
        const std::size_t colon = rest.find(':');
        const std::string argName = rest.substr(0, colon);
        const std::string type = rest.substr(colon + 1);
        impl->addArgument(isDWork ? dwork(argName, type).get() : typed(argName, type).get());
    }
    return impl;
}

inline Block block(const char* key = "Gain") {
    Block entry = Block::adopt(new VekBlockEntry());
    if (key != nullptr) {
        entry->setKeyAndUpdateEntryInfo(key);
    }
    return entry;
}

// A valid entry y1 = Gain(u1): its output method computes from u1 and the
// state "state" (int16*), which the entry registers.
inline Block validBlock() {
    Block entry = block();
    entry->addConceptualArg(typed("y1", "double", kOut).get());
    entry->addConceptualArg(typed("u1", "double").get());
    entry->addDWorkArg(dwork("state", "int16*").get());
    Impl const impl =
        implementation("gain_output", {"u1:double", "y1:double*", "dwork:state:int16*"});
    entry->addImplementation(VekBlockEntry::output, impl.get());
    return entry;
}

inline std::string failureOf(VekEntry& entry) {
    tvsvDiagnosticPtr const failure = entry.isValid();
    if (!failure) {
        return "";
    }
    std::string text = failure->identifier();
    for (const tvsvMessageArgument& argument : failure->arguments()) {
        text += " " + argument.text();
    }
    return text;
}

// "<reason>" or "<reason>: <text>" of each record the entry keeps for the
// query.
inline std::vector<std::string> recorded(const VekEntry& table, const VekEntry& query) {
    std::vector<std::string> names;
    const VekTraceManager::CsoMissMapElement* record = table.traceManager()->findMissRecord(&query);
    if (record != nullptr) {
        for (const MoxMissInfo* reason : *record->missInfos) {
            const char* text = reason->toString();
            names.push_back(std::string(MoxMissInfo::getMissIDName(reason->getID())) +
                            (text != nullptr && text[0] != '\0' ? std::string(": ") + text : ""));
        }
    }
    return names;
}

class BlockEntryTest : public ArgKindTest {
protected:
    void SetUp() override {
        ArgKindTest::SetUp();
        ondo_vek_getIVRA_ZMKPackage();
        ZMK_CORE::setMissTracing(false);
    }
    void TearDown() override {
        ZMK_CORE::setMissTracing(false);
        ArgKindTest::TearDown();
    }
};

} // namespace block_test
