#include <tv_services/hosttablelibrary.h>

#include <tv_services/feval.h>

#include "builtins.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace {

using tvsv_builtins::FileParts;
using tvsv_builtins::splitFile;

} // namespace

tvsvHostTableLibrary::tvsvHostTableLibrary() {
    add("ZMK.TargetRegistry.getInstance", [this](int, const Args& args) {
        registryArgs = args;
        return Outputs{qvArray::string("registry")};
    });
    add("getVekTableList", [this](int, const Args& args) {
        tableListArgs = args;
        std::string library;
        if (!args.at(1).tryGetText(library)) {
            args.at(1).cellAt(0).tryGetText(library);
        }
        std::vector<qvArray> elements;
        for (const std::string& file : libraries[library]) {
            elements.push_back(qvArray::string(file));
        }
        return Outputs{elements.empty() ? qvArray() : qvArray::cellColumn(elements),
                       qvArray::doubleScalar(clearsStandard ? 1 : 0)};
    });
    add("getTargetCharacteristics", [this](int, const Args& args) {
        characteristicsArgs = args;
        return Outputs{characteristics ? characteristics() : qvArray()};
    });
    add("fileparts", &tvsv_builtins::fileparts);
    add("cd", [this](int, const Args& args) {
        const std::string previous = currentFolder;
        currentFolder = args.at(0).toString();
        folders.push_back(currentFolder);
        return Outputs{qvArray::string(previous)};
    });
    add("exist", [this](int, const Args& args) {
        auto const found = files.find(args.at(0).toString());
        return Outputs{qvArray::doubleScalar(found == files.end() ? 0 : found->second.existKind)};
    });
    add("load", [this](int, const Args& args) {
        qvArray loaded = qvArray::structScalar({"hVekTable"});
        loaded.setField(0, "hVekTable", files.at(args.at(0).toString()).produce());
        return Outputs{loaded};
    });
    add("which", [this](int, const Args& args) {
        const File& file = fileNamed(args.at(0).toString().substr(1));
        if (file.whichFails) {
            throw std::runtime_error("which failed");
        }
        return Outputs{qvArray::string(file.path)};
    });
    add("dir", [this](int, const Args& args) {
        const std::string path = args.at(0).toString();
        for (const auto& [text, file] : files) {
            if (file.path == path) {
                if (std::isnan(file.datenum)) {
                    return Outputs{qvArray::structArray(0, 1, {"datenum"})};
                }
                qvArray listing = qvArray::structScalar({"name", "datenum"});
                listing.setField(0, "datenum", qvArray::doubleScalar(file.datenum));
                return Outputs{listing};
            }
        }
        throw std::runtime_error("dir failed");
    });
}

tvsvHostTableLibrary::~tvsvHostTableLibrary() {
    // The last installed goes first, so that replaced names come back.
    while (!m_functions.empty()) {
        m_functions.pop_back();
    }
}

tvsvHostTableLibrary::File& tvsvHostTableLibrary::addFile(const std::string& library,
                                                          const std::string& fileText,
                                                          std::function<qvArray()> produce) {
    libraries[library].push_back(fileText);
    const FileParts parts = splitFile(fileText);
    const std::string file = parts.name + parts.extension;
    File& entry = files[file];
    entry.produce = std::move(produce);
    entry.path = "/tables/" + file;
    if (parts.extension != ".mat" && parts.extension != ".MAT") {
        File* produced = &entry;
        add(parts.name, [produced](int, const Args&) { return Outputs{produced->produce()}; });
    }
    return entry;
}

tvsvHostTableLibrary::File& tvsvHostTableLibrary::addScriptFile(const std::string& library,
                                                                const std::string& fileText,
                                                                std::string source) {
    const FileParts parts = splitFile(fileText);
    std::string const file = parts.name + (parts.extension.empty() ? ".m" : parts.extension);
    return addFile(library, fileText, [source = std::move(source), file] {
        return tvsvFEVAL(tvsvRunFunctionTextName, 1,
                         {qvArray::string(source), qvArray::string(file)})
            .at(0);
    });
}

const tvsvHostTableLibrary::File& tvsvHostTableLibrary::fileNamed(const std::string& name) const {
    for (const auto& [text, file] : files) {
        if (text == name || text.substr(0, text.rfind('.')) == name) {
            return file;
        }
    }
    throw std::runtime_error("no such table");
}

void tvsvHostTableLibrary::add(const std::string& name,
                               std::function<Outputs(int, const Args&)> function) {
    m_functions.push_back(std::make_unique<tvsvScopedHostFunction>(
        name, [this, name, function](int nargout, const Args& args) {
            calls.push_back(name);
            return function(nargout, args);
        }));
}
