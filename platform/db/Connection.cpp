#include "db/Connection.h"

#include "db/SqlText.h"

#include <QCoreApplication>
#include <QHash>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>
#include <thread>
#ifndef _WIN32
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#endif

namespace db {

namespace {

// Which connection a socket belongs to, for the client library's wait callback (it is told only the
// socket). GUI-thread connections only; a connection being opened is found by the thread instead.
QHash<int, Connection*>& connectionsBySocket()
{
    static QHash<int, Connection*> bySocket;
    return bySocket;
}
thread_local Connection* t_opening = nullptr;

bool onGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

int pollFor(int fd, bool read, int timeoutMs)
{
#ifndef _WIN32
    pollfd p{fd, static_cast<short>(read ? POLLIN : POLLOUT), 0};
    int rc;
    do {
        rc = ::poll(&p, 1, timeoutMs);
    } while (rc < 0 && errno == EINTR);
    if (rc == 0)
        errno = ETIMEDOUT;
    return rc;
#else
    (void)fd;
    (void)read;
    (void)timeoutMs;
    return 1;
#endif
}

// The client library calls this whenever it would wait on the server's socket.
int waitOnSocket(my_socket fd, my_bool read, int timeoutMs)
{
    Connection* c = nullptr;
    if (onGuiThread()) {
        c = connectionsBySocket().value(static_cast<int>(fd), nullptr);
        if (!c)
            c = t_opening;
    }
    if (c)
        return c->waitForServer(static_cast<int>(fd), read != 0, timeoutMs);
    return pollFor(static_cast<int>(fd), read != 0, timeoutMs);
}

// TLS with the server's certificate checked, where the settings ask for it (the library copies the
// paths).
void requireTls(MYSQL* m, const ConnectionSettings& s)
{
    if (!s.tls)
        return;
    my_bool on = 1;
    const QByteArray ca = s.caFile.toLocal8Bit(), caPath = s.caPath.toLocal8Bit();
    if (!ca.isEmpty())
        mysql_optionsv(m, MYSQL_OPT_SSL_CA, ca.constData());
    if (!caPath.isEmpty())
        mysql_optionsv(m, MYSQL_OPT_SSL_CAPATH, caPath.constData());
    mysql_optionsv(m, MYSQL_OPT_SSL_ENFORCE, &on);
    mysql_optionsv(m, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
}

// A reply within this never sees the event loop: nothing else the window would run meanwhile (a queued
// call, a paint that loads on demand) can want the connection while it is busy.
constexpr int kQuickReplyMs = 1000;

} // namespace

Connection::Connection(QObject* parent) : QObject(parent) {}

Connection::Connection(const ConnectionSettings& settings, QObject* parent)
    : QObject(parent), m_settings(settings)
{
}

Connection::~Connection()
{
    dropSession();
}

void Connection::open()
{
    if (!m_mysql)
        connectNow();
}

void Connection::close()
{
    dropSession();
    m_txDepth = 0;
    m_txBroken.clear();
}

quint64 Connection::serverThreadId() const
{
    return m_mysql ? mysql_thread_id(m_mysql) : 0;
}

void Connection::dropSession()
{
    if (m_mysql) {
        connectionsBySocket().remove(static_cast<int>(mysql_get_socket(m_mysql)));
        mysql_close(m_mysql); // also invalidates the session's prepared statements
        m_mysql = nullptr;
    }
    dropKeptStatements();
}

void Connection::dropKeptStatements()
{
    // Cut loose by mysql_close already (or about to go with the session): closing only frees memory.
    for (const Kept& k : std::as_const(m_kept))
        mysql_stmt_close(k.stmt);
    m_kept.clear();
}

st_mysql_stmt* Connection::takeStatement(const QByteArray& text)
{
    const auto it = m_kept.find(text);
    if (it == m_kept.end())
        return nullptr;
    MYSQL_STMT* stmt = it->stmt;
    m_kept.erase(it);
    return stmt;
}

void Connection::keepStatement(const QByteArray& text, st_mysql_stmt* stmt, quint64 session)
{
    if (!stmt)
        return;
    if (!m_mysql || session != m_session || m_kept.contains(text)) {
        mysql_stmt_close(stmt);
        return;
    }
    if (m_kept.size() >= kMaxKeptStatements) {
        // The least recently used goes; closing it sends one packet that has no answer.
        auto oldest = m_kept.begin();
        for (auto it = m_kept.begin(); it != m_kept.end(); ++it)
            if (it->lastUse < oldest->lastUse)
                oldest = it;
        mysql_stmt_close(oldest->stmt);
        m_kept.erase(oldest);
    }
    m_kept.insert(text, Kept{stmt, ++m_useClock});
}

bool Connection::peerHasClosed() const
{
#ifdef _WIN32
    return false;
#else
    if (!m_mysql)
        return false;
    const my_socket fd = mysql_get_socket(m_mysql);
    if (fd < 0)
        return false;
    pollfd p{fd, POLLIN | POLLRDHUP, 0};
    if (poll(&p, 1, 0) <= 0)
        return false;
    if (p.revents & (POLLHUP | POLLERR | POLLRDHUP | POLLNVAL))
        return true;
    // Readable while idle: only the end of the stream says so for certain (under TLS the layer may
    // have records of its own waiting).
    char c;
    return ::recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
#endif
}

namespace {
void keepAlive(MYSQL* m, const ConnectionSettings& s)
{
#ifndef _WIN32
    const my_socket fd = mysql_get_socket(m);
    if (fd < 0 || s.keepAliveIdle == 0)
        return;
    int on = 1, idle = int(s.keepAliveIdle), interval = int(std::max(1u, s.keepAliveInterval)), probes = 3;
    if (setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) != 0)
        return; // a local socket has none; nothing to do
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
    // Data sent and never acknowledged counts too, over the same span.
    unsigned int unacknowledged = unsigned(idle + interval * probes) * 1000u;
    setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &unacknowledged, sizeof unacknowledged);
#else
    (void)m;
    (void)s;
#endif
}
} // namespace

