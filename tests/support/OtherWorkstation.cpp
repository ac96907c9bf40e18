#include "OtherWorkstation.h"

#include "TestConnection.h"
#include "Waiting.h"

namespace zuk::test {

OtherWorkstation::OtherWorkstation() : m_connection(std::make_unique<db::Connection>(dbSettings()))
{
    m_connection->open();
}

OtherWorkstation::~OtherWorkstation()
{
    if (m_watched)
        m_watched->setStatementObserver({});
    if (m_thread.joinable())
        m_thread.join();
}

void OtherWorkstation::before(db::Connection& watched, const QString& statementPart, Work work)
{
    m_watched = &watched;
    m_ran = false;
    // The observer stays installed after it fired (it may not replace itself while it runs).
    watched.setStatementObserver([this, statementPart, work = std::move(work)](const QString& statement) {
        if (m_ran || !statement.contains(statementPart, Qt::CaseInsensitive))
            return;
        m_ran = true;
        work(*m_connection);
    });
}

void OtherWorkstation::start(Work work)
{
    m_done = false;
    m_error = nullptr;
    m_threadSession = 0;
    m_thread = std::thread([this, work = std::move(work)] {
        try {
            db::Connection own(dbSettings());
            own.open();
            m_threadSession = own.serverThreadId();
            work(own);
        } catch (...) {
            m_error = std::current_exception();
        }
        m_done = true;
    });
}

bool OtherWorkstation::waitUntilWaiting()
{
    return pollUntil([this] {
        if (m_done)
            return true;
        const quint64 session = m_threadSession;
        if (session == 0)
            return false;
        // Waiting for a row lock, or (on a loaded machine the lock table may lag) still inside a
        // statement that the server runs, or held at a write guard: either way it has reached the lock.
        return db()
                   .scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM information_schema.INNODB_TRX WHERE "
                                          "trx_mysql_thread_id = ? AND trx_state = 'LOCK WAIT') + (SELECT "
                                          "COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ? AND "
                                          "(STATE LIKE '%lock%' OR INFO LIKE 'INSERT INTO jos_zuk_writeguard%'))"),
                           {QVariant::fromValue(session), QVariant::fromValue(session)})
                   .toInt() > 0;
    }) && !m_done;
}

void OtherWorkstation::finish()
{
    if (m_thread.joinable())
        m_thread.join();
    if (m_error) {
        std::exception_ptr error = m_error;
        m_error = nullptr;
        std::rethrow_exception(error);
    }
}

} // namespace zuk::test
