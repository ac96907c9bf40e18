/*
 * Refills the benchmark's scratch database: it truncates everything, runs demo.sql statement by
 * statement, sets the size variables, then runs the large-data script. productCounts turns a comma
 * list from the command line into the sizes to run.
 */
#include "LargeData.h"

#include "SqlFile.h"
#include "TestDatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <stdexcept>

namespace zuk::bench {

double loadLargeData(const LargeSizes& sizes)
{
    QElapsedTimer t;
    t.start();
    auto& db = zuk::test::db();
    db.truncateAll();
    for (const QString& s : zuk::test::splitSqlScript(zuk::test::readSqlFile(QStringLiteral("demo.sql"))))
        db.exec(s);
    QFile script(QStringLiteral(ZUK_LARGE_DATA_SQL));
    if (!script.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " ZUK_LARGE_DATA_SQL);
    // The session variables are set on the same connection just before the script that follows.
    db.exec(QStringLiteral("SET @products = ?, @categories = ?, @orders = ?"),
            {sizes.products, sizes.categories, sizes.orders});
    for (const QString& s : zuk::test::splitSqlScript(QString::fromUtf8(script.readAll())))
        db.exec(s);
    return t.elapsed() / 1000.0;
}

QList<int> productCounts(const char* argument, const QList<int>& fallback)
{
    QList<int> counts;
    // A null argument counts as empty. For example, "2000, x,0,500" keeps 2000 and 500; "x" and
    // "0" fail the n > 0 test, and if nothing is left the fallback is returned.
    for (const QString& part : QString::fromLatin1(argument ? argument : "").split(QLatin1Char(','),
                                                                                   Qt::SkipEmptyParts))
        if (const int n = part.trimmed().toInt(); n > 0)
            counts << n;
    return counts.isEmpty() ? fallback : counts;
}

} // namespace zuk::bench
