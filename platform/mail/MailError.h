#pragma once

#include <QString>
#include <stdexcept>

namespace mail {

// The mail program could not be given the message.
class MailError : public std::runtime_error
{
public:
    explicit MailError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace mail
