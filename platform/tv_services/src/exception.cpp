#include <tv_services/exception.h>

#include <tv_services/tvsvmessages.h>

namespace {

tvsvDiagnosticImpl takeOrNull(tvsvDiagnosticImpl* diagnostic) {
    if (diagnostic == nullptr) {
        return tvsvDiagnosticImpl(tvsvMessageID::fromIdentifier(tvsvMessages::NullDiagnostic));
    }
    tvsvDiagnosticPtr owned(diagnostic);
    return std::move(*owned);
}

} // namespace

tvsvIException::tvsvIException(tvsvDiagnosticImpl diagnostic)
    : m_diagnostic(std::move(diagnostic)), m_what(m_diagnostic.fullText()) {}

tvsvIException tvsvIException::withContext(const tvsvMessageID& context) const {
    tvsvDiagnosticImpl wrapped(context);
    wrapped.addCause(m_diagnostic);
    return tvsvIException(std::move(wrapped));
}

void tvsvThrowIExceptionFromDiagnostic(const tvsvDiagnosticImpl& diagnostic) {
    throw tvsvIException(diagnostic);
}

void tvsvThrowIExceptionFromDiagnostic(tvsvDiagnosticPtr diagnostic) {
    throw tvsvIException(takeOrNull(diagnostic.release()));
}

void tvsvThrowIExceptionFromDiagnostic(tvsvDiagnosticImpl* diagnostic) {
    throw tvsvIException(takeOrNull(diagnostic));
}

void tvsvThrowHESKException(const tvsvDiagnosticImpl& diagnostic) {
    throw tvsvHESKException(diagnostic);
}

void tvsvThrowHESKException(tvsvDiagnosticPtr diagnostic) {
    throw tvsvHESKException(takeOrNull(diagnostic.release()));
}

void tvsvThrowHESKException(tvsvDiagnosticImpl* diagnostic) {
    throw tvsvHESKException(takeOrNull(diagnostic));
}

void tvsvThrowMessage(const tvsvMessageID& id) {
    throw tvsvIException(tvsvDiagnosticImpl(id));
}
