/*
 * Keeps, beside the implementation object, lists of build information such as headers, sources,
 * paths and flags, which getBuildList makes on first use. The build getters join the
 * implementation's own file or path with the matching list in the caller's container, and add
 * nothing for an entry excluded from the build. The same lists feed the checksum and string
 * resolution, each in its own fixed order. For entries whose files are copied into the build
 * folder, getFilesCopiedToBldDir reports the sources and the uncopied getters leave them out. A
 * separate part pairs inputs with outputs for in-place use, building the argument maps on demand.
 */
#include "c/vekcentry.h"

#include "base/argument.h"
#include "base/modelrevision.h"
#include "base/scriptingname.h"
#include "base/stringresolver.h"
#include "base/vekarg.h"
#include "base/vekdiagnostics.h"
#include "bindings/vekcentrycos.h"
#include "c/cimplementation.h"
#include "c/cppimplementation.h"

#include <hesk/erroridexception.h>
#include <hesk/stringvectortype.h>
#include <ivra/cosdatatype.h>
#include <ivra/typedenumstringtype.h>
#include <kadtools/md5checksummodendian.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace ZMK_CORE {

namespace {

using BuildList = VekCEntry::BuildList;

constexpr const char* kImplTypeEnumName = "ZmkImplementationType";

struct ImplTypeName {
    VekCEntry::EntryImplType value;
    const char* name;
};
// Serves both the registered enumeration and getImplTypeName. A kind missing from this table would
// have no value in the enumeration and an empty name.
constexpr ImplTypeName kImplTypeNames[] = {
    {VekCEntry::FCN_IMPL_MACRO, "FCN_IMPL_MACRO"},
    {VekCEntry::FCN_IMPL_FUNCT, "FCN_IMPL_FUNCT"},
    {VekCEntry::FCN_IMPL_CONST, "FCN_IMPL_CONST"},
};

constexpr const char* kBuildListNames[] = {
#define ZMK_C_ENTRY_LIST(list) #list,
#include "c/vekcentrylists.def"
#undef ZMK_C_ENTRY_LIST
};
// getBuildListName indexes the names by the enumeration value, so a table shorter than
// kNumBuildLists would be read past its end.
static_assert(sizeof(kBuildListNames) / sizeof(kBuildListNames[0]) == VekCEntry::kNumBuildLists,
              "one name per build-information list");

// The table and the enumeration list the lists in the same order.
constexpr int kBuildListOrder[] = {
#define ZMK_C_ENTRY_LIST(list) static_cast<int>(BuildList::list),
#include "c/vekcentrylists.def"
#undef ZMK_C_ENTRY_LIST
};
constexpr bool isInTableOrder() {
    for (int i = 0; i < static_cast<int>(VekCEntry::kNumBuildLists); ++i) {
        // Position i must hold the list whose value is i. If the list with value 3 stood at
        // position 2, the names from there on would belong to other lists, and the assertion below
        // stops the build.
        if (kBuildListOrder[i] != i) {
            return false;
        }
    }
    return true;
}
static_assert(isInTableOrder(), "BuildList follows vekcentrylists.def");

// The lists whose texts define the entry; paths do not.
constexpr BuildList kCheckSumLists[] = {
    BuildList::AdditionalHeaderFiles,
    BuildList::AdditionalSourceFiles,
    BuildList::OtherFiles,
    BuildList::AdditionalLinkObjs,
    BuildList::AdditionalLinkFlags,
    BuildList::AdditionalCompileFlags,
};

// Differs from the checksum order and must be kept apart from it. Resolution visits paths too,
// while the checksum leaves them out.
constexpr BuildList kResolutionOrder[] = {
    BuildList::AdditionalHeaderFiles,
    BuildList::AdditionalSourceFiles,
    BuildList::AdditionalIncludePaths,
    BuildList::AdditionalSourcePaths,
    BuildList::AdditionalLinkObjs,
    BuildList::AdditionalLinkObjsPaths,
    BuildList::AdditionalLinkFlags,
    BuildList::AdditionalCompileFlags,
    BuildList::OtherFiles,
    BuildList::SearchPaths,
};

// The gen callback of entries whose files the build copies into its folder.
constexpr const char* kCopyFileToBuildDir = "ZMK.copyFileToBuildDir";

// Keys of the non-finite constants: with inline utilities their header comes
// with the generated code, so the entry adds none.
constexpr const char* kNonFiniteHeader = "rt_nonfinite.h";
constexpr const char* kNonFiniteKeys[] = {"rtInf", "rtMinusInf", "rtNaN"};

bool isNonFiniteKey(const char* key) {
    for (const char* nonFinite : kNonFiniteKeys) {
        if (std::strcmp(key, nonFinite) == 0) {
            return true;
        }
    }
    return false;
}

std::size_t indexOf(BuildList list) {
    return static_cast<std::size_t>(list);
}

// Skips null only; an empty text from an implementation is still added, whereas appendList and
// insertList drop empty texts from the lists.
void appendIfSet(StringVector* out, const char* text) {
    if (text != nullptr) {
        out->addElement(text);
    }
}

void insertIfSet(std::set<std::string>* out, const char* text) {
    if (text != nullptr) {
        out->insert(text);
    }
}

Implementation* makeEmptyImplementation() {
    return new CImplementation();
}

// A list that StringVectorType made, given back to it.
struct ConvertedListRelease {
    void operator()(StringVector* list) const { StringVectorType::getType()->releaseValue(list); }
};

} // namespace

