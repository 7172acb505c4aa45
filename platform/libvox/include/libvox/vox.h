// The host's extension interface: calls of host functions by name, printing
// and the extension error. With the error trap set, a failing call returns
// a non-zero status and keeps its diagnostic instead of throwing.
#pragma once

#include <tv_services/diagnostic.h>

#include <libqv/qvarray.h>

#include <string>
#include <vector>

// The identifier of errors raised through voxErrMsgTxt.
extern const char* const voxExtensionErrorID;

// Sets the error trap (non-zero on) and returns the previous setting.
int voxSetTrapFlag(int trap);
int voxGetTrapFlag();

// Sets the error trap for the lifetime of the object.
class voxScopedTrap {
public:
    explicit voxScopedTrap(int trap = 1) : m_previous(voxSetTrapFlag(trap)) {}
    ~voxScopedTrap() { voxSetTrapFlag(m_previous); }
    voxScopedTrap(const voxScopedTrap&) = delete;
    voxScopedTrap& operator=(const voxScopedTrap&) = delete;

private:
    int m_previous;
};

// Calls the host function `name`. On success outputs[0..nargout) receive new
// arrays owned by the caller and the result is 0. On failure the outputs are
// null; with the trap set the result is 1 and voxGetLastError() holds the
// diagnostic, without it the error is thrown as a tvsvIException.
int voxCallKORLAN(int nargout, qvArray** outputs, int nargin, const qvArray* const* inputs,
                  const char* name);
int voxCallKORLAN(const std::string& name, int nargout, const std::vector<qvArray>& inputs,
                  std::vector<qvArray>& outputs);
// The error of the last trapped call that failed; null after a success.
const tvsvDiagnosticImpl* voxGetLastError();

// Prints like printf to standard output, or into the innermost capture.
// Returns the number of bytes printed, or -1 for a bad format.
int voxPrintf(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// Collects what voxPrintf prints for the lifetime of the object.
class voxPrintCapture {
public:
    voxPrintCapture();
    ~voxPrintCapture();
    voxPrintCapture(const voxPrintCapture&) = delete;
    voxPrintCapture& operator=(const voxPrintCapture&) = delete;
    const std::string& text() const { return m_text; }
    void clear() { m_text.clear(); }

private:
    friend int voxPrintf(const char* format, ...);
    std::string m_text;
    voxPrintCapture* m_outer;
};

// Raises the extension error with `text` (identifier voxExtensionErrorID).
[[noreturn]] void voxErrMsgTxt(const char* text);
// Raises an error with the given identifier and a printf-formatted text.
[[noreturn]] void voxErrMsgIdAndTxt(const char* identifier, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
// Reports a warning with the given identifier and text.
void voxWarnMsgIdAndTxt(const char* identifier, const char* text);
