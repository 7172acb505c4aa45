// The error exception of the older object system: an error identifier and a
// message text. It is the kind that the system's entry points throw
// (tvsvHESKException), so code that catches host user exceptions reads its
// identifier and text like any other.
#pragma once

#include <hesk/heskmessages.h>

#include <tv_services/exception.h>

#include <string>

class ErrorIdException : public tvsvHESKException {
public:
    // Null texts read as empty.
    ErrorIdException(const char* id, const char* message);
    ErrorIdException(const std::string& id, const std::string& message);

    std::string getId() const { return identifier(); }
    const std::string& getMessage() const { return diagnostic().text(); }
};

namespace hesk {

// The printf text of `format` with the arguments filled in.
std::string formatText(const char* format, ...);

// Throws the message of the table with its printf arguments filled in.
template <class... Args> [[noreturn]] void throwError(const Message& message, Args... args) {
    throw ErrorIdException(message.id, formatText(message.text, args...));
}

} // namespace hesk
