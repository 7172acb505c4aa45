#include <tv_services/diagnostic.h>

#include <tv_services/exception.h>
#include <tv_services/messagecatalog.h>
#include <tv_services/tvsvmessages.h>

namespace {

void collectItems(const tvsvDiagnosticImpl& diagnostic, std::vector<std::string>& items) {
    items.push_back(diagnostic.text());
    for (const tvsvDiagnosticImpl& cause : diagnostic.causes()) {
        collectItems(cause, items);
    }
}

std::string indent(const std::string& text, const std::string& prefix) {
    std::string out = prefix;
    for (char c : text) {
        out += c;
        if (c == '\n') {
            out += prefix;
        }
    }
    return out;
}

} // namespace

tvsvDiagnosticImpl::tvsvDiagnosticImpl(tvsvMessageID id)
    : m_id(std::move(id)), m_text(tvsvMessageCatalog::instance().format(m_id)) {}

tvsvDiagnosticImpl::tvsvDiagnosticImpl(tvsvMessageID id, std::string text)
    : m_id(std::move(id)), m_text(std::move(text)) {}

std::string tvsvDiagnosticImpl::fullText() const {
    std::string text = m_text;
    for (const tvsvDiagnosticImpl& cause : m_causes) {
        text += "\nCaused by:\n" + indent(cause.fullText(), "    ");
    }
    return text;
}

void tvsvDiagnosticImpl::addCause(tvsvDiagnosticImpl cause) {
    m_causes.push_back(std::move(cause));
}

std::size_t tvsvDiagnosticImpl::messageItemCount() const {
    std::vector<std::string> items;
    collectItems(*this, items);
    return items.size();
}

std::string tvsvDiagnosticImpl::messageItem(std::size_t index) const {
    std::vector<std::string> items;
    collectItems(*this, items);
    return index < items.size() ? items[index] : std::string();
}

std::unique_ptr<tvsvDiagnosticImpl> tvsvDiagnosticImpl::clone() const {
    return std::make_unique<tvsvDiagnosticImpl>(*this);
}

tvsvDiagnosticPtr tvsvCreateDiagnosticFromMessageID(const tvsvMessageID& id) {
    return std::make_unique<tvsvDiagnosticImpl>(id);
}

tvsvDiagnosticPtr tvsvCreateDiagnostic(const tvsvMessageID& id, const std::string& text) {
    if (text.empty()) {
        return std::make_unique<tvsvDiagnosticImpl>(id);
    }
    return std::make_unique<tvsvDiagnosticImpl>(id, text);
}

tvsvDiagnosticPtr tvsvCreateDiagnosticFromIException(const quor::except::IException& exception,
                                                     bool withCauses) {
    if (const auto* host = dynamic_cast<const tvsvIException*>(&exception)) {
        const tvsvDiagnosticImpl& own = host->diagnostic();
        if (withCauses) {
            return own.clone();
        }
        return std::make_unique<tvsvDiagnosticImpl>(own.messageID(), own.text());
    }
    std::string identifier = exception.getMessageID();
    const std::string text = exception.getMessageText();
    if (identifier.empty()) {
        identifier = tvsvMessages::UnknownException;
    }
    return std::make_unique<tvsvDiagnosticImpl>(tvsvMessageID::fromIdentifier(identifier), text);
}

std::string tvsvGetMessageFromDiagnosticItem(const tvsvDiagnosticImpl* diagnostic,
                                             std::size_t index) {
    return diagnostic == nullptr ? std::string() : diagnostic->messageItem(index);
}
