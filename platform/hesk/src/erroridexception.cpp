#include <hesk/erroridexception.h>

#include <cstdarg>
#include <cstdio>
#include <vector>

ErrorIdException::ErrorIdException(const std::string& id, const std::string& message)
    : tvsvHESKException(tvsvDiagnosticImpl(tvsvMessageID::fromIdentifier(id), message)) {}

ErrorIdException::ErrorIdException(const char* id, const char* message)
    : ErrorIdException(std::string(id != nullptr ? id : ""),
                       std::string(message != nullptr ? message : "")) {}

namespace hesk {

std::string formatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string text;
    if (length > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<std::size_t>(length));
    }
    va_end(args);
    return text;
}

} // namespace hesk
