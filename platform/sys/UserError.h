#pragma once

#include <QString>
#include <stdexcept>

namespace sys {

// An error the person caused or can put right (a folder that cannot be written, a full disk, no mail
// program): told in plain words, never as a program error for support.
class UserError : public std::runtime_error
{
public:
    explicit UserError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The person stopped the work (Cancel in a progress window): it ends, leaving nothing behind, and
// there is nothing to tell.
class Cancelled : public std::exception
{
public:
    const char* what() const noexcept override { return "cancelled"; }
};

} // namespace sys
