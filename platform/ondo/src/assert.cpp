/*
 * Routes failed assertions to one replaceable handler. client_assertion_failed calls whatever
 * g_handler holds, by default a function that prints to stderr and aborts. The scoped class
 * installs one that throws AssertionFailure instead and puts the earlier handler back when it is
 * destroyed, so nested scopes must end in the reverse order of their start.
 */
#include <ondo/assert.h>

#include <cstdio>
#include <cstdlib>

namespace {

void defaultAssertionHandler(const char* sourcePath, int line, const char* expression) {
    std::fprintf(stderr, "Assertion failed: %s, %s:%d\n", expression ? expression : "(null)",
                 sourcePath ? sourcePath : "(null)", line);
    std::fflush(stderr);
    std::abort();
}

CG::AssertionHandler g_handler = &defaultAssertionHandler;

} // namespace

void client_assertion_failed(const char* sourcePath, int line, const char* expression) {
    g_handler(sourcePath, line, expression);
    // A handler that returns leaves the caller in a broken state.
    std::abort();
}

namespace CG {

AssertionHandler setAssertionHandler(AssertionHandler handler) {
    AssertionHandler previous = g_handler;
    // Null selects the default, so g_handler is never null and can be called without a test.
    g_handler = handler ? handler : &defaultAssertionHandler;
    return previous;
}

AssertionFailure::AssertionFailure(std::string sourcePath, int line, std::string expression)
    : std::logic_error("assertion failed: " + expression + " at " + sourcePath + ":" +
                       std::to_string(line)),
      m_sourcePath(std::move(sourcePath)), m_line(line), m_expression(std::move(expression)) {}

void throwAssertionFailure(const char* sourcePath, int line, const char* expression) {
    throw AssertionFailure(sourcePath ? sourcePath : "", line, expression ? expression : "");
}

ScopedThrowingAssertionHandler::ScopedThrowingAssertionHandler()
    : m_previous(setAssertionHandler(&throwAssertionFailure)) {}

ScopedThrowingAssertionHandler::~ScopedThrowingAssertionHandler() {
    setAssertionHandler(m_previous);
}

} // namespace CG
