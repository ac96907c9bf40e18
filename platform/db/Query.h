#pragma once

#include "db/Dataset.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <algorithm>
#include <functional>
#include <memory>

namespace db {

class Connection;
class Statement;

// A master-detail link: the detail's parameter (or, when its statement has no such parameter, its
// field) takes the master's field value.
struct MasterLink
{
    QString detail;
    QString master;
};

// A statement that returns rows, with ':name' parameters bound on a server-side prepared statement.
// Opening reads every row into memory, so the connection is free again at once; with a fetch size it
// reads that many and the rest on demand from a server-side cursor, the connection free in between.
class Query : public Dataset
{
    Q_OBJECT
public:
    explicit Query(Connection& connection, QObject* parent = nullptr);
    ~Query() override;

    Connection& connection() const { return m_connection; }

    // Replacing the statement closes the query; parameter values stay.
    void setSQL(const QString& sql);
    QString sql() const { return m_sql; }
    void clearSQL() { setSQL(QString()); }
    void addSQL(const QString& line); // appends a line

    // A parameter keeps its value until set again; one never set binds NULL.
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;
    QStringList paramNames() const;

    // A condition added to the statement's WHERE clause, with bound values of its own for the
    // ':name' parameters it uses. Trimmed; the same condition again changes nothing. An open query
    // runs again at once; when that fails the previous condition and rows stay and the error is thrown.
    void setFilterSQL(const QString& condition, const QVariantMap& values = {});
    QString filterSQL() const { return m_filter; }

    // Follows the master's current row: re-opens (when open) with the master's values bound.
    void setMaster(Dataset* master, const QList<MasterLink>& links);
    Dataset* master() const { return m_master; }

    // Where edits, appends and deletes are written: one table, rows found by the key fields.
    void setUpdateTable(const QString& table, const QStringList& keyFields);
    // Each post a unit of work of its own (db::runUnitOfWork): a deadlock is retried, and a lost reply
    // to COMMIT is answered by reading the row back by its key. A post that is not done throws.
    void setPostsAsUnits(bool on) { m_postsAsUnits = on; }
    bool postsAsUnits() const { return m_postsAsUnits; }

    // Rows read per round trip, the first block on open and more on demand; 0 (the default) reads
    // every row on open. Takes effect at the next run.
    void setFetchSize(int rows) { m_fetchSize = std::max(0, rows); }
    int fetchSize() const { return m_fetchSize; }

    // Reads the result in pages instead: each page is a run of the statement limited to `rows` rows
    // after the last row held, by the key the statement is ordered by (ascending, unique together;
    // column: as the statement names it, field: as the result names it). The server stops after each
    // page, so the first one costs the same however long the result is. Takes precedence over a fetch
    // size; no keys or 0 rows turns it off. Takes effect at the next run.
    struct PageKey
    {
        QString column;
        QString field;
    };
    void setPagedByKey(const QList<PageKey>& keys, int rows);
    bool isPaged() const { return !m_pageKeys.isEmpty() && m_pageRows > 0; }
    // The statements opening runs as it stands (read in pages: the first page and the next), to be
    // prepared ahead of it.
    QStringList statementsToPrepare() const;

    void open() override;
    void close() override;
    // Runs the statement again; the current row stays the one with the same key (or number).
    void refresh();
    // Reads the current row again from the server (dropped when it no longer exists).
    void refreshRecord();

    // The statement as it runs: the filter and master conditions spliced in, parameters still named.
    QString effectiveSQL() const;

protected:
    void writeRow(State state, int row, QVariantList& values, const QList<bool>& changed) override;
    void deleteRow(int row) override;
    void initNewRow(QVariantList& values) override;
    bool hasMoreRows() const override { return m_moreRows; }
    void readMoreRows(RowStore& store, int maxRows) override;
    // Replaces every row, the current one found again by its key.
    void replaceKeepingCurrent(FieldList fields, RowStore rows);
    int fetchBlockSize() const override { return isPaged() ? m_pageRows : m_fetchSize; }

private:
    struct Plan
    {
        QString text;      // named
        QVariantMap extra; // values for the master and key parameters
    };
    Plan plan(const QString& extraCondition = {}, const QVariantMap& extraValues = {}) const;
    // Runs the plan on the statement; with a fetch size reads only the first block.
    void runInto(const Plan& plan, FieldList& fields, RowStore& rows, Statement* statement = nullptr,
                 int fetchSize = -1);
    // The values for the plan's parameters in their order, and the text with positional markers.
    QVariantList boundValues(const Plan& plan, QByteArray& text) const;
    void stopReading();
    // The plan for the rows after the given last one: one page of them, or the rest.
    Plan pagePlan(const QVariantList& after, bool rest) const;
    void readPages(RowStore& store, int maxRows);
    QVariantList masterValues() const;
    void followMaster();
    QString writableColumn(int field) const;
    QString keyCondition(int row, QVariantList& values) const;
    QString keyConditionOf(const std::function<QVariant(int field)>& valueOf, QVariantList& values) const;
    qint64 write(const QString& sql, const QVariantList& values, qint64* insertId = nullptr);
    void writeRowNow(State state, int row, QVariantList& values, const QList<bool>& changed);
    // For the lookup after a lost COMMIT: rows read with bound values, the server's copy of a written
    // row against what was written, and the keys of the rows alike to an inserted one.
    void readInto(const QString& sql, const QVariantList& bound, FieldList& fields, RowStore& rows);
    bool storedAsWritten(const QVariantList& values, const QList<bool>& changed);
    QVariantList keysAlike(const QVariantList& values, const QList<bool>& changed);

    Connection& m_connection;
    QString m_sql;
    QHash<QString, QVariant> m_params; // lower-case name -> value
    QString m_filter;
    QVariantMap m_filterValues;
    QPointer<Dataset> m_master;
    QMetaObject::Connection m_masterLink;
    QList<MasterLink> m_links;
    QVariantList m_lastMasterValues;
    quint64 m_lastMasterGeneration = 0;
    QString m_updateTable;
    QStringList m_keyFields;
    bool m_postsAsUnits = false;
    std::unique_ptr<Statement> m_stmt; // kept prepared between runs of the same text
    int m_fetchSize = 0;
    bool m_moreRows = false; // m_stmt holds the rest of the result behind a cursor, or pages are left
    QList<PageKey> m_pageKeys;
    int m_pageRows = 0;
    // The run being read on demand, to run it again when its session is gone.
    QString m_readText;
    QVariantList m_readValues;
};

} // namespace db
