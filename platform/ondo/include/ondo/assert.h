// The IR library's assertion handler: broken invariants are reported with the
// source path the caller names (such as "base/vekentry"), a line and the
// expression text, and the handler does not return.
#pragma once

#include <stdexcept>
#include <string>

// Reports a broken invariant through the installed handler and never returns:
// when the handler comes back, the process aborts.
[[noreturn]] void client_assertion_failed(const char* sourcePath, int line, const char* expression);

namespace CG {

// A handler receives the three facts of the failure. The default prints them to
// stderr and aborts; a handler may also throw.
using AssertionHandler = void (*)(const char* sourcePath, int line, const char* expression);

// Installs a handler (null restores the default) and returns the previous one.
AssertionHandler setAssertionHandler(AssertionHandler handler);

// What the throwing handler throws, so that tests can see which invariant broke.
class AssertionFailure : public std::logic_error {
public:
    AssertionFailure(std::string sourcePath, int line, std::string expression);

    const std::string& sourcePath() const { return m_sourcePath; }
    int line() const { return m_line; }
    const std::string& expression() const { return m_expression; }

private:
    std::string m_sourcePath;
    int m_line;
    std::string m_expression;
};

// A handler that throws AssertionFailure.
[[noreturn]] void throwAssertionFailure(const char* sourcePath, int line, const char* expression);

// Installs the throwing handler for its lifetime and restores the previous one.
class ScopedThrowingAssertionHandler {
public:
    ScopedThrowingAssertionHandler();
    ~ScopedThrowingAssertionHandler();
    ScopedThrowingAssertionHandler(const ScopedThrowingAssertionHandler&) = delete;
    ScopedThrowingAssertionHandler& operator=(const ScopedThrowingAssertionHandler&) = delete;

private:
    AssertionHandler m_previous;
};

// The function form for callers that give the line themselves.
inline void assertAt(bool holds, const char* sourcePath, int line, const char* expression) {
    if (!holds) {
        client_assertion_failed(sourcePath, line, expression);
    }
}

// The text reported for a branch that must not be reached.
inline constexpr const char* unreachableText = "This code should be unreachable!";

} // namespace CG

// Checks an invariant; the path is the one the library reports, not __FILE__.
#define CG_ASSERT_AT(sourcePath, expr)                                                             \
    ((expr) ? static_cast<void>(0) : client_assertion_failed((sourcePath), __LINE__, #expr))

// Reports that an unreachable branch was reached.
#define CG_UNREACHABLE_AT(sourcePath)                                                              \
    client_assertion_failed((sourcePath), __LINE__, ::CG::unreachableText)