const char* VekCEntry::getBuildListName(BuildList list) {
    return kBuildListNames[indexOf(list)];
}

VekCEntry::VekCEntry(EntryImplType kind, int priority, const char* key, const char* genCallback,
                     const char* genFileName)
    : VekCEntry(kind, priority, key, genCallback, genFileName, &VekCEntryCOS::createPeerForRoot) {}

// The maker of the scripting peer is a parameter, so a derived class can have its own kind of peer
// made; the public constructor above passes the one for a root entry.
VekCEntry::VekCEntry(EntryImplType kind, int priority, const char* key, const char* genCallback,
                     const char* genFileName, PeerMaker makePeer)
    : VekEntry(priority, key, genCallback, genFileName, makePeer), m_implType(kind) {
    setDefaultImplementation(&makeEmptyImplementation);
    if (kind == FCN_IMPL_MACRO) {
        // A macro may use an argument more than once in its expansion, which would evaluate an
        // expression again each time. Macro entries therefore start out refusing expression
        // inputs.
        VekEntry::setAcceptExprInput(false);
    }
}

VekCEntry::VekCEntry(const VekCEntry& other) : VekEntry(other), m_implType(other.m_implType) {
    copyListsFrom(other);
    // The copy gets a peer of its own, made after the kind and the lists are in place.
    adoptCOSI(VekCEntryCOS::createPeer(this));
}

VekCEntry& VekCEntry::operator=(const VekCEntry& other) {
    if (this != &other) {
        VekEntry::operator=(other);
        m_implType = other.m_implType;
        copyListsFrom(other);
    }
    return *this;
}

VekCEntry::~VekCEntry() = default;

void VekCEntry::copyListsFrom(const VekCEntry& other) {
    for (std::size_t i = 0; i < kNumBuildLists; ++i) {
        const StringVector* list = other.m_lists[i].get();
        // Each entry owns its vectors, so editing one list later leaves the other entry alone. A
        // list the source never made stays null here, which keeps copies of plain entries cheap.
        m_lists[i] = list != nullptr ? std::make_unique<StringVector>(*list) : nullptr;
    }
}

VekCEntry* VekCEntry::getCopy() const {
    return new VekCEntry(*this);
}

void VekCEntry::setAcceptExprInput(bool accept) {
    VekEntry::setAcceptExprInput(accept);
}

const char* VekCEntry::getClassName() const {
    return getKorlanClassName();
}

// --- Implementation kind and C++ ---------------------------------------------------

void VekCEntry::setImplType(EntryImplType kind) {
    m_implType = kind;
    // The flag moves one way only: changing from a macro to a function leaves expression inputs
    // refused until setAcceptExprInput(true) is called.
    if (kind == FCN_IMPL_MACRO) {
        VekEntry::setAcceptExprInput(false);
    }
}

void VekCEntry::setImplTypeProp(EntryImplType kind) {
    m_implType = kind;
    if (kind == FCN_IMPL_MACRO) {
        VekEntry::setAcceptExprInput(false);
        setAcceptExprInput(false);
    }
}

