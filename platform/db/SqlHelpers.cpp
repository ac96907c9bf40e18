/*
 * Builds pieces of SQL text from caller values: LIKE patterns with backslash escapes, id lists
 * parsed from user text, IN conditions whose values travel as named bound parameters, and
 * backtick-quoted identifiers. Every function is stateless and works only on its arguments.
 */
#include "db/SqlHelpers.h"

#include <QStringList>

namespace db {

QString escapeLike(const QString& text)
{
    QString out;
    // Four spare characters cover a few escapes; the string grows on its own if more are needed.
    out.reserve(text.size() + 4);
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QList<qint64> parseIdList(const QString& text)
{
    QList<qint64> ids;
    for (const QString& piece : text.split(QLatin1Char(','))) {
        const QString s = piece.trimmed();
        bool ok = false;
        const qint64 id = s.toLongLong(&ok);
        // toLongLong accepts a leading '+', which is refused here, so "+5" is left out; an empty
        // piece fails conversion, so "1,,2" gives 1, 2.
        if (ok && !s.contains(QLatin1Char('+')))
            ids << id;
    }
    return ids;
}

namespace {
// Names depend only on prefix and position: prefix "in" with three values gives "col IN (:in0,
// :in1, :in2)" with in0 to in2 bound, so two conditions built with the same prefix produce the
// same names.
template <class List> Condition makeIn(const QString& column, const List& values, const QString& prefix)
{
    // An always-false condition keeps the statement valid and matches no rows.
    if (values.isEmpty())
        return {QStringLiteral("1 = 0"), {}};
    Condition c;
    QStringList marks;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QString name = prefix + QString::number(i);
        marks << QLatin1Char(':') + name;
        c.values.insert(name, values.at(i));
    }
    c.sql = column + QLatin1String(" IN (") + marks.join(QLatin1String(", ")) + QLatin1Char(')');
    return c;
}
} // namespace

Condition inList(const QString& column, const QList<qint64>& ids, const QString& paramPrefix)
{
    return makeIn(column, ids, paramPrefix);
}

Condition inList(const QString& column, const QStringList& values, const QString& paramPrefix)
{
    return makeIn(column, values, paramPrefix);
}

QString quoteIdentifier(const QString& name)
{
    QString n = name;
    // A backtick inside the name is doubled, so a`b becomes `a``b`.
    n.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + n + QLatin1Char('`');
}

QString quoteQualified(const QString& name)
{
    QStringList parts;
    // Splits on every '.', so "db.t" gives `db`.`t` and a dot cannot be part of one quoted name.
    for (const QString& p : name.split(QLatin1Char('.')))
        parts << quoteIdentifier(p);
    return parts.join(QLatin1Char('.'));
}

} // namespace db
