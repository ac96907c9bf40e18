#pragma once

#include "db/Error.h"
#include "db/UnitOfWork.h"

#include <QString>
#include <functional>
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

// Told when the reply to a COMMIT was lost and the lookup could not be made.
inline QString outcomeUnknownMessage()
{
    return QStringLiteral(
        "The connection to the database was lost while the change was being saved, and it "
        "could not be found out whether it was saved. Look whether it is there before you try "
        "again.");
}

// Runs body as one unit of work (db::runUnitOfWork): a database error rolls all of it back and becomes a
// ShopError with the given words for the user. After a lost COMMIT
// wasDone tells whether it was stored; without it, or when it cannot be asked, the user is told so.
template <class Body>
void allOrNothing(db::Connection& connection, const QString& failure, Body&& body,
                  const std::function<bool()>& wasDone = {})
{
    const db::WorkResult work = db::runUnitOfWork(
        connection,
        [&] {
            body();
            return true;
        },
        wasDone);
    if (work.outcome == db::Outcome::Unknown)
        throw ShopError(outcomeUnknownMessage(), work.detail);
    if (!work.done())
        throw ShopError(failure, work.detail);
}

} // namespace zuk::shop
