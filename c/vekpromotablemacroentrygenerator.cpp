#include "c/vekpromotablemacroentrygenerator.h"

#include "base/argument.h"
#include "base/scriptingname.h"
#include "base/vekarg.h"
#include "bindings/vekpromotablemacroentrygeneratorcos.h"
#include "c/cimplementation.h"

#include <kadtools/md5checksummodendian.h>
#include <kadtools/numerictype.h>

#include <cstring>
#include <string>

namespace ZMK_CORE {

namespace {

constexpr const char* kClassName =
    scriptingClassName(ScriptingClass::VekPromotableMacroEntryGenerator);

// The type that an output type text becomes in C arithmetic on a target
// whose int has `intBits` bits. "integer" stands for the target's int.
struct Promotion {
    const char* from;
    int intBitsAbove; // promotes when intBits is greater (0: not this rule)
    int intBitsEqual; // promotes when intBits is exactly this (0: not this rule)
    const char* to;
};
constexpr Promotion kPromotions[] = {
    {"int8", 8, 0, "integer"},  {"int16", 16, 0, "integer"}, {"uint8", 0, 32, "uint32"},
    {"uint8", 0, 16, "uint16"}, {"uint16", 0, 32, "uint32"},
};
// The target's int by its width.
struct IntegerOfWidth {
    int intBits;
    const char* type;
};
constexpr IntegerOfWidth kTargetInts[] = {{32, "int32"}, {16, "int16"}};

// The concrete numeric types that a promoted text names.
struct NumericTarget {
    const char* type;
    int dataTypeClass;
    int wordLength; // 0: fixed by the class
    bool isSigned;
};
constexpr NumericTarget kNumericTargets[] = {
    {"int32", 0, 32, true},   {"int16", 0, 16, true}, {"uint32", 0, 32, false},
    {"uint16", 0, 16, false}, {"int8", 0, 8, true},   {"uint8", 0, 8, false},
    {"double", 2, 0, true},   {"single", 3, 0, true}, {"boolean", 4, 0, false},
};

std::string promotedText(const std::string& text, int intBits) {
    std::string promoted = text;
    for (const Promotion& rule : kPromotions) {
        if (text == rule.from && ((rule.intBitsAbove != 0 && intBits > rule.intBitsAbove) ||
                                  (rule.intBitsEqual != 0 && intBits == rule.intBitsEqual))) {
            promoted = rule.to;
            break;
        }
    }
    if (promoted == "integer") {
        for (const IntegerOfWidth& width : kTargetInts) {
            if (width.intBits == intBits) {
                promoted = width.type;
            }
        }
    }
    return promoted;
}

void setNumericType(EmbeddedTypeSystem::NumericType& type, const std::string& text) {
    for (const NumericTarget& target : kNumericTargets) {
        if (text == target.type) {
            type.setDataType(target.dataTypeClass);
            if (target.wordLength != 0) {
                type.setWordLength(target.wordLength);
                type.setSigned(target.isSigned);
            }
            return;
        }
    }
}

} // namespace

VekPromotableMacroEntryGenerator::VekPromotableMacroEntryGenerator(int priority, const char* key,
                                                                   const char* genCallback,
                                                                   const char* genFileName)
    : VekCFunctionEntryGenerator(FCN_IMPL_MACRO, priority, key, genCallback, genFileName) {
    adoptCOSI(VekPromotableMacroEntryGeneratorCOS::createPeer(this));
}

VekPromotableMacroEntryGenerator::VekPromotableMacroEntryGenerator(
    const VekPromotableMacroEntryGenerator& other)
    : VekCFunctionEntryGenerator(other) {
    adoptCOSI(VekPromotableMacroEntryGeneratorCOS::createPeer(this));
}

VekPromotableMacroEntryGenerator&
VekPromotableMacroEntryGenerator::operator=(const VekPromotableMacroEntryGenerator& other) {
    VekCFunctionEntryGenerator::operator=(other);
    return *this;
}

VekPromotableMacroEntryGenerator::~VekPromotableMacroEntryGenerator() = default;

VekPromotableMacroEntryGenerator* VekPromotableMacroEntryGenerator::getCopy() const {
    return new VekPromotableMacroEntryGenerator(*this);
}

VekEntry* VekPromotableMacroEntryGenerator::match(VekEntry* query, const VekControlOptions& opts) {
    if (query == nullptr || !query->isCFunctionEntry()) {
        return nullptr;
    }
    VekEntry* matched = VekEntry::match(query, opts);
    if (matched == nullptr) {
        return nullptr;
    }
    auto* concrete = new VekCFunctionEntry(*static_cast<VekCFunctionEntry*>(matched));
    concrete->setIsGenerated(true);
    promoteDataType(concrete, opts);
    return concrete;
}

void VekPromotableMacroEntryGenerator::promoteDataType(VekEntry* concrete,
                                                       const VekControlOptions& opts) {
    auto* impl = dynamic_cast<CImplementation*>(concrete->getImplementation());
    // Without an output there is no produced value to promote.
    if (impl == nullptr || !impl->isC() || concrete->getNumConceptualArgs() == 0 ||
        concrete->getConceptualArgAtIndex(0)->getIOType() != Argument::ZMK_IO_OUTPUT) {
        return;
    }
    const char* output = concrete->getConceptualArgAtIndex(0)->toString();
    const std::string text = output != nullptr ? output : "";
    const std::string promoted = promotedText(text, opts.intBits);
    const Argument* ret = impl->getReturn();
    if (promoted == text || ret == nullptr || ret->getType() == nullptr ||
        !ret->getType()->isNumeric()) {
        return;
    }
    setNumericType(*static_cast<EmbeddedTypeSystem::NumericType*>(ret->getType()), promoted);
}

const char* VekPromotableMacroEntryGenerator::getEntryClassName() const {
    return getKorlanClassName();
}

const char* VekPromotableMacroEntryGenerator::getClassName() const {
    return VekCFunctionEntry::getKorlanClassName();
}

void VekPromotableMacroEntryGenerator::addCheckSum(MD5CheckSumModEndian& md5, bool flag) const {
    md5.addn(kClassName, std::strlen(kClassName));
    VekCFunctionEntryGenerator::addCheckSum(md5, flag);
}

const char* VekPromotableMacroEntryGenerator::getKorlanClassName() {
    return kClassName;
}

const char* VekPromotableMacroEntryGenerator::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekPromotableMacroEntryGenerator);
}

} // namespace ZMK_CORE
