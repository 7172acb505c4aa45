#include <tv_services/messageid.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

std::string shortestDouble(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Inf" : "-Inf";
    }
    char buffer[64];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
        if (std::strtod(buffer, nullptr) == value) {
            break;
        }
    }
    return buffer;
}

struct ArgumentText : boost::static_visitor<std::string> {
    std::string operator()(const std::string& text) const { return text; }
    std::string operator()(std::int64_t value) const { return std::to_string(value); }
    std::string operator()(double value) const { return shortestDouble(value); }
};

} // namespace

std::string tvsvMessageArgument::text() const {
    return boost::apply_visitor(ArgumentText(), m_value);
}

tvsvMessageID::tvsvMessageID(std::string component, std::string name,
                             std::vector<tvsvMessageArgument> arguments)
    : m_component(std::move(component)), m_name(std::move(name)),
      m_arguments(std::move(arguments)) {}

tvsvMessageID tvsvMessageID::fromIdentifier(const std::string& identifier,
                                            std::vector<tvsvMessageArgument> arguments) {
    const std::size_t colon = identifier.rfind(':');
    if (colon == std::string::npos) {
        return tvsvMessageID("", identifier, std::move(arguments));
    }
    return tvsvMessageID(identifier.substr(0, colon), identifier.substr(colon + 1),
                         std::move(arguments));
}

std::string tvsvMessageID::identifier() const {
    return m_component.empty() ? m_name : m_component + ":" + m_name;
}

tvsvMessageID& tvsvMessageID::addArgument(tvsvMessageArgument argument) {
    m_arguments.push_back(std::move(argument));
    return *this;
}
