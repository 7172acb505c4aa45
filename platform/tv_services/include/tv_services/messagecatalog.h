// Message texts by identifier. A template holds "{k}" where argument k
// goes; a message without a template reads "<identifier>" or, with
// arguments, "<identifier>: arg0, arg1, ...".
#pragma once

#include <tv_services/messageid.h>

#include <map>
#include <string>
#include <vector>

class tvsvMessageCatalog {
public:
    // The process-wide catalog, holding the host's own messages.
    static tvsvMessageCatalog& instance();

    // Registers or replaces the template of an identifier.
    void registerTemplate(const std::string& identifier, const std::string& text);
    bool unregisterTemplate(const std::string& identifier);
    // Null when the identifier has no template.
    const std::string* findTemplate(const std::string& identifier) const;

    std::string format(const std::string& identifier,
                       const std::vector<tvsvMessageArgument>& arguments) const;
    std::string format(const tvsvMessageID& id) const {
        return format(id.identifier(), id.arguments());
    }

private:
    tvsvMessageCatalog();
    std::map<std::string, std::string> m_templates;
};

// Registers a template for the lifetime of the object and then restores the
// previous one (or none).
class tvsvScopedMessageTemplate {
public:
    tvsvScopedMessageTemplate(std::string identifier, const std::string& text);
    ~tvsvScopedMessageTemplate();
    tvsvScopedMessageTemplate(const tvsvScopedMessageTemplate&) = delete;
    tvsvScopedMessageTemplate& operator=(const tvsvScopedMessageTemplate&) = delete;

private:
    std::string m_identifier;
    bool m_hadPrevious;
    std::string m_previous;
};
