/*
 * Holds one table entry: its key, arguments, implementation, modes and trace records, together
 * with the methods through which scripts reach them. Setting a key may also choose an intrinsic
 * and the entry information that belongs to it. The implementation can be given directly or made
 * on first use, and its argument maps relate its arguments to the entry's lists. Those lists own
 * one reference for each element, taken on adding and given back by releaseArgs. Many changes
 * advance ModelRevision. Scripting methods check the host value's class first, then work on the
 * bound C++ object.
 */
#include <ondo_vek/base/vekentry.h>

#include "base/modelrevision.h"
#include "base/moxmissinfo.h"
#include "base/ownedstring.h"
#include "base/scriptingname.h"
#include "base/stringresolver.h"
#include "base/vekarg.h"
#include "base/vekassert.h"
#include "base/vekdiagnostics.h"
#include "base/vekentryinfo.h"
#include "base/vekentryinfofactory.h"
#include "base/vektracemanager.h"
#include "base/vektypenamecreators.h"
#include "bindings/implementationcos.h"
#include "bindings/moxmissinfocos.h"
#include "bindings/vekargcos.h"
#include "bindings/vekargdworkcos.h"
#include "bindings/vekentrycos.h"
#include "bindings/vekentryinfocos.h"
#include "bindings/vektracemanagercos.h"

#include <hesk/vector.h>
#include <ivra/cosclass.h>
#include <ivra/cospropertyinfo.h>
#include <ivra/objectarray.h>
#include <ivra/typedenumstringtype.h>
#include <kadtools/numerictype.h>
#include <kadtools/type.h>
#include <libqv/qvarray.h>
#include <libvox/vox.h>
#include <lustrin/interpreter.h>
#include <ondo/assert.h>
#include <ondo/expr.h>
#include <ondo_vek/base/implementation.h>
#include <tv_services/exception.h>

#include <cstring>
#include <exception>
#include <iterator>
#include <stdexcept>

