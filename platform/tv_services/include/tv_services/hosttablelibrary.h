// The host side of replacement table libraries: a registry that lists each
// library's table files, the files with their folders, what "exist" says of
// them, the table values their scripts or data files give, and the paths and
// dates that "which" and "dir" answer. It installs the host functions that
// the control's library loading calls and records every call by name; they
// are uninstalled again when it goes.
#pragma once

#include <libqv/qvarray.h>
#include <tv_services/hostfunctions.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class tvsvHostTableLibrary {
public:
    struct File {
        // "script" files are called by name; "data" files are loaded.
        std::function<qvArray()> produce;
        double existKind = 2;
        std::string path;
        double datenum = 738000;
        bool whichFails = false;
    };
    using Args = std::vector<qvArray>;
    using Outputs = std::vector<qvArray>;

    tvsvHostTableLibrary();
    ~tvsvHostTableLibrary();
    tvsvHostTableLibrary(const tvsvHostTableLibrary&) = delete;
    tvsvHostTableLibrary& operator=(const tvsvHostTableLibrary&) = delete;

    // A table file of the library: `fileText` as the list gives it (folder,
    // name and extension); scripts are also installed as host functions.
    File& addFile(const std::string& library, const std::string& fileText,
                  std::function<qvArray()> produce);
    // A table script given by its text: running the file runs the text
    // through the interpreter's host function "runFunctionText", which the
    // interpreter registers when it is loaded.
    File& addScriptFile(const std::string& library, const std::string& fileText,
                        std::string source);

    // Every call by name, in order.
    std::vector<std::string> calls;
    std::map<std::string, std::vector<std::string>> libraries;
    std::map<std::string, File> files;
    std::string currentFolder = "/work";
    std::vector<std::string> folders;
    bool clearsStandard = false;
    std::function<qvArray()> characteristics;
    Args registryArgs;
    Args tableListArgs;
    Args characteristicsArgs;

private:
    const File& fileNamed(const std::string& name) const;
    void add(const std::string& name, std::function<Outputs(int, const Args&)> function);

    std::vector<std::unique_ptr<tvsvScopedHostFunction>> m_functions;
};
