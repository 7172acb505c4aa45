// The stand-in host's generic built-in functions.
#pragma once

#include <libqv/qvarray.h>

#include <string>
#include <vector>

namespace tvsv_builtins {

// (folder, name, extension) of a file text, split at the last "/" and the
// last "." after it.
struct FileParts {
    std::string folder;
    std::string name;
    std::string extension;
};
FileParts splitFile(const std::string& text);

// Joins arrays top to bottom (vertical) or left to right; empty arrays are
// skipped. Throws a tvsvIException when classes, fields or sizes disagree.
qvArray concatenate(const std::vector<qvArray>& parts, bool vertical);

std::vector<qvArray> vertcat(int nargout, const std::vector<qvArray>& args);
std::vector<qvArray> isequaln(int nargout, const std::vector<qvArray>& args);
std::vector<qvArray> eval(int nargout, const std::vector<qvArray>& args);
// "fileparts" of a text: its folder, name and extension.
std::vector<qvArray> fileparts(int nargout, const std::vector<qvArray>& args);

} // namespace tvsv_builtins
