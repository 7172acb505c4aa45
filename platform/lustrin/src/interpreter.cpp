#include <lustrin/interpreter.h>

#include <tv_services/exception.h>
#include <tv_services/feval.h>
#include <tv_services/tvsvmessages.h>

namespace {

tvsvDiagnosticPtr gLastTrappedError;

int trapped(tvsvDiagnosticPtr diagnostic) {
    if (diagnostic) {
        gLastTrappedError = std::move(diagnostic);
        return 1;
    }
    gLastTrappedError.reset();
    return 0;
}

} // namespace

int inFullFevalFcn(int nargout, qvArray** outputs, int nargin, const qvArray* const* inputs) {
    for (int i = 0; outputs != nullptr && i < nargout; ++i) {
        outputs[i] = nullptr;
    }
    if (nargin < 1 || inputs == nullptr || inputs[0] == nullptr || !inputs[0]->isChar()) {
        tvsvThrowMessage(
            tvsvMessageID::fromIdentifier(tvsvMessages::NotEnoughInputs, {"inFullFevalFcn"}));
    }
    const std::string name = inputs[0]->toString();
    tvsvDiagnosticPtr diagnostic =
        tvsvFEVAL_NoThrow(name.c_str(), nargout, outputs, nargin - 1, inputs + 1);
    if (diagnostic) {
        tvsvThrowIExceptionFromDiagnostic(std::move(diagnostic));
    }
    return 0;
}

std::vector<qvArray> inFullFevalFcn(const std::string& name, int nargout,
                                    const std::vector<qvArray>& inputs) {
    return tvsvFEVAL(name, nargout, inputs);
}

int inCallFcnWithTrap(const char* name, int nargout, qvArray** outputs, int nargin,
                      const qvArray* const* inputs) {
    try {
        return trapped(tvsvFEVAL_NoThrow(name, nargout, outputs, nargin, inputs));
    } catch (const std::exception& error) {
        // Only running out of memory gets here; the trap still holds.
        return trapped(tvsvCreateDiagnostic(tvsvMessageID::fromIdentifier(
            tvsvMessages::FunctionFailed, {name != nullptr ? name : "", error.what()})));
    }
}

int inCallFcnWithTrap(const std::string& name, int nargout, const std::vector<qvArray>& inputs,
                      std::vector<qvArray>& outputs) {
    outputs.clear();
    try {
        tvsvFevalResult result = tvsvFEVAL_NoThrow(name, nargout, inputs);
        if (result.succeeded()) {
            outputs = std::move(result.outputs);
        }
        return trapped(std::move(result.diagnostic));
    } catch (const std::exception& error) {
        return trapped(tvsvCreateDiagnostic(
            tvsvMessageID::fromIdentifier(tvsvMessages::FunctionFailed, {name, error.what()})));
    }
}

const tvsvDiagnosticImpl* inGetLastTrappedError() {
    return gLastTrappedError.get();
}
