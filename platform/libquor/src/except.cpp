/*
 * Defines the exception destructors out of line and moves a user exception's identifier and text
 * into its members.
 */
#include <libquor/except.h>

#include <utility>

namespace quor {
namespace except {

IException::~IException() = default;

IUserException::~IUserException() = default;

UserException::UserException(std::string messageID, std::string messageText)
    : m_messageID(std::move(messageID)), m_messageText(std::move(messageText)) {}

} // namespace except
} // namespace quor
