/*
 * Implements semaphore and mutex entries that share work-vector state by pointing at an allocator
 * entry, which may itself point at another. Reading the arguments, computing the checksum and
 * writing the script text all follow that chain, so it must never loop, and the setter refuses a
 * link that would close it. The operation supplies the entry's key, which validation checks
 * against the same name table. Each entry also owns a tag, the script variable through which the
 * text of one entry refers to another, so an allocator's text has to come before that of its
 * users.
 */
#include "c/vekcsemaphoreentry.h"

#include "base/ownedstring.h"
#include "base/scriptingname.h"
#include "base/vekarg.h"
#include "base/vekdiagnostics.h"
#include "bindings/vekcsemaphoreentrycos.h"
#include "c/vekcfunctionentry.h"

#include <ivra/cosinterface.h>
#include <ivra/objectarray.h>
#include <ivra/typedenumstringtype.h>
#include <kadtools/compositetype.h>
#include <kadtools/md5checksummodendian.h>
#include <kadtools/type.h>
#include <libqv/qvarray.h>
#include <ondo_vek/base/implementation.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace ZMK_CORE {

namespace {

constexpr const char* kClassName = scriptingClassName(ScriptingClass::VekCSemaphoreEntry);
constexpr const char kOperationEnumName[] = "ZmkSemaphoreEnum";

// Indexed by the OperationType value, so the order must follow the enumerators: ZMK_MUTEX_LOCK is
// 5 and finds the sixth name. The script enumeration takes its values from the same positions.
constexpr const char* kOperationNames[] = {
    "ZMK_SEM_INIT",   "ZMK_SEM_WAIT",   "ZMK_SEM_POST",     "ZMK_SEM_DESTROY",
    "ZMK_MUTEX_INIT", "ZMK_MUTEX_LOCK", "ZMK_MUTEX_UNLOCK", "ZMK_MUTEX_DESTROY",
};

tvsvDiagnosticPtr diagnostic(const char* name,
                             std::initializer_list<tvsvMessageArgument> arguments = {}) {
    return tvsvCreateDiagnosticFromMessageID(makeMessageID(name, arguments));
}

// A type that is a pointer to void.
bool isVoidPointer(const EmbeddedTypeSystem::Type* type) {
    // The pointer test must precede the cast to the composite type. Only one level is looked
    // through, so a pointer to a pointer to void does not qualify.
    if (type == nullptr || !type->isPointer()) {
        return false;
    }
    const EmbeddedTypeSystem::Type* base =
        static_cast<const EmbeddedTypeSystem::CompositeType*>(type)->getBaseType();
    return base != nullptr && base->isVoid();
}

} // namespace

VekCSemaphoreEntry::VekCSemaphoreEntry(EntryImplType kind, int priority, OperationType operation,
                                       const char* genCallback, const char* genFileName,
                                       VekCSemaphoreEntry* allocator)
    : VekCEntry(kind, priority, nullptr, genCallback, genFileName) {
    adoptCOSI(VekCSemaphoreEntryCOS::createPeer(this));
    setOperation(operation);
    setDWorkAllocatorEntry(allocator);
    setNewTag();
}

// The new object gets its own peer and its own tag text, while the allocator is shared. A source
// tagged "entry_7" gives "entry_7copy", and a copy of that gives "entry_7copycopy".
VekCSemaphoreEntry::VekCSemaphoreEntry(const VekCSemaphoreEntry& other)
    : VekCEntry(other), m_operation(other.m_operation), m_allocator(other.m_allocator) {
    adoptCOSI(VekCSemaphoreEntryCOS::createPeer(this));
    if (other.m_entryTag == nullptr) {
        setNewTag();
    } else {
        // Cut rather than lost: a copy of a copy of ... keeps a tag.
        std::string tag = std::string(other.m_entryTag) + "copy";
        tag.resize(std::min<std::size_t>(tag.size(), kMaxOwnedStringLength));
        setEntryTag(tag.c_str());
    }
}

VekCSemaphoreEntry& VekCSemaphoreEntry::operator=(const VekCSemaphoreEntry& other) {
    VekCEntry::operator=(other);
    m_operation = other.m_operation;
    m_allocator = other.m_allocator;
    // The tag is taken over unchanged, without the "copy" suffix that the copy constructor adds,
    // so both entries then carry the same tag text.
    setEntryTag(other.m_entryTag);
    return *this;
}

// The tag is a plain owned character pointer that no member destructor frees, so it is released by
// hand.
VekCSemaphoreEntry::~VekCSemaphoreEntry() {
    m_allocator.reset();
    freeOwnedString(m_entryTag);
}

VekCSemaphoreEntry* VekCSemaphoreEntry::getCopy() const {
    return new VekCSemaphoreEntry(*this);
}

