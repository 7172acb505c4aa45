/*
 * Stores reserved identifiers in two layers: sets of texts per library and header own the
 * user-given strings, and a flat map keyed by pointers into those sets tells which header and
 * library an identifier has. A second flat map, for derived identifiers, points into a text pool
 * of its own. Script input is checked cell by cell and filed into the sets first, then into the
 * flat map; output walks only the sets. Because the maps hold bare pointers, maps and texts are
 * emptied together, and a copy rebuilds its pointers instead of taking the other's.
 */
#include "base/vekrsvid.h"

#include "base/vekdiagnostics.h"

#include <hesk/stringvector.h>
#include <libqv/qvarray.h>

#include <string>
#include <vector>

namespace ZMK_CORE {

namespace {

constexpr const char* kStandardLibraries[NUM_VEK_LIB] = {nullptr, "ANSI_C", "ISO_C", "GNU"};
constexpr int kUserLibrary = 0;

constexpr char kNotACellOfStructures[] =
    "Expecting a cell array of structures, for example:\n d{1}.LibraryName = 'my_lib_name'; "
    "\nd{1}.HeaderInfos{1}.HeaderName = 'fixpt.h'; \nd{1}.HeaderInfos{1}.ReservedIds = "
    "{'y0', 'y1'}; \n";

const char* orEmpty(const char* text) {
    return text != nullptr ? text : "";
}

bool isNonEmptyText(const qvArray* value) {
    return value != nullptr && value->isChar() && !value->isEmpty();
}

// The setter skips an empty cell of whatever class, so gaps in a script's cell array are no error.
bool isPresent(const qvArray& value) {
    return !value.isEmpty();
}

// A structure's field; null for a missing field and for values that are no
// structure (script objects carry properties, not fields).
const qvArray* fieldOf(const qvArray& value, const char* name) {
    return value.isStruct() && value.numel() > 0 ? value.field(0, name) : nullptr;
}

} // namespace

VekRsvId::VekRsvId() = default;

VekRsvId::VekRsvId(const VekRsvId& other) {
    copyUserIds(other);
}

VekRsvId& VekRsvId::operator=(const VekRsvId& other) {
    if (this != &other) {
        clear();
        copyUserIds(other);
    }
    return *this;
}

void VekRsvId::copyUserIds(const VekRsvId& other) {
    // The name has to come first: getLibIndex below compares with this object's own user library
    // name, and a record of that library would give -1 without it.
    m_userLibraryName = other.m_userLibraryName;
    for (int library = 0; library < NUM_VEK_LIB; ++library) {
        m_headers[library] = other.m_headers[library];
    }
    // Each identifier keeps the other's record (the header of its last
    // occurrence), now pointing at this object's own texts.
    for (const auto& [id, info] : other.m_userIds) {
        int const library = getLibIndex(info.library);
        auto const header = m_headers[library].find(info.header);
        m_userIds[header->second.find(id)->c_str()] = {header->first.c_str(),
                                                       getLibraryName(library)};
    }
}

void VekRsvId::clear() {
    // The maps go before the texts they point to, so no key dangles between the steps.
    m_userIds.clear();
    m_derivedIds.clear();
    m_derivedTexts.clear();
    for (HeaderMap& headers : m_headers) {
        headers.clear();
    }
    m_userLibraryName.clear();
}

const char* VekRsvId::getLibraryName(int index) const {
    if (index == kUserLibrary) {
        return m_userLibraryName.c_str();
    }
    return index > 0 && index < NUM_VEK_LIB ? kStandardLibraries[index] : nullptr;
}

// Slot 0 is compared first, with the user name stored at the time. With "mylib" stored there,
// "mylib" gives 0, "ISO_C" gives 2 and "isoc" gives -1. While no user name is stored, an empty
// name also gives 0.
int VekRsvId::getLibIndex(const char* name) const {
    for (int index = 0; index < NUM_VEK_LIB; ++index) {
        if (std::strcmp(orEmpty(getLibraryName(index)), orEmpty(name)) == 0) {
            return index;
        }
    }
    return -1;
}

void VekRsvId::getReservedSymbols(StringVector* out) const {
    if (out == nullptr) {
        return;
    }
    for (const auto& entry : m_userIds) {
        out->addElement(entry.first);
    }
}

// Returns the pooled copy of the text. Nodes of a std::set do not move when others are inserted,
// so the pointer holds until m_derivedTexts is cleared, and equal texts share one pointer.
const char* VekRsvId::internDerivedText(const char* text) {
    return text == nullptr ? nullptr : m_derivedTexts.insert(text).first->c_str();
}

void VekRsvId::addRsvInfo(const char* id, const char* header, const char* library) {
    if (id == nullptr) {
        return;
    }
    RsvInfo const info{internDerivedText(header), internDerivedText(library)};
    m_derivedIds[internDerivedText(id)] = info;
}

void VekRsvId::resetDerivedRsvInfos() {
    // Old records go before their texts. The refill copies the user texts into the pool, so the
    // derived map no longer depends on m_headers.
    m_derivedIds.clear();
    m_derivedTexts.clear();
    for (const auto& [id, info] : m_userIds) {
        addRsvInfo(id, info.header, info.library);
    }
}

void VekRsvId::reportError(const char* text) const {
    throwDiagnostic("ResvIdentInvalidInputFormat", {text});
}

// The header must already stand in m_headers[library], since the lookup is not checked. An
// identifier given under a.h and then under b.h stays in both sets but has one record, which ends
// up naming b.h, while its key still points to the text in a.h's set.
void VekRsvId::addReservedId(int library, const std::string& header, const std::string& id) {
    auto headerEntry = m_headers[library].find(header);
    const char* const idText = headerEntry->second.insert(id).first->c_str();
    m_userIds[idText] = {headerEntry->first.c_str(), getLibraryName(library)};
}

void VekRsvId::VekRsvIdSetFcn(const qvArray* value) {
    if (value == nullptr || value->isEmpty()) {
        clear();
        return;
    }
    if (!value->isCell()) {
        reportError(kNotACellOfStructures);
    }
    // Cleared only after the type check, so a value that is no cell leaves the old state. Errors
    // from here on leave what was filed from the cells read so far.
    clear();
    for (std::size_t cell = 0; cell < value->numel(); ++cell) {
        const qvArray& library = value->cellAt(cell);
        if (!isPresent(library)) {
            continue;
        }
        const qvArray* name = fieldOf(library, "LibraryName");
        if (name == nullptr) {
            reportError("can not find field \"LibraryName\".");
        }
        if (!isNonEmptyText(name)) {
            reportError("library name is empty");
        }
        std::string const libraryName = name->toString();
        int libraryIndex = getLibIndex(libraryName.c_str());
        // An unknown name claims the single user slot. Once "mylib" has it, another "mylib" cell
        // gives index 0 and adds to it, while "other" gives -1 again and is an error.
        if (libraryIndex < 0) {
            if (!m_userLibraryName.empty()) {
                reportError("library name is not ANSI_C, ISO_C, GNU or previously entered one");
            }
            m_userLibraryName = libraryName;
            libraryIndex = kUserLibrary;
        }
        const qvArray* headerInfos = fieldOf(library, "HeaderInfos");
        if (headerInfos == nullptr || !headerInfos->isCell()) {
            reportError("field \"HeaderInfos\" is not a cell.");
        }
        for (std::size_t member = 0; member < headerInfos->numel(); ++member) {
            const qvArray& headerInfo = headerInfos->cellAt(member);
            if (!isPresent(headerInfo)) {
                continue;
            }
            if (!headerInfo.isStructOrObject()) {
                reportError("a member of \"HeaderInfos\" is not a struct type.");
            }
            const qvArray* headerName = fieldOf(headerInfo, "HeaderName");
            if (!isNonEmptyText(headerName)) {
                reportError("field \"HeaderName\" is empty.");
            }
            std::string const header = headerName->toString();
            // Creates the header's set even if no identifier follows: addReservedId needs it, and
            // the getter reports a header with an empty ReservedIds cell too.
            m_headers[libraryIndex][header];
            const qvArray* ids = fieldOf(headerInfo, "ReservedIds");
            if (ids == nullptr || !ids->isCell()) {
                reportError("field \"ReservedIds\" is not a cell.");
            }
            for (std::size_t element = 0; element < ids->numel(); ++element) {
                const qvArray& id = ids->cellAt(element);
                if (!isPresent(id)) {
                    continue;
                }
                if (!id.isChar()) {
                    reportError("a member of \"ReservedIds\" is assigned an invalid value.");
                }
                addReservedId(libraryIndex, header, id.toString());
            }
        }
    }
}

qvArray* VekRsvId::VekRsvIdGetFcn() const {
    std::vector<qvArray> libraries;
    for (int library = 0; library < NUM_VEK_LIB; ++library) {
        if (m_headers[library].empty()) {
            continue;
        }
        std::vector<qvArray> headerInfos;
        for (const auto& [header, ids] : m_headers[library]) {
            std::vector<qvArray> idTexts;
            for (const std::string& id : ids) {
                idTexts.push_back(qvArray::string(id));
            }
            qvArray headerInfo = qvArray::structScalar({"HeaderName", "ReservedIds"});
            headerInfo.setField(0, "HeaderName", qvArray::string(header));
            headerInfo.setField(0, "ReservedIds", qvArray::cellRow(std::move(idTexts)));
            headerInfos.push_back(std::move(headerInfo));
        }
        qvArray libraryInfo = qvArray::structScalar({"LibraryName", "HeaderInfos"});
        libraryInfo.setField(0, "LibraryName", qvArray::string(getLibraryName(library)));
        libraryInfo.setField(0, "HeaderInfos", qvArray::cellRow(std::move(headerInfos)));
        libraries.push_back(std::move(libraryInfo));
    }
    return libraries.empty() ? nullptr : qvCreateArray(qvArray::cellRow(std::move(libraries)));
}

} // namespace ZMK_CORE
