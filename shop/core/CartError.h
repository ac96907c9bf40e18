#pragma once

#include "db/Error.h"
#include "db/Transaction.h"

#include <QString>
#include <stdexcept>

namespace zuk::shop {

// A cart or quick-list action that failed and was rolled back whole: message() is for the user,
// detail() the server's own words for diagnostics.
class CartError : public std::runtime_error
{
public:
    explicit CartError(const QString& message, const QString& detail = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_detail(detail)
    {
    }

    QString message() const { return m_message; }
    QString detail() const { return m_detail; }

private:
    QString m_message;
    QString m_detail;
};

// Runs body in one transaction; a database error rolls all of it back and becomes a CartError with
// the given words for the user.
template <class Body> void allOrNothing(db::Connection& connection, const QString& failure, Body&& body)
{
    try {
        db::Transaction t(connection);
        body();
        t.commit();
    } catch (const db::Error& e) {
        throw CartError(failure, e.message());
    }
}

} // namespace zuk::shop
