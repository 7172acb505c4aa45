// Message identifiers: a component ("Ferrovane:vek"), a colon and the
// message's own name, with the arguments that fill the message's template.
#pragma once

#include <tv_services/tvsvstring.h>

#include <boost/variant.hpp>

#include <cstdint>
#include <string>
#include <vector>

// One message argument: a text, an integer or a double.
class tvsvMessageArgument {
public:
    using Value = boost::variant<std::string, std::int64_t, double>;

    tvsvMessageArgument(const char* text) : m_value(std::string(text ? text : "")) {}
    tvsvMessageArgument(std::string text) : m_value(std::move(text)) {}
    tvsvMessageArgument(const tvsvString& text) : m_value(text.toUTF8()) {}
    tvsvMessageArgument(int value) : m_value(static_cast<std::int64_t>(value)) {}
    tvsvMessageArgument(long value) : m_value(static_cast<std::int64_t>(value)) {}
    tvsvMessageArgument(long long value) : m_value(static_cast<std::int64_t>(value)) {}
    tvsvMessageArgument(unsigned value) : m_value(static_cast<std::int64_t>(value)) {}
    tvsvMessageArgument(unsigned long value) : m_value(static_cast<std::int64_t>(value)) {}
    tvsvMessageArgument(unsigned long long value) : m_value(static_cast<std::int64_t>(value)) {}
    tvsvMessageArgument(double value) : m_value(value) {}

    const Value& value() const { return m_value; }
    // The text put into messages: texts as they are, integers in decimal,
    // doubles in the shortest form that reads back to the same value.
    std::string text() const;

    friend bool operator==(const tvsvMessageArgument& a, const tvsvMessageArgument& b) {
        return a.m_value == b.m_value;
    }
    friend bool operator!=(const tvsvMessageArgument& a, const tvsvMessageArgument& b) {
        return !(a == b);
    }

private:
    Value m_value;
};

class tvsvMessageID {
public:
    tvsvMessageID(std::string component, std::string name,
                  std::vector<tvsvMessageArgument> arguments = {});
    // From a full identifier: the name is the part after the last colon.
    static tvsvMessageID fromIdentifier(const std::string& identifier,
                                        std::vector<tvsvMessageArgument> arguments = {});

    const std::string& component() const { return m_component; }
    const std::string& name() const { return m_name; }
    // component + ":" + name (just the name when there is no component).
    std::string identifier() const;
    const std::vector<tvsvMessageArgument>& arguments() const { return m_arguments; }
    tvsvMessageID& addArgument(tvsvMessageArgument argument);

private:
    std::string m_component;
    std::string m_name;
    std::vector<tvsvMessageArgument> m_arguments;
};