void VekCEntry::enableNpopulateCPP() {
    auto* const current = dynamic_cast<CImplementation*>(getImplementation());
    // Leaves the entry as it is when the implementation is not a CImplementation or is already
    // C++, so a second call does not replace the object and lose its namespace.
    if (current == nullptr || current->isCPP()) {
        return;
    }
    // The C++ implementation is built from the current one before it takes its place, so current
    // must still be alive at this point.
    auto const created = PeerRef<CPPImplementation>::adopt(new CPPImplementation(*current));
    setImplementation(created.get());
}

namespace {

CPPImplementation* requireCPP(Implementation* impl) {
    auto* const cpp = dynamic_cast<CPPImplementation*>(impl);
    // A null implementation fails here as well, since dynamic_cast of null gives null. Both
    // namespace accessors go through this check, so enableNpopulateCPP has to come first for a
    // plain C implementation.
    if (cpp == nullptr || !cpp->isCPP()) {
        throwDiagnostic("NotInCPPMode");
    }
    return cpp;
}

} // namespace

const char* VekCEntry::getNameSpaceMethod() const {
    return requireCPP(getImplementation())->getNameSpace();
}

void VekCEntry::setNameSpaceMethod(const char* nameSpace) {
    requireCPP(getImplementation())->setNameSpace(nameSpace);
}

// --- Lists and their properties -----------------------------------------------------

StringVector* VekCEntry::getBuildList(BuildList list) const {
    // Made on first use: most entries (every query) never have one.
    std::unique_ptr<StringVector>& made = m_lists[indexOf(list)];
    // The method is const yet may fill m_lists, so reading an entry, even for its checksum, can
    // allocate. In return the result is never null and callers walk it without a check.
    if (made == nullptr) {
        made = std::make_unique<StringVector>();
    }
    return made.get();
}

qvArray* VekCEntry::getBuildListProp(BuildList list) const {
    return StringVectorType::getType()->toKorlan(getBuildList(list));
}

void VekCEntry::setBuildListProp(BuildList list, qvArray* value) {
    // Null leaves the list unchanged; it does not clear it. An empty converted value is what
    // empties the list.
    if (value == nullptr) {
        return;
    }
    std::unique_ptr<StringVector, ConvertedListRelease> converted;
    try {
        // Conversion comes before the target is touched, so the old texts are still there while
        // the new value can fail. The deleter gives the temporary list back to the type that made
        // it.
        converted.reset(static_cast<StringVector*>(StringVectorType::getType()->fromKorlan(value)));
    } catch (const ErrorIdException& failure) {
        throwInvalidPropertyValue(failure.getMessage());
    }
    StringVector* const target = getBuildList(list);
    target->removeAllElements();
    // The texts are copied into the existing vector rather than swapped in, so a pointer obtained
    // earlier from getBuildList stays valid.
    if (converted) {
        for (const std::string& text : *converted) {
            target->addElement(text);
        }
    }
}

// --- Build information ----------------------------------------------------------------

bool VekCEntry::isCopiedToBuildFolder() const {
    const char* const callback = getGenCallback();
    return callback != nullptr && std::strcmp(callback, kCopyFileToBuildDir) == 0;
}

void VekCEntry::appendList(StringVector* out, BuildList list) const {
    for (const std::string& text : *getBuildList(list)) {
        if (!text.empty()) {
            out->addElement(text);
        }
    }
}

void VekCEntry::insertList(std::set<std::string>* out, BuildList list) const {
    for (const std::string& text : *getBuildList(list)) {
        if (!text.empty()) {
            out->insert(text);
        }
    }
}

void VekCEntry::getHeaders(std::set<std::string>* headers, bool inlineUtil) const {
    // Suppression drops the additional headers too, not just the implementation's declaration
    // file.
    if (headers == nullptr || excludeFromBuild() ||
        headersSuppressed(getImplementation(), inlineUtil)) {
        return;
    }
    if (const Implementation* impl = getImplementation()) {
        insertIfSet(headers, impl->getDeclarationFile());
    }
    insertList(headers, BuildList::AdditionalHeaderFiles);
}

