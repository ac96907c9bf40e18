#pragma once

#include <QString>
#include <stdexcept>

namespace zuk::orders {

// An administration action (users, customers) that was refused or failed and wrote nothing:
// message() is for the user, detail() the server's own words for diagnostics.
class AdminError : public std::runtime_error
{
public:
    explicit AdminError(const QString& message, const QString& detail = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_detail(detail)
    {
    }

    QString message() const { return m_message; }
    QString detail() const { return m_detail; }

private:
    QString m_message;
    QString m_detail;
};

} // namespace zuk::orders
