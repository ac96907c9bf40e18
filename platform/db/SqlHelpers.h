#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

namespace db {

// User text for a LIKE match, so that it matches as typed: '\', '%' and '_' get a '\' before them.
// Use it with the escape character spelled out, as a bound value:
//   "product_name LIKE :word ESCAPE '\\\\'"      (C++ source; the server sees  ESCAPE '\\' )
//   query.setParam("word", "%" + db::escapeLike(text) + "%");
QString escapeLike(const QString& text);
// The ESCAPE clause that goes with escapeLike, as the server must see it.
inline constexpr const char* kLikeEscape = " ESCAPE '\\\\'";

// Whole numbers of a comma-separated list; pieces that are not whole numbers are left out
// ("1, 3,x,4" gives 1, 3, 4).
QList<qint64> parseIdList(const QString& text);

// A condition with its own bound values, e.g. for Query::setFilterSQL.
struct Condition
{
    QString sql;
    QVariantMap values;
};

// "column IN (:prefix0, :prefix1, ...)" with the ids bound, or "1 = 0" for an empty list, which
// matches nothing. column is SQL text of the caller's own (a column name), never user input.
Condition inList(const QString& column, const QList<qint64>& ids,
                 const QString& paramPrefix = QStringLiteral("in"));
Condition inList(const QString& column, const QStringList& values,
                 const QString& paramPrefix = QStringLiteral("in"));

// `name` with backticks doubled inside; quoteQualified quotes each part of "table.column".
QString quoteIdentifier(const QString& name);
QString quoteQualified(const QString& name);

} // namespace db
