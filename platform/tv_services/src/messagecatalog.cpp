#include <tv_services/messagecatalog.h>

#include <cctype>

tvsvMessageCatalog& tvsvMessageCatalog::instance() {
    static tvsvMessageCatalog catalog;
    return catalog;
}

tvsvMessageCatalog::tvsvMessageCatalog() {
#define TVSV_MESSAGE(symbol, identifier, text) m_templates[identifier] = text;
#include <tv_services/tvsvmessages.def>
#undef TVSV_MESSAGE
}

void tvsvMessageCatalog::registerTemplate(const std::string& identifier, const std::string& text) {
    m_templates[identifier] = text;
}

bool tvsvMessageCatalog::unregisterTemplate(const std::string& identifier) {
    return m_templates.erase(identifier) > 0;
}

const std::string* tvsvMessageCatalog::findTemplate(const std::string& identifier) const {
    const auto it = m_templates.find(identifier);
    return it == m_templates.end() ? nullptr : &it->second;
}

std::string tvsvMessageCatalog::format(const std::string& identifier,
                                       const std::vector<tvsvMessageArgument>& arguments) const {
    const std::string* pattern = findTemplate(identifier);
    if (pattern == nullptr) {
        std::string text = identifier;
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            text += (i == 0 ? ": " : ", ") + arguments[i].text();
        }
        return text;
    }
    // "{k}" with k naming an argument is replaced; anything else is kept.
    std::string text;
    const std::string& p = *pattern;
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (p[i] == '{') {
            std::size_t j = i + 1;
            std::size_t index = 0;
            while (j < p.size() && std::isdigit(static_cast<unsigned char>(p[j])) && j - i <= 6) {
                index = index * 10 + static_cast<std::size_t>(p[j] - '0');
                ++j;
            }
            if (j > i + 1 && j < p.size() && p[j] == '}' && index < arguments.size()) {
                text += arguments[index].text();
                i = j;
                continue;
            }
        }
        text += p[i];
    }
    return text;
}

tvsvScopedMessageTemplate::tvsvScopedMessageTemplate(std::string identifier,
                                                     const std::string& text)
    : m_identifier(std::move(identifier)), m_hadPrevious(false) {
    tvsvMessageCatalog& catalog = tvsvMessageCatalog::instance();
    if (const std::string* previous = catalog.findTemplate(m_identifier)) {
        m_hadPrevious = true;
        m_previous = *previous;
    }
    catalog.registerTemplate(m_identifier, text);
}

tvsvScopedMessageTemplate::~tvsvScopedMessageTemplate() {
    tvsvMessageCatalog& catalog = tvsvMessageCatalog::instance();
    if (m_hadPrevious) {
        catalog.registerTemplate(m_identifier, m_previous);
    } else {
        catalog.unregisterTemplate(m_identifier);
    }
}