namespace ZMK_CORE {

namespace {

// One table of these rows serves both directions: nameOf reads it to name a value, and
// registeredEnum uses it to fill the host type.
template <class E> struct EnumName {
    E value;
    const char* name;
};

// Scripts list the enumerations in this order, the unspecified member last.
constexpr EnumName<VekEntry::RoundingMode> kRoundingModeNames[] = {
    {VekEntry::ZMK_ROUND_FLOOR, "ZMK_ROUND_FLOOR"},
    {VekEntry::ZMK_ROUND_CEILING, "ZMK_ROUND_CEILING"},
    {VekEntry::ZMK_ROUND_ZERO, "ZMK_ROUND_ZERO"},
    {VekEntry::ZMK_ROUND_NEAREST, "ZMK_ROUND_NEAREST"},
    {VekEntry::ZMK_ROUND_NEAREST_QZ, "ZMK_ROUND_NEAREST_QZ"},
    {VekEntry::ZMK_ROUND_SIMPLEST, "ZMK_ROUND_SIMPLEST"},
    {VekEntry::ZMK_ROUND_CONV, "ZMK_ROUND_CONV"},
    {VekEntry::ZMK_ROUND_UNSPECIFIED, "ZMK_ROUND_UNSPECIFIED"},
};
constexpr EnumName<VekEntry::SaturationMode> kSaturationModeNames[] = {
    {VekEntry::ZMK_SATURATE_ON_OVERFLOW, "ZMK_SATURATE_ON_OVERFLOW"},
    {VekEntry::ZMK_WRAP_ON_OVERFLOW, "ZMK_WRAP_ON_OVERFLOW"},
    {VekEntry::ZMK_SATURATE_UNSPECIFIED, "ZMK_SATURATE_UNSPECIFIED"},
};
// This enumeration has no unspecified member, so each row stands for a definite choice.
constexpr EnumName<VekEntry::TypeConversionMode> kTypeConversionModeNames[] = {
    {VekEntry::ZMK_EXPLICIT_CONVERSION, "ZMK_EXPLICIT_CONVERSION"},
    {VekEntry::ZMK_IMPLICIT_CONVERSION, "ZMK_IMPLICIT_CONVERSION"},
    {VekEntry::ZMK_IMPLICIT_CONVERSION_ALWAYS_ALLOW, "ZMK_IMPLICIT_CONVERSION_ALWAYS_ALLOW"},
};
// In the order in which the host type adds them: the unspecified value last.
constexpr EnumName<VekEntry::EnableDisable> kEnableDisableNames[] = {
    {VekEntry::ENABLE, "ENABLE"},
    {VekEntry::DISABLE, "DISABLE"},
    {VekEntry::UNSPECIFIED, "UNSPECIFIED"},
};

// A value without a row gives an empty text, not null, so the result can go straight into a
// std::string.
template <class E, std::size_t N> const char* nameOf(const EnumName<E> (&table)[N], E value) {
    for (const EnumName<E>& row : table) {
        if (row.value == value) {
            return row.name;
        }
    }
    return "";
}

// A type already registered under the name is returned unchanged, so its values are not added a
// second time. Otherwise a new type over uint32 scalar is created, and the order of the rows is
// the order in which its values are added.
template <class E, std::size_t N>
ivra::COSDataTypePtr registeredEnum(const char* typeName, const EnumName<E> (&table)[N]) {
    if (ivra::COSDataTypePtr type = ivra::COSTypeRepository::getType(typeName)) {
        return type;
    }
    auto type = ivra::TypedEnumStringType::createInstance(
        ivra::COSTypeRepository::getType("uint32 scalar"), typeName);
    for (const EnumName<E>& row : table) {
        type->addValue(row.value, row.name);
    }
    return type;
}

// The callbacks of instanceSpecificMatch; none installed passes.
VekEntry::CallSiteChecks gCallSiteChecks;

// A scalar object of the peer, or an empty array without one.
qvArray* objectOrEmpty(ivra::COSInterface* peer) {
    return peer != nullptr ? ivra::omCreateIVRAScalar(peer) : qvCreateDoubleMatrix(0, 0);
}

// A null text contains nothing, which lets callers pass a name or callback that may be unset. The
// part looked for must not be null.
bool containsText(const char* text, const char* part) {
    return text != nullptr && std::strstr(text, part) != nullptr;
}

// Guards the places that count references on an argument or hand its object to the host. The
// diagnostic is the same for a null argument and for one without a peer.
void requirePeer(const VekArg* argument) {
    if (argument == nullptr || argument->getCOSI() == nullptr) {
        throwDiagnostic("EntryInvalidHKI");
    }
}

// An array of argument objects: empty of the class, one object, or the
// objects joined by the host's "vertcat".
qvArray* argumentsToHost(const std::vector<VekArg*>& args, const char* className) {
    // The empty array is 0 by 1 and still of the argument class, so a script sees an empty list of
    // the right type and not an empty double.
    if (args.empty()) {
        return ivra::omCreateIVRAMatrix(0, 1, className);
    }
    // One object needs no joining, which saves the call to the host.
    if (args.size() == 1) {
        return ivra::omCreateIVRAScalar(args.front()->getCOSI());
    }
    std::vector<qvArray> scalars;
    scalars.reserve(args.size());
    for (const VekArg* argument : args) {
        scalars.push_back(qvArray::objectScalar(qvObjectRef(argument->getCOSI())));
    }
    std::vector<qvArray> outputs;
    {
        // The trap makes a failing call return a code here. The block ends its life before
        // vertcatFailed is thrown, so the raise itself happens outside the trap.
        voxScopedTrap const trap;
        if (voxCallKORLAN("vertcat", 1, scalars, outputs) == 0 && !outputs.empty()) {
            return qvCreateArray(std::move(outputs.front()));
        }
    }
    throwDiagnostic("vertcatFailed");
}

// The arguments bound to the objects of `value`, each with one new reference.
template <class Binding>
std::vector<VekArg*> argumentsFromHost(const qvArray* value, const char* className) {
    if (!value->isA(className)) {
        throwDiagnostic("EntryInvalidParameterArgType");
    }
    std::vector<VekArg*> args;
    for (std::size_t i = 0; i < value->numel(); ++i) {
        // An element that binds to no object is passed over, so the list can be shorter than the
        // host array.
        if (VekArg* argument =
                Binding::findOrCreateBoundObject(ivra::omGetArrayElement(value, i))) {
            argument->getReference();
            args.push_back(argument);
        }
    }
    return args;
}

} // namespace

// Returns the checks that were installed before, so a caller can put them back with a second call.
// The checks are shared by the whole process and not kept per entry, and exchanging them advances
// the revision.
VekEntry::CallSiteChecks VekEntry::setCallSiteChecks(const CallSiteChecks& checks) {
    CallSiteChecks const previous = gCallSiteChecks;
    gCallSiteChecks = checks;
    ModelRevision::advance();
    return previous;
}

const VekEntry::CallSiteChecks& VekEntry::callSiteChecks() {
    return gCallSiteChecks;
}

// --- Construction, copy, destruction ----------------------------------------------

VekEntry::VekEntry(int priority, const char* key, const char* genCallback, const char* genFileName)
    : VekEntry(priority, key, genCallback, genFileName, &VekEntryCOS::createPeerForRoot) {}

// The list of rounding modes starts with one unspecified member, so getRoundingMode1 answers the
// same for a new entry as for an entry whose list has been emptied.
VekEntry::VekEntry(int priority, const char* key, const char* genCallback, const char* genFileName,
                   PeerMaker makePeer)
    : m_roundingModes(1, ZMK_ROUND_UNSPECIFIED), m_priority(priority) {
    // The peer comes first: should anything below throw, it unbinds itself.
    m_peer.adopt(makePeer(this));
    setKeyAndUpdateEntryInfo(key);
    setOwnedString(m_genCallback, genCallback);
    setOwnedString(m_genFileName, genFileName);
}

VekEntry::VekEntry(const VekEntry& other)
    : m_inhouse(other.m_inhouse), m_roundingModes(other.m_roundingModes),
      m_priority(other.m_priority), m_saturation(other.m_saturation), m_doNotUse(other.m_doNotUse),
      m_usageCount(other.m_usageCount), m_recordedUsageCount(other.m_recordedUsageCount),
      m_acceptExprInput(other.m_acceptExprInput),
      m_storeFcnReturnInLocalVar(other.m_storeFcnReturnInLocalVar),
      m_sideEffects(other.m_sideEffects), m_isGenerated(other.m_isGenerated),
      m_needsStringResolution(other.m_needsStringResolution),
      m_needsNonFiniteSupport(other.m_needsNonFiniteSupport),
      m_requiresAlignment(other.m_requiresAlignment), m_inlineKorlanFcn(other.m_inlineKorlanFcn),
      m_outputArgCount(other.m_outputArgCount), m_typeConversionMode(other.m_typeConversionMode),
      m_cgExpr(other.m_cgExpr), m_excludeFromBuild(other.m_excludeFromBuild),
      m_doTrace(other.m_doTrace), m_implArgsInfo(other.m_implArgsInfo),
      m_hasCArgWithOpenType(other.m_hasCArgWithOpenType), m_uid(other.m_uid),
      m_supportSymbolicDimensions(other.m_supportSymbolicDimensions) {
    // While this constructor runs, the object is still a plain VekEntry, so it gets the base peer.
    // A derived class then adopts a peer of its own, as VekCustomization does.
    m_peer.adopt(VekEntryCOS::createPeer(this));
    copyOwnedFrom(other);
}

VekEntry& VekEntry::operator=(const VekEntry& other) {
    if (this == &other) {
        return *this;
    }
    m_inhouse = other.m_inhouse;
    m_roundingModes = other.m_roundingModes;
    m_priority = other.m_priority;
    m_saturation = other.m_saturation;
    m_doNotUse = other.m_doNotUse;
    m_usageCount = other.m_usageCount;
    m_recordedUsageCount = other.m_recordedUsageCount;
    m_acceptExprInput = other.m_acceptExprInput;
    m_storeFcnReturnInLocalVar = other.m_storeFcnReturnInLocalVar;
    m_sideEffects = other.m_sideEffects;
    m_isGenerated = other.m_isGenerated;
    m_needsStringResolution = other.m_needsStringResolution;
    m_needsNonFiniteSupport = other.m_needsNonFiniteSupport;
    m_requiresAlignment = other.m_requiresAlignment;
    m_inlineKorlanFcn = other.m_inlineKorlanFcn;
    m_outputArgCount = other.m_outputArgCount;
    m_typeConversionMode = other.m_typeConversionMode;
    m_cgExpr = other.m_cgExpr;
    m_excludeFromBuild = other.m_excludeFromBuild;
    m_doTrace = other.m_doTrace;
    m_implArgsInfo = other.m_implArgsInfo;
    m_hasCArgWithOpenType = other.m_hasCArgWithOpenType;
    m_uid = other.m_uid;
    m_visited = other.m_visited;
    m_supportSymbolicDimensions = other.m_supportSymbolicDimensions;
    // The intrinsic starts over as in a new object. Otherwise setKeyAndUpdateEntryInfo would
    // compare the new key with the old intrinsic and could return early.
    m_intrinsic = CG::VekFacade::Intrinsic();
    copyOwnedFrom(other);
    return *this;
}

// The owned objects of a copy: texts, arguments, implementation clone,
// information copy and trace manager copy, none shared with `other`.
void VekEntry::copyOwnedFrom(const VekEntry& other) {
    // The key goes first because it may install entry information made by the factory. The
    // setEntryInfo call further down then replaces that with a copy of the source's information,
    // or with none if the source has none.
    setKeyAndUpdateEntryInfo(other.m_key);
    // The source's intrinsic replaces the one just read from the key text, so the copy agrees with
    // the source even where the two differ.
    m_intrinsic = other.m_intrinsic;
    setOwnedString(m_genCallback, other.m_genCallback);
    setOwnedString(m_genFileName, other.m_genFileName);
    setOwnedString(m_korlanCallback, other.m_korlanCallback);
    setOwnedString(m_description, other.m_description);
    copyArgs(other);
    copyDWorkArgs(other);
    copyDerivedArgs(other);
    // Looks at the held pointer only. If the source has not made its implementation yet, the copy
    // receives the maker in the next statement and later makes an implementation of its own.
    m_implementation = PeerRef<Implementation>::adopt(
        other.m_implementation ? other.m_implementation->clone() : nullptr);
    m_makeImplementation = other.m_makeImplementation;
    setEntryInfo(other.m_entryInfo ? other.m_entryInfo->getCopy() : nullptr);
    m_traceManager = PeerRef<VekTraceManager>::adopt(
        other.m_traceManager ? new VekTraceManager(*other.m_traceManager) : nullptr);
    ModelRevision::advance();
}

VekEntry::~VekEntry() {
    // Arguments without peers cannot be released; a destructor must not
    // throw, so they are only dropped.
    releaseArgs(m_conceptualArgs);
    releaseArgs(m_dworkArgs);
    // The texts are plain pointers and have to be freed by hand. The members held through PeerRef
    // let go of their objects when they are destroyed.
    freeOwnedString(m_key);
    freeOwnedString(m_genCallback);
    freeOwnedString(m_genFileName);
    freeOwnedString(m_korlanCallback);
    freeOwnedString(m_description);
}

VekEntry* VekEntry::getCopy() const {
    return new VekEntry(*this);
}

// Combines this entry with the arguments and modes of a query: the key, priority and
// implementation stay those of this entry. The entry information is replaced only if the query has
// some. The result is a new object that belongs to the caller.
VekEntry* VekEntry::getHybridCopy(VekEntry* query) const {
    // The virtual copy keeps the derived class, so a customization gives a customization.
    VekEntry* copy = getCopy();
    if (query == nullptr) {
        return copy;
    }
    copy->copyArgs(*query);
    copy->m_roundingModes = query->m_roundingModes;
    copy->m_saturation = query->m_saturation;
    if (query->m_entryInfo) {
        copy->setEntryInfo(query->m_entryInfo->getCopy());
    }
    return copy;
}

// --- Simple virtual operations ---------------------------------------------------

bool VekEntry::getSideEffects() const {
    if (m_sideEffects) {
        return true;
    }
    // Without the flag, the answer is worked out from the implementation: a C function that writes
    // through a pointer has a side effect. For void f(double u, double* y) with y as an output the
    // result is true, while an implementation that is not C gives false.
    const Implementation* implementation = getImplementation();
    if (implementation == nullptr || !implementation->isC()) {
        return false;
    }
    for (const Argument* argument : implementation->getArgs()) {
        if (argument == nullptr || !argument->isOutput()) {
            continue;
        }
        auto const* vekArg = dynamic_cast<const VekArg*>(argument);
        EmbeddedTypeSystem::Type const* type = argument->getType();
        // Either source is enough: the argument may say itself that it is a pointer, or its type
        // may be one. The dynamic cast gives null for an argument of another class, and then only
        // the type decides.
        if ((vekArg != nullptr && vekArg->isPointer()) || (type != nullptr && type->isPointer())) {
            return true;
        }
    }
    return false;
}

void VekEntry::setGenCallback(const char* callback) {
    setOwnedString(m_genCallback, callback);
}

void VekEntry::setKorlanCallback(const char* callback) {
    setOwnedString(m_korlanCallback, callback);
}

void VekEntry::setGenFileName(const char* fileName) {
    setOwnedString(m_genFileName, fileName);
}

// Returns the first thing missing and null when the entry is complete. The implementation comes
// first because the later test of its name dereferences it. A class that needs no implementation
// overrides this, as VekCustomization does.
tvsvDiagnosticPtr VekEntry::isValid() {
    const Implementation* implementation = getImplementation();
    if (implementation == nullptr) {
        return tvsvCreateDiagnosticFromMessageID(makeMessageID("NullImplementation"));
    }
    if (m_key == nullptr) {
        return tvsvCreateDiagnosticFromMessageID(makeMessageID("EmptyKey"));
    }
    if (implementation->getName() == nullptr) {
        return tvsvCreateDiagnosticFromMessageID(makeMessageID("EmptyImplName"));
    }
    if (m_conceptualArgs.empty()) {
        return tvsvCreateDiagnosticFromMessageID(makeMessageID("EmptyConceptualArgList"));
    }
    return nullptr;
}

const char* VekEntry::getEntryClassName() const {
    return getKorlanClassName();
}

const char* VekEntry::getClassName() const {
    return getKorlanClassName();
}

void VekEntry::determineStringResolution(StringResolver& resolver) {
    const Implementation* implementation = getImplementation();
    // Worked out afresh on each call, so the flag can also go back to false. The file name is
    // examined only when the implementation has not already settled the answer.
    bool needs = implementation != nullptr && implementation->needsStringResolution(resolver);
    if (!needs && m_genFileName != nullptr) {
        needs = resolver.needsToBeResolved(m_genFileName);
    }
    m_needsStringResolution = needs;
}

void VekEntry::resolveStrings(StringResolver& resolver) {
    Implementation* implementation = getImplementation();
    // This test has to come before the implementation resolves its strings, because it looks for
    // the unresolved symbol in the name. A name without the symbol leaves m_needsNonFiniteSupport
    // as it was.
    if (implementation != nullptr &&
        containsText(implementation->getName(), getNonFiniteSymbol())) {
        m_needsNonFiniteSupport = resolver.symbolExpansionEnabled(getNonFiniteSymbol());
    }
    if (m_genFileName != nullptr && resolver.needsToBeResolved(m_genFileName)) {
        // The resolved text lives in a local string, so the pointer passed to the setter stays
        // valid for the whole call.
        std::string const resolved = resolver.resolve(m_genFileName);
        setGenFileName(resolved.c_str());
    }
    if (implementation != nullptr) {
        implementation->resolveStrings(resolver);
    }
    ModelRevision::advance();
}

void VekEntry::setImplementationProp(qvArray* value) {
    if (value == nullptr || !value->isA(Implementation::getKorlanPackageClassName())) {
        throwDiagnostic("EntryInvalidParameterImplType");
    }
    // Only the first element of the value is used, even if a script passes a longer array.
    setImplementation(
        ImplementationCOS::findOrCreateBoundObject(ivra::omGetArrayElement(value, 0)));
}

qvArray* VekEntry::getImplementationProp() const {
    const Implementation* implementation = getImplementation();
    return objectOrEmpty(implementation != nullptr ? implementation->getCOSI() : nullptr);
}

qvArray* VekEntry::getKeyProp() const {
    return qvCreateString(m_key);
}

void VekEntry::setKeyProp(qvArray* value) {
    // A value that is not text is ignored without an error and the old key stays, unlike the
    // object properties, which raise a diagnostic for a wrong class.
    if (value == nullptr || !value->isChar()) {
        return;
    }
    std::string text;
    value->tryGetText(text);
    setKeyAndUpdateEntryInfo(text.c_str());
}

// The base class knows no in-place pairs: it answers false and leaves the map untouched.
bool VekEntry::getInPlaceImplInfo(std::map<int, int>* /*pairs*/) const {
    return false;
}

void VekEntry::getRegisteredDataTypes(CG_Ctx* /*ctx*/, std::vector<CG::Type*>& /*out*/) const {}

// --- Key and entry information ----------------------------------------------------

void VekEntry::setKeyAndUpdateEntryInfo(const char* key) {
    setOwnedString(m_key, key);
    CG::VekFacade::Intrinsic const intrinsic = CG::VekFacade::Intrinsic::fromString(key);
    // The text has been replaced already. If the intrinsic is the same, the entry information
    // stays, including any that was set by hand after the key.
    if (intrinsic == m_intrinsic) {
        return;
    }
    m_intrinsic = intrinsic;
    // A key that names no intrinsic resets m_intrinsic but does not touch the information already
    // held. The overload below asks the factory for any changed intrinsic instead.
    if (!intrinsic.isNone()) {
        setEntryInfo(VekEntryInfoFactory::getVekEntryInfo(intrinsic));
    }
}

void VekEntry::setKeyAndUpdateEntryInfo(const CG::VekFacade::Intrinsic& intrinsic) {
    setOwnedString(m_key, intrinsic.toString());
    if (intrinsic == m_intrinsic) {
        return;
    }
    m_intrinsic = intrinsic;
    setEntryInfo(VekEntryInfoFactory::getVekEntryInfo(intrinsic));
}

void VekEntry::setEntryInfo(VekEntryInfo* info) {
    // Takes over the caller's reference without adding one, so a caller that wants to keep its own
    // must take another first, as setEntryInfoProp does. Null drops the information held.
    m_entryInfo = PeerRef<VekEntryInfo>::adopt(info);
}

qvArray* VekEntry::getEntryInfoProp() const {
    return objectOrEmpty(m_entryInfo ? m_entryInfo->getCOSI() : nullptr);
}

void VekEntry::setEntryInfoProp(qvArray* value) {
    // Null and empty values are ignored, so a script cannot clear the information by assigning an
    // empty array.
    if (value == nullptr || value->isEmpty()) {
        return;
    }
    if (!value->isA(VekEntryInfo::getKorlanPackageClassName())) {
        throwDiagnostic("InvalidParamInfoType");
    }
    VekEntryInfo* info =
        VekEntryInfoCOS::findOrCreateBoundObject(ivra::omGetArrayElement(value, 0));
    if (info == nullptr) {
        throwDiagnostic("InvalidParamInfoType");
    }
    // The new reference first: setting the held information again must not
    // free it.
    info->getReference();
    setEntryInfo(info);
}

// --- Implementation -----------------------------------------------------------------

void VekEntry::setImplementation(Implementation* implementation) {
    // Tested before anything changes, so a refused call leaves the old implementation and the
    // maker in place.
    if (m_peer.get() == nullptr) {
        throwDiagnostic("EntryInvalidHKI");
    }
    // An implementation given directly overrides one that was still to be made. If the maker
    // stayed set, it could later replace this one.
    m_makeImplementation = nullptr;
    m_implementation.reset(implementation);
    ModelRevision::advance();
    // Maps that arrive already built may describe another entry's argument lists, so they are
    // rebuilt against the lists of this entry. Maps not built yet are left for
    // populateArgMapsIfNecessary.
    if (m_implementation && m_implementation->isArgMapsInitialized()) {
        refreshArgMaps();
    }
}

// Stores how to make the implementation and not the object itself, so an entry whose
// implementation is never asked for does not pay for one. Any implementation held before is
// dropped.
void VekEntry::setDefaultImplementation(ImplementationMaker make) {
    m_implementation.reset();
    m_makeImplementation = make;
}

Implementation* VekEntry::makeImplementation() const {
    // As setImplementation would have held it: a new implementation has no
    // maps to rebuild.
    m_implementation = PeerRef<Implementation>::adopt(m_makeImplementation());
    // Cleared after the call has succeeded, so the maker produces one implementation. If the maker
    // throws, it is still set and a later request runs it again.
    m_makeImplementation = nullptr;
    ModelRevision::advance();
    return m_implementation.get();
}

// Callers pass their own __LINE__, so a failed assertion points at the query that needed the
// implementation and not at this helper.
Implementation& VekEntry::requireImplementation(int line) const {
    Implementation* implementation = getImplementation();
    VEK_ASSERT(implementation, "m_implementation!=0", line);
    return *implementation;
}

void VekEntry::populateArgMapsIfNecessary() {
    Implementation& implementation = requireImplementation(__LINE__);
    // Read before the call, because afterwards the maps are built either way. The revision
    // advances when this call did the building and stays when there was nothing to do.
    const bool built = implementation.isArgMapsInitialized();
    implementation.populateArgMapsIfNecessary(m_conceptualArgs, &m_dworkArgs);
    if (!built) {
        ModelRevision::advance();
    }
}

void VekEntry::setPriority(int priority) {
    m_priority = priority;
    ModelRevision::advance();
}

void VekEntry::setRequiresAlignment(bool required) {
    m_requiresAlignment = required;
    ModelRevision::advance();
}

// Rebuilds the maps even if they exist. Adding or clearing arguments does not update the maps, so
// they match a changed list only after a rebuild.
void VekEntry::refreshArgMaps() {
    requireImplementation(__LINE__).refreshArgMaps(m_conceptualArgs, &m_dworkArgs);
    ModelRevision::advance();
}

bool VekEntry::isArgMapsInitialized() const {
    return requireImplementation(__LINE__).isArgMapsInitialized();
}

// This and the index queries around it pass the question on to the implementation. An entry
// without one fails an assertion instead of returning a default, so callers need an implementation
// first.
void VekEntry::getImplArgIndexMap(std::vector<int>& out) const {
    requireImplementation(__LINE__).getImplArgIndexMap(out);
}

int VekEntry::getImplInputArgIndex(std::size_t implArgIndex) const {
    return requireImplementation(__LINE__).getImplInputArgIndex(implArgIndex);
}

int VekEntry::getImplReturnConceptualArgIndex() const {
    return requireImplementation(__LINE__).getImplReturnConceptualArgIndex();
}

int VekEntry::getDWorkArgIndex(std::size_t implArgIndex) const {
    return requireImplementation(__LINE__).getDWorkArgIndex(implArgIndex);
}

const std::list<int>& VekEntry::getConceptualArgIndexList(std::size_t implArgIndex) const {
    return requireImplementation(__LINE__).getConceptualArgIndexList(implArgIndex);
}

std::list<int> VekEntry::findCargIdx(const char* name, std::set<std::size_t>* dworkIndices) const {
    return requireImplementation(__LINE__).findCargIdx(m_conceptualArgs, name, dworkIndices);
}

// The result 0 means that no alignment is known, which covers a missing implementation, a null
// argument and an index out of range: index 3 with three arguments gives 0.
int VekEntry::getImplArgAlignment(std::size_t implArgIndex) const {
    const Implementation* implementation = getImplementation();
    if (implementation == nullptr) {
        return 0;
    }
    const std::vector<Argument*>& args = implementation->getArgs();
    if (implArgIndex >= args.size() || args[implArgIndex] == nullptr) {
        return 0;
    }
    const Argument& argument = *args[implArgIndex];
    // An alignment of the argument's own comes before that of the implementation.
    if (argument.getDescriptor() != nullptr) {
        return static_cast<int>(argument.getArgAlignment());
    }
    ivra::COSInterface* peer = argument.getCOSI();
    // Without a descriptor, matrix and pointer arguments take the alignment of the whole
    // implementation. Other arguments, such as scalars passed by value, end at 0 below.
    if (peer != nullptr && (peer->isA("ZMK.VekArgMatrix") || peer->isA("ZMK.VekArgPointer"))) {
        return implementation->getAlignment();
    }
    return 0;
}

void VekEntry::addImplArgsInfo(Implementation* implementation) {
    if (implementation == nullptr) {
        return;
    }
    for (Argument* argument : implementation->getArgs()) {
        if (argument == nullptr) {
            continue;
        }
        // The name is the key of the map, so it must exist. Arguments recorded before a failing
        // one stay in the map.
        if (argument->getName() == nullptr) {
            throwDiagnostic("EmptyImplArgName");
        }
        if (argument->getBaseType() == nullptr) {
            throwDiagnostic("NULLVekArgBaseType");
        }
        // Not reached: an argument without a type has no base type either,
        // so the test above has raised already.
        if (argument->getType() == nullptr) {
            throwDiagnostic("NULLVekArgemptyType");
        }
        // If two arguments share a name, the later one replaces the earlier. The map keeps plain
        // pointers and takes no reference, so they are usable only as long as the arguments live.
        m_implArgsInfo[argument->getName()] = argument;
    }
}

void* VekEntry::getImplArgsInfo(const std::string& name) const {
    auto const found = m_implArgsInfo.find(name);
    return found == m_implArgsInfo.end() ? nullptr : found->second;
}

// Turns a missing implementation or a missing name into an empty text, so the result is never
// null.
const char* VekEntry::getEmitNameMethod() const {
    const Implementation* implementation = getImplementation();
    const char* name = implementation != nullptr ? implementation->getEmitName() : nullptr;
    return name != nullptr ? name : "";
}

// --- Arguments --------------------------------------------------------------------------

void VekEntry::addConceptualArg(VekArg* argument) {
    requirePeer(argument);
    // The list holds a reference of its own and the caller keeps its own. An argument added twice
    // is counted twice, which matches the two releases in releaseArgs.
    argument->getReference();
    m_conceptualArgs.push_back(argument);
    ModelRevision::advance();
}

void VekEntry::addDWorkArg(VekArg* argument) {
    requirePeer(argument);
    argument->getReference();
    m_dworkArgs.push_back(argument);
}

// Gives back the list's references, from the last argument to the first, and leaves the vector
// empty. It does not check for peers, so callers that must report a missing one test before
// calling it.
void VekEntry::releaseArgs(std::vector<VekArg*>& args) {
    ModelRevision::advance();
    while (!args.empty()) {
        VekArg* argument = args.back();
        // Removed from the list before its reference is freed, so the list never contains a
        // pointer to an argument that may be gone.
        args.pop_back();
        if (argument != nullptr) {
            argument->freeReference();
        }
    }
}

void VekEntry::clearArgs() {
    // The whole list is checked before the first release. A bad argument therefore raises while
    // the list is still complete, and not after half of it has been given up.
    for (const VekArg* argument : m_conceptualArgs) {
        requirePeer(argument);
    }
    releaseArgs(m_conceptualArgs);
}

void VekEntry::clearDWorkArgs() {
    for (const VekArg* argument : m_dworkArgs) {
        requirePeer(argument);
    }
    releaseArgs(m_dworkArgs);
}

void VekEntry::appendCopies(std::vector<VekArg*>& to, const std::vector<VekArg*>& from) {
    for (const VekArg* argument : from) {
        if (argument == nullptr) {
            continue;
        }
        // The copy's creation reference becomes the list's.
        if (VekArg* copy = argument->getCopy()) {
            to.push_back(copy);
        }
    }
}

void VekEntry::copyArgs(const VekEntry& other) {
    if (&other == this) {
        return;
    }
    // The copies are made in a separate list before the old arguments are released, so an
    // exception while copying leaves this entry's list as it was.
    std::vector<VekArg*> copies;
    appendCopies(copies, other.m_conceptualArgs);
    releaseArgs(m_conceptualArgs);
    m_conceptualArgs = std::move(copies);
}

void VekEntry::copyDWorkArgs(const VekEntry& other) {
    if (&other == this) {
        return;
    }
    // The same order as in copyArgs: copy first, release second, exchange last.
    std::vector<VekArg*> copies;
    appendCopies(copies, other.m_dworkArgs);
    releaseArgs(m_dworkArgs);
    m_dworkArgs = std::move(copies);
}

void VekEntry::copyDerivedArgs(const VekEntry& other) {
    if (&other != this) {
        // Derived arguments are plain strings, so assigning the vector already copies them in full
        // and no references are involved.
        m_derivedArgs = other.m_derivedArgs;
    }
}

VekArg* VekEntry::getConceptualArgAtIndex(std::size_t index) const {
    // An index past the end throws std::out_of_range; it never reads beyond the list. The two
    // getters below behave the same way.
    return m_conceptualArgs.at(index);
}

VekArg* VekEntry::getDWorkArgAtIndex(std::size_t index) const {
    return m_dworkArgs.at(index);
}

const std::string& VekEntry::getDerivedArgAtIndex(std::size_t index) const {
    return m_derivedArgs.at(index);
}

std::size_t VekEntry::getNumOutputs() const {
    std::size_t count = 0;
    for (const VekArg* argument : m_conceptualArgs) {
        // Arguments count by their direction and not by their position, so y1 (output), u1
        // (input), y2 (output) gives 2.
        if (argument != nullptr && argument->getIOType() == Argument::ZMK_IO_OUTPUT) {
            ++count;
        }
    }
    return count;
}

void VekEntry::addDerivedArg(const char* text) {
    // A null text is stored as an empty one, so the entry still takes up its place and later
    // indices do not shift.
    m_derivedArgs.emplace_back(text != nullptr ? text : "");
}

void VekEntry::addDerivedArgMethod(qvArray* value) {
    std::string text;
    if (value != nullptr && value->isChar() && value->tryGetText(text)) {
        m_derivedArgs.push_back(text);
        return;
    }
    if (value == nullptr || !value->isCell()) {
        throwDiagnostic("InvalidDerivedParamExpr");
    }
    // The cells are gathered first and appended together at the end. For a cell array with 'a' and
    // the number 5, the second cell raises and 'a' is not added either.
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < value->numel(); ++i) {
        const qvArray& cell = value->cellAt(i);
        if (!cell.isChar() || !cell.tryGetText(text)) {
            throwDiagnostic("InvalidDerivedParamExpr");
        }
        texts.push_back(text);
    }
    m_derivedArgs.insert(m_derivedArgs.end(), texts.begin(), texts.end());
}

