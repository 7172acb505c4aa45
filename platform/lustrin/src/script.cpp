#include <lustrin/script.h>

#include "objectaccess.h"
#include "scriptevaluator.h"
#include "scriptparser.h"
#include "scriptraise.h"

#include <lustrin/scripterrors.h>
#include <tv_services/hostfunctions.h>

#include <algorithm>
#include <utility>

namespace {

inObjectSystem& installed() {
    static inObjectSystem objectSystem;
    return objectSystem;
}

struct HostMethod {
    std::string className;
    std::string name;
    inHostMethod body;
};

std::vector<HostMethod>& hostMethods() {
    static std::vector<HostMethod> methods;
    return methods;
}

std::string textInput(const std::vector<qvArray>& args, std::size_t index) {
    if (index >= args.size() || !args[index].isChar()) {
        lustrin::raise(lustrin::errors::NotText, {index + 1, inRunFunctionTextName});
    }
    return args[index].isEmpty() ? std::string() : args[index].toString();
}

// Other libraries run function files through the host's function registry.
[[maybe_unused]] const bool kRunFunctionTextRegistered = [] {
    tvsvRegisterHostFunction(inRunFunctionTextName,
                             [](int nargout, const std::vector<qvArray>& args) {
                                 std::string const source = textInput(args, 0);
                                 std::string const fileName = textInput(args, 1);
                                 std::vector<qvArray> const inputs(args.begin() + 2, args.end());
                                 return inRunFunction(source, inputs, nargout, fileName);
                             });
    return true;
}();

} // namespace

void inSetObjectSystem(inObjectSystem objectSystem) {
    installed() = std::move(objectSystem);
}

const inObjectSystem& inGetObjectSystem() {
    return installed();
}

inScopedObjectSystem::inScopedObjectSystem(inObjectSystem objectSystem) : m_previous(installed()) {
    installed() = std::move(objectSystem);
}

inScopedObjectSystem::~inScopedObjectSystem() {
    installed() = std::move(m_previous);
}

void inRegisterHostMethod(const std::string& className, const std::string& name,
                          inHostMethod body) {
    for (HostMethod& method : hostMethods()) {
        if (method.className == className && method.name == name) {
            method.body = std::move(body);
            return;
        }
    }
    hostMethods().push_back({className, name, std::move(body)});
}

void inRunScript(const std::string& source, inWorkspace& workspace, const std::string& fileName) {
    lustrin::ScriptFile const file = lustrin::ScriptParser(source, fileName).parse();
    lustrin::ScriptEvaluator(workspace, fileName).run(file.body);
}

std::vector<qvArray> inRunFunction(const std::string& source, const std::vector<qvArray>& inputs,
                                   int nargout, const std::string& fileName) {
    lustrin::ScriptFile const file = lustrin::ScriptParser(source, fileName).parse();
    std::string const name = file.functionName.empty() ? fileName : file.functionName;
    if (inputs.size() > file.inputs.size()) {
        lustrin::raise(lustrin::errors::TooManyInputs, {name});
    }
    if (nargout > static_cast<int>(file.outputs.size()) && nargout > 1) {
        lustrin::raise(lustrin::errors::OutputNotAssigned,
                       {"#" + std::to_string(file.outputs.size() + 1), name});
    }
    inWorkspace workspace;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        workspace[file.inputs[i]] = inputs[i];
    }
    lustrin::ScriptEvaluator(workspace, fileName).run(file.body);
    std::vector<qvArray> outputs;
    std::size_t const wanted =
        std::min<std::size_t>(file.outputs.size(), static_cast<std::size_t>(std::max(nargout, 1)));
    for (std::size_t i = 0; i < wanted; ++i) {
        const auto it = workspace.find(file.outputs[i]);
        if (it == workspace.end()) {
            lustrin::raise(lustrin::errors::OutputNotAssigned, {file.outputs[i], name});
        }
        outputs.push_back(it->second);
    }
    return outputs;
}

namespace lustrin::objects {

namespace {

[[noreturn]] void noMember(const qvArray& object, const std::string& name) {
    raise(errors::BadSubscript, {object.className(), "." + name});
}

} // namespace

bool isClass(const std::string& fullName) {
    return installed().isClass && installed().isClass(fullName);
}

qvArray construct(const std::string& fullName, const std::vector<qvArray>& inputs) {
    if (!installed().construct) {
        raise(errors::UndefinedName, {fullName});
    }
    return installed().construct(fullName, inputs);
}

bool hasProperty(const qvArray& object, const std::string& name) {
    return object.isObject() && installed().hasProperty && installed().hasProperty(object, name);
}

bool hasMethod(const qvArray& object, const std::string& name) {
    return object.isObject() && installed().hasMethod && installed().hasMethod(object, name);
}

qvArray getProperty(const qvArray& object, const std::string& name) {
    if (!installed().getProperty) {
        noMember(object, name);
    }
    return installed().getProperty(object, name);
}

void setProperty(const qvArray& object, const std::string& name, const qvArray& value) {
    if (!installed().setProperty) {
        noMember(object, name);
    }
    installed().setProperty(object, name, value);
}

std::vector<qvArray> callMethod(const std::string& name, const std::vector<qvArray>& inputs,
                                int nargout) {
    if (!installed().callMethod) {
        raise(errors::UndefinedName, {name});
    }
    return installed().callMethod(name, inputs, nargout);
}

std::vector<qvArray> callStaticMethod(const std::string& className, const std::string& name,
                                      const std::vector<qvArray>& inputs, int nargout) {
    if (!installed().callStaticMethod) {
        raise(errors::UndefinedName, {className + "." + name});
    }
    return installed().callStaticMethod(className, name, inputs, nargout);
}

const inHostMethod* findHostMethod(const qvArray& object, const std::string& name) {
    if (!object.isObject()) {
        return nullptr;
    }
    for (const HostMethod& method : hostMethods()) {
        if (method.name == name && object.isA(method.className) && hasMethod(object, name)) {
            return &method.body;
        }
    }
    return nullptr;
}

} // namespace lustrin::objects
