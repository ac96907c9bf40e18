#pragma once

#include "db/FieldInfo.h"
#include "db/ParamBinder.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <memory>

namespace db {

class Connection;
class ResultReader;
class RowStore;
struct Attempt;

// One server-side prepared statement of a connection's session (internal to this layer). Handles are
// kept on the connection by their text and taken again, so that a statement the session has run
// before costs one request; a new one is prepared with its first execution (in the same request
// where the protocol allows it, that is without compression).
class Statement
{
public:
    explicit Statement(Connection& connection);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Whether this handle holds text prepared in the attempt's session.
    bool isPrepared(const Attempt& attempt, const QByteArray& text) const;
    // Makes the handle ready to run text: one the session kept, or a new one that is prepared with
    // its first execution. Sends nothing.
    void prepare(Attempt& attempt, const QByteArray& text, const QString& statement);
    int paramCount() const;
    // Prepares text on the server now, so that its first execution is one request; the handle goes
    // back to the session's kept ones when this Statement ends. False when the session had it already.
    bool prepareOnly(Attempt& attempt, const QByteArray& text, const QString& statement);

    // Binds the values and runs the statement once.
    void execute(Attempt& attempt, const QVariantList& values);
    // Runs the statement once for every row of values, in one request (array binding).
    void executeBulk(Attempt& attempt, const QList<QVariantList>& rows);

    bool hasResult() const;
    // Reads every row of the result into the store; nothing of it stays on the connection.
    void fetchAll(FieldList& fields, RowStore& store);

    // From the next execute on, a result stays on the server behind a read-only cursor and comes
    // `rows` at a time per round trip, leaving the connection free in between; 0 reads it at once.
    void setPrefetchRows(unsigned long rows) { m_prefetchRows = rows; }
    // Reading a result in blocks: its columns and an empty store for them, then rows as asked
    // (every row left when maxRows < 0). fetchRows returns false once the result is read whole.
    void beginFetch(FieldList& fields, RowStore& store);
    bool fetchRows(RowStore& store, qsizetype maxRows);
    bool isFetching() const { return m_reader != nullptr; }
    // Gives up the rest of a result being read in blocks (the server closes its cursor).
    void cancelFetch();
    // Reads and discards what is left: further results of a CALL, its status.
    void drain();

    qint64 affectedRows() const;
    qint64 insertId() const;

private:
    [[noreturn]] void fail();
    void release();
    // Sends the execution, with the prepare in front when the handle is new.
    void run(Attempt& attempt, int params);
    void newHandle(Attempt& attempt);
    // Prepares the new handle's text on its own, one request; a refusal leaves no handle.
    void prepareOnServer();
    // Sets the handle up for the cursor setting asked, with a new handle when it changes.
    void useCursorSetting(Attempt& attempt);

    Connection& m_connection;
    MYSQL_STMT* m_stmt = nullptr;
    quint64 m_session = 0;
    QByteArray m_text;
    QString m_statement;
    bool m_unprepared = false; // prepared with the first execution
    bool m_clean = true;       // nothing of a result left unread: the handle may be kept
    ParamBinder m_params;
    static constexpr unsigned long kNeverExecuted = ~0UL;
    unsigned long m_prefetchRows = 0;
    unsigned long m_executedPrefetch = kNeverExecuted; // the cursor setting of the last execute
    std::unique_ptr<ResultReader> m_reader;
};

} // namespace db