void VekCSemaphoreEntry::setNewTag() {
    // A counter, not an address: tags are the same from run to run, and two
    // entries of one session differ unless 65536 lie between them.
    static unsigned counter = 0;
    // The longest tag, "entry_65535", needs 11 characters and the terminator, so 16 bytes suffice.
    char tag[16];
    std::snprintf(tag, sizeof tag, "entry_%u", counter);
    counter = (counter + 1) % 65536;
    setEntryTag(tag);
}

void VekCSemaphoreEntry::setEntryTag(const char* tag) {
    setOwnedString(m_entryTag, tag);
}

// --- Operation -------------------------------------------------------------------------------

void VekCSemaphoreEntry::setOperation(OperationType operation) {
    m_operation = operation;
    setKeyAndUpdateEntryInfo(getOperationName(operation));
}

const char* VekCSemaphoreEntry::getOperationName(OperationType operation) {
    // The enumeration's underlying type is unsigned, so this one comparison covers every
    // out-of-range value; such a value gives null instead of a read past the table.
    return operation < std::size(kOperationNames) ? kOperationNames[operation] : nullptr;
}

bool VekCSemaphoreEntry::isOperationName(const char* text) {
    if (text == nullptr) {
        return false;
    }
    for (const char* name : kOperationNames) {
        if (std::strcmp(name, text) == 0) {
            return true;
        }
    }
    return false;
}

ivra::COSDataTypePtr VekCSemaphoreEntry::getOperationEnum() {
    // The repository is asked first, so that later calls return the registered type instead of
    // creating a second one under the same name.
    if (ivra::COSDataTypePtr type = ivra::COSTypeRepository::getType(kOperationEnumName)) {
        return type;
    }
    auto type = ivra::TypedEnumStringType::createInstance(
        ivra::COSTypeRepository::getType("uint32 scalar"), kOperationEnumName);
    for (std::size_t i = 0; i < std::size(kOperationNames); ++i) {
        type->addValue(static_cast<double>(i), kOperationNames[i]);
    }
    return type;
}

// --- DWork allocator ---------------------------------------------------------------------------

void VekCSemaphoreEntry::setDWorkAllocatorEntry(VekCSemaphoreEntry* allocator) {
    if (allocator == this) {
        m_allocator.reset();
        return;
    }
    // A chain that comes back here would make every walk down it endless.
    for (const VekCSemaphoreEntry* link = allocator; link != nullptr;
         link = link->m_allocator.get()) {
        // If B already uses A, then A.setDWorkAllocatorEntry(B) starts at B, finds that its
        // allocator is A and throws before anything is stored. Otherwise getDWorkArgs and
        // addCheckSum would recurse without end, and the two references would keep both entries
        // alive. A null allocator skips the loop and simply clears.
        if (link->m_allocator.get() == this) {
            throwDiagnostic("SelfAsDWorkAllocatorEntry");
        }
    }
    m_allocator.reset(allocator);
}

void VekCSemaphoreEntry::setDWorkAllocatorEntryProp(qvArray* value) {
    if (value == nullptr || qvIsEmpty(value)) {
        m_allocator.reset();
        return;
    }
    // The class is checked before the first element is taken and looked up as a semaphore entry's
    // peer.
    if (!value->isA(getKorlanPackageClassName())) {
        throwDiagnostic("InvalidParamInfoType");
    }
    ivra::COSInterface* peer = ivra::omGetArrayElement(value, 0);
    VekCSemaphoreEntry* allocator = VekCSemaphoreEntryCOS::findBoundObject(peer);
    // This must be tested before the call below, because setDWorkAllocatorEntry treats the entry
    // itself as a request to clear and would not report it.
    if (allocator == this) {
        throwDiagnostic("SelfAsDWorkAllocatorEntry");
    }
    if (allocator == nullptr) {
        m_allocator.reset();
        return;
    }
    setDWorkAllocatorEntry(allocator);
}

qvArray* VekCSemaphoreEntry::getDWorkAllocatorEntryProp() const {
    return m_allocator ? ivra::omCreateIVRAScalar(m_allocator->getCOSI()) : nullptr;
}

const std::vector<VekArg*>* VekCSemaphoreEntry::getDWorkArgs() const {
    if (m_allocator) {
        // The call is virtual, so it recurses: with post using wait and wait using init, post
        // answers init's arguments. Code that needs an entry's own arguments must call
        // VekCEntry::getDWorkArgs explicitly.
        return m_allocator->getDWorkArgs();
    }
    return VekCEntry::getDWorkArgs();
}

// --- Validation and checksum -----------------------------------------------------------------

