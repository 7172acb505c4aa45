// The exception through which diagnostics are thrown. It is a user
// exception of the foundation library, so code that catches those reads its
// text; it exposes the identifier, the arguments and the diagnostic itself.
#pragma once

#include <tv_services/diagnostic.h>

#include <libquor/except.h>

class tvsvIException : public quor::except::IUserException {
public:
    explicit tvsvIException(tvsvDiagnosticImpl diagnostic);

    const tvsvDiagnosticImpl& diagnostic() const { return m_diagnostic; }
    std::string identifier() const { return m_diagnostic.identifier(); }
    const std::vector<tvsvMessageArgument>& arguments() const { return m_diagnostic.arguments(); }

    std::string getMessageID() const override { return identifier(); }
    // The full text: the diagnostic's own text and its causes'.
    std::string getMessageText() const override { return m_what; }
    const char* what() const noexcept override { return m_what.c_str(); }

    // The same error raised again under a context message: the context
    // becomes the identifier and this diagnostic its cause, whose text stays
    // part of the message.
    tvsvIException withContext(const tvsvMessageID& context) const;

private:
    tvsvDiagnosticImpl m_diagnostic;
    std::string m_what;
};

// The kind the older object system's entry points throw.
class tvsvHESKException : public tvsvIException {
public:
    using tvsvIException::tvsvIException;
};

// Throw the diagnostic as a tvsvIException. The pointer forms take ownership;
// a null diagnostic throws tvsv:NullDiagnostic.
[[noreturn]] void tvsvThrowIExceptionFromDiagnostic(const tvsvDiagnosticImpl& diagnostic);
[[noreturn]] void tvsvThrowIExceptionFromDiagnostic(tvsvDiagnosticPtr diagnostic);
[[noreturn]] void tvsvThrowIExceptionFromDiagnostic(tvsvDiagnosticImpl* diagnostic);
// The same as a tvsvHESKException.
[[noreturn]] void tvsvThrowHESKException(const tvsvDiagnosticImpl& diagnostic);
[[noreturn]] void tvsvThrowHESKException(tvsvDiagnosticPtr diagnostic);
[[noreturn]] void tvsvThrowHESKException(tvsvDiagnosticImpl* diagnostic);
// Shorthand: build the diagnostic of a message and throw it.
[[noreturn]] void tvsvThrowMessage(const tvsvMessageID& id);
