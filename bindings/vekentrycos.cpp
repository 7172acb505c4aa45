#include "bindings/vekentrycos.h"

#include "bindings/packageclassregistry.h"

#include <libqv/qvarray.h>

namespace ZMK_CORE {

void VekEntryCOS::defineMembers(ivra::COSClassBuilder& builder) {
    using ivra::factory::Hidden;
    using ivra::factory::Sealed;
    constexpr std::uint32_t kHidden = PropertyAttribute::Hidden;
    constexpr std::uint32_t kPassedOnLow = PropertyAttribute::PassedOnLow;
    members(builder)
        .enumeration(&VekEntry::getVekEntryRoundingModeEnum)
        .enumeration(&VekEntry::getVekEntrySaturationModeEnum)
        .enumeration(&VekEntry::getVekEntryTypeConversionModeEnum)
        .superclass(qvHeterogeneousMixinClassName)
        .property("Key", &VekEntry::getKeyProp, &VekEntry::setKeyProp)
        .property("Priority", &VekEntry::getPriority, &VekEntry::setPriority)
        // Computed by string resolution; a script's value is accepted and dropped.
        .property(
            "NonFiniteSupportNeeded", &VekEntry::needsNonFiniteSupport, [](VekEntry&, bool) {},
            kHidden)
        .property("DoNotUse", &VekEntry::getDoNotUse, &VekEntry::setDoNotUse, kHidden)
        .property("SupportSymbolicDimensions", &VekEntry::supportSymbolicDims,
                  &VekEntry::setSupportSymbolicDims, kHidden)
        .property("RoundingMode", &VekEntry::getRoundingMode1, &VekEntry::setRoundingMode, kHidden)
        .property("KorlanCallback", &VekEntry::getKorlanCallback, &VekEntry::setKorlanCallback,
                  kHidden)
        .property("InlineKorlanFcn", &VekEntry::getInlineKorlanFcn, &VekEntry::setInlineKorlanFcn,
                  kHidden)
        .property("Inhouse", &VekEntry::getInhouseMethod, &VekEntry::setInhouseMethod, kHidden)
        .property("ConceptualArgs", &VekEntry::getConceptualArgsProp,
                  &VekEntry::setConceptualArgsProp)
        .property("EntryInfo", &VekEntry::getEntryInfoProp, &VekEntry::setEntryInfoProp)
        .property("GenCallback", &VekEntry::getGenCallback, &VekEntry::setGenCallback)
        .property("GenFileName", &VekEntry::getGenFileName, &VekEntry::setGenFileName)
        .property("SaturationMode", &VekEntry::getSaturation, &VekEntry::setSaturation)
        .property("RoundingModes", &VekEntry::getRoundingModesProp, &VekEntry::setRoundingModesProp)
        .property("TypeConversionMode", &VekEntry::getTypeConversionMode,
                  &VekEntry::setTypeConversionMode)
        .property("AcceptExprInput", &VekEntry::getAcceptExprInput, &VekEntry::setAcceptExprInput)
        .property("SideEffects", &VekEntry::getSideEffectsProperty, &VekEntry::setSideEffects)
        .property("UsageCount", &VekEntry::getUsageCount, &VekEntry::setUsageCount)
        .property("RecordedUsageCount", &VekEntry::getRecordedUsageCount,
                  &VekEntry::setRecordedUsageCount)
        .property("Description", &VekEntry::getDescription, &VekEntry::setDescription)
        .property("StoreFcnReturnInLocalVar", &VekEntry::getStoreFcnReturnInLocalVar,
                  &VekEntry::setStoreFcnReturnInLocalVar)
        .property("TraceManager", &VekEntry::getTraceManagerProp, &VekEntry::setTraceManagerProp,
                  kPassedOnLow)
        // Uids are given by the table that adds the entry; a script's value is dropped.
        .property(
            "UID", [](VekEntry& entry) { return qvCreateString(entry.getUid().c_str()); },
            [](VekEntry&, qvArray*) {}, kPassedOnLow)
        .method("getCopy", &VekEntry::getCopyMethod, Sealed)
        .method("copy", &VekEntry::getCopyMethod, Sealed)
        .method("addConceptualArg", &VekEntry::addConceptualArgMethod, Sealed)
        .method("isValid", &VekEntry::isValidMethod, Sealed)
        .method("isValidProperty", &VekEntry::isValidProperty, Sealed)
        .method("set", &VekEntry::set, Sealed)
        .method("get", &VekEntry::get, Sealed)
        .method("getExcludeFromBuild", &VekEntry::excludeFromBuild, Hidden)
        .method("getEmitName", &VekEntry::getEmitNameMethod)
        .method("getVekArgFromString",
                [](VekEntry&, const std::string& name, const std::string& typeText) {
                    return VekEntry::getVekArgFromStringMethod(name, typeText);
                })
        .method("getVekArgFromString",
                [](VekEntry&, const std::string& name, const std::string& typeText, double slope,
                   double bias) {
                    return VekEntry::getVekArgFromStringMethod(name, typeText, slope, bias);
                })
        .method("getVekArgFromString",
                [](VekEntry&, const std::string& name, const std::string& typeText, double slope) {
                    return VekEntry::getVekArgFromStringMethod(name, typeText, slope, 0.0);
                })
        .method(
            "compare", [](VekEntry& entry, VekEntry* other) { return entry.compare(other); },
            Hidden)
        .method("getConceptualPreview", &VekEntry::getConceptualPreviewProp)
        .method("addToMissTrace", &VekEntry::addToMissTraceMethod)
        .methodName("createAndAddConceptualArg")
        .methodName("createVekArgFromParamVals")
        .methodName("copyConceptualArgsToImplementation")
        .methodName("createAndAddImplementationArg")
        .methodName("setVekEntryParameters")
        .constructor<>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekEntryCOS);

} // namespace ZMK_CORE