tvsvDiagnosticPtr VekCSemaphoreEntry::isValid() {
    // The checks run in a fixed order and the first failure is the one reported.
    if (tvsvDiagnosticPtr failure = VekCEntry::isValid()) {
        return failure;
    }
    if (!isOperationName(getKey())) {
        return diagnostic("InvalidOperationKey", {getKey() != nullptr ? getKey() : ""});
    }
    // The qualified call bypasses the override, which would return the allocator's arguments and
    // make every entry with a stateful allocator look as if it had both.
    const std::vector<VekArg*>& own = *VekCEntry::getDWorkArgs();
    if (m_allocator && !own.empty()) {
        return diagnostic("DWorkAllocatorEntryAndArgsSet");
    }
    const Implementation* impl = getImplementation();
    // State is demanded only when an implementation is present and uses a DWork argument; an entry
    // without an implementation passes this check.
    if (!m_allocator && own.empty() && impl != nullptr && impl->usesDWorkArg()) {
        return diagnostic("DWorkAllocatorNotSet");
    }
    for (const VekArg* dwork : own) {
        if (dwork != nullptr && !isVoidPointer(dwork->getType())) {
            const char* text = dwork->toString();
            return diagnostic("InvalidDWorkType", {text != nullptr ? text : ""});
        }
    }
    return nullptr;
}

void VekCSemaphoreEntry::addCheckSum(MD5CheckSumModEndian& md5, bool flag) const {
    md5.addn(kClassName, std::strlen(kClassName));
    // The allocator's checksum is mixed in, itself including its own allocator's, so two otherwise
    // equal entries that use different state can be told apart.
    if (m_allocator) {
        m_allocator->addCheckSum(md5, flag);
    }
    VekCEntry::addCheckSum(md5, flag);
}

// --- Script text -------------------------------------------------------------------------------

const char* VekCSemaphoreEntry::serialize() {
    // The allocator's text is taken before this entry's is written: both
    // come through the same buffer.
    std::string text;
    // The flag makes a shared allocator appear once: if wait and post both use init, writing wait
    // emits init first, and writing post afterwards finds init marked and skips it.
    if (m_allocator && !m_allocator->getIsSerialized()) {
        text += m_allocator->serialize();
        // This text names the allocator by its tag; an allocator without
        // state of its own does not name itself. The table writer adds it
        // where it stands in the table.
        if (m_allocator->VekCEntry::getDWorkArgs()->empty() && m_allocator->m_entryTag != nullptr) {
            text += m_allocator->m_entryTag;
            text += " = hEnt;\n";
        }
        text += "\n";
    }
    setIsSerialized(true);
    text += VekCEntry::serialize();
    // The buffer is shared by all semaphore entries, so the returned pointer holds this text only
    // until the next serialize call on any of them. Callers that need it longer must copy it, as
    // the append of the allocator's text above does.
    static std::string buffer;
    buffer = std::move(text);
    return buffer.c_str();
}

void VekCSemaphoreEntry::serializeProperties(std::string& out) const {
    // A default entry serves as the baseline for the general properties. Adopting it hands its
    // initial reference to the PeerRef, which releases it on return. Constructing it also draws a
    // tag from the counter, so writing an entry advances the numbers that later entries get.
    PeerRef<VekCSemaphoreEntry> const defaults =
        PeerRef<VekCSemaphoreEntry>::adopt(new VekCSemaphoreEntry());
    out += "hEnt.setVekCSemaphoreEntryParameters( ...\n";
    serializeGeneralProps(out, defaults.get());
    out += ");\n\n";
}

void VekCSemaphoreEntry::serializeDerivedProperties(std::string& out) const {
    // The line refers to the allocator by its script variable, which must already be assigned when
    // the script runs; serialize sees to that by writing the allocator first.
    if (m_allocator && m_allocator->m_entryTag != nullptr) {
        out += "hEnt.DWorkAllocatorEntry = ";
        out += m_allocator->m_entryTag;
        out += ";\n";
    }
}

void VekCSemaphoreEntry::serializeEntryName(std::string& out) const {
    // Only an entry with DWork arguments of its own names itself, for example "entry_3 = hEnt;".
    // The qualified call matters: the override would also count arguments borrowed from an
    // allocator.
    if (!VekCEntry::getDWorkArgs()->empty() && m_entryTag != nullptr) {
        out += m_entryTag;
        out += " = hEnt;";
        out += "\n";
    }
}

const char* VekCSemaphoreEntry::getEntryClassName() const {
    return getKorlanClassName();
}

const char* VekCSemaphoreEntry::getClassName() const {
    return VekCFunctionEntry::getKorlanClassName();
}

const char* VekCSemaphoreEntry::getKorlanClassName() {
    return kClassName;
}

const char* VekCSemaphoreEntry::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekCSemaphoreEntry);
}

} // namespace ZMK_CORE