// Creates a new argument and does not add it to this entry. The caller receives its creation
// reference, which handOver passes on for the scripting variants.
VekArg* VekEntry::getVekArgFromString(const std::string& name, const std::string& typeText) {
    return createVekArgFromTypeString(name, typeText);
}

VekArg* VekEntry::getVekArgFromString(const std::string& name, const std::string& typeText,
                                      double real, double imag) {
    return createVekConstantArgFromTypeString(name, typeText, real, imag);
}

namespace {

// The argument's object for a script; the array holds the reference that the
// creator's goes over to.
qvArray* handOver(VekArg* argument) {
    if (argument == nullptr) {
        return qvCreateDoubleMatrix(0, 0);
    }
    // The array is created while the creator's reference still holds the argument. Freeing that
    // reference first could destroy the argument before the array has one of its own.
    qvArray* result = ivra::omCreateIVRAScalar(argument->getCOSI());
    argument->freeReference();
    return result;
}

} // namespace

qvArray* VekEntry::getVekArgFromStringMethod(const std::string& name, const std::string& typeText) {
    return handOver(getVekArgFromString(name, typeText));
}

qvArray* VekEntry::getVekArgFromStringMethod(const std::string& name, const std::string& typeText,
                                             double real, double imag) {
    return handOver(getVekArgFromString(name, typeText, real, imag));
}