bool VekCEntry::headersSuppressed(const Implementation* impl, bool inlineUtil) const {
    if (!inlineUtil) {
        return false;
    }
    const char* const callback = getGenCallback();
    // A callback naming a .wsp file anywhere in its text suppresses the headers when utilities are
    // inlined, whatever the key.
    if (callback != nullptr && std::strstr(callback, ".wsp") != nullptr) {
        return true;
    }
    const char* const declaration = impl != nullptr ? impl->getDeclarationFile() : nullptr;
    // The null tests must stay ahead of the comparisons, because strcmp does not accept null. With
    // inlineUtil set, key "rtNaN" and declaration "rt_nonfinite.h" suppress the headers; the same
    // key with another declaration file keeps them.
    return declaration != nullptr && getKey() != nullptr &&
           std::strcmp(declaration, kNonFiniteHeader) == 0 && isNonFiniteKey(getKey());
}

void VekCEntry::getSourceFiles(std::set<std::string>* files) const {
    if (files == nullptr || excludeFromBuild()) {
        return;
    }
    if (const Implementation* impl = getImplementation()) {
        insertIfSet(files, impl->getDefinitionFile());
    }
    insertList(files, BuildList::AdditionalSourceFiles);
}

void VekCEntry::getUncopiedSourceFiles(std::set<std::string>* files) const {
    // The test covers the whole entry: additional sources are left out together with the
    // implementation's definition file.
    if (isCopiedToBuildFolder()) {
        return;
    }
    getSourceFiles(files);
}

void VekCEntry::getSourcePaths(StringVector* paths) const {
    if (paths == nullptr || excludeFromBuild()) {
        return;
    }
    // The implementation's path goes ahead of the additional ones, and the vector keeps order and
    // duplicates, unlike the sets used for file names.
    if (const Implementation* impl = getImplementation()) {
        appendIfSet(paths, impl->getDefinitionPath());
    }
    appendList(paths, BuildList::AdditionalSourcePaths);
}

void VekCEntry::getUncopiedSourcePaths(StringVector* paths) const {
    if (isCopiedToBuildFolder()) {
        return;
    }
    getSourcePaths(paths);
}

void VekCEntry::getIncludePaths(StringVector* paths) const {
    if (paths == nullptr || excludeFromBuild()) {
        return;
    }
    if (const Implementation* impl = getImplementation()) {
        appendIfSet(paths, impl->getDeclarationPath());
    }
    appendList(paths, BuildList::AdditionalIncludePaths);
}

void VekCEntry::getUncopiedIncludePaths(StringVector* paths) const {
    if (paths == nullptr || excludeFromBuild()) {
        return;
    }
    // Copied headers sit in the build folder; the extra paths are still
    // needed for what they include.
    if (const Implementation* impl = getImplementation();
        impl != nullptr && !isCopiedToBuildFolder()) {
        appendIfSet(paths, impl->getDeclarationPath());
    }
    appendList(paths, BuildList::AdditionalIncludePaths);
}

void VekCEntry::getFilesCopiedToBldDir(std::set<std::string>* files) const {
    // The reverse of the test in getUncopiedSourceFiles: for an entry in the build, its sources
    // come from one of the two methods, never from both.
    if (files == nullptr || excludeFromBuild() || !isCopiedToBuildFolder()) {
        return;
    }
    const Implementation* const impl = getImplementation();
    if (impl != nullptr) {
        insertIfSet(files, impl->getDefinitionFile());
    }
    insertList(files, BuildList::AdditionalSourceFiles);
    if (impl != nullptr) {
        insertIfSet(files, impl->getDeclarationFile());
    }
    insertList(files, BuildList::AdditionalHeaderFiles);
}

void VekCEntry::getCompileFlags(StringVector* flags) const {
    if (flags != nullptr && !excludeFromBuild()) {
        appendList(flags, BuildList::AdditionalCompileFlags);
    }
}

void VekCEntry::getLinkFlags(StringVector* flags) const {
    if (flags != nullptr && !excludeFromBuild()) {
        appendList(flags, BuildList::AdditionalLinkFlags);
    }
}

void VekCEntry::getLinkObjs(StringVector* objects) const {
    if (objects != nullptr && !excludeFromBuild()) {
        appendList(objects, BuildList::AdditionalLinkObjs);
    }
}

