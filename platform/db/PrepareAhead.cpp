/*
 * Prepares statements on a connection's session, either at once (prepareAhead) or in the
 * connection's idle time through an IdlePreparer. There is one IdlePreparer per connection,
 * created on first use as the connection's QObject child and found again with findChild. Each text
 * is turned from ':name' parameters into its positional form before preparing, so it matches what
 * the statement later runs. The idle queue advances on a single-shot timer, one statement per
 * timeout, and each turn reschedules the next.
 */
#include "db/PrepareAhead.h"

#include "db/Connection.h"
#include "db/SqlText.h"
#include "db/Statement.h"

#include <QTimer>

namespace db {

namespace {

QByteArray positionalText(const QString& statement)
{
    return sql::toPositional(statement).text.toUtf8();
}

// The queue of one connection, its child.
class IdlePreparer : public QObject
{
    Q_OBJECT
public:
    explicit IdlePreparer(Connection& connection) : QObject(&connection), m_connection(connection)
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &IdlePreparer::prepareNext);
    }

    void add(const QStringList& statements)
    {
        // Walking backwards and prepending puts the whole new list at the front in its given order
        // and drops earlier copies. Example: waiting [C, A] plus add([A, B]) gives [A, B, C].
        for (auto it = statements.crbegin(); it != statements.crend(); ++it) {
            m_waiting.removeAll(*it);
            m_waiting.prepend(*it);
        }
        schedule(0);
    }
    int waiting() const { return static_cast<int>(m_waiting.size()); }

private:
    void schedule(int ms)
    {
        if (!m_waiting.isEmpty() && !m_timer.isActive())
            m_timer.start(ms);
    }

    void prepareNext()
    {
        if (m_waiting.isEmpty())
            return;
        const QString statement = m_waiting.first();
        bool ran = false;
        try {
            // runWhenIdle returns false when the connection is busy, and the statement then stays
            // first in the queue.
            ran = m_connection.runWhenIdle([&](Attempt& a) {
                Statement st(m_connection);
                st.prepareOnly(a, positionalText(statement), statement);
            });
        } catch (const Error&) {
            // A refused prepare also counts as done, so that one statement does not block the
            // queue.
            ran = true; // refused: its own run will say why
        }
        // Counts consecutive busy turns. After 250 turns of 20 ms, about five seconds, the queue
        // is given up.
        m_busyTurns = ran ? 0 : m_busyTurns + 1;
        if (ran)
            m_waiting.removeFirst();
        else if (!m_connection.isOpen() || m_busyTurns > kMaxBusyTurns)
            m_waiting.clear(); // each is then prepared with its first run
        // Busy: try again shortly, without spinning inside another statement's wait.
        schedule(ran ? 0 : kBusyRetryMs);
    }

    static constexpr int kBusyRetryMs = 20;
    static constexpr int kMaxBusyTurns = 250; // about five seconds

    Connection& m_connection;
    QStringList m_waiting;
    int m_busyTurns = 0;
    QTimer m_timer;
};

IdlePreparer* preparerOf(const Connection& connection)
{
    // Direct children only, so only the preparer this file created for this connection is found.
    return connection.findChild<IdlePreparer*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

int prepareAhead(Connection& connection, const QStringList& statements)
{
    int prepared = 0;
    for (const QString& statement : statements) {
        const QByteArray text = positionalText(statement);
        // Preparing changes nothing on the server, so it may run again after a reconnection.
        connection.run(Work::Read, statement, [&](Attempt& a) {
            Statement st(connection);
            if (st.prepareOnly(a, text, statement))
                ++prepared;
        });
    }
    return prepared;
}

void prepareWhenIdle(Connection& connection, const QStringList& statements)
{
    if (statements.isEmpty())
        return;
    IdlePreparer* p = preparerOf(connection);
    // Being the connection's child, the preparer is deleted with it.
    if (!p)
        p = new IdlePreparer(connection); // owned by the connection
    p->add(statements);
}

int waitingToPrepare(const Connection& connection)
{
    const IdlePreparer* p = preparerOf(connection);
    return p ? p->waiting() : 0;
}

} // namespace db

#include "PrepareAhead.moc"