bool VekEntry::isGivenType(std::uint32_t check) const {
    using TypeTest = bool (*)(const EmbeddedTypeSystem::Type&);
    // The number in check picks the row: 0 asks for a matrix, 1 for a scalar and 2 for a complex
    // type. The lambdas capture nothing, so they convert to plain function pointers.
    static constexpr TypeTest kTests[] = {
        [](const EmbeddedTypeSystem::Type& type) { return type.isMatrix(); },
        [](const EmbeddedTypeSystem::Type& type) { return type.isScalar(); },
        [](const EmbeddedTypeSystem::Type& type) { return type.isComplex(); },
    };
    // A number without a test passes, so 3 or more gives true even for an entry with no arguments.
    if (check >= std::size(kTests)) {
        return true;
    }
    for (const VekArg* argument : m_conceptualArgs) {
        EmbeddedTypeSystem::Type const* type = argument != nullptr ? argument->getType() : nullptr;
        // One fitting argument is enough. With a scalar and a matrix, both check 0 and check 1
        // give true.
        if (type != nullptr && kTests[check](*type)) {
            return true;
        }
    }
    return false;
}

void VekEntry::populateArgVec(Vector* out) const {
    for (const VekArg* argument : m_conceptualArgs) {
        // The check runs even when out is null, so such a call only verifies that the arguments
        // have peers. Elements added before a bad one stay in the vector.
        requirePeer(argument);
        if (out != nullptr) {
            out->addElement(argument->getCOSI());
        }
    }
}

