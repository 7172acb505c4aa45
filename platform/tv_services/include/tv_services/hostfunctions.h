// The stand-in host's functions, called by name. A host function gets the
// number of outputs asked for and the inputs, and returns its outputs; it
// reports an error by throwing (a tvsvIException keeps its diagnostic).
// Registered functions come first; the generic built-ins "vertcat",
// "isequaln", "eval" and "fileparts" are always there behind them.
#pragma once

#include <libqv/qvarray.h>

#include <functional>
#include <string>
#include <vector>

// The function that runs the text of a function file: (text, file name,
// inputs...) gives the function's outputs. The interpreter registers it, so
// that libraries below it can run table scripts.
inline constexpr const char tvsvRunFunctionTextName[] = "runFunctionText";

using tvsvHostFunction =
    std::function<std::vector<qvArray>(int nargout, const std::vector<qvArray>& args)>;

// Registers or replaces a function.
void tvsvRegisterHostFunction(const std::string& name, tvsvHostFunction function);
// Removes a registered function (never a built-in); false when none.
bool tvsvUnregisterHostFunction(const std::string& name);
// The function called by that name (registered or built-in); empty if none.
tvsvHostFunction tvsvFindHostFunction(const std::string& name);
bool tvsvHostFunctionExists(const std::string& name);

// Registers a function for the lifetime of the object, then restores the
// registration it replaced (or none).
class tvsvScopedHostFunction {
public:
    tvsvScopedHostFunction(std::string name, tvsvHostFunction function);
    ~tvsvScopedHostFunction();
    tvsvScopedHostFunction(const tvsvScopedHostFunction&) = delete;
    tvsvScopedHostFunction& operator=(const tvsvScopedHostFunction&) = delete;

private:
    std::string m_name;
    tvsvHostFunction m_previous;
};
