#include "c/vekcentry.h"

#include "base/vekarg.h"
#include "base/vekassert.h"
#include "base/vekentryinfo.h"

#include <ivra/cosclass.h>
#include <ivra/cosinterface.h>
#include <ondo_vek/base/implementation.h>

#include <cstring>
#include <optional>
#include <string>

namespace ZMK_CORE {

namespace {

using BuildList = VekCEntry::BuildList;

// Entry kinds whose scripting class users write in the scripting language:
// their script text names the object's own class.
constexpr const char* kScriptedEntryClasses[] = {
    "VekCOperationEntryQZ",
    "VekCFunctionEntryQZ",
    "VekCSemaphoreEntryQZ",
    "VekBlockEntryQZ",
};

bool isScriptedEntryClass(const char* className) {
    for (const char* scripted : kScriptedEntryClasses) {
        if (std::strcmp(className, scripted) == 0) {
            return true;
        }
    }
    return false;
}

// The order in which the parameter call writes the lists.
constexpr BuildList kScriptOrder[] = {
    BuildList::AdditionalHeaderFiles, BuildList::AdditionalIncludePaths,
    BuildList::AdditionalSourceFiles, BuildList::AdditionalSourcePaths,
    BuildList::AdditionalLinkObjs,    BuildList::AdditionalLinkObjsPaths,
    BuildList::AdditionalLinkFlags,   BuildList::AdditionalCompileFlags,
    BuildList::SearchPaths,           BuildList::OtherFiles,
};

// Each parameter after the first continues the call on a line of its own.
constexpr const char* kNextParameter = ", ...\n          '";

void appendParameterName(std::string& out, const char* name) {
    out += kNextParameter;
    out += name;
    out += "', ";
}

void appendQuotedParameter(std::string& out, const char* name, const char* value) {
    appendParameterName(out, name);
    appendQuotedScriptText(out, value);
}

} // namespace

const char* VekCEntry::serialize() {
    // Built apart from the buffer: writing one entry may write another.
    std::string text;
    serializeClassName(text);
    serializeImplementationType(text);
    serializeProperties(text);
    serializeDerivedProperties(text);
    serializeEntryInfo(text);
    serializeConceptualArgs(text);
    if (isCSemaphoreEntry()) {
        serializeDWorkArgs(text);
    } else if (isCFunctionEntry()) {
        serializeAlgorithmParams(text);
    }
    if (Implementation* impl = getImplementation()) {
        impl->serialize(text);
    }
    serializeEntryName(text);

    static std::string buffer;
    buffer = std::move(text);
    return buffer.c_str();
}

void VekCEntry::serializeClassName(std::string& out) const {
    const char* className = getEntryClassName();
    ivra::COSInterface* const peer = getCOSI();
    if (isScriptedEntryClass(className) && peer != nullptr) {
        // The full name carries the package when the class has one.
        out += "hEnt = ";
        out += peer->getClass()->getName();
    } else {
        // No C entry is a plain VekEntry: the kinds that keep the base's
        // name are written as their own class, which rebuilds them.
        if (std::strcmp(className, VekEntry::getKorlanClassName()) == 0) {
            className = getClassName();
        }
        out += "hEnt = ZMK.";
        out += className;
    }
    out += ";\n";
}

void VekCEntry::serializeImplementationType(std::string& out) const {
    const Implementation* const impl = getImplementation();
    if (impl != nullptr && impl->isCPP()) {
        out += "hEnt.enableCPP();\n";
    }
}

void VekCEntry::serializeGeneralProps(std::string& out, const VekCEntry* defaults) const {
    std::optional<VekCEntry> fallback;
    if (defaults == nullptr) {
        fallback.emplace();
    }
    const VekCEntry& base = defaults != nullptr ? *defaults : *fallback;
    const Implementation* const impl = getImplementation();

    out += "          'Key', ";
    appendQuotedScriptText(out, getKey());
    out += ", ...\n          'Priority', ";
    out += std::to_string(getPriority());
    out += ", ...\n          'ImplementationName', ";
    appendQuotedScriptText(out, impl != nullptr ? impl->getName() : nullptr);

    serializeParametersAgainst(out, base);
}

void VekCEntry::serializeParametersAgainst(std::string& out, const VekCEntry& base) const {
    const Implementation* const impl = getImplementation();
    if (getSaturation() != base.getSaturation()) {
        appendQuotedParameter(out, "SaturationMode", getSaturationModeName(getSaturation()));
    }
    std::string roundingModes;
    serializeRoundingModes(roundingModes);
    if (!roundingModes.empty()) {
        appendParameterName(out, "RoundingModes");
        out += roundingModes;
    }
    if (getImplType() != base.getImplType()) {
        appendQuotedParameter(out, "ImplType", getImplTypeName(getImplType()));
    }
    if (impl != nullptr) {
        impl->serializeProperties(out);
    }
    struct Text {
        const char* name;
        const char* value;
    } const generation[] = {
        {"GenCallback", getGenCallback()},
        {"GenFileName", getGenFileName()},
    };
    for (const Text& text : generation) {
        if (text.value != nullptr && text.value[0] != '\0') {
            appendQuotedParameter(out, text.name, text.value);
        }
    }
    if (getTypeConversionMode() != base.getTypeConversionMode()) {
        appendQuotedParameter(out, "TypeConversionMode",
                              getTypeConversionModeName(getTypeConversionMode()));
    }
    for (BuildList list : kScriptOrder) {
        const StringVector* const texts = getBuildList(list);
        if (!texts->isEmpty()) {
            appendParameterName(out, getBuildListName(list));
            serializeStringVector(out, texts);
        }
    }

    struct Flag {
        const char* name;
        bool value;
        bool defaultValue;
    } const flags[] = {
        {"AcceptExprInput", getAcceptExprInput(), base.getAcceptExprInput()},
        {"SideEffects", getSideEffectsProperty(), base.getSideEffectsProperty()},
        {"SupportSymbolicDimensions", supportSymbolicDims(), base.supportSymbolicDims()},
        {"StoreFcnReturnInLocalVar", getStoreFcnReturnInLocalVar(),
         base.getStoreFcnReturnInLocalVar()},
    };
    for (const Flag& flag : flags) {
        if (flag.value != flag.defaultValue) {
            appendParameterName(out, flag.name);
            serializeBoolean(out, flag.value);
        }
    }
}

void VekCEntry::serializeEntryInfo(std::string& out) const {
    if (const VekEntryInfo* info = getEntryInfo()) {
        info->serialize(out);
    }
}

void VekCEntry::serializeConceptualArgs(std::string& out) const {
    out += "% Conceptual Args\n\n";
    for (const VekArg* arg : getConceptualArgs()) {
        if (arg != nullptr) {
            arg->serializeArg(out);
            out += "hEnt.addConceptualArg(arg);\n\n";
        }
    }
}

void VekCEntry::serializeDWorkArgs(std::string& out) const {
    // The entry's own list: an entry that uses another's state must not
    // write that state as its own.
    const std::vector<VekArg*>* const dwork = VekEntry::getDWorkArgs();
    if (dwork == nullptr || dwork->empty()) {
        return;
    }
    out += "% DWork Args\n\n";
    for (const VekArg* arg : *dwork) {
        if (arg != nullptr) {
            arg->serializeArg(out);
            out += "hEnt.addDWorkArg(arg);\n\n";
        }
    }
}

void VekCEntry::serializeAlgorithmParams(std::string&) const {
    VEK_ASSERT(false, "0");
}

} // namespace ZMK_CORE
