#include <tv_services/feval.h>

#include <tv_services/exception.h>
#include <tv_services/hostfunctions.h>
#include <tv_services/tvsvmessages.h>

#include <algorithm>

namespace {

tvsvDiagnosticPtr message(const char* identifier, std::vector<tvsvMessageArgument> arguments) {
    return tvsvCreateDiagnosticFromMessageID(
        tvsvMessageID::fromIdentifier(identifier, std::move(arguments)));
}

long gLocalScopeValues = 0;

} // namespace

tvsvFevalResult tvsvFEVAL_NoThrow(const std::string& name, int nargout,
                                  const std::vector<qvArray>& args) {
    tvsvFevalResult result;
    nargout = std::max(nargout, 0);
    // A copy, so the function may unregister itself while it runs.
    const tvsvHostFunction function = tvsvFindHostFunction(name);
    if (!function) {
        result.diagnostic = message(tvsvMessages::UndefinedFunction, {name});
        return result;
    }
    try {
        result.outputs = function(nargout, args);
    } catch (const tvsvIException& error) {
        result.diagnostic = error.diagnostic().clone();
    } catch (const quor::except::IException& error) {
        result.diagnostic = tvsvCreateDiagnosticFromIException(error, true);
    } catch (const std::exception& error) {
        result.diagnostic = message(tvsvMessages::FunctionFailed, {name, error.what()});
    } catch (...) {
        result.diagnostic = message(tvsvMessages::FunctionFailed, {name, "unknown error"});
    }
    if (result.diagnostic) {
        result.outputs.clear();
        return result;
    }
    if (result.outputs.size() < static_cast<std::size_t>(nargout)) {
        result.diagnostic =
            message(tvsvMessages::TooManyOutputs, {name, result.outputs.size(), nargout});
        result.outputs.clear();
        return result;
    }
    result.outputs.resize(
        std::min(result.outputs.size(), static_cast<std::size_t>(std::max(nargout, 1))));
    return result;
}

tvsvDiagnosticPtr tvsvFEVAL_NoThrow(const char* name, int nargout, qvArray** outputs, int nargin,
                                    const qvArray* const* inputs) {
    for (int i = 0; outputs != nullptr && i < nargout; ++i) {
        outputs[i] = nullptr;
    }
    const std::string functionName = name != nullptr ? name : "";
    std::vector<qvArray> args;
    for (int i = 0; i < nargin; ++i) {
        if (inputs == nullptr || inputs[i] == nullptr) {
            return message(tvsvMessages::NullInput, {functionName, i + 1});
        }
        args.push_back(*inputs[i]);
    }
    tvsvFevalResult result = tvsvFEVAL_NoThrow(functionName, nargout, args);
    if (result.diagnostic) {
        return std::move(result.diagnostic);
    }
    for (int i = 0; outputs != nullptr && i < nargout; ++i) {
        outputs[i] = new qvArray(std::move(result.outputs[static_cast<std::size_t>(i)]));
    }
    return nullptr;
}

std::vector<qvArray> tvsvFEVAL(const std::string& name, int nargout,
                               const std::vector<qvArray>& args) {
    tvsvFevalResult result = tvsvFEVAL_NoThrow(name, nargout, args);
    if (result.diagnostic) {
        tvsvThrowIExceptionFromDiagnostic(std::move(result.diagnostic));
    }
    return std::move(result.outputs);
}

void tvsvMarkAsLocalScopeValue(const qvArray* value) {
    if (value != nullptr) {
        ++gLocalScopeValues;
    }
}

long tvsvLocalScopeValueCount() {
    return gLocalScopeValues;
}