void Connection::connectNow()
{
    MYSQL* m = mysql_init(nullptr);
    if (!m)
        throw Error(CR_OUT_OF_MEMORY, QStringLiteral("HY000"), QStringLiteral("out of memory"));
    const ConnectionSettings& s = m_settings;
    const unsigned connectTimeout =
        m_session > 0 && s.reconnectTimeout ? s.reconnectTimeout : s.connectTimeout;
    mysql_optionsv(m, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
    if (s.readTimeout)
        mysql_optionsv(m, MYSQL_OPT_READ_TIMEOUT, &s.readTimeout);
    if (s.writeTimeout)
        mysql_optionsv(m, MYSQL_OPT_WRITE_TIMEOUT, &s.writeTimeout);
    mysql_optionsv(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // Every wait on the server goes through waitForServer, so that the window keeps painting and the
    // bound holds for every call.
    mysql_optionsv(m, MARIADB_OPT_IO_WAIT, &waitOnSocket);
    my_bool off = 0;
    // Reconnection is ours to do, so that the lost handler decides and per-session state is rebuilt.
    mysql_optionsv(m, MYSQL_OPT_RECONNECT, &off);
    if (s.compress)
        mysql_optionsv(m, MYSQL_OPT_COMPRESS, nullptr);
    requireTls(m, s);
    const QByteArray host = s.host.toUtf8(), user = s.user.toUtf8(), password = s.password.toUtf8(),
                     database = s.database.toUtf8(), socket = s.socket.toLocal8Bit();
    ++m_roundTrips;
    const auto connect = [&] {
        return mysql_real_connect(m, socket.isEmpty() ? host.constData() : nullptr, user.constData(),
                                  password.constData(), database.isEmpty() ? nullptr : database.constData(),
                                  s.port, socket.isEmpty() ? nullptr : socket.constData(),
                                  CLIENT_MULTI_RESULTS) != nullptr;
    };
    bool connected = false;
    if (m_session > 0 && m_connectWait) {
        // A reconnection may wait the whole time-out on a server that does not answer: the handle is
        // only touched by the helper thread until it has ended, and this thread keeps its window.
        std::atomic<bool> finished{false};
        m_connecting = true;
        std::thread attempt([&] {
            connected = connect();
            finished.store(true);
        });
        try {
            m_connectWait([&] { return finished.load(); });
        } catch (...) {
            attempt.join();
            m_connecting = false;
            mysql_close(m);
            throw;
        }
        attempt.join();
        m_connecting = false;
    } else {
        Connection* const outer = t_opening;
        t_opening = this;
        connected = connect();
        t_opening = outer;
    }
    if (!connected) {
        m_stopRequested = false; // a stop while connecting fails the open as it is
        Error e = Error::fromConnection(m, QString());
        mysql_close(m);
        throw e;
    }
    keepAlive(m, s);
    m_mysql = m;
    ++m_session;
    if (onGuiThread())
        connectionsBySocket().insert(static_cast<int>(mysql_get_socket(m)), this);
}

int Connection::waitForServer(int socket, bool read, int timeoutMs)
{
    // The library's own time-out where it has one (connecting), else the bound for a reply.
    int limit = m_settings.readTimeout > 0 ? int(m_settings.readTimeout) * 1000 : -1;
    if (timeoutMs >= 0)
        limit = limit < 0 ? timeoutMs : std::min(limit, timeoutMs);
    const int quick = limit < 0 ? kQuickReplyMs : std::min(limit, kQuickReplyMs);
    const int rc = pollFor(socket, read, quick);
    if (rc != 0 || limit == quick)
        return rc;
    const int left = limit < 0 ? -1 : limit - quick;
    if (!m_replyWait || m_waiting > 0)
        return pollFor(socket, read, left);
    ++m_waiting;
    WaitResult result;
    try {
        result = m_replyWait(ServerWait{socket, read, left});
    } catch (...) {
        result = WaitResult::TimedOut; // nothing may pass through the library; the statement fails
    }
    --m_waiting;
    switch (result) {
    case WaitResult::Ready:
        return 1;
    case WaitResult::Stopped:
        m_stopRequested = true;
        cancelOnServer();
        break;
    case WaitResult::TimedOut:
        break;
    }
    errno = ETIMEDOUT;
    return 0;
}

void Connection::cancelOnServer() const
{
    if (!m_mysql)
        return;
    const quint64 id = mysql_thread_id(m_mysql);
    ConnectionSettings s = m_settings;
    // The session itself is given up on; a server that still works stops the statement, one that
    // hangs never answers this either, and the thread gives up after its own short time-outs.
    std::thread([s, id] {
        MYSQL* k = mysql_init(nullptr);
        if (!k)
            return;
        const unsigned timeout = std::max(1u, s.reconnectTimeout);
        mysql_optionsv(k, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
        mysql_optionsv(k, MYSQL_OPT_READ_TIMEOUT, &timeout);
        mysql_optionsv(k, MYSQL_OPT_WRITE_TIMEOUT, &timeout);
        requireTls(k, s);
        const QByteArray host = s.host.toUtf8(), user = s.user.toUtf8(), password = s.password.toUtf8(),
                         socket = s.socket.toLocal8Bit();
        if (mysql_real_connect(k, socket.isEmpty() ? host.constData() : nullptr, user.constData(),
                               password.constData(), nullptr, s.port,
                               socket.isEmpty() ? nullptr : socket.constData(), 0)) {
            const QByteArray kill = "KILL QUERY " + QByteArray::number(id);
            mysql_real_query(k, kill.constData(), static_cast<unsigned long>(kill.size()));
        }
        mysql_close(k);
    }).detach();
}

namespace {
// A server that cannot be reached at all; after an earlier loss this is the same event to the user.
bool isUnreachable(const Error& e)
{
    switch (e.number()) {
    case CR_CONNECTION_ERROR:
    case CR_CONN_HOST_ERROR:
    case CR_UNKNOWN_HOST:
    case CR_SERVER_HANDSHAKE_ERR:
        return true;
    default:
        return e.isConnectionLost();
    }
}

const QString kCommit = QStringLiteral("COMMIT");
const QString kEndedUnderTheWork = QStringLiteral(
    "The transaction ended under the work before its COMMIT (rolled back by the server, or ended by a "
    "statement)");

// Why a transaction can no longer commit, as the error its next statement (or COMMIT) gets: one that
// ended under the work fails like a deadlock, so that the unit of work runs it again.
Error brokenTransaction(const QString& why, const QString& statement)
{
    if (why == kEndedUnderTheWork)
        return Error(ER_LOCK_DEADLOCK, QStringLiteral("40001"), why, statement);
    return Error(CR_SERVER_LOST, QStringLiteral("HY000"), why, statement);
}

// After a reply inside a transaction: whether the server no longer holds it open. Every reply (OK or
// end of rows; text, prepared or bulk) carries the server's status flags, and with autocommit on
// "in a transaction" is set exactly while the START TRANSACTION holds. A transaction aborted by a
// cluster conflict that the reply did not report shows here, before anything more runs outside it.
bool transactionEnded(MYSQL* mysql)
{
    unsigned int status = 0;
    if (mariadb_get_infov(mysql, MARIADB_CONNECTION_SERVER_STATUS, &status) != 0)
        return false;
    return (status & SERVER_STATUS_IN_TRANS) == 0;
}

} // namespace

void Connection::reconnectAfter(const Error& lost)
{
    Error last = lost;
    for (;;) {
        LostAction action = LostAction::Raise;
        if (m_lostHandler) {
            // Only one loss is handled at a time: statements asked for meanwhile are refused.
            m_handlingLoss = true;
            m_stopped = m_stopRequested;
            m_stopRequested = false;
            try {
                action = m_lostHandler(last);
            } catch (...) {
                m_handlingLoss = m_stopped = false;
                throw;
            }
            m_handlingLoss = m_stopped = false;
        }
        m_stopRequested = false;
        if (action == LostAction::Raise)
            throw last;
        try {
            connectNow();
        } catch (const Error& e) {
            if (!isUnreachable(e))
                throw;
            last = e; // a failed attempt counts as one more loss
            continue;
        }
        m_lastAction = action;
        break;
    }
    if (m_txDepth > 0)
        m_reconnectPending = true; // rebuilt once the broken transaction is cleared
    else
        announceReconnection();
}

void Connection::announceReconnection()
{
    m_reconnectPending = false;
    try {
        emit reconnected();
    } catch (...) {
        // The receivers report their own failures; a reconnection stays a reconnection.
    }
}

void Connection::refuseNonTransactionalWrite(const QString& statement) const
{
    for (const QString& table : sql::writtenTables(statement)) {
        const auto found = m_nonTransactional.constFind(table);
        if (found != m_nonTransactional.constEnd())
            throw Error::usage(QStringLiteral("The table %1 cannot take part in a transaction (its engine is "
                                              "%2), so the change was not made.")
                                   .arg(table, found.value()),
                               statement);
    }
}

namespace {
struct RunningScope
{
    explicit RunningScope(int& n) : count(n) { ++count; }
    ~RunningScope() { --count; }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;
    int& count;
};
} // namespace

void Connection::run(Work work, const QString& statement, const std::function<void(Attempt&)>& body)
{
    if (m_connecting)
        throw Error(CR_SERVER_LOST, QStringLiteral("HY000"),
                    QStringLiteral("The connection to the database is being made again"), statement);
    if (m_waiting > 0 || m_handlingLoss)
        throw Error(CR_SERVER_LOST, QStringLiteral("HY000"),
                    QStringLiteral("The connection to the database is waiting for the server"), statement);
    if (m_txDepth > 0 && !m_txBroken.isEmpty())
        throw brokenTransaction(m_txBroken, statement);
    if (m_txDepth > 0 && work == Work::Write && !m_nonTransactional.isEmpty())
        refuseNonTransactionalWrite(statement);
    if (m_statementObserver && !statement.isEmpty())
        m_statementObserver(statement);
    const RunningScope running(m_running);
    for (;;) {
        Attempt attempt;
        try {
            if (!m_mysql) {
                try {
                    connectNow();
                } catch (const Error& e) {
                    // Never connected: the caller's own failure path. Lost before: the lost handler.
                    if (m_session == 0 || !isUnreachable(e))
                        throw;
                    reconnectAfter(e);
                    if (m_lastAction == LostAction::Reconnect)
                        throw;
                }
            }
            attempt.mysql = m_mysql;
            attempt.session = m_session;
            if (peerHasClosed())
                throw Error(CR_SERVER_GONE_ERROR, QStringLiteral("HY000"),
                            QStringLiteral("The server closed the connection"), statement);
            body(attempt);
            if (m_txDepth > 0 && statement != kCommit && transactionEnded(attempt.mysql)) {
                m_txBroken = kEndedUnderTheWork;
                throw brokenTransaction(m_txBroken, statement);
            }
            return;
        } catch (const Error& e) {
            if (!e.isConnectionLost() || !attempt.mysql) {
                m_stopRequested = false;
                throw;
            }
            const Error lost = m_stopRequested ? Error(CR_SERVER_LOST, QStringLiteral("HY000"),
                                                       QStringLiteral("Stopped waiting for the server"),
                                                       statement)
                                               : e;
            dropSession();
            const bool inTx = m_txDepth > 0;
            if (inTx) // the server has rolled it back; nothing of it may run again
                m_txBroken =
                    QStringLiteral("The transaction was cut off by a lost connection and rolled back");
            reconnectAfter(lost);
            const bool mayRepeat = !inTx && (work == Work::Read || !attempt.sent);
            if (m_lastAction == LostAction::Reconnect || !mayRepeat)
                throw;
        }
    }
}

bool Connection::runWhenIdle(const std::function<void(Attempt&)>& body)
{
    if (!m_mysql || m_running > 0 || m_connecting || m_txDepth > 0)
        return false;
    if (peerHasClosed())
        return true;
    const RunningScope running(m_running);
    Attempt attempt;
    attempt.mysql = m_mysql;
    attempt.session = m_session;
    try {
        body(attempt);
    } catch (const Error& e) {
        if (!e.isConnectionLost())
            throw;
    }
    return true;
}

void Connection::checkSession()
{
    if (m_mysql)
        run(Work::Read, QString(), [](Attempt&) {});
}

void Connection::execText(const QString& statement, Work work)
{
    const QByteArray text = statement.toUtf8();
    run(work, statement, [&](Attempt& a) {
        a.sent = true;
        ++m_roundTrips;
        if (mysql_real_query(a.mysql, text.constData(), static_cast<unsigned long>(text.size())) != 0)
            throw Error::fromConnection(a.mysql, statement);
        // Drain whatever came back so the connection is free for the next statement.
        do {
            if (MYSQL_RES* res = mysql_store_result(a.mysql))
                mysql_free_result(res);
        } while (mysql_next_result(a.mysql) == 0);
    });
}

QList<QStringList> Connection::selectText(const QString& statement)
{
    const QByteArray text = statement.toUtf8();
    QList<QStringList> rows;
    run(Work::Read, statement, [&](Attempt& a) {
        a.sent = true;
        ++m_roundTrips;
        rows.clear();
        if (mysql_real_query(a.mysql, text.constData(), static_cast<unsigned long>(text.size())) != 0)
            throw Error::fromConnection(a.mysql, statement);
        MYSQL_RES* res = mysql_store_result(a.mysql);
        if (!res) {
            if (mysql_field_count(a.mysql) != 0)
                throw Error::fromConnection(a.mysql, statement);
            return;
        }
        const unsigned int n = mysql_num_fields(res);
        while (MYSQL_ROW row = mysql_fetch_row(res)) {
            const unsigned long* lengths = mysql_fetch_lengths(res);
            QStringList cells;
            for (unsigned int i = 0; i < n; ++i)
                cells << (row[i] ? QString::fromUtf8(row[i], static_cast<qsizetype>(lengths[i])) : QString());
            rows << cells;
        }
        mysql_free_result(res);
        while (mysql_next_result(a.mysql) == 0)
            if (MYSQL_RES* more = mysql_store_result(a.mysql))
                mysql_free_result(more);
    });
    return rows;
}

void Connection::beginTransaction()
{
    if (m_txDepth > 0) {
        ++m_txDepth; // an inner scope joins the outer transaction
        return;
    }
    // Starting is safe to repeat: nothing has happened yet.
    execText(QStringLiteral("START TRANSACTION"), Work::Read);
    m_txDepth = 1;
    m_txBroken.clear();
    m_txSession = m_session;
}

void Connection::commit()
{
    if (m_txDepth == 0)
        throw Error::usage(QStringLiteral("commit without a transaction"));
    if (m_txDepth > 1) {
        --m_txDepth;
        return;
    }
    const QString broken = m_txBroken;
    if (!broken.isEmpty()) {
        m_txDepth = 0;
        m_txBroken.clear();
        if (m_reconnectPending)
            announceReconnection();
        throw brokenTransaction(broken, kCommit);
    }
    try {
        // Still inside the transaction while the COMMIT goes, so that a session found lost on the
        // way never has the COMMIT run again on a new one (where it would commit nothing).
        execText(kCommit);
    } catch (const Error& e) {
        m_txDepth = 0;
        m_txBroken.clear();
        if (m_reconnectPending)
            announceReconnection();
        // The request may have reached the server and been carried out before the reply was lost.
        if (e.isConnectionLost())
            throw CommitUnknown(e);
        throw;
    }
    m_txDepth = 0;
}

void Connection::rollback()
{
    if (m_txDepth == 0)
        return;
    const bool sameSession = m_mysql && m_session == m_txSession;
    if (m_txBroken.isEmpty() && sameSession) {
        const int depth = m_txDepth;
        m_txDepth = 0; // so that the statement below is not refused
        try {
            execText(QStringLiteral("ROLLBACK"));
        } catch (...) {
            m_txDepth = depth;
        }
        m_txDepth = depth;
    }
    if (--m_txDepth > 0) {
        // An inner scope failed: the whole transaction is gone, and the outer scope cannot commit it.
        m_txBroken = QStringLiteral("The transaction was rolled back by an inner step");
        return;
    }
    m_txBroken.clear();
    if (m_reconnectPending)
        announceReconnection();
}

} // namespace db
