#include "c/vekcoperationentryqz.h"

#include "base/moxmissinfo.h"
#include "base/scriptingname.h"
#include "base/vekarg.h"
#include "base/vekdiagnostics.h"
#include "bindings/vekcoperationentryqzcos.h"

#include <hesk/hkdatatype.h>
#include <hesk/hktyperepository.h>
#include <ivra/cosclass.h>
#include <ivra/cosinterface.h>
#include <kadtools/md5checksummodendian.h>
#include <libqv/qvarray.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace ZMK_CORE {

namespace {

constexpr const char* kClassName = scriptingClassName(ScriptingClass::VekCOperationEntryQZ);
constexpr const char kTransOpField[] = "TransOP";

void addText(MD5CheckSumModEndian& md5, const char* text) {
    md5.addn(text, std::strlen(text));
}

// The scripting class of an entry's object: a user's subclass, say.
const ivra::COSClass* scriptingClassOf(const VekEntry& entry) {
    return entry.getCOSI() != nullptr ? entry.getCOSI()->getClass() : nullptr;
}

} // namespace

VekCOperationEntryQZ::VekCOperationEntryQZ(EntryImplType kind, int priority,
                                           OperationType operation, const char* genCallback,
                                           const char* genFileName)
    : VekCOperationEntry(kind, priority, operation, genCallback, genFileName) {
    adoptCOSI(VekCOperationEntryQZCOS::createPeer(this));
}

VekCOperationEntryQZ::VekCOperationEntryQZ(const VekCOperationEntryQZ& other)
    : VekCOperationEntry(other) {
    adoptCOSI(VekCOperationEntryQZCOS::createPeer(this, scriptingClassOf(other)));
    setCustomClassProps(other);
}

VekCOperationEntryQZ& VekCOperationEntryQZ::operator=(const VekCOperationEntryQZ& other) {
    VekCOperationEntry::operator=(other);
    return *this;
}

VekCOperationEntryQZ::~VekCOperationEntryQZ() = default;

VekCOperationEntryQZ* VekCOperationEntryQZ::getCopy() const {
    return new VekCOperationEntryQZ(*this);
}

VekEntry* VekCOperationEntryQZ::match(VekEntry* query, const VekControlOptions& opts) {
    if (query == nullptr || !query->isC()) {
        return nullptr;
    }
    VekEntry* const result = VekEntry::match(query, opts);
    MissList* const misses = missListFor(query, opts.trace);
    if (result == nullptr && misses == nullptr) {
        return nullptr;
    }
    if (getInPlaceImplInfo(nullptr)) {
        if (misses != nullptr) {
            misses->push_back(new MoxMissInfo(MoxMissInfo::InPlaceNotSupported));
        }
        return nullptr;
    }
    if (result == nullptr) {
        return nullptr;
    }
    const std::vector<VekArg*>& args = query->getConceptualArgs();
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] != nullptr) {
            tagArgumentOperation(*args[i]);
        }
    }
    VekCEntry* const answer = domatch(static_cast<VekCEntry*>(query), opts.charBits, opts.shortBits,
                                      opts.intBits, opts.longBits, opts.longLongBits);
    if (answer == nullptr && misses != nullptr) {
        misses->push_back(new MoxMissInfo(MoxMissInfo::DoMatchFailed));
    }
    return answer;
}

VekCEntry* VekCOperationEntryQZ::domatch(VekCEntry* query, short charBits, short shortBits,
                                         short intBits, short longBits, short longLongBits) {
    VekCEntry* answer =
        callDoMatchInKORLAN(query, charBits, shortBits, intBits, longBits, longLongBits);
    if (answer == nullptr) {
        return nullptr;
    }
    if (answer == this) {
        // The table entry serves every call of its family; the call's argument
        // operations go to a copy of it.
        answer = getCopy();
        answer->setIsGenerated(true);
    }
    std::size_t const count =
        std::min(query->getNumConceptualArgs(), answer->getNumConceptualArgs());
    for (std::size_t i = 0; i < count; ++i) {
        VekArg* const from = query->getConceptualArgAtIndex(i);
        VekArg* const to = answer->getConceptualArgAtIndex(i);
        if (from != nullptr && to != nullptr) {
            to->setArgOp(from->getArgOp());
        }
    }
    return answer;
}

void VekCOperationEntryQZ::tagArgumentOperation(VekArg& arg) {
    if (arg.getArgOp() == VekArg::ZMK_ARGOP_ANY) {
        arg.setmetaData(nullptr);
        return;
    }
    const char* fieldNames[] = {kTransOpField};
    qvArray* const tag = qvCreateStructMatrix(1, 1, 1, fieldNames);
    qvSetField(tag, 0, kTransOpField, qvCreateString(VekArg::argOpText(arg.getArgOp())));
    // The metadata keeps its own copy; the structure built here goes.
    const HKDataType* const type = HKTypeRepository::getType("qvArray", true);
    arg.setmetaData(static_cast<qvArray*>(type->fromKorlan(tag)));
    qvDestroyArray(tag);
}

tvsvDiagnosticPtr VekCOperationEntryQZ::isValid() {
    if (tvsvDiagnosticPtr failure = VekCEntry::isValid()) {
        return failure;
    }
    OperationType operation = ZMK_OP_ADD;
    if (!findOperation(getKey(), operation)) {
        return tvsvCreateDiagnosticFromMessageID(makeMessageID("InvalidOperationKey", {getKey()}));
    }
    return nullptr;
}

const char* VekCOperationEntryQZ::getEntryClassName() const {
    return getKorlanClassName();
}

const char* VekCOperationEntryQZ::getClassName() const {
    return VekCOperationEntry::getKorlanClassName();
}

void VekCOperationEntryQZ::addCheckSum(MD5CheckSumModEndian& md5, bool flag) const {
    addText(md5, kClassName);
    VekCOperationEntry::addCheckSum(md5, flag);
}

const char* VekCOperationEntryQZ::getKorlanClassName() {
    return kClassName;
}

const char* VekCOperationEntryQZ::getKorlanPackageClassName() {
    return scriptingPackageClassName(ScriptingClass::VekCOperationEntryQZ);
}

} // namespace ZMK_CORE