void VekCEntry::getLinkObjsPaths(StringVector* paths) const {
    if (paths != nullptr && !excludeFromBuild()) {
        appendList(paths, BuildList::AdditionalLinkObjsPaths);
    }
}

void VekCEntry::getOtherFiles(StringVector* files) const {
    if (files != nullptr && !excludeFromBuild()) {
        appendList(files, BuildList::OtherFiles);
    }
}

void VekCEntry::getSearchPaths(StringVector* paths) const {
    if (paths != nullptr && !excludeFromBuild()) {
        appendList(paths, BuildList::SearchPaths);
    }
}

// --- Checksum ---------------------------------------------------------------------------

void VekCEntry::addCheckSum(MD5CheckSumModEndian& md5, bool) const {
    // Stored tables carry digests of exactly these inputs, in this order.
    const char* const className = getKorlanClassName();
    md5.addn(className, std::strlen(className));
    // The kind is part of the digest, so two entries that differ only in being a macro or a
    // function get different input.
    md5.addInt32(m_implType);
    for (BuildList list : kCheckSumLists) {
        // An unmade list is created empty here and adds no bytes, so it counts the same as a list
        // that was made and left empty.
        for (const std::string& text : *getBuildList(list)) {
            md5.addn(text.data(), text.size());
        }
    }
    // The base part comes last and always receives false, whatever flag the caller passed.
    VekEntry::addCheckSum(md5, false);
}

// --- In-place pairs -------------------------------------------------------------------

bool VekCEntry::getInPlaceImplInfo(std::map<int, int>* pairs) const {
    return getInPlaceImplInfo(getImplementation(), pairs);
}

namespace {

// Only C implementations know which conceptual arguments feed them; one
// none of whose arguments names a partner has no pair.
bool namesInPlacePartner(const Implementation* impl) {
    if (impl == nullptr || !impl->isC()) {
        return false;
    }
    const std::vector<Argument*>& implArgs = impl->getArgs();
    // One argument naming a partner is enough to go on. Whether that name exists and lies on the
    // opposite side is settled later in getInPlaceImplInfo.
    return std::any_of(implArgs.begin(), implArgs.end(), [](const Argument* arg) {
        return arg != nullptr && arg->isVekArg() &&
               static_cast<const VekArg*>(arg)->getArgForInPlaceUse() != nullptr;
    });
}

} // namespace

bool VekCEntry::implNamesInPlacePartner() const {
    return namesInPlacePartner(getImplementation());
}

bool VekCEntry::getInPlaceImplInfo(Implementation* impl, std::map<int, int>* pairs) const {
    // Asked on every hit: without a partner the argument maps need not be read.
    if (!namesInPlacePartner(impl)) {
        return false;
    }
    const std::vector<Argument*>& implArgs = impl->getArgs();
    // Must be read before the maps are populated; afterwards it could no longer tell whether this
    // call built them.
    const bool built = impl->isArgMapsInitialized();
    impl->populateArgMapsIfNecessary(getConceptualArgs(), getDWorkArgs());
    // Advances the revision only when the maps were missing before the call. Doing so on every
    // call would count a change even when nothing had changed.
    if (!built) {
        // What the hit index keeps depends on whether the maps are built.
        ModelRevision::advance();
    }
    bool found = false;
    for (std::size_t i = 0; i < implArgs.size(); ++i) {
        const std::list<int>& indices = impl->getConceptualArgIndexList(i);
        // A pair needs an argument fed by exactly one conceptual argument. Index lists such as {},
        // {1, 2} or {-1} are passed over; {2} goes on with c = 2.
        if (indices.size() != 1 || indices.front() < 0) {
            continue;
        }
        int const c = indices.front();
        const VekArg* const conceptual = getConceptualArgAtIndex(static_cast<std::size_t>(c));
        if (conceptual == nullptr || implArgs[i] == nullptr || !implArgs[i]->isVekArg()) {
            continue;
        }
        bool const outC = conceptual->isOutput();
        int k = -1;
        const Argument* const partner =
            findConceptualArg(static_cast<const VekArg*>(implArgs[i])->getArgForInPlaceUse(), k);
        // The pair must join an input with an output, so a partner on the same side is skipped, as
        // is a name that matches no conceptual argument.
        if (partner == nullptr || partner->isOutput() == outC) {
            continue;
        }
        if (pairs == nullptr) {
            // The question alone: one pair answers it.
            return true;
        }
        int const numOutputs = static_cast<int>(getNumOutputs());
        // The partner may be named from either side, so the roles are sorted out first. Conceptual
        // indices count outputs before inputs, and the key is rebased to the inputs. With one
        // output, an input at c = 2 naming the output at k = 0 gives the pair (1, 0); the output
        // naming that input gives the same pair.
        int const inputSide = outC ? k : c;
        int const outputSide = outC ? c : k;
        // emplace keeps an existing key, so when an input turns up again the first output found
        // for it stays.
        pairs->emplace(inputSide - numOutputs, outputSide);
        found = true;
    }
    return found;
}

