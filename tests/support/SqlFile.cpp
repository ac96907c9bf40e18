/*
 * Turns the project's SQL scripts into single statements for the fixture. readSqlFile loads a
 * script from the folder named by ZUK_SQL_DIR, or else from the built-in default, taken relative
 * to the working directory. splitSqlScript cuts the text line by line and keeps the comments that
 * sit inside statements.
 */
#include "SqlFile.h"

#include <QFile>
#include <QRegularExpression>
#include <stdexcept>

#ifndef ZUK_SQL_DIR_DEFAULT
#define ZUK_SQL_DIR_DEFAULT "sql"
#endif

namespace zuk::test {

namespace {
// True for empty text too, so a script that ends in blank lines adds no statement.
bool onlyComments(const QString& text)
{
    for (const QString& l : text.split(QLatin1Char('\n')))
        if (!l.trimmed().isEmpty() && !l.trimmed().startsWith(QLatin1String("--")))
            return false;
    return true;
}
} // namespace

QStringList splitSqlScript(const QString& text)
{
    QStringList out;
    QString delimiter = QStringLiteral(";");
    QString current;
    static const QRegularExpression delimiterLine(QStringLiteral("^\\s*DELIMITER\\s+(\\S+)\\s*$"),
                                                  QRegularExpression::CaseInsensitiveOption);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // DELIMITER is recognised only between statements; comment lines gathered before it are
        // dropped.
        if (onlyComments(current)) {
            const auto m = delimiterLine.match(line);
            if (m.hasMatch()) {
                delimiter = m.captured(1);
                current.clear();
                continue;
            }
        }
        QString trimmedEnd = line;
        while (!trimmedEnd.isEmpty() && trimmedEnd.back().isSpace())
            trimmedEnd.chop(1);
        // Example with delimiter "$$": the lines "BEGIN", "SELECT 1;" and "END$$" become one
        // statement ending in "END". A comment line that ends in the delimiter does not end a
        // statement.
        if (trimmedEnd.endsWith(delimiter) && !trimmedEnd.trimmed().startsWith(QLatin1String("--"))) {
            current += trimmedEnd.left(trimmedEnd.size() - delimiter.size());
            if (!current.trimmed().isEmpty())
                out << current.trimmed();
            current.clear();
        } else {
            current += line + QLatin1Char('\n');
        }
    }
    // A last statement without terminator still counts, unless it is only comments.
    if (!onlyComments(current))
        out << current.trimmed();
    return out;
}

QString readSqlFile(const QString& fileName)
{
    QString dir = qEnvironmentVariable("ZUK_SQL_DIR");
    if (dir.isEmpty())
        dir = QStringLiteral(ZUK_SQL_DIR_DEFAULT);
    QFile f(dir + QLatin1Char('/') + fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + f.fileName().toStdString());
    return QString::fromUtf8(f.readAll());
}

} // namespace zuk::test
