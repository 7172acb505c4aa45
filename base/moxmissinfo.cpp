/*
 * Implements the base miss record: a kind, a reason and a scripting peer that also carries the
 * reference count. Every constructor ends in the one taking kind and reason, which makes the peer;
 * derived records then replace it with their own. The reason table is built from the same list as
 * the enumeration and supplies both the host's enumeration type and the name lookup.
 */
#include "base/moxmissinfo.h"

#include "base/scriptingname.h"
#include "bindings/moxmissinfocos.h"

#include <ivra/typedenumstringtype.h>
#include <libqv/qvarray.h>

#include <cstdio>
#include <string>

namespace ZMK_CORE {

namespace {

constexpr const char kMissIDEnumName[] = "MoxMissInfoID";

struct MissReason {
    MoxMissInfo::MissID id;
    const char* name;
};
// In registration order.
constexpr MissReason kMissReasons[] = {
#define ZMK_MISS_REASON(value, name) {MoxMissInfo::name, #name},
#include "base/moxmissreasons.def"
#undef ZMK_MISS_REASON
};
// A reason added to the list fails to compile until kNumMissIDs is raised to match.
static_assert(sizeof(kMissReasons) / sizeof(kMissReasons[0]) == MoxMissInfo::kNumMissIDs,
              "every reason is in the table once");

} // namespace

MoxMissInfo::MoxMissInfo() : MoxMissInfo(PlainRecord, Unset) {}

MoxMissInfo::MoxMissInfo(MissID id) : MoxMissInfo(PlainRecord, id) {}

// All other constructors delegate here, so a plain peer is made once for each record, even for one
// whose derived class replaces it.
MoxMissInfo::MoxMissInfo(RecordKind kind, MissID id) : m_recordKind(kind), m_id(id) {
    m_peer.adopt(MoxMissInfoCOS::createPeer(this));
}

MoxMissInfo::MoxMissInfo(const MoxMissInfo& other) : MoxMissInfo(other, other.m_recordKind) {}

// Only the reason is taken from the other record; the kind comes from the caller and the peer is
// new.
MoxMissInfo::MoxMissInfo(const MoxMissInfo& other, RecordKind kind)
    : MoxMissInfo(kind, other.m_id) {}

MoxMissInfo::~MoxMissInfo() = default;

MoxMissInfo* MoxMissInfo::getCopy() const {
    return new MoxMissInfo(*this);
}

const char* MoxMissInfo::toString() const {
    return nullptr;
}

const char* MoxMissInfo::idIndex() const {
    static char buffer[16];
    // Reason 0 gives "1" and reason 4 gives "5".
    std::snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(m_id) + 1);
    return buffer;
}

void MoxMissInfo::getReference() const {
    m_peer.addReference();
}

void MoxMissInfo::freeReference() const {
    m_peer.releaseReference();
}

void MoxMissInfo::setCOSI(ivra::COSInterface* instance) {
    m_peer.set(instance);
}

// The lookup by name comes first, so a type that already exists is returned and not built a second
// time.
ivra::COSDataTypePtr MoxMissInfo::getMissIDEnum() {
    if (ivra::COSDataTypePtr type = ivra::COSTypeRepository::getType(kMissIDEnumName)) {
        return type;
    }
    auto type = ivra::TypedEnumStringType::createInstance(
        ivra::COSTypeRepository::getType("uint32 scalar"), kMissIDEnumName);
    for (const MissReason& reason : kMissReasons) {
        type->addValue(reason.id, reason.name);
    }
    return type;
}

// Compares the numbers instead of indexing the table, so the table's order does not have to follow
// them.
const char* MoxMissInfo::getMissIDName(MissID id) {
    for (const MissReason& reason : kMissReasons) {
        if (reason.id == id) {
            return reason.name;
        }
    }
    return nullptr;
}

const char* MoxMissInfo::getKorlanClassName() {
    return scriptingClassName(ScriptingClass::MoxMissInfo);
}

const char* MoxMissInfo::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::MoxMissInfo);
}

qvArray* MoxMissInfo::textToHost(const tvsvString& text) {
    return qvCreateArray(qvArray::string(text.str()));
}

// Works on a reference to the record's own text, which is replaced as a whole and only by a char
// value.
void MoxMissInfo::textFromHost(tvsvString& text, const qvArray* value) {
    if (qvIsChar(value)) {
        text = tvsvString(value->toU16String());
    }
}

} // namespace ZMK_CORE
