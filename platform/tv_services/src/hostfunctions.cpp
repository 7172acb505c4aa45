#include <tv_services/hostfunctions.h>

#include "builtins.h"

#include <map>

namespace {

std::map<std::string, tvsvHostFunction>& registered() {
    static std::map<std::string, tvsvHostFunction> functions;
    return functions;
}

struct Builtin {
    const char* name;
    std::vector<qvArray> (*function)(int nargout, const std::vector<qvArray>& args);
};

const Builtin kBuiltins[] = {
    {"vertcat", &tvsv_builtins::vertcat},
    {"isequaln", &tvsv_builtins::isequaln},
    {"eval", &tvsv_builtins::eval},
    {"fileparts", &tvsv_builtins::fileparts},
};

} // namespace

void tvsvRegisterHostFunction(const std::string& name, tvsvHostFunction function) {
    if (function) {
        registered()[name] = std::move(function);
    } else {
        registered().erase(name);
    }
}

bool tvsvUnregisterHostFunction(const std::string& name) {
    return registered().erase(name) > 0;
}

tvsvHostFunction tvsvFindHostFunction(const std::string& name) {
    const auto it = registered().find(name);
    if (it != registered().end()) {
        return it->second;
    }
    for (const Builtin& builtin : kBuiltins) {
        if (name == builtin.name) {
            return builtin.function;
        }
    }
    return {};
}

bool tvsvHostFunctionExists(const std::string& name) {
    return static_cast<bool>(tvsvFindHostFunction(name));
}

tvsvScopedHostFunction::tvsvScopedHostFunction(std::string name, tvsvHostFunction function)
    : m_name(std::move(name)) {
    const auto it = registered().find(m_name);
    if (it != registered().end()) {
        m_previous = it->second;
    }
    tvsvRegisterHostFunction(m_name, std::move(function));
}

tvsvScopedHostFunction::~tvsvScopedHostFunction() {
    tvsvRegisterHostFunction(m_name, std::move(m_previous));
}
