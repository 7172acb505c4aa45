#include "builtins.h"

#include <tv_services/exception.h>
#include <tv_services/tvsvmessages.h>

namespace tvsv_builtins {

FileParts splitFile(const std::string& text) {
    const std::size_t slash = text.rfind('/');
    FileParts parts;
    parts.folder = slash == std::string::npos ? "" : text.substr(0, slash);
    const std::string file = slash == std::string::npos ? text : text.substr(slash + 1);
    const std::size_t dot = file.rfind('.');
    parts.name = dot == std::string::npos ? file : file.substr(0, dot);
    parts.extension = dot == std::string::npos ? "" : file.substr(dot);
    return parts;
}

std::vector<qvArray> fileparts(int, const std::vector<qvArray>& args) {
    if (args.empty() || !args[0].isChar()) {
        tvsvThrowMessage(
            tvsvMessageID::fromIdentifier(tvsvMessages::NotEnoughInputs, {"fileparts"}));
    }
    const FileParts parts = splitFile(args[0].isEmpty() ? std::string() : args[0].toString());
    return {qvArray::string(parts.folder), qvArray::string(parts.name),
            qvArray::string(parts.extension)};
}

} // namespace tvsv_builtins
