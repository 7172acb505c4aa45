#include "base/vekcontrolimplhost.h"

#include "base/vektable.h"
#include "bindings/vektablecos.h"

#include <ivra/objectarray.h>
#include <tv_services/exception.h>

#include <utility>

namespace ZMK_CORE {
namespace controlhost {

std::vector<qvArray> callOrRaise(const std::string& name, int nargout,
                                 const std::vector<qvArray>& args) {
    tvsvFevalResult result = tvsvFEVAL_NoThrow(name, nargout, args);
    if (!result.succeeded()) {
        tvsvThrowIExceptionFromDiagnostic(std::move(result.diagnostic));
    }
    return std::move(result.outputs);
}

qvArray targetRegistry(bool coder) {
    std::vector<qvArray> args;
    if (coder) {
        args.push_back(qvArray::string("coder"));
    }
    return callOrRaise("ZMK.TargetRegistry.getInstance", 1, args).at(0);
}

qvArray libraryArgument(const char* library, const std::string& standard) {
    qvArray name = qvArray::string(library);
    if (standard.empty()) {
        return name;
    }
    return qvArray::cellRow({std::move(name), qvArray::string(standard)});
}

qvArray vekTableList(const qvArray& registry, const char* library, std::string& standard) {
    std::vector<qvArray> outputs =
        callOrRaise("getVekTableList", 2,
                    {registry, libraryArgument(library, standard), qvArray::logicalScalar(true)});
    const qvArray& flag = outputs.at(1);
    if (flag.hasNumbers() && !flag.isEmpty() && flag.integerAt(0) > 0) {
        standard.clear();
    }
    return outputs.at(0);
}

qvArray targetCharacteristicsValue(const qvArray& registry, const char* library,
                                   const std::string& standard) {
    return callOrRaise("getTargetCharacteristics", 1,
                       {registry, libraryArgument(library, standard)})
        .at(0);
}

bool TableFile::isScript() const {
    return extension.empty() || extension == ".m" || extension == ".p" || extension == ".M" ||
           extension == ".P";
}

bool TableFile::isData() const {
    return extension == ".mat" || extension == ".MAT";
}

boost::optional<std::string> TableFile::tableName() const {
    if (isScript()) {
        return name;
    }
    if (isData()) {
        return fileText();
    }
    return boost::none;
}

TableFile splitTableFile(const std::string& element) {
    std::vector<qvArray> parts = callOrRaise("fileparts", 3, {qvArray::string(element)});
    return TableFile{textOf(parts.at(0)).value_or(""), textOf(parts.at(1)).value_or(""),
                     textOf(parts.at(2)).value_or("")};
}

boost::optional<std::string> whichTable(const std::string& name) {
    tvsvFevalResult result = tvsvFEVAL_NoThrow("which", 1, {qvArray::string("/" + name)});
    if (!result.succeeded() || result.outputs.empty()) {
        return boost::none;
    }
    boost::optional<std::string> path = textOf(result.outputs[0]);
    return path ? path : boost::optional<std::string>(std::string());
}

boost::optional<double> dirDatenum(const std::string& path) {
    std::vector<qvArray> outputs = callOrRaise("dir", 1, {qvArray::string(path)});
    const qvArray& listing = outputs.at(0);
    if (!listing.isStruct() || listing.isEmpty()) {
        return boost::none;
    }
    const qvArray* datenum = listing.field(0, "datenum");
    if (datenum == nullptr || !datenum->hasNumbers() || datenum->isEmpty()) {
        return boost::none;
    }
    return datenum->numberAt(0);
}

boost::optional<std::string> textOf(const qvArray& value) {
    std::string text;
    if (value.tryGetText(text)) {
        return text;
    }
    return boost::none;
}

VekTable* tableOf(const qvArray& value) {
    if (!value.isA(VekTable::getKorlanPackageClassName())) {
        return nullptr;
    }
    return VekTableCOS::findOrCreateBoundObject(ivra::omGetArrayElement(&value, 0));
}

ScopedFolder::~ScopedFolder() {
    if (m_previous) {
        // Going back must not raise over whatever is leaving the caller.
        tvsvFEVAL_NoThrow("cd", 0, {qvArray::string(*m_previous)});
    }
}

bool ScopedFolder::enter(const std::string& folder) {
    tvsvFevalResult result = tvsvFEVAL_NoThrow("cd", 1, {qvArray::string(folder)});
    if (!result.succeeded() || result.outputs.empty()) {
        return false;
    }
    boost::optional<std::string> previous = textOf(result.outputs[0]);
    if (!previous || previous->empty()) {
        return false;
    }
    m_previous = std::move(previous);
    return true;
}

} // namespace controlhost
} // namespace ZMK_CORE
