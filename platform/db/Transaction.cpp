#include "db/Transaction.h"

#include "db/Connection.h"

namespace db {

Transaction::Transaction(Connection& connection) : m_connection(connection)
{
    m_connection.beginTransaction();
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    try {
        m_connection.rollback();
    } catch (...) {
        // A failed rollback leaves the server to discard the transaction with the session.
    }
}

void Transaction::commit()
{
    m_done = true; // a failed commit is over as well: the server has rolled back
    m_connection.commit();
}

} // namespace db
