#include <libvox/vox.h>

#include <tv_services/exception.h>
#include <tv_services/feval.h>
#include <tv_services/warnings.h>

#include <cstdarg>
#include <cstdio>
#include <vector>

const char* const voxExtensionErrorID = "vox:extension:Error";

namespace {

int gTrap = 0;
tvsvDiagnosticPtr gLastError;
voxPrintCapture* gCapture = nullptr;

// Formats into `text`; false for a null or bad format.
bool vformat(const char* format, va_list args, std::string& text) {
    text.clear();
    if (format == nullptr) {
        return false;
    }
    va_list copy;
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (size < 0) {
        return false;
    }
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    text.assign(buffer.data(), static_cast<std::size_t>(size));
    return true;
}

// The trap decides what a failed call does with its diagnostic.
int failed(tvsvDiagnosticPtr diagnostic) {
    if (gTrap == 0) {
        tvsvThrowIExceptionFromDiagnostic(std::move(diagnostic));
    }
    gLastError = std::move(diagnostic);
    return 1;
}

} // namespace

int voxSetTrapFlag(int trap) {
    const int previous = gTrap;
    gTrap = trap;
    return previous;
}

int voxGetTrapFlag() {
    return gTrap;
}

int voxCallKORLAN(int nargout, qvArray** outputs, int nargin, const qvArray* const* inputs,
                  const char* name) {
    tvsvDiagnosticPtr diagnostic = tvsvFEVAL_NoThrow(name, nargout, outputs, nargin, inputs);
    if (diagnostic) {
        return failed(std::move(diagnostic));
    }
    gLastError.reset();
    return 0;
}

int voxCallKORLAN(const std::string& name, int nargout, const std::vector<qvArray>& inputs,
                  std::vector<qvArray>& outputs) {
    outputs.clear();
    tvsvFevalResult result = tvsvFEVAL_NoThrow(name, nargout, inputs);
    if (result.diagnostic) {
        return failed(std::move(result.diagnostic));
    }
    gLastError.reset();
    outputs = std::move(result.outputs);
    return 0;
}

const tvsvDiagnosticImpl* voxGetLastError() {
    return gLastError.get();
}

int voxPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text;
    const bool formatted = vformat(format, args, text);
    va_end(args);
    if (!formatted) {
        return -1;
    }
    if (gCapture != nullptr) {
        gCapture->m_text += text;
    } else {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }
    return static_cast<int>(text.size());
}

voxPrintCapture::voxPrintCapture() : m_outer(gCapture) {
    gCapture = this;
}

voxPrintCapture::~voxPrintCapture() {
    gCapture = m_outer;
}

void voxErrMsgTxt(const char* text) {
    tvsvThrowIExceptionFromDiagnostic(*tvsvCreateDiagnostic(
        tvsvMessageID::fromIdentifier(voxExtensionErrorID), text != nullptr ? text : ""));
}

void voxErrMsgIdAndTxt(const char* identifier, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text;
    vformat(format, args, text);
    va_end(args);
    tvsvThrowIExceptionFromDiagnostic(*tvsvCreateDiagnostic(
        tvsvMessageID::fromIdentifier(identifier != nullptr ? identifier : voxExtensionErrorID),
        text));
}

void voxWarnMsgIdAndTxt(const char* identifier, const char* text) {
    tvsvReportAsWarning(*tvsvCreateDiagnostic(
        tvsvMessageID::fromIdentifier(identifier != nullptr ? identifier : voxExtensionErrorID),
        text != nullptr ? text : ""));
}