void VekEntry::setCustomClassProps(const VekEntry& other) {
    ivra::COSInterface* from = other.getCOSI();
    ivra::COSInterface* to = getCOSI();
    if (from == nullptr || to == nullptr || from == to) {
        return;
    }
    // Properties that a class written in the scripting language declares keep
    // their values in the instance; bound classes keep none there.
    for (const std::string& name : from->getClass()->getPropertyNames(true)) {
        const qvArray* stored = from->getStoredValue(name);
        // Looked up in the target's class, since the two entries may differ in class. Properties
        // that the target lacks or cannot write are passed over without an error.
        const ivra::COSPropertyInfo* property = to->getClass()->findProperty(name.c_str());
        if (stored == nullptr || property == nullptr || property->isReadOnly()) {
            continue;
        }
        // setValue takes a pointer to an array that it could change, so it is given a copy and the
        // value stored in the other entry stays as it is.
        qvArray value = *stored;
        property->setValue(to, &value);
    }
}

bool VekEntry::isConceptualNumericTypesHomogenous() const {
    // Without a first argument there is no type to compare with, and the answer is false.
    if (m_conceptualArgs.empty() || m_conceptualArgs.front() == nullptr) {
        return false;
    }
    EmbeddedTypeSystem::NumericType const* first = m_conceptualArgs.front()->getNumericType();
    for (const VekArg* argument : m_conceptualArgs) {
        EmbeddedTypeSystem::NumericType const* type =
            argument != nullptr ? argument->getNumericType() : nullptr;
        // Comparing the pointers first also covers the case where both types are null, so a list
        // whose arguments all lack a numeric type counts as homogenous. If only one of the two is
        // missing, the answer is false.
        if (type == first) {
            continue;
        }
        if (type == nullptr || first == nullptr || !(*type == *first)) {
            return false;
        }
    }
    return true;
}

