/*
 * Writes a table out as script text that recreates its settings when run. The table as a whole is
 * handed to a serializer, while the string resolution map and the reserved identifiers are turned
 * into assignments here. Both take a host array from a getter, own it for the length of the call
 * and write nothing if it is null. Host texts pass through one quoting helper, so quotes inside
 * them survive in the script.
 */
#include "base/vektable.h"

#include "base/moxserializer.h"

#include <ondo_vek/base/implementation.h>

#include <libqv/qvarray.h>
#include <libvox/vox.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace ZMK_CORE {

namespace {

// Lets a unique_ptr free host arrays with qvDestroyArray, so they are released on early returns as
// well.
struct ArrayDeleter {
    void operator()(qvArray* array) const { qvDestroyArray(array); }
};
using OwnedArray = std::unique_ptr<qvArray, ArrayDeleter>;

// A text of the table's host values, read with room for two bytes per
// character.
std::string readText(const qvArray* value) {
    // The extra byte is for the terminator: a text of 3 characters gets 2 * 3 + 1 = 7 bytes.
    std::vector<char> buffer(2 * qvGetNumberOfElements(value) + 1);
    if (qvArray2String(value, buffer.data(), buffer.size()) != 0) {
        voxErrMsgTxt("Could not convert string data.");
    }
    return std::string(buffer.data());
}

// The quoted script text of a host text, its quotes doubled.
std::string quoted(const qvArray* value) {
    std::string out;
    appendQuotedScriptText(out, readText(value).c_str());
    return out;
}

// The comma-separated quoted texts of a cell's char elements.
std::string quotedTexts(const qvArray& cell) {
    std::string out;
    for (std::size_t i = 0; i < cell.numel(); ++i) {
        const qvArray& item = cell.cellAt(i);
        // Elements that are not char are dropped. The comma goes in only once something has been
        // written, so a skipped first element leaves no leading comma.
        if (item.isChar()) {
            out += out.empty() ? "" : ",";
            out += quoted(&item);
        }
    }
    return out;
}

// Element `index` of a cell (or of a structure array, as a 1x1 structure).
const qvArray* elementOf(const qvArray& list, std::size_t index, qvArray& holder) {
    if (list.isCell()) {
        return &list.cellAt(index);
    }
    // The returned pointer refers to the caller's holder in this case, so the holder must live as
    // long as the pointer is used.
    holder = qvArray::structScalar(list.fieldNames());
    for (const std::string& name : list.fieldNames()) {
        holder.setField(0, name, *list.field(index, name));
    }
    return &holder;
}

} // namespace

void VekTable::serialize(const char* fileName) {
    MoxSerializer writer(fileName);
    writer.serializeTable(*this);
}

void VekTable::serializeStringResolutionMap(std::ostream& out) const {
    OwnedArray const map(getStringResolutionMap());
    if (!map) {
        return;
    }
    out << "%% Add implementation name resolution map.\n"
        << "% This should be a pair of strings. One for the identifier in the \n"
        << "% implementation name and one for the expansion.\n"
        << "hLib.StringResolutionMap = {" << quotedTexts(*map) << "};\n\n";
}

void VekTable::serializeReservedIdentifies(std::ostream& out) const {
    OwnedArray const ids(getReservedIdentifiers());
    if (!ids) {
        return;
    }
    std::string text = "% Adding reserved identifies\n";
    bool assigned = false;
    // Script indexes count from 1 and keep their gaps: if the second of three libraries is empty,
    // the text assigns reservedId{1} and reservedId{3}. Headers are numbered the same way.
    for (std::size_t k = 0; k < ids->numel(); ++k) {
        qvArray holder;
        const qvArray* library = elementOf(*ids, k, holder);
        if (library->isEmpty()) {
            continue;
        }
        std::string const prefix = "reservedId{" + std::to_string(k + 1) + "}";
        const qvArray* name = library->isStruct() ? library->field(0, "LibraryName") : nullptr;
        text += prefix + ".LibraryName = " + quoted(name) + ";\n";
        assigned = true;
        const qvArray* headers = library->isStruct() ? library->field(0, "HeaderInfos") : nullptr;
        if (headers == nullptr || headers->isEmpty()) {
            continue;
        }
        for (std::size_t h = 0; h < headers->numel(); ++h) {
            qvArray headerHolder;
            const qvArray* header = elementOf(*headers, h, headerHolder);
            if (header->isEmpty()) {
                continue;
            }
            std::string const headerPrefix = prefix + ".HeaderInfos{" + std::to_string(h + 1) + "}";
            const qvArray* headerName =
                header->isStruct() ? header->field(0, "HeaderName") : nullptr;
            text += headerPrefix + ".HeaderName = " + quoted(headerName) + ";\n";
            const qvArray* reserved =
                header->isStruct() ? header->field(0, "ReservedIds") : nullptr;
            // A missing list, or one that is not a cell, is written as an empty cell, so the field
            // exists for every header that is written.
            text += headerPrefix + ".ReservedIds = {" +
                    (reserved != nullptr && reserved->isCell() ? quotedTexts(*reserved) : "") +
                    "};\n";
        }
    }
    // The call needs the variable even when the list holds nothing.
    if (!assigned) {
        text += "reservedId = {};\n";
    }
    out << text << "hLib.setReservedIdentifiers(reservedId);"
        << "\n";
}

} // namespace ZMK_CORE