Argument* VekCEntry::findConceptualArg(const char* name, int& index) const {
    // Set before any return, so the caller reads -1 whenever the result is null.
    index = -1;
    if (name == nullptr) {
        return nullptr;
    }
    const std::vector<VekArg*>& args = getConceptualArgs();
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == nullptr) {
            continue;
        }
        const char* const argName = args[i]->getName();
        // An argument without a name is compared as an empty text to keep null away from strcmp.
        // The first match in argument order wins.
        if (std::strcmp(argName != nullptr ? argName : "", name) == 0) {
            index = static_cast<int>(i);
            return args[i];
        }
    }
    return nullptr;
}

// --- String resolution -------------------------------------------------------------------

void VekCEntry::determineStringResolution(StringResolver& resolver) {
    VekEntry::determineStringResolution(resolver);
    // When the base part has already set the flag, the lists cannot change the answer and are not
    // scanned.
    if (needsStringResolution()) {
        return;
    }
    for (BuildList list : kResolutionOrder) {
        // One text that needs resolving settles it for the whole entry; the flag does not say
        // which list holds it.
        if (determineStringResolution(getBuildList(list), resolver)) {
            setNeedsStringResolution(true);
            return;
        }
    }
}

bool VekCEntry::determineStringResolution(StringVector* texts, StringResolver& resolver) {
    if (texts == nullptr) {
        return false;
    }
    for (const std::string& text : *texts) {
        if (resolver.needsToBeResolved(text)) {
            return true;
        }
    }
    return false;
}

void VekCEntry::resolveStrings(StringResolver& resolver) {
    VekEntry::resolveStrings(resolver);
    for (BuildList list : kResolutionOrder) {
        // Every list is visited without consulting the flag, and the inner overload decides text
        // by text.
        resolveStrings(getBuildList(list), resolver);
    }
}

void VekCEntry::resolveStrings(StringVector* texts, StringResolver& resolver) {
    if (texts == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < texts->size(); ++i) {
        // A copy rather than a reference, because setElementAt replaces the very element that a
        // reference would name. Texts that need no resolving are left untouched.
        std::string const text = texts->elementAt(i);
        if (resolver.needsToBeResolved(text)) {
            texts->setElementAt(i, resolver.resolve(text).c_str());
        }
    }
}

// --- Class names and enumerations ----------------------------------------------------------

const char* VekCEntry::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::VekCEntry);
}

const char* VekCEntry::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekCEntry);
}

ivra::COSDataTypePtr VekCEntry::getVekEntryImplTypeEnum() {
    // Looks for a type of this name first and builds one only when the repository has none.
    if (ivra::COSDataTypePtr type = ivra::COSTypeRepository::getType(kImplTypeEnumName)) {
        return type;
    }
    auto type = ivra::TypedEnumStringType::createInstance(
        ivra::COSTypeRepository::getType("uint32 scalar"), kImplTypeEnumName);
    for (const ImplTypeName& entry : kImplTypeNames) {
        type->addValue(entry.value, entry.name);
    }
    return type;
}

const char* VekCEntry::getImplTypeName(EntryImplType kind) {
    for (const ImplTypeName& entry : kImplTypeNames) {
        if (entry.value == kind) {
            return entry.name;
        }
    }
    // A value outside the table gives an empty text rather than null, so the result can be used as
    // a string without a check.
    return "";
}

} // namespace ZMK_CORE
