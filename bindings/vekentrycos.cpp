#include "bindings/vekentrycos.h"

#include "bindings/packageclassregistry.h"

namespace ZMK_CORE {

void VekEntryCOS::defineMembers(ivra::COSClassBuilder& builder) {
    members(builder)
        .enumeration(&VekEntry::getVekEntryRoundingModeEnum)
        .enumeration(&VekEntry::getVekEntrySaturationModeEnum)
        .enumeration(&VekEntry::getVekEntryTypeConversionModeEnum)
        .enumeration(&VekEntry::getVekEntryEnableDisableEnum)
        .superclass(qvHeterogeneousMixinClassName)
        .property("Key", &VekEntry::getKeyProp, &VekEntry::setKeyProp)
        .property("Priority", &VekEntry::getPriority, &VekEntry::setPriority)
        .property("NonFiniteSupportNeeded", &VekEntry::needsNonFiniteSupport,
                  [](VekEntry&, bool) {})
        .property("DoNotUse", &VekEntry::getDoNotUse, &VekEntry::setDoNotUse)
        .property("SupportSymbolicDimensions", &VekEntry::supportSymbolicDims,
                  &VekEntry::setSupportSymbolicDims)
        .property("RoundingMode", &VekEntry::getRoundingMode1, &VekEntry::setRoundingMode)
        .property("KorlanCallback", &VekEntry::getKorlanCallback, &VekEntry::setKorlanCallback)
        .property("InlineKorlanFcn", &VekEntry::getInlineKorlanFcn, &VekEntry::setInlineKorlanFcn)
        .property("Inhouse", &VekEntry::getInhouseMethod, &VekEntry::setInhouseMethod)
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
        .property("TraceManager", &VekEntry::getTraceManagerProp, &VekEntry::setTraceManagerProp)
        .property("UID", &VekEntry::getUid, &VekEntry::setUid)
        .method("getCopy", &VekEntry::getCopyMethod)
        .method("copy", &VekEntry::getCopyMethod)
        .method("addConceptualArg", &VekEntry::addConceptualArgMethod)
        .method("isValid", &VekEntry::isValidMethod)
        .method("isValidProperty", &VekEntry::isValidProperty)
        .method("set", &VekEntry::set)
        .method("get", &VekEntry::get)
        .method("getExcludeFromBuild", &VekEntry::excludeFromBuild)
        .method("getEmitName", &VekEntry::getEmitNameMethod)
        .method("getVekArgFromString",
                [](VekEntry&, const std::string& name, const std::string& typeText) {
                    return VekEntry::getVekArgFromStringMethod(name, typeText);
                })
        .method("getVekArgFromString",
                [](VekEntry&, const std::string& name, const std::string& typeText, double real) {
                    return VekEntry::getVekArgFromStringMethod(name, typeText, real, 0.0);
                })
        .method("getVekArgFromString",
                [](VekEntry&, const std::string& name, const std::string& typeText, double real,
                   double imag) {
                    return VekEntry::getVekArgFromStringMethod(name, typeText, real, imag);
                })
        .method("compare", &VekEntry::compareMethod)
        .method("getConceptualPreview", &VekEntry::getConceptualPreviewProp)
        .method("addToMissTrace", &VekEntry::addToMissTraceMethod)
        .constructor<>();
}

ZMK_REGISTER_PACKAGE_CLASS(VekEntryCOS);

} // namespace ZMK_CORE
