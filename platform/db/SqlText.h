#pragma once

#include <QString>
#include <QStringList>

// Reading SQL text: named parameters, a condition spliced into the WHERE clause, statement kinds,
// scripts. Quoted strings, quoted identifiers and comments are skipped throughout.
namespace db::sql {

struct Positional
{
    QString text;      // ':name' replaced by '?'
    QStringList names; // one per '?', in order; a name used twice appears twice
};

// ':name' (a letter or '_' first, then letters, digits, '_') outside quotes and comments is a
// parameter; '::' and ':=' are left alone.
Positional toPositional(const QString& sql);
// Distinct parameter names in order of first use, as written.
QStringList parameterNames(const QString& sql);

// Adds a condition to the statement's own WHERE clause ("WHERE (old) AND (condition)"), or a new WHERE,
// before GROUP BY, HAVING, WINDOW, ORDER BY, LIMIT, FOR UPDATE and LOCK IN at the top level of the
// statement. An empty condition returns the text unchanged. A top-level UNION throws db::Error.
QString spliceCondition(const QString& sql, const QString& condition);

// Whether the statement only reads (SELECT, SHOW, DESCRIBE, EXPLAIN, WITH ... SELECT), so that it may
// run again after a lost connection.
bool isReadStatement(const QString& sql);

// The tables an INSERT, REPLACE, UPDATE or DELETE writes, lower case and without a schema prefix (for
// a multi-table UPDATE or DELETE every table it names, aliases included); empty for any other statement.
QStringList writtenTables(const QString& sql);

// Statements of a script, split on ';' outside quotes and comments, trimmed, empty ones left out.
QStringList splitScript(const QString& script);

} // namespace db::sql
