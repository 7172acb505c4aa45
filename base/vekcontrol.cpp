#include "base/vekcontrol.h"

#include "base/scriptingname.h"
#include "base/vekcontrolimpl.h"

#include <hesk/hkclass.h>
#include <hesk/hkinterface.h>

#include <cstdio>
#include <string>

namespace ZMK_CORE {

namespace {

VekControl::HKIFactory& hkiFactory() {
    static VekControl::HKIFactory factory = nullptr;
    return factory;
}

// The class of a control's interface until the bindings install their own:
// the control owns itself, so the interface's last host reference leaves it
// alive, and the control's end ends the interface.
class SelfOwnedControlClass : public HKClass {
public:
    SelfOwnedControlClass() { setName(VekControl::getKorlanClassName()); }
    bool isInstanceHeldElsewhere(const HKInterface&) const override { return true; }
};

HKClass* selfOwnedControlClass() {
    static HKClass* const cls = new SelfOwnedControlClass();
    return cls;
}

HKInterface* createHKI(VekControl* control) {
    if (VekControl::HKIFactory factory = hkiFactory()) {
        return factory(control);
    }
    return new HKInterface(control, selfOwnedControlClass());
}

constexpr std::int16_t kMajorVersion = 1;
constexpr std::int16_t kMinorVersion = 0;

} // namespace

// --- Lifetime ------------------------------------------------------------------------------

VekControl::HKIFactory VekControl::setHKIFactory(HKIFactory factory) {
    HKIFactory previous = hkiFactory();
    hkiFactory() = factory;
    return previous;
}

VekControl::VekControl() : m_impl(new VekControlImpl()) {
    m_hki = createHKI(this);
}

VekControl::VekControl(const VekControl& other)
    : m_impl(new VekControlImpl(*other.m_impl)), m_blockReplaceMap(other.m_blockReplaceMap) {
    m_hki = createHKI(this);
}

VekControl& VekControl::operator=(const VekControl& other) {
    if (this != &other) {
        // Sharing the other's implementation would destroy it twice; the
        // interface stays this control's own.
        VekControlImpl* copy = new VekControlImpl(*other.m_impl);
        delete m_impl;
        m_impl = copy;
        m_blockReplaceMap = other.m_blockReplaceMap;
    }
    return *this;
}

VekControl::~VekControl() {
    delete m_impl;
    m_impl = nullptr;
    if (m_hki != nullptr) {
        // The interface forgets the control, and goes when nothing holds it.
        m_hki->objectDeleted();
        m_hki = nullptr;
    }
}

VekControl* VekControl::getCopy() const {
    return new VekControl(*this);
}

// --- What the handle answers itself ------------------------------------------------------------

const VekControl::Options_tag& VekControl::getOptions() const {
    return m_impl->getOptions();
}

void VekControl::setOptions(Options_tag options) {
    m_impl->setOptions(options);
}

bool VekControl::trace() const {
    return m_impl->trace();
}

void VekControl::trace(bool on) {
    m_impl->trace(on);
}

bool VekControl::korlanCoder() const {
    return m_impl->korlanCoder();
}

void VekControl::korlanCoder(bool on) {
    m_impl->korlanCoder(on);
}

bool VekControl::getInlineUtil() const {
    return m_impl->getInlineUtil();
}

void VekControl::setInlineUtil(bool on) {
    m_impl->setInlineUtil(on);
}

bool VekControl::skipAlignmentCheck() const {
    return m_impl->skipAlignmentCheck();
}

void VekControl::skipAlignmentCheck(bool skip) {
    m_impl->skipAlignmentCheck(skip);
}

bool VekControl::requiresAlignment() const {
    return m_impl->requiresAlignment();
}

bool VekControl::requiresCAOSearch() const {
    return m_impl->requiresCAOSearch();
}

bool VekControl::requiresCBOSearch() const {
    return m_impl->requiresCBOSearch();
}

ZMKCG::VekCGInterface* VekControl::getCGInterface() const {
    return m_impl->getCGInterface();
}

void VekControl::setCGInterface(ZMKCG::VekCGInterface* cgInterface) {
    m_impl->setCGInterface(cgInterface);
}

void VekControl::validateVekHw(const char* first, const char* second) {
    m_impl->validateVekHw(first, second, m_hki);
}

void VekControl::add2HitCache(VekEntry* entry) {
    m_impl->add2HitCache(entry, CG::MoxLookupMode::Normal);
}

void VekControl::increaseUsageCount(VekEntry* entry) {
    m_impl->increaseUsageCount(entry, true);
}

bool VekControl::keyNameIsRegistered(const CG::VekFacade::Intrinsic& intrinsic) const {
    return m_impl->keyNameIsRegistered(intrinsic, true);
}

bool VekControl::keyNameIsRegistered(const CG::VekFacade::Intrinsic& intrinsic,
                                     TypeEntryCheck check) const {
    return m_impl->keyNameIsRegistered(intrinsic, check, true);
}

bool VekControl::keyNameIsRegistered(const char* key) const {
    return m_impl->keyNameIsRegistered(key, true);
}

std::uint64_t VekControl::lookupGeneration() const {
    return m_impl->lookupGeneration();
}

void VekControl::resetUsageCounts() {
    m_impl->resetUsageCounts();
    m_blockReplaceMap.clear();
}

void VekControl::cacheBlockReplacement(void* key, void* value) {
    m_blockReplaceMap.emplace(key, value);
}

void VekControl::clearTargetOS() {
    m_impl->clearTargetOS();
}

CG::VekFacade::Intrinsic VekControl::vekIntrinsicFromString(const char* text) {
    return CG::VekFacade::Intrinsic::fromString(text);
}

const char* VekControl::getKorlanClassName() {
    return "VekControl";
}

const char* VekControl::getKorlanPackageClassName() {
    static const std::string name = std::string(kScriptingPackage) + "." + getKorlanClassName();
    return name.c_str();
}

const char* VekControl::getVersionNumberString() {
    static char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d.%d", kMajorVersion, kMinorVersion);
    return buffer;
}

// --- Forwarded to the implementation -------------------------------------------------------------

bool VekControl::getSupportNonFinite() const {
    return m_impl->getSupportNonFinite();
}

void VekControl::setSupportNonFinite(bool on) {
    m_impl->setSupportNonFinite(on);
}

const char* VekControl::getTargetLangStdVek() const {
    return m_impl->getTargetLangStdVek();
}

void VekControl::setTargetLangStdVek(const char* standard) {
    m_impl->setTargetLangStdVek(standard);
}

const char* VekControl::getCurrentHWDevice() const {
    return m_impl->getCurrentHWDevice();
}

bool VekControl::getRecording() const {
    return m_impl->getRecording();
}

void VekControl::setRecording(bool on) {
    m_impl->setRecording(on);
}

bool VekControl::getWSPSupported() const {
    return m_impl->getWSPSupported();
}

void VekControl::setWSPSupported(bool supported) {
    m_impl->setWSPSupported(supported);
}

bool VekControl::getOverrideInline() const {
    return m_impl->getOverrideInline();
}

void VekControl::setOverrideInline(bool on) {
    m_impl->setOverrideInline(on);
}

const char* VekControl::getLoadedLibrary() const {
    return m_impl->getLoadedLibrary();
}

void VekControl::setLoadedLibrary(const char* name) {
    m_impl->setLoadedLibrary(name);
}

const char* VekControl::getTargetHWWordLengths() const {
    return m_impl->getTargetHWWordLengths();
}

bool VekControl::entriesHaveBeenMarkedForTgtCompatibility() const {
    return m_impl->entriesHaveBeenMarkedForTgtCompatibility();
}

VekEntry* VekControl::getImplementation(VekEntry* query, LookupMode mode) {
    return m_impl->getImplementation(query, mode);
}

VekEntry* VekControl::getImplementationMethod(VekEntry* entry) {
    return m_impl->getImplementationMethod(entry);
}

VekEntry* VekControl::getFcnImplement(const char* key, const char* typeText) {
    return m_impl->getFcnImplement(key, typeText);
}

bool VekControl::hasImplementation(VekEntry* query) {
    return m_impl->hasImplementation(query);
}

void VekControl::recordHit(VekEntry* entry, VekEntry* query, LookupMode mode) {
    m_impl->recordHit(entry, query, mode);
}

void VekControl::adjustUsageInfoForUndoRepl(VekEntry* entry, CG::Expr* expr) {
    m_impl->adjustUsageInfoForUndoRepl(entry, expr);
}

int VekControl::queryUsageCount(VekEntry* query) {
    return m_impl->queryUsageCount(query);
}

int VekControl::queryFcnImplementUsageCount(const char* key, const char* typeText) {
    return m_impl->queryFcnImplementUsageCount(key, typeText);
}

bool VekControl::vekEntryExistsForType(TypeEntryCheck check, TypeEntry type) {
    return m_impl->vekEntryExistsForType(check, type);
}

VekEntry* VekControl::createVekFcnEntry(const CG::VekFacade::Intrinsic& intrinsic, const char* key,
                                        TypeList* inputs, TypeList* outputs,
                                        CG::AlgorithmVekInfo* algorithmInfo, CG::Expr* expr) {
    return m_impl->createVekFcnEntry(intrinsic, key, inputs, outputs, algorithmInfo, expr);
}

VekEntry* VekControl::createVekOpEntry(const CG::VekFacade::Intrinsic& intrinsic, TypeList* inputs,
                                       TypeList* outputs, CG::OverflowMode overflow,
                                       const std::vector<fxpModeRounding_tag>& roundingModes,
                                       CG::AlgorithmVekInfo* algorithmInfo, CG::Expr* expr) {
    return m_impl->createVekOpEntry(intrinsic, inputs, outputs, overflow, roundingModes,
                                    algorithmInfo, expr);
}

VekEntry* VekControl::createVekBlockEntry(const char* blockName, TypeList* inputs,
                                          TypeList* outputs, const BlockPropertyValues& values,
                                          const BlockPropertyFlags& flags) {
    return m_impl->createVekBlockEntry(blockName, inputs, outputs, values, flags);
}

VekEntry* VekControl::createQueryFcnEntry(const char* key, const char* typeText) {
    return m_impl->createQueryFcnEntry(key, typeText);
}

bool VekControl::loadLibrary(const char* name) {
    return m_impl->loadLibrary(name);
}

void VekControl::registerTable(VekTable* table) {
    m_impl->registerTable(table);
}

void VekControl::clearAllVekTables() {
    m_impl->clearAllVekTables();
}

void VekControl::clearVekTable(const char* name) {
    m_impl->clearVekTable(name);
}

void VekControl::setTargetOS(const char* os) {
    m_impl->setTargetOS(os);
}

void VekControl::setCurrentModeIsAccel(bool accel) {
    m_impl->setCurrentModeIsAccel(accel);
}

void VekControl::setTargetCharacteristics(TargetCharacteristics* characteristics) {
    m_impl->setTargetCharacteristics(characteristics);
}

void VekControl::setTargetCharacteristicsProp(qvArray* value) {
    m_impl->setTargetCharacteristicsProp(value);
}

TargetCharacteristics* VekControl::getTargetCharacteristics() const {
    return m_impl->getTargetCharacteristics();
}

qvArray* VekControl::getTargetCharacteristicsProp() const {
    return m_impl->getTargetCharacteristicsProp();
}

void VekControl::getUsedHeaders(StringVector* out) const {
    m_impl->getUsedHeaders(out);
}

void VekControl::getRecordedUsedHeaders(StringVector* out) const {
    m_impl->getRecordedUsedHeaders(out);
}

void VekControl::getUsedSourceFiles(StringVector* out) const {
    m_impl->getUsedSourceFiles(out);
}

void VekControl::getUncopiedUsedSourceFiles(StringVector* out) const {
    m_impl->getUncopiedUsedSourceFiles(out);
}

void VekControl::getFilesCopiedToBldDir(StringVector* out) const {
    m_impl->getFilesCopiedToBldDir(out);
}

void VekControl::getUsedIncludePaths(StringVector* out) const {
    m_impl->getUsedIncludePaths(out);
}

void VekControl::getUncopiedUsedIncludePaths(StringVector* out) const {
    m_impl->getUncopiedUsedIncludePaths(out);
}

void VekControl::getUsedSourcePaths(StringVector* out) const {
    m_impl->getUsedSourcePaths(out);
}

void VekControl::getUncopiedUsedSourcePaths(StringVector* out) const {
    m_impl->getUncopiedUsedSourcePaths(out);
}

void VekControl::getUsedSearchPaths(StringVector* out) const {
    m_impl->getUsedSearchPaths(out);
}

void VekControl::getUsedLinkObjs(StringVector* out) const {
    m_impl->getUsedLinkObjs(out);
}

void VekControl::getUsedLinkObjsPaths(StringVector* out) const {
    m_impl->getUsedLinkObjsPaths(out);
}

void VekControl::getUsedLinkFlags(StringVector* out) const {
    m_impl->getUsedLinkFlags(out);
}

void VekControl::getUsedCompileFlags(StringVector* out) const {
    m_impl->getUsedCompileFlags(out);
}

void VekControl::getUsedOtherFiles(StringVector* out) const {
    m_impl->getUsedOtherFiles(out);
}

void VekControl::getUsedEntries(Vector* out) const {
    m_impl->getUsedEntries(out);
}

void VekControl::addAdditionalHeaderFile(const char* header) {
    m_impl->addAdditionalHeaderFile(header);
}

void VekControl::clearAdditionalHeaderFiles() {
    m_impl->clearAdditionalHeaderFiles();
}

void VekControl::getAdditionalHeaderFiles(StringVector* out) const {
    m_impl->getAdditionalHeaderFiles(out);
}

void VekControl::runFcnImpCallbacks(const char* name) {
    m_impl->runFcnImpCallbacks(name);
}

void VekControl::doPreZMKBuildProcessing() {
    m_impl->doPreZMKBuildProcessing();
}

bool VekControl::operationReplacementOccurred() const {
    return m_impl->operationReplacementOccurred();
}

void VekControl::getIncrBuildNum(std::uint32_t words[4]) const {
    m_impl->getIncrBuildNum(words);
}

bool VekControl::fcnXformNotSupported(const char* name) const {
    return m_impl->fcnXformNotSupported(name);
}

bool VekControl::IsBlockKeyRegistered(const char* name) const {
    return m_impl->IsBlockKeyRegistered(name);
}

bool VekControl::hasBlockReplacementEntry() const {
    return m_impl->hasBlockReplacementEntry();
}

bool VekControl::checkChecksum() {
    return m_impl->checkChecksum();
}

void VekControl::validateLibrary() {
    m_impl->validateLibrary();
}

void VekControl::validateLangConstraint(qvArray* value) {
    m_impl->validateLangConstraint(value);
}

bool VekControl::supportDataAlignment() const {
    return m_impl->supportDataAlignment();
}

bool VekControl::supportLocalVarAlignment() const {
    return m_impl->supportLocalVarAlignment();
}

bool VekControl::supportStructFieldsAlignment() const {
    return m_impl->supportStructFieldsAlignment();
}

bool VekControl::supportWholeStructAlignment() const {
    return m_impl->supportWholeStructAlignment();
}

bool VekControl::complexTypeAlignmentSpecified() const {
    return m_impl->complexTypeAlignmentSpecified();
}

int VekControl::getComplexTypeAlignment(const char* typeName) const {
    return m_impl->getComplexTypeAlignment(typeName);
}

int VekControl::getDefaultMallocAlignment() const {
    return m_impl->getDefaultMallocAlignment();
}

void VekControl::alignmentSupport(const char* alignmentType, bool& supported,
                                  const char*& position) const {
    m_impl->alignmentSupport(alignmentType, supported, position);
}

std::string VekControl::getAlignmentSyntax4GlobalVar(const char* first, const char* second,
                                                     int alignment) const {
    return m_impl->getAlignmentSyntax4GlobalVar(first, second, alignment);
}

std::string VekControl::getAlignmentSyntax4LocalVar(const char* first, const char* second,
                                                    int alignment) const {
    return m_impl->getAlignmentSyntax4LocalVar(first, second, alignment);
}

std::string VekControl::getAlignmentSyntax4StructField(const char* first, const char* second,
                                                       int alignment) const {
    return m_impl->getAlignmentSyntax4StructField(first, second, alignment);
}
} // namespace ZMK_CORE
