// Writes a replacement table as a function file of the host's scripting
// language which, when run, rebuilds the table: the table object, its
// operating system and callbacks, every entry with its parameters, the
// string-resolution map and the reserved identifiers. Entries reach the
// writer through their accept, which picks the visit of their kind.
#pragma once

#include <fstream>
#include <string>

class StringVector;

namespace ZMK_CORE {

class VekCEntry;
class VekCFunctionEntry;
class VekCOperationEntry;
class VekEntry;
class VekTable;

class MoxSerializer {
public:
    // Opens (creates or truncates) the file; `fileName` must outlive the
    // writer. The file is closed when the writer goes.
    explicit MoxSerializer(const char* fileName);

    // The whole function text. A file that did not open raises
    // "FileOpenFailed" with the file name before anything is written.
    void serializeTable(VekTable& table);

    // The creation text of one entry, leaving the entry in "hEnt".
    void visitEntry(VekEntry& entry);
    void visitCFunctionEntry(VekCFunctionEntry& entry);
    void visitCOperationEntry(VekCOperationEntry& entry);

    // The parameter pairs of the parameter call: the priority always, then
    // what differs from `defaults`, the implementation's pairs and the
    // lists that are not empty.
    void writeCommonParameters(const VekCEntry& entry, const VekCEntry& defaults);
    // Appends the cell-array text of a list with at least one item.
    static void writeStringList(std::string& out, const StringVector& list);

private:
    // The text of the two signatures and the parameter call's opening; false
    // when the entry cannot be written in that form.
    bool writeCreation(VekCEntry& entry, const char* parametersCall);

    const char* m_fileName;
    std::ofstream m_stream;
};

} // namespace ZMK_CORE
