#pragma once

#include "db/ConnectionSettings.h"
#include "db/Error.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <functional>

struct st_mysql;
struct st_mysql_stmt;

namespace db {

// What to do when a statement finds the connection lost.
enum class LostAction
{
    Raise,           // the statement throws its error
    Reconnect,       // open a new connection, then the statement throws its error
    ReconnectExecute // open a new connection and run the statement again where that is safe
};

// What a statement does, which decides whether it may run again after a lost connection.
enum class Work
{
    Read,
    Write
};

// One attempt at running a statement, handed to the body given to Connection::run.
struct Attempt
{
    st_mysql* mysql = nullptr;
    quint64 session = 0; // changes with every (re)connection
    bool sent = false;   // set by the body just before the statement itself goes to the server
};

// The one server connection. All work runs on the thread that owns it.
class Connection : public QObject
{
    Q_OBJECT
public:
    using LostHandler = std::function<LostAction(const Error&)>;

    explicit Connection(QObject* parent = nullptr);
    explicit Connection(const ConnectionSettings& settings, QObject* parent = nullptr);
    ~Connection() override;

    const ConnectionSettings& settings() const { return m_settings; }
    void setSettings(const ConnectionSettings& settings) { m_settings = settings; }

    void open(); // throws db::Error when the server cannot be reached
    void close();
    bool isOpen() const { return m_mysql != nullptr; }

    // Server-side id of the current session (for KILL), 0 when closed.
    quint64 serverThreadId() const;
    // Changes with every successful open; prepared statements of an older session are stale.
    quint64 session() const { return m_session; }

    void setLostHandler(LostHandler handler) { m_lostHandler = std::move(handler); }
    // How this thread waits while a reconnection is being made on a thread of its own: called with
    // a test that turns true when the attempt has ended, it returns then (showing a notice and
    // keeping the window painted meanwhile). Without one the attempt blocks this thread. A statement
    // asked for meanwhile (a timer's) is refused as a lost connection, never run on the half-made
    // session.
    using ConnectWait = std::function<void(const std::function<bool()>& finished)>;
    void setConnectWait(ConnectWait wait) { m_connectWait = std::move(wait); }

    // How this thread waits for a reply that has not come at once (every call into the client library
    // waits here): given the socket, the direction and the milliseconds left of the bound, it returns
    // when the socket is ready, when the time is up, or when the person chose to stop waiting. The
    // window is meant to keep painting meanwhile. Without one the thread blocks until the bound.
    enum class WaitResult
    {
        Ready,
        TimedOut,
        Stopped
    };
    struct ServerWait
    {
        int socket = -1;
        bool read = true;
        int timeoutMs = 0;
    };
    using ReplyWait = std::function<WaitResult(const ServerWait& wait)>;
    void setReplyWait(ReplyWait wait) { m_replyWait = std::move(wait); }
    // A reply is being waited for in the reply wait, or the lost handler has its say: a statement
    // asked for meanwhile (a timer's) is refused as a lost connection and never reaches the server.
    bool isBusy() const { return m_waiting > 0 || m_handlingLoss || m_connecting; }
    // While the lost handler runs: the loss is the person's own stop, not the server's.
    bool stoppedByPerson() const { return m_stopped; }
    // For the client library's wait callback only.
    int waitForServer(int socket, bool read, int timeoutMs);
    // Called with each statement before it goes to the server; tests use it to cut the session at
    // a chosen point of a transaction.
    using StatementObserver = std::function<void(const QString& statement)>;
    void setStatementObserver(StatementObserver observer) { m_statementObserver = std::move(observer); }

