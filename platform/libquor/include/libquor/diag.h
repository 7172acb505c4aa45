// Termination on fatal errors. terminate() hands the text and its source
// location to the installed handler; the default one prints them to stderr
// and aborts the process. Tests install a handler that throws instead.
#pragma once

#include <stdexcept>
#include <string>

namespace quor {
namespace diag {

struct SourceLocation {
    const char* file = nullptr;
    int line = 0;
    const char* function = nullptr;
};

#define QUOR_SOURCE_LOCATION (::quor::diag::SourceLocation{__FILE__, __LINE__, __func__})

// A handler must not return: it ends the process or throws.
using TerminateHandler = void (*)(const std::string& text, const SourceLocation& location);

[[noreturn]] void terminate(const std::string& text, const SourceLocation& location = {});

// Installs `handler` (null restores the default) and returns the previous one.
TerminateHandler setTerminateHandler(TerminateHandler handler);

// What the default handler prints: "Fatal error: <text>" and, when known,
// " (<file>:<line>)".
std::string formatTerminateMessage(const std::string& text, const SourceLocation& location);

// Thrown by throwingTerminateHandler in place of ending the process.
class TerminateCalled : public std::runtime_error {
public:
    TerminateCalled(const std::string& text, const SourceLocation& location);
    const std::string& text() const { return m_text; }
    const SourceLocation& location() const { return m_location; }

private:
    std::string m_text;
    SourceLocation m_location;
};

[[noreturn]] void throwingTerminateHandler(const std::string& text, const SourceLocation& location);

// Installs a handler for the lifetime of the object.
class ScopedTerminateHandler {
public:
    explicit ScopedTerminateHandler(TerminateHandler handler = &throwingTerminateHandler);
    ~ScopedTerminateHandler();
    ScopedTerminateHandler(const ScopedTerminateHandler&) = delete;
    ScopedTerminateHandler& operator=(const ScopedTerminateHandler&) = delete;

private:
    TerminateHandler m_previous;
};

} // namespace diag
} // namespace quor
