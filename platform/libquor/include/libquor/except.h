// Exceptions of the foundation library. IException is the root of every
// exception the host's libraries raise; IUserException marks errors caused
// by user input, whose message text is shown to the user.
#pragma once

#include <exception>
#include <string>

namespace quor {
namespace except {

class IException : public std::exception {
public:
    ~IException() override;
    // The message identifier, such as "Component:name"; empty when none.
    virtual std::string getMessageID() const = 0;
    // The message text shown to the user.
    virtual std::string getMessageText() const = 0;
};

class IUserException : public IException {
public:
    ~IUserException() override;
};

// A user exception with a fixed identifier and text.
class UserException : public IUserException {
public:
    UserException(std::string messageID, std::string messageText);
    std::string getMessageID() const override { return m_messageID; }
    std::string getMessageText() const override { return m_messageText; }
    const char* what() const noexcept override { return m_messageText.c_str(); }

private:
    std::string m_messageID;
    std::string m_messageText;
};

} // namespace except
} // namespace quor
