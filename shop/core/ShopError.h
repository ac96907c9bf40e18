#pragma once

#include "db/Error.h"
#include "db/Transaction.h"

#include <QString>
#include <stdexcept>

namespace zuk::shop {

// A shop action (cart, quick list, address) that failed and wrote nothing: message() is for the
// user, detail() the server's own words for diagnostics.
class ShopError : public std::runtime_error
{
public:
    explicit ShopError(const QString& message, const QString& detail = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_detail(detail)
    {
    }

    QString message() const { return m_message; }
    QString detail() const { return m_detail; }

private:
    QString m_message;
    QString m_detail;
};

using CartError = ShopError;
using AddressError = ShopError;

// Runs body in one transaction; a database error rolls all of it back and becomes a ShopError with
// the given words for the user.
template <class Body> void allOrNothing(db::Connection& connection, const QString& failure, Body&& body)
{
    try {
        db::Transaction t(connection);
        body();
        t.commit();
    } catch (const db::Error& e) {
        throw ShopError(failure, e.message());
    }
}

} // namespace zuk::shop