// --- Scripting list properties --------------------------------------------------------

qvArray* VekEntry::getConceptualArgsProp() const {
    // The class has to be known to the host before it is used by name, which happens for an empty
    // list.
    VekArgCOS::ensureClass();
    return argumentsToHost(m_conceptualArgs, VekArg::getKorlanPackageClassName());
}

void VekEntry::setConceptualArgsProp(qvArray* value) {
    if (value == nullptr) {
        throwDiagnostic("EntryInvalidParameterArgType");
    }
    std::vector<VekArg*> args =
        value->isEmpty() ? std::vector<VekArg*>()
                         : argumentsFromHost<VekArgCOS>(value, VekArg::getKorlanPackageClassName());
    // The new arguments already hold their references at this point. A script that assigns the
    // list back to itself therefore does not lose arguments when the old references are released.
    releaseArgs(m_conceptualArgs);
    m_conceptualArgs = std::move(args);
}

qvArray* VekEntry::getDWorkArgsProp() const {
    VekArgDWorkCOS::ensureClass();
    return argumentsToHost(m_dworkArgs, VekArgDWorkCOS::scriptingName());
}

void VekEntry::setDWorkArgsProp(qvArray* value) {
    if (value == nullptr) {
        throwDiagnostic("EntryInvalidParameterArgType");
    }
    // Follows setConceptualArgsProp but accepts the narrower class of dwork arguments. A wrong
    // class raises before the old list is touched.
    std::vector<VekArg*> args =
        value->isEmpty()
            ? std::vector<VekArg*>()
            : argumentsFromHost<VekArgDWorkCOS>(value, VekArgDWorkCOS::scriptingName());
    releaseArgs(m_dworkArgs);
    m_dworkArgs = std::move(args);
}

qvArray* VekEntry::getDerivedArgsProp() const {
    std::vector<qvArray> cells;
    cells.reserve(m_derivedArgs.size());
    for (const std::string& text : m_derivedArgs) {
        cells.push_back(qvArray::string(text));
    }
    return qvCreateArray(qvArray::cellRow(std::move(cells)));
}

void VekEntry::setDerivedArgsProp(qvArray* value) {
    // Only a cell array is taken here, because it replaces the whole list. A single text is
    // accepted by addDerivedArgMethod, which appends.
    if (value == nullptr || !value->isCell()) {
        throwDiagnostic("InvalidDerivedParamExprCell");
    }
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < value->numel(); ++i) {
        const qvArray& cell = value->cellAt(i);
        std::string text;
        if (!cell.isChar() || !cell.tryGetText(text)) {
            throwDiagnostic("InvalidDerivedParamExpr");
        }
        texts.push_back(std::move(text));
    }
    // Reached when each cell has proved to be text, so a bad cell leaves the old list in place.
    m_derivedArgs = std::move(texts);
}

namespace {

// Finds the bound argument behind the first element of a script value and throws if there is none,
// so it never returns null. It adds no reference: addConceptualArg takes the one for the list.
VekArg* scriptArgument(qvArray* value) {
    if (value == nullptr || !value->isA(VekArg::getKorlanPackageClassName())) {
        throwDiagnostic("EntryInvalidParameterArgType");
    }
    VekArg* argument = VekArgCOS::findOrCreateBoundObject(ivra::omGetArrayElement(value, 0));
    if (argument == nullptr) {
        throwDiagnostic("EntryInvalidParameterArgType");
    }
    return argument;
}

} // namespace

void VekEntry::addConceptualArgMethod(qvArray* value) {
    addConceptualArg(scriptArgument(value));
}

