// The host functions that the control calls by name to find a library's
// tables and the target's description: the target registry, the table list,
// and the file questions ("which", "dir", "cd", ...). Every call is the
// host's protected call; the helpers say which failures they raise.
#pragma once

#include <tv_services/feval.h>

#include <libqv/qvarray.h>

#include <boost/optional.hpp>

#include <string>
#include <vector>

namespace ivra {
class COSInterface;
}

namespace ZMK_CORE {

class VekTable;

namespace controlhost {

// The outputs of the call; a host failure is raised as its own diagnostic.
std::vector<qvArray> callOrRaise(const std::string& name, int nargout,
                                 const std::vector<qvArray>& args);

// "ZMK.TargetRegistry.getInstance", with "coder" for the scripting coder.
qvArray targetRegistry(bool coder);

// The library name, or the cell {name, standard} when a standard is given.
qvArray libraryArgument(const char* library, const std::string& standard);

// "getVekTableList" of the registry. A positive second output empties
// `standard`. The list is empty when the host gives none.
qvArray vekTableList(const qvArray& registry, const char* library, std::string& standard);

// "getTargetCharacteristics" of the registry.
qvArray targetCharacteristicsValue(const qvArray& registry, const char* library,
                                   const std::string& standard);

// One element of a library's table list, split by "fileparts" (a failure of
// the call is raised) into folder, name and extension.
struct TableFile {
    std::string folder;
    std::string name;
    std::string extension;

    // Scripts: no extension, ".m", ".p", ".M" or ".P"; data files: ".mat"
    // or ".MAT". Any other extension gives no table.
    bool isScript() const;
    bool isData() const;
    // The name followed by the extension.
    std::string fileText() const { return name + extension; }
    // The name that loading gives the table of this file: the name for a
    // script, the file text for a data file; none for any other file.
    boost::optional<std::string> tableName() const;
};
TableFile splitTableFile(const std::string& element);

// The path that "which" gives for "/" and the name; none when the call fails.
boost::optional<std::string> whichTable(const std::string& name);

// The field "datenum" of the first element that "dir" gives for the path.
// A host failure is raised; no structure or no field gives none.
boost::optional<double> dirDatenum(const std::string& path);

// The text of a char value (or of a 1 x 1 cell holding one).
boost::optional<std::string> textOf(const qvArray& value);

// The table bound to the first element of an object of class "ZMK.VekTable";
// null for any other value.
VekTable* tableOf(const qvArray& value);

// Enters a folder with "cd" and goes back to the folder it left when it ends,
// on every path out of the caller.
class ScopedFolder {
public:
    ScopedFolder() = default;
    ~ScopedFolder();
    ScopedFolder(const ScopedFolder&) = delete;
    ScopedFolder& operator=(const ScopedFolder&) = delete;

    // False when the host could not enter it (no previous folder).
    bool enter(const std::string& folder);

private:
    boost::optional<std::string> m_previous;
};

} // namespace controlhost
} // namespace ZMK_CORE