    // Runs body, opening the connection first when it is closed. A lost connection goes to the lost
    // handler; the body runs again only for a read, or when it had not yet sent the statement, and
    // never inside a transaction.
    void run(Work work, const QString& statement, const std::function<void(Attempt&)>& body);
    // Work ahead of need (preparing statements): runs body only when the session is open and nothing
    // is under way on it (no statement waiting for its reply, no transaction, no reconnection); false
    // when it could not run for that, to try again later. A session found lost is left for the next
    // statement to find, so that the loss takes its usual path; other errors throw.
    bool runWhenIdle(const std::function<void(Attempt&)>& body);
    // Sends nothing: a session the server has closed since the last statement (killed, timed out)
    // is handled as a statement would find it lost, so that inside a transaction that transaction
    // fails here. For code that goes on to its next step without a statement in between.
    void checkSession();
    // Plain text statement without parameters and without a result (DDL, SET, transaction control).
    void execText(const QString& statement, Work work = Work::Write);
    // A statement without parameters sent as text, its rows read as texts (NULL as a null QString): one
    // round trip where a prepared statement on a new session would take two.
    QList<QStringList> selectText(const QString& statement);

    // Transactions; use db::Transaction rather than these. commit() throws CommitUnknown when the
    // connection is lost while the COMMIT is under way: it may or may not have been carried out.
    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_txDepth > 0; }

    // Tables (lower-case name -> engine) that cannot take part in a transaction. Inside a transaction
    // a write on one of them is refused before it reaches the server (db::Error), so that the
    // rollback leaves nothing half-written; outside one it runs as usual.
    void setNonTransactionalTables(const QMap<QString, QString>& tables) { m_nonTransactional = tables; }
    const QMap<QString, QString>& nonTransactionalTables() const { return m_nonTransactional; }

    // Prepared statements of the current session kept for running again, by their text. A statement
    // takes one while it runs and gives it back; closing or losing the session drops them all.
    st_mysql_stmt* takeStatement(const QByteArray& text);
    void keepStatement(const QByteArray& text, st_mysql_stmt* stmt, quint64 session);
    int keptStatements() const { return static_cast<int>(m_kept.size()); }
    static constexpr int kMaxKeptStatements = 64;

    // Requests sent to the server and answered, for tests and benchmarks.
    quint64 roundTrips() const { return m_roundTrips; }
    void resetRoundTrips() { m_roundTrips = 0; }
    void countRoundTrip(quint64 n = 1) { m_roundTrips += n; }

signals:
    // After every successful reconnection (not the first open): per-session state such as temporary
    // tables is gone and can be made again here. A reconnection inside a transaction is announced
    // when that transaction has been cleared (rolled back or failed to commit), so that the receivers
    // can run statements.
    void reconnected();

private:
    void connectNow();
    void dropSession();
    // Asks the lost handler until it gives up (throws) or a new session is open.
    void reconnectAfter(const Error& lost);
    void announceReconnection();
    void refuseNonTransactionalWrite(const QString& statement) const;

    // Whether the server has closed the session while it was idle (a killed session, a time-out):
    // seen before anything is sent, so that the statement counts as never sent.
    bool peerHasClosed() const;
    void dropKeptStatements();
    // Asks the server, on a connection of its own and off this thread, to stop the statement.
    void cancelOnServer() const;

    ConnectionSettings m_settings;
    st_mysql* m_mysql = nullptr;
    quint64 m_session = 0;
    quint64 m_roundTrips = 0;
    int m_running = 0; // statements under way: waiting for a reply may turn the event loop
    struct Kept
    {
        st_mysql_stmt* stmt = nullptr;
        quint64 lastUse = 0;
    };
    QHash<QByteArray, Kept> m_kept;
    quint64 m_useClock = 0;
    LostHandler m_lostHandler;
    ConnectWait m_connectWait;
    bool m_connecting = false;
    ReplyWait m_replyWait;
    int m_waiting = 0;           // reply waits under way (nested ones belong to other connections)
    bool m_handlingLoss = false; // the lost handler is running
    bool m_stopRequested = false; // the person stopped the wait; the statement fails as lost
    bool m_stopped = false;       // told to the lost handler
    StatementObserver m_statementObserver;
    QMap<QString, QString> m_nonTransactional;
    int m_txDepth = 0;
    QString m_txBroken; // why the open transaction can no longer commit
    quint64 m_txSession = 0;
    bool m_reconnectPending = false;             // reconnected inside a transaction, not yet announced
    LostAction m_lastAction = LostAction::Raise; // the handler's answer that led to the last reconnection
};

} // namespace db