void VekEntry::addDWorkArgMethod(qvArray* value) {
    // The class is tested against the dwork class, so an ordinary argument is refused here
    // although it shares the C++ base.
    if (value == nullptr || !value->isA(VekArgDWorkCOS::scriptingName())) {
        throwDiagnostic("EntryInvalidParameterArgType");
    }
    VekArg* argument = VekArgDWorkCOS::findOrCreateBoundObject(ivra::omGetArrayElement(value, 0));
    if (argument == nullptr) {
        throwDiagnostic("EntryInvalidParameterArgType");
    }
    addDWorkArg(argument);
}

// --- Modes --------------------------------------------------------------------------------

VekEntry::RoundingMode VekEntry::getRoundingMode1() const {
    // An emptied list reads as unspecified, since front() must not be called on an empty vector.
    return m_roundingModes.empty() ? ZMK_ROUND_UNSPECIFIED : m_roundingModes.front();
}

qvArray* VekEntry::getRoundingModesProp() const {
    ivra::COSDataTypePtr const type = getVekEntryRoundingModeEnum();
    std::vector<qvArray> cells;
    cells.reserve(m_roundingModes.size());
    for (RoundingMode mode : m_roundingModes) {
        qvArray* value = type->createHostValue(static_cast<double>(mode));
        // Moves the contents into the cell and then destroys the emptied host array, which still
        // has to be freed after the move.
        cells.push_back(std::move(*value));
        qvDestroyArray(value);
    }
    return qvCreateArray(qvArray::cellRow(std::move(cells)));
}

void VekEntry::setRoundingModesProp(qvArray* value) {
    if (value == nullptr || !value->isCell()) {
        throwDiagnostic("RoundingModesUsage");
    }
    ivra::COSDataTypePtr const type = getVekEntryRoundingModeEnum();
    // Converted into a list of its own, so that a failure leaves the modes
    // that the entry had.
    std::vector<RoundingMode> modes;
    modes.reserve(value->numel());
    for (std::size_t i = 0; i < value->numel(); ++i) {
        double number = 0;
        try {
            number = type->convertFromAny(&value->cellAt(i));
        } catch (const std::exception& failure) {
            throwInvalidPropertyValue(failure.what());
        }
        // A value can convert to a number and still not belong to the enumeration. That case names
        // the type in its message, while a failed conversion above carries the text of the caught
        // error.
        if (!type->isValidValue(number)) {
            throwDiagnostic("InvalidPropertyValue", {type->getName()});
        }
        modes.push_back(static_cast<RoundingMode>(static_cast<std::int32_t>(number)));
    }
    m_roundingModes = std::move(modes);
}

std::string VekEntry::getSaturationAsString() const {
    return getSaturationModeName(m_saturation);
}

std::string VekEntry::getRoundingAsString() const {
    std::string text;
    for (RoundingMode mode : m_roundingModes) {
        // The separator goes before each mode but the first, so two modes give "ZMK_ROUND_FLOOR,
        // ZMK_ROUND_ZERO" and an empty list gives an empty text.
        if (!text.empty()) {
            text += ", ";
        }
        text += getRoundingModeName(mode);
    }
    return text;
}

const char* VekEntry::getRoundingModeName(RoundingMode mode) {
    return nameOf(kRoundingModeNames, mode);
}

const char* VekEntry::getSaturationModeName(SaturationMode mode) {
    return nameOf(kSaturationModeNames, mode);
}

const char* VekEntry::getTypeConversionModeName(TypeConversionMode mode) {
    return nameOf(kTypeConversionModeNames, mode);
}

const char* VekEntry::getEnableDisableName(EnableDisable value) {
    return nameOf(kEnableDisableNames, value);
}

ivra::COSDataTypePtr VekEntry::getVekEntryRoundingModeEnum() {
    return registeredEnum("ZmkVekEntryRoundingMode", kRoundingModeNames);
}

ivra::COSDataTypePtr VekEntry::getVekEntrySaturationModeEnum() {
    return registeredEnum("ZmkVekEntrySaturationMode", kSaturationModeNames);
}

ivra::COSDataTypePtr VekEntry::getVekEntryTypeConversionModeEnum() {
    return registeredEnum("ZmkVekEntryTypeConversionMode", kTypeConversionModeNames);
}

ivra::COSDataTypePtr VekEntry::getVekEntryEnableDisableEnum() {
    return registeredEnum("ZmkVekEntryEnableDisable", kEnableDisableNames);
}

// --- Flags and texts ------------------------------------------------------------------

void VekEntry::setDescription(const char* description) {
    setOwnedString(m_description, description);
}

bool VekEntry::getInhouse() const {
    // Reported under the header, where the property is declared.
    constexpr const char* kAssertPath = kHeaderAssertPath;
    // Reading the flag before it has been set fails the assertion. getInhouseMethod is the variant
    // that can report an unset flag.
    VEK_ASSERT(m_inhouse != boost::none, "m_inhouse!=boost::none");
    return *m_inhouse;
}

int VekEntry::getInhouseMethod() const {
    // Maps the three states to numbers: unset gives -1, false gives 0 and true gives 1.
    if (m_inhouse == boost::none) {
        return -1;
    }
    return *m_inhouse ? 1 : 0;
}

void VekEntry::setInhouseMethod(int value) {
    // A negative number is ignored, so writing back the -1 of an unset entry leaves it unset. It
    // does not clear a flag that has a value; 0 sets false and any positive number sets true.
    if (value >= 0) {
        m_inhouse = value > 0;
    }
}

void VekEntry::setSuitableForHardware(const VekControlOptions& opts) {
    // Starts from false each time, so an entry refused under earlier options can become usable
    // again under new ones.
    m_doNotUse = false;
    if (!opts.longLongSupported) {
        for (const VekArg* argument : m_conceptualArgs) {
            if (argument != nullptr && argument->requiresLongLongSupport()) {
                m_doNotUse = true;
                break;
            }
        }
    }
    // An entry already refused because of its arguments gives null here, which skips the question
    // to the implementation.
    const Implementation* implementation = m_doNotUse ? nullptr : getImplementation();
    if (implementation != nullptr && !implementation->suitableForHardware(opts)) {
        m_doNotUse = true;
    }
}

void VekEntry::runFcnImpCallback(const char* text) {
    // A callback text that contains ".wsp" is not called as a function, and neither is a missing
    // one. Both cases return without an error.
    if (m_genCallback == nullptr || containsText(m_genCallback, ".wsp")) {
        return;
    }
    std::vector<qvArray> inputs;
    // The callback receives the entry's own object as its first input, or an empty array if there
    // is no peer, and the text as its second.
    inputs.push_back(m_peer.get() != nullptr ? qvArray::objectScalar(qvObjectRef(m_peer.get()))
                                             : qvArray());
    inputs.push_back(qvArray::string(text));
    std::vector<qvArray> outputs;
    // The trap turns an error inside the callback into a return code, which is raised as
    // fcnCallFailed with the callback's name.
    if (inCallFcnWithTrap(m_genCallback, 0, inputs, outputs) != 0) {
        throwDiagnostic("fcnCallFailed", {std::string(m_genCallback)});
    }
}

