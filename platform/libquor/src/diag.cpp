/*
 * Routes fatal errors through one process-wide handler, which starts as the default that prints
 * and aborts. The handler is never null, because installing null puts the default back, so it can
 * be called without a check. A throwing handler leaves by its exception, which must be able to
 * pass through the caller.
 */
#include <libquor/diag.h>

#include <cstdio>
#include <cstdlib>

namespace quor {
namespace diag {

namespace {

[[noreturn]] void defaultTerminateHandler(const std::string& text, const SourceLocation& location) {
    const std::string message = formatTerminateMessage(text, location);
    std::fprintf(stderr, "%s\n", message.c_str());
    // abort need not flush open streams, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
}

TerminateHandler gHandler = &defaultTerminateHandler;

} // namespace

std::string formatTerminateMessage(const std::string& text, const SourceLocation& location) {
    std::string message = "Fatal error: " + text;
    if (location.file != nullptr) {
        message += " (" + std::string(location.file) + ":" + std::to_string(location.line) + ")";
    }
    return message;
}

void terminate(const std::string& text, const SourceLocation& location) {
    gHandler(text, location);
    // A handler that returns breaks its contract; the process still ends.
    defaultTerminateHandler(text, location);
}

TerminateHandler setTerminateHandler(TerminateHandler handler) {
    TerminateHandler previous = gHandler;
    gHandler = handler != nullptr ? handler : &defaultTerminateHandler;
    return previous;
}

// The location copies only the file and function pointers, so those strings must outlive the
// exception, as __FILE__ and __func__ do.
TerminateCalled::TerminateCalled(const std::string& text, const SourceLocation& location)
    : std::runtime_error(formatTerminateMessage(text, location)), m_text(text),
      m_location(location) {}

void throwingTerminateHandler(const std::string& text, const SourceLocation& location) {
    throw TerminateCalled(text, location);
}

// Nested objects must end in reverse order, as scopes do, or the wrong handler is put back.
ScopedTerminateHandler::ScopedTerminateHandler(TerminateHandler handler)
    : m_previous(setTerminateHandler(handler)) {}

ScopedTerminateHandler::~ScopedTerminateHandler() {
    setTerminateHandler(m_previous);
}

} // namespace diag
} // namespace quor
