// Host diagnostics: a message identifier with its arguments and formatted
// text, and the diagnostics that caused it. Functions that hand out a
// diagnostic give it to the caller (tvsvDiagnosticPtr, or a raw pointer the
// caller deletes).
#pragma once

#include <tv_services/messageid.h>

#include <memory>
#include <string>
#include <vector>

namespace quor {
namespace except {
class IException;
}
} // namespace quor

class tvsvDiagnosticImpl {
public:
    // The text is formatted from the message catalog.
    explicit tvsvDiagnosticImpl(tvsvMessageID id);
    tvsvDiagnosticImpl(tvsvMessageID id, std::string text);

    const tvsvMessageID& messageID() const { return m_id; }
    std::string identifier() const { return m_id.identifier(); }
    const std::vector<tvsvMessageArgument>& arguments() const { return m_id.arguments(); }
    // This diagnostic's own text.
    const std::string& text() const { return m_text; }
    // The own text followed by each cause's full text under "Caused by:".
    std::string fullText() const;

    const std::vector<tvsvDiagnosticImpl>& causes() const { return m_causes; }
    void addCause(tvsvDiagnosticImpl cause);

    // Message items: item 0 is the own text, then the causes' items in order.
    std::size_t messageItemCount() const;
    std::string messageItem(std::size_t index) const; // "" past the end

    std::unique_ptr<tvsvDiagnosticImpl> clone() const;

private:
    tvsvMessageID m_id;
    std::string m_text;
    std::vector<tvsvDiagnosticImpl> m_causes;
};

using tvsvDiagnosticPtr = std::unique_ptr<tvsvDiagnosticImpl>;

tvsvDiagnosticPtr tvsvCreateDiagnosticFromMessageID(const tvsvMessageID& id);
// A non-empty text replaces the catalog's text; an empty one keeps it.
tvsvDiagnosticPtr tvsvCreateDiagnostic(const tvsvMessageID& id, const std::string& text = "");
// The diagnostic of a caught exception: a host exception gives its own
// diagnostic (with its causes when `withCauses`), any other one a diagnostic
// of its identifier (tvsv:UnknownException when it has none) and its text.
tvsvDiagnosticPtr tvsvCreateDiagnosticFromIException(const quor::except::IException& exception,
                                                     bool withCauses);
// The text of message item `index`; "" for a null diagnostic or a bad index.
std::string tvsvGetMessageFromDiagnosticItem(const tvsvDiagnosticImpl* diagnostic,
                                             std::size_t index);