void VekEntry::updateUid(const char* prefix) {
    if (prefix != nullptr) {
        // Each call puts another prefix in front: a uid of 7 becomes a:7 with the prefix a, and
        // then b:a:7 with b. A null prefix changes nothing.
        m_uid = std::string(prefix) + ":" + m_uid;
    }
}

// --- Usage and trace bookkeeping -------------------------------------------------------

void VekEntry::reset() {
    // Uses the setters and not the members, so a class that overrides them to keep no counts, such
    // as VekCustomization, is respected.
    setUsageCount(0);
    setRecordedUsageCount(0);
    // An existing manager is reset, but none is created just to be emptied.
    if (m_traceManager) {
        m_traceManager->reset();
    }
    m_visited.clear();
}

void VekEntry::setTraceManager(VekTraceManager* manager) {
    if (manager == nullptr) {
        throwDiagnostic("EntryInvalidParameterTraceMgrType");
    }
    m_traceManager.reset(manager);
}

// Stores the new manager from a const method, so that a query on a const entry can bring it into
// being. The entry takes over the creation reference.
VekTraceManager* VekEntry::makeTraceManager() const {
    m_traceManager = PeerRef<VekTraceManager>::adopt(new VekTraceManager());
    return m_traceManager.get();
}

qvArray* VekEntry::getTraceManagerProp() const {
    return objectOrEmpty(traceManager()->getCOSI());
}

void VekEntry::setTraceManagerProp(qvArray* value) {
    if (value == nullptr || !value->isA(VekTraceManager::getKorlanPackageClassName())) {
        throwDiagnostic("EntryInvalidParameterTraceMgrType");
    }
    setTraceManager(VekTraceManagerCOS::findOrCreateBoundObject(ivra::omGetArrayElement(value, 0)));
}

void VekEntry::recordHitSourceLocation() {
    traceManager()->recordHitSourceLocation(m_cgExpr);
}

void VekEntry::removeHitSourceLocation(CG::Expr* callExpr) {
    // Without a manager no location has been recorded, so there is nothing to remove and none is
    // created.
    if (m_traceManager) {
        m_traceManager->removeHitSourceLocation(callExpr);
    }
}

void VekEntry::visited(VekEntry* candidate) {
    if (candidate != nullptr) {
        // The set keeps each candidate once, however often the search comes back to it. It takes
        // no reference, so the candidates must outlive their use in updateMissTraces or be dropped
        // by reset.
        m_visited.insert(candidate);
    }
}

// Runs on the query after a search: each visited candidate other than skip records a miss for this
// query's call expression. With A, B and C visited and B as skip, A and C get a record. A null
// skip leaves out none of them.
void VekEntry::updateMissTraces(VekEntry* skip) {
    for (VekEntry* entry : m_visited) {
        if (entry != skip && entry != nullptr) {
            entry->traceManager()->updateMissSourceLocation(this, m_cgExpr);
        }
    }
}

void VekEntry::addToMissTraceMethod(qvArray* query, qvArray* missInfo) {
    // Both values are checked before either is bound to an object, so a wrong second argument has
    // no effect on the first.
    if (query == nullptr || !query->isA(getKorlanPackageClassName()) || missInfo == nullptr ||
        !missInfo->isA(MoxMissInfo::getKorlanPackageClassName())) {
        throwDiagnostic("EntryInvalidParameterArgType");
    }
    VekEntry* queryEntry = VekEntryCOS::findOrCreateBoundObject(ivra::omGetArrayElement(query, 0));
    MoxMissInfo* record =
        MoxMissInfoCOS::findOrCreateBoundObject(ivra::omGetArrayElement(missInfo, 0));
    if (queryEntry == nullptr || record == nullptr) {
        throwDiagnostic("EntryInvalidParameterArgType");
    }
    // The list is chosen by the query and its call expression together. If there is none, the
    // record is not kept and no reference is taken.
    if (MissList* list = traceManager()->getMissList(queryEntry, queryEntry->getCGExpr())) {
        // The reference belongs to the list, since the script's own hold on the record may end
        // after this call.
        record->getReference();
        list->push_back(record);
    }
}

// --- Scripting methods -------------------------------------------------------------------

qvArray* VekEntry::getCopyMethod() const {
    VekEntry* copy = getCopy();
    qvArray* result = ivra::omCreateIVRAScalar(copy->getCOSI());
    // The array now holds the copy; the creation reference goes.
    copy->freeReference();
    return result;
}

// The scripting form of isValid: a finding is thrown as an exception, so a script gets either true
// or an error and never false.
bool VekEntry::isValidMethod() {
    if (tvsvDiagnosticPtr diagnostic = isValid()) {
        tvsvThrowIExceptionFromDiagnostic(std::move(diagnostic));
    }
    return true;
}

bool VekEntry::isValidProperty(const char* name) const {
    ivra::COSInterface* peer = getCOSI();
    return peer != nullptr && name != nullptr && peer->getClass()->findProperty(name) != nullptr;
}

void VekEntry::set(const char* name, qvArray* value) {
    ivra::COSInterface* peer = getCOSI();
    // The lookup goes through the peer's class, so it also finds properties that a scripting
    // subclass declares. A null name or a missing peer ends in the same diagnostic as an unknown
    // name.
    const ivra::COSPropertyInfo* property =
        peer != nullptr && name != nullptr ? peer->getClass()->findProperty(name) : nullptr;
    if (property == nullptr) {
        throwDiagnostic("VekInvalidProperty", {std::string(name != nullptr ? name : "")});
    }
    try {
        property->setValue(peer, value);
    } catch (const std::exception& failure) {
        // Any failure inside the property's setter reaches the script as InvalidPropertyValue with
        // the original text.
        throwInvalidPropertyValue(failure.what());
    }
}

qvArray* VekEntry::get(const char* name) const {
    ivra::COSInterface* peer = getCOSI();
    const ivra::COSPropertyInfo* property =
        peer != nullptr && name != nullptr ? peer->getClass()->findProperty(name) : nullptr;
    if (property == nullptr) {
        throwDiagnostic("VekInvalidProperty", {std::string(name != nullptr ? name : "")});
    }
    ivra::TypedValue value;
    try {
        value = property->getValue(peer);
    } catch (const std::exception& failure) {
        throwInvalidPropertyValue(failure.what());
    }
    // The host array has to be built before the value is released, because it is made from that
    // value. A value with no host form becomes an empty double array.
    qvArray* result = value.toHostArray();
    property->releaseValue(value);
    return result != nullptr ? result : qvCreateDoubleMatrix(0, 0);
}

bool VekEntry::compareMethod(qvArray* other) const {
    if (other == nullptr || !other->isA(getKorlanPackageClassName())) {
        throwDiagnostic("EntryInvalidParameterArgType");
    }
    // Compares with the first element only. The class test above also admits derived entries, and
    // the comparison itself is left to compare.
    VekEntry* entry = VekEntryCOS::findOrCreateBoundObject(ivra::omGetArrayElement(other, 0));
    if (entry == nullptr) {
        throwDiagnostic("EntryInvalidParameterArgType");
    }
    return compare(entry);
}

// --- Class names ------------------------------------------------------------------------------

const char* VekEntry::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::VekEntry);
}

const char* VekEntry::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekEntry);
}

} // namespace ZMK_CORE
